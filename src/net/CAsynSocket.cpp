#include "net/CAsynSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "net/FrameScanner.h"
#include "net/Liveness.h"

std::atomic<int64_t> CAsynSocket::m_lTimeCreate{0};

namespace {

bool Transient(int error) {
    return error == EINTR || error == EAGAIN || error == EINPROGRESS || error == EWOULDBLOCK;
}

void SleepMs(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

constexpr const char* kForceLogout = CAsynSocket::kForcedLogout;
constexpr size_t kForceLength = std::char_traits<char>::length(CAsynSocket::kForcedLogout);

}  // namespace

CAsynSocket::CAsynSocket(const Platform& platform)
    : CLogFile(platform), m_pLink(std::make_unique<Liveness::Link>()) {}

template <class Change>
void CAsynSocket::ChangeLink(Change&& change) {
    std::lock_guard<std::mutex> lock(m_mtxLink);
    change(*m_pLink);
}

CAsynSocket::~CAsynSocket() {
    if (m_pThread && m_pThread->joinable()) {
        if (OnReceiveThread()) {
            m_pThread->detach();
        } else {
            m_bStop = true;
            const int fd = m_iSocket.load();
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
            m_pThread->join();
        }
    }
    CloseSocket();
}

void CAsynSocket::MarkLoginAnswered() {
    ChangeLink([](Liveness::Link& link) { Liveness::LoginAnswered(link); });
}

void CAsynSocket::SetHeartBeatSettings(int64_t timeoutSec, bool check) {
    m_lHeartBeatTimeout = timeoutSec;
    m_bHeartBeatCheck = check;
}

void CAsynSocket::ReleaseSocketState() {
    m_bufRecv.Destroy();
    m_lServerIp = 0;
    m_usServerPort = 0;
    m_lHeartBeatTimeout = 86400;
}

void CAsynSocket::RegisterServer(const std::string& address) {
    RecordActionLog("RegisterServer : " + address);
    const size_t slashes = address.find("//");
    if (slashes == std::string::npos) return;
    const std::string rest = address.substr(slashes + 2);
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) return;
    const std::string host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    in_addr addr{};
    if (inet_pton(AF_INET, host.c_str(), &addr) == 1) {
        m_lServerIp = addr.s_addr;
    } else {
        // Host names are not resolved: the address becomes 255.255.255.255 and every connection
        // attempt fails. Say so now rather than leave only failed connects in the log.
        m_lServerIp = 4294967295u;
        RecordError("RegisterServer : '%s' is not a dotted IPv4 address; host names are not resolved",
                    host.c_str());
    }
    const long portValue = std::strtol(port.c_str(), nullptr, 10);
    m_usServerPort = static_cast<uint16_t>(portValue);
    if (portValue < 0 || portValue > 65535)
        RecordError("RegisterServer : port %ld is out of range; cut to 16 bits it is %u", portValue,
                    static_cast<unsigned>(m_usServerPort.load()));
}

bool CAsynSocket::CreateInstance() {
    m_bStop = false;
    const TimingValues timing = Timing();
    // The spacing is kept across all objects of the process, so it reads the real clock.
    const int64_t now = static_cast<int64_t>(time(nullptr));
    if (now - m_lTimeCreate.load() < timing.createSpacingSec) {
        RecordActionLog("连续创建等待");
        SleepMs(timing.createWaitMs);
    }
    m_lTimeCreate = static_cast<int64_t>(time(nullptr));
    RecordActionLog("创建接收缓冲区");
    if (!AllocateReceiveBuffer()) return false;
    RecordActionLog("启动接收线程");
    m_pThread = std::make_unique<std::thread>([this] {
        m_idThread = std::this_thread::get_id();
        ThreadProc();
        if (m_bReleaseOnExit) {
            m_pThread->detach();
            OnDeferredRelease();  // may delete this object: nothing after it touches a member
        }
    });
    return true;
}

