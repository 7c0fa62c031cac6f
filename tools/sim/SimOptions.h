#pragma once

#include <string>

// Command-line settings of the simulator.
struct SimOptions {
    int port = 17600;               // stock on port, futures on port + 1, market on port + 2; 0: any free ports
    double rate = 2.0;              // quote updates per second per contract (0: prices stand still)
    bool compress = false;          // compressed list bodies and batched frames
    bool encryptTrading = false;    // the server starts the key exchange on stock and futures connections
    bool strictEncryption = false;  // once a connection's session key is on, plain messages are refused
    double dropAfter = 0;           // close each connection this many seconds after it was accepted
    double forceLogoutAfter = 0;    // send FORCE_LOGOUT this many seconds after a connection was accepted
    std::string dropOnCode;         // close a connection, unanswered, when it sends this command ...
    int dropOnCount = 0;            // ... the first this many times
    double loginTimeout = 60;       // close a connection that sent no login request within this many seconds
    double stallTimeout = 30;       // close a client that took no byte of its pending output for this long
    std::string usersFile;          // more users, one per line
    std::string replayFile;         // a recording (tools/record/README.md) played to the market subscribers
    double speed = 1.0;             // replay speed: 1 as recorded, 10 ten times faster, 0 without pauses
    bool help = false;

    // Parses argv; false with `error` set on a bad option.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
