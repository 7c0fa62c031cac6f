#pragma once

#include <QuintaraApi.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>

#include "RecorderOptions.h"
#include "RecordingWriter.h"

// The recorder's market session: logs in from OnConnect (after every reconnection), subscribes
// again after every login answer from the main thread (a subscription request pauses the calling
// thread 100 ms, which on the receive thread would hold up every quote), and appends every quote
// body to the recording as it is received.
class QuoteRecorder : public Quintara::IMarketEvent {
public:
    QuoteRecorder(Quintara::CMarketApi* api, const RecorderOptions& options, RecordingWriter& writer);

    // Main thread: subscribes after each login answer and flushes the recording every 200 ms until
    // `stop` is set, the count or the duration is reached, or a login fails. The exit status: 0, or
    // 1 after a failure (said on standard error).
    int Run(volatile std::sig_atomic_t& stop);
    long long Received() const { return m_received.load(); }

    void OnConnect() override;
    void OnDisconnect(int errorCode) override;
    void OnRspRawMarketData(const char* body) override;
    void OnRspUserLogin(Quintara::CMarketRspInfoField* info, int requestId, bool isLast) override;
    void OnRspMarketData(Quintara::CMarketMarketDataField* quote, Quintara::CMarketRspInfoField* info,
                         int requestId, bool isLast) override;
    void OnKickOut(Quintara::CMarketRspInfoField* info, int requestId, bool isLast) override;

private:
    void Subscribe();
    void Fail(const std::string& why);

    Quintara::CMarketApi* m_api;
    const RecorderOptions& m_options;
    RecordingWriter& m_writer;
    std::atomic<long long> m_received{0};
    // Shared between the receive thread and Run, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    long long m_logins = 0;  // successful login answers so far
    bool m_countReached = false;
    std::string m_failure;
};
