#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "api/AnswerDelivery.h"
#include "api/CApiObject.h"
#include "api/CStoredLogin.h"
#include "foundation/HP.h"
#include "secure/CBodyParser.h"
#include "secure/CHeadParser.h"
#include "secure/NetInfo.h"
#include "secure/OrvikCode.h"
#include "trading/CQueryThrottle.h"
#include "trading/CSharedText.h"
#include "trading/TradingAnswers.h"
#include "trading/TradingKindContract.h"
#include "trading/TradingRecords.h"
#include "trading/TradingRequests.h"

// The request struct of a request operation `int (C::*)(TField*, int)` of a public class.
template <class TOperation>
struct RequestField;
template <class C, class TField>
struct RequestField<int (C::*)(TField*, int)> {
    using Type = TField;
};
template <auto Operation>
using RequestOf = typename RequestField<decltype(Operation)>::Type;

// The data struct of a data callback `void (C::*)(TData*, TInfo*, int, bool)` of an event interface.
template <class TCallback>
struct CallbackData;
template <class C, class TData, class TInfo>
struct CallbackData<void (C::*)(TData*, TInfo*, int, bool)> {
    using Type = TData;
};
template <auto Callback>
using DataOf = typename CallbackData<decltype(Callback)>::Type;

// A trading API object (stock or futures): everything the two kinds do alike. The factory, the
// heartbeat setting, the dispatcher, the one-per-second limit of the account queries, the login
// (and its re-send after a key exchange the server starts), the logout, the security verification
// and password change, the order, capital and position queries, the version, currency and exchange
// queries, and the handlers of every answer both kinds have. The kind class adds its orders and its
// own queries; TKind says what differs: its codes, its login answer's record and positions, and the
// record and rules of each answer that differs between the kinds. TradingKindContract.h lists the
// members TKind must have, and the compiler checks them (a missing or mistyped one is named).
//
// Threads: requests run on application threads; the handlers on the receive thread.
template <class TPublic, class TSpi, class TRspInfo, class TKind>
class CTradingApi : public CApiObject<TPublic, TSpi, TRspInfo> {
    static_assert(TradingKindContract::Check<TKind>::value);
    using Base = CApiObject<TPublic, TSpi, TRspInfo>;

public:
    using Api = typename TKind::Api;

    // The kind's factory: the object with its log set up, reading `platform` (which must outlive
    // it) for its time and timing.
    static TPublic* Create(bool writeLog, const char* logFile, const char* logDir, const Platform& platform) {
        Api* api = new Api(platform);
        api->SetUpLog(writeLog, logFile, logDir, true, TKind::kKindWord);
        return api;
    }

    void SetHeartBeatTimeout(int seconds) override {
        this->SetHeartBeat(seconds, this->Timing().heartbeatMinTrading, true);
    }

    void OnSocketCommand(unsigned char* message, long length) override {
        Base::Dispatch(static_cast<Api&>(*this), message, length, Api::kCommands);
    }

    // ---- login and logout ----
    int ReqUserLogin(RequestOf<&TPublic::ReqUserLogin>* f, int requestId) override {
        if (const char* missing = LoginValues::MissingField(*f)) return Refuse(f->ErrorMsg, missing);
        const LoginValues values = LoginValues::Of(*f);
        m_storedLogin.Store(values);
        return SendResult(SendLogin(values, requestId), f->ErrorMsg);
    }

    int ReqUserLogout(RequestOf<&TPublic::ReqUserLogout>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        QueryHead(head, OrvikCode::UNLOGIN1, id);
        head.m_strField[3] = ApiType::SdkApi;
        return SendResult(this->SendMessage(head), f->ErrorMsg);
    }

    // ---- security verification and password change ----
    // The log copies of these requests show "******" for every given field: they carry security
    // answers and passwords, in fields only the server gives a meaning.
    int ReqGetQuestion(RequestOf<&TPublic::ReqGetQuestion>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        QueryHead(head, OrvikCode::VfQuList, id);
        return SendResult(this->SendMessage(head), f->ErrorMsg);
    }

    int ReqSetVerifyQA(RequestOf<&TPublic::ReqSetVerifyQA>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        QueryHead(head, OrvikCode::SetVeriQA, id);
        TradingRecords::SafeVerifyInfo body;
        FillVerify(body, *f);
        body.m_item[7] = HP::FieldView(f->VerifyField8);
        return SendResult(this->SendMessage(head, body, kMaskAllGiven), f->ErrorMsg);
    }

