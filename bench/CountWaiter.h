#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A count raised by one thread (a receive thread) and awaited by another without polling: the
// waiter sleeps until the count reaches its target, so that it takes no CPU from the thread it
// measures.
// The count and the target are two variables written by two threads, each of which then reads the
// other's: with release/acquire both could read the old value (the adder misses the target, the
// waiter misses the count) and the wakeup would be lost. Sequentially consistent operations rule
// that out: at least one of the two sees the other's write, and the adder notifies under the lock
// the waiter holds until it sleeps.
class CountWaiter {
public:
    // One more; wakes the waiter when the count reaches the target.
    void Add() {
        const uint64_t n = m_lCount.fetch_add(1) + 1;
        if (n == m_lTarget.load()) {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_cv.notify_all();
        }
    }
    uint64_t Count() const { return m_lCount.load(); }

    // Waits until the count is at least `target`; false after `timeoutMs`.
    bool WaitFor(uint64_t target, int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_lTarget.store(target);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return Count() >= target; });
    }

private:
    std::atomic<uint64_t> m_lCount{0};
    std::atomic<uint64_t> m_lTarget{0};
    std::mutex m_mtx;
    std::condition_variable m_cv;
};
