/*
 * Holds the record-to-struct tables and delivery rules for the futures answers and pushes whose
 * layout differs from stock. Each FieldMap row ties a struct member to a record item (QF_TEXT,
 * QF_REAL or QF_INT) or to a head field (QF_HEAD). MakeTable wraps a row array as a FieldTable. A
 * DataRules entry pairs the body mode (kSingle or kList) with a body table and may add a head
 * table for the error and empty cases, an error code and text, and an IsLast flag. FutureKind
 * wraps these rules with their wire records in AnswerOf types that the trading layer delivers.
 */
#include "future/FutureAnswers.h"

#include <cstddef>

#include "QuintaraFutureApi.h"
#include "trading/TradingAnswers.h"

using namespace Quintara;

namespace {

// Items 0 to 23 fill LoginField00-style members of the same number, but from item 24 on, member
// names and items part ways. VerifyStep at 25 and SetAnswerStep at 27 must match kVerifyStepItem
// and kSetAnswerStepItem. The highest item, 34, is the last of LoginResponseInfo's 35 fields.
const FieldMap kLoginInfoRows[] = {
    QF_TEXT(CFutureUserLoginInfoField, AccountNo, 0),     QF_TEXT(CFutureUserLoginInfoField, LoginField01, 1),
    QF_TEXT(CFutureUserLoginInfoField, LoginField02, 2),  QF_TEXT(CFutureUserLoginInfoField, LoginField03, 3),
    QF_TEXT(CFutureUserLoginInfoField, LoginField04, 4),  QF_TEXT(CFutureUserLoginInfoField, LoginField05, 5),
    QF_TEXT(CFutureUserLoginInfoField, LoginField06, 6),  QF_TEXT(CFutureUserLoginInfoField, LoginField07, 7),
    QF_TEXT(CFutureUserLoginInfoField, LoginField08, 8),  QF_TEXT(CFutureUserLoginInfoField, LoginField09, 9),
    QF_TEXT(CFutureUserLoginInfoField, LoginField10, 10), QF_TEXT(CFutureUserLoginInfoField, LoginField11, 11),
    QF_TEXT(CFutureUserLoginInfoField, LoginField12, 12), QF_TEXT(CFutureUserLoginInfoField, LoginField13, 13),
    QF_TEXT(CFutureUserLoginInfoField, LoginField14, 14), QF_TEXT(CFutureUserLoginInfoField, LoginField15, 15),
    QF_TEXT(CFutureUserLoginInfoField, LoginField16, 16), QF_TEXT(CFutureUserLoginInfoField, LoginField17, 17),
    QF_TEXT(CFutureUserLoginInfoField, LoginField18, 18), QF_TEXT(CFutureUserLoginInfoField, LoginField19, 19),
    QF_TEXT(CFutureUserLoginInfoField, LoginField20, 20), QF_TEXT(CFutureUserLoginInfoField, LoginField21, 21),
    QF_TEXT(CFutureUserLoginInfoField, LoginField22, 22), QF_TEXT(CFutureUserLoginInfoField, LoginField23, 23),
    QF_TEXT(CFutureUserLoginInfoField, LoginField30, 24), QF_TEXT(CFutureUserLoginInfoField, VerifyStep, 25),
    QF_TEXT(CFutureUserLoginInfoField, LoginField36, 26), QF_TEXT(CFutureUserLoginInfoField, SetAnswerStep, 27),
    QF_TEXT(CFutureUserLoginInfoField, LoginField38, 28), QF_TEXT(CFutureUserLoginInfoField, LoginField39, 29),
    QF_TEXT(CFutureUserLoginInfoField, LoginField40, 30), QF_TEXT(CFutureUserLoginInfoField, LoginField41, 31),
    QF_TEXT(CFutureUserLoginInfoField, LoginField42, 32), QF_TEXT(CFutureUserLoginInfoField, LoginField43, 33),
    QF_TEXT(CFutureUserLoginInfoField, LoginField45, 34),
};

// UserId comes from head field 8 and LocalNo from head field 1, where kInsertHead put them in the
// request. Items 24 to 33 arrive empty unless the record has all 34 fields, because
// OrderResponseInfo::ReadString clears them.
const FieldMap kOrderInsertRows[] = {
    QF_HEAD(CFutureOrderField, UserId, 8),   QF_TEXT(CFutureOrderField, Item01, 1),
    QF_TEXT(CFutureOrderField, SystemNo, 2), QF_HEAD(CFutureOrderField, LocalNo, 1),
    QF_TEXT(CFutureOrderField, Item04, 4),   QF_TEXT(CFutureOrderField, Item08, 8),
    QF_TEXT(CFutureOrderField, Item09, 9),   QF_TEXT(CFutureOrderField, Item10, 10),
    QF_TEXT(CFutureOrderField, Item11, 11),  QF_TEXT(CFutureOrderField, Item12, 12),
    QF_TEXT(CFutureOrderField, Item16, 16),  QF_TEXT(CFutureOrderField, Item18, 18),
    QF_TEXT(CFutureOrderField, Item19, 19),  QF_TEXT(CFutureOrderField, Item20, 20),
    QF_TEXT(CFutureOrderField, Item21, 21),  QF_TEXT(CFutureOrderField, Item24, 24),
    QF_TEXT(CFutureOrderField, Item25, 25),  QF_TEXT(CFutureOrderField, Item26, 26),
    QF_TEXT(CFutureOrderField, Item27, 27),  QF_TEXT(CFutureOrderField, Item28, 28),
    QF_TEXT(CFutureOrderField, Item29, 29),  QF_TEXT(CFutureOrderField, Item30, 30),
    QF_TEXT(CFutureOrderField, Item32, 32),  QF_TEXT(CFutureOrderField, Item33, 33),
};

// This differs from the insert rows only in where UserId and LocalNo come from: UserId from head
// field 3, and LocalNo from record item 3 rather than from the head.
const FieldMap kOrderModifyRows[] = {
    QF_HEAD(CFutureOrderField, UserId, 3),   QF_TEXT(CFutureOrderField, Item01, 1),
    QF_TEXT(CFutureOrderField, SystemNo, 2), QF_TEXT(CFutureOrderField, LocalNo, 3),
    QF_TEXT(CFutureOrderField, Item04, 4),   QF_TEXT(CFutureOrderField, Item08, 8),
    QF_TEXT(CFutureOrderField, Item09, 9),   QF_TEXT(CFutureOrderField, Item10, 10),
    QF_TEXT(CFutureOrderField, Item11, 11),  QF_TEXT(CFutureOrderField, Item12, 12),
    QF_TEXT(CFutureOrderField, Item16, 16),  QF_TEXT(CFutureOrderField, Item18, 18),
    QF_TEXT(CFutureOrderField, Item19, 19),  QF_TEXT(CFutureOrderField, Item20, 20),
    QF_TEXT(CFutureOrderField, Item21, 21),  QF_TEXT(CFutureOrderField, Item24, 24),
    QF_TEXT(CFutureOrderField, Item25, 25),  QF_TEXT(CFutureOrderField, Item26, 26),
    QF_TEXT(CFutureOrderField, Item27, 27),  QF_TEXT(CFutureOrderField, Item28, 28),
    QF_TEXT(CFutureOrderField, Item29, 29),  QF_TEXT(CFutureOrderField, Item30, 30),
    QF_TEXT(CFutureOrderField, Item32, 32),  QF_TEXT(CFutureOrderField, Item33, 33),
};

// LocalNo comes from head field 1 and HeadField8 from head field 8. The highest item, 19, is the
// last of CancelResponseInfo's 20 fields.
const FieldMap kCancelRows[] = {
    QF_TEXT(CFutureCancelField, UserId, 0),     QF_TEXT(CFutureCancelField, AccountNo, 1),
    QF_TEXT(CFutureCancelField, SystemNo, 2),   QF_HEAD(CFutureCancelField, LocalNo, 1),
    QF_TEXT(CFutureCancelField, Item03, 3),     QF_TEXT(CFutureCancelField, Item04, 4),
    QF_TEXT(CFutureCancelField, Item05, 5),     QF_TEXT(CFutureCancelField, Item06, 6),
    QF_TEXT(CFutureCancelField, Item07, 7),     QF_TEXT(CFutureCancelField, Item08, 8),
    QF_TEXT(CFutureCancelField, Item09, 9),     QF_TEXT(CFutureCancelField, Item10, 10),
    QF_TEXT(CFutureCancelField, Item11, 11),    QF_TEXT(CFutureCancelField, Item13, 13),
    QF_TEXT(CFutureCancelField, Item15, 15),    QF_TEXT(CFutureCancelField, Item16, 16),
    QF_TEXT(CFutureCancelField, Item17, 17),    QF_TEXT(CFutureCancelField, Item19, 19),
    QF_HEAD(CFutureCancelField, HeadField8, 8),
};

// All 21 items of FilledResponseInfo are read as text. Both the fill push and the fill query use
// this table.
const FieldMap kTradeRows[] = {
    QF_TEXT(CFutureTradeField, Item00, 0),  QF_TEXT(CFutureTradeField, Item01, 1),
    QF_TEXT(CFutureTradeField, Item02, 2),  QF_TEXT(CFutureTradeField, Item03, 3),
    QF_TEXT(CFutureTradeField, Item04, 4),  QF_TEXT(CFutureTradeField, Item05, 5),
    QF_TEXT(CFutureTradeField, Item06, 6),  QF_TEXT(CFutureTradeField, Item07, 7),
    QF_TEXT(CFutureTradeField, Item08, 8),  QF_TEXT(CFutureTradeField, Item09, 9),
    QF_TEXT(CFutureTradeField, Item10, 10), QF_TEXT(CFutureTradeField, Item11, 11),
    QF_TEXT(CFutureTradeField, Item12, 12), QF_TEXT(CFutureTradeField, Item13, 13),
    QF_TEXT(CFutureTradeField, Item14, 14), QF_TEXT(CFutureTradeField, Item15, 15),
    QF_TEXT(CFutureTradeField, Item16, 16), QF_TEXT(CFutureTradeField, Item17, 17),
    QF_TEXT(CFutureTradeField, Item18, 18), QF_TEXT(CFutureTradeField, Item19, 19),
    QF_TEXT(CFutureTradeField, Item20, 20),
};

// Rows are not in item order, and items 14 to 16, 24, and 26 to 32 are not read. Items 17 and up
// are read as QF_REAL, except Item18, which is read as text.
const FieldMap kAccountRows[] = {
    QF_TEXT(CFutureAccountField, Item00, 0),  QF_TEXT(CFutureAccountField, Item05, 5),
    QF_TEXT(CFutureAccountField, Item06, 6),  QF_TEXT(CFutureAccountField, Item07, 7),
    QF_TEXT(CFutureAccountField, Item09, 9),  QF_TEXT(CFutureAccountField, Item08, 8),
    QF_TEXT(CFutureAccountField, Item10, 10), QF_TEXT(CFutureAccountField, Item12, 12),
    QF_TEXT(CFutureAccountField, Item11, 11), QF_TEXT(CFutureAccountField, Item02, 2),
    QF_TEXT(CFutureAccountField, Item04, 4),  QF_TEXT(CFutureAccountField, Item03, 3),
    QF_TEXT(CFutureAccountField, Item13, 13), QF_TEXT(CFutureAccountField, Item18, 18),
    QF_REAL(CFutureAccountField, Item19, 19), QF_REAL(CFutureAccountField, Item17, 17),
    QF_REAL(CFutureAccountField, Item20, 20), QF_REAL(CFutureAccountField, Item21, 21),
    QF_REAL(CFutureAccountField, Item22, 22), QF_REAL(CFutureAccountField, Item23, 23),
    QF_REAL(CFutureAccountField, Item25, 25), QF_TEXT(CFutureAccountField, Item01, 1),
    QF_REAL(CFutureAccountField, Item33, 33), QF_REAL(CFutureAccountField, Item34, 34),
    QF_REAL(CFutureAccountField, Item35, 35), QF_REAL(CFutureAccountField, Item36, 36),
};

// Item 9 is read as QF_INT and items 10, 11 and 14 as QF_REAL. Items 0 to 14 cover all of
// HoldDetailResponseInfo's 15 fields.
const FieldMap kPositionRows[] = {
    QF_TEXT(CFuturePositionField, Item06, 6),  QF_TEXT(CFuturePositionField, Item07, 7),
    QF_TEXT(CFuturePositionField, Item00, 0),  QF_TEXT(CFuturePositionField, Item02, 2),
    QF_TEXT(CFuturePositionField, Item04, 4),  QF_TEXT(CFuturePositionField, Item05, 5),
    QF_TEXT(CFuturePositionField, Item08, 8),  QF_INT(CFuturePositionField, Item09, 9),
    QF_REAL(CFuturePositionField, Item10, 10), QF_TEXT(CFuturePositionField, Item03, 3),
    QF_REAL(CFuturePositionField, Item11, 11), QF_TEXT(CFuturePositionField, Item01, 1),
    QF_TEXT(CFuturePositionField, Item12, 12), QF_TEXT(CFuturePositionField, Item13, 13),
    QF_REAL(CFuturePositionField, Item14, 14),
};

// The order-status record without LocalNo (its first row): position push and total positions.
constexpr FieldTable WithoutFirstRow(const FieldTable& table) {
    // Requires at least one row. A 20-row table becomes 19 rows starting at the second row.
    return FieldTable{table.rows + 1, table.count - 1};
}
// Evaluated at compile time. This depends on LocalNo staying the first row of kOrderStatusRows;
// otherwise a different member is dropped.
constexpr FieldTable kStatusWithoutLocalNo =
    WithoutFirstRow(MakeTable(TradingAnswers::kOrderStatusRows<CFutureOrderStatusField>));

}  // namespace

