// The recording reader over any bytes: records are read, or the file is refused naming a byte
// within it; never a crash, a read past the input, or memory out of proportion to the input. Each
// record read must be the input's own bytes: the record line with its two numbers, the body after
// it and the closing newline, records back to back from the end of the format line to where the
// reader stopped (the end of the input when it reached the end).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "RecordingReader.h"

namespace {

struct Read {
    uint64_t start;
    int64_t time;
    std::string body;
};

// "<digits> <digits>\n" holding `time` and `length` (leading zeros allowed).
bool RecordLine(const uint8_t* line, size_t size, int64_t time, size_t length) {
    const std::string text(reinterpret_cast<const char*>(line), size);
    const size_t space = text.find(' ');
    if (space == std::string::npos || space == 0 || text.back() != '\n' || space + 2 >= text.size()) return false;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (i != space && (text[i] < '0' || text[i] > '9')) return false;
    return std::strtoull(text.c_str(), nullptr, 10) == static_cast<uint64_t>(time) &&
           std::strtoull(text.c_str() + space + 1, nullptr, 10) == length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen takes no empty buffer
    std::vector<char> copy(data, data + size);
    std::FILE* file = fmemopen(copy.data(), size, "rb");
    FUZZ_EXPECT(file != nullptr);
    RecordingReader reader;
    std::string error;
    if (!reader.Open(file, "input", error)) {
        FUZZ_EXPECT(error.rfind("input: ", 0) == 0);
        return 0;
    }
    const std::string format = std::string(RecordingReader::kFormatLine) + "\n";
    FUZZ_EXPECT(size >= format.size() && std::memcmp(data, format.data(), format.size()) == 0);
    FUZZ_EXPECT(reader.RecordOffset() == format.size());

    std::vector<Read> records;
    RecordingReader::Status status;
    for (;;) {
        int64_t time = -1;
        std::string body;  // fresh: its capacity shows what this record made the reader allocate
        status = reader.Next(time, body);
        FUZZ_EXPECT(body.capacity() <= 2 * size + 70000);
        if (status != RecordingReader::Status::Record) break;
        FUZZ_EXPECT(time >= 0);
        FUZZ_EXPECT(body.size() <= RecordingReader::kMaxBody);
        FUZZ_EXPECT(body.find('\0') == std::string::npos);
        records.push_back({reader.RecordOffset(), time, std::move(body)});
    }
    const uint64_t stop = reader.RecordOffset();  // where the end or the bad record starts
    FUZZ_EXPECT(stop <= size);
    if (status == RecordingReader::Status::End) {
        FUZZ_EXPECT(stop == size);
    } else {
        const std::string& why = reader.Error();
        const size_t at = why.rfind(" at byte ");
        FUZZ_EXPECT(why.rfind("input: ", 0) == 0 && at != std::string::npos);
        FUZZ_EXPECT(std::strtoull(why.c_str() + at + 9, nullptr, 10) <= size);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const Read& r = records[i];
        const uint64_t end = i + 1 < records.size() ? records[i + 1].start : stop;
        FUZZ_EXPECT(end > r.start + r.body.size() + 1 && data[end - 1] == '\n');
        const uint64_t bodyStart = end - 1 - r.body.size();
        FUZZ_EXPECT(std::memcmp(data + bodyStart, r.body.data(), r.body.size()) == 0);
        FUZZ_EXPECT(RecordLine(data + r.start, bodyStart - r.start, r.time, r.body.size()));
    }
    return 0;
}
