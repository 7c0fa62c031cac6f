/*
 * Tables that map positions of received stock records to members of the API's structs, exported as
 * StockAnswers' tables and DataRules. QF_TEXT, QF_REAL, QF_INT and QF_INTREAL read a body position
 * as text, real, integer or integer-as-real. QF_HEAD reads a head field. Each DataRules pairs a
 * mode with a body table and, for order answers, a head table taken from TradingAnswers. Only the
 * cancel rule adds an error code and text.
 */
#include "stock/StockAnswers.h"

#include <cstddef>

#include "QuintaraApi.h"
#include "trading/TradingAnswers.h"

using namespace Quintara;

namespace {

// Every position 0 to 45 of the 46-position LoginResponseInfo is read as text. VerifyStep at 35
// and SetAnswerStep at 37 must match kVerifyStepItem and kSetAnswerStepItem in StockKind.
const FieldMap kLoginInfoRows[] = {
    QF_TEXT(CStockUserLoginInfoField, AccountNo, 0),     QF_TEXT(CStockUserLoginInfoField, LoginField01, 1),
    QF_TEXT(CStockUserLoginInfoField, LoginField02, 2),  QF_TEXT(CStockUserLoginInfoField, LoginField03, 3),
    QF_TEXT(CStockUserLoginInfoField, LoginField04, 4),  QF_TEXT(CStockUserLoginInfoField, LoginField05, 5),
    QF_TEXT(CStockUserLoginInfoField, LoginField06, 6),  QF_TEXT(CStockUserLoginInfoField, LoginField07, 7),
    QF_TEXT(CStockUserLoginInfoField, LoginField08, 8),  QF_TEXT(CStockUserLoginInfoField, LoginField09, 9),
    QF_TEXT(CStockUserLoginInfoField, LoginField10, 10), QF_TEXT(CStockUserLoginInfoField, LoginField11, 11),
    QF_TEXT(CStockUserLoginInfoField, LoginField12, 12), QF_TEXT(CStockUserLoginInfoField, LoginField13, 13),
    QF_TEXT(CStockUserLoginInfoField, LoginField14, 14), QF_TEXT(CStockUserLoginInfoField, LoginField15, 15),
    QF_TEXT(CStockUserLoginInfoField, LoginField16, 16), QF_TEXT(CStockUserLoginInfoField, LoginField17, 17),
    QF_TEXT(CStockUserLoginInfoField, LoginField18, 18), QF_TEXT(CStockUserLoginInfoField, LoginField19, 19),
    QF_TEXT(CStockUserLoginInfoField, LoginField20, 20), QF_TEXT(CStockUserLoginInfoField, LoginField21, 21),
    QF_TEXT(CStockUserLoginInfoField, LoginField22, 22), QF_TEXT(CStockUserLoginInfoField, LoginField23, 23),
    QF_TEXT(CStockUserLoginInfoField, LoginField24, 24), QF_TEXT(CStockUserLoginInfoField, LoginField25, 25),
    QF_TEXT(CStockUserLoginInfoField, LoginField26, 26), QF_TEXT(CStockUserLoginInfoField, LoginField27, 27),
    QF_TEXT(CStockUserLoginInfoField, LoginField28, 28), QF_TEXT(CStockUserLoginInfoField, LoginField29, 29),
    QF_TEXT(CStockUserLoginInfoField, LoginField30, 30), QF_TEXT(CStockUserLoginInfoField, LoginField31, 31),
    QF_TEXT(CStockUserLoginInfoField, LoginField32, 32), QF_TEXT(CStockUserLoginInfoField, LoginField33, 33),
    QF_TEXT(CStockUserLoginInfoField, LoginField34, 34), QF_TEXT(CStockUserLoginInfoField, VerifyStep, 35),
    QF_TEXT(CStockUserLoginInfoField, LoginField36, 36), QF_TEXT(CStockUserLoginInfoField, SetAnswerStep, 37),
    QF_TEXT(CStockUserLoginInfoField, LoginField38, 38), QF_TEXT(CStockUserLoginInfoField, LoginField39, 39),
    QF_TEXT(CStockUserLoginInfoField, LoginField40, 40), QF_TEXT(CStockUserLoginInfoField, LoginField41, 41),
    QF_TEXT(CStockUserLoginInfoField, LoginField42, 42), QF_TEXT(CStockUserLoginInfoField, LoginField43, 43),
    QF_TEXT(CStockUserLoginInfoField, LoginField44, 44), QF_TEXT(CStockUserLoginInfoField, LoginField45, 45),
};

// UserId and LocalNo come from head fields 8 and 1, the head positions the insert request writes
// them to, not from the body. The body positions used go up to 30 of OrderResponseInfo's 32.
const FieldMap kOrderInsertRows[] = {
    QF_HEAD(CStockOrderField, UserId, 8),   QF_TEXT(CStockOrderField, Item01, 1),
    QF_TEXT(CStockOrderField, SystemNo, 2), QF_HEAD(CStockOrderField, LocalNo, 1),
    QF_TEXT(CStockOrderField, Item04, 4),   QF_TEXT(CStockOrderField, Item08, 8),
    QF_TEXT(CStockOrderField, Item09, 9),   QF_TEXT(CStockOrderField, Item10, 10),
    QF_TEXT(CStockOrderField, Item11, 11),  QF_TEXT(CStockOrderField, Item12, 12),
    QF_TEXT(CStockOrderField, Item16, 16),  QF_TEXT(CStockOrderField, Item18, 18),
    QF_TEXT(CStockOrderField, Item19, 19),  QF_TEXT(CStockOrderField, Item20, 20),
    QF_TEXT(CStockOrderField, Item21, 21),  QF_TEXT(CStockOrderField, Item24, 24),
    QF_TEXT(CStockOrderField, Item25, 25),  QF_TEXT(CStockOrderField, Item26, 26),
    QF_TEXT(CStockOrderField, Item27, 27),  QF_TEXT(CStockOrderField, Item28, 28),
    QF_TEXT(CStockOrderField, Item29, 29),  QF_TEXT(CStockOrderField, Item30, 30),
};

// Differs from the insert rows in two rows only: UserId comes from head field 3 instead of 8, and
// LocalNo from body position 3 instead of head field 1.
const FieldMap kOrderModifyRows[] = {
    QF_HEAD(CStockOrderField, UserId, 3),   QF_TEXT(CStockOrderField, Item01, 1),
    QF_TEXT(CStockOrderField, SystemNo, 2), QF_TEXT(CStockOrderField, LocalNo, 3),
    QF_TEXT(CStockOrderField, Item04, 4),   QF_TEXT(CStockOrderField, Item08, 8),
    QF_TEXT(CStockOrderField, Item09, 9),   QF_TEXT(CStockOrderField, Item10, 10),
    QF_TEXT(CStockOrderField, Item11, 11),  QF_TEXT(CStockOrderField, Item12, 12),
    QF_TEXT(CStockOrderField, Item16, 16),  QF_TEXT(CStockOrderField, Item18, 18),
    QF_TEXT(CStockOrderField, Item19, 19),  QF_TEXT(CStockOrderField, Item20, 20),
    QF_TEXT(CStockOrderField, Item21, 21),  QF_TEXT(CStockOrderField, Item24, 24),
    QF_TEXT(CStockOrderField, Item25, 25),  QF_TEXT(CStockOrderField, Item26, 26),
    QF_TEXT(CStockOrderField, Item27, 27),  QF_TEXT(CStockOrderField, Item28, 28),
    QF_TEXT(CStockOrderField, Item29, 29),  QF_TEXT(CStockOrderField, Item30, 30),
};

// LocalNo comes from head field 1. Every other row reads a body position, up to 17 of
// CancelResponseInfo's 19.
const FieldMap kCancelRows[] = {
    QF_TEXT(CStockCancelField, UserId, 0),   QF_TEXT(CStockCancelField, AccountNo, 1),
    QF_TEXT(CStockCancelField, SystemNo, 2), QF_HEAD(CStockCancelField, LocalNo, 1),
    QF_TEXT(CStockCancelField, Item03, 3),   QF_TEXT(CStockCancelField, Item04, 4),
    QF_TEXT(CStockCancelField, Item05, 5),   QF_TEXT(CStockCancelField, Item06, 6),
    QF_TEXT(CStockCancelField, Item07, 7),   QF_TEXT(CStockCancelField, Item08, 8),
    QF_TEXT(CStockCancelField, Item09, 9),   QF_TEXT(CStockCancelField, Item10, 10),
    QF_TEXT(CStockCancelField, Item11, 11),  QF_TEXT(CStockCancelField, Item13, 13),
    QF_TEXT(CStockCancelField, Item15, 15),  QF_TEXT(CStockCancelField, Item16, 16),
    QF_TEXT(CStockCancelField, Item17, 17),
};

// All 24 positions of FilledResponseInfo, read one to one as text. The fill push and the fill
// query both use this table.
const FieldMap kTradeRows[] = {
    QF_TEXT(CStockTradeField, Item00, 0),  QF_TEXT(CStockTradeField, Item01, 1),  QF_TEXT(CStockTradeField, Item02, 2),
    QF_TEXT(CStockTradeField, Item03, 3),  QF_TEXT(CStockTradeField, Item04, 4),  QF_TEXT(CStockTradeField, Item05, 5),
    QF_TEXT(CStockTradeField, Item06, 6),  QF_TEXT(CStockTradeField, Item07, 7),  QF_TEXT(CStockTradeField, Item08, 8),
    QF_TEXT(CStockTradeField, Item09, 9),  QF_TEXT(CStockTradeField, Item10, 10), QF_TEXT(CStockTradeField, Item11, 11),
    QF_TEXT(CStockTradeField, Item12, 12), QF_TEXT(CStockTradeField, Item13, 13), QF_TEXT(CStockTradeField, Item14, 14),
    QF_TEXT(CStockTradeField, Item15, 15), QF_TEXT(CStockTradeField, Item16, 16), QF_TEXT(CStockTradeField, Item17, 17),
    QF_TEXT(CStockTradeField, Item18, 18), QF_TEXT(CStockTradeField, Item19, 19), QF_TEXT(CStockTradeField, Item20, 20),
    QF_TEXT(CStockTradeField, Item21, 21), QF_TEXT(CStockTradeField, Item22, 22), QF_TEXT(CStockTradeField, Item23, 23),
};

// Position 19 of the 23 positions has no row. The macro on each row decides how that position is
// converted, so changing the type of a member means changing its row's macro too.
const FieldMap kPositionRows[] = {
    QF_TEXT(CStockPositionField, Item00, 0),     QF_TEXT(CStockPositionField, Item01, 1),
    QF_TEXT(CStockPositionField, Item02, 2),     QF_TEXT(CStockPositionField, Item03, 3),
    QF_REAL(CStockPositionField, Item04, 4),     QF_INT(CStockPositionField, Item05, 5),
    QF_INT(CStockPositionField, Item06, 6),      QF_INT(CStockPositionField, Item07, 7),
    QF_REAL(CStockPositionField, Item08, 8),     QF_REAL(CStockPositionField, Item09, 9),
    QF_INT(CStockPositionField, Item10, 10),     QF_INT(CStockPositionField, Item11, 11),
    QF_TEXT(CStockPositionField, Item12, 12),    QF_REAL(CStockPositionField, Item13, 13),
    QF_INT(CStockPositionField, Item14, 14),     QF_INT(CStockPositionField, Item15, 15),
    QF_INT(CStockPositionField, Item16, 16),     QF_INT(CStockPositionField, Item17, 17),
    QF_INT(CStockPositionField, Item18, 18),     QF_INT(CStockPositionField, Item20, 20),
    QF_INTREAL(CStockPositionField, Item21, 21), QF_INTREAL(CStockPositionField, Item22, 22),
};

// Only the capital query (AccountResponseInfo) uses these rows; the capital push uses
// TradingAnswers' shared rows. Positions 14, 15, 16 and 24 have no row. The rows are not in
// position order, so look one up by its number, not by where it sits in the list.
const FieldMap kAccountRows[] = {
    QF_TEXT(CStockAccountField, Item00, 0),  QF_TEXT(CStockAccountField, Item05, 5),
    QF_TEXT(CStockAccountField, Item06, 6),  QF_TEXT(CStockAccountField, Item07, 7),
    QF_TEXT(CStockAccountField, Item09, 9),  QF_TEXT(CStockAccountField, Item08, 8),
    QF_TEXT(CStockAccountField, Item10, 10), QF_TEXT(CStockAccountField, Item12, 12),
    QF_TEXT(CStockAccountField, Item11, 11), QF_TEXT(CStockAccountField, Item02, 2),
    QF_TEXT(CStockAccountField, Item04, 4),  QF_TEXT(CStockAccountField, Item03, 3),
    QF_TEXT(CStockAccountField, Item13, 13), QF_TEXT(CStockAccountField, Item18, 18),
    QF_REAL(CStockAccountField, Item19, 19), QF_REAL(CStockAccountField, Item17, 17),
    QF_REAL(CStockAccountField, Item20, 20), QF_REAL(CStockAccountField, Item21, 21),
    QF_REAL(CStockAccountField, Item22, 22), QF_REAL(CStockAccountField, Item23, 23),
    QF_REAL(CStockAccountField, Item25, 25), QF_TEXT(CStockAccountField, Item01, 1),
    QF_REAL(CStockAccountField, Item26, 26), QF_REAL(CStockAccountField, Item27, 27),
    QF_REAL(CStockAccountField, Item28, 28), QF_REAL(CStockAccountField, Item29, 29),
    QF_REAL(CStockAccountField, Item30, 30), QF_REAL(CStockAccountField, Item31, 31),
    QF_REAL(CStockAccountField, Item32, 32), QF_REAL(CStockAccountField, Item33, 33),
    QF_REAL(CStockAccountField, Item34, 34), QF_REAL(CStockAccountField, Item35, 35),
    QF_REAL(CStockAccountField, Item36, 36), QF_REAL(CStockAccountField, Item37, 37),
    QF_REAL(CStockAccountField, Item38, 38), QF_REAL(CStockAccountField, Item39, 39),
    QF_REAL(CStockAccountField, Item40, 40),
};

}  // namespace

