/*
 * Gives CTradingApi what the stock kind needs. This includes the API class, the kind word and
 * code, the error catalogue, the codes of the shared queries, the login record with its two step
 * positions, and, through AnswerOf, the wire record and DataRules of each answer. Each AnswerOf
 * pairs a record from STOCK with a rule from StockAnswers or from TradingAnswers. The step
 * positions must stay in step with kLoginInfoRows.
 */
#pragma once

#include <cstddef>

#include "QuintaraApi.h"
#include "api/AnswerDelivery.h"
#include "foundation/ErrorCatalogue.h"
#include "secure/OrvikCode.h"
#include "stock/StockAnswers.h"
#include "stock/StockRecords.h"
#include "trading/TradingAnswers.h"
#include "trading/TradingRecords.h"

// A declaration is enough here, because the traits only name the API class.
class CStockApiImp;

// What the trading layer (CTradingApi) needs to know of the stock kind: its codes, the positions in
// its login answer, and the record and rules of each answer whose record or rules differ from the
// futures one.
struct StockKind {
    using Api = CStockApiImp;
    static constexpr const char* kKindWord = "Stock";
    static constexpr const char* kKind = OrvikKind::HKStock;
    // Error texts come from the stock catalogue, STOCK::_error.
    static const ErrorMap& Catalogue() { return STOCK::_error; }

    static constexpr const char* kLogin = OrvikCode::LOGINHK1;
    static constexpr const char* kQryOrder = OrvikCode::OrdeStLs;
    static constexpr const char* kQryCapital = OrvikCode::AccoStLs;
    static constexpr const char* kQryPosition = OrvikCode::HoldStLs;
    static constexpr const char* kQryExchange = OrvikCode::ExchStLs;

    using LoginRecord = STOCK::LoginResponseInfo;
    // A reference, so the trading layer uses the table defined in StockAnswers.cpp and no copy is
    // made.
    static constexpr const FieldTable& kLoginInfo = StockAnswers::kLoginInfo;
    // These match the VerifyStep (35) and SetAnswerStep (37) rows of the login table. Moving
    // either row means changing its number here too.
    static constexpr size_t kVerifyStepItem = 35;
    static constexpr size_t kSetAnswerStepItem = 37;

    using OrderInsert = AnswerOf<STOCK::OrderResponseInfo, StockAnswers::kOrderInsert>;
    using OrderModify = AnswerOf<STOCK::OrderResponseInfo, StockAnswers::kOrderModify>;
    using SystemNo = AnswerOf<STOCK::OrderResponseInfo, TradingAnswers::kSystemNo<Quintara::CStockOrderField>>;
    using OrderCancel = AnswerOf<STOCK::CancelResponseInfo, StockAnswers::kOrderCancel>;
    using Filled = AnswerOf<STOCK::FilledResponseInfo, StockAnswers::kFilled>;
    using Capital = AnswerOf<STOCK::AccountInfo, StockAnswers::kCapital>;
    using Position = AnswerOf<STOCK::HoldResponseInfoStock, StockAnswers::kPosition>;
    using QryOrder = AnswerOf<STOCK::OrderResponseInfo, TradingAnswers::kQryOrder<Quintara::CStockOrderListField>>;
    using QryTrade = AnswerOf<STOCK::FilledResponseInfo, StockAnswers::kQryTrade>;
    using QryCapital = AnswerOf<STOCK::AccountResponseInfo, StockAnswers::kQryCapital>;
    using QryPosition = AnswerOf<STOCK::HoldResponseInfoStock, StockAnswers::kQryPosition>;
};
