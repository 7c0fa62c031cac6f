// The market permissions of a login answer's body, against a reading of the same rules that works
// another way than the library: the text up to its first NUL is split with getline at each ';',
// the last value seen for each key is kept in a map, and only then are "stock" and "derivate"
// looked up ("BAD_USER" denies; an entry without '|' counts for nothing).
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "market/MarketPermissions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const MarketPermissions::Update got = MarketPermissions::Read(input);

    std::istringstream entries(std::string(input.substr(0, input.find('\0'))));
    std::map<std::string, std::string> last;
    for (std::string entry; std::getline(entries, entry, ';');) {
        const size_t bar = entry.find('|');
        if (bar != std::string::npos) last[entry.substr(0, bar)] = entry.substr(bar + 1);
    }
    const auto stock = last.find("stock");
    const auto derivate = last.find("derivate");
    FUZZ_EXPECT(got.m_bStockSeen == (stock != last.end()));
    FUZZ_EXPECT(got.m_bStockDenied == (stock != last.end() && stock->second == "BAD_USER"));
    FUZZ_EXPECT(got.m_bDerivateSeen == (derivate != last.end()));
    FUZZ_EXPECT(got.m_bDerivateDenied == (derivate != last.end() && derivate->second == "BAD_USER"));
    return 0;
}
