#include "api/LogMask.h"

#include "secure/CRecord.h"
#include "secure/NetInfo.h"
#include "secure/OrvikCode.h"

std::string_view WriteMaskedCopy(const NetInfo& head, const std::string_view* items, size_t count, const LogMask& mask,
                                 char* bodyArea, size_t bodyCapacity, char* out, size_t capacity) {
    const auto hidden = [&mask](std::string_view text) { return !mask.onlyNonEmpty || !text.empty(); };
    NetInfo masked = head;
    for (size_t i = 0; i < NetInfo::kFields; ++i) {
        if ((mask.headFields >> i & 1u) != 0 && hidden(masked.m_strField[i]))
            masked.m_strField[i] = OrvikCode::PasswdShow;
    }
    if (items != nullptr && mask.bodyItems != 0) {
        constexpr size_t kMaskable = 64;  // one bit per item
        std::string_view maskedItems[kMaskable];
        const size_t n = count < kMaskable ? count : kMaskable;
        for (size_t i = 0; i < n; ++i)
            maskedItems[i] = (mask.bodyItems >> i & 1u) != 0 && hidden(items[i]) ? OrvikCode::PasswdShow : items[i];
        const size_t length = JoinRecordItems(maskedItems, n, bodyArea, bodyCapacity);
        // Masking lengthens short items: a body that no longer fits is shown as one mask.
        masked.m_strBody = length < bodyCapacity ? std::string_view(bodyArea, length) : OrvikCode::PasswdShow;
    }
    size_t length = masked.WriteTo(out, capacity);
    if (length < capacity) return std::string_view(out, length);
    // Still too long: the head alone with the body masked, and failing that the mask alone. Never an
    // empty copy, which would have the message logged as sent, secrets and all.
    masked.m_strBody = OrvikCode::PasswdShow;
    length = masked.WriteTo(out, capacity);
    if (length < capacity) return std::string_view(out, length);
    return OrvikCode::PasswdShow;
}
