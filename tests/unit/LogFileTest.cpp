#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CLogFile.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// The machine the test logs read: the time set by hand, and the free space the test says (1 TiB
// unless a test lowers it), each probe of it counted.
constexpr int64_t kMiB = int64_t{1} << 20;
TestPlatform& FakeMachine() {
    static TestPlatform platform;
    return platform;
}

class TestLog : public CLogFile {
public:
    TestLog() : CLogFile(FakeMachine()) {}
    using CLogFile::m_bWriteLog;
    using CLogFile::m_lLogDate;
    using CLogFile::m_strLogDir;
    using CLogFile::m_strLogFile;
};


time_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return mktime(&local);
}

void SetClock(time_t seconds, long microseconds) {
    FakeMachine().SetTime(static_cast<int64_t>(seconds) * 1000000 + microseconds);
}

std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Splits a line into its time stamp "【yyyy-mm-dd hh:mm:ss.mmm】" and the rest; the stamp is empty when
// the line does not begin with one.
std::pair<std::string, std::string> SplitStamp(const std::string& line) {
    const std::string open = "【";
    const std::string close = "】";
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd";
    const size_t length = open.size() + shape.size() + close.size();
    if (line.size() < length || line.compare(0, open.size(), open) != 0 ||
        line.compare(open.size() + shape.size(), close.size(), close) != 0) {
        return {std::string(), line};
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = line[open.size() + i];
        bool fits = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == shape[i];
        if (!fits) {
            return {std::string(), line};
        }
    }
    return {line.substr(0, length), line.substr(length)};
}

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const fs::path& folder) : m_old(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

class LogFileTest : public testing::Test {
protected:
    void SetUp() override {
        SetClock(LocalSeconds(2024, 3, 9, 10, 11, 12), 345678);
        FakeMachine().SetFreeSpace(int64_t{1} << 40);
        m_log.m_bWriteLog = true;
        m_log.m_strLogDir = m_dir.string();
        m_log.m_strLogFile = "t.log";
    }
    fs::path DayFile(const std::string& day) const { return m_dir / day / "t.log"; }

    TempDir m_folder{"quintara-log"};
    const fs::path m_dir = m_folder.Path();
    TestLog m_log;
};

TEST(LogStamp, GetDateTimeFormatsLocalTimeAndMilliseconds) {
    EXPECT_EQ(CLogFile::GetDateTime(LocalSeconds(2024, 1, 2, 3, 4, 5), 678901), "【2024-01-02 03:04:05.678】");
    EXPECT_EQ(CLogFile::GetDateTime(LocalSeconds(1999, 12, 31, 23, 59, 59), 999), "【1999-12-31 23:59:59.000】");
}

TEST_F(LogFileTest, DefaultFolderIsCoreLogDayBelowWorkingFolder) {
    TestLog log;
    log.m_bWriteLog = true;
    {
        ScopedWorkingFolder cwd(m_dir);
        log.RecordActionLog("hello");
    }
    EXPECT_EQ(log.m_lLogDate, 20240309);
    fs::path file = m_dir / "CoreLog" / "20240309" / "Any.log";
    EXPECT_EQ(ReadLines(file), std::vector<std::string>{"【2024-03-09 10:11:12.345】 [动] hello"});
    struct stat info {};
    ASSERT_EQ(stat((m_dir / "CoreLog" / "20240309").c_str(), &info), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0700u & ~mask);
}

TEST_F(LogFileTest, LoggingOffCreatesNothing) {
    m_log.m_bWriteLog = false;
    m_log.m_strLogDir = (m_dir / "base").string();
    m_log.SwitchLogFolder();
    m_log.RecordActionLog("a");
    m_log.RecordLinkLog("b");
    m_log.RecordLinkError("%d", 1);
    m_log.RecordError("%d", 2);
    m_log.RecordSendLog("c", 1);
    m_log.RecordRecvLog("d");
    m_log.RecordApiVersion("Stock");
    EXPECT_FALSE(fs::exists(m_dir / "base"));
    EXPECT_EQ(m_log.m_lLogDate, 0);
    EXPECT_FALSE(m_log.LogEnabled());
}

TEST_F(LogFileTest, EachWriterWritesOneTaggedLine) {
    struct Case {
        std::function<void(TestLog&)> write;
        std::string expected;  // the line after its time stamp
    };
    const std::vector<Case> cases = {
        {[](TestLog& l) { l.RecordActionLog("act"); }, " [动] act"},
        {[](TestLog& l) { l.RecordLinkLog("连接成功"); }, " [连] 连接成功"},
        {[](TestLog& l) { l.RecordLinkError("err %d %s", 7, "x"); }, " [连] err 7 x"},
        {[](TestLog& l) { l.RecordError("bad %d", 3); }, "[错误 ] bad 3"},
        {[](TestLog& l) { l.RecordSendLog("ORDER001@x", 42); }, " [发] (42)ORDER001@x"},
        {[](TestLog& l) { l.RecordSendLog("", -1); }, " [发] (-1)"},
        {[](TestLog& l) { l.RecordRecvLog("LOGINHK1@0@@@00000@secret&user@pw"); }, " [收] LOGINHK1"},
        {[](TestLog& l) { l.RecordRecvLog("ORDER001@0@@@00000@&a@b"); }, " [收] ORDER001@0@@@00000@&a@b"},
        {[](TestLog& l) { l.RecordRecvLog("abcdefghij@LogHisLs@x"); }, " [收] abcdefgh"},
        {[](TestLog& l) { l.RecordRecvLog("xxLOGIN002"); }, " [收] xxLOGIN0"},
        {[](TestLog& l) { l.RecordRecvLog("LOGIN004@x"); }, " [收] LOGIN004@x"},
        {[](TestLog& l) { l.RecordRecvLog("MODIFYPW@@@@@@@@@@1&old-pw@new-pw@new-pw"); }, " [收] MODIFYPW"},
        {[](TestLog& l) { l.RecordRecvLog("SetVeriQA@@@@@@@@@@1&q@answer"); }, " [收] SetVeriQ"},
        {[](TestLog& l) { l.RecordApiVersion("Stock"); }, " [动] Quintara Stock Api Version : 1.18.2.0"},
    };
    for (const Case& c : cases) {
        c.write(m_log);
    }
    std::vector<std::string> lines = ReadLines(DayFile("20240309"));
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto [stamp, rest] = SplitStamp(lines[i]);
        EXPECT_EQ(stamp, "【2024-03-09 10:11:12.345】") << lines[i];
        EXPECT_EQ(rest, cases[i].expected);
    }
}

