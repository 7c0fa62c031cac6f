#pragma once

#include "secure/CRecord.h"

// Wire records that stock and futures share: field count and the minimum a received record needs.
// The kinds' namespaces (STOCK, FUTURE) name them too.
namespace TradingRecords {

using LoginInfo = CRecord<5, 1>;              // body of the login and of "GETVER01"
using SafeVerifyInfo = CRecord<8, 1>;         // bodies of "SetVeriQA", "SfVerify", "RequVfCd"
using ModifyClientPWS = CRecord<3, 3>;        // "MODIFYPW", request body and answer
using QuestionInfo = CRecord<4, 4>;           // "VfQuList"
using OrderSearchInfo = CRecord<7, 1>;        // body of the order query
using FilledSearchInfo = CRecord<5, 1>;       // body of the fill query
using OrderStatusInfo = CRecord<21, 1>;       // order status pushes
using AccountInfo = CRecord<46, 15>;          // capital pushes
using AccountResponseInfo = CRecord<41, 17>;  // the capital query's answer
using VersionInfo = CRecord<5, 3>;            // "GETVER01"
using CurrencyInfo = CRecord<5, 3>;           // "CRNYLIST"
using ExchangeInfo = CRecord<4, 2>;           // the exchange list

}  // namespace TradingRecords
