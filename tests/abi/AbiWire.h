#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "kit/FakeServer.h"

class ServerCrypto;

// The server end of one API object's connection: the loopback fake server, whole messages in and
// out, AES-encrypted while a key-exchange session is active (the market login).
class AbiWire {
public:
    bool Start() { return m_server.Start(); }
    std::string Address() const { return m_server.Address(); }
    bool Accept(int timeoutMs) { return m_server.WaitForClient(timeoutMs); }
    // Reads what the client sent and closes the connection in order (unread input would make it a
    // reset), so that the client sees the peer close it.
    void Close();

    // session: encrypt and decrypt with its key from now on; nullptr: plain text.
    void UseSession(const ServerCrypto* session) { m_pSession = session; }
    void Push(const std::string& message);
    // The client's next message, decrypted while a session is active; heartbeats are skipped
    // (their timing is not under the program's control). "" when none arrived in time.
    std::string Next(int timeoutMs = 3000);
    // The next frame's payload exactly as it arrived.
    std::string NextRaw(int timeoutMs = 3000);

private:
    FakeServer m_server;
    const ServerCrypto* m_pSession = nullptr;
};

// Message texts (a head of eleven '@'-separated fields, '&', the body).
namespace AbiText {

// An answer or push: the code in head field 0, the error code in field 4, the request id in field
// 10, and "h1", "h2", ... in the other head fields (field 9, the transfer mode, stays empty), so
// that a value taken from the head shows which field it came from.
std::string Answer(const std::string& code, int requestId, const std::string& body = std::string(),
                   const std::string& errorCode = std::string());
// A record of `count` fields joined by '@'. Field i holds "<i>.5": text members show their field
// number, int members read it as i, double members as i.5. `replaced` gives other texts to some.
std::string Fields(int count, std::initializer_list<std::pair<int, std::string>> replaced = {});
// Field `index` of the head of `message` (0 is the command code), or of its body record.
std::string HeadField(const std::string& message, int index);
std::string BodyField(const std::string& message, int index);

}  // namespace AbiText
