// vorla-peekhost: the program a file manager starts for a document's picture or preview; see
// PeekHostModule for its command line.

#include <string>
#include <system_error>
#include <vector>

#include "integrations/file_manager/peek_host/peek_host_module.h"
#include "platform/shell_folders/shell_folders.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const PeekHostModule::CommandLine line = PeekHostModule::ParseCommandLine(arguments);
    PeekHostModule module(Platform::ProgramFile());
    return module.Run(line, argc, argv);
}
