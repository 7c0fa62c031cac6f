/*
 * Declares the stock API object on top of CTradingApi, with StockKind as the kind traits. It
 * overrides the six stock requests and keeps the SendOrder template private; their code is in
 * CStockApiImp.cpp. kCommands maps each received code to a member handler, most of them inherited
 * from the trading layer. A compile-time check requires every row to carry a code.
 */
#pragma once

#include <cstddef>

#include "QuintaraApi.h"
#include "api/CommandTable.h"
#include "refdata/StockRefData.h"
#include "stock/StockKind.h"
#include "trading/CTradingApi.h"
#include "trading/MemberMap.h"

// The stock trading API object: what the stock kind adds to the trading layer (its orders, the
// tick, fill and instrument queries) and its dispatch table. The reference-data queries' heads,
// bodies and answers are in refdata/StockRefData.
class CStockApiImp final
    : public CTradingApi<Quintara::CStockApi, Quintara::IStockEvent, Quintara::CStockRspInfoField, StockKind> {
public:
    // Only stores the platform through the base class. The object is not usable for requests until
    // the base's own setup has run.
    explicit CStockApiImp(const Platform& platform) : CTradingApi(platform) {}

    int ReqOrderInsert(Quintara::CStockReqOrderInsertField* field, int requestId) override;
    int ReqOrderModify(Quintara::CStockReqOrderModifyField* field, int requestId) override;
    int ReqOrderCancel(Quintara::CStockReqOrderCancelField* field, int requestId) override;
    int ReqQryTick(Quintara::CStockQryTickField* field, int requestId) override;
    int ReqQryTrade(Quintara::CStockQryTradeField* field, int requestId) override;
    int ReqQryInstrument(Quintara::CStockQryInstrumentField* field, int requestId) override;

private:
    // The destructor is private, so code outside the class hierarchy cannot delete the object
    // directly.
    ~CStockApiImp() override = default;

    // H and B are deduced from the sizes of the member tables passed in. TRecord must be given
    // explicitly.
    template <class TRecord, class Field, size_t H, size_t B>
    int SendOrder(Field* f, const char* code, const MemberAt (&head)[H], const MemberAt (&body)[B],
                  size_t constantPosition, size_t exchangePosition);

    // Handlers of the stock-only answers (receive thread).
    void OnCommandLoginHK() { DeliverLoginAnswer(); }
    // Both handlers run on the receive thread and hand the answer to the base's delivery of login
    // and fill records.
    void OnCommandFilledStockHK() { DeliverFilled(); }

public:
    // The dispatcher's table: the first row whose code the received code selects handles it.
    static constexpr CommandRow<CStockApiImp> kCommands[] = {
        {OrvikCode::LOGINHK1, &CStockApiImp::OnCommandLoginHK},
        {OrvikCode::UNLOGIN1, &CStockApiImp::OnCommandLogout},
        {OrvikCode::LOGIN002, &CStockApiImp::OnServerKitOut},
        {OrvikCode::SYSTEMNO, &CStockApiImp::OnCommandSystemNo},
        {OrvikCode::HEARTBIT, &CStockApiImp::OnCommandHeartBeat},
        {OrvikCode::ReplyPublicKey, &CStockApiImp::OnCommandReplyPublicKey},
        {OrvikCode::ReplySendKey, &CStockApiImp::OnCommandReplySendKey},
        {OrvikCode::OrdeStHK, &CStockApiImp::OnCommandOrderInsert},
        {OrvikCode::ModiStHK, &CStockApiImp::OnCommandOrderModify},
        {OrvikCode::CancStHK, &CStockApiImp::OnCommandOrderCancel},
        {OrvikCode::HoldStHK, &CStockApiImp::OnCommandPushPosition},
        {OrvikCode::VfQuList, &CStockApiImp::OnCommandGetQuestions},
        {OrvikCode::SfVerify, &CStockApiImp::OnCommandSafeVerify},
        {OrvikCode::SetVeriQA, &CStockApiImp::OnCommandSetVerifyQA},
        {OrvikCode::RequVfCd, &CStockApiImp::OnCommandVerifyCode},
        {OrvikCode::CancStRe, &CStockApiImp::OnCommandOrderCancel},
        {OrvikCode::StatStHK, &CStockApiImp::OnCommandOrderStatus},
        {OrvikCode::AccoStHK, &CStockApiImp::OnCommandPushCapital},
        {OrvikCode::FillStHK, &CStockApiImp::OnCommandFilledStockHK},
        {OrvikCode::MODIFYPW, &CStockApiImp::OnCommandPasswordUpdate},
        {OrvikCode::UptiStLs, &CStockApiImp::OnAnswer<StockRefData::TickAnswer>},
        {OrvikCode::OrdeStLs, &CStockApiImp::OnCommandQryOrder},
        {OrvikCode::FillStLs, &CStockApiImp::OnCommandQryTrade},
        {OrvikCode::AccoStLs, &CStockApiImp::OnCommandQryCapital},
        {OrvikCode::GETVER01, &CStockApiImp::OnCommandQryVersion},
        {OrvikCode::HoldStLs, &CStockApiImp::OnCommandQryPosition},
        {OrvikCode::ExchStLs, &CStockApiImp::OnCommandQryExchange},
        {OrvikCode::CRNYLIST, &CStockApiImp::OnCommandQryCurrency},
        {OrvikCode::ContStLs, &CStockApiImp::OnAnswer<StockRefData::InstrumentAnswer>},
    };
};

// Rows are matched in order, and two codes may share a handler. For example, CancStHK answers and
// CancStRe notices both reach OnCommandOrderCancel. UptiStLs and ContStLs go through OnAnswer with
// the StockRefData answer types.
static_assert(EveryRowHasACode(CStockApiImp::kCommands), "every stock row has a command code");
