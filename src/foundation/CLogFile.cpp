#include "foundation/CLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/LibraryVersion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kTagAction = " [动] ";
constexpr std::string_view kTagLink = " [连] ";
constexpr std::string_view kTagSend = " [发] ";
constexpr std::string_view kTagRecv = " [收] ";
constexpr std::string_view kTagError = "[错误 ] ";

// Received messages with these command codes carry credentials; only their first 8 bytes are logged.
// The login answers, and the answers to the password change and the security verification, whose
// records may echo the passwords and answers that were sent.
constexpr std::string_view kLoginCodes[] = {"LOGIN001", "LOGIN002", "LOGIN003",  "LOGINHK1", "LogHisLs",
                                            "MODIFYPW", "SfVerify", "SetVeriQA", "RequVfCd"};
constexpr size_t kLoginLogBytes = 8;

// Whether one of the codes starts at text[at].
bool LoginCodeAt(std::string_view text, size_t at) {
    for (std::string_view code : kLoginCodes) {
        if (code[0] == text[at] && text.size() - at >= code.size() && text.compare(at, code.size(), code) == 0)
            return true;
    }
    return false;
}

// Whether the text holds one of the codes anywhere. One pass over the text looks for their first
// letters ('L', 'M', 'S', 'R'), 16 bytes at a time, and compares the codes only where one stands:
// a quote or a push holds few of these letters, and every received message is tested.
bool HoldsLoginCode(std::string_view text) {
    const char* data = text.data();
    const size_t size = text.size();
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i l = _mm_set1_epi8('L');
    const __m128i m = _mm_set1_epi8('M');
    const __m128i s = _mm_set1_epi8('S');
    const __m128i r = _mm_set1_epi8('R');
    for (; at + 16 <= size; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, l), _mm_cmpeq_epi8(block, m)),
                                          _mm_or_si128(_mm_cmpeq_epi8(block, s), _mm_cmpeq_epi8(block, r)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask != 0) {
            if (LoginCodeAt(text, at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; at < size; ++at) {
        const char c = data[at];
        if ((c == 'L' || c == 'M' || c == 'S' || c == 'R') && LoginCodeAt(text, at)) return true;
    }
    return false;
}

// Formatted texts are cut to this size minus one.
constexpr size_t kFormatBuffer = 4096;

constexpr size_t kStampBuffer = 96;
// The closing bracket of the time stamp (full width, three bytes in UTF-8).
constexpr std::string_view kStampClose = "】";

// Lines up to this size are put together on the stack and written with one write call.
constexpr size_t kLineBuffer = 4096;

constexpr int64_t kMiB = int64_t{1} << 20;

tm LocalTime(time_t seconds) {
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        std::memset(&local, 0, sizeof local);
    }
    return local;
}

