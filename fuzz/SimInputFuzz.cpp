// The simulator's handling of what clients send: two connections of one kind take the input in
// chunks of varying size (frame scanning, the key exchange, decryption, every desk's messages),
// with a pass of the server's loop (timers, matching, pushes, output) after each chunk. What the
// server writes back must read as whole frames, every batch within the client's 64 KiB inflate
// area, every plain message below the client's 4 MiB receive buffer.
// Byte 0: bits 0-1 the kind (stock, futures, market), bit 2 --compress, bit 3 --encrypt-trading,
// bit 4 --strict-encryption, bit 5 quotes at 50 per second; byte 1 seeds the chunk sizes.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "SimLog.h"
#include "SimServer.h"
#include "kit/ServerCrypto.h"
#include "net/FrameScanner.h"
#include "secure/BodyCodec.h"

namespace {

// What a client would make of the bytes the server wrote.
class ClientView : public FrameScanner::IPayloadSink {
public:
    void OnFramePayload(const uint8_t* payload, size_t length) override {
        FUZZ_EXPECT(length < (4u << 20));
        if (payload[0] != 0x01) return;
        static std::vector<uint8_t> out(65536);
        size_t total = 0;
        FUZZ_EXPECT(BodyCodec::InflateRaw(payload + 1, length - 1, out.data(), out.size(), &total));
        size_t at = 0;
        while (at + 4 <= total) {
            uint32_t n = 0;
            for (size_t i = 0; i < 4; ++i) n |= static_cast<uint32_t>(out[at + i]) << (8 * i);
            at += 4;
            FUZZ_EXPECT(n <= total - at);
            at += n;
        }
        FUZZ_EXPECT(at == total);
    }

    // Reads what `fd` holds; false when the server closed the connection. `got` counts the bytes.
    bool Drain(int fd, size_t& got) {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0) return false;
            if (n < 0) return true;
            got += static_cast<size_t>(n);
            m_strIn.append(chunk, static_cast<size_t>(n));
            const size_t used =
                FrameScanner::Scan(reinterpret_cast<const uint8_t*>(m_strIn.data()), m_strIn.size(), *this);
            m_strIn.erase(0, used);
        }
    }
    // Bytes that are not (yet) a whole frame.
    size_t Left() const { return m_strIn.size(); }

private:
    std::string m_strIn;
};

const std::shared_ptr<const ServerCrypto>& Key() {
    static const std::shared_ptr<const ServerCrypto> key = std::make_shared<const ServerCrypto>(1024);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SimLogTo(std::fopen("/dev/null", "w"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const SimKind kinds[4] = {SimKind::Stock, SimKind::Future, SimKind::Market, SimKind::Market};
    const SimKind kind = kinds[data[0] & 3];
    SimOptions options;
    options.port = 0;
    options.compress = (data[0] & 4) != 0;
    options.encryptTrading = (data[0] & 8) != 0;
    options.strictEncryption = (data[0] & 16) != 0;
    options.rate = (data[0] & 32) != 0 ? 50 : 0;
    uint32_t state = data[1];
    UserBook users;
    SimServer server(options, users);
    std::string error;
    FUZZ_EXPECT(server.Prepare(error, Key()));

    int pairs[2][2];
    ClientView views[2];
    bool open[2] = {true, true};
    double now = 1000;
    for (int i = 0; i < 2; ++i) {
        FUZZ_EXPECT(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pairs[i]) == 0);
        server.Admit(pairs[i][0], kind, now);  // the server owns pairs[i][0] from now on
    }
    // One pass of the server's loop, then what it wrote read back; the bytes read.
    auto pass = [&](double step) {
        now += step;
        server.Pass(now);
        size_t got = 0;
        for (int i = 0; i < 2; ++i) open[i] = views[i].Drain(pairs[i][1], got) && open[i];
        return got;
    };
    const uint8_t* in = data + 2;
    size_t left = size - 2;
    while (left > 0) {
        state = state * 1103515245u + 12345u;
        size_t chunk = 1 + (state >> 16) % 256;
        if (chunk > left) chunk = left;
        const int to = static_cast<int>((state >> 28) & 1);
        if (open[to]) open[to] = server.Receive(pairs[to][0], reinterpret_cast<const char*>(in), chunk);
        in += chunk;
        left -= chunk;
        pass(0.1);
    }
    // A few more passes (matching, pushes), and until what did not fit into the sockets is out.
    for (int n = 0; n < 4; ++n) pass(0.3);
    for (int n = 0; n < 1000 && pass(0.01) > 0; ++n) {
    }
    for (int i = 0; i < 2; ++i) {
        // Everything the server wrote was a whole frame (unless it was cut off by a close).
        if (open[i]) FUZZ_EXPECT(views[i].Left() == 0);
        ::close(pairs[i][1]);
    }
    return 0;
}
