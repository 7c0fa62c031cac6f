// quintara-record against the simulator, then quintara-sim --replay of that recording to a second
// client, which must receive the recorded quote bodies byte for byte and in order; and the
// recording reader, the writer and the simulator on damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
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
    const std::string market = StartSim(sim, {"--replay", file, "--speed", "20"});
    ASSERT_FALSE(market.empty());
    MarketRecorder sink;
    CMarketApi* api = CMarketApi::CreateMarketApi(false, "");
    LogInAndSubscribe(api, sink, market);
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
