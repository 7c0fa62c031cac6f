// CFutureApi and IFutureEvent through their documented slots.
#include <string>
#include <vector>

#include "abi/Conformance.h"
#include "abi/Kinds.h"
#include "abi/ReferenceInterface.h"

using namespace Quintara;
using AbiText::Answer;
using AbiText::Fields;

namespace {

// Records every callback as a line (see StockSink).
class FutureSink final : public IFutureEvent {
public:
    // Each callback appends one line to this log; Pushes() pairs every answer with the lines it is
    // expected to add here, in order.
    CallLog log;

    // These three callbacks take no response info, so each line holds only the name and the raw
    // argument, for example "OnDisconnect 5" for an error code of 5.
    void OnConnect() override { log.Add("OnConnect"); }
    void OnDisconnect(int errorCode) override { log.Add("OnDisconnect " + std::to_string(errorCode)); }
    void OnHeartBeat(long long idleSeconds) override { log.Add("OnHeartBeat " + std::to_string(idleSeconds)); }
    // Each flag is written as 1 or 0, so the first LOGIN001 answer in Pushes(), built with fields
    // 25 and 27 set to 1 and 0, expects the line "OnRspNeedVerify 1 0".
    void OnRspNeedVerify(bool needVerify, bool questionsSet) override {
        log.Add(std::string("OnRspNeedVerify ") + (needVerify ? "1" : "0") + " " + (questionsSet ? "1" : "0"));
    }
    // The five responses that carry no data struct log only the CallLine prefix, which Pushes()
    // shows as the name, id, last and err, for example "OnRspUserLogout id=303 last=1 err=0".
    void OnRspUserLogin(CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLogin", r, id, last));
    }
    void OnRspUserLogout(CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLogout", r, id, last));
    }
    void OnRspVerifyCode(CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspVerifyCode", r, id, last));
    }
    void OnRspSafeVerify(CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspSafeVerify", r, id, last));
    }
    void OnRspSetVerifyQA(CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspSetVerifyQA", r, id, last));
    }
    // Eight members are shown. The login expectation pairs LoginField30 with 24.5 and leaves
    // LoginField24 empty, so a member's name does not tell which answer position fills it.
    void OnRspUserLoginInfo(CFutureUserLoginInfoField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspUserLoginInfo", r, id, last,
                         {ABI_SHOW(d, AccountNo), ABI_SHOW(d, LoginField23), ABI_SHOW(d, LoginField24),
                          ABI_SHOW(d, LoginField30), ABI_SHOW(d, VerifyStep), ABI_SHOW(d, SetAnswerStep),
                          ABI_SHOW(d, LoginField43), ABI_SHOW(d, LoginField45)}));
    }
    // With a four-field answer, QuestionField4 is expected as 3.5, the last value that answer
    // holds.
    void OnRspGetQuestion(CFutureQuestionField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspGetQuestion", r, id, last, {ABI_SHOW(d, QuestionField1), ABI_SHOW(d, QuestionField4)}));
    }
    // Insert and modify share Order(), so both expected lines use one member list. They differ
    // only in where UserId and LocalNo come from: h8 and h1 for insert, h3 and 3.5 for modify.
    void OnRspOrderInsert(CFutureOrderField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspOrderInsert", r, id, last, Order(d)));
    }
    void OnRspOrderModify(CFutureOrderField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspOrderModify", r, id, last, Order(d)));
    }
    // HeadField8 is expected as h8, the same source as UserId in an inserted order, while UserId
    // itself here is expected as 0.5.
    void OnRspOrderCancel(CFutureCancelField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspOrderCancel", r, id, last,
                         {ABI_SHOW(d, UserId), ABI_SHOW(d, LocalNo), ABI_SHOW(d, Item17), ABI_SHOW(d, Item19),
                          ABI_SHOW(d, HeadField8)}));
    }
    // PwsField2 is not shown, which matches ReqPasswordUpdate leaving it unfilled.
    void OnRspPasswordUpdate(CFuturePasswordField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspPasswordUpdate", r, id, last, {ABI_SHOW(d, PwsField1), ABI_SHOW(d, PwsField3)}));
    }
    // Filled pushes and trade query answers both carry CFutureTradeField and log through Trade(),
    // so their expected texts after the "|" are identical.
    void OnPushFilled(CFutureTradeField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnPushFilled", r, id, last, Trade(d)));
    }
    // OnPushOrderStatus, OnPushPosition and OnRspQryTotalPosition all log through OrderStatus().
    // Of the three expectations, only this push expects LocalNo filled (h1); the other two expect
    // it empty.
    void OnPushOrderStatus(CFutureOrderStatusField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnPushOrderStatus", r, id, last, OrderStatus(d)));
    }
    // Ten members of the 46-field answer are shown. Item11, Item25 and Item28 are expected as
    // whole numbers while the rest keep their .5, so the fraction is dropped for those members.
    void OnPushCapital(CFutureCapitalField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine(
            "OnPushCapital", r, id, last,
            {ABI_SHOW(d, Item14), ABI_SHOW(d, Item01), ABI_SHOW(d, Item02), ABI_SHOW(d, Item11), ABI_SHOW(d, Item18),
             ABI_SHOW(d, Item21), ABI_SHOW(d, Item25), ABI_SHOW(d, Item28), ABI_SHOW(d, Item31), ABI_SHOW(d, Item45)}));
    }
    // This push receives CFutureOrderStatusField rather than CFuturePositionField, as the
    // signature compared in LayoutCheck.cpp requires, so it shares OrderStatus() with the order
    // status push.
    void OnPushPosition(CFutureOrderStatusField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnPushPosition", r, id, last, OrderStatus(d)));
    }
    // LocalNo is expected as 3.5 here and SystemNo as 2.5, the same values an order modify
    // response expects for SystemNo and LocalNo.
    void OnRspQryOrder(CFutureOrderListField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryOrder", r, id, last,
                         {ABI_SHOW(d, Item00), ABI_SHOW(d, SystemNo), ABI_SHOW(d, LocalNo), ABI_SHOW(d, Item23),
                          ABI_SHOW(d, Item31)}));
    }
    void OnRspQryTrade(CFutureTradeField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryTrade", r, id, last, Trade(d)));
    }
    // The capital query answers with CFutureAccountField, a different struct from the
    // CFutureCapitalField of OnPushCapital, so the two keep separate member lists.
    void OnRspQryCapital(CFutureAccountField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryCapital", r, id, last,
                         {ABI_SHOW(d, Item00), ABI_SHOW(d, Item18), ABI_SHOW(d, Item19), ABI_SHOW(d, Item25),
                          ABI_SHOW(d, Item01), ABI_SHOW(d, Item36), ABI_SHOW(d, Extra)}));
    }
    // Only the first and last of the five version members are shown; a five-field answer expects
    // them as 0.5 and 4.5.
    void OnRspQryVersion(CFutureVersionField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryVersion", r, id, last, {ABI_SHOW(d, VersionField00), ABI_SHOW(d, VersionField04)}));
    }
    // The members are listed in the struct's declaration order, which is not numeric order: Item03
    // comes after Item10 and Extra3 before Item14.
    void OnRspQryPosition(CFuturePositionField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine(
            "OnRspQryPosition", r, id, last,
            {ABI_SHOW(d, Item06), ABI_SHOW(d, Item08), ABI_SHOW(d, Item09), ABI_SHOW(d, Item10), ABI_SHOW(d, Item03),
             ABI_SHOW(d, Item11), ABI_SHOW(d, Item13), ABI_SHOW(d, Extra3), ABI_SHOW(d, Item14)}));
    }
    // CurrencyField01 is expected as a whole 1 while its neighbours keep .5.
    void OnRspQryCurrency(CFutureCurrencyField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryCurrency", r, id, last,
                         {ABI_SHOW(d, CurrencyField00), ABI_SHOW(d, CurrencyField01), ABI_SHOW(d, CurrencyField02),
                          ABI_SHOW(d, CurrencyField04)}));
    }
    void OnRspQryExchange(CFutureExchangeField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(
            CallLine("OnRspQryExchange", r, id, last, {ABI_SHOW(d, ExchangeField00), ABI_SHOW(d, ExchangeField03)}));
    }
    // Strategy and instrument query answers both arrive in CFutureInstrumentField. They share
    // Instrument(), so one expected text, instrument in Pushes(), serves both.
    void OnRspQryStrategy(CFutureInstrumentField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryStrategy", r, id, last, Instrument(d)));
    }
    // CommodityField11 is the one member here expected without a fraction.
    void OnRspQryCommodity(CFutureCommodityField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryCommodity", r, id, last,
                         {ABI_SHOW(d, CommodityField06), ABI_SHOW(d, CommodityField07), ABI_SHOW(d, CommodityField11),
                          ABI_SHOW(d, CommodityField14)}));
    }
    void OnRspQryInstrument(CFutureInstrumentField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryInstrument", r, id, last, Instrument(d)));
    }
    // Only the first and last of the five exchange time members are shown.
    void OnRspQryExchangeTime(CFutureExchangeTimeField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryExchangeTime", r, id, last,
                         {ABI_SHOW(d, ExchangeTimeField00), ABI_SHOW(d, ExchangeTimeField04)}));
    }
    void OnRspQryCommodityTime(CFutureCommodityTimeField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryCommodityTime", r, id, last,
                         {ABI_SHOW(d, CommodityTimeField00), ABI_SHOW(d, CommodityTimeField08)}));
    }
    // The total position answer reuses CFutureOrderStatusField and OrderStatus(), and like
    // OnPushPosition it expects LocalNo empty.
    void OnRspQryTotalPosition(CFutureOrderStatusField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine("OnRspQryTotalPosition", r, id, last, OrderStatus(d)));
    }
    // The expectation for a twelve-field answer holds whole numbers for StrategyDetailField03 and
    // 09 and 0 for StrategyDetailField13 and 27.
    void OnRspQryStrategyDetail(CFutureStrategyDetailField* d, CFutureRspInfoField* r, int id, bool last) override {
        log.Add(CallLine(
            "OnRspQryStrategyDetail", r, id, last,
            {ABI_SHOW(d, StrategyDetailField03), ABI_SHOW(d, StrategyDetailField09), ABI_SHOW(d, StrategyDetailField11),
             ABI_SHOW(d, StrategyDetailField13), ABI_SHOW(d, StrategyDetailField27)}));
    }

