// Full quotes through a MarketSession into an asyncio consumer, beside a raw Python callback, both
// by wall clock: the stream of the in-process C++ benchmark (BM_QuoteFull) is pushed through a
// market object's receive pipeline on this thread, as the receive thread does after each read.
//
// Raw row: the object's event object is a Python IMarketEvent whose OnRspMarketData reads one
// member of each quote. Session row: the object belongs to a quintara.session.MarketSession (taken
// over through its private seam, as the benchmark cannot connect it); its event object hands each
// quote to a quote stream, and a coroutine on an event loop of another thread reads one member of
// each quote from `async for` over quintara.aio's face of the session. An iteration ends when the
// consumer has had the whole stream; none may be skipped (the consumer keeps up, so the stream's
// buffer never needs to drop a quote).
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <cstdint>
#include <string>

#include "BenchStreams.h"
#include "Bindings.h"
#include "EmbeddedPython.h"
#include "market/CMarketApiImp.h"

namespace py = pybind11;

namespace {

constexpr size_t kQuotes = 2000;
constexpr size_t kReadSize = 65536;  // as the in-process rows

const char* const kConsumers = R"PY(
import asyncio
import threading

import quintara
from quintara import aio, session


class RawCallback(quintara.IMarketEvent):
    def __init__(self):
        self.count = 0
        self.value = None

    def OnRspMarketData(self, data, rsp_info, request_id, is_last):
        self.count += 1
        self.value = data.Item00

    def expect(self, n):
        pass

    def wait(self):
        return True

    def skipped(self):
        return 0

    def close(self):
        pass


class SessionConsumer:
    """A MarketSession around the API object, and a coroutine reading its quotes on a loop of its
    own thread."""

    def __init__(self, api):
        self.core = session.MarketSession("tcp://127.0.0.1:1", "bench", "bench", broker="BENCH")
        self.core._attach(api)
        self.face = aio.MarketSession._wrap(self.core)
        self.stream = self.face.quotes()
        self.count = 0
        self.target = 0
        self.value = None
        self.reached = threading.Event()
        self.thread = threading.Thread(target=asyncio.run, args=(self.consume(),), daemon=True)
        self.thread.start()

    async def consume(self):
        async for quote in self.stream:
            self.count += 1
            self.value = quote.Item00
            if self.count >= self.target:
                self.reached.set()

    def expect(self, n):
        self.reached.clear()
        self.target += n

    def wait(self):
        return self.reached.wait(60)

    def skipped(self):
        return self.stream.skipped

    def close(self):
        self.core.close()
        self.thread.join(10)
)PY";

void Feed(CAsynSocket& api, const std::string& stream) {
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at < stream.size(); at += kReadSize) {
        const size_t n = stream.size() - at < kReadSize ? stream.size() - at : kReadSize;
        api.ReceiveForTest(data + at, n);
    }
}

// range(0): 0 the raw callback, 1 the session and its asyncio consumer.
void BM_QuotesToPythonByWallClock(benchmark::State& state, bool session) {
    static const std::string stream = BenchStreams::Framed(kQuotes, BenchStreams::FullQuote);
    StartEmbeddedPython();
    py::dict scope;
    py::exec(kConsumers, scope);
    py::object api = py::module_::import("quintara").attr("CMarketApi").attr("CreateMarketApi")(false, "");
    py::object consumer;
    if (session) {
        consumer = scope["SessionConsumer"](api);
    } else {
        consumer = scope["RawCallback"]();
        api.attr("RegisterSpi")(consumer);
    }
    auto* market = static_cast<CMarketApiImp*>(QuintaraPython::MarketApiOf(api));
    market->InitForTest();
    const auto run = [&] {
        consumer.attr("expect")(kQuotes);
        {
            py::gil_scoped_release nogil;
            Feed(*market, stream);
        }
        return consumer.attr("wait")().cast<bool>();
    };

    bool delivered = run();  // warm-up
    for (auto _ : state) delivered = run() && delivered;
    const auto iterations = static_cast<int64_t>(state.iterations());
    const auto count = consumer.attr("count").cast<uint64_t>();
    const auto skipped = consumer.attr("skipped")().cast<uint64_t>();
    consumer.attr("close")();
    api.attr("Release")();
    if (!delivered || count != kQuotes * static_cast<uint64_t>(iterations + 1) || skipped != 0)
        state.SkipWithError("a quote was not delivered (or skipped by the session's stream)");
    state.SetItemsProcessed(iterations * static_cast<int64_t>(kQuotes));
    state.SetBytesProcessed(iterations * static_cast<int64_t>(stream.size()));
}

void BM_PythonCallbackWall(benchmark::State& state) { BM_QuotesToPythonByWallClock(state, false); }
void BM_SessionQuotes(benchmark::State& state) { BM_QuotesToPythonByWallClock(state, true); }
BENCHMARK(BM_PythonCallbackWall)->UseRealTime();
BENCHMARK(BM_SessionQuotes)->UseRealTime();

}  // namespace
