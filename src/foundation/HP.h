#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
// Length of a text up to its first NUL, never past `size` (the general case of BoundedLength).
size_t BoundedLengthOf(const char* text, size_t size);
// Length of a fixed text member up to its first NUL, never past `size`. Most members hold a few
// bytes: the first 16 are tested at once, the rest only when no NUL was among them.
inline size_t BoundedLength(const char* text, size_t size) {
#if defined(__SSE2__)
    if (text != nullptr && size >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const auto nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (nul != 0) return static_cast<size_t>(__builtin_ctz(nul));
        return 16 + BoundedLengthOf(text + 16, size - 16);
    }
#endif
    return BoundedLengthOf(text, size);
}
// View of a fixed text member up to its first NUL, never past `size`.
inline std::string_view FieldView(const char* text, size_t size) {
    return std::string_view(text, BoundedLength(text, size));
}
template <size_t N>
inline std::string_view FieldView(const char (&text)[N]) {
    return FieldView(text, N);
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

// The splitter under SplitItems, for parsers that use each item as it is found instead of storing
// it: calls item(index, view) for each of the first `limit` items in order (an item called while
// more follow ends at its separator) and returns what SplitItems returns.
template <class Item>
SplitResult ScanItems(std::string_view text, char sep, size_t limit, Item&& item);

}  // namespace HP

namespace HP {

namespace detail {

// Set bits of a 16-bit mask.
inline unsigned BitCount16(unsigned v) {
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0f0fu;
    return (v + (v >> 8)) & 0x1fu;
}

}  // namespace detail

template <class Item>
SplitResult ScanItems(std::string_view text, char sep, size_t limit, Item&& item) {
    SplitResult result;
    const char* begin = text.data();
    const size_t size = begin == nullptr ? 0 : text.size();
    const char* start = begin;  // start of the item being read
    size_t count = 0;           // separators seen
    size_t end = size;
#if defined(__SSE2__)
    // One pass over the text finds the separators and the end (its size or its first NUL). Most
    // items are a few bytes long, so the bytes are tested 16 at a time rather than item by item.
    const __m128i separators = _mm_set1_epi8(sep);
    const __m128i zeros = _mm_setzero_si128();
    // The separators among the bytes from `at` (bit i of the masks: byte at + i); true at the end.
    const auto take = [&](size_t at, unsigned sepMask, unsigned nulMask) {
        if (nulMask != 0) {
            const auto nulAt = static_cast<unsigned>(__builtin_ctz(nulMask));
            sepMask &= (1u << nulAt) - 1u;
            end = at + nulAt;
        }
        const char* const block = begin + at;
        while (sepMask != 0) {
            if (count >= limit) {
                // No more items wanted: count the rest, remember where the last one starts.
                count += detail::BitCount16(sepMask);
                start = block + (31 - __builtin_clz(sepMask)) + 1;
                break;
            }
            const char* stop = block + __builtin_ctz(sepMask);
            item(count++, std::string_view(start, static_cast<size_t>(stop - start)));
            start = stop + 1;
            sepMask &= sepMask - 1u;
        }
        return nulMask != 0;
    };
    const auto masks = [&](const char* at, unsigned* sepMask) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        *sepMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators)));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zeros)));
    };
    size_t i = 0;
    bool done = false;
    for (; i + 16 <= size && !done; i += 16) {
        unsigned sepMask = 0;
        const unsigned nulMask = masks(begin + i, &sepMask);
        done = take(i, sepMask, nulMask);
    }
    if (!done && i < size) {
        // The last 1 to 15 bytes: the last 16 bytes of the text, shifted past what was read
        // already; a text shorter than 16 bytes is read from a padded copy.
        const size_t rest = size - i;
        unsigned sepMask = 0;
        unsigned nulMask = 0;
        if (size >= 16) {
            nulMask = masks(begin + size - 16, &sepMask) >> (16 - rest);
            sepMask >>= 16 - rest;
        } else {
            alignas(16) char padded[16] = {};
            for (size_t k = 0; k < rest; ++k) padded[k] = begin[i + k];
            const unsigned inside = (1u << rest) - 1u;
            nulMask = masks(padded, &sepMask) & inside;
            sepMask &= inside;
        }
        take(i, sepMask, nulMask);
    }
#else
    for (size_t i = 0; i < size; ++i) {
        const char c = begin[i];
        if (c == '\0') {
            end = i;
            break;
        }
        if (c == sep) {
            if (count < limit) item(count, std::string_view(start, static_cast<size_t>(begin + i - start)));
            ++count;
            start = begin + i + 1;
        }
    }
#endif
    if (end == 0) {
        return result;  // an empty text has no items
    }
    result.last = std::string_view(start, static_cast<size_t>(begin + end - start));
    if (count < limit) {
        item(count, result.last);
    }
    result.count = count + 1;
    result.length = end;
    return result;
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
