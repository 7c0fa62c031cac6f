/*
 * Splits a received message into code, head and body around its first '@' and the first '&' after
 * it, either as views into the message or copied into buffers. CutMessage first cuts in place,
 * with lengths limited by the buffers' capacities, then copies the pieces.
 */
#include "secure/MessageCut.h"

#include <cstring>

namespace {

void CopyTerminated(CDynBuffer& buffer, const unsigned char* data, size_t length) {
    buffer.Assign(data, static_cast<int64_t>(length));
    // The NUL goes in only when the copy left a byte free; a head that filled its buffer stays
    // unterminated.
    if (buffer.Length() < buffer.Capacity()) buffer.Data()[buffer.Length()] = '\0';
}

}  // namespace

bool CutMessageInPlace(const unsigned char* message, long length, std::string_view* code, std::string_view* head,
                       std::string_view* body, size_t headCapacity, size_t bodyCapacity) {
    if (length < 1 || message[0] == '@') return false;
    const size_t n = static_cast<size_t>(length);
    const auto* at = static_cast<const unsigned char*>(std::memchr(message, '@', n));
    if (at == nullptr) return false;
    const size_t atPos = static_cast<size_t>(at - message);
    *code = std::string_view(reinterpret_cast<const char*>(message), atPos);
    // The '&' is searched from the '@' on, so an '&' inside the code is not taken.
    const auto* amp = static_cast<const unsigned char*>(std::memchr(at, '&', n - atPos));
    if (amp == nullptr) {
        *head = std::string_view();
        *body = std::string_view();
        return true;
    }
    const size_t ampPos = static_cast<size_t>(amp - message);
    // The head keeps its leading '@': for "C@a@b&x", code is "C", head "@a@b" (4 bytes), body "x".
    const size_t headLength = ampPos - atPos;
    const size_t bodyLength = n - ampPos - 1;
    *head = std::string_view(reinterpret_cast<const char*>(at), headLength < headCapacity ? headLength : headCapacity);
    *body = std::string_view(reinterpret_cast<const char*>(amp + 1), bodyLength < bodyCapacity ? bodyLength : bodyCapacity);
    return true;
}

void CopyCut(std::string_view head, std::string_view body, CDynBuffer& headBuffer, CDynBuffer& bodyBuffer) {
    CopyTerminated(headBuffer, reinterpret_cast<const unsigned char*>(head.data()), head.size());
    CopyTerminated(bodyBuffer, reinterpret_cast<const unsigned char*>(body.data()), body.size());
}

bool CutMessage(const unsigned char* message, long length, std::string_view* code, CDynBuffer& head, CDynBuffer& body) {
    std::string_view headText;
    std::string_view bodyText;
    if (!CutMessageInPlace(message, length, code, &headText, &bodyText, static_cast<size_t>(head.Capacity()),
                           static_cast<size_t>(body.Capacity())))
        return false;
    CopyCut(headText, bodyText, head, body);
    return true;
}
