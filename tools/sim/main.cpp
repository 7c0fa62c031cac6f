// quintara-sim: a local server for the stock, futures and market protocols (tools/sim/README.md).
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "RecordingReader.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "UserBook.h"

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "quintara-sim: %s\n%s", error.c_str(), SimOptions::Usage());
        // Exit code 2 marks bad arguments, users file or recording; 1 is kept for a server that
        // fails to start.
        return 2;
    }
    if (options.help) {
        std::fputs(SimOptions::Usage(), stdout);
        return 0;
    }
    UserBook users;
    // With no users file given, the server runs with the book as default-constructed.
    if (!options.usersFile.empty() && !users.Load(options.usersFile, error)) {
        std::fprintf(stderr, "quintara-sim: %s\n", error.c_str());
        return 2;
    }
    if (!options.replayFile.empty()) {
        // The whole recording is checked first: a damaged file is refused before anyone connects.
        uint64_t records = 0;
        if (!RecordingReader::Check(options.replayFile, records, error)) {
            std::fprintf(stderr, "quintara-sim: %s\n", error.c_str());
            return 2;
        }
        SimLog("replay of " + std::to_string(records) + " quotes from " + options.replayFile);
    }
    CommandLine::CatchStopSignals();
    // Ignoring SIGPIPE makes a write to a peer that has closed return an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    SimServer server(options, users);
    if (!server.Start(error)) {
        std::fprintf(stderr, "quintara-sim: %s\n", error.c_str());
        return 1;
    }
    // The addresses are flushed before Run so that a script reading piped, block-buffered stdout
    // sees them at once.
    std::fputs(server.AddressLines().c_str(), stdout);
    std::fflush(stdout);
    SimLog("ready");
    // The process exits with 0 once Run returns.
    server.Run(CommandLine::StopFlag());
    return 0;
}
