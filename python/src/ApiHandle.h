#pragma once

// The Python object of one API object (CStockApi, CFutureApi, CMarketApi).
//
// It owns the library object and its event sink. Release works from any thread, also from inside a
// callback; afterwards every operation raises RuntimeError. An object that is dropped, collected
// with a reference cycle, or still alive when the interpreter exits is released then. In a forked
// child the objects made before the fork count as released (their receive threads stayed in the
// parent): the child never touches their library objects, whose connections the parent still uses.
//
// Release from an application thread returns once the receive thread has ended, also when another
// thread's Release (or a callback's) is already under way; from inside one of the object's own
// callbacks it returns at once, and the library finishes once that callback has returned.
//
// Init, Release and every request run without the interpreter lock (see Gil.h for how they take it
// back). A request works on a copy of the request struct (so other Python threads may use the struct
// meanwhile) and copies it back when the library refused it, with the reason in ErrorMsg. Release
// waits for requests still running on other threads before it destroys the library object.
#include <pybind11/pybind11.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "EventSink.h"
#include "Gil.h"
#include "StructType.h"

namespace QuintaraPython {

// The text of a string argument; ValueError when it holds a NUL (the library would cut it there).
const char* TextArgument(const std::string& text, const char* name);
const char* TextArgument(const std::optional<std::string>& text, const char* name);

// Blocks the asynchronous signals (SIGINT, SIGTERM, ...) of the calling thread for its lifetime.
// A thread started meanwhile inherits the mask: the library's receive thread then never takes a
// signal, and Ctrl-C always reaches Python's main thread.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t m_old{};
};

// The end of one object's release, which other threads may wait for.
class ReleaseEnd;

class HandleBase {
public:
    HandleBase(const char* className, EventSink* sink);
    virtual ~HandleBase();
    HandleBase(const HandleBase&) = delete;
    HandleBase& operator=(const HandleBase&) = delete;

    // With the lock held. Stops the receive thread and destroys the library object; from inside one
    // of this object's callbacks it does not wait (the library finishes once the callback returns).
    // A later call, or one made while another is under way, returns once the receive thread has
    // ended (at once from inside one of this object's callbacks).
    void Release();
    bool Released() const { return m_pSink.load() == nullptr || FromBeforeFork(); }
    // With the lock held: registers the Python event object (or None).
    void RegisterSpi(const pybind11::object& spi);
    PyObject* Target() const;
    std::string Repr() const;

    // The exit handler: closes the gate (Gil.h), releases every object still alive, then waits until
    // no callback runs and every Release under way has finished.
    static void ReleaseAll();

protected:
    // Marks one operation on the library object in progress (with or without the lock): RuntimeError
    // after Release. Release waits until no operation is in progress.
    class InUse {
    public:
        explicit InUse(HandleBase& handle);
        ~InUse();
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;

    private:
        void End();

        HandleBase& m_handle;
    };

    virtual void ReleaseApi() = 0;  // the library's Release, without the lock
    virtual pybind11::object PythonOwner() = 0;  // the Python object holding this one

private:
    // Made before a fork, in the child.
    bool FromBeforeFork() const { return m_nForkGeneration != ForkGeneration(); }
    // In a forked child: counts as released; the library object is left alone.
    void Forget();

    const char* m_pClassName;
    std::atomic<EventSink*> m_pSink;  // null once released
    const unsigned m_nForkGeneration;
    const std::shared_ptr<ReleaseEnd> m_pEnd;
    std::atomic<int> m_nInUse{0};
    std::atomic<bool> m_bReleasing{false};
    std::mutex m_mtxInUse;
    std::condition_variable m_cvInUse;
};

template <class Api, class Sink>
class ApiHandle final : public HandleBase {
public:
    template <class Factory>
    static std::unique_ptr<ApiHandle> Create(Factory&& factory) {
        Api* api;
        {
            Unlocked nogil;
            api = factory();
        }
        if (api == nullptr) throw std::runtime_error("the library did not create the object");
        return std::unique_ptr<ApiHandle>(new ApiHandle(api));
    }

    ~ApiHandle() override {
        try {
            Release();
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor cannot report; Release only
                         // throws on a failure of the system's mutex or thread calls
        }
    }

    // The use ends before the lock is taken back (a thread may park there at exit, see Gil.h).
    bool Init() {
        Unlocked nogil;
        InUse use(*this);
        SignalBlock block;
        return m_pApi->Init();
    }

    // A quick operation with the lock held (RegisterNameServer, SetHeartBeatTimeout).
    template <class F>
    void Use(F&& f) {
        InUse use(*this);
        f(m_pApi);
    }

    template <class Field, int (Api::*Op)(Field*, int)>
    int Request(pybind11::handle field, int requestId) {
        auto* user = static_cast<Field*>(StructData(field.ptr(), StructOf<Field>::kIndex, false));
        if (user == nullptr) throw pybind11::error_already_set();
        Field copy;
        std::memcpy(&copy, user, sizeof copy);
        int result;
        {
            Unlocked nogil;
            InUse use(*this);
            result = (m_pApi->*Op)(&copy, requestId);
        }
        if (result == 0) {
            // Refused: the library wrote the reason into the struct.
            user = static_cast<Field*>(StructData(field.ptr(), StructOf<Field>::kIndex, true));
            if (user == nullptr) throw pybind11::error_already_set();
            std::memcpy(user, &copy, sizeof copy);
        }
        return result;
    }

    // The library object, for the benchmark's in-process feed.
    Api* ApiForFeed() const { return Released() ? nullptr : m_pApi; }

private:
    explicit ApiHandle(Api* api) : HandleBase(Sink::kApiName, NewSink(api)), m_pApi(api) {}

    static EventSink* NewSink(Api* api) {
        auto* sink = new Sink;
        api->RegisterSpi(sink);
        return sink;
    }

    void ReleaseApi() override { m_pApi->Release(); }
    pybind11::object PythonOwner() override { return pybind11::cast(this, pybind11::return_value_policy::reference); }

    Api* m_pApi;
};

}  // namespace QuintaraPython
