#pragma once

// Test support: a CUPS scheduler of the test's own, listening on a socket in a scratch folder,
// with the suite's printer "Vorla_PDF" as its default queue writing every job to one file:
// through a PostScript printer's filters, or as it was sent (a PDF queue). CUPS_SERVER points
// at it for the life of the object.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

    // `folder` must be one that the scheduler's filters (user lp) may enter.
    explicit PrivateCups(const std::filesystem::path& folder, Queue queue = Queue::kPostScript)
        : folder_(folder) {
        namespace fs = std::filesystem;
        for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp"})
            fs::create_directories(folder_ / sub);
        // The filters run as another user and write their temporary files here.
        ::chmod((folder_ / "tmp").c_str(), 01777);
        std::ofstream(folder_ / "etc" / "cupsd.conf")
            << "Listen " << Socket().string() << "\n"
            << "LogLevel debug\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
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
        if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            pid_ = -1;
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

    std::filesystem::path folder_;
    Platform::Testing::ScopedEnvironment environment_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace PrintingTesting
