/*
 * Keeps one set of login texts behind a mutex. Store overwrites all of them under the lock, and
 * Load returns a copy under the same lock, so a reader never sees a half-updated set.
 */
#include "api/CStoredLogin.h"

void CStoredLogin::Store(const LoginValues& v) {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_texts.userId = v.userId;
    m_texts.userPwd = v.userPwd;
    m_texts.extraInfo = v.extraInfo;
    m_texts.computerName = v.computerName;
    m_texts.softwareName = v.softwareName;
    m_texts.softwareVersion = v.softwareVersion;
    m_texts.authorCode = v.authorCode;
    m_texts.brokerId = v.brokerId;
}

CStoredLogin::Copy CStoredLogin::Load() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_texts;
}
