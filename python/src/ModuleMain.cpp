// The extension module `quintara._core`, linked against libquintara.so; the package `quintara`
// (python/quintara/__init__.py) re-exports its names.
#include "Bindings.h"

PYBIND11_MODULE(_core, m) {
    QuintaraPython::DefineModule(m);
}
