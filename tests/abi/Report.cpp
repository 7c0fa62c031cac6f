/*
 * Counts checks and failures for one API kind, printing and flushing each difference at once so it
 * shows up even if a later check crashes.
 */
#include "abi/Report.h"

#include <cstdio>

bool Report::Expect(bool ok, const std::string& difference) {
    ++m_iChecks;
    if (!ok) {
        ++m_iFailures;
        std::printf("%s: %s\n", m_strKind.c_str(), difference.c_str());
        std::fflush(stdout);
    }
    return ok;
}

std::string Report::Summary() const {
    return m_strKind + ": " + std::to_string(m_iChecks) + " checks, " + std::to_string(m_iFailures) +
           (m_iFailures == 1 ? " difference" : " differences");
}
