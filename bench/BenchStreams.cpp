/*
 * Builds synthetic protocol messages and byte streams for the benchmarks. Fields are formatted as
 * zero-padded numbers or three-decimal prices and joined with '@' into records, and list records
 * are joined with '^'. MessageBuilder::Answer wraps them under a message code, and the results are
 * framed one by one or packed into batch frames. Each generator takes an index, so consecutive
 * messages differ in their numbers but keep the same shape. MessageBytes sizes a stream by
 * building its messages again.
 */
#include "BenchStreams.h"

#include <cstdio>

#include "kit/MessageBuilder.h"

namespace BenchStreams {

namespace {

// The '*' takes the width as an argument and pads with zeros to at least that many digits, e.g.
// Number(42, 5) gives "00042"; wider values are not cut.
std::string Number(size_t value, size_t width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*zu", static_cast<int>(width), value);
    return text;
}

// Only the last three digits of `step` form the fraction, e.g. Price(388, 1234) gives "388.234",
// so prices repeat every 1000 steps.
std::string Price(size_t base, size_t step) {
    char text[32];
    std::snprintf(text, sizeof text, "%zu.%03zu", base, step % 1000);
    return text;
}

// `sep` goes between items only, never at the ends; an empty list gives "" and a single item comes
// back unchanged.
std::string Join(const std::vector<std::string>& items, char sep) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0) text += sep;
        text += items[i];
    }
    return text;
}

}  // namespace

std::string FullQuote(size_t index) {
    std::vector<std::string> items;
    items.emplace_back(Number(index % 100000, 5));  // 0 code
    items.emplace_back("HKEX");                     // 1 exchange
    items.emplace_back("TENCENT");                  // 2 name
    // Items 3 to 11 are nine prices; index 0 gives Price(383, 3) = "383.003" first.
    for (size_t i = 3; i < 12; ++i) items.emplace_back(Price(380 + i, index + i));
    // 12: a value and five depth levels of four values each.
    std::vector<std::string> depth{Number(index % 1000, 3)};
    for (size_t level = 0; level < 5; ++level) {
        depth.emplace_back(Price(388, level * 200));
        depth.emplace_back(Number(1000 + level * 100, 4));
        depth.emplace_back(Price(389, level * 200));
        depth.emplace_back(Number(900 + level * 100, 4));
    }
    items.emplace_back(Join(depth, ','));
    // Items 13 to 40 are a price where i is a multiple of 3 (15, 18, … 39) and a number of at
    // least three digits elsewhere. With the final "F" that makes 42 items and 41 '@', and item
    // 12's 21 values give 20 ','.
    for (size_t i = 13; i < 41; ++i)
        items.emplace_back(i % 3 == 0 ? Price(100 + i, index) : Number(i * 37 + index % 7, 3));
    items.emplace_back("F");  // 41, the last item: the record type of a full quote
    return MessageBuilder::Answer("MARKET01", 0, "0", Join(items, '@'));
}

std::string UpdateY(size_t index) {
    // Ten items ending in "Y", in the place where a full quote ends in "F".
    const std::vector<std::string> items{Number(index % 100000, 5),
                                         "HKEX",
                                         Price(388, index),
                                         Number(1200 + index % 100, 4),
                                         Price(389, index),
                                         Number(300, 3),
                                         Number(1, 1),
                                         Number(2, 1),
                                         Number(3, 1),
                                         "Y"};
    return MessageBuilder::Answer("MARKET01", 0, "0", Join(items, '@'));
}

// Each message from make(0) to make(count - 1) gets its own frame; count 0 gives an empty stream.
std::string Framed(size_t count, std::string (*make)(size_t)) {
    std::string stream;
    for (size_t i = 0; i < count; ++i) stream += MessageBuilder::Frame(make(i));
    return stream;
}

// Batch b carries indexes b * perBatch to b * perBatch + perBatch - 1; with 100 per batch, batch 1
// holds 100 to 199. The whole stream covers 0 to count * perBatch - 1, one frame per batch.
std::string Batches(size_t count, size_t perBatch, std::string (*make)(size_t)) {
    std::string stream;
    for (size_t b = 0; b < count; ++b) {
        std::vector<std::string> messages;
        for (size_t i = 0; i < perBatch; ++i) messages.emplace_back(make(b * perBatch + i));
        stream += MessageBuilder::Frame(MessageBuilder::BatchPayload(MessageBuilder::BatchEntries(messages)));
    }
    return stream;
}

