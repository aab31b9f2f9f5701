/*
 * Turns a fatal signal or an uncaught exception into a report file and a run of the reporter
 * program. Install prepares paths, an open file and an alternate stack in one shared state, then
 * sets the handlers. At a crash, OnSignal or OnTerminate claims that state through its entered
 * flag, writes the report, and RunReporter starts the reporter and waits. The process stays alive
 * meanwhile so that its stack and registers can be read, and ends afterwards by the signal or by
 * abort.
 */
#include "app/shell/crash/handler/crash_reporting.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/shell_folders/shell_folders.h"

extern char** environ;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kStackSize = 256 * 1024;

// What the handler needs, made before any crash: nothing in it allocates.
struct CrashState {
    // An empty reporter path means that no reporter is started.
    char reporter[PATH_MAX] = {};
    char report[PATH_MAX] = {};
    // Opened by Install and kept open, so the handler needs no open call; -1 leaves out the
    // written report but still runs the reporter.
    int reportFd = -1;
    std::atomic<uint32_t> window{0};
    std::atomic<void (*)()> hook{nullptr};
    // Set by the first crash and not cleared again; the signal handler, the terminate handler and
    // the destructor all consult it.
    std::atomic<bool> entered{false};
    bool installed = false;
};

// Install calls this before it sets a handler, so the static is already built when a signal
// arrives.
CrashState& State() {
    static CrashState state;
    return state;
}

// Loops because write may take part of the text or be interrupted; any other failure drops the
// rest, as a handler has nobody to tell.
void Write(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t put = ::write(fd, text, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        text += put;
        left -= static_cast<size_t>(put);
    }
}

// Digits of the number in the base, without allocation.
void Number(char* out, uintptr_t value, unsigned base) {
    // Digits come out lowest first and are then reversed: 26 in base 16 yields 'a', then '1', and
    // ends as "1a". The do loop makes 0 come out as "0". The caller's buffer must hold the digits
    // and the closing null; a 64-bit value needs at most 20 decimal digits.
    char digits[32];
    size_t count = 0;
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0 && count < sizeof digits);
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    out[count] = '\0';
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGFPE:
            return "SIGFPE (arithmetic exception)";
        default:
            return "signal";
    }
}

void WriteBacktrace(int fd) {
    void* frames[64];
    // At most 64 frames are kept. The symbols go straight to the descriptor, which spares the
    // allocation that backtrace_symbols would make.
    const int count = ::backtrace(frames, 64);
    Write(fd, "Backtrace:\n");
    ::backtrace_symbols_fd(frames, count, fd);
}

// Starts the reporter with the report and the window, and waits for it to end.
void RunReporter() {
    CrashState& state = State();
    if (state.reporter[0] == '\0')
        return;
    char window[32] = {};
    const uint32_t id = state.window.load();
    if (id != 0)
        Number(window, id, 10);
    // Without a window the third entry is null and ends the list early, so the reporter gets the
    // report path alone.
    char* argv[4] = {state.reporter, state.report, id != 0 ? window : nullptr, nullptr};
    // The reporter reads this process's stack and registers for its dump: it may only once this
    // process has named it as the one that may, so it waits for the word.
    int allowed[2] = {-1, -1};
    // If no pipe can be made, the reporter is started anyway, without the wait for permission.
    const bool paired = ::pipe(allowed) == 0;
    const pid_t child = ::fork();
    if (child == 0) {
        if (paired) {
            ::close(allowed[1]);
            char word = 0;
            // Blocks until the parent sends its byte or its end of the pipe closes. The child
            // closed its own writing end first, since otherwise it would hold the pipe open
            // itself.
            while (::read(allowed[0], &word, 1) < 0 && errno == EINTR) {
            }
            ::close(allowed[0]);
        }
        ::execve(state.reporter, argv, environ);
        ::_exit(127);
    }
    if (paired) {
        ::close(allowed[0]);
        if (child > 0) {
            (void)::prctl(PR_SET_PTRACER, static_cast<unsigned long>(child), 0, 0, 0);
            // Sent after the prctl call; the other way round the reporter could start reading
            // before it is permitted to.
            const char word = 1;
            (void)!::write(allowed[1], &word, 1);
        }
        ::close(allowed[1]);
    }
    if (child < 0)
        return;
    int status = 0;
    // An interrupted wait is taken up again, because returning early would end the process while
    // the reporter still reads it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

void OnSignal(int signal, siginfo_t* info, void* /*context*/) {
    CrashState& state = State();
    // A crash of another thread while this one reports: that one ends the process as it is.
    if (state.entered.exchange(true)) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // The entered flag is already set here, so a fault inside the hook does not start a second
    // report.
    if (void (*hook)() = state.hook.load())
        hook();
    if (state.reportFd >= 0) {
        char number[32];
        Write(state.reportFd, "Vorla PDF stopped on signal ");
        Number(number, static_cast<uintptr_t>(signal), 10);
        Write(state.reportFd, number);
        Write(state.reportFd, ", ");
        Write(state.reportFd, SignalName(signal));
        Write(state.reportFd, "\nAddress: 0x");
        Number(number, reinterpret_cast<uintptr_t>(info != nullptr ? info->si_addr : nullptr), 16);
        Write(state.reportFd, number);
        Write(state.reportFd, "\n");
        WriteBacktrace(state.reportFd);
        ::fsync(state.reportFd);
    }
    RunReporter();
    // The default action, once the handler returns: the process ends by this signal.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Reached through the C++ runtime and not through a signal, so it builds its text in a
// std::string. An exception holding "disk full" gives "... uncaught exception: disk full". The
// closing abort raises SIGABRT, which is not among the handled signals, so no second report
// follows.
void OnTerminate() {
    CrashState& state = State();
    if (!state.entered.exchange(true)) {
        std::string text = "Vorla PDF stopped on an uncaught exception";
        // Null when terminate was called with no exception in flight; the text then stays without
        // a cause.
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& error) {
                text += ": ";
                text += error.what();
            } catch (...) {
                text += " of an unknown type";
            }
        }
        text += "\n";
        if (state.reportFd >= 0) {
            Write(state.reportFd, text.c_str());
            WriteBacktrace(state.reportFd);
            ::fsync(state.reportFd);
        }
        RunReporter();
    }
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void Copy(char* target, const std::filesystem::path& path) {
    const std::string& text = path.native();
    // The size must stay below PATH_MAX to leave room for the null, which the + 1 copies along; a
    // longer path leaves the target as it was.
    if (text.size() < PATH_MAX)
        std::memcpy(target, text.c_str(), text.size() + 1);
}

}  // namespace

