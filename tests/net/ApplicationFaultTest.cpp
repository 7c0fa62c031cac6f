// What an application can get wrong must not end the process or the session: an event handler that
// throws (connection events included), and a request whose text the server would echo back as a
// forced logout.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "QuintaraApi.h"
#include "kit/MessageBuilder.h"
#include "support/FutureRecorder.h"
#include "support/MarketRecorder.h"
#include "support/MarketSession.h"
#include "support/StockRecorder.h"
#include "support/TestText.h"
#include "support/TradingSession.h"

using namespace Quintara;

namespace {

// The handler that throws, after recording its call.
enum class Throws { OnConnect, OnDisconnect, OnHeartBeat, Data };

const char* Name(Throws t) {
    switch (t) {
        case Throws::OnConnect:
            return "OnConnect";
        case Throws::OnDisconnect:
            return "OnDisconnect";
        case Throws::OnHeartBeat:
            return "OnHeartBeat";
        case Throws::Data:
            return "a data callback";
    }
    return "";
}

// A recording sink whose connection events and one data callback throw when told to.
template <class Recorder>
class Throwing : public Recorder {
public:
    std::atomic<Throws> throws{Throws::OnConnect};

    void OnConnect() override {
        Recorder::OnConnect();
        Maybe(Throws::OnConnect);
    }
    void OnDisconnect(int errorCode) override {
        Recorder::OnDisconnect(errorCode);
        Maybe(Throws::OnDisconnect);
    }
    void OnHeartBeat(long long idleSeconds) override {
        Recorder::OnHeartBeat(idleSeconds);
        Maybe(Throws::OnHeartBeat);
    }

protected:
    void Maybe(Throws where) {
        if (throws.load() == where) throw std::runtime_error("thrown by the application");
    }
};

class ThrowingStock : public Throwing<StockRecorder> {
public:
    void OnPushOrderStatus(CStockOrderStatusField* d, CStockRspInfoField* i, int id, bool last) override {
        StockRecorder::OnPushOrderStatus(d, i, id, last);
        Maybe(Throws::Data);
    }
};
class ThrowingFuture : public Throwing<FutureRecorder> {
public:
    void OnPushOrderStatus(CFutureOrderStatusField* d, CFutureRspInfoField* i, int id, bool last) override {
        FutureRecorder::OnPushOrderStatus(d, i, id, last);
        Maybe(Throws::Data);
    }
};
class ThrowingMarket : public Throwing<MarketRecorder> {
public:
    void OnRspMarketData(CMarketMarketDataField* d, CMarketRspInfoField* i, int id, bool last) override {
        MarketRecorder::OnRspMarketData(d, i, id, last);
        Maybe(Throws::Data);
    }
};

// How each kind is started with a one-second heartbeat, logged in, and fed a data message.
template <class Api, class Sink>
struct TradingKind {
    using Session = TradingSession<Api, Sink>;
    static bool Start(Session& s) {
        s.platform.ChangeTiming([](TimingValues& t) { t.heartbeatMinTrading = 1; });
        if (!s.Start()) return false;
        s.api->SetHeartBeatTimeout(1);
        return true;
    }
    static bool LogIn(Session& s, int id) { return s.LogIn(id); }
};
struct StockKind : TradingKind<CStockApi, ThrowingStock> {
    static constexpr const char* kData = "StatStHK@LN@@@@@@@@@@&a@b@c@12x@4@1.5";
    static constexpr const char* kDataCallback = "OnPushOrderStatus";
};
struct FutureKind : TradingKind<CFutureApi, ThrowingFuture> {
    static constexpr const char* kData = "ORDERSTA@LN@@@@@@@@@4&a@b@c@12x@4@@6@7.5";
    static constexpr const char* kDataCallback = "OnPushOrderStatus";
};
struct MarketKind {
    struct Session : MarketSessionOf<ThrowingMarket> {
        Session() : MarketSessionOf<ThrowingMarket>(1) {}
    };
    static bool Start(Session& s) { return s.Start(1, true); }
    static bool LogIn(Session& s, int) { return s.LoginPlain(); }
    static constexpr const char* kData = "MARKET01@@@@@@@@@@8&F@HKEX@00700";
    static constexpr const char* kDataCallback = "OnRspMarketData";
};

template <class Kind>
class ThrowingHandlerTest : public ::testing::Test {};
using Kinds = ::testing::Types<StockKind, FutureKind, MarketKind>;
TYPED_TEST_SUITE(ThrowingHandlerTest, Kinds);

// Whichever handler throws, every later event still arrives in order: the login answer after a
// throwing OnConnect, the second data message (in the same read) after a throwing data callback, the loss of the
// connection after a throwing heartbeat, and the next connection (where a login works) after a
// throwing OnDisconnect. The action log names each dropped exception.
TYPED_TEST(ThrowingHandlerTest, TheSessionGoesOnAsIfTheHandlerHadReturned) {
    using Kind = TypeParam;
    for (Throws where : {Throws::OnConnect, Throws::OnDisconnect, Throws::OnHeartBeat, Throws::Data}) {
        SCOPED_TRACE(Name(where));
        typename Kind::Session s;
        s.sink.throws = where;
        ASSERT_TRUE(Kind::Start(s));
        ASSERT_TRUE(Kind::LogIn(s, 1));
        ASSERT_TRUE(s.server.SendRaw(MessageBuilder::Frame(Kind::kData) + MessageBuilder::Frame(Kind::kData)));
        ASSERT_TRUE(s.sink.log.WaitCount(Kind::kDataCallback, 2));
        // A heartbeat follows a second without traffic; the server then closes the connection.
        ASSERT_TRUE(s.sink.log.WaitCount("OnHeartBeat", 1));
        while (s.server.ReadFrame(100)) {
        }  // read what the client sent, so that the close is orderly (4004)
        s.server.CloseClient();
        ASSERT_TRUE(s.sink.log.WaitCount("OnDisconnect", 1));
        EXPECT_EQ(s.sink.log.Named("OnDisconnect")[0].value, 4004);
        ASSERT_TRUE(s.server.WaitForClient(5000));
        ASSERT_TRUE(s.sink.log.WaitCount("OnConnect", 2));
        EXPECT_TRUE(Kind::LogIn(s, 2));
        EXPECT_NE(s.LogText().find("客户代码异常"), std::string::npos);
    }
}

// ---- request texts that the server would echo as a forced logout ----

constexpr const char* kRefusal = "请求中含有 FORCE_LOGOUT，服务器回显时会被当作强制退出，未发送.";

TEST(ForcedLogoutInRequests, IsRefusedBeforeSendingAndTheSessionGoesOn) {
    {
        TradingSession<CStockApi, StockRecorder> s;
        ASSERT_TRUE(s.Start());
        auto order = Zeroed<CStockReqOrderInsertField>();
        std::strcpy(order.LocalNo, "L-FORCE_LOGOUT-1");
        EXPECT_EQ(s.api->ReqOrderInsert(&order, 3), 0);
        EXPECT_STREQ(order.ErrorMsg, kRefusal);
        // Nothing went out: the next frame the server reads is the login that follows.
        EXPECT_TRUE(s.LogIn(4));
    }
    {
        TradingSession<CFutureApi, FutureRecorder> s;
        ASSERT_TRUE(s.Start());
        auto order = Zeroed<CFutureReqOrderInsertField>();
        std::strcpy(order.LocalNo, "xFORCE_LOGOUTx");
        EXPECT_EQ(s.api->ReqOrderInsert(&order, 3), 0);
        EXPECT_STREQ(order.ErrorMsg, kRefusal);
        EXPECT_TRUE(s.LogIn(4));
    }
    {
        MarketSession s;
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.LoginPlain());
        auto sub = Zeroed<CMarketReqMarketDataField>();
        sub.MarketType = 'S';
        sub.SubscribeAction = '1';
        sub.ContractCount = 1;
        std::strcpy(sub.Contracts[0], "700,FORCE_LOGOUT");
        EXPECT_EQ(s.api->ReqMarketData(&sub, 5), 0);
        EXPECT_STREQ(sub.ErrorMsg, kRefusal);
        EXPECT_TRUE(s.NothingSent());
        std::strcpy(sub.Contracts[0], "700,HKEX");
        EXPECT_EQ(s.api->ReqMarketData(&sub, 6), 1);
        EXPECT_EQ(s.NextMessage(), "MARKET01@@S@+@@@&700,HKEX");
    }
}

}  // namespace
