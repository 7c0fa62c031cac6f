/*
 * Fills the head fields and body items of trading requests from plain texts; sending them is left
 * to the caller, who supplies the head and body. QueryHead sets the command, the kind code and the
 * request id. AccountQueryHead and QryVersion build on QueryHead. Login and PasswordUpdate set
 * their head fields directly.
 */
#include "trading/TradingRequests.h"

#include "secure/OrvikCode.h"

namespace TradingRequests {

void QueryHead(NetInfo& head, const char* code, const char* kind, std::string_view requestId) {
    head.m_strField[0] = code;
    head.m_strField[8] = kind;
    head.m_strField[10] = requestId;
}

void AccountQueryHead(NetInfo& head, const char* code, const char* kind, std::string_view account,
                      std::string_view requestId) {
    QueryHead(head, code, kind, requestId);
    head.m_strField[5] = account;
}

void Login(NetInfo& head, TradingRecords::LoginInfo& body, const LoginValues& v, const char* loginCode,
           const char* kind, std::string_view requestId) {
    // Login does not call QueryHead because it also fills head fields 1 to 4: software name,
    // version, ApiType::SdkApi and the author code.
    head.m_strField[0] = loginCode;
    head.m_strField[1] = v.softwareName;
    head.m_strField[2] = v.softwareVersion;
    head.m_strField[3] = ApiType::SdkApi;
    head.m_strField[4] = v.authorCode;
    head.m_strField[8] = kind;
    head.m_strField[10] = requestId;
    body.m_item[0] = v.userId;
    body.m_item[1] = v.userPwd;
    body.m_item[2] = kind;
    body.m_item[3] = v.extraInfo;
    body.m_item[4] = v.computerName;
}

void PasswordUpdate(NetInfo& head, TradingRecords::ModifyClientPWS& body, const char* kind, std::string_view requestId,
                    std::string_view field1, std::string_view field2, std::string_view field3) {
    // Unlike the other heads, the kind goes into head field 3, and field 8 is left as the caller's
    // head had it.
    head.m_strField[0] = OrvikCode::MODIFYPW;
    head.m_strField[3] = kind;
    head.m_strField[10] = requestId;
    body.m_item[0] = field1;
    body.m_item[1] = field2;
    body.m_item[2] = field3;
}

void QryVersion(NetInfo& head, TradingRecords::LoginInfo& body, const char* kind, std::string_view requestId,
                std::string_view userId, std::string_view userPwd) {
    // Only body items 0 to 2 are filled, so items 3 and 4 of the LoginInfo body keep whatever the
    // caller's record held.
    QueryHead(head, OrvikCode::GETVER01, kind, requestId);
    body.m_item[0] = userId;
    body.m_item[1] = userPwd;
    body.m_item[2] = kind;
}

}  // namespace TradingRequests
