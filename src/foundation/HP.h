#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Text helpers used by every layer.
namespace HP {

// Copies min(strlen(src), size - 1) bytes and a NUL. A null src copies nothing (dst becomes "").
void SafeStrcpy(char* dst, unsigned long size, const char* src);
// Appends min(strlen(src), size - len - 1) bytes of src after dst (len = strlen(dst), which must be
// below size) and a NUL; nothing happens when size - len <= 1.
void SafeStrcat(char* dst, unsigned long size, const char* src);
// Bounded copy of a view: min(src.size(), size - 1) bytes and a NUL (the view's own NULs included).
void SafeCopy(char* dst, size_t size, std::string_view src);
// Length of a text up to its first NUL, never past `size`; no byte after the NUL is read.
size_t BoundedLength(const char* text, size_t size);
// The same for a fixed text member, all of whose `size` bytes may be read. Most members hold a
// few bytes: the first 16 are tested at once, the rest only when no NUL was among them.
inline size_t MemberLength(const char* member, size_t size) {
#if defined(__SSE2__)
    if (member != nullptr && size >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(member));
        const auto nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (nul != 0) return static_cast<size_t>(__builtin_ctz(nul));
        return 16 + BoundedLength(member + 16, size - 16);
    }
#endif
    return BoundedLength(member, size);
}
// Copies n bytes that are mostly short texts (a few bytes of a request member or a field): up to 16
// bytes with two fixed-size moves that may overlap, instead of a call; reads and writes exactly
// [src, src + n) and [dst, dst + n).
inline void CopyShort(char* dst, const char* src, size_t n) {
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(dst, src, n);
            return;
        }
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + n - 4, &b, 4);
    } else if (n != 0) {
        // 1 to 3 bytes: the first, the middle and the last (the same byte more than once).
        const char first = src[0];
        const char middle = src[n / 2];
        const char last = src[n - 1];
        dst[0] = first;
        dst[n / 2] = middle;
        dst[n - 1] = last;
    }
}

// View of a fixed text member up to its first NUL, never past `size` (all of it readable).
inline std::string_view FieldView(const char* text, size_t size) {
    return std::string_view(text, MemberLength(text, size));
}
template <size_t N>
inline std::string_view FieldView(const char (&text)[N]) {
    return FieldView(text, N);
}

namespace detail {
template <size_t... I>
inline void ZeroBlocks(char* p, std::index_sequence<I...>) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    (_mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * I), zero), ...);
#else
    (std::memset(p + 16 * I, 0, 16), ...);
#endif
}
}  // namespace detail

// Zero-fills a struct of a few hundred bytes (at least 16) with one 16-byte store per 16 bytes,
// written out rather than looped: the compiler makes a memset of such sizes, and a loop of stores,
// into `rep stos`, whose start-up costs more than the stores. For the structs filled per message.
template <class T>
inline void ZeroFill(T& object) {
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) >= 16, "a plain struct of 16 bytes or more");
    char* p = reinterpret_cast<char*>(&object);
    detail::ZeroBlocks(p, std::make_index_sequence<sizeof(T) / 16>());
    if (sizeof(T) % 16 != 0) detail::ZeroBlocks(p + sizeof(T) - 16, std::make_index_sequence<1>());
}

// Splits `text` (up to its first NUL) at `sep` and appends the items to `out` (not cleared).
// Returns the size of `out` afterwards; an empty text adds nothing and returns 0.
int64_t OrvikSplit(const std::string& text, std::vector<std::string>& out, char sep);

// Zero-allocation splitter over a view, the same rules as OrvikSplit: the text is taken up to its
// first NUL; an empty text gives 0 items; k separators give k + 1 items. Stores at most `capacity`
// items in `out` (the last stored item ends at its separator) and returns the total item count.
size_t SplitView(std::string_view text, char sep, std::string_view* out, size_t capacity);

// Room for N views that a splitter fills, left uninitialised: the splitter writes every entry that
// is read afterwards (the first min(count, N)), and a parser need not clear them per message.
template <size_t N>
struct ViewSlots {
    ViewSlots() {}
    union {
        std::string_view view[N];
    };
};

// SplitView with what a record parser needs besides the items: the text's length up to its first
// NUL and the last item (also when more items than `capacity` were found).
struct SplitResult {
    size_t count = 0;       // total item count, as SplitView returns it
    size_t length = 0;      // bytes of the text before its first NUL
    std::string_view last;  // the last item (empty when count is 0)
};
SplitResult SplitItems(std::string_view text, char sep, std::string_view* out, size_t capacity);

// Set bits of a 16-bit mask (the library is built for the x86-64 baseline, without popcnt).
inline unsigned BitCount16(unsigned v) {
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0f0fu;
    return (v + (v >> 8)) & 0x1fu;
}


// Decodes standard Base64 (RFC 4648): bytes outside the alphabet are skipped, '=' is padding, a
// last group of fewer than four symbols gives nothing. Returns -1 for a null `data` or length 0,
// otherwise clears `out`, fills it and returns the byte count.
int DecodeBase64(const unsigned char* data, int length, std::string& out);
// The same decoding into `out` (at least length * 3 / 4 + 3 bytes); `out` may equal `data` (the
// output never overtakes the input). Returns the byte count, -1 for null data or length 0.
int64_t DecodeBase64To(const unsigned char* data, size_t length, unsigned char* out);
// Standard Base64 with padding.
std::string EncodeBase64(const unsigned char* data, size_t length);

// Decimal readers with the C library's rules: leading blanks and a sign allowed, reading stops at
// the first character that does not fit, 0 for empty or non-numeric text. The view need not be
// NUL-terminated; at most 255 bytes are considered.
int32_t ToInt(std::string_view text);
int64_t ToInt64(std::string_view text);
double ToDouble(std::string_view text);

}  // namespace HP
