/*
 * Hands the library's callbacks to a registered Python event object. SetUpEventSpec interns an
 * interface's callback names once, and SetTarget checks the event object's type and builds a
 * bitmask of the callbacks it implements. A Call is made for each callback. When it holds the
 * interpreter lock and a target is set, it marks its sink as the thread's current one and collects
 * the arguments: text is decoded as UTF-8, and structs are passed as views kept per slot. Its
 * destructor gives back the views, drops the references and may delete a sink that was released
 * inside its own callback.
 */
#include "EventSink.h"

#include <cstring>

namespace QuintaraPython {

namespace {

// The sink whose callback the current thread is running (null outside callbacks).
thread_local EventSink* t_pCurrentSink = nullptr;

}  // namespace

// Keeps a new reference to the interface class. On failure it returns false with the Python error
// set, and pyNames is left partly filled.
bool SetUpEventSpec(EventSpec& spec, PyObject* pyClass) {
    Py_INCREF(pyClass);
    spec.pyClass = pyClass;
    spec.pyNames.clear();
    for (size_t i = 0; i < spec.count; ++i) {
        PyObject* name = PyUnicode_InternFromString(spec.names[i]);
        if (name == nullptr) return false;
        spec.pyNames.push_back(name);
    }
    return true;
}

EventSink::EventSink(EventSpec& spec) : m_spec(spec) {}

EventSink::~EventSink() {
    DropTarget();
    for (auto& slot : m_views)
        for (PyObject*& view : slot) Py_CLEAR(view);
}

// Bit i of the mask means names[i] is implemented; overriding only names[2] gives a mask of 4.
// None clears the target and the mask.
bool EventSink::SetTarget(PyObject* target) {
    uint64_t mask = 0;
    if (target != Py_None) {
        const int isInstance = PyObject_IsInstance(target, m_spec.pyClass);
        if (isInstance < 0) return false;
        if (isInstance == 0) {
            PyErr_Format(PyExc_TypeError, "RegisterSpi takes an %s object or None, not %s", m_spec.interfaceName,
                         Py_TYPE(target)->tp_name);
            return false;
        }
        // A callback counts as implemented when the object's class overrides the interface's
        // method or the object carries its own attribute of that name.
        auto* type = reinterpret_cast<PyObject*>(Py_TYPE(target));
        PyObject* dict = PyObject_GetAttrString(target, "__dict__");  // none with __slots__
        if (dict == nullptr) PyErr_Clear();
        if (dict != nullptr && !PyDict_Check(dict)) Py_CLEAR(dict);
        for (size_t i = 0; i < m_spec.count; ++i) {
            PyObject* name = m_spec.pyNames[i];
            PyObject* mine = PyObject_GetAttr(type, name);
            PyObject* base = mine != nullptr ? PyObject_GetAttr(m_spec.pyClass, name) : nullptr;
            const bool own = dict != nullptr && PyDict_GetItemWithError(dict, name) != nullptr;
            const bool failed = base == nullptr || PyErr_Occurred() != nullptr;
            // mine != base compares the class attribute and the interface's by identity, so an
            // inherited method sets no bit.
            if (!failed && (own || mine != base)) mask |= uint64_t{1} << i;
            Py_XDECREF(mine);
            Py_XDECREF(base);
            if (failed) {
                Py_XDECREF(dict);
                return false;
            }
        }
        Py_XDECREF(dict);
    }
    // The old target is dropped last, because dropping it can run Python code.
    PyObject* old = m_pTarget;
    m_pTarget = target != Py_None ? target : nullptr;
    Py_XINCREF(m_pTarget);
    m_lMask.store(mask, std::memory_order_release);
    Py_XDECREF(old);
    return true;
}

void EventSink::DropTarget() {
    // The mask is cleared before the reference goes, so a reader of the mask sees no callback for
    // a target that is gone.
    m_lMask.store(0, std::memory_order_release);
    Py_CLEAR(m_pTarget);
}

bool EventSink::InCallbackOnThisThread() const {
    return t_pCurrentSink == this;
}

const void* EventSink::CurrentOwner() {
    return t_pCurrentSink != nullptr ? t_pCurrentSink->m_pOwner : nullptr;
}

// ---- one call ----

EventSink::Call::Call(EventSink& sink, size_t slot) : m_sink(sink), m_nSlot(slot) {
    // Otherwise the call stays not ready and its destructor does nothing.
    if (!m_gil.Held() || sink.m_pTarget == nullptr) return;
    // The outer sink is saved so that a nested callback restores it when it ends.
    m_pOuter = t_pCurrentSink;
    t_pCurrentSink = &sink;
    Py_INCREF(sink.m_pTarget);
    // m_args[0] stays free for PY_VECTORCALL_ARGUMENTS_OFFSET, and the target at [1] is the
    // method's self.
    m_args[1] = sink.m_pTarget;
    m_nArgs = 1;
    m_bReady = true;
}

void EventSink::Call::Push(PyObject* value) {
    if (value == nullptr) m_bFailed = true;
    m_args[1 + m_nArgs++] = value;
}

void EventSink::Call::Add(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    Push(PyUnicode_DecodeUTF8(text != nullptr ? text : "", static_cast<Py_ssize_t>(length), "replace"));
}

void EventSink::Call::AddStruct(size_t index, void* data) {
    const size_t which = m_nViews++;
    // Records the argument's position so that the destructor returns the view instead of dropping
    // it.
    m_viewAt[which] = static_cast<int>(1 + m_nArgs);
    Push(TakeView(m_sink.m_views[m_nSlot][which], index, data));
}

void EventSink::Call::Invoke() {
    if (m_bFailed) {
        // Push marked a null argument, so the method is not called.
        PyErr_WriteUnraisable(m_args[1]);
        return;
    }
    PyObject* result = PyObject_VectorcallMethod(m_sink.m_spec.pyNames[m_nSlot], m_args + 1,
                                                 m_nArgs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    if (result != nullptr) {
        Py_DECREF(result);
        return;
    }
    // Reported against the bound method, so that the report names the callback.
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* method = PyObject_GetAttr(m_args[1], m_sink.m_spec.pyNames[m_nSlot]);
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
    PyErr_WriteUnraisable(method != nullptr ? method : m_args[1]);
    Py_XDECREF(method);
}

EventSink::Call::~Call() {
    if (!m_bReady) return;
    size_t view = 0;
    // Arguments start after the target: a target with two arguments gives m_nArgs 3 and indexes 2
    // and 3.
    for (size_t i = 2; i <= m_nArgs; ++i) {
        PyObject* arg = m_args[i];
        if (view < m_nViews && m_viewAt[view] == static_cast<int>(i)) {
            if (arg != nullptr) ReturnView(m_sink.m_views[m_nSlot][view], arg);
            ++view;
        } else {
            Py_XDECREF(arg);
        }
    }
    Py_DECREF(m_args[1]);
    t_pCurrentSink = m_pOuter;
    // Released from inside its own callback: nothing calls this sink again.
    if (m_sink.m_bDeleteAfterCallback && t_pCurrentSink != &m_sink) delete &m_sink;
    // m_gil releases the lock after this.
}

}  // namespace QuintaraPython
