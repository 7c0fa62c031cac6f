#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/CDynBuffer.h"
#include "secure/BodyCodec.h"
#include "secure/CRecordStore.h"

// Parses the body of the message being handled into records of type T (a CRecord or a type with
// the same ReadString). A compressed body is Base64-decoded in place and inflated into `unzip`
// (BodyCodec::Decode).
// Errors: 90002 "Decompress fails", 90003 "Normal body is empty" (a list without text),
// 90004 "Compress body is empty". Records whose text has too few items are dropped.
template <class T>
class CBodyParser {
public:
    // The records go into `store`'s list for T (the API object's, reused from message to message).
    CBodyParser(CDynBuffer& body, CDynBuffer& unzip, bool compressed, bool list, CRecordStore& store)
        : m_vecRecords(store.EmptyList<T>()) {
        Parse(body, unzip, compressed, list);
    }
    // The records go into a list of the parser's own.
    CBodyParser(CDynBuffer& body, CDynBuffer& unzip, bool compressed, bool list) : m_vecRecords(m_vecOwn) {
        Parse(body, unzip, compressed, list);
    }
    CBodyParser(const CBodyParser&) = delete;
    CBodyParser& operator=(const CBodyParser&) = delete;

    bool m_bDone = false;
    int64_t m_lErrorCode = 0;
    const char* m_pErrorText = "";
    // The records, in body order (the store's list, or m_vecOwn; bound before either is used).
    std::vector<T>& m_vecRecords;

private:
    void Parse(CDynBuffer& body, CDynBuffer& unzip, bool compressed, bool list) {
        const BodyCodec::BodyText decoded = BodyCodec::Decode(body, unzip, compressed);
        if (decoded.errorCode != 0) Fail(decoded.errorCode, decoded.errorText);
        std::string_view text = decoded.text;
        // Text is read up to its first NUL, as everywhere in the grammar.
        if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size()))
            text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
        if (!text.empty()) {
            if (list) {
                m_vecRecords.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '^')) + 1);
                size_t start = 0;
                for (;;) {
                    const size_t caret = text.find('^', start);
                    Add(text.substr(start, caret == std::string_view::npos ? std::string_view::npos : caret - start));
                    if (caret == std::string_view::npos) break;
                    start = caret + 1;
                }
            } else {
                Add(text);
            }
        } else if (list) {
            Fail(90003, "Normal body is empty");
        }
        m_bDone = true;
    }
    void Fail(int64_t code, const char* text) {
        m_lErrorCode = code;
        m_pErrorText = text;
    }
    void Add(std::string_view piece) {
        // Parsed in place: a record that does not parse is taken off again.
        m_vecRecords.emplace_back();
        if (!m_vecRecords.back().ReadString(piece)) m_vecRecords.pop_back();
    }

    std::vector<T> m_vecOwn;
};
