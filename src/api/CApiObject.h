#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "api/AnswerDelivery.h"
#include "api/CApiCore.h"
#include "api/CommandTable.h"
#include "foundation/HP.h"
#include "secure/CHeadParser.h"
#include "secure/MessageCut.h"

// An API object of one kind: the kind's public class (primary base) in front of CApiCore and the
// cipher and socket layers. This template holds what depends on the kind's public class, event
// interface and response info: the lifecycle operations of the public class, the registered event
// sink and the events raised on it, the dispatcher's table lookup, the answers every kind handles
// alike (heartbeat answer, kick-out, key exchange) and the adapters that deliver an answer to a
// callback of the event interface.
template <class TPublic, class TSpi, class TRspInfo>
class CApiObject : public TPublic, public CApiCore {
public:
    bool Init() override { return StartObject(); }

    void Release() override {
        if (!StopReceiveThread()) {
            // Called from an event handler on the receive thread: no further event reaches the
            // application, and the receive thread finishes the release when the handler returns.
            m_pSpi.store(nullptr, std::memory_order_release);
            return;
        }
        FinishRelease();
    }

    void RegisterSpi(TSpi* spi) override { m_pSpi.store(spi, std::memory_order_release); }

    void RegisterNameServer(const char* address) override {
        RegisterServer(std::string(address != nullptr ? address : ""));
    }

protected:
    CApiObject(const Platform& platform, const ErrorMap& catalogue, const char* heartBeat)
        : CApiCore(platform, catalogue, heartBeat) {}
    ~CApiObject() override = default;

    // Calls f(sink) when a sink is registered; events are dropped otherwise.
    template <class F>
    void Raise(F&& f) {
        if (TSpi* spi = m_pSpi.load(std::memory_order_acquire)) f(*spi);
    }

    // Cuts the message into code, head and body and runs the handler of the first row of `table`
    // that the received code selects; a code no row selects is dropped.
    template <class TApi, size_t K>
    static void Dispatch(TApi& api, unsigned char* message, long length, const CommandRow<TApi> (&table)[K]) {
        std::string_view code;
        if (!CutMessage(message, length, &code, api.m_bufHead, api.m_bufBody)) return;
        if (const CommandRow<TApi>* row = FindCommand(table, code)) (api.*(row->handler))();
    }

    // ---- connection events ----
    void OnSocketConnect() override {
        RecordLinkLog("连接服务器成功");
        Raise([](TSpi& spi) { spi.OnConnect(); });
    }

    void OnSocketDisconnect() override {
        const int code = RecordDisconnect();
        Raise([code](TSpi& spi) { spi.OnDisconnect(code); });
    }

    void OnSocketHeartBeat(long long seconds) override {
        Raise([seconds](TSpi& spi) { spi.OnHeartBeat(seconds); });
    }

    // ---- answers every kind handles the same way ----
    // "TEST0001", the heartbeat answer: nothing to do (its arrival already counted as data).
    void OnCommandHeartBeat() {}

    // "LOGIN002": the account logged in elsewhere.
    void OnServerKitOut() {
        CHeadParser<TRspInfo> head(m_bufHead);
        HP::SafeCopy(head.m_rspInfo.ErrorMsg, sizeof head.m_rspInfo.ErrorMsg,
                     "此账号在别处登录，当前连接强制退出！！！");
        RaiseKickOut(&head.m_rspInfo, head.m_iRequestId);
    }

    // "REPLY_PUBLIC_KEY": answer the server's RSA key with a session key.
    void OnCommandReplyPublicKey() {
        CHeadParser<TRspInfo> head(m_bufHead);
        TRspInfo& info = head.m_rspInfo;
        if (info.ErrorID != 0) {
            ResolveHeadError(head, Catalogue());
        } else {
            std::string error;
            if (SendAesKey(std::string(head.m_info.m_strField[1]), std::string(head.m_info.m_strField[2]), error,
                           head.m_iRequestId))
                return;
            info.ErrorID = 90005;
            HP::SafeCopy(info.ErrorMsg, sizeof info.ErrorMsg, error);
        }
        const int requestId = head.m_iRequestId;
        Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
    }

    // "REPLY_SEND_KEY": the server holds the session key; the kind sends its login encrypted.
    void OnCommandReplySendKey() {
        CHeadParser<TRspInfo> head(m_bufHead);
        TRspInfo& info = head.m_rspInfo;
        if (info.ErrorID == 0) {
            SendLoginAfterKeyExchange(head.m_iRequestId);
            return;
        }
        ResolveHeadError(head, Catalogue());
        const int requestId = head.m_iRequestId;
        Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
    }

    // The kick-out event of the kind, and the login it sends once a key exchange has completed.
    virtual void RaiseKickOut(TRspInfo* info, int requestId) = 0;
    virtual void SendLoginAfterKeyExchange(int requestId) = 0;

    // ---- delivery to the event interface ----
    // An answer with records of type TRecord to `callback`, in the common delivery pattern.
    template <class TRecord, class TData>
    void DeliverTo(const DataRules& rules, void (TSpi::*callback)(TData*, TRspInfo*, int, bool)) {
        DeliverData<TRecord, TData, TRspInfo>(Context(), rules, [&](TData* data, TRspInfo* info, int id, bool last) {
            Raise([&](TSpi& spi) { (spi.*callback)(data, info, id, last); });
        });
    }

    // A status-only answer to `callback` (IsLast true).
    void StatusTo(void (TSpi::*callback)(TRspInfo*, int, bool)) {
        DeliverStatus<TRspInfo>(Context(), [&](TRspInfo* info, int id, bool last) {
            Raise([&](TSpi& spi) { (spi.*callback)(info, id, last); });
        });
    }

    std::atomic<TSpi*> m_pSpi{nullptr};
};
