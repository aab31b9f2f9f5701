// vorla-peekhost: the program a file manager starts for a document's picture or preview; see
// PeekHostModule for its command line.

#include <string>
#include <system_error>
#include <vector>

#include "platform/shell_folders/shell_folders.h"
#include "viewers/PeekHost/peek_host_module.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const PeekHostModule::CommandLine line = PeekHostModule::ParseCommandLine(arguments);
    PeekHostModule module(Platform::ProgramFile());
    return module.Run(line, argc, argv);
}
