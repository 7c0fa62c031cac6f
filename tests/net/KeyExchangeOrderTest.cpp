// Application threads send requests while key exchanges follow one another on the same connection.
// The server end reads every frame with the key in force at its place in the stream (ServerEnd):
// a request that returned 1 must arrive readable, once, and in its thread's order, whether it was
// encrypted before an exchange, between the switch to the new key and its key message, or after.
// Written to be run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "QuintaraApi.h"
#include "kit/ServerEnd.h"
#include "support/Background.h"
#include "support/MarketSession.h"
#include "support/StockRecorder.h"
#include "support/TestText.h"
#include "support/TradingSession.h"

using namespace Quintara;

namespace {

constexpr int kSenders = 4;
constexpr int kExchanges = 24;
// How far a sender may run ahead of what the server end has read: enough requests in flight to
// meet every exchange, few enough that the server never falls far behind.
constexpr int64_t kWindow = 48;
constexpr int kReadMs = 10000;

// "~thread.seq~": the tag each request carries in a text member.
std::string Tag(int thread, int seq) {
    return "~" + std::to_string(thread) + "." + std::to_string(seq) + "~";
}

std::optional<std::pair<int, int>> TagOf(std::string_view text) {
    const size_t open = text.find('~');
    if (open == std::string_view::npos) return std::nullopt;
    int thread = -1;
    int seq = -1;
    const std::string rest(text.substr(open));
    if (std::sscanf(rest.c_str(), "~%d.%d~", &thread, &seq) != 2 || thread < 0 || thread >= kSenders)
        return std::nullopt;
    return std::make_pair(thread, seq);
}

// What the server end read of the senders' requests, thread by thread (the sequence numbers are
// the server's; the counts are read by the senders to pace themselves).
struct Tally {
    std::vector<int> seqs[kSenders];
    std::atomic<int64_t> count[kSenders] = {};
    size_t logins = 0;  // login messages of `loginCode`
    std::string loginCode;

    void Take(const std::string& text) {
        if (!loginCode.empty() && text.rfind(loginCode, 0) == 0) ++logins;
        if (const auto tag = TagOf(text)) {
            seqs[tag->first].push_back(tag->second);
            ++count[tag->first];
        }
    }
    int64_t Total() const {
        int64_t n = 0;
        for (const auto& c : count) n += c.load();
        return n;
    }
    bool Caught(const std::vector<int> (&returned)[kSenders]) const {
        for (int t = 0; t < kSenders; ++t)
            if (seqs[t].size() < returned[t].size()) return false;
        return true;
    }
};

// Threads that each send tagged requests (send(thread, seq) returns the request's 1 or 0) until
// stopped, never more than kWindow ahead of what the server end has read; each keeps the sequence
// numbers of its requests that returned 1.
class Senders {
public:
    Senders(std::function<int(int, int)> send, const Tally& tally) {
        for (int t = 0; t < kSenders; ++t) {
            m_threads.Spawn([this, send, &tally, t] {
                for (int seq = 0; !m_stop; ++seq) {
                    if (send(t, seq) == 1) returned[t].push_back(seq);
                    while (!m_stop && seq - tally.count[t].load() > kWindow) std::this_thread::yield();
                }
            });
        }
    }
    ~Senders() { Stop(); }
    void Stop() {
        m_stop = true;
        m_threads.Join();
    }

    std::vector<int> returned[kSenders];  // read after Stop

private:
    std::atomic<bool> m_stop{false};
    ThreadGroup m_threads;
};

// Reads frames into the tally until one satisfies `until`. False when none came in time (or the
// bytes were not a frame).
template <class Until>
bool ReadUntil(ServerEnd& end, Tally& tally, Until until) {
    for (;;) {
        const std::optional<ServerEnd::Frame> frame = end.Read(kReadMs);
        if (!frame) return false;
        if (frame->kind == ServerEnd::Kind::Message) tally.Take(frame->text);
        if (until(*frame)) return true;
    }
}

bool IsKeyMessage(const ServerEnd::Frame& f) {
    return f.kind == ServerEnd::Kind::KeyMessage;
}

std::function<bool(const ServerEnd::Frame&)> MessageOf(const char* code) {
    return [code](const ServerEnd::Frame& f) {
        return f.kind == ServerEnd::Kind::Message && f.text.rfind(code, 0) == 0;
    };
}

// Every request a thread was told was sent arrived, once and in the order it was sent.
::testing::AssertionResult SameSequence(const std::vector<int>& received, const std::vector<int>& returned) {
    for (size_t i = 0; i < received.size() && i < returned.size(); ++i)
        if (received[i] != returned[i])
            return ::testing::AssertionFailure() << "request " << returned[i] << " (the " << i + 1
                                                 << "th that returned 1) arrived as " << received[i];
    if (received.size() != returned.size())
        return ::testing::AssertionFailure() << returned.size() << " requests returned 1, " << received.size()
                                             << " arrived";
    return ::testing::AssertionSuccess() << returned.size() << " requests";
}

// After the senders stopped: reads until every request that returned 1 could have arrived, then
// checks what did. `raced`: the requests read while an exchange was under way (from the start of
// an exchange to its key message).
void ExpectEveryRequest(ServerEnd& end, Tally& tally, const Senders& senders, int64_t raced) {
    while (!tally.Caught(senders.returned))
        if (!ReadUntil(end, tally, [](const ServerEnd::Frame&) { return true; })) break;
    EXPECT_EQ(end.Unreadable(), 0u);
    for (int t = 0; t < kSenders; ++t)
        EXPECT_TRUE(SameSequence(tally.seqs[t], senders.returned[t])) << "thread " << t;
    // The requests did meet the exchanges.
    EXPECT_GE(raced, kExchanges);
}

using StockSession = TradingSession<CStockApi, StockRecorder>;

// The server starts the exchanges (the trading kinds): each completes with "REPLY_SEND_KEY" and the
// login sent again under the new key, and the next one follows at once.
TEST(KeyExchangeOrder, ServerStartedExchangesAmidRequestsOfFourThreads) {
    StockSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn(1));
    ServerEnd end(s.server);
    ASSERT_TRUE(end.Valid());
    Tally tally;
    tally.loginCode = "LOGINHK1";

