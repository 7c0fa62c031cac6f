/*
 * Turns the quintara-record command line into RecorderOptions. Options and positionals may be
 * interleaved. Value options consume the next argument, and numbers are range-checked through
 * CommandLine::ReadNumber. The positionals become the address, the file and the contracts, and
 * each contract may take an S: or D: market-type prefix.
 */
#include "RecorderOptions.h"

#include <cmath>
#include <cstdlib>

#include "CommandLine.h"

const char* RecorderOptions::Usage() {
    return "usage: quintara-record [options] ADDRESS FILE CONTRACT...\n"
           "  ADDRESS            the market server, tcp://a.b.c.d:port\n"
           "  FILE               the recording; appended to when it exists (tools/record/README.md)\n"
           "  CONTRACT           S:ENTRY for stock quotes, D:ENTRY for derivatives; ENTRY is sent as it\n"
           "                     is, e.g. S:HKEX,00700 or D:HKEX,HSI2612 on quintara-sim (no prefix: S)\n"
           "  --user U           market user (default demo)\n"
           "  --password P       its password (default demo123)\n"
           "  --broker B         BrokerIDForMarketPrice (default DEMO)\n"
           "  --count N          stop after N quote messages\n"
           "  --duration S       stop after S seconds\n"
           "  --log              write the library's log too (./CoreLog/yyyymmdd/quintara-record.log);\n"
           "                     off by default: it adds a flushed line of about 400 bytes per quote\n"
           "  --help             this text\n"
           "Logs in again and subscribes again after every reconnection. Ctrl-C (SIGINT) or SIGTERM\n"
           "stops it; what was received is in FILE.\n";
}

bool RecorderOptions::Parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The candidate value is the next argument; a branch that uses it advances i itself.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto text = [&](std::string& out) {
            // An empty argument counts as missing, so "--user ''" is refused rather than sending
            // an empty user.
            if (value == nullptr || *value == '\0') {
                error = arg + " needs a value";
                return false;
            }
            out = value;
            ++i;
            return true;
        };
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--log") {
            log = true;
        } else if (arg == "--user") {
            if (!text(user)) return false;
        } else if (arg == "--password") {
            if (!text(password)) return false;
        } else if (arg == "--broker") {
            if (!text(broker)) return false;
        } else if (arg == "--count") {
            // ReadNumber accepts "1e3", so the floor test is what rejects a fraction: "1e3" gives
            // 1000, "2.5" is refused. A missing value arrives as nullptr and fails too.
            if (!CommandLine::ReadNumber(value, 1, 1e15, number) || number != std::floor(number)) {
                error = "--count needs a whole number of at least 1";
                return false;
            }
            count = static_cast<long long>(number);
            ++i;
        } else if (arg == "--duration") {
            if (!CommandLine::ReadNumber(value, 0.001, 86400.0 * 365, number)) {
                error = "--duration needs a positive number of seconds";
                return false;
            }
            duration = number;
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            error = "unknown option: " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // With --help the positionals are not required, so "quintara-record --help" succeeds alone.
    if (help) return true;
    if (positional.size() < 3) {
        error = "ADDRESS, FILE and at least one CONTRACT are needed";
        return false;
    }
    address = positional[0];
    file = positional[1];
    for (size_t i = 2; i < positional.size(); ++i) {
        Contract c;
        std::string entry = positional[i];
        // "D:HKEX,HSI2612" becomes type 'D' with entry "HKEX,HSI2612". "X:A,B" keeps type 'S' and
        // the whole text, and a bare "S:" is left whole and then fails the comma check.
        if (entry.size() > 2 && entry[1] == ':' && (entry[0] == 'S' || entry[0] == 'D')) {
            c.marketType = entry[0];
            entry = entry.substr(2);
        }
        // The library refuses an entry without a comma; entries are texts of at most 255 bytes.
        if (entry.find(',') == std::string::npos || entry.size() > 255) {
            error = "contract \"" + positional[i] + "\": expected [S:|D:]EXCHANGE,CODE of at most 255 bytes";
            return false;
        }
        c.entry = entry;
        contracts.push_back(c);
    }
    return true;
}
