/*
 * Keeps the simulated accounts of one kind, stock or futures as chosen by m_bFuture: cash per
 * currency, orders, positions and fills. Insert, Modify and Cancel check a request and return an
 * error code, or an empty string on success, and pass back the order touched. Match fills open
 * orders that the last price reaches and returns one event per fill. Reserved funds, frozen
 * shares, available cash and net assets are not stored; they are recomputed from the orders and
 * positions on each call. Account creates an account with fixed starting cash on first use.
 */
#include "TradingBook.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "WireText.h"
#include "foundation/HP.h"

// The status name comes from the field map's "order_status" value names, keyed by the enum's
// integer value.
std::string StatusText(OrderStatus status) {
    return std::string(SimFields::ValueName("order_status", static_cast<int>(status)));
}

// Only the first call for an account sets its user id and gives it 1,000,000 HKD and 200,000 USD
// of cash; later calls return it unchanged, whatever `userId` they pass.
SimAccount& TradingBook::Account(const std::string& account, const std::string& userId) {
    auto it = m_accounts.find(account);
    if (it != m_accounts.end()) return it->second;
    SimAccount& a = m_accounts[account];
    a.account = account;
    a.userId = userId;
    a.capital["HKD"] = SimCapital{"HKD", 1000000.0, 0, 0, 0};
    a.capital["USD"] = SimCapital{"USD", 200000.0, 0, 0, 0};
    return a;
}

// Falls back to the contract's start price while the feed has no quote for it.
double TradingBook::LastPrice(const SimContract* c) {
    PriceFeed::Quote* q = m_feed.Find(c);
    return q != nullptr ? q->last : c->startPrice;
}

// Futures pay 2.0 per contract; stock pays 0.1% of value rounded to cents, at least 3: 1,000 at 10
// gives 10.00, and 100 at 5 gives 0.50, so 3.
double TradingBook::Commission(const SimContract* /*contract*/, double price, int64_t quantity) const {
    if (m_bFuture) return 2.0 * static_cast<double>(quantity);
    return std::max(3.0, std::round(price * static_cast<double>(quantity) * 0.001 * 100) / 100);
}

// The funds an open order holds back: futures hold margin on the remaining quantity for either
// side, and stock sells hold no cash. A stock limit buy of 1,000 at 10 with nothing filled holds
// 10,000 + 10 = 10,010; a market buy is priced at the last price plus 5%.
double TradingBook::Reserve(const SimOrder& o) {
    if (!o.Open()) return 0;
    const auto rest = static_cast<double>(o.Remaining());
    if (m_bFuture) return rest * o.contract->margin;
    if (o.side != "B") return 0;
    const double price = o.type == "M" ? LastPrice(o.contract) * 1.05 : o.price;
    return rest * price + Commission(o.contract, price, o.Remaining());
}

// Sums Reserve over every order of the account in that currency; an order that is not open adds 0.
double TradingBook::Frozen(const SimAccount& a, const std::string& currency) {
    double sum = 0;
    for (const auto& o : a.orders)
        if (o->contract->currency == currency) sum += Reserve(*o);
    return sum;
}

// Futures scale by the contract's lot: short 2 at 100 with last 98 and lot 10 gives (98 - 100) *
// -2 * 10 = 40.
double TradingBook::Unrealised(const SimPosition& p) {
    if (p.net == 0) return 0;
    const double mult = m_bFuture ? p.contract->lot : 1;
    return (LastPrice(p.contract) - p.average) * static_cast<double>(p.net) * mult;
}

// For futures this is the margin held by the positions, |net| * margin per contract; for stock it
// is the net quantity at the last price.
double TradingBook::MarketValue(const SimAccount& a, const std::string& currency) {
    double sum = 0;
    for (const auto& [c, p] : a.positions) {
        if (c->currency != currency) continue;
        sum +=
            m_bFuture ? static_cast<double>(std::llabs(p.net)) * c->margin : static_cast<double>(p.net) * LastPrice(c);
    }
    return sum;
}

double TradingBook::Unrealised(const SimAccount& a, const std::string& currency) {
    double sum = 0;
    for (const auto& [c, p] : a.positions)
        if (c->currency == currency) sum += Unrealised(p);
    return sum;
}

