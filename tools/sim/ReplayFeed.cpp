/*
 * Streams a recording's bodies on a clock. ReadAhead holds at most one record pending from the
 * reader, Due releases records once the clock passes their offset, and Start, Pause and Resume
 * place the clock's origin.
 */
#include "ReplayFeed.h"

#include <algorithm>
#include <utility>

ReplayFeed::ReplayFeed(std::string path, double speed) : m_strPath(std::move(path)), m_dSpeed(speed) {}

bool ReplayFeed::Open(std::string& error) {
    return m_reader.Open(m_strPath, error);
}

void ReplayFeed::Start(double now) {
    if (m_bStarted) return;
    m_bStarted = true;
    m_dStart = now;
}

bool ReplayFeed::ReadAhead() {
    // A pending record is returned without another read; after the end, nothing more is read.
    if (m_bPending || m_bFinished) return m_bPending;
    switch (m_reader.Next(m_lPendingUs, m_strPending)) {
        case RecordingReader::Status::Record:
            m_bPending = true;
            return true;
        case RecordingReader::Status::End:
            break;
        case RecordingReader::Status::Truncated:
        case RecordingReader::Status::Corrupt:
            m_strError = m_reader.Error();
            break;
    }
    m_bFinished = true;
    return false;
}

void ReplayFeed::Pause(double now) {
    if (!m_bStarted || m_bPaused) return;
    m_bPaused = true;
    m_dPausedAt = now;
}

void ReplayFeed::Resume(double now) {
    if (!m_bPaused) return;
    m_bPaused = false;
    // Moves the origin by the paused time. A pause at 10 s resumed at 15 s makes every later
    // record due 5 s later.
    if (now > m_dPausedAt) m_dStart += now - m_dPausedAt;
}

void ReplayFeed::Due(double now, size_t byteLimit, std::vector<std::string>& bodies) {
    if (!m_bStarted || m_bPaused) return;
    for (size_t bytes = 0; bytes < byteLimit && ReadAhead();) {
        if (m_lFirstUs < 0) m_lFirstUs = m_lPendingUs;
        // Taking the maximum makes an earlier time stamp replay at once. At speed 2, a record 10 s
        // after the first is due 5 s after the start.
        const double offset = std::max(m_dLastOffset, static_cast<double>(m_lPendingUs - m_lFirstUs) / 1e6);
        if (m_dSpeed > 0 && now < m_dStart + offset / m_dSpeed) return;
        m_dLastOffset = offset;
        // The +1 lets empty bodies count toward byteLimit. The limit is checked before each body,
        // so the last body may exceed it.
        bytes += m_strPending.size() + 1;  // an empty body counts too
        bodies.push_back(std::move(m_strPending));
        m_strPending.clear();
        m_bPending = false;
        ++m_nSent;
    }
}

bool ReplayFeed::LooksCompressed(std::string_view body) {
    if (body.size() < 4) return false;
    for (const char c : body) {
        const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/' || c == '=' || c == '\r' || c == '\n';
        if (!base64) return false;
    }
    return true;
}

std::string ReplayFeed::EndBody(const std::string& time) {
    return "REPLAY@END@E@" + time + "@M";
}
