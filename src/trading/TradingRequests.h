#pragma once

#include <string_view>

#include "api/CStoredLogin.h"
#include "secure/NetInfo.h"
#include "trading/TradingRecords.h"

// The parts of the trading requests that do not depend on the kind's types: the kind code and the
// command code come in as texts. They fill a head and a body; the trading object sends them.
// `requestId` is the request id's decimal text.
namespace TradingRequests {

// A head with the command, the kind code in field 8 and the request id in field 10.
void QueryHead(NetInfo& head, const char* code, const char* kind, std::string_view requestId);

// A query head that also carries the trading account in field 5.
void AccountQueryHead(NetInfo& head, const char* code, const char* kind, std::string_view account,
                      std::string_view requestId);

// The login ("LOGINHK1" or "LOGIN001"): software name and version in head fields 1 and 2, "A" in
// 3, the author code in 4, the kind in 8; the body is user, password, kind, extra info and computer
// name.
void Login(NetInfo& head, TradingRecords::LoginInfo& body, const LoginValues& v, const char* loginCode,
           const char* kind, std::string_view requestId);

// The password change: the kind code in head field 3 (head field 8 stays empty), the three fields
// as the body.
void PasswordUpdate(NetInfo& head, TradingRecords::ModifyClientPWS& body, const char* kind, std::string_view requestId,
                    std::string_view field1, std::string_view field2, std::string_view field3);

// The version query: a query head and the user, password and kind as the body.
void QryVersion(NetInfo& head, TradingRecords::LoginInfo& body, const char* kind, std::string_view requestId,
                std::string_view userId, std::string_view userPwd);

}  // namespace TradingRequests
