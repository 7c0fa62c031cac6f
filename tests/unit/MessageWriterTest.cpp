// The writers of outgoing messages: short copies, a head with body items written in one pass, and
// order messages written straight from a request struct, each against a plain string join.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/HP.h"
#include "secure/NetInfo.h"
#include "trading/MemberMap.h"

namespace {

std::string Join(const std::vector<std::string>& parts, char sep) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) text += sep;
        text += parts[i];
    }
    return text;
}

TEST(CopyShortTest, CopiesExactlyItsBytes) {
    for (size_t n = 0; n <= 40; ++n) {
        // The source is exactly n bytes on the heap: a read past it fails under AddressSanitizer.
        std::unique_ptr<char[]> src(new char[n == 0 ? 1 : n]);
        for (size_t i = 0; i < n; ++i) src[i] = static_cast<char>('a' + i % 26);
        std::string dst(n + 32, '#');
        HP::CopyShort(&dst[16], src.get(), n);
        EXPECT_EQ(dst.substr(0, 16), std::string(16, '#')) << n;
        EXPECT_EQ(dst.substr(16, n), std::string(src.get(), n)) << n;
        EXPECT_EQ(dst.substr(16 + n), std::string(16, '#')) << n;
    }
}

TEST(NetInfoTest, WriteWithItemsIsTheHeadAndTheJoinedItems) {
    NetInfo head;
    head.m_strField[0] = "ORDER001";
    head.m_strField[3] = "0";
    head.m_strField[10] = std::string_view("a text of more than sixteen bytes");
    const std::vector<std::string> cases[] = {
        {},
        {""},
        {"", ""},
        {"x", "", "yz", std::string(300, 'q'), "0123456789abcdef", "0123456789abcdefg"},
    };
    for (const auto& items : cases) {
        std::vector<std::string_view> views(items.begin(), items.end());
        std::vector<std::string> fields;
        for (const auto& f : head.m_strField) fields.emplace_back(f);
        const std::string expected = Join(fields, '@') + "&" + Join(items, '@');
        std::string out(1024, '#');
        size_t bodyAt = 0;
        const size_t length = head.WriteWithItems(views.data(), views.size(), &out[0], out.size(), &bodyAt);
        ASSERT_EQ(length, expected.size());
        EXPECT_EQ(out.substr(0, length), expected);
        EXPECT_EQ(out[length], '#');  // no NUL, nothing past the text
        EXPECT_EQ(out.substr(bodyAt, length - bodyAt), Join(items, '@'));
    }
}

TEST(NetInfoTest, WriteWithItemsWritesNothingThatDoesNotFit) {
    NetInfo head;
    head.m_strField[0] = "CODE";
    const std::string item(100, 'i');
    const std::string_view items[] = {item};
    const size_t whole = 4 + 11 + item.size();
    for (const size_t capacity : {whole - 1, whole, whole + 1}) {
        std::string out(whole + 8, '#');
        size_t bodyAt = 0;
        EXPECT_EQ(head.WriteWithItems(items, 1, &out[0], capacity, &bodyAt), whole);
        // Written only when the length is below the capacity (room for a NUL, as WriteTo keeps).
        EXPECT_EQ(out[0] == 'C', whole < capacity) << capacity;
    }
}

// A request of 256-byte text members, like the public ones.
struct Request {
    char Code[256];
    char A[256];
    char B[256];
    char C[256];
    char Exchange[256];
    char Location[256];
};

TEST(OrderTextTest, MatchesTheMessageOfItsMemberTexts) {
    const MemberAt head[] = {QF_AT(Request, A, 1), QF_AT(Request, Exchange, 6), QF_AT(Request, Code, 3)};
    const MemberAt body[] = {QF_AT(Request, A, 0), QF_AT(Request, B, 2), QF_AT(Request, Exchange, 5),
                             QF_AT(Request, C, 4), QF_AT(Request, C, 7)};
    const MemberPositions<11> headAt(head);
    const MemberPositions<9> bodyAt(body);
    // Texts around the 16-byte blocks, and a member without a NUL (all 256 bytes are its text).
    const std::string texts[] = {"",
                                 "x",
                                 std::string(15, 'f'),
                                 std::string(16, 's'),
                                 std::string(17, 'v'),
                                 std::string(255, 'm'),
                                 std::string(256, 'w')};
    for (const std::string& text : texts) {
        for (const char* exchange : {"NASD", "HKEX", "NASDAQ", ""}) {
            for (const bool withLast : {false, true}) {
                // On the heap: a read past the struct fails under AddressSanitizer.
                auto request = std::make_unique<Request>();
                std::memset(request.get(), 0, sizeof(Request));
                std::memcpy(request->A, text.data(), text.size());
                std::strcpy(request->B, "b");
                std::strcpy(request->Code, "k");
                std::strcpy(request->Exchange, exchange);
                std::strcpy(request->Location, "LOC12");
                const std::string_view location = withLast ? std::string_view(request->Location) : std::string_view();
                const OrderShape shape{"CODE0001", "1", "P", 4, 5, withLast ? 9u : 8u, location};
                std::vector<char> out(4096);
                MemberTextWriter writer(out.data(), request.get());
                const size_t length = WriteOrderText(writer, headAt, bodyAt, shape);

                const std::string a = text;
                // Head: code at 0; field 3 is a member here, so the kind does not go in.
                const std::vector<std::string> fields{"CODE0001", a, "", "k", "", "", exchange, "", "", "", ""};
                // Body: the constant wins over member C at 4; "NASD" at 5 goes empty; C again at 7.
                std::vector<std::string> items{a,  "", "b", "", "P", std::string(exchange) == "NASD" ? "" : exchange,
                                               "", ""};
                if (withLast) items.push_back("LOC12");
                const std::string expected = Join(fields, '@') + "&" + Join(items, '@');
                EXPECT_EQ(std::string(out.data(), length), expected) << text.size() << " " << exchange;
            }
        }
    }
}

}  // namespace
