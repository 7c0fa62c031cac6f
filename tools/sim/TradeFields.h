/*
 * Builds, at compile time, two tables of body positions, one for stock records and one for futures
 * records, by asking the field map for each named field of the struct that a kind uses for a
 * message. Make turns one Structs row (kStock or kFutures) into a TradeFields: each group is
 * looked up through an Entry of kind, message name and struct name. The stock row fills
 * `position`, while the futures row fills `total` and `detail`, and the groups a kind does not
 * fill stay zero. The results are the constants kStockFields and kFuturesFields, and two
 * static_asserts guard the one record shared by the order answers and the order query.
 */
#pragma once

#include <cstddef>
#include <string_view>

#include "SimFields.h"

// Where the stock and the futures records put each value: the positions the field map names, looked
// up at compile time. The positions the protocol itself fixes (head fields, SystemNo and LocalNo of
// an order record, the members with names of their own) stay with the code that writes them.
struct TradeFields {
    // Body positions of an order insert; `exchange` is read when head field 6 is empty.
    struct Request {
        // Filled by Make from the kind's insert struct; `exchange` is not a plain lookup but comes
        // from RequestExchange.
        size_t exchange, contract, side, price, quantity, type;
    } request;
    // Body positions of an order modification.
    struct Modify {
        size_t price, quantity;
    } modify;
    // The order record: answers to insert and modify, the order query.
    struct Order {
        // Looked up in the order-list struct, not the order struct; the static_asserts below
        // require SimFields::Agree on the two for each kind.
        size_t user, account, exchange, contract, side, price, quantity, status, filled, average, type, time,
            statusText, currency, remaining;
    } order;
    // The order-status push.
    struct Status {
        // Looked up in the kind's order-status struct under the "order_status" message.
        size_t systemNo, account, contract, status, quantity, price, filled, average, lastPrice, lastQuantity, side,
            remaining, exchange, statusText;
    } status;
    // The fill push and the fill query.
    struct Fill {
        // Looked up in the kind's trade struct under the "fill" message.
        size_t fillNo, systemNo, localNo, account, exchange, contract, side, price, quantity, time, currency, user,
            commission;
    } fill;
    // The cancel answer.
    struct Cancel {
        // Read under the "order" message with the cancel struct; `localNo` is the field named
        // "local_no_copy".
        size_t localNo, exchange, contract, side, price, quantity, cancelled, filled, status, time, statusText,
            currency;
    } cancel;
    // The capital push and the capital query (texts and numbers); `marketValue` is the futures margin.
    struct CapitalPush {
        // `marketValue` is the "margin" field for futures and "market_value" for stock, chosen in
        // Make.
        size_t user, account, currency, cash, available, frozen, marketValue, netAsset, realised, unrealised,
            commission, fills;
    } capitalPush;
    // The plain-named members hold the positions of the "_text" fields; the members ending in
    // Number hold the positions of the numeric fields of the same names, and `commission` and
    // `user` appear only once.
    struct CapitalQuery {
        size_t account, currency, cash, available, frozen, marketValue, netAsset, realised, unrealised, commission,
            user, cashNumber, availableNumber, frozenNumber, marketValueNumber, netAssetNumber, unrealisedNumber,
            realisedNumber;
    } capitalQuery;
    // Stock positions (push and query).
    struct Position {
        // Filled only for stock; every member is 0 in kFuturesFields.
        size_t account, exchange, contract, currency, average, held, available, frozen, last, marketValue, boughtToday,
            soldToday, name, unrealised;
    } position;
    // Futures positions: total (push and total query, in the order-status layout) and detail.
    struct TotalPosition {
        // Filled only for futures, from the struct kFutures names as its position struct, which is
        // its order-status struct; every member is 0 in kStockFields.
        size_t account, exchange, contract, longQuantity, shortQuantity, longAverage, net, shortAverage, last,
            unrealised, margin, currency, commodity, month;
    } total;
    // Filled only for futures, from the struct kFutures names as `detail`.
    struct Detail {
        size_t account, exchange, contract, side, openDate, commodity, currency, user, quantity, average, last,
            unrealised;
    } detail;
};

