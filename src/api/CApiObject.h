#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "api/AnswerDelivery.h"
#include "api/CSharedText.h"
#include "api/CStoredLogin.h"
#include "foundation/CDynBuffer.h"
#include "foundation/ErrorCatalogue.h"
#include "foundation/HP.h"
#include "foundation/LibraryVersion.h"
#include "foundation/SystemInfo.h"
#include "secure/CCipherLayer.h"
#include "secure/CHeadParser.h"
#include "secure/CRecord.h"
#include "secure/CRecordStore.h"
#include "secure/MessageCut.h"
#include "secure/NetInfo.h"
#include "secure/OrvikCode.h"

// Which body items and head fields of a sent message the log copy shows as "******".
struct LogMask {
    uint64_t bodyItems = 0;     // bit i: body item i
    bool onlyNonEmpty = false;  // mask only the items (and head fields) that are not empty
    uint16_t headFields = 0;    // bit i: head field i
};

// The decimal text of a request id (or any int) for a head field.
struct IntText {
    explicit IntText(int value) { m_nLength = std::snprintf(m_szText, sizeof m_szText, "%d", value); }
    std::string_view View() const { return std::string_view(m_szText, static_cast<size_t>(m_nLength)); }
    char m_szText[16];
    int m_nLength;
};

// What the three API objects share: the composition of the public class (primary base) with the
// cipher and socket layers, the lifecycle (Init, Release), the connection events, the kick-out and
// key-exchange answers, the dispatcher's table lookup and the request send path. The kinds add
// their operations, dispatch tables and handlers.
template <class TPublic, class TSpi, class TRspInfo>
class CApiObject : public TPublic, public CCipherLayer {
public:
    static constexpr int64_t kHeadBufferSize = 16384;
    static constexpr int64_t kBodyBufferSize = 4194304;
    static constexpr int64_t kUnzipBufferSize = 8388608;

    bool Init() override {
        RecordActionLog("开始初始化系统");
        if (ReceiveThreadStarted()) {  // a second Init on a running object starts nothing
            RecordActionLog("重复初始化被忽略");
            return false;
        }
        RecordActionLog("创建解析缓冲区");
        if (!AllocateParseBuffers()) return false;
        RecordActionLog("创建异步套接字");
        return CreateInstance();
    }

    // Internal entry for the test suites and benchmarks (not exported, not in the public header):
    // allocates the parse and receive buffers as Init does but starts no receive thread, so that
    // ReceiveForTest can feed the receive pipeline on the caller's thread.
    bool InitForTest() { return AllocateParseBuffers() && AllocateReceiveBuffer(); }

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
    CApiObject(const ErrorMap& catalogue, const char* heartbeat) : m_catalogue(catalogue), m_pHeartBeat(heartbeat) {}
    ~CApiObject() override = default;

    // Factory steps: log switch, file and folder (with the folder fallbacks), the folder line on
    // standard output, today's log file, the version and operating-system lines.
    void SetUpLog(bool writeLog, const char* logFile, const char* logDir, bool useFolder, const char* kindWord) {
        std::string folder;
        if (useFolder) {
            folder = logDir != nullptr ? logDir : "";
            if (CreatLogDir(folder) != 0) {
                std::string dotted = "./" + folder;
                if (CreatLogDir(dotted) == 0)
                    folder = dotted;
                else
                    folder.clear();
            }
            if (!folder.empty())
                std::cout << "Log store dir: " << folder << "\n" << std::flush;
            else
                std::cout << "Log store default dir: ./CoreLog\n" << std::flush;
        }
        SetLogTarget(writeLog, logFile != nullptr ? logFile : "", folder);
        SwitchLogFolder();
        RecordApiVersion(kindWord);
        RecordActionLog(GetOSVersion());
    }

    // Heartbeat timeout clamped to [minimum, 86400]; with the reply check on or off.
    void SetHeartBeat(int seconds, int64_t minimum, bool check) {
        int64_t value = seconds;
        if (value < minimum) value = minimum;
        if (value > 86400) value = 86400;
        SetHeartBeatSettings(value, check);
    }

