#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/FrameScanner.h"

enum class SimKind { Stock, Future, Market };
const char* KindName(SimKind kind);

// One client connection: the socket, bounded input and output buffers, frame scanning through the
// library's scanner, AES of the connection's session key, batching of what is sent in one pass of
// the loop, and the session state the desks keep about the client.
class SimConnection final : private FrameScanner::IPayloadSink {
public:
    // The largest plain message the client accepts encrypted: its decryption area is 4096 bytes.
    static constexpr size_t kMaxEncryptedMessage = 4095;
    static constexpr size_t kMaxInput = 1 << 20;       // buffered input without a whole frame
    static constexpr size_t kMaxOutput = 32u << 20;    // unsent output: a client this slow is dropped
    static constexpr size_t kMaxBatchEntries = 60000;  // the client inflates a batch into 64 KiB

    // strictEncryption: Open refuses plain payloads once the session key is on.
    SimConnection(int fd, SimKind kind, int id, bool compress, double now, bool strictEncryption = false);
    ~SimConnection();
    SimConnection(const SimConnection&) = delete;
    SimConnection& operator=(const SimConnection&) = delete;

    int Fd() const { return m_fd; }
    SimKind Kind() const { return m_kind; }
    int Id() const { return m_id; }
    double AcceptedAt() const { return m_dAcceptedAt; }
    std::string Name() const;  // "stock#3"

    // Takes bytes the client sent and appends each complete frame's payload. False when the input
    // without a whole frame overflowed.
    bool Feed(const char* data, size_t length, std::vector<std::string>& payloads);
    // Reads from the socket into `buffer`: the number of bytes read, 0 when nothing is there now,
    // -1 when the peer closed or the read failed.
    long Read(char* buffer, size_t size);

    // Queues one message, AES-encrypted when the session key is on. False (nothing queued) when it
    // is too long for the client's decryption area.
    bool Send(const std::string& message);
    // The longest message Send takes now.
    size_t MaxMessage() const;
    // Queues bytes as they are (flushes batched messages first to keep the order).
    void SendRaw(const std::string& bytes);
    // Queues frames made once for several connections (a replay pass) after everything queued so
    // far; the bytes are shared, not copied.
    void SendShared(std::shared_ptr<const std::string> frames);
    // Frames the messages queued in this pass (AppendFrames).
    void Flush();
    // Writes pending output; false on a write error or when the output overflowed. `now` (seconds,
    // monotonic) is when the client last took a byte if any was written.
    bool WriteOutput(double now);
    bool WantsWrite() const { return PendingOutput() != 0; }
    // Bytes queued and not yet written.
    size_t PendingOutput() const;
    // Seconds during which output was pending and the client took none of it (0 with nothing
    // pending), as of the last WriteOutput.
    double StalledFor(double now) const { return WantsWrite() ? now - m_dLastProgress : 0; }

    // Appends the frames of `messages` (payloads, consumed) to `out` in order. Batched: batch
    // frames of at most kMaxBatchEntries bytes of entries, a lone message or one too large for any
    // batch in a frame of its own. Otherwise a frame per message.
    static void AppendFrames(std::string& out, std::vector<std::string>& messages, bool batch);

    // Key exchange and AES.
    void SetSession(const std::string& key, const std::string& iv);
    void SetEncrypt(bool on) { m_bEncrypt = on; }
    bool Encrypted() const { return m_bEncrypt; }
    // The plain text of a received payload: decrypted when the key is on. A payload that cannot be
    // decrypted but reads as a plain message is taken as it is (a client may send one plain message
    // that crossed the key exchange), unless the connection is strict; nullopt otherwise.
    std::optional<std::string> Open(const std::string& payload) const;

    // Session state kept by the desks.
    bool keyPending = false;  // the server sent REPLY_PUBLIC_KEY and waits for SEND_KEY
    bool loggedIn = false;
    bool verified = false;  // passed the security verification on this connection
    bool closeAfterFlush = false;
    bool dropNow = false;      // --drop-on: closed once the input at hand has been read, unanswered
    bool loginSent = false;    // a login request arrived (any answer): the connection is not idle
    bool replayEnded = false;  // the replay's end marker was queued to this connection
    int deferredLoginId = -1;  // request id of a plain login dropped during the key exchange
    std::string userId, account;
    std::set<std::string> subscriptions;  // market: "EXCHANGE,CODE" keys
    int64_t dropped = 0;                  // messages not sent (too long)

private:
    void OnFramePayload(const uint8_t* payload, size_t length) override;
    void Queue(const std::string& payload);
    // Sends from bytes[sent]: 1 all written, 0 the socket is full, -1 an error.
    int WriteSome(const std::string& bytes, size_t& sent, bool& progress);

    int m_fd;
    SimKind m_kind;
    int m_id;
    bool m_bCompress;
    bool m_bStrict;
    double m_dAcceptedAt;
    double m_dLastProgress;  // when the client last took output, or had none pending
    std::string m_strIn;
    // Output in order: shared segments (with own output queued before them), then m_strOut.
    std::deque<std::shared_ptr<const std::string>> m_shared;
    size_t m_nSharedBytes = 0;  // in m_shared
    size_t m_nSharedSent = 0;   // of m_shared.front()
    std::string m_strOut;
    size_t m_nOutSent = 0;
    std::vector<std::string> m_batch;
    size_t m_nBatchBytes = 0;
    std::vector<std::string>* m_pPayloads = nullptr;
    bool m_bEncrypt = false;
    uint8_t m_key[32] = {};
    uint8_t m_iv[16] = {};
    bool m_bOverflow = false;
};
