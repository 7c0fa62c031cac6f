/*
 * Acts as the server end of one test connection. Push sends a frame, encrypted while a session is
 * set. Next reads frames, decrypts them and drops heartbeat messages. Close drains pending input
 * and then closes. AbiText builds and parses message texts: '@'-separated head fields, then '&'
 * and the body record.
 */
#include "abi/AbiWire.h"

#include <optional>
#include <vector>

#include "kit/ServerCrypto.h"

void AbiWire::Push(const std::string& message) {
    m_server.SendFrame(m_pSession != nullptr ? m_pSession->Encrypt(message) : message);
}

void AbiWire::Close() {
    // Reads with a short 100 ms wait until a read comes back empty, so nothing is left unread when
    // the client is closed.
    while (!NextRaw(100).empty()) {
    }
    m_server.CloseClient();
}

std::string AbiWire::NextRaw(int timeoutMs) {
    // A timed-out read becomes "", so callers treat an empty result as "nothing arrived".
    return m_server.ReadFrame(timeoutMs).value_or(std::string());
}

std::string AbiWire::Next(int timeoutMs) {
    for (;;) {
        std::string payload = NextRaw(timeoutMs);
        if (payload.empty()) return payload;
        // A payload that fails to decrypt is kept as "<undecryptable>", not dropped, so the
        // comparison reports it.
        std::string text = m_pSession != nullptr ? m_pSession->Decrypt(payload).value_or("<undecryptable>") : payload;
        // rfind with position 0 is a prefix test; messages beginning "TEST001@" or "GETTTIME@" are
        // skipped and the loop reads again.
        if (text.rfind("TEST001@", 0) != 0 && text.rfind("GETTTIME@", 0) != 0) return text;
    }
}

namespace AbiText {

namespace {

std::string Field(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find('@', start);
        if (start == std::string::npos) return "<absent>";
        ++start;
    }
    // With no further '@', find returns npos and substr takes the rest; for example,
    // Field("a@b@c", 1) starts at 2, stops at 3 and returns "b".
    return text.substr(start, text.find('@', start) - start);
}

}  // namespace

std::string Answer(const std::string& code, int requestId, const std::string& body, const std::string& errorCode) {
    // The "@@" leaves head field 9 empty so the request id lands in field 10.
    return code + "@h1@h2@h3@" + errorCode + "@h5@h6@h7@h8@@" + std::to_string(requestId) + "&" + body;
}

std::string Fields(int count, std::initializer_list<std::pair<int, std::string>> replaced) {
    std::vector<std::string> fields;
    fields.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) fields.push_back(std::to_string(i) + ".5");
    // at() throws for an index at or beyond count.
    for (const auto& [index, text] : replaced) fields.at(static_cast<size_t>(index)) = text;
    std::string record;
    for (size_t i = 0; i < fields.size(); ++i) record += (i == 0 ? "" : "@") + fields[i];
    return record;
}

std::string HeadField(const std::string& message, int index) {
    return Field(message.substr(0, message.find('&')), index);
}

std::string BodyField(const std::string& message, int index) {
    const size_t amp = message.find('&');
    return amp == std::string::npos ? "<no body>" : Field(message.substr(amp + 1), index);
}

}  // namespace AbiText
