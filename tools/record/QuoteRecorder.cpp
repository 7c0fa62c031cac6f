/*
 * Runs one recording session over the market library. Library callbacks log in on connection,
 * count login answers, append each valid raw quote body to the RecordingWriter and record the
 * first failure. Run on the main thread reacts to that shared state under m_mutex: it subscribes
 * after each new login and flushes the writer. It leaves once a stop, failure, count or duration
 * ends the session, then reports the outcome as an exit status.
 */
#include "QuoteRecorder.h"

#include <QuintaraErrors.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "RecordingReader.h"

using namespace Quintara;

namespace {

template <size_t N>
void Copy(char (&to)[N], const std::string& from) {
    // snprintf truncates a longer text to N-1 bytes and always terminates the fixed-size field.
    std::snprintf(to, N, "%s", from.c_str());
}

std::string Describe(const CMarketRspInfoField* info) {
    return std::to_string(info->ErrorID) + " " + Errors::EnglishText(info->ErrorID, Errors::MarketKind) + " (" +
           info->ErrorMsg + ")";
}

}  // namespace

QuoteRecorder::QuoteRecorder(CMarketApi* api, const RecorderOptions& options, RecordingWriter& writer)
    : m_api(api), m_options(options), m_writer(writer) {}

void QuoteRecorder::OnConnect() {
    std::printf("[record] connected\n");
    std::fflush(stdout);
    CMarketReqUserLoginField f;
    std::memset(&f, 0, sizeof f);
    Copy(f.UserId, m_options.user);
    Copy(f.UserPwd, m_options.password);
    Copy(f.BrokerIDForMarketPrice, m_options.broker);
    // A login request does not pause, so it may be sent from the callback.
    if (m_api->ReqUserLogin(&f, 1) == 0) std::printf("[record] login not sent: %s\n", f.ErrorMsg);
}

void QuoteRecorder::OnDisconnect(int errorCode) {
    std::printf("[record] disconnected (%d %s); the library reconnects in 10 seconds\n", errorCode,
                Errors::EnglishText(errorCode, Errors::MarketKind));
    std::fflush(stdout);
}

void QuoteRecorder::OnRspUserLogin(CMarketRspInfoField* info, int, bool isLast) {
    if (info->ErrorID != 0) return Fail("login failed: " + Describe(info));
    if (!isLast) return;
    std::printf("[record] logged in as %s\n", m_options.user.c_str());
    std::fflush(stdout);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A counter rather than a flag, so Run can tell a second login after a reconnection from the
    // first and subscribe again.
    ++m_logins;
    m_cv.notify_all();
}

void QuoteRecorder::OnRspRawMarketData(const char* body) {
    const long long limit = m_options.count;
    // With count 0 there is no limit; otherwise quotes that arrive after the limit are dropped
    // without being written.
    if (limit > 0 && m_received.load() >= limit) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const size_t length = std::strlen(body);
    size_t at = 0;
    if (const char* problem = RecordingReader::BodyProblem(std::string_view(body, length), at)) {
        // A file holding it would be refused by the replay: left out, said, and not counted.
        std::printf("[record] quote of %zu bytes not recorded: %s\n", length, problem);
        std::fflush(stdout);
        return;
    }
    if (!m_writer.Append(us, body, length)) return Fail("cannot write: " + m_writer.Error());
    // With --count 3, the third stored quote makes m_received 3 and wakes Run; a limit of 0 never
    // equals the incremented counter.
    if (++m_received == limit) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_countReached = true;
        m_cv.notify_all();
    }
}

void QuoteRecorder::OnRspMarketData(CMarketMarketDataField*, CMarketRspInfoField* info, int, bool) {
    // Refusals of a subscription arrive here (an unknown contract, no permission...).
    if (info->ErrorID != 0) std::printf("[record] refused by the server: %s\n", Describe(info).c_str());
}

void QuoteRecorder::OnKickOut(CMarketRspInfoField* info, int, bool) {
    Fail(std::string("kicked out: ") + info->ErrorMsg + " (the user logged in elsewhere)");
}

void QuoteRecorder::Fail(const std::string& why) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first failure is kept, so a later error cannot hide the cause Run reports.
    if (m_failure.empty()) m_failure = why;
    m_cv.notify_all();
}

void QuoteRecorder::Subscribe() {
    int subscribed = 0;
    for (const char type : {'S', 'D'}) {
        CMarketReqMarketDataField f;
        std::memset(&f, 0, sizeof f);
        // Sends the contracts gathered in f as one add request and clears f for the next batch; an
        // empty batch is skipped, so a type with no contracts sends nothing.
        auto send = [&]() {
            if (f.ContractCount == 0) return;
            f.MarketType = type;
            f.SubscribeAction = '1';  // add
            if (m_api->ReqMarketData(&f, 0) == 0)
                std::printf("[record] subscription not sent: %s\n", f.ErrorMsg);
            else
                subscribed += f.ContractCount;
            std::memset(&f, 0, sizeof f);
        };
        for (const auto& c : m_options.contracts) {
            if (c.marketType != type) continue;
            Copy(f.Contracts[f.ContractCount++], c.entry);
            // Requests are batched at the library's per-request limit: one contract over that
            // limit produces a full request plus a second one of one contract.
            if (f.ContractCount == QUINTARA_MAX_SUBSCRIBE_CONTRACTS) send();
        }
        send();
    }
    std::printf("[record] subscribed %d contracts\n", subscribed);
    std::fflush(stdout);
}

int QuoteRecorder::Run(volatile std::sig_atomic_t& stop) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextFlush = start;
    long long subscribedFor = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each pass handles at most one job (subscribe or flush) and then checks the exit conditions
    // again. The lock is released around both jobs, so callbacks can update state while Subscribe
    // pauses.
    while (stop == 0 && m_failure.empty() && !m_countReached) {
        // The duration is checked only when the loop wakes, at least every 200 ms, so a 5-second
        // run can end up to about 200 ms late.
        if (m_options.duration > 0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= m_options.duration)
            break;
        if (subscribedFor != m_logins) {
            subscribedFor = m_logins;
            lock.unlock();
            Subscribe();
            lock.lock();
            continue;
        }
        if (Clock::now() >= nextFlush) {
            nextFlush = Clock::now() + std::chrono::milliseconds(200);
            lock.unlock();
            const bool written = m_writer.Flush();
            lock.lock();
            if (!written && m_failure.empty()) m_failure = "cannot write: " + m_writer.Error();
            continue;
        }
        // Wakes on notify_all from a login, a failure or the count, or at the next flush time.
        m_cv.wait_until(lock, nextFlush);
    }
    const std::string failure = m_failure;
    lock.unlock();
    // The final flush runs whatever ended the loop. A write error is reported here only when no
    // earlier failure exists; otherwise that earlier failure is the message.
    if (!m_writer.Flush() && failure.empty()) {
        std::fprintf(stderr, "quintara-record: cannot write: %s\n", m_writer.Error().c_str());
        return 1;
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "quintara-record: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
