#pragma once

// Test support: a session bus of the test's own, named in DBUS_SESSION_BUS_ADDRESS while it
// lives, so that what the test starts finds it and nothing else; the address named before comes
// back afterwards.

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

extern char** environ;

namespace ViewerTesting {

class PrivateSessionBus {
public:
    // With a configuration file, the bus that file describes; else a session bus.
    explicit PrivateSessionBus(const std::string& configFile = {}) {
        if (const char* earlier = ::getenv("DBUS_SESSION_BUS_ADDRESS"))
            earlier_ = earlier;
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string daemon = "dbus-daemon";
        std::string session = configFile.empty() ? "--session" : "--config-file=" + configFile;
        std::string nofork = "--nofork";
        std::string print = "--print-address=1";
        char* argv[] = {daemon.data(), session.data(), nofork.data(), print.data(), nullptr};
        if (posix_spawnp(&bus_, "dbus-daemon", &actions, nullptr, argv, environ) != 0)
            bus_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            address_.push_back(c);
        ::close(out[0]);
        if (bus_ != 0 && !address_.empty())
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~PrivateSessionBus() {
        if (bus_ > 0) {
            ::kill(bus_, SIGTERM);
            ::waitpid(bus_, nullptr, 0);
        }
        if (earlier_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", earlier_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool Running() const { return bus_ > 0 && !address_.empty(); }

private:
    pid_t bus_ = 0;
    std::string address_;
    std::optional<std::string> earlier_;
};

}  // namespace ViewerTesting
