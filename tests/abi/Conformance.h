#pragma once

// The steps the ABI conformance program takes with every API kind, written once: start the object
// through its slots, call each request operation through its slot and read what arrives at the
// server, send answers and pushes and read which callbacks they raise, check the refusals, release.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abi/AbiWire.h"
#include "abi/CallLog.h"
#include "abi/GuardedBlock.h"
#include "abi/Report.h"

// The virtual-table slot through which a pointer to a virtual member function calls (Itanium C++
// ABI: the pointer holds the slot's byte offset plus one; on ARM the flag is in the adjustment).
template <class F>
int SlotOf(F function) {
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "a pointer to member function of the Itanium ABI");
    std::ptrdiff_t raw[2];
    std::memcpy(raw, &function, sizeof raw);
#if defined(__arm__) || defined(__aarch64__)
    return (raw[1] & 1) != 0 ? static_cast<int>(raw[0] / static_cast<std::ptrdiff_t>(sizeof(void*))) : -1;
#else
    return (raw[0] & 1) != 0 ? static_cast<int>((raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*))) : -1;
#endif
}

// "slot 13 ReqOrderInsert".
template <class F>
std::string SlotName(F function, const char* name) {
    return "slot " + std::to_string(SlotOf(function)) + " " + name;
}
#define ABI_SLOT(Class, operation) SlotName(&Class::operation, #operation)

// Writes the member's own name into a text member of a request struct, so that where the text
// arrives on the wire shows which member the library read.
template <size_t N>
void Put(char (&member)[N], const char* text) {
    std::snprintf(member, N, "%s", text);
}
#define ABI_PUT(field, member) Put((field).member, #member)

// A value that a request must put at a documented place of its message.
struct WireValue {
    bool inHead;  // head field, else field of the body record
    int index;
    std::string value;
};
inline WireValue H(int index, std::string value) {
    return WireValue{true, index, std::move(value)};
}
inline WireValue B(int index, std::string value) {
    return WireValue{false, index, std::move(value)};
}

// What one call of a request operation did on the caller's side.
struct Outcome {
    int result;
    std::string errorMsg;  // the struct's ErrorMsg afterwards
    std::string overrun;   // what the call wrote past the struct (GuardedBlock::Overrun)
};

enum RequestFlags {
    kNoFlags = 0,
    kSendsId = 1,    // head field 10 carries the request id
    kThrottled = 2,  // at most one accepted call per second
};

// One request operation: the slot it is called through, the command that slot must send, and the
// values its struct's members must produce on the wire.
template <class Api>
struct Request {
    std::string operation;  // "slot 13 ReqOrderInsert"
    std::string command;
    std::vector<WireValue> wire;
    int flags;
    // Fills a fresh struct (in a guarded block) and calls the operation through its slot.
    std::function<Outcome(Api&, int requestId)> call;
};

template <class T>
struct TypeIdentity {
    using type = T;
};

template <class Api, class Field>
Request<Api> MakeRequest(const char* name, int (Api::*operation)(Field*, int), const char* command,
                         typename TypeIdentity<void (*)(Field&)>::type fill, std::vector<WireValue> wire,
                         int flags = kSendsId) {
    auto call = [operation, fill](Api& api, int requestId) {
        GuardedBlock<Field> field;
        if (fill != nullptr) fill(*field);
        const int result = (api.*operation)(field.Get(), requestId);
        return Outcome{result, std::string(field->ErrorMsg, strnlen(field->ErrorMsg, sizeof field->ErrorMsg)),
                       field.Overrun()};
    };
    return Request<Api>{SlotName(operation, name), command, std::move(wire), flags, call};
}
#define ABI_REQUEST(Class, operation, ...) MakeRequest(#operation, &Class::operation, __VA_ARGS__)

// Checks that `message`, sent by `operation`, carries `command` and the wire values.
bool CheckMessage(const std::string& operation, const std::string& message, const std::string& command,
                  const std::vector<WireValue>& wire, Report& report);

// Every request operation in turn (request ids from firstId on): it returns 1, writes nothing past
// its struct, and the server receives its command with the members where they belong.
template <class Api>
void CheckRequests(Api& api, const std::vector<Request<Api>>& requests, int firstId, AbiWire& wire, Report& report) {
    int requestId = firstId;
    for (const Request<Api>& r : requests) {
        const Outcome out = r.call(api, requestId);
        report.Expect(out.result == 1, r.operation + " returned " + std::to_string(out.result) +
                                           (out.errorMsg.empty() ? "" : " (\"" + out.errorMsg + "\")") +
                                           ", documented: 1 (sent)");
        report.Expect(out.overrun.empty(), r.operation + " wrote past its request struct, at " + out.overrun);
        std::vector<WireValue> values = r.wire;
        if ((r.flags & kSendsId) != 0) values.push_back(H(10, std::to_string(requestId)));
        CheckMessage(r.operation, wire.Next(out.result == 1 ? 3000 : 300), r.command, values, report);
        ++requestId;
    }
}

