#pragma once

// Test support: a private X server (Xvfb) for the life of an object, for code that needs the
// toolkit on a display. Available() is false where Xvfb is not installed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace Common::Testing {

class PrivateDisplay {
public:
    PrivateDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"),
                        const_cast<char*>("-displayfd"),
                        const_cast<char*>("3"),
                        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),
                        const_cast<char*>("800x600x24"),
                        const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),
                        nullptr};
        const bool started = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) == 0;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (!started) {
            pid_ = 0;
            ::close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~PrivateDisplay() {
        if (pid_ <= 0)
            return;
        // A TERM that reaches the server while it still sets itself up can go unheeded: it is
        // sent again every half second, and a server still there after five is killed.
        for (int tick = 0; tick < 50; ++tick) {
            if (tick % 5 == 0)
                ::kill(pid_, SIGTERM);
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            ::usleep(100 * 1000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Available() const { return !name_.empty(); }
    // The value for DISPLAY.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

}  // namespace Common::Testing
