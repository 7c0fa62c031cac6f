/*
 * Builds the text of the simulator's answers. Fields are joined into '@' records and records into
 * '^' lists. Compressed bodies and batches are handed to MessageBuilder at zlib's default level.
 * Numbers are written in fixed or Decimal form, and times are stamped from the local clock.
 */
#include "WireText.h"

#include <zlib.h>

#include <cstdio>
#include <ctime>

#include "foundation/Decimal.h"
#include "kit/MessageBuilder.h"

namespace WireText {

std::string Record(const std::vector<std::string>& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) text += '@';
        // The character is replaced rather than escaped, so the field count stays fixed: a field
        // "a@b" becomes "a b", and a reader splitting on '@' still sees one field.
        for (char c : fields[i]) text += (c == '@' || c == '^' || c == '&') ? ' ' : c;
    }
    return text;
}

std::string RecordAt(size_t count, std::initializer_list<std::pair<size_t, std::string>> at) {
    std::vector<std::string> fields(count);
    // Positions at or past count are dropped without error, and a repeated position keeps its last
    // text; RecordAt(3, {{1, "x"}}) gives "@x@".
    for (const auto& [pos, text] : at)
        if (pos < count) fields[pos] = text;
    return Record(fields);
}

std::string Join(const std::vector<std::string>& records, char sep) {
    std::string text;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i != 0) text += sep;
        text += records[i];
    }
    return text;
}

std::string CompressedBody(std::string_view text) {
    return MessageBuilder::CompressedBody(text, Z_DEFAULT_COMPRESSION);
}

std::string BatchPayload(const std::vector<std::string>& messages) {
    return MessageBuilder::BatchPayload(MessageBuilder::BatchEntries(messages), Z_DEFAULT_COMPRESSION);
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // A negative decimal count is clamped to zero; Fixed(3.14159, 2) gives "3.14".
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals, value);
    return text;
}

std::string Dec(double value) {
    return Decimal(value).str();
}

namespace {

std::tm LocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's tm rather than a shared static buffer, so concurrent callers
    // do not overwrite each other's result.
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::string DateTimeNow() {
    const std::tm tm = LocalNow();
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}
std::string TimeNow() {
    const std::tm tm = LocalNow();
    char text[64];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}
std::string DateNow() {
    const std::tm tm = LocalNow();
    char text[64];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

}  // namespace WireText
