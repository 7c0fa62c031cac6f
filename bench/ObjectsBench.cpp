// The cost as the number of objects grows: 1, 16 and 64 logged-in market objects in one process,
// each fed full quotes by its own loopback server. Reports the total quotes a second, and per
// object the resident memory once logged in and idle, and again after streaming, the threads and
// the descriptors it holds.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchLoopback.h"
#include "BenchStreams.h"
#include "MarketCounter.h"
#include "QuintaraApi.h"
#include "api/Factories.h"
#include "kit/FakeServer.h"

using namespace Quintara;

namespace {

// Quotes each object receives per iteration (about 740 KB: the servers' sends never block for
// long, so every object has work at the same time).
constexpr size_t kQuotesPerObject = 2000;
// Each server is written this much at a time, round robin over all of them.
constexpr size_t kPiece = 65536;

const std::string& Stream() {
    static const std::string stream = BenchStreams::Framed(kQuotesPerObject, BenchStreams::FullQuote);
    return stream;
}

// Resident bytes of this process (/proc/self/statm).
double ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

// Entries of a /proc folder (threads of /proc/self/task, descriptors of /proc/self/fd).
int Entries(const char* folder) {
    DIR* d = opendir(folder);
    if (d == nullptr) return 0;
    int n = 0;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') ++n;
    }
    closedir(d);
    return n;
}

int Threads() {
    return Entries("/proc/self/task");
}

int Descriptors() {
    return Entries("/proc/self/fd") - 1;  // not the one opendir holds while listing
}

struct Connection {
    FakeServer server;
    MarketCounter sink;
    CMarketApi* api = nullptr;
};

void BM_MarketObjects(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::string& stream = Stream();
    std::vector<std::unique_ptr<Connection>> links;
    for (size_t i = 0; i < count; ++i) {
        links.push_back(std::make_unique<Connection>());
        if (!links.back()->server.Start()) return state.SkipWithError("no loopback server");
    }
    // What the servers hold is counted before the objects come. Memory that earlier benchmarks
    // freed would otherwise stay resident and be handed to the objects, which would then seem to
    // cost nothing: the C library gives the pages of its free chunks back first.
    malloc_trim(0);
    const double residentBefore = ResidentBytes();
    const int threadsBefore = Threads();
    const int descriptorsBefore = Descriptors();
    bool ready = true;
    for (auto& link : links) {
        link->api = Factories::Market(false, "bench-objects.log", BenchLoopback::QuickCreation());
        link->api->RegisterSpi(&link->sink);
        link->api->RegisterNameServer(link->server.Address().c_str());
        link->api->Init();
    }
    for (auto& link : links) {
        ready = ready && link->server.WaitForClient(10000) &&
                BenchLoopback::WaitUntil([&] { return link->sink.Connects() >= 1; }, 10000) &&
                link->server.SendFrame("LOGINHK1@@@@@@@@@@1&stock|OK;derivate|OK");
    }
    for (auto& link : links) ready = ready && BenchLoopback::WaitUntil([&] { return link->sink.Logins() >= 1; }, 10000);
    if (ready) {
        // Logged in and idle: what each object costs before any quote.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double n = static_cast<double>(count);
        const double residentIdle = ResidentBytes();
        // The accepted server ends (one per object) are the servers', not the objects'.
        state.counters["objects"] = n;
        state.counters["rss_idle_kib"] = (residentIdle - residentBefore) / 1024.0 / n;
        state.counters["threads_per_object"] = (Threads() - threadsBefore) / n;
        state.counters["fds_per_object"] = (Descriptors() - descriptorsBefore - static_cast<int>(count)) / n;
        for (auto _ : state) {
            std::vector<uint64_t> targets;
            targets.reserve(links.size());
            for (auto& link : links) targets.push_back(link->sink.Quotes() + kQuotesPerObject);
            bool sent = true;
            for (size_t at = 0; at < stream.size() && sent; at += kPiece) {
                const size_t piece = std::min(kPiece, stream.size() - at);
                for (auto& link : links)
                    sent = sent && link->server.SendRaw(std::string_view(stream).substr(at, piece));
            }
            bool delivered = sent;
            for (size_t i = 0; i < count && delivered; ++i) delivered = links[i]->sink.WaitForQuotes(targets[i], 60000);
            if (!delivered) {
                state.SkipWithError("the streams were not delivered");
                break;
            }
        }
        state.counters["rss_stream_kib"] = (ResidentBytes() - residentBefore) / 1024.0 / n;
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kQuotesPerObject * count));
    } else {
        state.SkipWithError("an object did not connect or log in");
    }
    for (auto& link : links) {
        if (link->api != nullptr) link->api->Release();
    }
}
BENCHMARK(BM_MarketObjects)->ArgName("objects")->Arg(1)->Arg(16)->Arg(64)->UseRealTime();

}  // namespace
