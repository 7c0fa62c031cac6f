#include "market/CMarketApiImp.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "api/Factories.h"
#include "foundation/HP.h"
#include "foundation/LibraryVersion.h"
#include "market/MarketPermissions.h"
#include "market/MarketRecords.h"
#include "secure/BodyCodec.h"

using namespace Quintara;

namespace {

constexpr const char* kHeartBeat = "TEST001@@@@@@@@@@&";  // OrvikCode::MarketHeartBeat, empty fields
constexpr const char* kLoginTransMode = "0";              // head field 9 of the market login

constexpr LogMask kMaskPassword{uint64_t{1} << 1, false};

const FieldMap kTradeDateRows[] = {
    QF_TEXT(CMarketTradeDateField, Key, 0),
    QF_TEXT(CMarketTradeDateField, Value, 1),
};
// A delivered trade date always carries IsLast false.
const DataRules kTradeDate{false, MakeTable(kTradeDateRows), {}, 0, "", false};

}  // namespace

CMarketApi* CMarketApi::CreateMarketApi(bool writeLog, const char* logFile) {
    return CMarketApiImp::Create(writeLog, logFile, Platform::Real());
}

CMarketApi* Factories::Market(bool writeLog, const char* logFile, const Platform& platform) {
    return CMarketApiImp::Create(writeLog, logFile, platform);
}

const char* CMarketApi::GetVersion() {
    return kQuintaraVersion;
}

CMarketApiImp* CMarketApiImp::Create(bool writeLog, const char* logFile, const Platform& platform) {
    auto* api = new CMarketApiImp(platform);
    api->SetUpLog(writeLog, logFile, nullptr, false, "Market");
    return api;
}

CMarketApiImp::CMarketApiImp(const Platform& platform) : CApiObject(platform, MARKET::_error, kHeartBeat) {}

void CMarketApiImp::SetHeartBeatTimeout(int seconds, bool check) {
    SetHeartBeat(seconds, Timing().heartbeatMinMarket, check);
}

void CMarketApiImp::OnSocketCommand(unsigned char* message, long length) {
    // Cut as the common dispatcher cuts (the same rules and limits), but in place: a quote is parsed
    // where it was read; every other answer gets its head and body copied into the buffers.
    std::string_view code;
    std::string_view head;
    std::string_view body;
    if (!CutMessageInPlace(message, length, &code, &head, &body, static_cast<size_t>(m_bufHead.Capacity()),
                           static_cast<size_t>(m_bufBody.Capacity())))
        return;
    const CommandRow<CMarketApiImp>* row = FindCommand(kCommands, code);
    if (row == nullptr) return;
    const char* const messageEnd = reinterpret_cast<const char*>(message) + length;
    if (row->handler == &CMarketApiImp::OnCommandMarketData && m_bufBody.Data() != nullptr &&
        body.data() != nullptr && body.data() + body.size() == messageEnd) {
        // The body runs to the message's end, after which the receive path leaves a byte to use.
        QuoteMessage(head, body, message + length);
        return;
    }
    CopyCut(head, body, m_bufHead, m_bufBody);
    (this->*(row->handler))();
}

// ---- login ----

int CMarketApiImp::ReqUserLogin(CMarketReqUserLoginField* f, int requestId) {
    if (HP::FieldView(f->UserId).empty()) return Refuse(f->ErrorMsg, "UserId 不能为空.");
    if (HP::FieldView(f->UserPwd).empty()) return Refuse(f->ErrorMsg, "UserPwd 不能为空.");
    if (HP::FieldView(f->BrokerIDForMarketPrice).empty())
        return Refuse(f->ErrorMsg, "BrokerIDForMarketPrice 不能为空.");
    LoginValues login;
    login.userId = HP::FieldView(f->UserId);
    login.userPwd = HP::FieldView(f->UserPwd);
    login.brokerId = HP::FieldView(f->BrokerIDForMarketPrice);
    m_storedLogin.Store(login);
    // Every call starts a new key exchange; the credentials follow once the session key stands.
    const IntText id(requestId);
    NetInfo head;
    head.m_strField[0] = OrvikCode::ReqPublicKey;
    head.m_strField[3] = ApiType::SdkApi;
    head.m_strField[8] = OrvikKind::Market;
    head.m_strField[10] = id.View();
    return SendResult(SendMessage(head), f->ErrorMsg);
}