private:
    // Each helper returns one member list for every callback that receives the same struct type,
    // so a change here alters every expected line of those callbacks at once.
    static std::vector<std::string> Order(const CFutureOrderField* d) {
        return {ABI_SHOW(d, UserId), ABI_SHOW(d, LocalNo), ABI_SHOW(d, SystemNo), ABI_SHOW(d, Item30),
                ABI_SHOW(d, Item33)};
    }
    // Extra is shown in both trade expectations and expected empty.
    static std::vector<std::string> Trade(const CFutureTradeField* d) {
        return {ABI_SHOW(d, Item00), ABI_SHOW(d, Item20), ABI_SHOW(d, Extra)};
    }
    // LocalNo leads the list, and the shared text orderStatus in Pushes() starts after it, because
    // its expected value differs between callbacks.
    static std::vector<std::string> OrderStatus(const CFutureOrderStatusField* d) {
        return {ABI_SHOW(d, LocalNo), ABI_SHOW(d, Item02), ABI_SHOW(d, Item03), ABI_SHOW(d, Item05),
                ABI_SHOW(d, Item12),  ABI_SHOW(d, Item14), ABI_SHOW(d, Item16), ABI_SHOW(d, Item20)};
    }
    // ExchangeNo sits second, in declaration order after InstrumentField00.
    static std::vector<std::string> Instrument(const CFutureInstrumentField* d) {
        return {ABI_SHOW(d, InstrumentField00), ABI_SHOW(d, ExchangeNo),        ABI_SHOW(d, InstrumentField12),
                ABI_SHOW(d, InstrumentField14), ABI_SHOW(d, InstrumentField17), ABI_SHOW(d, InstrumentField38)};
    }
};