bool CAsynSocket::ConnectServer() {
    ++m_lReconnectCount;
    char text[128];
    std::snprintf(text, sizeof text, "ReconnectCount = %d", static_cast<int>(m_lReconnectCount.load()));
    RecordLinkLog(text);

    RecordLinkLog("CreateSocket");
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        RecordLinkError("Socket errno=%d", errno);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxSend);
        m_iSocket = fd;
    }
    const int size = static_cast<int>(kRecvBufferSize);
    RecordLinkLog("SetSendBuffer");
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) != 0) {
        RecordLinkError("Sndbuf errno=%d", errno);
        return false;
    }
    RecordLinkLog("SetRecvBuffer");
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0) {
        RecordLinkError("Rcvbuf errno=%d", errno);
        return false;
    }
    m_addrServer = sockaddr_in{};
    m_addrServer.sin_family = AF_INET;
    m_addrServer.sin_port = htons(m_usServerPort.load());
    m_addrServer.sin_addr.s_addr = static_cast<uint32_t>(m_lServerIp.load() & 0xffffffffu);
    RecordLinkLog("ConnectServer");
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&m_addrServer), sizeof m_addrServer) != 0) {
        RecordLinkError("Connect errno=%d", errno);
        return false;
    }
    RecordLinkLog("NonBlocking");
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        RecordLinkError("nonblocking errno=%d", errno);
        return false;
    }
    RecordLinkLog("GetSockName");
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
        RecordLinkError("getsockname errno=%d", errno);
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(&local.sin_addr.s_addr);
    std::snprintf(text, sizeof text, "LocalIP = %d.%d.%d.%d:%d", b[0], b[1], b[2], b[3], ntohs(local.sin_port));
    RecordLinkLog(text);
    const int64_t now = Clock().NowUs();
    ChangeLink([now](Liveness::Link& link) { Liveness::Connected(link, now); });
    return true;
}

// The read found the connection lost. A request sent by another thread while this one waits for
// the send lock in CloseSocket clears the error code when its send succeeds (the peer's close is
// not yet known to the sender), so the code is set again once the socket is closed: the loop must
// end now, not sit on a closed socket until a heartbeat fails.
void CAsynSocket::LoseConnection(int64_t errorCode) {
    m_lErrorCode = errorCode;
    CloseSocket();
    m_lErrorCode = errorCode;
}

void CAsynSocket::CloseSocket() {
    std::lock_guard<std::mutex> lock(m_mtxSend);
    const int fd = m_iSocket.exchange(-1);
    if (fd >= 0) ::close(fd);
}

int CAsynSocket::ThreadProc() {
    for (;;) {
        if (m_bStop) {
            ChangeLink([](Liveness::Link& link) { Liveness::Attempting(link); });
            m_bStop = false;
            m_bConnected = false;
            m_lErrorCode = 0;
            m_lSocketErrno = 0;
            m_lReconnectCount = 0;
            return 0;
        }
        m_lErrorCode = 0;
        m_lSocketErrno = 0;
        m_bConnected = false;
        ChangeLink([](Liveness::Link& link) { Liveness::Attempting(link); });
        OnResetSystem();
        if (ConnectServer() && !m_bStop) {
            m_bConnected = true;
            RunApplicationCode([this] { OnSocketConnect(); });
            ReceiveData();
        }
        m_bConnected = false;
        CloseSocket();
        const int64_t wait = Timing().reconnectWaitMs;
        for (int64_t waited = 0; waited < wait && !m_bStop;) {
            const int64_t step = wait - waited < 200 ? wait - waited : 200;
            SleepMs(step);
            waited += step;
        }
        // A stop requested while waiting ends the thread at the top of the loop.
    }
}

Liveness::Link CAsynSocket::LinkNow() const {
    std::lock_guard<std::mutex> lock(m_mtxLink);
    return *m_pLink;
}

Liveness::Settings CAsynSocket::LivenessSettings(const TimingValues& timing) const {
    Liveness::Settings settings;
    settings.heartBeatTimeoutSec = m_lHeartBeatTimeout.load();
    settings.heartBeatCheck = m_bHeartBeatCheck.load();
    settings.loginWaitUs = timing.loginWaitMs * 1000;
    return settings;
}

