// CMarketApi and IMarketEvent through their documented slots.
#include <memory>
#include <string>
#include <vector>

#include "abi/Conformance.h"
#include "abi/Kinds.h"
#include "abi/ReferenceInterface.h"
#include "kit/ServerCrypto.h"

using namespace Quintara;
using AbiText::Answer;
using AbiText::Fields;

namespace {

// Records every callback as a line (see StockSink); heartbeats apart, since when they come
// depends on how quickly the program runs.
class MarketSink final : public IMarketEvent {
public:
    CallLog log;
    CallLog heartbeats;

    void OnConnect() override { log.Add("OnConnect"); }
    void OnDisconnect(int errorCode) override { log.Add("OnDisconnect " + std::to_string(errorCode)); }
    void OnHeartBeat(long long idleSeconds) override { heartbeats.Add(std::to_string(idleSeconds)); }
    void OnRspRawMarketData(const char* body) override { log.Add(std::string("OnRspRawMarketData ") + body); }
    void OnRspUserLogin(CMarketRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLogin", r, id, last));
    }
    void OnPushTradeDate(CMarketTradeDateField* d, CMarketRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnPushTradeDate", r, id, last, {ABI_SHOW(d, Key), ABI_SHOW(d, Value)}));
    }
    void OnRspBrokerData(CMarketBrokerDataField* d, CMarketRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspBrokerData", r, id, last, {ABI_SHOW(d, BrokerData)}));
    }
    void OnRspMarketData(CMarketMarketDataField* d, CMarketRspInfoField* r, int id, bool last) override {
        log.Add(CallLine(
            "OnRspMarketData", r, id, last,
            {ABI_SHOW(d, Item00), ABI_SHOW(d, Item12), ABI_SHOW(d, Item31), ABI_SHOW(d, Item35), ABI_SHOW(d, Item38),
             ABI_SHOW(d, DepthA1), ABI_SHOW(d, DepthB2), ABI_SHOW(d, DepthD5), ABI_SHOW(d, Item59), ABI_SHOW(d, Item62),
             ABI_SHOW(d, RecordType), ABI_SHOW(d, Item64), ABI_SHOW(d, Item65)}));
    }
    void OnKickOut(CMarketRspInfoField* r, int id, bool last) override { log.Add(CallLine("OnKickOut", r, id, last)); }
};

// The three operations in slot order (each text member holds its own name). The subscription
// fills all 20 entries, so that the last one shows where the array ends.
std::vector<Request<CMarketApi>> Requests() {
    return {
        ABI_REQUEST(CMarketApi, ReqUserLogin, "REQ_PUBLIC_KEY",
                    [](CMarketReqUserLoginField& f) {
                        ABI_PUT(f, UserId);
                        ABI_PUT(f, UserPwd);
                        ABI_PUT(f, BrokerIDForMarketPrice);
                    },
                    {H(3, "A")}),
        ABI_REQUEST(CMarketApi, ReqBrokerData, "BROKER", [](CMarketReqBrokerDataField& f) { ABI_PUT(f, BrokerKey); },
                    {H(3, "A"), B(0, "BrokerKey")}),
        ABI_REQUEST(
            CMarketApi, ReqMarketData, "MARKET01",
            [](CMarketReqMarketDataField& f) {
                f.MarketType = 'S';
                f.SubscribeAction = '1';
                f.ContractCount = 20;
                for (int i = 0; i < 20; ++i) Put(f.Contracts[i], ("c" + std::to_string(i) + ",X").c_str());
            },
            {H(2, "S"), H(3, "+"),
             B(0,
               "c0,X;c1,X;c2,X;c3,X;c4,X;c5,X;c6,X;c7,X;c8,X;c9,X;c10,X;c11,X;"
               "c12,X;c13,X;c14,X;c15,X;c16,X;c17,X;c18,X;c19,X")},
            kNoFlags),
    };
}

// The login without a user id, refused before anything is sent.
Request<CMarketApi> LoginWithoutUser() {
    return ABI_REQUEST(CMarketApi, ReqUserLogin, "", [](CMarketReqUserLoginField& f) { ABI_PUT(f, UserPwd); }, {});
}

// After the key request: the server's key, the library's session key, the encrypted login that
// must carry the login struct's members, and its answer (which ends encryption).
void CheckLogin(AbiWire& wire, CallLog& log, int requestId, Report& report) {
    const std::string operation = ABI_SLOT(CMarketApi, ReqUserLogin);
    ServerCrypto keys;
    wire.Push(keys.ReplyPublicKey(requestId));
    if (!report.Expect(keys.AcceptSendKey(wire.NextRaw()).has_value(),
                       operation + ": no readable session key after the server's public key"))
        return;
    wire.UseSession(&keys);
    wire.Push("REPLY_SEND_KEY@@@@@@@@@@" + std::to_string(requestId) + "&");
    CheckMessage(
        operation, wire.Next(), "LOGINHK1",
        {H(10, std::to_string(requestId)), B(0, "UserId"), B(1, "UserPwd"), B(5, "A"), B(6, "BrokerIDForMarketPrice")},
        report);
    wire.Push(Answer("LOGINHK1", requestId, "stock|OK;derivate|OK"));
    wire.UseSession(nullptr);
    CheckCalls("the login answer", {"OnRspUserLogin id=" + std::to_string(requestId) + " last=1 err=0"}, log, report);
}

// Answers and pushes that reach the remaining callbacks.
std::vector<Push> Pushes() {
    std::string depth = "p0";
    for (int i = 1; i <= 20; ++i) depth += ",p" + std::to_string(i);
    const std::string quote = Fields(43, {{12, depth}});
    return {
        {Answer("MARKET01", 401, quote),
         {"OnRspRawMarketData " + quote,
          "OnRspMarketData id=401 last=0 err=0 | Item00=0.5 Item12=p0 Item31=31.5 Item35=35.5 Item38= DepthA1=p1 "
          "DepthB2=p6 DepthD5=p20 Item59=36.5 Item62=39.5 RecordType=42.5 Item64= Item65=40.5"}},
        {Answer("M2", 402, "HKEX:20261211:x@y"), {"OnPushTradeDate id=402 last=0 err=0 | Key=HKEX Value=20261211:x"}},
        {Answer("B", 403, "broker list"), {"OnRspBrokerData id=403 last=0 err=0 | BrokerData=broker list"}},
        {Answer("LOGIN002", 404), {"OnKickOut id=404 last=1 err=0 \"此账号在别处登录，当前连接强制退出！！！\""}},
    };
}

}  // namespace

