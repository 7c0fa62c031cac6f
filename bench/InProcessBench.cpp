// Receive paths without a socket: byte streams pushed through an API object's receive pipeline
// (frame scanner, batches, decryption, dispatcher, parsers, delivery) on the benchmark's thread,
// as the receive thread does after each read.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchStreams.h"
#include "MarketCounter.h"
#include "QuintaraApi.h"
#include "StockCounter.h"
#include "kit/MessageBuilder.h"
#include "kit/ServerCrypto.h"
#include "kit/TestPlatform.h"
#include "market/CMarketApiImp.h"
#include "net/FrameScanner.h"
#include "secure/AesCodec.h"
#include "stock/CStockApiImp.h"

using namespace Quintara;

namespace {

// The size of one read: what the kernel typically hands over per recv under load.
constexpr size_t kReadSize = 65536;

void Feed(CAsynSocket& api, const std::string& stream) {
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at < stream.size(); at += kReadSize) {
        const size_t n = stream.size() - at < kReadSize ? stream.size() - at : kReadSize;
        api.ReceiveForTest(data + at, n);
    }
}

double ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The limit of every in-process row: what any receiver does with the same bytes at least, the
// plain receive loop without the socket. Each 64 KiB piece is copied into a 4 MiB buffer as a
// read would, the complete frames are found and counted, the rest moves to the front.
class PlainScan : private FrameScanner::IPayloadSink {
public:
    PlainScan() : m_buffer(static_cast<size_t>(CAsynSocket::kRecvBufferSize)) {}

    // Frames found in `stream`, `times` times over; the thread's CPU time in *cpuNs.
    uint64_t Run(const std::string& stream, int64_t times, double* cpuNs) {
        m_lFrames = 0;
        const double start = ThreadCpuNs();
        const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
        for (int64_t t = 0; t < times; ++t) {
            for (size_t at = 0; at < stream.size(); at += kReadSize) {
                const size_t n = std::min(kReadSize, stream.size() - at);
                std::memcpy(m_buffer.data() + m_nLength, data + at, n);
                m_nLength += n;
                const size_t used = FrameScanner::Scan(m_buffer.data(), m_nLength, *this);
                std::memmove(m_buffer.data(), m_buffer.data() + used, m_nLength - used);
                m_nLength -= used;
            }
        }
        *cpuNs = ThreadCpuNs() - start;
        return m_lFrames;
    }

private:
    void OnFramePayload(const uint8_t*, size_t) override { ++m_lFrames; }

    std::vector<uint8_t> m_buffer;
    size_t m_nLength = 0;
    uint64_t m_lFrames = 0;
};

// Feeds `stream` once to warm up, then once per iteration; `messages` messages of `bytes` bytes
// (frames included) per stream, `delivered` callbacks expected per stream. Reports messages/s,
// bytes/s and the heap allocations per message after the warm-up.
template <class Counter>
void Run(benchmark::State& state, CAsynSocket& api, const Counter& count, const std::string& stream, size_t messages,
         size_t delivered) {
    const uint64_t start = count();
    Feed(api, stream);
    if (count() - start != delivered) {
        state.SkipWithError("the warm-up stream did not deliver every record");
        return;
    }
    const uint64_t allocations = AllocCounter::Count();
    for (auto _ : state) Feed(api, stream);
    const uint64_t allocated = AllocCounter::Count() - allocations;
    const auto iterations = static_cast<int64_t>(state.iterations());
    if (count() - start != delivered * static_cast<uint64_t>(iterations + 1)) {
        state.SkipWithError("a stream did not deliver every record");
        return;
    }
    state.SetItemsProcessed(iterations * static_cast<int64_t>(messages));
    state.SetBytesProcessed(iterations * static_cast<int64_t>(stream.size()));
    state.counters["records"] = benchmark::Counter(static_cast<double>(delivered) * static_cast<double>(iterations),
                                                   benchmark::Counter::kIsRate);
    state.counters["allocs_per_msg"] =
        static_cast<double>(allocated) / (static_cast<double>(messages) * static_cast<double>(iterations));
    // The limit, measured right after on the same stream as often (in the row's unit).
    PlainScan scan;
    double cpuNs = 0;
    scan.Run(stream, std::max<int64_t>(1, iterations), &cpuNs);
    if (cpuNs > 0)
        state.counters["limit_rate"] =
            static_cast<double>(delivered) * static_cast<double>(std::max<int64_t>(1, iterations)) * 1e9 / cpuNs;
}

CMarketApiImp* NewMarket(bool writeLog, MarketCounter& sink) {
    auto* api = static_cast<CMarketApiImp*>(CMarketApi::CreateMarketApi(writeLog, "bench-market.log"));
    api->RegisterSpi(&sink);
    api->InitForTest();
    return api;
}

CStockApiImp* NewStock(StockCounter& sink, const Platform& platform = Platform::Real()) {
    auto* api = static_cast<CStockApiImp*>(CStockApiImp::Create(false, "bench-stock.log", "CoreLog", platform));
    api->RegisterSpi(&sink);
    api->InitForTest();
    return api;
}

constexpr size_t kQuotes = 2000;

void QuoteStream(benchmark::State& state, const std::string& stream, size_t messages) {
    MarketCounter sink;
    CMarketApiImp* api = NewMarket(state.range(0) != 0, sink);
    Run(
        state, *api, [&] { return sink.Quotes(); }, stream, messages, messages);
    api->Release();
}