TEST_F(LogFileTest, FormattedTextsAreCutAt4095Bytes) {
    std::string longText(5000, 'e');
    m_log.RecordError("%s", longText.c_str());
    m_log.RecordLinkError("%s", longText.c_str());
    std::vector<std::string> lines = ReadLines(DayFile("20240309"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(SplitStamp(lines[0]).second, "[错误 ] " + std::string(4095, 'e'));
    EXPECT_EQ(SplitStamp(lines[1]).second, " [连] " + std::string(4095, 'e'));
}

TEST_F(LogFileTest, FirstLineAfterMidnightOpensTheNewDayFile) {
    fs::create_directory(m_dir / "20240310");
    std::ofstream(DayFile("20240310")) << "earlier\n";

    SetClock(LocalSeconds(2024, 3, 9, 23, 59, 59), 999999);
    m_log.RecordActionLog("before");
    SetClock(LocalSeconds(2024, 3, 10, 0, 0, 0), 1000);
    m_log.RecordActionLog("after");

    EXPECT_EQ(ReadLines(DayFile("20240309")), std::vector<std::string>{"【2024-03-09 23:59:59.999】 [动] before"});
    EXPECT_EQ(ReadLines(DayFile("20240310")),
              (std::vector<std::string>{"earlier", "【2024-03-10 00:00:00.001】 [动] after"}));
    EXPECT_EQ(m_log.m_lLogDate, 20240310);
}

// The stamp up to its seconds is made once per second of the clock and the milliseconds added per
// line: lines of the same second, of the next one, of an earlier one, and across midnight both
// ways must each carry their own time and go to their own day's file.
TEST_F(LogFileTest, StampsAndDayFilesFollowTheClockLineByLine) {
    const struct {
        time_t seconds;
        long micros;
        const char* day;
        const char* stamp;
    } lines[] = {
        {LocalSeconds(2024, 3, 9, 23, 59, 58), 1000, "20240309", "【2024-03-09 23:59:58.001】"},
        {LocalSeconds(2024, 3, 9, 23, 59, 58), 999999, "20240309", "【2024-03-09 23:59:58.999】"},
        {LocalSeconds(2024, 3, 9, 23, 59, 59), 0, "20240309", "【2024-03-09 23:59:59.000】"},
        {LocalSeconds(2024, 3, 9, 23, 59, 58), 500000, "20240309", "【2024-03-09 23:59:58.500】"},
        {LocalSeconds(2024, 3, 10, 0, 0, 0), 0, "20240310", "【2024-03-10 00:00:00.000】"},
        {LocalSeconds(2024, 3, 10, 0, 0, 0), 42000, "20240310", "【2024-03-10 00:00:00.042】"},
        {LocalSeconds(2024, 3, 9, 23, 59, 59), 999000, "20240309", "【2024-03-09 23:59:59.999】"},
        {LocalSeconds(2024, 3, 10, 0, 0, 1), 7000, "20240310", "【2024-03-10 00:00:01.007】"},
        {LocalSeconds(2025, 1, 1, 0, 0, 0), 123456, "20250101", "【2025-01-01 00:00:00.123】"},
    };
    std::map<std::string, std::vector<std::string>> expected;
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        SetClock(lines[i].seconds, lines[i].micros);
        const std::string text = "line " + std::to_string(i);
        m_log.RecordActionLog(text);
        expected[lines[i].day].push_back(std::string(lines[i].stamp) + " [动] " + text);
    }
    for (const auto& [day, dayLines] : expected) EXPECT_EQ(ReadLines(DayFile(day)), dayLines) << day;
    EXPECT_EQ(m_log.m_lLogDate, 20250101);
}

// A line is written with one call whatever its length: short lines are put together first, long
// ones go as their pieces; either way each line must come out whole and in order.
TEST_F(LogFileTest, LinesOfEveryLengthAreWrittenWhole) {
    const std::string stamp = "【2024-03-09 10:11:12.345】";
    const std::string tag = " [收] ";
    std::vector<std::string> expected;
    for (size_t length : {size_t{0}, size_t{1}, size_t{4000}, 4096 - stamp.size() - tag.size() - 2,
                          4096 - stamp.size() - tag.size() - 1, 4096 - stamp.size() - tag.size(), size_t{4097},
                          size_t{100000}, size_t{3}}) {
        std::string text(length, 'x');
        for (size_t i = 0; i < length; i += 97) text[i] = static_cast<char>('a' + i % 26);
        m_log.RecordRecvLog(text);
        expected.push_back(stamp + tag + text);
    }
    EXPECT_EQ(ReadLines(DayFile("20240309")), expected);
}

// Messages with a credentials code anywhere are logged as their first 8 bytes: the codes are
// found in every position, at the very end, and in texts long and short; near misses are not.
TEST_F(LogFileTest, CredentialCodesAreFoundAnywhere) {
    const std::string filler = "ORDER001@0@@@00000@&a@b@c@d@e@f@g@h@i@j@k@l@m@n@o@p@q@r@s@t";
    std::vector<std::string> expected;
    for (const char* code : {"LOGIN001", "LOGIN002", "LOGIN003", "LOGINHK1", "LogHisLs", "MODIFYPW", "SfVerify",
                             "SetVeriQA", "RequVfCd"}) {
        for (size_t at : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31}, filler.size()}) {
            const std::string text = filler.substr(0, at) + code + filler.substr(at);
            m_log.RecordRecvLog(text);
            expected.push_back(" [收] " + text.substr(0, 8));
        }
        const std::string atTheEnd = filler + code;
        m_log.RecordRecvLog(atTheEnd);
        expected.push_back(" [收] " + atTheEnd.substr(0, 8));
        m_log.RecordRecvLog(code);
        expected.push_back(std::string(" [收] ") + std::string(code).substr(0, 8));
    }
    for (const char* nearMiss : {"LOGIN00", "LOGIN004@x", "SetVeriQ", "MODIFYP@W", "logHisLs", "LOGINHK"}) {
        const std::string text = filler + nearMiss;
        m_log.RecordRecvLog(text);
        expected.push_back(" [收] " + text);
    }
    std::vector<std::string> lines = ReadLines(DayFile("20240309"));
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(SplitStamp(lines[i]).second, expected[i]) << i;
}

