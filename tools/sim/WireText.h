#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Text pieces of the simulator's answers on top of the test kit's MessageBuilder (messages,
// answers, frames, raw DEFLATE): records with their separators kept out of the fields, compressed
// bodies and batches at zlib's default level, numbers and times in the forms the answers use.
namespace WireText {

// Fields joined by '@'; '@', '^' and '&' inside a field become ' ' so no field can break the record.
std::string Record(const std::vector<std::string>& fields);
// A record of `count` fields, all empty except those set in `at` (position, text).
std::string RecordAt(size_t count, std::initializer_list<std::pair<size_t, std::string>> at);
// Records joined by '^'.
std::string Join(const std::vector<std::string>& records, char sep = '^');

// Base64 of the raw DEFLATE stream: a compressed body (transfer mode "1").
std::string CompressedBody(std::string_view text);
// A batch payload: 0x01 and the raw DEFLATE stream of the entries (32-bit little-endian length, message).
std::string BatchPayload(const std::vector<std::string>& messages);

// A price or amount with `decimals` digits after the point.
std::string Fixed(double value, int decimals);
// Decimal::str of the library: the form the client writes its own decimal fields in.
std::string Dec(double value);

// Local time texts.
std::string DateTimeNow();  // YYYY-MM-DD HH:MM:SS
std::string TimeNow();      // HH:MM:SS
std::string DateNow();      // YYYYMMDD

}  // namespace WireText
