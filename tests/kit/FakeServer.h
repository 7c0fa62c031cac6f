#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A loopback server for the tests: listens on 127.0.0.1 (a free port), accepts successive
// connections (the newest one is current), sends frames or raw bytes, reads the client's frames.
// What the client sends must be frames back to back: anything else is recorded as malformed (see
// Malformed()), so junk or a wrong closing byte from the client cannot pass unseen.
class FakeServer {
public:
    // Why the last ReadFrame returned.
    enum class ReadEnd { Frame, TimedOut, Closed, Malformed };

    FakeServer() = default;
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // receiveBuffer > 0: the accepted connections get that small a receive buffer, so that a
    // client's send buffer fills quickly while the server does not read.
    bool Start(int receiveBuffer = 0);
    uint16_t Port() const { return m_port; }
    std::string Address() const { return "tcp://127.0.0.1:" + std::to_string(m_port); }
    // Stops listening (connection attempts are refused; the current connection stays) and
    // listens again on the same port.
    void PauseListening();
    bool ResumeListening();

    // Waits for the next connection and makes it current.
    bool WaitForClient(int timeoutMs);
    bool SendRaw(std::string_view bytes);
    bool SendFrame(std::string_view payload);
    // The bytes one at a time with a pause of gapMs after each.
    bool SendSlowly(std::string_view bytes, int gapMs);
    // The next complete frame payload from the client; nullopt when none came in time, the client
    // closed the connection or the bytes are not a frame (LastEnd() tells which).
    std::optional<std::string> ReadFrame(int timeoutMs);
    ReadEnd LastEnd() const { return m_lastEnd; }
    // Reads (and drops) what the client sends until it closes the connection: true when it did
    // within the time, false on a time-out.
    bool WaitForClose(int timeoutMs);
    // The first bytes from the client that were not a well-formed frame ("" when there were none).
    const std::string& Malformed() const { return m_malformed; }
    // Closes the current connection (orderly), or resets it (RST).
    void CloseClient();
    void ResetClient();
    int ClientFd() const { return m_client; }

private:
    bool Listen();
    // A whole frame at the start of m_pending: 1 taken into `payload`, 0 not yet complete, -1 not
    // a frame.
    int TakeFrame(std::string& payload);

    int m_listen = -1;
    int m_client = -1;
    int m_receiveBuffer = 0;
    uint16_t m_port = 0;
    std::string m_pending;  // bytes read but not yet a whole frame
    std::string m_malformed;
    ReadEnd m_lastEnd = ReadEnd::Frame;
};