TEST_F(LogFileTest, UnopenableLogDropsLinesUntilTheDateChanges) {
    // A plain file where the day folder should be: neither the folder nor the log can be made.
    std::ofstream(m_dir / "20240309") << "not a folder";
    m_log.RecordActionLog("lost");
    m_log.RecordRecvLog("lost too");
    m_log.RecordError("%s", "lost as well");
    EXPECT_EQ(fs::file_size(m_dir / "20240309"), 12u);

    SetClock(LocalSeconds(2024, 3, 10, 8, 0, 0), 0);
    m_log.RecordActionLog("kept");
    EXPECT_EQ(ReadLines(DayFile("20240310")), std::vector<std::string>{"【2024-03-10 08:00:00.000】 [动] kept"});
}

TEST_F(LogFileTest, CreatLogDirTurnsBackslashesIntoFolders) {
    ScopedWorkingFolder cwd(m_dir);
    testing::internal::CaptureStdout();
    int result = CLogFile::CreatLogDir("logs\\day");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "Log dir is:logs/day/\n");
    EXPECT_TRUE(fs::is_directory(m_dir / "logs"));
    EXPECT_TRUE(fs::is_directory(m_dir / "logs" / "day"));
    EXPECT_FALSE(fs::exists(m_dir / "logs\\day"));
    struct stat info {};
    ASSERT_EQ(stat((m_dir / "logs" / "day").c_str(), &info), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0755u & ~mask);
}

