/*
 * Simulates prices for every reference contract and renders them as wire quote records. Each Quote
 * is keyed by its contract pointer. Step moves every price by a few ticks, and FullRecord,
 * UpdateRecord and StatusRecord turn a Quote into the three record shapes. Where each value goes
 * in a record is worked out at compile time from SimFields' map through FullItem, UpdateItem and
 * StatusItem, so a map member that a shape cannot carry stops the build.
 */
#include "PriceFeed.h"

#include <cmath>
#include <string_view>

#include "SimFields.h"
#include "WireText.h"

using WireText::Fixed;

// Every price starts at startPrice, so the previous close, open, high and low all match before the
// first step.
PriceFeed::PriceFeed(uint32_t seed) : m_rng(seed) {
    for (const auto& c : RefData::Contracts()) {
        Quote q;
        q.contract = &c;
        q.prevClose = q.open = q.last = q.high = q.low = c.startPrice;
        m_quotes[&c] = q;
    }
}

// Each step moves every contract by -2 to +2 ticks and trades 1 to 10 units.
void PriceFeed::Step() {
    std::uniform_int_distribution<int> move(-2, 2);
    std::uniform_int_distribution<int> size(1, 10);
    for (auto& [contract, q] : m_quotes) {
        const double tick = contract->tick;
        double next = q.last + move(m_rng) * tick;
        // Stay within 20% of the previous close and above ten ticks.
        const double low = std::max(q.prevClose * 0.8, tick * 10);
        const double high = q.prevClose * 1.2;
        // With a previous close of 100 and a tick of 0.5, the bounds are 80 and 120, so a move to
        // 79.5 is held at 80.
        if (next < low) next = low;
        if (next > high) next = high;
        // Rounding to the tick grid keeps last a multiple of the tick after the floating-point
        // arithmetic.
        q.last = std::round(next / tick) * tick;
        q.high = std::max(q.high, q.last);
        q.low = std::min(q.low, q.last);
        // A future trades 1 to 10 contracts and its turnover is scaled by lot. A stock trades
        // whole lots counted in shares: lot 100 and size 3 give 300 shares and turnover last*300.
        q.lastVolume = static_cast<int64_t>(size(m_rng) * (contract->future ? 1 : contract->lot));
        q.volume += q.lastVolume;
        q.turnover += q.last * static_cast<double>(q.lastVolume) * (contract->future ? contract->lot : 1);
        ++q.sequence;
    }
}

PriceFeed::Quote* PriceFeed::Find(const SimContract* contract) {
    auto it = m_quotes.find(contract);
    return it == m_quotes.end() ? nullptr : &it->second;
}

// Level n sits n ticks from last, so the best bid is one tick below last and the best ask one tick
// above it.
double PriceFeed::Bid(const Quote& q, int level) {
    return q.last - level * q.contract->tick;
}

double PriceFeed::Ask(const Quote& q, int level) {
    return q.last + level * q.contract->tick;
}

namespace {

// The size is unit*(3*level + sequence%5). A stock with lot 100 at level 2 and sequence 7 gives
// 100*(6+2) = 800.
std::string Volume(const PriceFeed::Quote& q, int level) {
    // Deterministic depth sizes that grow away from the touch.
    const int64_t unit = q.contract->future ? 1 : static_cast<int64_t>(q.contract->lot);
    return std::to_string(unit * (level * 3 + (q.sequence % 5)));
}

// The quote record's items, placed where the field map names them. The library fills the quote
// struct by record shape, so a member of the map is an item of each shape:
//   full quote: Item00..Item35 from items 0 to 35, Item59..Item62 from items 36 to 39, Item65 from 40;
//   'Y' update: Item00, Item01, Item06, Item07, Item14, Item13, Item59..Item62 from items 0 to 9;
//   'M' update: Item00, Item01, Item37, Item36 from items 0 to 3.
// The last item is the record type; item 12 of a full quote carries the depth levels.
using SimFields::Entry;
using SimFields::Item;
// kCommon gives no record type and serves the members every shape carries (exchange and contract);
// the others select the F, Y and M shapes.
constexpr Entry kCommon{"market", "quote", "CMarketMarketDataField"};
constexpr Entry kFull{"market", "quote", "CMarketMarketDataField", "F"};
constexpr Entry kUpdate{"market", "quote", "CMarketMarketDataField", "Y"};
constexpr Entry kStatus{"market", "quote", "CMarketMarketDataField", "M"};

// Full items 0 to 40 carry values and the type goes at 42, leaving 41 empty. An update fills 0 to
// 9 and puts its type at 10; a status fills 0 to 3 and puts its type at 4.
constexpr size_t kFullItems = 43, kUpdateItems = 11, kStatusItems = 5;

// A throw reached during constant evaluation makes the build fail instead of misplacing a value.
// Member 60 maps to item 37 and member 65 to item 40.
constexpr size_t FullItem(size_t member) {
    if (member <= 35) return member;
    if (member >= 59 && member <= 62) return member - 23;
    if (member == 65) return 40;
    throw "a full quote cannot carry this member";
}

constexpr size_t UpdateItem(size_t member) {
    switch (member) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 6:
            return 2;
        case 7:
            return 3;
        case 14:
            return 4;
        case 13:
            return 5;
        case 59:
        case 60:
        case 61:
        case 62:
            return member - 53;
        default:
            throw "a 'Y' update cannot carry this member";
    }
}

