#pragma once

#include <cstdint>

#include "DispatchHarness.h"
#include "QuintaraApi.h"

// Every text member of each data struct of the stock and futures events is terminated within
// its array: one CheckTexts overload per struct.
#define QUINTARA_TEXTS_BEGIN(Struct) inline void CheckTexts(const Quintara::Struct& d) {
#define QUINTARA_TEXT(Member) FUZZ_EXPECT(FuzzCheck::Terminated(d.Member, sizeof d.Member));
#define QUINTARA_TEXTS_END }
#include "TextMembers.inc"
#undef QUINTARA_TEXTS_BEGIN
#undef QUINTARA_TEXT
#undef QUINTARA_TEXTS_END

// What the stock and futures sinks share: the verification demand and the five status answers,
// checked and counted. Event is the kind's event interface, Info its response info struct; the
// kind's sink adds its data callbacks.
template <class Event, class Info>
class TradingSink : public Event {
public:
    void Reset() { m_nCalls = 0; }

    void OnRspNeedVerify(bool, bool) override { ++m_nCalls; }
    void OnRspUserLogin(Info* info, int, bool) override { Status(info); }
    void OnRspUserLogout(Info* info, int, bool) override { Status(info); }
    void OnRspVerifyCode(Info* info, int, bool) override { Status(info); }
    void OnRspSafeVerify(Info* info, int, bool) override { Status(info); }
    void OnRspSetVerifyQA(Info* info, int, bool) override { Status(info); }

protected:
    template <class Record>
    void CheckData(const Record* data, const Info* info) {
        CheckInfo(info);
        FUZZ_EXPECT(data != nullptr);
        CheckTexts(*data);
        ++m_nCalls;
    }

private:
    void Status(const Info* info) {
        CheckInfo(info);
        ++m_nCalls;
    }

    uint64_t m_nCalls = 0;
};
