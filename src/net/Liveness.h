#pragma once

#include <cstdint>

// The liveness rules of one connection as a pure step: the time now, the link's times and its
// settings in; what the receive loop has to do on this pass out. It reads no clock and touches no
// socket: CAsynSocket::ReceiveData feeds it on every pass, the unit tests feed it fake time.
//
// The rules: until a login answer arrives, the connection has the login wait from the moment it was
// made (then error 4008). After it, a heartbeat goes out whenever the link was idle (nothing sent or
// received) for the heartbeat timeout; with the check on, each such heartbeat uses up one of the
// allowance that received data restores, and the heartbeat time that finds none left ends the
// connection (error 0). With the check off heartbeats are only sent.
namespace Liveness {

// Heartbeats that may go unanswered; every read that brings data restores the allowance.
inline constexpr int64_t kHeartBeatAllowance = 2;

// The link as the receive loop sees it on this pass. Times are microseconds of the object's clock.
struct Link {
    bool loginAnswered = false;                    // a login answer arrived on this connection
    int64_t connectedUs = 0;                       // when the connection was made
    int64_t lastActiveUs = 0;                      // the last send or receive, or the last heartbeat time
    int64_t heartBeatsLeft = kHeartBeatAllowance;  // heartbeats still allowed without data received
};

struct Settings {
    int64_t heartBeatTimeoutSec = 86400;  // whole idle seconds before a heartbeat
    bool heartBeatCheck = true;           // count (and report) the heartbeats sent
    int64_t loginWaitUs = 60000000;       // the login answer must come within this time of connecting
};

enum class Action : uint8_t {
    Nothing,
    SendHeartBeat,   // send one; `counted`: report it and use up one of the allowance
    GiveUpNoLogin,   // no login answer within the login wait: end the connection, error 4008
    GiveUpNoAnswer,  // a heartbeat time with no allowance left: end the connection, error 0
};

struct Step {
    Action action = Action::Nothing;
    int64_t idleSeconds = 0;  // SendHeartBeat, GiveUpNoAnswer: whole seconds the link was idle
    bool counted = false;     // SendHeartBeat: the check is on
    int64_t errorCode = 0;    // GiveUp...: the connection's error code
};

Step Next(int64_t nowUs, const Link& link, const Settings& settings);

}  // namespace Liveness
