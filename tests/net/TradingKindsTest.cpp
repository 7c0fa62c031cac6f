// The cases both trading kinds share, written once and run for stock and for futures: the login
// on the wire and in the log, its field checks, the verification demand, logout and kick-out, a
// racing throttle, events without a sink and Release from inside a callback. What differs between
// the kinds (codes, field positions, texts) is in the kind's traits below.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QuintaraApi.h"
#include "kit/MessageBuilder.h"
#include "support/Background.h"
#include "support/FutureRecorder.h"
#include "support/StockRecorder.h"
#include "support/TestText.h"
#include "support/TradingSession.h"

using namespace Quintara;

namespace {

struct StockTrading {
    using Api = CStockApi;
    using Recorder = StockRecorder;
    using Login = CStockReqUserLoginField;
    using Logout = CStockReqUserLogoutField;
    using Info = CStockRspInfoField;
    using OrderQuery = CStockQryOrderField;
    using Exchanges = CStockQryExchangeField;
    static constexpr const char* kLoginSent = "LOGINHK1@SW@1.0@A@AUTH@@@@1@@7&u1@s3cret-pw@1@@PC";
    static constexpr const char* kLoginLogged = "LOGINHK1@SW@1.0@A@AUTH@@@@1@@7&u1@******@1@@PC";
    static constexpr const char* kLogoutSent = "UNLOGIN1@@@A@@@@@1@@4&";
    static constexpr const char* kLogoutAnswer = "UNLOGIN1@@@@0@@@@@@7&";
    static constexpr const char* kOrderStatus = "StatStHK@@@@@@@@@@@&a";
    // The exchange query with no account, and after a login for account "ACC".
    static constexpr const char* kQueryWithoutAccount = "ExchStLs@@@@@@@@1@@1&";
    static constexpr const char* kAccountQuery = "ExchStLs@@@@@ACC@@@1@@1&";
    // The verification flags: which fields of a login record demand it and tell questions are set.
    static constexpr size_t kVerifyField = 35;
    static constexpr size_t kQuestionsField = 37;
    // A login record of `fields` fields: the account in field 0, the flags as given, "f<i>" elsewhere.
    static std::string LoginRecord(const std::string& account, size_t fields, const char* verify = "",
                                   const char* answer = "") {
        std::vector<std::string> items(fields);
        items[0] = account;
        if (fields > kVerifyField) items[kVerifyField] = verify;
        if (fields > kQuestionsField) items[kQuestionsField] = answer;
        for (size_t i = 1; i < fields; ++i)
            if (items[i].empty() && i != kVerifyField && i != kQuestionsField) items[i] = "f" + std::to_string(i);
        std::string out;
        for (size_t i = 0; i < fields; ++i) out += (i ? "@" : "") + items[i];
        return out;
    }
    // A login answer demanding verification: one record asks for it, another tells questions are set.
    static std::string VerifyDemand() {
        return "LOGINHK1@@@@@@@@@@3&" + LoginRecord("A1", 46, "", "1") + "^" + LoginRecord("A2", 46, "1", "");
    }
};

struct FutureTrading {
    using Api = CFutureApi;
    using Recorder = FutureRecorder;
    using Login = CFutureReqUserLoginField;
    using Logout = CFutureReqUserLogoutField;
    using Info = CFutureRspInfoField;
    using OrderQuery = CFutureQryOrderField;
    using Exchanges = CFutureQryExchangeField;
    static constexpr const char* kLoginSent = "LOGIN001@SW@1.0@A@AUTH@@@@0@@7&u1@s3cret-pw@0@@PC";
    static constexpr const char* kLoginLogged = "LOGIN001@SW@1.0@A@AUTH@@@@0@@7&u1@******@0@@PC";
    static constexpr const char* kLogoutSent = "UNLOGIN1@@@A@@@@@0@@4&";
    static constexpr const char* kLogoutAnswer = "UNLOGIN1@@@@@@@@@@7&";
    static constexpr const char* kOrderStatus = "ORDERSTA@@@@@@@@@@&a@b";
    static constexpr const char* kQueryWithoutAccount = "EXCHANGE@@@@@@@@0@@1&";
    static constexpr const char* kAccountQuery = "EXCHANGE@@@@@ACC@@@0@@1&";
    static constexpr size_t kVerifyField = 25;
    static constexpr size_t kQuestionsField = 27;
    static std::string LoginRecord(const std::string& account, size_t fields, const char* verify = "",
                                   const char* answer = "") {
        std::string out = account;
        for (size_t i = 1; i < fields; ++i)
            out += "@" + (i == kVerifyField ? verify : i == kQuestionsField ? answer : "f" + std::to_string(i));
        return out;
    }
    // Field 25 of any record demands verification; field 27 of any record tells questions are set
    // (the second record is shorter than a full one).
    static std::string VerifyDemand() {
        return Message("LOGIN001", {{10, "3"}}, LoginRecord("A1", 35, "", "1") + "^" + LoginRecord("A2", 30, "1", ""));
    }
};

template <class Kind>
typename Kind::Login FullLogin() {
    auto f = Zeroed<typename Kind::Login>();
    std::strcpy(f.UserId, "u1");
    std::strcpy(f.UserPwd, "s3cret-pw");
    std::strcpy(f.ComputerName, "PC");
    std::strcpy(f.SoftwareName, "SW");
    std::strcpy(f.SoftwareVersion, "1.0");
    std::strcpy(f.AuthorCode, "AUTH");
    return f;
}

template <class Kind>
class TradingKindTest : public ::testing::Test {
protected:
    using Session = TradingSession<typename Kind::Api, typename Kind::Recorder>;
    void SetUp() override { ASSERT_TRUE(session.Start()); }
    Session session;
};

// ctest names each case after its type (TradingKindTest.Case<...StockTrading>).
using Kinds = ::testing::Types<StockTrading, FutureTrading>;
TYPED_TEST_SUITE(TradingKindTest, Kinds);

TYPED_TEST(TradingKindTest, LoginCarriesThePasswordOnTheWireAndMasksItInTheLog) {
    auto& s = this->session;
    auto f = FullLogin<TypeParam>();
    ASSERT_EQ(s.api->ReqUserLogin(&f, 7), 1);
    // An empty ExtraInfo: two '@' follow the kind code.
    EXPECT_EQ(s.NextMessage(), TypeParam::kLoginSent);
    const std::string log = s.LogText();
    EXPECT_NE(log.find(TypeParam::kLoginLogged), std::string::npos);
    EXPECT_EQ(log.find("s3cret-pw"), std::string::npos);
}

TYPED_TEST(TradingKindTest, LoginChecksRequiredFieldsInOrder) {
    using Login = typename TypeParam::Login;
    auto& s = this->session;
    const struct {
        size_t offset;
        const char* message;
    } cases[] = {
        {offsetof(Login, UserId), "UserId 不能为空."},
        {offsetof(Login, UserPwd), "UserPwd 不能为空."},
        {offsetof(Login, ComputerName), "ComputerName 不能为空."},
        {offsetof(Login, AuthorCode), "AuthorCode 不能为空."},
        {offsetof(Login, SoftwareName), "SoftwareName 不能为空."},
        {offsetof(Login, SoftwareVersion), "SoftwareVersion 不能为空."},
    };
    // Emptying a field and every later one reports the first of them.
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto f = FullLogin<TypeParam>();
        for (size_t j = i; j < std::size(cases); ++j) reinterpret_cast<char*>(&f)[cases[j].offset] = '\0';
        EXPECT_EQ(s.api->ReqUserLogin(&f, 1), 0);
        EXPECT_STREQ(f.ErrorMsg, cases[i].message);
    }
    // AuthorCode and SoftwareName both empty: the earlier check wins.
    auto f = FullLogin<TypeParam>();
    f.AuthorCode[0] = f.SoftwareName[0] = '\0';
    EXPECT_EQ(s.api->ReqUserLogin(&f, 1), 0);
    EXPECT_STREQ(f.ErrorMsg, "AuthorCode 不能为空.");
    EXPECT_FALSE(s.server.ReadFrame(200).has_value());  // nothing was sent
    EXPECT_EQ(s.server.LastEnd(), FakeServer::ReadEnd::TimedOut);
}

