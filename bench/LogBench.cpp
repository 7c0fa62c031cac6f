// The limit of the logging-on row: the same received-message lines formatted with a time stamp
// and tag and written to a file with one write() each, the least that "one line written and
// flushed at once" can cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BenchStreams.h"

namespace {

constexpr size_t kLines = 2000;

void BM_RawLogLines(benchmark::State& state) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < kLines; ++i) texts.push_back(BenchStreams::FullQuote(i));
    const char* path = "bench-raw-lines.log";
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return state.SkipWithError("cannot open the log file");
    std::vector<char> line(1 << 16);
    bool written = true;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            timeval now{};
            gettimeofday(&now, nullptr);
            tm local{};
            localtime_r(&now.tv_sec, &local);
            int n = std::snprintf(line.data(), line.size(), "【%04d-%02d-%02d %02d:%02d:%02d.%03d】 [收] ",
                                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec, static_cast<int>(now.tv_usec / 1000));
            const size_t at = n < 0 ? 0 : static_cast<size_t>(n);
            std::memcpy(line.data() + at, text.data(), text.size());
            line[at + text.size()] = '\n';
            const size_t length = at + text.size() + 1;
            written = written && ::write(fd, line.data(), length) == static_cast<ssize_t>(length);
        }
    }
    ::close(fd);
    ::unlink(path);
    if (!written) return state.SkipWithError("a line was not written whole");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_RawLogLines);

}  // namespace
