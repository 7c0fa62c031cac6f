// Tick to callback: a server thread stamps each quote with its send time (in item 0, which the
// parser carries into Item00) and sends it alone; the receiver takes now minus the stamp. For the
// market object the receiver is its OnRspMarketData; for the limit, a plain receive loop (blocking
// reads into a 4 MiB buffer, frame scanning, the stamp read after the head). At a moderate rate
// (50,000 quotes a second) each quote travels alone; at full rate they queue.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "AllocCounter.h"
#include "BenchLoopback.h"
#include "LatencySamples.h"
#include "LatencySink.h"
#include "QuintaraApi.h"
#include "StampedQuotes.h"
#include "api/Factories.h"
#include "kit/FakeServer.h"
#include "net/CAsynSocket.h"
#include "net/FrameScanner.h"

using namespace Quintara;

namespace {

// Quotes per iteration: a tenth of a second at the moderate rate.
size_t QuotesPerIteration(uint64_t perSecond) {
    return perSecond == 0 ? 20000 : static_cast<size_t>(perSecond / 10);
}

// Sends the stamped quotes from the benchmark's thread, iteration after iteration, and waits for
// the receiver to have taken every one of them. Reports the heap allocations per quote made
// meanwhile (by any thread) and the percentiles.
void Drive(benchmark::State& state, int fd, LatencySamples& samples) {
    const auto perSecond = static_cast<uint64_t>(state.range(0));
    const size_t count = QuotesPerIteration(perSecond);
    StampedQuotes quotes;
    uint64_t sent = 0;
    const uint64_t allocations = AllocCounter::Count();
    for (auto _ : state) {
        if (!quotes.Send(fd, count, perSecond) || !samples.WaitFor(sent + count, 60000)) {
            state.SkipWithError("the quotes were not delivered");
            return;
        }
        sent += count;
    }
    const uint64_t allocated = AllocCounter::Count() - allocations;
    state.SetItemsProcessed(static_cast<int64_t>(sent));
    state.counters["allocs_per_msg"] =
        static_cast<double>(allocated) / static_cast<double>(std::max<uint64_t>(1, sent));
    samples.Report(state);
}

void BM_LatencySdk(benchmark::State& state) {
    FakeServer server;
    LatencySink sink;
    if (!server.Start()) return state.SkipWithError("no loopback server");
    CMarketApi* api = Factories::Market(false, "bench-market.log", BenchLoopback::QuickCreation());
    api->RegisterSpi(&sink);
    api->RegisterNameServer(server.Address().c_str());
    api->Init();
    if (server.WaitForClient(5000) && BenchLoopback::WaitUntil([&] { return sink.Connects() >= 1; })) {
        server.SendFrame("LOGINHK1@@@@@@@@@@1&stock|OK;derivate|OK");
        if (BenchLoopback::WaitUntil([&] { return sink.Logins() >= 1; })) {
            Drive(state, server.ClientFd(), sink.samples);
        } else {
            state.SkipWithError("no login answer");
        }
    } else {
        state.SkipWithError("no connection");
    }
    api->Release();
}
BENCHMARK(BM_LatencySdk)->ArgName("rate")->Arg(50000)->Arg(0)->UseRealTime();

// The plain loop's frame sink: the stamp follows the head's '&'.
class StampScan : public FrameScanner::IPayloadSink {
public:
    explicit StampScan(LatencySamples& samples) : m_samples(samples) {}
    void OnFramePayload(const uint8_t* payload, size_t length) override {
        const auto* amp = static_cast<const uint8_t*>(std::memchr(payload, '&', length));
        if (amp != nullptr && static_cast<size_t>(payload + length - amp) > StampedQuotes::kDigits)
            m_samples.Take(reinterpret_cast<const char*>(amp + 1));
    }

private:
    LatencySamples& m_samples;
};

void BM_LatencyRaw(benchmark::State& state) {
    FakeServer server;
    if (!server.Start()) return state.SkipWithError("no loopback server");
    const int fd = BenchLoopback::ConnectLikeTheLibrary(server, false);
    if (fd < 0) return state.SkipWithError("no connection");
    const int size = static_cast<int>(CAsynSocket::kRecvBufferSize);
    LatencySamples samples;
    StampScan scan(samples);
    std::thread reader([&] {
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        size_t length = 0;
        for (;;) {
            const ssize_t n = ::recv(fd, buffer.data() + length, buffer.size() - length, 0);
            if (n <= 0) return;
            length += static_cast<size_t>(n);
            const size_t used = FrameScanner::Scan(buffer.data(), length, scan);
            std::memmove(buffer.data(), buffer.data() + used, length - used);
            length -= used;
        }
    });
    Drive(state, server.ClientFd(), samples);
    ::shutdown(fd, SHUT_RDWR);
    reader.join();
    ::close(fd);
}
BENCHMARK(BM_LatencyRaw)->ArgName("rate")->Arg(50000)->Arg(0)->UseRealTime();

}  // namespace
