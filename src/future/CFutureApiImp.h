#pragma once

#include <string_view>

#include "QuintaraFutureApi.h"
#include "api/CommandTable.h"
#include "future/FutureKind.h"
#include "refdata/FutureRefData.h"
#include "trading/CQueryThrottle.h"
#include "trading/CTradingApi.h"
#include "trading/MemberMap.h"

// The futures trading API object: what the futures kind adds to the trading layer (its orders,
// the fill, total-position, commodity, instrument, strategy and trading-time queries) and its
// dispatch table. The reference-data queries' heads, bodies and answers are in
// refdata/FutureRefData.
class CFutureApiImp final
    : public CTradingApi<Quintara::CFutureApi, Quintara::IFutureEvent, Quintara::CFutureRspInfoField, FutureKind> {
public:
    explicit CFutureApiImp(const Platform& platform) : CTradingApi(platform) {}

    int ReqOrderInsert(Quintara::CFutureReqOrderInsertField* field, int requestId) override;
    int ReqOrderModify(Quintara::CFutureReqOrderModifyField* field, int requestId) override;
    int ReqOrderCancel(Quintara::CFutureReqOrderCancelField* field, int requestId) override;
    int ReqQryTrade(Quintara::CFutureQryTradeField* field, int requestId) override;
    int ReqQryTotalPosition(Quintara::CFutureQryTotalPositionField* field, int requestId) override;
    int ReqQryStrategy(Quintara::CFutureQryStrategyField* field, int requestId) override;
    int ReqQryCommodity(Quintara::CFutureQryCommodityField* field, int requestId) override;
    int ReqQryInstrument(Quintara::CFutureQryInstrumentField* field, int requestId) override;
    int ReqQryExchangeTime(Quintara::CFutureQryExchangeTimeField* field, int requestId) override;
    int ReqQryCommodityTime(Quintara::CFutureQryCommodityTimeField* field, int requestId) override;
    int ReqQryStrategyDetail(Quintara::CFutureQryStrategyDetailField* field, int requestId) override;

private:
    ~CFutureApiImp() override = default;

    // Sends an order: the head and body members from the member tables, the kind code in head field
    // 3, `program` at its body position, and the body's fixed fields only (TShort) or, with an
    // OrgOrderLocationID, all fields of TLong with the location as the last one.
    template <class TShort, class TLong, class Field, size_t H, size_t B>
    int SendOrder(Field* f, const char* code, const MemberAt (&head)[H], const MemberAt (&body)[B],
                  std::string_view program, size_t programPosition, std::string_view location);

    // Handlers of the futures-only answers (receive thread).
    void OnCommandLogin() { DeliverLoginAnswer(); }
    void OnCommandFilledCast() { DeliverFilled(); }
    void OnCommandQryTotalPosition();

    CQueryThrottle m_qryTotalPositionThrottle;

public:
    // The dispatcher's table: the first row whose code the received code selects handles it.
    static constexpr CommandRow<CFutureApiImp> kCommands[] = {
        {OrvikCode::LOGIN001, &CFutureApiImp::OnCommandLogin},
        {OrvikCode::LOGIN002, &CFutureApiImp::OnServerKitOut},
        {OrvikCode::UNLOGIN1, &CFutureApiImp::OnCommandLogout},
        {OrvikCode::SYSTEMNO, &CFutureApiImp::OnCommandSystemNo},
        {OrvikCode::HEARTBIT, &CFutureApiImp::OnCommandHeartBeat},
        {OrvikCode::ORDER001, &CFutureApiImp::OnCommandOrderInsert},
        {OrvikCode::MODIFY01, &CFutureApiImp::OnCommandOrderModify},
        {OrvikCode::CANCEL01, &CFutureApiImp::OnCommandOrderCancel},
        {OrvikCode::ORDERSTA, &CFutureApiImp::OnCommandOrderStatus},
        {OrvikCode::FILCST01, &CFutureApiImp::OnCommandFilledCast},
        {OrvikCode::CANCST01, &CFutureApiImp::OnCommandOrderCancel},
        {OrvikCode::RequVfCd, &CFutureApiImp::OnCommandVerifyCode},
        {OrvikCode::SfVerify, &CFutureApiImp::OnCommandSafeVerify},
        {OrvikCode::SetVeriQA, &CFutureApiImp::OnCommandSetVerifyQA},
        {OrvikCode::ACNTLAST, &CFutureApiImp::OnCommandPushCapital},
        {OrvikCode::HOLDSTAT, &CFutureApiImp::OnCommandPushPosition},
        {OrvikCode::VfQuList, &CFutureApiImp::OnCommandGetQuestions},
        {OrvikCode::MODIFYPW, &CFutureApiImp::OnCommandPasswordUpdate},
        {OrvikCode::ORDERLST, &CFutureApiImp::OnCommandQryOrder},
        {OrvikCode::FILLLIST, &CFutureApiImp::OnCommandQryTrade},
        {OrvikCode::DEPOSTAT, &CFutureApiImp::OnCommandQryCapital},
        {OrvikCode::EXCHANGE, &CFutureApiImp::OnCommandQryExchange},
        {OrvikCode::CONTRACT, &CFutureApiImp::OnAnswer<FutureRefData::InstrumentAnswer>},
        {OrvikCode::OPENDETL, &CFutureApiImp::OnCommandQryPosition},
        {OrvikCode::SEARCHHT, &CFutureApiImp::OnCommandQryTotalPosition},
        {OrvikCode::CRNYLIST, &CFutureApiImp::OnCommandQryCurrency},
        {OrvikCode::GetComdy, &CFutureApiImp::OnAnswer<FutureRefData::CommodityAnswer>},
        {OrvikCode::GETETIME, &CFutureApiImp::OnAnswer<FutureRefData::ExchangeTimeAnswer>},
        {OrvikCode::GETCTIME, &CFutureApiImp::OnAnswer<FutureRefData::CommodityTimeAnswer>},
        {OrvikCode::GETSTRLS, &CFutureApiImp::OnAnswer<FutureRefData::StrategyAnswer>},
        {OrvikCode::GETVER01, &CFutureApiImp::OnCommandQryVersion},
        {OrvikCode::GETSTRDL, &CFutureApiImp::OnAnswer<FutureRefData::StrategyDetailAnswer>},
        {OrvikCode::ReplySendKey, &CFutureApiImp::OnCommandReplySendKey},
        {OrvikCode::ReplyPublicKey, &CFutureApiImp::OnCommandReplyPublicKey},
    };
};

static_assert(EveryRowHasACode(CFutureApiImp::kCommands), "every futures row has a command code");
