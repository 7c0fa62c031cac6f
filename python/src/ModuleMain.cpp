// The extension module `quintara`, linked against libquintara.so.
#include "Bindings.h"

PYBIND11_MODULE(quintara, m) {
    QuintaraPython::DefineModule(m);
}
