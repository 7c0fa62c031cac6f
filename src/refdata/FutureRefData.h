#pragma once

#include <string_view>

#include "QuintaraFutureApi.h"
#include "api/AnswerDelivery.h"
#include "secure/CRecord.h"
#include "secure/NetInfo.h"
#include "trading/TradingRecords.h"

// Reference data of the futures API: records of the static-data queries and answers, their
// requests and their delivery.
namespace FUTURE {

using TradingRecords::CurrencyInfo;            // "CRNYLIST"
using TradingRecords::ExchangeInfo;            // "EXCHANGE"
using TradingRecords::VersionInfo;             // "GETVER01"
using CommodityInfo = CRecord<15, 15>;         // "GetComdy"
using ExchangeSummerWinter = CRecord<5, 5>;    // "GETETIME"
using CommoditySummerWinter = CRecord<9, 9>;   // "GETCTIME"
using ReqCommSumWin = CRecord<2, 1>;           // body of "GETCTIME"
using UseContractInfo = CRecord<39, 17>;       // "CONTRACT", "GETSTRLS" (also their request body)
using StartegyDetailInfo = CRecord<12, 11>;    // "GETSTRDL"
using StartegyDetailRequest = CRecord<11, 1>;  // body of "GETSTRDL": items 0 to 10 of the record

}  // namespace FUTURE

namespace FutureRefData {

extern const DataRules kQryCommodity;
extern const DataRules kQryExchangeTime;
extern const DataRules kQryCommodityTime;
extern const DataRules kQryInstrument;  // instruments and strategies alike
extern const DataRules kQryStrategyDetail;

// The answers: record, rules and callback (the dispatch table names them).
using CommodityAnswer = AnswerTo<FUTURE::CommodityInfo, kQryCommodity, &Quintara::IFutureEvent::OnRspQryCommodity>;
using ExchangeTimeAnswer =
    AnswerTo<FUTURE::ExchangeSummerWinter, kQryExchangeTime, &Quintara::IFutureEvent::OnRspQryExchangeTime>;
using CommodityTimeAnswer =
    AnswerTo<FUTURE::CommoditySummerWinter, kQryCommodityTime, &Quintara::IFutureEvent::OnRspQryCommodityTime>;
using StrategyAnswer = AnswerTo<FUTURE::UseContractInfo, kQryInstrument, &Quintara::IFutureEvent::OnRspQryStrategy>;
using InstrumentAnswer = AnswerTo<FUTURE::UseContractInfo, kQryInstrument, &Quintara::IFutureEvent::OnRspQryInstrument>;
using StrategyDetailAnswer =
    AnswerTo<FUTURE::StartegyDetailInfo, kQryStrategyDetail, &Quintara::IFutureEvent::OnRspQryStrategyDetail>;

// An instrument record as a request body carries it before the caller's items are set: text
// items empty, integer items "0", decimal items the text of 0 (item 12 with the decimals of item
// 14, which is 0), item 33 empty.
void FillInstrumentRequest(FUTURE::UseContractInfo& body);
// A strategy detail record as the request body carries it: integer items 3, 5 and 9 "0", the
// others empty.
void FillStrategyDetailRequest(FUTURE::StartegyDetailRequest& body);

// The requests: each fills the head (command, kind code in field 8, request id text in field 10)
// and the body from the request struct; the futures object checks and sends them.
// "GetComdy": head fields 1 and 6 from the request; no body.
void CommodityQuery(NetInfo& head, const Quintara::CFutureQryCommodityField& f, std::string_view requestId);
// "GETETIME": the head alone.
void ExchangeTimeQuery(NetInfo& head, std::string_view requestId);
// "GETCTIME": the two items of the request as the body.
void CommodityTimeQuery(NetInfo& head, FUTURE::ReqCommSumWin& body, const Quintara::CFutureQryCommodityTimeField& f,
                        std::string_view requestId);
// "GETSTRLS": an empty instrument record with the exchange as item 1.
void StrategyQuery(NetInfo& head, FUTURE::UseContractInfo& body, const Quintara::CFutureQryStrategyField& f,
                   std::string_view requestId);
// "CONTRACT": head field 2 (`headField2`, the request's number as text) and the account in head
// field 5; an empty instrument record with the exchange and items 2, 4 and 6 from the request.
void InstrumentQuery(NetInfo& head, FUTURE::UseContractInfo& body, const Quintara::CFutureQryInstrumentField& f,
                     std::string_view requestId, std::string_view headField2, std::string_view account);
// "GETSTRDL": an empty strategy detail record with item 7 from the request.
void StrategyDetailQuery(NetInfo& head, FUTURE::StartegyDetailRequest& body,
                         const Quintara::CFutureQryStrategyDetailField& f, std::string_view requestId);

}  // namespace FutureRefData
