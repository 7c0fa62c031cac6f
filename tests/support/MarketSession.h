#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "QuintaraApi.h"
#include "api/Factories.h"
#include "kit/FakeServer.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"
#include "support/MarketRecorder.h"

// One market object connected to a fake server over loopback, with a recording sink. The market
// object logs into ./CoreLog/<day>/ below the working folder: the session makes a temporary folder
// the working folder for its lifetime, so the log lands there. Whatever the client sent must have
// been well-formed frames.
template <class Recorder>
class MarketSessionOf {
public:
    explicit MarketSessionOf(int64_t heartbeatMin = 5) {
        platform.ChangeTiming([heartbeatMin](TimingValues& t) { t.heartbeatMinMarket = heartbeatMin; });
    }
    ~MarketSessionOf() {
        if (api != nullptr) api->Release();
        EXPECT_EQ(server.Malformed(), "") << "the client sent bytes that are not a frame";
    }

    bool Start(int heartbeatSeconds = 86400, bool check = true) {
        if (!server.Start()) return false;
        api = Factories::Market(true, "market-test.log", platform);
        api->RegisterSpi(&sink);
        api->SetHeartBeatTimeout(heartbeatSeconds, check);
        const std::string address = "tcp://127.0.0.1:" + std::to_string(server.Port());
        api->RegisterNameServer(address.c_str());
        if (!api->Init()) return false;
        return server.WaitForClient(5000) && sink.log.WaitCount("OnConnect", 1);
    }

    void Push(const std::string& message) { server.SendFrame(message); }
    std::string NextMessage(int timeoutMs = 3000) {
        auto frame = server.ReadFrame(timeoutMs);
        return frame ? *frame : std::string();
    }
    bool NothingSent(int waitMs = 150) { return !server.ReadFrame(waitMs).has_value(); }

    // Waits until everything pushed so far has been handled (a kick-out with a marker id). False
    // when the marker did not come back in time: the checks after it would prove nothing.
    [[nodiscard]] bool Sync() {
        const size_t before = sink.log.Count("OnKickOut");
        Push("LOGIN002@@@@@@@@@@-424242&");
        return sink.log.WaitCount("OnKickOut", before + 1);
    }

    // A plain login answer (no key exchange): logs the object in with the given permissions. False
    // when the answer was not delivered in time.
    [[nodiscard]] bool LoginPlain(const std::string& body = "stock|OK;derivate|OK", const char* error = "") {
        const size_t before = sink.log.Count("OnRspUserLogin");
        Push(std::string("LOGINHK1@@@@") + error + "@@@@@@1&" + body);
        return sink.log.WaitCount("OnRspUserLogin", before + 1);
    }

    // The session's working folder, which holds CoreLog/.
    const std::string& Dir() const { return m_dir.Path(); }
    std::string LogText() const { return TempDir::ReadEachDay(m_dir / "CoreLog", "market-test.log"); }

    // Declared first: the working folder changes before anything else is made, and comes back
    // after everything else is gone.
private:
    TempDir m_dir{"quintara-market", true};

public:
    // The object's platform, which a test may change; it outlives the object, which may finish a
    // release from its own callback after the session is gone.
    TestPlatform& platform = TestPlatform::Lasting(QuickTiming());
    FakeServer server;
    Recorder sink;
    Quintara::CMarketApi* api = nullptr;
};

using MarketSession = MarketSessionOf<MarketRecorder>;
