/*
 * Defines the traits struct passed to CTradingApi as its kind parameter. It gives the futures word
 * and kind code, its error catalogue, the request codes of the login and the shared queries, and
 * where the login record's verification flags stand. It also holds one AnswerOf type per answer,
 * pairing the wire record read with the DataRules that deliver it. Answers laid out as in stock
 * reuse TradingAnswers templates instantiated with futures structs.
 */
#pragma once

#include <cstddef>

#include "QuintaraFutureApi.h"
#include "api/AnswerDelivery.h"
#include "foundation/ErrorCatalogue.h"
#include "future/FutureAnswers.h"
#include "future/FutureRecords.h"
#include "secure/OrvikCode.h"
#include "trading/TradingAnswers.h"
#include "trading/TradingRecords.h"

// This is only a declaration, because CFutureApiImp.h includes this header and Api only needs the
// name.
class CFutureApiImp;

// What the trading layer (CTradingApi) needs to know of the futures kind: its codes, the positions
// in its login answer, and the record and rules of each answer whose record or rules differ from
// the stock one.
struct FutureKind {
    using Api = CFutureApiImp;
    static constexpr const char* kKindWord = "Future";
    // Written into order heads and the total-position head.
    static constexpr const char* kKind = OrvikKind::Future;
    static const ErrorMap& Catalogue() { return FUTURE::_error; }

    // These codes are the ones the trading layer sends for the login and the shared queries. Their
    // answers return through the same codes in kCommands.
    static constexpr const char* kLogin = OrvikCode::LOGIN001;
    static constexpr const char* kQryOrder = OrvikCode::ORDERLST;
    static constexpr const char* kQryCapital = OrvikCode::DEPOSTAT;
    static constexpr const char* kQryPosition = OrvikCode::OPENDETL;
    static constexpr const char* kQryExchange = OrvikCode::EXCHANGE;

    using LoginRecord = FUTURE::LoginResponseInfo;
    // A reference to the table defined in FutureAnswers.cpp, so no copy is made.
    static constexpr const FieldTable& kLoginInfo = FutureAnswers::kLoginInfo;
    static constexpr size_t kVerifyStepItem = FutureAnswers::kVerifyStepItem;
    static constexpr size_t kSetAnswerStepItem = FutureAnswers::kSetAnswerStepItem;

    using OrderInsert = AnswerOf<FUTURE::OrderResponseInfo, FutureAnswers::kOrderInsert>;
    using OrderModify = AnswerOf<FUTURE::OrderResponseInfo, FutureAnswers::kOrderModify>;
    using SystemNo = AnswerOf<FUTURE::OrderResponseInfo, TradingAnswers::kSystemNo<Quintara::CFutureOrderField>>;
    using OrderCancel = AnswerOf<FUTURE::CancelResponseInfo, FutureAnswers::kOrderCancel>;
    using Filled = AnswerOf<FUTURE::FilledResponseInfo, FutureAnswers::kFilled>;
    using Capital = AnswerOf<FUTURE::AccountInfo, FutureAnswers::kCapital>;
    using Position = AnswerOf<FUTURE::OrderStatusInfo, FutureAnswers::kPosition>;
    using QryOrder = AnswerOf<FUTURE::OrderResponseInfo, TradingAnswers::kQryOrder<Quintara::CFutureOrderListField>>;
    using QryTrade = AnswerOf<FUTURE::FilledResponseInfo, FutureAnswers::kQryTrade>;
    using QryCapital = AnswerOf<FUTURE::AccountResponseInfo, FutureAnswers::kQryCapital>;
    using QryPosition = AnswerOf<FUTURE::HoldDetailResponseInfo, FutureAnswers::kQryPosition>;
};
