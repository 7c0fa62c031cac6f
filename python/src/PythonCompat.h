#pragma once

// Python.h, with the few calls of the C API that the bindings use and that are newer than the
// oldest supported interpreter (3.9) defined for the interpreters that lack them.
#include <Python.h>

#if PY_VERSION_HEX < 0x030A0000
static inline PyObject* Py_NewRef(PyObject* object) {
    Py_INCREF(object);
    return object;
}

// Adds `value` to `module` as `name` without stealing the reference (PyModule_AddObject steals it
// on success only).
static inline int PyModule_AddObjectRef(PyObject* module, const char* name, PyObject* value) {
    Py_INCREF(value);
    const int result = PyModule_AddObject(module, name, value);
    if (result != 0) Py_DECREF(value);
    return result;
}
#endif
