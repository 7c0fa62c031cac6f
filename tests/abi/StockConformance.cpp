// CStockApi and IStockEvent through their documented slots.
#include <string>
#include <vector>

#include "abi/Conformance.h"
#include "abi/Kinds.h"
#include "abi/ReferenceInterface.h"

using namespace Quintara;
using AbiText::Answer;
using AbiText::Fields;

namespace {

// Records every callback as a line: the slot it arrived in shows as the callback's name, the
// struct's layout as the members shown.
class StockSink final : public IStockEvent {
public:
    // Each callback below appends exactly one line here, so a run of callbacks reads back as that
    // many lines in the order they arrived.
    CallLog log;

    // The bare name is the whole line, so a connect logs as just OnConnect.
    void OnConnect() override { log.Add("OnConnect"); }
    // The error code follows the name in decimal, e.g. a code of 5 logs as "OnDisconnect 5".
    void OnDisconnect(int errorCode) override { log.Add("OnDisconnect " + std::to_string(errorCode)); }
    // The idle seconds are logged as a plain decimal after the name.
    void OnHeartBeat(long long idleSeconds) override { log.Add("OnHeartBeat " + std::to_string(idleSeconds)); }
    // Each flag becomes 1 or 0. The answer with id 201 supplies "1" at 35 and "0" at 37 and
    // expects "OnRspNeedVerify 1 0", so needVerify must come from 35 and questionsSet from 37 for
    // the line to match.
    void OnRspNeedVerify(bool needVerify, bool questionsSet) override {
        log.Add(std::string("OnRspNeedVerify ") + (needVerify ? "1" : "0") + " " + (questionsSet ? "1" : "0"));
    }
    // The 202 login answer must raise this first with last=0 and then OnRspUserLoginInfo with
    // last=1, so one answer yields a two-line reply.
    void OnRspUserLogin(CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLogin", r, id, last));
    }
    // Both the UNLOGIN1 answer and the LOGIN002 answer end here; the LOGIN002 line adds the quoted
    // kick-out text after err=0.
    void OnRspUserLogout(CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLogout", r, id, last));
    }
    // The 205 answer carries error 12345, which must arrive as err=12345 followed by a quoted
    // message text.
    void OnRspVerifyCode(CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspVerifyCode", r, id, last));
    }
    // Answers without fields still raise this and the next callback, with only id, last and err in
    // the line.
    void OnRspSafeVerify(CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspSafeVerify", r, id, last));
    }
    void OnRspSetVerifyQA(CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspSetVerifyQA", r, id, last));
    }
    // The five members are listed in the order of the expected 202 line, from AccountNo=0.5 to
    // LoginField45=45.5; adding or reordering one changes that line.
    void OnRspUserLoginInfo(CStockUserLoginInfoField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLoginInfo", r, id, last,
                         {ABI_SHOW(d, AccountNo), ABI_SHOW(d, LoginField34), ABI_SHOW(d, VerifyStep),
                          ABI_SHOW(d, SetAnswerStep), ABI_SHOW(d, LoginField45)}));
    }
    // Only two of the record's members are shown; the 208 answer expects QuestionField1=0.5 and
    // QuestionField4=3.5.
    void OnRspGetQuestion(CStockQuestionField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspGetQuestion", r, id, last, {ABI_SHOW(d, QuestionField1), ABI_SHOW(d, QuestionField4)}));
    }
    // Shares Order() with OnRspOrderModify, so editing that list changes both expected lines.
    void OnRspOrderInsert(CStockOrderField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspOrderInsert", r, id, last, Order(d)));
    }
    // Through the same Order() list, the 210 answer expects UserId=h3 and LocalNo=3.5, while the
    // insert answer expects h8 and h1, so the two commands fill these members from different
    // places.
    void OnRspOrderModify(CStockOrderField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspOrderModify", r, id, last, Order(d)));
    }
    // The 211 answer expects LocalNo=h1 beside members shown as numbered values, such as
    // UserId=0.5.
    void OnRspOrderCancel(CStockCancelField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspOrderCancel", r, id, last,
                         {ABI_SHOW(d, UserId), ABI_SHOW(d, AccountNo), ABI_SHOW(d, LocalNo), ABI_SHOW(d, Item13),
                          ABI_SHOW(d, Item17)}));
    }
    // PwsField1 and PwsField3 are also the two members ReqPasswordUpdate fills; the 212 answer
    // expects them as 0.5 and 2.5.
    void OnRspPasswordUpdate(CStockPasswordField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspPasswordUpdate", r, id, last, {ABI_SHOW(d, PwsField1), ABI_SHOW(d, PwsField3)}));
    }
    // Shares Trade() with OnRspQryTrade, so the FillStHK push and the FillStLs answer expect the
    // same member text.
    void OnPushFilled(CStockTradeField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnPushFilled", r, id, last, Trade(d)));
    }
    // The expected values differ in form, Item03=3 beside Item02=2.5, so each member here must
    // keep both its name and its place in the list to match the 214 line.
    void OnPushOrderStatus(CStockOrderStatusField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine(
            "OnPushOrderStatus", r, id, last,
            {ABI_SHOW(d, LocalNo), ABI_SHOW(d, Item02), ABI_SHOW(d, Item03), ABI_SHOW(d, Item05), ABI_SHOW(d, Item09),
             ABI_SHOW(d, Item12), ABI_SHOW(d, Item14), ABI_SHOW(d, Item16), ABI_SHOW(d, Item20)}));
    }
    // Listed out of numeric order, Item14 before Item01, to match the order of the expected 215
    // line, since the log keeps the list's order.
    void OnPushCapital(CStockCapitalField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine(
            "OnPushCapital", r, id, last,
            {ABI_SHOW(d, Item14), ABI_SHOW(d, Item01), ABI_SHOW(d, Item02), ABI_SHOW(d, Item11), ABI_SHOW(d, Item18),
             ABI_SHOW(d, Item21), ABI_SHOW(d, Item25), ABI_SHOW(d, Item28), ABI_SHOW(d, Item31), ABI_SHOW(d, Item45)}));
    }
    // Shares Position() with OnRspQryPosition, so the HoldStHK push and the HoldStLs answer expect
    // identical member text.
    void OnPushPosition(CStockPositionField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnPushPosition", r, id, last, Position(d)));
    }
    // Answers ReqQryTick, which fills no record of its own.
    void OnRspQryTick(CStockTickField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryTick", r, id, last, {ABI_SHOW(d, TickField00), ABI_SHOW(d, TickField05)}));
    }
    // Uses the list record rather than CStockOrderField, so it has its own member list instead of
    // Order().
    void OnRspQryOrder(CStockOrderListField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryOrder", r, id, last,
                         {ABI_SHOW(d, Item00), ABI_SHOW(d, SystemNo), ABI_SHOW(d, LocalNo), ABI_SHOW(d, Item23),
                          ABI_SHOW(d, Item31)}));
    }
    void OnRspQryTrade(CStockTradeField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryTrade", r, id, last, Trade(d)));
    }
    // Extra is expected empty in the 220 line, as it is in both trade lines.
    void OnRspQryCapital(CStockAccountField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryCapital", r, id, last,
                         {ABI_SHOW(d, Item00), ABI_SHOW(d, Item18), ABI_SHOW(d, Item19), ABI_SHOW(d, Item17),
                          ABI_SHOW(d, Item25), ABI_SHOW(d, Item01), ABI_SHOW(d, Item40), ABI_SHOW(d, Extra)}));
    }
    void OnRspQryVersion(CStockVersionField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryVersion", r, id, last, {ABI_SHOW(d, VersionField00), ABI_SHOW(d, VersionField04)}));
    }
    void OnRspQryPosition(CStockPositionField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryPosition", r, id, last, Position(d)));
    }
    void OnRspQryCurrency(CStockCurrencyField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryCurrency", r, id, last,
                         {ABI_SHOW(d, CurrencyField00), ABI_SHOW(d, CurrencyField01), ABI_SHOW(d, CurrencyField02),
                          ABI_SHOW(d, CurrencyField04)}));
    }
    void OnRspQryExchange(CStockExchangeField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(
            CallLine("OnRspQryExchange", r, id, last, {ABI_SHOW(d, ExchangeField00), ABI_SHOW(d, ExchangeField03)}));
    }
    // InstrumentField30 is expected as the escaped byte \x01 rather than as a number like the
    // other members.
    void OnRspQryInstrument(CStockInstrumentField* d, CStockRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryInstrument", r, id, last,
                         {ABI_SHOW(d, ExchangeNo), ABI_SHOW(d, InstrumentField09), ABI_SHOW(d, InstrumentField13),
                          ABI_SHOW(d, InstrumentField14), ABI_SHOW(d, InstrumentField30),
                          ABI_SHOW(d, InstrumentField45), ABI_SHOW(d, InstrumentField48)}));
    }

