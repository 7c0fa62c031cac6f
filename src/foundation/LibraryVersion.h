#pragma once

// The library's version text ("1.18.2.0"), as GetVersion returns it and the log's version line
// shows it. Its one source is project(VERSION) in the top-level CMakeLists.txt; the definition is
// generated into the build folder (cmake/LibraryVersion.cpp.in).
extern const char kQuintaraVersion[];
