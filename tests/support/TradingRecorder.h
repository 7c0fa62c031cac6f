#pragma once

#include "support/EventLog.h"

// What the stock and futures recorders share: the connection events, the verification demand and
// the five status answers, recorded in `log` under their names. Event is the kind's event
// interface, Info its response info struct; the kind's recorder adds its data callbacks.
template <class Event, class Info>
class TradingRecorder : public Event {
public:
    EventLog log;

    void OnConnect() override { log.Add(EventLog::Make<Info>("OnConnect", nullptr, 0, false)); }
    void OnDisconnect(int errorCode) override {
        RecordedEvent e = EventLog::Make<Info>("OnDisconnect", nullptr, 0, false);
        e.value = errorCode;
        log.Add(std::move(e));
    }
    void OnHeartBeat(long long idleSeconds) override {
        RecordedEvent e = EventLog::Make<Info>("OnHeartBeat", nullptr, 0, false);
        e.value = idleSeconds;
        log.Add(std::move(e));
    }
    void OnRspNeedVerify(bool needVerify, bool questionsSet) override {
        RecordedEvent e = EventLog::Make<Info>("OnRspNeedVerify", nullptr, 0, false);
        e.flag1 = needVerify;
        e.flag2 = questionsSet;
        log.Add(std::move(e));
    }
    void OnRspUserLogin(Info* info, int requestId, bool isLast) override {
        log.Add(EventLog::Make("OnRspUserLogin", info, requestId, isLast));
    }
    void OnRspUserLogout(Info* info, int requestId, bool isLast) override {
        log.Add(EventLog::Make("OnRspUserLogout", info, requestId, isLast));
    }
    void OnRspVerifyCode(Info* info, int requestId, bool isLast) override {
        log.Add(EventLog::Make("OnRspVerifyCode", info, requestId, isLast));
    }
    void OnRspSafeVerify(Info* info, int requestId, bool isLast) override {
        log.Add(EventLog::Make("OnRspSafeVerify", info, requestId, isLast));
    }
    void OnRspSetVerifyQA(Info* info, int requestId, bool isLast) override {
        log.Add(EventLog::Make("OnRspSetVerifyQA", info, requestId, isLast));
    }
};
