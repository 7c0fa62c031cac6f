// The simulator against clients that misbehave: connections that never log in, and bytes meant to
// forge lines of its log.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "QuintaraApi.h"
#include "SimChild.h"
#include "api/Factories.h"
#include "kit/MessageBuilder.h"
#include "kit/TempDir.h"
#include "kit/TestPlatform.h"
#include "support/StockRecorder.h"

using namespace Quintara;

namespace {

constexpr int kWaitMs = 60000;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True once the peer has closed `fd` (what it sent before is read and dropped), by `deadline`.
bool ClosedByPeer(int fd, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, MsLeft(deadline)) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
    }
}

// Reads from `fd` until what arrived holds `text`; false at `deadline` or when the peer closed.
bool ReadUntil(int fd, const std::string& text, Clock::time_point deadline) {
    std::string got;
    while (got.find(text) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, MsLeft(deadline)) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        got.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The library's waits for input and between objects made one after the other, shortened.
const Platform& ShortTimings() {
    static const TestPlatform platform{[] {
        TimingValues t;
        t.selectWaitMs = 50;
        t.createWaitMs = 5;
        return t;
    }()};
    return platform;
}

// A stock object that is released, before its sink goes, however the test ends.
struct StockClient {
    StockRecorder sink;
    CStockApi* api = nullptr;
    ~StockClient() {
        if (api != nullptr) api->Release();
    }
    // Connects to `address` and sends the login of `user`.
    void LogIn(const std::string& address, const std::string& dir, const char* user, const char* password) {
        api = Factories::Stock(false, "stock.log", dir.c_str(), ShortTimings());
        api->RegisterSpi(&sink);
        api->RegisterNameServer(address.c_str());
        ASSERT_TRUE(api->Init());
        ASSERT_TRUE(sink.log.WaitCount("OnConnect", 1, kWaitMs));
        CStockReqUserLoginField f;
        std::memset(&f, 0, sizeof f);
        std::strcpy(f.UserId, user);
        std::strcpy(f.UserPwd, password);
        std::strcpy(f.ComputerName, "test-host");
        std::strcpy(f.AuthorCode, "AUTH");
        std::strcpy(f.SoftwareName, "sim-test");
        std::strcpy(f.SoftwareVersion, "1.0");
        ASSERT_EQ(api->ReqUserLogin(&f, 1), 1) << f.ErrorMsg;
    }
};

// 511 clients that connect and never send a byte, with a user in the security verification, fill
// the simulator's 512 places. After the login wait the silent ones are closed, the user who sent a
// login stays, and a new client logs in.
TEST(SimHardening, ConnectionsThatNeverLogInAreClosedAfterTheLoginWait) {
    TempDir dir("quintara-sim-hardening");
    const std::string users = dir / "users.txt";
    {
        FILE* f = std::fopen(users.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("vera password=pw1 account=VER001 verify=1 qa=2:Lisbon\n", f);
        std::fclose(f);
    }
    SimChild sim;
    const std::string log = dir / "sim.log";
    const std::string stock = StartSim(sim, {"--users", users, "--login-timeout", "3"}, log, "stock");
    ASSERT_FALSE(stock.empty());

    StockClient vera;
    ASSERT_NO_FATAL_FAILURE(vera.LogIn(stock, dir.Path(), "vera", "pw1"));
    ASSERT_TRUE(vera.sink.log.WaitCount("OnRspNeedVerify", 1, kWaitMs));

    std::vector<int> idle;
    for (int i = 0; i < 511; ++i) {
        idle.push_back(ConnectTo(stock));
        ASSERT_GE(idle.back(), 0);
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    size_t closed = 0;
    for (int fd : idle) {
        closed += ClosedByPeer(fd, deadline) ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(closed, idle.size());
    const std::string text = TempDir::ReadFile(log);
    EXPECT_EQ(Occurrences(text, "closed: no login request within 3 s"), idle.size());
    // Vera's connection, the first one, was old enough before any of the silent ones.
    EXPECT_EQ(text.find("stock#1 closed"), std::string::npos);

    StockClient demo;
    ASSERT_NO_FATAL_FAILURE(demo.LogIn(stock, dir.Path(), "demo", "demo123"));
    EXPECT_TRUE(demo.sink.log.WaitCount("OnRspUserLoginInfo", 1, kWaitMs));
    EXPECT_EQ(vera.sink.log.Count("OnDisconnect"), 0u);
}

// What a client sends appears in the log escaped: a line break in a command code, control and
// non-ASCII bytes in a user id or a request id never start a line or reach the log raw.
TEST(SimHardening, ClientBytesAreEscapedInTheLogOneLinePerEvent) {
    TempDir dir("quintara-sim-hardening");
    SimChild sim;
    const std::string log = dir / "sim.log";
    const std::string stock = StartSim(sim, {}, log, "stock");
    ASSERT_FALSE(stock.empty());
    const int fd = ConnectTo(stock);
    ASSERT_GE(fd, 0);
    const std::string frames = MessageBuilder::Frame("X\n12:00:00.000 forged\\@@@@@@@@@@@&") +
                               MessageBuilder::Frame("LOGINHK1@@@@@@@@@@\r\n1&ev\x01il\nname\xe4\xb8\xad@pw") +
                               MessageBuilder::Frame("TEST001@@@@@@@@@@&");
    ASSERT_EQ(::send(fd, frames.data(), frames.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frames.size()));
    // The answer to the last message: the simulator has handled and logged the others.
    EXPECT_TRUE(ReadUntil(fd, "TEST0001", Clock::now() + std::chrono::milliseconds(kWaitMs)));
    ::close(fd);

    const std::string text = TempDir::ReadFile(log);
    for (const std::string& line : Lines(text)) {
        SCOPED_TRACE(line);
        // "HH:MM:SS.mmm " and printable ASCII.
        ASSERT_GE(line.size(), 13u);
        for (size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 11}) EXPECT_TRUE(line[i] >= '0' && line[i] <= '9');
        EXPECT_EQ(line.substr(2, 1) + line.substr(5, 1) + line.substr(8, 1) + line.substr(12, 1), "::. ");
        for (const char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(static_cast<unsigned char>(c));
        EXPECT_NE(line.rfind("12:00:00.000 forged", 0), 0u);
    }
    EXPECT_NE(text.find("recv X\\x0a12:00:00.000 forged\\x5c id= body=0"), std::string::npos) << text;
    EXPECT_NE(text.find("unknown command X\\x0a12:00:00.000 forged\\x5c ignored"), std::string::npos) << text;
    EXPECT_NE(text.find("recv LOGINHK1 id=\\x0d\\x0a1 body=16 user=ev\\x01il\\x0aname\\xe4\\xb8\\xad"),
              std::string::npos)
        << text;
}

}  // namespace
