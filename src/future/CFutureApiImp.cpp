/*
 * Turns the futures request structs into outgoing messages. The three order requests check their
 * input, then share SendOrder. SendOrder copies struct members to head and body text positions
 * using the member tables below and writes the whole order into one OutFrame. Queries fill a
 * NetInfo head and, for some, a body record, and pass them to SendMessage. Every send ends in
 * SendResult with the struct's ErrorMsg, and rejected input ends in Refuse. Only the fill and
 * total-position queries pass a throttle first. The reference-data queries leave head and body
 * filling to FutureRefData.
 */
#include "future/CFutureApiImp.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/Factories.h"
#include "foundation/HP.h"
#include "foundation/LibraryVersion.h"
#include "future/FutureRecords.h"
#include "refdata/FutureRefData.h"
#include "trading/MemberMap.h"

using namespace Quintara;

namespace {

// The futures kind code. Every order shape carries it, and ReqQryTotalPosition writes it to head
// field 3.
constexpr const char* kKind = FutureKind::kKind;
// Shared refusal text for insert, modify and cancel, all of which check OrgOrderLocationID the
// same way.
constexpr const char* kBadLocation = "The OrgOrderLocationID value is invalid.";

// Order requests: which members go to the head and to which body positions.
const MemberAt kInsertHead[] = {
    QF_AT(CFutureReqOrderInsertField, LocalNo, 1),
    QF_AT(CFutureReqOrderInsertField, AccountNo, 5),
    QF_AT(CFutureReqOrderInsertField, Item05, 6),
    QF_AT(CFutureReqOrderInsertField, UserId, 8),
};
// Each entry puts a struct member at a body position. Positions 1, 3, 4 and several others get no
// member here, and the highest position, 23, still fits OrderInfo's 24 fixed fields.
const MemberAt kInsertBody[] = {
    QF_AT(CFutureReqOrderInsertField, UserId, 0),  QF_AT(CFutureReqOrderInsertField, AccountNo, 2),
    QF_AT(CFutureReqOrderInsertField, Item05, 5),  QF_AT(CFutureReqOrderInsertField, Item06, 6),
    QF_AT(CFutureReqOrderInsertField, Item07, 7),  QF_AT(CFutureReqOrderInsertField, Item08, 8),
    QF_AT(CFutureReqOrderInsertField, Item09, 9),  QF_AT(CFutureReqOrderInsertField, Item11, 11),
    QF_AT(CFutureReqOrderInsertField, Item14, 14), QF_AT(CFutureReqOrderInsertField, Item15, 15),
    QF_AT(CFutureReqOrderInsertField, Item16, 16), QF_AT(CFutureReqOrderInsertField, Item17, 17),
    QF_AT(CFutureReqOrderInsertField, Item18, 18), QF_AT(CFutureReqOrderInsertField, Item19, 19),
    QF_AT(CFutureReqOrderInsertField, Item23, 23),
};
// Where the "P" or "C" program letter goes. kInsertBody uses no entry at position 4, so nothing
// else is written there.
constexpr size_t kInsertProgramPosition = 4;

// Unlike the insert head, the modify head also carries SystemNo at head position 2.
const MemberAt kModifyHead[] = {
    QF_AT(CFutureReqOrderModifyField, LocalNo, 1),   QF_AT(CFutureReqOrderModifyField, SystemNo, 2),
    QF_AT(CFutureReqOrderModifyField, AccountNo, 5), QF_AT(CFutureReqOrderModifyField, Item05, 6),
    QF_AT(CFutureReqOrderModifyField, UserId, 8),
};
// The highest body position, 20, is the last of ModifyInfo's 21 fixed fields.
const MemberAt kModifyBody[] = {
    QF_AT(CFutureReqOrderModifyField, UserId, 0),  QF_AT(CFutureReqOrderModifyField, AccountNo, 2),
    QF_AT(CFutureReqOrderModifyField, Item04, 4),  QF_AT(CFutureReqOrderModifyField, Item05, 5),
    QF_AT(CFutureReqOrderModifyField, Item06, 6),  QF_AT(CFutureReqOrderModifyField, Item07, 7),
    QF_AT(CFutureReqOrderModifyField, Item08, 8),  QF_AT(CFutureReqOrderModifyField, Item09, 9),
    QF_AT(CFutureReqOrderModifyField, Item11, 11), QF_AT(CFutureReqOrderModifyField, Item12, 12),
    QF_AT(CFutureReqOrderModifyField, Item14, 14), QF_AT(CFutureReqOrderModifyField, Item16, 16),
    QF_AT(CFutureReqOrderModifyField, Item17, 17), QF_AT(CFutureReqOrderModifyField, Item18, 18),
    QF_AT(CFutureReqOrderModifyField, Item20, 20),
};
// Position 15 is absent from kModifyBody, so the program letter lands on a free position. Modify
// always sends "P".
constexpr size_t kModifyProgramPosition = 15;

// Head position 6 takes Item07 here, where insert and modify put Item05.
const MemberAt kCancelHead[] = {
    QF_AT(CFutureReqOrderCancelField, LocalNo, 1),   QF_AT(CFutureReqOrderCancelField, SystemNo, 2),
    QF_AT(CFutureReqOrderCancelField, AccountNo, 5), QF_AT(CFutureReqOrderCancelField, Item07, 6),
    QF_AT(CFutureReqOrderCancelField, UserId, 8),
};
// SystemNo goes to body position 5 as well as to the head. The highest position, 18, is the last
// of CancelInfo's 19 fixed fields.
const MemberAt kCancelBody[] = {
    QF_AT(CFutureReqOrderCancelField, UserId, 0),   QF_AT(CFutureReqOrderCancelField, AccountNo, 2),
    QF_AT(CFutureReqOrderCancelField, SystemNo, 5), QF_AT(CFutureReqOrderCancelField, Item06, 6),
    QF_AT(CFutureReqOrderCancelField, Item07, 7),   QF_AT(CFutureReqOrderCancelField, Item08, 8),
    QF_AT(CFutureReqOrderCancelField, Item09, 9),   QF_AT(CFutureReqOrderCancelField, Item10, 10),
    QF_AT(CFutureReqOrderCancelField, Item11, 11),  QF_AT(CFutureReqOrderCancelField, Item14, 14),
    QF_AT(CFutureReqOrderCancelField, Item18, 18),
};
// Position 16 is free in kCancelBody. Cancel always sends "P".
constexpr size_t kCancelProgramPosition = 16;

// An OrgOrderLocationID is empty, 2 or 5 characters long (read up to its NUL within the array).
bool ValidLocation(std::string_view location) {
    // Sizes are counted in characters, so "AB" and "ABCDE" pass while "ABC" is refused.
    return location.empty() || location.size() == 2 || location.size() == 5;
}

}  // namespace

