/*
 * Drives a StockSession (the stock API connected to a test server) through the key exchange the
 * server starts. The server pushes its public key, reads the 128-byte send key the client answers
 * with, and from then on both sides encrypt. The tests check that the last login is resent
 * encrypted, that orders are encrypted inside their frames, and that a refused exchange is
 * reported through OnRspUserLogin while traffic stays plain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuintaraApi.h"
#include "foundation/HP.h"
#include "kit/ServerCrypto.h"
#include "support/StockRecorder.h"
#include "support/TradingSession.h"

using namespace Quintara;

namespace {

using StockSession = TradingSession<CStockApi, StockRecorder>;

// Zeroes the whole record first so every field not set below reads as an empty string in the
// message.
CStockReqUserLoginField Login() {
    CStockReqUserLoginField f;
    std::memset(&f, 0, sizeof f);
    std::strcpy(f.UserId, "u1");
    std::strcpy(f.UserPwd, "Kx-secret-77");
    std::strcpy(f.ExtraInfo, "ex");
    std::strcpy(f.ComputerName, "PC");
    std::strcpy(f.SoftwareName, "SW");
    std::strcpy(f.SoftwareVersion, "1.0");
    std::strcpy(f.AuthorCode, "AUTH");
    return f;
}

TEST(StockKeyExchange, ServerStartedExchangeResendsTheLastLoginEncrypted) {
    StockSession s;
    ASSERT_TRUE(s.Start());
    ServerCrypto crypto;
    ASSERT_TRUE(crypto.Valid());
    auto f = Login();
    // The login first goes out in plain text, ending its header with request id 3.
    ASSERT_EQ(s.api->ReqUserLogin(&f, 3), 1);
    ASSERT_EQ(s.NextMessage(), "LOGINHK1@SW@1.0@A@AUTH@@@@1@@3&u1@Kx-secret-77@1@ex@PC");

    // A public key pushed with request id 5 starts the exchange. The client must answer with a
    // 128-byte send key, which the crypto side accepts to learn the session key.
    s.Push(crypto.ReplyPublicKey(5));
    auto sendKey = s.server.ReadFrame(3000);
    ASSERT_TRUE(sendKey.has_value());
    ASSERT_EQ(sendKey->size(), 128u);
    ASSERT_TRUE(crypto.AcceptSendKey(*sendKey).has_value());

    // The encrypted send-key reply makes the client resend its last login, now encrypted and
    // carrying the reply's request id 5 instead of 3.
    s.Push(crypto.Encrypt("REPLY_SEND_KEY@@@@0@@@@@@5&"));
    auto login = s.server.ReadFrame(3000);
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(crypto.Decrypt(*login).value_or("?"), "LOGINHK1@SW@1.0@A@AUTH@@@@1@@5&u1@Kx-secret-77@1@ex@PC");

    // From now on the traffic is encrypted both ways.
    s.Push(crypto.Encrypt("UNLOGIN1@@@@@@@@@@8&"));
    ASSERT_TRUE(s.sink.log.WaitCount("OnRspUserLogout", 1));
    EXPECT_EQ(s.sink.log.Named("OnRspUserLogout")[0].requestId, 8);

    // Neither the password nor the Base64 form of the 32-byte session key may appear in the log;
    // both are masked as ******.
    const std::string log = s.LogText();
    EXPECT_EQ(log.find("Kx-secret-77"), std::string::npos);
    EXPECT_EQ(log.find(HP::EncodeBase64(reinterpret_cast<const unsigned char*>(crypto.Key().data()), 32)),
              std::string::npos);
    EXPECT_NE(log.find("SEND_KEY@******@******@"), std::string::npos);
    EXPECT_NE(log.find("u1@******@1@ex@PC"), std::string::npos);
}

// A request written straight into its frame is encrypted there: the server reads the cipher text of
// the message, the same bytes for the same message (every message starts from the stored IV), and
// the log shows the plain message.
TEST(StockKeyExchange, OrdersAreEncryptedInTheirFrameAndLoggedPlain) {
    StockSession s;
    ASSERT_TRUE(s.Start());
    ServerCrypto crypto;
    ASSERT_TRUE(crypto.Valid());
    s.Push(crypto.ReplyPublicKey(5));
    auto sendKey = s.server.ReadFrame(3000);
    ASSERT_TRUE(sendKey.has_value());
    ASSERT_TRUE(crypto.AcceptSendKey(*sendKey).has_value());

    CStockReqOrderInsertField order;
    std::memset(&order, 0, sizeof order);
    std::strcpy(order.UserId, "U");
    std::strcpy(order.AccountNo, "AC");
    std::strcpy(order.LocalNo, "L1");
    std::strcpy(order.ExchangeNo, "HKEX");
    std::strcpy(order.Item06, "00700");
    const std::string plain = "OrdeStHK@L1@@1@@AC@HKEX@@U@@&U@@AC@@P@HKEX@00700@@@@@@@@@@@@@";
    std::string first;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(s.api->ReqOrderInsert(&order, 0), 1);
        const auto frame = s.server.ReadFrame(3000);
        ASSERT_TRUE(frame.has_value());
        // Cipher text always fills whole 16-byte blocks.
        EXPECT_EQ(frame->size() % 16, 0u);
        EXPECT_EQ(crypto.Decrypt(*frame).value_or("?"), plain);
        if (i == 0) first = *frame;
        // Both sends give identical frames, because each message is encrypted from the same stored
        // IV.
        EXPECT_EQ(*frame, first);
    }
    EXPECT_NE(s.LogText().find(plain), std::string::npos);
}

TEST(StockKeyExchange, ExchangeFailuresReachTheLoginCallback) {
    StockSession s;
    ASSERT_TRUE(s.Start());
    // A 256-byte modulus is refused with 90005 and encryption stays off.
    const std::string big(256, 'm');
    const std::string b64 = HP::EncodeBase64(reinterpret_cast<const unsigned char*>(big.data()), big.size());
    s.Push("REPLY_PUBLIC_KEY@" + b64 + "@AQAB@@0@@@@@@4&");
    // The later send-key reply with error 10013 arrives as a second login answer on the same
    // callback.
    s.Push("REPLY_SEND_KEY@@@@10013@@@@@@6&");
    ASSERT_TRUE(s.sink.log.WaitCount("OnRspUserLogin", 2));
    auto e = s.sink.log.Named("OnRspUserLogin");
    EXPECT_EQ(e[0].errorId, 90005);
    EXPECT_EQ(e[0].errorMsg, "modulus or exponent size is wrong");
    EXPECT_EQ(e[0].requestId, 4);
    // The refusal is not the last answer, since the send-key reply still follows.
    EXPECT_FALSE(e[0].isLast);
    EXPECT_EQ(e[1].errorId, 10013);
    EXPECT_EQ(e[1].errorMsg, "API认证错误");
    // Still plain: a plain answer is understood.
    s.Push("UNLOGIN1@@@@@@@@@@1&");
    EXPECT_TRUE(s.sink.log.WaitCount("OnRspUserLogout", 1));
}

}  // namespace
