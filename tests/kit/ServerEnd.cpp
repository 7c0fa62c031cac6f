/*
 * Keeps one connection's cipher state across key exchanges. Send encrypts while m_bSendKeyed is
 * set, StartExchange arms the wait for the client's RSA key message, and Read switches to the new
 * key once that message decrypts. EndEncryption stops encrypting outgoing frames at once, but
 * incoming frames are still decrypted until the first plain message arrives.
 */
#include "kit/ServerEnd.h"

bool ServerEnd::LooksLikeMessage(std::string_view text) {
    const size_t at = text.find('@');
    // "LOGIN@x&" fits; "@x&" (empty code), "A-B@x&" (bad character) and "A@x" (no '&' after the
    // '@') do not.
    if (at == 0 || at == std::string_view::npos) return false;
    for (size_t i = 0; i < at; ++i) {
        const char c = text[i];
        const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!fits) return false;
    }
    return text.find('&', at) != std::string_view::npos;
}

bool ServerEnd::Send(std::string_view message) {
    return m_server.SendFrame(m_bSendKeyed ? m_crypto.Encrypt(message) : std::string(message));
}

bool ServerEnd::StartExchange(int requestId) {
    m_bAwaitingKey = true;
    return Send(m_crypto.ReplyPublicKey(requestId));
}

void ServerEnd::EndEncryption() {
    m_bSendKeyed = false;
    // Set only if incoming frames were encrypted at all.
    m_bLeaving = m_bKeyed;
}

std::optional<ServerEnd::Frame> ServerEnd::Read(int timeoutMs) {
    std::optional<std::string> payload = m_server.ReadFrame(timeoutMs);
    if (!payload) return std::nullopt;
    // The key message is one RSA block; a message of the same length under the old key does not
    // decrypt with the private key (nor does it name SEND_KEY if it did by chance).
    if (m_bAwaitingKey && payload->size() == 128) {
        if (std::optional<std::string> text = m_crypto.AcceptSendKey(*payload)) {
            m_bAwaitingKey = false;
            m_bKeyed = true;
            m_bSendKeyed = true;
            m_bLeaving = false;
            ++m_nKeyMessages;
            return Frame{Kind::KeyMessage, std::move(*text)};
        }
    }
    // A frame that reads under the current key wins. Only if that fails while leaving does a plain
    // message end keyed reading, for this frame and all later ones.
    if (m_bKeyed) {
        std::optional<std::string> plain = m_crypto.Decrypt(*payload);
        if (plain && LooksLikeMessage(*plain)) return Frame{Kind::Message, std::move(*plain)};
        if (m_bLeaving && LooksLikeMessage(*payload)) {
            m_bKeyed = false;
            m_bLeaving = false;
            return Frame{Kind::Message, std::move(*payload)};
        }
    } else if (LooksLikeMessage(*payload)) {
        return Frame{Kind::Message, std::move(*payload)};
    }
    // The frame is counted as unreadable, yet still returned so the test can see its bytes.
    ++m_nUnreadable;
    return Frame{Kind::Unreadable, std::move(*payload)};
}
