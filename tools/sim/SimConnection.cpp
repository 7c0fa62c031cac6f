/*
 * One client socket of the simulator. Feed gathers incoming bytes, FrameScanner reports each
 * complete frame payload through OnFramePayload, and Open decrypts a payload when encryption is
 * on. Outgoing messages go through Send, which checks size and may encrypt, then Queue, which
 * frames them at once or batches them for Flush. SendShared queues frames shared with other
 * connections, and WriteOutput drains the shared frames before m_strOut with non-blocking sends.
 * Too much pending output sets m_bOverflow, after which WriteOutput returns false.
 */
#include "SimConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "WireText.h"
#include "kit/MessageBuilder.h"
#include "secure/AesCodec.h"

const char* KindName(SimKind kind) {
    switch (kind) {
        case SimKind::Stock:
            return "stock";
        case SimKind::Future:
            return "future";
        case SimKind::Market:
            return "market";
    }
    return "";
}

SimConnection::SimConnection(int fd, SimKind kind, int id, bool compress, double now, bool strictEncryption)
    : m_fd(fd),
      m_kind(kind),
      m_id(id),
      m_bCompress(compress),
      m_bStrict(strictEncryption),
      m_dAcceptedAt(now),
      m_dLastProgress(now) {}

SimConnection::~SimConnection() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string SimConnection::Name() const {
    return std::string(KindName(m_kind)) + "#" + std::to_string(m_id);
}

// m_pPayloads is set only during Feed's scan, so a payload reported at any other time is dropped.
void SimConnection::OnFramePayload(const uint8_t* payload, size_t length) {
    if (m_pPayloads != nullptr) m_pPayloads->emplace_back(reinterpret_cast<const char*>(payload), length);
}

// Scan returns the bytes it used, and the unused tail waits for the next call. Returns false once
// that tail exceeds kMaxInput.
bool SimConnection::Feed(const char* data, size_t length, std::vector<std::string>& payloads) {
    m_strIn.append(data, length);
    m_pPayloads = &payloads;
    const size_t used = FrameScanner::Scan(reinterpret_cast<const uint8_t*>(m_strIn.data()), m_strIn.size(), *this);
    m_pPayloads = nullptr;
    m_strIn.erase(0, used);
    return m_strIn.size() <= kMaxInput;
}

// Returns the bytes read, 0 when nothing is waiting, and -1 when the peer has closed or on an
// error; EINTR is retried.
long SimConnection::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
        if (n > 0) return static_cast<long>(n);
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

size_t SimConnection::MaxMessage() const {
    return m_bEncrypt ? kMaxEncryptedMessage : (4u << 20) - 64;
}

// A message that is too large or fails to encrypt counts in dropped and returns false. The cipher
// buffer has 32 spare bytes for padding.
bool SimConnection::Send(const std::string& message) {
    if (message.size() > MaxMessage()) {
        ++dropped;
        return false;
    }
    if (!m_bEncrypt) {
        Queue(message);
        return true;
    }
    std::string cipher(message.size() + 32, '\0');
    const long n = AesCodec::EncryptPadded(m_key, m_iv, reinterpret_cast<const uint8_t*>(message.data()),
                                           message.size(), reinterpret_cast<uint8_t*>(cipher.data()), cipher.size());
    if (n < 0) {
        ++dropped;
        return false;
    }
    cipher.resize(static_cast<size_t>(n));
    Queue(cipher);
    return true;
}

namespace {

// A frame payload that starts with 0x01 is a batch to the client. A message whose cipher text
// happens to start with that byte therefore travels as the only entry of a batch.
std::string SinglePayload(const std::string& payload) {
    if (!payload.empty() && payload[0] == '\x01') return WireText::BatchPayload({payload});
    return payload;
}

}  // namespace

// Unsent shared bytes, plus the unsent tail of m_strOut, plus the batched bytes not yet framed.
size_t SimConnection::PendingOutput() const {
    return m_nSharedBytes - m_nSharedSent + m_strOut.size() - m_nOutSent + m_nBatchBytes;
}

// When the limit is passed the message stays queued; only the overflow flag is set.
void SimConnection::Queue(const std::string& payload) {
    if (m_bCompress) {
        m_batch.push_back(payload);
        m_nBatchBytes += payload.size();
    } else {
        m_strOut += MessageBuilder::Frame(SinglePayload(payload));
    }
    if (PendingOutput() > kMaxOutput) m_bOverflow = true;
}

// Flushing first keeps raw bytes behind any message already batched.
void SimConnection::SendRaw(const std::string& bytes) {
    Flush();
    m_strOut += bytes;
}

