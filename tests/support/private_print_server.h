#pragma once

// A CUPS server of a test's or benchmark's own, in a folder of its own, whose backend folder
// holds our port alone, installed as the set-up script installs it (root runs a backend of
// mode 0700 as root). The process's CUPS clients are pointed at it.

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/run_program.h"

extern char** environ;

namespace PrivatePrintServer {

#ifndef VORLA_SOURCE_DIR
#error "the virtual printer's queue is described by the tree's packaging/vorla-pdf.ppd"
#endif

// The queue's description that the package installs, in the tree.
inline std::filesystem::path VirtualPrinterPpd() {
    return std::filesystem::path(VORLA_SOURCE_DIR) / "packaging" / "vorla-pdf.ppd";
}

// The virtual printer's queue as the package sets it up, printing through the port into
// `portFolder`: PostScript, PDF, TIFF and text reach the port as they were sent, what else the
// scheduler can convert comes as PDF, and a job the port fails is dropped without stopping the
// queue. Answers lpadmin's exit status.
inline int AddVirtualQueue(const std::filesystem::path& portFolder) {
    return Platform::RunProgram({"lpadmin", "-p", "Vorla_PDF", "-D", "Vorla PDF", "-v",
                                 "vorla-port:" + portFolder.string(), "-P",
                                 VirtualPrinterPpd().string(), "-o",
                                 "printer-error-policy=abort-job", "-E"})
        .exitCode;
}

// Where the port of the server in `folder` looks for the session buses of the jobs' users
// (UID/bus below it) in place of the system's runtime folders: nothing there unless a test
// puts a bus there.
inline std::filesystem::path UserRuntimeRoot(const std::filesystem::path& folder) {
    return folder / "user-runtime";
}

// Starts cupsd on a socket in `folder`, with `port` as its one backend and `portFolder` made;
// sets CUPS_SERVER and CUPS_SERVERROOT (root keeps its destinations in the server's folder).
// Answers the server's process, -1 when it does not start.
inline pid_t Start(const std::filesystem::path& folder, const std::filesystem::path& port,
                   const std::filesystem::path& portFolder) {
    namespace fs = std::filesystem;
    for (const char* name :
         {"root", "spool", "cache", "state", "log", "tmp", "bin/backend", "user-runtime"})
        fs::create_directories(folder / name);
    for (const char* name : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / name, folder / "bin" / name);
    fs::copy_file(port, folder / "bin" / "backend" / "vorla-port");
    fs::permissions(folder / "bin" / "backend" / "vorla-port", fs::perms::owner_all);
    fs::create_directories(portFolder);
    // The filters run as the server's user: they reach their programs and the spooled files
    // through the folder of the test that holds the server's, and write their temporary files
    // here.
    fs::permissions(folder.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder / "tmp", fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path socket = folder / "cups.sock";
    std::ofstream(folder / "root" / "cupsd.conf")
        << "Listen " << socket.string()
        << "\nLogLevel warn\nWebInterface No\nDefaultAuthType None\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream files(folder / "root" / "cups-files.conf");
    files << "ServerRoot " << (folder / "root").string() << "\nRequestRoot "
          << (folder / "spool").string() << "\nCacheDir " << (folder / "cache").string()
          << "\nStateDir " << (folder / "state").string() << "\nTempDir "
          << (folder / "tmp").string() << "\nAccessLog " << (folder / "log" / "access").string()
          << "\nErrorLog " << (folder / "log" / "error").string() << "\nPageLog "
          << (folder / "log" / "page").string() << "\nServerBin " << (folder / "bin").string()
          << "\nDataDir /usr/share/cups\nFileDevice Yes\nSetEnv VORLA_USER_RUNTIME_ROOT "
          << UserRuntimeRoot(folder).string() << "\n";
    if (::geteuid() == 0)
        files << "User lp\nGroup lp\n";
    files.close();
    std::vector<std::string> argv = {"cupsd", "-f",
                                     "-c",    (folder / "root" / "cupsd.conf").string(),
                                     "-s",    (folder / "root" / "cups-files.conf").string()};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "cupsd", nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    ::setenv("CUPS_SERVERROOT", (folder / "root").c_str(), 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pid;
}

// What the scheduler says of a queue: whether it prints (enabled) and whether it takes new jobs;
// `known` is false when lpstat could not say.
struct QueueState {
    bool known = false;
    bool enabled = false;
    bool accepting = false;
    std::string said;
};

inline QueueState StateOf(const std::string& queue) {
    Platform::RunOptions options;
    options.timeLimit = std::chrono::seconds(20);
    options.errorsInOutput = true;
    const Platform::ProgramResult printer =
        Platform::RunProgram({"env", "LC_ALL=C", "lpstat", "-p", queue}, options);
    const Platform::ProgramResult taking =
        Platform::RunProgram({"env", "LC_ALL=C", "lpstat", "-a", queue}, options);
    QueueState state;
    state.known = printer.exitCode == 0 && taking.exitCode == 0;
    state.enabled = printer.output.find("printer " + queue + " ") != std::string::npos &&
                    printer.output.find(" disabled since ") == std::string::npos;
    state.accepting = taking.output.find(queue + " accepting requests") != std::string::npos;
    state.said = printer.output + taking.output;
    return state;
}

// A queue stopped for one test and started again on every way out of it, so that a failed step
// does not leave the next test a queue that holds or refuses its job. `refusing` also makes the
// queue reject new jobs; a `reason` is the message the scheduler shows on its state. Each change
// is taken once the scheduler's own state shows it: a command that ends well says only that its
// request was sent and answered.
class StoppedQueue {
public:
    StoppedQueue(std::string queue, bool refusing, const std::string& reason = {})
        : queue_(std::move(queue)), refusing_(refusing) {
        const auto run = [&](const char* program) {
            std::vector<std::string> command = {program};
            if (!reason.empty())
                command.insert(command.end(), {"-r", reason});
            command.push_back(queue_);
            return Run(command);
        };
        stopped_ = (!refusing_ || run("cupsreject")) && run("cupsdisable") && Shows(false);
    }
    ~StoppedQueue() { Start(); }
    StoppedQueue(const StoppedQueue&) = delete;
    StoppedQueue& operator=(const StoppedQueue&) = delete;

    // Whether the scheduler took the stop, and what the commands and lpstat said.
    bool Stopped() const { return stopped_; }
    const std::string& Said() const { return said_; }

    // Whether the queue prints and takes jobs again, as the scheduler says.
    bool Start() {
        if (started_)
            return running_;
        started_ = true;
        const bool accepted = !refusing_ || Run({"cupsaccept", queue_});
        const bool enabled = Run({"cupsenable", queue_});
        running_ = accepted && enabled && Shows(true);
        return running_;
    }

private:
    bool Run(const std::vector<std::string>& command) {
        Platform::RunOptions options;
        options.timeLimit = std::chrono::seconds(30);
        options.errorsInOutput = true;
        const Platform::ProgramResult result = Platform::RunProgram(command, options);
        if (result.exitCode != 0)
            said_ += command.front() + " ended with " + std::to_string(result.exitCode) + ": " +
                     result.output;
        return result.exitCode == 0;
    }
    // Waits, up to a deadline, until lpstat shows the queue running or stopped (and taking or
    // refusing jobs when it was made to refuse them).
    bool Shows(bool running) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const QueueState state = StateOf(queue_);
            if (state.known && state.enabled == running &&
                (!refusing_ || state.accepting == running))
                return true;
            if (std::chrono::steady_clock::now() > deadline) {
                said_ += "lpstat: " + state.said;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::string queue_;
    bool refusing_;
    bool stopped_ = false;
    bool started_ = false;
    bool running_ = false;
    std::string said_;
};

}  // namespace PrivatePrintServer
