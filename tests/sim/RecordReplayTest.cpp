// quintara-record against the simulator, then quintara-sim --replay of that recording to a second
// client, which must receive the recorded quote bodies byte for byte and in order, then the end
// marker; large replays at full speed (held back for a slow reader, a reader that stops reading
// closed, memory bounded); and the recording reader and writer on damaged files.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "QuintaraApi.h"
#include "RecordingReader.h"
#include "RecordingWriter.h"
#include "SimChild.h"
#include "kit/TempDir.h"
#include "support/MarketRecorder.h"

using namespace Quintara;

namespace {

constexpr int kWaitMs = 60000;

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

// Logs `api` in as the demo user and subscribes to one entry (any is taken during a replay).
template <class Sink>
void LogInAndSubscribe(CMarketApi* api, Sink& sink, const std::string& address) {
    api->RegisterSpi(&sink);
    api->RegisterNameServer(address.c_str());
    ASSERT_TRUE(api->Init());
    ASSERT_TRUE(sink.log.WaitCount("OnConnect", 1, kWaitMs));
    CMarketReqUserLoginField login;
    std::memset(&login, 0, sizeof login);
    std::strcpy(login.UserId, "demo");
    std::strcpy(login.UserPwd, "demo123");
    std::strcpy(login.BrokerIDForMarketPrice, "DEMO");
    ASSERT_EQ(api->ReqUserLogin(&login, 1), 1) << login.ErrorMsg;
    ASSERT_TRUE(sink.log.WaitCount("OnRspUserLogin", 1, kWaitMs));
    CMarketReqMarketDataField sub;
    std::memset(&sub, 0, sizeof sub);
    sub.MarketType = 'S';
    sub.SubscribeAction = '1';
    sub.ContractCount = 1;
    std::strcpy(sub.Contracts[0], "XTKS,7203");
    ASSERT_EQ(api->ReqMarketData(&sub, 0), 1) << sub.ErrorMsg;
}

bool IsEndMarker(const CMarketMarketDataField& q) {
    return std::strcmp(q.Item00, "REPLAY") == 0 && std::strcmp(q.Item01, "END") == 0;
}

// Body number `i` of the large recordings: `size` bytes that say their number ("B<i>@...@F", never
// taken for a compressed body).
std::string BigBody(size_t i, size_t size) {
    std::string body = "B" + std::to_string(i) + "@";
    body.resize(size - 2, static_cast<char>('a' + i % 26));
    return body + "@F";
}

// A replay reader that checks every body against BigBody without keeping it: the bodies must come
// in order, without a gap, from the first it gets; then the end marker. A blocked reader stops in
// its first body until Unblock (its receive thread then reads nothing more).
class ReplaySink : public IMarketEvent {
public:
    explicit ReplaySink(std::function<size_t(size_t)> sizeOf, bool blocked = false)
        : m_sizeOf(std::move(sizeOf)), m_bBlocked(blocked) {}
    EventLog log;
    std::atomic<size_t> bodies{0};
    std::atomic<size_t> wrong{0};     // not BigBody of its number, or not the next number
    std::atomic<size_t> afterEnd{0};  // bodies after the end marker
    std::atomic<long> first{-1};      // the number of the first body

    void Unblock() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bBlocked = false;
        m_cv.notify_all();
    }

