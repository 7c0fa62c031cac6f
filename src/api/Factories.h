#pragma once

#include "QuintaraApi.h"

class Platform;

// The public factories with the Platform the object is made with (the public ones hand in
// Platform::Real()). The platform must outlive the object; an object released from one of its own
// callbacks is destroyed later, on its receive thread, once the callback has returned. This is how
// the test suites and the benchmarks give an object their own time, timing and random bytes; the
// header pulls in neither the API classes nor the socket layer, so that what includes it is not
// rebuilt when they change. Each kind defines its own factory in its .cpp.
namespace Factories {

Quintara::CStockApi* Stock(bool writeLog, const char* logFile, const char* logDir, const Platform& platform);
Quintara::CFutureApi* Future(bool writeLog, const char* logFile, const char* logDir, const Platform& platform);
Quintara::CMarketApi* Market(bool writeLog, const char* logFile, const Platform& platform);

}  // namespace Factories