TEST_F(LogFileTest, CreatLogDirCases) {
    ScopedWorkingFolder cwd(m_dir);
    std::ofstream("plain") << "x";
    const std::string absolute = (m_dir / "abs" / "x").string();
    struct Case {
        std::string folder;
        int result;
        std::string out;
    };
    const Case cases[] = {
        {"", -1, ""},
        {"./", -1, ""},
        {".//x", -1, ""},
        {".", 0, "Log dir is:./\n"},
        {"a/b/", 0, "Log dir is:a/b/\n"},
        {"a/b/c", 0, "Log dir is:a/b/c/\n"},
        {"./rel\\x\\", 0, "Log dir is:./rel/x/\n"},
        {absolute, 0, "Log dir is:" + absolute + "/\n"},
        {"plain/sub", -1, "error dir\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        int result = CLogFile::CreatLogDir(c.folder);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result) << c.folder;
        EXPECT_EQ(out, c.out) << c.folder;
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "a" / "b" / "c"));
    EXPECT_TRUE(fs::is_directory(m_dir / "rel" / "x"));
    EXPECT_TRUE(fs::is_directory(absolute));
    EXPECT_FALSE(fs::exists(m_dir / "x"));
}

// Below 256 MiB free the log stops (one error line, one line on standard error) and starts again
// only above 320 MiB (a line with the count of lines dropped). The space is probed at the first
// line of each second: a line of the same second is not probed again.
TEST_F(LogFileTest, LowDiskSpaceStopsTheLogUntilTheMarginIsFreeAgain) {
    FakeMachine().ResetProbes();
    const time_t start = LocalSeconds(2024, 3, 9, 10, 11, 12);
    const struct {
        int64_t freeMiB;  // -1: the probe cannot tell
        int second;       // of the clock, from the start
        const char* text;
    } steps[] = {
        {1024, 0, "a"},
        {255, 0, "b"},  // the same second: not probed, written
        {255, 1, "c"},  // probed: stops the log (c is dropped)
        {255, 1, "d"},
        {300, 2, "e"},   // above the floor, not above floor and margin: still stopped
        {320, 3, "f"},   // exactly floor and margin: still stopped
        {-1, 4, "g"},    // unknown: nothing changes
        {321, 5, "h"},   // writes again, after a line that counts c to g
        {-1, 6, "i"},    // unknown: still written
        {256, 7, "j"},   // exactly the floor is not below it
        {1024, 7, "k"},
    };
    testing::internal::CaptureStderr();
    for (const auto& step : steps) {
        FakeMachine().SetFreeSpace(step.freeMiB < 0 ? -1 : step.freeMiB * kMiB);
        SetClock(start + step.second, 345678);
        m_log.RecordActionLog(step.text);
    }
    const std::string stderrText = testing::internal::GetCapturedStderr();

    std::vector<std::string> rest;
    for (const std::string& line : ReadLines(DayFile("20240309"))) rest.push_back(SplitStamp(line).second);
    EXPECT_EQ(rest, (std::vector<std::string>{
                        " [动] a", " [动] b",
                        "[错误 ] 日志所在磁盘可用空间不足（剩余 255 MiB，低于 256 MiB），暂停写日志，"
                        "可用空间超过 320 MiB 后继续",
                        " [动] 日志所在磁盘可用空间已恢复（剩余 321 MiB），继续写日志，暂停期间丢弃 5 行",
                        " [动] h", " [动] i", " [动] j", " [动] k"}));
    EXPECT_EQ(stderrText, "Quintara: log paused, 255 MiB free on the file system of " + DayFile("20240309").string() +
                              " (below 256 MiB); it resumes above 320 MiB\n");
    EXPECT_EQ(FakeMachine().Probes(), 8);  // one for each second with a line
}

