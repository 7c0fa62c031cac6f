#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "QuintaraApi.h"
#include "api/CApiObject.h"
#include "api/CStoredLogin.h"
#include "api/CommandTable.h"
#include "foundation/CLockBool.h"
#include "market/MarketQuoteSlate.h"
#include "secure/OrvikCode.h"

// The market data API object: login through the key exchange, quote subscription and delivery,
// broker data and trade dates; the dispatch table and its handlers.
class CMarketApiImp final
    : public CApiObject<Quintara::CMarketApi, Quintara::IMarketEvent, Quintara::CMarketRspInfoField> {
public:
    // The factory: the object with its log set up (always the default folder, kind word "Market"),
    // reading `platform` (which must outlive it) for its time and timing.
    static CMarketApiImp* Create(bool writeLog, const char* logFile, const Platform& platform);
    explicit CMarketApiImp(const Platform& platform);

    void SetHeartBeatTimeout(int seconds, bool check) override;

    int ReqUserLogin(Quintara::CMarketReqUserLoginField* field, int requestId) override;
    int ReqBrokerData(Quintara::CMarketReqBrokerDataField* field, int requestId) override;
    int ReqMarketData(Quintara::CMarketReqMarketDataField* field, int requestId) override;

    void OnSocketCommand(unsigned char* message, long length) override;

    // Pause after a subscription that went out (ReqMarketData returns after it): spaces out
    // subscription changes.
    static constexpr long kSubscribeDelayMs = 100;
    // The subscription message is built in a 4096-byte area: at most 4095 characters.
    static constexpr size_t kSubscribeCapacity = 4096;

protected:
    void RaiseKickOut(Quintara::CMarketRspInfoField* info, int requestId) override;
    void SendLoginAfterKeyExchange(int requestId) override;

private:
    ~CMarketApiImp() override = default;

    // Handlers of the market's answers (receive thread).
    void OnCommandLoginHK();
    void OnCommandMarketData();
    // A "MARKET01" message: its head and body texts; the byte at `end` (right after the body) is a
    // NUL while the raw body is handed over, and then what it was (nullptr: the body is followed by
    // a NUL already).
    void QuoteMessage(std::string_view headText, std::string_view body, unsigned char* end);
    void OnCommandTradeDate();
    void OnCommandBrokerData();

    // The text of a single-record body, inflated first when the head marks it compressed. False
    // (code and text set in `info`) when a compressed body is empty or cannot be inflated.
    bool SingleBodyText(bool compressed, std::string_view* text, Quintara::CMarketRspInfoField& info);

    // The login ReqUserLogin keeps for the login sent once the key exchange it starts has completed.
    CStoredLogin m_storedLogin;
    // Written by the receive thread (login answer), read by the requests of application threads.
    CLockBool m_bLogin;
    CLockBool m_bStockDenied;
    CLockBool m_bDerivateDenied;
    // The quote struct handed to OnRspMarketData, kept from one message to the next (receive thread).
    MarketQuoteSlate m_quoteSlate;

public:
    // The dispatcher's table: the first row whose code the received code selects handles it.
    static constexpr CommandRow<CMarketApiImp> kCommands[] = {
        {OrvikCode::LOGINHK1, &CMarketApiImp::OnCommandLoginHK},
        {OrvikCode::LOGIN002, &CMarketApiImp::OnServerKitOut},
        {OrvikCode::HEARTBIT, &CMarketApiImp::OnCommandHeartBeat},
        {OrvikCode::MARKET01, &CMarketApiImp::OnCommandMarketData},
        {OrvikCode::TradeDate, &CMarketApiImp::OnCommandTradeDate},
        {OrvikCode::BrokerData, &CMarketApiImp::OnCommandBrokerData},
        {OrvikCode::ReplySendKey, &CMarketApiImp::OnCommandReplySendKey},
        {OrvikCode::ReplyPublicKey, &CMarketApiImp::OnCommandReplyPublicKey},
    };
};

static_assert(EveryRowHasACode(CMarketApiImp::kCommands), "every market row has a command code");
