/*
 * Writes time-stamped log lines to a chosen stream, or to standard error while none is set, and
 * escapes each line first so that every byte outside printable ASCII appears as \xNN.
 */
#include "SimLog.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

namespace {

std::FILE* g_pOut = nullptr;  // null: standard error

}  // namespace

void SimLogTo(std::FILE* out) {
    g_pOut = out;
}

std::string SimLogEscape(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped as well, so a client's literal text \x0a cannot pass for an
        // escaped newline; a real newline byte becomes \x0a.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

void SimLog(const std::string& line) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const std::time_t secs = tv.tv_sec;
    localtime_r(&secs, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
    std::fprintf(g_pOut != nullptr ? g_pOut : stderr, "%s.%03d %s\n", stamp, static_cast<int>(tv.tv_usec / 1000),
                 SimLogEscape(line).c_str());
}
