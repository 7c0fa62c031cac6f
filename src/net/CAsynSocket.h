#pragma once

#include <netinet/in.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/CDynBuffer.h"
#include "foundation/CLockBool.h"
#include "foundation/CLogFile.h"
#include "net/FrameScanner.h"

// The liveness rules (net/Liveness.h) are used only by the .cpp: the layers above, which all include
// this header, are not rebuilt when they change.
namespace Liveness {
struct Link;
struct Settings;
}  // namespace Liveness

// Thrown inside the receive loop to end a connection; never leaves ReceiveData.
struct NetException {
    const char* m_pText;
};

// The socket layer of every API object: server address, TCP connection, receive thread with its
// connection cycle (reconnecting every 10 seconds), frame sending and liveness.
//
// Threads: the receive thread runs ThreadProc, ReceiveData and every virtual On... below. SendFrame
// and SendFrameFrom may be called from any thread; one send lock makes each frame one unit on the
// wire (and, with SendFrameFrom, the writing of its payload one step with its send). Only the
// receive thread (or a stopper after joining it) closes the descriptor; a failing sender on another
// thread shuts it down and leaves the close to the connection cycle.
//
// Error code (m_lErrorCode): set by a failed receive, send or wait (4003 to 4008), cleared by every
// successful send or receive and at each connection attempt. The receive loop ends the connection
// when it finds it set, and OnSocketDisconnect reports the value it holds then.
//
// What the application's event handlers throw (out of OnSocketConnect, OnSocketDisconnect,
// OnSocketHeartBeat or the message handling) is logged as "客户代码异常" and dropped.
//
// Time: the liveness rules (Liveness::Next) and the link's times read the object's clock, and the
// waits read the object's timing values, both from the Platform the object was made with (the
// real clock and the production constants unless a test hands in its own). The layers above
// change the connection's state only through the operations below (MarkLoginAnswered,
// SetHeartBeatSettings, ...).
//
// A derived class must stop the receive thread (StopReceiveThread) in its own destructor: the
// thread calls its overrides, which are gone once this destructor runs.
class CAsynSocket : public CLogFile {
public:
    static constexpr int64_t kRecvBufferSize = 4194304;
    // A read of at least this many bytes is followed by the next read at once, without a wait.
    static constexpr ssize_t kReadFirstAfter = 16384;
    // Received anywhere in the byte stream, this text ends the receive thread for good.
    static constexpr const char* kForcedLogout = "FORCE_LOGOUT";

    explicit CAsynSocket(const Platform& platform = Platform::Real());
    ~CAsynSocket() override;

    // "scheme://a.b.c.d:port"; anything else leaves the address unchanged (see the .cpp).
    void RegisterServer(const std::string& address);
    // Allocates the receive buffer and starts the receive thread.
    bool CreateInstance();
    // One connection attempt (receive thread).
    bool ConnectServer();
    // The connection cycle; returns 0 when the thread ends.
    int ThreadProc();
    // The receive loop of one connection.
    void ReceiveData();

    // Frames `data` and sends it whole, waiting for room in the send buffer for at most the send
    // wait (5 seconds). Returns the frame's byte count, 0 when the peer closed, or -1 (not
    // connected, too long, a socket error, or the buffer stayed full: the connection is then given
    // up with 4005).
    int SendFrame(const unsigned char* data, long length);

    // Writes one frame's payload straight into the frame, under the send lock (see SendFrameFrom).
    class IFramePayload {
    public:
        // Writes the payload into `out` (room for `capacity` bytes) and returns its length, or -1
        // to send nothing. Runs with the send lock held: it must not send, log or wait.
        virtual long WritePayload(uint8_t* out, size_t capacity) = 0;

    protected:
        ~IFramePayload() = default;
    };
    // One send step under the send lock: `payload` writes the payload into the frame, and the
    // frame goes out (as SendFrame sends it) before any other frame. Whatever the writer reads or
    // changes under the lock (the session key) is therefore what this frame, and every later one,
    // goes out with. The writer is called even when not connected (the result is then -1).
    // Returns as SendFrame does; -1 without sending when the writer returns -1.
    int SendFrameFrom(IFramePayload& payload);

