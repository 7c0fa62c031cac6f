// A connection the server closes while application threads keep sending ends at once, every time:
// a request that succeeds just before the receive thread closes the socket must not wipe out the
// loss it found, or the object sits on a closed socket until a heartbeat fails half a minute later.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "QuintaraApi.h"
#include "support/Background.h"
#include "support/StockRecorder.h"
#include "support/TestText.h"
#include "support/TradingSession.h"

using namespace Quintara;

namespace {

constexpr int kSenders = 3;
constexpr size_t kCloses = 30;

TEST(PeerCloseAmidSends, EveryCloseEndsTheConnectionWhileThreadsSend) {
    TradingSession<CStockApi, StockRecorder> s;
    ASSERT_TRUE(s.Start());
    std::atomic<bool> stop{false};
    std::atomic<bool> sending{false};
    std::atomic<long> sent{0};
    ThreadGroup senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.Spawn([&s, &stop, &sending, &sent, t] {
            for (int seq = 0; !stop; ++seq) {
                if (!sending) {
                    std::this_thread::yield();
                    continue;
                }
                auto f = Zeroed<CStockReqOrderInsertField>();
                std::snprintf(f.LocalNo, sizeof f.LocalNo, "T%d.%d", t, seq);
                std::strcpy(f.Item06, "00700");
                if (s.api->ReqOrderInsert(&f, seq) == 1) ++sent;
            }
        });
    }
    // Ends the senders before they are joined, also when an assertion below returns early.
    struct StopOnExit {
        std::atomic<bool>& flag;
        ~StopOnExit() { flag = true; }
    } stopOnExit{stop};
    for (size_t close = 1; close <= kCloses; ++close) {
        // Requests go out on this connection while the server closes it, and stop right after:
        // no later request fails in time to reveal a loss the receive thread forgot.
        const long before = sent.load();
        sending = true;
        for (int read = 0; read < 8 && sent.load() - before < 8; ++read) s.server.ReadFrame(200);
        s.server.CloseClient();
        sending = false;
        // Seen as it happens (by the read or by a send that fails), not at a heartbeat 30 s later.
        ASSERT_TRUE(s.sink.log.WaitCount("OnDisconnect", close, 5000)) << "close " << close;
        const long code = s.sink.log.Named("OnDisconnect").back().value;
        EXPECT_TRUE(code == 4003 || code == 4004 || code == 4005) << "close " << close << ": " << code;
        ASSERT_TRUE(s.server.WaitForClient(5000)) << "close " << close;
        ASSERT_TRUE(s.sink.log.WaitCount("OnConnect", close + 1)) << "close " << close;
    }
}

}  // namespace