// 1 and 7: full quotes, logging off (0) and on (1).
void BM_QuoteFull(benchmark::State& state) {
    static const std::string stream = BenchStreams::Framed(kQuotes, BenchStreams::FullQuote);
    QuoteStream(state, stream, kQuotes);
}
BENCHMARK(BM_QuoteFull)->ArgName("log")->Arg(0)->Arg(1);

void BM_QuoteUpdateY(benchmark::State& state) {
    static const std::string stream = BenchStreams::Framed(kQuotes, BenchStreams::UpdateY);
    QuoteStream(state, stream, kQuotes);
}
BENCHMARK(BM_QuoteUpdateY)->ArgName("log")->Arg(0);

// The limit of the full-quote row's parse: the same quote bodies, only split at every separator
// into offsets by memchr ('@' over the body, then ',' over item 12), nothing copied; CPU time of
// this thread, in quotes.
void BM_QuoteSplit(benchmark::State& state) {
    std::vector<std::string> bodies;
    for (size_t i = 0; i < kQuotes; ++i) {
        const std::string message = BenchStreams::FullQuote(i);
        bodies.push_back(message.substr(message.find('&') + 1));
    }
    uint32_t offsets[128];
    uint64_t found = 0;
    for (auto _ : state) {
        for (const std::string& body : bodies) {
            const char* const begin = body.data();
            const char* const end = begin + body.size();
            size_t n = 0;
            for (const char* p = begin; n < 64;) {
                const auto* at = static_cast<const char*>(std::memchr(p, '@', static_cast<size_t>(end - p)));
                if (at == nullptr) break;
                offsets[n++] = static_cast<uint32_t>(at - begin);
                p = at + 1;
            }
            // Item 12 runs from after separator 11 to separator 12.
            if (n > 12) {
                const char* const itemEnd = begin + offsets[12];
                for (const char* p = begin + offsets[11] + 1; n < 128;) {
                    const auto* at =
                        static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(itemEnd - p)));
                    if (at == nullptr) break;
                    offsets[n++] = static_cast<uint32_t>(at - begin);
                    p = at + 1;
                }
            }
            found += n;
            benchmark::DoNotOptimize(offsets);
        }
    }
    if (found != static_cast<uint64_t>(state.iterations()) * kQuotes * 61)
        state.SkipWithError("a quote did not have its 41 '@' and 20 ','");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQuotes));
}
BENCHMARK(BM_QuoteSplit);

// Full quotes in compressed batches of 100.
void BM_QuoteBatch100(benchmark::State& state) {
    static const std::string stream = BenchStreams::Batches(kQuotes / 100, 100, BenchStreams::FullQuote);
    QuoteStream(state, stream, kQuotes);
}
BENCHMARK(BM_QuoteBatch100)->ArgName("log")->Arg(0);

// 2: list answers of 1,000 records.
void ListStream(benchmark::State& state, const std::string& message) {
    const std::string stream = MessageBuilder::Frame(message);
    StockCounter sink;
    CStockApiImp* api = NewStock(sink);
    Run(
        state, *api, [&] { return sink.Records(); }, stream, 1, 1000);
    api->Release();
}

void BM_ListHoldStLs(benchmark::State& state) {
    ListStream(state, BenchStreams::PositionList(1000));
}
BENCHMARK(BM_ListHoldStLs);

void BM_ListOrdeStLs(benchmark::State& state) {
    ListStream(state, BenchStreams::OrderList(1000));
}
BENCHMARK(BM_ListOrdeStLs);

// Stock pushes (order status, fill, position, capital in turn), plain.
void BM_StockPushes(benchmark::State& state) {
    static const std::string stream = BenchStreams::Framed(kQuotes, BenchStreams::StockPush);
    StockCounter sink;
    CStockApiImp* api = NewStock(sink);
    Run(
        state, *api, [&] { return sink.Records(); }, stream, kQuotes, kQuotes);
    api->Release();
}
BENCHMARK(BM_StockPushes);

// 3: 256-byte cipher texts decrypted and dispatched (order-status pushes) with encryption on.
void BM_EncryptedPush256(benchmark::State& state) {
    const uint8_t key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    const uint8_t iv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    std::string stream;
    for (size_t i = 0; i < kQuotes; ++i) {
        const std::string plain = BenchStreams::OrderStatusOfLength(i, 250);
        uint8_t cipher[512];
        const long n = AesCodec::EncryptPadded(key, iv, reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                                               cipher, sizeof cipher);
        if (n != 256) {
            state.SkipWithError("cipher text is not 256 bytes");
            return;
        }
        stream += MessageBuilder::Frame(std::string(reinterpret_cast<const char*>(cipher), 256));
    }
    // A key exchange with the server's key whose session key and IV are the ones above.
    static const ServerCrypto server;
    TestPlatform platform;
    platform.SetRandomBytes(std::string(reinterpret_cast<const char*>(key), sizeof key) +
                            std::string(reinterpret_cast<const char*>(iv), sizeof iv));
    StockCounter sink;
    CStockApiImp* api = NewStock(sink, platform);
    std::string error;
    if (!api->SendAesKey(server.ModulusB64(), server.ExponentB64(), error, 1) || !api->Encrypted()) {
        api->Release();
        state.SkipWithError("no session key");
        return;
    }
    Run(
        state, *api, [&] { return sink.Records(); }, stream, kQuotes, kQuotes);
    api->Release();
}
BENCHMARK(BM_EncryptedPush256);

}  // namespace
