/*
 * Counts and checks incoming frames on a thread of its own, which the constructor starts and the
 * destructor stops by setting the flag and joining. The thread polls every 20 ms so it sees the
 * stop flag, scans whole frames into OnFramePayload, and moves any partial frame to the buffer's
 * front. WaitFor compares bytes received with bytes the counted frames account for; equal values
 * mean nothing partial or stray is left.
 */
#include "FrameTally.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

// m_thread is declared last, so the thread starts only after the counters, mutex and strings it
// uses exist.
FrameTally::FrameTally(int fd) : m_thread([this, fd] { Run(fd); }) {}

FrameTally::~FrameTally() {
    m_bStop = true;
    m_thread.join();
}

bool FrameTally::WaitFor(uint64_t frames, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Frames() >= frames && m_lBytes.load(std::memory_order_acquire) == m_lFrameBytes.load()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string FrameTally::Problem() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_strProblem;
}

std::string FrameTally::First() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_strFirst;
}

void FrameTally::Run(int fd) {
    std::vector<uint8_t> buffer(4 << 20);
    size_t length = 0;
    while (!m_bStop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer.data() + length, buffer.size() - length, 0);
        // End of stream or a recv error ends the thread without recording a problem.
        if (n <= 0) return;
        length += static_cast<size_t>(n);
        const size_t used = FrameScanner::Scan(buffer.data(), length, *this);
        std::memmove(buffer.data(), buffer.data() + used, length - used);
        length -= used;
        // Published after the frames they hold, so that equal counts mean nothing is left over.
        m_lBytes.fetch_add(static_cast<uint64_t>(n), std::memory_order_release);
        // A full buffer after scanning means no whole frame fits in 4 MiB, so the thread gives up
        // rather than read nothing forever.
        if (length == buffer.size()) {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_strProblem = "4 MiB without a whole frame";
            return;
        }
    }
}

void FrameTally::OnFramePayload(const uint8_t* payload, size_t length) {
    const std::string_view text(reinterpret_cast<const char*>(payload), length);
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        if (m_strFirst.empty()) {
            m_strFirst.assign(text);
        } else if (text != m_strFirst && m_strProblem.empty()) {
            m_strProblem = "a frame unlike the first: " + std::string(text.substr(0, 80));
        }
    }
    char header[FrameScanner::kMaxHeaderLength];
    // The frame's size is rebuilt from its payload as header plus payload plus one more byte, to
    // add up to what the scanner consumed.
    const size_t frame = FrameScanner::WriteHeader(header, length) + length + 1;
    m_lFrameBytes.fetch_add(frame, std::memory_order_relaxed);
    m_lFrames.fetch_add(1, std::memory_order_release);
}
