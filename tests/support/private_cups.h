#pragma once

// Test support: a CUPS scheduler of the test's own, listening on a socket in a scratch folder,
// with the suite's printer "Vorla_PDF" as its default queue writing every job to one file:
// through a PostScript printer's filters, or as it was sent (a PDF queue). CUPS_SERVER points
// at it for the life of the object.
//
// It can also offer cups-pdf queues writing into a folder of the test's. That backend reads
// its settings from one fixed file of the system's, whichever scheduler runs it; so the
// scheduler then runs in a mount namespace of its own, where that file is one of the
// scheduler's folder bound over it. The machine's own file and printing setup stay as they
// are. Where no namespace can be made (no privilege for it), the scheduler is not started and
// Problem() says why.

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"

extern char** environ;

namespace PrintingTesting {

class PrivateCups {
public:
    // kPdf: the PDF of a job is written as it was sent.
    enum class Queue { kPostScript, kPdf };

    // The file the cups-pdf backend reads its settings from, and its printer description.
    static constexpr const char* kCupsPdfSettings = "/etc/cups/cups-pdf.conf";
    static constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    static constexpr const char* kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";

    // `folder` must be one that the scheduler's filters (user lp) may enter. With
    // `cupsPdfOutput`, the cups-pdf queues that AddCupsPdfQueue makes write their PDF files
    // into that folder.
    explicit PrivateCups(const std::filesystem::path& folder, Queue queue = Queue::kPostScript,
                         std::optional<std::filesystem::path> cupsPdfOutput = std::nullopt)
        : folder_(folder), cupsPdf_(cupsPdfOutput.has_value()) {
        namespace fs = std::filesystem;
        for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp"})
            fs::create_directories(folder_ / sub);
        // The filters run as another user and write their temporary files here.
        ::chmod((folder_ / "tmp").c_str(), 01777);
        std::ofstream(folder_ / "etc" / "cupsd.conf")
            << "Listen " << Socket().string() << "\n"
            << "LogLevel debug\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
            << "PreserveJobFiles Yes\n"
            << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
            << "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n";
        std::ofstream(folder_ / "etc" / "cups-files.conf")
            << "ServerRoot " << (folder_ / "etc").string() << "\n"
            << "RequestRoot " << (folder_ / "spool").string() << "\n"
            << "CacheDir " << (folder_ / "cache").string() << "\n"
            << "StateDir " << (folder_ / "state").string() << "\n"
            << "TempDir " << (folder_ / "tmp").string() << "\n"
            << "ErrorLog " << (folder_ / "log" / "error_log").string() << "\n"
            << "AccessLog " << (folder_ / "log" / "access_log").string() << "\n"
            << "PageLog " << (folder_ / "log" / "page_log").string() << "\n"
            << "FileDevice Yes\n";
        environment_.Set("CUPS_SERVER", Socket().string());
        const std::string conf = (folder_ / "etc" / "cupsd.conf").string();
        const std::string files = (folder_ / "etc" / "cups-files.conf").string();
        std::vector<std::string> argv = {"/usr/sbin/cupsd", "-f", "-c", conf, "-s", files};
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        if (cupsPdf_) {
            if (!fs::exists(kCupsPdfBackend) || !fs::exists(kCupsPdfSettings) ||
                !fs::exists(kCupsPdfPpd)) {
                problem_ = "the cups-pdf backend is not installed";
                return;
            }
            fs::create_directories(*cupsPdfOutput);
            fs::create_directories(folder_ / "cups-pdf-spool");
            const std::filesystem::path settings = folder_ / "cups-pdf.conf";
            std::ofstream(settings) << "Out " << cupsPdfOutput->string() << "\n"
                                    << "AnonDirName " << cupsPdfOutput->string() << "\n"
                                    << "Spool " << (folder_ / "cups-pdf-spool").string() << "\n"
                                    << "Log " << (folder_ / "log").string() << "\n"
                                    << "LogType 3\n"
                                    << "GSTmp " << (folder_ / "tmp").string() << "\n";
            pid_ = SpawnWithOwnSettingsFile(args, settings.string(), problem_);
            if (pid_ < 0)
                return;
        } else if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            pid_ = -1;
            problem_ = "the scheduler did not start";
            return;
        }
        for (int i = 0; i < 100 && !fs::exists(Socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string ppd = std::string(VORLA_FIXTURES_DIR) + "/printing/vorla-pdf.ppd";
        // Poppler's cairo renderer keeps the text of the documents in the PostScript.
        const std::vector<std::string> added =
            queue == Queue::kPdf
                ? std::vector<std::string>{"lpadmin",   "-p",
                                           "Vorla_PDF", "-E",
                                           "-v",        "file://" + Output().string(),
                                           "-P",        WritePassThrough().string()}
                : std::vector<std::string>{"lpadmin",   "-p",
                                           "Vorla_PDF", "-E",
                                           "-v",        "file://" + Output().string(),
                                           "-P",        ppd,
                                           "-o",        "pdftops-renderer-default=pdftocairo"};
        std::vector<std::string> described = added;
        // What the queue calls itself: the name of the suite's virtual printer.
        described.insert(described.end(), {"-D", "Vorla PDF"});
        ready_ = Run(described) && Run({"lpadmin", "-d", "Vorla_PDF"});
        if (!ready_)
            problem_ = "the scheduler did not take its queue:\n" + ErrorLog();
    }

    // A cups-pdf queue writing into the folder given at the start; false when the scheduler
    // was not started for them.
    bool AddCupsPdfQueue(const std::string& name) {
        return cupsPdf_ && ready_ &&
               Run({"lpadmin", "-p", name, "-E", "-v", "cups-pdf:/", "-P", kCupsPdfPpd});
    }

    // Another queue, writing each job's PDF as it was sent into `output`; with `raw` a queue
    // without a driver, which reports no papers and writes nothing readable.
    bool AddQueue(const std::string& name, const std::filesystem::path& output, bool raw = false) {
        std::vector<std::string> argv = {"lpadmin", "-p", name,
                                         "-E",      "-v", "file://" + output.string()};
        if (!raw)
            argv.insert(argv.end(), {"-P", WritePassThrough().string()});
        return Run(argv);
    }

    ~PrivateCups() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool Ready() const { return ready_; }
    // Why the scheduler is not ready; empty when it is.
    const std::string& Problem() const { return problem_; }
    std::filesystem::path Socket() const { return folder_ / "cups.sock"; }
    // The file the queue writes each job to.
    std::filesystem::path Output() const { return folder_ / "printed.ps"; }

    // Waits until the queue holds no job that is not finished; false when time ran out.
    bool WaitUntilIdle(std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const Platform::ProgramResult jobs =
                Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"});
            if (jobs.exitCode == 0 && jobs.output.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The document of the job as the scheduler received it (its files are kept).
    std::filesystem::path JobDocument(int job) const {
        char name[32];
        std::snprintf(name, sizeof name, "d%05d-001", job);
        return folder_ / "spool" / name;
    }

    // Every job that was completed, as "lpstat -W completed" lists them.
    std::string CompletedJobs() const {
        return Platform::RunProgram({"lpstat", "-W", "completed", "-o", "Vorla_PDF"}).output;
    }

    // What ipptool's get-job-attributes answers of the job, one "name (type) = value" a line.
    std::string JobAttributes(int job) const {
        const std::filesystem::path test = folder_ / "get-job.test";
        std::ofstream(test) << "{\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
                               " ATTR charset attributes-charset utf-8\n"
                               " ATTR naturalLanguage attributes-natural-language en\n"
                               " ATTR uri printer-uri $uri\n ATTR integer job-id "
                            << job
                            << "\n ATTR name requesting-user-name $user\n"
                               " ATTR keyword requested-attributes all\n}\n";
        return Platform::RunProgram({"ipptool", "-tv", PrinterUri(), test.string()}).output;
    }
    std::string ErrorLog() const {
        std::ifstream in(folder_ / "log" / "error_log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The queue's address over the server's socket.
    std::string PrinterUri() const {
        std::string host;
        for (const char c : Socket().string())
            host += c == '/' ? std::string("%2F") : std::string(1, c);
        return "ipp://" + host + "/printers/Vorla_PDF";
    }

private:
    // A queue without filters completes its jobs without writing them: this one has a filter
    // that passes the PDF through, and two papers.
    std::filesystem::path WritePassThrough() const {
        const std::filesystem::path filter = folder_ / "pass-through";
        std::ofstream(filter)
            << "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n";
        ::chmod(filter.c_str(), 0755);
        const std::filesystem::path ppd = folder_ / "pass-through.ppd";
        std::ofstream(ppd)
            << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
               "*PCFileName: \"PASS.PPD\"\n*Manufacturer: \"Vorla\"\n"
               "*Product: \"(Pass)\"\n*ModelName: \"Pass\"\n"
               "*ShortNickName: \"Pass\"\n*NickName: \"Pass\"\n"
               "*ColorDevice: True\n*cupsFilter: \"application/pdf 0 "
            << filter.string()
            << "\"\n*OpenUI *PageSize/Media Size: PickOne\n"
               "*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
               "*PageSize Letter/US Letter: \"\"\n*CloseUI: *PageSize\n"
               "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
               "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n"
               "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
               "*PaperDimension Letter/US Letter: \"612 792\"\n";
        return ppd;
    }

    static bool Run(const std::vector<std::string>& argv) {
        return Platform::RunProgram(argv).exitCode == 0;
    }

    // Starts the program of `args` in a mount namespace of its own in which `settings` stands
    // for the cups-pdf settings file; its process, or -1 with `problem` saying which step
    // failed. Between fork and exec the child makes system calls only.
    static pid_t SpawnWithOwnSettingsFile(const std::vector<char*>& args,
                                          const std::string& settings, std::string& problem) {
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            problem = "no pipe for the scheduler's start";
            return -1;
        }
        static const char* const kSteps[] = {"a mount namespace of its own (unshare)",
                                             "its mounts kept to itself (mount --make-rprivate)",
                                             "the settings file bound over the system's",
                                             "its program started (exec)"};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            int step = 0;
            if (::unshare(CLONE_NEWNS) == 0) {
                // The bind must not reach the machine's namespace: every mount private first.
                step = 1;
                if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
                    step = 2;
                    if (::mount(settings.c_str(), kCupsPdfSettings, nullptr, MS_BIND, nullptr) ==
                        0) {
                        step = 3;
                        ::execve(args[0], args.data(), environ);
                    }
                }
            }
            const int failure[2] = {step, errno};
            [[maybe_unused]] const ssize_t written = ::write(report[1], failure, sizeof failure);
            ::_exit(127);
        }
        ::close(report[1]);
        if (pid < 0) {
            ::close(report[0]);
            problem = "the scheduler could not be forked";
            return -1;
        }
        int failure[2] = {0, 0};
        ssize_t got = -1;
        do
            got = ::read(report[0], failure, sizeof failure);
        while (got < 0 && errno == EINTR);
        ::close(report[0]);
        if (got == static_cast<ssize_t>(sizeof failure)) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            problem = std::string("the scheduler could not have ") + kSteps[failure[0]] + ": " +
                      std::strerror(failure[1]);
            return -1;
        }
        return pid;
    }

    std::filesystem::path folder_;
    bool cupsPdf_ = false;
    std::string problem_;
    Platform::Testing::ScopedEnvironment environment_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace PrintingTesting
