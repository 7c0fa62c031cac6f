#pragma once

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "MarketDesk.h"
#include "PriceFeed.h"
#include "ReplayFeed.h"
#include "SimOptions.h"
#include "TradingBook.h"
#include "TradingDesk.h"
#include "UserBook.h"
#include "kit/ServerCrypto.h"

// The simulator: three listening sockets on 127.0.0.1 (stock, futures, market), one poll loop over
// them and every connection, the key exchange, heartbeat answers, the replay and the timers
// (prices, matching, dropped, idle and stalled connections, forced logouts). A connection's input
// enters through Receive (or the socket read of the loop), the same road either way.
class SimServer {
public:
    SimServer(const SimOptions& options, UserBook& users);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Opens the replay and takes the RSA key pair (a fresh RSA-1024 one when none is given);
    // false with `error` set.
    bool Prepare(std::string& error, std::shared_ptr<const ServerCrypto> key = nullptr);
    // Prepare, then opens the listening sockets; false with `error` set.
    bool Start(std::string& error);
    // The three "kind tcp://127.0.0.1:port" lines.
    std::string AddressLines() const;
    // Runs until `stop` becomes non-zero.
    void Run(volatile std::sig_atomic_t& stop);

    // Takes a client connection on the socket `fd` (owned from now on) and starts serving it.
    void Admit(int fd, SimKind kind, double now);
    // Bytes received from the client on `fd`: each complete frame is handled. False when the
    // connection is not open (closed now for more input without a whole frame than it buffers,
    // or before).
    bool Receive(int fd, const char* data, size_t length);
    // One pass of the loop after the input: timers, replay, output written, connections closed.
    void Pass(double now);

private:
    static constexpr size_t kMaxConnections = 512;

    void Accept(int listenFd, SimKind kind, double now);
    // Reads what the client's socket holds and receives it.
    void ReadFrom(int fd, double now);
    void OnPayload(SimConnection& c, const std::string& payload);
    void OnMessage(SimConnection& c, const std::string& text);
    void Timers(double now);
    void Replay(double now);
    void Close(int fd, const std::string& why);

    SimOptions m_options;
    std::shared_ptr<const ServerCrypto> m_rsa;  // the server's RSA-1024 key pair
    PriceFeed m_feed;
    TradingBook m_stockBook;
    TradingBook m_futureBook;
    ConnectionMap m_connections;
    TradingDesk m_stockDesk;
    TradingDesk m_futureDesk;
    MarketDesk m_marketDesk;
    std::unique_ptr<ReplayFeed> m_replay;  // with --replay
    std::vector<std::string> m_replayBodies;
    std::shared_ptr<const std::string> m_replayEnd;  // the end marker's frame, once the replay is over
    int m_listen[3] = {-1, -1, -1};
    int m_port[3] = {0, 0, 0};
    int m_iNextId = 1;
    int m_iDropsLeft = 0;  // --drop-on: connections still to close on the code
    double m_dNextPrice = 0;
    double m_dNextMatch = 0;
};