// Member 37 comes before member 36 in the record.
constexpr size_t StatusItem(size_t member) {
    switch (member) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 37:
            return 2;
        case 36:
            return 3;
        default:
            throw "an 'M' update cannot carry this member";
    }
}

// The depth column (A to D) of the members named `name`_1 to `name`_5: all five must be DepthX1..5 of
// one column X.
constexpr size_t DepthColumn(std::string_view name) {
    // Builds "<name>_1" to "<name>_5" in a 32-byte buffer, so a name with its suffix must fit in
    // 32 characters. If bid_price_1..5 map to DepthA1..DepthA5, the result is column 0.
    constexpr std::string_view levels[] = {"_1", "_2", "_3", "_4", "_5"};
    size_t column = 0;
    for (size_t level = 0; level < 5; ++level) {
        char full[32] = {};
        size_t n = 0;
        for (char c : name) full[n++] = c;
        for (char c : levels[level]) full[n++] = c;
        const std::string_view member = SimFields::Member(kFull, std::string_view(full, n));
        if (member.size() != 7 || member.substr(0, 5) != "Depth" || member[5] < 'A' || member[5] > 'D' ||
            member[6] != static_cast<char>('1' + level))
            throw "a depth level is not one of DepthA1..DepthD5 in order";
        if (level > 0 && static_cast<size_t>(member[5] - 'A') != column) throw "the depth levels mix columns";
        column = static_cast<size_t>(member[5] - 'A');
    }
    return column;
}

// Item index of each value in a full quote, plus the depth column (0 to 3) of each of the four
// per-level values.
struct FullAt {
    size_t exchange, contract, name, currency, prevClose, open, last, lastVolume, high, low, volume, turnover, depth,
        bid, ask, change, changePercent, tick, lot, time, date, sequence;
    size_t bidPrice, bidVolume, askPrice, askVolume;  // depth columns 0 to 3
};
constexpr FullAt MakeFullAt() {
    FullAt at{};
    at.exchange = FullItem(Item(kCommon, "exchange"));
    at.contract = FullItem(Item(kCommon, "contract"));
    at.name = FullItem(Item(kFull, "name"));
    at.currency = FullItem(Item(kFull, "currency"));
    at.prevClose = FullItem(Item(kFull, "previous_close"));
    at.open = FullItem(Item(kFull, "open"));
    at.last = FullItem(Item(kFull, "last_price"));
    at.lastVolume = FullItem(Item(kFull, "last_volume"));
    at.high = FullItem(Item(kFull, "high"));
    at.low = FullItem(Item(kFull, "low"));
    at.volume = FullItem(Item(kFull, "volume"));
    at.turnover = FullItem(Item(kFull, "turnover"));
    at.depth = FullItem(Item(kFull, "depth_levels"));
    at.bid = FullItem(Item(kFull, "bid"));
    at.ask = FullItem(Item(kFull, "ask"));
    at.change = FullItem(Item(kFull, "change"));
    at.changePercent = FullItem(Item(kFull, "change_percent"));
    at.tick = FullItem(Item(kFull, "tick_size"));
    at.lot = FullItem(Item(kFull, "lot_size"));
    at.time = FullItem(Item(kFull, "time"));
    at.date = FullItem(Item(kFull, "date"));
    at.sequence = FullItem(Item(kFull, "sequence"));
    at.bidPrice = DepthColumn("bid_price");
    at.bidVolume = DepthColumn("bid_volume");
    at.askPrice = DepthColumn("ask_price");
    at.askVolume = DepthColumn("ask_volume");
    return at;
}
constexpr FullAt kFullAt = MakeFullAt();
static_assert(kFullAt.depth == 12, "the library reads the depth levels from item 12 of a full quote");

struct UpdateAt {
    size_t exchange, contract, last, lastVolume, bid, ask, volume, turnover, high, low;
};
constexpr UpdateAt MakeUpdateAt() {
    UpdateAt at{};
    at.exchange = UpdateItem(Item(kCommon, "exchange"));
    at.contract = UpdateItem(Item(kCommon, "contract"));
    at.last = UpdateItem(Item(kUpdate, "last_price"));
    at.lastVolume = UpdateItem(Item(kUpdate, "last_volume"));
    at.bid = UpdateItem(Item(kUpdate, "bid"));
    at.ask = UpdateItem(Item(kUpdate, "ask"));
    at.volume = UpdateItem(Item(kUpdate, "volume"));
    at.turnover = UpdateItem(Item(kUpdate, "turnover"));
    at.high = UpdateItem(Item(kUpdate, "high"));
    at.low = UpdateItem(Item(kUpdate, "low"));
    return at;
}
constexpr UpdateAt kUpdateAt = MakeUpdateAt();

