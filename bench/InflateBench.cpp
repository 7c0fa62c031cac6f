// Raw-deflate inflation on its own: the limit of the batch row (the same batches inflated by zlib
// and nothing else), and the decoders Debian packages side by side on the sizes the protocol
// carries (a batch of 100 full quotes, the compressed body of one quote, a list answer of 1,000
// records), each stream inflated whole into a buffer as large as its output may be.
#include <benchmark/benchmark.h>
#include <zlib.h>

#if defined(QUINTARA_BENCH_LIBDEFLATE)
#include <libdeflate.h>
#endif
#if defined(QUINTARA_BENCH_ISAL)
#include <isa-l/igzip_lib.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "BenchStreams.h"
#include "kit/MessageBuilder.h"

namespace {

constexpr size_t kQuotes = 2000;
constexpr size_t kPerBatch = 100;

// Compressed streams (raw DEFLATE, no marker, no Base64) and the size each inflates to.
struct Streams {
    std::vector<std::string> compressed;
    size_t outputBytes = 0;  // all of them together
    size_t largest = 0;      // the largest single output
    size_t items = 0;        // what one pass delivers, in the row's unit
};

Streams Make(const std::vector<std::string>& plain, int level, size_t items) {
    Streams s;
    for (const std::string& p : plain) {
        s.compressed.push_back(MessageBuilder::Deflate(p, level));
        s.outputBytes += p.size();
        if (p.size() > s.largest) s.largest = p.size();
    }
    s.items = items;
    return s;
}

// The batches of the in-process batch row: 20 batches of 100 full quotes, level 9 as there.
const Streams& Batches() {
    static const Streams s = [] {
        std::vector<std::string> plain;
        for (size_t b = 0; b < kQuotes / kPerBatch; ++b) {
            std::vector<std::string> messages;
            for (size_t i = 0; i < kPerBatch; ++i) messages.push_back(BenchStreams::FullQuote(b * kPerBatch + i));
            plain.push_back(MessageBuilder::BatchEntries(messages));
        }
        return Make(plain, 9, kQuotes);
    }();
    return s;
}

// The bodies of 2,000 full quotes, each compressed on its own (a compressed "MARKET01" body).
const Streams& QuoteBodies() {
    static const Streams s = [] {
        std::vector<std::string> plain;
        for (size_t i = 0; i < kQuotes; ++i) {
            const std::string message = BenchStreams::FullQuote(i);
            plain.push_back(message.substr(message.find('&') + 1));
        }
        return Make(plain, 9, kQuotes);
    }();
    return s;
}

// The body of a "HoldStLs" answer of 1,000 records, compressed.
const Streams& ListBody() {
    static const Streams s = [] {
        const std::string message = BenchStreams::PositionList(1000);
        return Make({message.substr(message.find('&') + 1)}, 9, 1);
    }();
    return s;
}

const Streams& Pick(int64_t which) {
    return which == 0 ? Batches() : which == 1 ? QuoteBodies() : ListBody();
}

template <class Inflate>
void RunInflate(benchmark::State& state, const Streams& streams, Inflate&& inflate) {
    std::vector<uint8_t> out(streams.largest);
    for (auto _ : state) {
        for (const std::string& c : streams.compressed) {
            const size_t n = inflate(reinterpret_cast<const uint8_t*>(c.data()), c.size(), out.data(), out.size());
            if (n == 0) {
                state.SkipWithError("a stream did not inflate");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * streams.items));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * streams.outputBytes));
}

// zlib: one inflate call per stream (Z_FINISH, the whole output buffer), the state reset rather
// than made for each: the least zlib can take for a whole buffer.
class ZlibInflate {
public:
    ZlibInflate() { inflateInit2(&m_zs, -15); }
    ~ZlibInflate() { inflateEnd(&m_zs); }
    ZlibInflate(const ZlibInflate&) = delete;
    ZlibInflate& operator=(const ZlibInflate&) = delete;

    size_t operator()(const uint8_t* in, size_t length, uint8_t* out, size_t capacity) {
        inflateReset(&m_zs);
        m_zs.next_in = const_cast<Bytef*>(in);
        m_zs.avail_in = static_cast<uInt>(length);
        m_zs.next_out = out;
        m_zs.avail_out = static_cast<uInt>(capacity);
        return inflate(&m_zs, Z_FINISH) == Z_STREAM_END ? capacity - m_zs.avail_out : 0;
    }

private:
    z_stream m_zs{};
};

// 0: batches of 100 quotes, 1: quote bodies, 2: a list answer of 1,000 records.
void BM_InflateZlib(benchmark::State& state) {
    ZlibInflate zlib;
    RunInflate(state, Pick(state.range(0)), zlib);
}
BENCHMARK(BM_InflateZlib)->ArgName("size")->Arg(0)->Arg(1)->Arg(2);

#if defined(QUINTARA_BENCH_LIBDEFLATE)
void BM_InflateLibdeflate(benchmark::State& state) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    RunInflate(state, Pick(state.range(0)), [d](const uint8_t* in, size_t length, uint8_t* out, size_t capacity) {
        size_t produced = 0;
        size_t used = 0;
        return libdeflate_deflate_decompress_ex(d, in, length, out, capacity, &used, &produced) == LIBDEFLATE_SUCCESS
                   ? produced
                   : 0;
    });
    libdeflate_free_decompressor(d);
}
BENCHMARK(BM_InflateLibdeflate)->ArgName("size")->Arg(0)->Arg(1)->Arg(2);
#endif

#if defined(QUINTARA_BENCH_ISAL)
void BM_InflateIsal(benchmark::State& state) {
    static inflate_state isal;  // large: kept off the stack
    RunInflate(state, Pick(state.range(0)), [](const uint8_t* in, size_t length, uint8_t* out, size_t capacity) {
        isal_inflate_init(&isal);
        isal.next_in = const_cast<uint8_t*>(in);
        isal.avail_in = static_cast<uint32_t>(length);
        isal.next_out = out;
        isal.avail_out = static_cast<uint32_t>(capacity);
        return isal_inflate_stateless(&isal) == ISAL_DECOMP_OK ? capacity - isal.avail_out : 0;
    });
}
BENCHMARK(BM_InflateIsal)->ArgName("size")->Arg(0)->Arg(1)->Arg(2);
#endif

}  // namespace