CFutureApi* CFutureApi::CreateFutureApi(bool writeLog, const char* logFile, const char* logDir) {
    // The public factory always uses the real platform. Factories::Future is the same path with a
    // caller-supplied Platform.
    return CFutureApiImp::Create(writeLog, logFile, logDir, Platform::Real());
}

CFutureApi* Factories::Future(bool writeLog, const char* logFile, const char* logDir, const Platform& platform) {
    return CFutureApiImp::Create(writeLog, logFile, logDir, platform);
}

const char* CFutureApi::GetVersion() {
    // Static: the version text comes from a constant and needs no API object.
    return kQuintaraVersion;
}

// ---- orders ----

template <class TShort, class TLong, class Field, size_t H, size_t B>
int CFutureApiImp::SendOrder(Field* f, const char* code, const MemberAt (&head)[H], const MemberAt (&body)[B],
                             std::string_view program, size_t programPosition, std::string_view location) {
    // The location is written after all of TShort's fields, so TLong must be longer. For example,
    // OrderInfo has 24 fields and OrderInfoWithLocation has 38.
    static_assert(TShort::kFields < TLong::kFields, "the location follows the fixed fields");
    // Even if every head and body field were full-size text plus one separator, the order would
    // fit the payload. Writing therefore needs no runtime length check.
    static_assert((NetInfo::kFields + TLong::kFields) * (QUINTARA_TEXT_SIZE + 1) < OutFrame::kPayloadRoom,
                  "an order's message always fits its frame");
    // Built once per template instantiation, on its first call, from the tables passed then. Each
    // instantiation must therefore always be called with the same head and body tables.
    static const MemberPositions<NetInfo::kFields> headAt(head);
    static const MemberPositions<TLong::kFields> bodyAt(body);
    // Without a location only the fixed fields are sent; with one, every field, the location last.
    const size_t items = location.empty() ? TShort::kFields : TLong::kFields;
    OutFrame frame;
    // The writer reads members of f at the offsets the position tables give and writes their text
    // straight into the frame's payload.
    MemberTextWriter writer(reinterpret_cast<char*>(frame.Payload()), f);
    // items is how many body fields are actually written. For an insert, that is 24 without a
    // location, or 38 with "AB", the location then going in field 37.
    const OrderShape shape{code, kKind, program, programPosition, TLong::kFields, items, location};
    const size_t length = WriteOrderText(writer, headAt, bodyAt, shape);
    // The send's outcome and f's ErrorMsg go to SendResult, which produces the return value.
    return SendResult(SendWritten(frame, length), f->ErrorMsg);
}

