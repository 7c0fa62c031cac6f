/*
 * Serves the simulator's market connections. Handle routes each request code to the login,
 * subscription or broker handler, and each handler answers through the connection. Login marks a
 * connection as logged in under a user id and drops that user's other market sessions. Subscribe
 * keeps a set of "EXCHANGE,CODE" keys on each connection. Publish runs once per step and sends
 * quotes from the shared PriceFeed for every key of every logged-in market connection. In replay
 * mode Subscribe keeps entries exactly as written and Publish sends nothing.
 */
#include "MarketDesk.h"

#include <algorithm>
#include <vector>

#include "RefData.h"
#include "SimLog.h"
#include "WireText.h"
#include "foundation/HP.h"
#include "kit/MessageBuilder.h"

using MessageBuilder::Answer;

MarketDesk::MarketDesk(UserBook& users, PriceFeed& feed, ConnectionMap& connections, bool compress, bool replay)
    : m_users(users), m_feed(feed), m_connections(connections), m_bCompress(compress), m_bReplay(replay) {}

// Returns true for any of the three codes, whatever the handler answered; false lets the caller
// offer the request elsewhere.
bool MarketDesk::Handle(SimConnection& c, std::string_view code, const NetInfo& head, std::string_view body) {
    if (code == "LOGINHK1")
        Login(c, head, body);
    else if (code == "MARKET01")
        Subscribe(c, head, body);
    else if (code == "BROKER")
        Broker(c, head, body);
    else
        return false;
    return true;
}

void MarketDesk::Login(SimConnection& c, const NetInfo& head, std::string_view body) {
    // Item 0 of the '@'-separated body is the user, item 1 the password and item 6 the broker; a
    // missing item counts as empty.
    const int id = HP::ToInt(head.m_strField[10]);
    std::string_view items[7];
    const size_t n = HP::SplitView(body, '@', items, 7);
    const std::string user(n > 0 ? items[0] : std::string_view());
    const std::string pwd(n > 1 ? items[1] : std::string_view());
    const std::string broker(n > 6 ? items[6] : std::string_view());
    SimUser* u = m_users.Find(user);
    std::string error;
    // The checks run in order and the first one that fails picks the code. A user with an empty
    // broker accepts any broker that is not empty.
    if (u == nullptr)
        error = "10001";
    else if (u->password != pwd)
        error = "10002";
    else if (!u->market)
        error = "10012";
    else if (broker.empty() || (!u->broker.empty() && u->broker != broker))
        error = "10051";
    if (!error.empty()) {
        c.Send(Answer("LOGINHK1", id, error));
        c.SetEncrypt(false);  // the client leaves encrypted mode with any login answer
        return;
    }
    // Each user has at most one market session: every other logged-in market connection of the
    // same user gets LOGIN002 and loses its login and its subscriptions, before the new connection
    // is answered.
    for (auto& [fd, other] : m_connections) {
        if (other.get() == &c || other->Kind() != SimKind::Market || !other->loggedIn || other->userId != u->id)
            continue;
        other->Send(Answer("LOGIN002", 0));
        other->loggedIn = false;
        other->subscriptions.clear();
        SimLog(other->Name() + " kicked out: " + u->id + " logged in on " + c.Name());
    }
    c.Send(Answer("LOGINHK1", id, "0", "stock|" + u->stockPermission + ";derivate|" + u->derivatePermission));
    c.SetEncrypt(false);
    c.loggedIn = true;
    c.userId = u->id;
    // Sends one M2 message per distinct exchange, in the order each exchange first appears among
    // the contracts; contracts on A, B, A send two messages.
    std::vector<std::string> seen;
    for (const auto& contract : RefData::Contracts()) {
        bool known = false;
        for (const auto& e : seen) known = known || e == contract.exchange;
        if (known) continue;
        seen.push_back(contract.exchange);
        c.Send(Answer("M2", 0, "0", contract.exchange + ":" + WireText::DateNow()));
    }
}

// Splits at the first comma and tries both orders, so "X,Y" and "Y,X" find the same contract. The
// key is rebuilt from the contract, so both spellings become one subscription.
const SimContract* MarketDesk::Resolve(bool future, const std::string& entry, std::string& key) {
    const size_t comma = entry.find(',');
    if (comma == std::string::npos) return nullptr;
    const std::string a = entry.substr(0, comma);
    const std::string b = entry.substr(comma + 1);
    const SimContract* c = RefData::Find(future, a, b);
    if (c == nullptr) c = RefData::Find(future, b, a);
    if (c != nullptr) key = c->exchange + "," + c->code;
    return c;
}