TYPED_TEST(TradingKindTest, LoginAnswerDemandingVerificationGivesOnlyNeedVerify) {
    auto& s = this->session;
    s.Push(TypeParam::VerifyDemand());
    ASSERT_TRUE(s.sink.log.WaitCount("OnRspNeedVerify", 1));
    ASSERT_TRUE(s.Sync());
    auto verify = s.sink.log.Named("OnRspNeedVerify");
    ASSERT_EQ(verify.size(), 1u);
    EXPECT_TRUE(verify[0].flag1);
    EXPECT_TRUE(verify[0].flag2);
    EXPECT_EQ(s.sink.log.Count("OnRspUserLogin"), 0u);
    EXPECT_EQ(s.sink.log.Count("OnRspUserLoginInfo"), 0u);
    // The account was not taken from the demanding answer.
    auto q = Zeroed<typename TypeParam::Exchanges>();
    ASSERT_EQ(s.api->ReqQryExchange(&q, 1), 1);
    EXPECT_EQ(s.NextMessage(), TypeParam::kQueryWithoutAccount);
}

TYPED_TEST(TradingKindTest, LogoutAndKickOut) {
    auto& s = this->session;
    auto f = Zeroed<typename TypeParam::Logout>();
    ASSERT_EQ(s.api->ReqUserLogout(&f, 4), 1);
    EXPECT_EQ(s.NextMessage(), TypeParam::kLogoutSent);
    s.Push(TypeParam::kLogoutAnswer);
    s.Push("LOGIN002@@@@@@@@@@&");
    ASSERT_TRUE(s.sink.log.WaitCount("OnRspUserLogout", 2));
    auto e = s.sink.log.Named("OnRspUserLogout");
    EXPECT_EQ(e[0].requestId, 7);
    EXPECT_EQ(e[0].errorId, 0);
    EXPECT_TRUE(e[0].isLast);
    EXPECT_EQ(e[1].errorId, 0);
    EXPECT_EQ(e[1].errorMsg, "此账号在别处登录，当前连接强制退出！！！");
    EXPECT_TRUE(e[1].isLast);
}

