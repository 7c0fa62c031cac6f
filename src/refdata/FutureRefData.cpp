/*
 * Defines the future reference-data queries. For each answer record there is a row table that
 * binds each item number to a field and how it is read (text, real, integer, or with another
 * item's decimals), wrapped in a DataRules. For each request there is a function that first builds
 * the head through TradingRequests::QueryHead with its code, the future kind and the request id,
 * then fills head fields and body items from the caller's query. The contract and strategy
 * requests share one body, filled whole by kind and then given the caller's items at the positions
 * the instrument answer reads.
 */
#include "refdata/FutureRefData.h"

#include <cstddef>
#include <string_view>

#include "QuintaraFutureApi.h"
#include "foundation/HP.h"
#include "refdata/RequestItems.h"
#include "secure/OrvikCode.h"
#include "trading/TradingRequests.h"

using namespace Quintara;

namespace {

// Each row names a field of the answer record, how its item is read, and the item's number, which
// here runs from 0 in row order.
const FieldMap kExchangeTimeRows[] = {
    QF_TEXT(CFutureExchangeTimeField, ExchangeTimeField00, 0),
    QF_TEXT(CFutureExchangeTimeField, ExchangeTimeField01, 1),
    QF_TEXT(CFutureExchangeTimeField, ExchangeTimeField02, 2),
    QF_TEXT(CFutureExchangeTimeField, ExchangeTimeField03, 3),
    QF_TEXT(CFutureExchangeTimeField, ExchangeTimeField04, 4),
};

const FieldMap kCommodityTimeRows[] = {
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField00, 0),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField01, 1),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField02, 2),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField03, 3),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField04, 4),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField05, 5),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField06, 6),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField07, 7),
    QF_TEXT(CFutureCommodityTimeField, CommodityTimeField08, 8),
};

// Items 7 to 9 are read as reals and 10 and 11 as integers; all others are read as text.
const FieldMap kCommodityRows[] = {
    QF_TEXT(CFutureCommodityField, CommodityField00, 0),  QF_TEXT(CFutureCommodityField, CommodityField01, 1),
    QF_TEXT(CFutureCommodityField, CommodityField02, 2),  QF_TEXT(CFutureCommodityField, CommodityField03, 3),
    QF_TEXT(CFutureCommodityField, CommodityField04, 4),  QF_TEXT(CFutureCommodityField, CommodityField05, 5),
    QF_TEXT(CFutureCommodityField, CommodityField06, 6),  QF_REAL(CFutureCommodityField, CommodityField07, 7),
    QF_REAL(CFutureCommodityField, CommodityField08, 8),  QF_REAL(CFutureCommodityField, CommodityField09, 9),
    QF_INT(CFutureCommodityField, CommodityField10, 10),  QF_INT(CFutureCommodityField, CommodityField11, 11),
    QF_TEXT(CFutureCommodityField, CommodityField12, 12), QF_TEXT(CFutureCommodityField, CommodityField13, 13),
    QF_TEXT(CFutureCommodityField, CommodityField14, 14),
};

