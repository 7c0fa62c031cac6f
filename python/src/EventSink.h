#pragma once

// The C++ side of a Python event object: one sink per API object, registered with the library when
// the object is made. Each callback of the event interface becomes a call of the Python method of
// the same name on the registered Python object, made on the library's thread with the interpreter
// lock held only for that call.
//
// Which callbacks the Python object implements is read when it is registered; the others cost one
// atomic load and never take the lock. An exception raised by a callback goes to
// sys.unraisablehook and the thread goes on.
#include <Python.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Gil.h"
#include "StructType.h"

namespace QuintaraPython {

// The callbacks of one event interface, in the order of its virtual slots.
struct EventSpec {
    const char* interfaceName;
    const char* const* names;
    size_t count;
    // Filled when the module is set up: the Python base class and the interned method names.
    PyObject* pyClass = nullptr;
    std::vector<PyObject*> pyNames;
};

// Remembers the Python base class of `spec` and interns its method names. False with a Python
// error set on failure.
bool SetUpEventSpec(EventSpec& spec, PyObject* pyClass);

class EventSink {
public:
    static constexpr size_t kMaxCallbacks = 64;
    static constexpr size_t kMaxStructArguments = 2;

    explicit EventSink(EventSpec& spec);
    virtual ~EventSink();  // with the lock held; no callback may be running
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    // With the lock held. Registers `target` (None: nothing), keeping it alive; raises TypeError
    // (as a Python error, returning false) when it is not an instance of the interface class.
    bool SetTarget(PyObject* target);
    // No further callback reaches Python (any thread).
    void Mute() { m_lMask.store(0, std::memory_order_release); }
    // With the lock held: drops the target; no further callback reaches Python.
    void DropTarget();
    PyObject* Target() const { return m_pTarget; }
    // Whether the calling thread is inside a callback of this sink.
    bool InCallbackOnThisThread() const;
    // Tags the sink with its owner (any pointer the owner keeps alive at least as long as itself).
    void SetOwner(const void* owner) { m_pOwner = owner; }
    // The owner of the sink whose callback the calling thread runs (null outside callbacks).
    static const void* CurrentOwner();
    // With the lock held, from inside a callback of this sink: the sink deletes itself when the
    // callback has returned.
    void DeleteAfterCallback() { m_bDeleteAfterCallback = true; }

protected:
    // One callback: slot in the interface, then its arguments.
    template <class... A>
    void Raise(size_t slot, A... args) {
        if ((m_lMask.load(std::memory_order_acquire) >> slot & 1u) == 0) return;
        Call call(*this, slot);
        if (!call.Ready()) return;
        (call.Add(args), ...);
        call.Invoke();
    }

private:
    // One call in progress: the lock, the arguments converted, and their release afterwards.
    class Call {
    public:
        Call(EventSink& sink, size_t slot);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        bool Ready() const { return m_bReady; }
        void Add(int value) { Push(PyLong_FromLong(value)); }
        void Add(long long value) { Push(PyLong_FromLongLong(value)); }
        void Add(bool value) { Push(PyBool_FromLong(value ? 1 : 0)); }
        void Add(const char* text);
        template <class T>
        void Add(T* data) {
            AddStruct(StructOf<T>::kIndex, data);
        }
        void Invoke();

    private:
        static constexpr size_t kMaxArguments = 6;
        void Push(PyObject* value);
        void AddStruct(size_t index, void* data);

        EventSink& m_sink;
        size_t m_nSlot;
        GilHolder m_gil;
        bool m_bReady = false;
        bool m_bFailed = false;
        EventSink* m_pOuter = nullptr;  // the sink whose callback this thread was in before
        // m_args[0] is left free for the vectorcall offset, m_args[1] is the target.
        PyObject* m_args[kMaxArguments + 2] = {};
        size_t m_nArgs = 0;
        size_t m_nViews = 0;
        int m_viewAt[kMaxStructArguments] = {};
    };

    std::atomic<uint64_t> m_lMask{0};  // bit i: the target implements callback i
    EventSpec& m_spec;
    const void* m_pOwner = nullptr;
    // With the lock held:
    PyObject* m_pTarget = nullptr;
    PyObject* m_views[kMaxCallbacks][kMaxStructArguments] = {};
    bool m_bDeleteAfterCallback = false;
};

}  // namespace QuintaraPython
