#pragma once

#include <cstdint>

// The liveness rules of one connection as pure functions: the link's state changes (a connection
// attempt, the connection made, data seen, a frame sent, the login answered, a heartbeat sent) and
// the step that decides, from the time now, the link and its settings, what the receive loop has
// to do on this pass. They read no clock and touch no socket: CAsynSocket calls them with its
// clock's time on every event and pass, the unit tests call the same functions on fake time.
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

// ---- the link's state changes ----
// A connection attempt begins (and when the receive thread ends): no login answer yet, no activity.
// The heartbeat allowance stays: only data received restores it.
void Attempting(Link& link);
// The connection was made: the login wait starts.
void Connected(Link& link, int64_t nowUs);
// The link was active: a frame went out, the receive loop began on a new connection, or a read
// was interrupted (it counts as activity, not as data).
void Active(Link& link, int64_t nowUs);
// Data arrived (the answer to any heartbeat): the link was active and the allowance is whole again.
void DataSeen(Link& link, int64_t nowUs);
// A login answer arrived on this connection: the login wait ends, the heartbeats start.
void LoginAnswered(Link& link);
// Next gave SendHeartBeat (`step`) at `nowUs`: the idle time starts again, and a counted heartbeat
// uses up one of the allowance.
void HeartBeatSent(Link& link, const Step& step, int64_t nowUs);

}  // namespace Liveness
