#include "market/MarketQuoteParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/HP.h"
#include "market/QuoteSeparators.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using Quintara::CMarketMarketDataField;

namespace {

// The delivered struct is 66 texts of 256 bytes in a row; MarketInfo indexes them in that order.
constexpr size_t kText = 256;
static_assert(sizeof(CMarketMarketDataField) == MARKET::MarketInfo::kDelivered * kText, "quote layout");
static_assert(offsetof(CMarketMarketDataField, Item38) == 38 * kText, "quote layout");
static_assert(offsetof(CMarketMarketDataField, DepthA1) == MarketQuoteParser::kDepthA1 * kText, "quote layout");
static_assert(offsetof(CMarketMarketDataField, DepthD5) == (MarketQuoteParser::kDepthA1 + 19) * kText, "quote layout");
static_assert(offsetof(CMarketMarketDataField, Item59) == MarketQuoteParser::kItem59 * kText, "quote layout");
static_assert(offsetof(CMarketMarketDataField, RecordType) == MarketQuoteParser::kRecordType * kText, "quote layout");
static_assert(offsetof(CMarketMarketDataField, Item65) == MarketQuoteParser::kItem65 * kText, "quote layout");

// Items of a record that any shape reads: a full quote reads items 0 to 41 (and its last item,
// found separately), so later items need not be stored.
constexpr size_t kStoredItems = 42;
// Item 12 of a full quote: part 0 and five levels of four values; later parts are ignored.
constexpr size_t kDepthParts = 21;
constexpr size_t kLevels = 5;
constexpr size_t kColumns = 4;

constexpr size_t kFullMin = 32;
constexpr size_t kUpdateYMin = 6;
constexpr size_t kUpdateMMin = 5;

// The shapes below hand every text they fill to put(index, text), each index at most once, in
// MarketInfo's numbering. A record is checked whole before the first text is handed over.
template <class Put>
void ReadFull(std::string_view last, const std::string_view* items, size_t count, Put& put) {
    HP::ViewSlots<kDepthParts> slots;
    const std::string_view* parts = slots.view;
    const bool depth = HP::SplitView(items[12], ',', slots.view, kDepthParts) >= kDepthParts;
    for (size_t i = 0; i < 32; ++i) {
        if (i != MarketQuoteParser::kItem12) put(i, items[i]);
    }
    for (size_t i = 32; i < 36 && i < count; ++i) put(i, items[i]);
    put(MarketQuoteParser::kItem12, depth ? parts[0] : items[12]);
    if (depth) {
        for (size_t level = 0; level < kLevels; ++level) {
            for (size_t column = 0; column < kColumns; ++column)
                put(MarketQuoteParser::kDepthA1 + column * kLevels + level, parts[1 + level * kColumns + column]);
        }
    }
    if (count >= 40) {
        for (size_t i = 0; i < 4; ++i) put(MarketQuoteParser::kItem59 + i, items[36 + i]);
    }
    put(MarketQuoteParser::kRecordType, last);
    if (count >= 42) {
        put(MarketQuoteParser::kItem65, items[40]);
        put(MarketQuoteParser::kHidden, items[41]);
    }
}

template <class Items, class Put>
void ReadUpdateY(const Items& items, size_t count, std::string_view letter, Put& put) {
    put(0, items[0]);
    put(1, items[1]);
    put(6, items[2]);
    put(7, items[3]);
    put(13, items[5]);
    put(14, items[4]);
    if (count >= 10) {
        for (size_t i = 0; i < 4; ++i) put(MarketQuoteParser::kItem59 + i, items[6 + i]);
    }
    put(MarketQuoteParser::kRecordType, letter);
    if (count == 9) put(MarketQuoteParser::kItem64, items[7]);
}

template <class Items, class Put>
void ReadUpdateM(const Items& items, std::string_view letter, Put& put) {
    put(0, items[0]);
    put(1, items[1]);
    put(MarketQuoteParser::kItem36, items[3]);
    put(MarketQuoteParser::kItem37, items[2]);
    put(MarketQuoteParser::kRecordType, letter);
}

// Splits the record (up to its first NUL) and hands its texts to `put` by its shape; false when
// the record is rejected (empty, shape 'D', or too few items for its shape).
template <class Put>
bool ReadRecord(std::string_view text, Put& put) {
    // One pass finds the items, the end of the text (its first NUL) and the last item.
    HP::ViewSlots<kStoredItems> slots;
    const std::string_view* items = slots.view;
    const HP::SplitResult split = HP::SplitItems(text, '@', slots.view, kStoredItems);
    if (split.length == 0) return false;
    const size_t count = split.count;
    // The record type of an update is its last character, 'Y' or 'M'.
    const std::string_view letter = text.substr(split.length - 1, 1);
    switch (letter[0]) {
        case 'D':
            return false;
        case 'Y':
            if (count < kUpdateYMin) return false;
            ReadUpdateY(items, count, letter, put);
            return true;
        case 'M':
            if (count < kUpdateMMin) return false;
            ReadUpdateM(items, letter, put);
            return true;
        default:
            if (count < kFullMin) return false;
            ReadFull(split.last, items, count, put);
            return true;
    }
}

// Copies the first n (at most 255) bytes of an item into a 256-byte member. Quote items are mostly
// a few bytes long: fixed-size copies that overlap in the middle cost less than a call per item.
inline void CopyText(char* member, const char* src, size_t n) {
    if (n >= 16) {
        std::memcpy(member, src, n);
    } else if (n >= 8) {
        std::memcpy(member, src, 8);
        std::memcpy(member + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(member, src, 4);
        std::memcpy(member + n - 4, src + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) member[i] = src[i];
    }
}

// Clears the members of a quote struct (as bytes) whose bits are set in `members` (word `word` of
// the member bits), each up to its extent.
void ClearMembers(char* base, MarketQuoteParser::Extents& extents, uint64_t members, size_t word) {
    while (members != 0) {
        const size_t index = word * 64 + static_cast<size_t>(__builtin_ctzll(members));
        members &= members - 1;
        char* member = base + index * kText;
        // Past its extent the member is zero already: a short text is cleared with one fixed-size
        // store that may run past it (never past the member).
        const size_t held = extents.length[index];
        if (held <= 16) {
            std::memset(member, 0, 16);
        } else if (held <= 32) {
            std::memset(member, 0, 32);
        } else {
            std::memset(member, 0, held);
        }
        extents.length[index] = 0;
    }
}

// Writes member texts into a struct whose members are zero past their extents, keeping them so:
// each text is copied and what the member held after it is cleared; Finish clears the members
// that held a text and were not written.
class MemberWriter {
public:
    MemberWriter(char* base, MarketQuoteParser::Extents& extents, std::string_view text)
        : m_pBase(base),
          m_extents(extents),
          m_uTextBegin(reinterpret_cast<uintptr_t>(text.data())),
          m_nWideStarts(text.size() >= 16 ? text.size() - 15 : 0) {}

    // Member `index` (below 66) gets the item's first 255 bytes.
    void operator()(size_t index, std::string_view item) {
        char* member = m_pBase + index * kText;
        const size_t n = item.size() < kText - 1 ? item.size() : kText - 1;
        size_t clean = n;  // the member is zero from here on, as far as this write goes
#if defined(__SSE2__)
        // A text shorter than 16 bytes with 16 readable bytes from its start (inside the record
        // text) goes in as one 16-byte store of its bytes and zeros.
        const uintptr_t offset = reinterpret_cast<uintptr_t>(item.data()) - m_uTextBegin;
        if (n < 16 && offset < m_nWideStarts) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(item.data()));
            const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirst + 16 - n));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(member), _mm_and_si128(bytes, keep));
            clean = 16;
        } else {
            CopyText(member, item.data(), n);
            // The terminator even where the member is zero already: an application that appended
            // to the text it was handed cannot lengthen this one.
            member[n] = '\0';
        }
