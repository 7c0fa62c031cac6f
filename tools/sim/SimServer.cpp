/*
 * Serves the simulator's three loopback listeners (stock, futures, market) from one poll loop and
 * routes each client's messages to the desk of its kind. Run polls the listeners and the
 * connections for at most 20 ms at a time. Readable listeners go to Accept and Admit; readable
 * connections go to ReadFrom, then Receive, then OnPayload (key exchange and decryption), then
 * OnMessage (parsing and dispatch). After every poll, Pass runs the timers (price steps, matching,
 * replay, age limits) and writes each connection's output. m_connections owns the connections,
 * keyed by socket fd, and during the loop Close removes them, so ReadFrom looks its connection up
 * again by fd on each round.
 */
#include "SimServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "SimLog.h"
#include "WireText.h"
#include "foundation/HP.h"
#include "kit/MessageBuilder.h"

namespace {

// Monotonic seconds, so the timers and stall measures do not jump when the wall clock is changed.
double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Index i names the kind served by m_listen[i] and m_port[i], and by port + i when a base port is
// given.
const SimKind kKinds[3] = {SimKind::Stock, SimKind::Future, SimKind::Market};

// "60 s", "0.5 s".
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

}  // namespace

// m_iDropsLeft counts --drop-on matches across all connections together, not per connection.
SimServer::SimServer(const SimOptions& options, UserBook& users)
    : m_options(options),
      m_feed(static_cast<uint32_t>(std::time(nullptr))),
      m_stockBook(false, m_feed),
      m_futureBook(true, m_feed),
      m_stockDesk(TradeProtocol::Stock(), users, m_stockBook, m_connections, options.compress),
      m_futureDesk(TradeProtocol::Futures(), users, m_futureBook, m_connections, options.compress),
      m_marketDesk(users, m_feed, m_connections, options.compress, !options.replayFile.empty()),
      m_iDropsLeft(options.dropOnCount) {
    if (!options.replayFile.empty()) m_replay = std::make_unique<ReplayFeed>(options.replayFile, options.speed);
}

SimServer::~SimServer() {
    m_connections.clear();
    for (int fd : m_listen)
        if (fd >= 0) ::close(fd);
}

// The replay file, if any, is opened before the key is made. A key the caller passes is used as it
// is; otherwise a new 1024-bit key is made.
bool SimServer::Prepare(std::string& error, std::shared_ptr<const ServerCrypto> key) {
    if (m_replay && !m_replay->Open(error)) return false;
    m_rsa = key ? std::move(key) : std::make_shared<const ServerCrypto>(1024);
    if (!m_rsa->Valid()) {
        error = "cannot make the RSA-1024 key";
        return false;
    }
    return true;
}

bool SimServer::Start(std::string& error) {
    if (!Prepare(error)) return false;
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        m_listen[i] = fd;
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With port 0 each listener gets its own free port from the system, so the three need not
        // be consecutive; getsockname below reads the port chosen.
        addr.sin_port = htons(static_cast<uint16_t>(m_options.port == 0 ? 0 : m_options.port + i));
        // A long queue: a burst of clients waits for the loop to accept them rather than having
        // their connection attempts dropped (and retried a second later).
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(m_options.port == 0 ? 0 : m_options.port + i) +
                    ": " + std::strerror(errno);
            return false;
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port[i] = ntohs(addr.sin_port);
    }
    return true;
}

std::string SimServer::AddressLines() const {
    std::string out;
    for (int i = 0; i < 3; ++i)
        out += std::string(KindName(kKinds[i])) + " tcp://127.0.0.1:" + std::to_string(m_port[i]) + "\n";
    return out;
}

void SimServer::Accept(int listenFd, SimKind kind, double now) {
    for (;;) {
        // Accepts until the non-blocking listener has nothing more waiting and accept4 fails, so
        // one poll wakeup drains a whole burst.
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        // Past kMaxConnections the socket is still accepted and then closed at once. Left in the
        // backlog, it would keep the listener readable and wake poll on every pass.
        if (m_connections.size() >= kMaxConnections) {
            SimLog(std::string(KindName(kind)) + " connection refused: too many connections");
            ::close(fd);
            continue;
        }
        Admit(fd, kind, now);
    }
}

