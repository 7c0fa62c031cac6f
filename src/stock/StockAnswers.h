#pragma once

#include "api/AnswerDelivery.h"

// How each stock answer and push whose record differs from the futures one reaches the
// application: body mode, the record-to-struct table, the head fields of the error and empty cases,
// and the rule for an answer without a record. (The answers both kinds describe alike are in
// TradingAnswers.)
namespace StockAnswers {

extern const FieldTable kLoginInfo;  // login records (the login handler has its own flow)
extern const DataRules kOrderInsert;
extern const DataRules kOrderModify;
extern const DataRules kOrderCancel;  // "CancStHK" answers and "CancStRe" notices
extern const DataRules kFilled;
extern const DataRules kCapital;
extern const DataRules kPosition;
extern const DataRules kQryTrade;
extern const DataRules kQryCapital;
extern const DataRules kQryPosition;

}  // namespace StockAnswers
