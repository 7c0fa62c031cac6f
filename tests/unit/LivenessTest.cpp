// The liveness rules of a connection on fake time (microseconds): one step at a time at the
// boundaries, then whole silences played pass by pass with the link changed by the functions the
// receive loop calls. The loopback suites keep one end-to-end test per rule (ConnectionTest,
// FaultInjectionTest, StockLifecycleTest).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/Liveness.h"

using Liveness::Action;

namespace {

constexpr int64_t kSecond = 1000000;  // microseconds

Liveness::Link LoggedIn(int64_t lastActiveUs, int64_t left = Liveness::kHeartBeatAllowance) {
    Liveness::Link link;
    link.loginAnswered = true;
    link.lastActiveUs = lastActiveUs;
    link.heartBeatsLeft = left;
    return link;
}

Liveness::Settings Heartbeats(int64_t timeoutSec, bool check) {
    Liveness::Settings settings;
    settings.heartBeatTimeoutSec = timeoutSec;
    settings.heartBeatCheck = check;
    return settings;
}

struct StepCase {
    const char* name;
    int64_t nowUs;
    Liveness::Link link;
    Liveness::Settings settings;
    Action action;
    int64_t idleSeconds;
    bool counted;
    int64_t errorCode;
};

const Liveness::Settings kDefaults{};

const StepCase kSteps[] = {
    // Before the login answer: the login wait only, whatever the heartbeat settings.
    {"LoginWaitReachedExactly", 5 * kSecond + 60 * kSecond, Liveness::Link{false, 5 * kSecond, 0, 2}, kDefaults,
     Action::Nothing, 0, false, 0},
    {"LoginWaitExceededByOneMicrosecond", 5 * kSecond + 60 * kSecond + 1, Liveness::Link{false, 5 * kSecond, 0, 2},
     kDefaults, Action::GiveUpNoLogin, 0, false, 4008},
    {"NoHeartbeatBeforeTheLoginAnswer", 59 * kSecond, Liveness::Link{false, 0, 0, 0}, Heartbeats(5, true),
     Action::Nothing, 0, false, 0},
    // After it: the login wait no longer counts.
    {"LoginWaitIgnoredOnceAnswered", 3600 * kSecond, LoggedIn(3600 * kSecond - 1), kDefaults, Action::Nothing, 0,
     false, 0},
    // Idle time in whole seconds, truncated, against the timeout.
    {"IdleOneMicrosecondShortOfTheTimeout", 30 * kSecond - 1, LoggedIn(0), Heartbeats(30, true), Action::Nothing, 0,
     false, 0},
    {"IdleExactlyTheTimeout", 30 * kSecond, LoggedIn(0), Heartbeats(30, true), Action::SendHeartBeat, 30, true, 0},
    {"IdleLongerReportsWholeSeconds", 100 * kSecond + 45 * kSecond + kSecond / 2, LoggedIn(100 * kSecond),
     Heartbeats(30, true), Action::SendHeartBeat, 45, true, 0},
    {"LastHeartbeatOfTheAllowance", 30 * kSecond, LoggedIn(0, 1), Heartbeats(30, true), Action::SendHeartBeat, 30,
     true, 0},
    {"NoAllowanceLeftGivesUpWithZero", 30 * kSecond, LoggedIn(0, 0), Heartbeats(30, true), Action::GiveUpNoAnswer, 30,
     true, 0},
    {"NoAllowanceLeftButNotIdleYet", 29 * kSecond, LoggedIn(0, 0), Heartbeats(30, true), Action::Nothing, 0, false, 0},
    {"CheckOffSendsWithoutCounting", 30 * kSecond, LoggedIn(0, 0), Heartbeats(30, false), Action::SendHeartBeat, 30,
     false, 0},
    {"ClockStepsBack", 10 * kSecond, LoggedIn(100 * kSecond), Heartbeats(5, true), Action::Nothing, 0, false, 0},
};

class LivenessStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(LivenessStep, GivesTheActionOfTheRules) {
    const StepCase& c = GetParam();
    const Liveness::Step step = Liveness::Next(c.nowUs, c.link, c.settings);
    EXPECT_EQ(step.action, c.action);
    EXPECT_EQ(step.idleSeconds, c.idleSeconds);
    EXPECT_EQ(step.counted, c.counted);
    EXPECT_EQ(step.errorCode, c.errorCode);
}

INSTANTIATE_TEST_SUITE_P(Rules, LivenessStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& p) { return p.param.name; });

// ---- whole silences, pass by pass ----

