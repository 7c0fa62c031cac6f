/*
 * Parses numeric option values strictly, and turns SIGINT and SIGTERM into a flag that a tool's
 * main loop polls instead of letting the process end.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace CommandLine {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

bool ReadNumber(const char* text, double low, double high, double& out) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // Refuses an empty parse (end == text), trailing text such as "5s", a range error reported
    // through errno, infinity and NaN, and values outside the inclusive range [low, high].
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
    out = v;
    return true;
}

void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

volatile std::sig_atomic_t& StopFlag() {
    return g_stop;
}

}  // namespace CommandLine