// WriteOutput sends shared entries before m_strOut, so the unsent tail of m_strOut is moved into
// the queue first to keep it ahead of the new frames.
void SimConnection::SendShared(std::shared_ptr<const std::string> frames) {
    if (!frames || frames->empty()) return;
    Flush();
    if (m_nOutSent < m_strOut.size()) {
        const size_t size = m_strOut.size() - m_nOutSent;
        m_shared.push_back(std::make_shared<const std::string>(m_strOut, m_nOutSent));
        m_nSharedBytes += size;
    }
    m_strOut.clear();
    m_nOutSent = 0;
    m_nSharedBytes += frames->size();
    m_shared.push_back(std::move(frames));
}

// Each entry costs its size plus 4. A message that would push a group past kMaxBatchEntries starts
// a new group. A message over the limit on its own goes out at once as a lone frame.
void SimConnection::AppendFrames(std::string& out, std::vector<std::string>& messages, bool batch) {
    if (!batch) {
        for (const auto& m : messages) out += MessageBuilder::Frame(SinglePayload(m));
        return;
    }
    // Batches of at most kMaxBatchEntries bytes of entries (what the client inflates into its
    // 64 KiB area); a lone message, or one too large for any batch, in a frame of its own.
    std::vector<std::string> group;
    size_t size = 0;
    auto emit = [&] {
        if (group.size() == 1)
            out += MessageBuilder::Frame(SinglePayload(group.front()));
        else if (!group.empty())
            out += MessageBuilder::Frame(WireText::BatchPayload(group));
        group.clear();
        size = 0;
    };
    for (auto& m : messages) {
        if (size + m.size() + 4 > kMaxBatchEntries) emit();
        size += m.size() + 4;
        group.push_back(std::move(m));
        if (size > kMaxBatchEntries) emit();
    }
    emit();
}

void SimConnection::Flush() {
    if (m_batch.empty()) return;
    AppendFrames(m_strOut, m_batch, true);
    m_batch.clear();
    m_nBatchBytes = 0;
    if (PendingOutput() > kMaxOutput) m_bOverflow = true;
}

// Returns 1 when all is sent, 0 when the socket would block, and -1 on an error or a send of zero
// bytes. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
int SimConnection::WriteSome(const std::string& bytes, size_t& sent, bool& progress) {
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            progress = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return -1;
    }
    return 1;
}

bool SimConnection::WriteOutput(double now) {
    if (m_bOverflow) return false;
    bool progress = false;
    int state = 1;
    // A shared entry is dropped only once it is fully sent; a partly sent one keeps its offset in
    // m_nSharedSent.
    while (state == 1 && !m_shared.empty()) {
        state = WriteSome(*m_shared.front(), m_nSharedSent, progress);
        if (state == 1) {
            m_nSharedBytes -= m_shared.front()->size();
            m_nSharedSent = 0;
            m_shared.pop_front();
        }
    }
    if (state == 1) state = WriteSome(m_strOut, m_nOutSent, progress);
    if (state < 0) return false;
    if (m_nOutSent == m_strOut.size()) {
        m_strOut.clear();
        m_nOutSent = 0;
    } else if (m_nOutSent > (1u << 20)) {
        m_strOut.erase(0, m_nOutSent);
        m_nOutSent = 0;
    }
    // The time moves only on progress or when nothing is waiting, so a peer that never reads keeps
    // an old time.
    if (progress || !WantsWrite()) m_dLastProgress = now;
    return true;
}

// Copies at most the array size, and a shorter string leaves the rest of the array as it was.
void SimConnection::SetSession(const std::string& key, const std::string& iv) {
    std::memcpy(m_key, key.data(), std::min(key.size(), sizeof m_key));
    std::memcpy(m_iv, iv.data(), std::min(iv.size(), sizeof m_iv));
}

namespace {

// A plain message starts with a command code of letters, digits and '_' before its first '@'.
bool LooksPlain(const std::string& text) {
    const size_t at = text.find('@');
    // The '@' must sit at position 1 to 32 with an '&' after it. "LOGIN@x&y" passes, while "@x&y"
    // and "LOGIN@xy" fail.
    if (at == 0 || at == std::string::npos || at > 32 || text.find('&', at) == std::string::npos) return false;
    for (size_t i = 0; i < at; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

}  // namespace

// Decrypted text is accepted only if it looks plain. Outside strict mode, a raw payload that looks
// plain is also accepted; an empty payload is never decrypted.
std::optional<std::string> SimConnection::Open(const std::string& payload) const {
    if (!m_bEncrypt) return payload;
    if (payload.size() % AesCodec::kBlock == 0 && !payload.empty()) {
        std::string plain(payload.size(), '\0');
        const long n = AesCodec::DecryptStrip(m_key, m_iv, reinterpret_cast<const uint8_t*>(payload.data()),
                                              payload.size(), reinterpret_cast<uint8_t*>(plain.data()), plain.size());
        if (n >= 0) {
            plain.resize(static_cast<size_t>(n));
            if (LooksPlain(plain)) return plain;
        }
    }
    if (!m_bStrict && LooksPlain(payload)) return payload;
    return std::nullopt;
}
