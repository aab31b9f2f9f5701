/*
 * Hands an argument vector to posix_spawn and blocks the calling thread in waitpid until that
 * child ends.
 */
#include "services/engine_server/server/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ChildProcess {

bool RunAndWait(const std::vector<std::string>& argv) {
    if (argv.empty())
        return false;
    std::vector<char*> arguments;
    // The pointers borrow the strings of argv, which outlives the call; the null after them marks
    // the end of the list for posix_spawn.
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    for (int stream = 0; stream < 3; ++stream)
        ::posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                           stream == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t child = -1;
    const int started =
        ::posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    // A signal handled during the wait ends waitpid with EINTR; without the repeat this would
    // return while the child still runs.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace ChildProcess