    // The extra answer travels in head field 2 and is masked there too.
    int ReqSafeVerify(RequestOf<&TPublic::ReqSafeVerify>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        QueryHead(head, OrvikCode::SfVerify, id);
        head.m_strField[2] = HP::FieldView(f->VerifyExtra);
        TradingRecords::SafeVerifyInfo body;
        FillVerify(body, *f);
        body.m_item[7] = HP::FieldView(f->VerifyField8);
        return SendResult(this->SendMessage(head, body, kMaskVerify), f->ErrorMsg);
    }

    int ReqVerifyCode(RequestOf<&TPublic::ReqVerifyCode>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        QueryHead(head, OrvikCode::RequVfCd, id);
        TradingRecords::SafeVerifyInfo body;  // item 7 stays empty
        FillVerify(body, *f);
        return SendResult(this->SendMessage(head, body, kMaskAllGiven), f->ErrorMsg);
    }

    // The kind code goes to head field 3 here; head field 8 stays empty.
    int ReqPasswordUpdate(RequestOf<&TPublic::ReqPasswordUpdate>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        TradingRecords::ModifyClientPWS body;
        TradingRequests::PasswordUpdate(head, body, TKind::kKind, id.View(), HP::FieldView(f->PwsField1),
                                        HP::FieldView(f->PwsField2), HP::FieldView(f->PwsField3));
        return SendResult(this->SendMessage(head, body, kMaskAllGiven), f->ErrorMsg);
    }

    // ---- account queries (one per second per kind) ----
    int ReqQryOrder(RequestOf<&TPublic::ReqQryOrder>* f, int requestId) override {
        if (!Throttled(m_qryOrderThrottle, f->ErrorMsg)) return 0;
        const std::string account = m_strAccount.Get();
        const IntText id(requestId);
        NetInfo head;
        TradingRequests::AccountQueryHead(head, TKind::kQryOrder, TKind::kKind, account, id.View());
        TradingRecords::OrderSearchInfo body;
        body.m_item[0] = HP::FieldView(f->Item00);
        return SendResult(this->SendMessage(head, body), f->ErrorMsg);
    }

    int ReqQryCapital(RequestOf<&TPublic::ReqQryCapital>* f, int requestId) override {
        if (!Throttled(m_qryCapitalThrottle, f->ErrorMsg)) return 0;
        return SendResult(SendAccountQuery(TKind::kQryCapital, requestId), f->ErrorMsg);
    }

    int ReqQryPosition(RequestOf<&TPublic::ReqQryPosition>* f, int requestId) override {
        if (!Throttled(m_qryPositionThrottle, f->ErrorMsg)) return 0;
        return SendResult(SendAccountQuery(TKind::kQryPosition, requestId), f->ErrorMsg);
    }

    // ---- reference data both kinds query alike ----
    int ReqQryExchange(RequestOf<&TPublic::ReqQryExchange>* f, int requestId) override {
        return SendResult(SendAccountQuery(TKind::kQryExchange, requestId), f->ErrorMsg);
    }

    int ReqQryCurrency(RequestOf<&TPublic::ReqQryCurrency>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        QueryHead(head, OrvikCode::CRNYLIST, id);
        return SendResult(this->SendMessage(head), f->ErrorMsg);
    }

    // The log copy shows "******" in place of the password, as for the login.
    int ReqQryVersion(RequestOf<&TPublic::ReqQryVersion>* f, int requestId) override {
        const IntText id(requestId);
        NetInfo head;
        TradingRecords::LoginInfo body;
        TradingRequests::QryVersion(head, body, TKind::kKind, id.View(), HP::FieldView(f->UserId),
                                    HP::FieldView(f->UserPwd));
        return SendResult(this->SendMessage(head, body, kMaskPassword), f->ErrorMsg);
    }

protected:
    using Base::Refuse;
    using Base::SendResult;

    static constexpr LogMask kMaskPassword{uint64_t{1} << 1, false};
    static constexpr LogMask kMaskAllGiven{~uint64_t{0}, true};
    // The verification answers, and the extra answer that travels in head field 2.
    static constexpr LogMask kMaskVerify{~uint64_t{0}, true, uint16_t{1} << 2};

    explicit CTradingApi(const Platform& platform) : Base(platform, TKind::Catalogue(), kHeartBeat) {}
    ~CTradingApi() override = default;

    // A head with the command, the kind code in field 8 and the request id in field 10.
    static void QueryHead(NetInfo& head, const char* code, const IntText& id) {
        TradingRequests::QueryHead(head, code, TKind::kKind, id.View());
    }

