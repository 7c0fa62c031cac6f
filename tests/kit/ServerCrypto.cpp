/*
 * Plays the server's side of the key exchange using OpenSSL alone. The constructor makes an RSA
 * key, whose modulus and exponent go out as fixed-width big-endian Base64 in the REPLY_PUBLIC_KEY
 * text. AcceptSendKey decrypts the client's RSA block, checks its SEND_KEY fields and keeps the
 * key and IV; SetSession can set them directly instead. The AES calls all run CBC under that key,
 * starting from the same IV on every call. They fail until a 32-byte key and a 16-byte IV are
 * held.
 */
#include "kit/ServerCrypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <vector>

namespace {

// Base64 through OpenSSL: the server side shares no code with the library's own codec (and the
// ABI conformance program links this file without the library's internals).
std::string EncodeBase64(const std::string& bytes) {
    // Four characters for each started group of three bytes, so 128 bytes take 172 and 3 bytes
    // take 4. The string is then cut to the count EVP_EncodeBlock reports.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// Padded Base64 only; nullopt for anything else.
std::optional<std::string> DecodeBase64(const std::string& text) {
    // Empty text, or a length that is not a multiple of 4, is refused before OpenSSL sees it.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the bytes that the padding stands for.
    const size_t padding = text.compare(text.size() - 2, 2, "==") == 0 ? 2 : (text.back() == '=' ? 1 : 0);
    // A 32-byte key is 44 characters with one '=': EVP_DecodeBlock reports 33, and 1 is taken off.
    // A 16-byte IV ends in "==", so 18 less 2 gives 16.
    bytes.resize(static_cast<size_t>(n) - padding);
    return bytes;
}

// The '@'-separated fields of a head; empty fields count.
std::vector<std::string> SplitFields(const std::string& head) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t at = head.find('@', start);
        // A '@' at either end, or two in a row, give empty fields: "A@@B" splits into "A", "",
        // "B", and "" gives one empty field.
        fields.push_back(head.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

}  // namespace

ServerCrypto::ServerCrypto(int bits) {
    // Without a key, every RSA path below returns empty or nullopt. The generation result is not
    // checked here; Valid() reports whether m_pKey was set.
    if (bits <= 0) return;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    if (ctx != nullptr && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) == 1)
        EVP_PKEY_generate(ctx, &m_pKey);
    EVP_PKEY_CTX_free(ctx);
}

ServerCrypto::~ServerCrypto() {
    EVP_PKEY_free(m_pKey);
}

std::string ServerCrypto::Component(const char* name, size_t length) const {
    BIGNUM* bn = nullptr;
    // The parameter is left-padded with zeros to exactly `length` bytes. BN_bn2binpad fails when
    // the number needs more bytes, and any failure gives "" rather than a cut value.
    if (m_pKey == nullptr || EVP_PKEY_get_bn_param(m_pKey, name, &bn) != 1) return std::string();
    std::string out(length, '\0');
    const int n = BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(length));
    BN_free(bn);
    return n == static_cast<int>(length) ? out : std::string();
}

std::string ServerCrypto::ModulusB64() const {
    return EncodeBase64(Component(OSSL_PKEY_PARAM_RSA_N, 128));
}

std::string ServerCrypto::ExponentB64() const {
    return EncodeBase64(Component(OSSL_PKEY_PARAM_RSA_E, 3));
}

std::string ServerCrypto::ReplyPublicKey(int requestId, std::string_view errorCode) const {
    // Fields 1 and 2 hold the key, 4 the error code and 10 the id, with 3 and 5 to 9 left empty:
    // eleven fields, as SplitFields counts them.
    return "REPLY_PUBLIC_KEY@" + ModulusB64() + "@" + ExponentB64() + "@@" + std::string(errorCode) + "@@@@@@" +
           std::to_string(requestId) + "&";
}

std::optional<std::string> ServerCrypto::DecryptBlock(std::string_view cipher) const {
    if (m_pKey == nullptr) return std::nullopt;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(m_pKey, nullptr);
    std::vector<unsigned char> plain(512);
    // Goes in as the buffer's capacity and comes back as the plain text's length.
    size_t length = plain.size();
    const bool ok = ctx != nullptr && EVP_PKEY_decrypt_init(ctx) == 1 &&
                    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
                    EVP_PKEY_decrypt(ctx, plain.data(), &length, reinterpret_cast<const unsigned char*>(cipher.data()),
                                     cipher.size()) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(plain.data()), length);
}

std::optional<std::string> ServerCrypto::AcceptSendKey(std::string_view payload) {
    const std::optional<std::string> plain = DecryptBlock(payload);
    if (!plain) return std::nullopt;
    const std::string& text = *plain;
    // SEND_KEY@key@iv@@@@@@@@id&
    const std::vector<std::string> fields = SplitFields(text.substr(0, text.find('&')));
    if (fields.size() != 11 || fields[0] != "SEND_KEY") return std::nullopt;
    const std::optional<std::string> key = DecodeBase64(fields[1]);
    const std::optional<std::string> iv = DecodeBase64(fields[2]);
    // Nothing is stored unless both fields decode and have the AES-256 key and IV sizes, so an
    // unreadable key message leaves the previous session in force.
    if (!key || !iv || key->size() != 32 || iv->size() != 16) return std::nullopt;
    m_strKey = *key;
    m_strIv = *iv;
    // The whole decrypted text is returned, including the '&' and anything after it.
    return text;
}

namespace {

std::optional<std::string> Cbc(bool encrypt, const std::string& key, const std::string& iv, std::string_view in,
                               bool padding = true) {
    // This size check is what makes every cipher call fail before a session is set.
    if (key.size() != 32 || iv.size() != 16) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Leaves room for padding: with padding on, 5 bytes encrypt to 16, and 16 bytes encrypt to 32
    // (a full block of padding).
    std::string out(in.size() + 32, '\0');
    int n = 0;
    int tail = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // OpenSSL's own PKCS#7 padding: the same padding the protocol specifies.
    const bool ok = ctx != nullptr && EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                                     static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, o + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    // Update's bytes plus Final's. Final fails on wrong padding when decrypting, and on a partial
    // block when padding is off, and either failure yields nullopt.
    out.resize(static_cast<size_t>(n) + static_cast<size_t>(tail));
    return out;
}

}  // namespace

std::string ServerCrypto::Encrypt(std::string_view plain) const {
    // Any failure, including having no session, gives an empty string rather than nullopt.
    return Cbc(true, m_strKey, m_strIv, plain).value_or(std::string());
}

std::optional<std::string> ServerCrypto::Decrypt(std::string_view cipher) const {
    return Cbc(false, m_strKey, m_strIv, cipher);
}

std::string ServerCrypto::EncryptRaw(std::string_view plain) const {
    return Cbc(true, m_strKey, m_strIv, plain, false).value_or(std::string());
}

std::string ServerCrypto::DecryptRaw(std::string_view cipher) const {
    return Cbc(false, m_strKey, m_strIv, cipher, false).value_or(std::string());
}
