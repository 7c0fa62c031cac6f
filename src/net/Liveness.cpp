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
    const int64_t idle = (nowUs - link.lastActiveUs) / 1000000;
    if (idle < settings.heartBeatTimeoutSec) return step;
    step.idleSeconds = idle;
    step.counted = settings.heartBeatCheck;
    step.action = step.counted && link.heartBeatsLeft <= 0 ? Action::GiveUpNoAnswer : Action::SendHeartBeat;
    return step;
}

}  // namespace Liveness