// Two threads issue the same throttled query at once: exactly one is accepted.
TYPED_TEST(TradingKindTest, ThrottleLetsOneOfTwoRacingQueriesThrough) {
    auto& s = this->session;
    std::atomic<int> passed{0};
    std::atomic<bool> go{false};
    {
        ThreadGroup threads;
        for (int i = 0; i < 2; ++i) {
            threads.Spawn([&] {
                auto q = Zeroed<typename TypeParam::OrderQuery>();
                while (!go) {
                }
                passed += s.api->ReqQryOrder(&q, 1);
            });
        }
        go = true;
    }
    EXPECT_EQ(passed, 1);
}

// Without a registered sink the events are dropped and the object goes on working: once the login
// answer is handled, queries carry its account.
TYPED_TEST(TradingKindTest, EventsWithoutASinkAreDropped) {
    TradingSession<typename TypeParam::Api, typename TypeParam::Recorder> s;
    ASSERT_TRUE(s.Start(false));
    s.Push(TypeParam::kOrderStatus);
    s.Push("LOGIN002@@@@@@@@@@&");
    using Factory = ApiFactory<typename TypeParam::Api>;
    s.Push(Message(Factory::kLoginCode, {{10, "1"}}, TypeParam::LoginRecord("ACC", Factory::kRecordFields)));
    std::string sent;
    for (int attempt = 0; attempt < 100 && sent != TypeParam::kAccountQuery; ++attempt) {
        auto q = Zeroed<typename TypeParam::Exchanges>();
        if (s.api->ReqQryExchange(&q, 1) == 1) sent = s.NextMessage();
        if (sent != TypeParam::kAccountQuery) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(sent, TypeParam::kAccountQuery);
    // A lost connection is survived too: the object reconnects and sends again.
    s.server.CloseClient();
    ASSERT_TRUE(s.server.WaitForClient(5000));
    auto f = Zeroed<typename TypeParam::Logout>();
    int accepted = 0;
    for (int i = 0; i < 100 && accepted == 0; ++i) {  // usable once the client saw the new connection
        accepted = s.api->ReqUserLogout(&f, 1);
        if (accepted == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(accepted, 1);
}

// A sink that releases the API object from inside a callback, then records the call: once the
// test sees the call, Release has returned inside it.
template <class Recorder, class Info, class Api>
class ReleasingRecorder : public Recorder {
public:
    void OnRspUserLogout(Info* info, int requestId, bool isLast) override {
        if (Api* a = api.exchange(nullptr)) a->Release();
        Recorder::OnRspUserLogout(info, requestId, isLast);
    }
    std::atomic<Api*> api{nullptr};
};

// Two answers in one read: the second must not reach the released object's sink, and the
// connection goes away with the object (the server sees it closed, not merely quiet).
TYPED_TEST(TradingKindTest, ReleaseFromInsideACallback) {
    using Sink = ReleasingRecorder<typename TypeParam::Recorder, typename TypeParam::Info, typename TypeParam::Api>;
    TradingSession<typename TypeParam::Api, Sink> s;
    ASSERT_TRUE(s.Start());
    s.sink.api = s.api;
    ASSERT_TRUE(s.server.SendRaw(MessageBuilder::Frame(TypeParam::kLogoutAnswer) +
                                 MessageBuilder::Frame("UNLOGIN1@@@@@@@@@@8&")));
    ASSERT_TRUE(s.sink.log.WaitCount("OnRspUserLogout", 1));
    s.api = nullptr;  // released by the callback; destroyed by the library once it returned
    EXPECT_TRUE(s.server.WaitForClose(5000));
    EXPECT_FALSE(s.sink.log.WaitCount("OnRspUserLogout", 2, 300));
    EXPECT_EQ(s.sink.log.Named("OnRspUserLogout")[0].requestId, 7);
}

}  // namespace