    // The bytes of one outgoing frame, owned by the thread that sends it (a local): room for the
    // header, then the payload, so that a message written at Payload() goes out from where it was
    // written, the header put right in front of it. Not zeroed: only what is written is touched.
    class OutFrame {
    public:
        // Room for the longest header ("{(len=32748)", 12 bytes), rounded up.
        static constexpr size_t kHeaderRoom = 16;
        // Bytes a message text may take at Payload() (a text of kPayloadRoom bytes or more is
        // never sent); more than a frame's payload, so that a text too long to send is still held
        // whole for its log line.
        static constexpr size_t kPayloadRoom = 32768;

        // Past the payload room: what a writer of 16-byte blocks may write over beyond its text.
        static constexpr size_t kSlack = 16;

        // The bytes are left as they are: a writer fills what it sends, and zero-filling 32 KiB for
        // every request would cost more than writing the message.
        // cppcheck-suppress uninitMemberVar
        OutFrame() {}
        uint8_t* Payload() { return m_bytes + kHeaderRoom; }

    private:
        friend class CAsynSocket;
        alignas(64) uint8_t m_bytes[kHeaderRoom + kPayloadRoom + kSlack];
    };
    // SendFrameFrom in a frame the caller holds: the writer is handed frame.Payload(), where the
    // caller may have written the payload's text already (the writer then seals it in place).
    int SendFrameIn(OutFrame& frame, IFramePayload& payload);

    // Stops the receive thread. From an application thread: sets the stop flag, shuts the socket
    // down, joins the thread, closes the socket; returns true. From the receive thread itself (an
    // event handler): sets the stop flag, shuts the socket down and arranges for OnDeferredRelease
    // to run on that thread once it has left the connection cycle; returns false.
    bool StopReceiveThread();
    bool OnReceiveThread() const;

    // Socket-layer operations implemented above this layer.
    virtual int OnProcessRecv() = 0;
    virtual void OnResetSystem() = 0;
    virtual void OnSendHeartBeat() = 0;
    virtual void OnSocketConnect() = 0;
    virtual void OnSocketDisconnect() = 0;
    virtual void OnSocketHeartBeat(long long seconds) = 0;
    virtual void OnSocketCommand(unsigned char* message, long length) = 0;
    // Runs on the receive thread after it left the cycle, when StopReceiveThread was called from
    // that thread; the override finishes the release (and may delete the object).
    virtual void OnDeferredRelease() {}

    // The state of the connection, for the layers above and for diagnostics (any thread).
    int64_t ErrorCode() const { return m_lErrorCode.load(); }
    int64_t SocketErrno() const { return m_lSocketErrno.load(); }
    bool Connected() const { return m_bConnected; }
    uint64_t ServerIp() const { return m_lServerIp.load(); }
    uint16_t ServerPort() const { return m_usServerPort.load(); }
    bool ReceiveThreadStarted() const { return m_pThread != nullptr; }

    // A login answer arrived on this connection: the login wait ends and the heartbeats start.
    // Cleared again at every new connection.
    void MarkLoginAnswered();
    // The heartbeat timeout (whole idle seconds) and whether unanswered heartbeats are counted.
    void SetHeartBeatSettings(int64_t timeoutSec, bool check);
    // After the receive thread has stopped: frees the receive buffer, forgets the server address
    // and puts the heartbeat timeout back to its default.
    void ReleaseSocketState();

    // Internal entry for the test suites and benchmarks (not exported, not in the public header):
    // hands `data` to the receive pipeline on the calling thread exactly as successful reads would
    // (liveness state, receive buffer, OnProcessRecv, overflow discard), in pieces of at most the
    // buffer's free room. Only for an object whose receive thread does not run and whose receive
    // buffer is allocated (AllocateReceiveBuffer). Returns false when the bytes held "FORCE_LOGOUT".
    bool ReceiveForTest(const uint8_t* data, size_t length);

protected:
    // Runs code that calls into the application (an event handler, or the handling of received
    // messages, which raises events): what it throws is logged as "客户代码异常" and dropped, so
    // the receive thread goes on as if the code had returned. The one place where what the
    // application throws is caught. Returns false when something was thrown.
    template <class F>
    bool RunApplicationCode(F&& code) {
        try {
            code();
            return true;
        } catch (...) {
            RecordActionLog("客户代码异常");
            return false;
        }
    }