void SimServer::Admit(int fd, SimKind kind, double now) {
    auto c =
        std::make_unique<SimConnection>(fd, kind, m_iNextId++, m_options.compress, now, m_options.strictEncryption);
    SimLog(c->Name() + " connected");
    // Market connections never get the server's key offer. With --encrypt-trading, stock and
    // futures connections get REPLY_PUBLIC_KEY as their first output and stay keyPending until a
    // SEND_KEY is read.
    if (kind != SimKind::Market && m_options.encryptTrading) {
        // The server starts the key exchange; the client answers with SEND_KEY.
        c->Send(MessageBuilder::Message(
            {"REPLY_PUBLIC_KEY", m_rsa->ModulusB64(), m_rsa->ExponentB64(), "", "0", "", "", "", "", "", "0"}));
        c->keyPending = true;
    }
    m_connections[fd] = std::move(c);
}

bool SimServer::Receive(int fd, const char* data, size_t length) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end()) return false;
    SimConnection& c = *it->second;
    std::vector<std::string> payloads;
    // The payloads Feed returns are handled even when it reports an overflow; the close for the
    // overflow comes after them.
    const bool open = c.Feed(data, length, payloads);
    for (const auto& p : payloads) {
        OnPayload(c, p);
        // Once a --drop-on match sets dropNow, the remaining payloads of this read are not
        // handled.
        if (!c.dropNow) continue;
        // --drop-on: what was answered before still goes out if it can; the rest is not read.
        c.Flush();
        c.WriteOutput(Now());
        Close(fd, "--drop-on " + m_options.dropOnCode);
        // False tells ReadFrom that the connection is gone.
        return false;
    }
    if (open) return true;
    Close(fd, "more than " + std::to_string(SimConnection::kMaxInput) + " bytes of input without a whole frame");
    return false;
}

void SimServer::Close(int fd, const std::string& why) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    SimLog(it->second->Name() + " closed: " + why);
    m_connections.erase(it);
}

void SimServer::OnPayload(SimConnection& c, const std::string& payload) {
    // While the key offer is out, a 128-byte payload is taken as one RSA-1024 block (1024 bits
    // make 128 bytes) that should hold SEND_KEY. A payload of any other size goes to Open as an
    // ordinary message.
    if (c.keyPending && payload.size() == 128) {
        const auto text = m_rsa->DecryptBlock(payload);
        NetInfo info;
        const size_t amp = text ? text->find('&') : std::string::npos;
        // The head is the text before the first '&'. Fields 1 and 2 carry base64 of the AES key
        // and IV, and field 10 the request id. Only a 32-byte key and a 16-byte IV switch
        // encryption on.
        if (text && amp != std::string::npos && text->compare(0, 9, "SEND_KEY@") == 0 &&
            info.ReadString(std::string_view(*text).substr(0, amp))) {
            std::string key;
            std::string iv;
            HP::DecodeBase64(reinterpret_cast<const unsigned char*>(info.m_strField[1].data()),
                             static_cast<int>(info.m_strField[1].size()), key);
            HP::DecodeBase64(reinterpret_cast<const unsigned char*>(info.m_strField[2].data()),
                             static_cast<int>(info.m_strField[2].size()), iv);
            if (key.size() == 32 && iv.size() == 16) {
                const int id = HP::ToInt(info.m_strField[10]);
                SimLog(c.Name() + " recv SEND_KEY id=" + std::to_string(id));
                c.SetSession(key, iv);
                c.SetEncrypt(true);
                c.keyPending = false;
                c.Send(MessageBuilder::Answer("REPLY_SEND_KEY", id));
                return;
            }
        }
        // A block that fails any check leaves keyPending set, so the client can still send a valid
        // SEND_KEY afterwards.
        SimLog(c.Name() + " unreadable SEND_KEY ignored");
        return;
    }
    const auto text = c.Open(payload);
    if (!text) {
        SimLog(c.Name() + " payload of " + std::to_string(payload.size()) + " bytes that does not decrypt ignored");
        return;
    }
    OnMessage(c, *text);
}

