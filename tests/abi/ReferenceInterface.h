// The binary interface of libquintara.so as an application written to its documentation declares
// it, independently of include/: the three API classes and the three event interfaces in their
// virtual-table order, and every request, response-info and data struct in its member order.
//
// The ABI conformance program drives the library through these declarations (namespace Quintara,
// so that the factories link against the exported symbols); the layout check compiles them beside
// the public header under another namespace (define QUINTARA_REFERENCE_NAMESPACE first).
//
// Virtual tables: each API class starts with its virtual destructor (two slots), then its
// operations; an event interface has no virtual destructor, so its first callback is slot 0.
// Text members are char[256]; numbers are 32-bit ints or doubles in natural alignment.
#ifndef QUINTARA_TESTS_ABI_REFERENCE_INTERFACE_H
#define QUINTARA_TESTS_ABI_REFERENCE_INTERFACE_H

#ifndef QUINTARA_REFERENCE_NAMESPACE
// The namespace becomes part of every mangled symbol name, so only the Quintara default lets
// CreateStockApi, CreateFutureApi, CreateMarketApi and GetVersion resolve to the library's
// exported functions. The include guard skips any second inclusion in one translation unit, so one
// unit gets only one expansion of these declarations under one namespace.
#define QUINTARA_REFERENCE_NAMESPACE Quintara
#endif

