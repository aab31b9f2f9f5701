#pragma once

#include <cstdint>
#include <filesystem>

// The main program's last word on a crash. Constructing the installer (the application's first
// member) makes SIGSEGV, SIGBUS, SIGILL and SIGFPE run the crash handler on an alternate stack,
// and an uncaught exception run it through the terminate handler; a plain abort is no crash and
// is not reported. The handler writes the signal (or the exception's text), the faulting
// address and a backtrace into the report file made at start-up beside the log, starts the
// crash reporter with the report and the main window and waits for it, then lets the process
// end as the fault would have ended it. A second fault inside the handler ends it at once.
// Nothing uninstalls it.
class CrashReporting {
public:
    // The reporter "vorla-pdf-crash-report" beside the program, the report
    // "<program>_<pid>.crash" (0600) in the log's folder.
    CrashReporting();
    // The report file is removed again when the process ends without a crash.
    ~CrashReporting();
    CrashReporting(const CrashReporting&) = delete;
    CrashReporting& operator=(const CrashReporting&) = delete;

    // Installs with the given reporter program and report file (the report is created now).
    static void Install(const std::filesystem::path& reporter, const std::filesystem::path& report);
    // The X window the reporter's dialog belongs to; 0 (the start) for none.
    static void SetMainWindow(uint32_t window);
    // Runs first inside the handler (for tests of a fault within it); null for none.
    static void SetHandlerHook(void (*hook)());

    static std::filesystem::path DefaultReporter();
    static std::filesystem::path DefaultReport();
};
