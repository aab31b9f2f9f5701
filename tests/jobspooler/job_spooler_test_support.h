#pragma once

// The conversion service program on a private session bus and a private CUPS server (the test
// runs under dbus-run-session): its start and stop, its bus interface as clients and busctl
// call it, the work it does for its user, and its registrations.

#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/bus/service_connection.h"
#include "common/bus/service_interfaces.h"
#include "common/conversion_client/conversion_proxy.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/registry/registry.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "common/system/windows_version.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/service/com_print_forge_proxy.h"
#include "services/conversion/service/job_spooler_module.h"
#include "services/conversion/service/work_module.h"
#include "tests/support/occurrences.h"
#include "tests/support/polling.h"
#include "tests/support/private_print_server.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

extern char** environ;

namespace JobSpoolerTesting {

namespace fs = std::filesystem;
namespace Names = Common::Bus::JobSpooler;
using Clock = std::chrono::steady_clock;
using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionContext;
using Common::Conversion::ConversionSettings;
using Core::Testing::Occurrences;

inline Core::Testing::ScratchFolder* scratch = nullptr;

inline const fs::path kBuilt =
    fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "jobspooler";

inline const fs::path kPort =
    fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "port" / "vorla-port";

inline const fs::path kEngine =
    fs::path(VORLA_BINARY_DIR) / "services" / "engine_server" / "printforge";

inline const std::string kFail = std::to_string(static_cast<int32_t>(0x80004005));

inline std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The service's folder: a copy of the program beside a main program of the test's that notes
// how it was started.
inline fs::path ServiceFolder() {
    return *scratch / "bin";
}

inline fs::path Program() {
    return ServiceFolder() / "jobspooler";
}

inline fs::path BareProgram() {
    return *scratch / "bare" / "jobspooler";
}

inline fs::path SilentProgram() {
    return *scratch / "silent" / "jobspooler";
}

inline fs::path MainProgramRecord() {
    return *scratch / "main-program.txt";
}

// The log lines of one process of the service.
inline std::string LogOf(pid_t pid) {
    std::string text;
    std::error_code error;
    const std::string own = "_" + std::to_string(pid) + ".log";
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > own.size() &&
            name.compare(name.size() - own.size(), own.size(), own) == 0)
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

class ServiceProcess {
public:
    explicit ServiceProcess(const fs::path& file = Program()) {
        const std::string program = file.string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
    }
    ~ServiceProcess() {
        if (pid_ > 0 && !Ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Whether the service owns its name on the bus; when it does not, how it ended and what it
    // logged, so that a start that fails says why.
    ::testing::AssertionResult WaitReady() {
        const bool answered = WaitUntil([&] {
            return Ended() || Busctl({"status", Names::kService}).exitCode == 0;
        });
        if (answered && !Ended())
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        if (!answered)
            failure << "the service did not take its name within 20 s";
        else if (signal_ != 0)
            failure << "the service ended by signal " << signal_ << " (" << ::strsignal(signal_)
                    << ")";
        else
            failure << "the service ended with exit code " << exitCode_;
        return failure << " before it was ready; its log:\n" << LogOf(pid_);
    }
    bool Ended() {
        if (ended_)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
        return ended_;
    }
    bool WaitEnd(std::chrono::seconds limit) {
        return WaitUntil([&] { return Ended(); }, limit);
    }
    pid_t Pid() const { return pid_; }
    int ExitCode() const { return exitCode_; }

    static Platform::ProgramResult Busctl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"busctl", "--user"});
        return Platform::RunProgram(arguments);
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    int signal_ = 0;
};

// A call of the service's interface through busctl; its answer as busctl prints it.
inline std::string Call(const std::string& method, const std::string& signature,
                        const std::string& argument) {
    return ServiceProcess::Busctl({"call", Names::kService, Names::kObject, Names::kInterface,
                                   method, "--", signature, argument})
        .output;
}

// A client of the service on a connection of its own, on the bus while the object lives, as a
// client that prints the job it announced is; busctl leaves the bus as soon as it has its
// answer, and the service withdraws the jobs of a client that left before it printed.
class BusClient {
public:
    BusClient() : connection_(sdbus::createSessionBusConnection()) {}
    // Add_Job's answer as busctl prints it ("i RESULT\n"), or the bus error's name.
    std::string AddJob(const std::string& job) {
        auto proxy = sdbus::createProxy(*connection_, Names::kService, Names::kObject);
        try {
            int32_t result = 0;
            proxy->callMethod(Names::kAddJob)
                .onInterface(Names::kInterface)
                .withArguments(job)
                .storeResultsTo(result);
            return "i " + std::to_string(result) + "\n";
        } catch (const sdbus::Error& error) {
            return error.getName();
        }
    }

private:
    std::unique_ptr<sdbus::IConnection> connection_;
};

inline std::string JobText(const std::u16string& id, bool disableDefaultPrinter = true,
                           uint32_t session = 0) {
    ConversionContext record;
    record.SetConversionId(id);
    record.SetSessionId(session);
    if (disableDefaultPrinter)
        record.GetConversionSetts().DisableSetDefaultPrinter();
    std::u16string text;
    Common::Serialization::ToXmlString(record, text);
    return Utf8(text);
}

inline std::string SettingsText(const ClientSettings& settings) {
    std::u16string text;
    Common::Serialization::ToXmlString(settings, text);
    return Utf8(text);
}

// The text of busctl's "i N s \"...\"" answer, unescaped far enough for XML.
inline std::string AnsweredText(const std::string& answer) {
    const std::size_t open = answer.find('"');
    const std::size_t close = answer.rfind('"');
    if (open == std::string::npos || close <= open)
        return {};
    std::string text;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (answer[i] == '\\' && i + 1 < close) {
            ++i;
            text += answer[i] == 'n' ? '\n' : answer[i] == 't' ? '\t' : answer[i];
            continue;
        }
        text += answer[i];
    }
    return text;
}

