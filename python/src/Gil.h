#pragma once

// The interpreter lock on threads that run library code, and the gate that keeps them out of the
// interpreter once it shuts down.
//
// A receive thread is not a Python thread. The first time one of them needs the lock it gets a
// Python thread state that it keeps for the rest of its life (making and destroying one per
// callback would cost more than the callback); the state is destroyed when the thread ends.
// Threads Python already knows (the benchmark's feeding thread, for one) use their own state.
//
// The gate. Every thread that takes the lock from our code passes the gate first: a receive thread
// before a callback (GilHolder) is inside until it has given the lock back after the callback; a
// thread coming back from library code it ran without the lock (Unlocked) is inside until it has the
// lock again. The module's exit handler closes the gate while the interpreter is still whole, then
// waits, with no time limit, until no thread is inside and every Release under way has finished.
// After that no thread of ours takes the lock again, so none is ever ended by the interpreter's
// shutdown halfway through our code: a receive thread turned away skips the callback (no Python is
// run for it) and goes on, so that it can still be stopped; any other thread turned away parks for
// good, as the interpreter would have stopped it there anyway. Nested entries (a callback that makes
// a request) pass, and so do the thread that runs the exit handler and Python's main thread, which
// finishes the interpreter. A thread that finds the interpreter already shutting down is turned away
// too.
//
// In a forked child only the forking thread exists: the gate starts again open and empty, and the
// fork generation (ForkGeneration) changes, so that objects made before the fork can tell.
#include <Python.h>

#include <functional>

namespace QuintaraPython {

// With the lock held, when the module is set up: remembers Python's main thread (an identifier as
// threading.get_ident gives) and installs the fork handler.
void SetUpGate(unsigned long mainThread);
// With the lock held (the exit handler): no thread passes the gate from now on.
void CloseGate();
// With the lock held (the exit handler, after CloseGate): waits without the lock until no thread is
// inside the gate and every Release under way has finished.
void WaitUntilAllOutside();
// A Release has started (it is waited for at exit); returns the token to pass to ReleaseFinished.
unsigned ReleaseStarted();
void ReleaseFinished(unsigned token);
// Changes in every forked child.
unsigned ForkGeneration();

class GilHolder {
public:
    // Takes the lock through the gate (Held() is false when the gate turned this thread away: the
    // caller must not touch Python).
    GilHolder();
    ~GilHolder();
    GilHolder(const GilHolder&) = delete;
    GilHolder& operator=(const GilHolder&) = delete;

    bool Held() const { return m_bHeld; }

private:
    PyGILState_STATE m_state{};
    int m_nEntry;
    bool m_bHeld = false;
};

// Runs the rest of the enclosing scope without the lock, which the caller holds. At the end the lock
// is taken back through the gate; a thread the gate turns away parks there for good.
class Unlocked {
public:
    Unlocked() : m_pState(PyEval_SaveThread()) {}
    ~Unlocked();
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    PyThreadState* m_pState;
};

// Whether the interpreter is shutting down.
bool InterpreterFinalizing();

// Runs `action` on the calling thread when it ends (without the lock, before its Python thread
// state is destroyed).
void WhenThreadEnds(std::function<void()> action);

}  // namespace QuintaraPython