void MarketDesk::Subscribe(SimConnection& c, const NetInfo& head, std::string_view body) {
    auto refuse = [&](const char* code) { c.Send(Answer("MARKET01", 0, code)); };
    if (!c.loggedIn) return refuse("10020");
    const std::string type(head.m_strField[2]);
    const std::string action(head.m_strField[3]);
    if (type.empty()) return refuse("10018");
    if (type != "S" && type != "D") return refuse("10023");
    SimUser* u = m_users.Find(c.userId);
    if (u == nullptr) return refuse("10020");
    if (type == "S" && u->stockPermission == "BAD_USER") return refuse("10014");
    if (type == "D" && u->derivatePermission == "BAD_USER") return refuse("10015");
    // "--" clears every subscription and sends no answer.
    if (action == "--") {
        c.subscriptions.clear();
        return;
    }
    if (action != "+" && action != "+T" && action != "-") return refuse("10024");
    // Entries "EXCHANGE,CODE" joined by ';'. Every entry is checked before anything changes.
    std::vector<std::string> keys;
    std::vector<const SimContract*> contracts;
    std::string_view rest = body;
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        const std::string entry(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        // Skips the empty entries left by ";;" or a trailing ';'.
        if (entry.empty()) continue;
        if (entry.find(',') == std::string::npos || entry.size() > 64) return refuse("10024");
        // Replay keeps the entry text as the key with no contract, so no snapshot is sent below,
        // and "X,Y" and "Y,X" stay two keys.
        if (m_bReplay) {
            keys.push_back(entry);
            contracts.push_back(nullptr);
            continue;
        }
        std::string key;
        const SimContract* contract = Resolve(type == "D", entry, key);
        if (contract == nullptr) return refuse("10026");
        keys.push_back(key);
        contracts.push_back(contract);
    }
    // An empty list is refused except for "-", where it removes nothing.
    if (keys.empty() && action != "-") return refuse("10024");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (action == "-") {
            c.subscriptions.erase(keys[i]);
            continue;
        }
        // The cap is checked before each insert, even for a key already held. With 199 keys and
        // two new entries, the first is added and then the request is refused.
        if (c.subscriptions.size() >= 200) return refuse("10027");
        c.subscriptions.insert(keys[i]);
        if (contracts[i] == nullptr) continue;
        // A key that was just added gets a full quote at once when the feed holds one.
        if (PriceFeed::Quote* q = m_feed.Find(contracts[i])) SendQuote(c, PriceFeed::FullRecord(*q));
    }
}

// Only a stock lookup is tried, on at most 256 characters of the body. A known contract gets its
// key plus fixed bid and ask broker lists; anything else gets the fixed broker directory.
void MarketDesk::Broker(SimConnection& c, const NetInfo& head, std::string_view body) {
    const int id = HP::ToInt(head.m_strField[10]);
    if (!c.loggedIn) {
        c.Send(Answer("B", id, "10020"));
        return;
    }
    const std::string key(body.substr(0, 256));
    std::string text;
    std::string resolved;
    const SimContract* contract = Resolve(false, key, resolved);
    if (contract != nullptr) {
        text = resolved + "|B:1001,1003,1005|A:1002,1004";
    } else {
        text = "1001,Demo Securities;1002,Harbour Broking;1003,Peak Capital;1004,Kowloon Trading;1005,Lantau Brokers";
    }
    if (m_bCompress)
        c.Send(Answer("B", id, "0", WireText::CompressedBody(text), "1"));
    else
        c.Send(Answer("B", id, "0", text));
}

void MarketDesk::SendQuote(SimConnection& c, const std::string& record) {
    c.Send(Answer("MARKET01", 0, "0", record));
}

// The counter rises before sending, so the first full quote goes out at step 10. Step 30 sends a
// full quote followed by a status record. Keys split at their first comma and look up stocks
// before futures.
void MarketDesk::Publish() {
    if (m_bReplay) return;
    ++m_lSteps;
    for (auto& [fd, c] : m_connections) {
        if (c->Kind() != SimKind::Market || !c->loggedIn) continue;
        for (const std::string& key : c->subscriptions) {
            const size_t comma = key.find(',');
            const SimContract* contract = RefData::Find(false, key.substr(0, comma), key.substr(comma + 1));
            if (contract == nullptr) contract = RefData::Find(true, key.substr(0, comma), key.substr(comma + 1));
            PriceFeed::Quote* q = contract != nullptr ? m_feed.Find(contract) : nullptr;
            if (q == nullptr) continue;
            if (m_lSteps % 10 == 0)
                SendQuote(*c, PriceFeed::FullRecord(*q));
            else
                SendQuote(*c, PriceFeed::UpdateRecord(*q));
            if (m_lSteps % 30 == 0) SendQuote(*c, PriceFeed::StatusRecord(*q));
        }
    }
}
