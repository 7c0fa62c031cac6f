// Full quotes into a Python callback: the stream of the in-process C++ benchmark (BM_QuoteFull),
// pushed through a market object's receive pipeline on this thread, delivered by the Python
// module's event sink to a Python event object that reads one member of each quote, or all 66.
//
// The extension is embedded: the benchmark links the binding code with the library's objects, so that
// it can feed the object through the internal receive entry (not exported from libquintara.so) and
// measure on the thread that runs the callbacks, exactly as the C++ row does. The embedded module
// stands in for `quintara._core` inside the package assembled in the build tree, whose pure-Python
// part is imported as shipped; the shipped extension (python/, linked against libquintara.so) runs
// the same binding code.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <cstdint>
#include <string>

#include "AllocCounter.h"
#include "BenchStreams.h"
#include "Bindings.h"
#include "EmbeddedPython.h"
#include "market/CMarketApiImp.h"

namespace py = pybind11;

namespace {

constexpr size_t kQuotes = 2000;
constexpr size_t kReadSize = 65536;  // as the in-process C++ rows

// The event objects: one reads Item00 (as the C++ sink reads its first byte), the other every member.
const char* const kSinks = R"PY(
import quintara

class OneMember(quintara.IMarketEvent):
    def __init__(self):
        self.count = 0
        self.value = None

    def OnRspMarketData(self, data, rsp_info, request_id, is_last):
        self.count += 1
        self.value = data.Item00

names = list(quintara.CMarketMarketDataField().to_dict())
exec("def read_all(self, data, rsp_info, request_id, is_last):\n"
     "    self.count += 1\n"
     "    self.value = (" + ", ".join("data." + n for n in names) + ")\n")

class AllMembers(OneMember):
    OnRspMarketData = read_all
)PY";

void Feed(CAsynSocket& api, const std::string& stream) {
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at < stream.size(); at += kReadSize) {
        const size_t n = stream.size() - at < kReadSize ? stream.size() - at : kReadSize;
        api.ReceiveForTest(data + at, n);
    }
}

// The interpreter, started once and kept for the life of the process (EmbeddedPython.h); this
// thread holds its lock outside the timed feeds.
void StartPython() { StartEmbeddedPython(); }

void BM_PythonQuotes(benchmark::State& state) {
    static const std::string stream = BenchStreams::Framed(kQuotes, BenchStreams::FullQuote);
    StartPython();
    py::dict scope;
    py::exec(kSinks, scope);
    py::object sink = scope[state.range(0) == 1 ? "OneMember" : "AllMembers"]();
    py::object api = py::module_::import("quintara").attr("CMarketApi").attr("CreateMarketApi")(false, "");
    api.attr("RegisterSpi")(sink);
    auto* market = static_cast<CMarketApiImp*>(QuintaraPython::MarketApiOf(api));
    market->InitForTest();
    const auto count = [&] { return sink.attr("count").cast<uint64_t>(); };
    const auto feed = [&] {
        py::gil_scoped_release nogil;
        Feed(*market, stream);
    };

    feed();  // warm-up
    if (count() != kQuotes) {
        state.SkipWithError("the warm-up stream did not deliver every quote");
        return;
    }
    const uint64_t allocations = AllocCounter::Count();
    for (auto _ : state) feed();
    const uint64_t allocated = AllocCounter::Count() - allocations;
    const auto iterations = static_cast<int64_t>(state.iterations());
    if (count() != kQuotes * static_cast<uint64_t>(iterations + 1)) state.SkipWithError("a quote was not delivered");
    api.attr("Release")();
    state.SetItemsProcessed(iterations * static_cast<int64_t>(kQuotes));
    state.SetBytesProcessed(iterations * static_cast<int64_t>(stream.size()));
    state.counters["allocs_per_msg"] =
        static_cast<double>(allocated) / (static_cast<double>(kQuotes) * static_cast<double>(iterations));
}
BENCHMARK(BM_PythonQuotes)->ArgName("members")->Arg(1)->Arg(66);

}  // namespace