namespace QUINTARA_REFERENCE_NAMESPACE {

// =============================================================================================
// Stock trading
// =============================================================================================
struct CStockRspInfoField {
    // ErrorID is at offset 0 and ErrorMsg at 4, so the struct is 260 bytes with 4-byte alignment.
    // The futures and market response-info structs declare the same two members and share this
    // layout.
    int ErrorID;
    char ErrorMsg[256];
};

// ---- requests -------------------------------------------------------------------------------
struct CStockReqUserLoginField {
    // Nine 256-byte texts make 2304 bytes, with ErrorMsg last at offset 2048.
    // CFutureReqUserLoginField declares the same members, so both login requests share this
    // layout.
    char UserId[256];
    char UserPwd[256];
    char Reserved[256];
    char ExtraInfo[256];
    char ComputerName[256];
    char SoftwareName[256];
    char SoftwareVersion[256];
    char AuthorCode[256];
    char ErrorMsg[256];
};
// Three texts, 768 bytes. ErrorMsg is at 512, in last place as in most request structs here.
struct CStockReqUserLogoutField {
    char Reserved1[256];
    char Reserved2[256];
    char ErrorMsg[256];
};
// Ten texts, 2560 bytes. VerifyExtra (offset 2048) sits between the eight numbered fields and
// ErrorMsg (offset 2304).
struct CStockReqSafeVerifyField {
    char VerifyField1[256];
    char VerifyField2[256];
    char VerifyField3[256];
    char VerifyField4[256];
    char VerifyField5[256];
    char VerifyField6[256];
    char VerifyField7[256];
    char VerifyField8[256];
    char VerifyExtra[256];
    char ErrorMsg[256];
};
// Seven numbered fields then ErrorMsg at 1792, 2048 bytes in all, one field fewer than the
// safe-verify and set-question requests.
struct CStockReqVerifyCodeField {
    char VerifyField1[256];
    char VerifyField2[256];
    char VerifyField3[256];
    char VerifyField4[256];
    char VerifyField5[256];
    char VerifyField6[256];
    char VerifyField7[256];
    char ErrorMsg[256];
};
// Eight numbered fields then ErrorMsg at 2048, 2304 bytes. It matches CStockReqSafeVerifyField
// minus VerifyExtra, so the two cannot be passed for each other.
struct CStockReqSetVerifyQAField {
    char VerifyField1[256];
    char VerifyField2[256];
    char VerifyField3[256];
    char VerifyField4[256];
    char VerifyField5[256];
    char VerifyField6[256];
    char VerifyField7[256];
    char VerifyField8[256];
    char ErrorMsg[256];
};
// The int comes first, so ErrorMsg starts at offset 4 and the struct is 260 bytes, the same shape
// as the response info but a different type.
struct CStockReqGetQuestionField {
    int Reserved;
    char ErrorMsg[256];
};
// Layout follows declaration order, not the number in a name: Item16 is the seventh text (offset
// 1536), ahead of Item08 at 1792. Sixteen texts make 4096 bytes, with ErrorMsg at 3840.
struct CStockReqOrderInsertField {
    char UserId[256];
    char AccountNo[256];
    char LocalNo[256];
    char ExchangeNo[256];
    char Item06[256];
    char Item07[256];
    char Item16[256];
    char Item08[256];
    char Item09[256];
    char Item11[256];
    char Item14[256];
    char Item15[256];
    char Item17[256];
    char Item18[256];
    char Item19[256];
    char ErrorMsg[256];
};
// Seventeen texts, 4352 bytes, ErrorMsg at 4096. SystemNo comes first here, while in the insert
// request UserId does.
struct CStockReqOrderModifyField {
    char SystemNo[256];
    char UserId[256];
    char LocalNo[256];
    char AccountNo[256];
    char Item04[256];
    char ExchangeNo[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item11[256];
    char Item12[256];
    char Item14[256];
    char Item16[256];
    char Item17[256];
    char Item18[256];
    char ErrorMsg[256];
};
// Twelve texts, 3072 bytes, ErrorMsg at 2816. The key members appear in the order UserId, LocalNo,
// AccountNo, SystemNo, which differs from the modify request.
struct CStockReqOrderCancelField {
    char UserId[256];
    char LocalNo[256];
    char AccountNo[256];
    char SystemNo[256];
    char Item06[256];
    char ExchangeNo[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item14[256];
    char ErrorMsg[256];
};
// Three password texts then ErrorMsg at 768, 1024 bytes in all.
struct CStockReqPasswordUpdateField {
    char PwsField1[256];
    char PwsField2[256];
    char PwsField3[256];
    char ErrorMsg[256];
};
// Reserved is a single char, not an array, and every member is char, so ErrorMsg starts at offset
// 1 with no padding and the struct is 257 bytes with 1-byte alignment.
struct CStockQryTickField {
    char Reserved;
    char ErrorMsg[256];
};
// Five texts ahead of ErrorMsg (offset 1280), 1536 bytes.
struct CStockQryOrderField {
    char Item00[256];
    char Reserved1[256];
    char Reserved2[256];
    char Reserved3[256];
    char Reserved4[256];
    char ErrorMsg[256];
};
// Item04 then ErrorMsg at 256, 512 bytes. The futures trade query adds two more texts after
// ErrorMsg.
struct CStockQryTradeField {
    char Item04[256];
    char ErrorMsg[256];
};
// Another one-char Reserved, so ErrorMsg is at offset 1 and the size is 257, as for the tick
// query.
struct CStockQryCapitalField {
    char Reserved;
    char ErrorMsg[256];
};
// UserId and UserPwd then ErrorMsg at 512, 768 bytes.
struct CStockQryVersionField {
    char UserId[256];
    char UserPwd[256];
    char ErrorMsg[256];
};
// The only member is ErrorMsg, so the struct is 256 bytes and ErrorMsg is at offset 0.
struct CStockQryPositionField {
    char ErrorMsg[256];
};
// One-char Reserved again: ErrorMsg at 1, 257 bytes.
struct CStockQryCurrencyField {
    char Reserved;
    char ErrorMsg[256];
};
// Here Reserved is a full 256-byte text, unlike the one-char Reserved of the tick, capital and
// currency queries, so ErrorMsg sits at 256 and the size is 512.
struct CStockQryExchangeField {
    char Reserved[256];
    char ErrorMsg[256];
};
// The int leads, so ExchangeNo is at 4, HeadField1 at 260 and ErrorMsg at 516, giving 772 bytes
// with 4-byte alignment.
struct CStockQryInstrumentField {
    int HeadField2;
    char ExchangeNo[256];
    char HeadField1[256];
    char ErrorMsg[256];
};

// ---- data handed to callbacks ---------------------------------------------------------------
struct CStockUserLoginInfoField {
    // Forty-six texts make 11776 bytes. The numbered names track each member's index: VerifyStep
    // occupies index 35 (offset 8960) and SetAnswerStep index 37 (offset 9472), in place of
    // LoginField35 and LoginField37.
    char AccountNo[256];
    char LoginField01[256];
    char LoginField02[256];
    char LoginField03[256];
    char LoginField04[256];
    char LoginField05[256];
    char LoginField06[256];
    char LoginField07[256];
    char LoginField08[256];
    char LoginField09[256];
    char LoginField10[256];
    char LoginField11[256];
    char LoginField12[256];
    char LoginField13[256];
    char LoginField14[256];
    char LoginField15[256];
    char LoginField16[256];
    char LoginField17[256];
    char LoginField18[256];
    char LoginField19[256];
    char LoginField20[256];
    char LoginField21[256];
    char LoginField22[256];
    char LoginField23[256];
    char LoginField24[256];
    char LoginField25[256];
    char LoginField26[256];
    char LoginField27[256];
    char LoginField28[256];
    char LoginField29[256];
    char LoginField30[256];
    char LoginField31[256];
    char LoginField32[256];
    char LoginField33[256];
    char LoginField34[256];
    char VerifyStep[256];
    char LoginField36[256];
    char SetAnswerStep[256];
    char LoginField38[256];
    char LoginField39[256];
    char LoginField40[256];
    char LoginField41[256];
    char LoginField42[256];
    char LoginField43[256];
    char LoginField44[256];
    char LoginField45[256];
};
// Four question texts, 1024 bytes.
struct CStockQuestionField {
    char QuestionField1[256];
    char QuestionField2[256];
    char QuestionField3[256];
    char QuestionField4[256];
};
// Twenty-two texts, 5632 bytes. OnRspOrderInsert and OnRspOrderModify both receive this struct.
struct CStockOrderField {
    char UserId[256];
    char Item01[256];
    char SystemNo[256];
    char LocalNo[256];
    char Item04[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item16[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Item21[256];
    char Item24[256];
    char Item25[256];
    char Item26[256];
    char Item27[256];
    char Item28[256];
    char Item29[256];
    char Item30[256];
};
// Seventeen texts, 4352 bytes, received by OnRspOrderCancel. Item12 and Item14 are not declared,
// so Item13 directly follows Item11.
struct CStockCancelField {
    char UserId[256];
    char AccountNo[256];
    char SystemNo[256];
    char LocalNo[256];
    char Item03[256];
    char Item04[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item13[256];
    char Item15[256];
    char Item16[256];
    char Item17[256];
};
// Three texts, 768 bytes, the request's layout without ErrorMsg.
struct CStockPasswordField {
    char PwsField1[256];
    char PwsField2[256];
    char PwsField3[256];
};
// Mixed members create padding under natural alignment. Item03 is at 1024 and Item05 at 1032,
// Item07 moves from 1044 to 1048, Item10 from 1068 to 1072, and Item17 from 1868 to 1872, for a
// total of 1904 bytes with 8-byte alignment. The futures order status struct is identical.
struct CStockOrderStatusField {
    char LocalNo[256];
    char Item00[256];
    char Item01[256];
    char Item02[256];
    int Item03;
    int Item04;
    double Item05;
    int Item06;
    double Item07;
    double Item08;
    int Item09;
    double Item10;
    double Item11;
    char Item12[256];
    double Item13;
    int Item14;
    char Item15[256];
    char Item16[256];
    double Item17;
    double Item18;
    double Item19;
    double Item20;
};
// Twenty-five texts, 6400 bytes. OnPushFilled and OnRspQryTrade both receive it.
struct CStockTradeField {
    char Item00[256];
    char Item01[256];
    char Item02[256];
    char Item03[256];
    char Item04[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item13[256];
    char Item14[256];
    char Item15[256];
    char Item16[256];
    char Item17[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Item21[256];
    char Item22[256];
    char Item23[256];
    char Extra[256];
};
// Traced offsets: nine doubles end at 840, and Item11 (int) leaves 4 bytes of padding so Item12 is
// at 848. Item24 is at 1672 and Item26 at 1688 after padding, Item29 at 1712, Item31 at 1728, and
// Item32 to Item45 fill 1984 to 2096, the struct size. Item14 comes first despite its number.
struct CStockCapitalField {
    char Item14[256];
    char Item00[256];
    char Item01[256];
    double Item02;
    double Item03;
    double Item04;
    double Item05;
    double Item06;
    double Item07;
    double Item08;
    double Item09;
    double Item10;
    int Item11;
    double Item12;
    double Item13;
    double Item15;
    double Item16;
    double Item17;
    double Item18;
    char Item19[256];
    char Item20[256];
    char Item21[256];
    int Item22;
    int Item23;
    double Item24;
    int Item25;
    double Item26;
    double Item27;
    int Item28;
    double Item29;
    double Item30;
    char Item31[256];
    double Item32;
    double Item33;
    double Item34;
    double Item35;
    double Item36;
    double Item37;
    double Item38;
    double Item39;
    double Item40;
    double Item41;
    double Item42;
    double Item43;
    double Item44;
    double Item45;
};
// Item04 (double) is at 1024, the three ints end at 1044 so Item08 pads to 1048, and Item12 sits
// at 1072. Item13 is at 1328, six ints end at 1360, and Item21 and Item22 end the 1376-byte
// struct. Item19 is not declared.
struct CStockPositionField {
    char Item00[256];
    char Item01[256];
    char Item02[256];
    char Item03[256];
    double Item04;
    int Item05;
    int Item06;
    int Item07;
    double Item08;
    double Item09;
    int Item10;
    int Item11;
    char Item12[256];
    double Item13;
    int Item14;
    int Item15;
    int Item16;
    int Item17;
    int Item18;
    int Item20;
    double Item21;
    double Item22;
};
// Twenty-six texts, 6656 bytes. The futures order list struct declares the same members.
struct CStockOrderListField {
    char Item00[256];
    char Item01[256];
    char SystemNo[256];
    char LocalNo[256];
    char Item04[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item13[256];
    char Item14[256];
    char Item16[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Item21[256];
    char Item23[256];
    char Item24[256];
    char Item25[256];
    char Item26[256];
    char Item27[256];
    char Item28[256];
    char Item29[256];
    char Item30[256];
    char Item31[256];
};
// Fourteen texts end at 3584, seven doubles (Item19 before Item17) at 3640, Item01 at 3640,
// fifteen doubles from 3896 to 4016, and Extra at 4016, for 4272 bytes. Declaration order again
// departs from the numbers in the names.
struct CStockAccountField {
    char Item00[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item09[256];
    char Item08[256];
    char Item10[256];
    char Item12[256];
    char Item11[256];
    char Item02[256];
    char Item04[256];
    char Item03[256];
    char Item13[256];
    char Item18[256];
    double Item19;
    double Item17;
    double Item20;
    double Item21;
    double Item22;
    double Item23;
    double Item25;
    char Item01[256];
    double Item26;
    double Item27;
    double Item28;
    double Item29;
    double Item30;
    double Item31;
    double Item32;
    double Item33;
    double Item34;
    double Item35;
    double Item36;
    double Item37;
    double Item38;
    double Item39;
    double Item40;
    char Extra[256];
};
// Six texts, 1536 bytes.
struct CStockTickField {
    char TickField00[256];
    char TickField01[256];
    char TickField02[256];
    char TickField03[256];
    char TickField04[256];
    char TickField05[256];
};
// Five texts, 1280 bytes.
struct CStockVersionField {
    char VersionField00[256];
    char VersionField01[256];
    char VersionField02[256];
    char VersionField03[256];
    char VersionField04[256];
};
// CurrencyField01 (int) is at 256, CurrencyField02 (double) pads from 260 to 264, and the two
// trailing texts start at 272, giving 784 bytes. The futures currency struct is the same.
struct CStockCurrencyField {
    char CurrencyField00[256];
    int CurrencyField01;
    double CurrencyField02;
    char CurrencyField03[256];
    char CurrencyField04[256];
};
// Four texts, 1024 bytes, the same as the futures exchange struct.
struct CStockExchangeField {
    char ExchangeField00[256];
    char ExchangeField01[256];
    char ExchangeField02[256];
    char ExchangeField03[256];
};
// Seven texts end at 1792 and three doubles at 1816. The three ints end at 2084, so
// InstrumentField14 pads to 2088. Later doubles fall on multiples of 8 without further padding,
// and the struct ends at 7080 bytes.
struct CStockInstrumentField {
    char ExchangeNo[256];
    char InstrumentField01[256];
    char InstrumentField02[256];
    char InstrumentField03[256];
    char InstrumentField04[256];
    char InstrumentField05[256];
    char InstrumentField06[256];
    double InstrumentField07;
    double InstrumentField08;
    double InstrumentField09;
    char InstrumentField10[256];
    int InstrumentField11;
    int InstrumentField12;
    int InstrumentField13;
    double InstrumentField14;
    char InstrumentField15[256];
    double InstrumentField16;
    double InstrumentField17;
    double InstrumentField18;
    double InstrumentField19;
    double InstrumentField20;
    double InstrumentField21;
    double InstrumentField22;
    char InstrumentField23[256];
    char InstrumentField24[256];
    double InstrumentField25;
    double InstrumentField26;
    char InstrumentField27[256];
    char InstrumentField28[256];
    char InstrumentField29[256];
    char InstrumentField30[256];
    char InstrumentField31[256];
    char InstrumentField32[256];
    char InstrumentField33[256];
    char InstrumentField34[256];
    char InstrumentField35[256];
    char InstrumentField36[256];
    char InstrumentField37[256];
    char InstrumentField38[256];
    double InstrumentField39;
    double InstrumentField40;
    double InstrumentField41;
    double InstrumentField42;
    double InstrumentField43;
    char InstrumentField44[256];
    double InstrumentField45;
    char InstrumentField46[256];
    char InstrumentField47[256];
    char InstrumentField48[256];
};

// ---- event interface and API class ----------------------------------------------------------
class IStockEvent {
public:
    // The number after each callback is its virtual-table index. Inserting, removing or reordering
    // a declaration shifts every later index, and the library would then call a different member
    // with arguments meant for another.
    virtual void OnConnect() = 0;                                                                // 0
    virtual void OnDisconnect(int errorCode) = 0;                                                // 1
    // The idle time is a 64-bit long long, not an int. The market conformance check expects the
    // value to be at least the configured timeout.
    virtual void OnHeartBeat(long long idleSeconds) = 0;                                         // 2
    // Two bools and no response-info pointer, so an application learns here whether verification
    // is needed and whether questions are set, with no error code or request id.
    virtual void OnRspNeedVerify(bool needVerify, bool questionsSet) = 0;                        // 3
    // Slots 4 to 8 carry only response info, request id and the last flag, with no data struct.
    virtual void OnRspUserLogin(CStockRspInfoField* rspInfo, int requestId, bool isLast) = 0;    // 4
    virtual void OnRspUserLogout(CStockRspInfoField* rspInfo, int requestId, bool isLast) = 0;   // 5
    virtual void OnRspVerifyCode(CStockRspInfoField* rspInfo, int requestId, bool isLast) = 0;   // 6
    virtual void OnRspSafeVerify(CStockRspInfoField* rspInfo, int requestId, bool isLast) = 0;   // 7
    virtual void OnRspSetVerifyQA(CStockRspInfoField* rspInfo, int requestId, bool isLast) = 0;  // 8
    virtual void OnRspUserLoginInfo(CStockUserLoginInfoField* data, CStockRspInfoField* rspInfo, int requestId,
                                    bool isLast) = 0;  // 9
    virtual void OnRspGetQuestion(CStockQuestionField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 10
    // OnRspOrderInsert and OnRspOrderModify take the same CStockOrderField, so one handler layout
    // serves both slots.
    virtual void OnRspOrderInsert(CStockOrderField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 11
    virtual void OnRspOrderModify(CStockOrderField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 12
    virtual void OnRspOrderCancel(CStockCancelField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 13
    virtual void OnRspPasswordUpdate(CStockPasswordField* data, CStockRspInfoField* rspInfo, int requestId,
                                     bool isLast) = 0;  // 14
    // The fill push and the trade query response (slot 21) share CStockTradeField.
    virtual void OnPushFilled(CStockTradeField* data, CStockRspInfoField* rspInfo, int requestId,
                              bool isLast) = 0;  // 15
    virtual void OnPushOrderStatus(CStockOrderStatusField* data, CStockRspInfoField* rspInfo, int requestId,
                                   bool isLast) = 0;  // 16
    virtual void OnPushCapital(CStockCapitalField* data, CStockRspInfoField* rspInfo, int requestId,
                               bool isLast) = 0;  // 17
    // On the stock side the position push receives CStockPositionField, the same struct as
    // OnRspQryPosition (slot 24).
    virtual void OnPushPosition(CStockPositionField* data, CStockRspInfoField* rspInfo, int requestId,
                                bool isLast) = 0;  // 18
    // The tick query callback exists only on the stock side. Because of it, the stock callbacks
    // from OnRspQryOrder on have indices one higher than their futures counterparts.
    virtual void OnRspQryTick(CStockTickField* data, CStockRspInfoField* rspInfo, int requestId,
                              bool isLast) = 0;  // 19
    // The order query response uses the list struct, not CStockOrderField, which the insert and
    // modify responses receive.
    virtual void OnRspQryOrder(CStockOrderListField* data, CStockRspInfoField* rspInfo, int requestId,
                               bool isLast) = 0;  // 20
    virtual void OnRspQryTrade(CStockTradeField* data, CStockRspInfoField* rspInfo, int requestId,
                               bool isLast) = 0;  // 21
    // The capital query response receives CStockAccountField, while the capital push receives
    // CStockCapitalField, so the two capital slots differ in layout.
    virtual void OnRspQryCapital(CStockAccountField* data, CStockRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;  // 22
    virtual void OnRspQryVersion(CStockVersionField* data, CStockRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;  // 23
    virtual void OnRspQryPosition(CStockPositionField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 24
    virtual void OnRspQryCurrency(CStockCurrencyField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 25
    virtual void OnRspQryExchange(CStockExchangeField* data, CStockRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 26
    virtual void OnRspQryInstrument(CStockInstrumentField* data, CStockRspInfoField* rspInfo, int requestId,
                                    bool isLast) = 0;  // 27

protected:
    // The destructor is protected and non-virtual. An application cannot delete through
    // IStockEvent*, and no destructor slots are added, so the callback indices start at 0.
    ~IStockEvent() = default;
};

class CStockApi {
public:
    // The factory takes a log flag, a log file and a log directory. The market factory has no
    // directory parameter.
    static CStockApi* CreateStockApi(bool writeLog, const char* logFile, const char* logDir);
    static const char* GetVersion();

protected:
    // Because the destructor is protected, deleting through CStockApi* outside the class does not
    // compile. Release in slot 3 is left as the way to end the object.
    virtual ~CStockApi() = default;  // slots 0 and 1

public:
    // Init returns bool. The request slots that follow return int and take a pointer to their
    // request struct plus the caller's request id.
    virtual bool Init() = 0;                                                                // 2
    virtual void Release() = 0;                                                             // 3
    // The stock timeout setter takes only seconds. The market version adds a second bool
    // parameter, so the same slot 4 has different signatures across the APIs.
    virtual void SetHeartBeatTimeout(int seconds) = 0;                                      // 4
    // RegisterSpi takes the event object by plain pointer. The market check keeps its sink alive
    // past a failed start-up because the API object may still call it.
    virtual void RegisterSpi(IStockEvent* spi) = 0;                                         // 5
    virtual void RegisterNameServer(const char* address) = 0;                               // 6
    virtual int ReqUserLogin(CStockReqUserLoginField* field, int requestId) = 0;            // 7
    virtual int ReqUserLogout(CStockReqUserLogoutField* field, int requestId) = 0;          // 8
    virtual int ReqSafeVerify(CStockReqSafeVerifyField* field, int requestId) = 0;          // 9
    virtual int ReqVerifyCode(CStockReqVerifyCodeField* field, int requestId) = 0;          // 10
    virtual int ReqSetVerifyQA(CStockReqSetVerifyQAField* field, int requestId) = 0;        // 11
    virtual int ReqGetQuestion(CStockReqGetQuestionField* field, int requestId) = 0;        // 12
    virtual int ReqOrderInsert(CStockReqOrderInsertField* field, int requestId) = 0;        // 13
    virtual int ReqOrderModify(CStockReqOrderModifyField* field, int requestId) = 0;        // 14
    virtual int ReqOrderCancel(CStockReqOrderCancelField* field, int requestId) = 0;        // 15
    virtual int ReqPasswordUpdate(CStockReqPasswordUpdateField* field, int requestId) = 0;  // 16
    // ReqQryTick is stock-only, which puts ReqQryOrder at 18 here but 17 on the futures side.
    virtual int ReqQryTick(CStockQryTickField* field, int requestId) = 0;                   // 17
    virtual int ReqQryOrder(CStockQryOrderField* field, int requestId) = 0;                 // 18
    virtual int ReqQryTrade(CStockQryTradeField* field, int requestId) = 0;                 // 19
    virtual int ReqQryCapital(CStockQryCapitalField* field, int requestId) = 0;             // 20
    virtual int ReqQryVersion(CStockQryVersionField* field, int requestId) = 0;             // 21
    // Request slots run capital, version, position, currency, exchange, while the callbacks run
    // version, position, currency, exchange, so indices cannot be matched by position between the
    // two lists.
    virtual int ReqQryPosition(CStockQryPositionField* field, int requestId) = 0;           // 22
    virtual int ReqQryCurrency(CStockQryCurrencyField* field, int requestId) = 0;           // 23
    virtual int ReqQryExchange(CStockQryExchangeField* field, int requestId) = 0;           // 24
    virtual int ReqQryInstrument(CStockQryInstrumentField* field, int requestId) = 0;       // 25
};

// =============================================================================================
// Futures trading
// =============================================================================================
struct CFutureRspInfoField {
    // Same two members and 260-byte layout as CStockRspInfoField, declared as a separate type.
    int ErrorID;
    char ErrorMsg[256];
};

// ---- requests -------------------------------------------------------------------------------
struct CFutureReqUserLoginField {
    // Identical to CStockReqUserLoginField: nine texts, 2304 bytes.
    char UserId[256];
    char UserPwd[256];
    char Reserved[256];
    char ExtraInfo[256];
    char ComputerName[256];
    char SoftwareName[256];
    char SoftwareVersion[256];
    char AuthorCode[256];
    char ErrorMsg[256];
};
struct CFutureReqUserLogoutField {
    char Reserved1[256];
    char Reserved2[256];
    char ErrorMsg[256];
};
// Ten texts, 2560 bytes, matching the stock safe-verify request.
struct CFutureReqSafeVerifyField {
    char VerifyField1[256];
    char VerifyField2[256];
    char VerifyField3[256];
    char VerifyField4[256];
    char VerifyField5[256];
    char VerifyField6[256];
    char VerifyField7[256];
    char VerifyField8[256];
    char VerifyExtra[256];
    char ErrorMsg[256];
};
struct CFutureReqVerifyCodeField {
    char VerifyField1[256];
    char VerifyField2[256];
    char VerifyField3[256];
    char VerifyField4[256];
    char VerifyField5[256];
    char VerifyField6[256];
    char VerifyField7[256];
    char ErrorMsg[256];
};
struct CFutureReqSetVerifyQAField {
    char VerifyField1[256];
    char VerifyField2[256];
    char VerifyField3[256];
    char VerifyField4[256];
    char VerifyField5[256];
    char VerifyField6[256];
    char VerifyField7[256];
    char VerifyField8[256];
    char ErrorMsg[256];
};
// The int leads, so ErrorMsg is at 4 and the size is 260.
struct CFutureReqGetQuestionField {
    int Reserved;
    char ErrorMsg[256];
};
// The three order requests end in OrgOrderLocationID, whose capacity (at least 6) is left to the
// implementation; 6 is the least an application can rely on.
struct CFutureReqOrderInsertField {
    // UserId is the first of 17 texts ending at 4352. Item05 and Item23 replace the stock
    // request's ExchangeNo and add one text, so the layout differs from CStockReqOrderInsertField.
    char UserId[256];
    char AccountNo[256];
    char LocalNo[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item16[256];
    char Item08[256];
    char Item09[256];
    char Item11[256];
    char Item14[256];
    char Item15[256];
    char Item17[256];
    char Item18[256];
    char Item19[256];
    char Item23[256];
    char ErrorMsg[256];
    // IsProgram lands at 4352, right after ErrorMsg, and OrgOrderLocationID at 4356. With 4-byte
    // alignment the struct is padded to 4364 bytes.
    int IsProgram;
    char OrgOrderLocationID[6];
};
// Eighteen texts end at 4608, where OrgOrderLocationID starts. All members are char, so there is
// no padding and the size is 4614.
struct CFutureReqOrderModifyField {
    char SystemNo[256];
    char UserId[256];
    char LocalNo[256];
    char AccountNo[256];
    char Item04[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item11[256];
    char Item12[256];
    char Item14[256];
    char Item16[256];
    char Item17[256];
    char Item18[256];
    char Item20[256];
    char ErrorMsg[256];
    char OrgOrderLocationID[6];
};
// Thirteen texts end at 3328, where OrgOrderLocationID begins. The struct is 3334 bytes with no
// padding and, unlike the insert request, no IsProgram.
struct CFutureReqOrderCancelField {
    char UserId[256];
    char LocalNo[256];
    char AccountNo[256];
    char SystemNo[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item14[256];
    char Item18[256];
    char ErrorMsg[256];
    char OrgOrderLocationID[6];
};
// Three password texts and ErrorMsg, 1024 bytes, as on the stock side.
struct CFutureReqPasswordUpdateField {
    char PwsField1[256];
    char PwsField2[256];
    char PwsField3[256];
    char ErrorMsg[256];
};
struct CFutureQryOrderField {
    char Item00[256];
    char Reserved1[256];
    char Reserved2[256];
    char Reserved3[256];
    char Reserved4[256];
    char ErrorMsg[256];
};
// ErrorMsg is the second member at 256, not the last. Item02 follows at 512 and HeadField3 at 768,
// giving 1024 bytes, while the stock trade query ends at ErrorMsg.
struct CFutureQryTradeField {
    char Item04[256];
    char ErrorMsg[256];
    char Item02[256];
    char HeadField3[256];
};
// One-char Reserved, so ErrorMsg is at 1 and the size is 257.
struct CFutureQryCapitalField {
    char Reserved;
    char ErrorMsg[256];
};
struct CFutureQryPositionField {
    char ErrorMsg[256];
};
// AccountNo then ErrorMsg at 256, 512 bytes. The position query before it has only ErrorMsg.
struct CFutureQryTotalPositionField {
    char AccountNo[256];
    char ErrorMsg[256];
};
// A 256-byte Reserved text, so ErrorMsg is at 256, unlike the one-char Reserved of the currency
// and exchange-time queries.
struct CFutureQryExchangeField {
    char Reserved[256];
    char ErrorMsg[256];
};
struct CFutureQryCurrencyField {
    char Reserved;
    char ErrorMsg[256];
};
struct CFutureQryVersionField {
    char UserId[256];
    char UserPwd[256];
    char ErrorMsg[256];
};
// HeadField1 and HeadField6 then ErrorMsg at 512, 768 bytes.
struct CFutureQryCommodityField {
    char HeadField1[256];
    char HeadField6[256];
    char ErrorMsg[256];
};
// One-char Reserved: ErrorMsg at 1, 257 bytes.
struct CFutureQryExchangeTimeField {
    char Reserved;
    char ErrorMsg[256];
};
// Two texts then ErrorMsg at 512, 768 bytes.
struct CFutureQryCommodityTimeField {
    char ReqCommSumWinField00[256];
    char ReqCommSumWinField01[256];
    char ErrorMsg[256];
};
struct CFutureQryStrategyField {
    char ExchangeNo[256];
    char ErrorMsg[256];
};
// The leading int puts ExchangeNo at 4, and the four texts after it put ErrorMsg at 1028, for 1284
// bytes.
struct CFutureQryInstrumentField {
    int HeadField2;
    char ExchangeNo[256];
    char InstrumentField04[256];
    char InstrumentField06[256];
    char InstrumentField02[256];
    char ErrorMsg[256];
};
// One text then ErrorMsg at 256, 512 bytes.
struct CFutureQryStrategyDetailField {
    char StrategyDetailField07[256];
    char ErrorMsg[256];
};

// ---- data handed to callbacks ---------------------------------------------------------------
struct CFutureUserLoginInfoField {
    // Same 46 texts and 11776-byte layout as the stock login info, with VerifyStep and
    // SetAnswerStep at indices 35 and 37.
    char AccountNo[256];
    char LoginField01[256];
    char LoginField02[256];
    char LoginField03[256];
    char LoginField04[256];
    char LoginField05[256];
    char LoginField06[256];
    char LoginField07[256];
    char LoginField08[256];
    char LoginField09[256];
    char LoginField10[256];
    char LoginField11[256];
    char LoginField12[256];
    char LoginField13[256];
    char LoginField14[256];
    char LoginField15[256];
    char LoginField16[256];
    char LoginField17[256];
    char LoginField18[256];
    char LoginField19[256];
    char LoginField20[256];
    char LoginField21[256];
    char LoginField22[256];
    char LoginField23[256];
    char LoginField24[256];
    char LoginField25[256];
    char LoginField26[256];
    char LoginField27[256];
    char LoginField28[256];
    char LoginField29[256];
    char LoginField30[256];
    char LoginField31[256];
    char LoginField32[256];
    char LoginField33[256];
    char LoginField34[256];
    char VerifyStep[256];
    char LoginField36[256];
    char SetAnswerStep[256];
    char LoginField38[256];
    char LoginField39[256];
    char LoginField40[256];
    char LoginField41[256];
    char LoginField42[256];
    char LoginField43[256];
    char LoginField44[256];
    char LoginField45[256];
};
struct CFutureQuestionField {
    char QuestionField1[256];
    char QuestionField2[256];
    char QuestionField3[256];
    char QuestionField4[256];
};
// Twenty-four texts, 6144 bytes. It matches CStockOrderField with Item32 and Item33 appended at
// 5632 and 5888.
struct CFutureOrderField {
    char UserId[256];
    char Item01[256];
    char SystemNo[256];
    char LocalNo[256];
    char Item04[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item16[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Item21[256];
    char Item24[256];
    char Item25[256];
    char Item26[256];
    char Item27[256];
    char Item28[256];
    char Item29[256];
    char Item30[256];
    char Item32[256];
    char Item33[256];
};
// Nineteen texts, 4864 bytes. It matches CStockCancelField with Item19 and HeadField8 appended.
struct CFutureCancelField {
    char UserId[256];
    char AccountNo[256];
    char SystemNo[256];
    char LocalNo[256];
    char Item03[256];
    char Item04[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item13[256];
    char Item15[256];
    char Item16[256];
    char Item17[256];
    char Item19[256];
    char HeadField8[256];
};
struct CFuturePasswordField {
    char PwsField1[256];
    char PwsField2[256];
    char PwsField3[256];
};
// Identical to CStockOrderStatusField (1904 bytes). Three futures callbacks receive it: the order
// status push, the position push and the total-position query response.
struct CFutureOrderStatusField {
    char LocalNo[256];
    char Item00[256];
    char Item01[256];
    char Item02[256];
    int Item03;
    int Item04;
    double Item05;
    int Item06;
    double Item07;
    double Item08;
    int Item09;
    double Item10;
    double Item11;
    char Item12[256];
    double Item13;
    int Item14;
    char Item15[256];
    char Item16[256];
    double Item17;
    double Item18;
    double Item19;
    double Item20;
};
// Twenty-two texts, 5632 bytes. Item21 to Item23 of the stock trade struct are not declared, so
// Extra sits at 5376.
struct CFutureTradeField {
    char Item00[256];
    char Item01[256];
    char Item02[256];
    char Item03[256];
    char Item04[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item13[256];
    char Item14[256];
    char Item15[256];
    char Item16[256];
    char Item17[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Extra[256];
};
// Same members and 2096-byte layout as CStockCapitalField, including the padding before Item12,
// Item26 and Item29.
struct CFutureCapitalField {
    char Item14[256];
    char Item00[256];
    char Item01[256];
    double Item02;
    double Item03;
    double Item04;
    double Item05;
    double Item06;
    double Item07;
    double Item08;
    double Item09;
    double Item10;
    int Item11;
    double Item12;
    double Item13;
    double Item15;
    double Item16;
    double Item17;
    double Item18;
    char Item19[256];
    char Item20[256];
    char Item21[256];
    int Item22;
    int Item23;
    double Item24;
    int Item25;
    double Item26;
    double Item27;
    int Item28;
    double Item29;
    double Item30;
    char Item31[256];
    double Item32;
    double Item33;
    double Item34;
    double Item35;
    double Item36;
    double Item37;
    double Item38;
    double Item39;
    double Item40;
    double Item41;
    double Item42;
    double Item43;
    double Item44;
    double Item45;
};
// Same 26 texts and 6656 bytes as CStockOrderListField.
struct CFutureOrderListField {
    char Item00[256];
    char Item01[256];
    char SystemNo[256];
    char LocalNo[256];
    char Item04[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item13[256];
    char Item14[256];
    char Item16[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Item21[256];
    char Item23[256];
    char Item24[256];
    char Item25[256];
    char Item26[256];
    char Item27[256];
    char Item28[256];
    char Item29[256];
    char Item30[256];
    char Item31[256];
};
// The first 3896 bytes match CStockAccountField. After Item01 come only Item33 to Item36 (3896 to
// 3928), and then Extra, for a size of 4184.
struct CFutureAccountField {
    char Item00[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item09[256];
    char Item08[256];
    char Item10[256];
    char Item12[256];
    char Item11[256];
    char Item02[256];
    char Item04[256];
    char Item03[256];
    char Item13[256];
    char Item18[256];
    double Item19;
    double Item17;
    double Item20;
    double Item21;
    double Item22;
    double Item23;
    double Item25;
    char Item01[256];
    double Item33;
    double Item34;
    double Item35;
    double Item36;
    char Extra[256];
};
// Seven texts end at 1792, Item09 is at 1792, and Item10 pads from 1796 to 1800. Item03 is at
// 1808, Item11 at 2064, and six texts run to 3608, where Item14 closes the 3616-byte struct. Its
// layout differs from the stock position struct.
struct CFuturePositionField {
    char Item06[256];
    char Item07[256];
    char Item00[256];
    char Item02[256];
    char Item04[256];
    char Item05[256];
    char Item08[256];
    int Item09;
    double Item10;
    char Item03[256];
    double Item11;
    char Item01[256];
    char Item12[256];
    char Item13[256];
    char Extra1[256];
    char Extra2[256];
    char Extra3[256];
    double Item14;
};
struct CFutureExchangeField {
    char ExchangeField00[256];
    char ExchangeField01[256];
    char ExchangeField02[256];
    char ExchangeField03[256];
};
// Same 784-byte layout as the stock currency struct, with padding before CurrencyField02.
struct CFutureCurrencyField {
    char CurrencyField00[256];
    int CurrencyField01;
    double CurrencyField02;
    char CurrencyField03[256];
    char CurrencyField04[256];
};
struct CFutureVersionField {
    char VersionField00[256];
    char VersionField01[256];
    char VersionField02[256];
    char VersionField03[256];
    char VersionField04[256];
};
// Five texts, 1280 bytes.
struct CFutureExchangeTimeField {
    char ExchangeTimeField00[256];
    char ExchangeTimeField01[256];
    char ExchangeTimeField02[256];
    char ExchangeTimeField03[256];
    char ExchangeTimeField04[256];
};
// Nine texts, 2304 bytes.
struct CFutureCommodityTimeField {
    char CommodityTimeField00[256];
    char CommodityTimeField01[256];
    char CommodityTimeField02[256];
    char CommodityTimeField03[256];
    char CommodityTimeField04[256];
    char CommodityTimeField05[256];
    char CommodityTimeField06[256];
    char CommodityTimeField07[256];
    char CommodityTimeField08[256];
};
// Seven texts, three doubles from 1792 and two ints from 1816 fall on aligned offsets without
// padding. The last three texts start at 1824, giving 2592 bytes.
struct CFutureCommodityField {
    char CommodityField00[256];
    char CommodityField01[256];
    char CommodityField02[256];
    char CommodityField03[256];
    char CommodityField04[256];
    char CommodityField05[256];
    char CommodityField06[256];
    double CommodityField07;
    double CommodityField08;
    double CommodityField09;
    int CommodityField10;
    int CommodityField11;
    char CommodityField12[256];
    char CommodityField13[256];
    char CommodityField14[256];
};
// Nine texts end at 2304. Three ints end at 2852, so InstrumentField17 pads to 2856, and the last
// nine texts fill 3704 to 5008, the struct size. The strategy and instrument query responses both
// receive this struct.
struct CFutureInstrumentField {
    char InstrumentField00[256];
    char ExchangeNo[256];
    char InstrumentField02[256];
    char InstrumentField03[256];
    char InstrumentField04[256];
    char InstrumentField05[256];
    char InstrumentField06[256];
    char InstrumentField07[256];
    char InstrumentField08[256];
    double InstrumentField09;
    double InstrumentField10;
    char InstrumentField11[256];
    double InstrumentField12;
    char InstrumentField13[256];
    int InstrumentField14;
    int InstrumentField15;
    int InstrumentField16;
    double InstrumentField17;
    char InstrumentField18[256];
    double InstrumentField19;
    double InstrumentField20;
    double InstrumentField21;
    double InstrumentField22;
    double InstrumentField23;
    double InstrumentField24;
    double InstrumentField25;
    char InstrumentField26[256];
    char InstrumentField27[256];
    double InstrumentField28;
    double InstrumentField29;
    char InstrumentField30[256];
    char InstrumentField31[256];
    char InstrumentField32[256];
    char InstrumentField33[256];
    char InstrumentField34[256];
    char InstrumentField35[256];
    char InstrumentField36[256];
    char InstrumentField37[256];
    char InstrumentField38[256];
};
// Ints placed between 256-byte texts stay on multiples of 4 without padding. The only gap is 4
// bytes before StrategyDetailField13 (2572 to 2576), and the struct ends at 3904 bytes.
struct CFutureStrategyDetailField {
    char StrategyDetailField00[256];
    char StrategyDetailField01[256];
    char StrategyDetailField02[256];
    int StrategyDetailField03;
    char StrategyDetailField04[256];
    int StrategyDetailField05;
    char StrategyDetailField06[256];
    char StrategyDetailField07[256];
    char StrategyDetailField08[256];
    int StrategyDetailField09;
    char StrategyDetailField10[256];
    char StrategyDetailField11[256];
    char StrategyDetailField12[256];
    double StrategyDetailField13;
    double StrategyDetailField14;
    int StrategyDetailField15;
    int StrategyDetailField16;
    int StrategyDetailField17;
    char StrategyDetailField18[256];
    int StrategyDetailField19;
    char StrategyDetailField20[256];
    char StrategyDetailField21[256];
    int StrategyDetailField22;
    char StrategyDetailField23[256];
    int StrategyDetailField24;
    char StrategyDetailField25[256];
    int StrategyDetailField26;
    int StrategyDetailField27;
};

// ---- event interface and API class ----------------------------------------------------------
class IFutureEvent {
public:
    // Indices up to 18 match IStockEvent. After that each futures callback is one lower than its
    // stock namesake because there is no tick callback.
    virtual void OnConnect() = 0;                                                                 // 0
    virtual void OnDisconnect(int errorCode) = 0;                                                 // 1
    virtual void OnHeartBeat(long long idleSeconds) = 0;                                          // 2
    virtual void OnRspNeedVerify(bool needVerify, bool questionsSet) = 0;                         // 3
    virtual void OnRspUserLogin(CFutureRspInfoField* rspInfo, int requestId, bool isLast) = 0;    // 4
    virtual void OnRspUserLogout(CFutureRspInfoField* rspInfo, int requestId, bool isLast) = 0;   // 5
    virtual void OnRspVerifyCode(CFutureRspInfoField* rspInfo, int requestId, bool isLast) = 0;   // 6
    virtual void OnRspSafeVerify(CFutureRspInfoField* rspInfo, int requestId, bool isLast) = 0;   // 7
    virtual void OnRspSetVerifyQA(CFutureRspInfoField* rspInfo, int requestId, bool isLast) = 0;  // 8
    virtual void OnRspUserLoginInfo(CFutureUserLoginInfoField* data, CFutureRspInfoField* rspInfo, int requestId,
                                    bool isLast) = 0;  // 9
    virtual void OnRspGetQuestion(CFutureQuestionField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 10
    virtual void OnRspOrderInsert(CFutureOrderField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 11
    virtual void OnRspOrderModify(CFutureOrderField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 12
    virtual void OnRspOrderCancel(CFutureCancelField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 13
    virtual void OnRspPasswordUpdate(CFuturePasswordField* data, CFutureRspInfoField* rspInfo, int requestId,
                                     bool isLast) = 0;  // 14
    virtual void OnPushFilled(CFutureTradeField* data, CFutureRspInfoField* rspInfo, int requestId,
                              bool isLast) = 0;  // 15
    virtual void OnPushOrderStatus(CFutureOrderStatusField* data, CFutureRspInfoField* rspInfo, int requestId,
                                   bool isLast) = 0;  // 16
    virtual void OnPushCapital(CFutureCapitalField* data, CFutureRspInfoField* rspInfo, int requestId,
                               bool isLast) = 0;  // 17
    // On the futures side the position push receives CFutureOrderStatusField, whereas
    // OnRspQryPosition in slot 23 receives CFuturePositionField.
    virtual void OnPushPosition(CFutureOrderStatusField* data, CFutureRspInfoField* rspInfo, int requestId,
                                bool isLast) = 0;  // 18
    virtual void OnRspQryOrder(CFutureOrderListField* data, CFutureRspInfoField* rspInfo, int requestId,
                               bool isLast) = 0;  // 19
    virtual void OnRspQryTrade(CFutureTradeField* data, CFutureRspInfoField* rspInfo, int requestId,
                               bool isLast) = 0;  // 20
    virtual void OnRspQryCapital(CFutureAccountField* data, CFutureRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;  // 21
    virtual void OnRspQryVersion(CFutureVersionField* data, CFutureRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;  // 22
    virtual void OnRspQryPosition(CFuturePositionField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 23
    virtual void OnRspQryCurrency(CFutureCurrencyField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 24
    virtual void OnRspQryExchange(CFutureExchangeField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 25
    // The strategy query response is declared with CFutureInstrumentField, the same type as
    // OnRspQryInstrument in slot 28.
    virtual void OnRspQryStrategy(CFutureInstrumentField* data, CFutureRspInfoField* rspInfo, int requestId,
                                  bool isLast) = 0;  // 26
    virtual void OnRspQryCommodity(CFutureCommodityField* data, CFutureRspInfoField* rspInfo, int requestId,
                                   bool isLast) = 0;  // 27
    virtual void OnRspQryInstrument(CFutureInstrumentField* data, CFutureRspInfoField* rspInfo, int requestId,
                                    bool isLast) = 0;  // 28
    virtual void OnRspQryExchangeTime(CFutureExchangeTimeField* data, CFutureRspInfoField* rspInfo, int requestId,
                                      bool isLast) = 0;  // 29
    virtual void OnRspQryCommodityTime(CFutureCommodityTimeField* data, CFutureRspInfoField* rspInfo, int requestId,
                                       bool isLast) = 0;  // 30
    // The total-position response receives CFutureOrderStatusField, as the position push does.
    virtual void OnRspQryTotalPosition(CFutureOrderStatusField* data, CFutureRspInfoField* rspInfo, int requestId,
                                       bool isLast) = 0;  // 31
    virtual void OnRspQryStrategyDetail(CFutureStrategyDetailField* data, CFutureRspInfoField* rspInfo, int requestId,
                                        bool isLast) = 0;  // 32

protected:
    // Protected and non-virtual, as in IStockEvent, so OnConnect stays at slot 0.
    ~IFutureEvent() = default;
};

class CFutureApi {
public:
    // The factory has the same three parameters as CreateStockApi.
    static CFutureApi* CreateFutureApi(bool writeLog, const char* logFile, const char* logDir);
    static const char* GetVersion();

protected:
    // A protected destructor leaves Release in slot 3 as the way to end the object.
    virtual ~CFutureApi() = default;  // slots 0 and 1

public:
    virtual bool Init() = 0;                                                                    // 2
    virtual void Release() = 0;                                                                 // 3
    virtual void SetHeartBeatTimeout(int seconds) = 0;                                          // 4
    virtual void RegisterSpi(IFutureEvent* spi) = 0;                                            // 5
    virtual void RegisterNameServer(const char* address) = 0;                                   // 6
    virtual int ReqUserLogin(CFutureReqUserLoginField* field, int requestId) = 0;               // 7
    virtual int ReqUserLogout(CFutureReqUserLogoutField* field, int requestId) = 0;             // 8
    virtual int ReqSafeVerify(CFutureReqSafeVerifyField* field, int requestId) = 0;             // 9
    virtual int ReqVerifyCode(CFutureReqVerifyCodeField* field, int requestId) = 0;             // 10
    virtual int ReqSetVerifyQA(CFutureReqSetVerifyQAField* field, int requestId) = 0;           // 11
    virtual int ReqGetQuestion(CFutureReqGetQuestionField* field, int requestId) = 0;           // 12
    virtual int ReqOrderInsert(CFutureReqOrderInsertField* field, int requestId) = 0;           // 13
    virtual int ReqOrderModify(CFutureReqOrderModifyField* field, int requestId) = 0;           // 14
    virtual int ReqOrderCancel(CFutureReqOrderCancelField* field, int requestId) = 0;           // 15
    virtual int ReqPasswordUpdate(CFutureReqPasswordUpdateField* field, int requestId) = 0;     // 16
    // ReqQryOrder is at 17 because the futures API has no tick query.
    virtual int ReqQryOrder(CFutureQryOrderField* field, int requestId) = 0;                    // 17
    virtual int ReqQryTrade(CFutureQryTradeField* field, int requestId) = 0;                    // 18
    virtual int ReqQryCapital(CFutureQryCapitalField* field, int requestId) = 0;                // 19
    virtual int ReqQryVersion(CFutureQryVersionField* field, int requestId) = 0;                // 20
    // Requests run currency, exchange, position (21 to 23), while the callbacks run position,
    // currency, exchange (23 to 25).
    virtual int ReqQryCurrency(CFutureQryCurrencyField* field, int requestId) = 0;              // 21
    virtual int ReqQryExchange(CFutureQryExchangeField* field, int requestId) = 0;              // 22
    virtual int ReqQryPosition(CFutureQryPositionField* field, int requestId) = 0;              // 23
    virtual int ReqQryStrategy(CFutureQryStrategyField* field, int requestId) = 0;              // 24
    virtual int ReqQryCommodity(CFutureQryCommodityField* field, int requestId) = 0;            // 25
    virtual int ReqQryInstrument(CFutureQryInstrumentField* field, int requestId) = 0;          // 26
    virtual int ReqQryExchangeTime(CFutureQryExchangeTimeField* field, int requestId) = 0;      // 27
    virtual int ReqQryCommodityTime(CFutureQryCommodityTimeField* field, int requestId) = 0;    // 28
    virtual int ReqQryTotalPosition(CFutureQryTotalPositionField* field, int requestId) = 0;    // 29
    virtual int ReqQryStrategyDetail(CFutureQryStrategyDetailField* field, int requestId) = 0;  // 30
};

// =============================================================================================
// Market data
// =============================================================================================
struct CMarketRspInfoField {
    // Same 260-byte layout as the stock and futures response info.
    int ErrorID;
    char ErrorMsg[256];
};

// ---- requests -------------------------------------------------------------------------------
// BrokerIDForMarketPrice is a char array whose capacity is left to the implementation; the six
// reserved texts are not used and their names are free.
struct CMarketReqUserLoginField {
    // The market conformance check fills UserId, UserPwd and BrokerIDForMarketPrice each with its
    // own name. It expects them as body fields 0, 1 and 6 of the encrypted login message, and it
    // expects a login with UserId empty to be refused before anything is sent.
    char UserId[256];
    char UserPwd[256];
    char Reserved1[256];
    char Reserved2[256];
    char Reserved3[256];
    char Reserved4[256];
    char Reserved5[256];
    char Reserved6[256];
    char ErrorMsg[256];
    // BrokerIDForMarketPrice is the tenth text, at offset 2304. Reading it at that offset depends
    // on the nine texts before it keeping 256 bytes each.
    char BrokerIDForMarketPrice[256];
};
struct CMarketReqMarketDataField {
    // MarketType is at 0 and SubscribeAction at 1, then 2 padding bytes put ContractCount at 4.
    // The check sets 'S' and '1' and expects header fields 2 and 3 of the message to read "S" and
    // "+".
    char MarketType;
    char SubscribeAction;
    int ContractCount;
    // Contracts starts at offset 8 and holds 20 texts (5120 bytes), so ErrorMsg is at 5128 and the
    // struct is 5384 bytes. The check fills all 20 entries "c0,X" to "c19,X" and expects them
    // joined with ';' in body field 0, which shows where the array ends.
    char Contracts[20][256];
    char ErrorMsg[256];
};
struct CMarketReqBrokerDataField {
    // The check fills BrokerKey with its own name and expects it as body field 0. Before login,
    // both this request and the market data request are expected to be refused.
    char BrokerKey[256];
    char ErrorMsg[256];
};

// ---- data handed to callbacks ---------------------------------------------------------------
struct CMarketMarketDataField {
    // Sixty-six texts make 16896 bytes. Numbered names give their index, so Item59 is at 59 × 256
    // = 15104.
    char Item00[256];
    char Item01[256];
    char Item02[256];
    char Item03[256];
    char Item04[256];
    char Item05[256];
    char Item06[256];
    char Item07[256];
    char Item08[256];
    char Item09[256];
    char Item10[256];
    char Item11[256];
    char Item12[256];
    char Item13[256];
    char Item14[256];
    char Item15[256];
    char Item16[256];
    char Item17[256];
    char Item18[256];
    char Item19[256];
    char Item20[256];
    char Item21[256];
    char Item22[256];
    char Item23[256];
    char Item24[256];
    char Item25[256];
    char Item26[256];
    char Item27[256];
    char Item28[256];
    char Item29[256];
    char Item30[256];
    char Item31[256];
    char Item32[256];
    char Item33[256];
    char Item34[256];
    char Item35[256];
    char Item36[256];
    char Item37[256];
    char Item38[256];
    // The depth block starts at index 39 (offset 9984). The check pushes a list "p0,p1,…,p20" and
    // expects Item12=p0, DepthA1=p1, DepthB2=p6 and DepthD5=p20, so entries fill the depth members
    // level by level: A1, B1, C1, D1, A2, and so on.
    char DepthA1[256];
    char DepthA2[256];
    char DepthA3[256];
    char DepthA4[256];
    char DepthA5[256];
    char DepthB1[256];
    char DepthB2[256];
    char DepthB3[256];
    char DepthB4[256];
    char DepthB5[256];
    char DepthC1[256];
    char DepthC2[256];
    char DepthC3[256];
    char DepthC4[256];
    char DepthC5[256];
    char DepthD1[256];
    char DepthD2[256];
    char DepthD3[256];
    char DepthD4[256];
    char DepthD5[256];
    char Item59[256];
    char Item60[256];
    char Item61[256];
    char Item62[256];
    // RecordType takes index 63 (offset 16128), between Item62 and Item64. The check expects
    // Item38 and Item64 to stay empty for its pushed quote.
    char RecordType[256];
    char Item64[256];
    char Item65[256];
};
struct CMarketBrokerDataField {
    // BrokerData holds 4096 bytes, unlike the 256-byte texts elsewhere. The check expects a pushed
    // broker answer to reach it unchanged.
    char BrokerData[4096];
};
struct CMarketTradeDateField {
    // Key and Value are 256 bytes each, at 0 and 256. The check expects one pushed text to be
    // split between the two members.
    char Key[256];
    char Value[256];
};

// ---- event interface and API class ----------------------------------------------------------
class IMarketEvent {
public:
    // Nine callbacks, indices 0 to 8, with no destructor slot. The market check logs each callback
    // except heartbeats as one line and compares the lines in order.
    virtual void OnConnect() = 0;                                                               // 0
    virtual void OnDisconnect(int errorCode) = 0;                                               // 1
    virtual void OnHeartBeat(long long idleSeconds) = 0;                                        // 2
    // The raw body arrives as a plain C string. For a quote answer, the check expects this
    // callback first, carrying the whole body, and then OnRspMarketData for the same message.
    virtual void OnRspRawMarketData(const char* body) = 0;                                      // 3
    virtual void OnRspUserLogin(CMarketRspInfoField* rspInfo, int requestId, bool isLast) = 0;  // 4
    virtual void OnPushTradeDate(CMarketTradeDateField* data, CMarketRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;  // 5
    virtual void OnRspBrokerData(CMarketBrokerDataField* data, CMarketRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;  // 6
    virtual void OnRspMarketData(CMarketMarketDataField* data, CMarketRspInfoField* rspInfo, int requestId,
                                 bool isLast) = 0;                                         // 7
    // OnKickOut carries only response info. The check expects it with last=1 and err=0, with its
    // text taken from ErrorMsg.
    virtual void OnKickOut(CMarketRspInfoField* rspInfo, int requestId, bool isLast) = 0;  // 8

protected:
    ~IMarketEvent() = default;
};

class CMarketApi {
public:
    // Unlike the stock and futures factories, this one takes no log directory. The check passes
    // false and a log file name.
    static CMarketApi* CreateMarketApi(bool writeLog, const char* logFile);
    static const char* GetVersion();

protected:
    // Protected, so the check ends the object through ReleaseAndCheck rather than delete.
    virtual ~CMarketApi() = default;  // slots 0 and 1

public:
    virtual bool Init() = 0;                                                         // 2
    virtual void Release() = 0;                                                      // 3
    // The second parameter is what the check sets to true, together with 5 seconds, to have
    // OnHeartBeat raised. It expects a heartbeat with at least 5 idle seconds within 15 seconds.
    virtual void SetHeartBeatTimeout(int seconds, bool check) = 0;                   // 4
    virtual void RegisterSpi(IMarketEvent* spi) = 0;                                 // 5
    virtual void RegisterNameServer(const char* address) = 0;                        // 6
    // The three request slots follow in this order. The check sends the login first and completes
    // its key exchange before sending the broker and market data requests with ids 511 and up.
    virtual int ReqUserLogin(CMarketReqUserLoginField* field, int requestId) = 0;    // 7
    virtual int ReqBrokerData(CMarketReqBrokerDataField* field, int requestId) = 0;  // 8
    virtual int ReqMarketData(CMarketReqMarketDataField* field, int requestId) = 0;  // 9
};

}  // namespace QUINTARA_REFERENCE_NAMESPACE

#endif  // QUINTARA_TESTS_ABI_REFERENCE_INTERFACE_H