void CAsynSocket::ReceiveData() {
    try {
        const int64_t start = Clock().NowUs();
        ChangeLink([start](Liveness::Link& link) { Liveness::Active(link, start); });
        m_nReadTail = 0;
        bool readAgain = false;  // the last read was large: read before waiting
        for (;;) {
            if (m_bStop) return;
            const int fd = m_iSocket.load();
            const TimingValues timing = Timing();
            const int64_t waitMs = timing.selectWaitMs;
            int ready = 0;
            int waitErrno = 0;
            // While data streams in (the last read was large), more is there by the time the last
            // read is handled: the read goes first, without a wait before it, one system call per
            // read. The wait comes back once a read finds nothing or little.
            const bool readFirst = readAgain && fd >= 0;
            readAgain = false;
            if (readFirst) {
                ready = 1;
            } else if (fd >= 0) {
                pollfd p{fd, POLLIN, 0};
                ready = ::poll(&p, 1, static_cast<int>(waitMs));
                if (ready < 0) waitErrno = errno;
            } else {
                SleepMs(waitMs);
            }
            if (m_bStop) return;
            if (m_lErrorCode.load() != 0) throw NetException{"发送异常"};
            if (ready < 0) {
                m_lSocketErrno = waitErrno;
                if (!Transient(waitErrno)) {
                    m_lErrorCode = 4007;
                    throw NetException{"选择异常"};
                }
            } else if (ready > 0) {
                const int64_t room = m_bufRecv.Free();
                uint8_t* at = m_bufRecv.Data() + m_bufRecv.Length();
                const ssize_t n = ::recv(fd, at, static_cast<size_t>(room), MSG_NOSIGNAL);
                const int readErrno = errno;
                if (n > 0) {
                    readAgain = n >= kReadFirstAfter;
                    if (!HandleReceived(static_cast<size_t>(n))) continue;
                } else if (n < 0 && readFirst && (readErrno == EAGAIN || readErrno == EWOULDBLOCK)) {
                    // Nothing came after all: as a wait that found nothing, the loop goes on and waits.
                } else if (n < 0) {
                    m_lSocketErrno = readErrno;
                    if (Transient(readErrno)) {
                        m_lErrorCode = 0;
                        const int64_t when = Clock().NowUs();
                        ChangeLink([when](Liveness::Link& link) { Liveness::Active(link, when); });
                    } else {
                        LoseConnection(4003);
                    }
                } else if (room > 0) {
                    m_lSocketErrno = readErrno;
                    LoseConnection(4004);
                }
                if (m_lErrorCode.load() != 0) throw NetException{"接收异常"};
            }
            const int64_t now = Clock().NowUs();
            const Liveness::Step step = Liveness::Next(now, LinkNow(), LivenessSettings(timing));
            switch (step.action) {
                case Liveness::Action::Nothing:
                    break;
                case Liveness::Action::SendHeartBeat: {
                    ChangeLink([&step, now](Liveness::Link& link) { Liveness::HeartBeatSent(link, step, now); });
                    OnSendHeartBeat();
                    if (step.counted) {
                        const int64_t idle = step.idleSeconds;
                        RunApplicationCode([this, idle] { OnSocketHeartBeat(idle); });
                    }
                    break;
                }
                case Liveness::Action::GiveUpNoLogin:
                    m_lSocketErrno = 0;
                    m_lErrorCode = step.errorCode;
                    throw NetException{"服务器无响应"};
                case Liveness::Action::GiveUpNoAnswer:
                    throw NetException{"心跳异常"};
            }
        }
    } catch (const NetException& e) {
        RecordActionLog(e.m_pText);
        if (!m_bStop && m_bConnected) RunApplicationCode([this] { OnSocketDisconnect(); });
    } catch (...) {
        RecordActionLog("未知异常");
    }
}

bool CAsynSocket::SeesForcedLogout(const uint8_t* data, size_t n) {
    static_assert(sizeof m_szReadTail == kForceLength - 1, "the tail holds all but one byte of the text");
    bool found = FrameScanner::Contains(data, n, kForceLogout);
    if (!found && m_nReadTail > 0) {
        char joined[2 * kForceLength];
        const size_t head = n < kForceLength - 1 ? n : kForceLength - 1;
        std::memcpy(joined, m_szReadTail, m_nReadTail);
        std::memcpy(joined + m_nReadTail, data, head);
        found = memmem(joined, m_nReadTail + head, kForceLogout, kForceLength) != nullptr;
    }
    constexpr size_t room = sizeof m_szReadTail;
    if (n >= room) {
        std::memcpy(m_szReadTail, data + n - room, room);
        m_nReadTail = room;
    } else {
        const size_t keep = m_nReadTail < room - n ? m_nReadTail : room - n;
        std::memmove(m_szReadTail, m_szReadTail + m_nReadTail - keep, keep);
        std::memcpy(m_szReadTail + keep, data, n);
        m_nReadTail = keep + n;
    }
    return found;
}

