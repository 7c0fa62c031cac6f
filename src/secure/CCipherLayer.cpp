#include "secure/CCipherLayer.h"

#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/HP.h"
#include "secure/COpenRSA.h"
#include "secure/NetInfo.h"
#include "secure/OrvikCode.h"

namespace {

// A frame payload written by `write` (out, capacity) -> length, under the send lock.
template <class Write>
class PayloadWriter final : public CAsynSocket::IFramePayload {
public:
    explicit PayloadWriter(Write write) : m_write(std::move(write)) {}
    long WritePayload(uint8_t* out, size_t capacity) override { return m_write(out, capacity); }

private:
    Write m_write;
};

template <class Write>
PayloadWriter<Write> PayloadFrom(Write write) {
    return PayloadWriter<Write>(std::move(write));
}

}  // namespace

// The batch area is left unfilled: every batch is inflated into it before it is read.
// cppcheck-suppress uninitMemberVar
CCipherLayer::CCipherLayer(const Platform& platform)
    : CAsynSocket(platform), m_spDecompress(std::make_shared<DecompressTool>()) {}

CCipherLayer::~CCipherLayer() {
    OPENSSL_cleanse(m_szAesKey, sizeof m_szAesKey);
    OPENSSL_cleanse(m_szAesIV, sizeof m_szAesIV);
}

int CCipherLayer::SendCommand(std::string_view message, std::string_view logText) {
    OutFrame frame;
    // A text longer than the frame's room is never sent (SendCommand refuses it by its length
    // before reading it), so only what fits is copied; the log line shows the text itself.
    const size_t copied = message.size() < OutFrame::kPayloadRoom ? message.size() : OutFrame::kPayloadRoom;
    if (copied != 0) std::memcpy(frame.Payload(), message.data(), copied);
    return SendCommand(frame, message.size(), logText.empty() ? message : logText);
}

int CCipherLayer::SendCommand(OutFrame& frame, size_t length, std::string_view logText) {
    const char* const text = reinterpret_cast<const char*>(frame.Payload());
    // Encrypting in place overwrites the text: the log line needs a copy of it then.
    const bool logsText = logText.empty() && LogEnabled();
    char plain[kMaxEncryptedMessage];
    bool sealed = false;
    bool refused = false;
    auto payload = PayloadFrom([&](uint8_t* out, size_t capacity) -> long {
        // Under the send lock: the state read here is the state this frame goes out with.
        if (!m_bEncrypt) return length <= capacity ? static_cast<long>(length) : -1;
        if (length > kMaxEncryptedMessage) {
            refused = true;
            return -1;
        }
        if (logsText && length != 0) std::memcpy(plain, out, length);
        sealed = true;
        const long n = AesCodec::EncryptPadded(m_szAesKey, m_szAesIV, out, length, out, capacity);
        refused = n < 0;
        return n;
    });
    const int result = SendFrameIn(frame, payload);
    if (refused) return -1;  // too long for an encrypted message: not sent, not logged
    RecordSendLog(logText.empty() ? std::string_view(sealed ? plain : text, length) : logText, result);
    return result;
}

