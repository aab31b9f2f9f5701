/*
 * Starts a program with fork and execve, waits for its end and tells whether the exec took place.
 * The PATH search and the argument array are done before the fork, so the child only sets up its
 * descriptors and execs. Two close-on-exec pipes join the sides: one reports a failed exec, the
 * other carries the program's error output when the caller wants it. The parent then loops,
 * reading that output, looking whether the child has ended and asking whether to cancel.
 */
#include "services/engine_server/converter/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

extern char** environ;

namespace ChildProcess {

namespace {

constexpr std::size_t kErrorsKept = 65536;
constexpr auto kLook = std::chrono::milliseconds(100);
constexpr auto kKillAfter = std::chrono::seconds(5);

// The program file of a name, as execvp would find it; the child must not search after a
// fork in a threaded process.
std::string FindOnPath(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // Without a further colon the end is folders.size(), so start becomes size() + 1 and the
        // loop stops. "/a:" still gives an empty last folder at start 3, tried as ".".
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string file = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(file.c_str(), X_OK) == 0)
            return file;
        start = end + 1;
    }
    return name;
}

}  // namespace

bool RunAndWait(const std::vector<std::string>& argv) {
    return RunAndWait(argv, Options());
}

bool RunAndWait(const std::vector<std::string>& argv, const Options& options, int* exitCode) {
    if (exitCode)
        *exitCode = -1;
    if (argv.empty())
        return false;
    const std::string program = options.searchPath ? FindOnPath(argv[0]) : argv[0];
    // The pointers lead into argv's own strings, so argv must stay unchanged until the exec.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    int errors[2] = {-1, -1};
    if (options.errors && ::pipe2(errors, O_CLOEXEC) != 0)
        return false;
    // The child tells of an exec that failed through a pipe that a successful exec closes.
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) {
        if (errors[0] >= 0) {
            ::close(errors[0]);
            ::close(errors[1]);
        }
        return false;
    }
    // The death signal follows the thread that forks, which waits here until the child ends.
    const pid_t parent = ::getpid();
    // Only calls that are safe after a fork in a threaded process happen in the child.
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect sends no death signal; the changed parent id
        // shows it.
        if (::getppid() != parent)
            ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(errors[1] >= 0 && options.outputToo ? errors[1] : null, STDOUT_FILENO);
        ::dup2(errors[1] >= 0 ? errors[1] : null, STDERR_FILENO);
        ::execve(program.c_str(), arguments.data(), environ);
        // Saved at once, since the write may change errno.
        const int failure = errno;
        (void)!::write(started[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(started[1]);
    if (errors[1] >= 0)
        ::close(errors[1]);
    int failure = 0;
    ssize_t told = -1;
    if (child > 0) {
        // Blocks until the exec closes the child's write end (0 bytes) or an errno arrives. The
        // parent's own write end must be closed by now, or the 0 would not come.
        while ((told = ::read(started[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
        }
    }
    ::close(started[0]);
    // A child whose exec failed is still reaped, so that it leaves no zombie.
    if (child < 0 || told > 0) {
        if (child > 0)
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        if (errors[0] >= 0)
            ::close(errors[0]);
        return false;
    }
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> terminated;
    int status = 0;
    bool open = errors[0] >= 0;
    // With neither a pipe to read nor a cancel question, waitpid can simply block; otherwise each
    // round lasts about 100 ms at most.
    const bool looking = open || static_cast<bool>(options.cancelled);
    while (true) {
        if (open) {
            pollfd wait{errors[0], POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(kLook.count())) > 0) {
                char buffer[4096];
                // Output past the limit is still read and dropped: a full pipe would block the
                // program.
                const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
                if (got == 0 || (got < 0 && errno != EINTR))
                    open = false;
                else if (got > 0 && options.errors->size() < kErrorsKept)
                    options.errors->append(buffer, static_cast<std::size_t>(got));
            }
        } else if (looking) {
            std::this_thread::sleep_for(kLook);
        }
        const pid_t ended = ::waitpid(child, &status, looking ? WNOHANG : 0);
        if (ended == child || (ended < 0 && errno != EINTR))
            break;
        // The question is not asked again after the SIGTERM; once five seconds have passed, each
        // round sends SIGKILL until the child is reaped.
        if (options.cancelled && !terminated && options.cancelled()) {
            ::kill(child, SIGTERM);
            terminated = Clock::now();
        } else if (terminated && Clock::now() - *terminated > kKillAfter) {
            ::kill(child, SIGKILL);
        }
    }
    if (errors[0] >= 0)
        ::close(errors[0]);
    // An end by signal leaves the -1 set at the start, and the call still returns true.
    if (exitCode && WIFEXITED(status))
        *exitCode = WEXITSTATUS(status);
    return true;
}

}  // namespace ChildProcess
