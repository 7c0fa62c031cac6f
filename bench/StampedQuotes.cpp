#include "StampedQuotes.h"

#include <sys/socket.h>

#include <chrono>

#include "BenchStreams.h"
#include "kit/MessageBuilder.h"

StampedQuotes::StampedQuotes() {
    // A full quote as the other quote benchmarks use, its item 0 (the first after the head's '&')
    // replaced by the digits.
    std::string message = BenchStreams::FullQuote(0);
    const size_t body = message.find('&') + 1;
    const size_t end = message.find('@', body);
    message.replace(body, end - body, std::string(kDigits, '0'));
    m_strFrame = MessageBuilder::Frame(message);
    m_nStampAt = m_strFrame.find('&') + 1;
}

uint64_t StampedQuotes::NowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint64_t StampedQuotes::ReadStamp(const char* digits) {
    uint64_t value = 0;
    for (size_t i = 0; i < kDigits; ++i) value = value * 10 + static_cast<uint64_t>(digits[i] - '0');
    return value;
}

bool StampedQuotes::Send(int fd, size_t count, uint64_t perSecond) {
    const uint64_t period = perSecond == 0 ? 0 : 1000000000u / perSecond;
    uint64_t next = NowNs();
    for (size_t i = 0; i < count; ++i) {
        if (period != 0) {
            uint64_t now = NowNs();
            while (now < next) now = NowNs();
            // After a stall the schedule starts again from now instead of catching up in a burst.
            next = now > next + period ? now + period : next + period;
        }
        uint64_t stamp = NowNs();
        for (size_t d = kDigits; d-- > 0;) {
            m_strFrame[m_nStampAt + d] = static_cast<char>('0' + stamp % 10);
            stamp /= 10;
        }
        size_t sent = 0;
        while (sent < m_strFrame.size()) {
            const ssize_t n = ::send(fd, m_strFrame.data() + sent, m_strFrame.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
    }
    return true;
}
