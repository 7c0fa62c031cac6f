/*
 * Checks how two future record types turn '@'-separated text into fields and back. An order answer
 * is parsed from generated field lists of different lengths. Two reference-query requests are
 * filled by FutureRefData, one field is set, and the serialized text is compared whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "future/FutureRecords.h"
#include "refdata/FutureRefData.h"

namespace {

// Field i holds "v" followed by i, so each parsed item can be checked against its index: n = 3
// gives "v0@v1@v2", and n = 0 gives an empty string.
std::string Fields(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? "@" : "") + ("v" + std::to_string(i));
    return out;
}

// Fields 24 to 33 of an order answer count only when all 34 fields are present.
TEST(FutureRecordsTest, OrderAnswerTakesItsLastTenFieldsOnlyWhenComplete) {
    // An empty expected item means the field stays cleared. With 30 fields, items 24 to 29 are in
    // the text but expected empty, because only a complete record takes its last ten.
    const struct {
        size_t fields;
        bool parses;
        const char* item23;
        const char* item24;
        const char* item33;
    } cases[] = {
        {23, false, "", "", ""},         {24, true, "v23", "", ""},
        {30, true, "v23", "", ""},       {33, true, "v23", "", ""},
        {34, true, "v23", "v24", "v33"}, {40, true, "v23", "v24", "v33"},  // items beyond the record are ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string text = Fields(c.fields);
        FUTURE::OrderResponseInfo record;
        ASSERT_EQ(record.ReadString(text), c.parses);
        if (!c.parses) continue;
        EXPECT_EQ(record.m_item[23], c.item23);
        EXPECT_EQ(record.m_item[24], c.item24);
        EXPECT_EQ(record.m_item[33], c.item33);
        // The count follows the same rule: 24 for any accepted text shorter than 34 fields, 34
        // otherwise, so 40 fields still give 34.
        EXPECT_EQ(record.m_nCount, c.fields < 34 ? size_t{24} : size_t{34});
    }
}

TEST(FutureRecordsTest, RequestRecordsOfTheReferenceQueries) {
    FUTURE::UseContractInfo instrument;
    FutureRefData::FillInstrumentRequest(instrument);
    instrument.m_item[1] = "EX";
    EXPECT_EQ(instrument.MyToString(),
              "@EX@@@@@@@@0.0@0.0@@0@@0@0@0@0.0@@0.0@0.0@0.0@0.0@0.0@0.0@0.0@@@0.0@0.0@@@@@@@@@");

    FUTURE::StartegyDetailRequest detail;
    FutureRefData::FillStrategyDetailRequest(detail);
    // Item 7 shows up after the seventh '@'. The filled defaults leave "0" in items 3, 5 and 9,
    // giving eleven items in all.
    detail.m_item[7] = "S1";
    EXPECT_EQ(detail.MyToString(), "@@@0@@0@@S1@@0@");
}

}  // namespace