    void OnConnect() override { log.Add(EventLog::Make<CMarketRspInfoField>("OnConnect", nullptr, 0, false)); }
    void OnDisconnect(int errorCode) override {
        RecordedEvent e = EventLog::Make<CMarketRspInfoField>("OnDisconnect", nullptr, 0, false);
        e.value = errorCode;
        log.Add(std::move(e));
    }
    void OnRspUserLogin(CMarketRspInfoField* info, int requestId, bool isLast) override {
        log.Add(EventLog::Make("OnRspUserLogin", info, requestId, isLast));
    }
    void OnRspRawMarketData(const char* body) override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [&] { return !m_bBlocked; });
        }
        if (std::strncmp(body, "REPLAY@END@", 11) == 0) return;
        if (m_bEnded) ++afterEnd;
        const long number = std::strtol(body + 1, nullptr, 10);
        if (first < 0) first = number;
        const size_t expected = static_cast<size_t>(first) + bodies++;
        if (number != static_cast<long>(expected) || BigBody(expected, m_sizeOf(expected)) != body) ++wrong;
    }
    void OnRspMarketData(CMarketMarketDataField* quote, CMarketRspInfoField* info, int requestId,
                         bool isLast) override {
        if (!IsEndMarker(*quote)) return;
        m_bEnded = true;
        log.AddData("End", quote, info, requestId, isLast);
    }

private:
    std::function<size_t(size_t)> m_sizeOf;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bBlocked;
    std::atomic<bool> m_bEnded{false};
};

// A market object that is released, after its sink is let go, however the test ends.
struct Reader {
    explicit Reader(ReplaySink& s) : sink(s), api(CMarketApi::CreateMarketApi(false, "")) {}
    ~Reader() {
        sink.Unblock();
        api->Release();
    }
    ReplaySink& sink;
    CMarketApi* api;
};

// A recording of `count` BigBody bodies, one microsecond apart.
void WriteBigRecording(const std::string& file, size_t count, const std::function<size_t(size_t)>& sizeOf) {
    RecordingWriter writer;
    std::string error;
    std::string note;
    ASSERT_TRUE(writer.Open(file, error, note)) << error;
    for (size_t i = 0; i < count; ++i) {
        const std::string body = BigBody(i, sizeOf(i));
        ASSERT_TRUE(writer.Append(static_cast<int64_t>(1700000000000000 + i), body.data(), body.size()))
            << writer.Error();
    }
    ASSERT_TRUE(writer.Flush());
}

// The peak resident memory of a running process (VmHWM), in bytes; 0 when unknown.
size_t PeakMemory(pid_t pid) {
    const std::string status = TempDir::ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 6, nullptr, 10) * 1024;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers' own memory dwarfs the simulator's
#else
constexpr bool kSanitized = false;
#endif

TEST(RecordReplay, ASecondClientReceivesTheRecordedBodiesByteForByte) {
    TempDir dir("quintara-record-test");
    const std::string file = dir / "session.qrec";
    constexpr int kQuotes = 60;

    {
        SimChild sim;
        const std::string market = StartSim(sim, {"--rate", "50"});
        ASSERT_FALSE(market.empty());
        SimChild recorder;
        ASSERT_TRUE(recorder.Start({QUINTARA_RECORD_PATH, market, file, "S:HKEX,00700", "S:NASD,AAPL", "D:HKEX,HSI2612",
                                    "--count", std::to_string(kQuotes)},
                                   dir / "record.out"));
        ASSERT_EQ(recorder.Wait(kWaitMs), 0);
    }
    const std::vector<std::string> recorded = ReadRecording(file);
    ASSERT_EQ(recorded.size(), static_cast<size_t>(kQuotes));
    EXPECT_EQ(recorded.front().back(), 'F') << "a subscription starts with a full quote: " << recorded.front();

    SimChild sim;
    const std::string log = dir / "sim.log";
    const std::string market = StartSim(sim, {"--replay", file, "--speed", "20"}, log);
    ASSERT_FALSE(market.empty());
    MarketRecorder sink;
    CMarketApi* api = CMarketApi::CreateMarketApi(false, "");
    LogInAndSubscribe(api, sink, market);
    // Every recorded body, then the end marker: an 'M' update of the contract "REPLAY,END".
    EXPECT_TRUE(sink.log.WaitCount("OnRspRawMarketData", recorded.size() + 1, kWaitMs));
    EXPECT_TRUE(sink.log.WaitCount("OnRspMarketData", recorded.size() + 1, kWaitMs));
    EXPECT_TRUE(WaitForText(log, "replay finished: " + std::to_string(kQuotes) + " quotes sent", kWaitMs));

    // A client that subscribes once the replay is over gets the end marker alone.
    MarketRecorder late;
    CMarketApi* lateApi = CMarketApi::CreateMarketApi(false, "");
    LogInAndSubscribe(lateApi, late, market);
    EXPECT_TRUE(late.log.WaitCount("OnRspMarketData", 1, kWaitMs));
    lateApi->Release();
    api->Release();

    const auto raw = sink.log.Named("OnRspRawMarketData");
    ASSERT_EQ(raw.size(), recorded.size() + 1);
    for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(raw[i].text, recorded[i]) << "quote " << i;
    EXPECT_EQ(raw.back().text.rfind("REPLAY@END@E@", 0), 0u) << raw.back().text;
    // Parsed like live quotes; the end marker too, without an error.
    const auto parsed = sink.log.Named("OnRspMarketData");
    for (const auto& e : parsed) {
        EXPECT_EQ(e.errorId, 0);
        EXPECT_FALSE(e.isLast);
    }
    EXPECT_STREQ(parsed.front().As<CMarketMarketDataField>().RecordType, "F");
    const auto& end = parsed.back().As<CMarketMarketDataField>();
    EXPECT_TRUE(IsEndMarker(end));
    EXPECT_STREQ(end.RecordType, "M");
    EXPECT_STREQ(end.Item37, "E");
    for (size_t i = 0; i + 1 < parsed.size(); ++i) EXPECT_FALSE(IsEndMarker(parsed[i].As<CMarketMarketDataField>()));
    const auto lateQuotes = late.log.Named("OnRspMarketData");
    ASSERT_EQ(lateQuotes.size(), 1u);
    EXPECT_TRUE(IsEndMarker(lateQuotes.front().As<CMarketMarketDataField>()));
}

