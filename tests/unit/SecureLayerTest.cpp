/*
 * Drives the cipher layer with no connection: each test feeds framed bytes into its receive buffer
 * through Feed, which appends them and then runs the receive processing. The test then checks the
 * messages handed to OnSocketCommand, the bytes still buffered and the log written to a temporary
 * folder. Plain, encrypted and compressed-batch payloads are covered, as are batches that fail to
 * inflate, key exchanges with wrongly sized RSA parameters, and a reset that clears encryption and
 * buffered bytes. Encrypted cases first run StartSession, which fixes the session key and IV so
 * that the fixture's own peer can encrypt what the layer will decrypt.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HP.h"
#include "kit/MessageBuilder.h"
#include "kit/ServerCrypto.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"
#include "secure/CCipherLayer.h"

namespace {

// The cipher layer without a connection: frames go in through the receive buffer, dispatched
// messages are recorded, the log goes to a temporary folder.
class OfflineCipher : public CCipherLayer {
public:
    // Turns logging on into the given folder and allocates the receive buffer, since frames arrive
    // here through Feed rather than from a socket.
    OfflineCipher(const std::string& dir, const Platform& platform) : CCipherLayer(platform) {
        m_bWriteLog = true;
        m_strLogDir = dir;
        m_strLogFile = "cipher.log";
        m_bufRecv.Allocate(kRecvBufferSize);
    }
    ~OfflineCipher() override { StopReceiveThread(); }

    // The connection callbacks do nothing, because only dispatched messages are checked.
    void OnSendHeartBeat() override {}
    void OnSocketConnect() override {}
    void OnSocketDisconnect() override {}
    void OnSocketHeartBeat(long long) override {}
    // Keeps each message as exactly length bytes, so embedded NULs and high bytes survive the
    // comparison.
    void OnSocketCommand(unsigned char* message, long length) override {
        messages.emplace_back(reinterpret_cast<const char*>(message), static_cast<size_t>(length));
    }

    // A trailing partial frame stays in the buffer until a later call completes it.
    void Feed(const std::string& bytes) {
        m_bufRecv.Append(bytes.data(), static_cast<int64_t>(bytes.size()));
        OnProcessRecv();
    }
    // Copies the 32-byte session key so that keys can be compared across exchanges.
    std::string Key() const { return std::string(reinterpret_cast<const char*>(m_szAesKey), 32); }
    int64_t Buffered() const { return m_bufRecv.Length(); }

    std::vector<std::string> messages;
};

// Each test gets a fresh layer over its own temporary folder. The peer holds the same key and IV
// that StartSession makes the layer draw.
class SecureLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer = std::make_unique<OfflineCipher>(dir, platform);
        peer.SetSession(kKey, kIv);
    }
    void TearDown() override { layer.reset(); }
    // Reads back cipher.log, the file name the layer was given.
    std::string Log() const { return TempDir::ReadEachDay(dir, "cipher.log"); }

    // A key exchange whose session key and IV (the platform's random bytes) are kKey and kIv.
    void StartSession() {
        // The random bytes are reset after the exchange, so later draws do not return these 48
        // bytes again.
        platform.SetRandomBytes(kKey + kIv);
        std::string error;
        ASSERT_TRUE(layer->SendAesKey(Rsa().ModulusB64(), Rsa().ExponentB64(), error, 1)) << error;
        platform.SetRandomBytes(std::string());
        ASSERT_TRUE(layer->Encrypted());
    }

    // One RSA key pair is made on first use and shared by every test, as a function-local static.
    static ServerCrypto& Rsa() {
        static ServerCrypto server;
        return server;
    }

    // 32 and 16 bytes: the AES-256 key size and the block size.
    const std::string kKey = std::string(32, 'k');
    const std::string kIv = std::string(16, 'v');
    TempDir folder{"quintara-secure"};
    // Declared after folder, so folder is constructed first and its path exists here.
    const std::string dir = folder.Path();
    ServerCrypto peer{0};  // no key pair needed: only its AES side
    TestPlatform platform;
    std::unique_ptr<OfflineCipher> layer;
};

TEST_F(SecureLayerTest, PlainPayloadsAreDispatchedByteForByte) {
    using MessageBuilder::Frame;
    const std::string order = "ORDER001@@@@0@@@@@@3&a@b";
    const std::string binary("X@\0\x01\xff&z", 7);
    // Two whole frames and the start of a third arrive together. "{(len=4)AB" is 8 header bytes
    // plus 2 payload bytes, which are the 10 that stay buffered.
    layer->Feed(Frame(order) + Frame(binary) + "{(len=4)AB");
    EXPECT_EQ(layer->messages, (std::vector<std::string>{order, binary}));
    EXPECT_EQ(layer->Buffered(), 10);  // the partial frame waits for the rest
    // "CD}" completes the 4 bytes announced by len=4, so ABCD is dispatched and nothing is left.
    layer->Feed("CD}");
    ASSERT_EQ(layer->messages.size(), 3u);
    EXPECT_EQ(layer->messages[2], "ABCD");
    EXPECT_EQ(layer->Buffered(), 0);
    EXPECT_NE(Log().find(" [收] " + order), std::string::npos);
}

TEST_F(SecureLayerTest, EncryptedPayloads) {
    StartSession();
    // The plain text is encrypted without added padding, so its last byte is read as the pad
    // count. A pad of 16 at length 16 leaves 0 bytes, and a pad of 5 at 256 leaves 251.
    auto lastByte = [&](size_t length, unsigned char last) {
        std::string plain(length, 'e');
        plain.back() = static_cast<char>(last);
        return peer.EncryptRaw(plain);
    };
    // Each payload is framed and fed alone. A 4095-byte text is dispatched whole, but a 4096-byte
    // one is not. A ciphertext one byte past a block, or shorter than a block, is dropped.
    struct Case {
        const char* name;
        std::string payload;
        bool dispatched;
        size_t length;
    } cases[] = {
        {"16 bytes, pad 16", lastByte(16, 16), true, 0},
        {"256 bytes, pad 5", lastByte(256, 5), true, 251},
        {"4096 bytes", peer.Encrypt(std::string(4095, 'w')), true, 4095},
        {"over 4096 bytes", peer.Encrypt(std::string(4096, 'w')), false, 0},
        {"partial block", peer.Encrypt("ORDER001@@@@0@@@@@@3&") + "x", false, 0},
        {"shorter than a block", "ORDER001@@@@", false, 0},
    };
    for (const auto& c : cases) {
        layer->messages.clear();
        layer->Feed(MessageBuilder::Frame(c.payload));
        ASSERT_EQ(layer->messages.size(), c.dispatched ? 1u : 0u) << c.name;
        if (c.dispatched) {
            EXPECT_EQ(layer->messages[0].size(), c.length) << c.name;
        }
    }
    // Partial blocks leave an error line; whole ones after them still arrive.
    EXPECT_NE(Log().find("加密消息长度不是16的整数倍"), std::string::npos);
    const std::string text = "ORDERSTA@@@@0@@@@@@0&s@t";
    layer->messages.clear();
    layer->Feed(MessageBuilder::Frame(peer.Encrypt(text)));
    EXPECT_EQ(layer->messages, std::vector<std::string>{text});
    EXPECT_NE(Log().find(" [收] " + text), std::string::npos);  // logged as plain text
}

TEST_F(SecureLayerTest, CompressedBatches) {
    using namespace MessageBuilder;
    const std::string a = "ORDER001@@@@0@@@@@@1&a";
    const std::string b = "ORDERSTA@@@@0@@@@@@0&b";
    const std::string c = "FILCST01@@@@0@@@@@@0&c";
    // Three entries in one compressed batch come out as three messages, in order.
    layer->Feed(Frame(BatchPayload(BatchEntries({a, b, c}))));
    EXPECT_EQ(layer->messages, (std::vector<std::string>{a, b, c}));

    layer->messages.clear();
    // An entry length of zero ends the batch, so b after it is never dispatched.
    layer->Feed(Frame(BatchPayload(BatchEntries({a}) + LengthBytes(0) + BatchEntries({b}))));
    EXPECT_EQ(layer->messages, std::vector<std::string>{a});

    // Encrypted entries are decrypted one by one.
    StartSession();
    layer->messages.clear();
    layer->Feed(Frame(BatchPayload(BatchEntries({peer.Encrypt(a), peer.Encrypt(c)}))));
    EXPECT_EQ(layer->messages, (std::vector<std::string>{a, c}));
}

TEST_F(SecureLayerTest, BatchThatDoesNotInflateIsDispatchedWhole) {
    using namespace MessageBuilder;
    // The first payload's four bytes do not inflate. The 70000-byte entry inflates past what the
    // decompressor takes, and the layer reports out of memory. In both cases the raw payload is
    // dispatched.
    const std::string corrupt = std::string("\x01\xff\xff\xff", 4);
    const std::string big = BatchPayload(BatchEntries({std::string(70000, 'z')}));
    struct Case {
        std::string payload;
        const char* printed;
    } cases[] = {{corrupt, "data err!\ndoDeCompress err!\n"}, {big, "out of memory!\ndoDeCompress err!\n"}};
    for (const auto& c : cases) {
        layer->messages.clear();
        // Capture starts before Feed, so the decompressor's printed lines, newlines included, are
        // compared exactly.
        testing::internal::CaptureStdout();
        layer->Feed(Frame(c.payload));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(layer->messages, std::vector<std::string>{c.payload});
    }
    EXPECT_NE(Log().find("[错误 ] 解压错误！"), std::string::npos);
}

TEST_F(SecureLayerTest, WrongKeySizesLeaveEncryptionOff) {
    ServerCrypto& server = Rsa();
    ASSERT_TRUE(server.Valid());
    const std::string modulus256 =
        HP::EncodeBase64(reinterpret_cast<const unsigned char*>(std::string(256, 'n').data()), 256);
    // Each pair is wrong in one part: a 256-byte modulus, a four-byte exponent, or an empty
    // modulus or exponent. All give the same error text and leave encryption off.
    struct Case {
        std::string modulus;
        std::string exponent;
    } cases[] = {
        {modulus256, server.ExponentB64()},
        {server.ModulusB64(), "AQAAAQ=="},  // four exponent bytes
        {"", server.ExponentB64()},
        {server.ModulusB64(), ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(layer->SendAesKey(c.modulus, c.exponent, error, 4));
        EXPECT_EQ(error, "modulus or exponent size is wrong");
        EXPECT_FALSE(layer->Encrypted());
    }
}

TEST_F(SecureLayerTest, KeyExchangeMakesFreshKeysAndMasksThemInTheLog) {
    ServerCrypto& server = Rsa();
    std::string error;
    // Each exchange draws a new key. The last argument ends the logged SEND_KEY line, as 7& and 8&
    // below.
    ASSERT_TRUE(layer->SendAesKey(server.ModulusB64(), server.ExponentB64(), error, 7)) << error;
    EXPECT_TRUE(layer->Encrypted());
    const std::string first = layer->Key();
    ASSERT_TRUE(layer->SendAesKey(server.ModulusB64(), server.ExponentB64(), error, 8)) << error;
    EXPECT_NE(layer->Key(), first);  // within the same second

    const std::string log = Log();
    EXPECT_NE(log.find("启动加密连接模式"), std::string::npos);
    // Both key fields are logged as six asterisks, and the base64 of the first key appears nowhere
    // in the log.
    EXPECT_NE(log.find("SEND_KEY@******@******@@@@@@@@7&"), std::string::npos);
    EXPECT_NE(log.find("SEND_KEY@******@******@@@@@@@@8&"), std::string::npos);
    const std::string keyText = HP::EncodeBase64(reinterpret_cast<const unsigned char*>(first.data()), first.size());
    EXPECT_EQ(log.find(keyText), std::string::npos);

    // A reset turns encryption off, and a second reset drops the 10 bytes of the partial frame fed
    // in between.
    layer->OnResetSystem();
    EXPECT_FALSE(layer->Encrypted());
    layer->Feed("{(len=5)ab");
    layer->OnResetSystem();
    EXPECT_EQ(layer->Buffered(), 0);
}

}  // namespace