void CMarketApiImp::SendLoginAfterKeyExchange(int requestId) {
    const CStoredLogin::Copy login = m_storedLogin.Load();
    const IntText id(requestId);
    NetInfo head;
    head.m_strField[0] = OrvikCode::LOGINHK1;
    head.m_strField[9] = kLoginTransMode;
    head.m_strField[10] = id.View();
    MARKET::LoginInfo body;
    body.m_item[0] = login.userId;
    body.m_item[1] = login.userPwd;
    body.m_item[5] = ApiType::SdkApi;
    body.m_item[6] = login.brokerId;
    // A lost login shows as a missing answer; the send result is not reported.
    SendMessage(head, body, kMaskPassword);
}

void CMarketApiImp::OnCommandLoginHK() {
    // The login answer ends encrypted mode: everything after it travels as plain text. It also
    // ends the login wait and starts the heartbeats, whatever the answer says.
    EndEncryption();
    MarkLoginAnswered();

    CHeadParser<CMarketRspInfoField> head(m_bufHead);
    CMarketRspInfoField& info = head.m_rspInfo;
    ResolveHeadError(head, Catalogue());

    const MarketPermissions::Update permissions = MarketPermissions::Read(m_bufBody.View());
    if (permissions.m_bStockSeen) m_bStockDenied = permissions.m_bStockDenied;
    if (permissions.m_bDerivateSeen) m_bDerivateDenied = permissions.m_bDerivateDenied;
    if (info.ErrorID == 0) m_bLogin = true;

    const int requestId = head.m_iRequestId;
    Raise([&](IMarketEvent& spi) { spi.OnRspUserLogin(&info, requestId, true); });
}

void CMarketApiImp::RaiseKickOut(CMarketRspInfoField* info, int requestId) {
    Raise([&](IMarketEvent& spi) { spi.OnKickOut(info, requestId, true); });
}

// ---- quotes ----

int CMarketApiImp::ReqMarketData(CMarketReqMarketDataField* f, int /*requestId*/) {
    if (!m_bLogin) return Refuse(f->ErrorMsg, LookupErrorText(MARKET::_error, "10020"));

    int count = f->ContractCount;
    if (count > QUINTARA_MAX_SUBSCRIBE_CONTRACTS) count = QUINTARA_MAX_SUBSCRIBE_CONTRACTS;
    if (count < 0) count = 0;
    const bool stockDenied = m_bStockDenied;
    const bool derivateDenied = m_bDerivateDenied;
    for (int i = 0; i < count; ++i) {
        if (HP::FieldView(f->Contracts[i]).find(',') == std::string_view::npos)
            return Refuse(f->ErrorMsg, "订阅行情的格式不合法，必须用逗号分隔.");
        if (stockDenied && f->MarketType == 'S') return Refuse(f->ErrorMsg, "没有订阅股票行情权限.");
        if (derivateDenied && f->MarketType == 'D') return Refuse(f->ErrorMsg, "没有订阅期货行情权限.");
    }

    // Written once, into the frame it goes out in.
    OutFrame frame;
    char* const text = reinterpret_cast<char*>(frame.Payload());
    static_assert(kSubscribeCapacity <= OutFrame::kPayloadRoom, "the subscription fits the frame");
    size_t length = 0;
    const auto append = [&](std::string_view part) {
        const size_t room = kSubscribeCapacity - 1 - length;
        const size_t n = part.size() < room ? part.size() : room;
        if (n != 0) std::memcpy(text + length, part.data(), n);
        length += n;
    };
    append("MARKET01@@");
    append(std::string_view(&f->MarketType, 1));
    std::string_view tail;
    switch (f->SubscribeAction) {
        case '1':
            tail = "@+@@@&";
            break;
        case '2':
            tail = "@+T@@@&";
            break;
        case '3':
            tail = "@-@@@&";
            break;
        case '4':
            tail = "@--@@@&";
            break;
        default:
            break;
    }
    append(tail);
    if (f->SubscribeAction == '1' || f->SubscribeAction == '2' || f->SubscribeAction == '3') {
        for (int i = 0; i < count; ++i) {
            if (i != 0) append(";");
            append(HP::FieldView(f->Contracts[i]));
        }
    }
    if (HoldsForcedLogout(std::string_view(text, length))) return Refuse(f->ErrorMsg, kForcedLogoutRefusal);
    // Through the cipher layer (encrypted while the session key is on). A failed send leaves
    // ErrorMsg as it was; a frame that went out is followed by the subscription pause, on the
    // caller's thread, which spaces out subscription changes.
    const int sent = SendCommand(frame, length, std::string_view());
    if (sent <= 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSubscribeDelayMs));
    return 1;
}

bool CMarketApiImp::SingleBodyText(bool compressed, std::string_view* text, CMarketRspInfoField& info) {
    const BodyCodec::BodyText decoded = BodyCodec::Decode(m_bufBody, m_bufUnzip, compressed);
    if (decoded.errorCode != 0) {
        info.ErrorID = static_cast<int>(decoded.errorCode);
        HP::SafeCopy(info.ErrorMsg, sizeof info.ErrorMsg, decoded.errorText);
        return false;
    }
    *text = decoded.text;
    return true;
}

