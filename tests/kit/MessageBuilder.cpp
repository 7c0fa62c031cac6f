/*
 * Builds server-side wire text by plain string joining. Head fields are padded or cut to exactly
 * 11 and joined by '@' before '&' and the body, and records are joined by '@' and '^'. Bodies and
 * batches are compressed with BodyCodec's raw DEFLATE and encoded with HP's Base64, and each frame
 * carries its payload's byte count. The functions keep no state and nest freely, for example
 * Message inside BatchEntries inside BatchPayload inside Frame.
 */
#include "kit/MessageBuilder.h"

#include "foundation/HP.h"
#include "secure/BodyCodec.h"

namespace MessageBuilder {

namespace {

// Always gives 11 fields, which means 10 '@' before the '&'. So {"A","B"} with body "x" gives
// "A@B@@@@@@@@@&x", and an empty list gives "@@@@@@@@@@&".
template <class Fields>
std::string HeadAndBody(const Fields& headFields, std::string_view body) {
    std::string text;
    size_t i = 0;
    for (std::string_view field : headFields) {
        // Fields past the eleventh are dropped without notice.
        if (i == 11) break;
        if (i != 0) text += '@';
        text.append(field.data(), field.size());
        ++i;
    }
    for (; i < 11; ++i)
        if (i != 0) text += '@';
    text += '&';
    text.append(body.data(), body.size());
    return text;
}

}  // namespace

std::string Message(std::initializer_list<std::string_view> headFields, std::string_view body) {
    return HeadAndBody(headFields, body);
}

std::string Message(const std::vector<std::string>& headFields, std::string_view body) {
    return HeadAndBody(headFields, body);
}

std::string Answer(std::string_view code, int requestId, std::string_view errorCode, std::string_view body,
                   std::string_view mode) {
    const std::string id = std::to_string(requestId);
    // Answer("X", 7) fills fields 0, 4 and 10 and gives "X@@@@0@@@@@@7&".
    return Message({code, "", "", "", errorCode, "", "", "", "", mode, id}, body);
}

namespace {

std::string Join(std::initializer_list<std::string_view> items, char sep) {
    std::string text;
    bool first = true;
    for (std::string_view item : items) {
        if (!first) text += sep;
        text.append(item.data(), item.size());
        first = false;
    }
    return text;
}

}  // namespace

std::string Record(std::initializer_list<std::string_view> fields) {
    return Join(fields, '@');
}

std::string Records(std::initializer_list<std::string_view> records) {
    return Join(records, '^');
}

std::string Deflate(std::string_view data, int level) {
    std::string out;
    // On failure the result is empty rather than partial.
    if (!BodyCodec::DeflateRaw(data, level, out)) out.clear();
    return out;
}

std::string CompressedBody(std::string_view text, int level) {
    const std::string packed = Deflate(text, level);
    return HP::EncodeBase64(reinterpret_cast<const unsigned char*>(packed.data()), packed.size());
}

std::string LengthBytes(int32_t length) {
    const auto v = static_cast<uint32_t>(length);
    std::string out(4, '\0');
    // The value is cast to unsigned and written least significant byte first: 300 gives 2C 01 00
    // 00, and -1 gives four FF bytes.
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

std::string BatchEntries(const std::vector<std::string>& messages) {
    std::string out;
    for (const auto& m : messages) {
        out += LengthBytes(static_cast<int32_t>(m.size()));
        out += m;
    }
    return out;
}

// The 0x01 byte comes before the compressed entries, outside the DEFLATE stream.
std::string BatchPayload(std::string_view entries, int level) {
    return std::string(1, '\x01') + Deflate(entries, level);
}

std::string Frame(std::string_view payload) {
    // The length counts the payload's bytes, so Frame("abc") gives "{(len=3)abc}".
    std::string frame = "{(len=" + std::to_string(payload.size()) + ")";
    frame.append(payload.data(), payload.size());
    frame += '}';
    return frame;
}

}  // namespace MessageBuilder
