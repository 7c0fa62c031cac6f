/// @file QuintaraMarketApi.h
/// Real-time market data: CMarketApi and its event interface IMarketEvent.
///
/// The quote items are passed through as texts; their meaning is the server's. The meanings on
/// quintara-sim are noted where it uses them (share/doc/quintara/quintara-sim.md, "Field map").
#ifndef QUINTARA_MARKET_API_H
#define QUINTARA_MARKET_API_H

#include "QuintaraDefine.h"

/// Number of contract entries of one subscription request.
#define QUINTARA_MAX_SUBSCRIBE_CONTRACTS 20

namespace Quintara {

/// Response info of every market answer: ErrorID 0 means success; otherwise ErrorMsg holds the text.
struct CMarketRspInfoField {
    /// 0 on success; otherwise a server code of the market catalogue or a library code 90001 to 90006 (named in
    /// QuintaraErrors.h).
    int ErrorID;
    char ErrorMsg[256];  ///< Empty on success; otherwise the Chinese text of ErrorID (QuintaraErrors.h has English).
};

/// ReqUserLogin: UserId, UserPwd and BrokerIDForMarketPrice are required; Reserved1 to Reserved6 are
/// neither read nor written. ErrorMsg receives the reason when the request returns 0.
struct CMarketReqUserLoginField {
    char UserId[256];  ///< The user id.
    char UserPwd[256];  ///< The password.
    char Reserved1[256];  ///< Not read by the library.
    char Reserved2[256];  ///< Not read by the library.
    char Reserved3[256];  ///< Not read by the library.
    char Reserved4[256];  ///< Not read by the library.
    char Reserved5[256];  ///< Not read by the library.
    char Reserved6[256];  ///< Not read by the library.
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
    char BrokerIDForMarketPrice[256];  ///< Id of the market-data broker the user belongs to (required).
};

/// ReqMarketData: MarketType 'S' stock or 'D' derivatives; SubscribeAction '1' add, '2' add with the
/// "T" marker, '3' remove, '4' remove all; ContractCount entries of Contracts are used (at most 20),
/// each "contract,exchange" (a comma is required).
struct CMarketReqMarketDataField {
    char MarketType;  ///< 'S' stock quotes, 'D' derivatives quotes.
    char SubscribeAction;  ///< '1' add, '2' add with the "T" marker, '3' remove, '4' remove all.
    int ContractCount;  ///< Number of entries of Contracts used (at most 20).
    /// Entries "contract,exchange" as the server expects them (a comma is required; quintara-sim: "EXCHANGE,CODE").
    char Contracts[QUINTARA_MAX_SUBSCRIBE_CONTRACTS][256];
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};

/// ReqBrokerData: BrokerKey is sent unchanged.
struct CMarketReqBrokerDataField {
    char BrokerKey[256];  ///< What broker data to ask for, sent unchanged (quintara-sim: "EXCHANGE,CODE").
    char ErrorMsg[256];  ///< Written by the library with the reason when the request returns 0; untouched otherwise.
};

/// OnRspMarketData: one quote, valid only during the call. The record's items (counted from 0,
/// separated by '@') are copied as texts of at most 255 bytes; members the record does not fill are
/// empty. The last character of the record decides its shape, which RecordType holds:
/// - a full quote (any other last character, at least 32 items);
/// - 'Y', a partial update of at least 6 items;
/// - 'M', a partial update of at least 5 items.
///
/// In a full quote whose item 12 splits at ',' into at least 21 parts, part 0 goes to Item12 and
/// parts 1 to 20 form five levels of four values, stored column by column in the Depth members.
/// Each member says where it comes from; the meanings are the server's (those of quintara-sim noted).
///
/// The struct is the library's and is read-only: the library keeps it from one quote to the next
/// and rewrites only what changes. Copy what you keep or want to change.
struct CMarketMarketDataField {
    char Item00[256];  ///< From full quote: item 0; 'Y': item 0; 'M': item 0. On quintara-sim: exchange.
    char Item01[256];  ///< From full quote: item 1; 'Y': item 1; 'M': item 1. On quintara-sim: contract code.
    char Item02[256];  ///< From full quote: item 2. On quintara-sim: name (full quote).
    char Item03[256];  ///< From full quote: item 3. On quintara-sim: currency (full quote).
    /// From full quote: item 4. On quintara-sim: previous close.
    char Item04[256];
    char Item05[256];  ///< From full quote: item 5. On quintara-sim: open (full quote).
    char Item06[256];  ///< From full quote: item 6; 'Y': item 2. On quintara-sim: last price.
    char Item07[256];  ///< From full quote: item 7; 'Y': item 3. On quintara-sim: last volume.
    char Item08[256];  ///< From full quote: item 8. On quintara-sim: high (full quote).
    char Item09[256];  ///< From full quote: item 9. On quintara-sim: low (full quote).
    /// From full quote: item 10. On quintara-sim: total volume.
    char Item10[256];
    char Item11[256];  ///< From full quote: item 11. On quintara-sim: turnover (full quote).
    /// From full quote: item 12, or its part 0 when it holds the depth. On quintara-sim: depth level count.
    char Item12[256];
    /// From full quote: item 13; 'Y': item 5. On quintara-sim: best bid.
    char Item13[256];
    /// From full quote: item 14; 'Y': item 4. On quintara-sim: best ask.
    char Item14[256];
    char Item15[256];  ///< From full quote: item 15. On quintara-sim: change (full quote).
    /// From full quote: item 16. On quintara-sim: change in percent.
    char Item16[256];
    char Item17[256];  ///< From full quote: item 17. On quintara-sim: tick size (full quote).
    /// From full quote: item 18. On quintara-sim: lot size or multiplier.
    char Item18[256];
    /// From full quote: item 19. On quintara-sim: time HH:MM:SS.
    char Item19[256];
    /// From full quote: item 20. On quintara-sim: date YYYYMMDD.
    char Item20[256];
    /// From full quote: item 21. On quintara-sim: sequence number.
    char Item21[256];
    char Item22[256];  ///< From full quote: item 22.
    char Item23[256];  ///< From full quote: item 23.
    char Item24[256];  ///< From full quote: item 24.
    char Item25[256];  ///< From full quote: item 25.
    char Item26[256];  ///< From full quote: item 26.
    char Item27[256];  ///< From full quote: item 27.
    char Item28[256];  ///< From full quote: item 28.
    char Item29[256];  ///< From full quote: item 29.
    char Item30[256];  ///< From full quote: item 30.
    char Item31[256];  ///< From full quote: item 31.
    char Item32[256];  ///< From full quote: item 32 if present.
    char Item33[256];  ///< From full quote: item 33 if present.
    char Item34[256];  ///< From full quote: item 34 if present.
    char Item35[256];  ///< From full quote: item 35 if present.
    char Item36[256];  ///< From 'M': item 3. On quintara-sim: time (M update).
    char Item37[256];  ///< From 'M': item 2. On quintara-sim: trading status.
    char Item38[256];  ///< Never filled.
    char DepthA1[256];  ///< Full quote depth, level 1: part 1 of item 12 (quintara-sim: bid price).
    char DepthA2[256];  ///< Full quote depth, level 2: part 5 of item 12 (quintara-sim: bid price).
    char DepthA3[256];  ///< Full quote depth, level 3: part 9 of item 12 (quintara-sim: bid price).
    char DepthA4[256];  ///< Full quote depth, level 4: part 13 of item 12 (quintara-sim: bid price).
    char DepthA5[256];  ///< Full quote depth, level 5: part 17 of item 12 (quintara-sim: bid price).
    char DepthB1[256];  ///< Full quote depth, level 1: part 2 of item 12 (quintara-sim: bid volume).
    char DepthB2[256];  ///< Full quote depth, level 2: part 6 of item 12 (quintara-sim: bid volume).
    char DepthB3[256];  ///< Full quote depth, level 3: part 10 of item 12 (quintara-sim: bid volume).
    char DepthB4[256];  ///< Full quote depth, level 4: part 14 of item 12 (quintara-sim: bid volume).
    char DepthB5[256];  ///< Full quote depth, level 5: part 18 of item 12 (quintara-sim: bid volume).
    char DepthC1[256];  ///< Full quote depth, level 1: part 3 of item 12 (quintara-sim: ask price).
    char DepthC2[256];  ///< Full quote depth, level 2: part 7 of item 12 (quintara-sim: ask price).
    char DepthC3[256];  ///< Full quote depth, level 3: part 11 of item 12 (quintara-sim: ask price).
    char DepthC4[256];  ///< Full quote depth, level 4: part 15 of item 12 (quintara-sim: ask price).
    char DepthC5[256];  ///< Full quote depth, level 5: part 19 of item 12 (quintara-sim: ask price).
    char DepthD1[256];  ///< Full quote depth, level 1: part 4 of item 12 (quintara-sim: ask volume).
    char DepthD2[256];  ///< Full quote depth, level 2: part 8 of item 12 (quintara-sim: ask volume).
    char DepthD3[256];  ///< Full quote depth, level 3: part 12 of item 12 (quintara-sim: ask volume).
    char DepthD4[256];  ///< Full quote depth, level 4: part 16 of item 12 (quintara-sim: ask volume).
    char DepthD5[256];  ///< Full quote depth, level 5: part 20 of item 12 (quintara-sim: ask volume).
    /// From full quote: item 36 (records of at least 40 items); 'Y': item 6 (updates of at least 10 items). On
    /// quintara-sim: total volume (Y update).
    char Item59[256];
    /// From full quote: item 37 (records of at least 40 items); 'Y': item 7 (updates of at least 10 items). On
    /// quintara-sim: turnover (Y update).
    char Item60[256];
    /// From full quote: item 38 (records of at least 40 items); 'Y': item 8 (updates of at least 10 items). On
    /// quintara-sim: high (Y update).
    char Item61[256];
    /// From full quote: item 39 (records of at least 40 items); 'Y': item 9 (updates of at least 10 items). On
    /// quintara-sim: low (Y update).
    char Item62[256];
    char RecordType[256];  ///< Record type: 'F' full quote, 'Y' or 'M' update (the record's last item).
    char Item64[256];  ///< From 'Y': item 7 (updates of exactly 9 items).
    char Item65[256];  ///< From full quote: item 40 (records of at least 42 items).
};

/// OnRspBrokerData: the broker text, at most 4095 bytes.
struct CMarketBrokerDataField {
    char BrokerData[4096];  ///< The broker text, at most 4095 bytes.
};

/// OnPushTradeDate: the text before and after the first ':' of the record.
struct CMarketTradeDateField {
    char Key[256];  ///< The text before the first ":" of the record (quintara-sim: the exchange).
    char Value[256];  ///< The text after the first ":" (quintara-sim: the trade date YYYYMMDD).
};

// ---------------------------------------------------------------------------------------------
// Events of a market API object. Implement the callbacks you need (the others do nothing).
//
// Every callback runs on the library's receive thread, one after another; a slow callback delays
// every quote behind it. The pointers passed are valid only during the call. The library never
// deletes the sink; keep it alive until Release() has returned.
// ---------------------------------------------------------------------------------------------
/// Events of a market API object (register with RegisterSpi).
///
/// Every callback runs on the library's receive thread, one after another. A callback must return
/// quickly (it delays every message behind it) and must not block on the API object; a request that
/// pauses (CMarketApi::ReqMarketData) belongs on an application thread. The structs passed are valid
/// only during the call: copy what you keep. The library never deletes the sink; keep it alive until
/// Release() has returned. Implement the callbacks you need (the others do nothing).
class QUINTARA_API IMarketEvent {
public:
    /// A TCP connection to the server stands: log in (again) from here with ReqUserLogin. Subscribe
    /// again after the login answer, from an application thread: the library repeats nothing by itself
    /// after a reconnection, and ReqMarketData pauses the calling thread for 100 ms.
    ///
    /// May run before Init() has returned (the receive thread starts inside Init and connects at once):
    /// register the sink and set up everything it uses before calling Init.
    virtual void OnConnect() {}
    /// The connection was lost; the library reconnects by itself 10 seconds later (then OnConnect).
    /// `errorCode`: 4003 receive failed, 4004 peer closed, 4005 or 4006 send failed, 4007 wait failed,
    /// 4008 no login answer within 60 seconds, 0 heartbeats unanswered (QuintaraErrors.h, Errors::Library).
    virtual void OnDisconnect(int /*errorCode*/) {}
    /// A heartbeat was sent.
    /// `idleSeconds`: seconds without traffic before it.
    virtual void OnHeartBeat(long long /*idleSeconds*/) {}
    /// The body of every "MARKET01" quote message exactly as received (before any decompression), before
    /// it is parsed for OnRspMarketData. Valid only during the call. quintara-record stores these bodies.
    /// `body`: NUL-terminated text.
    virtual void OnRspRawMarketData(const char* /*body*/) {}
    /// Login result, and key-exchange failures.
    ///
    /// - Logged in and ready: ErrorID 0 with IsLast true (the login answer). Subscribe now, from an
    ///   application thread.
    /// - IsLast: true for the login answer (success or not), false for a failure of the key exchange
    ///   that comes before it.
    /// - requestId: the id given to ReqUserLogin, as the server echoes it.
    /// - Error: ErrorID the server's code with its catalogue text in ErrorMsg, or 90005 with the reason
    ///   when the key exchange failed.
    virtual void OnRspUserLogin(CMarketRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}
    /// A trade date, pushed by the server after the login.
    ///
    /// - IsLast: false on a delivered record; true only on the single call that reports an error or an
    ///   empty message (zero-filled struct).
    /// - requestId: the one in the message head (0 for pushes).
    /// - Error: ErrorID the server's code and ErrorMsg its catalogue text, or 90002 / 90004 for a body
    ///   that cannot be decompressed.
    virtual void OnPushTradeDate(CMarketTradeDateField* /*data*/, CMarketRspInfoField* /*rspInfo*/, int /*requestId*/,
                                 bool /*isLast*/) {}
    /// Broker data, the answer to ReqBrokerData ("B").
    ///
    /// - IsLast: false on a delivered record; true only on the single call that reports an error or an
    ///   empty message (zero-filled struct).
    /// - requestId: the one in the message head (the id of ReqBrokerData as echoed).
    /// - Error: ErrorID the server's code and ErrorMsg its catalogue text, or 90002 / 90004 for a body
    ///   that cannot be decompressed.
    virtual void OnRspBrokerData(CMarketBrokerDataField* /*data*/, CMarketRspInfoField* /*rspInfo*/, int /*requestId*/,
                                 bool /*isLast*/) {}
    /// A parsed quote: a full quote or a 'Y' or 'M' update (RecordType tells which), one call per "MARKET01"
    /// message, right after OnRspRawMarketData.
    ///
    /// - IsLast: false on a delivered quote (use it at once; no call with IsLast true follows). True only
    ///   on the single call that reports an error or a message without a quote (zero-filled struct).
    /// - requestId: the one in the message head (subscriptions send none: 0 on quintara-sim).
    /// - Error: a refused subscription arrives here as ErrorID the server's code with its catalogue text
    ///   (for example 10026 "订阅合约在交易所不存在.", an unknown contract), IsLast true.
    virtual void OnRspMarketData(CMarketMarketDataField* /*data*/, CMarketRspInfoField* /*rspInfo*/, int /*requestId*/,
                                 bool /*isLast*/) {}
    /// The account logged in elsewhere: ErrorMsg "此账号在别处登录，当前连接强制退出！！！", ErrorID usually
    /// 0 (the notice's head code), IsLast true, requestId the notice's (0). The connection stays open but is
    /// no longer logged in: log in again to go on.
    virtual void OnKickOut(CMarketRspInfoField* /*rspInfo*/, int /*requestId*/, bool /*isLast*/) {}

protected:
    /// Not deleted through this interface: the application owns its sink.
    ~IMarketEvent() {}
};

// ---------------------------------------------------------------------------------------------
// The market data API object. Create it with CreateMarketApi, register the sink and the server,
// call Init once, and end it with Release (never delete it). Requests may be called from any
// application thread; ReqBrokerData and ReqMarketData are refused before the market login.
// ---------------------------------------------------------------------------------------------
/// The market API object. Create it with CreateMarketApi, register the sink (RegisterSpi) and the server
/// (RegisterNameServer), call Init once, and end it with Release (never delete it).
///
/// Every Req... returns 1 when the message was handed to the connection and 0 when it was not (the
/// reason is then in the struct's ErrorMsg); answers arrive later on IMarketEvent. Req... operations
/// may be called from any application thread. ReqBrokerData and ReqMarketData are refused before the market login.
class QUINTARA_API CMarketApi {
public:
    /// New market API object; it logs into ./CoreLog/yyyymmdd.
    /// @param writeLog switches the log on or off for the object's life.
    /// @param logFile the log file name ("Any.log" when empty; null is treated as empty).
    ///
    /// Logging: with writeLog true the object writes one line for every message it sends or receives:
    /// the whole message plus a time stamp and a tag (passwords masked), flushed at once. That suits
    /// trading, but a quote stream turns into log traffic. Measured against quintara-sim: 318 bytes of
    /// log per full quote (a 266-byte record), 119 per 'Y' update; a full quote of 42 items with five
    /// depth levels makes about 400 bytes, some 20 MB/s at 50,000 quotes/s, each a write system call.
    /// Pass false for market data unless you are debugging. The log never fills its disk: below
    /// 256 MiB free on its file system it stops writing lines (saying so in the log and on standard
    /// error) until more than 320 MiB are free again.
    static CMarketApi* CreateMarketApi(bool writeLog, const char* logFile);
    /// The library version, "1.18.2.0".
    static const char* GetVersion();

protected:
    /// Declared first: the destructor takes the first two slots of the virtual table and the
    /// operations follow in the order below, which applications compiled against this interface depend
    /// on. The object is destroyed by Release(), never deleted through this pointer.
    virtual ~CMarketApi() {}

public:
    /// Allocates the parse buffers and starts the receive thread, which connects and keeps reconnecting
    /// (10 seconds after every loss). Call once, after RegisterSpi and RegisterNameServer:
    /// IMarketEvent::OnConnect may run before Init returns.
    /// @return false when the buffers cannot be allocated.
    virtual bool Init() = 0;
    /// Stops the receive thread, closes the connection and destroys the object (as CStockApi::Release).
    virtual void Release() = 0;
    /// Heartbeat settings. Call before Init.
    /// @param seconds without traffic before a heartbeat is sent, clamped to 5..86400 (default 86400).
    /// @param check count unanswered heartbeats and give the connection up at the third (default on).
    virtual void SetHeartBeatTimeout(int seconds, bool check) = 0;
    /// The event sink (not owned; keep it alive until Release has returned). Call before Init;
    /// events are dropped while none is registered.
    virtual void RegisterSpi(IMarketEvent* spi) = 0;
    /// Server address "tcp://a.b.c.d:port". Call before Init; the last one counts. Only a dotted
    /// IPv4 address is accepted: host names are not resolved (one gives 255.255.255.255, whose
    /// connections fail, and an error line in the log). The port is read as a decimal number and cut to
    /// 16 bits (70000 becomes 4464, also logged as an error). A text without "//" or without ':' after it
    /// leaves the earlier address in place.
    virtual void RegisterNameServer(const char* address) = 0;
    /// Starts the login: the key exchange, then the encrypted login; the answer arrives as
    /// IMarketEvent::OnRspUserLogin. Send it from OnConnect after every (re)connection.
    /// @param field UserId, UserPwd and BrokerIDForMarketPrice are required (ErrorMsg receives the reason of a
    /// refusal).
    /// @param requestId comes back in OnRspUserLogin as the server echoes it.
    /// @return 1 when the message was handed to the connection, 0 when not (reason in ErrorMsg).
    virtual int ReqUserLogin(CMarketReqUserLoginField* field, int requestId) = 0;
    /// Sends "BROKER"; the answer arrives as IMarketEvent::OnRspBrokerData. Refused before the login.
    /// @param field BrokerKey is sent unchanged (ErrorMsg receives the reason of a refusal).
    /// @param requestId comes back in the answer as the server echoes it.
    /// @return 1 when sent, 0 when not (reason in ErrorMsg; "尚未登录." before the login).
    virtual int ReqBrokerData(CMarketReqBrokerDataField* field, int requestId) = 0;
    /// Changes the subscription; quotes then arrive as IMarketEvent::OnRspRawMarketData and
    /// OnRspMarketData. The calling thread pauses 100 ms after the send: call it from an application
    /// thread, never from a callback (it would hold up every message behind it). The server keeps the
    /// subscription for the connection only: subscribe again after every new login answer.
    /// @param field the market type, the action and up to 20 entries (ErrorMsg receives the reason of a refusal).
    /// @param requestId not sent.
    /// @return 1 when sent, 0 when not ("尚未登录." before the login, a malformed entry, no permission).
    virtual int ReqMarketData(CMarketReqMarketDataField* field, int requestId) = 0;

};

}  // namespace Quintara

#endif  // QUINTARA_MARKET_API_H
