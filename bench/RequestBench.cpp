// The request path over loopback: ReqOrderInsert on a connected stock object, and beside it its
// limit, send() of the same frame bytes on an identical connected socket. The server end counts
// the frames of both and checks that each arrived whole.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AllocCounter.h"
#include "BenchLoopback.h"
#include "FrameTally.h"
#include "Percentiles.h"
#include "QuintaraApi.h"
#include "StockCounter.h"
#include "api/Factories.h"
#include "kit/FakeServer.h"
#include "net/CAsynSocket.h"

using namespace Quintara;
using Clock = std::chrono::steady_clock;

namespace {

// Calls timed one by one; the first 2^21 go into the percentiles.
constexpr size_t kSamples = size_t{1} << 21;
// Time for the last frames to reach the server end.
constexpr int kDrainMs = 10000;

void FillOrder(CStockReqOrderInsertField& f) {
    std::memset(&f, 0, sizeof f);
    std::strcpy(f.UserId, "USER01");
    std::strcpy(f.AccountNo, "ACC0001");
    std::strcpy(f.LocalNo, "100001");
    std::strcpy(f.ExchangeNo, "HKEX");
    std::strcpy(f.Item06, "00700");
    std::strcpy(f.Item07, "B");
    std::strcpy(f.Item16, "0");
    std::strcpy(f.Item08, "1000");
    std::strcpy(f.Item09, "388.200");
    std::strcpy(f.Item11, "1");
    std::strcpy(f.Item14, "0");
    std::strcpy(f.Item15, "0");
}

// A stock object connected to `server` and logged in (the login answer ends the login wait).
class ConnectedStock {
public:
    ConnectedStock(FakeServer& server, StockCounter& sink) {
        m_pApi = Factories::Stock(false, "bench-stock.log", "CoreLog", BenchLoopback::QuickCreation());
        m_pApi->RegisterSpi(&sink);
        m_pApi->RegisterNameServer(server.Address().c_str());
        m_pApi->Init();
        if (!server.WaitForClient(5000) || !BenchLoopback::WaitUntil([&] { return sink.Connects() >= 1; })) return;
        server.SendFrame("LOGINHK1@@@@0@@@@@@1&");
        m_bReady = BenchLoopback::WaitUntil([&] { return sink.Logins() >= 1; });
    }
    ~ConnectedStock() { m_pApi->Release(); }
    ConnectedStock(const ConnectedStock&) = delete;
    ConnectedStock& operator=(const ConnectedStock&) = delete;

    bool Ready() const { return m_bReady; }
    CStockApi* Api() { return m_pApi; }

private:
    CStockApi* m_pApi = nullptr;
    bool m_bReady = false;
};

// Fails the benchmark unless the server end got `frames` whole frames and nothing else.
void CheckArrived(benchmark::State& state, const FrameTally& tally, uint64_t frames) {
    if (!tally.WaitFor(frames, kDrainMs)) {
        const std::string text = "the server end got " + std::to_string(tally.Frames()) + " whole frames of " +
                                 std::to_string(frames) + " sent " + tally.Problem();
        state.SkipWithError(text.c_str());
    } else if (!tally.Problem().empty()) {
        state.SkipWithError(tally.Problem().c_str());
    }
}

void BM_ReqOrderInsert(benchmark::State& state) {
    FakeServer server;
    StockCounter sink;
    if (!server.Start()) return state.SkipWithError("no loopback server");
    ConnectedStock stock(server, sink);
    if (!stock.Ready()) return state.SkipWithError("no connection or no login answer");
    FrameTally tally(server.ClientFd());
    CStockReqOrderInsertField order;
    FillOrder(order);
    std::vector<uint32_t> samples;
    samples.reserve(kSamples);
    uint64_t calls = 0;
    const uint64_t allocations = AllocCounter::Count();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int sent = stock.Api()->ReqOrderInsert(&order, 1);
        const auto t1 = Clock::now();
        if (sent != 1) {
            state.SkipWithError("ReqOrderInsert returned 0");
            break;
        }
        ++calls;
        if (samples.size() < samples.capacity())
            samples.push_back(static_cast<uint32_t>(std::chrono::nanoseconds(t1 - t0).count()));
    }
    const uint64_t allocated = AllocCounter::Count() - allocations;
    if (state.error_occurred()) return;
    CheckArrived(state, tally, calls);
    state.SetItemsProcessed(static_cast<int64_t>(calls));
    ReportPercentiles(state, samples);
    state.counters["allocs_per_msg"] =
        static_cast<double>(allocated) / static_cast<double>(std::max<uint64_t>(1, calls));
}
BENCHMARK(BM_ReqOrderInsert)->UseRealTime();

// The frame ReqOrderInsert sends for FillOrder's order, as the server receives it.
std::string OrderFrame() {
    FakeServer server;
    StockCounter sink;
    if (!server.Start()) return std::string();
    ConnectedStock stock(server, sink);
    CStockReqOrderInsertField order;
    FillOrder(order);
    if (!stock.Ready() || stock.Api()->ReqOrderInsert(&order, 1) != 1) return std::string();
    const auto payload = server.ReadFrame(5000);
    if (!payload) return std::string();
    return "{(len=" + std::to_string(payload->size()) + ")" + *payload + "}";
}

// The limit: one send() of the frame's bytes per call on an identical socket (waiting for room,
// as the library does, when the send buffer is full).
void BM_RawSend(benchmark::State& state) {
    const std::string frame = OrderFrame();
    if (frame.empty()) return state.SkipWithError("the order frame could not be captured");
    FakeServer server;
    if (!server.Start()) return state.SkipWithError("no loopback server");
    const int fd = BenchLoopback::ConnectLikeTheLibrary(server, true);
    if (fd < 0) return state.SkipWithError("no connection");
    {
        FrameTally tally(server.ClientFd());
        std::vector<uint32_t> samples;
        samples.reserve(kSamples);
        uint64_t calls = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            size_t sent = 0;
            while (sent < frame.size()) {
                const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
                if (n > 0) {
                    sent += static_cast<size_t>(n);
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                    pollfd p{fd, POLLOUT, 0};
                    ::poll(&p, 1, 100);
                } else {
                    break;
                }
            }
            const auto t1 = Clock::now();
            if (sent != frame.size()) {
                state.SkipWithError("send failed");
                break;
            }
            ++calls;
            if (samples.size() < samples.capacity())
                samples.push_back(static_cast<uint32_t>(std::chrono::nanoseconds(t1 - t0).count()));
        }
        if (!state.error_occurred()) {
            CheckArrived(state, tally, calls);
            state.SetItemsProcessed(static_cast<int64_t>(calls));
            ReportPercentiles(state, samples);
        }
    }
    ::close(fd);
}
BENCHMARK(BM_RawSend)->UseRealTime();

}  // namespace
