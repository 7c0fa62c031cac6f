#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Platform.h"

// The machine as a test sees it: the time is the real clock until the test sets it (microseconds;
// then it moves only by hand), the timing values are the production ones until the test changes
// them (also while the object runs), the free space is the real one until the test sets it
// (bytes, -1 unknown; every probe is counted), and the random bytes are the real generator's until
// the test gives its own (then drawn from them in order, round and round: a session key made from
// them is one the test knows). Safe from any thread.
class TestPlatform final : public Platform {
public:
    TestPlatform() = default;
    explicit TestPlatform(const TimingValues& timing) : m_timing(timing) {}

    // A platform that lives until the process ends. An object released from one of its own
    // callbacks finishes its release later, on its receive thread (its last log lines read the
    // clock), when the test that made it may be gone: such an object needs a platform that
    // outlives the test.
    static TestPlatform& Lasting(const TimingValues& timing) {
        // Never destroyed, not even at exit, where such a release may still be finishing; kept
        // reachable, so that no leak check counts them.
        static std::mutex* const mtx = new std::mutex;
        static auto* const made = new std::vector<std::unique_ptr<TestPlatform>>;
        std::lock_guard<std::mutex> lock(*mtx);
        made->push_back(std::make_unique<TestPlatform>(timing));
        return *made->back();
    }

    int64_t NowUs() const override { return m_bFixed.load() ? m_lNow.load() : Platform::NowUs(); }
    TimingValues Timing() const override {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_timing;
    }
    int64_t FreeSpace(int file) const override {
        ++m_nProbes;
        return m_bSpaceSet.load() ? m_lSpace.load() : Platform::FreeSpace(file);
    }

    bool RandomBytes(uint8_t* out, size_t n) const override {
        std::lock_guard<std::mutex> lock(m_mtx);
        if (m_strRandom.empty()) return Platform::RandomBytes(out, n);
        for (size_t i = 0; i < n; ++i) {
            out[i] = static_cast<uint8_t>(m_strRandom[m_nRandomAt]);
            m_nRandomAt = (m_nRandomAt + 1) % m_strRandom.size();
        }
        return true;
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
    // The random bytes from now on (empty: the real generator's again).
    void SetRandomBytes(std::string bytes) {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_strRandom = std::move(bytes);
        m_nRandomAt = 0;
    }
    void ResetProbes() { m_nProbes = 0; }

private:
    std::atomic<bool> m_bFixed{false};
    std::atomic<int64_t> m_lNow{0};
    mutable std::mutex m_mtx;
    TimingValues m_timing;
    std::atomic<bool> m_bSpaceSet{false};
    std::atomic<int64_t> m_lSpace{0};
    mutable std::atomic<int> m_nProbes{0};
    std::string m_strRandom;         // under m_mtx
    mutable size_t m_nRandomAt = 0;  // under m_mtx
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
