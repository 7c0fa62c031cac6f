/// @file QuintaraStockApi.h
/// Hong Kong and US stock trading: CStockApi and its event interface IStockEvent.
///
/// Request structs are filled by the application: text members are NUL-terminated (read at most to
/// their size); `ErrorMsg` receives the reason when the request returns 0, and on success the struct
/// is left untouched. Data structs handed to callbacks are zero-filled before each record and valid
/// only during the call; `ItemNN` members come from record field NN (or go to body position NN) and
/// are passed through without interpretation: their meaning is the server's. The meanings on
/// quintara-sim are noted where it uses them (share/doc/quintara/quintara-sim.md, "Field map").
#ifndef QUINTARA_STOCK_API_H
#define QUINTARA_STOCK_API_H

#include "QuintaraDefine.h"

namespace Quintara {

// ---------------------------------------------------------------------------------------------
// Response info of every stock answer: ErrorID 0 means success; otherwise ErrorMsg holds the text.
// ---------------------------------------------------------------------------------------------
/// Response info of every stock answer and push: ErrorID 0 means success; otherwise ErrorMsg holds the text.
struct CStockRspInfoField {
    /// 0 on success; otherwise a server code of the stock catalogue or a library code 90001 to 90006 (named in
    /// QuintaraErrors.h).
    int ErrorID;
    char ErrorMsg[256];  ///< Empty on success; otherwise the Chinese text of ErrorID (QuintaraErrors.h has English).
};

// ---------------------------------------------------------------------------------------------
// Request structs. Filled by the application; text members are NUL-terminated (read at most to
// their size). ErrorMsg receives the reason when the request returns 0; on success the struct is
// left untouched.
// ---------------------------------------------------------------------------------------------
/// ReqUserLogin: every member but Reserved and ExtraInfo is required.
struct CStockReqUserLoginField {
    char UserId[256];  ///< The user id.
    char UserPwd[256];  ///< The password.
    char Reserved[256];  ///< Not read by the library.
    char ExtraInfo[256];  ///< Optional extra login information (login record field 3).
    char ComputerName[256];  ///< Name of the computer the application runs on (required).
    char SoftwareName[256];  ///< Name of the application (required).
    char SoftwareVersion[256];  ///< Version of the application (required).
    char AuthorCode[256];  ///< Authorisation code of the application (required).
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqUserLogout: the reserved members are not read.
struct CStockReqUserLogoutField {
    char Reserved1[256];  ///< Not read by the library.
    char Reserved2[256];  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqSafeVerify: answers to the security questions (fields as the server expects).
struct CStockReqSafeVerifyField {
    char VerifyField1[256];  ///< Field 1 of the verification record sent, passed unchanged.
    char VerifyField2[256];  ///< Field 2 of the verification record sent, passed unchanged.
    char VerifyField3[256];  ///< Field 3 of the verification record sent, passed unchanged.
    char VerifyField4[256];  ///< Field 4 of the verification record sent, passed unchanged.
    char VerifyField5[256];  ///< Field 5 of the verification record sent, passed unchanged.
    char VerifyField6[256];  ///< Field 6 of the verification record sent, passed unchanged.
    char VerifyField7[256];  ///< Field 7 of the verification record sent, passed unchanged.
    char VerifyField8[256];  ///< Field 8 of the verification record sent, passed unchanged.
    char VerifyExtra[256];  ///< Sent in head field 2.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqVerifyCode: request for a verification code.
struct CStockReqVerifyCodeField {
    char VerifyField1[256];  ///< Field 1 of the verification record sent, passed unchanged.
    char VerifyField2[256];  ///< Field 2 of the verification record sent, passed unchanged.
    char VerifyField3[256];  ///< Field 3 of the verification record sent, passed unchanged.
    char VerifyField4[256];  ///< Field 4 of the verification record sent, passed unchanged.
    char VerifyField5[256];  ///< Field 5 of the verification record sent, passed unchanged.
    char VerifyField6[256];  ///< Field 6 of the verification record sent, passed unchanged.
    char VerifyField7[256];  ///< Field 7 of the verification record sent, passed unchanged.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqSetVerifyQA: security questions and answers to set.
struct CStockReqSetVerifyQAField {
    char VerifyField1[256];  ///< Field 1 of the verification record sent, passed unchanged.
    char VerifyField2[256];  ///< Field 2 of the verification record sent, passed unchanged.
    char VerifyField3[256];  ///< Field 3 of the verification record sent, passed unchanged.
    char VerifyField4[256];  ///< Field 4 of the verification record sent, passed unchanged.
    char VerifyField5[256];  ///< Field 5 of the verification record sent, passed unchanged.
    char VerifyField6[256];  ///< Field 6 of the verification record sent, passed unchanged.
    char VerifyField7[256];  ///< Field 7 of the verification record sent, passed unchanged.
    char VerifyField8[256];  ///< Field 8 of the verification record sent, passed unchanged.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqGetQuestion: Reserved is not read.
struct CStockReqGetQuestionField {
    int Reserved;  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqOrderInsert: ItemNN members go to body position NN unchanged. An ExchangeNo of exactly
/// "NASD" is sent in the head only.
struct CStockReqOrderInsertField {
    char UserId[256];  ///< The user id.
    char AccountNo[256];  ///< The trading account. Sent in head field 5.
    char LocalNo[256];  ///< The application's own order reference (head field 1); answers and pushes carry it back.
    char ExchangeNo[256];  ///< The exchange (head field 6; in the body too unless it is exactly "NASD").
    char Item06[256];  ///< Sent unchanged at body position 6. On quintara-sim: contract code.
    char Item07[256];  ///< Sent unchanged at body position 7. On quintara-sim: side B or S.
    char Item16[256];  ///< Sent unchanged at body position 16.
    /// Sent unchanged at body position 8. On quintara-sim: limit price (ignored for a market order).
    char Item08[256];
    char Item09[256];  ///< Sent unchanged at body position 9. On quintara-sim: quantity (stocks: whole lots).
    char Item11[256];  ///< Sent unchanged at body position 11. On quintara-sim: order type: L or empty limit, M market.
    char Item14[256];  ///< Sent unchanged at body position 14.
    char Item15[256];  ///< Sent unchanged at body position 15.
    char Item17[256];  ///< Sent unchanged at body position 17.
    char Item18[256];  ///< Sent unchanged at body position 18.
    char Item19[256];  ///< Sent unchanged at body position 19.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqOrderModify.
struct CStockReqOrderModifyField {
    char SystemNo[256];  ///< The server's order number of the order (head field 2).
    char UserId[256];  ///< The user id.
    char LocalNo[256];  ///< The application's own order reference (head field 1); answers and pushes carry it back.
    char AccountNo[256];  ///< The trading account. Sent in head field 5.
    char Item04[256];  ///< Sent unchanged at body position 4.
    char ExchangeNo[256];  ///< The exchange (head field 6; in the body too unless it is exactly "NASD").
    char Item06[256];  ///< Sent unchanged at body position 6.
    char Item07[256];  ///< Sent unchanged at body position 7.
    char Item08[256];  ///< Sent unchanged at body position 8. On quintara-sim: new price (empty: unchanged).
    char Item09[256];  ///< Sent unchanged at body position 9. On quintara-sim: new total quantity (empty: unchanged).
    char Item11[256];  ///< Sent unchanged at body position 11.
    char Item12[256];  ///< Sent unchanged at body position 12.
    char Item14[256];  ///< Sent unchanged at body position 14.
    char Item16[256];  ///< Sent unchanged at body position 16.
    char Item17[256];  ///< Sent unchanged at body position 17.
    char Item18[256];  ///< Sent unchanged at body position 18.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqOrderCancel.
struct CStockReqOrderCancelField {
    char UserId[256];  ///< The user id.
    char LocalNo[256];  ///< The application's own order reference (head field 1); answers and pushes carry it back.
    char AccountNo[256];  ///< The trading account. Sent in head field 5.
    char SystemNo[256];  ///< The server's order number of the order (head field 2).
    char Item06[256];  ///< Sent unchanged at body position 6.
    char ExchangeNo[256];  ///< The exchange (head field 6; in the body too unless it is exactly "NASD").
    char Item08[256];  ///< Sent unchanged at body position 8.
    char Item09[256];  ///< Sent unchanged at body position 9.
    char Item10[256];  ///< Sent unchanged at body position 10.
    char Item11[256];  ///< Sent unchanged at body position 11.
    char Item14[256];  ///< Sent unchanged at body position 14.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqPasswordUpdate: the three password fields as the server expects them.
struct CStockReqPasswordUpdateField {
    char PwsField1[256];  ///< Field 1 of the password record sent, passed unchanged.
    char PwsField2[256];  ///< Field 2 of the password record sent, passed unchanged.
    char PwsField3[256];  ///< Field 3 of the password record sent, passed unchanged.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryTick.
struct CStockQryTickField {
    char Reserved;  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryOrder: Item00 goes to body position 0; the reserved members are not read.
struct CStockQryOrderField {
    char Item00[256];  ///< Sent unchanged at body position 0.
    char Reserved1[256];  ///< Not read by the library.
    char Reserved2[256];  ///< Not read by the library.
    char Reserved3[256];  ///< Not read by the library.
    char Reserved4[256];  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryTrade: Item04 goes to body position 4.
struct CStockQryTradeField {
    char Item04[256];  ///< Sent unchanged at body position 4.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryCapital.
struct CStockQryCapitalField {
    char Reserved;  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryVersion: the user's credentials.
struct CStockQryVersionField {
    char UserId[256];  ///< The user id.
    char UserPwd[256];  ///< The password.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryPosition.
struct CStockQryPositionField {
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryCurrency.
struct CStockQryCurrencyField {
    char Reserved;  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryExchange.
struct CStockQryExchangeField {
    char Reserved[256];  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};
/// ReqQryInstrument: ExchangeNo is required; HeadField1/HeadField2 travel in the message head.
struct CStockQryInstrumentField {
    int HeadField2;  ///< Sent in head field 2 as a decimal number.
    char ExchangeNo[256];  ///< The exchange (required).
    char HeadField1[256];  ///< Sent in head field 1.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};

// ---------------------------------------------------------------------------------------------
// Data structs handed to callbacks: zero-filled before each record, valid only during the call.
// ItemNN members come from record field NN and are passed through without interpretation.
// ---------------------------------------------------------------------------------------------
/// OnRspUserLoginInfo: one login record.
struct CStockUserLoginInfoField {
    char AccountNo[256];  ///< The trading account (login record field 0).
    char LoginField01[256];  ///< Field 1 of the login record (text), passed through unchanged.
    char LoginField02[256];  ///< Field 2 of the login record (text), passed through unchanged.
    char LoginField03[256];  ///< Field 3 of the login record (text), passed through unchanged.
    char LoginField04[256];  ///< Field 4 of the login record (text), passed through unchanged.
    char LoginField05[256];  ///< Field 5 of the login record (text), passed through unchanged.
    char LoginField06[256];  ///< Field 6 of the login record (text), passed through unchanged.
    char LoginField07[256];  ///< Field 7 of the login record (text), passed through unchanged.
    char LoginField08[256];  ///< Field 8 of the login record (text), passed through unchanged.
    char LoginField09[256];  ///< Field 9 of the login record (text), passed through unchanged.
    char LoginField10[256];  ///< Field 10 of the login record (text), passed through unchanged.
    char LoginField11[256];  ///< Field 11 of the login record (text), passed through unchanged.
    char LoginField12[256];  ///< Field 12 of the login record (text), passed through unchanged.
    char LoginField13[256];  ///< Field 13 of the login record (text), passed through unchanged.
    char LoginField14[256];  ///< Field 14 of the login record (text), passed through unchanged.
    char LoginField15[256];  ///< Field 15 of the login record (text), passed through unchanged.
    char LoginField16[256];  ///< Field 16 of the login record (text), passed through unchanged.
    char LoginField17[256];  ///< Field 17 of the login record (text), passed through unchanged.
    char LoginField18[256];  ///< Field 18 of the login record (text), passed through unchanged.
    char LoginField19[256];  ///< Field 19 of the login record (text), passed through unchanged.
    char LoginField20[256];  ///< Field 20 of the login record (text), passed through unchanged.
    char LoginField21[256];  ///< Field 21 of the login record (text), passed through unchanged.
    char LoginField22[256];  ///< Field 22 of the login record (text), passed through unchanged.
    char LoginField23[256];  ///< Field 23 of the login record (text), passed through unchanged.
    char LoginField24[256];  ///< Field 24 of the login record (text), passed through unchanged.
    char LoginField25[256];  ///< Field 25 of the login record (text), passed through unchanged.
    char LoginField26[256];  ///< Field 26 of the login record (text), passed through unchanged.
    char LoginField27[256];  ///< Field 27 of the login record (text), passed through unchanged.
    char LoginField28[256];  ///< Field 28 of the login record (text), passed through unchanged.
    char LoginField29[256];  ///< Field 29 of the login record (text), passed through unchanged.
    char LoginField30[256];  ///< Field 30 of the login record (text), passed through unchanged.
    char LoginField31[256];  ///< Field 31 of the login record (text), passed through unchanged.
    char LoginField32[256];  ///< Field 32 of the login record (text), passed through unchanged.
    char LoginField33[256];  ///< Field 33 of the login record (text), passed through unchanged.
    char LoginField34[256];  ///< Field 34 of the login record (text), passed through unchanged.
    char VerifyStep[256];  ///< Login record field 35: "1" when security verification is required.
    char LoginField36[256];  ///< Field 36 of the login record (text), passed through unchanged.
    char SetAnswerStep[256];  ///< Login record field 37: "1" when the user has set security questions.
    char LoginField38[256];  ///< Field 38 of the login record (text), passed through unchanged.
    char LoginField39[256];  ///< Field 39 of the login record (text), passed through unchanged.
    char LoginField40[256];  ///< Field 40 of the login record (text), passed through unchanged.
    char LoginField41[256];  ///< Field 41 of the login record (text), passed through unchanged.
    char LoginField42[256];  ///< Field 42 of the login record (text), passed through unchanged.
    char LoginField43[256];  ///< Field 43 of the login record (text), passed through unchanged.
    char LoginField44[256];  ///< Field 44 of the login record (text), passed through unchanged.
    char LoginField45[256];  ///< Field 45 of the login record (text), passed through unchanged.
};
/// OnRspGetQuestion: one security question.
struct CStockQuestionField {
    char QuestionField1[256];  ///< Field 1 of the question record (text), passed through unchanged.
    char QuestionField2[256];  ///< Field 2 of the question record (text), passed through unchanged.
    char QuestionField3[256];  ///< Field 3 of the question record (text), passed through unchanged.
    char QuestionField4[256];  ///< Field 4 of the question record (text), passed through unchanged.
};
/// OnRspOrderInsert / OnRspOrderModify.
struct CStockOrderField {
    char UserId[256];  ///< The user.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: account.
    char SystemNo[256];  ///< The server's order number.
    char LocalNo[256];  ///< The application's order reference: match answers and pushes to orders by it.
    char Item04[256];  ///< Record field 4 (text), passed through unchanged. On quintara-sim: exchange.
    char Item08[256];  ///< Record field 8 (text), passed through unchanged. On quintara-sim: contract code.
    char Item09[256];  ///< Record field 9 (text), passed through unchanged. On quintara-sim: side B / S.
    /// Record field 10 (text), passed through unchanged. On quintara-sim: order price (0 for a market order).
    char Item10[256];
    char Item11[256];  ///< Record field 11 (text), passed through unchanged. On quintara-sim: order quantity.
    /// Record field 12 (text), passed through unchanged. On quintara-sim: order status code (1 Queued, 2 PartFilled, 3
    /// Filled, 4 Cancelled, 5 Rejected).
    char Item12[256];
    char Item16[256];  ///< Record field 16 (text), passed through unchanged. On quintara-sim: filled quantity.
    char Item18[256];  ///< Record field 18 (text), passed through unchanged. On quintara-sim: average fill price.
    char Item19[256];  ///< Record field 19 (text), passed through unchanged. On quintara-sim: order type L / M.
    char Item20[256];  ///< Record field 20 (text), passed through unchanged. On quintara-sim: time of the last change.
    char Item21[256];  ///< Record field 21 (text), passed through unchanged. On quintara-sim: status text.
    char Item24[256];  ///< Record field 24 (text), passed through unchanged. On quintara-sim: currency.
    char Item25[256];  ///< Record field 25 (text), passed through unchanged. On quintara-sim: remaining quantity.
    char Item26[256];  ///< Record field 26 (text), passed through unchanged.
    char Item27[256];  ///< Record field 27 (text), passed through unchanged.
    char Item28[256];  ///< Record field 28 (text), passed through unchanged.
    char Item29[256];  ///< Record field 29 (text), passed through unchanged.
    char Item30[256];  ///< Record field 30 (text), passed through unchanged.
};
/// OnRspOrderCancel.
struct CStockCancelField {
    char UserId[256];  ///< The user.
    char AccountNo[256];  ///< The trading account.
    char SystemNo[256];  ///< The server's order number.
    char LocalNo[256];  ///< The application's order reference: match answers and pushes to orders by it.
    char Item03[256];  ///< Record field 3 (text), passed through unchanged. On quintara-sim: the order's LocalNo.
    char Item04[256];  ///< Record field 4 (text), passed through unchanged. On quintara-sim: exchange.
    char Item05[256];  ///< Record field 5 (text), passed through unchanged. On quintara-sim: contract code.
    char Item06[256];  ///< Record field 6 (text), passed through unchanged. On quintara-sim: side.
    char Item07[256];  ///< Record field 7 (text), passed through unchanged. On quintara-sim: order price.
    char Item08[256];  ///< Record field 8 (text), passed through unchanged. On quintara-sim: order quantity.
    char Item09[256];  ///< Record field 9 (text), passed through unchanged. On quintara-sim: quantity cancelled.
    char Item10[256];  ///< Record field 10 (text), passed through unchanged. On quintara-sim: filled quantity.
    char Item11[256];  ///< Record field 11 (text), passed through unchanged. On quintara-sim: order status code (4).
    char Item13[256];  ///< Record field 13 (text), passed through unchanged. On quintara-sim: cancel time.
    char Item15[256];  ///< Record field 15 (text), passed through unchanged. On quintara-sim: status text.
    char Item16[256];  ///< Record field 16 (text), passed through unchanged. On quintara-sim: currency.
    char Item17[256];  ///< Record field 17 (text), passed through unchanged.
};
/// OnRspPasswordUpdate.
struct CStockPasswordField {
    char PwsField1[256];  ///< Field 1 of the password record (text), passed through unchanged.
    char PwsField2[256];  ///< Field 2 of the password record (text), passed through unchanged.
    char PwsField3[256];  ///< Field 3 of the password record (text), passed through unchanged.
};
/// OnPushFilled / OnRspQryTrade. Extra is always empty.
struct CStockTradeField {
    char Item00[256];  ///< Record field 0 (text), passed through unchanged. On quintara-sim: fill number.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: SystemNo of the order.
    char Item02[256];  ///< Record field 2 (text), passed through unchanged. On quintara-sim: LocalNo of the order.
    char Item03[256];  ///< Record field 3 (text), passed through unchanged. On quintara-sim: account.
    char Item04[256];  ///< Record field 4 (text), passed through unchanged. On quintara-sim: exchange.
    char Item05[256];  ///< Record field 5 (text), passed through unchanged. On quintara-sim: contract code.
    char Item06[256];  ///< Record field 6 (text), passed through unchanged. On quintara-sim: side B / S.
    char Item07[256];  ///< Record field 7 (text), passed through unchanged. On quintara-sim: fill price.
    char Item08[256];  ///< Record field 8 (text), passed through unchanged. On quintara-sim: fill quantity.
    char Item09[256];  ///< Record field 9 (text), passed through unchanged. On quintara-sim: fill time.
    char Item10[256];  ///< Record field 10 (text), passed through unchanged. On quintara-sim: currency.
    char Item11[256];  ///< Record field 11 (text), passed through unchanged. On quintara-sim: user.
    char Item12[256];  ///< Record field 12 (text), passed through unchanged. On quintara-sim: commission of this fill.
    char Item13[256];  ///< Record field 13 (text), passed through unchanged.
    char Item14[256];  ///< Record field 14 (text), passed through unchanged.
    char Item15[256];  ///< Record field 15 (text), passed through unchanged.
    char Item16[256];  ///< Record field 16 (text), passed through unchanged.
    char Item17[256];  ///< Record field 17 (text), passed through unchanged.
    char Item18[256];  ///< Record field 18 (text), passed through unchanged.
    char Item19[256];  ///< Record field 19 (text), passed through unchanged.
    char Item20[256];  ///< Record field 20 (text), passed through unchanged.
    char Item21[256];  ///< Record field 21 (text), passed through unchanged.
    char Item22[256];  ///< Record field 22 (text), passed through unchanged.
    char Item23[256];  ///< Record field 23 (text), passed through unchanged.
    char Extra[256];  ///< Always empty: no record field fills it.
};
/// OnPushOrderStatus.
struct CStockOrderStatusField {
    char LocalNo[256];  ///< The application's order reference: match answers and pushes to orders by it.
    char Item00[256];  ///< Record field 0 (text), passed through unchanged. On quintara-sim: SystemNo.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: account.
    char Item02[256];  ///< Record field 2 (text), passed through unchanged. On quintara-sim: contract code.
    int Item03;  ///< Record field 3 (integer), passed through unchanged. On quintara-sim: order status code.
    int Item04;  ///< Record field 4 (integer), passed through unchanged. On quintara-sim: order quantity.
    double Item05;  ///< Record field 5 (number), passed through unchanged. On quintara-sim: order price.
    int Item06;  ///< Record field 6 (integer), passed through unchanged. On quintara-sim: filled quantity.
    double Item07;  ///< Record field 7 (number), passed through unchanged. On quintara-sim: average fill price.
    /// Record field 8 (number), passed through unchanged. On quintara-sim: last fill price (0 when not a fill).
    double Item08;
    /// Record field 9 (integer), passed through unchanged. On quintara-sim: last fill quantity (0 when not a fill).
    int Item09;
    double Item10;  ///< Record field 10 (number), passed through unchanged.
    double Item11;  ///< Record field 11 (number), passed through unchanged.
    char Item12[256];  ///< Record field 12 (text), passed through unchanged. On quintara-sim: side B / S.
    double Item13;  ///< Record field 13 (number), passed through unchanged.
    int Item14;  ///< Record field 14 (integer), passed through unchanged. On quintara-sim: remaining quantity.
    char Item15[256];  ///< Record field 15 (text), passed through unchanged. On quintara-sim: exchange.
    char Item16[256];  ///< Record field 16 (text), passed through unchanged. On quintara-sim: status text.
    double Item17;  ///< Record field 17 (number), passed through unchanged.
    double Item18;  ///< Record field 18 (number), passed through unchanged.
    double Item19;  ///< Record field 19 (number), passed through unchanged.
    double Item20;  ///< Record field 20 (number), passed through unchanged.
};
/// OnPushCapital.
struct CStockCapitalField {
    char Item14[256];  ///< Record field 14 (text), passed through unchanged. On quintara-sim: user.
    char Item00[256];  ///< Record field 0 (text), passed through unchanged. On quintara-sim: account.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: currency.
    double Item02;  ///< Record field 2 (number), passed through unchanged. On quintara-sim: cash balance.
    double Item03;  ///< Record field 3 (number), passed through unchanged. On quintara-sim: available funds.
    double Item04;  ///< Record field 4 (number), passed through unchanged. On quintara-sim: frozen funds.
    /// Record field 5 (number), passed through unchanged. On quintara-sim: market value (futures: margin in use).
    double Item05;
    double Item06;  ///< Record field 6 (number), passed through unchanged. On quintara-sim: net asset value.
    double Item07;  ///< Record field 7 (number), passed through unchanged. On quintara-sim: realised P/L.
    double Item08;  ///< Record field 8 (number), passed through unchanged. On quintara-sim: unrealised P/L.
    double Item09;  ///< Record field 9 (number), passed through unchanged. On quintara-sim: commission paid.
    double Item10;  ///< Record field 10 (number), passed through unchanged.
    int Item11;  ///< Record field 11 (integer), passed through unchanged. On quintara-sim: number of fills.
    double Item12;  ///< Record field 12 (number), passed through unchanged.
    double Item13;  ///< Record field 13 (number), passed through unchanged.
    double Item15;  ///< Record field 15 (number), passed through unchanged.
    double Item16;  ///< Record field 16 (number), passed through unchanged.
    double Item17;  ///< Record field 17 (number), passed through unchanged.
    double Item18;  ///< Record field 18 (number), passed through unchanged.
    char Item19[256];  ///< Record field 19 (text), passed through unchanged.
    char Item20[256];  ///< Record field 20 (text), passed through unchanged.
    char Item21[256];  ///< Record field 21 (text), passed through unchanged.
    int Item22;  ///< Record field 22 (integer), passed through unchanged.
    int Item23;  ///< Record field 23 (integer), passed through unchanged.
    double Item24;  ///< Record field 24 (number), passed through unchanged.
    int Item25;  ///< Record field 25 (integer), passed through unchanged.
    double Item26;  ///< Record field 26 (number), passed through unchanged.
    double Item27;  ///< Record field 27 (number), passed through unchanged.
    int Item28;  ///< Record field 28 (integer), passed through unchanged.
    double Item29;  ///< Record field 29 (number), passed through unchanged.
    double Item30;  ///< Record field 30 (number), passed through unchanged.
    char Item31[256];  ///< Record field 31 (text), passed through unchanged.
    double Item32;  ///< Record field 32 (number), passed through unchanged.
    double Item33;  ///< Record field 33 (number), passed through unchanged.
    double Item34;  ///< Record field 34 (number), passed through unchanged.
    double Item35;  ///< Record field 35 (number), passed through unchanged.
    double Item36;  ///< Record field 36 (number), passed through unchanged.
    double Item37;  ///< Record field 37 (number), passed through unchanged.
    double Item38;  ///< Record field 38 (number), passed through unchanged.
    double Item39;  ///< Record field 39 (number), passed through unchanged.
    double Item40;  ///< Record field 40 (number), passed through unchanged.
    double Item41;  ///< Record field 41 (number), passed through unchanged.
    double Item42;  ///< Record field 42 (number), passed through unchanged.
    double Item43;  ///< Record field 43 (number), passed through unchanged.
    double Item44;  ///< Record field 44 (number), passed through unchanged.
    double Item45;  ///< Record field 45 (number), passed through unchanged.
};
/// OnPushPosition / OnRspQryPosition.
struct CStockPositionField {
    char Item00[256];  ///< Record field 0 (text), passed through unchanged. On quintara-sim: account.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: exchange.
    char Item02[256];  ///< Record field 2 (text), passed through unchanged. On quintara-sim: contract code.
    char Item03[256];  ///< Record field 3 (text), passed through unchanged. On quintara-sim: currency.
    double Item04;  ///< Record field 4 (number), passed through unchanged. On quintara-sim: average cost.
    int Item05;  ///< Record field 5 (integer), passed through unchanged. On quintara-sim: quantity held.
    int Item06;  ///< Record field 6 (integer), passed through unchanged. On quintara-sim: quantity available to sell.
    /// Record field 7 (integer), passed through unchanged. On quintara-sim: quantity frozen by open sell orders.
    int Item07;
    double Item08;  ///< Record field 8 (number), passed through unchanged. On quintara-sim: last price.
    double Item09;  ///< Record field 9 (number), passed through unchanged. On quintara-sim: market value.
    int Item10;  ///< Record field 10 (integer), passed through unchanged. On quintara-sim: bought today.
    int Item11;  ///< Record field 11 (integer), passed through unchanged. On quintara-sim: sold today.
    char Item12[256];  ///< Record field 12 (text), passed through unchanged. On quintara-sim: contract name.
    double Item13;  ///< Record field 13 (number), passed through unchanged. On quintara-sim: unrealised P/L.
    int Item14;  ///< Record field 14 (integer), passed through unchanged.
    int Item15;  ///< Record field 15 (integer), passed through unchanged.
    int Item16;  ///< Record field 16 (integer), passed through unchanged.
    int Item17;  ///< Record field 17 (integer), passed through unchanged.
    int Item18;  ///< Record field 18 (integer), passed through unchanged.
    int Item20;  ///< Record field 20 (integer), passed through unchanged.
    double Item21;  ///< Record field 21 (number), passed through unchanged.
    double Item22;  ///< Record field 22 (number), passed through unchanged.
};
/// OnRspQryOrder.
struct CStockOrderListField {
    char Item00[256];  ///< Record field 0 (text), passed through unchanged. On quintara-sim: user.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: account.
    char SystemNo[256];  ///< The server's order number.
    char LocalNo[256];  ///< The application's order reference: match answers and pushes to orders by it.
    char Item04[256];  ///< Record field 4 (text), passed through unchanged. On quintara-sim: exchange.
    char Item08[256];  ///< Record field 8 (text), passed through unchanged. On quintara-sim: contract code.
    char Item09[256];  ///< Record field 9 (text), passed through unchanged. On quintara-sim: side B / S.
    /// Record field 10 (text), passed through unchanged. On quintara-sim: order price (0 for a market order).
    char Item10[256];
    char Item11[256];  ///< Record field 11 (text), passed through unchanged. On quintara-sim: order quantity.
    /// Record field 12 (text), passed through unchanged. On quintara-sim: order status code (1 Queued, 2 PartFilled, 3
    /// Filled, 4 Cancelled, 5 Rejected).
    char Item12[256];
    char Item13[256];  ///< Record field 13 (text), passed through unchanged.
    char Item14[256];  ///< Record field 14 (text), passed through unchanged.
    char Item16[256];  ///< Record field 16 (text), passed through unchanged. On quintara-sim: filled quantity.
    char Item18[256];  ///< Record field 18 (text), passed through unchanged. On quintara-sim: average fill price.
    char Item19[256];  ///< Record field 19 (text), passed through unchanged. On quintara-sim: order type L / M.
    char Item20[256];  ///< Record field 20 (text), passed through unchanged. On quintara-sim: time of the last change.
    char Item21[256];  ///< Record field 21 (text), passed through unchanged. On quintara-sim: status text.
    char Item23[256];  ///< Record field 23 (text), passed through unchanged.
    char Item24[256];  ///< Record field 24 (text), passed through unchanged. On quintara-sim: currency.
    char Item25[256];  ///< Record field 25 (text), passed through unchanged. On quintara-sim: remaining quantity.
    char Item26[256];  ///< Record field 26 (text), passed through unchanged.
    char Item27[256];  ///< Record field 27 (text), passed through unchanged.
    char Item28[256];  ///< Record field 28 (text), passed through unchanged.
    char Item29[256];  ///< Record field 29 (text), passed through unchanged.
    char Item30[256];  ///< Record field 30 (text), passed through unchanged.
    char Item31[256];  ///< Record field 31 (text), passed through unchanged.
};
/// OnRspQryCapital (member order differs from the record order). Extra is always empty.
struct CStockAccountField {
    char Item00[256];  ///< Record field 0 (text), passed through unchanged. On quintara-sim: account.
    /// Record field 5 (text), passed through unchanged. On quintara-sim: market value (futures: margin in use).
    char Item05[256];
    char Item06[256];  ///< Record field 6 (text), passed through unchanged. On quintara-sim: net asset value.
    char Item07[256];  ///< Record field 7 (text), passed through unchanged. On quintara-sim: realised P/L.
    char Item09[256];  ///< Record field 9 (text), passed through unchanged. On quintara-sim: commission paid.
    char Item08[256];  ///< Record field 8 (text), passed through unchanged. On quintara-sim: unrealised P/L.
    char Item10[256];  ///< Record field 10 (text), passed through unchanged.
    char Item12[256];  ///< Record field 12 (text), passed through unchanged.
    char Item11[256];  ///< Record field 11 (text), passed through unchanged.
    char Item02[256];  ///< Record field 2 (text), passed through unchanged. On quintara-sim: cash balance.
    char Item04[256];  ///< Record field 4 (text), passed through unchanged. On quintara-sim: frozen funds.
    char Item03[256];  ///< Record field 3 (text), passed through unchanged. On quintara-sim: available funds.
    char Item13[256];  ///< Record field 13 (text), passed through unchanged.
    char Item18[256];  ///< Record field 18 (text), passed through unchanged. On quintara-sim: user.
    double Item19;  ///< Record field 19 (number), passed through unchanged. On quintara-sim: cash balance.
    double Item17;  ///< Record field 17 (number), passed through unchanged. On quintara-sim: net asset value.
    double Item20;  ///< Record field 20 (number), passed through unchanged. On quintara-sim: available funds.
    double Item21;  ///< Record field 21 (number), passed through unchanged. On quintara-sim: frozen funds.
    /// Record field 22 (number), passed through unchanged. On quintara-sim: market value (futures: margin in use).
    double Item22;
    double Item23;  ///< Record field 23 (number), passed through unchanged. On quintara-sim: unrealised P/L.
    double Item25;  ///< Record field 25 (number), passed through unchanged. On quintara-sim: realised P/L.
    char Item01[256];  ///< Record field 1 (text), passed through unchanged. On quintara-sim: currency.
    double Item26;  ///< Record field 26 (number), passed through unchanged.
    double Item27;  ///< Record field 27 (number), passed through unchanged.
    double Item28;  ///< Record field 28 (number), passed through unchanged.
    double Item29;  ///< Record field 29 (number), passed through unchanged.
    double Item30;  ///< Record field 30 (number), passed through unchanged.
    double Item31;  ///< Record field 31 (number), passed through unchanged.
    double Item32;  ///< Record field 32 (number), passed through unchanged.
    double Item33;  ///< Record field 33 (number), passed through unchanged.
    double Item34;  ///< Record field 34 (number), passed through unchanged.
    double Item35;  ///< Record field 35 (number), passed through unchanged.
    double Item36;  ///< Record field 36 (number), passed through unchanged.
    double Item37;  ///< Record field 37 (number), passed through unchanged.
    double Item38;  ///< Record field 38 (number), passed through unchanged.
    double Item39;  ///< Record field 39 (number), passed through unchanged.
    double Item40;  ///< Record field 40 (number), passed through unchanged.
    char Extra[256];  ///< Always empty: no record field fills it.
};
/// OnRspQryTick: one row of the price tick table.
struct CStockTickField {
    char TickField00[256];  ///< Field 0 of the tick table record (text), passed through unchanged.
    char TickField01[256];  ///< Field 1 of the tick table record (text), passed through unchanged.
    char TickField02[256];  ///< Field 2 of the tick table record (text), passed through unchanged.
    char TickField03[256];  ///< Field 3 of the tick table record (text), passed through unchanged.
    char TickField04[256];  ///< Field 4 of the tick table record (text), passed through unchanged.
    char TickField05[256];  ///< Field 5 of the tick table record (text), passed through unchanged.
};
/// OnRspQryVersion.
struct CStockVersionField {
    char VersionField00[256];  ///< Field 0 of the version record (text), passed through unchanged.
    char VersionField01[256];  ///< Field 1 of the version record (text), passed through unchanged.
    char VersionField02[256];  ///< Field 2 of the version record (text), passed through unchanged.
    char VersionField03[256];  ///< Field 3 of the version record (text), passed through unchanged.
    char VersionField04[256];  ///< Field 4 of the version record (text), passed through unchanged.
};
/// OnRspQryCurrency.
struct CStockCurrencyField {
    char CurrencyField00[256];  ///< Field 0 of the currency record (text), passed through unchanged.
    int CurrencyField01;  ///< Field 1 of the currency record (integer), passed through unchanged.
    double CurrencyField02;  ///< Field 2 of the currency record (number), passed through unchanged.
    char CurrencyField03[256];  ///< Field 3 of the currency record (text), passed through unchanged.
    char CurrencyField04[256];  ///< Field 4 of the currency record (text), passed through unchanged.
};
/// OnRspQryExchange.
struct CStockExchangeField {
    char ExchangeField00[256];  ///< Field 0 of the exchange record (text), passed through unchanged.
    char ExchangeField01[256];  ///< Field 1 of the exchange record (text), passed through unchanged.
    char ExchangeField02[256];  ///< Field 2 of the exchange record (text), passed through unchanged.
    char ExchangeField03[256];  ///< Field 3 of the exchange record (text), passed through unchanged.
};
/// OnRspQryInstrument: one instrument. InstrumentField30 is the single byte 1 or empty.
struct CStockInstrumentField {
    char ExchangeNo[256];  ///< The exchange.
    char InstrumentField01[256];  ///< Field 1 of the instrument record (text), passed through unchanged.
    char InstrumentField02[256];  ///< Field 2 of the instrument record (text), passed through unchanged.
    char InstrumentField03[256];  ///< Field 3 of the instrument record (text), passed through unchanged.
    char InstrumentField04[256];  ///< Field 4 of the instrument record (text), passed through unchanged.
    char InstrumentField05[256];  ///< Field 5 of the instrument record (text), passed through unchanged.
    char InstrumentField06[256];  ///< Field 6 of the instrument record (text), passed through unchanged.
    double InstrumentField07;  ///< Field 7 of the instrument record (number), passed through unchanged.
    double InstrumentField08;  ///< Field 8 of the instrument record (number), passed through unchanged.
    double InstrumentField09;  ///< Field 9 of the instrument record (number), passed through unchanged.
    char InstrumentField10[256];  ///< Field 10 of the instrument record (text), passed through unchanged.
    int InstrumentField11;  ///< Field 11 of the instrument record (integer), passed through unchanged.
    int InstrumentField12;  ///< Field 12 of the instrument record (integer), passed through unchanged.
    int InstrumentField13;  ///< Field 13 of the instrument record (integer), passed through unchanged.
    double InstrumentField14;  ///< Field 14 of the instrument record (number), passed through unchanged.
    char InstrumentField15[256];  ///< Field 15 of the instrument record (text), passed through unchanged.
    double InstrumentField16;  ///< Field 16 of the instrument record (number), passed through unchanged.
    double InstrumentField17;  ///< Field 17 of the instrument record (number), passed through unchanged.
    double InstrumentField18;  ///< Field 18 of the instrument record (number), passed through unchanged.
    double InstrumentField19;  ///< Field 19 of the instrument record (number), passed through unchanged.
    double InstrumentField20;  ///< Field 20 of the instrument record (number), passed through unchanged.
    double InstrumentField21;  ///< Field 21 of the instrument record (number), passed through unchanged.
    double InstrumentField22;  ///< Field 22 of the instrument record (number), passed through unchanged.
    char InstrumentField23[256];  ///< Field 23 of the instrument record (text), passed through unchanged.
    char InstrumentField24[256];  ///< Field 24 of the instrument record (text), passed through unchanged.
    double InstrumentField25;  ///< Field 25 of the instrument record (number), passed through unchanged.
    double InstrumentField26;  ///< Field 26 of the instrument record (number), passed through unchanged.
    char InstrumentField27[256];  ///< Field 27 of the instrument record (text), passed through unchanged.
    char InstrumentField28[256];  ///< Field 28 of the instrument record (text), passed through unchanged.
    char InstrumentField29[256];  ///< Field 29 of the instrument record (text), passed through unchanged.
    char InstrumentField30[256];  ///< Field 30 of the instrument record (text), passed through unchanged.
    char InstrumentField31[256];  ///< Field 31 of the instrument record (text), passed through unchanged.
    char InstrumentField32[256];  ///< Field 32 of the instrument record (text), passed through unchanged.
    char InstrumentField33[256];  ///< Field 33 of the instrument record (text), passed through unchanged.
    char InstrumentField34[256];  ///< Field 34 of the instrument record (text), passed through unchanged.
    char InstrumentField35[256];  ///< Field 35 of the instrument record (text), passed through unchanged.
    char InstrumentField36[256];  ///< Field 36 of the instrument record (text), passed through unchanged.
    char InstrumentField37[256];  ///< Field 37 of the instrument record (text), passed through unchanged.
    char InstrumentField38[256];  ///< Field 38 of the instrument record (text), passed through unchanged.
    double InstrumentField39;  ///< Field 39 of the instrument record (number), passed through unchanged.
    double InstrumentField40;  ///< Field 40 of the instrument record (number), passed through unchanged.
    double InstrumentField41;  ///< Field 41 of the instrument record (number), passed through unchanged.
    double InstrumentField42;  ///< Field 42 of the instrument record (number), passed through unchanged.
    double InstrumentField43;  ///< Field 43 of the instrument record (number), passed through unchanged.
    char InstrumentField44[256];  ///< Field 44 of the instrument record (text), passed through unchanged.
    double InstrumentField45;  ///< Field 45 of the instrument record (number), passed through unchanged.
    char InstrumentField46[256];  ///< Field 46 of the instrument record (text), passed through unchanged.
    char InstrumentField47[256];  ///< Field 47 of the instrument record (text), passed through unchanged.
    char InstrumentField48[256];  ///< Field 48 of the instrument record (text), passed through unchanged.
};

// ---------------------------------------------------------------------------------------------
// Events of a stock API object. Implement the callbacks you need (the others do nothing).
//
// Every callback runs on the library's receive thread, one after another. A callback must return
// quickly (it delays every message behind it) and must not block on the API object. The structs
// passed are valid only during the call: copy what you keep. The library never deletes the sink;
// keep it alive until Release() has returned.
// ---------------------------------------------------------------------------------------------
/// Events of a stock API object (register with RegisterSpi).
///
/// Every callback runs on the library's receive thread, one after another. A callback must return
/// quickly (it delays every message behind it) and must not block on the API object; a request that
/// pauses (CMarketApi::ReqMarketData) belongs on an application thread. The structs passed are valid
/// only during the call: copy what you keep. The library never deletes the sink; keep it alive until
/// Release() has returned. Implement the callbacks you need (the others do nothing).
class QUINTARA_API IStockEvent {
public:
    /// A TCP connection to the server stands: log in (again) from here with ReqUserLogin. After every
    /// reconnection the server expects a new login; the library repeats nothing by itself.
    ///
    /// May run before Init() has returned (the receive thread starts inside Init and connects at once):
    /// register the sink and set up everything it uses before calling Init.
    virtual void OnConnect() {}
    /// The connection was lost; the library reconnects by itself 10 seconds later (then OnConnect).
    /// `errorCode`: 4003 receive failed, 4004 peer closed, 4005 or 4006 send failed, 4007 wait failed,
    /// 4008 no login answer within 60 seconds, 0 heartbeats unanswered (QuintaraErrors.h, Errors::Library).
    virtual void OnDisconnect(int /*errorCode*/) {}
    /// A heartbeat was sent.
    /// `idleSeconds`: seconds without traffic before it (the timeout of SetHeartBeatTimeout).
    virtual void OnHeartBeat(long long /*idleSeconds*/) {}
    /// The login answer demands security verification instead of logging in: go on with
    /// ReqGetQuestion / ReqSafeVerify or ReqVerifyCode, then log in again. No OnRspUserLogin follows.
    /// `needVerify`: always true.
    /// `questionsSet`: true when the user has already set security questions (else ReqSetVerifyQA).
    virtual void OnRspNeedVerify(bool /*needVerify*/, bool /*questionsSet*/) {}
    /// Login result ("LOGINHK1" answer), and key-exchange failures.
    ///
    /// - IsLast: always false here.
    /// - requestId: the id given to ReqUserLogin, as the server echoes it.
    /// - Success: ErrorID 0, followed by one OnRspUserLoginInfo per login record. Logged in and ready:
    ///   the OnRspUserLoginInfo call with IsLast true (its AccountNo is the account that orders and
    ///   queries use). A login that needs verification gives OnRspNeedVerify instead of this call.
    /// - Error: ErrorID the server's code with its catalogue text in ErrorMsg ("未定义的错误码" for a code
    ///   the catalogue lacks), or 90005 with the reason when the server-started key exchange failed.
    virtual void OnRspUserLogin(CStockRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}
    /// Logout answer ("UNLOGIN1"), and the kick-out notice.
    ///
    /// - IsLast: true. requestId: the id of ReqUserLogout as echoed; for a kick-out, the notice's (0).
    /// - Kick-out (the account logged in elsewhere): ErrorMsg "此账号在别处登录，当前连接强制退出！！！",
    ///   ErrorID usually 0 (the notice's head code). The connection stays open and is no longer logged
    ///   in; log in again to go on (or end the session).
    /// - Neither changes the object: the account is kept and the connection stays.
    virtual void OnRspUserLogout(CStockRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}
    /// Answer to ReqVerifyCode ("RequVfCd"): the verification code was sent (or not).
    ///
    /// - IsLast: true (one call). requestId: the id of the request, as the server echoes it.
    /// - Error: ErrorID the server's code, ErrorMsg its catalogue text.
    virtual void OnRspVerifyCode(CStockRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}
    /// Answer to ReqSafeVerify ("SfVerify"): verification passed (ErrorID 0) or failed.
    ///
    /// - IsLast: true (one call). requestId: the id of the request, as the server echoes it.
    /// - Error: ErrorID the server's code, ErrorMsg its catalogue text.
    virtual void OnRspSafeVerify(CStockRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}
    /// Answer to ReqSetVerifyQA ("SetVeriQA").
    ///
    /// - IsLast: true (one call). requestId: the id of the request, as the server echoes it.
    /// - Error: ErrorID the server's code, ErrorMsg its catalogue text.
    virtual void OnRspSetVerifyQA(CStockRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}
    /// One login record after a successful OnRspUserLogin.
    ///
    /// - One call per record; IsLast true on the last one: then the login is complete and the object is
    ///   ready for orders and queries (they carry the account of the last record).
    /// - requestId: the id given to ReqUserLogin, as echoed by the server.
    virtual void OnRspUserLoginInfo(CStockUserLoginInfoField* /*data*/, CStockRspInfoField* /*rspInfo*/,
                                    int /*requestId*/, bool /*isLast*/) {}
    /// The security questions (answer to ReqGetQuestion, "VfQuList").
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspGetQuestion(CStockQuestionField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqOrderInsert; also the order-number notice "SYSTEMNO" (only SystemNo and LocalNo filled). SystemNo
    /// is the server's number of the order.
    ///
    /// - One call, IsLast true.
    /// - requestId: the order requests send no request id, so this is whatever the server's answer holds
    ///   (0 on quintara-sim): match the answer to its order by LocalNo (and SystemNo).
    /// - Error: ErrorID the server's code, ErrorMsg its catalogue text, the struct zero-filled but for
    ///   SystemNo and LocalNo taken from the answer's head.
    virtual void OnRspOrderInsert(CStockOrderField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqOrderModify.
    ///
    /// - One call, IsLast true.
    /// - requestId: the order requests send no request id, so this is whatever the server's answer holds
    ///   (0 on quintara-sim): match the answer to its order by LocalNo (and SystemNo).
    /// - Error: ErrorID the server's code, ErrorMsg its catalogue text, the struct zero-filled but for
    ///   SystemNo and LocalNo taken from the answer's head.
    virtual void OnRspOrderModify(CStockOrderField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqOrderCancel, and the server's cancel result notice.
    ///
    /// - One call, IsLast true.
    /// - requestId: the cancel request sends no request id: match by LocalNo and SystemNo.
    /// - Error: ErrorID the server's code with its catalogue text; the struct then holds UserId,
    ///   AccountNo, SystemNo, LocalNo and Item05 (the exchange) from the answer's head. An answer without
    ///   a record gives ErrorID 90006 ("数组为空") with the same members.
    virtual void OnRspOrderCancel(CStockCancelField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqPasswordUpdate ("MODIFYPW").
    ///
    /// - One call, IsLast true. requestId: the id of the request, as the server echoes it.
    /// - Error: a zero-filled struct with ErrorID the server's code and ErrorMsg its catalogue text (90002
    ///   or 90004 for a body that cannot be decompressed). An answer without a record gives a zero-filled
    ///   struct with ErrorID 0.
    virtual void OnRspPasswordUpdate(CStockPasswordField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                     bool /*isLast*/) {}
    /// A fill.
    ///
    /// - Sent by the server on its own after login (no request): requestId is the notice's (0 on
    ///   quintara-sim). Match it to an order by LocalNo (order status: the LocalNo member) or SystemNo.
    /// - One call per record; IsLast true on the last record of the notice.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID and its catalogue text.
    /// - After a reconnection pushes missed meanwhile are not repeated: query orders and fills after the
    ///   new login to reconcile.
    virtual void OnPushFilled(CStockTradeField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                              bool /*isLast*/) {}
    /// An order status change (LocalNo is the order's).
    ///
    /// - Sent by the server on its own after login (no request): requestId is the notice's (0 on
    ///   quintara-sim). Match it to an order by LocalNo (order status: the LocalNo member) or SystemNo.
    /// - One call per record; IsLast true on the last record of the notice.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID and its catalogue text.
    /// - After a reconnection pushes missed meanwhile are not repeated: query orders and fills after the
    ///   new login to reconcile.
    virtual void OnPushOrderStatus(CStockOrderStatusField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                   bool /*isLast*/) {}
    /// A change of the account's capital.
    ///
    /// - Sent by the server on its own after login (no request): requestId is the notice's (0 on
    ///   quintara-sim). Match it to an order by LocalNo (order status: the LocalNo member) or SystemNo.
    /// - One call per record; IsLast true on the last record of the notice.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID and its catalogue text.
    /// - After a reconnection pushes missed meanwhile are not repeated: query orders and fills after the
    ///   new login to reconcile.
    virtual void OnPushCapital(CStockCapitalField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                               bool /*isLast*/) {}
    /// A change of a position.
    ///
    /// - Sent by the server on its own after login (no request): requestId is the notice's (0 on
    ///   quintara-sim). Match it to an order by LocalNo (order status: the LocalNo member) or SystemNo.
    /// - One call per record; IsLast true on the last record of the notice.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID and its catalogue text.
    /// - After a reconnection pushes missed meanwhile are not repeated: query orders and fills after the
    ///   new login to reconcile.
    virtual void OnPushPosition(CStockPositionField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                bool /*isLast*/) {}
    /// Answer to ReqQryTick: one row of a price tick table per record.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryTick(CStockTickField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                              bool /*isLast*/) {}
    /// Answer to ReqQryOrder: one order per record. Use it after each login to reconcile orders
    /// whose pushes were missed while disconnected.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryOrder(CStockOrderListField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                               bool /*isLast*/) {}
    /// Answer to ReqQryTrade: one fill per record. Use it after each login to reconcile fills.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryTrade(CStockTradeField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                               bool /*isLast*/) {}
    /// Answer to ReqQryCapital.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryCapital(CStockAccountField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                 bool /*isLast*/) {}
    /// Answer to ReqQryVersion.
    ///
    /// - One call, IsLast true. requestId: the id of the request, as the server echoes it.
    /// - Error: a zero-filled struct with ErrorID the server's code and ErrorMsg its catalogue text (90002
    ///   or 90004 for a body that cannot be decompressed). An answer without a record gives a zero-filled
    ///   struct with ErrorID 0.
    virtual void OnRspQryVersion(CStockVersionField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                 bool /*isLast*/) {}
    /// Answer to ReqQryPosition.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryPosition(CStockPositionField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqQryCurrency: one currency per record.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryCurrency(CStockCurrencyField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqQryExchange: one exchange per record.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryExchange(CStockExchangeField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                  bool /*isLast*/) {}
    /// Answer to ReqQryInstrument: one instrument per record.
    ///
    /// - One call per record, in order; IsLast true on the last one.
    /// - requestId: the id of the request, as the server echoes it.
    /// - Error: one call with a zero-filled struct, IsLast true, ErrorID the server's code and ErrorMsg
    ///   its catalogue text. An empty list is one call with ErrorID 90003 ("Normal body is empty").
    virtual void OnRspQryInstrument(CStockInstrumentField* /*data*/, CStockRspInfoField* /*rspInfo*/, int /*requestId*/,
                                    bool /*isLast*/) {}

protected:
    /// Not deleted through this interface: the application owns its sink.
    ~IStockEvent() {}
};

// ---------------------------------------------------------------------------------------------
// The stock trading API object. Create it with CreateStockApi, register the sink and the server,
// call Init once, and end it with Release (never delete it).
//
// Every Req... returns 1 when the message was handed to the connection and 0 when it was not (the
// reason is then in the struct's ErrorMsg); answers arrive later on IStockEvent. Req... operations
// may be called from any application thread. ReqQryOrder, ReqQryTrade, ReqQryCapital and
// ReqQryPosition are limited to one accepted call per second each.
// ---------------------------------------------------------------------------------------------
/// The stock API object. Create it with CreateStockApi, register the sink (RegisterSpi) and the server
/// (RegisterNameServer), call Init once, and end it with Release (never delete it).
///
/// Every Req... returns 1 when the message was handed to the connection and 0 when it was not (the
/// reason is then in the struct's ErrorMsg); answers arrive later on IStockEvent. Req... operations
/// may be called from any application thread. ReqQryOrder, ReqQryTrade, ReqQryCapital and ReqQryPosition are limited to
/// one accepted call per second each.
class QUINTARA_API CStockApi {
public:
    /// New stock API object.
    /// @param writeLog switches the log on or off for the object's life.
    /// @param logFile the log file name ("Any.log" when empty).
    /// @param logDir the log folder (empty: ./CoreLog); a day folder yyyymmdd is made below it.
    /// Null strings are treated as empty.
    ///
    /// Logging: with writeLog true the object writes one line for every message it sends or receives:
    /// the whole message plus a time stamp and a tag (passwords masked), flushed at once. That suits
    /// trading, but a quote stream turns into log traffic. Measured against quintara-sim: 318 bytes of
    /// log per full quote (a 266-byte record), 119 per 'Y' update; a full quote of 42 items with five
    /// depth levels makes about 400 bytes, some 20 MB/s at 50,000 quotes/s, each a write system call.
    /// Pass false for market data unless you are debugging. The log never fills its disk: below
    /// 256 MiB free on its file system it stops writing lines (saying so in the log and on standard
    /// error) until more than 320 MiB are free again.
    static CStockApi* CreateStockApi(bool writeLog, const char* logFile, const char* logDir);
    /// The library version, "1.18.2.0".
    static const char* GetVersion();

protected:
    /// Declared first: the destructor takes the first two slots of the virtual table and the
    /// operations follow in the order below, which applications compiled against this interface depend
    /// on. The object is destroyed by Release(), never deleted through this pointer.
    virtual ~CStockApi() {}

public:
    /// Allocates the parse buffers and starts the receive thread, which connects to the registered
    /// server and keeps reconnecting (10 seconds after every loss) for as long as the object lives. Call
    /// once, after RegisterSpi and RegisterNameServer: IStockEvent::OnConnect may run before Init returns.
    /// @return false when the buffers cannot be allocated (the object is then unused; Release it).
    virtual bool Init() = 0;
    /// Stops the receive thread, closes the connection and destroys the object; do not use the pointer
    /// afterwards. From an application thread it returns once the receive thread has ended: no callback
    /// runs after it returns. Called from inside a callback (on the receive thread) it does not wait: no
    /// further callback is made, and the object is destroyed as soon as that callback has returned.
    virtual void Release() = 0;
    /// Seconds without traffic before a heartbeat is sent, clamped to 30..86400 (default 86400).
    /// Call before Init.
    virtual void SetHeartBeatTimeout(int seconds) = 0;
    /// The event sink (not owned; keep it alive until Release has returned). Call before Init;
    /// events are dropped while none is registered.
    virtual void RegisterSpi(IStockEvent* spi) = 0;
    /// Server address "tcp://a.b.c.d:port". Call before Init; the last one counts. Only a dotted
    /// IPv4 address is accepted: host names are not resolved (one gives 255.255.255.255, whose
    /// connections fail, and an error line in the log). The port is read as a decimal number and cut to
    /// 16 bits (70000 becomes 4464, also logged as an error). A text without "//" or without ':' after it
    /// leaves the earlier address in place.
    virtual void RegisterNameServer(const char* address) = 0;
    /// Sends "LOGINHK1"; the answer arrives as IStockEvent::OnRspUserLogin.
    /// Every member but Reserved and ExtraInfo is required. Send it from OnConnect after every (re)connection.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqUserLogin(CStockReqUserLoginField* field, int requestId) = 0;
    /// Sends "UNLOGIN1"; the answer arrives as IStockEvent::OnRspUserLogout.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqUserLogout(CStockReqUserLogoutField* field, int requestId) = 0;
    /// Sends "SfVerify"; the answer arrives as IStockEvent::OnRspSafeVerify.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqSafeVerify(CStockReqSafeVerifyField* field, int requestId) = 0;
    /// Sends "RequVfCd"; the answer arrives as IStockEvent::OnRspVerifyCode.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqVerifyCode(CStockReqVerifyCodeField* field, int requestId) = 0;
    /// Sends "SetVeriQA"; the answer arrives as IStockEvent::OnRspSetVerifyQA.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqSetVerifyQA(CStockReqSetVerifyQAField* field, int requestId) = 0;
    /// Sends "VfQuList"; the answer arrives as IStockEvent::OnRspGetQuestion.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqGetQuestion(CStockReqGetQuestionField* field, int requestId) = 0;
    /// Sends "OrdeStHK"; the answer arrives as IStockEvent::OnRspOrderInsert.
    /// No request id is sent: answers and pushes about the order carry its LocalNo (and SystemNo). Then
    /// OnPushOrderStatus, OnPushFilled, OnPushCapital and OnPushPosition follow as the order moves.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId not sent with an order request.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqOrderInsert(CStockReqOrderInsertField* field, int requestId) = 0;
    /// Sends "ModiStHK"; the answer arrives as IStockEvent::OnRspOrderModify.
    /// No request id is sent: answers and pushes about the order carry its LocalNo (and SystemNo).
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId not sent with an order request.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqOrderModify(CStockReqOrderModifyField* field, int requestId) = 0;
    /// Sends "CancStHK"; the answer arrives as IStockEvent::OnRspOrderCancel.
    /// No request id is sent: answers and pushes about the order carry its LocalNo (and SystemNo).
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId not sent with an order request.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqOrderCancel(CStockReqOrderCancelField* field, int requestId) = 0;
    /// Sends "MODIFYPW"; the answer arrives as IStockEvent::OnRspPasswordUpdate.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqPasswordUpdate(CStockReqPasswordUpdateField* field, int requestId) = 0;
    /// Sends "UptiStLs"; the answer arrives as IStockEvent::OnRspQryTick.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryTick(CStockQryTickField* field, int requestId) = 0;
    /// Sends "OrdeStLs"; the answer arrives as IStockEvent::OnRspQryOrder.
    /// Limited to one accepted call per second (a faster call returns 0 with "每种查询一秒只能查询一次.").
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryOrder(CStockQryOrderField* field, int requestId) = 0;
    /// Sends "FillStLs"; the answer arrives as IStockEvent::OnRspQryTrade.
    /// Limited to one accepted call per second (a faster call returns 0 with "每种查询一秒只能查询一次.").
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryTrade(CStockQryTradeField* field, int requestId) = 0;
    /// Sends "AccoStLs"; the answer arrives as IStockEvent::OnRspQryCapital.
    /// Limited to one accepted call per second (a faster call returns 0 with "每种查询一秒只能查询一次.").
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryCapital(CStockQryCapitalField* field, int requestId) = 0;
    /// Sends "GETVER01"; the answer arrives as IStockEvent::OnRspQryVersion.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryVersion(CStockQryVersionField* field, int requestId) = 0;
    /// Sends "HoldStLs"; the answer arrives as IStockEvent::OnRspQryPosition.
    /// Limited to one accepted call per second (a faster call returns 0 with "每种查询一秒只能查询一次.").
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryPosition(CStockQryPositionField* field, int requestId) = 0;
    /// Sends "CRNYLIST"; the answer arrives as IStockEvent::OnRspQryCurrency.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryCurrency(CStockQryCurrencyField* field, int requestId) = 0;
    /// Sends "ExchStLs"; the answer arrives as IStockEvent::OnRspQryExchange.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryExchange(CStockQryExchangeField* field, int requestId) = 0;
    /// Sends "ContStLs"; the answer arrives as IStockEvent::OnRspQryInstrument.
    /// ExchangeNo is required.
    /// @param field the request (ErrorMsg receives the reason of a refusal).
    /// @param requestId chosen by the application; comes back in the answer as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqQryInstrument(CStockQryInstrumentField* field, int requestId) = 0;

};

}  // namespace Quintara

#endif  // QUINTARA_STOCK_API_H
