// vorla-setup: the suite's setup program, beside the suite's package and "setup.ini".
#include <cstdio>
#include <string>

#include "setup/host_setup_system.h"
#include "setup/setup_app.h"

namespace {

// The arguments as one command line, those with blanks in double quotes.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::string argument = argv[i];
        if (i > 0)
            line += ' ';
        if (argument.empty() || argument.find_first_of(" \t") != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    Setup::HostSetupSystem system;
    const int32_t code = Setup::RunSetup(system, CommandLine(argc, argv));
    // An exit status holds 8 bits: the installer's codes from 1 to 253 stand as they are, the
    // usage text ends with 254, and every larger code with 255 and the code on standard error,
    // so that no failure can read as success.
    if (code >= 0 && code <= 253)
        return code;
    if (code == -2)
        return 254;
    std::fprintf(stderr, "vorla-setup: exit code %d\n", code);
    return 255;
}
