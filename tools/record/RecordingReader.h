#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Reads a market recording (format in tools/record/README.md) one record at a time. Nothing in the
// file is trusted: the format line, every record line and every length are checked, a body is
// bounded, may not hold a NUL byte and must be followed by its newline, so a truncated or damaged
// file gives a clear error naming the byte where it goes wrong, never a crash or a record made of
// garbage. Memory stays within about twice the longest body whatever the file claims.
class RecordingReader {
public:
    // The first line of every recording; the number is the format version.
    static constexpr const char* kFormatLine = "QUINTARA-MARKET-RECORDING 1";
    // The longest body a replay can deliver: with the head of its quote message and the frame
    // around it, it still fits into the 4 MiB a client receives at once.
    static constexpr uint64_t kMaxBody = (4u << 20) - 128;

    enum class Status {
        Record,     // one record read
        End,        // the file ends after the last whole record
        Truncated,  // the file ends inside a record (a recorder stopped while writing)
        Corrupt     // a record line, a body or a body end that is not in the format
    };

    RecordingReader() = default;
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // Opens the file and checks its format line; false with `error` set otherwise.
    bool Open(const std::string& path, std::string& error);
    // The same over a stream opened by the caller (taken over, closed by the reader); `name` is
    // the file name the messages give.
    bool Open(std::FILE* file, const std::string& name, std::string& error);
    // The next record: its receive time (microseconds since the epoch) and its body.
    Status Next(int64_t& timeUs, std::string& body);
    // After Truncated or Corrupt: what is wrong, with the byte offset.
    const std::string& Error() const { return m_strError; }
    // Byte offset where the last record read (or the bad one) starts.
    uint64_t RecordOffset() const { return m_nRecordStart; }

    // Why a body cannot be stored in a recording and replayed (a NUL byte, too long); null when it
    // can. `at` receives the offset of a NUL byte within the body.
    static const char* BodyProblem(std::string_view body, size_t& at);

    // Reads a whole file: the number of records, or false with `error` set.
    static bool Check(const std::string& path, uint64_t& records, std::string& error);

private:
    Status Fail(Status status, const std::string& what) { return FailAt(status, what, m_nRecordStart); }
    Status FailAt(Status status, const std::string& what, uint64_t offset);
    // After a line's '\r': true when a '\n' follows (a CRLF line ending). Consumes nothing.
    bool NewlineFollows();

    FILE* m_pFile = nullptr;
    std::string m_strPath;
    uint64_t m_nOffset = 0;
    uint64_t m_nRecordStart = 0;
    std::string m_strError;
};
