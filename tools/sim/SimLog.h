#pragma once

#include <cstdio>
#include <string>

// One line to standard error with a time stamp. Callers never pass a password.
void SimLog(const std::string& line);

// Where the lines go from now on (standard error unless set; the fuzz targets, which run the
// server millions of times, send them to /dev/null).
void SimLogTo(std::FILE* out);