void SimServer::OnMessage(SimConnection& c, const std::string& text) {
    // Code before the first '@', head from that '@' to the first '&' after it, body after it.
    const size_t at = text.find('@');
    if (text.empty() || at == 0 || at == std::string::npos) {
        SimLog(c.Name() + " malformed message of " + std::to_string(text.size()) + " bytes ignored");
        return;
    }
    // Capped at 32 characters for the log and for matching; --drop-on codes are limited to the
    // same length.
    const std::string code = text.substr(0, std::min<size_t>(at, 32));
    const size_t amp = text.find('&', at);
    NetInfo head;
    const std::string_view whole(text);
    // For "XY@h&b": at = 2 and amp = 4, so the head is "@h" and the body is "b". Without an '&',
    // both stay empty and the head counts as unreadable.
    const std::string_view headText = amp == std::string::npos ? std::string_view() : whole.substr(at, amp - at);
    const std::string_view body = amp == std::string::npos ? std::string_view() : whole.substr(amp + 1);
    if (amp == std::string::npos || !head.ReadString(headText)) {
        SimLog(c.Name() + " recv " + code + " with an unreadable head");
        // Only a MARKET01 on a market connection gets an answer here, with code 10024. Every other
        // code is just logged.
        if (code == "MARKET01" && c.Kind() == SimKind::Market) c.Send(MessageBuilder::Answer("MARKET01", 0, "10024"));
        return;
    }
    // The request id is cut to 16 characters and the user to 64, so client text cannot make a log
    // line long. Only the body text before its first '@' is logged as the user; without an '@',
    // find gives npos and the 64 cap applies.
    std::string line = c.Name() + " recv " + code + " id=" + std::string(head.m_strField[10].substr(0, 16)) +
                       " body=" + std::to_string(body.size());
    if ((code == "LOGINHK1" || code == "LOGIN001") && !body.empty())
        line += " user=" + std::string(body.substr(0, std::min<size_t>(body.find('@'), 64)));
    SimLog(line);
    // Any login request, answered or not, exempts the connection from the login timeout in Timers.
    if (code == "LOGINHK1" || code == "LOGIN001") c.loginSent = true;
    // Checked before any answer, heartbeats and key requests included, so a matched message is
    // never answered.
    if (m_iDropsLeft > 0 && code == m_options.dropOnCode) {
        --m_iDropsLeft;
        c.dropNow = true;
        return;
    }

    // Heartbeats are answered even while the key exchange is pending.
    if (code == "GETTTIME" || code == "TEST001") {
        c.Send("TEST0001@@@@@@@@@@&");
        return;
    }
    if (c.keyPending) {
        // Plain messages that crossed the server's key offer: the library sends its login again
        // once the exchange is done.
        SimLog(c.Name() + " " + code + " ignored until the key exchange is done");
        // Only the last login that arrived during the exchange keeps its id.
        if (code == "LOGINHK1" || code == "LOGIN001") c.deferredLoginId = HP::ToInt(head.m_strField[10]);
        return;
    }
    // A client that asks for the key turns encryption off until its new SEND_KEY arrives, so this
    // reply goes out unencrypted and echoes the request id.
    if (code == "REQ_PUBLIC_KEY") {
        c.SetEncrypt(false);
        c.Send(MessageBuilder::Message({"REPLY_PUBLIC_KEY", m_rsa->ModulusB64(), m_rsa->ExponentB64(), "", "0", "", "",
                                        "", "", "", std::string(head.m_strField[10])}));
        c.keyPending = true;
        return;
    }
    bool handled = false;
    switch (c.Kind()) {
        case SimKind::Stock:
            handled = m_stockDesk.Handle(c, code, head, body);
            break;
        case SimKind::Future:
            handled = m_futureDesk.Handle(c, code, head, body);
            break;
        case SimKind::Market:
            handled = m_marketDesk.Handle(c, code, head, body);
            break;
    }
    if (!handled) SimLog(c.Name() + " unknown command " + code + " ignored");
}