// A connection made at 0 whose receive loop passes every `passUs`, the link changed by the same
// functions the receive loop calls: the attempt, the connection, the start of the loop, the login
// answer (when `loginAnswered`), data received at the times in `dataAtUs`, each heartbeat sent.
// Returns what happened, as "heartbeat@<seconds>" and "give-up(<code>)@<seconds>", until a give-up
// or `untilUs`.
std::vector<std::string> Play(const Liveness::Settings& settings, bool loginAnswered, std::vector<int64_t> dataAtUs,
                              int64_t untilUs, int64_t passUs = kSecond / 4) {
    Liveness::Link link;
    Liveness::Attempting(link);
    Liveness::Connected(link, 0);
    Liveness::Active(link, 0);
    if (loginAnswered) Liveness::LoginAnswered(link);
    std::vector<std::string> events;
    size_t nextData = 0;
    for (int64_t now = 0; now <= untilUs; now += passUs) {
        while (nextData < dataAtUs.size() && dataAtUs[nextData] <= now) Liveness::DataSeen(link, dataAtUs[nextData++]);
        const Liveness::Step step = Liveness::Next(now, link, settings);
        const std::string at = "@" + std::to_string(now / kSecond);
        if (step.action == Action::SendHeartBeat) {
            Liveness::HeartBeatSent(link, step, now);
            events.push_back("heartbeat" + at);
        } else if (step.action != Action::Nothing) {
            events.push_back("give-up(" + std::to_string(step.errorCode) + ")" + at);
            break;
        }
    }
    return events;
}

TEST(LivenessSilence, ThirdUnansweredHeartbeatTimeEndsTheConnectionWithZero) {
    EXPECT_EQ(Play(Heartbeats(30, true), true, {}, 200 * kSecond),
              (std::vector<std::string>{"heartbeat@30", "heartbeat@60", "give-up(0)@90"}));
}

TEST(LivenessSilence, ReceivedDataRestoresTheAllowance) {
    // Two heartbeats unanswered, then data at 70 s: two more heartbeats are allowed after it.
    EXPECT_EQ(Play(Heartbeats(30, true), true, {70 * kSecond}, 300 * kSecond),
              (std::vector<std::string>{"heartbeat@30", "heartbeat@60", "heartbeat@100", "heartbeat@130",
                                        "give-up(0)@160"}));
}

TEST(LivenessSilence, CheckOffNeverGivesUp) {
    const std::vector<std::string> events = Play(Heartbeats(30, false), true, {}, 3600 * kSecond);
    ASSERT_EQ(events.size(), 120u);
    EXPECT_EQ(events.front(), "heartbeat@30");
    EXPECT_EQ(events.back(), "heartbeat@3600");
}

TEST(LivenessSilence, NoLoginAnswerEndsTheConnectionRightAfterTheLoginWait) {
    // Passes every millisecond: the first one past 60 s gives up, with 4008; no heartbeat before.
    EXPECT_EQ(Play(Heartbeats(5, true), false, {}, 120 * kSecond, 1000),
              (std::vector<std::string>{"give-up(4008)@60"}));
    EXPECT_EQ(Liveness::Next(60 * kSecond + 1000, Liveness::Link{}, kDefaults).action, Action::GiveUpNoLogin);
    EXPECT_EQ(Liveness::Next(60 * kSecond, Liveness::Link{}, kDefaults).action, Action::Nothing);
}

// A new connection starts unanswered and idle from its start, but with the allowance the last
// one left: only received data (the login answer, on a live server) makes it whole again.
TEST(LivenessLink, ANewConnectionKeepsTheAllowanceUntilDataArrives) {
    Liveness::Link link = LoggedIn(50 * kSecond, 0);
    Liveness::Attempting(link);
    Liveness::Connected(link, 100 * kSecond);
    EXPECT_FALSE(link.loginAnswered);
    EXPECT_EQ(link.lastActiveUs, 0);
    EXPECT_EQ(link.connectedUs, 100 * kSecond);
    EXPECT_EQ(link.heartBeatsLeft, 0);
    Liveness::LoginAnswered(link);
    EXPECT_EQ(Liveness::Next(130 * kSecond, link, Heartbeats(30, true)).action, Action::GiveUpNoAnswer);
    Liveness::DataSeen(link, 101 * kSecond);
    EXPECT_EQ(link.heartBeatsLeft, Liveness::kHeartBeatAllowance);
    EXPECT_EQ(Liveness::Next(131 * kSecond, link, Heartbeats(30, true)).action, Action::SendHeartBeat);
}

}  // namespace
