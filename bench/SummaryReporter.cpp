/*
 * Collects each benchmark's iteration run into a Measure keyed by its name, then prints one
 * summary once the whole run has ended. kRows gives the printed order, the label, the unit, which
 * counter holds the rate and how a row is set against its limit; kGoals gives the thresholds.
 * Table reads the collected measures: Find treats missing or failed runs as absent, Compare makes
 * the "vs limit" column, and Evaluate turns a goal into measured text, target text and a verdict.
 * ReportContext prints the machine first, ReportRuns only collects, and Finalize prints the rows,
 * the per-object costs and the goals.
 */
#include "SummaryReporter.h"

#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Measure = SummaryReporter::Measure;

// How a row is set against its limit in the "vs limit" column.
enum class Against {
    None,       // no limit (a limit row itself, or a row shown for information)
    OwnLimit,   // the limit the benchmark measured itself: rate / limit rate
    Rate,       // another row: rate / its rate
    ExtraTime,  // time per item above a base row, over the limit row's time per item
    P99,        // p99 minus the limit row's p99
};

// One row of the table.
struct RowInfo {
    const char* name;         // the benchmark's name as Google Benchmark reports it
    const char* what;         // the row's label
    const char* unit;         // what the rate counts
    const char* rateCounter;  // the counter that holds the rate shown
    Against against;
    const char* limit;  // the limit row (Rate, ExtraTime, P99) or the limit's name (OwnLimit)
    const char* base;   // ExtraTime: the row without the extra work
};

