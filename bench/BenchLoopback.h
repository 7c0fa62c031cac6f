// What the loopback benchmarks share: polling a condition with a deadline, and a plain client
// socket connected to the fake server, set up like the library's own.
#pragma once

#include <chrono>
#include <thread>

class FakeServer;
class Platform;

namespace BenchLoopback {

// Polls `done` every 20 us until it holds (true) or `timeoutMs` has passed (false).
template <class F>
bool WaitUntil(F&& done, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

// A TCP client socket with the library's 4 MiB send and receive buffers, connected to `server`
// (non-blocking once connected when `nonBlocking`), once the server has accepted it; -1 on failure.
int ConnectLikeTheLibrary(FakeServer& server, bool nonBlocking);

// The machine with the production timing, but objects created one after the other need not wait
// for each other.
const Platform& QuickCreation();

}  // namespace BenchLoopback
