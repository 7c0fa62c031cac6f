/*
 * Validates and reads recording files. Open consumes the format line and sets the byte offset, and
 * Next then parses one "<time> <length>" line, the body and its closing newline per call. Both
 * offsets (m_nOffset, m_nRecordStart) advance with every byte consumed, so errors and RecordOffset
 * point into the file. Check drives Next over a whole file, and RecordingWriter uses RecordOffset
 * after Truncated to cut a partial record.
 */
#include "RecordingReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const char* const kCrlf = "CRLF line ending (a recording ends every line with a bare \\n)";

}  // namespace

RecordingReader::~RecordingReader() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool RecordingReader::Open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return Open(file, path, error);
}

bool RecordingReader::Open(std::FILE* file, const std::string& name, std::string& error) {
    // Reopening releases the previous stream. The new stream is kept even when the check fails,
    // and the destructor closes it.
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = file;
    m_strPath = name;
    const std::string expected = std::string(kFormatLine) + "\n";
    std::string line;
    // At most 64 bytes are read, so a file without newlines cannot make the first line grow
    // without bound.
    while (line.size() < 64) {
        const int c = std::fgetc(m_pFile);
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    m_nOffset = line.size();
    m_nRecordStart = m_nOffset;
    if (line == expected) return true;
    const std::string prefix = "QUINTARA-MARKET-RECORDING ";
    // For an empty line, compare fails first, so back() is never reached.
    const bool ours = line.compare(0, prefix.size(), prefix) == 0 && line.back() == '\n';
    if (ours && line.size() >= 2 && line[line.size() - 2] == '\r')
        error = name + ": " + kCrlf + " at byte " + std::to_string(line.size() - 2);
    else if (ours)
        error = name + ": recording format " + line.substr(prefix.size(), line.size() - prefix.size() - 1) +
                " is not supported (this program reads format 1)";
    else
        error = name + ": not a market recording (the first line is not \"" + kFormatLine + "\")";
    return false;
}

RecordingReader::Status RecordingReader::FailAt(Status status, const std::string& what, uint64_t offset) {
    m_strError = m_strPath + ": " + what + " at byte " + std::to_string(offset);
    return status;
}

bool RecordingReader::NewlineFollows() {
    const int c = std::fgetc(m_pFile);
    if (c == EOF) return false;
    std::ungetc(c, m_pFile);
    return c == '\n';
}

const char* RecordingReader::BodyProblem(std::string_view body, size_t& at) {
    if (body.size() > kMaxBody) return "body too long for a replay";
    const void* nul = body.empty() ? nullptr : std::memchr(body.data(), '\0', body.size());
    if (nul != nullptr) {
        at = static_cast<size_t>(static_cast<const char*>(nul) - body.data());
        return "NUL byte in a body (a client receives bodies as C strings)";
    }
    return nullptr;
}

RecordingReader::Status RecordingReader::Next(int64_t& timeUs, std::string& body) {
    if (m_pFile == nullptr) return Fail(Status::Corrupt, "file not open");
    // Fail reports this record start, so a Truncated result leaves RecordOffset at the first byte
    // of the partial record.
    m_nRecordStart = m_nOffset;
    // "<time> <length>\n": two decimal numbers, at most 19 and 10 digits.
    uint64_t numbers[2] = {0, 0};
    int digits[2] = {0, 0};
    int part = 0;
    for (;;) {
        const int c = std::fgetc(m_pFile);
        if (c == EOF) {
            if (std::ferror(m_pFile)) return Fail(Status::Corrupt, std::string("read error: ") + std::strerror(errno));
            // EOF before any byte of a record is a clean end; EOF after some bytes of the line
            // means the writer stopped mid-line.
            return m_nOffset == m_nRecordStart ? Status::End : Fail(Status::Truncated, "record line cut short");
        }
        ++m_nOffset;
        if (c >= '0' && c <= '9') {
            // 19 digits cannot overflow uint64_t (max about 1.8e19), yet they can exceed
            // INT64_MAX, which is checked after the line. 10 digits stay below kMaxBody's type
            // limit as well.
            if (++digits[part] > (part == 0 ? 19 : 10)) return Fail(Status::Corrupt, "number too long in a record line");
            numbers[part] = numbers[part] * 10 + static_cast<uint64_t>(c - '0');
        } else if (c == ' ' && part == 0 && digits[0] > 0) {
            part = 1;
        } else if (c == '\n' && part == 1 && digits[1] > 0) {
            break;
        } else if (c == '\r' && part == 1 && digits[1] > 0 && NewlineFollows()) {
            return FailAt(Status::Corrupt, kCrlf, m_nOffset - 1);
        } else {
            // Rejects letters, a leading or doubled space, a missing number and a bare '\r' not
            // followed by '\n'.
            return Fail(Status::Corrupt, "not a record line (\"<time> <length>\")");
        }
    }
    if (numbers[0] > static_cast<uint64_t>(INT64_MAX)) return Fail(Status::Corrupt, "time stamp out of range");
    if (numbers[1] > kMaxBody)
        return Fail(Status::Corrupt, "body length " + std::to_string(numbers[1]) +
                                         " too large (a replay delivers at most " + std::to_string(kMaxBody) +
                                         " bytes)");
    // Read in growing steps, so that a length the file does not hold allocates no more than what
    // is there.
    const uint64_t bodyStart = m_nOffset;
    const size_t length = static_cast<size_t>(numbers[1]);
    body.clear();
    while (body.size() < length) {
        const size_t have = body.size();
        // Each step is at least 64 KiB and otherwise doubles the buffer. For a length of 300000,
        // steps are 65536, 65536, 131072, then the remaining 37856.
        const size_t step = std::min(length - have, std::max<size_t>(have, 65536));
        body.resize(have + step);
        const size_t got = std::fread(&body[have], 1, step, m_pFile);
        body.resize(have + got);
        m_nOffset += got;
        // A short read means end of file or an error; the size check below then reports Truncated.
        if (got != step) break;
    }
    if (body.size() != length) return Fail(Status::Truncated, "body cut short");
    size_t nul = 0;
    // The NUL offset is within the body, so bodyStart is added to give a file offset.
    if (BodyProblem(body, nul) != nullptr) return FailAt(Status::Corrupt, BodyProblem(body, nul), bodyStart + nul);
    const int end = std::fgetc(m_pFile);
    if (end == EOF) return Fail(Status::Truncated, "body without its closing newline");
    ++m_nOffset;
    // The offset is that of the '\r', one byte before the current position.
    if (end == '\r' && NewlineFollows()) return FailAt(Status::Corrupt, kCrlf, m_nOffset - 1);
    if (end != '\n') return Fail(Status::Corrupt, "body longer than its length");
    timeUs = static_cast<int64_t>(numbers[0]);
    return Status::Record;
}

// Stops at the first bad record, so records counts only the whole records before it.
bool RecordingReader::Check(const std::string& path, uint64_t& records, std::string& error) {
    RecordingReader reader;
    if (!reader.Open(path, error)) return false;
    records = 0;
    int64_t time = 0;
    std::string body;
    for (;;) {
        switch (reader.Next(time, body)) {
            case Status::Record:
                ++records;
                break;
            case Status::End:
                return true;
            case Status::Truncated:
            case Status::Corrupt:
                error = reader.Error();
                return false;
        }
    }
}