#else
        CopyText(member, item.data(), n);
        member[n] = '\0';
#endif
        const size_t held = m_extents.length[index];
        if (held > clean) std::memset(member + clean, 0, held - clean);
        m_extents.length[index] = static_cast<uint8_t>(n);
        // One byte per member rather than a bit mask: a plain store, where or-ing into a mask
        // would chain every text to the previous one through memory.
        m_written[index] = 1;
    }

    // The record was accepted: clears the members that held a text before and were not written.
    void Finish() {
        uint64_t written[2];
        Written(written);
        for (size_t word = 0; word < 2; ++word) {
            ClearMembers(m_pBase, m_extents, m_extents.members[word] & ~written[word], word);
            m_extents.members[word] = written[word];
        }
    }
    // The record was rejected after some texts went in: clears every member.
    void Abandon() {
        uint64_t written[2];
        Written(written);
        for (size_t word = 0; word < 2; ++word) {
            ClearMembers(m_pBase, m_extents, m_extents.members[word] | written[word], word);
            m_extents.members[word] = 0;
        }
    }

private:
    // The members written by this record as bits (member i: bit i % 64 of word i / 64).
    void Written(uint64_t (&words)[2]) const {
        uint64_t bits[kWrittenBytes / 16] = {};
#if defined(__SSE2__)
        const __m128i zeros = _mm_setzero_si128();
        for (size_t block = 0; block < kWrittenBytes / 16; ++block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_written + block * 16));
            bits[block] = ~static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zeros))) & 0xffffu;
        }