void CMarketApiImp::OnCommandMarketData() {
    // The body in its buffer, NUL-terminated there (the buffer always has room: a body is shorter
    // than the buffer; a body that filled it loses its last byte).
    const int64_t length = m_bufBody.Length();
    uint8_t* raw = m_bufBody.Data();
    if (raw == nullptr) return;
    raw[length < m_bufBody.Capacity() ? length : m_bufBody.Capacity() - 1] = '\0';
    QuoteMessage(m_bufHead.View(), m_bufBody.View(), nullptr);
}

namespace {

// Ends a text with a NUL at `at` for as long as it lives, then puts the byte back (also when an
// event handler throws).
class Terminator {
public:
    explicit Terminator(unsigned char* at) : m_pAt(at), m_cSaved(at != nullptr ? *at : 0) {
        if (m_pAt != nullptr) *m_pAt = '\0';
    }
    ~Terminator() {
        if (m_pAt != nullptr) *m_pAt = m_cSaved;
    }
    Terminator(const Terminator&) = delete;
    Terminator& operator=(const Terminator&) = delete;

private:
    unsigned char* m_pAt;
    unsigned char m_cSaved;
};

}  // namespace

void CMarketApiImp::QuoteMessage(std::string_view headText, std::string_view body, unsigned char* end) {
    {
        // The raw body first, exactly as received and NUL-terminated.
        const Terminator terminator(end);
        Raise([&](IMarketEvent& spi) { spi.OnRspRawMarketData(body.data()); });
    }

    CHeadParser<CMarketRspInfoField> head(headText);
    CMarketRspInfoField& info = head.m_rspInfo;
    const int requestId = head.m_iRequestId;
    CMarketMarketDataField* quote = m_quoteSlate.Quote();
    bool last = true;
    std::string_view text;
    if (info.ErrorID != 0) {
        ResolveHeadError(head, Catalogue());
        m_quoteSlate.Clear();
    } else if (head.m_bCompressed) {
        // A compressed body is decoded and inflated in the body buffer, as every compressed body.
        if (body.data() != reinterpret_cast<const char*>(m_bufBody.Data())) CopyCut(headText, body, m_bufHead, m_bufBody);
        if (SingleBodyText(true, &text, info)) {
            last = !m_quoteSlate.Fill(text);
        } else {
            m_quoteSlate.Clear();
        }
    } else {
        // A rejected or empty record gives one zero-filled call with IsLast true; a delivered
        // quote always carries IsLast false.
        last = !m_quoteSlate.Fill(body);
    }
    Raise([&](IMarketEvent& spi) { spi.OnRspMarketData(quote, &info, requestId, last); });
}

// ---- broker data and trade dates ----

int CMarketApiImp::ReqBrokerData(CMarketReqBrokerDataField* f, int requestId) {
    if (!m_bLogin) return Refuse(f->ErrorMsg, LookupErrorText(MARKET::_error, "10020"));
    const IntText id(requestId);
    NetInfo head;
    head.m_strField[0] = OrvikCode::BROKER;
    head.m_strField[3] = ApiType::SdkApi;
    head.m_strField[8] = OrvikKind::Market;
    head.m_strField[10] = id.View();
    MARKET::Broker body;
    body.m_item[0] = HP::FieldView(f->BrokerKey);
    return SendResult(SendMessage(head, body), f->ErrorMsg);
}

void CMarketApiImp::OnCommandBrokerData() {
    CHeadParser<CMarketRspInfoField> head(m_bufHead);
    CMarketRspInfoField& info = head.m_rspInfo;
    const int requestId = head.m_iRequestId;
    CMarketBrokerDataField broker;
    std::memset(&broker, 0, sizeof broker);
    bool last = true;
    std::string_view text;
    if (info.ErrorID != 0) {
        ResolveHeadError(head, Catalogue());
    } else if (SingleBodyText(head.m_bCompressed, &text, info)) {
        // The whole text is the record ('@' and '^' included), up to its first NUL.
        text = text.substr(0, HP::BoundedLength(text.data(), text.size()));
        if (!text.empty()) {
            HP::SafeCopy(broker.BrokerData, sizeof broker.BrokerData, text);
            last = false;
        }
    }
    Raise([&](IMarketEvent& spi) { spi.OnRspBrokerData(&broker, &info, requestId, last); });
}

void CMarketApiImp::OnCommandTradeDate() {
    DeliverTo<MARKET::TradeDate, CMarketTradeDateField>(kTradeDate, &IMarketEvent::OnPushTradeDate);
}
