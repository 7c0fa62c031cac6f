#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/CLockBool.h"
#include "net/CAsynSocket.h"
#include "net/FrameScanner.h"
#include "secure/AesCodec.h"
#include "secure/DecompressTool.h"

// Between the API objects and the socket layer: every text message goes out through SendCommand
// (AES-256-CBC encrypted while the connection's encryption is on), and only the key message of a
// key exchange leaves another way (SendAesKey); every received frame comes in
// through OnProcessRecv (compressed batches, decryption) to OnSocketCommand. The session key is
// set up by SendAesKey when the server sends its RSA public key.
//
// The session key, its IV and the switch that turns encryption on change only under the socket
// layer's send lock, in the same send step that puts the key message on the wire; every message
// reads them, is encrypted and goes out in one send step under that lock too (SendFrameFrom). So
// the key message is the first frame of its key, and every frame after it uses it, whichever
// threads send. The receive thread, which alone changes the key, decrypts with it without the lock.
class CCipherLayer : public CAsynSocket, private FrameScanner::IPayloadSink {
public:
    static constexpr size_t kMaxEncryptedMessage = 4076;
    static constexpr size_t kCipherArea = 4096;

    explicit CCipherLayer(const Platform& platform = Platform::Real());
    ~CCipherLayer() override;

    // Sends the message text written at frame.Payload() (`length` bytes) as one frame, from where
    // it was written: encrypted in place while encryption is on (afterwards the frame's payload
    // holds what was sent, not the text). Then writes the send log: logText, or the message itself
    // when logText is empty. Returns the send result: > 0 sent, 0 the peer closed, -1 not sent.
    // While encryption is on, a message longer than kMaxEncryptedMessage returns -1 and is neither
    // sent nor logged. Any thread; every request, heartbeat and login goes out here.
    int SendCommand(OutFrame& frame, size_t length, std::string_view logText);
    // The same for a message text held elsewhere, which is copied into a frame first.
    int SendCommand(std::string_view message, std::string_view logText = std::string_view());
    // Builds and sends the RSA-encrypted session key for the server's public key (Base64 modulus
    // of 128 bytes and exponent of 3 bytes) and switches encryption on, both in one send step: no
    // frame goes out between the switch and the key message. The key and IV are the Platform's
    // random bytes (a test that hands in its own knows them). False with `error` set when the key
    // sizes are wrong or the key cannot be made.
    bool SendAesKey(const std::string& modulusB64, const std::string& exponentB64, std::string& error, int requestId);

    bool Encrypted() const { return m_bEncrypt; }
    // Switches encryption off (logged): what is sent and received after it travels as plain text.
    // A message reads the switch once, under the send lock, so the frames on the wire turn plain
    // at one point and stay plain.
    void EndEncryption();

    void OnResetSystem() override;
    int OnProcessRecv() override;
    // One received message: decrypted when encryption is on, logged, dispatched. data[length] is a
    // byte of the same buffer (the frame's "}", the byte after a batch entry, or the decryption
    // area's terminator): OnSocketCommand may change it while it runs (to end a text there) and
    // puts it back before it returns.
    void OnOrvikProtocol(unsigned char* data, long length);

protected:
    // The batch output (kUnzipArea bytes), and one byte more after it: every message handed to
    // OnSocketCommand is followed by a byte of its buffer (see OnOrvikProtocol).
    static constexpr size_t kUnzipArea = 65536;
    char m_szUnzip[kUnzipArea + 1];
    CLockBool m_bEncrypt;
    unsigned char m_szAesKey[32]{};
    unsigned char m_szAesIV[16]{};
    std::shared_ptr<DecompressTool> m_spDecompress;

private:
    void OnFramePayload(const uint8_t* payload, size_t length) override;
    // Hands one plain message to OnSocketCommand; an exception out of it ends only that message.
    void Dispatch(unsigned char* message, long length);

    unsigned char m_szPlain[kCipherArea + 1] = {};  // decryption area (receive thread only)
};
