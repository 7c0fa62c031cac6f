/*
 * Implements the liveness rules on a Link that the caller owns and guards. Next only reads the
 * link and returns a Step, and the state changes only assign to it. HeartBeatSent needs the Step
 * that Next gave in order to know whether to spend one of the allowance.
 */
#include "net/Liveness.h"

namespace Liveness {

Step Next(int64_t nowUs, const Link& link, const Settings& settings) {
    Step step;
    if (!link.loginAnswered) {
        if (nowUs - link.connectedUs > settings.loginWaitUs) {
            step.action = Action::GiveUpNoLogin;
            step.errorCode = 4008;
        }
        return step;
    }
    // Truncated to whole seconds: with a 60 s timeout, 59.9 s idle gives 59, so no step is taken.
    const int64_t idle = (nowUs - link.lastActiveUs) / 1000000;
    if (idle < settings.heartBeatTimeoutSec) return step;
    step.idleSeconds = idle;
    step.counted = settings.heartBeatCheck;
    step.action = step.counted && link.heartBeatsLeft <= 0 ? Action::GiveUpNoAnswer : Action::SendHeartBeat;
    return step;
}

void Attempting(Link& link) {
    link.loginAnswered = false;
    link.lastActiveUs = 0;
}

void Connected(Link& link, int64_t nowUs) {
    link.connectedUs = nowUs;
}

void Active(Link& link, int64_t nowUs) {
    link.lastActiveUs = nowUs;
}

void DataSeen(Link& link, int64_t nowUs) {
    link.lastActiveUs = nowUs;
    link.heartBeatsLeft = kHeartBeatAllowance;
}

void LoginAnswered(Link& link) {
    link.loginAnswered = true;
}

void HeartBeatSent(Link& link, const Step& step, int64_t nowUs) {
    link.lastActiveUs = nowUs;
    if (step.counted) --link.heartBeatsLeft;
}

}  // namespace Liveness
