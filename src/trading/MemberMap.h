#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuintaraDefine.h"
#include "foundation/HP.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A text member (char[256]) of a request struct and the head field or body position it goes to.
// A request's layout is a table of these; one loop fills the message.
struct MemberAt {
    uint32_t offset;
    uint8_t index;
};

constexpr MemberAt At(size_t offset, uint8_t index) {
    return MemberAt{static_cast<uint32_t>(offset), index};
}

#define QF_AT(S, M, I) At(offsetof(S, M), I)

// items[index] := the member's text (up to its NUL, never past its 256 bytes), for every row.
template <class Field, size_t K>
void FillItems(const Field* f, const MemberAt (&map)[K], std::string_view* items) {
    const auto* base = reinterpret_cast<const char*>(f);
    for (const MemberAt& m : map) items[m.index] = HP::FieldView(base + m.offset, QUINTARA_TEXT_SIZE);
}

// The member of each position of a message part (head fields or body items): its offset in the
// request, or -1. Made once per request type from the request's member table (a later row for the
// same position wins, as in FillItems).
template <size_t N>
struct MemberPositions {
    template <size_t K>
    explicit MemberPositions(const MemberAt (&map)[K]) {
        for (int32_t& o : offset) o = -1;
        for (const MemberAt& m : map) offset[m.index] = static_cast<int32_t>(m.offset);
    }
    int32_t offset[N];
};

// Writes a message's texts one after the other, straight from a request struct: a member's text
// (up to its NUL within its 256 bytes) goes in as one 16-byte block when it is shorter than 16
// bytes, found and copied in the same step. `out` needs 16 bytes of room past the text written.
class MemberTextWriter {
public:
    MemberTextWriter(char* out, const void* request)
        : m_pOut(out), m_p(out), m_pRequest(static_cast<const char*>(request)) {}

    // The member at `offset` (nothing for -1).
    void Member(int32_t offset) {
        if (offset < 0) return;
        const char* member = m_pRequest + offset;
#if defined(__SSE2__)
        // A member is 256 bytes: its first 16 can always be read.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(member));
        const auto nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (nul != 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_p), block);
            m_p += __builtin_ctz(nul);
            return;
        }
#endif
        Text(HP::FieldView(member, QUINTARA_TEXT_SIZE));
    }
    void Text(std::string_view text) {
        HP::CopyShort(m_p, text.data(), text.size());
        m_p += text.size();
    }
    void Put(char c) {
        *m_p++ = c;
    }

    char* At() const {
        return m_p;
    }
    // What was written since `at`, and taking it back.
    std::string_view Since(const char* at) const {
        return std::string_view(at, static_cast<size_t>(m_p - at));
    }
    void Back(char* at) {
        m_p = at;
    }
    size_t Length() const {
        return static_cast<size_t>(m_p - m_pOut);
    }

private:
    char* m_pOut;
    char* m_p;
    const char* m_pRequest;
};

// What an order request's message holds besides its members.
struct OrderShape {
    std::string_view code;      // head field 0, unless a member goes there
    std::string_view kind;      // head field 3, unless a member goes there
    std::string_view constant;  // the body item at constantPosition, whatever member goes there
    size_t constantPosition;
    size_t exchangePosition;  // the body item sent empty when it is "NASD" (or past the items: none)
    size_t bodyItems;         // body items written (the members past them are not sent)
    std::string_view last;    // not empty: the last body item, in place of its member
};

// An order's message: the eleven head fields, '&', the body items; returns its length. Never longer
// than 11 + B texts of at most 256 bytes and their separators.
template <size_t B>
size_t WriteOrderText(MemberTextWriter& w, const MemberPositions<11>& head, const MemberPositions<B>& body,
                      const OrderShape& shape) {
    for (size_t i = 0; i < 11; ++i) {
        if (i != 0) w.Put('@');
        if (head.offset[i] >= 0) {
            w.Member(head.offset[i]);
        } else if (i == 0) {
            w.Text(shape.code);
        } else if (i == 3) {
            w.Text(shape.kind);
        }
    }
    w.Put('&');
    for (size_t i = 0; i < shape.bodyItems && i < B; ++i) {
        if (i != 0) w.Put('@');
        if (i == shape.constantPosition) {
            w.Text(shape.constant);
        } else if (i + 1 == shape.bodyItems && !shape.last.empty()) {
            w.Text(shape.last);
        } else if (i == shape.exchangePosition) {
            char* const at = w.At();
            w.Member(body.offset[i]);
            if (w.Since(at) == "NASD") w.Back(at);
        } else {
            w.Member(body.offset[i]);
        }
    }
    return w.Length();
}