void SimServer::Timers(double now) {
    // Prices step every 1 / rate seconds: rate 2 gives a step and a market publish every 0.5 s.
    // The next deadline counts from now, so a late pass does not run the steps it missed.
    if (m_options.rate > 0 && now >= m_dNextPrice) {
        m_dNextPrice = now + 1.0 / m_options.rate;
        m_feed.Step();
        m_marketDesk.Publish();
    }
    if (m_replay) Replay(now);
    // Orders are matched four times a second on both trading desks.
    if (now >= m_dNextMatch) {
        m_dNextMatch = now + 0.25;
        m_stockDesk.Match();
        m_futureDesk.Match();
    }
    // Closed after the loop, because Close erases from m_connections and would invalidate the
    // loop's iterator.
    std::vector<std::pair<int, std::string>> drop;
    // The checks exclude each other, in order. A forced logout not yet sent wins over
    // --drop-after, and the login timeout applies only when neither fires. closeAfterFlush keeps
    // FORCE_LOGOUT from being sent twice.
    for (auto& [fd, c] : m_connections) {
        const double age = now - c->AcceptedAt();
        if (m_options.forceLogoutAfter > 0 && age >= m_options.forceLogoutAfter && !c->closeAfterFlush) {
            SimLog(c->Name() + " forced logout");
            // Sent as it is, never encrypted: the client looks for the text in the raw bytes.
            c->SendRaw(MessageBuilder::Frame("FORCE_LOGOUT@@@@@@@@@@&"));
            // Pass closes the connection once this frame, and everything queued before it, has
            // been written.
            c->closeAfterFlush = true;
        } else if (m_options.dropAfter > 0 && age >= m_options.dropAfter) {
            drop.emplace_back(fd, "--drop-after");
        } else if (!c->loginSent && age >= m_options.loginTimeout) {
            // Connections that never log in would otherwise hold their place for ever.
            drop.emplace_back(fd, "no login request within " + Seconds(m_options.loginTimeout));
        }
    }
    for (const auto& [fd, why] : drop) Close(fd, why);
}

void SimServer::Replay(double now) {
    // A reader whose output is this far behind holds the replay back; one pass queues about this
    // much. What the readers hold is shared, so the replay's memory does not grow with their number.
    constexpr size_t kMaxBehind = 4u << 20;
    constexpr size_t kPassBytes = 1u << 20;
    // Replay readers are logged-in, subscribed, unencrypted market connections that are neither
    // waiting on a key nor about to close.
    std::vector<SimConnection*> readers;
    for (auto& [fd, c] : m_connections)
        if (c->Kind() == SimKind::Market && c->loggedIn && !c->subscriptions.empty() && !c->Encrypted() &&
            !c->keyPending && !c->closeAfterFlush)
            readers.push_back(c.get());
    if (m_replay->Finished()) {
        // A reader that subscribes after the end still learns that the replay is over.
        for (SimConnection* r : readers) {
            if (r->replayEnded) continue;
            r->SendShared(m_replayEnd);
            r->replayEnded = true;
        }
        return;
    }
    // The replay clock starts only when the first reader is there.
    if (!m_replay->Started()) {
        if (readers.empty()) return;
        m_replay->Start(now);
        SimLog("replay started: " + m_options.replayFile);
    }
    if (readers.empty()) {
        // Nobody to send to: the clock stops until a subscriber is back (a client reconnecting).
        if (!m_replay->Paused()) {
            m_replay->Pause(now);
            SimLog("replay paused: no subscriber");
        }
        return;
    }
    if (m_replay->Paused()) {
        m_replay->Resume(now);
        SimLog("replay resumed");
    }
    // The slowest reader sets the pace: while any one has more than 4 MiB pending, no new quotes
    // are queued. The stall timeout in Pass closes a reader that stopped taking bytes, so the
    // replay goes on.
    size_t behind = 0;
    for (const SimConnection* r : readers) behind = std::max(behind, r->PendingOutput());
    if (behind > kMaxBehind) return;
    m_replayBodies.clear();
    // Fills m_replayBodies with the quotes due by now, up to about kPassBytes per pass.
    m_replay->Due(now, kPassBytes, m_replayBodies);
    if (!m_replayBodies.empty()) {
        std::vector<std::string> messages;
        for (const std::string& body : m_replayBodies)
            messages.push_back(
                MessageBuilder::Answer("MARKET01", 0, "0", body, ReplayFeed::LooksCompressed(body) ? "1" : ""));
        auto frames = std::make_shared<std::string>();
        // Framed once and handed to every reader by pointer, so a pass holds one copy of its
        // frames however many readers there are.
        SimConnection::AppendFrames(*frames, messages, m_options.compress);
        const std::shared_ptr<const std::string> shared = std::move(frames);
        for (SimConnection* r : readers) r->SendShared(shared);
    }
    // Checked again because this pass may have reached the end. The end marker is built once and
    // kept in m_replayEnd for readers who subscribe later.
    if (m_replay->Finished()) {
        if (!m_replay->Error().empty()) SimLog("replay stopped: " + m_replay->Error());
        auto frame = std::make_shared<std::string>(MessageBuilder::Frame(
            MessageBuilder::Answer("MARKET01", 0, "0", ReplayFeed::EndBody(WireText::TimeNow()))));
        m_replayEnd = std::move(frame);
        for (SimConnection* r : readers) {
            r->SendShared(m_replayEnd);
            r->replayEnded = true;
        }
        SimLog("replay finished: " + std::to_string(m_replay->Sent()) + " quotes sent");
    }
}

