/*
 * Unit tests of the cipher and compression code. AesCodec's padded encryption and its
 * pad-stripping decryption are checked against ServerCrypto, a separate peer given the same key
 * and IV through SetSession. COpenRSA's public-key encryption of the session-key message is
 * checked by letting the peer decrypt it, and unusable keys must be refused. DecompressTool's
 * batch inflation is fed raw DEFLATE streams, and the tests check the length-prefixed entries it
 * yields, the error lines it prints and its file-reading diagnostic.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/HP.h"
#include "kit/MessageBuilder.h"
#include "kit/ServerCrypto.h"
#include "kit/TempDir.h"
#include "secure/AesCodec.h"
#include "secure/COpenRSA.h"
#include "secure/DecompressTool.h"

namespace {

// A 32-byte key and a 16-byte IV, used both by the local Encrypt helper and by the peer's
// SetSession, so that the two sides agree.
const std::string kKey = "0123456789abcdef0123456789ABCDEF";
const std::string kIv = "fedcba9876543210";

// Views a string's bytes as the uint8_t pointer the codec functions take; the pointer is valid
// only while s lives and is unchanged.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Padding adds at most one 16-byte block, so plain.size() + 32 leaves room; for example, 17 bytes
// give 32 bytes of cipher text in a 49-byte area. A negative result becomes "<failed>" so the
// comparisons still run.
std::string Encrypt(const std::string& plain, const std::string& iv = kIv) {
    std::vector<uint8_t> out(plain.size() + 32);
    const long n = AesCodec::EncryptPadded(Bytes(kKey), Bytes(iv), Bytes(plain), plain.size(), out.data(), out.size());
    return n < 0 ? std::string("<failed>") : std::string(reinterpret_cast<const char*>(out.data()), size_t(n));
}

// The pair is made on the first call and reused afterwards; tests that need other key sizes
// construct their own ServerCrypto.
ServerCrypto& Server() {
    static ServerCrypto server;  // one RSA key pair for the whole suite
    return server;
}

TEST(AesCodecTest, PaddedEncryptionReadsBackWithStandardPkcs7) {
    ServerCrypto& peer = Server();
    peer.SetSession(kKey, kIv);
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 4076u}) {
        const std::string plain(length, 'm');
        const std::string cipher = Encrypt(plain);
        // The length is rounded up to the next multiple of 16, with a whole extra block when it
        // already is one: 0 becomes 16, 15 becomes 16, 16 becomes 32, 17 becomes 32, and 4076
        // becomes 4080.
        EXPECT_EQ(cipher.size(), length + 16 - length % 16) << length;
        // An independent decryption checks every padding byte.
        EXPECT_EQ(peer.Decrypt(cipher).value_or("<bad padding>"), plain) << length;
    }
    // A multiple of 16 gets a whole block of sixteen 16s.
    const std::string raw = peer.DecryptRaw(Encrypt(std::string(16, 'x')));
    EXPECT_EQ(raw, std::string(16, 'x') + std::string(16, '\x10'));
}

// The same text and IV always give the same cipher text, and only a different IV changes it, so no
// chaining state carries over from one call to the next.
TEST(AesCodecTest, EveryMessageStartsFromTheStoredIv) {
    const std::string text = "ORDER001@@@1@@@@@@@@5&a@b";
    EXPECT_EQ(Encrypt(text), Encrypt(text));
    EXPECT_NE(Encrypt(text), Encrypt(text, "0000000000000000"));
    // Too small an output area is refused.
    uint8_t out[31];  // the padded text needs 32
    // The text is longer than 16 bytes and shorter than 32, so padded it needs 32. A 31-byte area
    // is refused with -1 instead of being written past.
    EXPECT_EQ(AesCodec::EncryptPadded(Bytes(kKey), Bytes(kIv), Bytes(text), text.size(), out, sizeof out), -1);
}

// The cases show DecryptStrip's rule: it returns length minus the last byte when that byte is at
// most the length, and 0 otherwise. A pad of 0 keeps every byte.
TEST(AesCodecTest, DecryptStripRemovesWhatTheLastByteSays) {
    ServerCrypto& peer = Server();
    peer.SetSession(kKey, kIv);
    struct Case {
        size_t length;
        unsigned char last;
        long expected;
    } cases[] = {
        {16, 16, 0},    // a whole padding block: empty message
        {256, 5, 251},  // the padding value 5
        {16, 200, 0},   // a pad beyond the message removes all of it
        {32, 0, 32},    // pad 0 removes nothing
        {4096, 1, 4095},
    };
    for (const auto& c : cases) {
        std::string plain(c.length, 'p');
        plain.back() = static_cast<char>(c.last);
        // EncryptRaw adds no padding, so the cipher text is as long as the plain text, and the
        // chosen last byte reaches DecryptStrip as the pad value.
        const std::string cipher = peer.EncryptRaw(plain);
        ASSERT_EQ(cipher.size(), c.length);
        // Pre-filled with 0xee so that the check below can tell zeroed pad bytes from bytes that
        // were never written.
        std::vector<uint8_t> out(c.length, 0xee);
        const long n =
            AesCodec::DecryptStrip(Bytes(kKey), Bytes(kIv), Bytes(cipher), cipher.size(), out.data(), out.size());
        EXPECT_EQ(n, c.expected) << c.length << "/" << int(c.last);
        // Every byte from n to the end must be zero: DecryptStrip clears the stripped region, also
        // when it removed the whole message and n is 0.
        for (size_t i = size_t(n > 0 ? n : 0); i < c.length; ++i) ASSERT_EQ(out[i], 0) << "pad bytes are zeroed";
        if (n > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), size_t(n)), plain.substr(0, size_t(n)));
        }
    }
}

// Input that is not a whole number of 16-byte blocks is refused, and so is a 32-byte area for 48
// input bytes. An empty input returns length 0 rather than an error.
TEST(AesCodecTest, DecryptStripRefusesPartialBlocksAndSmallAreas) {
    std::vector<uint8_t> in(48, 7);
    std::vector<uint8_t> out(64);
    for (size_t length : {1u, 15u, 17u, 47u})
        EXPECT_EQ(AesCodec::DecryptStrip(Bytes(kKey), Bytes(kIv), in.data(), length, out.data(), out.size()), -1)
            << length;
    EXPECT_EQ(AesCodec::DecryptStrip(Bytes(kKey), Bytes(kIv), in.data(), 48, out.data(), 32), -1);
    EXPECT_EQ(AesCodec::DecryptStrip(Bytes(kKey), Bytes(kIv), in.data(), 0, out.data(), out.size()), 0);
}

// Base64-decodes into a byte string; ServerCrypto hands out its modulus and exponent in that form.
std::string Decode(const std::string& b64) {
    std::string out;
    HP::DecodeBase64(Bytes(b64), static_cast<int>(b64.size()), out);
    return out;
}

// Builds a COpenRSA from the peer's decoded public key, encrypts a key message carrying the
// session key and IV in base64, and checks that the peer's private key recovers the exact text and
// takes the key and IV from it.
TEST(COpenRSATest, EncryptsForTheServersPrivateKey) {
    ServerCrypto& server = Server();
    ASSERT_TRUE(server.Valid());
    const std::string n = Decode(server.ModulusB64());
    const std::string e = Decode(server.ExponentB64());
    // A 128-byte modulus is a 1024-bit key, the size whose 117-byte limit is checked at the end of
    // this test.
    ASSERT_EQ(n.size(), 128u);
    ASSERT_EQ(e.size(), 3u);
    COpenRSA rsa;
    ASSERT_TRUE(rsa.SetPublicKey(Bytes(n), n.size(), Bytes(e), e.size()));
    EXPECT_EQ(rsa.Size(), 128u);

    const std::string keyText = HP::EncodeBase64(Bytes(kKey), kKey.size());
    const std::string ivText = HP::EncodeBase64(Bytes(kIv), kIv.size());
    const std::string text = "SEND_KEY@" + keyText + "@" + ivText + "@@@@@@@@123456789&";
    uint8_t cipher[256];
    // The cipher text fills the modulus size, 128 bytes, although the text is shorter.
    const long length = rsa.PublicEncrypt(Bytes(text), text.size(), cipher, sizeof cipher);
    ASSERT_EQ(length, 128);
    // value_or("") turns a failed decryption into an empty string, which cannot equal text.
    EXPECT_EQ(server.AcceptSendKey(std::string(reinterpret_cast<char*>(cipher), 128)).value_or(""), text);
    EXPECT_EQ(server.Key(), kKey);
    EXPECT_EQ(server.Iv(), kIv);

    // PKCS#1 v1.5 leaves room for 117 bytes under a 1024-bit key; the output area must hold 128.
    const std::string tooLong(118, 'x');
    EXPECT_EQ(rsa.PublicEncrypt(Bytes(tooLong), tooLong.size(), cipher, sizeof cipher), -1);
    EXPECT_EQ(rsa.PublicEncrypt(Bytes(text), text.size(), cipher, 127), -1);
}

TEST(COpenRSATest, EveryKeyFillingTheModulusBytesIsUsed) {
    // Keys of a few bits under 1024 still travel in 128 bytes with a non-zero first byte.
    for (int bits : {1024, 1020, 1017}) {
        // Each size gets its own freshly generated key pair instead of the shared one.
        ServerCrypto server(bits);
        ASSERT_TRUE(server.Valid()) << bits;
        const std::string n = Decode(server.ModulusB64());
        const std::string e = Decode(server.ExponentB64());
        ASSERT_EQ(n.size(), 128u);
        // SetPublicKey refuses a modulus whose first byte is zero (see the refused-keys test
        // below), so each generated key must have a non-zero first byte to be usable.
        ASSERT_NE(n[0], '\0') << bits;
        COpenRSA rsa;
        ASSERT_TRUE(rsa.SetPublicKey(Bytes(n), n.size(), Bytes(e), e.size())) << bits;
        EXPECT_EQ(rsa.Size(), 128u) << bits;
        const std::string text = "SEND_KEY@" + HP::EncodeBase64(Bytes(kKey), kKey.size()) + "@" +
                                 HP::EncodeBase64(Bytes(kIv), kIv.size()) + "@@@@@@@@7&";
        uint8_t cipher[256];
        ASSERT_EQ(rsa.PublicEncrypt(Bytes(text), text.size(), cipher, sizeof cipher), 128) << bits;
        EXPECT_EQ(server.AcceptSendKey(std::string(reinterpret_cast<char*>(cipher), 128)).value_or(""), text) << bits;
    }
}

TEST(COpenRSATest, UnusableKeysFailCleanly) {
    const std::string e = Decode(Server().ExponentB64());
    const std::string text = "SEND_KEY@@@@@@@@@@1&";
    uint8_t cipher[256];
    // A zero modulus and one too small for the message: no cipher text, no crash.
    for (const std::string& n : {std::string(128, '\0'), std::string("\x00\x00\xc5", 3)}) {
        COpenRSA rsa;
        // A refused key leaves the object as if no key had been given: Size stays 0 and
        // PublicEncrypt returns -1, just like the never-keyed object below.
        EXPECT_FALSE(rsa.SetPublicKey(Bytes(n), n.size(), Bytes(e), e.size())) << n.size();
        EXPECT_EQ(rsa.Size(), 0u) << n.size();
        EXPECT_EQ(rsa.PublicEncrypt(Bytes(text), text.size(), cipher, sizeof cipher), -1) << n.size();
    }
    COpenRSA none;
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.PublicEncrypt(Bytes(text), text.size(), cipher, sizeof cipher), -1);
}

// Each case changes one part of the suite's valid key; SetPublicKey must reject every one and
// leave Size at 0.
TEST(COpenRSATest, KeysThatCannotHideTheSessionKeyAreRefused) {
    const std::string n = Decode(Server().ModulusB64());
    const std::string e = Decode(Server().ExponentB64());
    std::string evenN = n;
    // Clearing the lowest bit of the last byte makes the modulus even, the first byte being the
    // most significant.
    evenN.back() = static_cast<char>(evenN.back() & ~1);
    std::string shortN = n;
    shortN[0] = '\0';  // 128 bytes, the first of them zero
    const struct {
        std::string n, e;
        const char* why;
    } cases[] = {
        {n, std::string("\x00\x00\x01", 3), "exponent 1: the cipher text is the plain text"},
        {n, std::string("\x00\x00\x00", 3), "exponent 0"},
        {n, std::string("\x01\x00\x00", 3), "even exponent"},
        {evenN, e, "even modulus"},
        {shortN, e, "modulus with a zero first byte"},
    };
    for (const auto& c : cases) {
        COpenRSA rsa;
        EXPECT_FALSE(rsa.SetPublicKey(Bytes(c.n), c.n.size(), Bytes(c.e), c.e.size())) << c.why;
        EXPECT_EQ(rsa.Size(), 0u) << c.why;
    }
}

// ok is InflateBatch's result, messages the entries cut from the inflated bytes (left empty when
// it failed), and printed whatever the call wrote to stdout.
struct BatchResult {
    bool ok;
    std::vector<std::string> messages;
    std::string printed;
};

// The tool and the 64 KiB output area are static and reused by every call. Stdout is captured
// around InflateBatch only, so printed holds just its error lines.
BatchResult Inflate(const std::string& stream) {
    static DecompressTool tool;
    static uint8_t out[65536];
    size_t total = 0;
    testing::internal::CaptureStdout();
    BatchResult r{tool.InflateBatch(Bytes(stream), stream.size(), out, sizeof out, &total), {}, {}};
    r.printed = testing::internal::GetCapturedStdout();
    // Entries are cut only after a successful inflation; total is the number of inflated bytes.
    if (r.ok)
        ForEachBatchEntry(out, total, [&](const uint8_t* m, size_t n) {
            r.messages.emplace_back(reinterpret_cast<const char*>(m), n);
        });
    return r;
}

// A zero, negative, too large or truncated length prefix ends the entry list. The entries before
// it are returned and the rest dropped, yet the batch still counts as ok and prints nothing.
TEST(DecompressToolTest, BatchEntries) {
    using namespace MessageBuilder;
    const std::string a = "ORDER001@@@@0@@@@@@1&a";
    const std::string b = "ORDERSTA@@@@0@@@@@@0&b@c";
    const std::string c = "FILCST01@@@@0@@@@@@0&d";
    struct Case {
        const char* name;
        std::string entries;
        std::vector<std::string> messages;
    } cases[] = {
        {"three", BatchEntries({a, b, c}), {a, b, c}},
        {"zero-length second", BatchEntries({a}) + LengthBytes(0) + BatchEntries({b}), {a}},
        {"negative length", BatchEntries({a}) + LengthBytes(-5) + b, {a}},
        {"length past the data", BatchEntries({a}) + LengthBytes(int32_t(b.size() + 1)) + b, {a}},
        {"huge length", LengthBytes(0x7fffffff) + a, {}},
        {"short length bytes", BatchEntries({a}) + "\x05\x00", {a}},
        {"exactly to the end", BatchEntries({a, c}), {a, c}},
    };
    for (const auto& k : cases) {
        // The kit's own Deflate makes the stream, so these cases exercise the cutting of entries;
        // the next test covers streams from another compressor.
        const BatchResult r = Inflate(Deflate(k.entries));
        EXPECT_TRUE(r.ok) << k.name;
        EXPECT_EQ(r.messages, k.messages) << k.name;
        EXPECT_EQ(r.printed, "") << k.name;
    }
}

// Batches compressed by another DEFLATE implementation than the one the kit's builders use, so
// that a mistake shared by our compressor and our inflater cannot pass unseen. Made once with
// Debian's python3 and stored as bytes:
//   import zlib, struct
//   def raw(d, level, strategy):
//       c = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy); return c.compress(d) + c.flush()
//   a = b"ORDER001@@@@0@@@@@@1&a"; b = b"ORDERSTA@@@@0@@@@@@0&" + b"@".join(b"b%d" % i for i in range(60))
//   c = b"FILCST01@@@@0@@@@@@0&d"; entries = b"".join(struct.pack("<i", len(m)) + m for m in (a, b, c))
//   raw(entries, 9, zlib.Z_DEFAULT_STRATEGY)  # dynamic Huffman codes
//   raw(entries, 9, zlib.Z_FIXED)             # fixed Huffman codes
//   raw(entries, 0, zlib.Z_DEFAULT_STRATEGY)  # a stored block
TEST(DecompressToolTest, StreamsMadeByAnotherDeflate) {
    const std::string dynamic(
        "\x55\xd0\x49\x0a\xc2\x40\x10\x40\xd1\x9c\x22\x47\xc8\xba\x6b\x72\xd8\x95\x38\x80\x20\x08\x49\x2e"
        "\x60\xe1\xfd\x0f\xe0\xca\xdf\x82\xa0\xb5\xfd\x8f\xee\xae\x1e\x87\x61\xb8\xcf\xa7\xf3\xdc\x9a\x24"
        "\xd3\xf2\x33\x32\x3d\x5e\xdf\xb2\xac\x87\x9f\xd2\xa6\x6a\x59\x92\xa5\x59\x96\xe5\x59\x91\xb5\xc9"
        "\xda\x66\xed\xb2\xf6\xa4\x9e\xe9\x02\x10\x84\x40\x04\x23\x20\x41\x09\x4c\x70\x8a\xd3\x7e\x0e\x4e"
        "\x71\x8a\x53\x9c\xe2\x14\xa7\x38\xc5\x19\xce\x70\xd6\x2f\xc4\x19\xce\x70\x86\x33\x9c\xe1\x0c\xe7"
        "\x38\xc7\x39\xce\xfb\xcb\x70\x8e\x73\x9c\xe3\x1c\xe7\xb8\xc0\x05\x2e\x70\x81\x8b\xbe\x02\x2e\x70"
        "\x81\x0b\x5c\xec\x47\xb6\xbf\x5c\x6f\xc7\x65\xfd\xfb\x97\x36\x3d\xdf",
        161);
    // The explicit length keeps every byte, including the final zero, at which a C-string
    // constructor would stop.
    const std::string fixed(
        "\x13\x63\x60\x60\xf0\x0f\x72\x71\x0d\x32\x30\x30\x74\x00\x02\x03\x07\x30\x30\x54\x4b\xfc\x05\x93"
        "\x09\x0e\x71\x44\x92\x31\x50\x4b\x32\x70\x48\x32\x74\x48\x32\x72\x48\x32\x76\x48\x32\x71\x48\x32"
        "\x75\x48\x32\x73\x48\x32\x77\x48\xb2\x70\x48\xb2\x04\x4a\x81\xa4\x81\xf2\x86\x40\x05\x86\x40\x15"
        "\x86\x40\x25\x86\x40\x35\x86\x40\x45\x86\x40\x55\x86\x40\x65\x86\x40\x75\x46\x40\x75\x46\x20\x73"
        "\x80\xea\x8c\x80\xea\x8c\x80\xea\x8c\x80\xea\x8c\x80\xea\x8c\x80\xea\x8c\x80\xea\x8c\x80\xea\x8c"
        "\x81\xea\x8c\x81\xea\x8c\x41\x16\x02\xd5\x19\x03\xd5\x19\x03\xd5\x19\x03\xd5\x19\x03\xd5\x19\x03"
        "\xd5\x19\x03\xd5\x99\x00\xd5\x99\x00\xd5\x99\x00\xd5\x99\x80\x5c\x06\x54\x67\x02\x54\x67\x02\x54"
        "\x67\x02\x54\x67\x02\x54\x67\x02\x54\x67\x0a\x54\x67\x0a\x54\x67\x0a\x54\x67\x0a\x54\x67\x0a\xf2"
        "\x02\x50\x9d\x29\x50\x9d\x29\x50\x9d\x29\x50\x9d\xa9\xa5\x18\xd0\xf7\x6e\x9e\x3e\xce\xc1\x21\x28"
        "\xe1\x62\xa0\x96\x02\x00",
        222);
    std::string b = "ORDERSTA@@@@0@@@@@@0&";
    for (int i = 0; i < 60; ++i) b += (i ? "@b" : "b") + std::to_string(i);
    const std::vector<std::string> messages = {"ORDER001@@@@0@@@@@@1&a", b, "FILCST01@@@@0@@@@@@0&d"};
    // The stored block holds the entries as they are: its five-byte header and the bytes.
    const std::string entries = MessageBuilder::BatchEntries(messages);
    // In raw DEFLATE, a first byte of 1 marks a final stored block. Two little-endian length bytes
    // follow, then their ones' complement: 306 is 0x0132, giving 0x32 0x01, then 0xcd 0xfe, which
    // the assertion below checks.
    std::string stored("\x01\x00\x00\x00\x00", 5);
    stored[1] = static_cast<char>(entries.size() & 0xff);
    stored[2] = static_cast<char>(entries.size() >> 8);
    stored[3] = static_cast<char>(~entries.size() & 0xff);
    stored[4] = static_cast<char>((~entries.size() >> 8) & 0xff);
    ASSERT_EQ(entries.size(), 306u);  // the size the stored stream was made for
    ASSERT_EQ(stored.substr(0, 5), std::string("\x01\x32\x01\xcd\xfe", 5));
    stored += entries;
    // All three encodings must inflate to the same three messages and print nothing.
    for (const auto& [name, stream] :
         {std::pair<const char*, std::string>{"dynamic", dynamic}, {"fixed", fixed}, {"stored", stored}}) {
        const BatchResult r = Inflate(stream);
        EXPECT_TRUE(r.ok) << name;
        EXPECT_EQ(r.messages, messages) << name;
        EXPECT_EQ(r.printed, "") << name;
    }
}

// Failures print at most one line. An invalid block type prints "data err!", and output one byte
// past the 64 KiB area prints "out of memory!", while a truncated or empty stream fails without
// printing.
TEST(DecompressToolTest, FailuresAndTheirLines) {
    // good holds one short entry; the corrupt and truncated streams are made from it.
    const std::string good = MessageBuilder::Deflate(MessageBuilder::BatchEntries({"X@@@@@@@@@@&y"}));
    std::string corrupt = good;
    corrupt[0] = '\xff';  // an invalid block type
    struct Case {
        const char* name;
        std::string stream;
        const char* printed;
    } cases[] = {
        {"corrupt", corrupt, "data err!\n"},
        {"truncated", good.substr(0, good.size() - 2), ""},
        {"empty", "", ""},
        {"past 64 KiB", MessageBuilder::Deflate(std::string(65537, 'z')), "out of memory!\n"},
    };
    for (const auto& c : cases) {
        const BatchResult r = Inflate(c.stream);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.printed, c.printed) << c.name;
    }
    // Exactly 64 KiB inflates, and trailing bytes after the stream's end are ignored.
    EXPECT_TRUE(Inflate(MessageBuilder::Deflate(std::string(65536, 'z'))).ok);
    EXPECT_TRUE(Inflate(good + "trailing").ok);
}

// testClassDecompress reads compress2Data.txt from the working folder and prints "count= " with
// the file's byte count, then any inflation error line. A TempDir made with true is the working
// folder while it lives, so the file lands there and is removed with it.
TEST(DecompressToolTest, DiagnosticReadsTheFileInTheWorkingFolder) {
    const TempDir folder("quintara-diag", true);
    auto run = [](const std::string& content) {
        // Binary mode writes the deflate bytes unchanged.
        FILE* f = std::fopen("compress2Data.txt", "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        testing::internal::CaptureStdout();
        testClassDecompress();
        return testing::internal::GetCapturedStdout();
    };
    const std::string stream = MessageBuilder::Deflate(std::string(5000, 'q'));
    // A valid stream prints only the count line, with no error line after it.
    EXPECT_EQ(run(stream), "count= " + std::to_string(stream.size()) + "\n");
    // Three invalid bytes are still counted before the error line, so the count comes from the
    // file's size and not from a successful inflation.
    EXPECT_EQ(run("\xff\xff\xff"), "count= 3\ndata err!\n");
}

}  // namespace
