/*
 * Carries out the steps every API kind shares. Init allocates the head, body and decompression
 * buffers before CreateInstance, and Release's final step frees socket state and buffers and then
 * deletes the object. Log set-up falls back from the given folder to a "./" folder and then to the
 * default. A request is written straight into its outgoing frame, refused if it holds
 * FORCE_LOGOUT, and given a masked log copy only when the mask hides something and logging is on.
 */
#include "api/CApiCore.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "foundation/HP.h"
#include "foundation/SystemInfo.h"
#include "net/FrameScanner.h"
#include "secure/CRecord.h"

namespace {

// The largest message text a request writes (head and body): below this, the frame's room.
constexpr size_t kMessageCapacity = CAsynSocket::OutFrame::kPayloadRoom;

}  // namespace

CApiCore::CApiCore(const Platform& platform, const ErrorMap& catalogue, const char* heartBeat)
    : CCipherLayer(platform), m_catalogue(catalogue), m_pHeartBeat(heartBeat) {}

CApiCore::~CApiCore() = default;

// Unlike StartObject this never calls CreateInstance, so no receive thread starts; the && skips
// the receive buffer when a parse buffer fails.
bool CApiCore::InitForTest() {
    return AllocateParseBuffers() && AllocateReceiveBuffer();
}

bool CApiCore::StartObject() {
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

// On any failed allocation all three buffers are destroyed, so a partly allocated set is never
// kept.
bool CApiCore::AllocateParseBuffers() {
    if (m_bufHead.Allocate(kHeadBufferSize) && m_bufBody.Allocate(kBodyBufferSize) &&
        m_bufUnzip.Allocate(kUnzipBufferSize))
        return true;
    DestroyParseBuffers();
    return false;
}

void CApiCore::DestroyParseBuffers() {
    m_bufHead.Destroy();
    m_bufBody.Destroy();
    m_bufUnzip.Destroy();
}

void CApiCore::FinishRelease() {
    ReleaseSocketState();
    RecordActionLog("销毁异步套接字");
    RecordActionLog("销毁解析缓冲区");
    DestroyParseBuffers();
    RecordActionLog("删除对象");
    // The object is gone after this line: neither the caller nor anything further down the release
    // path may touch a member.
    delete this;
}

void CApiCore::OnDeferredRelease() {
    FinishRelease();
}

void CApiCore::SetUpLog(bool writeLog, const char* logFile, const char* logDir, bool useFolder, const char* kindWord) {
    std::string folder;
    if (useFolder) {
        folder = logDir != nullptr ? logDir : "";
        // CreatLogDir returns 0 on success. For example, if "logs" cannot be created, "./logs" is
        // tried, and if that fails too the folder is emptied, which selects the default folder.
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
    // Without useFolder, folder stays empty here.
    SetLogTarget(writeLog, logFile != nullptr ? logFile : "", folder);
    SwitchLogFolder();
    RecordApiVersion(kindWord);
    RecordActionLog(GetOSVersion());
}

// The clamp works in int64_t. For example, seconds 5 with minimum 10 gives 10, and 100000 gives
// 86400.
void CApiCore::SetHeartBeat(int seconds, int64_t minimum, bool check) {
    int64_t value = seconds;
    if (value < minimum) value = minimum;
    if (value > 86400) value = 86400;
    SetHeartBeatSettings(value, check);
}

void CApiCore::OnSendHeartBeat() {
    SendCommand(std::string_view(m_pHeartBeat), std::string_view());
}

int CApiCore::RecordDisconnect() {
    const int code = static_cast<int>(ErrorCode());
    char text[256];
    std::snprintf(text, sizeof text, "与服务器断开，操作系统=%s，Quintara错误码=%d，套接字错误码=%d", "Linux", code,
                  static_cast<int>(SocketErrno()));
    RecordActionLog(text);
    return code;
}

// Any other negative result, such as the -1 for a message too long for its frame, keeps the
// generic send-failure text. errorMsg must hold 256 bytes.
int CApiCore::SendResult(int sent, char* errorMsg) {
    if (sent > 0) return 1;
    const char* reason = "发送数据失败.";
    if (sent == 0) reason = "网络连接断开.";
    if (sent == kRefusedForcedLogout) reason = kForcedLogoutRefusal;
    HP::SafeStrcpy(errorMsg, 256, reason);
    return 0;
}

int CApiCore::Refuse(char* errorMsg, const char* reason) {
    HP::SafeStrcpy(errorMsg, 256, reason);
    return 0;
}

bool CApiCore::HoldsForcedLogout(std::string_view text) {
    return FrameScanner::Contains(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                  CAsynSocket::kForcedLogout);
}

int CApiCore::SendMessage(NetInfo& head, const std::string_view* items, size_t count, const LogMask& mask) {
    // The message is written once, into the frame it goes out in (on this thread's stack), right
    // after room for the frame header; the cipher layer encrypts it there when the key is on.
    OutFrame frame;
    char* const text = reinterpret_cast<char*>(frame.Payload());
    size_t bodyAt = 0;
    // count is taken as 0 when items is null, so a head-only message ignores whatever count says.
    const size_t length = head.WriteWithItems(items, items != nullptr ? count : 0, text, kMessageCapacity, &bodyAt);
    // A length that reaches the capacity means the text did not fit the frame, so nothing is sent.
    if (length >= kMessageCapacity) return -1;
    if (HoldsForcedLogout(std::string_view(text, length))) return kRefusedForcedLogout;
    // With nothing to hide or logging off, an empty log view is passed and no masked copy is
    // built.
    if (!mask.HidesAnything(items != nullptr) || !LogEnabled()) return SendCommand(frame, length, std::string_view());
    // The log copy, with the secrets masked, is made from the message before it is sent.
    head.m_strBody = std::string_view(text + bodyAt, length - bodyAt);
    char maskedBody[kMessageCapacity];
    char logText[kMessageCapacity];
    const std::string_view copy =
        WriteMaskedCopy(head, items, count, mask, maskedBody, sizeof maskedBody, logText, sizeof logText);
    return SendCommand(frame, length, copy);
}

// This applies the same length and FORCE_LOGOUT checks as SendMessage to text the caller already
// wrote.
int CApiCore::SendWritten(OutFrame& frame, size_t length) {
    if (length >= kMessageCapacity) return -1;
    if (HoldsForcedLogout(std::string_view(reinterpret_cast<const char*>(frame.Payload()), length)))
        return kRefusedForcedLogout;
    return SendCommand(frame, length, std::string_view());
}
