// The ABI conformance program: drives libquintara.so purely through the interface as documented
// (ReferenceInterface.h): each API object from its exported factory, through the virtual slots of
// its operations, to Release, with a loopback server that checks what every slot sends and answers
// that reach the event object's callback slots. Prints every difference and a summary per kind;
// exits with 1 when there was any difference.
#include <cstdio>
#include <string>

#include "abi/Kinds.h"

int main() {
    Report stock("stock");
    CheckStock(stock);
    Report future("futures");
    CheckFuture(future);
    Report market("market");
    CheckMarket(market);

    int failures = 0;
    for (const Report* report : {&stock, &future, &market}) {
        std::printf("%s\n", report->Summary().c_str());
        failures += report->Failures();
    }
    return failures == 0 ? 0 : 1;
}