// Futures: cash plus unrealised profit, less position margin and order reserves; stock: cash less
// order reserves. A currency the account has no capital in counts as 0 cash.
double TradingBook::Available(const SimAccount& a, const std::string& currency) {
    auto it = a.capital.find(currency);
    const double cash = it == a.capital.end() ? 0 : it->second.cash;
    if (m_bFuture) return cash + Unrealised(a, currency) - MarketValue(a, currency) - Frozen(a, currency);
    return cash - Frozen(a, currency);
}

// Futures: cash plus unrealised profit (margin is not deducted); stock: cash plus the value of the
// holdings.
double TradingBook::NetAsset(const SimAccount& a, const std::string& currency) {
    auto it = a.capital.find(currency);
    const double cash = it == a.capital.end() ? 0 : it->second.cash;
    return m_bFuture ? cash + Unrealised(a, currency) : cash + MarketValue(a, currency);
}

// The shares held back by sells: the remaining quantity of each sell order on the contract in the
// account's list.
int64_t TradingBook::FrozenQuantity(const SimAccount& a, const SimContract* c) {
    int64_t sum = 0;
    for (const auto& o : a.orders)
        if (o->contract == c && o->side == "S") sum += o->Remaining();
    return sum;
}

namespace {

// A whole number from the text, or -1 when it is not one.
int64_t ReadQuantity(const std::string& text) {
    // Only plain digits are accepted, so signs and spaces give -1, and at most 12 digits keep
    // atoll within range; "0" gives 0.
    if (text.empty() || text.size() > 12) return -1;
    for (char ch : text)
        if (ch < '0' || ch > '9') return -1;
    return std::atoll(text.c_str());
}

// A price from the text, or -1 when it is not a number.
double ReadPrice(const std::string& text) {
    // The whole text must parse and be finite, so "12abc", "inf" and "nan" give -1; a negative
    // number such as "-5" is returned as it is, and callers reject it with their own check for
    // values of 0 or less.
    if (text.empty() || text.size() > 20) return -1;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return -1;
    return v;
}

// A prefix and a number padded to six digits: ('S', 42) gives "S000042".
std::string Numbered(char prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%c%06d", prefix, n);
    return text;
}

}  // namespace

// `*placed` is set only when the order is accepted; each early return leaves it null together with
// its error code.
std::string TradingBook::Insert(SimAccount& a, SimOrder order, SimOrder** placed) {
    *placed = nullptr;
    // Counts every order in the account's list, whatever its status.
    if (a.orders.size() >= kMaxOrders) return "20000";
    if (order.contract == nullptr || (order.side != "B" && order.side != "S")) return "20004";
    // An empty type is taken as a limit order, whose price must be in (0, 1e9].
    if (order.type.empty() || order.type == "L") {
        order.type = "L";
        if (!(order.price > 0) || order.price > 1e9) return "20010";  // also NaN and infinity
    } else if (order.type == "M") {
        // Market orders carry no price; Reserve and Match use the last price for them.
        order.price = 0;
    } else {
        return "20035";
    }
    // Stock quantities must be whole lots: with a lot of 100, 250 is refused with "20004"; futures
    // accept any positive count.
    const int64_t unit = m_bFuture ? 1 : static_cast<int64_t>(order.contract->lot);
    if (order.quantity <= 0 || order.quantity % unit != 0) return "20004";
    if (order.quantity > 1000000 * unit) return "20011";
    // The system number is taken before the funds and shares checks, so a refused order still uses
    // up a number.
    order.systemNo = Numbered(m_bFuture ? 'F' : 'S', m_iNextOrder++);
    order.status = OrderStatus::Queued;
    order.filled = 0;
    order.fillValue = 0;
    order.time = WireText::DateTimeNow();
    const std::string& cur = order.contract->currency;
    // Available already deducts the reserves of the account's other orders, so only this order's
    // own reserve is compared with it.
    if (m_bFuture || order.side == "B") {
        if (Reserve(order) > Available(a, cur)) return "20001";
    } else {
        // A stock sell must fit within the shares held less those already held back by other
        // sells.
        auto it = a.positions.find(order.contract);
        const int64_t held = it == a.positions.end() ? 0 : it->second.net;
        if (order.quantity > held - FrozenQuantity(a, order.contract)) return "20032";
    }
    // Orders are held by unique_ptr, so the pointer handed back stays valid when the vector grows.
    a.orders.push_back(std::make_unique<SimOrder>(std::move(order)));
    *placed = a.orders.back().get();
    return "";
}

