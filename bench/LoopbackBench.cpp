// Quotes over a loopback TCP connection: a server writes a stream of quotes into a logged-in market
// object, and the same stream into a plain receive loop for the raw rate of the machine (the limit).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AllocCounter.h"
#include "BenchLoopback.h"
#include "BenchStreams.h"
#include "CountWaiter.h"
#include "MarketCounter.h"
#include "QuintaraApi.h"
#include "StockCounter.h"
#include "api/Factories.h"
#include "kit/FakeServer.h"
#include "net/CAsynSocket.h"
#include "net/FrameScanner.h"

using namespace Quintara;

namespace {

// CPU time of the whole process (every thread) in nanoseconds.
double ProcessCpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3);
}

constexpr size_t kStreamQuotes = 20000;

const std::string& QuoteStream() {
    static const std::string stream = BenchStreams::Framed(kStreamQuotes, BenchStreams::FullQuote);
    return stream;
}

// 5a: a server thread (the benchmark's) writes the quote stream into the socket; a logged-in
// market object delivers every quote to its sink.
void BM_EndToEndSdk(benchmark::State& state) {
    const std::string& stream = QuoteStream();
    FakeServer server;
    MarketCounter sink;
    if (!server.Start()) return state.SkipWithError("no loopback server");
    CMarketApi* api = Factories::Market(false, "bench-market.log", BenchLoopback::QuickCreation());
    api->RegisterSpi(&sink);
    api->RegisterNameServer(server.Address().c_str());
    api->Init();
    if (!server.WaitForClient(5000) || !BenchLoopback::WaitUntil([&] { return sink.Connects() >= 1; })) {
        api->Release();
        return state.SkipWithError("no connection");
    }
    server.SendFrame("LOGINHK1@@@@@@@@@@1&stock|OK;derivate|OK");
    if (!BenchLoopback::WaitUntil([&] { return sink.Logins() >= 1; })) {
        api->Release();
        return state.SkipWithError("no login answer");
    }
    const uint64_t allocations = AllocCounter::Count();
    const double cpu = ProcessCpuNs();
    for (auto _ : state) {
        const uint64_t target = sink.Quotes() + kStreamQuotes;
        if (!server.SendRaw(stream) || !sink.WaitForQuotes(target, 60000)) {
            state.SkipWithError("the stream was not delivered");
            break;
        }
    }
    const uint64_t allocated = AllocCounter::Count() - allocations;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStreamQuotes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["process_cpu_ns_per_msg"] =
        (ProcessCpuNs() - cpu) / static_cast<double>(std::max<uint64_t>(1, state.iterations() * kStreamQuotes));
    state.counters["allocs_per_msg"] =
        static_cast<double>(allocated) / static_cast<double>(std::max<uint64_t>(1, state.iterations() * kStreamQuotes));
    api->Release();
}
BENCHMARK(BM_EndToEndSdk)->UseRealTime();

// Counts complete frames.
class FrameCount : public FrameScanner::IPayloadSink {
public:
    void OnFramePayload(const uint8_t*, size_t) override { frames.Add(); }
    CountWaiter frames;
};

// 5b: the same stream into a plain receive loop (blocking reads into a 4 MiB buffer, frame
// scanning, nothing else): the raw rate of this machine's loopback.
void BM_EndToEndRaw(benchmark::State& state) {
    const std::string& stream = QuoteStream();
    FakeServer server;
    if (!server.Start()) return state.SkipWithError("no loopback server");
    const int fd = BenchLoopback::ConnectLikeTheLibrary(server, false);
    if (fd < 0) return state.SkipWithError("no connection");
    const int size = static_cast<int>(CAsynSocket::kRecvBufferSize);
    FrameCount frames;
    std::thread reader([&] {
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        size_t length = 0;
        for (;;) {
            const ssize_t n = ::recv(fd, buffer.data() + length, buffer.size() - length, 0);
            if (n <= 0) return;
            length += static_cast<size_t>(n);
            const size_t used = FrameScanner::Scan(buffer.data(), length, frames);
            std::memmove(buffer.data(), buffer.data() + used, length - used);
            length -= used;
        }
    });
    const double cpu = ProcessCpuNs();
    for (auto _ : state) {
        const uint64_t target = frames.frames.Count() + kStreamQuotes;
        if (!server.SendRaw(stream) || !frames.frames.WaitFor(target, 60000)) {
            state.SkipWithError("the stream was not delivered");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStreamQuotes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["process_cpu_ns_per_msg"] =
        (ProcessCpuNs() - cpu) / static_cast<double>(std::max<uint64_t>(1, state.iterations() * kStreamQuotes));
    ::shutdown(fd, SHUT_RDWR);
    reader.join();
    ::close(fd);
}
BENCHMARK(BM_EndToEndRaw)->UseRealTime();

}  // namespace
