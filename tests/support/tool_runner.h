/*
 * Starts a program without a shell, waits for it to end and returns its exit code with both output
 * streams. The streams go to files in the scratch folder, not through pipes, so a tool that prints
 * a lot cannot block while the caller waits. The files stay there until the folder is removed.
 */
#pragma once

// Test support: runs an installed tool with an argument vector and collects what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace CodecInterop {

struct ToolResult {
    // Stays -1 when the tool could not be started or was ended by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up in PATH) with stdout and stderr in files of `scratch`, reading the
// file `input` as its standard input.
inline ToolResult RunTool(const Core::Testing::ScratchFolder& scratch,
                          const std::vector<std::string>& args,
                          const std::filesystem::path& input = "/dev/null") {
    // Numbers the runs of the process, so a later run in the same folder does not overwrite
    // tool-1.out.
    static int counter = 0;
    const std::string stem = "tool-" + std::to_string(++counter);
    const std::filesystem::path outPath = scratch / (stem + ".out");
    const std::filesystem::path errPath = scratch / (stem + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // The pointers lead into the strings of `args`, which outlive the call.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // The vector must end in a null pointer; `args` must hold at least the program's name.
    argv.push_back(nullptr);
    ToolResult result;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        }
    } else {
        result.err = "cannot start " + args[0];
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = Core::Testing::ScratchFolder::Read(outPath);
    // Appended, so that a message about a failed start is kept.
    result.err += Core::Testing::ScratchFolder::Read(errPath);
    return result;
}

}  // namespace CodecInterop