namespace TradeFieldsDetail {

using SimFields::Entry;
using SimFields::Item;

// The structs of one kind's map entries.
struct Structs {
    // The struct name for each message of one kind; `detail` is empty for stock, and Make returns
    // before reading it when `future` is false.
    std::string_view kind, insert, modify, order, orderList, status, fill, cancel, capitalPush, capitalQuery, position,
        detail;
    // Chooses margin over market value in the capital groups and which position groups Make fills.
    bool future;
};

// Stock has no detail struct, so its `detail` stays empty.
inline constexpr Structs kStock{"stock",
                                "CStockReqOrderInsertField",
                                "CStockReqOrderModifyField",
                                "CStockOrderField",
                                "CStockOrderListField",
                                "CStockOrderStatusField",
                                "CStockTradeField",
                                "CStockCancelField",
                                "CStockCapitalField",
                                "CStockAccountField",
                                "CStockPositionField",
                                "",
                                false};
// The futures position entry names the order-status struct, the same as `status`, so the total
// position is read in the order-status layout.
inline constexpr Structs kFutures{"future",
                                  "CFutureReqOrderInsertField",
                                  "CFutureReqOrderModifyField",
                                  "CFutureOrderField",
                                  "CFutureOrderListField",
                                  "CFutureOrderStatusField",
                                  "CFutureTradeField",
                                  "CFutureCancelField",
                                  "CFutureCapitalField",
                                  "CFutureAccountField",
                                  "CFutureOrderStatusField",
                                  "CFuturePositionField",
                                  true};

// The stock order request's exchange is ExchangeNo, which the library sends at body position 5
// (and always in head field 6); the futures one is an ItemNN member.
constexpr size_t RequestExchange(const Structs& s) {
    // The entry uses the same insert struct and message name as the other request lookups in Make.
    const Entry e{s.kind, "order_request", s.insert};
    // When the field map names ExchangeNo as the exchange member, the fixed position 5 is used;
    // any other member gives its item position.
    if (SimFields::Member(e, "exchange") == "ExchangeNo") return 5;
    return Item(e, "exchange");
}

// Each lookup is a call on the kind's Entry for that message, so a wrong struct name in a Structs
// row changes every position of that group.
constexpr TradeFields Make(const Structs& s) {
    const Entry insert{s.kind, "order_request", s.insert};
    const Entry modify{s.kind, "modify_request", s.modify};
    // The order-query struct carries the user as an item (the answers take it from the head).
    const Entry order{s.kind, "order", s.orderList};
    const Entry status{s.kind, "order_status", s.status};
    const Entry fill{s.kind, "fill", s.fill};
    // The cancel answer is read under the "order" message, with the cancel struct.
    const Entry cancel{s.kind, "order", s.cancel};
    const Entry push{s.kind, "capital", s.capitalPush};
    const Entry query{s.kind, "capital", s.capitalQuery};
    const Entry position{s.kind, "position", s.position};
    // Futures capital reports margin in the slot stock uses for market value; `valueText` picks
    // the matching text field.
    const std::string_view value = s.future ? "margin" : "market_value";
    const std::string_view valueText = s.future ? "margin_text" : "market_value_text";
    // Value-initialised, so the groups this kind never fills hold 0 rather than indeterminate
    // values.
    TradeFields t{};

    t.request.exchange = RequestExchange(s);
    t.request.contract = Item(insert, "contract");
    t.request.side = Item(insert, "side");
    t.request.price = Item(insert, "price");
    t.request.quantity = Item(insert, "quantity");
    t.request.type = Item(insert, "order_type");

    t.modify.price = Item(modify, "price");
    t.modify.quantity = Item(modify, "quantity");

    t.order.user = Item(order, "user");
    t.order.account = Item(order, "account");
    t.order.exchange = Item(order, "exchange");
    t.order.contract = Item(order, "contract");
    t.order.side = Item(order, "side");
    t.order.price = Item(order, "price");
    t.order.quantity = Item(order, "quantity");
    t.order.status = Item(order, "status");
    t.order.filled = Item(order, "filled_quantity");
    t.order.average = Item(order, "average_price");
    t.order.type = Item(order, "order_type");
    t.order.time = Item(order, "time");
    t.order.statusText = Item(order, "status_text");
    t.order.currency = Item(order, "currency");
    t.order.remaining = Item(order, "remaining_quantity");

    t.status.systemNo = Item(status, "system_no");
    t.status.account = Item(status, "account");
    t.status.contract = Item(status, "contract");
    t.status.status = Item(status, "status");
    t.status.quantity = Item(status, "quantity");
    t.status.price = Item(status, "price");
    t.status.filled = Item(status, "filled_quantity");
    t.status.average = Item(status, "average_price");
    t.status.lastPrice = Item(status, "last_fill_price");
    t.status.lastQuantity = Item(status, "last_fill_quantity");
    t.status.side = Item(status, "side");
    t.status.remaining = Item(status, "remaining_quantity");
    t.status.exchange = Item(status, "exchange");
    t.status.statusText = Item(status, "status_text");

    t.fill.fillNo = Item(fill, "fill_id");
    t.fill.systemNo = Item(fill, "system_no");
    t.fill.localNo = Item(fill, "local_no");
    t.fill.account = Item(fill, "account");
    t.fill.exchange = Item(fill, "exchange");
    t.fill.contract = Item(fill, "contract");
    t.fill.side = Item(fill, "side");
    t.fill.price = Item(fill, "price");
    t.fill.quantity = Item(fill, "quantity");
    t.fill.time = Item(fill, "time");
    t.fill.currency = Item(fill, "currency");
    t.fill.user = Item(fill, "user");
    t.fill.commission = Item(fill, "commission");

    // The cancel record's local number is read from the "local_no_copy" field, not "local_no".
    t.cancel.localNo = Item(cancel, "local_no_copy");
    t.cancel.exchange = Item(cancel, "exchange");
    t.cancel.contract = Item(cancel, "contract");
    t.cancel.side = Item(cancel, "side");
    t.cancel.price = Item(cancel, "price");
    t.cancel.quantity = Item(cancel, "quantity");
    t.cancel.cancelled = Item(cancel, "cancelled_quantity");
    t.cancel.filled = Item(cancel, "filled_quantity");
    t.cancel.status = Item(cancel, "status");
    t.cancel.time = Item(cancel, "time");
    t.cancel.statusText = Item(cancel, "status_text");
    t.cancel.currency = Item(cancel, "currency");

    t.capitalPush.user = Item(push, "user");
    t.capitalPush.account = Item(push, "account");
    t.capitalPush.currency = Item(push, "currency");
    t.capitalPush.cash = Item(push, "cash");
    t.capitalPush.available = Item(push, "available");
    t.capitalPush.frozen = Item(push, "frozen");
    // "margin" for futures, "market_value" for stock, as chosen above.
    t.capitalPush.marketValue = Item(push, value);
    t.capitalPush.netAsset = Item(push, "net_assets");
    t.capitalPush.realised = Item(push, "realised_pnl");
    t.capitalPush.unrealised = Item(push, "unrealised_pnl");
    t.capitalPush.commission = Item(push, "commission");
    t.capitalPush.fills = Item(push, "fill_count");

    t.capitalQuery.account = Item(query, "account");
    t.capitalQuery.currency = Item(query, "currency");
    // These query positions point at the "_text" form of each amount; the numeric forms follow
    // from cashNumber on.
    t.capitalQuery.cash = Item(query, "cash_text");
    t.capitalQuery.available = Item(query, "available_text");
    t.capitalQuery.frozen = Item(query, "frozen_text");
    t.capitalQuery.marketValue = Item(query, valueText);
    t.capitalQuery.netAsset = Item(query, "net_assets_text");
    t.capitalQuery.realised = Item(query, "realised_pnl_text");
    t.capitalQuery.unrealised = Item(query, "unrealised_pnl_text");
    t.capitalQuery.commission = Item(query, "commission");
    t.capitalQuery.user = Item(query, "user");
    // The numeric counterparts of the text fields above, from the same query struct.
    t.capitalQuery.cashNumber = Item(query, "cash");
    t.capitalQuery.availableNumber = Item(query, "available");
    t.capitalQuery.frozenNumber = Item(query, "frozen");
    t.capitalQuery.marketValueNumber = Item(query, value);
    t.capitalQuery.netAssetNumber = Item(query, "net_assets");
    t.capitalQuery.unrealisedNumber = Item(query, "unrealised_pnl");
    t.capitalQuery.realisedNumber = Item(query, "realised_pnl");

    // Stock has one position layout and no detail, so it returns here with `total` and `detail`
    // still zero.
    if (!s.future) {
        t.position.account = Item(position, "account");
        t.position.exchange = Item(position, "exchange");
        t.position.contract = Item(position, "contract");
        t.position.currency = Item(position, "currency");
        t.position.average = Item(position, "average_price");
        t.position.held = Item(position, "quantity");
        t.position.available = Item(position, "available_quantity");
        t.position.frozen = Item(position, "frozen_quantity");
        t.position.last = Item(position, "last_price");
        t.position.marketValue = Item(position, "market_value");
        t.position.boughtToday = Item(position, "bought_today");
        t.position.soldToday = Item(position, "sold_today");
        t.position.name = Item(position, "name");
        t.position.unrealised = Item(position, "unrealised_pnl");
        return t;
    }

    t.total.account = Item(position, "account");
    t.total.exchange = Item(position, "exchange");
    t.total.contract = Item(position, "contract");
    t.total.longQuantity = Item(position, "long_quantity");
    t.total.shortQuantity = Item(position, "short_quantity");
    t.total.longAverage = Item(position, "long_average_price");
    t.total.net = Item(position, "net_quantity");
    t.total.shortAverage = Item(position, "short_average_price");
    t.total.last = Item(position, "last_price");
    t.total.unrealised = Item(position, "unrealised_pnl");
    t.total.margin = Item(position, "margin");
    t.total.currency = Item(position, "currency");
    t.total.commodity = Item(position, "commodity");
    t.total.month = Item(position, "contract_month");

    // Built only for futures, because the stock row has an empty detail name.
    const Entry detail{s.kind, "position", s.detail};
    t.detail.account = Item(detail, "account");
    t.detail.exchange = Item(detail, "exchange");
    t.detail.contract = Item(detail, "contract");
    t.detail.side = Item(detail, "side");
    t.detail.openDate = Item(detail, "open_date");
    t.detail.commodity = Item(detail, "commodity");
    t.detail.currency = Item(detail, "currency");
    t.detail.user = Item(detail, "user");
    t.detail.quantity = Item(detail, "quantity");
    t.detail.average = Item(detail, "average_price");
    t.detail.last = Item(detail, "last_price");
    t.detail.unrealised = Item(detail, "unrealised_pnl");
    return t;
}

// The order answers and the order query share one record: they must read it alike.
static_assert(SimFields::Agree({"stock", "order", "CStockOrderField"}, {"stock", "order", "CStockOrderListField"}));
// The same check for futures: the order answers and the order query must agree on one record
// layout.
static_assert(SimFields::Agree({"future", "order", "CFutureOrderField"}, {"future", "order", "CFutureOrderListField"}));

}  // namespace TradeFieldsDetail

// Both constants are constexpr, so if Make cannot be evaluated as a constant expression for either
// row, the build fails.
inline constexpr TradeFields kStockFields = TradeFieldsDetail::Make(TradeFieldsDetail::kStock);
inline constexpr TradeFields kFuturesFields = TradeFieldsDetail::Make(TradeFieldsDetail::kFutures);
