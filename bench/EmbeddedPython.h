#pragma once

// The interpreter embedded in the benchmark binary, with the Python module's binding code
// registered as `quintara._core` inside the package the build assembles (see PythonBench.cpp).

// Starts the interpreter once for the life of the process and imports `quintara`; the calling
// thread holds the interpreter lock afterwards.
void StartEmbeddedPython();
