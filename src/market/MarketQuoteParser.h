#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuintaraMarketApi.h"
#include "market/QuoteSeparators.h"

namespace MARKET {

// A parsed quote record: 67 texts (views into the record text). Texts 0 to 65 are the members of
// CMarketMarketDataField in declaration order; text 66 holds item 41 of a full quote and is not
// delivered.
struct MarketInfo {
    static constexpr size_t kFields = 67;
    static constexpr size_t kDelivered = 66;
    std::string_view m_item[kFields];
};

}  // namespace MARKET

// The "MARKET01" quote record codec. Pure and allocation-free: the record is split over fixed
// arrays of views, and the delivered struct is filled in place.
//
// The last character of the record decides its shape: 'D' is rejected, 'Y' is a partial update
// (at least 6 items), 'M' a partial update (at least 5 items), anything else a full quote (at least
// 32 items, item 12 optionally carrying five depth levels of four values).
class MarketQuoteParser {
public:
    // Index of each member of CMarketMarketDataField in MarketInfo.
    static constexpr size_t kItem12 = 12;
    static constexpr size_t kItem36 = 36;
    static constexpr size_t kItem37 = 37;
    static constexpr size_t kDepthA1 = 39;  // DepthA1..A5, B1..B5, C1..C5, D1..D5 follow in order
    static constexpr size_t kItem59 = 59;
    static constexpr size_t kRecordType = 63;
    static constexpr size_t kItem64 = 64;
    static constexpr size_t kItem65 = 65;
    static constexpr size_t kHidden = 66;

    // How far each member of a quote struct may hold non-zero bytes: member i is zero from byte
    // length[i] on, and every member whose bit is clear is zero throughout.
    struct Extents {
        uint64_t members[2] = {0, 0};  // bit i % 64 of word i / 64: member i may hold a text
        uint8_t length[MARKET::MarketInfo::kDelivered] = {};
    };

    // Reads the record text (up to its first NUL) into `info`; every text not filled is empty.
    // Returns false when the record is rejected (empty, shape 'D', or too few items for its shape).
    static bool ReadString(std::string_view text, MARKET::MarketInfo& info);

    // Zero-fills `out`; when the record is accepted, copies the 66 delivered texts into it, each cut
    // to 255 bytes. Returns whether the record was accepted.
    static bool Parse(std::string_view text, Quintara::CMarketMarketDataField* out);

    // Parse for a struct that held an earlier quote: its members must be zero past `extents`.
    // Afterwards the struct's bytes equal those Parse gives (a rejected record leaves it all zero)
    // and `extents` describes them; only the bytes an earlier record wrote are cleared.
    static bool Refill(std::string_view text, Quintara::CMarketMarketDataField* quote, Extents& extents);
    // The same with the given separator search (the tests run both paths).
    static bool Refill(std::string_view text, Quintara::CMarketMarketDataField* quote, Extents& extents,
                       QuoteSeparators::Finder find);
    // Makes such a struct all zero.
    static void Clear(Quintara::CMarketMarketDataField* quote, Extents& extents);
};