// The port folder of the test's virtual printer, and the folder it gives the test's user.
inline fs::path PortFolder() {
    return *scratch / "port";
}

inline fs::path UserPortFolder() {
    return PortFolder() / ::getpwuid(::geteuid())->pw_name;
}

inline int AddVirtualQueue(const fs::path& folder = PortFolder()) {
    return PrivatePrintServer::AddVirtualQueue(folder);
}

// The user's default destination as lpstat shows it; empty without one.
inline std::string DefaultDestination() {
    const std::string out = Platform::RunProgram({"lpstat", "-d"}).output;
    const std::string mark = "system default destination: ";
    const std::size_t at = out.find(mark);
    if (at == std::string::npos)
        return {};
    return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

// A CUPS server of the test's own, with the virtual printer's queue (`queued` says whether it
// was added); -1 when the server does not start.
inline pid_t StartPrintServer(const fs::path& folder, bool& queued) {
    const pid_t pid = PrivatePrintServer::Start(folder, kPort, PortFolder());
    // The socket is there before the server takes connections: a queue added in between would
    // be refused on a busy machine.
    WaitUntil([] {
        return Platform::RunProgram({"lpstat", "-r"}).output == "scheduler is running\n";
    });
    queued = pid > 0 && AddVirtualQueue() == 0;
    return pid;
}

// Printing to the virtual printer: the port, the service's watch and the engine server.

struct Printed {
    std::u16string id = Common::Conversion::NewConversionId();
    std::u16string output;
    bool disableDefaultPrinter = true;
};

inline ConversionSettings PrintSettings(const std::u16string& output, bool disableDefaultPrinter) {
    ConversionSettings settings;
    settings.SetOutputFile(output);
    settings.SetChooseFile(false);
    settings.SetShowBaloon(false);
    settings.SetSendMailAfterConvert(false);
    settings.SetShowResultingPDF(false);
    if (disableDefaultPrinter)
        settings.DisableSetDefaultPrinter();
    return settings;
}

inline std::string PrintedJobText(const Printed& job) {
    ConversionContext record(PrintSettings(job.output, job.disableDefaultPrinter));
    record.SetConversionId(job.id);
    record.SetSessionId(0);
    std::u16string text;
    Common::Serialization::ToXmlString(record, text);
    return Utf8(text);
}

// The events a waiting client holds from before its job.
class AnswerEvents {
public:
    explicit AnswerEvents(const std::u16string& id)
        : success_(SecurityHelper::SuccessEventName(id)),
          failure_(SecurityHelper::FailEventName(id)) {}
    bool Succeeded() { return success_.Wait(0) == Event::kWaitObject0; }
    bool Failed() { return failure_.Wait(0) == Event::kWaitObject0; }
    bool Wait(uint32_t milliseconds = 60000) {
        Event* events[] = {&success_, &failure_};
        return Event::WaitAny(events, milliseconds) < 2;
    }

private:
    Event success_;
    Event failure_;
};

inline bool Print(const fs::path& file) {
    return Platform::RunProgram({"lp", "-d", "Vorla_PDF", file.string()}).exitCode == 0;
}

// The process that owns a name, 0 for none.
inline pid_t OwnerPid(const char* name) {
    const Platform::ProgramResult status = ServiceProcess::Busctl({"status", name});
    const std::string lines = "\n" + status.output;
    const std::size_t at = lines.find("\nPID=");
    return status.exitCode == 0 && at != std::string::npos
               ? static_cast<pid_t>(std::atoi(lines.c_str() + at + 5))
               : 0;
}

// The CUPS job id of a print of the virtual printer, 0 when it was not taken.
inline int PrintForId(const fs::path& file) {
    const std::string said = Platform::RunProgram({"lp", "-d", "Vorla_PDF", file.string()}).output;
    const std::size_t at = said.find("Vorla_PDF-");
    return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + 10);
}

