#pragma once

#include <string_view>

#include "QuintaraApi.h"
#include "api/AnswerDelivery.h"
#include "secure/CRecord.h"
#include "secure/NetInfo.h"
#include "trading/TradingRecords.h"

// Reference data of the stock API: records of the static-data answers, their requests and their
// delivery.
namespace STOCK {

using TradingRecords::CurrencyInfo;       // "CRNYLIST"
using TradingRecords::ExchangeInfo;       // "ExchStLs"
using TradingRecords::VersionInfo;        // "GETVER01"
using UpperTick = CRecord<6, 6>;          // "UptiStLs"
using ContractStockHK = CRecord<49, 36>;  // "ContStLs" (also the request body)

}  // namespace STOCK

namespace StockRefData {

extern const DataRules kQryTick;
extern const DataRules kQryInstrument;

// The answers: record, rules and callback (the dispatch table names them).
using TickAnswer = AnswerTo<STOCK::UpperTick, kQryTick, &Quintara::IStockEvent::OnRspQryTick>;
using InstrumentAnswer = AnswerTo<STOCK::ContractStockHK, kQryInstrument, &Quintara::IStockEvent::OnRspQryInstrument>;

// An instrument record as the "ContStLs" request body carries it before the exchange is set: text
// items and the flag empty, integer items "0", decimal items the text of 0.
void FillInstrumentRequest(STOCK::ContractStockHK& body);

// The requests: each fills the head (command, kind code in field 8, request id text in field 10)
// and the body from the request struct; the stock object checks and sends them.
// "UptiStLs": the head alone.
void TickQuery(NetInfo& head, std::string_view requestId);
// "ContStLs": head field 1 from the request, head field 2 (`headField2`, the request's number as
// text), the account in head field 5; an empty instrument record with the exchange as item 0.
void InstrumentQuery(NetInfo& head, STOCK::ContractStockHK& body, const Quintara::CStockQryInstrumentField& f,
                     std::string_view requestId, std::string_view headField2, std::string_view account);

}  // namespace StockRefData
