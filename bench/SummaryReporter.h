#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints the results as one table once every benchmark has run: the machine, one row per
// benchmark (rate, time per item, throughput, heap allocations per message, call or latency
// percentiles, CPU time per item, and the row set against its limit), then the goals, each
// computed from its row and that row's limit as measured in the same run. Remembers whether any
// benchmark failed, so that the run can fail (times never fail it).
//
// Rows and goals are tables (SummaryReporter.cpp): a new benchmark adds a row naming its limit
// and, where it has one, a goal.
class SummaryReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    bool Failed() const { return m_bFailed; }

    // What one benchmark measured (counters missing from a run are negative).
    struct Measure {
        double rate = -1;        // items per second (the row's rate counter)
        double bytesPerSec = -1;
        double allocsPerMsg = -1;
        double p50Ns = -1;       // median of the timed calls or latencies
        double p99Ns = -1;
        double p999Ns = -1;
        double cpuPerItemNs = -1;
        double limitRate = -1;   // the limit measured inside the same benchmark ("limit_rate")
        double objects = -1;     // objects run at once, with what each costs
        double rssIdleKib = -1;
        double rssStreamKib = -1;
        double threadsPerObject = -1;
        double fdsPerObject = -1;
        std::string error;       // set when the benchmark failed
    };

private:
    bool m_bFailed = false;
    std::vector<std::string> m_vecOrder;       // benchmark names in the order they ran
    std::map<std::string, Measure> m_mapRuns;  // benchmark name -> what it measured
};
