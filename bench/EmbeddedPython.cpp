#include "EmbeddedPython.h"

#include <pybind11/embed.h>

#include "Bindings.h"

namespace py = pybind11;

// The binding code is registered as `quintara._core` before the package is imported, so the
// package's `from . import _core` finds it and loads nothing from the disk.
void StartEmbeddedPython() {
    static const bool started = [] {
        py::initialize_interpreter();
        static py::module_::module_def definition;
        auto core = py::module_::create_extension_module("quintara._core", nullptr, &definition);
        QuintaraPython::DefineModule(core);
        auto sys = py::module_::import("sys");
        sys.attr("modules")["quintara._core"] = core;
        sys.attr("path").attr("insert")(0, QUINTARA_PYTHON_PACKAGE_PARENT);
        py::module_::import("quintara");
        return true;
    }();
    (void)started;
}
