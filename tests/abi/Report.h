#pragma once

#include <string>
#include <utility>

// The findings for one API kind. Every difference is printed when found, prefixed with the kind,
// so that the output reads as a list of what the library does differently from the interface.
class Report {
public:
    explicit Report(std::string kind) : m_strKind(std::move(kind)) {}

    // Counts one check; prints `difference` when ok is false. Returns ok.
    bool Expect(bool ok, const std::string& difference);
    // "stock: 123 checks, 0 differences".
    std::string Summary() const;
    int Failures() const { return m_iFailures; }

private:
    std::string m_strKind;
    int m_iChecks = 0;
    int m_iFailures = 0;
};
