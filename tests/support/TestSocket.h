/*
 * A CAsynSocket for connection tests. CutFrames splits received bytes into frames and hands each
 * payload to OnFramePayload, which stores it under m_mtx and logs a "payload" event. The
 * socket-layer callbacks (connect, disconnect with its error code, heartbeat sent, heartbeat
 * received with its seconds) become named events in the public EventLog that tests wait on.
 * Setting throwOnPayload makes the payload handler throw after it has recorded the payload.
 */
#pragma once

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "net/CAsynSocket.h"
#include "net/FrameScanner.h"
#include "support/EventLog.h"

// A socket-layer object for the connection tests: records payloads and socket-layer events, and
// logs into a temporary folder.
class TestSocket : public CAsynSocket, private FrameScanner::IPayloadSink {
public:
    // Turns the socket's own logging on, writing socket.log into logDir.
    explicit TestSocket(const std::string& logDir, const Platform& platform = Platform::Real())
        : CAsynSocket(platform) {
        m_bWriteLog = true;
        m_strLogDir = logDir;
        m_strLogFile = "socket.log";
    }
    // Stops the receive thread first, so that no callback still writes into events or m_payloads
    // while they are destroyed.
    ~TestSocket() override { StopReceiveThread(); }

    int OnProcessRecv() override { return CutFrames(*this); }
    void OnResetSystem() override { m_bufRecv.SetLength(0); }
    void OnSendHeartBeat() override {
        // sizeof counts the terminating NUL, so one is taken off to send only the frame text.
        static const char kBeat[] = "GETTTIME@@@@@@@@@@&";
        SendFrame(reinterpret_cast<const unsigned char*>(kBeat), sizeof kBeat - 1);
        events.Add(Named("heartbeat-sent"));
    }
    void OnSocketConnect() override { events.Add(Named("connect")); }
    void OnSocketDisconnect() override {
        RecordedEvent e = Named("disconnect");
        e.value = ErrorCode();
        events.Add(std::move(e));
    }
    void OnSocketHeartBeat(long long seconds) override {
        RecordedEvent e = Named("heartbeat");
        e.value = seconds;
        events.Add(std::move(e));
    }
    void OnSocketCommand(unsigned char*, long) override {}

    void SetLoginReplied() { MarkLoginAnswered(); }
    void SetHeartBeat(int64_t seconds, bool check) { SetHeartBeatSettings(seconds, check); }

    // Payloads received, in order.
    std::vector<std::string> Payloads() {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_payloads;
    }
    EventLog events;
    std::atomic<bool> throwOnPayload{false};

private:
    static RecordedEvent Named(const char* name) {
        RecordedEvent e;
        e.name = name;
        return e;
    }
    void OnFramePayload(const uint8_t* payload, size_t length) override {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_payloads.emplace_back(reinterpret_cast<const char*>(payload), length);
        }
        const bool fail = throwOnPayload;  // read before the event is seen by the test
        events.Add(Named("payload"));
        // The payload and its event are both recorded before the throw, so a test sees what
        // arrived even when the handler fails.
        if (fail) throw 42;
    }
    std::mutex m_mtx;
    std::vector<std::string> m_payloads;
};
