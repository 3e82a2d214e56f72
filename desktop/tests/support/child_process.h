#pragma once

// A program started by a test, its standard output and error read through pipes; killed if
// it is still running when the test lets go of it.

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace torvik::testing {

struct Finished {
    int status = -1;  // the exit code; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// A started copy of the program with its standard output and error read through pipes.
class Child {
public:
    // Starts `program` with `arguments`, in this process's environment less the variables
    // named in `drop_environment` and with `add_environment` ("NAME=value") added.
    Child(const char* program, const std::vector<std::string>& arguments,
          const std::vector<std::string>& drop_environment, const std::vector<std::string>& add_environment = {}) {
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry = *e;
            bool dropped = false;
            for (const std::string& name : drop_environment) dropped |= entry.starts_with(name + "=");
            if (!dropped) envp.push_back(*e);
        }
        for (const std::string& entry : add_environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        const int failed = posix_spawn(&pid_, program, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
        if (failed != 0) throw std::runtime_error(std::string("cannot start ") + program);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // Whether the program is still running. One that has ended is left for `wait` to reap.
    bool running() const {
        if (pid_ <= 0) return false;
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    // Waits for the exit, reading both streams meanwhile; gives up after `limit`.
    Finished wait(std::chrono::milliseconds limit) {
        Finished finished;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool out_open = true, err_open = true;
        while ((out_open || err_open) && std::chrono::steady_clock::now() < deadline) {
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (poll(fds, 2, 50) <= 0) continue;
            out_open = out_open && drain(fds[0], finished.out);
            err_open = err_open && drain(fds[1], finished.err);
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
                return finished;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return finished;
    }

private:
    static bool drain(const pollfd& fd, std::string& into) {
        if (!(fd.revents & (POLLIN | POLLHUP))) return true;
        char buffer[4096];
        const ssize_t n = read(fd.fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    int err_ = -1;
};

}  // namespace torvik::testing
