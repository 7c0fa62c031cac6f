#pragma once

// The interpreter lock on the library's receive threads.
//
// A receive thread is not a Python thread. The first time one of them needs the lock it gets a
// Python thread state that it keeps for the rest of its life (making and destroying one per
// callback would cost more than the callback); the state is destroyed when the thread ends.
// Threads Python already knows (the benchmark's feeding thread, for one) use their own state.
#include <Python.h>

namespace QuintaraPython {

class GilHolder {
public:
    // Takes the lock, unless the interpreter is shutting down (Held() is then false: the caller
    // must not touch Python).
    GilHolder();
    ~GilHolder();
    GilHolder(const GilHolder&) = delete;
    GilHolder& operator=(const GilHolder&) = delete;

    bool Held() const { return m_bHeld; }

private:
    PyGILState_STATE m_state{};
    bool m_bHeld = false;
};

// Whether the interpreter is shutting down.
bool InterpreterFinalizing();

// Waits (without the lock; the caller must not hold it) until every receive thread that holds a
// Python thread state has ended, for at most `timeoutMs`. Returns whether they all ended.
bool WaitForReceiveThreads(long timeoutMs);

}  // namespace QuintaraPython