void SimServer::Pass(double now) {
    // Timers run first, so what they queue is framed and written in this same pass.
    Timers(now);
    std::vector<std::pair<int, std::string>> broken;
    for (auto& [fd, c] : m_connections) {
        // Frames this pass's batched messages before anything is written.
        c->Flush();
        // A failed write, or everything written of a connection to be closed.
        if (!c->WriteOutput(now) || (c->closeAfterFlush && !c->WantsWrite()))
            broken.emplace_back(fd, "closed by the server");
        else if (c->StalledFor(now) >= m_options.stallTimeout)
            // A client that stopped reading: closed, so that a replay it holds back goes on.
            broken.emplace_back(fd, "took no byte of its output for " + Seconds(m_options.stallTimeout) + " (" +
                                        std::to_string(c->PendingOutput()) + " bytes pending)");
    }
    for (const auto& [fd, why] : broken) Close(fd, why);
}

void SimServer::ReadFrom(int fd, double now) {
    char chunk[65536];
    for (;;) {
        auto it = m_connections.find(fd);
        if (it == m_connections.end()) return;
        SimConnection& c = *it->second;
        const long n = c.Read(chunk, sizeof chunk);
        if (n < 0) {
            // What was answered before the client left still goes out if it can.
            c.Flush();
            c.WriteOutput(now);
            Close(fd, "by the client");
            return;
        }
        // Reading stops when nothing is there now, when Receive closed the connection, or when a
        // read came back shorter than the buffer. A full 64 KiB read loops for more.
        if (n == 0 || !Receive(fd, chunk, static_cast<size_t>(n)) || static_cast<size_t>(n) < sizeof chunk) return;
    }
}

void SimServer::Run(volatile std::sig_atomic_t& stop) {
    std::vector<pollfd> fds;
    while (stop == 0) {
        fds.clear();
        for (int fd : m_listen) fds.push_back(pollfd{fd, POLLIN, 0});
        for (auto& [fd, c] : m_connections)
            fds.push_back(pollfd{fd, static_cast<short>(POLLIN | (c->WantsWrite() ? POLLOUT : 0)), 0});
        const int n = ::poll(fds.data(), fds.size(), 20);
        // EINTR, a signal arriving, is not an error: the loop goes on and checks stop.
        if (n < 0 && errno != EINTR) {
            SimLog(std::string("poll: ") + std::strerror(errno));
            break;
        }
        const double now = Now();
        if (n > 0) {
            // The first three entries are the listeners, in kKinds order.
            for (size_t i = 0; i < 3; ++i)
                if (fds[i].revents & POLLIN) Accept(fds[i].fd, kKinds[i], now);
            for (size_t i = 3; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(fds[i].fd, now);
        }
        // Runs after every poll, a timeout included, so timers and writes go on without traffic.
        Pass(now);
    }
    SimLog("stopping");
}
