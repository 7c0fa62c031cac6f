/*
 * Keeps callback lines in a mutex-guarded list. Add appends a line and wakes waiters. Take hands
 * out lines after a cursor, m_nTaken, that only advances; lines are never removed. Show and
 * CallLine turn callback arguments and struct members into the text these lines hold.
 */
#include "abi/CallLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

void CallLog::Add(std::string line) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    // Notifying after the lock is released keeps a woken Take from blocking again on the held
    // mutex.
    m_cvAdded.notify_all();
}

std::vector<std::string> CallLog::Take(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked before waiting, so lines already present return at once; the
    // subtraction cannot wrap because m_nTaken never exceeds the size.
    m_cvAdded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_lines.size() - m_nTaken >= count; });
    // On timeout n is whatever is available, possibly zero.
    const size_t n = std::min(count, m_lines.size() - m_nTaken);
    std::vector<std::string> taken(m_lines.begin() + static_cast<std::ptrdiff_t>(m_nTaken),
                                   m_lines.begin() + static_cast<std::ptrdiff_t>(m_nTaken + n));
    m_nTaken += n;
    return taken;
}

std::string Show(const char* name, const char* text, size_t capacity) {
    std::string shown = std::string(name) + "=";
    // Stops at capacity so an array without NUL is not read past; for example, "ab\n" becomes
    // "ab\x0a".
    for (size_t i = 0; i < capacity && text[i] != '\0'; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20) {
            // Eight bytes hold the four-character "\xNN" plus its NUL.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

std::string Show(const char* name, int value) {
    return std::string(name) + "=" + std::to_string(value);
}

std::string Show(const char* name, double value) {
    char number[32];
    // %g gives the shortest form: 2.5 prints "2.5", 3.0 prints "3".
    std::snprintf(number, sizeof number, "%g", value);
    return std::string(name) + "=" + number;
}

std::string CallLine(const char* callback, int errorId, const char* errorMsg, int requestId, bool isLast,
                     const std::vector<std::string>& members) {
    std::string line = std::string(callback) + " id=" + std::to_string(requestId) + " last=" + (isLast ? "1" : "0") +
                       " err=" + std::to_string(errorId);
    // At most 256 bytes of the message are read, and it is quoted only when not empty.
    if (errorMsg[0] != '\0') line += " \"" + std::string(errorMsg, strnlen(errorMsg, 256)) + "\"";
    // The first member follows " | ", the rest a single space.
    const char* separator = " | ";
    for (const std::string& member : members) {
        line += separator + member;
        separator = " ";
    }
    return line;
}