// Rows in print order, each limit row straight after the rows set against it. A name must match
// Google Benchmark's name exactly, including the "/real_time" suffix that UseRealTime adds. The
// two list rows take their rate from a "records" counter instead of "items_per_second".
const RowInfo kRows[] = {
    {"BM_QuoteFull/log:0", "full quotes (42 items, 5 levels), in process", "quotes", "items_per_second",
     Against::OwnLimit, "scan", nullptr},
    {"BM_QuoteSplit", "  limit: the same bodies split by memchr", "quotes", "items_per_second", Against::None,
     nullptr, nullptr},
    {"BM_QuoteFull/log:1", "the same, logging on", "quotes", "items_per_second", Against::ExtraTime,
     "BM_RawLogLines", "BM_QuoteFull/log:0"},
    {"BM_RawLogLines", "  limit: format + write() of the same lines", "lines", "items_per_second", Against::None,
     nullptr, nullptr},
    {"BM_QuoteUpdateY/log:0", "'Y' updates, in process", "quotes", "items_per_second", Against::OwnLimit, "scan",
     nullptr},
    {"BM_QuoteBatch100/log:0", "full quotes in compressed batches of 100", "quotes", "items_per_second",
     Against::Rate, "BM_InflateZlib/size:0", nullptr},
    {"BM_InflateZlib/size:0", "  limit: the same batches, zlib inflate alone", "quotes", "items_per_second",
     Against::None, nullptr, nullptr},
    {"BM_InflateLibdeflate/size:0", "  the same batches, libdeflate inflate alone", "quotes", "items_per_second",
     Against::Rate, "BM_InflateZlib/size:0", nullptr},
    {"BM_InflateIsal/size:0", "  the same batches, ISA-L inflate alone", "quotes", "items_per_second",
     Against::Rate, "BM_InflateZlib/size:0", nullptr},
    {"BM_InflateZlib/size:1", "compressed quote bodies: zlib inflate", "bodies", "items_per_second", Against::None,
     nullptr, nullptr},
    {"BM_InflateLibdeflate/size:1", "  libdeflate", "bodies", "items_per_second", Against::Rate,
     "BM_InflateZlib/size:1", nullptr},
    {"BM_InflateIsal/size:1", "  ISA-L", "bodies", "items_per_second", Against::Rate, "BM_InflateZlib/size:1",
     nullptr},
    {"BM_InflateZlib/size:2", "compressed list answer body: zlib inflate", "bodies", "items_per_second",
     Against::None, nullptr, nullptr},
    {"BM_InflateLibdeflate/size:2", "  libdeflate", "bodies", "items_per_second", Against::Rate,
     "BM_InflateZlib/size:2", nullptr},
    {"BM_InflateIsal/size:2", "  ISA-L", "bodies", "items_per_second", Against::Rate, "BM_InflateZlib/size:2",
     nullptr},
    {"BM_ListHoldStLs", "\"HoldStLs\" answer of 1,000 records", "records", "records", Against::OwnLimit, "scan",
     nullptr},
    {"BM_ListOrdeStLs", "\"OrdeStLs\" answer of 1,000 records", "records", "records", Against::OwnLimit, "scan",
     nullptr},
    {"BM_StockPushes", "stock pushes (status, fill, position, capital)", "pushes", "items_per_second",
     Against::OwnLimit, "scan", nullptr},
    {"BM_EncryptedPush256", "256-byte encrypted pushes, decrypted", "pushes", "items_per_second", Against::OwnLimit,
     "scan", nullptr},
    {"BM_ReqOrderInsert/real_time", "ReqOrderInsert over loopback", "calls", "items_per_second", Against::Rate,
     "BM_RawSend/real_time", nullptr},
    {"BM_RawSend/real_time", "  limit: send() of the same frame bytes", "calls", "items_per_second", Against::None,
     nullptr, nullptr},
    {"BM_EndToEndSdk/real_time", "end to end over loopback: market object", "quotes", "items_per_second",
     Against::Rate, "BM_EndToEndRaw/real_time", nullptr},
    {"BM_EndToEndRaw/real_time", "  limit: plain read loop", "quotes", "items_per_second", Against::None, nullptr,
     nullptr},
    {"BM_LatencySdk/rate:50000/real_time", "tick to callback at 50 k/s: market object", "quotes",
     "items_per_second", Against::P99, "BM_LatencyRaw/rate:50000/real_time", nullptr},
    {"BM_LatencyRaw/rate:50000/real_time", "  limit: plain read loop", "quotes", "items_per_second", Against::None,
     nullptr, nullptr},
    {"BM_LatencySdk/rate:0/real_time", "tick to callback at full rate: market object", "quotes", "items_per_second",
     Against::P99, "BM_LatencyRaw/rate:0/real_time", nullptr},
    {"BM_LatencyRaw/rate:0/real_time", "  limit: plain read loop", "quotes", "items_per_second", Against::None,
     nullptr, nullptr},
    {"BM_MarketObjects/objects:1/real_time", "1 market object, own loopback server", "quotes", "items_per_second",
     Against::None, nullptr, nullptr},
    {"BM_MarketObjects/objects:16/real_time", "16 market objects, in all", "quotes", "items_per_second",
     Against::Rate, "BM_MarketObjects/objects:1/real_time", nullptr},
    {"BM_MarketObjects/objects:64/real_time", "64 market objects, in all", "quotes", "items_per_second",
     Against::Rate, "BM_MarketObjects/objects:1/real_time", nullptr},
    {"BM_PythonQuotes/members:1", "full quotes into Python, one member read", "quotes", "items_per_second",
     Against::Rate, "BM_QuoteFull/log:0", nullptr},
    {"BM_PythonQuotes/members:66", "full quotes into Python, all members read", "quotes", "items_per_second",
     Against::Rate, "BM_QuoteFull/log:0", nullptr},
    {"BM_SessionQuotes/real_time", "MarketSession into asyncio, wall clock", "quotes", "items_per_second",
     Against::Rate, "BM_PythonCallbackWall/real_time", nullptr},
    {"BM_PythonCallbackWall/real_time", "  limit: raw Python callback, wall clock", "quotes", "items_per_second",
     Against::None, nullptr, nullptr},
};

