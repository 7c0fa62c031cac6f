#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// Appends records to a market recording (format in tools/record/README.md). One lock guards the
// file: the receive thread appends while the main thread flushes.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Opens `path` for appending and locks it against a second recorder. A new or empty file gets
    // the format line; an existing one must be a recording. A record cut short at its end (a
    // recorder stopped while writing) is cut off and `note` says so; a file damaged elsewhere is
    // refused. False with `error` set.
    bool Open(const std::string& path, std::string& error, std::string& note);
    // One record: receive time in microseconds since the epoch, and the body. False when writing
    // failed or the body cannot be replayed (RecordingReader::BodyProblem; callers check first):
    // the reason is in Error() and nothing more is written.
    bool Append(int64_t timeUs, const char* body, size_t length);
    // Hands what is buffered to the operating system. False when writing failed.
    bool Flush();
    std::string Error() const;

private:
    mutable std::mutex m_mutex;
    FILE* m_pFile = nullptr;
    std::string m_strPath;
    std::string m_strError;
};
