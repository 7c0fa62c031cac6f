#include "Gil.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <utility>
#include <vector>

namespace QuintaraPython {

namespace {

// How a thread passed the gate.
enum Entry : int {
    kRefused,  // turned away: the thread must not touch Python
    kNested,   // the thread was inside already, runs the exit handler, or is Python's main thread
    kCounted,  // one more thread inside
};

// The gate's waiting uses raw pthread objects: a forked child sets them up anew, since a thread
// that no longer exists there may have held the mutex at the fork.
pthread_mutex_t g_mtxGate = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_cvGate = PTHREAD_COND_INITIALIZER;
std::atomic<bool> g_bClosed{false};
std::atomic<int> g_nInside{0};     // counted threads inside the gate
std::atomic<int> g_nReleasing{0};  // Release calls not yet finished
std::atomic<unsigned> g_nForkGeneration{0};
std::atomic<pthread_t> g_mainThread{};

thread_local int t_nDepth = 0;  // this thread's gate entries not yet left
thread_local bool t_bCounted = false;  // this thread's outermost entry is counted
thread_local bool t_bExitThread = false;

void NotifyGate() {
    pthread_mutex_lock(&g_mtxGate);
    pthread_cond_broadcast(&g_cvGate);
    pthread_mutex_unlock(&g_mtxGate);
}

void LeaveCounted() {
    // The exit handler stores g_bClosed before it reads the count; this thread changes the count
    // before it reads g_bClosed. One of the two sees the other's write.
    if (g_nInside.fetch_sub(1) == 1 && g_bClosed.load()) NotifyGate();
}

Entry EnterGate() {
    if (t_nDepth > 0 || t_bExitThread || pthread_equal(pthread_self(), g_mainThread.load()) != 0) {
        ++t_nDepth;
        return kNested;
    }
    g_nInside.fetch_add(1);
    if (g_bClosed.load() || InterpreterFinalizing()) {
        LeaveCounted();
        return kRefused;
    }
    ++t_nDepth;
    t_bCounted = true;
    return kCounted;
}

void LeaveGate(Entry entry) {
    if (entry == kRefused) return;
    --t_nDepth;
    if (entry == kCounted) {
        t_bCounted = false;
        LeaveCounted();
    }
}

void AfterForkInChild() {
    // Only this thread exists here; the parent's threads left no trace but the counts.
    const pthread_mutex_t freshMutex = PTHREAD_MUTEX_INITIALIZER;
    const pthread_cond_t freshCondition = PTHREAD_COND_INITIALIZER;
    g_mtxGate = freshMutex;
    g_cvGate = freshCondition;
    g_bClosed = false;
    g_nInside = t_bCounted ? 1 : 0;
    g_nReleasing = 0;
    g_mainThread = pthread_self();  // the interpreter makes the forking thread its main thread
    g_nForkGeneration.fetch_add(1);
}

// What a thread does when it ends: the actions that wait for its end, then the destruction of its
// Python thread state if it is a receive thread. The actions come first: destroying the state may
// drop the last reference to an object whose Release waits for one of them.
struct ThreadEnd {
    PyThreadState* m_pState = nullptr;
    std::vector<std::function<void()>> m_actions;

    ThreadEnd() = default;
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;

    ~ThreadEnd() {
        for (auto& action : m_actions) action();
        if (m_pState != nullptr) {
            // Turned away, the state is left to the interpreter, which clears every state it has.
            const Entry entry = EnterGate();
            if (entry != kRefused) {
                PyEval_RestoreThread(m_pState);
                // The count of this thread's state drops from 1 to 0: it is cleared and deleted,
                // and the lock released.
                PyGILState_Release(PyGILState_UNLOCKED);
                LeaveGate(entry);
            }
        }
    }
};

thread_local ThreadEnd t_threadEnd;

}  // namespace

void SetUpGate(unsigned long mainThread) {
    g_mainThread = static_cast<pthread_t>(mainThread);
    static const bool installed = pthread_atfork(nullptr, nullptr, AfterForkInChild) == 0;
    (void)installed;
}

void CloseGate() {
    t_bExitThread = true;
    g_bClosed = true;
}

void WaitUntilAllOutside() {
    PyThreadState* state = PyEval_SaveThread();
    pthread_mutex_lock(&g_mtxGate);
    while (g_nInside.load() != 0 || g_nReleasing.load() != 0) pthread_cond_wait(&g_cvGate, &g_mtxGate);
    pthread_mutex_unlock(&g_mtxGate);
    PyEval_RestoreThread(state);
}

unsigned ReleaseStarted() {
    g_nReleasing.fetch_add(1);
    return g_nForkGeneration.load();
}

void ReleaseFinished(unsigned token) {
    // A Release started before a fork is not counted in the child.
    if (token != g_nForkGeneration.load()) return;
    if (g_nReleasing.fetch_sub(1) == 1 && g_bClosed.load()) NotifyGate();
}

unsigned ForkGeneration() {
    return g_nForkGeneration.load(std::memory_order_relaxed);
}

bool InterpreterFinalizing() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#else
    return _Py_IsFinalizing() != 0;
#endif
}

void WhenThreadEnds(std::function<void()> action) {
    t_threadEnd.m_actions.push_back(std::move(action));
}

GilHolder::GilHolder() : m_nEntry(EnterGate()) {
    if (m_nEntry == kRefused) return;
    if (t_threadEnd.m_pState == nullptr && PyGILState_GetThisThreadState() == nullptr) {
        // A thread Python does not know: make its state, keep one count on it for the thread's
        // life and let the lock go again; the normal path below takes it.
        PyGILState_Ensure();
        t_threadEnd.m_pState = PyThreadState_Get();
        PyEval_SaveThread();
    }
    m_state = PyGILState_Ensure();
    m_bHeld = true;
}

GilHolder::~GilHolder() {
    if (m_bHeld) PyGILState_Release(m_state);
    LeaveGate(static_cast<Entry>(m_nEntry));
}

Unlocked::~Unlocked() {
    const Entry entry = EnterGate();
    if (entry == kRefused) {
        // The interpreter is shutting down and would end this thread on taking the lock, halfway
        // through our code. Nothing is waiting for this thread: it stays here until the process ends.
        for (;;) pause();
    }
    PyEval_RestoreThread(m_pState);
    LeaveGate(entry);
}

}  // namespace QuintaraPython