// What a goal compares.
enum class Check {
    MinRate,          // the row's rate >= threshold (items per second)
    MinRatio,         // the row's ratio to its limit (as in "vs limit") >= threshold
    MaxExtraTime,     // ExtraTime ratio <= threshold
    MaxMedianAbove,   // the row's median call time minus the limit row's median <= threshold ns
    MaxP99Above,      // the row's p99 minus the limit row's p99 <= threshold ns
    NoAllocations,    // 0 heap allocations per message
    MinRatioTo,       // the row's rate / the rate of the goal's limit row >= threshold
    MaxIdleKib,       // the row's resident memory per idle object <= threshold KiB
};

// One line of the goal list, checked against the row named `row` in the same run.
struct Goal {
    const char* what;
    const char* row;
    Check check;
    double threshold;
    const char* limit;  // MaxMedianAbove, MinRatioTo: the limit row (the others take the row's own limit)
};

// Printed in this order. A goal whose row, limit or counter is missing or failed is left out of
// the list, not reported as unmet. A MinRatio goal reuses the row's "vs limit" value: for
// BM_SessionQuotes at 0.9 M/s against BM_PythonCallbackWall at 3.0 M/s it measures 0.30, which
// meets >= 0.25.
const Goal kGoals[] = {
    {"full quotes in process: rate", "BM_QuoteFull/log:0", Check::MinRate, 5e6, nullptr},
    {"full quotes in process / memchr split", "BM_QuoteFull/log:0", Check::MinRatioTo, 0.5, "BM_QuoteSplit"},
    {"batches (inflate, parse, callback) / zlib alone", "BM_QuoteBatch100/log:0", Check::MinRatio, 1.0, nullptr},
    {"end to end: market object / plain loop", "BM_EndToEndSdk/real_time", Check::MinRatio, 0.6, nullptr},
    {"ReqOrderInsert: rate / raw send()", "BM_ReqOrderInsert/real_time", Check::MinRatio, 0.9, nullptr},
    {"ReqOrderInsert: median call above raw send()", "BM_ReqOrderInsert/real_time", Check::MaxMedianAbove, 150,
     "BM_RawSend/real_time"},
    {"16 market objects / 1 object: total rate", "BM_MarketObjects/objects:16/real_time", Check::MinRatio, 0.8,
     nullptr},
    {"idle logged-in market object: resident memory", "BM_MarketObjects/objects:16/real_time", Check::MaxIdleKib,
     1024, nullptr},
    {"logging on: line cost / raw format + write()", "BM_QuoteFull/log:1", Check::MaxExtraTime, 1.5, nullptr},
    {"tick to callback p99 at 50 k/s above plain loop", "BM_LatencySdk/rate:50000/real_time", Check::MaxP99Above,
     1000, nullptr},
    {"full quotes in process: allocations", "BM_QuoteFull/log:0", Check::NoAllocations, 0, nullptr},
    {"logging on: allocations", "BM_QuoteFull/log:1", Check::NoAllocations, 0, nullptr},
    {"'Y' updates: allocations", "BM_QuoteUpdateY/log:0", Check::NoAllocations, 0, nullptr},
    {"batches: allocations", "BM_QuoteBatch100/log:0", Check::NoAllocations, 0, nullptr},
    {"list answers: allocations", "BM_ListHoldStLs", Check::NoAllocations, 0, nullptr},
    {"stock pushes: allocations", "BM_StockPushes", Check::NoAllocations, 0, nullptr},
    {"encrypted pushes: allocations", "BM_EncryptedPush256", Check::NoAllocations, 0, nullptr},
    {"end to end: allocations", "BM_EndToEndSdk/real_time", Check::NoAllocations, 0, nullptr},
    {"tick to callback at 50 k/s: allocations", "BM_LatencySdk/rate:50000/real_time", Check::NoAllocations, 0,
     nullptr},
    {"Python, one member read: rate / C++ in process", "BM_PythonQuotes/members:1", Check::MinRatio, 0.5, nullptr},
    {"Python, one member read: allocations", "BM_PythonQuotes/members:1", Check::NoAllocations, 0, nullptr},
    {"MarketSession to asyncio / raw Python callback", "BM_SessionQuotes/real_time", Check::MinRatio, 0.25, nullptr},
};

