#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/HP.h"

// One message: the eleven head fields and the body. Views, never owning: outgoing messages point
// into the request struct and constants; parsed heads point into the object's head buffer.
class NetInfo {
public:
    static constexpr size_t kFields = 11;

    // Every field and the body empty (HP::ZeroFill: a head is made for every message).
    NetInfo() { HP::ZeroFill(*this); }

    // Splits a head text at '@': fewer than 7 items -> false and nothing changes; otherwise fields
    // 0..6 take items 0..6 and fields 7..10 the items present ("" when absent). The body is untouched.
    bool ReadString(std::string_view head);
    // field0@...@field10&body. Returns the length of the text; writes it (and a NUL after it) only
    // when the length is below `capacity`.
    size_t WriteTo(char* out, size_t capacity) const;
    std::string MyToString() const;
    // The message with `count` body items joined by '@' as its body (m_strBody is not read):
    // field0@...@field10&item0@...@item(count-1). Returns its length; writes it (without a NUL)
    // only when the length is below `capacity`, the body starting at out + *bodyAt.
    size_t WriteWithItems(const std::string_view* items, size_t count, char* out, size_t capacity,
                          size_t* bodyAt) const;

    union {
        std::string_view m_strField[kFields];
    };
    union {
        std::string_view m_strBody;
    };
};