    // A throttled account query of one kind: refused within 1000 ms of the last accepted one.
    int Throttled(CQueryThrottle& throttle, char* errorMsg) {
        if (throttle.TryPass(this->Clock())) return 1;
        return Refuse(errorMsg, "每种查询一秒只能查询一次.");
    }

    // ---- handlers of the answers both kinds have (receive thread) ----
    void OnCommandLogout() { this->StatusTo(&TSpi::OnRspUserLogout); }
    void OnCommandSafeVerify() { this->StatusTo(&TSpi::OnRspSafeVerify); }
    void OnCommandSetVerifyQA() { this->StatusTo(&TSpi::OnRspSetVerifyQA); }
    void OnCommandVerifyCode() { this->StatusTo(&TSpi::OnRspVerifyCode); }

    void OnCommandSystemNo() { Deliver<typename TKind::SystemNo>(&TSpi::OnRspOrderInsert); }
    void OnCommandOrderInsert() { Deliver<typename TKind::OrderInsert>(&TSpi::OnRspOrderInsert); }
    void OnCommandOrderModify() { Deliver<typename TKind::OrderModify>(&TSpi::OnRspOrderModify); }
    void OnCommandOrderCancel() { Deliver<typename TKind::OrderCancel>(&TSpi::OnRspOrderCancel); }
    void OnCommandPushCapital() { Deliver<typename TKind::Capital>(&TSpi::OnPushCapital); }
    void OnCommandPushPosition() { Deliver<typename TKind::Position>(&TSpi::OnPushPosition); }
    void OnCommandQryOrder() { Deliver<typename TKind::QryOrder>(&TSpi::OnRspQryOrder); }
    void OnCommandQryTrade() { Deliver<typename TKind::QryTrade>(&TSpi::OnRspQryTrade); }
    void OnCommandQryCapital() { Deliver<typename TKind::QryCapital>(&TSpi::OnRspQryCapital); }
    void OnCommandQryPosition() { Deliver<typename TKind::QryPosition>(&TSpi::OnRspQryPosition); }
    // An answer described whole by AnswerTo<record, rules, callback> (the reference-data answers in
    // refdata/); a dispatch row names OnAnswer<answer>.
    template <class TAnswer>
    void OnAnswer() {
        this->template DeliverTo<typename TAnswer::Record>(TAnswer::kRules, TAnswer::kCallback);
    }

    // The fill push; each kind's dispatcher names it after its command.
    void DeliverFilled() { Deliver<typename TKind::Filled>(&TSpi::OnPushFilled); }

    void OnCommandOrderStatus() {
        DeliverShared<TradingRecords::OrderStatusInfo, &TSpi::OnPushOrderStatus>(
            TradingAnswers::kOrderStatus<DataOf<&TSpi::OnPushOrderStatus>>);
    }
    void OnCommandGetQuestions() {
        DeliverShared<TradingRecords::QuestionInfo, &TSpi::OnRspGetQuestion>(
            TradingAnswers::kGetQuestion<DataOf<&TSpi::OnRspGetQuestion>>);
    }
    void OnCommandPasswordUpdate() {
        DeliverShared<TradingRecords::ModifyClientPWS, &TSpi::OnRspPasswordUpdate>(
            TradingAnswers::kPasswordUpdate<DataOf<&TSpi::OnRspPasswordUpdate>>);
    }
    void OnCommandQryVersion() {
        DeliverShared<TradingRecords::VersionInfo, &TSpi::OnRspQryVersion>(
            TradingAnswers::kQryVersion<DataOf<&TSpi::OnRspQryVersion>>);
    }
    void OnCommandQryCurrency() {
        DeliverShared<TradingRecords::CurrencyInfo, &TSpi::OnRspQryCurrency>(
            TradingAnswers::kQryCurrency<DataOf<&TSpi::OnRspQryCurrency>>);
    }
    void OnCommandQryExchange() {
        DeliverShared<TradingRecords::ExchangeInfo, &TSpi::OnRspQryExchange>(
            TradingAnswers::kQryExchange<DataOf<&TSpi::OnRspQryExchange>>);
    }