// Item 1 goes to ExchangeNo, the same position that InstrumentQuery and StrategyQuery fill from
// the caller's ExchangeNo.
const FieldMap kInstrumentRows[] = {
    QF_TEXT(CFutureInstrumentField, InstrumentField00, 0),
    QF_TEXT(CFutureInstrumentField, ExchangeNo, 1),
    QF_TEXT(CFutureInstrumentField, InstrumentField02, 2),
    QF_TEXT(CFutureInstrumentField, InstrumentField03, 3),
    QF_TEXT(CFutureInstrumentField, InstrumentField04, 4),
    QF_TEXT(CFutureInstrumentField, InstrumentField05, 5),
    QF_TEXT(CFutureInstrumentField, InstrumentField06, 6),
    QF_TEXT(CFutureInstrumentField, InstrumentField07, 7),
    QF_TEXT(CFutureInstrumentField, InstrumentField08, 8),
    QF_REAL(CFutureInstrumentField, InstrumentField09, 9),
    QF_REAL(CFutureInstrumentField, InstrumentField10, 10),
    QF_TEXT(CFutureInstrumentField, InstrumentField11, 11),
    QF_REAL(CFutureInstrumentField, InstrumentField12, 12),
    QF_TEXT(CFutureInstrumentField, InstrumentField13, 13),
    QF_INT(CFutureInstrumentField, InstrumentField14, 14),
    QF_INT(CFutureInstrumentField, InstrumentField15, 15),
    QF_INT(CFutureInstrumentField, InstrumentField16, 16),
    QF_REAL(CFutureInstrumentField, InstrumentField17, 17),
    QF_TEXT(CFutureInstrumentField, InstrumentField18, 18),
    QF_REAL(CFutureInstrumentField, InstrumentField19, 19),
    QF_REAL(CFutureInstrumentField, InstrumentField20, 20),
    QF_REAL(CFutureInstrumentField, InstrumentField21, 21),
    QF_REAL(CFutureInstrumentField, InstrumentField22, 22),
    QF_REAL(CFutureInstrumentField, InstrumentField23, 23),
    QF_REAL(CFutureInstrumentField, InstrumentField24, 24),
    QF_REAL(CFutureInstrumentField, InstrumentField25, 25),
    QF_TEXT(CFutureInstrumentField, InstrumentField26, 26),
    QF_TEXT(CFutureInstrumentField, InstrumentField27, 27),
    QF_REAL(CFutureInstrumentField, InstrumentField28, 28),
    QF_REAL(CFutureInstrumentField, InstrumentField29, 29),
    QF_TEXT(CFutureInstrumentField, InstrumentField30, 30),
    QF_TEXT(CFutureInstrumentField, InstrumentField31, 31),
    QF_TEXT(CFutureInstrumentField, InstrumentField32, 32),
    QF_DECIMALS(CFutureInstrumentField, InstrumentField33, 33, 14),  // with the decimals of item 14
    QF_TEXT(CFutureInstrumentField, InstrumentField34, 34),
    QF_TEXT(CFutureInstrumentField, InstrumentField35, 35),
    QF_TEXT(CFutureInstrumentField, InstrumentField36, 36),
    QF_TEXT(CFutureInstrumentField, InstrumentField37, 37),
    QF_TEXT(CFutureInstrumentField, InstrumentField38, 38),
};

// Items 3, 5 and 9 are the integers; FillStrategyDetailRequest writes "0" at exactly these
// positions of the request.
const FieldMap kStrategyDetailRows[] = {
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField00, 0),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField01, 1),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField02, 2),
    QF_INT(CFutureStrategyDetailField, StrategyDetailField03, 3),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField04, 4),
    QF_INT(CFutureStrategyDetailField, StrategyDetailField05, 5),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField06, 6),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField07, 7),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField08, 8),
    QF_INT(CFutureStrategyDetailField, StrategyDetailField09, 9),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField10, 10),
    QF_TEXT(CFutureStrategyDetailField, StrategyDetailField11, 11),
};

// Item kinds of the instrument record for writing a request body: 'T' text (empty), 'I' integer,
// 'D' decimal, 'N' decimal written with the decimals of item 14.
constexpr std::string_view kInstrumentItemKinds = "TTTTTTTTTDDTNTIIIDTDDDDDDDTTDDTTTTTTTTT";
// One kind letter per item of the contract request, checked at compile time, so the string must
// grow with UseContractInfo::kFields (39); for example item 9 is 'D' and item 14 is 'I'.
static_assert(kInstrumentItemKinds.size() == FUTURE::UseContractInfo::kFields, "one kind per item");

// Passed as the first member of each DataRules: every query below is kList except strategy detail.
constexpr bool kList = true;
constexpr bool kSingle = false;

// Every query head built in this file carries this kind.
constexpr const char* kKind = OrvikKind::Future;

}  // namespace

