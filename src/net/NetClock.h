#pragma once

#include <cstdint>

// The time an API object's protocol logic reads: the liveness rules of its connection and the
// one-per-second limit of its queries. Microseconds of the real-time clock, unless a test gives the
// object a clock of its own (CAsynSocket::UseTimingForTest).
class NetClock {
public:
    virtual ~NetClock() = default;

    virtual int64_t NowUs() const = 0;
    // Whole milliseconds of the same time.
    int64_t NowMs() const { return NowUs() / 1000; }

    // The real-time clock (CLOCK_REALTIME); one for the whole process, safe from any thread.
    static const NetClock& Real();
};
