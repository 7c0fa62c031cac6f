/*
 * Drives a CCipherLayer client against a fake server that plays the server side of the key
 * exchange, then checks both the wire bytes and the client's log. SetUp starts the server,
 * connects the client and waits for its connect event. Each test then calls Exchange: it sends
 * REPLY_PUBLIC_KEY, reads the RSA-only SEND_KEY frame and has ServerCrypto accept it, so `crypto`
 * afterwards holds the session key the client encrypts with. ExchangeClient answers the exchange
 * messages itself and records every other message in an EventLog, which Received waits on.
 * TearDown destroys the client before it checks that the server saw only well-formed frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CDynBuffer.h"
#include "foundation/HP.h"
#include "kit/FakeServer.h"
#include "kit/MessageBuilder.h"
#include "kit/ServerCrypto.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"
#include "secure/CCipherLayer.h"
#include "secure/CHeadParser.h"
#include "secure/MessageCut.h"
#include "secure/OrvikCode.h"
#include "support/Background.h"
#include "support/EventLog.h"

namespace {

// Only the template argument for CHeadParser in OnSocketCommand; nothing here reads these members
// directly.
struct RspInfo {
    int ErrorID;
    char ErrorMsg[256];
};

// Sent by the client after REPLY_SEND_KEY. Tests compare the decrypted frame with this full text,
// while the log must hold only the masked text passed beside it.
const char kLogin[] = "LOGINHK1@Quintara@1.0@A@@@@@@0@9&user@secret@@@";

// A client of the cipher layer as the kinds build it: answers "REPLY_PUBLIC_KEY" with the
// session key and "REPLY_SEND_KEY" with an encrypted login; records every other message.
class ExchangeClient : public CCipherLayer {
public:
    // Turns on the cipher layer's log in dir/cipher.log, which Log reads back, and sizes the head
    // and body buffers that CutMessage fills.
    ExchangeClient(const std::string& dir, const Platform& platform) : CCipherLayer(platform) {
        m_bWriteLog = true;
        m_strLogDir = dir;
        m_strLogFile = "cipher.log";
        m_bufHead.Allocate(16384);
        m_bufBody.Allocate(65536);
    }
    // Stops the receive thread before the derived members are torn down, so it is not running
    // while they go away.
    ~ExchangeClient() override { StopReceiveThread(); }

    void OnSendHeartBeat() override {}
    void OnSocketConnect() override { events.Add(Named("connect", "")); }
    void OnSocketDisconnect() override {}
    void OnSocketHeartBeat(long long) override {}
    // Frames that CutMessage rejects are dropped without any event. The public-key reply carries
    // the key parts in head fields 1 and 2, where the wrong-size test puts its modulus and
    // exponent. SendAesKey's outcome becomes a key-sent or key-failed event whose text is the
    // error.
    void OnSocketCommand(unsigned char* message, long length) override {
        std::string_view code;
        if (!CutMessage(message, length, &code, m_bufHead, m_bufBody)) return;
        if (CommandMatches(code, OrvikCode::ReplyPublicKey)) {
            CHeadParser<RspInfo> head(m_bufHead);
            std::string error;
            const bool sent = SendAesKey(std::string(head.m_info.m_strField[1]), std::string(head.m_info.m_strField[2]),
                                         error, head.m_iRequestId);
            events.Add(Named(sent ? "key-sent" : "key-failed", error));
        } else if (CommandMatches(code, OrvikCode::ReplySendKey)) {
            events.Add(Named("reply-send-key", ""));
            // The second argument is the text logged in place of the real one, which is why the
            // log holds asterisks but never the password.
            SendCommand(kLogin, "LOGINHK1@Quintara@1.0@A@@@@@@0@9&user@******@@@");
        } else {
            events.Add(Named("message", std::string(reinterpret_cast<const char*>(message), size_t(length))));
        }
    }

    EventLog events;

private:
    static RecordedEvent Named(const char* name, std::string text) {
        RecordedEvent e;
        e.name = name;
        e.text = std::move(text);
        return e;
    }
    CDynBuffer m_bufHead;
    CDynBuffer m_bufBody;
};

class KeyExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(crypto.Valid());
        ASSERT_TRUE(server.Start());
        client = std::make_unique<ExchangeClient>(dir, platform);
        // The test body runs only after the server has accepted the connection and the client has
        // reported it, so no frame goes to a client that is not yet connected.
        client->RegisterServer(server.Address());
        ASSERT_TRUE(client->CreateInstance());
        ASSERT_TRUE(server.WaitForClient(5000));
        ASSERT_TRUE(client->events.WaitCount("connect", 1));
    }
    void TearDown() override {
        // The client goes first so that nothing more is sent before the server's record of
        // malformed bytes is read.
        client.reset();
        EXPECT_EQ(server.Malformed(), "") << "the client sent bytes that are not a frame";
    }

    std::string Log() const { return TempDir::ReadEachDay(dir, "cipher.log"); }

    // Runs the exchange from the server's side up to the encrypted login; returns the SEND_KEY text.
    std::string Exchange(int requestId, bool encryptedReply) {
        // With encryptedReply the public-key reply goes out under the current session key, as a
        // second exchange on an encrypted connection needs.
        const std::string reply = crypto.ReplyPublicKey(requestId);
        EXPECT_TRUE(server.SendFrame(encryptedReply ? crypto.Encrypt(reply) : reply));
        const std::optional<std::string> keyFrame = server.ReadFrame(5000);
        EXPECT_TRUE(keyFrame.has_value());
        // Returns empty instead of reading a missing frame; the EXPECT above has already failed
        // the test.
        if (!keyFrame) return std::string();
        // Exactly one RSA block: the key message must not also be wrapped in the previous AES key,
        // or the server could not open it during a repeated exchange.
        EXPECT_EQ(keyFrame->size(), 128u);  // RSA cipher text, no AES
        const std::optional<std::string> text = crypto.AcceptSendKey(*keyFrame);
        EXPECT_TRUE(text.has_value());
        return text.value_or(std::string());
    }

    // The next client frame, decrypted with the session key.
    std::string ReadDecrypted() {
        const std::optional<std::string> frame = server.ReadFrame(5000);
        EXPECT_TRUE(frame.has_value());
        // The placeholder texts make the caller's comparison fail with a readable value instead of
        // an empty one.
        if (!frame) return "<no frame>";
        return crypto.Decrypt(*frame).value_or("<bad cipher text>");
    }

    // Waits until index + 1 message events exist, then returns that one; gives empty if the wait
    // ran out.
    std::string Received(size_t index) {
        EXPECT_TRUE(client->events.WaitCount("message", index + 1));
        const auto all = client->events.Named("message");
        return index < all.size() ? all[index].text : std::string();
    }

    TempDir folder{"quintara-keyx"};
    // Initialised from folder, so folder must stay declared above it.
    const std::string dir = folder.Path();
    ServerCrypto crypto;
    TestPlatform platform{QuickTiming()};
    FakeServer server;
    std::unique_ptr<ExchangeClient> client;
};

TEST_F(KeyExchangeTest, FullExchangeThenTrafficBothWays) {
    const std::string sendKey = Exchange(7, false);
    // SEND_KEY, the 44-character key, the 24-character IV, eight '@', the request id, '&'.
    ASSERT_EQ(sendKey.size(), 87u + 1u);
    EXPECT_EQ(sendKey.substr(0, 9), "SEND_KEY@");
    // A 32-byte key in base64 is 44 characters ending in one '=', at index 52, with its '@' at 53.
    // The 16-byte IV fills 54..77 and ends in '==' at 76..77. Its '@' at 78 is the first of the
    // eight before "7&", giving 9 + 45 + 25 + 7 + 2 = 88.
    EXPECT_EQ(sendKey.substr(9 + 43, 2), "=@");
    EXPECT_EQ(sendKey.substr(9 + 45 + 22, 3), "==@");
    EXPECT_EQ(sendKey.substr(sendKey.size() - 10), "@@@@@@@@7&");
    // The client counts as encrypted as soon as the key is sent, before the server confirms.
    EXPECT_TRUE(client->Encrypted());

    // The server confirms encrypted; the login goes out encrypted with the session key.
    ASSERT_TRUE(server.SendFrame(crypto.Encrypt("REPLY_SEND_KEY@@@@0@@@@@@7&")));
    // On the wire the login carries the real password; only the log masks it.
    EXPECT_EQ(ReadDecrypted(), kLogin);

    const std::string answer = "ORDER001@@@@0@@@@@@12&a@b@c";
    ASSERT_TRUE(server.SendFrame(crypto.Encrypt(answer)));
    EXPECT_EQ(Received(0), answer);

    // The log shows plain texts, never the session key nor the password.
    const std::string log = Log();
    // The key in the base64 form it travels in inside SEND_KEY, which must not appear anywhere in
    // the log.
    const std::string keyText = HP::EncodeBase64(reinterpret_cast<const unsigned char*>(crypto.Key().data()), 32);
    EXPECT_EQ(log.find(keyText), std::string::npos);
    // Both the key and the IV are masked in the logged SEND_KEY text.
    EXPECT_NE(log.find("SEND_KEY@******@******@@@@@@@@7&"), std::string::npos);
    EXPECT_NE(log.find("LOGINHK1@Quintara@1.0@A@@@@@@0@9&user@******@@@"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_NE(log.find(" [收] " + answer), std::string::npos);
}

TEST_F(KeyExchangeTest, EveryExchangeMakesANewKey) {
    Exchange(1, false);
    const std::string key1 = crypto.Key();
    const std::string iv1 = crypto.Iv();
    // A second exchange on the encrypted connection, well within the same second.
    Exchange(2, true);
    // Both the key and the IV are new, and the next frame decrypts only because the client
    // switched to the second key.
    EXPECT_NE(crypto.Key(), key1);
    EXPECT_NE(crypto.Iv(), iv1);
    const std::string text = "ORDERSTA@@@@0@@@@@@0&x";
    ASSERT_TRUE(server.SendFrame(crypto.Encrypt(text)));
    EXPECT_EQ(Received(0), text);
}

TEST_F(KeyExchangeTest, EncryptedSendLimitPaddingAndRepeatability) {
    Exchange(3, false);
    // 4076 is the longest text accepted and encrypts to 4080 bytes, four bytes of padding. One
    // more character is refused with -1, and nothing reaches the server.
    const std::string longest(4076, 'x');
    EXPECT_GT(client->SendCommand(longest, std::string_view()), 0);
    std::optional<std::string> frame = server.ReadFrame(5000);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size(), 4080u);
    EXPECT_EQ(crypto.Decrypt(*frame).value_or(""), longest);

    EXPECT_EQ(client->SendCommand(std::string(4077, 'y'), std::string_view()), -1);

    // A multiple of 16 gains a whole block; the same text gives the same bytes every time.
    const std::string block(16, 'b');
    EXPECT_GT(client->SendCommand(block, std::string_view()), 0);
    EXPECT_GT(client->SendCommand(block, std::string_view()), 0);
    const std::optional<std::string> first = server.ReadFrame(5000);  // the refused text never came
    const std::optional<std::string> second = server.ReadFrame(5000);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    // Equal texts giving equal frames shows that each message is encrypted from the same starting
    // state, not chained to the one before.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(crypto.Decrypt(*first).value_or(""), block);

    const std::string log = Log();
    EXPECT_NE(log.find(longest), std::string::npos);
    EXPECT_EQ(log.find(std::string(4077, 'y')), std::string::npos);  // refused texts are not logged
}

TEST_F(KeyExchangeTest, PartialCipherBlockIsDroppedAndTheNextMessageArrives) {
    Exchange(4, false);
    // Dropping the last byte leaves a length that is not a multiple of 16. The client discards
    // that frame and logs the length error, then still decrypts the next frame whole.
    std::string partial = crypto.Encrypt("ORDER001@@@@0@@@@@@1&lost");
    partial.pop_back();
    ASSERT_TRUE(server.SendFrame(partial));
    const std::string next = "ORDER001@@@@0@@@@@@2&kept";
    ASSERT_TRUE(server.SendFrame(crypto.Encrypt(next)));
    EXPECT_EQ(Received(0), next);
    EXPECT_EQ(client->events.Named("message").size(), 1u);
    EXPECT_NE(Log().find("加密消息长度不是16的整数倍"), std::string::npos);
}

TEST_F(KeyExchangeTest, EncryptedBatch) {
    Exchange(5, false);
    using namespace MessageBuilder;
    const std::string a = "ORDER001@@@@0@@@@@@1&a";
    const std::string b = "ORDERSTA@@@@0@@@@@@0&b";
    const std::string c = "FILCST01@@@@0@@@@@@0&c";
    ASSERT_TRUE(
        server.SendFrame(BatchPayload(BatchEntries({crypto.Encrypt(a), crypto.Encrypt(b), crypto.Encrypt(c)}))));
    EXPECT_EQ(Received(0), a);
    EXPECT_EQ(Received(1), b);
    EXPECT_EQ(Received(2), c);
}

TEST_F(KeyExchangeTest, ConcurrentSendersEachGetWholeMessages) {
    Exchange(6, false);
    constexpr int kEach = 100;
    // Each thread sends 100 texts of lengths 100 to 199, made of its own letter only. So any frame
    // that decrypts to a mix of letters, or to fewer than 100 characters, shows that two sends
    // interleaved.
    auto sender = [&](char tag) {
        for (int i = 0; i < kEach; ++i) client->SendCommand(std::string(100 + i, tag), std::string_view());
    };
    int seen[2] = {0, 0};
    {
        ThreadGroup senders;
        senders.Spawn([&] { sender('p'); });
        senders.Spawn([&] { sender('q'); });
        // The frames are read while both threads are still sending, so the sends really overlap.
        for (int i = 0; i < 2 * kEach; ++i) {
            const std::string text = ReadDecrypted();
            ASSERT_GE(text.size(), 100u) << text;
            ASSERT_EQ(text.find_first_not_of(text[0]), std::string::npos);
            ++seen[text[0] == 'p' ? 0 : 1];
        }
    }
    // Each thread's 100 texts arrived, none lost to the other thread's sends.
    EXPECT_EQ(seen[0], kEach);
    EXPECT_EQ(seen[1], kEach);
}

TEST_F(KeyExchangeTest, WrongKeySizeKeepsThePlainConnection) {
    // The size check rejects this modulus before any key goes out, and the connection stays plain
    // in both directions.
    const std::string modulus256 = std::string(342, 'A') + "==";  // decodes to 256 bytes
    ASSERT_TRUE(server.SendFrame("REPLY_PUBLIC_KEY@" + modulus256 + "@" + crypto.ExponentB64() + "@@0@@@@@@8&"));
    ASSERT_TRUE(client->events.WaitCount("key-failed", 1));
    EXPECT_EQ(client->events.Named("key-failed")[0].text, "modulus or exponent size is wrong");
    EXPECT_FALSE(client->Encrypted());
    EXPECT_FALSE(server.ReadFrame(200).has_value());  // no key went out
    const std::string plain = "ORDER001@@@@0@@@@@@9&p";
    ASSERT_TRUE(server.SendFrame(plain));
    EXPECT_EQ(Received(0), plain);
    EXPECT_GT(client->SendCommand("GETTTIME@@@@@@@@@@&"), 0);
    EXPECT_EQ(server.ReadFrame(5000).value_or(""), "GETTTIME@@@@@@@@@@&");
}

}  // namespace
