#include "Gil.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace QuintaraPython {

namespace {

std::mutex g_mtxThreads;
std::condition_variable g_cvThreads;
int g_nThreads = 0;  // receive threads holding a Python thread state (under g_mtxThreads)

// The Python thread state of a receive thread, destroyed when the thread ends.
struct ReceiveThreadState {
    PyThreadState* m_pState = nullptr;

    ReceiveThreadState() = default;
    ReceiveThreadState(const ReceiveThreadState&) = delete;
    ReceiveThreadState& operator=(const ReceiveThreadState&) = delete;

    ~ReceiveThreadState() {
        if (m_pState == nullptr) return;
        // During shutdown the state is left to the interpreter, which clears every state it has.
        if (!InterpreterFinalizing()) {
            PyEval_RestoreThread(m_pState);
            // The count of this thread's state drops from 1 to 0: it is cleared and deleted, and
            // the lock released.
            PyGILState_Release(PyGILState_UNLOCKED);
        }
        std::lock_guard<std::mutex> lock(g_mtxThreads);
        --g_nThreads;
        g_cvThreads.notify_all();
    }
};

thread_local ReceiveThreadState t_receiveThread;

}  // namespace

bool InterpreterFinalizing() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#else
    return _Py_IsFinalizing() != 0;
#endif
}

GilHolder::GilHolder() {
    if (InterpreterFinalizing()) return;
    if (t_receiveThread.m_pState == nullptr && PyGILState_GetThisThreadState() == nullptr) {
        // A thread Python does not know: make its state, keep one count on it for the thread's
        // life and let the lock go again; the normal path below takes it.
        PyGILState_Ensure();
        t_receiveThread.m_pState = PyThreadState_Get();
        {
            std::lock_guard<std::mutex> lock(g_mtxThreads);
            ++g_nThreads;
        }
        PyEval_SaveThread();
    }
    m_state = PyGILState_Ensure();
    m_bHeld = true;
}

GilHolder::~GilHolder() {
    if (m_bHeld) PyGILState_Release(m_state);
}

bool WaitForReceiveThreads(long timeoutMs) {
    std::unique_lock<std::mutex> lock(g_mtxThreads);
    return g_cvThreads.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_nThreads == 0; });
}

}  // namespace QuintaraPython