int64_t DateOf(const tm& local) {
    return static_cast<int64_t>(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The time stamp up to its seconds, "【yyyy-mm-dd hh:mm:ss."; its length.
size_t FormatStampHead(const tm& local, char (&head)[64]) {
    const int written = std::snprintf(head, sizeof head, "【%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900,
                                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (written < 0) {
        return 0;
    }
    return static_cast<size_t>(written) < sizeof head ? static_cast<size_t>(written) : sizeof head - 1;
}

// Writes all of the parts with as few calls as the system allows: one, unless it writes less than
// asked (a full disk) or a signal comes in between. Returns whether everything was written.
bool WriteAll(int file, iovec* parts, int count) {
    while (count > 0) {
        const ssize_t n = ::writev(file, parts, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        auto left = static_cast<size_t>(n);
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            if (n == 0) {
                return false;
            }
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return true;
}

size_t FormatStamp(const tm& local, long microseconds, char (&stamp)[kStampBuffer]) {
    int written = std::snprintf(stamp, sizeof stamp, "【%04d-%02d-%02d %02d:%02d:%02d.%03d】", local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                static_cast<int>(microseconds / 1000));
    if (written < 0) {
        return 0;
    }
    return static_cast<size_t>(written) < sizeof stamp ? static_cast<size_t>(written) : sizeof stamp - 1;
}

__attribute__((format(printf, 2, 0))) std::string_view FormatInto(char (&buffer)[kFormatBuffer], const char* format,
                                                                  va_list args) {
    if (format == nullptr) {
        return std::string_view();
    }
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): every caller passes a list started by va_start
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0) {
        return std::string_view();
    }
    size_t length = static_cast<size_t>(written) < sizeof buffer ? static_cast<size_t>(written) : sizeof buffer - 1;
    return std::string_view(buffer, length);
}

}  // namespace

void CLogFile::Now(time_t* seconds, long* microseconds) const {
    const int64_t us = m_platform.NowUs();
    // Floor division: a time before the epoch still splits into a second and its 0..999999 µs.
    int64_t whole = us / 1000000;
    int64_t rest = us % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --whole;
    }
    *seconds = static_cast<time_t>(whole);
    *microseconds = static_cast<long>(rest);
}

CLogFile::~CLogFile() {
    std::lock_guard<std::mutex> lock(m_mtxLog);
    if (m_iLogFile >= 0) {
        ::close(m_iLogFile);
    }
}

void CLogFile::SwitchLogFolder() {
    if (!m_bWriteLog) {
        return;
    }
    time_t seconds = 0;
    long microseconds = 0;
    Now(&seconds, &microseconds);
    std::lock_guard<std::mutex> lock(m_mtxLog);
    if (DateOf(LocalTime(seconds)) != m_lLogDate) {
        SwitchLocked(seconds);
    }
}

// Called with m_mtxLog held when the local date of `now` differs from the open folder's date.
void CLogFile::SwitchLocked(time_t now) {
    m_lLogDate = DateOf(LocalTime(now));

    std::string base;
    if (!m_strLogDir.empty()) {
        base = m_strLogDir;
    } else {
        char cwd[260];
        // A working folder too long for the buffer falls back to the relative form of the same place.
        base = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
        base += "/CoreLog";
    }
    mkdir(base.c_str(), 0700);
    std::string day = base + "/" + std::to_string(m_lLogDate);
    mkdir(day.c_str(), 0700);

    if (m_iLogFile >= 0) {
        ::close(m_iLogFile);
    }
    // Opened for appending (created when missing); on failure lines are dropped until the date
    // changes.
    m_strLogPath = day + "/" + m_strLogFile;
    m_iLogFile = ::open(m_strLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    m_tProbeSecond = -1;  // the new file's file system is probed at its first line
}

void CLogFile::CheckSpace(time_t now, std::string_view stamp) {
    m_tProbeSecond = now;
    m_lSinceProbe = 0;
    const int64_t space = m_platform.FreeSpace(m_iLogFile);
    if (space < 0) {
        return;
    }
    const long long freeMiB = space / kMiB;
    const long long floorMiB = kLogSpaceFloor / kMiB;
    const long long resumeMiB = (kLogSpaceFloor + kLogSpaceMargin) / kMiB;
    char text[512];
    const auto written = [&text](int n) {
        return std::string_view(text, n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof text - 1));
    };
    if (!m_bSpaceLow && space < kLogSpaceFloor) {
        PutLine(stamp, kTagError, std::string_view(),
                written(std::snprintf(text, sizeof text,
                                      "日志所在磁盘可用空间不足（剩余 %lld MiB，低于 %lld MiB），暂停写日志，"
                                      "可用空间超过 %lld MiB 后继续",
                                      freeMiB, floorMiB, resumeMiB)));
        std::fprintf(stderr,
                     "Quintara: log paused, %lld MiB free on the file system of %s (below %lld MiB); it resumes "
                     "above %lld MiB\n",
                     freeMiB, m_strLogPath.c_str(), floorMiB, resumeMiB);
        std::fflush(stderr);
        m_bSpaceLow = true;
        m_lDropped = 0;
    } else if (m_bSpaceLow && space > kLogSpaceFloor + kLogSpaceMargin) {
        m_bSpaceLow = false;
        PutLine(stamp, kTagAction, std::string_view(),
                written(std::snprintf(text, sizeof text,
                                      "日志所在磁盘可用空间已恢复（剩余 %lld MiB），继续写日志，暂停期间丢弃 %lld 行",
                                      freeMiB, static_cast<long long>(m_lDropped))));
    }
}

void CLogFile::WriteLine(std::string_view tag, std::string_view prefix, std::string_view text) {
    if (!m_bWriteLog) {
        return;
    }
    time_t seconds = 0;
    long microseconds = 0;
    Now(&seconds, &microseconds);

    std::lock_guard<std::mutex> lock(m_mtxLog);
    if (seconds != m_tStampSecond) {
        const tm local = LocalTime(seconds);
        m_lStampDate = DateOf(local);
        m_nStampHead = FormatStampHead(local, m_szStampHead);
        m_tStampSecond = seconds;
    }
    if (m_lStampDate != m_lLogDate) {
        SwitchLocked(seconds);
    }
    if (m_iLogFile < 0) {
        return;
    }
    // The stamp's milliseconds and closing bracket, as "%03d】" writes them.
    char tail[32];
    size_t tailLength = 0;
    const long millis = microseconds / 1000;
    if (millis >= 0 && millis < 1000) {
        tail[0] = static_cast<char>('0' + millis / 100);
        tail[1] = static_cast<char>('0' + millis / 10 % 10);
        tail[2] = static_cast<char>('0' + millis % 10);
        std::memcpy(tail + 3, kStampClose.data(), kStampClose.size());
        tailLength = 3 + kStampClose.size();
    } else {
        const int written = std::snprintf(tail, sizeof tail, "%03d】", static_cast<int>(millis));
        tailLength = written < 0 ? 0 : std::min(static_cast<size_t>(written), sizeof tail - 1);
    }
    const std::string_view stamp(tail, tailLength);
    // The free space is probed at the first line of a second and after every kLogProbeBytes
    // written: a line costs no system call beyond its write.
    if (seconds != m_tProbeSecond || m_lSinceProbe >= kLogProbeBytes) {
        CheckSpace(seconds, stamp);
    }
    if (m_bSpaceLow) {
        ++m_lDropped;
        return;
    }
    PutLine(stamp, tag, prefix, text);
}

void CLogFile::PutLine(std::string_view stamp, std::string_view tag, std::string_view prefix, std::string_view text) {
    // One write call for the whole line. A line that fits is put together first (a copy costs
    // less than handing the system six pieces); a longer one goes as its pieces.
    const size_t length = m_nStampHead + stamp.size() + tag.size() + prefix.size() + text.size() + 1;
    m_lSinceProbe += static_cast<int64_t>(length);
    char line[kLineBuffer];
    if (length <= sizeof line) {
        char* p = line;
        const auto put = [&p](const void* part, size_t n) {
            if (n != 0) {
                std::memcpy(p, part, n);
            }
            p += n;
        };
        put(m_szStampHead, m_nStampHead);
        put(stamp.data(), stamp.size());
        put(tag.data(), tag.size());
        put(prefix.data(), prefix.size());
        put(text.data(), text.size());
        *p = '\n';
        iovec whole{line, length};
        WriteAll(m_iLogFile, &whole, 1);
        return;
    }
    char newline = '\n';
    iovec parts[6] = {{m_szStampHead, m_nStampHead},
                      {const_cast<char*>(stamp.data()), stamp.size()},
                      {const_cast<char*>(tag.data()), tag.size()},
                      {const_cast<char*>(prefix.data()), prefix.size()},
                      {const_cast<char*>(text.data()), text.size()},
                      {&newline, 1}};
    WriteAll(m_iLogFile, parts, 6);
}

void CLogFile::RecordActionLog(std::string_view text) {
    WriteLine(kTagAction, std::string_view(), text);
}

void CLogFile::RecordLinkLog(std::string_view text) {
    WriteLine(kTagLink, std::string_view(), text);
}

void CLogFile::RecordLinkError(const char* format, ...) {
    if (!m_bWriteLog) {
        return;
    }
    char buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::string_view text = FormatInto(buffer, format, args);
    va_end(args);
    WriteLine(kTagLink, std::string_view(), text);
}

void CLogFile::RecordError(const char* format, ...) {
    if (!m_bWriteLog) {
        return;
    }
    char buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::string_view text = FormatInto(buffer, format, args);
    va_end(args);
    WriteLine(kTagError, std::string_view(), text);
}

void CLogFile::RecordSendLog(std::string_view text, int result) {
    if (!m_bWriteLog) {
        return;
    }
    char prefix[16];
    int written = std::snprintf(prefix, sizeof prefix, "(%d)", result);
    size_t length = written < 0 ? 0 : static_cast<size_t>(written);
    WriteLine(kTagSend, std::string_view(prefix, length < sizeof prefix ? length : sizeof prefix - 1), text);
}

void CLogFile::RecordRecvLog(std::string_view text) {
    if (!m_bWriteLog) {
        return;
    }
    if (HoldsLoginCode(text)) {
        text = text.substr(0, kLoginLogBytes);
    }
    WriteLine(kTagRecv, std::string_view(), text);
}

void CLogFile::SetLogTarget(bool writeLog, std::string_view fileName, std::string folder) {
    m_bWriteLog = writeLog;
    if (!fileName.empty()) m_strLogFile.assign(fileName.data(), fileName.size());
    m_strLogDir = std::move(folder);
}

void CLogFile::RecordApiVersion(const char* kind) {
    if (!m_bWriteLog) {
        return;
    }
    char text[320];
    int written =
        std::snprintf(text, sizeof text, "Quintara %s Api Version : %s", kind != nullptr ? kind : "", kQuintaraVersion);
    size_t length = written < 0 ? 0 : static_cast<size_t>(written);
    WriteLine(kTagAction, std::string_view(), std::string_view(text, length < sizeof text ? length : sizeof text - 1));
}

int CLogFile::CreatLogDir(const std::string& folder) {
    if (folder.empty() || folder == "./") {
        return -1;
    }
    std::string path = folder;
    char last = path.back();
    if (last != '/' && last != '\\') {
        path += '/';
        if (folder.size() > 1 && path.compare(0, 3, ".//") == 0) {
            return -1;
        }
    }
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (i == 0) {
            if (c == '/' && access("/", F_OK) != 0) {
                return -1;
            }
            continue;
        }
        if (c != '/' && c != '\\') {
            continue;
        }
        path[i] = '\0';
        if (access(path.c_str(), F_OK) != 0 && mkdir(path.c_str(), 0755) != 0) {
            std::fputs("error dir\n", stdout);
            std::fflush(stdout);
            return -1;
        }
        path[i] = '/';
    }
    std::fputs("Log dir is:", stdout);
    std::fputs(path.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return 0;
}

std::string CLogFile::GetDateTime(time_t seconds, long microseconds) {
    char stamp[kStampBuffer];
    size_t length = FormatStamp(LocalTime(seconds), microseconds, stamp);
    return std::string(stamp, length);
}
