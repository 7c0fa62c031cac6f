/*
 * Starts the slate with an all-zero quote, matching its empty extents, so that the first Fill
 * clears only what it writes.
 */
#include "market/MarketQuoteSlate.h"

#include <cstring>

MarketQuoteSlate::MarketQuoteSlate() {
    // Refill needs every byte past the extents to be zero already.
    std::memset(&m_quote, 0, sizeof m_quote);
}
