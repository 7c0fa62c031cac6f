#include "RecordingReader.h"

#include <cerrno>
#include <cstring>

RecordingReader::~RecordingReader() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool RecordingReader::Open(const std::string& path, std::string& error) {
    m_strPath = path;
    m_pFile = std::fopen(path.c_str(), "rb");
    if (m_pFile == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string expected = std::string(kFormatLine) + "\n";
    std::string line;
    while (line.size() < 64) {
        const int c = std::fgetc(m_pFile);
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    m_nOffset = line.size();
    m_nRecordStart = m_nOffset;
    if (line != expected) {
        const std::string prefix = "QUINTARA-MARKET-RECORDING ";
        if (line.compare(0, prefix.size(), prefix) == 0 && line.back() == '\n')
            error = path + ": recording format " + line.substr(prefix.size(), line.size() - prefix.size() - 1) +
                    " is not supported (this program reads format 1)";
        else
            error = path + ": not a market recording (the first line is not \"" + kFormatLine + "\")";
        return false;
    }
    return true;
}

RecordingReader::Status RecordingReader::Fail(Status status, const std::string& what) {
    m_strError = m_strPath + ": " + what + " at byte " + std::to_string(m_nRecordStart);
    return status;
}

RecordingReader::Status RecordingReader::Next(int64_t& timeUs, std::string& body) {
    if (m_pFile == nullptr) return Fail(Status::Corrupt, "file not open");
    m_nRecordStart = m_nOffset;
    // "<time> <length>\n": two decimal numbers, at most 19 and 10 digits.
    uint64_t numbers[2] = {0, 0};
    int digits[2] = {0, 0};
    int part = 0;
    for (;;) {
        const int c = std::fgetc(m_pFile);
        if (c == EOF) {
            if (std::ferror(m_pFile)) return Fail(Status::Corrupt, std::string("read error: ") + std::strerror(errno));
            return m_nOffset == m_nRecordStart ? Status::End : Fail(Status::Truncated, "record line cut short");
        }
        ++m_nOffset;
        if (c >= '0' && c <= '9') {
            if (++digits[part] > (part == 0 ? 19 : 10)) return Fail(Status::Corrupt, "number too long in a record line");
            numbers[part] = numbers[part] * 10 + static_cast<uint64_t>(c - '0');
        } else if (c == ' ' && part == 0 && digits[0] > 0) {
            part = 1;
        } else if (c == '\n' && part == 1 && digits[1] > 0) {
            break;
        } else {
            return Fail(Status::Corrupt, "not a record line (\"<time> <length>\")");
        }
    }
    if (numbers[0] > static_cast<uint64_t>(INT64_MAX)) return Fail(Status::Corrupt, "time stamp out of range");
    if (numbers[1] > kMaxBody) return Fail(Status::Corrupt, "body length " + std::to_string(numbers[1]) + " too large");
    body.resize(numbers[1]);
    const size_t got = body.empty() ? 0 : std::fread(&body[0], 1, body.size(), m_pFile);
    m_nOffset += got;
    if (got != body.size()) return Fail(Status::Truncated, "body cut short");
    const int end = std::fgetc(m_pFile);
    if (end == EOF) return Fail(Status::Truncated, "body without its closing newline");
    ++m_nOffset;
    if (end != '\n') return Fail(Status::Corrupt, "body longer than its length");
    timeUs = static_cast<int64_t>(numbers[0]);
    return Status::Record;
}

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
