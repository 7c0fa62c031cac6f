// --drop-on CODE[:N]: the simulator closes a connection, without answering, when it sends a message
// with that command code, the first N times; what it answered before still goes out.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SimOptions.h"
#include "SimServer.h"
#include "UserBook.h"
#include "kit/MessageBuilder.h"
#include "kit/ServerCrypto.h"

namespace {

struct OptionCase {
    std::vector<std::string> args;
    bool ok;
    std::string code;
    int count;
};

TEST(SimDropOn, OptionTakesACodeAndACount) {
    const OptionCase cases[] = {
        {{"--drop-on", "FILLLIST"}, true, "FILLLIST", 1},
        {{"--drop-on", "ORDER001:3"}, true, "ORDER001", 3},
        {{"--drop-on"}, false, "", 0},
        {{"--drop-on", ":2"}, false, "", 0},
        {{"--drop-on", "FILLLIST:0"}, false, "", 0},
        {{"--drop-on", "FILLLIST:1.5"}, false, "", 0},
        {{"--drop-on", "FILLLIST:x"}, false, "", 0},
        {{"--drop-on", "A@B"}, false, "", 0},
    };
    for (const OptionCase& c : cases) {
        std::vector<std::string> args = {"quintara-sim"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        SimOptions options;
        std::string error;
        SCOPED_TRACE(args.back());
        ASSERT_EQ(options.Parse(static_cast<int>(argv.size()), argv.data(), error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(options.dropOnCode, c.code);
            EXPECT_EQ(options.dropOnCount, c.count);
        }
    }
}

// Everything the client end of `fd` can read now; `closed` tells whether the server closed it.
std::string Drain(int fd, bool& closed) {
    std::string got;
    closed = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return got;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            return got;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Two stock connections send a heartbeat, a logout and a heartbeat in one piece. The first is
// closed at the logout: its first heartbeat's answer arrives, nothing after it. The count is used
// up, so the second gets all three answers.
TEST(SimDropOn, ClosesTheFirstConnectionsThatSendTheCodeUnanswered) {
    SimOptions options;
    options.port = 0;
    options.rate = 0;
    options.dropOnCode = "UNLOGIN1";
    options.dropOnCount = 1;
    UserBook users;
    SimServer server(options, users);
    std::string error;
    ASSERT_TRUE(server.Prepare(error, std::make_shared<const ServerCrypto>(1024))) << error;
    const std::string input = MessageBuilder::Frame("GETTTIME@@@@@@@@@@&") +
                              MessageBuilder::Frame("UNLOGIN1@@@A@@@@@1@@7&") +
                              MessageBuilder::Frame("GETTTIME@@@@@@@@@@&");
    double now = 1000;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first connection" : "second connection");
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        server.Admit(pair[0], SimKind::Stock, now);  // the server owns pair[0] from now on
        const bool open = server.Receive(pair[0], input.data(), input.size());
        server.Pass(now += 0.1);
        bool closed = false;
        const std::string got = Drain(pair[1], closed);
        if (round == 0) {
            EXPECT_FALSE(open);
            EXPECT_TRUE(closed);
            EXPECT_EQ(Count(got, "TEST0001"), 1u) << got;
            EXPECT_EQ(Count(got, "UNLOGIN1"), 0u) << got;
        } else {
            EXPECT_TRUE(open);
            EXPECT_FALSE(closed);
            EXPECT_EQ(Count(got, "TEST0001"), 2u) << got;
            EXPECT_EQ(Count(got, "UNLOGIN1"), 1u) << got;
        }
        ::close(pair[1]);
    }
}

}  // namespace
