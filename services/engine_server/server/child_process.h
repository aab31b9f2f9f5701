#pragma once

#include <string>
#include <vector>

// Other programs the engine server starts, by argument vector, with the three standard streams
// on /dev/null and the server's own environment and working folder.
namespace ChildProcess {

// Starts argv[0] (a path) and waits until it has ended, without a time limit. False when it
// could not be started; how it ended is not looked at.
bool RunAndWait(const std::vector<std::string>& argv);

}  // namespace ChildProcess
