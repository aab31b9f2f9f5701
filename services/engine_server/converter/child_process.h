#pragma once

#include <functional>
#include <string>
#include <vector>

// Other programs the engine server starts, by argument vector, with standard input on
// /dev/null and the server's own environment and working folder. Each dies with the thread
// that started it (a job's converter and post-processing end with the server), so that no
// job goes on after nobody can answer for it.
namespace ChildProcess {

struct Options {
    // Asked a few times a second while the program runs: true ends it (a SIGTERM, then after
    // five seconds a SIGKILL).
    std::function<bool()> cancelled;
    // Where what it writes to its standard error goes (at most 64 KiB); null: /dev/null.
    std::string* errors = nullptr;
    // Its standard output goes there too, else to /dev/null.
    bool outputToo = false;
    // argv[0] is a name looked for in PATH, not a path.
    bool searchPath = false;
};

// Starts argv[0] (a path) and waits until it has ended, without a time limit. False when it
// could not be started; how it ended is not looked at.
bool RunAndWait(const std::vector<std::string>& argv);
// The same with the options; `exitCode` (when given) is the program's exit code, -1 when it
// ended otherwise.
bool RunAndWait(const std::vector<std::string>& argv, const Options& options,
                int* exitCode = nullptr);

}  // namespace ChildProcess
