/*
 * Describes the stock API's two reference-data answers and builds their requests. kTickRows and
 * kInstrumentRows tie each answer item number to a field of the callback struct; wrapped in
 * DataRules, they are what the answer types in the header name. Each request starts from
 * TradingRequests::QueryHead with this file's command and kind, then overwrites single head
 * fields. The instrument request also carries a whole record, whose empty values come from
 * kInstrumentItemKinds through FillEmptyRecordItems.
 */
#include "refdata/StockRefData.h"

#include <cstddef>
#include <string_view>

#include "QuintaraApi.h"
#include "foundation/HP.h"
#include "refdata/RequestItems.h"
#include "secure/OrvikCode.h"
#include "trading/TradingRequests.h"

using namespace Quintara;

namespace {

// Items 0 to 5 of a tick answer, each copied as text.
const FieldMap kTickRows[] = {
    QF_TEXT(CStockTickField, TickField00, 0), QF_TEXT(CStockTickField, TickField01, 1),
    QF_TEXT(CStockTickField, TickField02, 2), QF_TEXT(CStockTickField, TickField03, 3),
    QF_TEXT(CStockTickField, TickField04, 4), QF_TEXT(CStockTickField, TickField05, 5),
};

// One row per item, 0 to 48. Each row's macro (text, real, integer, flag) must agree with the
// letter at the same place in kInstrumentItemKinds, because the request body takes its empty
// values from that string, not from these rows.
const FieldMap kInstrumentRows[] = {
    QF_TEXT(CStockInstrumentField, ExchangeNo, 0),         QF_TEXT(CStockInstrumentField, InstrumentField01, 1),
    QF_TEXT(CStockInstrumentField, InstrumentField02, 2),  QF_TEXT(CStockInstrumentField, InstrumentField03, 3),
    QF_TEXT(CStockInstrumentField, InstrumentField04, 4),  QF_TEXT(CStockInstrumentField, InstrumentField05, 5),
    QF_TEXT(CStockInstrumentField, InstrumentField06, 6),  QF_REAL(CStockInstrumentField, InstrumentField07, 7),
    QF_REAL(CStockInstrumentField, InstrumentField08, 8),  QF_REAL(CStockInstrumentField, InstrumentField09, 9),
    QF_TEXT(CStockInstrumentField, InstrumentField10, 10), QF_INT(CStockInstrumentField, InstrumentField11, 11),
    QF_INT(CStockInstrumentField, InstrumentField12, 12),  QF_INT(CStockInstrumentField, InstrumentField13, 13),
    QF_REAL(CStockInstrumentField, InstrumentField14, 14), QF_TEXT(CStockInstrumentField, InstrumentField15, 15),
    QF_REAL(CStockInstrumentField, InstrumentField16, 16), QF_REAL(CStockInstrumentField, InstrumentField17, 17),
    QF_REAL(CStockInstrumentField, InstrumentField18, 18), QF_REAL(CStockInstrumentField, InstrumentField19, 19),
    QF_REAL(CStockInstrumentField, InstrumentField20, 20), QF_REAL(CStockInstrumentField, InstrumentField21, 21),
    QF_REAL(CStockInstrumentField, InstrumentField22, 22), QF_TEXT(CStockInstrumentField, InstrumentField23, 23),
    QF_TEXT(CStockInstrumentField, InstrumentField24, 24), QF_REAL(CStockInstrumentField, InstrumentField25, 25),
    QF_REAL(CStockInstrumentField, InstrumentField26, 26), QF_TEXT(CStockInstrumentField, InstrumentField27, 27),
    QF_TEXT(CStockInstrumentField, InstrumentField28, 28), QF_TEXT(CStockInstrumentField, InstrumentField29, 29),
    QF_FLAG(CStockInstrumentField, InstrumentField30, 30), QF_TEXT(CStockInstrumentField, InstrumentField31, 31),
    QF_TEXT(CStockInstrumentField, InstrumentField32, 32), QF_TEXT(CStockInstrumentField, InstrumentField33, 33),
    QF_TEXT(CStockInstrumentField, InstrumentField34, 34), QF_TEXT(CStockInstrumentField, InstrumentField35, 35),
    QF_TEXT(CStockInstrumentField, InstrumentField36, 36), QF_TEXT(CStockInstrumentField, InstrumentField37, 37),
    QF_TEXT(CStockInstrumentField, InstrumentField38, 38), QF_REAL(CStockInstrumentField, InstrumentField39, 39),
    QF_REAL(CStockInstrumentField, InstrumentField40, 40), QF_REAL(CStockInstrumentField, InstrumentField41, 41),
    QF_REAL(CStockInstrumentField, InstrumentField42, 42), QF_REAL(CStockInstrumentField, InstrumentField43, 43),
    QF_TEXT(CStockInstrumentField, InstrumentField44, 44), QF_REAL(CStockInstrumentField, InstrumentField45, 45),
    QF_TEXT(CStockInstrumentField, InstrumentField46, 46), QF_TEXT(CStockInstrumentField, InstrumentField47, 47),
    QF_TEXT(CStockInstrumentField, InstrumentField48, 48),
};

// Item kinds of the instrument record, for writing the request body: 'T' text, 'I' integer,
// 'D' decimal, 'F' the flag. 0..48: ExchangeNo, 1-6 text, 7-9 dec, 10 text, 11-13 int, 14 dec,
// 15 text, 16-22 dec, 23-24 text, 25-26 dec, 27-29 text, 30 flag, 31-38 text, 39-43 dec, 44 text,
// 45 dec, 46-48 text.
constexpr std::string_view kInstrumentItemKinds = "TTTTTTTDDDTIIIDTDDDDDDDTTDDTTTFTTTTTTTTDDDDDTDTTT";
// Only the length is checked: a letter that disagrees with its row's macro still compiles.
static_assert(kInstrumentItemKinds.size() == STOCK::ContractStockHK::kFields, "one kind per item");

// Both requests of this file pass this kind to QueryHead.
constexpr const char* kKind = OrvikKind::HKStock;

}  // namespace

namespace StockRefData {

// AnswerTo takes these rules as template arguments by reference, so they are defined once here
// with external linkage.
const DataRules kQryTick{true, MakeTable(kTickRows)};
const DataRules kQryInstrument{true, MakeTable(kInstrumentRows)};

// For example, item 11 (an integer) becomes "0", item 7 (a decimal) becomes the shared zero
// decimal text, and item 30 (the flag) becomes an empty view.
void FillInstrumentRequest(STOCK::ContractStockHK& body) {
    FillEmptyRecordItems(kInstrumentItemKinds, body.m_item, STOCK::ContractStockHK::kFields);
}

void TickQuery(NetInfo& head, std::string_view requestId) {
    TradingRequests::QueryHead(head, OrvikCode::UptiStLs, kKind, requestId);
}

void InstrumentQuery(NetInfo& head, STOCK::ContractStockHK& body, const CStockQryInstrumentField& f,
                     std::string_view requestId, std::string_view headField2, std::string_view account) {
    // Fields 1, 2 and 5 are set after QueryHead, so any value it puts there is replaced.
    TradingRequests::QueryHead(head, OrvikCode::ContStLs, kKind, requestId);
    head.m_strField[1] = HP::FieldView(f.HeadField1);
    head.m_strField[2] = headField2;
    head.m_strField[5] = account;
    // The record is filled with empties first and the exchange is written after; in the other
    // order item 0 would end up blank.
    FillInstrumentRequest(body);
    body.m_item[0] = HP::FieldView(f.ExchangeNo);
}

}  // namespace StockRefData
