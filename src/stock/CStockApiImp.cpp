/*
 * Builds and sends the stock API's requests and provides its factories and version. Each order
 * request takes a member table for the head and one for the body, writes the text straight into an
 * outgoing frame through SendOrder, and gets its positions from the ReqOrder method that calls it.
 * The fill query is throttled and sets one body item. The tick and instrument queries leave their
 * head and body to StockRefData. Every request ends in SendResult, which turns the send's outcome
 * into the returned int and writes any failure text to f->ErrorMsg.
 */
#include "stock/CStockApiImp.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "api/Factories.h"
#include "foundation/HP.h"
#include "foundation/LibraryVersion.h"
#include "refdata/StockRefData.h"
#include "stock/StockRecords.h"
#include "trading/MemberMap.h"

using namespace Quintara;

namespace {

// The stock kind's code, put into every order's OrderShape.
constexpr const char* kKind = StockKind::kKind;

// Order requests: which members go to the head and to which body positions.
const MemberAt kInsertHead[] = {
    QF_AT(CStockReqOrderInsertField, LocalNo, 1),
    QF_AT(CStockReqOrderInsertField, AccountNo, 5),
    QF_AT(CStockReqOrderInsertField, ExchangeNo, 6),
    QF_AT(CStockReqOrderInsertField, UserId, 8),
};
// Maps members of the insert request to positions of the OrderInfo body (20 positions, 0 to 19).
// Position 4 has no row because ReqOrderInsert gives it to the constant "P". Position 5 holds
// ExchangeNo and is also passed as the exchange position. Positions 1, 3, 10, 12 and 13 have no
// row.
const MemberAt kInsertBody[] = {
    QF_AT(CStockReqOrderInsertField, UserId, 0),     QF_AT(CStockReqOrderInsertField, AccountNo, 2),
    QF_AT(CStockReqOrderInsertField, ExchangeNo, 5), QF_AT(CStockReqOrderInsertField, Item06, 6),
    QF_AT(CStockReqOrderInsertField, Item07, 7),     QF_AT(CStockReqOrderInsertField, Item08, 8),
    QF_AT(CStockReqOrderInsertField, Item09, 9),     QF_AT(CStockReqOrderInsertField, Item11, 11),
    QF_AT(CStockReqOrderInsertField, Item14, 14),    QF_AT(CStockReqOrderInsertField, Item15, 15),
    QF_AT(CStockReqOrderInsertField, Item16, 16),    QF_AT(CStockReqOrderInsertField, Item17, 17),
    QF_AT(CStockReqOrderInsertField, Item18, 18),    QF_AT(CStockReqOrderInsertField, Item19, 19),
};
// Same head layout as the insert head, plus SystemNo in head field 2, which names the order being
// changed.
const MemberAt kModifyHead[] = {
    QF_AT(CStockReqOrderModifyField, LocalNo, 1),   QF_AT(CStockReqOrderModifyField, SystemNo, 2),
    QF_AT(CStockReqOrderModifyField, AccountNo, 5), QF_AT(CStockReqOrderModifyField, ExchangeNo, 6),
    QF_AT(CStockReqOrderModifyField, UserId, 8),
};
// Body of ModifyInfo (19 positions, 0 to 18). Position 15 has no row because ReqOrderModify gives
// it to "P", and ExchangeNo sits at the exchange position 5.
const MemberAt kModifyBody[] = {
    QF_AT(CStockReqOrderModifyField, UserId, 0),  QF_AT(CStockReqOrderModifyField, AccountNo, 2),
    QF_AT(CStockReqOrderModifyField, Item04, 4),  QF_AT(CStockReqOrderModifyField, ExchangeNo, 5),
    QF_AT(CStockReqOrderModifyField, Item06, 6),  QF_AT(CStockReqOrderModifyField, Item07, 7),
    QF_AT(CStockReqOrderModifyField, Item08, 8),  QF_AT(CStockReqOrderModifyField, Item09, 9),
    QF_AT(CStockReqOrderModifyField, Item11, 11), QF_AT(CStockReqOrderModifyField, Item12, 12),
    QF_AT(CStockReqOrderModifyField, Item14, 14), QF_AT(CStockReqOrderModifyField, Item16, 16),
    QF_AT(CStockReqOrderModifyField, Item17, 17), QF_AT(CStockReqOrderModifyField, Item18, 18),
};
// The cancel head has the same five fields as the modify head.
const MemberAt kCancelHead[] = {
    QF_AT(CStockReqOrderCancelField, LocalNo, 1),   QF_AT(CStockReqOrderCancelField, SystemNo, 2),
    QF_AT(CStockReqOrderCancelField, AccountNo, 5), QF_AT(CStockReqOrderCancelField, ExchangeNo, 6),
    QF_AT(CStockReqOrderCancelField, UserId, 8),
};
// Body of CancelInfo (17 positions, 0 to 16). Position 16 is left to "P" and ExchangeNo is at 7,
// matching the 16 and 7 that ReqOrderCancel passes. SystemNo is in the body here at position 5 as
// well as in head field 2.
const MemberAt kCancelBody[] = {
    QF_AT(CStockReqOrderCancelField, UserId, 0),     QF_AT(CStockReqOrderCancelField, AccountNo, 2),
    QF_AT(CStockReqOrderCancelField, SystemNo, 5),   QF_AT(CStockReqOrderCancelField, Item06, 6),
    QF_AT(CStockReqOrderCancelField, ExchangeNo, 7), QF_AT(CStockReqOrderCancelField, Item08, 8),
    QF_AT(CStockReqOrderCancelField, Item09, 9),     QF_AT(CStockReqOrderCancelField, Item10, 10),
    QF_AT(CStockReqOrderCancelField, Item11, 11),    QF_AT(CStockReqOrderCancelField, Item14, 14),
};

}  // namespace

