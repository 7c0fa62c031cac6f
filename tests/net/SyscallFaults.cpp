/*
 * Replaces poll, send and sendmsg in the test binary so a test can make a single call fail. Each
 * replacement looks up the C library's real function once through dlsym(RTLD_NEXT) and passes
 * calls through unless the call's descriptor matches the armed one. Arming stores the descriptor
 * in an atomic, and the matching call takes it with compare_exchange, so the fault fires once even
 * when threads race. SocketWithLocalPort and ClientEndOf find the client end of a loopback
 * connection so a fault can be armed on it.
 */
#include "SyscallFaults.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

namespace {

// A value of -1 means disarmed. FailNextPoll stores g_pollError before g_pollFd, so a poll that
// matches the descriptor already sees the error.
std::atomic<int> g_pollFd{-1};
std::atomic<int> g_pollError{0};
std::atomic<int> g_sendFd{-1};

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
    static const auto real = Next<int (*)(struct pollfd*, nfds_t, int)>("poll");
    if (count == 1 && fds != nullptr) {
        int armed = fds[0].fd;
        // Only a poll on one descriptor can fire. The exchange disarms the fault at the same
        // moment it matches.
        if (armed >= 0 && g_pollFd.compare_exchange_strong(armed, -1)) {
            errno = g_pollError.load();
            return -1;
        }
    }
    return real(fds, count, timeout);
}

extern "C" ssize_t sendmsg(int fd, const struct msghdr* message, int flags) {
    static const auto real = Next<ssize_t (*)(int, const struct msghdr*, int)>("sendmsg");
    int armed = fd;
    // Returns 0 without calling the real function, so nothing is written.
    if (fd >= 0 && g_sendFd.compare_exchange_strong(armed, -1)) return 0;
    return real(fd, message, flags);
}

// Frames that fit a small area go out with send() rather than sendmsg(): the fault covers both.
extern "C" ssize_t send(int fd, const void* data, size_t length, int flags) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, int)>("send");
    int armed = fd;
    if (fd >= 0 && g_sendFd.compare_exchange_strong(armed, -1)) return 0;
    return real(fd, data, length, flags);
}

namespace SyscallFaults {

void FailNextPoll(int fd, int error) {
    g_pollError = error;
    g_pollFd = fd;
}

void ZeroNextSend(int fd) {
    g_sendFd = fd;
}

int SocketWithLocalPort(uint16_t port) {
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) continue;
        if (ntohs(local.sin_port) != port || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
        sockaddr_in peer{};
        length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) return fd;
    }
    return -1;
}

int ClientEndOf(int serverFd) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(serverFd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return -1;
    // The peer port of the accepted socket is the client socket's local port, because both ends
    // live in this process.
    return SocketWithLocalPort(ntohs(peer.sin_port));
}

}  // namespace SyscallFaults
