#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// One line to standard error with a time stamp. Callers never pass a password. Every byte outside
// printable ASCII, and the backslash, is written as \xNN, so text a client sent can neither start
// a line of its own nor pass for anything but its bytes.
void SimLog(const std::string& line);

// The escaping SimLog applies.
std::string SimLogEscape(std::string_view text);

// Where the lines go from now on (standard error unless set; the fuzz targets, which run the
// server millions of times, send them to /dev/null).
void SimLogTo(std::FILE* out);