#else
        for (size_t i = 0; i < kWrittenBytes; ++i) {
            if (m_written[i] != 0) bits[i / 16] |= uint64_t{1} << (i % 16);
        }
#endif
        words[0] = bits[0] | bits[1] << 16 | bits[2] << 32 | bits[3] << 48;
        words[1] = bits[4];
    }

#if defined(__SSE2__)
    // 16 bytes 0xff, then 16 zero bytes: the 16 bytes from kKeepFirst + 16 - n keep n bytes.
    alignas(16) static constexpr unsigned char kKeepFirst[32] = {
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
#endif
    char* m_pBase;
    MarketQuoteParser::Extents& m_extents;
    uintptr_t m_uTextBegin;
    size_t m_nWideStarts;  // offsets below this have 16 bytes of the text from there
    // One byte per member, padded to whole 16-byte blocks.
    static constexpr size_t kWrittenBytes = (MARKET::MarketInfo::kDelivered + 15) / 16 * 16;
    uint8_t m_written[kWrittenBytes] = {};  // 1: member i written by this record
};

// The items of a text found in one pass before any text is copied: the offsets of its first
// `Wanted` separators, the text's end (its first NUL) and its last separator. Item k runs between
// bound k and bound k + 1.
template <size_t Wanted>
class ItemBounds {
public:
    ItemBounds(std::string_view text, char sep, QuoteSeparators::Finder find) : m_pText(text.data()) {
        m_bound[0] = ~uint32_t{0};  // "before offset 0": item 0 starts at bound 0 + 1
        m_found = find(text, sep, m_bound + 1, Wanted);
        // The end of the last item, when it is among those stored.
        if (m_found.count <= Wanted) m_bound[m_found.count + 1] = static_cast<uint32_t>(m_found.length);
    }

    // The text up to its first NUL.
    size_t Length() const { return m_found.length; }
    size_t Count() const { return m_found.length == 0 ? 0 : m_found.count + 1; }
    // Item k, for k below Wanted and below Count().
    std::string_view operator[](size_t k) const {
        const uint32_t from = m_bound[k] + 1;
        return std::string_view(m_pText + from, m_bound[k + 1] - from);
    }
    std::string_view Last() const {
        const size_t from = m_found.count == 0 ? 0 : m_found.last + 1;
        return std::string_view(m_pText + from, m_found.length - from);
    }

private:
    const char* m_pText;
    QuoteSeparators::Found m_found;
    uint32_t m_bound[Wanted + 2 + QuoteSeparators::kSpare];
};

