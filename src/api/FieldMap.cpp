#include "api/FieldMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/HP.h"
#include "secure/NetInfo.h"

namespace {

constexpr size_t kTextSize = 256;

std::string_view ItemAt(const std::string_view* items, size_t count, size_t index) {
    return index < count ? items[index] : std::string_view();
}

}  // namespace

void FormatDecimals(double value, int decimals, char* out, size_t size) {
    if (size == 0) return;
    double rounded;
    if (decimals < 1) {
        rounded = std::round(value);
        decimals = 0;
    } else {
        // Ten applied one step at a time, as the server computes it: a value that sits just below a
        // half in binary (4275.775) reaches the half after two steps and rounds up, where one
        // multiplication by 100 would round down. Once the value is 0 or not finite, further steps
        // change nothing, so a huge count ends early instead of looping for seconds.
        double scaled = value;
        for (int i = 0; i < decimals && scaled != 0.0 && std::isfinite(scaled); ++i) scaled *= 10.0;
        rounded = std::round(scaled);
        for (int i = 0; i < decimals && rounded != 0.0 && std::isfinite(rounded); ++i) rounded /= 10.0;
    }
    // Every digit of a double past the 1,074th after the point is 0, and trailing zeros are
    // removed below, so printing at most that many gives the same text as any larger count.
    constexpr int kMaxDigits = 1100;
    char text[kMaxDigits + 320];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals < kMaxDigits ? decimals : kMaxDigits, rounded);
    if (n < 0) {
        out[0] = '\0';
        return;
    }
    size_t len = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
    if (std::memchr(text, '.', len) != nullptr) {
        while (len >= 2 && text[len - 1] == '0' && text[len - 2] != '.') --len;
    }
    HP::SafeCopy(out, size, std::string_view(text, len));
}

void FillFields(void* data, const FieldTable& table, const std::string_view* items, size_t count, const NetInfo* head) {
    auto* base = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < table.count; ++i) {
        const FieldMap& f = table.rows[i];
        unsigned char* member = base + f.offset;
        switch (f.kind) {
            case FieldKind::Text:
                HP::SafeCopy(reinterpret_cast<char*>(member), kTextSize, ItemAt(items, count, f.source));
                break;
            case FieldKind::Int: {
                int32_t v = HP::ToInt(ItemAt(items, count, f.source));
                std::memcpy(member, &v, sizeof v);
                break;
            }
            case FieldKind::Real: {
                double v = HP::ToDouble(ItemAt(items, count, f.source));
                std::memcpy(member, &v, sizeof v);
                break;
            }
            case FieldKind::IntReal: {
                // Read through 64 bits: these fields carry amounts beyond the range of an int.
                double v = static_cast<double>(HP::ToInt64(ItemAt(items, count, f.source)));
                std::memcpy(member, &v, sizeof v);
                break;
            }
            case FieldKind::Head:
                if (head != nullptr && f.source < 11)
                    HP::SafeCopy(reinterpret_cast<char*>(member), kTextSize, head->m_strField[f.source]);
                break;
            case FieldKind::Flag: {
                double v = HP::ToDouble(ItemAt(items, count, f.source));
                double t = std::trunc(v);
                double n = t + ((v - t) > 0.5 ? 1.0 : 0.0);
                char* text = reinterpret_cast<char*>(member);
                text[0] = n != 0.0 ? '\x01' : '\0';
                text[1] = '\0';
                break;
            }
            case FieldKind::Decimals: {
                int decimals = HP::ToInt(ItemAt(items, count, f.extra));
                double v = count > f.source ? HP::ToDouble(items[f.source]) : 0.0;
                FormatDecimals(v, decimals, reinterpret_cast<char*>(member), kTextSize);
                break;
            }
        }
    }
}
