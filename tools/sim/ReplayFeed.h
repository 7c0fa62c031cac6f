#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingReader.h"

// Plays a market recording (tools/record/README.md) in place of the simulator's own quotes. The
// clock starts at the first subscription; each body is due at its receive time, counted from the
// first record and divided by the speed (0: at once). Time stamps that go backwards count as no
// pause. The clock stops while the replay is paused (no subscriber). The file is read as the replay
// goes, one record ahead, so a recording of any size plays in little memory.
class ReplayFeed {
public:
    ReplayFeed(std::string path, double speed);

    // Opens the file; false with `error` set.
    bool Open(std::string& error);
    // Starts the clock at `now` (seconds, monotonic); later calls change nothing.
    void Start(double now);
    bool Started() const { return m_bStarted; }
    // Stops the clock at `now` / lets it go on from where it stopped.
    void Pause(double now);
    void Resume(double now);
    bool Paused() const { return m_bPaused; }
    bool Finished() const { return m_bFinished; }
    // Appends to `bodies` the bodies due by `now`, in order, until they hold `byteLimit` bytes (at
    // least one body when one is due), and counts them as sent. A read error ends the replay
    // (Error() says why).
    void Due(double now, size_t byteLimit, std::vector<std::string>& bodies);
    const std::string& Error() const { return m_strError; }
    uint64_t Sent() const { return m_nSent; }

    // True for a body the server sent compressed (the raw quote callback sees it before
    // decompression): Base64 text without '@', which a plain quote record always holds.
    static bool LooksCompressed(std::string_view body);
    // The body of the end marker, the quote message every reader gets after the last recorded body:
    // an 'M' update "REPLAY@END@E@<time HH:MM:SS>@M" (exchange "REPLAY", contract "END", status "E").
    static std::string EndBody(const std::string& time);

private:
    bool ReadAhead();

    std::string m_strPath;
    double m_dSpeed;
    RecordingReader m_reader;
    bool m_bStarted = false;
    bool m_bFinished = false;
    double m_dStart = 0;
    bool m_bPaused = false;
    double m_dPausedAt = 0;
    int64_t m_lFirstUs = -1;
    double m_dLastOffset = 0;  // seconds after the first record, never decreasing
    bool m_bPending = false;   // a record read and not yet due
    int64_t m_lPendingUs = 0;
    std::string m_strPending;
    uint64_t m_nSent = 0;
    std::string m_strError;
};
