#pragma once

#include "api/AnswerDelivery.h"
#include "secure/CRecord.h"
#include "trading/TradingRecords.h"

// Reference data of the stock API: records of the static-data answers and their delivery.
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

// An instrument record as the "ContStLs" request body carries it before the exchange is set: text
// items and the flag empty, integer items "0", decimal items the text of 0.
void FillInstrumentRequest(STOCK::ContractStockHK& body);

}  // namespace StockRefData
