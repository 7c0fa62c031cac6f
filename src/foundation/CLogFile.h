#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/CLockBool.h"
#include "foundation/Platform.h"

// One text log per API object, one folder per day. Each line is written whole under one lock:
// time stamp, tag, text and line break go to the file with one write call (nothing is buffered,
// so every line is on disk, as far as the system goes, when the writer returns).
//
// The log never fills its disk: the free space of the log file's file system is probed at the
// first line of every second and after every kLogProbeBytes written (never once per line). Below
// kLogSpaceFloor the log stops writing lines, saying so once in an error line and once on standard
// error; it writes again, with a line that says how many lines it dropped, once the free space is
// back above kLogSpaceFloor + kLogSpaceMargin. Fixed values, not settings.
class CLogFile {
public:
    static constexpr int64_t kLogSpaceFloor = int64_t{256} << 20;
    static constexpr int64_t kLogSpaceMargin = int64_t{64} << 20;
    static constexpr int64_t kLogProbeBytes = int64_t{1} << 20;

    // Time stamps, day folders and the free-space probe read `platform`, which must outlive the log.
    explicit CLogFile(const Platform& platform = Platform::Real()) : m_platform(platform) {}
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // The factory's settings, before the first line: log on or off, the file name (empty: keep
    // "Any.log") and the folder (empty: the default folder).
    void SetLogTarget(bool writeLog, std::string_view fileName, std::string folder);
    // Opens the file of today's day folder when the date changed (or on the first call).
    void SwitchLogFolder();

    void RecordActionLog(std::string_view text);                                          // " [动] "
    void RecordLinkLog(std::string_view text);                                            // " [连] "
    void RecordLinkError(const char* format, ...) __attribute__((format(printf, 2, 3)));  // " [连] "
    void RecordError(const char* format, ...) __attribute__((format(printf, 2, 3)));      // "[错误 ] "
    void RecordSendLog(std::string_view text, int result);                                // " [发] " "(%d)" text
    void RecordRecvLog(std::string_view text);  // " [收] ", first 8 bytes of messages with credentials
    void RecordApiVersion(const char* kind);    // "Quintara %s Api Version : %s"

    bool LogEnabled() const { return m_bWriteLog; }

    // Creates the missing folders of `folder` (0755); 0 on success, -1 on failure. Prints
    // "Log dir is:<folder>\n" on success and "error dir\n" when mkdir fails.
    static int CreatLogDir(const std::string& folder);
    // "【yyyy-mm-dd hh:mm:ss.mmm】" of the given clock values.
    static std::string GetDateTime(time_t seconds, long microseconds);

    // The machine this object reads its time, timing and free space from.
    const Platform& Machine() const { return m_platform; }

protected:
    CLockBool m_bWriteLog;
    int m_iLogFile = -1;     // the open log file, -1 when none (under m_mtxLog)
    int64_t m_lLogDate = 0;  // yyyymmdd of the open folder, 0 before the first line (under m_mtxLog)
    std::string m_strLogFile = "Any.log";
    std::string m_strLogDir;

private:
    // The platform's time as seconds and microseconds.
    void Now(time_t* seconds, long* microseconds) const;
    void WriteLine(std::string_view tag, std::string_view prefix, std::string_view text);
    void SwitchLocked(time_t now);
    // Writes one line to the open file with the time stamp's tail `stamp` (m_mtxLog held).
    void PutLine(std::string_view stamp, std::string_view tag, std::string_view prefix, std::string_view text);
    // Probes the free space and stops or resumes the log (m_mtxLog held, a file open).
    void CheckSpace(time_t now, std::string_view stamp);

    std::mutex m_mtxLog;
    // The time stamp up to its seconds ("【yyyy-mm-dd hh:mm:ss.") and the date, made once per
    // second of the clock: lines of the same second only add their milliseconds (under m_mtxLog).
    time_t m_tStampSecond = -1;
    int64_t m_lStampDate = 0;
    char m_szStampHead[64] = {};
    size_t m_nStampHead = 0;

    // Free space of the log's file system (under m_mtxLog): the path of the open file, when it was
    // last probed (clock second, bytes written since), whether lines are held back for want of
    // space and how many were dropped since.
    std::string m_strLogPath;
    time_t m_tProbeSecond = -1;
    int64_t m_lSinceProbe = 0;
    bool m_bSpaceLow = false;
    int64_t m_lDropped = 0;
    const Platform& m_platform;
};
