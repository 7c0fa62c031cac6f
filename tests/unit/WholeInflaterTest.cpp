// Whole-buffer inflation by libdeflate, used only where it gives zlib's result: the streams it takes
// over inflate to zlib's bytes, and a stream libdeflate would read although zlib refuses it is
// refused, with zlib's own line.
#include <gtest/gtest.h>
#include <zlib.h>

// QUINTARA_TEST_LIBDEFLATE: set by the build where the library links libdeflate.
#if defined(QUINTARA_TEST_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/CApiCore.h"
#include "kit/MessageBuilder.h"
#include "secure/BodyCodec.h"
#include "secure/DecompressTool.h"
#include "secure/WholeInflater.h"

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// zlib alone, as the library used it before: the stream must end within `capacity` bytes.
bool ZlibInflate(const std::string& in, size_t capacity, std::string* out) {
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) return false;
    out->assign(capacity, '\0');
    zs.next_in = const_cast<Bytef*>(Bytes(in));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
    zs.avail_out = static_cast<uInt>(capacity);
    const int rc = inflate(&zs, Z_FINISH);
    out->resize(capacity - zs.avail_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// Writes bits first bit first, and Huffman codewords first code bit first, as DEFLATE packs them.
class BitWriter {
public:
    void Bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) Bit(value >> i & 1u);
    }
    void Code(uint32_t code, unsigned length) {
        for (unsigned i = length; i-- > 0;) Bit(code >> i & 1u);
    }
    std::string Done() const { return m_out; }

private:
    void Bit(uint32_t bit) {
        if (m_nBits % 8 == 0) m_out.push_back('\0');
        m_out.back() = static_cast<char>(m_out.back() | static_cast<char>(bit << (m_nBits % 8)));
        ++m_nBits;
    }
    std::string m_out;
    size_t m_nBits = 0;
};

// One final block with the fixed codes: the literal 'a', then the length symbol 286 (which the
// format does not define; libdeflate reads it as length 258) at distance 1, then end of block.
std::string FixedBlockWithSymbol286() {
    BitWriter w;
    w.Bits(1, 1);                  // BFINAL
    w.Bits(1, 2);                  // BTYPE 01: fixed codes
    w.Code(0x30 + 'a', 8);         // literals 0..143: 8-bit codes from 00110000
    w.Code(0xc0 + (286 - 280), 8); // symbols 280..287: 8-bit codes from 11000000
    w.Code(0, 5);                  // distance code 0: distance 1
    w.Code(0, 7);                  // end of block (256): 0000000
    return w.Done();
}

TEST(WholeInflaterTest, AStreamOnlyLibdeflateReadsIsRefusedAsZlibRefusesIt) {
    const std::string stream = FixedBlockWithSymbol286();
    std::string plain;
    ASSERT_FALSE(ZlibInflate(stream, 1024, &plain));
#if defined(QUINTARA_TEST_LIBDEFLATE)
    // The case is real: libdeflate alone inflates it to 259 bytes.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<uint8_t> direct(1024);
    size_t directLength = 0;
    EXPECT_EQ(libdeflate_deflate_decompress(d, stream.data(), stream.size(), direct.data(), direct.size(),
                                            &directLength),
              LIBDEFLATE_SUCCESS);
    EXPECT_EQ(directLength, 259u);
    libdeflate_free_decompressor(d);
#endif
    std::vector<uint8_t> out(1024);
    size_t produced = 0;
    EXPECT_FALSE(BodyCodec::InflateRaw(Bytes(stream), stream.size(), out.data(), out.size(), &produced));
    DecompressTool tool;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tool.InflateBatch(Bytes(stream), stream.size(), out.data(), out.size(), &produced));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "data err!\n");
}