    // Calls f(sink) when a sink is registered; events are dropped otherwise.
    template <class F>
    void Raise(F&& f) {
        if (TSpi* spi = m_pSpi.load(std::memory_order_acquire)) f(*spi);
    }

    MessageContext Context() { return MessageContext{m_bufHead, m_bufBody, m_bufUnzip, m_catalogue, m_recordStore}; }

    // Cuts the message into code, head and body and runs the handler of the first table row whose
    // code the received code selects. Row: { const char* code; void (Derived::*handler)(); }.
    template <class Derived, class Row, size_t K>
    void Dispatch(Derived* self, unsigned char* message, long length, const Row (&table)[K]) {
        std::string_view code;
        if (!CutMessage(message, length, &code, m_bufHead, m_bufBody)) return;
        const Row* row = FindCommand(table, code);
        if (row != nullptr && row->handler != nullptr) (self->*(row->handler))();
    }

    // ---- connection events ----
    void OnSocketConnect() override {
        RecordLinkLog("连接服务器成功");
        Raise([](TSpi& spi) { spi.OnConnect(); });
    }

    void OnSocketDisconnect() override {
        const int code = static_cast<int>(ErrorCode());
        char text[256];
        std::snprintf(text, sizeof text, "与服务器断开，操作系统=%s，Quintara错误码=%d，套接字错误码=%d", "Linux", code,
                      static_cast<int>(SocketErrno()));
        RecordActionLog(text);
        Raise([code](TSpi& spi) { spi.OnDisconnect(code); });
    }

    void OnSocketHeartBeat(long long seconds) override {
        Raise([seconds](TSpi& spi) { spi.OnHeartBeat(seconds); });
    }

    void OnSendHeartBeat() override { SendCommand(std::string_view(m_pHeartBeat), std::string_view()); }

    void OnDeferredRelease() override { FinishRelease(); }

    // ---- answers every kind handles the same way ----
    // "LOGIN002": the account logged in elsewhere.
    void HandleKickOut() {
        CHeadParser<TRspInfo> head(m_bufHead);
        HP::SafeCopy(head.m_rspInfo.ErrorMsg, sizeof head.m_rspInfo.ErrorMsg,
                     "此账号在别处登录，当前连接强制退出！！！");
        RaiseKickOut(&head.m_rspInfo, head.m_iRequestId);
    }

