#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The server side of the latency benchmarks: one framed full quote whose item 0 (Item00 once
// parsed) is the time it was sent, 19 decimal digits of nanoseconds on the steady clock, written
// into the frame just before each send.
class StampedQuotes {
public:
    static constexpr size_t kDigits = 19;

    StampedQuotes();

    // Sends `count` quotes into `fd`, one send() each, stamped as they go; `perSecond` paces
    // them (0: as fast as the socket takes them). False when a send fails.
    bool Send(int fd, size_t count, uint64_t perSecond);

    static uint64_t NowNs();
    // The stamp written at `digits` (kDigits bytes).
    static uint64_t ReadStamp(const char* digits);

private:
    std::string m_strFrame;
    size_t m_nStampAt = 0;  // where the digits start in the frame
};
