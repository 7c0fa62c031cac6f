/*
 * Declares, for each entry of the futures callback list, an override that FutureRecorder.cpp
 * defines to record that callback in log.
 */
#pragma once

#include "QuintaraApi.h"
#include "support/TradingRecorder.h"

// An IFutureEvent that records every callback.
class FutureRecorder : public TradingRecorder<Quintara::IFutureEvent, Quintara::CFutureRspInfoField> {
public:
// Each list entry expands to one declaration here and to its recording body in the .cpp.
#define QUINTARA_FUTURE_DATA_CALLBACK(Name, Type) \
    void Name(Quintara::Type* data, Quintara::CFutureRspInfoField* info, int requestId, bool isLast) override;
#include "support/FutureCallbacks.inc"
#undef QUINTARA_FUTURE_DATA_CALLBACK
};
