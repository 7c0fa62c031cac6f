#pragma once

#include <csignal>

// What the command-line tools (quintara-sim, quintara-record) share.
namespace CommandLine {

// `text` read whole as a finite number within [low, high] into `out`; false (out unchanged) for
// anything else.
bool ReadNumber(const char* text, double low, double high, double& out);

// Makes SIGINT and SIGTERM set the flag StopFlag() returns instead of ending the process, so that a
// tool can finish what it writes and release its objects.
void CatchStopSignals();
// Set once SIGINT or SIGTERM arrived.
volatile std::sig_atomic_t& StopFlag();

}  // namespace CommandLine
