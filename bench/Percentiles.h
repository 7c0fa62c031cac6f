#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Reports the median, 99th and 99.9th percentile of `samples` (nanoseconds) as the counters
// p50_ns, p99_ns and p999_ns; reorders the samples.
inline void ReportPercentiles(benchmark::State& state, std::vector<uint32_t>& samples) {
    if (samples.empty()) return;
    const auto at = [&](double q) {
        const auto k = static_cast<size_t>(q * static_cast<double>(samples.size() - 1));
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
        return static_cast<double>(samples[k]);
    };
    state.counters["p50_ns"] = at(0.5);
    state.counters["p99_ns"] = at(0.99);
    state.counters["p999_ns"] = at(0.999);
}
