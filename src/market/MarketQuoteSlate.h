#pragma once

#include <string_view>

#include "QuintaraMarketApi.h"
#include "market/MarketQuoteParser.h"

// The quote struct a market object hands to OnRspMarketData, kept from one message to the next.
// Every quote must reach the application in a struct whose bytes equal a zero-filled one with the
// record's texts copied in. Zero-filling all 16,896 bytes per quote cost more than the rest of the
// quote's handling; a full quote writes some 60 short texts, so clearing only what the previous
// record wrote gives the same bytes for a small part of the cost.
//
// The struct belongs to the object; the application reads it during the callback and does not
// write into it (what it wrote into a member the next record leaves empty would show there; every
// text a record writes is ended with its own NUL, so appending to a text does not lengthen the
// next one). Receive thread only.
class MarketQuoteSlate {
public:
    MarketQuoteSlate();
    MarketQuoteSlate(const MarketQuoteSlate&) = delete;
    MarketQuoteSlate& operator=(const MarketQuoteSlate&) = delete;

    Quintara::CMarketMarketDataField* Quote() { return &m_quote; }
    // Makes every byte of the struct zero again.
    void Clear() { MarketQuoteParser::Clear(&m_quote, m_extents); }
    // The struct as MarketQuoteParser::Parse leaves it for this record; returns whether the record
    // was accepted (a rejected record leaves the struct all zero).
    bool Fill(std::string_view text) { return MarketQuoteParser::Refill(text, &m_quote, m_extents); }

private:
    alignas(64) Quintara::CMarketMarketDataField m_quote;
    MarketQuoteParser::Extents m_extents;
};
