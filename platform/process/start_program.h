#pragma once

#include <string>
#include <vector>

namespace Platform {

// Starts argv[0], looked up in PATH, with standard input, output and error on /dev/null, and
// returns without waiting; a thread of its own reaps it when it ends. False when it could not
// be started.
bool StartProgram(const std::vector<std::string>& argv);

}  // namespace Platform
