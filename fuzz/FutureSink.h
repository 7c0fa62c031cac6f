/*
 * Futures event sink: the macro below generates one checking override per data callback in the
 * included list, while TradingSink answers the login and verification callbacks.
 */
#pragma once

#include "QuintaraApi.h"
#include "TradingSink.h"

// An IFutureEvent that checks and counts every callback.
class FutureSink : public TradingSink<Quintara::IFutureEvent, Quintara::CFutureRspInfoField> {
public:
// CheckData checks the info, requires a non-null record, checks its texts and counts the call.
#define QUINTARA_FUTURE_DATA_CALLBACK(Name, Type)                                              \
    void Name(Quintara::Type* data, Quintara::CFutureRspInfoField* info, int, bool) override { \
        CheckData(data, info);                                                                 \
    }
#include "support/FutureCallbacks.inc"
#undef QUINTARA_FUTURE_DATA_CALLBACK
};