// Within one second the space is probed again after every MiB written, so a fast log cannot run
// far past the floor before the next second.
TEST_F(LogFileTest, LowDiskSpaceIsProbedAfterEveryMiBWritten) {
    FakeMachine().ResetProbes();
    FakeMachine().SetFreeSpace(1024 * kMiB);
    const std::string text(4000, 'q');
    testing::internal::CaptureStderr();
    size_t written = 0;
    for (int i = 0; i < 600; ++i) {
        if (i == 100) FakeMachine().SetFreeSpace(100 * kMiB);  // noticed at the next probe, in the same second
        m_log.RecordActionLog(text);
    }
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> lines = ReadLines(DayFile("20240309"));
    for (const std::string& line : lines) written += line.size() + 1;
    // 29 bytes of stamp, 7 of tag, the text and the line break: the 260th line passes 1 MiB, the
    // 261st is probed, finds 100 MiB and is dropped with every line after it.
    ASSERT_EQ(lines.size(), 261u);
    EXPECT_EQ(SplitStamp(lines.back()).second.rfind("[错误 ] 日志所在磁盘可用空间不足（剩余 100 MiB", 0), 0u);
    EXPECT_EQ(FakeMachine().Probes(), 2);
    EXPECT_LT(written, static_cast<size_t>(CLogFile::kLogProbeBytes + 8192));
}

TEST_F(LogFileTest, TwoThreadsNeverInterleaveWithinALine) {
    constexpr int kLines = 2000;
    const std::string payload(300, 'p');
    auto writer = [&](char id) {
        for (int i = 0; i < kLines; ++i) {
            std::string text = std::string(1, id) + "-" + std::to_string(i) + "-" + payload;
            if (i % 2 == 0) {
                m_log.RecordActionLog(text);
            } else {
                m_log.RecordRecvLog(text);
            }
        }
    };
    std::thread first(writer, 'A');
    std::thread second(writer, 'B');
    first.join();
    second.join();

    std::vector<std::string> lines = ReadLines(DayFile("20240309"));
    ASSERT_EQ(lines.size(), 2u * kLines);
    int next[2] = {0, 0};
    for (const std::string& line : lines) {
        auto [stamp, rest] = SplitStamp(line);
        ASSERT_FALSE(stamp.empty()) << line;
        ASSERT_GE(rest.size(), 8u) << line;
        std::string text = rest.substr(7);  // after the 7-byte tag
        ASSERT_TRUE(text[0] == 'A' || text[0] == 'B') << line;
        int& expected = next[text[0] - 'A'];
        const char* tag = expected % 2 == 0 ? " [动] " : " [收] ";
        ASSERT_EQ(rest, tag + std::string(1, text[0]) + "-" + std::to_string(expected) + "-" + payload) << line;
        ++expected;
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

}  // namespace
