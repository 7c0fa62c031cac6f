#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "foundation/HP.h"

// The texts of a login: a trading login (stock and futures requests share the member names) fills
// all but brokerId, a market login userId, userPwd and brokerId.
struct LoginValues {
    std::string_view userId, userPwd, extraInfo, computerName, softwareName, softwareVersion, authorCode, brokerId;

    template <class TField>
    static LoginValues Of(const TField& f) {
        return LoginValues{HP::FieldView(f.UserId),       HP::FieldView(f.UserPwd),
                           HP::FieldView(f.ExtraInfo),    HP::FieldView(f.ComputerName),
                           HP::FieldView(f.SoftwareName), HP::FieldView(f.SoftwareVersion),
                           HP::FieldView(f.AuthorCode),   std::string_view()};
    }

    // The message of the first required field that is empty, in the order they are checked, or
    // null when all are given.
    template <class TField>
    static const char* MissingField(const TField& f) {
        if (f.UserId[0] == '\0') return "UserId 不能为空.";
        if (f.UserPwd[0] == '\0') return "UserPwd 不能为空.";
        if (f.ComputerName[0] == '\0') return "ComputerName 不能为空.";
        if (f.AuthorCode[0] == '\0') return "AuthorCode 不能为空.";
        if (f.SoftwareName[0] == '\0') return "SoftwareName 不能为空.";
        if (f.SoftwareVersion[0] == '\0') return "SoftwareVersion 不能为空.";
        return nullptr;
    }
};

// The last login that passed its checks, kept so that it can be sent (encrypted) once a key
// exchange has completed: again, when the server started it (stock, futures), or for the first
// time, when the login itself started it (market). Written by application threads, read by the
// receive thread; the lock is held only to copy the texts, never while sending.
class CStoredLogin {
public:
    // A copy of the stored texts; Values() views into it.
    struct Copy {
        std::string userId, userPwd, extraInfo, computerName, softwareName, softwareVersion, authorCode, brokerId;
        LoginValues Values() const {
            return LoginValues{userId,       userPwd,         extraInfo,  computerName,
                               softwareName, softwareVersion, authorCode, brokerId};
        }
    };

    void Store(const LoginValues& v);
    Copy Load() const;

private:
    mutable std::mutex m_mtx;
    Copy m_texts;
};
