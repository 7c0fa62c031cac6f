#pragma once

#include "secure/CRecord.h"
#include "trading/TradingRecords.h"

// Wire records of the stock API: field count and the minimum a received record needs.
namespace STOCK {

// The records stock and futures share (AccountInfo, AccountResponseInfo, FilledSearchInfo,
// LoginInfo, ModifyClientPWS, OrderSearchInfo, OrderStatusInfo, QuestionInfo, SafeVerifyInfo) are
// names of this namespace too.
using namespace TradingRecords;

using LoginResponseInfo = CRecord<46, 12>;      // records of the "LOGINHK1" answer
using OrderInfo = CRecord<20, 1>;               // body of "OrdeStHK"
using ModifyInfo = CRecord<19, 1>;              // body of "ModiStHK"
using CancelInfo = CRecord<17, 1>;              // body of "CancStHK"
using OrderResponseInfo = CRecord<32, 24>;      // "OrdeStHK", "ModiStHK", "SYSTEMNO", "OrdeStLs"
using CancelResponseInfo = CRecord<19, 19>;     // "CancStHK", "CancStRe"
using FilledResponseInfo = CRecord<24, 18>;     // "FillStHK", "FillStLs"
using HoldResponseInfoStock = CRecord<23, 16>;  // "HoldStHK", "HoldStLs"

}  // namespace STOCK
