/*
 * Starts a program with its input empty and its output collected through a pipe, and looks
 * programs up on PATH. Both RunProgram forms go through Run: without options it reads until the
 * pipe closes, while with options the program leads a process group of its own, may have a time
 * limit, and whatever is left of the group is killed at the end. In both cases the child is reaped
 * before the result is returned.
 */
#include "platform/process/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

extern char** environ;

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

ProgramResult Run(const std::vector<std::string>& argv, std::optional<RunOptions> group) {
    ProgramResult result;
    if (argv.empty())
        return result;
    int fds[2];
    // Both ends close on exec; only the copies made by dup2 below stay open in the program.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (group && group->errorsInOutput)
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // Group 0 means a new group whose id is the child's pid, which the kill of -pid below relies
    // on.
    if (group) {
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the spawn; the list must end in null.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    result.started =
        ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ) == 0;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (!result.started) {
        ::close(fds[0]);
        return result;
    }
    const bool limited = group && group->timeLimit.count() > 0;
    const Clock::time_point deadline =
        Clock::now() + (limited ? group->timeLimit : Clock::duration());
    int status = 0;
    bool open = true;
    while (true) {
        // In a group the program's leftovers may keep the pipe open after it ended: the wait
        // looks at the program itself between reads.
        int wait = -1;
        if (group) {
            wait = 50;
            // The wait is cut to the time left: with 20 ms to go it is 20, with 300 it stays 50.
            // Less than a whole millisecond counts as run out.
            if (limited) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count();
                if (left <= 0) {
                    result.timedOut = true;
                    break;
                }
                wait = static_cast<int>(left < wait ? left : wait);
            }
        }
        if (open) {
            pollfd entry{fds[0], POLLIN, 0};
            const int ready = ::poll(&entry, 1, wait);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0) {
                char buffer[4096];
                const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n > 0)
                    result.output.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EINTR)
                    open = false;
                // Polls again before looking at the program, so output already waiting in the pipe
                // is read before its end is acted on.
                continue;
            }
        } else if (wait > 0) {
            ::poll(nullptr, 0, wait);
        }
        // Without a group the end of the output is the signal to stop, and the waitpid below then
        // blocks until the program exits.
        if (!group && !open)
            break;
        if (group) {
            // Not reaped yet: the group keeps its id while the rest of it is ended below.
            siginfo_t info{};
            // With WNOHANG the call also succeeds when nothing has ended; si_pid then stays 0,
            // hence the comparison.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid)
                break;
        }
    }
    if (group) {
        // Ends what is left of the group: the program itself when its time ran out.
        ::kill(-pid, SIGKILL);
    }
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal or by the time limit leaves exitCode at its initial value.
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    ::close(fds[0]);
    return result;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv) {
    return Run(argv, std::nullopt);
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    return Run(argv, options);
}

bool IsProgramOnPath(const std::string& program) {
    if (program.empty())
        return false;
    // A name with a slash is a path already and is not searched for.
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry, as in the middle of "/usr/bin::/opt", stands for the current folder.
        const std::filesystem::path file =
            std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(file.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

}  // namespace Platform
