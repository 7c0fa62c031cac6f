#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class NetInfo;

// Which body items and head fields of a sent message the log copy shows as "******": passwords,
// security answers and verification codes never reach the log.
struct LogMask {
    uint64_t bodyItems = 0;     // bit i: body item i
    bool onlyNonEmpty = false;  // mask only the items (and head fields) that are not empty
    uint16_t headFields = 0;    // bit i: head field i

    // Whether the log copy of a message with (or without) a body differs from the message.
    bool HidesAnything(bool withBody) const { return (withBody && bodyItems != 0) || headFields != 0; }
};

// The log copy of a message: `head` with the fields `mask` names shown as "******"; when `mask`
// names body items, the body is written again from `items` (at most 64 of them) with those items
// shown as "******" into `bodyArea` (the body is shown as "******" when it does not fit there). The
// copy is written into `out`; when it does not fit, the copy is the head with the body "******", or
// "******" alone. The result is never empty and never shows a masked item.
std::string_view WriteMaskedCopy(const NetInfo& head, const std::string_view* items, size_t count, const LogMask& mask,
                                 char* bodyArea, size_t bodyCapacity, char* out, size_t capacity);
