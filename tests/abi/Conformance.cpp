/*
 * Holds the non-template checking steps. CheckMessage compares a sent message's command and wire
 * values. CheckCalls compares the next callback lines. CheckPushes sends each push and then checks
 * its callbacks. CheckDisconnect closes the connection and expects OnDisconnect with code 4004.
 * Every difference is passed to Report::Expect as a readable line.
 */
#include "abi/Conformance.h"

namespace {

// "<what> is \"<actual>\", documented: \"<documented>\"".
std::string Difference(const std::string& what, const std::string& actual, const std::string& documented) {
    return what + " is \"" + actual + "\", documented: \"" + documented + "\"";
}

// "<cause> raised <actual>", then the documented call on a line of its own.
std::string Raised(const std::string& cause, const std::string& actual, const std::string& documented) {
    return cause + " raised " + actual + "\n    documented: " + documented;
}

}  // namespace

bool CheckMessage(const std::string& operation, const std::string& message, const std::string& command,
                  const std::vector<WireValue>& wire, Report& report) {
    // The code is the text before the first '@'; an empty message gives "".
    const std::string code = message.substr(0, message.find('@'));
    // Returns before comparing fields when the command differs, so a wrong or missing message
    // yields one difference, not one per field.
    if (!report.Expect(code == command, operation + " sent " + (message.empty() ? "nothing" : "\"" + code + "\"") +
                                            ", documented: \"" + command + "\""))
        return false;
    bool ok = true;
    for (const WireValue& w : wire) {
        const std::string actual =
            w.inHead ? AbiText::HeadField(message, w.index) : AbiText::BodyField(message, w.index);
        const std::string where = std::string(w.inHead ? ": head" : ": body") + " field " + std::to_string(w.index);
        // Expect runs before "&& ok", so every field is compared and reported even after an
        // earlier failure.
        ok = report.Expect(actual == w.value, Difference(operation + where, actual, w.value)) && ok;
    }
    return ok;
}

void CheckCalls(const std::string& cause, const std::vector<std::string>& calls, CallLog& log, Report& report) {
    // One wait of up to 3 s covers all expected lines together.
    const std::vector<std::string> got = log.Take(calls.size(), 3000);
    for (size_t i = 0; i < calls.size(); ++i) {
        // Lines that never arrived count as "no callback" and are each reported.
        const std::string actual = i < got.size() ? got[i] : "no callback";
        report.Expect(actual == calls[i], Raised(cause, actual, calls[i]));
    }
}

void CheckPushes(const std::vector<Push>& pushes, AbiWire& wire, CallLog& log, Report& report) {
    for (const Push& push : pushes) {
        wire.Push(push.message);
        // The cause names the push by its code, the text before its first '@'.
        CheckCalls("\"" + push.message.substr(0, push.message.find('@')) + "\"", push.calls, log, report);
    }
}

void CheckDisconnect(AbiWire& wire, CallLog& log, Report& report) {
    wire.Close();
    // Waits up to 5 s after the close and compares only the first line.
    const std::vector<std::string> calls = log.Take(1, 5000);
    const std::string actual = calls.empty() ? "no callback" : calls[0];
    report.Expect(actual == "OnDisconnect 4004",
                  "the server closing the connection raised " + actual + ", documented: OnDisconnect 4004");
}
