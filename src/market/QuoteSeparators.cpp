#include "market/QuoteSeparators.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUINTARA_X86 1
#endif


namespace QuoteSeparators {

namespace {

// What one block of bytes (at offset `at`) adds: `sepMask` and `nulMask` have bit i set for a
// separator or a NUL at byte at + i (only bytes of the record). Returns true at the record's end.
// Always inlined: the 32-byte path must not call out of its AVX2 code into code built without it.
struct Collector {
    uint32_t* out;
    size_t wanted;
    Found found;

    __attribute__((always_inline)) bool Take(size_t at, uint64_t sepMask, uint64_t nulMask) {
        bool end = false;
        if (nulMask != 0) {
            const auto nulAt = static_cast<unsigned>(__builtin_ctzll(nulMask));
            sepMask &= (uint64_t{1} << nulAt) - 1u;
            found.length = at + nulAt;
            end = true;
        }
        if (sepMask != 0) {
            found.last = at + 63 - static_cast<size_t>(__builtin_clzll(sepMask));
            size_t count = found.count;
            if (count < wanted) {
                // The whole block's separators go in without a test each (out has spare room).
                const auto base = static_cast<uint32_t>(at);
                do {
                    out[count++] = base + static_cast<uint32_t>(__builtin_ctzll(sepMask));
                    sepMask &= sepMask - 1u;
                } while (sepMask != 0);
            } else {
                do {
                    ++count;
                    sepMask &= sepMask - 1u;
                } while (sepMask != 0);
            }
            found.count = count;
        }
        return end;
    }
};

#if defined(QUINTARA_X86)
struct Masks16 {
    unsigned sep;
    unsigned nul;
};

inline Masks16 Block16(const char* at, __m128i separators) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return Masks16{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators))),
                   static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())))};
}

// From byte `from` to the end, 16 bytes at a time; the last 1 to 15 bytes are the text's last 16
// shifted past those read already, or (a text shorter than 16 bytes) a copy padded with bytes
// that are neither separators nor NULs.
Found Rest16(Collector& c, const char* p, size_t size, size_t from, char sep) {
    const __m128i separators = _mm_set1_epi8(sep);
    size_t i = from;
    for (; i + 16 <= size; i += 16) {
        const Masks16 m = Block16(p + i, separators);
        if (c.Take(i, m.sep, m.nul)) return c.found;
    }
    if (i < size) {
        const size_t rest = size - i;
        Masks16 m{};
        if (size >= 16) {
            m = Block16(p + size - 16, separators);
            m.sep >>= 16 - rest;
            m.nul >>= 16 - rest;
        } else {
            alignas(16) char padded[16];
            std::memset(padded, sep == 'x' ? 'y' : 'x', sizeof padded);
            std::memcpy(padded, p + i, rest);
            m = Block16(padded, separators);
            m.sep &= (1u << rest) - 1u;
            m.nul &= (1u << rest) - 1u;
        }
        if (c.Take(i, m.sep, m.nul)) return c.found;
    }
    c.found.length = size;
    return c.found;
}
#endif

}  // namespace

Found Find16(std::string_view text, char sep, uint32_t* out, size_t wanted) {
    Collector c{out, wanted, Found{}};
#if defined(QUINTARA_X86)
    return Rest16(c, text.data(), text.size(), 0, sep);
#else
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            c.found.length = i;
            return c.found;
        }
        if (text[i] == sep) c.Take(i, 1, 0);
    }
    c.found.length = text.size();
    return c.found;
#endif
}

#if defined(QUINTARA_X86)

namespace {

struct Masks32 {
    uint32_t sep;
    uint32_t nul;
};

__attribute__((target("avx2"))) inline Masks32 Block32(const char* at, __m256i separators) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return Masks32{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, separators))),
                   static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_setzero_si256())))};
}

}  // namespace

__attribute__((target("avx2"))) Found Find32(std::string_view text, char sep, uint32_t* out, size_t wanted) {
    Collector c{out, wanted, Found{}};
    const char* const p = text.data();
    const size_t size = text.size();
    // Shorter than one block: the 16-byte path reads it without going past its end.
    if (size < 32) return Rest16(c, p, size, 0, sep);
    const __m256i separators = _mm256_set1_epi8(sep);
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const Masks32 m = Block32(p + i, separators);
        if (c.Take(i, m.sep, m.nul)) return c.found;
    }
    if (i < size) {
        // The last 1 to 31 bytes: the text's last 32, shifted past those read already.
        const size_t rest = size - i;
        const Masks32 m = Block32(p + size - 32, separators);
        if (c.Take(i, m.sep >> (32 - rest), m.nul >> (32 - rest))) return c.found;
    }
    c.found.length = size;
    return c.found;
}

bool Avx2Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#else

Found Find32(std::string_view text, char sep, uint32_t* out, size_t wanted) {
    return Find16(text, sep, out, wanted);
}

bool Avx2Available() {
    return false;
}

#endif

Finder Best() {
    return Avx2Available() ? Find32 : Find16;
}

}  // namespace QuoteSeparators