std::string PositionList(size_t records) {
    std::vector<std::string> list;
    for (size_t r = 0; r < records; ++r) {
        // 23 fields: texts, reals and integers as the position record has them.
        list.emplace_back(Join({"ACC0001",      Number(r % 100000, 5), "TENCENT HOLDINGS", "HKEX",
                                Price(388, r),  Number(1000 + r, 5),   Number(1000, 4),    Number(0, 1),
                                Price(386, r),  Price(388200, r),      Number(0, 1),       Number(r % 10, 1),
                                "HKD",          Price(1, r),           Number(100, 3),     Number(0, 1),
                                Number(0, 1),   Number(0, 1),          Number(0, 1),       Number(0, 1),
                                Number(100, 3), Number(200, 3),        Number(300, 3)},
                               '@'));
    }
    return MessageBuilder::Answer("HoldStLs", 7, "0", Join(list, '^'));
}

std::string OrderList(size_t records) {
    std::vector<std::string> list;
    for (size_t r = 0; r < records; ++r) {
        std::vector<std::string> fields;
        fields.emplace_back("USER01");
        fields.emplace_back("ACC0001");
        fields.emplace_back(Number(700000 + r, 8));  // system number
        fields.emplace_back(Number(r, 6));           // local number
        fields.emplace_back("HKEX");
        // Fields 5 to 31 alternate a price (even i) and a number (odd i), which gives 32 fields
        // per record.
        for (size_t i = 5; i < 32; ++i) fields.emplace_back(i % 2 == 0 ? Price(388, r + i) : Number(i * 11 + r % 9, 3));
        list.emplace_back(Join(fields, '@'));
    }
    return MessageBuilder::Answer("OrdeStLs", 8, "0", Join(list, '^'));
}

std::string StockPush(size_t index) {
    std::vector<std::string> fields;
    const char* code = "";
    size_t count = 0;
    // The code cycles with index % 4, so consecutive indexes send the four kinds in turn, each
    // with its own field count.
    switch (index % 4) {
        case 0:
            code = "StatStHK";
            count = 21;
            break;
        case 1:
            code = "FillStHK";
            count = 24;
            break;
        case 2:
            code = "HoldStHK";
            count = 23;
            break;
        default:
            code = "AccoStHK";
            count = 46;
            break;
    }
    fields.emplace_back("ACC0001");
    fields.emplace_back(Number(index % 100000, 5));
    fields.emplace_back("HKEX");
    // The first three fields are fixed, so `count` is the total number of fields; fields 3 to
    // count - 1 alternate price and number.
    for (size_t i = 3; i < count; ++i) fields.emplace_back(i % 2 == 0 ? Price(388, index + i) : Number(i * 13, 3));
    return MessageBuilder::Answer(code, 0, "0", Join(fields, '@'));
}

std::string OrderStatusOfLength(size_t index, size_t length) {
    std::vector<std::string> fields;
    fields.emplace_back("ACC0001");
    fields.emplace_back(Number(index % 100000, 5));
    fields.emplace_back("HKEX");
    for (size_t i = 3; i < 20; ++i) fields.emplace_back(i % 2 == 0 ? Price(388, index + i) : Number(i * 13, 3));
    fields.emplace_back("");  // the last field takes up the rest of the wanted length
    std::string message = MessageBuilder::Answer("StatStHK", 0, "0", Join(fields, '@'));
    // The 'x' padding lands in the empty last field. A message already as long as `length` is left
    // as it is, so the result can exceed `length`.
    if (message.size() < length) message.append(length - message.size(), 'x');
    return message;
}

size_t MessageBytes(size_t count, std::string (*make)(size_t)) {
    size_t total = 0;
    // This sums unframed message sizes only; frame headers are not counted.
    for (size_t i = 0; i < count; ++i) total += make(i).size();
    return total;
}

}  // namespace BenchStreams
