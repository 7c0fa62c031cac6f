// An object's own clock and timing values reach its receive loop: the production login wait and
// heartbeat rules, played on fake time over a real loopback connection.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "kit/FakeServer.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"
#include "support/TestSocket.h"

namespace {

constexpr int64_t kSecond = 1000000;

class ObjectClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        clock.SetTime(1000 * kSecond);
        clock.ChangeTiming([](TimingValues& values) {  // the production values, with quick passes
            values.selectWaitMs = 20;
            values.reconnectWaitMs = 60000;
            values.createSpacingSec = 0;
        });
        sock = std::make_unique<TestSocket>(dir.Path(), clock);
        sock->RegisterServer(server.Address());
        ASSERT_TRUE(sock->CreateInstance());
        ASSERT_TRUE(server.WaitForClient(5000));
        ASSERT_TRUE(sock->events.WaitCount("connect", 1));
    }
    void TearDown() override { sock.reset(); }
    // Real time for the receive loop to make a few passes.
    static void LetItPass() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

    TempDir dir{"quintara-clock"};
    TestPlatform clock;
    FakeServer server;
    std::unique_ptr<TestSocket> sock;
};

TEST_F(ObjectClockTest, LoginWaitOfSixtySecondsOnTheObjectsClock) {
    clock.Advance(60 * kSecond);
    LetItPass();
    EXPECT_EQ(sock->events.Count("disconnect"), 0u);
    clock.Advance(1);
    ASSERT_TRUE(sock->events.WaitCount("disconnect", 1));
    EXPECT_EQ(sock->events.Named("disconnect")[0].value, 4008);
}

TEST_F(ObjectClockTest, HeartbeatsAndTheThirdUnansweredOneOnTheObjectsClock) {
    sock->SetHeartBeat(30, true);
    sock->SetLoginReplied();
    // Data received at the start time: the receive loop runs, and the link was last active then.
    ASSERT_TRUE(server.SendFrame("x"));
    ASSERT_TRUE(sock->events.WaitCount("payload", 1));
    for (int beat = 1; beat <= 2; ++beat) {
        clock.Advance(30 * kSecond);
        ASSERT_TRUE(sock->events.WaitCount("heartbeat", static_cast<size_t>(beat)));
        const auto frame = server.ReadFrame(5000);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, "GETTTIME@@@@@@@@@@&");
        EXPECT_EQ(sock->events.Named("heartbeat").back().value, 30);
    }
    clock.Advance(29 * kSecond);
    LetItPass();
    EXPECT_EQ(sock->events.Count("disconnect"), 0u);
    clock.Advance(kSecond);
    ASSERT_TRUE(sock->events.WaitCount("disconnect", 1));
    EXPECT_EQ(sock->events.Named("disconnect")[0].value, 0);
}

}  // namespace
