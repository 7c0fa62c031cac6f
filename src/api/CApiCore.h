#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "api/AnswerDelivery.h"
#include "api/LogMask.h"
#include "foundation/CDynBuffer.h"
#include "foundation/ErrorCatalogue.h"
#include "secure/CCipherLayer.h"
#include "secure/CRecordStore.h"
#include "secure/NetInfo.h"

// The decimal text of a request id (or any int) for a head field.
struct IntText {
    explicit IntText(int value) { m_nLength = std::snprintf(m_szText, sizeof m_szText, "%d", value); }
    std::string_view View() const { return std::string_view(m_szText, static_cast<size_t>(m_nLength)); }
    char m_szText[16];
    int m_nLength;
};

// What every API object does the same way whatever its kind, beneath the kind's public class
// (CApiObject puts that in front): the parse buffers and the record store of the message being
// handled, the factory's log set-up, the heartbeat settings and message, Init's and Release's
// steps, and the request send path with its masked log copy.
//
// Threads: requests (SendMessage and the helpers) run on application threads; the parse buffers
// and the record store belong to the receive thread (or to the caller of ReceiveForTest).
class CApiCore : public CCipherLayer {
public:
    static constexpr int64_t kHeadBufferSize = 16384;
    static constexpr int64_t kBodyBufferSize = 4194304;
    static constexpr int64_t kUnzipBufferSize = 8388608;

    // Internal entry for the test suites and benchmarks (not exported, not in the public header):
    // allocates the parse and receive buffers as Init does but starts no receive thread, so that
    // ReceiveForTest can feed the receive pipeline on the caller's thread.
    bool InitForTest();

protected:
    CApiCore(const Platform& platform, const ErrorMap& catalogue, const char* heartBeat);
    ~CApiCore() override;

    // Init: the parse buffers, then the receive thread. False (nothing started) on a second Init or
    // when a buffer cannot be allocated.
    bool StartObject();
    // The end of Release once the receive thread has stopped: buffers freed, logged, object deleted.
    void FinishRelease();
    void OnDeferredRelease() override;

    // Factory steps: log switch, file and folder (with the folder fallbacks), the folder line on
    // standard output, today's log file, the version and operating-system lines. Without
    // `useFolder` (market) the object logs into the default folder and prints nothing.
    void SetUpLog(bool writeLog, const char* logFile, const char* logDir, bool useFolder, const char* kindWord);
    // Heartbeat timeout clamped to [minimum, 86400], with the reply check on or off.
    void SetHeartBeat(int seconds, int64_t minimum, bool check);
    void OnSendHeartBeat() override;
    // The log line of a lost connection; returns the error code to report.
    int RecordDisconnect();

    MessageContext Context() { return MessageContext{m_bufHead, m_bufBody, m_bufUnzip, m_catalogue, m_recordStore}; }
    const ErrorMap& Catalogue() const { return m_catalogue; }

    // ---- requests ----
    // SendMessage's result for a message that was not sent because it holds "FORCE_LOGOUT": the
    // server echoes request texts, and the echo would end the receive thread as a forced logout.
    static constexpr int kRefusedForcedLogout = -2;
    static constexpr const char* kForcedLogoutRefusal =
        "请求中含有 FORCE_LOGOUT，服务器回显时会被当作强制退出，未发送.";

    // The 1/0 result of a request from the send result, with the reason in errorMsg.
    static int SendResult(int sent, char* errorMsg);
    // 0, with `reason` in errorMsg.
    static int Refuse(char* errorMsg, const char* reason);
    // Whether a request's text holds "FORCE_LOGOUT" (it is then refused: see kRefusedForcedLogout).
    static bool HoldsForcedLogout(std::string_view text);

    // Writes the head and the body items (`items` null: no body), sends the message through the
    // cipher layer and returns its send result (> 0 sent), or kRefusedForcedLogout without sending.
    // The log copy masks what `mask` names; it is built only when the log is on.
    int SendMessage(NetInfo& head, const std::string_view* items, size_t count, const LogMask& mask);
    int SendMessage(NetInfo& head) { return SendMessage(head, nullptr, 0, LogMask{}); }
    // A message a request wrote itself at frame.Payload() (`length` bytes, below
    // OutFrame::kPayloadRoom), with nothing to mask: sent as SendMessage sends a message.
    int SendWritten(OutFrame& frame, size_t length);
    template <class TRecord>
    int SendMessage(NetInfo& head, const TRecord& body, const LogMask& mask = LogMask{}) {
        static_assert(TRecord::kFields <= 64, "a log mask has one bit per item");
        return SendMessage(head, body.m_item, TRecord::kFields, mask);
    }

    CDynBuffer m_bufHead;
    CDynBuffer m_bufBody;
    CDynBuffer m_bufUnzip;
    CRecordStore m_recordStore;

private:
    bool AllocateParseBuffers();
    void DestroyParseBuffers();

    const ErrorMap& m_catalogue;
    const char* m_pHeartBeat;
};
