#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The callbacks an event object received, one line each, in arrival order. Lines are added on the
// library's receive thread and taken on the program's thread.
class CallLog {
public:
    void Add(std::string line);
    // The next `count` lines not taken yet, waiting up to timeoutMs for them; fewer on timeout.
    std::vector<std::string> Take(size_t count, int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_cvAdded;
    std::vector<std::string> m_lines;
    size_t m_nTaken = 0;
};

// "name=value" for one member of a data struct: a text up to its NUL (bytes below 0x20 as \xNN),
// a number in its shortest form.
std::string Show(const char* name, const char* text, size_t capacity);
std::string Show(const char* name, int value);
std::string Show(const char* name, double value);
template <size_t N>
std::string Show(const char* name, const char (&text)[N]) {
    return Show(name, text, N);
}
#define ABI_SHOW(data, member) Show(#member, (data)->member)

// One callback as a line: its name, the request id, IsLast and the response info, then the
// members shown, for example
//   OnRspOrderInsert id=11 last=1 err=0 | UserId=h8 LocalNo=h1
//   OnRspVerifyCode id=5 last=1 err=12345 "未定义的错误码"
std::string CallLine(const char* callback, int errorId, const char* errorMsg, int requestId, bool isLast,
                     const std::vector<std::string>& members);
template <class RspInfo>
std::string CallLine(const char* callback, const RspInfo* info, int requestId, bool isLast,
                     const std::vector<std::string>& members = {}) {
    return CallLine(callback, info->ErrorID, info->ErrorMsg, requestId, isLast, members);
}