SimOrder* TradingBook::FindOrder(SimAccount& a, const std::string& systemNo) {
    for (auto& o : a.orders)
        if (o->systemNo == systemNo) return o.get();
    return nullptr;
}

// Checks run on a copy, and only price, quantity and time are written back at the end, so any
// error leaves the order as it was.
std::string TradingBook::Modify(SimAccount& a, const std::string& systemNo, const std::string& price,
                                const std::string& quantity, SimOrder** order) {
    SimOrder* o = FindOrder(a, systemNo);
    *order = o;
    if (o == nullptr || !o->Open()) return "20016";
    SimOrder changed = *o;
    if (!price.empty()) {
        const double p = ReadPrice(price);
        // ReadPrice's -1 fails the check for values of 0 or less, and a market order's price
        // cannot be changed.
        if (p <= 0 || changed.type == "M") return "20016";
        changed.price = p;
    }
    if (!quantity.empty()) {
        const int64_t q = ReadQuantity(quantity);
        const int64_t unit = m_bFuture ? 1 : static_cast<int64_t>(o->contract->lot);
        // The new quantity must exceed what is already filled and be whole lots; ReadQuantity's -1
        // fails the first test.
        if (q <= o->filled || q % unit != 0) return "20016";
        changed.quantity = q;
    }
    // The change must still be covered: funds for buys (and futures), shares for stock sells.
    const std::string& cur = o->contract->currency;
    if (m_bFuture || o->side == "B") {
        // Only the increase in reserve must fit: raising a buy of 1,000 from 10 to 11 moves the
        // reserve from 10,010 to 11,011, so 1,001 must be available.
        if (Reserve(changed) - Reserve(*o) > Available(a, cur)) return "20001";
    } else {
        auto it = a.positions.find(o->contract);
        const int64_t held = it == a.positions.end() ? 0 : it->second.net;
        // The frozen quantity already includes this order's remaining shares, so only the extra
        // shares are checked against what is left.
        if (changed.Remaining() - o->Remaining() > held - FrozenQuantity(a, o->contract)) return "20032";
    }
    o->price = changed.price;
    o->quantity = changed.quantity;
    o->time = WireText::DateTimeNow();
    return "";
}

// Only the status and time change; fills, cash and positions are left as they are.
std::string TradingBook::Cancel(SimAccount& a, const std::string& systemNo, SimOrder** order) {
    SimOrder* o = FindOrder(a, systemNo);
    *order = o;
    if (o == nullptr || !o->Open()) return "20014";
    o->status = OrderStatus::Cancelled;
    o->time = WireText::DateTimeNow();
    return "";
}