void CheckMarket(Report& report) {
    report.Expect(std::string(CMarketApi::GetVersion()) == "1.18.2.0",
                  std::string("GetVersion() is \"") + CMarketApi::GetVersion() + "\", documented: \"1.18.2.0\"");
    AbiWire wire;
    if (!report.Expect(wire.Start(), "the loopback server did not start")) return;
    CMarketApi* api = CMarketApi::CreateMarketApi(false, "abi-market.log");
    auto sink = std::make_unique<GuardedBlock<MarketSink>>();
    // Heartbeats after 5 idle seconds, counted: OnHeartBeat is raised.
    const auto countedHeartbeats = [](CMarketApi& a) { a.SetHeartBeatTimeout(5, true); };
    if (!StartUp(*api, *sink, wire, countedHeartbeats, report)) {
        // The object may still call the sink: both stay alive until the process ends.
        static_cast<void>(sink.release());
        return;
    }
    const std::vector<Request<CMarketApi>> requests = Requests();
    // Before the login the data requests are refused, and so is a login without a user id.
    CheckRefused(*api, LoginWithoutUser(), 501, {"UserId 不能为空."}, report);
    CheckRefused(*api, requests[1], 502, {"尚未登录."}, report);
    CheckRefused(*api, requests[2], 503, {"尚未登录."}, report);

    CheckRequests(*api, {requests[0]}, 510, wire, report);
    CheckLogin(wire, (*sink)->log, 510, report);
    CheckRequests(*api, {requests[1], requests[2]}, 511, wire, report);
    CheckPushes(Pushes(), wire, (*sink)->log, report);

    const std::vector<std::string> beats = (*sink)->heartbeats.Take(1, 15000);
    report.Expect(!beats.empty() && std::stoll(beats[0]) >= 5,
                  "OnHeartBeat " + (beats.empty() ? std::string("not raised within 15 s") : beats[0] + " s idle") +
                      ", documented: raised with at least 5 idle seconds");
    CheckDisconnect(wire, (*sink)->log, report);
    ReleaseAndCheck(*api, std::move(sink), report);
}