    // "REPLY_PUBLIC_KEY": answer the server's RSA key with a session key.
    void HandleReplyPublicKey() {
        CHeadParser<TRspInfo> head(m_bufHead);
        TRspInfo& info = head.m_rspInfo;
        if (info.ErrorID != 0) {
            ResolveHeadError(head, m_catalogue);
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
    void HandleReplySendKey() {
        CHeadParser<TRspInfo> head(m_bufHead);
        TRspInfo& info = head.m_rspInfo;
        if (info.ErrorID == 0) {
            SendLoginAfterKeyExchange(head.m_iRequestId);
            return;
        }
        ResolveHeadError(head, m_catalogue);
        const int requestId = head.m_iRequestId;
        Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
    }

    // An answer with records to `callback`, in the common delivery pattern.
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

    // A trading login answer. Every answer marks the login as answered. A rejection reaches the
    // login result; a verification demand in any record (item `verifyItem` "1") gives only
    // OnRspNeedVerify, with the questions flag from item `answerItem`, and changes nothing; otherwise
    // the account of the last record is kept, the result comes first, then one call per record.
    // An unreadable body is not reported: the login then simply carries no records.
    template <class TRecord, class TData>
    void DeliverLogin(size_t verifyItem, size_t answerItem, const FieldTable& record,
                      void (TSpi::*infoCallback)(TData*, TRspInfo*, int, bool)) {
        MarkLoginAnswered();
        CHeadParser<TRspInfo> head(m_bufHead);
        TRspInfo& info = head.m_rspInfo;
        const int requestId = head.m_iRequestId;
        if (info.ErrorID != 0) {
            ResolveHeadError(head, m_catalogue);
            Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
            return;
        }
        CBodyParser<TRecord> body(m_bufBody, m_bufUnzip, head.m_bCompressed, true, m_recordStore);
        const auto& records = body.m_vecRecords;
        bool verify = false;
        bool questionsSet = false;
        for (const auto& r : records) {
            verify = verify || r.m_item[verifyItem] == VerfityStep::Must;
            questionsSet = questionsSet || r.m_item[answerItem] == SetAnswerStep::Have;
        }
        if (verify) {
            Raise([&](TSpi& spi) { spi.OnRspNeedVerify(true, questionsSet); });
            return;
        }
        if (!records.empty()) m_strAccount.Set(records.back().m_item[0]);
        Raise([&](TSpi& spi) { spi.OnRspUserLogin(&info, requestId, false); });
        TData data;
        for (size_t i = 0; i < records.size(); ++i) {
            std::memset(&data, 0, sizeof data);
            FillFields(&data, record, records[i].m_item, records[i].m_nCount, &head.m_info);
            const bool last = i + 1 == records.size();
            Raise([&](TSpi& spi) { (spi.*infoCallback)(&data, &info, requestId, last); });
        }
    }

    virtual void RaiseKickOut(TRspInfo* info, int requestId) = 0;
    virtual void SendLoginAfterKeyExchange(int requestId) = 0;

    // ---- requests ----
    // SendMessage's result for a message that was not sent because it holds "FORCE_LOGOUT": the
    // server echoes request texts, and the echo would end the receive thread as a forced logout.
    static constexpr int kRefusedForcedLogout = -2;

    // The 1/0 result of a request from the send result, with the reason in errorMsg.
    static int SendResult(int sent, char* errorMsg) {
        if (sent > 0) return 1;
        const char* reason = "发送数据失败.";
        if (sent == 0) reason = "网络连接断开.";
        if (sent == kRefusedForcedLogout) reason = kForcedLogoutRefusal;
        HP::SafeStrcpy(errorMsg, 256, reason);
        return 0;
    }
    static int Refuse(char* errorMsg, const char* reason) {
        HP::SafeStrcpy(errorMsg, 256, reason);
        return 0;
    }

    // Serialises head and body record (body may be null), sends the message through the cipher
    // layer and returns its send result (> 0 sent), or kRefusedForcedLogout without sending. The
    // log copy masks the items and head fields `mask` names.
    template <class TRecord>
    int SendMessage(NetInfo& head, const TRecord* body, const LogMask& mask = LogMask{}) {
        char bodyText[kMessageCapacity];
        char message[kMessageCapacity];
        size_t bodyLength = 0;
        if (body != nullptr) {
            bodyLength = body->WriteTo(bodyText, sizeof bodyText);
            if (bodyLength >= sizeof bodyText) return -1;
        }
        head.m_strBody = std::string_view(bodyText, bodyLength);
        const size_t length = head.WriteTo(message, sizeof message);
        if (length >= sizeof message) return -1;
        if (HoldsForcedLogout(std::string_view(message, length))) return kRefusedForcedLogout;
        if ((body == nullptr || mask.bodyItems == 0) && mask.headFields == 0)
            return SendCommand(std::string_view(message, length), std::string_view());
        if (!LogEnabled()) return SendCommand(std::string_view(message, length), std::string_view());
        const auto hidden = [&mask](std::string_view text) { return !mask.onlyNonEmpty || !text.empty(); };
        NetInfo maskedHead = head;
        for (size_t i = 0; i < 11; ++i) {
            if ((mask.headFields >> i & 1u) != 0 && hidden(maskedHead.m_strField[i]))
                maskedHead.m_strField[i] = OrvikCode::PasswdShow;
        }
        char maskedBody[kMessageCapacity];
        size_t maskedLength = bodyLength;
        if (body != nullptr && mask.bodyItems != 0) {
            TRecord masked = *body;
            for (size_t i = 0; i < TRecord::kFields && i < 64; ++i) {
                if ((mask.bodyItems >> i & 1u) != 0 && hidden(masked.m_item[i])) masked.m_item[i] = OrvikCode::PasswdShow;
            }
            maskedLength = masked.WriteTo(maskedBody, sizeof maskedBody);
            maskedHead.m_strBody = std::string_view(maskedBody, maskedLength < sizeof maskedBody ? maskedLength : 0);
        }
        char logText[kMessageCapacity];
        size_t logLength = maskedHead.WriteTo(logText, sizeof logText);
        if (logLength >= sizeof logText) logLength = 0;
        return SendCommand(std::string_view(message, length), std::string_view(logText, logLength));
    }

    // Whether a request's text holds "FORCE_LOGOUT" (it is then refused: see kRefusedForcedLogout).
    static bool HoldsForcedLogout(std::string_view text) {
        return text.find(CAsynSocket::kForcedLogout) != std::string_view::npos;
    }
    static constexpr const char* kForcedLogoutRefusal =
        "请求中含有 FORCE_LOGOUT，服务器回显时会被当作强制退出，未发送.";

    int SendMessage(NetInfo& head) { return SendMessage<NoRecord>(head, nullptr); }

    // A trading login ("LOGINHK1" or "LOGIN001"): software name and version in head fields 1 and 2,
    // "A" in 3, the author code in 4, the kind in 8; the body is user, password, kind, extra info and
    // computer name, the password shown as "******" in the log.
    int SendLoginMessage(const LoginValues& v, int requestId, const char* code, const char* kind) {
        IntText id(requestId);
        NetInfo head;
        head.m_strField[0] = code;
        head.m_strField[1] = v.softwareName;
        head.m_strField[2] = v.softwareVersion;
        head.m_strField[3] = ApiType::SdkApi;
        head.m_strField[4] = v.authorCode;
        head.m_strField[8] = kind;
        head.m_strField[10] = id.View();
        CRecord<5, 1> body;
        body.m_item[0] = v.userId;
        body.m_item[1] = v.userPwd;
        body.m_item[2] = kind;
        body.m_item[3] = v.extraInfo;
        body.m_item[4] = v.computerName;
        return SendMessage(head, &body, LogMask{uint64_t{1} << 1, false});
    }

    std::string m_strUserId;
    std::string m_strUserPwd;
    CSharedText m_strAccount;
    std::string m_strBrokerId;
    CDynBuffer m_bufHead;
    CDynBuffer m_bufBody;
    CDynBuffer m_bufUnzip;
    CRecordStore m_recordStore;  // the records of the message being handled
    std::atomic<TSpi*> m_pSpi{nullptr};

private:
    static constexpr size_t kMessageCapacity = 32768;
    struct NoRecord {
        static constexpr size_t kFields = 0;
        std::string_view m_item[1];
        size_t WriteTo(char*, size_t) const { return 0; }
    };

    bool AllocateParseBuffers() {
        if (m_bufHead.Allocate(kHeadBufferSize) && m_bufBody.Allocate(kBodyBufferSize) &&
            m_bufUnzip.Allocate(kUnzipBufferSize))
            return true;
        m_bufHead.Destroy();
        m_bufBody.Destroy();
        m_bufUnzip.Destroy();
        return false;
    }

    void FinishRelease() {
        ReleaseSocketState();
        RecordActionLog("销毁异步套接字");
        RecordActionLog("销毁解析缓冲区");
        m_bufHead.Destroy();
        m_bufBody.Destroy();
        m_bufUnzip.Destroy();
        RecordActionLog("删除对象");
        delete this;
    }

    const ErrorMap& m_catalogue;
    const char* m_pHeartBeat;
};
