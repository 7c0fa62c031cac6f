#include "support/FutureRecorder.h"

using namespace Quintara;

// Type names a type, which cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QUINTARA_FUTURE_DATA_CALLBACK(Name, Type)                                                  \
    void FutureRecorder::Name(Type* data, CFutureRspInfoField* info, int requestId, bool isLast) { \
        log.AddData(#Name, data, info, requestId, isLast);                                         \
    }
// NOLINTEND(bugprone-macro-parentheses)
#include "support/FutureCallbacks.inc"
#undef QUINTARA_FUTURE_DATA_CALLBACK