private:
    // Built as a vector so both order callbacks pass CallLine the same member list.
    static std::vector<std::string> Order(const CStockOrderField* d) {
        return {ABI_SHOW(d, UserId), ABI_SHOW(d, LocalNo), ABI_SHOW(d, SystemNo), ABI_SHOW(d, Item04),
                ABI_SHOW(d, Item30)};
    }
    // Extra is last and is expected empty in both trade lines.
    static std::vector<std::string> Trade(const CStockTradeField* d) {
        return {ABI_SHOW(d, Item00), ABI_SHOW(d, Item23), ABI_SHOW(d, Extra)};
    }
    // Seven members, listed in the same order as both expected position lines.
    static std::vector<std::string> Position(const CStockPositionField* d) {
        return {ABI_SHOW(d, Item03), ABI_SHOW(d, Item04), ABI_SHOW(d, Item07), ABI_SHOW(d, Item12),
                ABI_SHOW(d, Item18), ABI_SHOW(d, Item20), ABI_SHOW(d, Item22)};
    }
};

// Every operation in slot order: the command it must send and where its members must arrive
// (each text member holds its own name).
std::vector<Request<CStockApi>> Requests() {
    // Each expectation list names a position and the text that must reach it; a member can appear
    // at more than one position.
    return {
        ABI_REQUEST(CStockApi, ReqUserLogin, "LOGINHK1",
                    [](CStockReqUserLoginField& f) {
                        // Seven members are filled with their own names, and the list below
                        // expects all seven: SoftwareName, SoftwareVersion and AuthorCode in one
                        // group, the rest in the other.
                        ABI_PUT(f, UserId);
                        ABI_PUT(f, UserPwd);
                        ABI_PUT(f, ExtraInfo);
                        ABI_PUT(f, ComputerName);
                        ABI_PUT(f, SoftwareName);
                        ABI_PUT(f, SoftwareVersion);
                        ABI_PUT(f, AuthorCode);
                    },
                    {H(1, "SoftwareName"), H(2, "SoftwareVersion"), H(4, "AuthorCode"), B(0, "UserId"), B(1, "UserPwd"),
                     B(3, "ExtraInfo"), B(4, "ComputerName")}),
        ABI_REQUEST(CStockApi, ReqUserLogout, "UNLOGIN1", nullptr, {H(8, "1")}),
        ABI_REQUEST(CStockApi, ReqSafeVerify, "SfVerify",
                    [](CStockReqSafeVerifyField& f) {
                        // VerifyExtra is filled last, yet it is expected in a different group from
                        // the other two.
                        ABI_PUT(f, VerifyField1);
                        ABI_PUT(f, VerifyField8);
                        ABI_PUT(f, VerifyExtra);
                    },
                    {B(0, "VerifyField1"), B(7, "VerifyField8"), H(2, "VerifyExtra")}),
        ABI_REQUEST(CStockApi, ReqVerifyCode, "RequVfCd",
                    [](CStockReqVerifyCodeField& f) {
                        // Besides the two filled members, the expectation asks for an empty value
                        // at position 7.
                        ABI_PUT(f, VerifyField1);
                        ABI_PUT(f, VerifyField7);
                    },
                    {B(0, "VerifyField1"), B(6, "VerifyField7"), B(7, "")}),
        ABI_REQUEST(CStockApi, ReqSetVerifyQA, "SetVeriQA",
                    [](CStockReqSetVerifyQAField& f) {
                        // Only positions 0 and 7 are checked, one for each filled member.
                        ABI_PUT(f, VerifyField1);
                        ABI_PUT(f, VerifyField8);
                    },
                    {B(0, "VerifyField1"), B(7, "VerifyField8")}),
        ABI_REQUEST(CStockApi, ReqGetQuestion, "VfQuList", nullptr, {H(8, "1")}),
        ABI_REQUEST(
            CStockApi, ReqOrderInsert, "OrdeStHK",
            [](CStockReqOrderInsertField& f) {
                // UserId, AccountNo and ExchangeNo are each expected at two positions. A literal P
                // that no filled member holds is expected at position 4.
                ABI_PUT(f, UserId);
                ABI_PUT(f, AccountNo);
                ABI_PUT(f, LocalNo);
                ABI_PUT(f, ExchangeNo);
                ABI_PUT(f, Item16);
                ABI_PUT(f, Item08);
                ABI_PUT(f, Item19);
            },
            {H(1, "LocalNo"), H(5, "AccountNo"), H(6, "ExchangeNo"), H(8, "UserId"), B(0, "UserId"), B(2, "AccountNo"),
             B(4, "P"), B(5, "ExchangeNo"), B(8, "Item08"), B(16, "Item16"), B(19, "Item19")},
            kNoFlags),
        ABI_REQUEST(
            CStockApi, ReqOrderModify, "ModiStHK",
            [](CStockReqOrderModifyField& f) {
                // SystemNo and LocalNo are expected once each. A literal P sits at 15, between
                // Item04 and Item18.
                ABI_PUT(f, SystemNo);
                ABI_PUT(f, LocalNo);
                ABI_PUT(f, Item04);
                ABI_PUT(f, Item18);
            },
            {H(1, "LocalNo"), H(2, "SystemNo"), B(4, "Item04"), B(15, "P"), B(18, "Item18")}, kNoFlags),
        ABI_REQUEST(
            CStockApi, ReqOrderCancel, "CancStHK",
            [](CStockReqOrderCancelField& f) {
                // SystemNo is expected at two positions, and the literal P at 16 comes from no
                // filled member.
                ABI_PUT(f, SystemNo);
                ABI_PUT(f, ExchangeNo);
                ABI_PUT(f, Item14);
            },
            {H(2, "SystemNo"), B(5, "SystemNo"), B(7, "ExchangeNo"), B(14, "Item14"), B(16, "P")}, kNoFlags),
        ABI_REQUEST(CStockApi, ReqPasswordUpdate, "MODIFYPW",
                    [](CStockReqPasswordUpdateField& f) {
                        // Besides the two members, the text 1 is expected at position 3.
                        ABI_PUT(f, PwsField1);
                        ABI_PUT(f, PwsField3);
                    },
                    {H(3, "1"), B(0, "PwsField1"), B(2, "PwsField3")}),
        ABI_REQUEST(CStockApi, ReqQryTick, "UptiStLs", nullptr, {H(8, "1")}),
        ABI_REQUEST(
            CStockApi, ReqQryOrder, "OrdeStLs", [](CStockQryOrderField& f) { ABI_PUT(f, Item00); }, {B(0, "Item00")},
            kSendsId | kThrottled),
        ABI_REQUEST(
            CStockApi, ReqQryTrade, "FillStLs", [](CStockQryTradeField& f) { ABI_PUT(f, Item04); }, {B(4, "Item04")},
            kSendsId | kThrottled),
        ABI_REQUEST(CStockApi, ReqQryCapital, "AccoStLs", nullptr, {H(8, "1")}, kSendsId | kThrottled),
        ABI_REQUEST(CStockApi, ReqQryVersion, "GETVER01",
                    [](CStockQryVersionField& f) {
                        // UserId and UserPwd are expected at positions 0 and 1, the same positions
                        // the login request uses for them.
                        ABI_PUT(f, UserId);
                        ABI_PUT(f, UserPwd);
                    },
                    {B(0, "UserId"), B(1, "UserPwd")}),
        ABI_REQUEST(CStockApi, ReqQryPosition, "HoldStLs", nullptr, {H(8, "1")}, kSendsId | kThrottled),
        ABI_REQUEST(CStockApi, ReqQryCurrency, "CRNYLIST", nullptr, {H(8, "1")}),
        ABI_REQUEST(CStockApi, ReqQryExchange, "ExchStLs", nullptr, {H(8, "1")}),
        ABI_REQUEST(CStockApi, ReqQryInstrument, "ContStLs",
                    [](CStockQryInstrumentField& f) {
                        // HeadField2 is assigned the number -3 instead of a name and is expected
                        // back as the text -3.
                        f.HeadField2 = -3;
                        ABI_PUT(f, ExchangeNo);
                        ABI_PUT(f, HeadField1);
                    },
                    {H(1, "HeadField1"), H(2, "-3"), B(0, "ExchangeNo")}),
    };
}

