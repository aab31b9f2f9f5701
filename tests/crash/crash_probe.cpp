// crash_probe REPORTER REPORT MODE [WINDOW]: installs the crash reporting with the reporter and
// the report, names the window when given, then ends as MODE says: segv, bus, ill, fpe (the
// signal), throw (an uncaught exception), abort, twice (a fault inside the handler), exit.
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/shell/crash/handler/crash_reporting.h"

namespace {

// Real faults on the null page, which a sanitizer build would otherwise stop as undefined
// behaviour before they happen.
__attribute__((no_sanitize("undefined"))) int ReadNowhere() {
    volatile int* nowhere = nullptr;
    return *nowhere;
}

__attribute__((no_sanitize("undefined"))) void FaultAgain() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    CrashReporting::Install(argv[1], argv[2]);
    if (argc > 4)
        CrashReporting::SetMainWindow(static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    const std::string mode = argv[3];
    if (mode == "segv")
        return ReadNowhere();
    if (mode == "bus")
        ::raise(SIGBUS);
    if (mode == "ill")
        ::raise(SIGILL);
    if (mode == "fpe")
        ::raise(SIGFPE);
    if (mode == "throw")
        throw std::runtime_error("the disk caught fire");
    if (mode == "abort")
        std::abort();
    if (mode == "twice") {
        CrashReporting::SetHandlerHook(FaultAgain);
        ::raise(SIGSEGV);
    }
    return 0;
}
