/*
 * Dispatches the requests of one trading kind, stock or futures, by request code to handlers, and
 * returns false for codes it does not handle. Login, verification and password handlers work on
 * UserBook users and on the connection's flags (userId, verified, loggedIn). Order handlers build
 * or locate a SimOrder, let TradingBook decide, answer the requester, push order, capital and
 * position records to every logged-in connection of the same kind and account, and then run
 * matching so fills are pushed too. Queries and reference codes answer through SendSingle or
 * SendList, which compress or split large answers. Every record is written at positions of the
 * field map m_f, and Fits checks at compile time that those positions fit the record sizes.
 */
#include "TradingDesk.h"

#include <cstdlib>

#include "RefData.h"
#include "SimLog.h"
#include "WireText.h"
#include "foundation/HP.h"
#include "kit/MessageBuilder.h"

using MessageBuilder::Answer;
using MessageBuilder::Message;
using WireText::Dec;
using WireText::Fixed;
using WireText::Record;

namespace {

// The protocol constants are aggregate-initialised in TradeProtocol's member order, so a member
// added or moved there shifts every value after it. The leading flag is the future flag that
// selects the kind throughout the desk.
constexpr TradeProtocol kStockProtocol{false,      "1",        "LOGINHK1", "OrdeStHK", "ModiStHK", "CancStHK",
                                       "StatStHK", "FillStHK", "AccoStHK", "HoldStHK", "OrdeStLs", "FillStLs",
                                       "AccoStLs", "HoldStLs", 46,         35,         37,         32,
                                       19,         24,         "10011",    "10005",    "10006",    "10007"};
// The futures constants use the same layout as the stock ones; only the request codes, field
// counts and codes differ.
constexpr TradeProtocol kFuturesProtocol{true,       "0",        "LOGIN001", "ORDER001", "MODIFY01", "CANCEL01",
                                         "ORDERSTA", "FILCST01", "ACNTLAST", "HOLDSTAT", "ORDERLST", "FILLLIST",
                                         "DEPOSTAT", "OPENDETL", 35,         25,         27,         34,
                                         20,         21,         "10005",    "10011",    "10012",    "10013"};

// How many body fields the desk reads of each request, and how many fields the records it writes
// have where the protocol leaves that to the server.
constexpr size_t kInsertBody = 20, kModifyBody = 21;
// These sizes fix the length of the records built below with Fields(n, "0"). Each size must exceed
// the largest position the field map names for that record, and Fits checks this.
constexpr size_t kStatusFields = 21, kCapitalPushFields = 46, kCapitalQueryFields = 41;
constexpr size_t kPositionFields = 23, kTotalPositionFields = 21, kDetailFields = 15;

// Every position the field map gives must fit the body or record it is read from or written to.
constexpr bool Fits(const TradeProtocol& p, const TradeFieldsDetail::Structs& s) {
    using SimFields::MaxItem;
    // Each clause compares the highest zero-based position one field-map struct names with the
    // size of the body read or the record written, hence strict less-than: a position of 19 fits
    // the 20-field insert body, and 20 does not. The detail clause is only checked for futures.
    return MaxItem({s.kind, "order_request", s.insert}) < kInsertBody &&
           MaxItem({s.kind, "modify_request", s.modify}) < kModifyBody &&
           MaxItem({s.kind, "order", s.order}) < p.orderFields &&
           MaxItem({s.kind, "order", s.orderList}) < p.orderFields &&
           MaxItem({s.kind, "order", s.cancel}) < p.cancelFields &&
           MaxItem({s.kind, "order_status", s.status}) < kStatusFields &&
           MaxItem({s.kind, "fill", s.fill}) < p.fillFields &&
           MaxItem({s.kind, "capital", s.capitalPush}) < kCapitalPushFields &&
           MaxItem({s.kind, "capital", s.capitalQuery}) < kCapitalQueryFields &&
           MaxItem({s.kind, "position", s.position}) < (p.future ? kTotalPositionFields : kPositionFields) &&
           (!p.future || MaxItem({s.kind, "position", s.detail}) < kDetailFields);
}
// Because of these checks, the build fails instead of a handler indexing past the end of a Fields
// vector at run time.
static_assert(Fits(kStockProtocol, TradeFieldsDetail::kStock), "a stock position of the field map is too large");
static_assert(Fits(kFuturesProtocol, TradeFieldsDetail::kFutures), "a futures position of the field map is too large");

}  // namespace

// Each protocol is a namespace-scope constant, so the returned reference stays valid for the whole
// program.
const TradeProtocol& TradeProtocol::Stock() {
    return kStockProtocol;
}

const TradeProtocol& TradeProtocol::Futures() {
    return kFuturesProtocol;
}

// The field map is chosen by the protocol's own future flag, so m_p and m_f always describe the
// same kind. With compress set, every non-empty list or single answer goes out compressed.
TradingDesk::TradingDesk(const TradeProtocol& p, UserBook& users, TradingBook& book, ConnectionMap& connections,
                         bool compress)
    : m_p(p),
      m_f(p.future ? kFuturesFields : kStockFields),
      m_users(users),
      m_book(book),
      m_connections(connections),
      m_bCompress(compress) {}