namespace FutureAnswers {

using TradingAnswers::kList;
using TradingAnswers::kSingle;

// The login table has no DataRules of its own. FutureKind exposes it together with the verify-step
// item positions.
const FieldTable kLoginInfo = MakeTable(kLoginInfoRows);
// The order-head rows fill the struct from the head in the error and empty cases.
const DataRules kOrderInsert{kSingle, MakeTable(kOrderInsertRows),
                             MakeTable(TradingAnswers::kOrderHeadRows<CFutureOrderField>)};
const DataRules kOrderModify{kSingle, MakeTable(kOrderModifyRows),
                             MakeTable(TradingAnswers::kOrderHeadRows<CFutureOrderField>)};
// Only the cancel rules carry a code and text for an answer without a record. They serve both
// "CANCEL01" answers and "CANCST01" notices.
const DataRules kOrderCancel{kSingle, MakeTable(kCancelRows),
                             MakeTable(TradingAnswers::kCancelHeadRows<CFutureCancelField>), 90006, "数组为空"};
// kFilled and kQryTrade use the same table and list mode, but they stay separate objects so that
// each AnswerOf type has its own rules.
const DataRules kFilled{kList, MakeTable(kTradeRows)};
// "ACNTLAST": the record's call carries IsLast false; the error and empty cases carry true.
const DataRules kCapital{kSingle, MakeTable(TradingAnswers::kCapitalRows<CFutureCapitalField>), {}, 0, "", false};
// This is a single-record push, while kQryTotalPosition below reads a list with the same
// LocalNo-less table.
const DataRules kPosition{kSingle, kStatusWithoutLocalNo};
const DataRules kQryTrade{kList, MakeTable(kTradeRows)};
// The capital query reads a list through kAccountRows, while the capital push reads one record
// through the shared kCapitalRows.
const DataRules kQryCapital{kList, MakeTable(kAccountRows)};
const DataRules kQryPosition{kList, MakeTable(kPositionRows)};
const DataRules kQryTotalPosition{kList, kStatusWithoutLocalNo};

}  // namespace FutureAnswers
