#pragma once

// A program started by a host benchmark: its standard output on a pipe, its own resource usage
// (CPU time, peak memory) from wait4 when it ends, and its CPU time while it runs from /proc,
// its helper processes (the web engine's) included.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ProcessEntry {
    int parent = 0;
    double cpuSeconds = 0;  // user and system
};

// Every process on the machine by its id, read from /proc.
inline std::map<int, ProcessEntry> processTable() {
    std::map<int, ProcessEntry> processes;
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    DIR* proc = ::opendir("/proc");
    if (!proc) return processes;
    while (dirent* entry = ::readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // After the command's closing parenthesis: state, ppid, ... utime (11th), stime.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state, skip;
        int parent = 0;
        fields >> state >> parent;
        for (int i = 0; i < 9; ++i) fields >> skip;
        unsigned long long user = 0, system = 0;
        fields >> user >> system;
        processes[pid] = {parent, (user + system) / tick};
    }
    ::closedir(proc);
    return processes;
}

// Every process of `table` under `root` (not `root` itself).
inline std::vector<int> descendantsOf(int root, const std::map<int, ProcessEntry>& table) {
    std::vector<int> found;
    for (const auto& [pid, entry] : table) {
        for (int p = entry.parent; p > 1;) {
            if (p == root) {
                found.push_back(pid);
                break;
            }
            auto it = table.find(p);
            if (it == table.end()) break;
            p = it->second.parent;
        }
    }
    return found;
}

class ChildProgram {
  public:
    // Starts `program` with `arguments`, the current environment and `environment` over it
    // ("NAME=value" each).
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        // The app's log would drown the results.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envp;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& mine : environment)
                replaced = replaced || mine.substr(0, mine.find('=')) == name;
            if (!replaced) envp.push_back(entry);
        }
        envp.insert(envp.end(), environment.begin(), environment.end());
        const auto raw = [](std::vector<std::string>& texts) {
            std::vector<char*> pointers;
            for (auto& t : texts) pointers.push_back(t.data());
            pointers.push_back(nullptr);
            return pointers;
        };
        auto rawArgv = raw(argv);
        auto rawEnvp = raw(envp);
        started_ = std::chrono::steady_clock::now();
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, rawArgv.data(),
                        rawEnvp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        out_ = pipeEnds[0];
    }

    ~ChildProgram() {
        finish();
        if (out_ >= 0) ::close(out_);
    }

    bool running() const { return pid_ > 0 && !finished_; }
    pid_t pid() const { return pid_; }

    // Milliseconds from the start until a line of output holding `text`; negative if the
    // program ended or the time ran out first.
    double millisecondsUntil(const std::string& text, double timeoutSeconds) {
        const auto deadline =
            started_ + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return -1;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const auto n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return -1;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         started_)
            .count();
    }

    // CPU seconds (user and system) used so far by the program and every process under it.
    double cpuSecondsOfTree() const {
        const auto table = processTable();
        auto own = table.find(pid_);
        double total = own == table.end() ? 0 : own->second.cpuSeconds;
        for (int pid : descendantsOf(pid_, table)) total += table.at(pid).cpuSeconds;
        return total;
    }

    // Ends the program (SIGTERM if it still runs) and returns its own resource usage.
    const rusage& finish(double graceSeconds = 10) {
        if (pid_ <= 0 || finished_) return usage_;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<long>(graceSeconds * 1000));
        bool asked = false;
        for (;;) {
            if (::wait4(pid_, &status, WNOHANG, &usage_) == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, asked ? SIGKILL : SIGTERM);
                asked = true;
            }
            ::usleep(10000);
        }
        finished_ = true;
        exitStatus_ = status;
        return usage_;
    }

    // Asks the program to end now.
    void terminate() {
        if (running()) ::kill(pid_, SIGTERM);
    }

    int exitStatus() const { return exitStatus_; }
    // Peak resident memory in MiB, after finish().
    double peakMiB() const { return usage_.ru_maxrss / 1024.0; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
    std::chrono::steady_clock::time_point started_;
    bool finished_ = false;
    int exitStatus_ = 0;
    rusage usage_{};
};

}  // namespace bench
