#include "Bindings.h"

#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include <cstddef>

#include "ApiHandle.h"
#include "EventSink.h"
#include "Gil.h"
#include "StructType.h"

namespace py = pybind11;

namespace QuintaraPython {

// The C++ object inside a Python API object, or null before it is constructed.
template <class Handle>
Handle* HandleOf(PyObject* self) {
    auto* instance = reinterpret_cast<py::detail::instance*>(self);
    auto holder = instance->get_value_and_holder();
    return holder.holder_constructed() ? holder.template value_ptr<Handle>() : nullptr;
}

// API objects take part in garbage collection: an event object that refers back to its API object
// makes a cycle through the C++ side, which the collector then sees and releases. The release runs
// as the finalizer, which the collector calls before it clears any object of the cycle: the event
// object is still whole for a callback that runs meanwhile.
//
// An object freed when its last reference goes leaves the collector's lists first: its release
// lets the lock go while it waits for the receive thread, and a collection on another thread
// meanwhile would otherwise find an object with no reference left, take it for garbage and free it
// a second time.
template <class Handle>
void SetGcSlots(PyHeapTypeObject* heapType) {
    PyTypeObject* type = &heapType->ht_type;
    type->tp_flags |= Py_TPFLAGS_HAVE_GC;
    type->tp_dealloc = [](PyObject* self) {
        PyObject_GC_UnTrack(self);
        py::detail::pybind11_object_dealloc(self);
    };
    type->tp_finalize = [](PyObject* self) {
        PyObject *errorType, *value, *traceback;
        PyErr_Fetch(&errorType, &value, &traceback);
        if (Handle* handle = HandleOf<Handle>(self)) handle->Release();
        PyErr_Restore(errorType, value, traceback);
    };
    type->tp_traverse = [](PyObject* self, visitproc visit, void* arg) -> int {
        Py_VISIT(Py_TYPE(self));
        if (Handle* handle = HandleOf<Handle>(self)) Py_VISIT(handle->Target());
        return 0;
    };
    type->tp_clear = [](PyObject* self) -> int {
        if (Handle* handle = HandleOf<Handle>(self)) handle->Release();
        return 0;
    };
}

template <class Handle, class Define>
void DefineApiClass(py::module_& m, const char* name, EventSpec& events, Define define) {
    if (!SetUpEventSpec(events, m.attr(events.interfaceName).ptr())) throw py::error_already_set();
    py::class_<Handle> cls(m, name, py::custom_type_setup(&SetGcSlots<Handle>));
    define(cls);
    cls.def(
        "__enter__", [](py::object self) { return self; },
        "__enter__() -> the object itself: `with CreateXxxApi(...) as api:` releases it at the end.");
    cls.def(
        "__exit__",
        [](Handle& self, const py::args&) {
            self.Release();
            return false;
        },
        "__exit__(*exc_info) -> False: Release().");
    cls.def("__repr__", &Handle::Repr, "__repr__() -> str");
}

}  // namespace QuintaraPython

#include "QuintaraGenerated.inc"

namespace QuintaraPython {

void DefineModule(py::module_& m) {
    m.doc() =
        "Python bindings of libquintara: stock trading (CStockApi), futures trading (CFutureApi) and "
        "quotes (CMarketApi), with the names and arguments of the C++ interface.";
    m.attr("__version__") = Quintara::CStockApi::GetVersion();
    py::exec(kEventInterfaceSource, m.attr("__dict__"));
    if (!DefineStructTypes(m.ptr(), PyModule_GetName(m.ptr()), kStructs, sizeof kStructs / sizeof kStructs[0]))
        throw py::error_already_set();
    // The documentation of every method starts with its Python signature, written by the generator
    // (the one pybind11 would write shows the struct arguments as plain handles).
    py::options options;
    options.disable_function_signatures();
    DefineApiClasses(m);
    // At exit, while the interpreter is still whole, the gate closes and the objects still alive
    // are released, so that no thread of ours takes the interpreter lock once it shuts down.
    SetUpGate(py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>());
    py::module_::import("atexit").attr("register")(py::cpp_function([] { HandleBase::ReleaseAll(); }));
}

Quintara::CMarketApi* MarketApiOf(py::handle api) {
    return py::cast<MarketHandle&>(api).ApiForFeed();
}

}  // namespace QuintaraPython
