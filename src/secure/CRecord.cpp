/*
 * Joins record items with '@' into a caller buffer, writing only when the whole text and its NUL
 * fit.
 */
#include "secure/CRecord.h"

#include <cstring>

size_t JoinRecordItems(const std::string_view* items, size_t count, char* out, size_t capacity) {
    if (count == 0) {
        if (capacity > 0) *out = '\0';
        return 0;
    }
    // Items of 2, 0 and 3 bytes give 2 separators + 5 = 7.
    size_t length = count - 1;
    for (size_t i = 0; i < count; ++i) length += items[i].size();
    if (length >= capacity) return length;
    char* p = out;
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) *p++ = '@';
        if (!items[i].empty()) std::memcpy(p, items[i].data(), items[i].size());
        p += items[i].size();
    }
    *p = '\0';
    return length;
}