inline bool Completed(int jobId) {
    const std::string done =
        Platform::RunProgram({"lpstat", "-W", "completed", "-o", "Vorla_PDF"}).output;
    return done.find("Vorla_PDF-" + std::to_string(jobId) + " ") != std::string::npos;
}

inline fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}

inline fs::path PostScriptOf(const std::string& name, const std::vector<std::string>& command) {
    const fs::path file = *scratch / (name + ".ps");
    if (!fs::exists(file))
        std::ofstream(file, std::ios::binary) << Platform::RunProgram(command).output;
    return file;
}

// PostScript of `pages` pages, each naming its source and page.
inline fs::path PagesPostScript(const std::string& name, int pages) {
    const fs::path file = *scratch / (name + ".ps");
    std::ofstream out(file, std::ios::binary);
    out << "%!PS-Adobe-3.0\n/Helvetica findfont 20 scalefont setfont\n";
    for (int page = 1; page <= pages; ++page)
        out << "72 700 moveto (" << name << " page " << page << ") show showpage\n";
    return file;
}

inline int PageCount(const fs::path& pdf) {
    const std::string info = Platform::RunProgram({"pdfinfo", pdf.string()}).output;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

inline std::string PdfText(const fs::path& pdf) {
    return Platform::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}).output;
}

inline bool Empty(const fs::path& folder) {
    std::error_code error;
    return !fs::exists(folder, error) || fs::is_empty(folder, error);
}

// What ps2pdf makes of a copy of the file, for the text to compare with.
inline std::string ReferenceText(const fs::path& ps) {
    const fs::path copy = *scratch / ("reference-" + ps.filename().string());
    const fs::path pdf = *scratch / (copy.stem().string() + ".pdf");
    fs::copy_file(ps, copy, fs::copy_options::overwrite_existing);
    if (Platform::RunProgram({"ps2pdf", copy.string(), pdf.string()}).exitCode != 0)
        return "(ps2pdf failed)";
    return PdfText(pdf);
}

// An engine server that earlier tests started ends five seconds after its last job.
inline bool NoEngineRunning() {
    return WaitUntil(
        [] {
            return ServiceProcess::Busctl({"status", "org.vorla.PrintForge"}).exitCode != 0;
        },
        std::chrono::seconds(30));
}

// A client's conversion on a thread of its own, whose answer the test awaits with a deadline:
// a client that never hears of its job is left behind when the test ends.
class WaitingClient {
public:
    WaitingClient(ConversionSettings settings, fs::path file)
        : answer_(std::make_shared<std::promise<bool>>()) {
        result_ = answer_->get_future();
        std::thread([answer = answer_, settings, file] {
            JobSpoolerLib::ConversionProxy client;
            answer->set_value(client.Convert(
                settings, [&] { return Print(file); }, true));
        }).detach();
    }
    // The client's answer, or nothing when it did not come within the limit.
    std::optional<bool> Answer(std::chrono::milliseconds limit) {
        if (result_.wait_for(limit) != std::future_status::ready)
            return std::nullopt;
        return result_.get();
    }

private:
    std::shared_ptr<std::promise<bool>> answer_;
    std::future<bool> result_;
};

// The processes named `program` that `parent` started.
inline std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == program)
                found.push_back(child);
        }
    }
    return found;
}

// Whether a process runs the program as a child of the process.
inline bool RunsChild(pid_t parent, const std::string& program) {
    return !ChildrenNamed(parent, program).empty();
}

// The user's own default printer, another queue of the server's.
inline bool UseOwnDefaultPrinter(const std::string& queue) {
    return Platform::RunProgram({"lpadmin", "-p", queue, "-v", "file:///dev/null", "-E"})
                   .exitCode == 0 &&
           Platform::RunProgram({"lpoptions", "-d", queue}).exitCode == 0;
}

// PostScript that keeps the converter busy for many seconds.
inline fs::path SlowPostScript() {
    const fs::path file = *scratch / "slow.ps";
    std::ofstream(file) << "%!PS\n0 1 800000000 { pop } for showpage\n";
    return file;
}

