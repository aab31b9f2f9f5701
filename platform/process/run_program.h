#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Starts another program with an argument vector (never through a shell) and waits for it.
namespace Platform {

struct ProgramResult {
    bool started = false;
    int exitCode = -1;   // -1 when it did not end by itself.
    std::string output;  // What it wrote to its standard output.
};

// Runs argv[0], looked up in PATH, with standard input and error on /dev/null.
ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace Platform
