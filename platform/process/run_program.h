#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Starts another program with an argument vector (never through a shell) and waits for it.
namespace Platform {

struct ProgramResult {
    bool started = false;
    int exitCode = -1;      // -1 when it did not end by itself.
    bool timedOut = false;  // It was ended when its time ran out.
    std::string output;     // What it wrote to its standard output.
};

struct RunOptions {
    // How long it may run; zero is without limit. A program whose time runs out is killed
    // with every process it started.
    std::chrono::milliseconds timeLimit{0};
    // What it writes to its standard error goes into the output too.
    bool errorsInOutput = false;
};

// Runs argv[0], looked up in PATH, with standard input and error on /dev/null.
ProgramResult RunProgram(const std::vector<std::string>& argv);
// The same in a process group of its own: when it ends, or its time runs out, whatever it
// started and left running in the group is killed too.
ProgramResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options);

// Whether the program can be started: a name with a slash is that file, any other name is
// looked for in PATH, as RunProgram looks for argv[0]; true when the file found is executable.
bool IsProgramOnPath(const std::string& program);

}  // namespace Platform
