// QuintaraErrors.h against the library's own catalogues: every code of every kind has a named entry
// with an English text there, and the header names no code the library does not produce.
#include <QuintaraErrors.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/ErrorCatalogue.h"

namespace {

using Quintara::Errors::ErrorEntry;

// One API kind: its enum value for lookups, the library's catalogue keyed by code text, and the
// header's entry table for that kind.
struct Kind {
    const char* name;
    Quintara::Errors::ApiKind kind;
    const ErrorMap* catalogue;
    std::vector<ErrorEntry> entries;
};

// N comes from the array type, so the count is never written by hand.
template <size_t N>
std::vector<ErrorEntry> Entries(const ErrorEntry (&table)[N]) {
    return std::vector<ErrorEntry>(table, table + N);
}

std::vector<Kind> Kinds() {
    using namespace Quintara::Errors;
    return {{"stock", StockKind, &STOCK::_error, Entries(StockCodes)},
            {"futures", FutureKind, &FUTURE::_error, Entries(FutureCodes)},
            {"market", MarketKind, &MARKET::_error, Entries(MarketCodes)}};
}

// Names unique, English present and a sentence.
void ExpectWellFormed(const std::vector<ErrorEntry>& entries, const char* what) {
    // insert gives false in second for a repeat, which flags duplicate codes and names. A failed
    // ASSERT on empty English returns from the whole check. Otherwise the text must end with a
    // full stop and hold only bytes below 0x80.
    std::set<int> codes;
    std::set<std::string> names;
    for (const ErrorEntry& e : entries) {
        EXPECT_TRUE(codes.insert(e.Code).second) << what << ": code " << e.Code << " twice";
        EXPECT_TRUE(names.insert(e.Name).second) << what << ": name " << e.Name << " twice";
        const std::string english = e.English;
        ASSERT_FALSE(english.empty()) << what << " " << e.Code;
        EXPECT_EQ(english.back(), '.') << what << " " << e.Code << ": " << english;
        for (unsigned char c : english) EXPECT_LT(c, 0x80) << what << " " << e.Code << ": not plain English";
    }
}

TEST(QuintaraErrors, EveryCatalogueCodeHasAnEntryAndNoOther) {
    for (const Kind& k : Kinds()) {
        ExpectWellFormed(k.entries, k.name);
        std::set<int> catalogueCodes;
        // Catalogue keys are decimal text turned into int with atoi. Each code must be found for
        // its own kind and must have a defined English text.
        for (const auto& [code, text] : *k.catalogue) {
            const int value = std::atoi(code.c_str());
            catalogueCodes.insert(value);
            const ErrorEntry* e = Quintara::Errors::FindEntry(value, k.kind);
            ASSERT_NE(e, nullptr) << k.name << " code " << code << " (" << text << ") has no entry";
            EXPECT_EQ(e->Code, value);
            EXPECT_STRNE(Quintara::Errors::EnglishText(value, k.kind), Quintara::Errors::UndefinedCodeText);
        }
        // This is the reverse direction: every entry must be in the catalogue. Together with equal
        // sizes and unique codes, the two sets must be identical.
        for (const ErrorEntry& e : k.entries)
            EXPECT_EQ(catalogueCodes.count(e.Code), 1u) << k.name << ": " << e.Name << " (" << e.Code
                                                       << ") is not in the library's catalogue";
        EXPECT_EQ(k.entries.size(), k.catalogue->size()) << k.name;
    }
}

TEST(QuintaraErrors, LibraryCodesAreTheOnesTheLibraryMakes) {
    const std::vector<ErrorEntry> library = Entries(Quintara::Errors::LibraryCodes);
    ExpectWellFormed(library, "library");
    std::set<int> codes;
    for (const ErrorEntry& e : library) codes.insert(e.Code);
    // Twelve codes: 4003 to 4008 and 90001 to 90006.
    EXPECT_EQ(codes, (std::set<int>{4003, 4004, 4005, 4006, 4007, 4008, 90001, 90002, 90003, 90004, 90005, 90006}));
    for (const Kind& k : Kinds()) {
        for (const ErrorEntry& e : library) {
            // No kind's catalogue may hold a library code, yet FindEntry must resolve it under
            // every kind with the library's name.
            EXPECT_EQ(k.catalogue->count(std::to_string(e.Code)), 0u) << k.name << " catalogue holds " << e.Code;
            const ErrorEntry* found = Quintara::Errors::FindEntry(e.Code, k.kind);
            ASSERT_NE(found, nullptr) << k.name << " " << e.Code;
            EXPECT_STREQ(found->Name, e.Name);
        }
    }
}

TEST(QuintaraErrors, CodesThatDifferBetweenKinds) {
    using namespace Quintara::Errors;
    struct Case {
        int code;
        ApiKind kind;
        const char* name;  // null: not known to that kind
    };
    // The same number can name different errors per kind: 10005 and 10011 swap between stock and
    // futures. A null name expects no entry and the undefined text.
    const Case cases[] = {
        {10005, StockKind, "WrongSecurityQuestion"}, {10005, FutureKind, "IllegalLogin"},
        {10005, MarketKind, nullptr},                {10011, StockKind, "IllegalLogin"},
        {10011, FutureKind, "WrongSecurityQuestion"}, {10011, MarketKind, "IllegalLogin"},
        {10014, StockKind, nullptr},                 {10014, MarketKind, "NoStockExchangePermission"},
        {20046, StockKind, "ProfessionalDataLocked"}, {20046, FutureKind, "NoShortOptionPermission"},
        {20047, FutureKind, nullptr},                {0, MarketKind, "Success"},
        {12345, StockKind, nullptr},                 {-1, FutureKind, nullptr},
    };
    for (const Case& c : cases) {
        const ErrorEntry* e = FindEntry(c.code, c.kind);
        if (c.name == nullptr) {
            EXPECT_EQ(e, nullptr) << c.code;
            EXPECT_STREQ(EnglishText(c.code, c.kind), UndefinedCodeText);
        } else {
            ASSERT_NE(e, nullptr) << c.code;
            EXPECT_STREQ(e->Name, c.name) << c.code;
        }
    }
    // 10005 for stock and 10011 for futures, so the two differ by 6.
    EXPECT_EQ(Stock::WrongSecurityQuestion, Future::WrongSecurityQuestion - 6);
    EXPECT_EQ(Market::NotLoggedIn, 10020);
    EXPECT_EQ(Library::NoLoginAnswer, 4008);
}

}  // namespace
