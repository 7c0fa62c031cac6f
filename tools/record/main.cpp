// quintara-record: records the quotes of a market server into a file that quintara-sim --replay
// plays back (tools/record/README.md). Built on the public API of libquintara only.
#include <QuintaraApi.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "QuoteRecorder.h"
#include "RecorderOptions.h"
#include "RecordingWriter.h"

int main(int argc, char** argv) {
    RecorderOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "quintara-record: %s\n%s", error.c_str(), RecorderOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(RecorderOptions::Usage(), stdout);
        return 0;
    }
    RecordingWriter writer;
    std::string note;
    if (!writer.Open(options.file, error, note)) {
        std::fprintf(stderr, "quintara-record: %s\n", error.c_str());
        return 2;
    }
    if (!note.empty()) std::printf("[record] %s: %s\n", options.file.c_str(), note.c_str());

    CommandLine::CatchStopSignals();

    // Logging is off unless asked for: with it on, every quote becomes one flushed log line.
    Quintara::CMarketApi* api = Quintara::CMarketApi::CreateMarketApi(options.log, "quintara-record.log");
    if (api == nullptr) return 1;
    QuoteRecorder recorder(api, options, writer);
    api->RegisterSpi(&recorder);
    api->RegisterNameServer(options.address.c_str());
    if (!api->Init()) {
        std::fprintf(stderr, "quintara-record: cannot start the market API object\n");
        api->Release();
        return 1;
    }
    const int status = recorder.Run(CommandLine::StopFlag());
    // After Release no callback runs: nothing more is appended.
    api->Release();
    writer.Flush();
    std::printf("[record] %lld quote messages written to %s\n", recorder.Received(), options.file.c_str());
    return status;
}
