#pragma once

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

// A helper thread that is told to stop and joined when the object goes, also when a failed
// ASSERT_* leaves the test early: a std::thread still joinable at its end would end the process
// and every later test would go unreported. The body gets the stop flag.
class Background {
public:
    template <class Body>
    explicit Background(Body body) : m_thread([this, body]() mutable { body(m_stop); }) {}
    ~Background() { Stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Threads that run to their end and are joined when the group goes (or at Join).
class ThreadGroup {
public:
    ThreadGroup() = default;
    ~ThreadGroup() { Join(); }
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    template <class Body>
    void Spawn(Body body) {
        m_threads.emplace_back(std::move(body));
    }
    void Join() {
        for (auto& t : m_threads)
            if (t.joinable()) t.join();
        m_threads.clear();
    }

private:
    std::vector<std::thread> m_threads;
};
