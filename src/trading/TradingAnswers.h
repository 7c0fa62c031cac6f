#pragma once

#include <cstddef>

#include "api/AnswerDelivery.h"
#include "api/FieldMap.h"

// The answers whose records fill the same members in stock and futures, described once over the
// kind's data struct T (a CStock...Field or CFuture...Field): the record (and head) to struct rows,
// and the delivery rules where those are the same too. A kind names them with its own structs,
// for example TradingAnswers::kGetQuestion<Quintara::CStockQuestionField>.
namespace TradingAnswers {

inline constexpr bool kList = true;
inline constexpr bool kSingle = false;

// The head fields of an order answer: system and local number.
template <class TOrder>
inline constexpr FieldMap kOrderHeadRows[] = {
    QF_HEAD(TOrder, SystemNo, 2),
    QF_HEAD(TOrder, LocalNo, 1),
};

// The head fields of a cancel answer without a record.
template <class TCancel>
inline constexpr FieldMap kCancelHeadRows[] = {
    QF_HEAD(TCancel, UserId, 8),  QF_HEAD(TCancel, AccountNo, 5), QF_HEAD(TCancel, SystemNo, 2),
    QF_HEAD(TCancel, LocalNo, 1), QF_HEAD(TCancel, Item05, 6),
};

// An order status record (its first row, LocalNo from the head, is left out where a kind says so).
template <class TStatus>
inline constexpr FieldMap kOrderStatusRows[] = {
    QF_HEAD(TStatus, LocalNo, 1), QF_TEXT(TStatus, Item00, 0),  QF_TEXT(TStatus, Item01, 1),
    QF_TEXT(TStatus, Item02, 2),  QF_INT(TStatus, Item03, 3),   QF_INT(TStatus, Item04, 4),
    QF_REAL(TStatus, Item05, 5),  QF_INT(TStatus, Item06, 6),   QF_REAL(TStatus, Item07, 7),
    QF_REAL(TStatus, Item08, 8),  QF_INT(TStatus, Item09, 9),   QF_REAL(TStatus, Item10, 10),
    QF_REAL(TStatus, Item11, 11), QF_TEXT(TStatus, Item12, 12), QF_REAL(TStatus, Item13, 13),
    QF_INT(TStatus, Item14, 14),  QF_TEXT(TStatus, Item15, 15), QF_TEXT(TStatus, Item16, 16),
    QF_REAL(TStatus, Item17, 17), QF_REAL(TStatus, Item18, 18), QF_REAL(TStatus, Item19, 19),
    QF_REAL(TStatus, Item20, 20),
};

// A capital push.
template <class TCapital>
inline constexpr FieldMap kCapitalRows[] = {
    QF_TEXT(TCapital, Item14, 14), QF_TEXT(TCapital, Item00, 0),  QF_TEXT(TCapital, Item01, 1),
    QF_REAL(TCapital, Item02, 2),  QF_REAL(TCapital, Item03, 3),  QF_REAL(TCapital, Item04, 4),
    QF_REAL(TCapital, Item05, 5),  QF_REAL(TCapital, Item06, 6),  QF_REAL(TCapital, Item07, 7),
    QF_REAL(TCapital, Item08, 8),  QF_REAL(TCapital, Item09, 9),  QF_REAL(TCapital, Item10, 10),
    QF_INT(TCapital, Item11, 11),  QF_REAL(TCapital, Item12, 12), QF_REAL(TCapital, Item13, 13),
    QF_REAL(TCapital, Item15, 15), QF_REAL(TCapital, Item16, 16), QF_REAL(TCapital, Item17, 17),
    QF_REAL(TCapital, Item18, 18), QF_TEXT(TCapital, Item19, 19), QF_TEXT(TCapital, Item20, 20),
    QF_TEXT(TCapital, Item21, 21), QF_INT(TCapital, Item22, 22),  QF_INT(TCapital, Item23, 23),
    QF_REAL(TCapital, Item24, 24), QF_INT(TCapital, Item25, 25),  QF_REAL(TCapital, Item26, 26),
    QF_REAL(TCapital, Item27, 27), QF_INT(TCapital, Item28, 28),  QF_REAL(TCapital, Item29, 29),
    QF_REAL(TCapital, Item30, 30), QF_TEXT(TCapital, Item31, 31), QF_REAL(TCapital, Item32, 32),
    QF_REAL(TCapital, Item33, 33), QF_REAL(TCapital, Item34, 34), QF_REAL(TCapital, Item35, 35),
    QF_REAL(TCapital, Item36, 36), QF_REAL(TCapital, Item37, 37), QF_REAL(TCapital, Item38, 38),
    QF_REAL(TCapital, Item39, 39), QF_REAL(TCapital, Item40, 40), QF_REAL(TCapital, Item41, 41),
    QF_REAL(TCapital, Item42, 42), QF_REAL(TCapital, Item43, 43), QF_REAL(TCapital, Item44, 44),
    QF_REAL(TCapital, Item45, 45),
};

// A record of the order query's answer.
template <class TOrderList>
inline constexpr FieldMap kOrderListRows[] = {
    QF_TEXT(TOrderList, Item00, 0),  QF_TEXT(TOrderList, Item01, 1),  QF_TEXT(TOrderList, SystemNo, 2),
    QF_TEXT(TOrderList, LocalNo, 3), QF_TEXT(TOrderList, Item04, 4),  QF_TEXT(TOrderList, Item08, 8),
    QF_TEXT(TOrderList, Item09, 9),  QF_TEXT(TOrderList, Item10, 10), QF_TEXT(TOrderList, Item11, 11),
    QF_TEXT(TOrderList, Item12, 12), QF_TEXT(TOrderList, Item13, 13), QF_TEXT(TOrderList, Item14, 14),
    QF_TEXT(TOrderList, Item16, 16), QF_TEXT(TOrderList, Item18, 18), QF_TEXT(TOrderList, Item19, 19),
    QF_TEXT(TOrderList, Item20, 20), QF_TEXT(TOrderList, Item21, 21), QF_TEXT(TOrderList, Item23, 23),
    QF_TEXT(TOrderList, Item24, 24), QF_TEXT(TOrderList, Item25, 25), QF_TEXT(TOrderList, Item26, 26),
    QF_TEXT(TOrderList, Item27, 27), QF_TEXT(TOrderList, Item28, 28), QF_TEXT(TOrderList, Item29, 29),
    QF_TEXT(TOrderList, Item30, 30), QF_TEXT(TOrderList, Item31, 31),
};

// The security questions.
template <class TQuestion>
inline constexpr FieldMap kQuestionRows[] = {
    QF_TEXT(TQuestion, QuestionField1, 0),
    QF_TEXT(TQuestion, QuestionField2, 1),
    QF_TEXT(TQuestion, QuestionField3, 2),
    QF_TEXT(TQuestion, QuestionField4, 3),
};

// The password change's answer.
template <class TPassword>
inline constexpr FieldMap kPasswordRows[] = {
    QF_TEXT(TPassword, PwsField1, 0),
    QF_TEXT(TPassword, PwsField2, 1),
    QF_TEXT(TPassword, PwsField3, 2),
};

// The version query's answer.
template <class TVersion>
inline constexpr FieldMap kVersionRows[] = {
    QF_TEXT(TVersion, VersionField00, 0), QF_TEXT(TVersion, VersionField01, 1), QF_TEXT(TVersion, VersionField02, 2),
    QF_TEXT(TVersion, VersionField03, 3), QF_TEXT(TVersion, VersionField04, 4),
};

// A currency.
template <class TCurrency>
inline constexpr FieldMap kCurrencyRows[] = {
    QF_TEXT(TCurrency, CurrencyField00, 0), QF_INT(TCurrency, CurrencyField01, 1),
    QF_REAL(TCurrency, CurrencyField02, 2), QF_TEXT(TCurrency, CurrencyField03, 3),
    QF_TEXT(TCurrency, CurrencyField04, 4),
};

// An exchange.
template <class TExchange>
inline constexpr FieldMap kExchangeRows[] = {
    QF_TEXT(TExchange, ExchangeField00, 0),
    QF_TEXT(TExchange, ExchangeField01, 1),
    QF_TEXT(TExchange, ExchangeField02, 2),
    QF_TEXT(TExchange, ExchangeField03, 3),
};

// Delivery rules.
// "SYSTEMNO": whatever the body holds, only the head's system and local numbers are delivered.
template <class TOrder>
inline constexpr DataRules kSystemNo{kSingle, MakeTable(kOrderHeadRows<TOrder>), MakeTable(kOrderHeadRows<TOrder>)};
template <class TStatus>
inline constexpr DataRules kOrderStatus{kList, MakeTable(kOrderStatusRows<TStatus>)};
template <class TOrderList>
inline constexpr DataRules kQryOrder{kList, MakeTable(kOrderListRows<TOrderList>)};
template <class TQuestion>
inline constexpr DataRules kGetQuestion{kList, MakeTable(kQuestionRows<TQuestion>)};
template <class TPassword>
inline constexpr DataRules kPasswordUpdate{kSingle, MakeTable(kPasswordRows<TPassword>)};
template <class TVersion>
inline constexpr DataRules kQryVersion{kSingle, MakeTable(kVersionRows<TVersion>)};
template <class TCurrency>
inline constexpr DataRules kQryCurrency{kList, MakeTable(kCurrencyRows<TCurrency>)};
template <class TExchange>
inline constexpr DataRules kQryExchange{kList, MakeTable(kExchangeRows<TExchange>)};

}  // namespace TradingAnswers