    Senders senders(
        [&s](int t, int seq) {
            auto f = Zeroed<CStockReqOrderInsertField>();
            std::snprintf(f.LocalNo, sizeof f.LocalNo, "%s", Tag(t, seq).c_str());
            std::strcpy(f.Item06, "00700");
            return s.api->ReqOrderInsert(&f, seq);
        },
        tally);
    int64_t raced = 0;
    for (int k = 1; k <= kExchanges; ++k) {
        const int64_t before = tally.Total();
        ASSERT_TRUE(end.StartExchange(100 + k));
        ASSERT_TRUE(ReadUntil(end, tally, IsKeyMessage)) << "exchange " << k;
        raced += tally.Total() - before;
        ASSERT_TRUE(end.Send("REPLY_SEND_KEY@@@@0@@@@@@" + std::to_string(100 + k) + "&"));
        ASSERT_TRUE(ReadUntil(end, tally, MessageOf("LOGINHK1"))) << "login after exchange " << k;
    }
    senders.Stop();
    ExpectEveryRequest(end, tally, senders, raced);
    EXPECT_EQ(end.KeyMessages(), static_cast<size_t>(kExchanges));
    EXPECT_EQ(tally.logins, static_cast<size_t>(kExchanges));
}

// The market login starts each exchange; its answer switches the connection back to plain. Broker
// data requests race both switches; the first thread sends a subscription (which pauses it for
// 100 ms after sending) in place of every eighth one.
TEST(KeyExchangeOrder, MarketLoginsAmidRequestsOfFourThreads) {
    MarketSession s;
    ASSERT_TRUE(s.Start());
    ServerEnd end(s.server);
    ASSERT_TRUE(end.Valid());
    Tally tally;
    tally.loginCode = "LOGINHK1";

    // One login from the request to its answer, while the server end goes on reading.
    int64_t raced = 0;
    const auto login = [&](int k) {
        auto f = Zeroed<CMarketReqUserLoginField>();
        std::strcpy(f.UserId, "demo");
        std::strcpy(f.UserPwd, "Mk-secret-1");
        std::strcpy(f.BrokerIDForMarketPrice, "DEMO");
        ASSERT_EQ(s.api->ReqUserLogin(&f, k), 1);
        ASSERT_TRUE(ReadUntil(end, tally, MessageOf("REQ_PUBLIC_KEY"))) << "login " << k;
        const int64_t before = tally.Total();
        ASSERT_TRUE(end.StartExchange(k));
        ASSERT_TRUE(ReadUntil(end, tally, IsKeyMessage)) << "login " << k;
        raced += tally.Total() - before;
        ASSERT_TRUE(end.Send("REPLY_SEND_KEY@@@@@@@@@@" + std::to_string(k) + "&"));
        ASSERT_TRUE(ReadUntil(end, tally, MessageOf("LOGINHK1"))) << "login " << k;
        const size_t answers = s.sink.log.Count("OnRspUserLogin");
        ASSERT_TRUE(end.Send("LOGINHK1@@@@@@@@@@" + std::to_string(k) + "&stock|OK;derivate|OK"));
        end.EndEncryption();
        // The next login starts once this answer was handled: the application does not log in
        // twice at once. Requests keep coming meanwhile and are read on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadMs);
        while (s.sink.log.Count("OnRspUserLogin") == answers) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no answer to login " << k;
            const std::optional<ServerEnd::Frame> frame = end.Read(20);
            if (frame && frame->kind == ServerEnd::Kind::Message) tally.Take(frame->text);
            ASSERT_TRUE(frame || s.server.LastEnd() == FakeServer::ReadEnd::TimedOut);
        }
    };
    login(1);  // requests need a logged-in object
    ASSERT_FALSE(HasFatalFailure());

    Senders senders(
        [&s](int t, int seq) {
            if (t == 0 && seq % 8 == 7) {
                auto f = Zeroed<CMarketReqMarketDataField>();
                f.MarketType = 'S';
                f.SubscribeAction = '1';
                f.ContractCount = 1;
                std::snprintf(f.Contracts[0], sizeof f.Contracts[0], "HKEX,%s", Tag(t, seq).c_str());
                return s.api->ReqMarketData(&f, seq);
            }
            auto f = Zeroed<CMarketReqBrokerDataField>();
            std::snprintf(f.BrokerKey, sizeof f.BrokerKey, "%s", Tag(t, seq).c_str());
            return s.api->ReqBrokerData(&f, seq);
        },
        tally);
    for (int k = 2; k <= kExchanges + 1; ++k) {
        login(k);
        ASSERT_FALSE(HasFatalFailure());
    }
    senders.Stop();
    ExpectEveryRequest(end, tally, senders, raced);
    EXPECT_EQ(end.KeyMessages(), static_cast<size_t>(kExchanges + 1));
    EXPECT_EQ(tally.logins, static_cast<size_t>(kExchanges + 1));
}

}  // namespace
