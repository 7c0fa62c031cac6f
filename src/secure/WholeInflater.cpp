#include "secure/WholeInflater.h"

#if defined(QUINTARA_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

namespace {

// The bits of a DEFLATE stream, first bit first (the format's order), through a 64-bit buffer.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t length) : m_pAt(data), m_pEnd(data == nullptr ? data : data + length) {}

    // The next `count` bits (at most 32); false past the end.
    bool Read(unsigned count, uint32_t* value) {
        Fill();
        if (m_nHave < count) return false;
        *value = static_cast<uint32_t>(m_lBits & ((uint64_t{1} << count) - 1u));
        Drop(count);
        return true;
    }
    // The next bits without taking them (as many as there are, at most 56); how many there are.
    uint64_t Peek(unsigned* have) {
        Fill();
        *have = m_nHave;
        return m_lBits;
    }
    void Drop(unsigned count) {
        m_lBits >>= count;
        m_nHave -= count;
    }

private:
    void Fill() {
        while (m_nHave <= 56 && m_pAt != m_pEnd) {
            m_lBits |= static_cast<uint64_t>(*m_pAt++) << m_nHave;
            m_nHave += 8;
        }
    }

    const uint8_t* m_pAt;
    const uint8_t* m_pEnd;
    uint64_t m_lBits = 0;
    unsigned m_nHave = 0;
};

constexpr unsigned kMaxBits = 15;

// Whether code lengths (0: unused) make a complete prefix code: the codespace exactly filled, with
// no codeword left unused and none too many.
bool Complete(const uint8_t* lengths, size_t count) {
    unsigned perLength[kMaxBits + 1] = {};
    for (size_t i = 0; i < count; ++i) ++perLength[lengths[i]];
    int64_t left = 1;
    for (unsigned bits = 1; bits <= kMaxBits; ++bits) {
        left = left * 2 - perLength[bits];
        if (left < 0) return false;
    }
    return left == 0;
}

// The code-length code of a dynamic block (19 symbols, at most 7 bits), complete, decoded through a
// table of its 128 seven-bit prefixes (bits in stream order).
class PreCode {
public:
    explicit PreCode(const uint8_t (&lengths)[19]) {
        unsigned count[8] = {};
        for (uint8_t length : lengths) ++count[length];
        count[0] = 0;  // unused symbols take no codeword
        unsigned next[8] = {};
        unsigned code = 0;
        for (unsigned bits = 1; bits <= 7; ++bits) {
            code = (code + count[bits - 1]) << 1;
            next[bits] = code;
        }
        for (unsigned symbol = 0; symbol < 19; ++symbol) {
            const unsigned length = lengths[symbol];
            if (length == 0) continue;
            // The codeword goes into the stream first bit first: reversed, it indexes the table.
            const unsigned word = next[length]++;
            unsigned reversed = 0;
            for (unsigned b = 0; b < length; ++b) reversed |= (word >> b & 1u) << (length - 1 - b);
            for (unsigned rest = reversed; rest < 128; rest += 1u << length)
                m_table[rest] = static_cast<uint16_t>(symbol << 3 | length);
        }
    }

    // The next symbol, or -1 when the bits run out.
    int Decode(BitReader& bits) const {
        unsigned have = 0;
        const uint16_t entry = m_table[bits.Peek(&have) & 127u];
        const unsigned length = entry & 7u;
        if (length > have) return -1;
        bits.Drop(length);
        return entry >> 3;
    }

private:
    uint16_t m_table[128] = {};
};

}  // namespace

WholeInflater::~WholeInflater() {
#if defined(QUINTARA_HAVE_LIBDEFLATE)
    if (m_pDecompressor != nullptr) libdeflate_free_decompressor(m_pDecompressor);
#endif
}

bool WholeInflater::Available() {
#if defined(QUINTARA_HAVE_LIBDEFLATE)
    return true;
#else
    return false;
#endif
}

bool WholeInflater::SingleStrictBlock(const uint8_t* in, size_t length) {
    BitReader bits(in, length);
    uint32_t v = 0;
    // The first block is the last one (BFINAL 1) and has dynamic codes (BTYPE 2).
    if (!bits.Read(1, &v) || v != 1 || !bits.Read(2, &v) || v != 2) return false;
    uint32_t hlit = 0;
    uint32_t hdist = 0;
    uint32_t hclen = 0;
    if (!bits.Read(5, &hlit) || !bits.Read(5, &hdist) || !bits.Read(4, &hclen)) return false;
    const size_t literals = hlit + 257;
    const size_t distances = hdist + 1;
    // zlib refuses more than 286 literal/length or 30 distance codes; libdeflate reads them.
    if (literals > 286 || distances > 30) return false;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t preLengths[19] = {};
    for (size_t i = 0; i < hclen + 4; ++i) {
        if (!bits.Read(3, &v)) return false;
        preLengths[kOrder[i]] = static_cast<uint8_t>(v);
    }
    if (!Complete(preLengths, 19)) return false;
    const PreCode pre(preLengths);
    uint8_t lengths[286 + 30] = {};
    const size_t total = literals + distances;
    for (size_t i = 0; i < total;) {
        const int symbol = pre.Decode(bits);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        size_t repeat = 0;
        if (symbol == 16) {
            if (i == 0 || !bits.Read(2, &v)) return false;  // nothing to repeat
            value = lengths[i - 1];
            repeat = 3 + v;
        } else if (symbol == 17) {
            if (!bits.Read(3, &v)) return false;
            repeat = 3 + v;
        } else {
            if (!bits.Read(7, &v)) return false;
            repeat = 11 + v;
        }
        if (repeat > total - i) return false;  // past the code lengths
        for (size_t k = 0; k < repeat; ++k) lengths[i++] = value;
    }
    // The end-of-block code exists, and both codes are complete: no codeword is left that one
    // decoder reads and the other refuses.
    return lengths[256] != 0 && Complete(lengths, literals) && Complete(lengths + literals, distances);
}

WholeInflater::Result WholeInflater::Inflate(const uint8_t* in, size_t length, uint8_t* out, size_t capacity,
                                             size_t* produced) {
    *produced = 0;
#if defined(QUINTARA_HAVE_LIBDEFLATE)
    if (in == nullptr || out == nullptr || !SingleStrictBlock(in, length)) return Result::UseZlib;
    if (m_pDecompressor == nullptr) {
        m_pDecompressor = libdeflate_alloc_decompressor();
        if (m_pDecompressor == nullptr) return Result::UseZlib;
    }
    size_t used = 0;
    size_t written = 0;
    // With the input count asked for, bytes after the stream's end are allowed, as zlib allows them.
    if (libdeflate_deflate_decompress_ex(m_pDecompressor, in, length, out, capacity, &used, &written) !=
        LIBDEFLATE_SUCCESS)
        return Result::Refused;
    *produced = written;
    return Result::Inflated;
#else
    (void)in;
    (void)length;
    (void)out;
    (void)capacity;
    return Result::UseZlib;
#endif
}
