#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"

// POSIX leaves the declaration of environ to the program; it is passed on so that the probe
// inherits the test's environment.
extern char** environ;

namespace {

using Core::Testing::ScratchFolder;

struct Outcome {
    // The raw status from waitpid, to be read only through the W macros.
    int status = 0;
    std::string report;
    std::string reporterArguments;  // empty when the reporter did not run
    std::chrono::milliseconds took{0};
};

// Runs the probe with a stand-in reporter that writes its arguments beside the report.
Outcome Crash(const ScratchFolder& scratch, const std::string& mode,
              const std::string& window = {}) {
    // printf repeats its format for each argument, so a report path and a window come out as
    // "path|window|", and a missing window shows as a missing field.
    const auto reporter = scratch.Write(
        "reporter.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$1\")/arguments\"\n");
    ::chmod(reporter.c_str(), 0755);
    const std::string report = (scratch / (mode + ".crash")).string();
    // The scratch folder is shared by several runs of one test. Without this, a run that starts no
    // reporter would show the arguments of the run before.
    std::filesystem::remove(scratch / "arguments");
    std::vector<std::string> args = {VORLA_CRASH_PROBE, reporter.string(), report, mode};
    if (!window.empty())
        args.push_back(window);
    // The pointers lead into the strings of args, so args must not change until the probe is
    // started.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn returns the error number itself and searches no PATH, so the probe has to be
    // given by its path.
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    ::waitpid(pid, &outcome.status, 0);
    outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    outcome.report = ScratchFolder::Read(report);
    outcome.reporterArguments = ScratchFolder::Read(scratch / "arguments");
    return outcome;
}

bool KilledBy(const Outcome& outcome, int signal) {
    // WTERMSIG means something only after WIFSIGNALED. A handler that called exit would fail here,
    // even with a code derived from the signal.
    return WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == signal;
}

TEST(CrashReporting, FaultsAreReportedAndEndTheProcessByTheirSignal) {
    ScratchFolder scratch;
    struct Case {
        const char* mode;
        int signal;
        const char* name;
    };
    const Case cases[] = {{"segv", SIGSEGV, "SIGSEGV"},
                          {"bus", SIGBUS, "SIGBUS"},
                          {"ill", SIGILL, "SIGILL"},
                          {"fpe", SIGFPE, "SIGFPE"}};
    for (const Case& c : cases) {
        const Outcome outcome = Crash(scratch, c.mode);
        EXPECT_TRUE(KilledBy(outcome, c.signal)) << c.mode << " " << outcome.status;
        EXPECT_NE(
            outcome.report.find(std::string("signal ") + std::to_string(c.signal) + ", " + c.name),
            std::string::npos)
            << outcome.report;
        EXPECT_NE(outcome.report.find("Backtrace:\n"), std::string::npos);
        // Frames of the probe itself, as backtrace_symbols_fd names them.
        EXPECT_NE(outcome.report.find("crash_probe"), std::string::npos) << outcome.report;
        // Before any window exists, the reporter gets no parent.
        EXPECT_EQ(outcome.reporterArguments,
                  (scratch / (std::string(c.mode) + ".crash")).string() + "|")
            << c.mode;
    }
    // The segmentation fault came from the null page.
    EXPECT_NE(Crash(scratch, "segv").report.find("Address: 0x0\n"), std::string::npos);
}

TEST(CrashReporting, TheMainWindowGoesToTheReporter) {
    ScratchFolder scratch;
    // The window number travels as decimal text through the probe and has to reach the reporter
    // unchanged, as its second argument.
    const Outcome outcome = Crash(scratch, "segv", "20971523");
    EXPECT_TRUE(KilledBy(outcome, SIGSEGV));
    EXPECT_EQ(outcome.reporterArguments, (scratch / "segv.crash").string() + "|20971523|");
}

TEST(CrashReporting, AnUncaughtExceptionReportsItsText) {
    ScratchFolder scratch;
    const Outcome outcome = Crash(scratch, "throw");
    // An uncaught exception ends in std::terminate, which aborts, hence SIGABRT.
    EXPECT_TRUE(KilledBy(outcome, SIGABRT)) << outcome.status;
    EXPECT_NE(outcome.report.find("uncaught exception: the disk caught fire\n"), std::string::npos)
        << outcome.report;
    EXPECT_NE(outcome.report.find("Backtrace:\n"), std::string::npos);
    EXPECT_FALSE(outcome.reporterArguments.empty());
}

TEST(CrashReporting, AbortAloneAndAFaultInTheHandlerStartNoReporter) {
    ScratchFolder scratch;
    const Outcome aborted = Crash(scratch, "abort");
    EXPECT_TRUE(KilledBy(aborted, SIGABRT));
    EXPECT_TRUE(aborted.reporterArguments.empty());
    EXPECT_TRUE(aborted.report.empty());

    const Outcome twice = Crash(scratch, "twice");
    EXPECT_TRUE(KilledBy(twice, SIGSEGV)) << twice.status;
    EXPECT_TRUE(twice.reporterArguments.empty());
    // The limit fails a run in which the handler keeps faulting for long before the process ends.
    EXPECT_LT(twice.took, std::chrono::seconds(5));
}

}  // namespace
