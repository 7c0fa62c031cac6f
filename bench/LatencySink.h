#pragma once

#include <atomic>
#include <cstdint>

#include "LatencySamples.h"
#include "QuintaraApi.h"

// The application side of the market object's latency benchmark: each parsed quote carries its
// send time in Item00; the callback takes now minus that.
class LatencySink : public Quintara::IMarketEvent {
public:
    void OnRspMarketData(Quintara::CMarketMarketDataField* data, Quintara::CMarketRspInfoField*, int, bool) override {
        samples.Take(data->Item00);
    }
    void OnRspUserLogin(Quintara::CMarketRspInfoField*, int, bool) override {
        m_lLogins.fetch_add(1, std::memory_order_release);
    }
    void OnConnect() override { m_lConnects.fetch_add(1, std::memory_order_release); }

    uint64_t Logins() const { return m_lLogins.load(std::memory_order_acquire); }
    uint64_t Connects() const { return m_lConnects.load(std::memory_order_acquire); }

    LatencySamples samples;

private:
    std::atomic<uint64_t> m_lLogins{0};
    std::atomic<uint64_t> m_lConnects{0};
};