namespace FutureRefData {

// Each DataRules pairs kList or kSingle with the table that MakeTable builds from the matching row
// array.
const DataRules kQryCommodity{kList, MakeTable(kCommodityRows)};
const DataRules kQryExchangeTime{kList, MakeTable(kExchangeTimeRows)};
const DataRules kQryCommodityTime{kList, MakeTable(kCommodityTimeRows)};
const DataRules kQryInstrument{kList, MakeTable(kInstrumentRows)};
const DataRules kQryStrategyDetail{kSingle, MakeTable(kStrategyDetailRows)};

// Each item is filled according to its kind letter in kInstrumentItemKinds, and the count covers
// all 39 items. Callers set their own items only after this call, so their values are the last
// ones written.
void FillInstrumentRequest(FUTURE::UseContractInfo& body) {
    FillEmptyRecordItems(kInstrumentItemKinds, body.m_item, FUTURE::UseContractInfo::kFields);
    body.m_nCount = FUTURE::UseContractInfo::kFields;
}

// Clears every item, then writes "0" at items 3, 5 and 9, the ones kStrategyDetailRows reads as
// integers; the count covers every item.
void FillStrategyDetailRequest(FUTURE::StartegyDetailRequest& body) {
    for (size_t i = 0; i < FUTURE::StartegyDetailRequest::kFields; ++i) body.m_item[i] = std::string_view();
    body.m_item[3] = "0";
    body.m_item[5] = "0";
    body.m_item[9] = "0";
    body.m_nCount = FUTURE::StartegyDetailRequest::kFields;
}

// Only head fields 1 and 6 come from the query; this request has no body.
void CommodityQuery(NetInfo& head, const CFutureQryCommodityField& f, std::string_view requestId) {
    TradingRequests::QueryHead(head, OrvikCode::GetComdy, kKind, requestId);
    head.m_strField[1] = HP::FieldView(f.HeadField1);
    head.m_strField[6] = HP::FieldView(f.HeadField6);
}

// The head alone: the query code, the kind and the request id.
void ExchangeTimeQuery(NetInfo& head, std::string_view requestId) {
    TradingRequests::QueryHead(head, OrvikCode::GETETIME, kKind, requestId);
}

// Only body items 0 and 1 are filled here, from the query's two fields.
void CommodityTimeQuery(NetInfo& head, FUTURE::ReqCommSumWin& body, const CFutureQryCommodityTimeField& f,
                        std::string_view requestId) {
    TradingRequests::QueryHead(head, OrvikCode::GETCTIME, kKind, requestId);
    body.m_item[0] = HP::FieldView(f.ReqCommSumWinField00);
    body.m_item[1] = HP::FieldView(f.ReqCommSumWinField01);
}

// Reuses the contract request body, with every item filled by kind and only item 1 set to the
// exchange, but under the strategy-list code instead of the contract code.
void StrategyQuery(NetInfo& head, FUTURE::UseContractInfo& body, const CFutureQryStrategyField& f,
                   std::string_view requestId) {
    TradingRequests::QueryHead(head, OrvikCode::GETSTRLS, kKind, requestId);
    FillInstrumentRequest(body);
    body.m_item[1] = HP::FieldView(f.ExchangeNo);
}

// Head fields 2 and 5 take the caller's headField2 and account. Body items 1, 2, 4 and 6 take the
// query's fields at the positions kInstrumentRows gives them, for example ExchangeNo at item 1.
// These are written after FillInstrumentRequest, so they are the values that stay.
void InstrumentQuery(NetInfo& head, FUTURE::UseContractInfo& body, const CFutureQryInstrumentField& f,
                     std::string_view requestId, std::string_view headField2, std::string_view account) {
    TradingRequests::QueryHead(head, OrvikCode::CONTRACT, kKind, requestId);
    head.m_strField[2] = headField2;
    head.m_strField[5] = account;
    FillInstrumentRequest(body);
    body.m_item[1] = HP::FieldView(f.ExchangeNo);
    body.m_item[2] = HP::FieldView(f.InstrumentField02);
    body.m_item[4] = HP::FieldView(f.InstrumentField04);
    body.m_item[6] = HP::FieldView(f.InstrumentField06);
}

// Item 7 is the only item taken from the query and is written after the defaults, so it stands,
// while items 3, 5 and 9 keep "0".
void StrategyDetailQuery(NetInfo& head, FUTURE::StartegyDetailRequest& body, const CFutureQryStrategyDetailField& f,
                         std::string_view requestId) {
    TradingRequests::QueryHead(head, OrvikCode::GETSTRDL, kKind, requestId);
    FillStrategyDetailRequest(body);
    body.m_item[7] = HP::FieldView(f.StrategyDetailField07);
}

}  // namespace FutureRefData