// Linear search with exact string comparison; nullptr for benchmarks outside kRows, which then
// fall back to "items_per_second" and are printed after the known rows.
const RowInfo* FindRow(const std::string& name) {
    for (const RowInfo& row : kRows)
        if (name == row.name) return &row;
    return nullptr;
}

// Takes the first "model name" line and skips the ": " after its colon; "unknown" when the file
// cannot be read or has no such line.
std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

// The first three fields of /proc/loadavg (1, 5 and 15 minute averages); when the file cannot be
// read, the three strings stay empty and only the two separating spaces come back.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Missing counters read as -1, the same "absent" marker every Measure field starts with, so later
// checks test for < 0.
double CounterOf(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? -1.0 : static_cast<double>(it->second);
}

// Negative (missing) gives an empty cell. 5,300,000 gives "5.30 M/s"; 42,000 gives "42.0 k/s"; 500
// gives "0.5 k/s".
std::string Rate(double perSecond) {
    char text[32];
    if (perSecond < 0)
        text[0] = '\0';
    else if (perSecond >= 1e6)
        std::snprintf(text, sizeof text, "%.2f M/s", perSecond / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f k/s", perSecond / 1e3);
    return text;
}

// Picks a unit by size: 15,000,000 gives "15.0 ms", 25,000 gives "25.0 us", 950 gives "950 ns",
// and a negative (missing) value leaves the cell empty.
std::string Ns(double ns) {
    char text[32] = "";
    if (ns >= 1e7)
        std::snprintf(text, sizeof text, "%.1f ms", ns / 1e6);
    else if (ns >= 10000)
        std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
    else if (ns >= 0)
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    return text;
}

// Ratio or difference of a row against its limit, with its text for the table; false when the
// row or its limit is missing.
struct Comparison {
    // Set only when both sides were measured; an invalid comparison prints an empty column and
    // makes the ratio goals drop out.
    bool valid = false;
    // A ratio for OwnLimit, Rate and ExtraTime, but a difference in ns for P99.
    double value = 0;
    std::string text;
};

// Holds a reference to the reporter's map, so it must not outlive it; Finalize builds it and uses
// it only while printing.
class Table {
public:
    explicit Table(const std::map<std::string, Measure>& runs) : m_runs(runs) {}

    // A null name (a row or goal with no limit) and a run that ended in error both give nullptr,
    // so nothing is computed from a failed benchmark.
    const Measure* Find(const char* name) const {
        if (name == nullptr) return nullptr;
        const auto it = m_runs.find(name);
        return it == m_runs.end() || !it->second.error.empty() ? nullptr : &it->second;
    }

    // OwnLimit divides by the "limit_rate" counter the benchmark measured itself; row.limit is
    // only the name printed beside it. Every divisor is checked to be above zero first.
    Comparison Compare(const RowInfo& row) const {
        Comparison c;
        const Measure* m = Find(row.name);
        if (m == nullptr) return c;
        char text[64];
        switch (row.against) {
            case Against::None:
                return c;
            case Against::OwnLimit:
                if (m->limitRate <= 0 || m->rate < 0) return c;
                c.value = m->rate / m->limitRate;
                std::snprintf(text, sizeof text, "%.2f of %s (%s)", c.value, row.limit, Rate(m->limitRate).c_str());
                break;
            case Against::Rate: {
                const Measure* l = Find(row.limit);
                if (l == nullptr || l->rate <= 0 || m->rate < 0) return c;
                c.value = m->rate / l->rate;
                std::snprintf(text, sizeof text, "%.2f of the limit", c.value);
                break;
            }
            case Against::ExtraTime: {
                const Measure* l = Find(row.limit);
                const Measure* b = Find(row.base);
                if (l == nullptr || b == nullptr || l->rate <= 0 || b->rate <= 0 || m->rate <= 0) return c;
                const double extra = 1e9 / m->rate - 1e9 / b->rate;
                c.value = extra / (1e9 / l->rate);
                std::snprintf(text, sizeof text, "line %s = %.2fx limit", Ns(extra).c_str(), c.value);
                break;
            }
            // A difference, not a ratio: a p99 of 1,500 ns against a limit p99 of 800 ns gives 700
            // and the text "p99 +0.70 us vs limit".
            case Against::P99: {
                const Measure* l = Find(row.limit);
                if (l == nullptr || l->p99Ns < 0 || m->p99Ns < 0) return c;
                c.value = m->p99Ns - l->p99Ns;
                std::snprintf(text, sizeof text, "p99 %+.2f us vs limit", c.value / 1e3);
                break;
            }
        }
        // Reached only by the cases that break out of the switch; None and the missing-input paths
        // have already returned an invalid result.
        c.valid = true;
        c.text = text;
        return c;
    }

    // The goal's measured value, its target as text and whether it is met; false when missing.
    bool Evaluate(const Goal& goal, std::string* measured, std::string* target, bool* met) const {
        const Measure* m = Find(goal.row);
        const RowInfo* row = FindRow(goal.row);
        if (m == nullptr || row == nullptr) return false;
        char text[64];
        switch (goal.check) {
            case Check::MinRate:
                if (m->rate < 0) return false;
                *measured = Rate(m->rate);
                *target = ">= " + Rate(goal.threshold);
                *met = m->rate >= goal.threshold;
                return true;
            case Check::MinRatio:
            // These reuse the row's "vs limit" value, so the row's Against kind sets what is
            // compared: a rate ratio for MinRatio rows and the line-cost ratio for MaxExtraTime.
            case Check::MaxExtraTime: {
                const Comparison c = Compare(*row);
                if (!c.valid) return false;
                std::snprintf(text, sizeof text, "%.2f", c.value);
                *measured = text;
                std::snprintf(text, sizeof text, "%s %.2f", goal.check == Check::MinRatio ? ">=" : "<=",
                              goal.threshold);
                *target = text;
                *met = goal.check == Check::MinRatio ? c.value >= goal.threshold : c.value <= goal.threshold;
                return true;
            }
            // MaxP99Above compares against the row's own limit, MaxMedianAbove against goal.limit.
            // With ReqOrderInsert at a 900 ns median and raw send() at 800 ns, the difference is
            // +0.10 us, which meets <= +0.15 us.
            case Check::MaxMedianAbove:
            case Check::MaxP99Above: {
                const Measure* l = Find(goal.check == Check::MaxP99Above ? row->limit : goal.limit);
                const double mine = goal.check == Check::MaxP99Above ? m->p99Ns : m->p50Ns;
                const double theirs = l == nullptr ? -1 : goal.check == Check::MaxP99Above ? l->p99Ns : l->p50Ns;
                if (mine < 0 || theirs < 0) return false;
                std::snprintf(text, sizeof text, "%+.2f us (%s vs %s)", (mine - theirs) / 1e3, Ns(mine).c_str(),
                              Ns(theirs).c_str());
                *measured = text;
                std::snprintf(text, sizeof text, "<= %+.2f us", goal.threshold / 1e3);
                *target = text;
                *met = mine - theirs <= goal.threshold;
                return true;
            }
            // Compares the rate with a row named only in the goal; BM_QuoteFull/log:0 at 6 M/s
            // against a memchr split at 10 M/s gives 0.60, which meets >= 0.50.
            case Check::MinRatioTo: {
                const Measure* l = Find(goal.limit);
                if (l == nullptr || l->rate <= 0 || m->rate < 0) return false;
                const double ratio = m->rate / l->rate;
                std::snprintf(text, sizeof text, "%.2f (%s vs %s)", ratio, Rate(m->rate).c_str(), Rate(l->rate).c_str());
                *measured = text;
                std::snprintf(text, sizeof text, ">= %.2f", goal.threshold);
                *target = text;
                *met = ratio >= goal.threshold;
                return true;
            }
            // Strictly below the threshold, and the target text says "<" to match.
            case Check::MaxIdleKib:
                if (m->rssIdleKib < 0) return false;
                std::snprintf(text, sizeof text, "%.0f KiB", m->rssIdleKib);
                *measured = text;
                std::snprintf(text, sizeof text, "< %.0f KiB", goal.threshold);
                *target = text;
                *met = m->rssIdleKib < goal.threshold;
                return true;
            // Met only at exactly zero allocations per message; any nonzero average, however
            // small, fails.
            case Check::NoAllocations:
                if (m->allocsPerMsg < 0) return false;
                std::snprintf(text, sizeof text, "%.3g", m->allocsPerMsg);
                *measured = text;
                *target = "0";
                *met = m->allocsPerMsg == 0;
                return true;
        }
        // Reached only by a Check value that none of the cases above handles; the goal is then
        // left out.
        return false;
    }

private:
    const std::map<std::string, Measure>& m_runs;
};

// The separator printed above and below each section of the table.
const char* kLine =
    "------------------------------------------------------------------------------------------------------------------"
    "--------------------------------------------\n";

}  // namespace

