#pragma once

#include <cstddef>
#include <cstdint>

// The timing constants of an API object's connection. Every application gets these defaults;
// only the test suites shorten them, through a Platform of their own.
struct TimingValues {
    int64_t reconnectWaitMs = 10000;   // wait between connection attempts (50 steps of 200 ms)
    int64_t loginWaitMs = 60000;       // a login answer must arrive within this time of connecting
    int64_t selectWaitMs = 1000;       // one wait for input
    int64_t createSpacingSec = 2;      // CreateInstance calls closer than this wait...
    int64_t createWaitMs = 1000;       // ...this long
    int64_t sendCompleteMs = 5000;     // a whole frame must be on the wire within this time (else 4005)
    int64_t heartbeatMinTrading = 30;  // SetHeartBeatTimeout clamps, stock and futures
    int64_t heartbeatMinMarket = 5;    // SetHeartBeatTimeout clamp, market
};

// What an API object reads from the machine it runs on: the time (its log's time stamps and day
// folders, the liveness rules of its connection, the one-per-second limit of its queries), the
// timing constants of its connection, the free space of its log's file system and the random
// bytes of its session keys.
//
// This is the one seam through which time and the machine enter an object: it is handed to the
// object when the object is made (Platform::Real() unless a test hands in its own, which derives
// from this class) and must outlive it. Every operation may be called from any thread.
class Platform {
public:
    Platform() = default;
    virtual ~Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Microseconds of the real-time clock (CLOCK_REALTIME).
    virtual int64_t NowUs() const;
    // Whole milliseconds of the same time.
    int64_t NowMs() const { return NowUs() / 1000; }
    // The connection's timing constants (a copy).
    virtual TimingValues Timing() const { return TimingValues(); }
    // The free bytes, for an unprivileged writer, of the file system holding the open file `file`;
    // -1 when unknown.
    virtual int64_t FreeSpace(int file) const;
    // `n` bytes from the cryptographic random generator; false when it cannot give them.
    virtual bool RandomBytes(uint8_t* out, size_t n) const;

    // The machine itself: the real clock, the production timing, the real file systems.
    static const Platform& Real();
};
