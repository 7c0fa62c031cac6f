// quintara-record against the simulator, then quintara-sim --replay of that recording to a second
// client, which must receive the recorded quote bodies byte for byte and in order; and the
// recording reader and writer on damaged files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>  // mkdtemp
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "QuintaraApi.h"
#include "RecordingReader.h"
#include "RecordingWriter.h"
#include "support/MarketRecorder.h"

using namespace Quintara;

namespace {

constexpr int kWaitMs = 60000;

// A child program: its standard output goes to a pipe (read by ReadLines) or to a file.
class Child {
public:
    bool Start(std::vector<std::string> args, const std::string& outFile = "") {
        int out[2] = {-1, -1};
        if (outFile.empty() && pipe(out) != 0) return false;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Opened before the fork: the child of a threaded process makes async-signal-safe calls only.
        const int file = outFile.empty() ? -1 : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a failing test
            dup2(file >= 0 ? file : out[1], 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (file >= 0) ::close(file);
        if (out[1] >= 0) ::close(out[1]);
        m_out = out[0] >= 0 ? fdopen(out[0], "r") : nullptr;
        return m_pid > 0;
    }
    // The first `n` lines of its standard output.
    std::vector<std::string> ReadLines(int n) {
        std::vector<std::string> lines;
        char line[512];
        while (m_out != nullptr && static_cast<int>(lines.size()) < n && fgets(line, sizeof line, m_out) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            lines.push_back(text);
        }
        return lines;
    }
    // The exit status once it ended by itself within `timeoutMs` (-1 if it did not).
    int Wait(int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= until) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out != nullptr) fclose(m_out);
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

// A simulator started on free ports; the market address from its address lines.
std::string StartSim(Child& sim, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {QUINTARA_SIM_PATH, "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!sim.Start(args)) return "";
    for (const std::string& line : sim.ReadLines(3))
        if (line.rfind("market ", 0) == 0) return line.substr(7);
    return "";
}

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/quintara-record-test.XXXXXX";
        path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

std::vector<std::string> ReadRecording(const std::string& file) {
    std::vector<std::string> bodies;
    RecordingReader reader;
    std::string error;
    EXPECT_TRUE(reader.Open(file, error)) << error;
    int64_t time = 0;
    std::string body;
    RecordingReader::Status status;
    while ((status = reader.Next(time, body)) == RecordingReader::Status::Record) bodies.push_back(body);
    EXPECT_EQ(status, RecordingReader::Status::End) << reader.Error();
    return bodies;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(RecordReplay, ASecondClientReceivesTheRecordedBodiesByteForByte) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.path + "/session.qrec";
    constexpr int kQuotes = 60;

    {
        Child sim;
        const std::string market = StartSim(sim, {"--rate", "50"});
        ASSERT_FALSE(market.empty());
        Child recorder;
        ASSERT_TRUE(recorder.Start({QUINTARA_RECORD_PATH, market, file, "S:HKEX,00700", "S:NASD,AAPL", "D:HKEX,HSI2612",
                                    "--count", std::to_string(kQuotes)},
                                   dir.path + "/record.out"));
        ASSERT_EQ(recorder.Wait(kWaitMs), 0);
    }
    const std::vector<std::string> recorded = ReadRecording(file);
    ASSERT_EQ(recorded.size(), static_cast<size_t>(kQuotes));
    EXPECT_EQ(recorded.front().back(), 'F') << "a subscription starts with a full quote: " << recorded.front();

    Child sim;
    const std::string market = StartSim(sim, {"--replay", file, "--speed", "20"});
    ASSERT_FALSE(market.empty());
    MarketRecorder sink;
    CMarketApi* api = CMarketApi::CreateMarketApi(false, "");
    api->RegisterSpi(&sink);
    api->RegisterNameServer(market.c_str());
    ASSERT_TRUE(api->Init());
    CMarketReqUserLoginField login;
    std::memset(&login, 0, sizeof login);
    std::strcpy(login.UserId, "demo");
    std::strcpy(login.UserPwd, "demo123");
    std::strcpy(login.BrokerIDForMarketPrice, "DEMO");
    EXPECT_TRUE(sink.log.WaitCount("OnConnect", 1, kWaitMs));
    EXPECT_EQ(api->ReqUserLogin(&login, 1), 1) << login.ErrorMsg;
    EXPECT_TRUE(sink.log.WaitCount("OnRspUserLogin", 1, kWaitMs));
    // Any entry is taken during a replay, also one the simulator does not list.
    CMarketReqMarketDataField sub;
    std::memset(&sub, 0, sizeof sub);
    sub.MarketType = 'S';
    sub.SubscribeAction = '1';
    sub.ContractCount = 1;
    std::strcpy(sub.Contracts[0], "XTKS,7203");
    EXPECT_EQ(api->ReqMarketData(&sub, 0), 1) << sub.ErrorMsg;

    EXPECT_TRUE(sink.log.WaitCount("OnRspRawMarketData", recorded.size(), kWaitMs));
    EXPECT_TRUE(sink.log.WaitCount("OnRspMarketData", recorded.size(), kWaitMs));
    api->Release();
    const auto raw = sink.log.Named("OnRspRawMarketData");
    ASSERT_EQ(raw.size(), recorded.size());
    for (size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i].text, recorded[i]) << "quote " << i;
    // Parsed like live quotes.
    const auto parsed = sink.log.Named("OnRspMarketData");
    for (const auto& e : parsed) {
        EXPECT_EQ(e.errorId, 0);
        EXPECT_FALSE(e.isLast);
    }
    EXPECT_STREQ(parsed.front().As<CMarketMarketDataField>().RecordType, "F");
}

TEST(RecordReplay, ReaderRefusesDamagedFilesWithTheOffset) {
    const std::string magic = std::string(RecordingReader::kFormatLine) + "\n";
    struct Case {
        const char* name;
        std::string bytes;
        int records;      // whole records before the problem
        bool truncated;   // Truncated rather than Corrupt (-1 records: Open fails)
        const char* what;  // part of the error text
    };
    const Case cases[] = {
        {"good", magic + "1 3\nabc\n2 0\n\n", 2, false, ""},
        {"not a recording", "HKEX@00700@F\n", -1, false, "not a market recording"},
        {"empty file", "", -1, false, "not a market recording"},
        {"other version", "QUINTARA-MARKET-RECORDING 2\n", -1, false, "format 2 is not supported"},
        {"body cut short", magic + "1 3\nabc\n2 10\nabc", 1, true, "body cut short at byte 36"},
        {"closing newline missing", magic + "1 3\nabc", 0, true, "closing newline"},
        {"record line cut short", magic + "1 3\nabc\n17", 1, true, "record line cut short"},
        {"body longer than its length", magic + "1 3\nabcd\n", 0, false, "longer than its length"},
        {"letters in the time", magic + "1x 3\nabc\n", 0, false, "not a record line"},
        {"no length", magic + "1\nabc\n", 0, false, "not a record line"},
        {"negative length", magic + "1 -3\nabc\n", 0, false, "not a record line"},
        {"huge length", magic + "1 99999999999\n", 0, false, "number too long"},
        {"length beyond the limit", magic + "1 9999999999\n", 0, false, "too large"},
        {"time out of range", magic + "9999999999999999999 1\na\n", 0, false, "out of range"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.path + "/case.qrec";
        WriteFile(path, c.bytes);
        RecordingReader reader;
        std::string error;
        if (c.records < 0) {
            EXPECT_FALSE(reader.Open(path, error)) << c.name;
            EXPECT_NE(error.find(c.what), std::string::npos) << c.name << ": " << error;
            continue;
        }
        ASSERT_TRUE(reader.Open(path, error)) << c.name << ": " << error;
        int64_t time = 0;
        std::string body;
        int records = 0;
        RecordingReader::Status status;
        while ((status = reader.Next(time, body)) == RecordingReader::Status::Record) ++records;
        EXPECT_EQ(records, c.records) << c.name;
        if (*c.what == '\0') {
            EXPECT_EQ(status, RecordingReader::Status::End) << c.name;
        } else {
            EXPECT_EQ(status, c.truncated ? RecordingReader::Status::Truncated : RecordingReader::Status::Corrupt)
                << c.name;
            EXPECT_NE(reader.Error().find(c.what), std::string::npos) << c.name << ": " << reader.Error();
        }
    }
}

TEST(RecordReplay, WriterCutsAPartialLastRecordAndRefusesADamagedFile) {
    TempDir dir;
    const std::string magic = std::string(RecordingReader::kFormatLine) + "\n";
    const std::string partial = dir.path + "/partial.qrec";
    WriteFile(partial, magic + "5 3\nabc\n6 100\nxy");
    {
        RecordingWriter writer;
        std::string error;
        std::string note;
        ASSERT_TRUE(writer.Open(partial, error, note)) << error;
        EXPECT_NE(note.find("partial last record"), std::string::npos) << note;
        // A second writer on the same file is refused while the first holds it.
        RecordingWriter second;
        std::string secondNote;
        EXPECT_FALSE(second.Open(partial, error, secondNote));
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
        const std::string body = "line\nbreak@F";
        ASSERT_TRUE(writer.Append(7, body.data(), body.size()));
        ASSERT_TRUE(writer.Flush());
    }
    EXPECT_EQ(ReadRecording(partial), (std::vector<std::string>{"abc", "line\nbreak@F"}));

    const std::string damaged = dir.path + "/damaged.qrec";
    WriteFile(damaged, magic + "5 3\nabcd\n6 1\nx\n");
    RecordingWriter writer;
    std::string error;
    std::string note;
    EXPECT_FALSE(writer.Open(damaged, error, note));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;

    // The simulator refuses a damaged recording at start with status 2.
    Child sim;
    ASSERT_TRUE(sim.Start({QUINTARA_SIM_PATH, "--port", "0", "--replay", damaged}));
    EXPECT_EQ(sim.Wait(kWaitMs), 2);
}

}  // namespace
