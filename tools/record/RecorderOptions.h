#pragma once

#include <string>
#include <vector>

// Command line of quintara-record.
struct RecorderOptions {
    // One subscription entry: the market type ('S' stocks, 'D' derivatives) and the entry text
    // sent unchanged ("EXCHANGE,CODE" on the simulator).
    struct Contract {
        char marketType = 'S';
        std::string entry;
    };

    std::string address;   // tcp://a.b.c.d:port of the market server
    std::string file;      // the recording to append to
    std::vector<Contract> contracts;
    std::string user = "demo";
    std::string password = "demo123";
    std::string broker = "DEMO";  // BrokerIDForMarketPrice
    long long count = 0;          // stop after this many quote messages (0: no limit)
    double duration = 0;          // stop after this many seconds (0: no limit)
    bool log = false;             // the library's own log (./CoreLog/yyyymmdd/quintara-record.log)
    bool help = false;

    // Parses argv; false with `error` set.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
