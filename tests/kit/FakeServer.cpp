/*
 * Acts as a server on a loopback port for tests. It listens, accepts one client at a time, sends
 * raw bytes or length-framed payloads, and reads the client's frames out of a pending buffer.
 * Start picks a free port once; PauseListening and ResumeListening close and reopen the listening
 * socket on that same port. WaitForClient must succeed before any send or read, since those act on
 * the accepted socket. Every read records how it ended, so a frame, a timeout, a malformed stream
 * and a closed connection can be told apart.
 */
#include "kit/FakeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>


namespace {

// Uses the steady clock so deadlines do not move when the wall clock is changed.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FakeServer::~FakeServer() {
    if (m_client >= 0) ::close(m_client);
    if (m_listen >= 0) ::close(m_listen);
}

bool FakeServer::Start(int receiveBuffer) {
    m_receiveBuffer = receiveBuffer;
    // Port 0 lets the system pick a free port; Listen stores the chosen port, and later calls to
    // Listen reuse it.
    m_port = 0;
    return Listen();
}

bool FakeServer::Listen() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listen: accepted sockets inherit it (and the window it implies).
    if (m_receiveBuffer > 0) ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof m_receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On the first call m_port is 0. After PauseListening it holds the earlier port, so the server
    // returns where the client expects it.
    addr.sin_port = htons(m_port);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    if (::listen(m_listen, 16) != 0) return false;
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    // Reads back the port that binding actually chose.
    m_port = ntohs(addr.sin_port);
    return true;
}

void FakeServer::PauseListening() {
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
}

bool FakeServer::ResumeListening() {
    // Reopens only when paused, so calling this while already listening keeps the current socket.
    return m_listen >= 0 || Listen();
}

bool FakeServer::WaitForClient(int timeoutMs) {
    pollfd p{m_listen, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    // A new client replaces the old one, and the old client's pending bytes are dropped so they
    // are not read as the new client's frames.
    if (m_client >= 0) ::close(m_client);
    m_client = fd;
    m_pending.clear();
    return true;
}

bool FakeServer::SendRaw(std::string_view bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may write fewer bytes than asked, so the loop continues from the offset.
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE.
        const ssize_t n = ::send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool FakeServer::SendSlowly(std::string_view bytes, int gapMs) {
    // Sends one byte per call with a pause between, so the client receives the data split across
    // many reads.
    for (char c : bytes) {
        if (!SendRaw(std::string_view(&c, 1))) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
    return true;
}

bool FakeServer::SendFrame(std::string_view payload) {
    // Written here rather than with MessageBuilder::Frame: the fake server links nothing of the
    // library (the ABI program uses it beside the shared library).
    std::string frame = "{(len=" + std::to_string(payload.size()) + ")";
    // For example, the payload "abc" goes out as "{(len=3)abc}".
    frame.append(payload.data(), payload.size());
    frame += '}';
    return SendRaw(frame);
}

// Returns 1 with a frame removed, 0 when more bytes are needed, and -1 when the bytes cannot start
// a frame. For "{(len=3)abc}", the digits stop at 7 on ')', end is 11, byte 11 is '}', the payload
// is "abc" and 12 bytes are erased.
int FakeServer::TakeFrame(std::string& payload) {
    static constexpr std::string_view kOpen = "{(len=";
    // Compares only as much of the prefix as has arrived, so a partial "{(le" waits for more bytes
    // instead of failing.
    const size_t known = std::min(m_pending.size(), kOpen.size());
    if (m_pending.compare(0, known, kOpen.substr(0, known)) != 0) return -1;
    if (m_pending.size() <= kOpen.size()) return 0;
    size_t at = kOpen.size();
    size_t length = 0;
    while (at < m_pending.size() && m_pending[at] >= '0' && m_pending[at] <= '9') {
        length = length * 10 + static_cast<size_t>(m_pending[at] - '0');
        if (++at - kOpen.size() > 9) return -1;  // no client frame is that long
    }
    if (at == m_pending.size()) return 0;
    if (at == kOpen.size() || m_pending[at] != ')') return -1;
    const size_t end = at + 1 + length;  // the closing byte
    if (m_pending.size() <= end) return 0;
    if (m_pending[end] != '}') return -1;
    payload = m_pending.substr(at + 1, length);
    m_pending.erase(0, end + 1);
    return 1;
}

std::optional<std::string> FakeServer::ReadFrame(int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        std::string payload;
        const int taken = TakeFrame(payload);
        if (taken > 0) {
            m_lastEnd = ReadEnd::Frame;
            return payload;
        }
        if (taken < 0) {
            // Keeps only the first malformed sample, at most 64 bytes, and clears the buffer
            // because framing cannot resume.
            if (m_malformed.empty()) m_malformed = m_pending.substr(0, 64);
            m_pending.clear();
            m_lastEnd = ReadEnd::Malformed;
            return std::nullopt;
        }
        const int64_t left = deadline - NowMs();
        // TimedOut is the default result for the waits below; the closed checks override it.
        m_lastEnd = ReadEnd::TimedOut;
        if (m_client < 0) {
            m_lastEnd = ReadEnd::Closed;
            return std::nullopt;
        }
        if (left <= 0) return std::nullopt;
        pollfd p{m_client, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
        char buf[65536];
        const ssize_t n = ::recv(m_client, buf, sizeof buf, 0);
        if (n <= 0) {
            m_lastEnd = ReadEnd::Closed;
            return std::nullopt;
        }
        m_pending.append(buf, static_cast<size_t>(n));
    }
}

bool FakeServer::WaitForClose(int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        const int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        // Any frames read while waiting are discarded.
        ReadFrame(static_cast<int>(left));
        if (m_lastEnd == ReadEnd::Closed) return true;
    }
}

void FakeServer::CloseClient() {
    if (m_client >= 0) ::close(m_client);
    m_client = -1;
}

void FakeServer::ResetClient() {
    if (m_client < 0) return;
    // Turning linger on with a zero timeout makes close send a reset instead of an orderly
    // shutdown.
    linger l{1, 0};
    ::setsockopt(m_client, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(m_client);
    m_client = -1;
}
