#pragma once

#include <atomic>
#include <cstdint>

#include "net/NetClock.h"

// A clock the test moves by hand (microseconds); safe to read from the receive thread.
class FakeClock final : public NetClock {
public:
    explicit FakeClock(int64_t startUs) : m_lNow(startUs) {}
    int64_t NowUs() const override { return m_lNow.load(); }
    void Set(int64_t us) { m_lNow = us; }
    void Advance(int64_t us) { m_lNow += us; }

private:
    std::atomic<int64_t> m_lNow;
};