// Printed before any benchmark runs, so the machine line heads the output. __VERSION__ is the
// compiler's version string macro. Returning true lets the run go ahead.
bool SummaryReporter::ReportContext(const Context&) {
    utsname system{};
    uname(&system);
    std::printf("Machine: %s, %u cores, %s %s, compiler %s\n", CpuModel().c_str(), std::thread::hardware_concurrency(),
                system.sysname, system.release, __VERSION__);
    std::printf("Load average at start: %s\n", LoadAverage().c_str());
    std::fflush(stdout);
    return true;
}

// Only iteration runs are kept; aggregates such as mean or median across repetitions are skipped.
// With repetitions, a later run of the same name replaces the earlier one, while its place in the
// order stays where it first ran.
void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration) continue;
        const std::string name = run.benchmark_name();
        const RowInfo* row = FindRow(name);
        Measure m;
        // Any failed benchmark marks the whole run failed through Failed(); its measure keeps only
        // the error text, so every counter stays -1.
        if (run.error_occurred) {
            m_bFailed = true;
            m.error = run.error_message;
        } else {
            // The row's own rate counter when the benchmark is in kRows, otherwise
            // "items_per_second".
            m.rate = CounterOf(run, row != nullptr ? row->rateCounter : "items_per_second");
            m.bytesPerSec = CounterOf(run, "bytes_per_second");
            m.allocsPerMsg = CounterOf(run, "allocs_per_msg");
            m.p50Ns = CounterOf(run, "p50_ns");
            m.p99Ns = CounterOf(run, "p99_ns");
            m.p999Ns = CounterOf(run, "p999_ns");
            m.cpuPerItemNs = CounterOf(run, "process_cpu_ns_per_msg");
            m.limitRate = CounterOf(run, "limit_rate");
            m.objects = CounterOf(run, "objects");
            m.rssIdleKib = CounterOf(run, "rss_idle_kib");
            m.rssStreamKib = CounterOf(run, "rss_stream_kib");
            m.threadsPerObject = CounterOf(run, "threads_per_object");
            m.fdsPerObject = CounterOf(run, "fds_per_object");
        }
        if (m_mapRuns.find(name) == m_mapRuns.end()) m_vecOrder.push_back(name);
        m_mapRuns[name] = m;
        // Progress while the run goes on: the table comes at the end, once every limit is known.
        std::fprintf(stderr, "  done: %s\n", name.c_str());
    }
}

