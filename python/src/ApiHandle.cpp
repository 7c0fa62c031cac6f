#include "ApiHandle.h"

#include <algorithm>
#include <vector>

namespace py = pybind11;

namespace QuintaraPython {

namespace {

// Every object not yet released (with the lock held).
std::vector<HandleBase*>& Live() {
    static std::vector<HandleBase*> live;
    return live;
}

void ForgetLive(HandleBase* handle) {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), handle), live.end());
}

}  // namespace

// Shared by the object and, after a Release from inside a callback, the end of the receive thread
// (the object may be gone by then).
class ReleaseEnd {
public:
    // The release has started; the exit handler waits for it.
    void Start() { m_nToken = ReleaseStarted(); }
    // The receive thread has ended (any thread, without the lock).
    void Finish() {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_bFinished = true;
        }
        m_cv.notify_all();
        ReleaseFinished(m_nToken);
    }
    bool Finished() {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_bFinished;
    }
    // Without the lock.
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_cv.wait(lock, [this] { return m_bFinished; });
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    bool m_bFinished = false;
    unsigned m_nToken = 0;  // used only by the thread that releases (Start, then Finish)
};

const char* TextArgument(const std::string& text, const char* name) {
    if (text.find('\0') != std::string::npos) throw py::value_error(std::string(name) + ": the text holds a NUL character");
    return text.c_str();
}

const char* TextArgument(const std::optional<std::string>& text, const char* name) {
    return text ? TextArgument(*text, name) : "";
}

SignalBlock::SignalBlock() {
    sigset_t block;
    sigfillset(&block);
    // Faults stay deliverable where they happen.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&block, fault);
    pthread_sigmask(SIG_BLOCK, &block, &m_old);
}

SignalBlock::~SignalBlock() {
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

HandleBase::HandleBase(const char* className, EventSink* sink)
    : m_pClassName(className),
      m_pSink(sink),
      m_nForkGeneration(ForkGeneration()),
      m_pEnd(std::make_shared<ReleaseEnd>()) {
    sink->SetOwner(m_pEnd.get());
    Live().push_back(this);
}

HandleBase::~HandleBase() {
    // The derived class has released the library object; only the bookkeeping is left.
    ForgetLive(this);
}

HandleBase::InUse::InUse(HandleBase& handle) : m_handle(handle) {
    const auto released = [&handle] {
        return std::runtime_error(std::string("this ") + handle.m_pClassName + " has been released");
    };
    if (handle.Released()) throw released();
    // Release clears the sink before it reads the count: one of the two sees the other's write.
    handle.m_nInUse.fetch_add(1);
    if (handle.m_pSink.load() == nullptr) {
        End();
        throw released();
    }
}

HandleBase::InUse::~InUse() {
    End();
}

void HandleBase::InUse::End() {
    if (m_handle.m_nInUse.fetch_sub(1) == 1 && m_handle.m_bReleasing.load()) {
        std::lock_guard<std::mutex> lock(m_handle.m_mtxInUse);
        m_handle.m_cvInUse.notify_all();
    }
}

void HandleBase::Release() {
    if (FromBeforeFork()) {
        Forget();
        return;
    }
    const std::shared_ptr<ReleaseEnd> end = m_pEnd;
    EventSink* sink = m_pSink.load();
    if (sink == nullptr) {
        // Released, or being released by another thread or from a callback. Inside one of this
        // object's callbacks the release can only end after the callback: return at once.
        if (EventSink::CurrentOwner() == end.get() || end->Finished()) return;
        Unlocked nogil;
        end->Wait();
        return;
    }
    m_pSink = nullptr;  // from here on every operation raises
    ForgetLive(this);
    const bool fromOwnCallback = sink->InCallbackOnThisThread();
    sink->Mute();
    end->Start();
    {
        Unlocked nogil;
        m_bReleasing = true;
        {
            std::unique_lock<std::mutex> lock(m_mtxInUse);
            m_cvInUse.wait(lock, [this] { return m_nInUse.load() == 0; });
        }
        // From an application thread this returns once the receive thread has ended; from inside
        // one of our callbacks it returns at once and the library finishes after the callback.
        ReleaseApi();
        if (!fromOwnCallback) end->Finish();
    }
    // Dropping the event object may drop the last reference to this object's Python owner: `this`
    // is not touched any more from here on.
    if (fromOwnCallback) {
        WhenThreadEnds([end] { end->Finish(); });
        sink->DeleteAfterCallback();
        sink->DropTarget();
    } else {
        delete sink;
    }
}

void HandleBase::Forget() {
    EventSink* sink = m_pSink.exchange(nullptr);
    ForgetLive(this);
    // The sink stays with the library object; only the event object is let go.
    if (sink != nullptr) sink->DropTarget();
}

void HandleBase::RegisterSpi(const py::object& spi) {
    if (Released()) throw std::runtime_error(std::string("this ") + m_pClassName + " has been released");
    if (!m_pSink.load()->SetTarget(spi.ptr())) throw py::error_already_set();
}

PyObject* HandleBase::Target() const {
    EventSink* sink = m_pSink.load();
    return sink != nullptr ? sink->Target() : nullptr;
}

std::string HandleBase::Repr() const {
    return std::string("<quintara.") + m_pClassName + (Released() ? " (released)>" : ">");
}

void HandleBase::ReleaseAll() {
    CloseGate();
    while (!Live().empty()) {
        HandleBase* handle = Live().back();
        // Another thread may drop the last reference while Release runs without the lock.
        const py::object keep = handle->PythonOwner();
        handle->Release();
    }
    WaitUntilAllOutside();
}

}  // namespace QuintaraPython
