// The separator search of quote records: the 16-byte path (the reference) and the 32-byte path
// (AVX2, where the processor has it) against a plain byte loop, on records of every length around
// the block sizes, placed so that they end at the last byte before an unreadable page: a read past
// a record's end faults there (and, for the heap copies, fails under AddressSanitizer).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuintaraMarketApi.h"
#include "market/MarketQuoteParser.h"
#include "market/QuoteSeparators.h"

namespace {

using QuoteSeparators::Found;

struct Reference {
    std::vector<uint32_t> offsets;
    size_t length = 0;
};

Reference Plain(std::string_view text, char sep) {
    Reference r;
    r.length = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            r.length = i;
            break;
        }
        if (text[i] == sep) r.offsets.push_back(static_cast<uint32_t>(i));
    }
    return r;
}

void ExpectSame(std::string_view text, char sep, size_t wanted, QuoteSeparators::Finder find, const char* path) {
    const Reference r = Plain(text, sep);
    std::vector<uint32_t> out(wanted + QuoteSeparators::kSpare, 0xdeadbeef);
    const Found f = find(text, sep, out.data(), wanted);
    SCOPED_TRACE(std::string(path) + ", " + std::to_string(text.size()) + " bytes, wanted " + std::to_string(wanted));
    EXPECT_EQ(f.length, r.length);
    ASSERT_EQ(f.count, r.offsets.size());
    if (f.count > 0) {
        EXPECT_EQ(f.last, r.offsets.back());
    }
    for (size_t k = 0; k < f.count && k < wanted; ++k) EXPECT_EQ(out[k], r.offsets[k]) << "separator " << k;
}

// Records: separators at several spacings, a NUL inside, none at all, separators at both ends.
std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (size_t length : {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 95, 96, 97, 370}) {
        std::string dense;
        std::string sparse;
        std::string none(length, 'a');
        for (size_t i = 0; i < length; ++i) {
            dense += i % 2 == 1 ? '@' : 'x';
            sparse += i % 7 == 6 ? '@' : static_cast<char>('0' + i % 10);
        }
        records.push_back(dense);
        records.push_back(sparse);
        records.push_back(none);
        if (length > 2) {
            std::string edges = none;
            edges.front() = '@';
            edges.back() = '@';
            records.push_back(edges);
            std::string cut = dense;
            cut[length / 2] = '\0';
            records.push_back(cut);
        }
    }
    return records;
}

// A readable page followed by an unreadable one: text placed there ends at the boundary.
class PageEnd {
public:
    PageEnd() : m_page(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        void* p = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
        if (m_base != nullptr) mprotect(m_base + m_page, m_page, PROT_NONE);
    }
    ~PageEnd() {
        if (m_base != nullptr) munmap(m_base, 2 * m_page);
    }
    PageEnd(const PageEnd&) = delete;
    PageEnd& operator=(const PageEnd&) = delete;

    bool Ready() const { return m_base != nullptr; }
    // `text` copied so that it ends `gap` bytes before the unreadable page.
    std::string_view Place(const std::string& text, size_t gap) {
        char* at = m_base + m_page - gap - text.size();
        std::memcpy(at, text.data(), text.size());
        return std::string_view(at, text.size());
    }

private:
    size_t m_page;
    char* m_base = nullptr;
};

TEST(QuoteSeparatorsTest, BothPathsFindWhatAPlainLoopFinds) {
    PageEnd page;
    ASSERT_TRUE(page.Ready());
    for (const std::string& record : Records()) {
        for (size_t wanted : {0, 1, 3, 20, 42, 1000}) {
            // At the page end, just before it, and a heap copy of exactly its size.
            for (size_t gap : {0, 1}) {
                const std::string_view placed = page.Place(record, gap);
                ExpectSame(placed, '@', wanted, QuoteSeparators::Find16, "16-byte path at a page end");
                if (QuoteSeparators::Avx2Available())
                    ExpectSame(placed, '@', wanted, QuoteSeparators::Find32, "32-byte path at a page end");
            }
            std::unique_ptr<char[]> exact(new char[record.size() + 1]);
            std::memcpy(exact.get(), record.data(), record.size());
            const std::string_view heap(exact.get(), record.size());
            ExpectSame(heap, '@', wanted, QuoteSeparators::Find16, "16-byte path on the heap");
            if (QuoteSeparators::Avx2Available())
                ExpectSame(heap, '@', wanted, QuoteSeparators::Find32, "32-byte path on the heap");
        }
    }
}

// Whole quotes through the parser: both paths give the same struct, byte for byte.
TEST(QuoteSeparatorsTest, BothPathsParseQuotesAlike) {
    if (!QuoteSeparators::Avx2Available()) GTEST_SKIP() << "no AVX2 on this processor: one path only";
    PageEnd page;
    ASSERT_TRUE(page.Ready());
    std::vector<std::string> quotes;
    std::string full;
    for (int i = 0; i < 42; ++i) {
        if (i != 0) full += '@';
        full += i == 12 ? "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21" : "v" + std::to_string(i);
    }
    quotes.push_back(full);
    quotes.push_back(full.substr(0, full.rfind('@')) + "@F");
    quotes.push_back("0@HKEX@1.5@100@1.6@200@1@2@3@Y");
    quotes.push_back("0@HKEX@1@2@M");
    quotes.push_back(std::string("0@HKEX@1@2\0@M", 13));
    quotes.push_back(std::string(300, '@') + "x");
    for (const std::string& quote : quotes) {
        for (size_t gap : {0, 1, 5}) {
            const std::string_view text = page.Place(quote, gap);
            auto a = std::make_unique<Quintara::CMarketMarketDataField>();
            auto b = std::make_unique<Quintara::CMarketMarketDataField>();
            std::memset(a.get(), 0, sizeof *a);
            std::memset(b.get(), 0, sizeof *b);
            MarketQuoteParser::Extents ea;
            MarketQuoteParser::Extents eb;
            const bool ra = MarketQuoteParser::Refill(text, a.get(), ea, QuoteSeparators::Find16);
            const bool rb = MarketQuoteParser::Refill(text, b.get(), eb, QuoteSeparators::Find32);
            EXPECT_EQ(ra, rb) << quote;
            EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof *a), 0) << quote;
        }
    }
}

}  // namespace