// One request that the library must refuse: it returns 0 and leaves one of `texts` in the struct's
// ErrorMsg, where the documented layout has it.
template <class Api>
void CheckRefused(Api& api, const Request<Api>& r, int requestId, const std::vector<std::string>& texts,
                  Report& report) {
    const Outcome out = r.call(api, requestId);
    bool known = false;
    for (const std::string& text : texts) known = known || out.errorMsg == text;
    report.Expect(out.result == 0 && known && out.overrun.empty(),
                  r.operation + " returned " + std::to_string(out.result) + " with ErrorMsg \"" + out.errorMsg + "\"" +
                      (out.overrun.empty() ? "" : " and wrote past its struct, at " + out.overrun) +
                      ", documented: 0 with \"" + texts.front() + "\"");
}

// A message from the server and the callbacks it must raise, in order (CallLog lines).
struct Push {
    std::string message;
    std::vector<std::string> calls;
};
void CheckPushes(const std::vector<Push>& pushes, AbiWire& wire, CallLog& log, Report& report);
// The next callbacks are `calls` (what raised them: `cause`).
void CheckCalls(const std::string& cause, const std::vector<std::string>& calls, CallLog& log, Report& report);

// Registers the sink and the server, sets the heartbeat, calls Init, waits for the connection and
// OnConnect. False when the object cannot be used; a slot that wrote past what it was given ran
// some other operation, so the next slots are not called (they would get arguments they do not take).
template <class Api, class Sink, class SetHeartBeat>
bool StartUp(Api& api, GuardedBlock<Sink>& sink, AbiWire& wire, SetHeartBeat setHeartBeat, Report& report) {
    api.RegisterSpi(sink.Get());
    if (!report.Expect(sink.Overrun().empty(),
                       ABI_SLOT(Api, RegisterSpi) + " wrote past the event object it was given, at " + sink.Overrun()))
        return false;
    struct Address {
        char text[256];
    };
    GuardedBlock<Address> address;
    Put(address->text, wire.Address().c_str());
    api.RegisterNameServer(address->text);
    if (!report.Expect(
            address.Overrun().empty(),
            ABI_SLOT(Api, RegisterNameServer) + " wrote past the address text it was given, at " + address.Overrun()))
        return false;
    setHeartBeat(api);
    if (!report.Expect(api.Init(), ABI_SLOT(Api, Init) + " returned false")) return false;
    if (!report.Expect(wire.Accept(5000), ABI_SLOT(Api, Init) + " made no connection within 5 s")) return false;
    const std::vector<std::string> calls = sink->log.Take(1, 5000);
    return report.Expect(
        calls == std::vector<std::string>{"OnConnect"},
        "the connection raised " + (calls.empty() ? std::string("no callback") : calls[0]) + ", documented: OnConnect");
}

// The server closes the connection: OnDisconnect with the peer-closed code.
void CheckDisconnect(AbiWire& wire, CallLog& log, Report& report);

// Release through its slot: no callback afterwards, nothing written past the sink.
template <class Api, class Sink>
void ReleaseAndCheck(Api& api, std::unique_ptr<GuardedBlock<Sink>> sink, Report& report) {
    api.Release();
    const std::vector<std::string> late = (*sink)->log.Take(1, 300);
    report.Expect(late.empty(), "a callback after " + ABI_SLOT(Api, Release) + ": " + (late.empty() ? "" : late[0]));
    report.Expect(sink->Overrun().empty(), "something wrote past the event object, at " + sink->Overrun());
}

// The whole check of a trading kind (stock, futures) after its factory: start, every request,
// every answer and push, then with the connection closed every request again, refused, and Release.
template <class Sink, class Api>
void CheckTradingKind(Api* api, AbiWire& wire, const std::vector<Request<Api>>& requests,
                      const std::vector<Push>& pushes, Report& report) {
    auto sink = std::make_unique<GuardedBlock<Sink>>();
    // No heartbeat during the check (the shortest interval of a trading object is 30 s).
    const auto noHeartbeat = [](Api& a) { a.SetHeartBeatTimeout(86400); };
    if (!StartUp(*api, *sink, wire, noHeartbeat, report)) {
        // The object may still call the sink: both stay alive until the process ends.
        static_cast<void>(sink.release());
        return;
    }
    CheckRequests(*api, requests, 101, wire, report);
    CheckPushes(pushes, wire, (*sink)->log, report);
    CheckDisconnect(wire, (*sink)->log, report);
    int requestId = 151;
    for (const Request<Api>& r : requests) {
        std::vector<std::string> texts{"发送数据失败."};
        if ((r.flags & kThrottled) != 0) texts.emplace_back("每种查询一秒只能查询一次.");
        CheckRefused(*api, r, requestId++, texts, report);
    }
    ReleaseAndCheck(*api, std::move(sink), report);
}