// Every operation in slot order: the command it must send and where its members must arrive
// (each text member holds its own name).
std::vector<Request<CFutureApi>> Requests() {
    // Each entry names the operation, the command text it must send, a lambda that fills the
    // request struct or nullptr when nothing is filled, the position and text pairs it must
    // produce, and, for some entries, flags.
    return {
        ABI_REQUEST(CFutureApi, ReqUserLogin, "LOGIN001",
                    [](CFutureReqUserLoginField& f) {
                        // All seven filled members appear in the expectation list below, three in
                        // H entries and four in B entries. Reserved stays unfilled.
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
        ABI_REQUEST(CFutureApi, ReqUserLogout, "UNLOGIN1", nullptr, {H(8, "0")}),
        ABI_REQUEST(CFutureApi, ReqSafeVerify, "SfVerify",
                    [](CFutureReqSafeVerifyField& f) {
                        // VerifyField1 and VerifyField8 are expected at B(0) and B(7), one below
                        // their numbers. VerifyExtra is the one member expected in an H entry.
                        ABI_PUT(f, VerifyField1);
                        ABI_PUT(f, VerifyField8);
                        ABI_PUT(f, VerifyExtra);
                    },
                    {B(0, "VerifyField1"), B(7, "VerifyField8"), H(2, "VerifyExtra")}),
        ABI_REQUEST(CFutureApi, ReqVerifyCode, "RequVfCd",
                    [](CFutureReqVerifyCodeField& f) {
                        // VerifyField7 is expected at B(6), following the same one-below pattern.
                        // B(7, "") expects the next position to be empty, since no member was
                        // filled for it.
                        ABI_PUT(f, VerifyField1);
                        ABI_PUT(f, VerifyField7);
                    },
                    {B(0, "VerifyField1"), B(6, "VerifyField7"), B(7, "")}),
        ABI_REQUEST(CFutureApi, ReqSetVerifyQA, "SetVeriQA",
                    [](CFutureReqSetVerifyQAField& f) {
                        // The same pattern as ReqSafeVerify, without VerifyExtra: VerifyField8 at
                        // B(7).
                        ABI_PUT(f, VerifyField1);
                        ABI_PUT(f, VerifyField8);
                    },
                    {B(0, "VerifyField1"), B(7, "VerifyField8")}),
        ABI_REQUEST(CFutureApi, ReqGetQuestion, "VfQuList", nullptr, {H(8, "0")}),
        // IsProgram and OrgOrderLocationID follow ErrorMsg: "C" at body position 4 and the
        // location id after the fixed fields show that the library reads them where they are.
        ABI_REQUEST(
            CFutureApi, ReqOrderInsert, "ORDER001",
            [](CFutureReqOrderInsertField& f) {
                // Item05, Item08, Item16 and Item23 are expected at B positions equal to their
                // numbers. UserId and AccountNo each appear in both an H and a B entry, and
                // LocalNo only in H(1).
                ABI_PUT(f, UserId);
                ABI_PUT(f, AccountNo);
                ABI_PUT(f, LocalNo);
                ABI_PUT(f, Item05);
                ABI_PUT(f, Item16);
                ABI_PUT(f, Item08);
                ABI_PUT(f, Item23);
                // IsProgram is numeric, so it is set directly rather than through ABI_PUT, which
                // fills text members.
                f.IsProgram = 1;
                // Put is given "AB", which names no member, so the B(37, "AB") entry can be met
                // only through OrgOrderLocationID.
                Put(f.OrgOrderLocationID, "AB");
            },
            {H(1, "LocalNo"), H(3, "0"), H(5, "AccountNo"), H(6, "Item05"), H(8, "UserId"), B(0, "UserId"),
             B(2, "AccountNo"), B(4, "C"), B(5, "Item05"), B(8, "Item08"), B(16, "Item16"), B(23, "Item23"),
             B(37, "AB")},
            kNoFlags),
        ABI_REQUEST(
            CFutureApi, ReqOrderModify, "MODIFY01",
            [](CFutureReqOrderModifyField& f) {
                // SystemNo is expected only in H(2) and LocalNo only in H(1). B(15, "P") expects a
                // text that none of these members was filled with.
                ABI_PUT(f, SystemNo);
                ABI_PUT(f, LocalNo);
                ABI_PUT(f, Item04);
                ABI_PUT(f, Item20);
                // Each order operation gets its own tail literal ("AB", "CD", "EFGHI"), so a tail
                // showing up at one operation's position cannot be mistaken for another's.
                Put(f.OrgOrderLocationID, "CD");
            },
            {H(1, "LocalNo"), H(2, "SystemNo"), B(4, "Item04"), B(15, "P"), B(20, "Item20"), B(32, "CD")}, kNoFlags),
        ABI_REQUEST(
            CFutureApi, ReqOrderCancel, "CANCEL01",
            [](CFutureReqOrderCancelField& f) {
                // SystemNo is expected in both H(2) and B(5), and Item07 in both H(6) and B(7).
                // Item18 appears only at B(18).
                ABI_PUT(f, SystemNo);
                ABI_PUT(f, Item07);
                ABI_PUT(f, Item18);
                // Five characters plus a terminating zero fill exactly the six bytes that
                // LayoutCheck.cpp requires as the smallest capacity of this tail.
                Put(f.OrgOrderLocationID, "EFGHI");
            },
            {H(2, "SystemNo"), H(6, "Item07"), B(5, "SystemNo"), B(7, "Item07"), B(16, "P"), B(18, "Item18"),
             B(23, "EFGHI")},
            kNoFlags),
        ABI_REQUEST(CFutureApi, ReqPasswordUpdate, "MODIFYPW",
                    [](CFutureReqPasswordUpdateField& f) {
                        // PwsField2 is left unfilled. The H(3, "0") entry expects a zero that no
                        // member here supplies.
                        ABI_PUT(f, PwsField1);
                        ABI_PUT(f, PwsField3);
                    },
                    {H(3, "0"), B(0, "PwsField1"), B(2, "PwsField3")}),
        ABI_REQUEST(
            CFutureApi, ReqQryOrder, "ORDERLST", [](CFutureQryOrderField& f) { ABI_PUT(f, Item00); }, {B(0, "Item00")},
            kSendsId | kThrottled),
        // Item02 and HeadField3 follow ErrorMsg.
        ABI_REQUEST(
            CFutureApi, ReqQryTrade, "FILLLIST",
            [](CFutureQryTradeField& f) {
                // HeadField3 is expected in H(3), and Item02 and Item04 at B positions matching
                // their numbers.
                ABI_PUT(f, Item04);
                ABI_PUT(f, Item02);
                ABI_PUT(f, HeadField3);
            },
            {H(3, "HeadField3"), B(2, "Item02"), B(4, "Item04")}, kSendsId | kThrottled),
        ABI_REQUEST(CFutureApi, ReqQryCapital, "DEPOSTAT", nullptr, {H(8, "0")}, kSendsId | kThrottled),
        ABI_REQUEST(CFutureApi, ReqQryVersion, "GETVER01",
                    [](CFutureQryVersionField& f) {
                        // UserId and UserPwd are expected at B(0) and B(1), the same positions as
                        // in ReqUserLogin.
                        ABI_PUT(f, UserId);
                        ABI_PUT(f, UserPwd);
                    },
                    {B(0, "UserId"), B(1, "UserPwd")}),
        ABI_REQUEST(CFutureApi, ReqQryCurrency, "CRNYLIST", nullptr, {H(8, "0")}),
        ABI_REQUEST(CFutureApi, ReqQryExchange, "EXCHANGE", nullptr, {H(8, "0")}),
        ABI_REQUEST(CFutureApi, ReqQryPosition, "OPENDETL", nullptr, {H(8, "0")}, kSendsId | kThrottled),
        ABI_REQUEST(CFutureApi, ReqQryStrategy, "GETSTRLS", [](CFutureQryStrategyField& f) { ABI_PUT(f, ExchangeNo); },
                    {B(1, "ExchangeNo")}),
        ABI_REQUEST(CFutureApi, ReqQryCommodity, "GetComdy",
                    [](CFutureQryCommodityField& f) {
                        // Both members are expected at H positions matching their numbers.
                        ABI_PUT(f, HeadField1);
                        ABI_PUT(f, HeadField6);
                    },
                    {H(1, "HeadField1"), H(6, "HeadField6")}),
        ABI_REQUEST(CFutureApi, ReqQryInstrument, "CONTRACT",
                    [](CFutureQryInstrumentField& f) {
                        // HeadField2 is numeric, and the H(2, "-3") entry expects its decimal
                        // text. A value other than 0 keeps it distinct from the "0" other entries
                        // expect at positions nothing filled.
                        f.HeadField2 = -3;
                        // The fill order differs from the B positions 1, 2, 4 and 6 these members
                        // are expected at, so the positions depend on the members and not on the
                        // order of the ABI_PUT calls.
                        ABI_PUT(f, ExchangeNo);
                        ABI_PUT(f, InstrumentField04);
                        ABI_PUT(f, InstrumentField06);
                        ABI_PUT(f, InstrumentField02);
                    },
                    {H(2, "-3"), B(1, "ExchangeNo"), B(2, "InstrumentField02"), B(4, "InstrumentField04"),
                     B(6, "InstrumentField06")}),
        ABI_REQUEST(CFutureApi, ReqQryExchangeTime, "GETETIME", nullptr, {H(8, "0")}),
        ABI_REQUEST(CFutureApi, ReqQryCommodityTime, "GETCTIME",
                    [](CFutureQryCommodityTimeField& f) {
                        // Expected at B(0) and B(1), in declaration order.
                        ABI_PUT(f, ReqCommSumWinField00);
                        ABI_PUT(f, ReqCommSumWinField01);
                    },
                    {B(0, "ReqCommSumWinField00"), B(1, "ReqCommSumWinField01")}),
        ABI_REQUEST(
            CFutureApi, ReqQryTotalPosition, "SEARCHHT", [](CFutureQryTotalPositionField& f) { ABI_PUT(f, AccountNo); },
            {H(3, "0"), H(5, "AccountNo")}, kSendsId | kThrottled),
        ABI_REQUEST(CFutureApi, ReqQryStrategyDetail, "GETSTRDL",
                    [](CFutureQryStrategyDetailField& f) { ABI_PUT(f, StrategyDetailField07); },
                    {B(7, "StrategyDetailField07")}),
    };
}

// Answers and pushes that reach every callback but OnHeartBeat, with the calls they must raise.
std::vector<Push> Pushes() {
    // The message expected after err=0 when a LOGIN002 answer arrives. It is kept in double quotes
    // because expected message texts are printed quoted, as in the RequVfCd line.
    const std::string kickOut = "\"此账号在别处登录，当前连接强制退出！！！\"";
    // Shared by the three callbacks that log through OrderStatus(). LocalNo is left out because
    // its expected value differs: h1 for ORDERSTA, empty for HOLDSTAT and SEARCHHT.
    const std::string orderStatus = "Item02=2.5 Item03=3 Item05=5.5 Item12=12.5 Item14=14 Item16=16.5 Item20=20.5";
    // Shared by OnRspQryStrategy and OnRspQryInstrument, which both log through Instrument(); both
    // answers carry Fields(39).
    const std::string instrument =
        "InstrumentField00=0.5 ExchangeNo=1.5 InstrumentField12=12.5 InstrumentField14=14 "
        "InstrumentField17=17.5 InstrumentField38=38.5";
    // The ids 301 to 330 each occur once, so every expected line names the answer that raised it.
    // One answer may raise several lines in order: LOGIN001 with id 302 expects OnRspUserLogin
    // with last=0, then OnRspUserLoginInfo with last=1.
    return {
        {Answer("LOGIN001", 301, Fields(35, {{25, "1"}, {27, "0"}})), {"OnRspNeedVerify 1 0"}},
        {Answer("LOGIN001", 302, Fields(35)),
         {"OnRspUserLogin id=302 last=0 err=0",
          "OnRspUserLoginInfo id=302 last=1 err=0 | AccountNo=0.5 LoginField23=23.5 LoginField24= LoginField30=24.5 "
          "VerifyStep=25.5 SetAnswerStep=27.5 LoginField43=33.5 LoginField45=34.5"}},
        {Answer("UNLOGIN1", 303), {"OnRspUserLogout id=303 last=1 err=0"}},
        {Answer("LOGIN002", 304), {"OnRspUserLogout id=304 last=1 err=0 " + kickOut}},
        {Answer("RequVfCd", 305, "", "12345"), {"OnRspVerifyCode id=305 last=1 err=12345 \"未定义的错误码\""}},
        {Answer("SfVerify", 306), {"OnRspSafeVerify id=306 last=1 err=0"}},
        {Answer("SetVeriQA", 307), {"OnRspSetVerifyQA id=307 last=1 err=0"}},
        {Answer("VfQuList", 308, Fields(4)),
         {"OnRspGetQuestion id=308 last=1 err=0 | QuestionField1=0.5 QuestionField4=3.5"}},
        {Answer("ORDER001", 309, Fields(34)),
         {"OnRspOrderInsert id=309 last=1 err=0 | UserId=h8 LocalNo=h1 SystemNo=2.5 Item30=30.5 Item33=33.5"}},
        {Answer("MODIFY01", 310, Fields(34)),
         {"OnRspOrderModify id=310 last=1 err=0 | UserId=h3 LocalNo=3.5 SystemNo=2.5 Item30=30.5 Item33=33.5"}},
        {Answer("CANCEL01", 311, Fields(20)),
         {"OnRspOrderCancel id=311 last=1 err=0 | UserId=0.5 LocalNo=h1 Item17=17.5 Item19=19.5 HeadField8=h8"}},
        {Answer("MODIFYPW", 312, Fields(3)), {"OnRspPasswordUpdate id=312 last=1 err=0 | PwsField1=0.5 PwsField3=2.5"}},
        {Answer("FILCST01", 313, Fields(21)), {"OnPushFilled id=313 last=1 err=0 | Item00=0.5 Item20=20.5 Extra="}},
        {Answer("ORDERSTA", 314, Fields(21)), {"OnPushOrderStatus id=314 last=1 err=0 | LocalNo=h1 " + orderStatus}},
        // A delivered capital record carries IsLast false.
        {Answer("ACNTLAST", 315, Fields(46)),
         {"OnPushCapital id=315 last=0 err=0 | Item14=14.5 Item01=1.5 Item02=2.5 Item11=11 Item18=18.5 "
          "Item21=21.5 Item25=25 Item28=28 Item31=31.5 Item45=45.5"}},
        {Answer("HOLDSTAT", 316, Fields(21)), {"OnPushPosition id=316 last=1 err=0 | LocalNo= " + orderStatus}},
        {Answer("ORDERLST", 317, Fields(34)),
         {"OnRspQryOrder id=317 last=1 err=0 | Item00=0.5 SystemNo=2.5 LocalNo=3.5 Item23=23.5 Item31=31.5"}},
        {Answer("FILLLIST", 318, Fields(21)), {"OnRspQryTrade id=318 last=1 err=0 | Item00=0.5 Item20=20.5 Extra="}},
        {Answer("DEPOSTAT", 319, Fields(41)),
         {"OnRspQryCapital id=319 last=1 err=0 | Item00=0.5 Item18=18.5 Item19=19.5 Item25=25.5 Item01=1.5 "
          "Item36=36.5 Extra="}},
        {Answer("GETVER01", 320, Fields(5)),
         {"OnRspQryVersion id=320 last=1 err=0 | VersionField00=0.5 VersionField04=4.5"}},
        {Answer("OPENDETL", 321, Fields(15)),
         {"OnRspQryPosition id=321 last=1 err=0 | Item06=6.5 Item08=8.5 Item09=9 Item10=10.5 Item03=3.5 "
          "Item11=11.5 Item13=13.5 Extra3= Item14=14.5"}},
        {Answer("CRNYLIST", 322, Fields(5)),
         {"OnRspQryCurrency id=322 last=1 err=0 | CurrencyField00=0.5 CurrencyField01=1 CurrencyField02=2.5 "
          "CurrencyField04=4.5"}},
        {Answer("EXCHANGE", 323, Fields(4)),
         {"OnRspQryExchange id=323 last=1 err=0 | ExchangeField00=0.5 ExchangeField03=3.5"}},
        {Answer("GETSTRLS", 324, Fields(39)), {"OnRspQryStrategy id=324 last=1 err=0 | " + instrument}},
        {Answer("GetComdy", 325, Fields(15)),
         {"OnRspQryCommodity id=325 last=1 err=0 | CommodityField06=6.5 CommodityField07=7.5 CommodityField11=11 "
          "CommodityField14=14.5"}},
        {Answer("CONTRACT", 326, Fields(39)), {"OnRspQryInstrument id=326 last=1 err=0 | " + instrument}},
        {Answer("GETETIME", 327, Fields(5)),
         {"OnRspQryExchangeTime id=327 last=1 err=0 | ExchangeTimeField00=0.5 ExchangeTimeField04=4.5"}},
        {Answer("GETCTIME", 328, Fields(9)),
         {"OnRspQryCommodityTime id=328 last=1 err=0 | CommodityTimeField00=0.5 CommodityTimeField08=8.5"}},
        {Answer("SEARCHHT", 329, Fields(21)), {"OnRspQryTotalPosition id=329 last=1 err=0 | LocalNo= " + orderStatus}},
        {Answer("GETSTRDL", 330, Fields(12)),
         {"OnRspQryStrategyDetail id=330 last=1 err=0 | StrategyDetailField03=3 StrategyDetailField09=9 "
          "StrategyDetailField11=11.5 StrategyDetailField13=0 StrategyDetailField27=0"}},
    };
}

}  // namespace

// The version is compared first and a mismatch is only recorded. Only after the loopback server
// has started are the FutureSink, Requests() and Pushes() handed to the shared trading check.
void CheckFuture(Report& report) {
    // GetVersion is static, so it is checked before any API object exists. The failure text quotes
    // both the returned and the documented value.
    report.Expect(std::string(CFutureApi::GetVersion()) == "1.18.2.0",
                  std::string("GetVersion() is \"") + CFutureApi::GetVersion() + "\", documented: \"1.18.2.0\"");
    AbiWire wire;
    // The result of Expect decides whether to go on: when the server did not start, the check ends
    // before CreateFutureApi is called.
    if (!report.Expect(wire.Start(), "the loopback server did not start")) return;
    // The new API object goes straight into CheckTradingKind, which receives the sink type as its
    // template argument.
    CheckTradingKind<FutureSink>(CFutureApi::CreateFutureApi(false, "abi-future.log", ""), wire, Requests(), Pushes(),
                                 report);
}