// An order request: head and body from the member tables, the fixed code "P" at its position, and
// the exchange code "NASD" kept out of the body (it still travels in head field 6). The kind code
// stands in head field 3; no request id is sent. The message is written straight from the struct
// into the frame it goes out in.
template <class TRecord, class Field, size_t H, size_t B>
int CStockApiImp::SendOrder(Field* f, const char* code, const MemberAt (&head)[H], const MemberAt (&body)[B],
                            size_t constantPosition, size_t exchangePosition) {
    // Function-local statics are built once for each instantiation, from the tables of its first
    // call. Each record type is used by only one ReqOrder method, so each instantiation always
    // sees the same tables.
    static const MemberPositions<NetInfo::kFields> headAt(head);
    static const MemberPositions<TRecord::kFields> bodyAt(body);
    // Checked at compile time for each record type. Allowing for QUINTARA_TEXT_SIZE + 1 bytes per
    // head and body field means a record or NetInfo that grows past the frame's payload stops the
    // build instead of overrunning the frame at run time.
    static_assert((NetInfo::kFields + TRecord::kFields) * (QUINTARA_TEXT_SIZE + 1) < OutFrame::kPayloadRoom,
                  "an order's message always fits its frame");
    // The frame lives on the stack for this one send. The writer reads members of f and writes
    // their text into the frame's payload, so nothing is copied into a separate message first.
    OutFrame frame;
    MemberTextWriter writer(reinterpret_cast<char*>(frame.Payload()), f);
    // The trailing {} leaves OrderShape's last member at its default.
    const OrderShape shape{code, kKind, "P", constantPosition, exchangePosition, TRecord::kFields, {}};
    // The returned length is how many payload bytes SendWritten sends from the frame.
    const size_t length = WriteOrderText(writer, headAt, bodyAt, shape);
    return SendResult(SendWritten(frame, length), f->ErrorMsg);
}

// The public factory always uses the real platform.
CStockApi* CStockApi::CreateStockApi(bool writeLog, const char* logFile, const char* logDir) {
    return CStockApiImp::Create(writeLog, logFile, logDir, Platform::Real());
}

// Same creation path as CreateStockApi, but with a platform chosen by the caller.
CStockApi* Factories::Stock(bool writeLog, const char* logFile, const char* logDir, const Platform& platform) {
    return CStockApiImp::Create(writeLog, logFile, logDir, platform);
}

// Every stock API object reports the same library version.
const char* CStockApi::GetVersion() {
    return kQuintaraVersion;
}

// ---- orders ----

int CStockApiImp::ReqOrderInsert(CStockReqOrderInsertField* f, int /*requestId*/) {
    // requestId is ignored because order messages carry no request id. The constant goes to
    // position 4 and the exchange to position 5 of the 20-position body.
    return SendOrder<STOCK::OrderInfo>(f, OrvikCode::OrdeStHK, kInsertHead, kInsertBody, 4, 5);
}

int CStockApiImp::ReqOrderModify(CStockReqOrderModifyField* f, int /*requestId*/) {
    // The constant goes to position 15 and the exchange to position 5 of the 19-position body.
    return SendOrder<STOCK::ModifyInfo>(f, OrvikCode::ModiStHK, kModifyHead, kModifyBody, 15, 5);
}

int CStockApiImp::ReqOrderCancel(CStockReqOrderCancelField* f, int /*requestId*/) {
    // The constant goes to position 16 and the exchange to position 7 of the 17-position body.
    return SendOrder<STOCK::CancelInfo>(f, OrvikCode::CancStHK, kCancelHead, kCancelBody, 16, 7);
}

// ---- the fill query (one per second) ----

int CStockApiImp::ReqQryTrade(CStockQryTradeField* f, int requestId) {
    // When the throttle refuses, the method returns 0 and sends nothing. Throttled is given
    // ErrorMsg for its refusal text.
    if (!Throttled(m_qryTradeThrottle, f->ErrorMsg)) return 0;
    const IntText id(requestId);
    NetInfo head;
    QueryHead(head, OrvikCode::FillStLs, id);
    STOCK::FilledSearchInfo body;
    // Only body item 4 is filled, from the query's Item04. Every other item of FilledSearchInfo is
    // sent as the record leaves it.
    body.m_item[4] = HP::FieldView(f->Item04);
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}

// ---- reference data (the requests' heads and bodies are in refdata/StockRefData) ----

int CStockApiImp::ReqQryTick(CStockQryTickField* f, int requestId) {
    const IntText id(requestId);
    NetInfo head;
    // The tick query sends only a head. The request id travels as text in that head.
    StockRefData::TickQuery(head, id.View());
    return SendResult(SendMessage(head), f->ErrorMsg);
}

int CStockApiImp::ReqQryInstrument(CStockQryInstrumentField* f, int requestId) {
    // An empty exchange is refused before any message is built or sent. The text says ExchangeNo
    // may not be empty.
    if (f->ExchangeNo[0] == '\0') return Refuse(f->ErrorMsg, "ExchangeNo 不能为空.");
    // Copies the current account once, so the whole query is built from one value.
    const std::string account = m_strAccount.Get();
    const IntText id(requestId);
    // HeadField2 is an integer on the request and travels as text.
    const IntText headField2(f->HeadField2);
    NetInfo head;
    STOCK::ContractStockHK body;
    StockRefData::InstrumentQuery(head, body, *f, id.View(), headField2.View(), account);
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}
