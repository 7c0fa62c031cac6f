#pragma once

#include <cstdint>

// Faults the kernel does not produce on demand, injected into this test binary's own poll(),
// send() and sendmsg() (they stand in for the C library's and pass every other call through): a wait for
// input that fails, and a send that writes nothing. Each is armed for one socket and fires once.
namespace SyscallFaults {

// The next poll() on `fd` alone fails with `error`.
void FailNextPoll(int fd, int error);
// The next send() or sendmsg() on `fd` returns 0 without writing.
void ZeroNextSend(int fd);
// This process's connected socket whose own address is 127.0.0.1:`port`; -1 when there is none.
int SocketWithLocalPort(uint16_t port);
// The client's end of the connection that `serverFd` (an accepted socket) serves.
int ClientEndOf(int serverFd);

}  // namespace SyscallFaults
