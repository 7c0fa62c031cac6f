/*
 * Provides the one process-wide real clock in microseconds: CLOCK_REALTIME seconds times 1000000,
 * plus nanoseconds divided by 1000.
 */
#include "net/NetClock.h"

#include <ctime>

namespace {

class RealClock final : public NetClock {
public:
    int64_t NowUs() const override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
};

}  // namespace

const NetClock& NetClock::Real() {
    static const RealClock clock;
    return clock;
}
