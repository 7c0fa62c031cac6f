/*
 * Drives a TestSocket against a FakeServer over loopback to check the connection layer: address
 * parsing and its log lines, frame reassembly from any split of the bytes, recovery from a full
 * buffer, disconnect codes (4004 on peer close, 4008 with no login answer, 0 after unanswered
 * heartbeats), reconnect counting, the forced-logout stop, the frame size limit, sending from many
 * threads, creation spacing and a throwing handler. The fixture starts the server in SetUp, and
 * each fixture test calls Connect before acting. TearDown destroys the socket, then checks that
 * the server saw only well-formed frames. Timing comes from a TestPlatform with quick values,
 * which tests change through ChangeTiming before connecting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kit/FakeServer.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"
#include "support/Background.h"
#include "support/TestSocket.h"

namespace {

// Every log the sockets wrote below `dir` (the day folders).
std::string ReadLogs(const std::string& dir) {
    return TempDir::ReadAll(dir);
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    void TearDown() override {
        // The socket goes first, so nothing it sends can arrive after Malformed has been read.
        sock.reset();
        EXPECT_EQ(server.Malformed(), "") << "the socket sent bytes that are not a frame";
    }
    void Connect() {
        sock = std::make_unique<TestSocket>(dir, platform);
        sock->RegisterServer(server.Address());
        ASSERT_TRUE(sock->CreateInstance());
        ASSERT_TRUE(server.WaitForClient(5000));
        // Waiting for the socket's own "connect" event, not only the server's accept, means the
        // socket has finished connecting before a test sends or closes anything.
        ASSERT_TRUE(sock->events.WaitCount("connect", 1));
    }
    TempDir folder{"quintara-conn"};
    // Built from folder, which must stay declared above it, since members are initialized in
    // declaration order.
    const std::string dir = folder.Path();
    TestPlatform platform{QuickTiming()};
    FakeServer server;
    std::unique_ptr<TestSocket> sock;
};

TEST(RegisterServer, AddressForms) {
    struct Case {
        const char* address;
        uint64_t ip;
        // Cut to 16 bits: 70000 - 65536 = 4464, the value the port case expects.
        uint16_t port;
        const char* error;  // the error line registration writes, or null for none
    } cases[] = {
        {"tcp://10.1.2.3:9000", 0x0302010Au, 9000, nullptr},
        {"10.1.2.3:9000", 0, 0, nullptr},   // no "//": unchanged
        {"tcp://10.1.2.3", 0, 0, nullptr},  // no ":": unchanged
        {"tcp://example.com:9000", 4294967295u, 9000,
         "[错误 ] RegisterServer : 'example.com' is not a dotted IPv4 address; host names are not resolved\n"},
        {"tcp://1.2.3.4:70000", 0x04030201u, 4464,
         "[错误 ] RegisterServer : port 70000 is out of range; cut to 16 bits it is 4464\n"},
    };
    const TempDir folder("quintara-addr");
    const std::string& dir = folder.Path();
    for (const auto& c : cases) {
        // All cases share one folder, so only the text past this offset belongs to the current
        // case.
        const size_t before = ReadLogs(dir).size();
        {
            TestSocket s(dir);
            s.RegisterServer(c.address);
            EXPECT_EQ(s.ServerIp(), c.ip) << c.address;
            EXPECT_EQ(s.ServerPort(), c.port) << c.address;
        }
        const std::string added = ReadLogs(dir).substr(before);
        // Every registration logs the address it was given, even the forms it leaves unchanged.
        EXPECT_NE(added.find(std::string("RegisterServer : ") + c.address), std::string::npos) << added;
        if (c.error != nullptr)
            EXPECT_NE(added.find(c.error), std::string::npos) << added;
        else
            EXPECT_EQ(added.find("[错误 ]"), std::string::npos) << added;
    }
    TestSocket twice(dir);
    twice.RegisterServer("tcp://1.1.1.1:1");
    twice.RegisterServer("tcp://2.2.2.2:2");
    EXPECT_EQ(twice.ServerIp(), 0x02020202u);
}

TEST_F(ConnectionTest, FramesArriveWholeWhateverTheSplit) {
    Connect();
    server.SendRaw("{(len=3)abc}{(len=2)de}");  // two frames in one write
    server.SendRaw("{(len=5)hel");              // one frame over two writes
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    server.SendRaw("lo}");
    // "junk" is skipped. The zero-length frame yields no payload, and the len=2 frame ends in 'Z'
    // instead of '}', so it is dropped. Scanning resumes and finds "k".
    server.SendRaw("junk{(len=0)}{(len=2)xyZ{(len=1)k}");  // garbage, zero length, wrong closing byte
    server.SendRaw("{abcdef{(len=4)last}");                // a stray "{" does not stall the stream
    const std::string frame = "{(len=6)single}";
    for (char c : frame) server.SendRaw(std::string(1, c));  // one byte at a time
    ASSERT_TRUE(sock->events.WaitCount("payload", 6));
    // Six payloads in all: two from the first write, "hello" joined across the pause, "k", "last"
    // after the stray '{', and "single" from single bytes.
    EXPECT_EQ(sock->Payloads(), (std::vector<std::string>{"abc", "de", "hello", "k", "last", "single"}));
}

TEST_F(ConnectionTest, AFrameThatCanNeverCompleteIsDiscardedWhenTheBufferIsFull) {
    Connect();
    // A header announcing more than the 4 MiB buffer holds, then junk until the buffer is full.
    std::string junk = "{(len=9000000)";
    // Filling the whole receive buffer means the announced 9,000,000-byte frame can never fit. The
    // socket must drop it and still read the next frame, without disconnecting.
    junk.resize(CAsynSocket::kRecvBufferSize, 'j');
    ASSERT_TRUE(server.SendRaw(junk));
    server.SendRaw("{(len=5)after}");
    ASSERT_TRUE(sock->events.WaitCount("payload", 1, 10000));
    EXPECT_EQ(sock->Payloads().back(), "after");
    EXPECT_EQ(sock->events.Count("disconnect"), 0u);
}

TEST_F(ConnectionTest, PeerCloseDisconnectsAndTheNextAttemptCountsTwo) {
    Connect();
    server.CloseClient();
    ASSERT_TRUE(sock->events.WaitCount("disconnect", 1));
    EXPECT_EQ(sock->events.Named("disconnect")[0].value, 4004);
    ASSERT_TRUE(server.WaitForClient(5000));
    ASSERT_TRUE(sock->events.WaitCount("connect", 2));
    const std::string log = ReadLogs(dir);
    // The first attempt logs count 1, and the attempt after the close logs 2.
    EXPECT_NE(log.find("ReconnectCount = 1"), std::string::npos);
    EXPECT_NE(log.find("ReconnectCount = 2"), std::string::npos);
    EXPECT_NE(log.find("接收异常"), std::string::npos);
    EXPECT_NE(log.find("LocalIP = 127.0.0.1:"), std::string::npos);
}

TEST_F(ConnectionTest, NoLoginAnswerEndsTheConnectionWith4008) {
    // The login wait is shortened to 400 ms, so the missing answer ends the connection quickly.
    platform.ChangeTiming([](TimingValues& t) { t.loginWaitMs = 400; });
    Connect();
    ASSERT_TRUE(sock->events.WaitCount("disconnect", 1));
    EXPECT_EQ(sock->events.Named("disconnect")[0].value, 4008);
    EXPECT_NE(ReadLogs(dir).find("服务器无响应"), std::string::npos);
}

TEST_F(ConnectionTest, UnansweredHeartbeatsEndTheConnectionAtTheThird) {
    Connect();
    sock->SetHeartBeat(1, true);
    sock->SetLoginReplied();
    ASSERT_TRUE(sock->events.WaitCount("disconnect", 1, 8000));
    // At the third unanswered heartbeat the connection ends instead, so two heartbeat events and
    // two GETTTIME frames are seen, and the code is 0.
    EXPECT_EQ(sock->events.Count("heartbeat"), 2u);
    EXPECT_EQ(sock->events.Named("disconnect")[0].value, 0);
    EXPECT_GE(sock->events.Named("heartbeat")[0].value, 1);
    EXPECT_NE(ReadLogs(dir).find("心跳异常"), std::string::npos);
    // Both heartbeats reached the server.
    EXPECT_EQ(server.ReadFrame(1000).value_or(""), "GETTTIME@@@@@@@@@@&");
    EXPECT_EQ(server.ReadFrame(1000).value_or(""), "GETTTIME@@@@@@@@@@&");
}

TEST_F(ConnectionTest, ReceivedDataRefillsTheHeartbeatAllowance) {
    Connect();
    sock->SetHeartBeat(1, true);
    sock->SetLoginReplied();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(sock->events.WaitCount("heartbeat", static_cast<size_t>(i + 1), 4000));
        // Each frame from the server refills the allowance, so four heartbeats pass without a
        // disconnect, where two would otherwise precede one.
        server.SendFrame("TEST0001@@@@@@@@@@&");
    }
    EXPECT_EQ(sock->events.Count("disconnect"), 0u);
}

TEST_F(ConnectionTest, ForcedLogoutEndsTheThreadWithoutAnEvent) {
    Connect();
    // The marker stops the receive thread even outside any frame: no disconnect event, and no new
    // connection within 700 ms.
    server.SendRaw("xxFORCE_LOGOUTxx");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(sock->events.Count("disconnect"), 0u);
    EXPECT_FALSE(server.WaitForClient(700));  // no further attempt
}

TEST_F(ConnectionTest, FrameSizeLimitAndSendingWhileDisconnected) {
    Connect();
    std::string payload(32748, 'p');
    // Header "{(len=32748)" plus the closing '}' make 13 bytes of framing, so 32761 bytes are
    // written. One payload byte more is refused with -1.
    EXPECT_EQ(sock->SendFrame(reinterpret_cast<const unsigned char*>(payload.data()), 32748),
              static_cast<int>(32748 + 13));
    EXPECT_EQ(server.ReadFrame(3000).value_or("").size(), 32748u);
    payload.push_back('p');
    EXPECT_EQ(sock->SendFrame(reinterpret_cast<const unsigned char*>(payload.data()), 32749), -1);
    server.PauseListening();  // no new connection can be made however late this thread runs
    server.CloseClient();
    ASSERT_TRUE(sock->events.WaitCount("disconnect", 1));
    // With no connection, a send is refused with -1.
    EXPECT_EQ(sock->SendFrame(reinterpret_cast<const unsigned char*>("x"), 1), -1);
}

TEST_F(ConnectionTest, FramesFromManyThreadsNeverInterleave) {
    Connect();
    sock->SetHeartBeat(1, false);
    sock->SetLoginReplied();
    constexpr int kThreads = 4;
    constexpr int kFrames = 200;
    int seen = 0;
    {
        ThreadGroup threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.Spawn([&, t] {
                // Each thread sends one letter at its own length (1000, 4000, 7000 or 10000
                // bytes), so a frame holding two letters would mean two sends were mixed.
                const std::string body(1000 + t * 3000, static_cast<char>('a' + t));
                for (int i = 0; i < kFrames; ++i)
                    sock->SendFrame(reinterpret_cast<const unsigned char*>(body.data()),
                                    static_cast<long>(body.size()));
            });
        }
        while (seen < kThreads * kFrames) {
            auto frame = server.ReadFrame(5000);
            if (!frame) break;
            // Heartbeat frames from the one-second heartbeat are not counted.
            if (frame->rfind("GETTTIME", 0) == 0) continue;
            ASSERT_FALSE(frame->empty());
            EXPECT_EQ(frame->find_first_not_of((*frame)[0]), std::string::npos);
            ++seen;
        }
    }
    EXPECT_EQ(seen, kThreads * kFrames);
}

TEST_F(ConnectionTest, CreatingTwoObjectsWithinTwoSecondsWaits) {
    platform.ChangeTiming([](TimingValues& t) {
        t.createSpacingSec = 2;
        t.createWaitMs = 400;
    });
    TestSocket a(dir, platform);
    TestSocket b(dir, platform);
    a.RegisterServer(server.Address());
    b.RegisterServer(server.Address());
    ASSERT_TRUE(a.CreateInstance());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(b.CreateInstance());
    // The second creation, right after the first, waited (a lower bound: no scheduling shortens it).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    a.StopReceiveThread();
    b.StopReceiveThread();
    EXPECT_NE(ReadLogs(dir).find("连续创建等待"), std::string::npos);
}

TEST_F(ConnectionTest, AnExceptionOutOfAHandlerEmptiesTheBufferAndTheLoopGoesOn) {
    Connect();
    // The handler throws after its payload is recorded. The exception is dropped and logged, and
    // the next frame is still delivered.
    sock->throwOnPayload = true;
    server.SendRaw("{(len=1)a}");
    ASSERT_TRUE(sock->events.WaitCount("payload", 1));
    sock->throwOnPayload = false;
    server.SendRaw("{(len=1)b}");
    ASSERT_TRUE(sock->events.WaitCount("payload", 2));
    EXPECT_EQ(sock->Payloads().back(), "b");
    EXPECT_NE(ReadLogs(dir).find("客户代码异常"), std::string::npos);
}

}  // namespace