CrashReporting::CrashReporting() {
    Install(DefaultReporter(), DefaultReport());
}

CrashReporting::~CrashReporting() {
    CrashState& state = State();
    // After a crash the report is kept, and so is a file that has any content.
    if (!state.entered && state.report[0] != '\0') {
        struct stat info {};
        if (::stat(state.report, &info) == 0 && info.st_size == 0)
            ::unlink(state.report);
    }
}

std::filesystem::path CrashReporting::DefaultReporter() {
    const std::filesystem::path program = Platform::ProgramFile();
    // An empty result passes through Install as an empty string and turns the reporter off.
    return program.empty() ? std::filesystem::path()
                           : program.parent_path() / "vorla-pdf-crash-report";
}

std::filesystem::path CrashReporting::DefaultReport() {
    const std::filesystem::path data = Platform::DataHomeFolder();
    const std::filesystem::path program = Platform::ProgramFile();
    if (data.empty() || program.empty())
        return {};
    const std::filesystem::path folder = data / "VOZ Uvozurir";
    std::error_code error;
    // The error_code form does not throw; a folder that could not be made shows up later as a
    // failed open.
    std::filesystem::create_directories(folder, error);
    return folder / (program.filename().string() + "_" + std::to_string(::getpid()) + ".crash");
}

// May be called again: each call swaps the paths and the open file, while the alternate stack and
// the handlers are set up the first time only.
void CrashReporting::Install(const std::filesystem::path& reporter,
                             const std::filesystem::path& report) {
    CrashState& state = State();
    Copy(state.reporter, reporter);
    Copy(state.report, report);
    if (state.reportFd >= 0)
        ::close(state.reportFd);
    // The descriptor closes at exec, so the reporter gets the report by its path. A symbolic link
    // in the file's place makes the open fail, and the handler then writes nothing.
    state.reportFd =
        report.empty()
            ? -1
            : ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (state.installed)
        return;
    state.installed = true;
    // The first backtrace loads what it needs; the handler's must not.
    void* frames[4];
    (void)::backtrace(frames, 4);

    // A stack of its own for the installing (the GUI) thread, so that its stack overflowing
    // can still be reported.
    alignas(16) static char stack[kStackSize];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kStackSize;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    // SA_ONSTACK is what puts the alternate stack to use. SA_RESETHAND restores the default action
    // on entry, so a repeat of the same signal ends the process, while a different one enters
    // OnSignal again and stops at the entered flag.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void CrashReporting::SetMainWindow(uint32_t window) {
    State().window = window;
}

void CrashReporting::SetHandlerHook(void (*hook)()) {
    State().hook = hook;
}