// requestId is not sent with orders. LocalNo goes to head position 1 instead.
int CFutureApiImp::ReqOrderInsert(CFutureReqOrderInsertField* f, int /*requestId*/) {
    // IsProgram 0 sends "P" and 1 sends "C". Any other value, such as 2, is refused before
    // anything is written.
    const char* program = f->IsProgram == 0 ? "P" : f->IsProgram == 1 ? "C" : nullptr;
    if (program == nullptr) return Refuse(f->ErrorMsg, "The IsProgram value is invalid.");
    const std::string_view location = HP::FieldView(f->OrgOrderLocationID);
    if (!ValidLocation(location)) return Refuse(f->ErrorMsg, kBadLocation);
    // Each order picks its short and long body records, and the long one is used only when a
    // location is given.
    return SendOrder<FUTURE::OrderInfo, FUTURE::OrderInfoWithLocation>(f, OrvikCode::ORDER001, kInsertHead, kInsertBody,
                                                                       program, kInsertProgramPosition, location);
}

int CFutureApiImp::ReqOrderModify(CFutureReqOrderModifyField* f, int /*requestId*/) {
    const std::string_view location = HP::FieldView(f->OrgOrderLocationID);
    if (!ValidLocation(location)) return Refuse(f->ErrorMsg, kBadLocation);
    // The same as insert, minus the IsProgram check. The program letter is fixed at "P".
    return SendOrder<FUTURE::ModifyInfo, FUTURE::ModifyInfoWithLocation>(
        f, OrvikCode::MODIFY01, kModifyHead, kModifyBody, "P", kModifyProgramPosition, location);
}

int CFutureApiImp::ReqOrderCancel(CFutureReqOrderCancelField* f, int /*requestId*/) {
    const std::string_view location = HP::FieldView(f->OrgOrderLocationID);
    if (!ValidLocation(location)) return Refuse(f->ErrorMsg, kBadLocation);
    // Cancel orders also fix the program letter at "P".
    return SendOrder<FUTURE::CancelInfo, FUTURE::CancelInfoWithLocation>(
        f, OrvikCode::CANCEL01, kCancelHead, kCancelBody, "P", kCancelProgramPosition, location);
}

// ---- the fill and total-position queries (one per second each) ----