namespace StockAnswers {

using TradingAnswers::kList;
using TradingAnswers::kSingle;

// A bare table, not DataRules, because the login handler reads these records itself.
const FieldTable kLoginInfo = MakeTable(kLoginInfoRows);
// The single-record order answer: the body through the stock rows, the head through the rows
// shared with futures.
const DataRules kOrderInsert{kSingle, MakeTable(kOrderInsertRows),
                             MakeTable(TradingAnswers::kOrderHeadRows<CStockOrderField>)};
const DataRules kOrderModify{kSingle, MakeTable(kOrderModifyRows),
                             MakeTable(TradingAnswers::kOrderHeadRows<CStockOrderField>)};
// The only rule with an extra code, 90006, and text, which say the array is empty. This is the
// rule's answer for a reply that carries no record.
const DataRules kOrderCancel{kSingle, MakeTable(kCancelRows),
                             MakeTable(TradingAnswers::kCancelHeadRows<CStockCancelField>), 90006, "数组为空"};
// The fill push is a list and shares its rows with the fill query below.
const DataRules kFilled{kList, MakeTable(kTradeRows)};
// The capital push is a single record described by the shared TradingAnswers rows.
const DataRules kCapital{kSingle, MakeTable(TradingAnswers::kCapitalRows<CStockCapitalField>)};
// The same position rows serve both the single-record push here and the list query below.
const DataRules kPosition{kSingle, MakeTable(kPositionRows)};
const DataRules kQryTrade{kList, MakeTable(kTradeRows)};
const DataRules kQryCapital{kList, MakeTable(kAccountRows)};
const DataRules kQryPosition{kList, MakeTable(kPositionRows)};

}  // namespace StockAnswers
