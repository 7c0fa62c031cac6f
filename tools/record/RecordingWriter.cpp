/*
 * Appends records to a recording and holds an exclusive flock on it for the writer's lifetime.
 * Open validates an existing file with RecordingReader, refuses a damaged one and cuts a partial
 * last record. Only then does it switch to append mode and write the format line into a new file.
 * Append (receive thread) and Flush and Error (main thread) share the stream and a sticky error
 * under m_mutex.
 */
#include "RecordingWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "RecordingReader.h"

RecordingWriter::~RecordingWriter() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool RecordingWriter::Open(const std::string& path, std::string& error, std::string& note) {
    m_strPath = path;
    // No O_TRUNC: an existing recording is kept and appended to.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Non-blocking, so a second recorder on the same file fails at once instead of waiting; the
    // lock lasts as long as fd, which the FILE stream takes over.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = path + ": in use by another recorder";
        ::close(fd);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (st.st_size > 0) {
        // Find where the last whole record ends.
        RecordingReader reader;
        // A separate read stream on the same path; the scan ends with End, Truncated or Corrupt.
        if (!reader.Open(path, error)) {
            ::close(fd);
            return false;
        }
        int64_t time = 0;
        std::string body;
        RecordingReader::Status status;
        while ((status = reader.Next(time, body)) == RecordingReader::Status::Record) {
        }
        if (status == RecordingReader::Status::Corrupt) {
            error = reader.Error() + "; not appending to a damaged recording";
            ::close(fd);
            return false;
        }
        if (status == RecordingReader::Status::Truncated) {
            // Example: with a 1000-byte file whose last whole record ends at byte 940, keep is 940
            // and the note says 60 bytes were cut.
            const uint64_t keep = reader.RecordOffset();
            if (::ftruncate(fd, static_cast<off_t>(keep)) != 0) {
                error = path + ": cannot cut off the partial last record: " + std::strerror(errno);
                ::close(fd);
                return false;
            }
            note = "cut off a partial last record (" + std::to_string(static_cast<uint64_t>(st.st_size) - keep) +
                   " bytes from byte " + std::to_string(keep) + ")";
        }
    }
    // Append mode puts every write at the current end, which after truncation is the end of the
    // last whole record.
    m_pFile = ::fdopen(fd, "a");
    if (m_pFile == nullptr) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // st.st_size is the size before any truncation, so only a file that was empty gets the format
    // line.
    if (st.st_size == 0 && std::fprintf(m_pFile, "%s\n", RecordingReader::kFormatLine) < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool RecordingWriter::Append(int64_t timeUs, const char* body, size_t length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // After the first error every later append fails, so the file never gets records past a failed
    // write.
    if (m_pFile == nullptr || !m_strError.empty()) return false;
    size_t at = 0;
    if (const char* problem = RecordingReader::BodyProblem(std::string_view(body, length), at)) {
        // Never written: the file would be refused when it is replayed.
        m_strError = m_strPath + ": " + problem;
        return false;
    }
    if (std::fprintf(m_pFile, "%" PRId64 " %zu\n", timeUs, length) < 0 ||
        std::fwrite(body, 1, length, m_pFile) != length || std::fputc('\n', m_pFile) == EOF) {
        m_strError = m_strPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool RecordingWriter::Flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pFile == nullptr) return false;
    // Once an error is set, Flush does not flush again and keeps returning false.
    if (m_strError.empty() && std::fflush(m_pFile) != 0) m_strError = m_strPath + ": " + std::strerror(errno);
    return m_strError.empty();
}

std::string RecordingWriter::Error() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strError;
}