// Always returns exactly count strings, so handlers index up to count-1 without checks. Fields the
// body lacks stay empty: "A@B" split with count 5 gives A, B and three empty strings. Items beyond
// count are not copied.
TradingDesk::Fields TradingDesk::Split(std::string_view body, size_t count) {
    std::vector<std::string_view> items(count);
    const size_t total = HP::SplitView(body, '@', items.data(), count);
    Fields out(count);
    for (size_t i = 0; i < count && i < total; ++i) out[i] = std::string(items[i]);
    return out;
}

// Every answer echoes the request id read from head field 10.
int TradingDesk::RequestId(const NetInfo& head) const {
    return HP::ToInt(head.m_strField[10]);
}

// A refusal is a plain answer with the code in the result position and no body.
std::string TradingDesk::Error(const std::string& code, int requestId, std::string_view command) const {
    return Answer(command, requestId, code);
}

// Protocol-specific codes come from m_p and shared codes are literals. Some reference codes match
// only for one kind, so a stock desk returns false for the futures reference codes.
bool TradingDesk::Handle(SimConnection& c, std::string_view code, const NetInfo& head, std::string_view body) {
    if (code == m_p.login) {
        Login(c, head, body);
    } else if (code == "UNLOGIN1") {
        Logout(c, head);
    } else if (code == "VfQuList") {
        Questions(c, head);
    } else if (code == "SetVeriQA") {
        SetQuestions(c, head, body);
    } else if (code == "SfVerify") {
        SafeVerify(c, head, body);
    } else if (code == "RequVfCd") {
        VerifyCode(c, head);
    } else if (code == "MODIFYPW") {
        PasswordUpdate(c, head, body);
    } else if (code == m_p.insert) {
        Insert(c, head, body);
    } else if (code == m_p.modify) {
        Modify(c, head, body);
    } else if (code == m_p.cancel) {
        Cancel(c, head, body);
    } else if (code == m_p.qryOrder || code == m_p.qryTrade || code == m_p.qryCapital || code == m_p.qryPosition ||
               (m_p.future && code == "SEARCHHT")) {
        Query(c, code, head, body);
    } else if (code == "CRNYLIST" || code == "GETVER01" ||
               (!m_p.future && (code == "UptiStLs" || code == "ExchStLs" || code == "ContStLs")) ||
               (m_p.future && (code == "EXCHANGE" || code == "GetComdy" || code == "GETETIME" || code == "GETCTIME" ||
                               code == "CONTRACT" || code == "GETSTRLS" || code == "GETSTRDL"))) {
        Reference(c, code, head, body);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- login, verification, password

void TradingDesk::Login(SimConnection& c, const NetInfo& head, std::string_view body) {
    // Not const: a re-sent login may substitute the deferred id below.
    int id = RequestId(head);
    const Fields f = Split(body, 5);
    const std::string& user = f[0];
    if (user.empty() && f[1].empty()) {
        // The library re-sends a stored login after a server-started key exchange; before the
        // application's first login it carries nothing, and the real login follows.
        SimLog(c.Name() + " login without credentials ignored");
        return;
    }
    // The library re-sends the login with the key exchange's request id (0); the answer carries the
    // id of the application's own login that crossed the exchange, if one did.
    if (id == 0 && c.deferredLoginId >= 0) id = c.deferredLoginId;
    // Cleared on every login that carries credentials, so a stale deferred id cannot attach to a
    // later login.
    c.deferredLoginId = -1;
    SimUser* u = m_users.Find(user);
    // An unknown user and a wrong password are refused with different codes, before any connection
    // state changes.
    if (u == nullptr) {
        c.Send(Error("10001", id, m_p.login));
        return;
    }
    if (u->password != f[1]) {
        c.Send(Error("10002", id, m_p.login));
        return;
    }
    // Set before the verification branch, because Questions, SafeVerify and VerifyCode find the
    // user only through c.userId.
    c.userId = u->id;  // the user the verification steps speak about
    // The record has the protocol's loginFields size. Positions 0 to 5 are fixed, and the protocol
    // places the verify flag and the flag for whether the user has stored any security answers.
    Fields rec(m_p.loginFields);
    rec[0] = u->account;
    rec[1] = u->id;
    rec[2] = u->id;
    rec[3] = m_p.future ? "USD" : "HKD";
    rec[4] = WireText::DateTimeNow();
    rec[5] = "quintara-sim";
    rec[m_p.verifyPos] = "0";
    rec[m_p.answerPos] = u->answers.empty() ? "0" : "1";
    // A user who needs verification gets a success answer with the verify flag set to "1" but
    // stays logged out. Only after SafeVerify sets c.verified does a repeated login get past this
    // point.
    if (u->needVerify && !c.verified) {
        rec[m_p.verifyPos] = "1";
        c.loggedIn = false;
        c.Send(Answer(m_p.login, id, "0", Record(rec)));
        return;
    }
    // A second login of the same user on another connection of this kind pushes out the first.
    for (auto& [fd, other] : m_connections) {
        // Skips this connection itself, connections of the other kind, logged-out ones and other
        // users. Each match gets a LOGIN002 answer with id 0 and loses its logged-in flag, so it
        // can no longer place orders or receive pushes.
        if (other.get() == &c || other->Kind() != c.Kind() || !other->loggedIn || other->userId != u->id) continue;
        other->Send(Answer("LOGIN002", 0));
        other->loggedIn = false;
        SimLog(other->Name() + " kicked out: " + u->id + " logged in on " + c.Name());
    }
    c.loggedIn = true;
    c.account = u->account;
    // The result is discarded, so only Account's effect on the book matters here. Order and query
    // handlers call Account again before each use.
    m_book.Account(u->account, u->id);
    c.Send(Answer(m_p.login, id, "0", Record(rec)));
}

// Only the logged-in flag is cleared. userId and verified stay, so the verification handlers still
// find the user after a logout.
void TradingDesk::Logout(SimConnection& c, const NetInfo& head) {
    c.loggedIn = false;
    c.Send(Answer("UNLOGIN1", RequestId(head)));
}

void TradingDesk::Questions(SimConnection& c, const NetInfo& head) {
    const int id = RequestId(head);
    // These steps rely on the user named by an earlier login with credentials, not on the
    // logged-in flag. Without that login they answer with the protocol's not-logged-in code.
    SimUser* u = m_users.Find(c.userId);
    if (u == nullptr) {
        c.Send(Error(m_p.notLoggedIn, id, "VfQuList"));
        return;
    }
    Fields records;
    for (const auto& [qid, text] : UserBook::Questions())
        records.push_back(Record({qid, text, u->answers.count(qid) ? "1" : "0", u->id}));
    SendList(c, "VfQuList", id, records);
}

void TradingDesk::SetQuestions(SimConnection& c, const NetInfo& head, std::string_view body) {
    const int id = RequestId(head);
    SimUser* u = m_users.Find(c.userId);
    if (u == nullptr) {
        c.Send(Error(m_p.notLoggedIn, id, "SetVeriQA"));
        return;
    }
    // VerifyField1..8: question id / answer pairs; empty pairs are skipped.
    const Fields f = Split(body, 8);
    std::map<std::string, std::string> answers;
    // Steps through the pairs (0,1), (2,3), (4,5) and (6,7). The bound i + 1 < size keeps every
    // pair complete.
    for (size_t i = 0; i + 1 < f.size(); i += 2) {
        if (f[i].empty() && f[i + 1].empty()) continue;
        bool known = false;
        for (const auto& q : UserBook::Questions()) known = known || q.first == f[i];
        // A single bad pair, meaning an unknown question id or an empty answer, refuses the whole
        // request and stores nothing.
        if (!known || f[i + 1].empty()) {
            c.Send(Error("10009", id, "SetVeriQA"));
            return;
        }
        answers[f[i]] = f[i + 1];
    }
    // A request whose pairs are all empty is refused with the same code.
    if (answers.empty()) {
        c.Send(Error("10009", id, "SetVeriQA"));
        return;
    }
    // Replaces the whole stored set, so questions left out of this request lose their answers.
    u->answers = answers;
    c.Send(Answer("SetVeriQA", id));
}

void TradingDesk::SafeVerify(SimConnection& c, const NetInfo& head, std::string_view body) {
    const int id = RequestId(head);
    SimUser* u = m_users.Find(c.userId);
    if (u == nullptr) {
        c.Send(Error(m_p.notLoggedIn, id, "SfVerify"));
        return;
    }
    // VerifyField1 question id and VerifyField2 answer, or VerifyField3 the verification code.
    const Fields f = Split(body, 8);
    std::string error;
    // A non-empty verification code takes precedence, and question and answer are then ignored.
    // With no code, an unanswered question and a wrong answer get different errors.
    if (!f[2].empty()) {
        if (f[2] != u->verifyCode) error = m_p.badCode;
    } else {
        auto it = u->answers.find(f[0]);
        if (it == u->answers.end())
            error = m_p.badQuestion;
        else if (it->second != f[1])
            error = m_p.badAnswer;
    }
    // Only success marks the connection verified, which lets the next login pass the verification
    // step.
    if (error.empty()) c.verified = true;
    c.Send(Answer("SfVerify", id, error.empty() ? "0" : error));
}

void TradingDesk::VerifyCode(SimConnection& c, const NetInfo& head) {
    const int id = RequestId(head);
    SimUser* u = m_users.Find(c.userId);
    if (u == nullptr) {
        c.Send(Error(m_p.notLoggedIn, id, "RequVfCd"));
        return;
    }
    // The code is written only to the simulator's log. The answer just confirms the request.
    SimLog(c.Name() + " verification code for " + u->id + ": " + u->verifyCode);
    c.Send(Answer("RequVfCd", id));
}

void TradingDesk::PasswordUpdate(SimConnection& c, const NetInfo& head, std::string_view body) {
    const int id = RequestId(head);
    // PwsField1 user, PwsField2 old password, PwsField3 new password.
    const Fields f = Split(body, 3);
    // Works without a login: the user comes from the body, or from the connection's user when that
    // field is empty.
    SimUser* u = m_users.Find(f[0].empty() ? c.userId : f[0]);
    if (u == nullptr) {
        c.Send(Error("10001", id, "MODIFYPW"));
        return;
    }
    if (u->password != f[1]) {
        c.Send(Error("30026", id, "MODIFYPW"));
        return;
    }
    // The new password must be non-empty and contain no space or tab.
    if (f[2].empty() || f[2].find_first_of(" \t") != std::string::npos) {
        c.Send(Error("30027", id, "MODIFYPW"));
        return;
    }
    u->password = f[2];
    // A single record with the user id, "1" and the current time.
    SendSingle(c, "MODIFYPW", id, Record({u->id, "1", WireText::DateTimeNow()}));
}

// ---------------------------------------------------------------- orders

void TradingDesk::Insert(SimConnection& c, const NetInfo& head, std::string_view body) {
    const std::string localNo(head.m_strField[1]);
    const std::string exchange(head.m_strField[6]);
    // A refusal echoes the local number, the exchange and head field 8, with the code in the
    // result position and no body. The lambda returns void, so the handlers can return its call
    // directly.
    auto reject = [&](const std::string& code) {
        c.Send(Message(
            {m_p.insert, localNo, "", "", code, c.account, exchange, "", std::string(head.m_strField[8]), "", "0"}));
    };
    // Checked before anything is read, so a logged-out connection never reaches the book.
    if (!c.loggedIn) return reject(m_p.notLoggedIn);
    const std::string account(head.m_strField[5]);
    // An empty head account means the session's own account; any other account is refused.
    if (!account.empty() && account != c.account) return reject("20036");
    const Fields f = Split(body, kInsertBody);
    SimOrder o;
    o.localNo = localNo;
    o.userId = c.userId;
    o.account = c.account;
    const TradeFields::Request& at = m_f.request;
    const std::string& bodyExchange = f[at.exchange];
    // A head exchange takes precedence over the body's exchange. Only when neither gives an
    // exchange and the lookup finds nothing is the contract searched by its code alone, through
    // FindCode.
    o.contract = RefData::Find(m_p.future, exchange.empty() ? bodyExchange : exchange, f[at.contract]);
    if (o.contract == nullptr && exchange.empty() && bodyExchange.empty())
        o.contract = RefData::FindCode(m_p.future, f[at.contract]);
    o.side = f[at.side];
    o.type = f[at.type];
    // An empty price becomes 0, the market-order price, and an empty quantity becomes 0. The
    // book's Insert returns the catalogue code of any refusal.
    o.price = f[at.price].empty() ? 0 : HP::ToDouble(f[at.price]);
    o.quantity = f[at.quantity].empty() ? 0 : HP::ToInt64(f[at.quantity]);
    SimAccount& a = m_book.Account(c.account, c.userId);
    SimOrder* placed = nullptr;
    const std::string error = m_book.Insert(a, o, &placed);
    if (!error.empty()) return reject(error);
    // The success answer carries the system number the book assigned and the placed order's
    // record, not the values requested.
    c.Send(Message({m_p.insert, placed->localNo, placed->systemNo, "", "0", c.account, placed->contract->exchange, "",
                    c.userId, "", "0"},
                   OrderRecord(*placed)));
    PushOrder(a, *placed, nullptr);
    // Buy orders and every futures order get a capital push, because an open order holds back
    // funds. A stock sell instead changes the position's frozen quantity, so its position is
    // pushed.
    if (placed->side == "B" || m_p.future) PushCapital(a, placed->contract->currency);
    if (!m_p.future && placed->side == "S") PushPosition(a, placed->contract);
    // Matching runs after the pushes, so clients see the queued state before any fill or status
    // change it causes.
    Match();
}

void TradingDesk::Modify(SimConnection& c, const NetInfo& head, std::string_view body) {
    const std::string localNo(head.m_strField[1]);
    const std::string systemNo(head.m_strField[2]);
    const std::string exchange(head.m_strField[6]);
    // A modify refusal echoes head field 8 in two positions and keeps the system number of the
    // request.
    auto reject = [&](const std::string& code) {
        c.Send(Message({m_p.modify, localNo, systemNo, std::string(head.m_strField[8]), code, c.account, exchange, "",
                        std::string(head.m_strField[8]), "", "0"}));
    };
    if (!c.loggedIn) return reject(m_p.notLoggedIn);
    const Fields f = Split(body, kModifyBody);
    SimAccount& a = m_book.Account(c.account, c.userId);
    SimOrder* o = nullptr;
    // Price and quantity are passed to the book as the raw body strings, and the book parses and
    // checks them.
    const std::string error = m_book.Modify(a, systemNo, f[m_f.modify.price], f[m_f.modify.quantity], &o);
    if (!error.empty()) return reject(error);
    c.Send(Message(
        {m_p.modify, o->localNo, o->systemNo, c.userId, "0", c.account, o->contract->exchange, "", c.userId, "", "0"},
        OrderRecord(*o)));
    PushOrder(a, *o, nullptr);
    // Capital is pushed for both kinds, because a new price or quantity can change the funds the
    // order holds back.
    PushCapital(a, o->contract->currency);
    Match();
}

void TradingDesk::Cancel(SimConnection& c, const NetInfo& head, std::string_view body) {
    const std::string localNo(head.m_strField[1]);
    const Fields f = Split(body, 20);
    // The system number comes from head field 2, or from body field 5 when the head leaves it
    // empty.
    const std::string systemNo = head.m_strField[2].empty() ? f[5] : std::string(head.m_strField[2]);
    const std::string exchange(head.m_strField[6]);
    auto reject = [&](const std::string& code) {
        c.Send(Message({m_p.cancel, localNo, systemNo, "", code, c.account, exchange, "",
                        std::string(head.m_strField[8]), "", "0"}));
    };
    if (!c.loggedIn) return reject(m_p.notLoggedIn);
    SimAccount& a = m_book.Account(c.account, c.userId);
    SimOrder* o = nullptr;
    // Read before the cancel because Remaining() returns 0 once the order is no longer open. For
    // an order of 10 with 4 filled, 6 is reported as the cancelled quantity. An unknown system
    // number gives 0, and the cancel then refuses it.
    const int64_t before = [&] {
        SimOrder* found = m_book.FindOrder(a, systemNo);
        return found != nullptr ? found->Remaining() : 0;
    }();
    const std::string error = m_book.Cancel(a, systemNo, &o);
    if (!error.empty()) return reject(error);
    c.Send(
        Message({m_p.cancel, o->localNo, o->systemNo, "", "0", c.account, o->contract->exchange, "", c.userId, "", "0"},
                CancelRecord(*o, before)));
    PushOrder(a, *o, nullptr);
    PushCapital(a, o->contract->currency);
    // There is no Match here: a cancel does not start new trading.
    if (!m_p.future && o->side == "S") PushPosition(a, o->contract);
}

// For every event of the book's match run, the order status with its fill, the capital of the
// contract's currency and the position are all pushed, for both kinds.
void TradingDesk::Match() {
    for (const TradingBook::Event& e : m_book.Match()) {
        PushOrder(*e.account, *e.order, e.fill);
        PushCapital(*e.account, e.order->contract->currency);
        PushPosition(*e.account, e.order->contract);
    }
}

template <class F>
void TradingDesk::ForAccount(const std::string& account, F&& f) {
    // Every logged-in connection of this kind on the account is visited, the requesting one
    // included. Several sessions of one account therefore all receive each push.
    const SimKind kind = m_p.future ? SimKind::Future : SimKind::Stock;
    for (auto& [fd, c] : m_connections)
        if (c->Kind() == kind && c->loggedIn && c->account == account) f(*c);
}

void TradingDesk::PushOrder(SimAccount& a, const SimOrder& o, const SimFill* fill) {
    ForAccount(a.account, [&](SimConnection& c) {
        // The fill record goes out before the status, so a client has the fill when the status
        // carrying its last price and quantity arrives.
        if (fill != nullptr) c.Send(Answer(m_p.fill, 0, "0", FillRecord(*fill)));
        c.Send(Message({m_p.status, o.localNo, o.systemNo, "", "0", "", "", "", "", "", "0"}, StatusRecord(o, fill)));
    });
}

void TradingDesk::PushCapital(SimAccount& a, const std::string& currency) {
    // Built once and shared by every receiving connection.
    const std::string record = CapitalPushRecord(a, currency);
    ForAccount(a.account, [&](SimConnection& c) { c.Send(Answer(m_p.capitalPush, 0, "0", record)); });
}

void TradingDesk::PushPosition(SimAccount& a, const SimContract* contract) {
    auto it = a.positions.find(contract);
    SimPosition empty;
    empty.contract = contract;
    // When the account holds no position in the contract, an empty one for that contract is
    // reported, so a cancelled stock sell still produces a position record.
    const SimPosition& p = it == a.positions.end() ? empty : it->second;
    // Futures push the total-position record and stocks push the per-contract position record.
    const std::string record = m_p.future ? TotalPositionRecord(a, p) : PositionRecord(a, p);
    ForAccount(a.account, [&](SimConnection& c) { c.Send(Answer(m_p.positionPush, 0, "0", record)); });
}

// ---------------------------------------------------------------- queries

void TradingDesk::Query(SimConnection& c, std::string_view code, const NetInfo& head, std::string_view body) {
    const int id = RequestId(head);
    if (!c.loggedIn) {
        c.Send(Error(m_p.notLoggedIn, id, code));
        return;
    }
    SimAccount& a = m_book.Account(c.account, c.userId);
    Fields records;
    if (code == m_p.qryOrder) {
        const Fields f = Split(body, 7);  // Item00: a system number, or empty for all orders
        for (const auto& o : a.orders)
            if (f[0].empty() || f[0] == o->systemNo) records.push_back(OrderRecord(*o));
    } else if (code == m_p.qryTrade) {
        const Fields f = Split(body, 5);  // Item04: a system number, or empty for all fills
        for (const auto& fill : a.fills)
            if (f[4].empty() || f[4] == fill.systemNo) records.push_back(FillRecord(fill));
    } else if (code == m_p.qryCapital) {
        for (const auto& [currency, cap] : a.capital) records.push_back(CapitalQueryRecord(a, currency));
    } else if (code == m_p.qryPosition) {
        // Futures positions are listed as detail records only while net is non-zero. Stock
        // positions are listed while held or when traded today, even if flat.
        for (const auto& [contract, p] : a.positions) {
            if (m_p.future) {
                if (p.net != 0) records.push_back(DetailRecord(a, p));
            } else if (p.net != 0 || p.boughtToday != 0 || p.soldToday != 0) {
                records.push_back(PositionRecord(a, p));
            }
        }
    } else {  // "SEARCHHT": the account in head field 5 must be the session's
        if (!head.m_strField[5].empty() && head.m_strField[5] != c.account) {
            c.Send(Error("20036", id, code));
            return;
        }
        for (const auto& [contract, p] : a.positions)
            if (p.net != 0) records.push_back(TotalPositionRecord(a, p));
    }
    // An empty result is still answered, with an empty list.
    SendList(c, code, id, records);
}

void TradingDesk::Reference(SimConnection& c, std::string_view code, const NetInfo& head, std::string_view body) {
    const int id = RequestId(head);
    // Handle routes only this desk kind's reference codes here. Each code answers once, and an
    // unmatched code sends nothing.
    if (code == "GETVER01") {
        SendSingle(c, code, id, RefData::Version());
    } else if (code == "CRNYLIST") {
        SendList(c, code, id, RefData::Currencies());
    } else if (code == "UptiStLs") {
        SendList(c, code, id, RefData::StockTicks());
    } else if (code == "ExchStLs") {
        SendList(c, code, id, RefData::StockExchanges());
    } else if (code == "ContStLs") {
        SendList(c, code, id, RefData::StockInstruments(Split(body, 1)[0]));
    } else if (code == "EXCHANGE") {
        SendList(c, code, id, RefData::FutureExchanges());
    } else if (code == "GetComdy") {
        // The commodity list is selected by head fields 1 and 6, not by the body.
        SendList(c, code, id, RefData::Commodities(std::string(head.m_strField[1]), std::string(head.m_strField[6])));
    } else if (code == "GETETIME") {
        SendList(c, code, id, RefData::ExchangeTimes());
    } else if (code == "GETCTIME") {
        const Fields f = Split(body, 2);
        SendList(c, code, id, RefData::CommodityTimes(f[0], f[1]));
    } else if (code == "CONTRACT") {
        const Fields f = Split(body, 39);
        // Only body fields 1, 2, 4 and 6 of the 39 read select the instruments.
        SendList(c, code, id, RefData::FutureInstruments(f[1], f[2], f[4], f[6]));
    } else if (code == "GETSTRLS") {
        SendList(c, code, id, RefData::Strategies(Split(body, 39)[1]));
    } else if (code == "GETSTRDL") {
        SendSingle(c, code, id, RefData::StrategyDetail(Split(body, 11)[7]));
    }
}

// Compression applies only when enabled and the record is non-empty. The trailing "1" marks the
// body as compressed.
void TradingDesk::SendSingle(SimConnection& c, std::string_view code, int requestId, const std::string& record) {
    if (m_bCompress && !record.empty())
        c.Send(Answer(code, requestId, "0", WireText::CompressedBody(record), "1"));
    else
        c.Send(Answer(code, requestId, "0", record));
}

void TradingDesk::SendList(SimConnection& c, std::string_view code, int requestId, const Fields& records) {
    const std::string body = WireText::Join(records);
    std::string message = Answer(code, requestId, "0", body);
    // The compressed form is built when compression is enabled or the plain answer is too long. It
    // replaces the plain one only for a non-empty body, and then always when compression is
    // enabled or otherwise only if it is shorter.
    if (m_bCompress || message.size() > c.MaxMessage()) {
        const std::string packed = Answer(code, requestId, "0", WireText::CompressedBody(body), "1");
        if (!body.empty() && (m_bCompress || packed.size() < message.size())) message = packed;
    }
    // Whichever form was chosen is sent whole if it fits the connection's limit.
    if (message.size() <= c.MaxMessage()) {
        c.Send(message);
        return;
    }
    // Too long even compressed: as many records per message as fit.
    SimLog(c.Name() + " " + std::string(code) + " answer split over several messages");
    Fields part;
    size_t size = 0;
    for (const auto& r : records) {
        // Parts are sent uncompressed, and 64 bytes of each message are left for the answer's
        // head. With a limit of 1000 and records of 500, 400 and 300 bytes, the first two add up
        // to 902, which is within 936, but the third would make 1203, so it starts the next
        // message.
        if (!part.empty() && size + r.size() + 1 > c.MaxMessage() - 64) {
            c.Send(Answer(code, requestId, "0", WireText::Join(part)));
            part.clear();
            size = 0;
        }
        // A single record longer than the limit less 64 bytes is cut to that length.
        part.push_back(r.substr(0, c.MaxMessage() - 64));
        size += part.back().size() + 1;
    }
    if (!part.empty()) c.Send(Answer(code, requestId, "0", WireText::Join(part)));
}

// ---------------------------------------------------------------- records
//
// Each record is written at the positions of the field map (m_f); the fields the protocol places
// itself (an order's SystemNo and LocalNo, a cancel answer's user, account and SystemNo) keep their
// places. Unnamed numeric fields are "0", unnamed text fields empty.

std::string TradingDesk::OrderRecord(const SimOrder& o) const {
    // The average price gets two more decimals than the contract's price. With 3 price decimals,
    // the average is written with 5.
    const TradeFields::Order& at = m_f.order;
    const int d = o.contract->decimals;
    Fields f(m_p.orderFields);
    f[at.user] = o.userId;
    f[at.account] = o.account;
    f[2] = o.systemNo;
    f[3] = o.localNo;
    f[at.exchange] = o.contract->exchange;
    f[at.contract] = o.contract->code;
    f[at.side] = o.side;
    f[at.price] = Fixed(o.price, d);
    f[at.quantity] = std::to_string(o.quantity);
    // The status goes out both as its integer code and, further on, as its text.
    f[at.status] = std::to_string(static_cast<int>(o.status));
    f[at.filled] = std::to_string(o.filled);
    f[at.average] = Fixed(o.AveragePrice(), d + 2);
    f[at.type] = o.type;
    f[at.time] = o.time;
    f[at.statusText] = StatusText(o.status);
    f[at.currency] = o.contract->currency;
    f[at.remaining] = std::to_string(o.Remaining());
    return Record(f);
}

std::string TradingDesk::StatusRecord(const SimOrder& o, const SimFill* fill) const {
    const TradeFields::Status& at = m_f.status;
    const int d = o.contract->decimals;
    // Fields the map leaves unnamed stay "0", the numeric default.
    Fields f(kStatusFields, "0");
    f[at.systemNo] = o.systemNo;
    f[at.account] = o.account;
    f[at.contract] = o.contract->code;
    f[at.status] = std::to_string(static_cast<int>(o.status));
    f[at.quantity] = std::to_string(o.quantity);
    f[at.price] = Fixed(o.price, d);
    f[at.filled] = std::to_string(o.filled);
    f[at.average] = Fixed(o.AveragePrice(), d + 2);
    // The last price and quantity come from the fill that caused the push, and are "0" on pushes
    // without a fill.
    f[at.lastPrice] = fill != nullptr ? Fixed(fill->price, d) : "0";
    f[at.lastQuantity] = fill != nullptr ? std::to_string(fill->quantity) : "0";
    f[at.side] = o.side;
    f[at.remaining] = std::to_string(o.Remaining());
    f[at.exchange] = o.contract->exchange;
    f[at.statusText] = StatusText(o.status);
    return Record(f);
}

std::string TradingDesk::FillRecord(const SimFill& fill) const {
    const TradeFields::Fill& at = m_f.fill;
    Fields f(m_p.fillFields);
    f[at.fillNo] = fill.fillNo;
    f[at.systemNo] = fill.systemNo;
    f[at.localNo] = fill.localNo;
    f[at.account] = fill.account;
    f[at.exchange] = fill.contract->exchange;
    f[at.contract] = fill.contract->code;
    f[at.side] = fill.side;
    // The price uses the contract's decimals, and the commission below always uses 2.
    f[at.price] = Fixed(fill.price, fill.contract->decimals);
    f[at.quantity] = std::to_string(fill.quantity);
    f[at.time] = fill.time;
    f[at.currency] = fill.contract->currency;
    f[at.user] = fill.userId;
    f[at.commission] = Fixed(fill.commission, 2);
    return Record(f);
}

// The cancelled argument is the quantity that was open just before the cancel, because the order
// itself no longer reports it.
std::string TradingDesk::CancelRecord(const SimOrder& o, int64_t cancelled) const {
    const TradeFields::Cancel& at = m_f.cancel;
    Fields f(m_p.cancelFields);
    f[0] = o.userId;
    f[1] = o.account;
    f[2] = o.systemNo;
    f[at.localNo] = o.localNo;
    f[at.exchange] = o.contract->exchange;
    f[at.contract] = o.contract->code;
    f[at.side] = o.side;
    f[at.price] = Fixed(o.price, o.contract->decimals);
    f[at.quantity] = std::to_string(o.quantity);
    f[at.cancelled] = std::to_string(cancelled);
    f[at.filled] = std::to_string(o.filled);
    f[at.status] = std::to_string(static_cast<int>(o.status));
    f[at.time] = o.time;
    f[at.statusText] = StatusText(o.status);
    f[at.currency] = o.contract->currency;
    return Record(f);
}

std::string TradingDesk::CapitalPushRecord(SimAccount& a, const std::string& currency) {
    const TradeFields::CapitalPush& at = m_f.capitalPush;
    // operator[] adds a zero capital entry when the currency is missing. Pushing a new currency
    // therefore adds it to the account, and it appears in later capital queries.
    const SimCapital& cap = a.capital[currency];
    Fields f(kCapitalPushFields, "0");
    // These four positions are cleared to empty text before the named fields are written, so a
    // field-map position among them still receives its value.
    for (size_t i : {19u, 20u, 21u, 31u}) f[i] = "";  // the record's text fields
    f[at.account] = a.account;
    f[at.currency] = currency;
    f[at.cash] = Fixed(cap.cash, 2);
    f[at.available] = Fixed(m_book.Available(a, currency), 2);
    f[at.frozen] = Fixed(m_book.Frozen(a, currency), 2);
    f[at.marketValue] = Fixed(m_book.MarketValue(a, currency), 2);
    f[at.netAsset] = Fixed(m_book.NetAsset(a, currency), 2);
    f[at.realised] = Fixed(cap.realised, 2);
    f[at.unrealised] = Fixed(m_book.Unrealised(a, currency), 2);
    f[at.commission] = Fixed(cap.commission, 2);
    f[at.fills] = std::to_string(cap.fills);
    f[at.user] = a.userId;
    return Record(f);
}

std::string TradingDesk::CapitalQueryRecord(SimAccount& a, const std::string& currency) {
    const TradeFields::CapitalQuery& at = m_f.capitalQuery;
    // This also adds a missing currency with zero capital. Positions 10 to 16 are blanked before
    // the named fields, several of which appear twice in the record.
    const SimCapital& cap = a.capital[currency];
    Fields f(kCapitalQueryFields, "0");
    for (size_t i = 10; i <= 16; ++i) f[i] = "";  // text fields nothing fills
    f[at.account] = a.account;
    f[at.currency] = currency;
    f[at.cash] = Fixed(cap.cash, 2);
    f[at.available] = Fixed(m_book.Available(a, currency), 2);
    f[at.frozen] = Fixed(m_book.Frozen(a, currency), 2);
    f[at.marketValue] = Fixed(m_book.MarketValue(a, currency), 2);
    f[at.netAsset] = Fixed(m_book.NetAsset(a, currency), 2);
    f[at.realised] = Fixed(cap.realised, 2);
    f[at.unrealised] = Fixed(m_book.Unrealised(a, currency), 2);
    f[at.commission] = Fixed(cap.commission, 2);
    f[at.netAssetNumber] = Fixed(m_book.NetAsset(a, currency), 2);
    f[at.user] = a.userId;
    f[at.cashNumber] = Fixed(cap.cash, 2);
    f[at.availableNumber] = Fixed(m_book.Available(a, currency), 2);
    f[at.frozenNumber] = Fixed(m_book.Frozen(a, currency), 2);
    f[at.marketValueNumber] = Fixed(m_book.MarketValue(a, currency), 2);
    f[at.unrealisedNumber] = Fixed(m_book.Unrealised(a, currency), 2);
    f[at.realisedNumber] = Fixed(cap.realised, 2);
    return Record(f);
}

std::string TradingDesk::PositionRecord(SimAccount& a, const SimPosition& p) {
    const TradeFields::Position& at = m_f.position;
    const SimContract* c = p.contract;
    const double last = m_book.LastPrice(c);
    // Available shares are the held shares less those in open sell orders. With 1000 held and 300
    // in open sells, 700 are available and 300 frozen.
    const int64_t frozen = m_book.FrozenQuantity(a, c);
    Fields f(kPositionFields, "0");
    f[at.account] = a.account;
    f[at.exchange] = c->exchange;
    f[at.contract] = c->code;
    f[at.currency] = c->currency;
    f[at.average] = Fixed(p.average, c->decimals + 2);
    f[at.held] = std::to_string(p.net);
    f[at.available] = std::to_string(p.net - frozen);
    f[at.frozen] = std::to_string(frozen);
    f[at.last] = Fixed(last, c->decimals);
    // The market value is the last price times the net holding, written with two decimals.
    f[at.marketValue] = Fixed(last * static_cast<double>(p.net), 2);
    f[at.boughtToday] = std::to_string(p.boughtToday);
    f[at.soldToday] = std::to_string(p.soldToday);
    f[at.name] = c->name;
    f[at.unrealised] = Fixed(m_book.Unrealised(p), 2);
    return Record(f);
}

std::string TradingDesk::TotalPositionRecord(SimAccount& a, const SimPosition& p) {
    const TradeFields::TotalPosition& at = m_f.total;
    const SimContract* c = p.contract;
    Fields f(kTotalPositionFields, "0");
    f[at.account] = a.account;
    f[at.exchange] = c->exchange;
    f[at.contract] = c->code;
    // The net holding is split by sign. Net 5 gives long 5 and short 0, and net -3 gives long 0
    // and short 3, with the average price shown only on the side held.
    f[at.longQuantity] = std::to_string(p.net > 0 ? p.net : 0);
    f[at.shortQuantity] = std::to_string(p.net < 0 ? -p.net : 0);
    f[at.longAverage] = Fixed(p.net > 0 ? p.average : 0, c->decimals + 2);
    f[at.net] = std::to_string(p.net);
    f[at.shortAverage] = Fixed(p.net < 0 ? p.average : 0, c->decimals + 2);
    f[at.last] = Fixed(m_book.LastPrice(c), c->decimals);
    f[at.unrealised] = Fixed(m_book.Unrealised(p), 2);
    // The margin is the absolute net times the contract's per-lot margin. With net -3 and a margin
    // of 1500, it is 4500.00.
    f[at.margin] = Fixed(static_cast<double>(p.net < 0 ? -p.net : p.net) * c->margin, 2);
    f[at.currency] = c->currency;
    f[at.commodity] = c->commodity;
    f[at.month] = c->month;
    return Record(f);
}

std::string TradingDesk::DetailRecord(SimAccount& a, const SimPosition& p) {
    const TradeFields::Detail& at = m_f.detail;
    const SimContract* c = p.contract;
    Fields f(kDetailFields);
    f[at.account] = a.account;
    f[at.exchange] = c->exchange;
    f[at.contract] = c->code;
    // Query calls this only for a non-zero net, so "S" here always means a short holding. The
    // quantity is the absolute net.
    f[at.side] = p.net > 0 ? "B" : "S";
    f[at.openDate] = p.openDate;
    f[at.commodity] = c->commodity;
    f[at.currency] = c->currency;
    f[at.user] = a.userId;
    f[at.quantity] = std::to_string(p.net > 0 ? p.net : -p.net);
    f[at.average] = Fixed(p.average, c->decimals + 2);
    f[at.last] = Fixed(m_book.LastPrice(c), c->decimals);
    f[at.unrealised] = Fixed(m_book.Unrealised(p), 2);
    return Record(f);
}