// Runs once after every benchmark has reported, so each row's limit and each goal's rows are all
// in the map.
void SummaryReporter::Finalize() {
    const Table table(m_mapRuns);
    std::printf("%s", kLine);
    std::printf("%-48s %12s %9s %6s %10s %9s %9s %9s %9s  %s\n", "benchmark", "rate", "ns/item", "MB/s", "allocs/msg",
                "p50", "p99", "p99.9", "cpu/item", "vs limit");
    std::printf("%s", kLine);
    // The known rows in table order, then any others in the order they ran.
    std::vector<std::string> names;
    for (const RowInfo& row : kRows)
        if (m_mapRuns.count(row.name) != 0) names.emplace_back(row.name);
    for (const std::string& name : m_vecOrder)
        if (FindRow(name) == nullptr) names.push_back(name);
    for (const std::string& name : names) {
        const Measure& m = m_mapRuns.at(name);
        const RowInfo* row = FindRow(name);
        const std::string label = row != nullptr ? row->what : name;
        if (!m.error.empty()) {
            std::printf("%-48s FAILED: %s\n", label.c_str(), m.error.c_str());
            continue;
        }
        // Throughput and allocation cells stay empty when the counter is missing, not printed as a
        // negative number.
        char mb[16] = "";
        if (m.bytesPerSec > 0) std::snprintf(mb, sizeof mb, "%.0f", m.bytesPerSec / 1e6);
        char al[16] = "";
        if (m.allocsPerMsg >= 0) std::snprintf(al, sizeof al, "%.3g", m.allocsPerMsg);
        const Comparison c = row != nullptr ? table.Compare(*row) : Comparison{};
        char line[512];
        // ns/item is 1e9 / rate, e.g. 5 M/s gives 200; it prints 0 when the rate is missing or
        // zero, which keeps it away from a division by zero.
        std::snprintf(line, sizeof line, "%-48s %5s %-6s %9.0f %6s %10s %9s %9s %9s %9s  %s", label.c_str(),
                      Rate(m.rate).c_str(), row != nullptr ? row->unit : "", m.rate > 0 ? 1e9 / m.rate : 0.0, mb, al,
                      Ns(m.p50Ns).c_str(), Ns(m.p99Ns).c_str(), Ns(m.p999Ns).c_str(), Ns(m.cpuPerItemNs).c_str(),
                      c.text.c_str());
        std::string text = line;
        // Trailing empty columns would leave a run of padding spaces, so the line is cut after its
        // last non-space character.
        text.erase(text.find_last_not_of(' ') + 1);
        std::printf("%s\n", text.c_str());
    }
    // What each object costs, for the rows that run several objects.
    bool objectsHeading = false;
    // Only rows that report an "objects" counter appear, and the heading is printed once, before
    // the first of them. Per-object rate is the total over the count: 16 objects at 3.2 M/s in all
    // give "200.0 k/s" each.
    for (const std::string& name : names) {
        const Measure& m = m_mapRuns.at(name);
        if (!m.error.empty() || m.objects <= 0) continue;
        if (!objectsHeading) {
            std::printf("%s", kLine);
            std::printf("%-48s %8s %14s %16s %18s %12s %12s\n", "per object", "objects", "quotes/s each",
                        "resident idle", "resident streamed", "threads", "descriptors");
            objectsHeading = true;
        }
        const RowInfo* row = FindRow(name);
        std::printf("%-48s %8.0f %14s %12.0f KiB %14.0f KiB %12.2f %12.2f\n", row != nullptr ? row->what : name.c_str(),
                    m.objects, Rate(m.rate / m.objects).c_str(), m.rssIdleKib, m.rssStreamKib, m.threadsPerObject,
                    m.fdsPerObject);
    }
    std::printf("%s", kLine);
    std::printf("%-48s %-34s %-14s %s\n", "goal", "measured", "target", "verdict");
    // A goal that is not met prints "NOT met" but does not set m_bFailed, so the run's exit status
    // depends only on benchmark errors.
    for (const Goal& goal : kGoals) {
        std::string measured;
        std::string target;
        bool met = false;
        if (!table.Evaluate(goal, &measured, &target, &met)) continue;
        std::printf("%-48s %-34s %-14s %s\n", goal.what, measured.c_str(), target.c_str(), met ? "met" : "NOT met");
    }
    // Printed beside the start figure so that load from other work during the run can be seen.
    std::printf("Load average at end: %s\n", LoadAverage().c_str());
    std::fflush(stdout);
}