bool CAsynSocket::HandleReceived(size_t n) {
    const uint8_t* at = m_bufRecv.Data() + m_bufRecv.Length();
    if (SeesForcedLogout(at, n)) {
        // The thread ends without an event and never reconnects: the log says why it went quiet.
        RecordActionLog("收到服务器强制退出(FORCE_LOGOUT)，接收线程结束，不再重连");
        m_bStop = true;
        return false;
    }
    ClearErrors();
    const int64_t now = Clock().NowUs();
    ChangeLink([now](Liveness::Link& link) { Liveness::DataSeen(link, now); });
    m_bufRecv.SetLength(m_bufRecv.Length() + static_cast<int64_t>(n));
    // Each message is guarded on its own further up (the others of the read are still handled);
    // what escapes the frame handling itself drops what was buffered.
    if (!RunApplicationCode([this] { OnProcessRecv(); })) m_bufRecv.SetLength(0);
    // What is left fills the whole buffer and can never complete: discard it.
    if (m_bufRecv.Length() >= m_bufRecv.Capacity()) m_bufRecv.SetLength(0);
    return true;
}

bool CAsynSocket::ReceiveForTest(const uint8_t* data, size_t length) {
    while (length > 0) {
        const size_t room = static_cast<size_t>(m_bufRecv.Free());
        if (room == 0) return true;  // no buffer
        const size_t n = length < room ? length : room;
        std::memcpy(m_bufRecv.Data() + m_bufRecv.Length(), data, n);
        if (!HandleReceived(n)) return false;
        data += n;
        length -= n;
    }
    return true;
}

int CAsynSocket::CutFrames(FrameScanner::IPayloadSink& sink) {
    const size_t consumed = FrameScanner::Scan(m_bufRecv.Data(), static_cast<size_t>(m_bufRecv.Length()), sink);
    m_bufRecv.Consume(static_cast<int64_t>(consumed));
    return static_cast<int>(m_bufRecv.Length());
}

bool CAsynSocket::AllocateReceiveBuffer() {
    m_bufRecv.Destroy();
    return m_bufRecv.Allocate(kRecvBufferSize);
}

int CAsynSocket::SendFrame(const unsigned char* data, long length) {
    if (!m_bConnected || length < 0 || static_cast<size_t>(length) > FrameScanner::kMaxSendPayload) return -1;
    char header[32];
    const size_t headerLength = FrameScanner::WriteHeader(header, static_cast<size_t>(length));
    const size_t total = headerLength + static_cast<size_t>(length) + 1;
    // A frame of up to 4 KiB (every request but the longest) is put together and goes out with
    // send(): copying it costs less than handing the kernel three pieces with sendmsg().
    char whole[4096];
    iovec parts[3] = {{header, headerLength},
                      {const_cast<unsigned char*>(data), static_cast<size_t>(length)},
                      {const_cast<char*>("}"), 1}};
    int count = 3;
    if (total <= sizeof whole) {
        std::memcpy(whole, header, headerLength);
        if (length > 0) std::memcpy(whole + headerLength, data, static_cast<size_t>(length));
        whole[total - 1] = '}';
        parts[0] = {whole, total};
        count = 1;
    }
    // One lock: a frame is one unit on the wire, whichever threads send.
    std::lock_guard<std::mutex> lock(m_mtxSend);
    return SendLocked(parts, count, total);
}

int CAsynSocket::SendFrameFrom(IFramePayload& payload) {
    OutFrame frame;
    return SendFrameIn(frame, payload);
}