// Without pauses, 60 MB of bodies (one of them as long as a replay delivers) are more than a reader
// takes at once: the replay waits for it, never drops it, and stays within 64 MiB.
TEST(RecordReplay, AFullSpeedReplayOfLargeBodiesWaitsForItsReaderInBoundedMemory) {
    TempDir dir("quintara-replay-test");
    const std::string file = dir / "large.qrec";
    constexpr size_t kBodies = 151;
    const auto sizeOf = [](size_t i) -> size_t { return i == 75 ? RecordingReader::kMaxBody : 400000; };
    WriteBigRecording(file, kBodies, sizeOf);
    SimChild sim;
    const std::string log = dir / "sim.log";
    const std::string market = StartSim(sim, {"--replay", file, "--speed", "0"}, log);
    ASSERT_FALSE(market.empty());

    ReplaySink sink(sizeOf);
    Reader reader(sink);
    LogInAndSubscribe(reader.api, sink, market);
    ASSERT_TRUE(sink.log.WaitCount("End", 1, kWaitMs))
        << sink.bodies << " bodies, " << sink.log.Count("OnDisconnect") << " disconnections";
    EXPECT_EQ(sink.first, 0);
    EXPECT_EQ(sink.bodies, kBodies);
    EXPECT_EQ(sink.wrong, 0u);
    EXPECT_EQ(sink.afterEnd, 0u);
    EXPECT_EQ(sink.log.Count("OnDisconnect"), 0u);
    const auto end = sink.log.Named("End").front();
    EXPECT_EQ(end.errorId, 0);
    EXPECT_STREQ(end.As<CMarketMarketDataField>().RecordType, "M");
    EXPECT_TRUE(WaitForText(log, "replay finished: " + std::to_string(kBodies) + " quotes sent", kWaitMs));
    if (!kSanitized) {
        const size_t peak = PeakMemory(sim.Pid());
        EXPECT_GT(peak, 0u);
        EXPECT_LT(peak, 64u << 20);
        std::printf("simulator peak memory: %.1f MiB\n", static_cast<double>(peak) / (1 << 20));
    }
}