bool CCipherLayer::SendAesKey(const std::string& modulusB64, const std::string& exponentB64, std::string& error,
                              int requestId) {
    RecordActionLog("SendAesKey");
    std::string modulus;
    std::string exponent;
    HP::DecodeBase64(reinterpret_cast<const unsigned char*>(modulusB64.data()), static_cast<int>(modulusB64.size()),
                     modulus);
    HP::DecodeBase64(reinterpret_cast<const unsigned char*>(exponentB64.data()), static_cast<int>(exponentB64.size()),
                     exponent);
    if (modulus.size() != 128 || exponent.size() != 3) {
        error = "modulus or exponent size is wrong";
        return false;
    }
    COpenRSA rsa;
    if (!rsa.SetPublicKey(reinterpret_cast<const uint8_t*>(modulus.data()), modulus.size(),
                          reinterpret_cast<const uint8_t*>(exponent.data()), exponent.size())) {
        error = "public key cannot be built";
        return false;
    }
    // The session key and IV come from the cryptographic generator: nobody can recompute them.
    unsigned char key[32];
    unsigned char iv[16];
    if (!Machine().RandomBytes(key, sizeof key) || !Machine().RandomBytes(iv, sizeof iv)) {
        error = "session key cannot be made";
        return false;
    }
    std::string keyText = HP::EncodeBase64(key, sizeof key);
    std::string ivText = HP::EncodeBase64(iv, sizeof iv);
    char id[16];
    std::snprintf(id, sizeof id, "%d", requestId);
    NetInfo message;
    message.m_strField[0] = OrvikCode::SendKey;
    message.m_strField[1] = keyText;
    message.m_strField[2] = ivText;
    message.m_strField[10] = id;
    std::string text = message.MyToString();

    RecordActionLog("PublicKeyEncrypt");
    uint8_t cipher[512];
    const long cipherLength =
        rsa.PublicEncrypt(reinterpret_cast<const uint8_t*>(text.data()), text.size(), cipher, sizeof cipher);
    // Nothing but the RSA cipher text keeps the session key outside the cipher layer.
    OPENSSL_cleanse(text.data(), text.size());
    OPENSSL_cleanse(keyText.data(), keyText.size());
    OPENSSL_cleanse(ivText.data(), ivText.size());
    if (cipherLength <= 0) {
        OPENSSL_cleanse(key, sizeof key);
        OPENSSL_cleanse(iv, sizeof iv);
        error = "session key cannot be encrypted";
        return false;
    }
    RecordActionLog("启动加密连接模式");
    // The new key is switched on and its key message sent in one send step: whichever threads
    // send, no frame can come between them, so the server never meets a frame of a key it has not
    // been sent yet, nor one of the old key after the new key message.
    auto keyMessage = PayloadFrom([&](uint8_t* out, size_t capacity) -> long {
        std::memcpy(m_szAesKey, key, sizeof key);
        std::memcpy(m_szAesIV, iv, sizeof iv);
        m_bEncrypt = true;
        if (static_cast<size_t>(cipherLength) > capacity) return -1;
        std::memcpy(out, cipher, static_cast<size_t>(cipherLength));
        return cipherLength;
    });
    const int result = SendFrameFrom(keyMessage);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
    // The log copy never carries the session key: whoever reads the log could decrypt the traffic.
    message.m_strField[1] = OrvikCode::PasswdShow;
    message.m_strField[2] = OrvikCode::PasswdShow;
    RecordSendLog(message.MyToString(), result);
    return true;
}

void CCipherLayer::EndEncryption() {
    m_bEncrypt = false;
    RecordActionLog("关闭加密连接模式");
}

void CCipherLayer::OnResetSystem() {
    m_bEncrypt = false;
    m_bufRecv.SetLength(0);
}

int CCipherLayer::OnProcessRecv() {
    return CutFrames(*this);
}

void CCipherLayer::OnFramePayload(const uint8_t* payload, size_t length) {
    auto* data = const_cast<unsigned char*>(payload);
    if (length == 0 || payload[0] != 0x01) {
        OnOrvikProtocol(data, static_cast<long>(length));
        return;
    }
    // Only the bytes this batch inflated are read (its entries end within them), so what an earlier
    // batch left after them needs no clearing.
    size_t total = 0;
    auto* unzip = reinterpret_cast<uint8_t*>(m_szUnzip);
    const bool inflated = m_spDecompress->InflateBatch(payload + 1, length - 1, unzip, kUnzipArea, &total);
    if (!inflated) {
        std::fputs("doDeCompress err!\n", stdout);
        std::fflush(stdout);
        RecordError("解压错误！");
        OnOrvikProtocol(data, static_cast<long>(length));
        return;
    }
    ForEachBatchEntry(unzip, total, [this](const uint8_t* message, size_t n) {
        OnOrvikProtocol(const_cast<unsigned char*>(message), static_cast<long>(n));
    });
}

void CCipherLayer::OnOrvikProtocol(unsigned char* data, long length) {
    if (data == nullptr || length < 0) return;
    if (!m_bEncrypt) {
        RecordRecvLog(std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
        Dispatch(data, length);
        return;
    }
    if (length > static_cast<long>(kCipherArea)) return;
    if (length % static_cast<long>(AesCodec::kBlock) != 0) {
        // A partial cipher block cannot be decrypted whole: the message is dropped.
        RecordError("加密消息长度不是16的整数倍，已丢弃（%ld字节）", length);
        return;
    }
    const long plain =
        AesCodec::DecryptStrip(m_szAesKey, m_szAesIV, data, static_cast<size_t>(length), m_szPlain, kCipherArea);
    if (plain < 0) {
        RecordError("解密失败，已丢弃（%ld字节）", length);
        return;
    }
    m_szPlain[plain] = '\0';
    RecordRecvLog(std::string_view(reinterpret_cast<const char*>(m_szPlain), static_cast<size_t>(plain)));
    Dispatch(m_szPlain, plain);
}

void CCipherLayer::Dispatch(unsigned char* message, long length) {
    // What the application's event handler throws ends this message alone: the messages after it
    // in the same read or batch are still delivered.
    RunApplicationCode([this, message, length] { OnSocketCommand(message, length); });
}