    // The login answer; each kind's dispatcher names it after its command. Every answer marks the
    // login as answered. A rejection reaches the login result; a verification demand in any record
    // (the verify-step item "1") gives only OnRspNeedVerify, with the questions flag from the
    // set-answer-step item, and changes nothing; otherwise the account of the last record is kept,
    // the result comes first, then one OnRspUserLoginInfo per record. An unreadable body is not
    // reported: the login then simply carries no records.
    void DeliverLoginAnswer() {
        this->MarkLoginAnswered();
        CHeadParser<TRspInfo> head(this->m_bufHead);
        TRspInfo& info = head.m_rspInfo;
        const int requestId = head.m_iRequestId;
        if (info.ErrorID != 0) {
            ResolveHeadError(head, this->Catalogue());
            this->Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
            return;
        }
        using Record = typename TKind::LoginRecord;
        CBodyParser<Record> body(this->m_bufBody, this->m_bufUnzip, head.m_bCompressed, true, this->m_recordStore);
        const auto& records = body.m_vecRecords;
        bool verify = false;
        bool questionsSet = false;
        for (const Record& r : records) {
            verify = verify || r.m_item[TKind::kVerifyStepItem] == VerfityStep::Must;
            questionsSet = questionsSet || r.m_item[TKind::kSetAnswerStepItem] == SetAnswerStep::Have;
        }
        if (verify) {
            this->Raise([&](TSpi& spi) { spi.OnRspNeedVerify(true, questionsSet); });
            return;
        }
        if (!records.empty()) m_strAccount.Set(records.back().m_item[0]);
        this->Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
        DataOf<&TSpi::OnRspUserLoginInfo> data;
        for (size_t i = 0; i < records.size(); ++i) {
            std::memset(&data, 0, sizeof data);
            FillFields(&data, TKind::kLoginInfo, records[i].m_item, records[i].m_nCount, &head.m_info);
            const bool last = i + 1 == records.size();
            this->Raise([&](TSpi& spi) { spi.OnRspUserLoginInfo(&data, &info, requestId, last); });
        }
    }

    void RaiseKickOut(TRspInfo* info, int requestId) override {
        this->Raise([&](TSpi& spi) { spi.OnRspUserLogout(info, requestId, true); });
    }

    // The server started a key exchange and holds the session key now: the last login goes again,
    // encrypted, with the request id of the exchange's answer.
    void SendLoginAfterKeyExchange(int requestId) override {
        const CStoredLogin::Copy login = m_storedLogin.Load();
        SendLogin(login.Values(), requestId);
    }

    // The trading account learned from the last login answer; the account queries send it.
    CSharedText m_strAccount;
    CQueryThrottle m_qryOrderThrottle;
    CQueryThrottle m_qryTradeThrottle;
    CQueryThrottle m_qryCapitalThrottle;
    CQueryThrottle m_qryPositionThrottle;

private:
    static constexpr const char* kHeartBeat = "GETTTIME@@@@@@@@@@&";

    // An answer given as AnswerOf<record, rules>, or as a record and the shared rules.
    template <class TAnswer, class TData>
    void Deliver(void (TSpi::*callback)(TData*, TRspInfo*, int, bool)) {
        this->template DeliverTo<typename TAnswer::Record>(TAnswer::kRules, callback);
    }
    template <class TRecord, auto Callback>
    void DeliverShared(const DataRules& rules) {
        this->template DeliverTo<TRecord>(rules, Callback);
    }

    // The kind's login (TradingRequests::Login), the password shown as "******" in the log.
    int SendLogin(const LoginValues& v, int requestId) {
        const IntText id(requestId);
        NetInfo head;
        TradingRecords::LoginInfo body;
        TradingRequests::Login(head, body, v, TKind::kLogin, TKind::kKind, id.View());
        return this->SendMessage(head, body, kMaskPassword);
    }

    // A query whose head carries the command, the account in field 5, the kind and the request id.
    int SendAccountQuery(const char* code, int requestId) {
        const std::string account = m_strAccount.Get();
        const IntText id(requestId);
        NetInfo head;
        TradingRequests::AccountQueryHead(head, code, TKind::kKind, account, id.View());
        return this->SendMessage(head);
    }

    // Verification fields 1 to 7 of a request into body items 0 to 6.
    template <class TField>
    static void FillVerify(TradingRecords::SafeVerifyInfo& body, const TField& f) {
        const char(*const fields[7])[256] = {&f.VerifyField1, &f.VerifyField2, &f.VerifyField3, &f.VerifyField4,
                                             &f.VerifyField5, &f.VerifyField6, &f.VerifyField7};
        for (size_t i = 0; i < 7; ++i) body.m_item[i] = HP::FieldView(*fields[i]);
    }

    // The last login that passed its checks, sent again after a key exchange the server starts.
    CStoredLogin m_storedLogin;
};
