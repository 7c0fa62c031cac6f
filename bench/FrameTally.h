#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/FrameScanner.h"

// The server end of the request benchmarks: reads everything the client sends on a thread of its
// own, cuts it into frames and checks that each arrived whole and equal to the first one (every
// call of a request benchmark sends the same message), so that a benchmark can fail when its path
// lost, cut or garbled a frame.
class FrameTally final : private FrameScanner::IPayloadSink {
public:
    explicit FrameTally(int fd);
    ~FrameTally();
    FrameTally(const FrameTally&) = delete;
    FrameTally& operator=(const FrameTally&) = delete;

    uint64_t Frames() const { return m_lFrames.load(std::memory_order_acquire); }
    // Waits until `frames` frames have arrived and nothing else; false after `timeoutMs`.
    bool WaitFor(uint64_t frames, int timeoutMs) const;
    // What went wrong so far (a payload unlike the first, bytes outside frames), or "".
    std::string Problem() const;
    // The first payload received.
    std::string First() const;

private:
    void Run(int fd);
    void OnFramePayload(const uint8_t* payload, size_t length) override;

    std::atomic<bool> m_bStop{false};
    std::atomic<uint64_t> m_lFrames{0};
    std::atomic<uint64_t> m_lBytes{0};       // bytes received
    std::atomic<uint64_t> m_lFrameBytes{0};  // bytes of the frames among them
    mutable std::mutex m_mtx;                // m_strFirst, m_strProblem
    std::string m_strFirst;
    std::string m_strProblem;
    std::thread m_thread;
};