// Answers and pushes that reach every callback but OnHeartBeat (a trading object sends its first
// heartbeat after 30 idle seconds at the earliest), with the calls they must raise.
std::vector<Push> Pushes() {
    // Kept as a constant so the exact quoted text, quotes included, can be appended to the
    // expected LOGIN002 logout line.
    const std::string kickOut = "\"此账号在别处登录，当前连接强制退出！！！\"";
    // Each entry pairs one answer, by command and by an id from 201 to 225, with the lines it must
    // log; the ids rise by one, so a misrouted answer shows by its id.
    return {
        {Answer("LOGINHK1", 201, Fields(46, {{35, "1"}, {37, "0"}})), {"OnRspNeedVerify 1 0"}},
        {Answer("LOGINHK1", 202, Fields(46)),
         {"OnRspUserLogin id=202 last=0 err=0",
          "OnRspUserLoginInfo id=202 last=1 err=0 | AccountNo=0.5 LoginField34=34.5 VerifyStep=35.5 "
          "SetAnswerStep=37.5 LoginField45=45.5"}},
        {Answer("UNLOGIN1", 203), {"OnRspUserLogout id=203 last=1 err=0"}},
        {Answer("LOGIN002", 204), {"OnRspUserLogout id=204 last=1 err=0 " + kickOut}},
        {Answer("RequVfCd", 205, "", "12345"), {"OnRspVerifyCode id=205 last=1 err=12345 \"未定义的错误码\""}},
        {Answer("SfVerify", 206), {"OnRspSafeVerify id=206 last=1 err=0"}},
        {Answer("SetVeriQA", 207), {"OnRspSetVerifyQA id=207 last=1 err=0"}},
        {Answer("VfQuList", 208, Fields(4)),
         {"OnRspGetQuestion id=208 last=1 err=0 | QuestionField1=0.5 QuestionField4=3.5"}},
        {Answer("OrdeStHK", 209, Fields(32)),
         {"OnRspOrderInsert id=209 last=1 err=0 | UserId=h8 LocalNo=h1 SystemNo=2.5 Item04=4.5 Item30=30.5"}},
        {Answer("ModiStHK", 210, Fields(32)),
         {"OnRspOrderModify id=210 last=1 err=0 | UserId=h3 LocalNo=3.5 SystemNo=2.5 Item04=4.5 Item30=30.5"}},
        {Answer("CancStHK", 211, Fields(19)),
         {"OnRspOrderCancel id=211 last=1 err=0 | UserId=0.5 AccountNo=1.5 LocalNo=h1 Item13=13.5 Item17=17.5"}},
        {Answer("MODIFYPW", 212, Fields(3)), {"OnRspPasswordUpdate id=212 last=1 err=0 | PwsField1=0.5 PwsField3=2.5"}},
        {Answer("FillStHK", 213, Fields(24)), {"OnPushFilled id=213 last=1 err=0 | Item00=0.5 Item23=23.5 Extra="}},
        {Answer("StatStHK", 214, Fields(21)),
         {"OnPushOrderStatus id=214 last=1 err=0 | LocalNo=h1 Item02=2.5 Item03=3 Item05=5.5 Item09=9 "
          "Item12=12.5 Item14=14 Item16=16.5 Item20=20.5"}},
        {Answer("AccoStHK", 215, Fields(46)),
         {"OnPushCapital id=215 last=1 err=0 | Item14=14.5 Item01=1.5 Item02=2.5 Item11=11 Item18=18.5 "
          "Item21=21.5 Item25=25 Item28=28 Item31=31.5 Item45=45.5"}},
        {Answer("HoldStHK", 216, Fields(23)),
         {"OnPushPosition id=216 last=1 err=0 | Item03=3.5 Item04=4.5 Item07=7 Item12=12.5 Item18=18 Item20=20 "
          "Item22=22"}},
        {Answer("UptiStLs", 217, Fields(6)), {"OnRspQryTick id=217 last=1 err=0 | TickField00=0.5 TickField05=5.5"}},
        {Answer("OrdeStLs", 218, Fields(32)),
         {"OnRspQryOrder id=218 last=1 err=0 | Item00=0.5 SystemNo=2.5 LocalNo=3.5 Item23=23.5 Item31=31.5"}},
        {Answer("FillStLs", 219, Fields(24)), {"OnRspQryTrade id=219 last=1 err=0 | Item00=0.5 Item23=23.5 Extra="}},
        {Answer("AccoStLs", 220, Fields(41)),
         {"OnRspQryCapital id=220 last=1 err=0 | Item00=0.5 Item18=18.5 Item19=19.5 Item17=17.5 Item25=25.5 "
          "Item01=1.5 Item40=40.5 Extra="}},
        {Answer("GETVER01", 221, Fields(5)),
         {"OnRspQryVersion id=221 last=1 err=0 | VersionField00=0.5 VersionField04=4.5"}},
        {Answer("HoldStLs", 222, Fields(23)),
         {"OnRspQryPosition id=222 last=1 err=0 | Item03=3.5 Item04=4.5 Item07=7 Item12=12.5 Item18=18 Item20=20 "
          "Item22=22"}},
        {Answer("CRNYLIST", 223, Fields(5)),
         {"OnRspQryCurrency id=223 last=1 err=0 | CurrencyField00=0.5 CurrencyField01=1 CurrencyField02=2.5 "
          "CurrencyField04=4.5"}},
        {Answer("ExchStLs", 224, Fields(4)),
         {"OnRspQryExchange id=224 last=1 err=0 | ExchangeField00=0.5 ExchangeField03=3.5"}},
        {Answer("ContStLs", 225, Fields(49)),
         {"OnRspQryInstrument id=225 last=1 err=0 | ExchangeNo=0.5 InstrumentField09=9.5 InstrumentField13=13 "
          "InstrumentField14=14.5 InstrumentField30=\\x01 InstrumentField45=45.5 InstrumentField48=48.5"}},
    };
}

}  // namespace

// The version string is compared before any connection, so a wrong version is reported even when
// the loopback server fails.
void CheckStock(Report& report) {
    report.Expect(std::string(CStockApi::GetVersion()) == "1.18.2.0",
                  std::string("GetVersion() is \"") + CStockApi::GetVersion() + "\", documented: \"1.18.2.0\"");
    AbiWire wire;
    // If the wire cannot start, nothing else runs; the failure counts as one difference.
    if (!report.Expect(wire.Start(), "the loopback server did not start")) return;
    // Passes the sink type, a newly created API object, and the request and push tables to the
    // shared check, which reports into the same Report.
    CheckTradingKind<StockSink>(CStockApi::CreateStockApi(false, "abi-stock.log", ""), wire, Requests(), Pushes(),
                                report);
}
