// Compiled by ctest with -fsyntax-only, never linked (tests/CMakeLists.txt, "kind-contract-*"): a
// futures-like kind whose traits break the CTradingApi contract in the way BREAK selects. BREAK 0
// breaks nothing and must compile; every other case must fail with the broken member named.
#include "QuintaraFutureApi.h"
#include "future/FutureKind.h"
#include "trading/CTradingApi.h"

#ifndef BREAK
#define BREAK 0
#endif

class CTestKindApi;

struct TestKind {
    using Api = CTestKindApi;
    static constexpr const char* kKindWord = "Future";
    static constexpr const char* kKind = OrvikKind::Future;
    static const ErrorMap& Catalogue() { return FUTURE::_error; }

#if BREAK == 2
    static constexpr int kLogin = 1;  // a number where the login's command code belongs
#else
    static constexpr const char* kLogin = OrvikCode::LOGIN001;
#endif
    static constexpr const char* kQryOrder = OrvikCode::ORDERLST;
#if BREAK != 1
    static constexpr const char* kQryCapital = OrvikCode::DEPOSTAT;
#endif
    static constexpr const char* kQryPosition = OrvikCode::OPENDETL;
    static constexpr const char* kQryExchange = OrvikCode::EXCHANGE;

    using LoginRecord = FUTURE::LoginResponseInfo;
    static constexpr const FieldTable& kLoginInfo = FutureAnswers::kLoginInfo;
#if BREAK == 4
    static constexpr size_t kVerifyStepItem = FUTURE::LoginResponseInfo::kFields;  // past the record
#else
    static constexpr size_t kVerifyStepItem = FutureAnswers::kVerifyStepItem;
#endif
    static constexpr size_t kSetAnswerStepItem = FutureAnswers::kSetAnswerStepItem;

    using OrderInsert = FutureKind::OrderInsert;
    using OrderModify = FutureKind::OrderModify;
    using SystemNo = FutureKind::SystemNo;
#if BREAK == 3
    using OrderCancel = FUTURE::CancelResponseInfo;  // the record without its rules
#else
    using OrderCancel = FutureKind::OrderCancel;
#endif
    using Filled = FutureKind::Filled;
    using Capital = FutureKind::Capital;
    using Position = FutureKind::Position;
    using QryOrder = FutureKind::QryOrder;
    using QryTrade = FutureKind::QryTrade;
    using QryCapital = FutureKind::QryCapital;
    using QryPosition = FutureKind::QryPosition;
};

using TestTradingApi =
    CTradingApi<Quintara::CFutureApi, Quintara::IFutureEvent, Quintara::CFutureRspInfoField, TestKind>;
static_assert(sizeof(TestTradingApi) > 0, "the class is instantiated");
