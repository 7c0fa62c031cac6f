/*
 * Stock event sink: the macro below generates one checking override per data callback in the
 * included list, while TradingSink answers the login and verification callbacks.
 */
#pragma once

#include "QuintaraApi.h"
#include "TradingSink.h"

// An IStockEvent that checks and counts every callback.
class StockSink : public TradingSink<Quintara::IStockEvent, Quintara::CStockRspInfoField> {
public:
// CheckData checks the info, requires a non-null record, checks its texts and counts the call.
#define QUINTARA_STOCK_DATA_CALLBACK(Name, Type)                                              \
    void Name(Quintara::Type* data, Quintara::CStockRspInfoField* info, int, bool) override { \
        CheckData(data, info);                                                                \
    }
#include "support/StockCallbacks.inc"
#undef QUINTARA_STOCK_DATA_CALLBACK
};
