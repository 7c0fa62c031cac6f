/*
 * Reads and writes message heads as '@'-joined views. The writers measure first and write only
 * when the text fits, so a call with capacity 0 returns the length alone, which MyToString uses to
 * size its string before writing.
 */
#include "secure/NetInfo.h"

#include <cstring>

#include "foundation/HP.h"

bool NetInfo::ReadString(std::string_view head) {
    HP::ViewSlots<kFields> items;
    const size_t count = HP::SplitView(head, '@', items.view, kFields);
    if (count < 7) return false;
    for (size_t i = 0; i < kFields; ++i) m_strField[i] = i < count ? items.view[i] : std::string_view();
    return true;
}

size_t NetInfo::WriteTo(char* out, size_t capacity) const {
    size_t length = kFields + m_strBody.size();  // ten '@' and the '&'
    for (const auto& f : m_strField) length += f.size();
    // A length equal to capacity is refused too, leaving room for the NUL.
    if (length >= capacity) return length;
    char* p = out;
    for (size_t i = 0; i < kFields; ++i) {
        if (i != 0) *p++ = '@';
        if (!m_strField[i].empty()) std::memcpy(p, m_strField[i].data(), m_strField[i].size());
        p += m_strField[i].size();
    }
    *p++ = '&';
    if (!m_strBody.empty()) std::memcpy(p, m_strBody.data(), m_strBody.size());
    p += m_strBody.size();
    *p = '\0';
    return length;
}

namespace {

inline char* Put(char* p, std::string_view text) {
    HP::CopyShort(p, text.data(), text.size());
    return p + text.size();
}

}  // namespace

size_t NetInfo::WriteWithItems(const std::string_view* items, size_t count, char* out, size_t capacity,
                               size_t* bodyAt) const {
    size_t head = kFields;  // ten '@' and the '&'
    for (const auto& f : m_strField) head += f.size();
    // Body length is count - 1 separators plus the items: "ab" and "c" give 1 + 3 = 4, and no
    // items give 0.
    size_t body = count != 0 ? count - 1 : 0;
    for (size_t i = 0; i < count; ++i) body += items[i].size();
    *bodyAt = head;
    // Each part may be near the capacity alone: the sum is compared only once no part passed it.
    if (head >= capacity || body >= capacity || head + body >= capacity) return head + body;
    char* p = out;
    // Fields 0 to 9 are each followed by '@', then field 10 by the '&', so no separator follows
    // the last field.
    for (size_t i = 0; i + 1 < kFields; ++i) {
        p = Put(p, m_strField[i]);
        *p++ = '@';
    }
    p = Put(p, m_strField[kFields - 1]);
    *p++ = '&';
    if (count != 0) {
        p = Put(p, items[0]);
        for (size_t i = 1; i < count; ++i) {
            *p++ = '@';
            p = Put(p, items[i]);
        }
    }
    return head + body;
}

std::string NetInfo::MyToString() const {
    // Measures with capacity 0 (nothing written), then writes into length + 1 bytes so the NUL
    // fits, and drops the NUL.
    size_t length = WriteTo(nullptr, 0);
    std::string text(length + 1, '\0');
    WriteTo(text.data(), text.size());
    text.resize(length);
    return text;
}