// The port files of a job, the files in the user's port folder named by its id.
inline fs::path PortFileOf(int jobId) {
    return UserPortFolder() / (std::to_string(jobId) + ".ps");
}

// Every log line the test's processes wrote, the engine servers' too.
inline std::string AllLogs() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().extension() == ".log")
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

// The CUPS job id of a print held by the server until it is let go.
inline int PrintHeld(const fs::path& file) {
    const std::string said =
        Platform::RunProgram({"lp", "-d", "Vorla_PDF", "-H", "hold", file.string()}).output;
    const std::size_t at = said.find("Vorla_PDF-");
    return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + 10);
}

inline bool Release(int jobId) {
    return Platform::RunProgram({"lp", "-i", "Vorla_PDF-" + std::to_string(jobId), "-H", "resume"})
               .exitCode == 0;
}

// `pdfcore convert FILE --wait` as a user runs it.
inline CodecInterop::ToolResult PdfcoreConvert(const fs::path& file) {
    return CodecInterop::RunTool(
        *scratch, {(fs::path(VORLA_BINARY_DIR) / "tools" / "pdfcore" / "pdfcore").string(),
                   "convert", file.string(), "--wait"});
}

// The job's state and the reason lpstat gives for it.
inline std::string JobStatus(int jobId) {
    const std::string all =
        Platform::RunProgram({"lpstat", "-W", "all", "-l", "-o", "Vorla_PDF"}).output;
    const std::size_t at = all.find("Vorla_PDF-" + std::to_string(jobId) + " ");
    if (at == std::string::npos)
        return {};
    const std::size_t next = all.find("\nVorla_PDF-", at + 1);
    return all.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// Ghostscript's own "Error:" line for a PostScript file.
inline std::string GhostscriptError(const fs::path& ps) {
    const std::string said =
        Platform::RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                              "-sOutputFile=/dev/null", ps.string()})
            .output;
    const std::size_t at = said.find("Error:");
    return at == std::string::npos ? std::string() : said.substr(at, said.find('\n', at) - at);
}

// The bus starts the service program of the test's folders (or `program` in its place) when
// the name has no owner.
class ActivatableService {
public:
    explicit ActivatableService(const char* folder, const fs::path& program = Program())
        : file_(fs::path(folder) / "org.vorla.JobSpooler.service") {
        std::ofstream(file_) << "[D-BUS Service]\nName=" << Names::kService
                             << "\nExec=/usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY"
                             << " HOME=" << (*scratch / "home").string()
                             << " XDG_CONFIG_HOME=" << (*scratch / "config").string()
                             << " XDG_DATA_HOME=" << (*scratch / "data").string()
                             << " XDG_CACHE_HOME=" << (*scratch / "cache").string()
                             << " XDG_RUNTIME_DIR=" << (*scratch / "run").string()
                             << " CUPS_SERVER=" << std::getenv("CUPS_SERVER")
                             << " CUPS_SERVERROOT=" << std::getenv("CUPS_SERVERROOT") << " "
                             << program.string() << "\n";
        ServiceProcess::Busctl({"call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "ReloadConfig"});
    }
    // Ends the started service, which is the bus's child.
    ~ActivatableService() {
        const pid_t pid = OwnerPid(Names::kService);
        if (pid > 0 && pid != ::getpid() && ::kill(pid, SIGTERM) == 0)
            WaitUntil([&] { return ::kill(pid, 0) != 0; });
        fs::remove(file_);
    }

private:
    fs::path file_;
};

// The test's session bus where the port looks for the user's, for the life of the object: the
// port then has the bus start the service and waits for each job's outcome, as it does for a
// user who is logged in.
class BusForThePort {
public:
    BusForThePort() {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const std::string kPath = "unix:path=";
        const std::string text = address != nullptr ? address : "";
        if (text.rfind(kPath, 0) != 0)
            return;
        const fs::path socket = text.substr(kPath.size(), text.find(',') - kPath.size());
        link_ = PrivatePrintServer::UserRuntimeRoot(*scratch / "cups") /
                std::to_string(::geteuid()) / "bus";
        std::error_code error;
        fs::create_directories(link_.parent_path(), error);
        fs::remove(link_, error);
        fs::create_symlink(socket, link_, error);
        if (error)
            link_.clear();
    }
    ~BusForThePort() {
        std::error_code error;
        if (!link_.empty())
            fs::remove(link_, error);
    }
    BusForThePort(const BusForThePort&) = delete;
    BusForThePort& operator=(const BusForThePort&) = delete;
    // Whether the test's bus has a socket file the port can reach.
    bool Ready() const { return !link_.empty(); }

private:
    fs::path link_;
};

}  // namespace JobSpoolerTesting
