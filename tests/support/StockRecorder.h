/*
 * Declares, for each entry of the stock callback list, an override that StockRecorder.cpp defines
 * to record that callback in log.
 */
#pragma once

#include "QuintaraApi.h"
#include "support/TradingRecorder.h"

// An IStockEvent that records every callback.
class StockRecorder : public TradingRecorder<Quintara::IStockEvent, Quintara::CStockRspInfoField> {
public:
// Each list entry expands to one declaration here and to its recording body in the .cpp.
#define QUINTARA_STOCK_DATA_CALLBACK(Name, Type) \
    void Name(Quintara::Type* data, Quintara::CStockRspInfoField* info, int requestId, bool isLast) override;
#include "support/StockCallbacks.inc"
#undef QUINTARA_STOCK_DATA_CALLBACK
};