    // Cuts the complete frames at the front of the receive buffer (FrameScanner), hands each
    // payload to `sink` and keeps the rest; returns the bytes left. What OnProcessRecv does.
    int CutFrames(FrameScanner::IPayloadSink& sink);

    bool AllocateReceiveBuffer();
    void LoseConnection(int64_t errorCode);  // sets the code, closes the socket, sets the code again
    void CloseSocket();  // shuts m_iSocket down, closes it under the send lock, sets it to -1

    // The object's clock and timing values (its Platform's).
    const Platform& Clock() const { return Machine(); }
    TimingValues Timing() const { return Machine().Timing(); }

    // Received bytes not yet handed on: OnProcessRecv cuts frames from its front (receive thread).
    CDynBuffer m_bufRecv;

private:
    // The link as the liveness rules see it, and the settings they apply, at this moment.
    Liveness::Link LinkNow() const;
    Liveness::Settings LivenessSettings(const TimingValues& timing) const;
    // The handling of `n` > 0 bytes just read into the free end of m_bufRecv: the forced logout
    // test, the liveness state, OnProcessRecv. Returns false after "FORCE_LOGOUT".
    bool HandleReceived(size_t n);
    // Whether these bytes hold "FORCE_LOGOUT", alone or joined to the end of the previous read;
    // keeps their end for the next read.
    bool SeesForcedLogout(const uint8_t* data, size_t n);
    // Sends the frame in `parts` (`total` bytes) with the send lock held: the bounded wait for room,
    // the error code and the link's times. Returns the frame's byte count, 0 or -1.
    int SendLocked(const iovec* parts, int count, size_t total);
    // After a successful send or receive: the error code and errno are 0.
    void ClearErrors();

    // Applies one of the link's state changes (a Liveness function) under m_mtxLink.
    template <class Change>
    void ChangeLink(Change&& change);

    CLockBool m_bConnected;
    CLockBool m_bStop;
    // m_bWriteLog lives in CLogFile.
    // The link as the liveness rules see it: login answered, connection and last activity times
    // (microseconds of the object's clock), heartbeats left. Changed only by the Liveness functions,
    // under m_mtxLink (senders on any thread and the receive thread both change it). Held apart, so
    // that this header need not include the rules.
    const std::unique_ptr<Liveness::Link> m_pLink;
    mutable std::mutex m_mtxLink;
    sockaddr_in m_addrServer{};
    std::atomic<int> m_iSocket{-1};
    std::unique_ptr<std::thread> m_pThread;
    std::atomic<int64_t> m_lHeartBeatTimeout{86400};
    std::atomic<bool> m_bHeartBeatCheck{true};
    std::atomic<int64_t> m_lErrorCode{0};
    std::atomic<int64_t> m_lSocketErrno{0};
    std::atomic<int64_t> m_lReconnectCount{0};
    std::atomic<uint64_t> m_lServerIp{0};
    std::atomic<uint16_t> m_usServerPort{0};

    // Seconds of the real-time clock at the last CreateInstance of any object of the process.
    static std::atomic<int64_t> m_lTimeCreate;

    // One frame at a time; also held while the descriptor is set, shut down for a stop, or closed,
    // so that no sender uses a number that is being closed.
    std::mutex m_mtxSend;
    std::atomic<bool> m_bReleaseOnExit{false};
    std::atomic<std::thread::id> m_idThread{};
    // The end of the previous read, so that "FORCE_LOGOUT" split between two reads is seen too
    // (receive thread only; emptied at each connection).
    char m_szReadTail[11] = {};
    size_t m_nReadTail = 0;
};