// One reader stops reading (its callback blocks): once it has taken no byte for the stall timeout it
// is closed with a log line, and the other reader gets the rest of the replay and its end.
TEST(RecordReplay, AReaderThatStopsReadingIsClosedAndTheOthersGoOn) {
    TempDir dir("quintara-replay-test");
    const std::string file = dir / "stall.qrec";
    constexpr size_t kBodies = 120;  // 48 MB: more than the socket buffers and the replay's margin
    const auto sizeOf = [](size_t) -> size_t { return 400000; };
    WriteBigRecording(file, kBodies, sizeOf);
    SimChild sim;
    const std::string log = dir / "sim.log";
    const std::string market = StartSim(sim, {"--replay", file, "--speed", "0", "--stall-timeout", "3"}, log);
    ASSERT_FALSE(market.empty());

    ReplaySink stuck(sizeOf, true);
    Reader stuckReader(stuck);
    LogInAndSubscribe(stuckReader.api, stuck, market);  // the replay starts with this reader
    ReplaySink sink(sizeOf);
    Reader reader(sink);
    LogInAndSubscribe(reader.api, sink, market);
    ASSERT_TRUE(sink.log.WaitCount("End", 1, kWaitMs)) << sink.bodies << " bodies";
    EXPECT_GE(sink.first, 0);
    EXPECT_EQ(static_cast<size_t>(sink.first) + sink.bodies, kBodies);  // every body from the first it got
    EXPECT_EQ(sink.wrong, 0u);
    EXPECT_EQ(sink.log.Count("OnDisconnect"), 0u);
    EXPECT_TRUE(WaitForText(log, "closed: took no byte of its output for 3 s", kWaitMs));
    EXPECT_TRUE(WaitForText(log, "replay finished: " + std::to_string(kBodies) + " quotes sent", kWaitMs));
    stuck.Unblock();
    EXPECT_TRUE(stuck.log.WaitCount("OnDisconnect", 1, kWaitMs));
}

