/*
 * Parses the simulator's command line into the SimOptions fields and supplies the usage text.
 * Parse walks argv once. Each option that takes a value reads argv[i + 1] and then steps i past
 * it. The first bad option stops parsing with a message in `error`. An option given twice keeps
 * its last value, and one check after the loop ties --speed to --replay.
 */
#include "SimOptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CommandLine.h"

const char* SimOptions::Usage() {
    return "usage: quintara-sim [options]\n"
           "  --port P                  stock on P, futures on P+1, market on P+2 (default 17600;\n"
           "                            0 picks three free ports)\n"
           "  --rate N                  quote updates per second per contract (default 2; 0 = none)\n"
           "  --compress                compressed list bodies and batched frames\n"
           "  --encrypt-trading         start the RSA/AES key exchange on stock and futures connections\n"
           "  --strict-encryption       refuse plain messages on a connection once its session key is on\n"
           "  --drop-after SECONDS      close each connection SECONDS after it was accepted\n"
           "  --force-logout-after S    send FORCE_LOGOUT S seconds after a connection was accepted\n"
           "  --drop-on CODE[:N]        close a connection, without answering, when it sends a message\n"
           "                            with command code CODE, the first N times (default 1)\n"
           "  --login-timeout S         close a connection that sent no login request within S seconds\n"
           "                            (default 60)\n"
           "  --stall-timeout S         close a client that took no byte of its pending output for S\n"
           "                            seconds (default 30)\n"
           "  --users FILE              more users (see tools/sim/README.md)\n"
           "  --replay FILE             play a recording of quintara-record to the market subscribers\n"
           "                            in place of the simulator's own quotes\n"
           "  --speed X                 replay X times as fast as recorded (default 1; 0 = no pauses)\n"
           "  --help                    this text\n"
           "Prints one line per kind to stdout: 'stock tcp://127.0.0.1:P', 'future ...', 'market ...'.\n";
}

bool SimOptions::Parse(int argc, char** argv, std::string& error) {
    bool speedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null when the option is the last argument: --users and --replay refuse it explicitly,
        // and --drop-on turns it into empty text, which its code check then refuses.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--compress") {
            compress = true;
        } else if (arg == "--encrypt-trading") {
            encryptTrading = true;
        } else if (arg == "--strict-encryption") {
            strictEncryption = true;
        } else if (arg == "--port") {
            // 65533 is the highest base port because the futures and market listeners take port +
            // 1 and port + 2. The floor test refuses a fractional value such as 17600.5.
            if (!CommandLine::ReadNumber(value, 0, 65533, number) || number != std::floor(number)) {
                error = "--port needs a port number from 0 to 65533";
                return false;
            }
            port = static_cast<int>(number);
            ++i;
        } else if (arg == "--rate") {
            if (!CommandLine::ReadNumber(value, 0, 1000, number)) {
                error = "--rate needs a number from 0 to 1000";
                return false;
            }
            rate = number;
            ++i;
        } else if (arg == "--drop-after" || arg == "--force-logout-after" || arg == "--login-timeout" ||
                   arg == "--stall-timeout") {
            // The four timing options share one range, from a millisecond to a year. Its lower
            // bound keeps a given value positive, so the default of 0 for dropAfter and
            // forceLogoutAfter can only mean the option was not given.
            if (!CommandLine::ReadNumber(value, 0.001, 86400.0 * 365, number)) {
                error = arg + " needs a positive number of seconds";
                return false;
            }
            // Picks the field that receives the number. Any name not matched by the first three is
            // --force-logout-after, the only other name that reaches this branch.
            double& target = arg == "--drop-after"      ? dropAfter
                             : arg == "--login-timeout" ? loginTimeout
                             : arg == "--stall-timeout" ? stallTimeout
                                                        : forceLogoutAfter;
            target = number;
            ++i;
        } else if (arg == "--drop-on") {
            // For "CODE:3" the code is "CODE" and the count 3. Without a colon, substr(0, npos)
            // takes the whole text and the count stays 1.
            const std::string text = value != nullptr ? value : "";
            const size_t colon = text.find(':');
            dropOnCode = text.substr(0, colon);
            // Reset on each --drop-on, so a later one without :N does not inherit an earlier
            // count.
            dropOnCount = 1;
            if (colon != std::string::npos) {
                const std::string count = text.substr(colon + 1);
                if (!CommandLine::ReadNumber(count.c_str(), 1, 1000000, number) || number != std::floor(number)) {
                    error = "--drop-on needs CODE or CODE:N with N a whole number from 1 to 1000000";
                    return false;
                }
                dropOnCount = static_cast<int>(number);
            }
            // The server compares this code with the text before a message's first '@', cut to 32
            // characters. A code with '@' in it, or one longer than 32, could never match.
            if (dropOnCode.empty() || dropOnCode.size() > 32 || dropOnCode.find('@') != std::string::npos) {
                error = "--drop-on needs a command code (at most 32 characters, no '@'), optionally :N";
                return false;
            }
            ++i;
        } else if (arg == "--users") {
            if (value == nullptr || *value == '\0') {
                error = "--users needs a file name";
                return false;
            }
            usersFile = value;
            ++i;
        } else if (arg == "--replay") {
            if (value == nullptr || *value == '\0') {
                error = "--replay needs a file name";
                return false;
            }
            replayFile = value;
            ++i;
        } else if (arg == "--speed") {
            if (!CommandLine::ReadNumber(value, 0, 1e6, number)) {
                error = "--speed needs a number from 0 to 1000000";
                return false;
            }
            speed = number;
            speedGiven = true;
            ++i;
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    // Checked after the loop, so the order of --speed and --replay on the command line does not
    // matter.
    if (speedGiven && replayFile.empty()) {
        error = "--speed needs --replay";
        return false;
    }
    return true;
}