struct StatusAt {
    size_t exchange, contract, status, time;
};
constexpr StatusAt MakeStatusAt() {
    StatusAt at{};
    at.exchange = StatusItem(Item(kCommon, "exchange"));
    at.contract = StatusItem(Item(kCommon, "contract"));
    at.status = StatusItem(Item(kStatus, "trading_status"));
    at.time = StatusItem(Item(kStatus, "time"));
    return at;
}
constexpr StatusAt kStatusAt = MakeStatusAt();

}  // namespace

// The items start empty, and 22 to 31 are set to "0" before the named values so that a named value
// placed there overwrites the zero. The depth item is "5" followed by 20 comma-separated values,
// four per level, ordered by column.
std::string PriceFeed::FullRecord(const Quote& q) {
    const FullAt& at = kFullAt;
    const SimContract& c = *q.contract;
    const int d = c.decimals;
    std::vector<std::string> f(kFullItems);
    for (size_t i = 22; i < 32; ++i) f[i] = "0";  // the rest of the 32 items a full quote needs
    f[at.exchange] = c.exchange;
    f[at.contract] = c.code;
    f[at.name] = c.name;
    f[at.currency] = c.currency;
    f[at.prevClose] = Fixed(q.prevClose, d);
    f[at.open] = Fixed(q.open, d);
    f[at.last] = Fixed(q.last, d);
    f[at.lastVolume] = std::to_string(q.lastVolume);
    f[at.high] = Fixed(q.high, d);
    f[at.low] = Fixed(q.low, d);
    f[at.volume] = std::to_string(q.volume);
    f[at.turnover] = Fixed(q.turnover, 2);
    // Five levels of four values, in the columns the map gives them.
    std::string depth = "5";
    for (int level = 1; level <= 5; ++level) {
        std::string part[4];
        part[at.bidPrice] = Fixed(Bid(q, level), d);
        part[at.bidVolume] = Volume(q, level);
        part[at.askPrice] = Fixed(Ask(q, level), d);
        // An ask is sized one level deeper than the bid at the same level, so the ask side is
        // always larger.
        part[at.askVolume] = Volume(q, level + 1);
        for (const std::string& p : part) depth += "," + p;
    }
    f[at.depth] = depth;
    f[at.bid] = Fixed(Bid(q, 1), d);
    f[at.ask] = Fixed(Ask(q, 1), d);
    f[at.change] = Fixed(q.last - q.prevClose, d);
    // A zero previous close gives 0.00 instead of dividing by zero. A previous close of 100 and a
    // last of 101.5 give 1.50.
    f[at.changePercent] = Fixed(q.prevClose != 0 ? (q.last - q.prevClose) * 100 / q.prevClose : 0, 2);
    f[at.tick] = WireText::Dec(c.tick);
    f[at.lot] = WireText::Dec(c.lot);
    f[at.time] = WireText::TimeNow();
    f[at.date] = WireText::DateNow();
    f[at.sequence] = std::to_string(q.sequence);
    f[kFullItems - 1] = "F";
    return WireText::Record(f);
}

// An update carries no name, depth or change. The ask and bid are the best levels, one tick from
// last.
std::string PriceFeed::UpdateRecord(const Quote& q) {
    const UpdateAt& at = kUpdateAt;
    const int d = q.contract->decimals;
    std::vector<std::string> f(kUpdateItems);
    f[at.exchange] = q.contract->exchange;
    f[at.contract] = q.contract->code;
    f[at.last] = Fixed(q.last, d);
    f[at.lastVolume] = std::to_string(q.lastVolume);
    f[at.ask] = Fixed(Ask(q, 1), d);
    f[at.bid] = Fixed(Bid(q, 1), d);
    f[at.volume] = std::to_string(q.volume);
    f[at.turnover] = Fixed(q.turnover, 2);
    f[at.high] = Fixed(q.high, d);
    f[at.low] = Fixed(q.low, d);
    f[kUpdateItems - 1] = "Y";
    return WireText::Record(f);
}

// The status is always "T", stamped with the current time.
std::string PriceFeed::StatusRecord(const Quote& q) {
    const StatusAt& at = kStatusAt;
    std::vector<std::string> f(kStatusItems);
    f[at.exchange] = q.contract->exchange;
    f[at.contract] = q.contract->code;
    f[at.status] = "T";
    f[at.time] = WireText::TimeNow();
    f[kStatusItems - 1] = "M";
    return WireText::Record(f);
}
