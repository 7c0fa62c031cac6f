#pragma once

// Programs the simulator suites start (quintara-sim, quintara-record) and what they read back:
// address lines, log files, raw client sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kit/TempDir.h"

// A child program: its standard output goes to a pipe (read by ReadLines) or to a file, its
// standard error to a file when one is given (the simulator's log).
class SimChild {
public:
    bool Start(std::vector<std::string> args, const std::string& outFile = "", const std::string& errFile = "") {
        int out[2] = {-1, -1};
        if (outFile.empty() && pipe(out) != 0) return false;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Opened before the fork: the child of a threaded process makes async-signal-safe calls only.
        const int file = outFile.empty() ? -1 : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = errFile.empty() ? -1 : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a failing test
            dup2(file >= 0 ? file : out[1], 1);
            if (err >= 0) dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (file >= 0) ::close(file);
        if (err >= 0) ::close(err);
        if (out[1] >= 0) ::close(out[1]);
        m_out = out[0] >= 0 ? fdopen(out[0], "r") : nullptr;
        return m_pid > 0;
    }
    // The first `n` lines of its standard output.
    std::vector<std::string> ReadLines(int n) {
        std::vector<std::string> lines;
        char line[512];
        while (m_out != nullptr && static_cast<int>(lines.size()) < n && fgets(line, sizeof line, m_out) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            lines.push_back(text);
        }
        return lines;
    }
    // The exit status once it ended by itself within `timeoutMs` (-1 if it did not).
    int Wait(int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= until) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    pid_t Pid() const { return m_pid; }
    ~SimChild() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out != nullptr) fclose(m_out);
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

// A simulator started on free ports with `extra` options: the address of `kind` ("stock",
// "future", "market") from its address lines, "" when it did not start.
inline std::string StartSim(SimChild& sim, const std::vector<std::string>& extra, const std::string& logFile = "",
                            const std::string& kind = "market") {
    std::vector<std::string> args = {QUINTARA_SIM_PATH, "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!sim.Start(args, "", logFile)) return "";
    for (const std::string& line : sim.ReadLines(3))
        if (line.rfind(kind + " ", 0) == 0) return line.substr(kind.size() + 1);
    return "";
}

// Waits until the file holds `text`; false after `timeoutMs`.
inline bool WaitForText(const std::string& file, const std::string& text, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (TempDir::ReadFile(file).find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A plain TCP connection to "tcp://127.0.0.1:PORT"; -1 on failure.
inline int ConnectTo(const std::string& address) {
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(std::atoi(address.c_str() + colon + 1)));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}
