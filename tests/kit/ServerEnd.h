#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kit/FakeServer.h"
#include "kit/ServerCrypto.h"

// The server end of one connection across any number of key exchanges, over a FakeServer: it
// starts exchanges, sends under the session key in force, and reads every client frame with the
// key in force at that frame's place in the stream. The client's key message (the RSA block) is
// the switch to its key: the frames before it must be readable with the previous key (or plain),
// the frames after it with the new one; anything else is counted as unreadable, as a real server
// would drop it.
class ServerEnd {
public:
    enum class Kind {
        Message,     // a message, read with the key in force (or plain)
        KeyMessage,  // the client's key message: its key is in force from here on
        Unreadable,  // neither: a server would drop it
    };
    struct Frame {
        Kind kind;
        std::string text;  // the plain message, the "SEND_KEY" text, or the payload as it came
    };

    explicit ServerEnd(FakeServer& server) : m_server(server) {}
    ServerEnd(const ServerEnd&) = delete;
    ServerEnd& operator=(const ServerEnd&) = delete;

    bool Valid() const { return m_crypto.Valid(); }
    // Sends a message as the server sends it now: encrypted once a key is in force (until
    // EndEncryption), plain before.
    bool Send(std::string_view message);
    // Starts a key exchange: "REPLY_PUBLIC_KEY" with `requestId`, sent as Send does. The client's
    // key message is awaited from then on.
    bool StartExchange(int requestId);
    // After the market's login answer: the server sends plain from now on, and the client's frames
    // turn plain at the point where it reads the answer; until then they still come encrypted.
    void EndEncryption();

    // The next client frame; nullopt when none came in time, the client closed the connection or
    // the bytes were not a frame (the server's LastEnd() tells which).
    std::optional<Frame> Read(int timeoutMs);

    size_t Unreadable() const { return m_nUnreadable; }
    size_t KeyMessages() const { return m_nKeyMessages; }

    // Whether `text` has the shape of a message: a command code of letters, digits and '_', then
    // '@', and a '&' ending the head. A payload read with the wrong key, or cipher bytes read as
    // text, do not have it (short of a one-in-a-million chance).
    static bool LooksLikeMessage(std::string_view text);

private:
    FakeServer& m_server;
    ServerCrypto m_crypto;
    bool m_bKeyed = false;        // the client's frames are encrypted with m_crypto's session key
    bool m_bSendKeyed = false;    // what the server sends is encrypted
    bool m_bAwaitingKey = false;  // an exchange was started and its key message has not come
    bool m_bLeaving = false;      // encrypted mode ends at the client's first plain frame
    size_t m_nUnreadable = 0;
    size_t m_nKeyMessages = 0;
};