TEST(RecordReplay, ReaderRefusesDamagedFilesWithTheOffset) {
    const std::string magic = std::string(RecordingReader::kFormatLine) + "\n";
    const std::string longest(RecordingReader::kMaxBody, 'q');
    struct Case {
        const char* name;
        std::string bytes;
        int records;      // whole records before the problem
        bool truncated;   // Truncated rather than Corrupt (-1 records: Open fails)
        const char* what;  // part of the error text
    };
    const Case cases[] = {
        {"good", magic + "1 3\nabc\n2 0\n\n3 2\n\r\n\n", 3, false, ""},
        {"the longest body", magic + "1 " + std::to_string(longest.size()) + "\n" + longest + "\n", 1, false, ""},
        {"not a recording", "HKEX@00700@F\n", -1, false, "not a market recording"},
        {"empty file", "", -1, false, "not a market recording"},
        {"other version", "QUINTARA-MARKET-RECORDING 2\n", -1, false, "format 2 is not supported"},
        {"format line with CRLF", "QUINTARA-MARKET-RECORDING 1\r\n1 3\r\nabc\r\n", -1, false,
         "CRLF line ending (a recording ends every line with a bare \\n) at byte 27"},
        {"record line with CRLF", magic + "1 3\nabc\n2 3\r\nabc\n", 1, false,
         "CRLF line ending (a recording ends every line with a bare \\n) at byte 39"},
        {"body end with CRLF", magic + "1 3\nabc\r\n", 0, false,
         "CRLF line ending (a recording ends every line with a bare \\n) at byte 35"},
        {"NUL in a body", magic + "1 3\nabc\n2 4\nab" + std::string(1, '\0') + "c\n", 1, false,
         "NUL byte in a body (a client receives bodies as C strings) at byte 42"},
        {"body cut short", magic + "1 3\nabc\n2 10\nabc", 1, true, "body cut short at byte 36"},
        {"closing newline missing", magic + "1 3\nabc", 0, true, "closing newline"},
        {"record line cut short", magic + "1 3\nabc\n17", 1, true, "record line cut short"},
        {"body longer than its length", magic + "1 3\nabcd\n", 0, false, "longer than its length"},
        {"letters in the time", magic + "1x 3\nabc\n", 0, false, "not a record line"},
        {"no length", magic + "1\nabc\n", 0, false, "not a record line"},
        {"negative length", magic + "1 -3\nabc\n", 0, false, "not a record line"},
        {"huge length", magic + "1 99999999999\n", 0, false, "number too long"},
        {"length beyond what a frame carries", magic + "1 " + std::to_string(RecordingReader::kMaxBody + 1) + "\n", 0,
         false, "too large (a replay delivers at most 4194176 bytes) at byte 28"},
        {"time out of range", magic + "9999999999999999999 1\na\n", 0, false, "out of range"},
    };
    TempDir dir("quintara-record-test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "case.qrec";
        WriteFile(path, c.bytes);
        RecordingReader reader;
        std::string error;
        std::string refusal;  // what the simulator must say
        if (c.records < 0) {
            EXPECT_FALSE(reader.Open(path, error));
            EXPECT_NE(error.find(c.what), std::string::npos) << error;
            refusal = error;
        } else {
            ASSERT_TRUE(reader.Open(path, error)) << error;
            int64_t time = 0;
            std::string body;
            int records = 0;
            RecordingReader::Status status;
            while ((status = reader.Next(time, body)) == RecordingReader::Status::Record) ++records;
            EXPECT_EQ(records, c.records);
            if (*c.what == '\0') {
                EXPECT_EQ(status, RecordingReader::Status::End);
                continue;
            }
            EXPECT_EQ(status, c.truncated ? RecordingReader::Status::Truncated : RecordingReader::Status::Corrupt);
            EXPECT_NE(reader.Error().find(c.what), std::string::npos) << reader.Error();
            refusal = reader.Error();
        }
        // The simulator refuses the file before it listens: status 2 and the same text.
        SimChild sim;
        const std::string log = dir / "sim.log";
        ASSERT_TRUE(sim.Start({QUINTARA_SIM_PATH, "--port", "0", "--replay", path}, dir / "sim.out", log));
        EXPECT_EQ(sim.Wait(kWaitMs), 2);
        EXPECT_NE(TempDir::ReadFile(log).find(refusal), std::string::npos) << TempDir::ReadFile(log);
    }
}

TEST(RecordReplay, WriterCutsAPartialLastRecordAndRefusesADamagedFile) {
    TempDir dir("quintara-record-test");
    const std::string magic = std::string(RecordingReader::kFormatLine) + "\n";
    const std::string partial = dir / "partial.qrec";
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
        const std::string body = "line\nbreak\r\n@F";
        ASSERT_TRUE(writer.Append(7, body.data(), body.size()));
        ASSERT_TRUE(writer.Flush());
        // A body the replay could not deliver is never written.
        const std::string nul("ab\0c", 4);
        EXPECT_FALSE(writer.Append(8, nul.data(), nul.size()));
        EXPECT_NE(writer.Error().find("NUL byte"), std::string::npos) << writer.Error();
        const std::string tooLong(RecordingReader::kMaxBody + 1, 'x');
        RecordingWriter other;
        ASSERT_TRUE(other.Open(dir / "long.qrec", error, note)) << error;
        EXPECT_FALSE(other.Append(9, tooLong.data(), tooLong.size()));
        EXPECT_NE(other.Error().find("too long"), std::string::npos) << other.Error();
    }
    EXPECT_EQ(ReadRecording(partial), (std::vector<std::string>{"abc", "line\nbreak\r\n@F"}));
    EXPECT_TRUE(ReadRecording(dir / "long.qrec").empty());

    const std::string damaged = dir / "damaged.qrec";
    WriteFile(damaged, magic + "5 3\nabcd\n6 1\nx\n");
    RecordingWriter writer;
    std::string error;
    std::string note;
    EXPECT_FALSE(writer.Open(damaged, error, note));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
