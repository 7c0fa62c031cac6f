#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "QuintaraApi.h"
#include "stock/CStockApiImp.h"
#include "support/Background.h"
#include "support/StockRecorder.h"
#include "support/TestText.h"
#include "support/TradingSession.h"

using namespace Quintara;

namespace {

using StockSession = TradingSession<CStockApi, StockRecorder>;

TEST(StockLifecycle, ReleaseDuringTrafficReturnsAndStopsEvents) {
    StockSession s;
    ASSERT_TRUE(s.Start());
    Background pusher([&](const std::atomic<bool>& stop) {
        while (!stop && s.server.SendFrame("StatStHK@L@@@@@@@@@@&a@b@c^d@e@f")) {
        }
    });
    ASSERT_TRUE(s.sink.log.WaitCount("OnPushOrderStatus", 50));
    s.api->Release();
    s.api = nullptr;
    const size_t after = s.sink.log.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(s.sink.log.Count(), after);  // no callback once Release has returned
}

TEST(StockLifecycle, HeartbeatsStartAfterTheLoginAnswerAtTheClampedTimeout) {
    StockSession s;
    ASSERT_TRUE(s.Start());
    // The 30-second floor, shortened for the test.
    s.platform.ChangeTiming([](TimingValues& t) { t.heartbeatMinTrading = 1; });
    s.api->SetHeartBeatTimeout(0);       // below the floor: clamped up to it
    EXPECT_EQ(s.NextMessage(1500), "");  // no heartbeat before the login answer
    s.Push("LOGINHK1@@@@@@@@@@1&");
    EXPECT_EQ(s.NextMessage(4000), "GETTTIME@@@@@@@@@@&");
    ASSERT_TRUE(s.sink.log.WaitCount("OnHeartBeat", 1));
    EXPECT_GE(s.sink.log.Named("OnHeartBeat")[0].value, 1);
}

// A sender held in the bounded send wait (the server reads nothing; the wait is the default five
// seconds) is let go by the stop request Release makes: both return at once, the request with 0.
// The stop request is made through the object's own StopReceiveThread, the first step of Release,
// because Release would then destroy the object under the sender still inside its request.
TEST(StockLifecycle, AStopRequestEndsABlockedSendAtOnce) {
    StockSession s;
    s.serverReceiveBuffer = 4096;
    ASSERT_TRUE(s.Start());
    ASSERT_EQ(s.platform.Timing().sendCompleteMs, TimingValues().sendCompleteMs);
    using Clock = std::chrono::steady_clock;
    std::atomic<int> sent{0};
    std::atomic<int> result{1};
    std::atomic<int64_t> returnedAt{0};
    auto q = Zeroed<CStockReqSetVerifyQAField>();
    for (char* field : {q.VerifyField1, q.VerifyField2, q.VerifyField3, q.VerifyField4, q.VerifyField5, q.VerifyField6,
                        q.VerifyField7, q.VerifyField8})
        std::memset(field, 'q', 255);
    {
        ThreadGroup sender;
        sender.Spawn([&] {
            while (result == 1) {
                result = s.api->ReqSetVerifyQA(&q, 1);
                if (result == 1) ++sent;
            }
            returnedAt = Clock::now().time_since_epoch().count();
        });
        // The sender is blocked once its count stops moving for half a second.
        for (int last = -1; last != sent.load();) {
            last = sent.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ASSERT_EQ(result, 1) << "the send failed before the stop request";
        const auto stopAt = Clock::now();
        EXPECT_TRUE(static_cast<CStockApiImp*>(s.api)->StopReceiveThread());
        const auto stopped = Clock::now();
        sender.Join();
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        // Broken, each takes the five-second wait.
        EXPECT_LT(duration_cast<milliseconds>(stopped - stopAt).count(), 1500);
        EXPECT_LT(duration_cast<milliseconds>(Clock::time_point(Clock::duration(returnedAt.load())) - stopAt).count(),
                  1500);
    }
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(q.ErrorMsg, "发送数据失败.");
    EXPECT_GT(sent.load(), 0);
}

}  // namespace