// One fill updates four places in order: a new fill record, the order's filled totals and status,
// the capital of the contract's currency, and the position.
void TradingBook::ApplyFill(SimAccount& a, SimOrder& o, double price, int64_t quantity) {
    const SimContract* c = o.contract;
    SimFill f;
    f.fillNo = Numbered('T', m_iNextFill++);
    f.systemNo = o.systemNo;
    f.localNo = o.localNo;
    f.account = a.account;
    f.userId = o.userId;
    f.side = o.side;
    f.time = WireText::DateTimeNow();
    f.contract = c;
    f.price = price;
    f.quantity = quantity;
    f.commission = Commission(c, price, quantity);

    o.filled += quantity;
    o.fillValue += price * static_cast<double>(quantity);
    // The order becomes Filled once the filled quantity reaches the ordered quantity, otherwise
    // PartFilled.
    o.status = o.filled >= o.quantity ? OrderStatus::Filled : OrderStatus::PartFilled;
    o.time = f.time;

    SimCapital& cap = a.capital[c->currency];
    cap.currency = c->currency;
    cap.commission += f.commission;
    cap.fills += 1;
    // Commission comes out of cash for both kinds.
    cap.cash -= f.commission;

    // Creates the position on the first fill of a contract; its open date is set only then.
    SimPosition& p = a.positions[c];
    p.contract = c;
    if (p.openDate.empty()) p.openDate = WireText::DateNow();
    const int64_t signedQty = o.side == "B" ? quantity : -quantity;
    (o.side == "B" ? p.boughtToday : p.soldToday) += quantity;
    const double mult = m_bFuture ? c->lot : 1;
    // Stock cash moves by the whole traded value; futures cash moves only by commission and
    // realised profit.
    if (!m_bFuture) cap.cash -= static_cast<double>(signedQty) * price;
    // A fill in the position's direction, or onto a flat position, averages the price: long 100 at
    // 10 plus a buy of 100 at 12 gives 200 at 11.
    if (p.net == 0 || (p.net > 0) == (signedQty > 0)) {
        const double total = static_cast<double>(std::llabs(p.net) + quantity);
        p.average =
            (p.average * static_cast<double>(std::llabs(p.net)) + price * static_cast<double>(quantity)) / total;
        p.net += signedQty;
    } else {
        // An opposite fill closes up to the held quantity: long 100 at 11 and a sell of 150 at 12
        // realise (12 - 11) * 100 = 100 and leave short 50.
        const int64_t closing = std::min<int64_t>(quantity, std::llabs(p.net));
        const double pnl = (price - p.average) * static_cast<double>(closing) * (p.net > 0 ? 1 : -1) * mult;
        cap.realised += pnl;
        if (m_bFuture) cap.cash += pnl;
        p.net += signedQty;
        // When the position turns over, as short 50 in the example above, the new side's average
        // is this fill's price.
        if (p.net != 0 && (p.net > 0) == (signedQty > 0)) p.average = price;  // turned over
        if (p.net == 0) p.average = 0;
    }
    a.fills.push_back(f);
}

// Each open order that the last price reaches gets at most one fill per call.
std::vector<TradingBook::Event> TradingBook::Match() {
    std::vector<Event> events;
    // Fills are recorded first and pointed to afterwards (the vectors may grow meanwhile).
    std::vector<std::pair<SimAccount*, SimOrder*>> filled;
    for (auto& [id, a] : m_accounts) {
        for (auto& op : a.orders) {
            SimOrder& o = *op;
            if (!o.Open()) continue;
            const double last = LastPrice(o.contract);
            // A limit buy is reached when the last price is at or below its limit, a sell when it
            // is at or above; market orders always are.
            const bool marketable = o.type == "M" || (o.side == "B" ? last <= o.price : last >= o.price);
            if (!marketable) continue;
            const int64_t unit = m_bFuture ? 1 : static_cast<int64_t>(o.contract->lot);
            const int64_t rest = o.Remaining();
            // The first fill of an order of two units or more takes half of it; the rest follows.
            int64_t qty = rest;
            // With a lot of 100 and 500 remaining, the first fill takes 500 / 100 / 2 = 2 lots,
            // 200, and a later Match fills the other 300.
            if (o.filled == 0 && rest >= 2 * unit) qty = (rest / unit / 2) * unit;
            // Limit orders fill at the better of the limit and the last price.
            const double price =
                o.type == "M" ? last : (o.side == "B" ? std::min(last, o.price) : std::max(last, o.price));
            // Stock sells are bounded by what is held (a position may have been sold meanwhile).
            if (!m_bFuture && o.side == "S") {
                // Checking with count first keeps operator[] from creating an empty position for a
                // contract that is not held.
                const int64_t held = a.positions.count(o.contract) ? a.positions[o.contract].net : 0;
                qty = std::min(qty, held);
                // Skipped when nothing is left to sell, so no empty fill is recorded.
                if (qty <= 0) continue;
            }
            ApplyFill(a, o, price, qty);
            filled.emplace_back(&a, &o);
        }
    }
    // Each order fills once per call, so its last fill in the account's list, searched from the
    // end, is the one this pass made.
    for (auto& [a, o] : filled) {
        const SimFill* f = nullptr;
        for (auto it = a->fills.rbegin(); it != a->fills.rend(); ++it)
            if (it->systemNo == o->systemNo) {
                f = &*it;
                break;
            }
        events.push_back(Event{a, o, f});
    }
    return events;
}
