/*
 * Shared loopback setup: a test platform with no spacing or wait between creations, and a plain
 * TCP client that is sized, connected and optionally made non-blocking the way the library does
 * it. The client is returned only once the fake server has accepted it.
 */
#include "BenchLoopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/FakeServer.h"
#include "kit/TestPlatform.h"
#include "net/CAsynSocket.h"

namespace BenchLoopback {

const Platform& QuickCreation() {
    static const TestPlatform platform{[] {
        TimingValues t;
        t.createSpacingSec = 0;
        t.createWaitMs = 0;
        return t;
    }()};
    return platform;
}

int ConnectLikeTheLibrary(FakeServer& server, bool nonBlocking) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    // Buffer sizes are set before connect, since the receive size bears on the window offered in
    // the handshake.
    const int size = static_cast<int>(CAsynSocket::kRecvBufferSize);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server.Port());
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (ok && nonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    }
    // Every failure closes the descriptor, including a server that has not accepted within 5000
    // ms.
    if (!ok || !server.WaitForClient(5000)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace BenchLoopback
