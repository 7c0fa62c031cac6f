#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "CountWaiter.h"
#include "Percentiles.h"
#include "StampedQuotes.h"

// Tick-to-callback times, taken by the receiving thread: now minus the stamp of each quote. The
// room is reserved beforehand, so that taking a sample never allocates.
class LatencySamples {
public:
    LatencySamples() { m_vecNs.reserve(kRoom); }

    // On the receiving thread: one quote whose stamp starts at `digits`.
    void Take(const char* digits) {
        const uint64_t now = StampedQuotes::NowNs();
        const uint64_t stamp = StampedQuotes::ReadStamp(digits);
        if (m_vecNs.size() < kRoom) m_vecNs.push_back(static_cast<uint32_t>(now > stamp ? now - stamp : 0));
        m_count.Add();
    }
    uint64_t Count() const { return m_count.Count(); }
    bool WaitFor(uint64_t target, int timeoutMs) { return m_count.WaitFor(target, timeoutMs); }
    // After the receiving thread is done with them (the count it published was awaited).
    void Report(benchmark::State& state) { ReportPercentiles(state, m_vecNs); }

private:
    static constexpr size_t kRoom = size_t{1} << 22;
    std::vector<uint32_t> m_vecNs;  // receiving thread until reported
    CountWaiter m_count;
};
