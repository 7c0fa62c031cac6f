// Prints what QuintaraErrors.h answers for every code of its tables (and a few codes of none), for
// each API kind, as the compiler reads the header: one line "kind<TAB>code<TAB>name<TAB>English"
// (name empty when FindEntry finds nothing). The Python suite checks quintara.errors against it.
#include <cstdio>
#include <set>

#include "QuintaraErrors.h"

using namespace Quintara::Errors;

template <int N>
void Collect(std::set<int>& codes, const ErrorEntry (&entries)[N]) {
    for (const ErrorEntry& e : entries) codes.insert(e.Code);
}

int main() {
    std::set<int> codes{-1, 1001, 4002, 4009, 90000, 90007, 99999, 100000};
    Collect(codes, LibraryCodes);
    Collect(codes, StockCodes);
    Collect(codes, FutureCodes);
    Collect(codes, MarketCodes);
    const struct {
        const char* name;
        ApiKind kind;
    } kinds[] = {{"stock", StockKind}, {"future", FutureKind}, {"market", MarketKind}};
    for (const auto& k : kinds) {
        for (int code : codes) {
            const ErrorEntry* entry = FindEntry(code, k.kind);
            std::printf("%s\t%d\t%s\t%s\n", k.name, code, entry != nullptr ? entry->Name : "", EnglishText(code, k.kind));
        }
    }
    return 0;
}