TEST(WholeInflaterTest, TakesOnlyOneFinalBlockWithCompleteDynamicCodes) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "MARKET01@@@@@@@@@@" + std::to_string(i) + "&v0@HKEX@" + std::to_string(i * 7);
    const std::string dynamic = MessageBuilder::Deflate(text);  // long enough for dynamic codes
    EXPECT_TRUE(WholeInflater::SingleStrictBlock(Bytes(dynamic), dynamic.size()));
    // Every one-block stream zlib makes with dynamic codes qualifies (zlib's codes are complete).
    size_t dynamicStreams = 0;
    for (int level = 1; level <= 9; ++level) {
        for (size_t n : {300, 1000, 5000, 20000}) {
            const std::string stream = MessageBuilder::Deflate(text.substr(0, n), level);
            const auto first = static_cast<unsigned char>(stream[0]);
            if ((first & 1u) == 0 || (first >> 1 & 3u) != 2) continue;
            ++dynamicStreams;
            EXPECT_TRUE(WholeInflater::SingleStrictBlock(Bytes(stream), stream.size())) << level << " " << n;
        }
    }
    EXPECT_GT(dynamicStreams, 20u);
    // A stream cut inside its header does not qualify.
    EXPECT_FALSE(WholeInflater::SingleStrictBlock(Bytes(dynamic), 2));
    const std::string fixed = FixedBlockWithSymbol286();
    EXPECT_FALSE(WholeInflater::SingleStrictBlock(Bytes(fixed), fixed.size()));
    const std::string stored("\x01\x03\x00\xfc\xff" "abc", 8);
    EXPECT_FALSE(WholeInflater::SingleStrictBlock(Bytes(stored), stored.size()));
    std::string notLast = dynamic;
    notLast[0] = static_cast<char>(notLast[0] & ~1);  // BFINAL 0: another block follows
    EXPECT_FALSE(WholeInflater::SingleStrictBlock(Bytes(notLast), notLast.size()));
    EXPECT_FALSE(WholeInflater::SingleStrictBlock(nullptr, 0));
}

// What the library inflates, through both entries, equals zlib's result: batches and bodies made at
// every level, at the limits of the 64 KiB batch area.
TEST(WholeInflaterTest, GivesZlibsBytesAndRefusals) {
    std::string quotes;
    for (int i = 0; i < 200; ++i) quotes += "MARKET01@@@@@@@@@@" + std::to_string(i) + "&v0@HKEX@" + std::to_string(i * 7) + "@";
    const std::string texts[] = {"", "x", quotes, std::string(65536, 'z'), std::string(65537, 'z'), quotes + quotes};
    size_t taken = 0;  // streams libdeflate inflates
    for (const std::string& text : texts) {
        for (int level : {1, 6, 9}) {
            const std::string stream = MessageBuilder::Deflate(text, level);
            for (size_t capacity : {size_t{65536}, text.size() + 1, text.size() == 0 ? size_t{1} : text.size()}) {
                SCOPED_TRACE(std::to_string(text.size()) + " bytes, level " + std::to_string(level) + ", room " +
                             std::to_string(capacity));
                std::string expected;
                const bool zlibOk = ZlibInflate(stream, capacity, &expected);
                std::vector<uint8_t> out(capacity + 1);
                size_t produced = 0;
                DecompressTool tool;
                testing::internal::CaptureStdout();
                const bool batchOk = tool.InflateBatch(Bytes(stream), stream.size(), out.data(), capacity, &produced);
                testing::internal::GetCapturedStdout();
                EXPECT_EQ(batchOk, zlibOk);
                taken += WholeInflater::SingleStrictBlock(Bytes(stream), stream.size()) ? 1 : 0;
                if (zlibOk && batchOk) {
                    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), produced), expected);
                }
                // A body is offered one byte less than its buffer, for its NUL.
                const bool bodyOk = BodyCodec::InflateRaw(Bytes(stream), stream.size(), out.data(), capacity + 1, &produced);
                EXPECT_EQ(bodyOk, zlibOk) << "body";
                if (bodyOk) {
                    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), produced), expected);
                    EXPECT_EQ(out[produced], 0);
                }
            }
        }
    }
    if (WholeInflater::Available()) {
        EXPECT_GT(taken, 0u);
    }
}

// A body fills the 8 MiB inflation buffer up to one byte short (its NUL): one byte more is refused,
// as zlib refuses it, whichever decoder takes the stream.
TEST(WholeInflaterTest, BodiesStopAtTheEightMebibyteBuffer) {
    const size_t capacity = static_cast<size_t>(CApiCore::kUnzipBufferSize);
    std::string text;
    for (int i = 0; text.size() < capacity + 1; ++i) text += std::to_string(i % 997) + "@";
    std::vector<uint8_t> out(capacity);
    for (size_t size : {capacity - 1, capacity}) {
        for (int level : {1, 9}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, level " + std::to_string(level));
            const std::string stream = MessageBuilder::Deflate(std::string_view(text).substr(0, size), level);
            std::string expected;
            const bool zlibOk = ZlibInflate(stream, capacity - 1, &expected);
            EXPECT_EQ(zlibOk, size < capacity);
            size_t produced = 0;
            const bool bodyOk = BodyCodec::InflateRaw(Bytes(stream), stream.size(), out.data(), capacity, &produced);
            EXPECT_EQ(bodyOk, zlibOk);
            if (bodyOk) {
                EXPECT_EQ(produced, size);
                EXPECT_EQ(std::memcmp(out.data(), text.data(), produced), 0);
                EXPECT_EQ(out[produced], 0);
            }
        }
    }
}

}  // namespace