int CFutureApiImp::ReqQryTrade(CFutureQryTradeField* f, int requestId) {
    // A throttled call returns 0 without sending. ErrorMsg is passed to Throttled.
    if (!Throttled(m_qryTradeThrottle, f->ErrorMsg)) return 0;
    const IntText id(requestId);
    NetInfo head;
    // Field 3 is set after QueryHead, so what goes out there is the struct's HeadField3.
    QueryHead(head, OrvikCode::FILLLIST, id);
    head.m_strField[3] = HP::FieldView(f->HeadField3);
    FUTURE::FilledSearchInfo body;
    // Only body items 2 and 4 come from the struct.
    body.m_item[2] = HP::FieldView(f->Item02);
    body.m_item[4] = HP::FieldView(f->Item04);
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}

// The kind code goes to head field 3 here; head field 8 stays empty.
int CFutureApiImp::ReqQryTotalPosition(CFutureQryTotalPositionField* f, int requestId) {
    // This throttle is separate from the fill query's, so one query does not hold back the other.
    if (!Throttled(m_qryTotalPositionThrottle, f->ErrorMsg)) return 0;
    const IntText id(requestId);
    NetInfo head;
    // The head is filled by hand rather than by QueryHead, with the request id in field 10 and the
    // account in field 5.
    head.m_strField[0] = OrvikCode::SEARCHHT;
    head.m_strField[3] = kKind;
    head.m_strField[5] = HP::FieldView(f->AccountNo);
    head.m_strField[10] = id.View();
    return SendResult(SendMessage(head), f->ErrorMsg);
}

void CFutureApiImp::OnCommandQryTotalPosition() {
    // kCommands routes "SEARCHHT" answers here. Each record is read as an OrderStatusInfo and
    // delivered under rules whose table omits LocalNo.
    DeliverTo<FUTURE::OrderStatusInfo>(FutureAnswers::kQryTotalPosition, &IFutureEvent::OnRspQryTotalPosition);
}

// ---- reference data (the requests' heads and bodies are in refdata/FutureRefData) ----

int CFutureApiImp::ReqQryCommodity(CFutureQryCommodityField* f, int requestId) {
    const IntText id(requestId);
    NetInfo head;
    // The reference-data queries have no throttle.
    FutureRefData::CommodityQuery(head, *f, id.View());
    return SendResult(SendMessage(head), f->ErrorMsg);
}

int CFutureApiImp::ReqQryExchangeTime(CFutureQryExchangeTimeField* f, int requestId) {
    const IntText id(requestId);
    NetInfo head;
    FutureRefData::ExchangeTimeQuery(head, id.View());
    return SendResult(SendMessage(head), f->ErrorMsg);
}

int CFutureApiImp::ReqQryCommodityTime(CFutureQryCommodityTimeField* f, int requestId) {
    const IntText id(requestId);
    NetInfo head;
    FUTURE::ReqCommSumWin body;
    FutureRefData::CommodityTimeQuery(head, body, *f, id.View());
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}

int CFutureApiImp::ReqQryStrategy(CFutureQryStrategyField* f, int requestId) {
    const IntText id(requestId);
    NetInfo head;
    FUTURE::UseContractInfo body;
    FutureRefData::StrategyQuery(head, body, *f, id.View());
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}

int CFutureApiImp::ReqQryInstrument(CFutureQryInstrumentField* f, int requestId) {
    // An empty ExchangeNo is refused before the account is read or anything is built.
    if (f->ExchangeNo[0] == '\0') return Refuse(f->ErrorMsg, "ExchangeNo 不能为空.");
    // Copies the current account as a std::string for InstrumentQuery to use.
    const std::string account = m_strAccount.Get();
    const IntText id(requestId);
    // HeadField2 is an integer member and is sent as text.
    const IntText headField2(f->HeadField2);
    NetInfo head;
    FUTURE::UseContractInfo body;
    FutureRefData::InstrumentQuery(head, body, *f, id.View(), headField2.View(), account);
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}

int CFutureApiImp::ReqQryStrategyDetail(CFutureQryStrategyDetailField* f, int requestId) {
    const IntText id(requestId);
    NetInfo head;
    FUTURE::StartegyDetailRequest body;
    // Like the strategy query, but with the StartegyDetailRequest body.
    FutureRefData::StrategyDetailQuery(head, body, *f, id.View());
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}