// A full quote (its bounds found, the record not empty): false when it has fewer than 32 items.
// Every text is copied once.
bool FillFull(const ItemBounds<kStoredItems>& items, MemberWriter& write, QuoteSeparators::Finder find) {
    const size_t count = items.Count();
    if (count < kFullMin) return false;
    // Items 0 to 35 land in the members of the same number (item 12 below).
    const size_t direct = count < 36 ? count : 36;
    for (size_t i = 0; i < direct; ++i) {
        if (i != MarketQuoteParser::kItem12) write(i, items[i]);
    }
    const std::string_view item12 = items[MarketQuoteParser::kItem12];
    const ItemBounds<kDepthParts> parts(item12, ',', find);
    if (parts.Count() >= kDepthParts) {
        write(MarketQuoteParser::kItem12, parts[0]);
        for (size_t level = 0; level < kLevels; ++level) {
            for (size_t column = 0; column < kColumns; ++column)
                write(MarketQuoteParser::kDepthA1 + column * kLevels + level, parts[1 + level * kColumns + column]);
        }
    } else {
        write(MarketQuoteParser::kItem12, item12);
    }
    if (count >= 40) {
        for (size_t i = 0; i < 4; ++i) write(MarketQuoteParser::kItem59 + i, items[36 + i]);
    }
    write(MarketQuoteParser::kRecordType, items.Last());
    if (count >= 42) write(MarketQuoteParser::kItem65, items[40]);
    return true;
}

}  // namespace

void MarketQuoteParser::Clear(CMarketMarketDataField* quote, Extents& extents) {
    char* base = reinterpret_cast<char*>(quote);
    for (size_t word = 0; word < 2; ++word) {
        ClearMembers(base, extents, extents.members[word], word);
        extents.members[word] = 0;
    }
}

bool MarketQuoteParser::ReadString(std::string_view text, MARKET::MarketInfo& info) {
    for (auto& item : info.m_item) item = std::string_view();
    auto put = [&info](size_t index, std::string_view item) { info.m_item[index] = item; };
    return ReadRecord(text, put);
}

bool MarketQuoteParser::Refill(std::string_view text, CMarketMarketDataField* quote, Extents& extents) {
    static const QuoteSeparators::Finder best = QuoteSeparators::Best();
    return Refill(text, quote, extents, best);
}

bool MarketQuoteParser::Refill(std::string_view text, CMarketMarketDataField* quote, Extents& extents,
                               QuoteSeparators::Finder find) {
    // Byte access to the struct's representation: member i starts at i * 256 (asserted above).
    MemberWriter write(reinterpret_cast<char*>(quote), extents, text);
    // One pass finds the record's end (its first NUL) and its items, whatever its shape.
    const ItemBounds<kStoredItems> items(text, '@', find);
    const size_t length = items.Length();
    bool accepted = false;
    if (length != 0) {
        const std::string_view letter = text.substr(length - 1, 1);
        const size_t count = items.Count();
        switch (letter[0]) {
            case 'D':
                break;
            case 'Y':
                if (count >= kUpdateYMin) {
                    ReadUpdateY(items, count, letter, write);
                    accepted = true;
                }
                break;
            case 'M':
                if (count >= kUpdateMMin) {
                    ReadUpdateM(items, letter, write);
                    accepted = true;
                }
                break;
            default:
                accepted = FillFull(items, write, find);
                break;
        }
    }
    if (accepted) {
        write.Finish();
    } else {
        write.Abandon();
    }
    return accepted;
}

bool MarketQuoteParser::Parse(std::string_view text, CMarketMarketDataField* out) {
    std::memset(out, 0, sizeof *out);
    Extents extents;
    return Refill(text, out, extents);
}
