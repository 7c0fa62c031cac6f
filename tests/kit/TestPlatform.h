#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "foundation/Platform.h"

// The machine as a test sees it: the time is the real clock until the test sets it (microseconds;
// then it moves only by hand), the timing values are the production ones until the test changes
// them (also while the object runs), and the free space is the real one until the test sets it
// (bytes, -1 unknown). Every probe of the free space is counted. Safe from any thread.
class TestPlatform final : public Platform {
public:
    TestPlatform() = default;
    explicit TestPlatform(const TimingValues& timing) : m_timing(timing) {}

    int64_t NowUs() const override { return m_bFixed.load() ? m_lNow.load() : Platform::NowUs(); }
    TimingValues Timing() const override {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_timing;
    }
    int64_t FreeSpace(int file) const override {
        ++m_nProbes;
        return m_bSpaceSet.load() ? m_lSpace.load() : Platform::FreeSpace(file);
    }

    // The time from now on, until set again or moved.
    void SetTime(int64_t us) {
        m_lNow = us;
        m_bFixed = true;
    }
    void Advance(int64_t us) { m_lNow += us; }
    void ChangeTiming(const std::function<void(TimingValues&)>& change) {
        std::lock_guard<std::mutex> lock(m_mtx);
        change(m_timing);
    }
    void SetFreeSpace(int64_t bytes) {
        m_lSpace = bytes;
        m_bSpaceSet = true;
    }
    int Probes() const { return m_nProbes.load(); }
    void ResetProbes() { m_nProbes = 0; }

private:
    std::atomic<bool> m_bFixed{false};
    std::atomic<int64_t> m_lNow{0};
    mutable std::mutex m_mtx;
    TimingValues m_timing;
    std::atomic<bool> m_bSpaceSet{false};
    std::atomic<int64_t> m_lSpace{0};
    mutable std::atomic<int> m_nProbes{0};
};

// The shortened timing most connection tests use: quick passes of the receive loop, quick
// reconnections, no wait between objects made one after the other.
inline TimingValues QuickTiming() {
    TimingValues t;
    t.reconnectWaitMs = 300;
    t.selectWaitMs = 50;
    t.createSpacingSec = 0;
    t.createWaitMs = 0;
    return t;
}