int CAsynSocket::SendFrameIn(OutFrame& frame, IFramePayload& payload) {
    static_assert(OutFrame::kHeaderRoom >= 12, "room for the longest header of a sent frame");
    static_assert(OutFrame::kPayloadRoom > FrameScanner::kMaxSendPayload, "room for a whole payload and its '}'");
    uint8_t* const at = frame.Payload();
    std::lock_guard<std::mutex> lock(m_mtxSend);
    const long length = payload.WritePayload(at, FrameScanner::kMaxSendPayload);
    if (length < 0 || static_cast<size_t>(length) > FrameScanner::kMaxSendPayload || !m_bConnected) return -1;
    // The header goes right in front of the payload: the frame is one piece, written once.
    uint8_t* const begin = at - FrameScanner::WriteHeaderBefore(at, static_cast<size_t>(length));
    at[length] = '}';
    const size_t total = static_cast<size_t>(at + length + 1 - begin);
    const iovec whole{begin, total};
    return SendLocked(&whole, 1, total);
}

int CAsynSocket::SendLocked(const iovec* parts, int partCount, size_t total) {
    const int fd = m_iSocket.load();
    size_t sent = 0;
    int64_t deadline = 0;  // set when a short write first needs one: most frames go in one call
    int failure = 0;       // 0 none, 1 error, 2 zero bytes
    int sendErrno = 0;
    while (sent < total) {
        // Skip what is already on the wire.
        iovec rest[3];
        int count = 0;
        size_t skip = sent;
        for (int i = 0; i < partCount; ++i) {
            const iovec& part = parts[i];
            if (skip >= part.iov_len) {
                skip -= part.iov_len;
                continue;
            }
            rest[count].iov_base = static_cast<char*>(part.iov_base) + skip;
            rest[count].iov_len = part.iov_len - skip;
            skip = 0;
            ++count;
        }
        msghdr msg{};
        msg.msg_iov = rest;
        msg.msg_iovlen = static_cast<size_t>(count);
        ssize_t n = -1;
        if (fd >= 0)
            n = count == 1 ? ::send(fd, rest[0].iov_base, rest[0].iov_len, MSG_NOSIGNAL)
                           : ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        sendErrno = fd >= 0 ? errno : EBADF;
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            failure = 2;
            break;
        }
        if (!Transient(sendErrno)) {
            failure = 1;
            break;
        }
        // The send buffer is full. Wait for room, but only for a bounded time: a peer that
        // stopped reading must not hold this caller (and every other sender) for ever. When the
        // time is up the connection is given up (4005) and the connection cycle reconnects.
        // A stop request (Release) ends the wait at once. This bounds a blocking wait, so it reads
        // the real clock whatever clock the object's protocol logic reads.
        if (deadline == 0) deadline = Platform::Real().NowMs() + Timing().sendCompleteMs;
        const int64_t left = deadline - Platform::Real().NowMs();
        if (left <= 0 || m_bStop) {
            failure = 1;
            sendErrno = ETIMEDOUT;
            break;
        }
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
    }
    if (failure == 0) {
        // Cleared only when set: a store to a shared atomic costs more than the send's other work.
        ClearErrors();
        const int64_t now = Clock().NowUs();
        ChangeLink([now](Liveness::Link& link) { Liveness::Active(link, now); });
        return static_cast<int>(total);
    }
    m_lSocketErrno = sendErrno;
    m_lErrorCode = failure == 2 ? 4006 : 4005;
    // The receive thread may be waiting on this descriptor: shut it down and let that thread
    // close it, so the number is never reused under it.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    return failure == 2 ? 0 : -1;
}

void CAsynSocket::ClearErrors() {
    // The same values as two plain stores of 0, but a store is made only where a value is set:
    // seen from another thread this is the order "cleared, then set again" or "set after".
    if (m_lSocketErrno.load(std::memory_order_relaxed) != 0) m_lSocketErrno = 0;
    if (m_lErrorCode.load(std::memory_order_relaxed) != 0) m_lErrorCode = 0;
}

bool CAsynSocket::OnReceiveThread() const {
    return m_pThread != nullptr && m_idThread.load() == std::this_thread::get_id();
}

bool CAsynSocket::StopReceiveThread() {
    m_bStop = true;
    {
        std::lock_guard<std::mutex> lock(m_mtxSend);
        const int fd = m_iSocket.load();
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    if (OnReceiveThread()) {
        m_bReleaseOnExit = true;
        return false;
    }
    if (m_pThread && m_pThread->joinable()) m_pThread->join();
    m_pThread.reset();
    CloseSocket();
    return true;
}
