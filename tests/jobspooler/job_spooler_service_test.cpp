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

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace Names = Common::Bus::JobSpooler;
using Clock = std::chrono::steady_clock;
using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionContext;
using Common::Conversion::ConversionSettings;
using Core::Testing::Occurrences;

Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kBuilt = fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "jobspooler";
const fs::path kPort =
    fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "port" / "vorla-port";
const fs::path kEngine = fs::path(VORLA_BINARY_DIR) / "services" / "engine_server" / "printforge";
const std::string kFail = std::to_string(static_cast<int32_t>(0x80004005));

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

bool WaitUntil(const std::function<bool()>& done,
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
fs::path ServiceFolder() {
    return *scratch / "bin";
}
fs::path Program() {
    return ServiceFolder() / "jobspooler";
}
fs::path BareProgram() {
    return *scratch / "bare" / "jobspooler";
}
fs::path SilentProgram() {
    return *scratch / "silent" / "jobspooler";
}
fs::path MainProgramRecord() {
    return *scratch / "main-program.txt";
}

// The log lines of one process of the service.
std::string LogOf(pid_t pid) {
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
    bool WaitReady() {
        return WaitUntil([&] {
                   return Ended() || Busctl({"status", Names::kService}).exitCode == 0;
               }) &&
               !Ended();
    }
    bool Ended() {
        if (ended_)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
};

// A call of the service's interface through busctl; its answer as busctl prints it.
std::string Call(const std::string& method, const std::string& signature,
                 const std::string& argument) {
    return ServiceProcess::Busctl({"call", Names::kService, Names::kObject, Names::kInterface,
                                   method, "--", signature, argument})
        .output;
}

std::string JobText(const std::u16string& id, bool disableDefaultPrinter = true,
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

std::string SettingsText(const ClientSettings& settings) {
    std::u16string text;
    Common::Serialization::ToXmlString(settings, text);
    return Utf8(text);
}

// The text of busctl's "i N s \"...\"" answer, unescaped far enough for XML.
std::string AnsweredText(const std::string& answer) {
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

TEST(JobSpoolerService, StartsServesAndStopsOnTheStopSignal) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const std::string started = LogOf(service.Pid());
    EXPECT_NE(started.find("Try to start PDF Conversion Service"), std::string::npos) << started;
    EXPECT_NE(started.find("PDF Conversion Service started"), std::string::npos) << started;
    ::kill(service.Pid(), SIGTERM);
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    EXPECT_EQ(service.ExitCode(), 0);
    const std::string log = LogOf(service.Pid());
    // The watch thread is joined before the service says it stopped.
    EXPECT_NE(log.find("Registry Release"), std::string::npos);
    EXPECT_NE(log.find("PDF Conversion Service stopped"), std::string::npos) << log;
    EXPECT_LT(log.find("Registry Release"), log.find("PDF Conversion Service stopped"));
}

// The port folder of the test's virtual printer, and the folder it gives the test's user.
fs::path PortFolder() {
    return *scratch / "port";
}
fs::path UserPortFolder() {
    return PortFolder() / ::getpwuid(::geteuid())->pw_name;
}

int AddVirtualQueue(const fs::path& folder = PortFolder()) {
    return PrivatePrintServer::AddVirtualQueue(folder);
}

TEST(JobSpoolerService, WithoutTheVirtualPrinterItDoesNotStart) {
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-x", "Vorla_PDF"}).exitCode, 0);
    ServiceProcess service;
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    ASSERT_EQ(AddVirtualQueue(), 0);
    EXPECT_NE(service.ExitCode(), 0);
    const std::string log = LogOf(service.Pid());
    EXPECT_NE(log.find("JobSpooler/Printer"), std::string::npos) << log;
    EXPECT_NE(log.find("49"), std::string::npos) << log;
    EXPECT_EQ(log.find("PDF Conversion Service started"), std::string::npos) << log;
}

TEST(JobSpoolerService, JobsAreQueuedAndAClientWithdrawsItsOwn) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"A")), "i 0\n");
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"B")), "i 0\n");
    EXPECT_EQ(Call(Names::kAddJob, "s", "<no record"), "i " + kFail + "\n");
    // Another user's session is refused.
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"C", true, 4242)), "i " + kFail + "\n");
    // B withdraws its own record; A's stays for its print, and only it.
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"B")), "i 0\n");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"B")), "i " + kFail + "\n");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"C")), "i " + kFail + "\n");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"A")), "i 0\n");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"A")), "i " + kFail + "\n");
}

TEST(JobSpoolerService, ClientSettingsAreStoredPerApplication) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    ClientSettings asked;
    asked.ApplicationName = u"Vorla Word";
    EXPECT_EQ(Call(Names::kLoadClientSettings, "s", SettingsText(asked)),
              "is " + kFail + " \"\"\n");
    ClientSettings saved{true, false, 0, u"Vorla Word"};
    EXPECT_EQ(Call(Names::kSaveClientSettings, "s", SettingsText(saved)), "i 0\n");
    const std::string answer = Call(Names::kLoadClientSettings, "s", SettingsText(asked));
    ASSERT_EQ(answer.rfind("is 0 ", 0), 0u) << answer;
    ClientSettings loaded;
    ASSERT_TRUE(
        Common::Serialization::FromXmlString(Platform::Utf8::Decode(AnsweredText(answer)), loaded))
        << answer;
    EXPECT_EQ(loaded, saved);
    // An empty name is the key's default value; another user's session is refused.
    ClientSettings unnamed{false, true, 0, u""};
    EXPECT_EQ(Call(Names::kSaveClientSettings, "s", SettingsText(unnamed)), "i 0\n");
    EXPECT_TRUE(Registry::ValueExists(HKEY_CURRENT_USER,
                                      u"Software\\Vorla PDF\\Settings\\Plugins Settings", u""));
    ClientSettings foreign{true, true, 4242, u"Vorla Word"};
    EXPECT_EQ(Call(Names::kSaveClientSettings, "s", SettingsText(foreign)), "i " + kFail + "\n");
    EXPECT_EQ(Call(Names::kLoadClientSettings, "s", SettingsText(foreign)),
              "is " + kFail + " \"\"\n");
}

TEST(JobSpoolerService, TheBrowserSwitchKeepsWhatWasThereBefore) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const std::u16string key = u"Software\\Microsoft\\Internet Explorer\\Main";
    auto value = [&] {
        std::u16string text;
        return Registry::ReadString(HKEY_CURRENT_USER, key, u"AlwaysUseDefaultPrinter", text)
                   ? Utf8(text)
                   : std::string("(none)");
    };
    // 1 is no VARIANT_TRUE: it counts as false, and the answer is S_OK all the same.
    EXPECT_EQ(Call(Names::kSetAlwaysUseDefaultPrinter, "n", "1"), "i 0\n");
    EXPECT_EQ(value(), "(none)");
    EXPECT_EQ(Call(Names::kSetAlwaysUseDefaultPrinter, "n", "-1"), "i 0\n");
    EXPECT_EQ(Call(Names::kSetAlwaysUseDefaultPrinter, "n", "-1"), "i 0\n");
    EXPECT_EQ(Call(Names::kSetAlwaysUseDefaultPrinter, "n", "0"), "i 0\n");
    EXPECT_EQ(value(), "yes");
    EXPECT_EQ(Call(Names::kSetAlwaysUseDefaultPrinter, "n", "0"), "i 0\n");
    EXPECT_EQ(value(), "(none)");
}

TEST(JobSpoolerService, TheMainProgramStartsWithExactlyTheClientsArguments) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    fs::remove(MainProgramRecord());
    EXPECT_EQ(Call(Names::kStartMainAppForPreviwer, "s",
                   " -hideMode -empty -newInstance -startServerPipe x"),
              "i 0\n");
    ASSERT_TRUE(WaitUntil([] { return fs::exists(MainProgramRecord()); }));
    const std::string record = Core::Testing::ScratchFolder::Read(MainProgramRecord());
    EXPECT_EQ(record, fs::canonical(ServiceFolder()).string() +
                          "\n[-hideMode][-empty][-newInstance][-startServerPipe][x]\nHOME=" +
                          std::string(::getpwuid(::geteuid())->pw_dir) + "\n")
        << record;
}

TEST(JobSpoolerService, APlainServerStaysWhileJobsWait) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"waiting")), "i 0\n");
    // Past the idle time and the pause: the waiting job keeps it. The five idle seconds and the
    // pause are the service's own timing.
    EXPECT_TRUE(Polling::Stays([&] { return service.Ended(); }, false, std::chrono::seconds(8)));
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"waiting")), "i 0\n");
    const Clock::time_point last = Clock::now();
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(15)));
    const double seconds = std::chrono::duration<double>(Clock::now() - last).count();
    EXPECT_GE(seconds, 5.0);
    EXPECT_EQ(service.ExitCode(), 0);
}

TEST(JobSpoolerService, RegisteringAsServiceOrPlainServer) {
    const fs::path unit = *scratch / "config" / "systemd" / "user" / "vorla-jobspooler.service";
    const fs::path activation =
        *scratch / "data" / "dbus-1" / "services" / "org.vorla.JobSpooler.service";
    const std::string program = fs::canonical(Program()).string();
    ASSERT_EQ(Platform::RunProgram({Program().string(), "-Service"}).exitCode, 0);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(unit),
              "[Unit]\nDescription=Vorla PDF Service\n\n[Service]\nType=notify\n"
              "BusName=org.vorla.JobSpooler\nExecStart=" +
                  program + "\n");
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(activation),
              "[D-BUS Service]\nName=org.vorla.JobSpooler\nExec=" + program +
                  "\nSystemdService=vorla-jobspooler.service\n");
    const Platform::ProgramResult verify =
        Platform::RunProgram({"systemd-analyze", "verify", unit.string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    ASSERT_EQ(Platform::RunProgram({Program().string(), "-RegServer"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(unit));
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(activation),
              "[D-BUS Service]\nName=org.vorla.JobSpooler\nExec=" + program + "\n");
    ASSERT_EQ(Platform::RunProgram({Program().string(), "-UnregServer"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(activation));
}

TEST(JobSpoolerService, AsAUserServiceItTellsTheServiceManager) {
    ASSERT_EQ(Platform::RunProgram({Program().string(), "-Service"}).exitCode, 0);
    // The service manager's notification socket, as systemd hands it over.
    const fs::path socketPath = *scratch / "notify.sock";
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::setenv("NOTIFY_SOCKET", socketPath.c_str(), 1);
    ServiceProcess service;
    ::unsetenv("NOTIFY_SOCKET");
    auto next = [&] {
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, 20000) != 1)
            return std::string();
        char buffer[256] = {};
        const ssize_t size = ::recv(socket, buffer, sizeof buffer - 1, 0);
        return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
    };
    EXPECT_EQ(next(), "READY=1");
    ASSERT_TRUE(service.WaitReady());
    // A request it does not know leaves it running; the stop control ends it.
    ::kill(service.Pid(), SIGHUP);
    ASSERT_TRUE(Polling::SignalTaken(service.Pid(), SIGHUP));
    EXPECT_FALSE(service.Ended());
    ::kill(service.Pid(), SIGTERM);
    EXPECT_EQ(next(), "STOPPING=1");
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    EXPECT_EQ(service.ExitCode(), 0);
    ::close(socket);
    ASSERT_EQ(Platform::RunProgram({Program().string(), "-UnregServer"}).exitCode, 0);
}

TEST(JobSpoolerService, TheSuitesClientsStoreSettingsAndStartTheMainProgram) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    JobSpoolerLib::ClientSettingsProxy settings;
    ClientSettings saved{false, false, 0, u"Vorla Excel"};
    EXPECT_TRUE(settings.Save(saved));
    ClientSettings loaded{true, true, 0, u"Vorla Excel"};
    EXPECT_TRUE(settings.Load(loaded));
    EXPECT_EQ(loaded, saved);
    fs::remove(MainProgramRecord());
    JobSpoolerLib::HelperProxy helper;
    EXPECT_TRUE(helper.StartMainApp(u" -hideMode -empty"));
    ASSERT_TRUE(WaitUntil([] { return fs::exists(MainProgramRecord()); }));
    EXPECT_NE(
        Core::Testing::ScratchFolder::Read(MainProgramRecord()).find("\n[-hideMode][-empty]\n"),
        std::string::npos);
}

// The user's default destination as lpstat shows it; empty without one.
std::string DefaultDestination() {
    const std::string out = Platform::RunProgram({"lpstat", "-d"}).output;
    const std::string mark = "system default destination: ";
    const std::size_t at = out.find(mark);
    if (at == std::string::npos)
        return {};
    return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

TEST(JobSpoolerService, ASubmittedJobMakesTheVirtualPrinterTheDefaultUntilItIsWithdrawn) {
    ASSERT_EQ(
        Platform::RunProgram({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"}).exitCode,
        0);
    ASSERT_EQ(Platform::RunProgram({"lpoptions", "-d", "Office"}).exitCode, 0);
    ASSERT_EQ(DefaultDestination(), "Office");
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    // A job that asks to leave the default alone does.
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"quiet", true)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"quiet", true)), "i 0\n");
    // Two submissions set one guard; one withdrawal gives the former default back.
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"one", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"two", false)), "i 0\n");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"one", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"two", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    // A guard held at exit is dropped: the former default comes back.
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"left", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    ::kill(service.Pid(), SIGTERM);
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    EXPECT_EQ(DefaultDestination(), "Office");
    const std::string log = LogOf(service.Pid());
    EXPECT_NE(log.find("Old default printer is Office"), std::string::npos) << log;
    Platform::RunProgram({"lpadmin", "-x", "Office"});
}

TEST(JobSpoolerService, WithoutADefaultPrinterTheVirtualOneIsTheDefaultOnlyWhileAJobIsAnnounced) {
    Platform::RunProgram({"lpadmin", "-x", "Office"});
    ASSERT_EQ(DefaultDestination(), "");
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"nodefault", false)), "i 0\n");
    // A client prints to "the default printer": there must be one.
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"nodefault", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "");
    EXPECT_NE(LogOf(service.Pid()).find("Old default printer is (none)"), std::string::npos);
    // The server's default governs again: the user has no default of their own left.
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-d", "Vorla_PDF"}).exitCode, 0);
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
}

TEST(JobSpoolerService, TheServersDefaultStaysTheServersAfterAJob) {
    for (const char* queue : {"Office", "Other"})
        ASSERT_EQ(
            Platform::RunProgram({"lpadmin", "-p", queue, "-v", "file:///dev/null", "-E"}).exitCode,
            0);
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-d", "Office"}).exitCode, 0);
    ASSERT_EQ(DefaultDestination(), "Office");
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"server", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"server", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    // A default of the user's own would hide what the administrator chooses next.
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-d", "Other"}).exitCode, 0);
    EXPECT_EQ(DefaultDestination(), "Other");
    // A default of the user's that names a queue that went hides the server's: lpadmin -d
    // answers 0 and lpstat still sees no default. A job's guard leaves the user without it.
    ASSERT_EQ(
        Platform::RunProgram({"lpadmin", "-p", "Gone", "-v", "file:///dev/null", "-E"}).exitCode,
        0);
    ASSERT_EQ(Platform::RunProgram({"lpoptions", "-d", "Gone"}).exitCode, 0);
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-x", "Gone"}).exitCode, 0);
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-d", "Office"}).exitCode, 0);
    ASSERT_EQ(DefaultDestination(), "");
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"stale", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"stale", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
}

// A CUPS server of the test's own, with the virtual printer's queue.
pid_t StartPrintServer(const fs::path& folder) {
    const pid_t pid = PrivatePrintServer::Start(folder, kPort, PortFolder());
    if (pid > 0)
        AddVirtualQueue();
    return pid;
}

// Printing to the virtual printer: the port, the service's watch and the engine server.

struct Printed {
    std::u16string id = Common::Conversion::NewConversionId();
    std::u16string output;
    bool disableDefaultPrinter = true;
};

ConversionSettings PrintSettings(const std::u16string& output, bool disableDefaultPrinter) {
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

std::string PrintedJobText(const Printed& job) {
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

bool Print(const fs::path& file) {
    return Platform::RunProgram({"lp", "-d", "Vorla_PDF", file.string()}).exitCode == 0;
}

// The process that owns a name, 0 for none.
pid_t OwnerPid(const char* name) {
    const Platform::ProgramResult status = ServiceProcess::Busctl({"status", name});
    const std::string lines = "\n" + status.output;
    const std::size_t at = lines.find("\nPID=");
    return status.exitCode == 0 && at != std::string::npos
               ? static_cast<pid_t>(std::atoi(lines.c_str() + at + 5))
               : 0;
}

// The CUPS job id of a print of the virtual printer, 0 when it was not taken.
int PrintForId(const fs::path& file) {
    const std::string said = Platform::RunProgram({"lp", "-d", "Vorla_PDF", file.string()}).output;
    const std::size_t at = said.find("Vorla_PDF-");
    return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + 10);
}

bool Completed(int jobId) {
    const std::string done =
        Platform::RunProgram({"lpstat", "-W", "completed", "-o", "Vorla_PDF"}).output;
    return done.find("Vorla_PDF-" + std::to_string(jobId) + " ") != std::string::npos;
}

fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}

fs::path PostScriptOf(const std::string& name, const std::vector<std::string>& command) {
    const fs::path file = *scratch / (name + ".ps");
    if (!fs::exists(file))
        std::ofstream(file, std::ios::binary) << Platform::RunProgram(command).output;
    return file;
}

// PostScript of `pages` pages, each naming its source and page.
fs::path PagesPostScript(const std::string& name, int pages) {
    const fs::path file = *scratch / (name + ".ps");
    std::ofstream out(file, std::ios::binary);
    out << "%!PS-Adobe-3.0\n/Helvetica findfont 20 scalefont setfont\n";
    for (int page = 1; page <= pages; ++page)
        out << "72 700 moveto (" << name << " page " << page << ") show showpage\n";
    return file;
}

int PageCount(const fs::path& pdf) {
    const std::string info = Platform::RunProgram({"pdfinfo", pdf.string()}).output;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfText(const fs::path& pdf) {
    return Platform::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}).output;
}

bool Empty(const fs::path& folder) {
    std::error_code error;
    return !fs::exists(folder, error) || fs::is_empty(folder, error);
}

TEST(JobSpoolerService, PrintingAManualPageThroughTheClientGivesItsPdf) {
    const fs::path ps = PostScriptOf("bash", {"man", "-t", "bash"});
    ASSERT_GT(fs::file_size(ps), 100000u);
    const fs::path reference = *scratch / "bash-reference.pdf";
    ASSERT_EQ(Platform::RunProgram({"ps2pdf", ps.string(), reference.string()}).exitCode, 0);
    // The user's default printer is another; the job's creation gives it back.
    ASSERT_EQ(
        Platform::RunProgram({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"}).exitCode,
        0);
    ASSERT_EQ(Platform::RunProgram({"lpoptions", "-d", "Office"}).exitCode, 0);
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    std::string defaultWhilePrinting;
    JobSpoolerLib::ConversionProxy client;
    const bool converted = client.Convert(
        PrintSettings(u"bash manual", false),
        [&] {
            defaultWhilePrinting = DefaultDestination();
            return Print(ps);
        },
        true);
    EXPECT_TRUE(converted) << LogOf(service.Pid());
    EXPECT_EQ(defaultWhilePrinting, "Vorla_PDF");
    EXPECT_EQ(DefaultDestination(), "Office");
    const fs::path pdf = OutputFolder() / "bash manual.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); })) << LogOf(service.Pid());
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
    EXPECT_EQ(PdfText(pdf), PdfText(reference));
    EXPECT_EQ(PageCount(pdf), PageCount(reference));
    EXPECT_GT(PageCount(pdf), 50);
    // The port file was the engine's to remove.
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    EXPECT_EQ(fs::status(UserPortFolder()).permissions(), fs::perms::owner_all);
    const std::string log = LogOf(service.Pid());
    EXPECT_NE(log.find("PrinterNotificationsLoop start"), std::string::npos) << log;
    ::kill(service.Pid(), SIGTERM);
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    const std::string ended = LogOf(service.Pid());
    EXPECT_NE(ended.find("PrinterNotificationsLoop end"), std::string::npos) << ended;
    EXPECT_NE(ended.find("PrinterNotificationsLoop stop"), std::string::npos) << ended;
    Platform::RunProgram({"lpadmin", "-x", "Office"});
}

TEST(JobSpoolerService, PrintingTakesTheOldestRecordFirstAndEachOnce) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const Printed first{.output = u"first"};
    const Printed second{.output = u"second"};
    AnswerEvents firstAnswer(first.id);
    AnswerEvents secondAnswer(second.id);
    ASSERT_EQ(Call(Names::kAddJob, "s", PrintedJobText(first)), "i 0\n");
    ASSERT_EQ(Call(Names::kAddJob, "s", PrintedJobText(second)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("one", 1)));
    ASSERT_TRUE(firstAnswer.Wait()) << LogOf(service.Pid());
    EXPECT_TRUE(firstAnswer.Succeeded());
    // The second record waits for the next print: once the queue has handed the first print
    // over and holds nothing more, nothing may have answered it.
    ASSERT_TRUE(WaitUntil([] {
        const Platform::ProgramResult jobs = Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"});
        return jobs.exitCode == 0 && jobs.output.empty();
    })) << "the queue still holds the first print";
    EXPECT_FALSE(secondAnswer.Wait(0));
    ASSERT_TRUE(Print(PagesPostScript("two", 2)));
    ASSERT_TRUE(secondAnswer.Wait()) << LogOf(service.Pid());
    EXPECT_TRUE(secondAnswer.Succeeded());
    ASSERT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "second.pdf"); }));
    EXPECT_EQ(PageCount(OutputFolder() / "first.pdf"), 1);
    EXPECT_EQ(PageCount(OutputFolder() / "second.pdf"), 2);
    EXPECT_NE(PdfText(OutputFolder() / "second.pdf").find("two page 2"), std::string::npos);
}

TEST(JobSpoolerService, PrintingFailsWhenThePortWritesNothing) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    // A port folder that is not there: the port cannot write the job.
    ASSERT_EQ(AddVirtualQueue(*scratch / "no-such-folder"), 0);
    const Printed job{.output = u"lost"};
    AnswerEvents answer(job.id);
    ASSERT_EQ(Call(Names::kAddJob, "s", PrintedJobText(job)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("lost", 1)));
    ASSERT_TRUE(answer.Wait(20000));
    EXPECT_TRUE(answer.Failed());
    EXPECT_FALSE(answer.Succeeded());
    // The event is set before the line is written.
    EXPECT_TRUE(WaitUntil([&] {
        return LogOf(service.Pid()).find("printer port is unavailable") != std::string::npos;
    })) << LogOf(service.Pid());
    ASSERT_EQ(AddVirtualQueue(), 0);
}

// What ps2pdf makes of a copy of the file, for the text to compare with.
std::string ReferenceText(const fs::path& ps) {
    const fs::path copy = *scratch / ("reference-" + ps.filename().string());
    const fs::path pdf = *scratch / (copy.stem().string() + ".pdf");
    fs::copy_file(ps, copy, fs::copy_options::overwrite_existing);
    if (Platform::RunProgram({"ps2pdf", copy.string(), pdf.string()}).exitCode != 0)
        return "(ps2pdf failed)";
    return PdfText(pdf);
}

TEST(JobSpoolerService, PrintingWhatNobodyAnnouncedGivesThePdfNamedAfterTheDocument) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path ps = PagesPostScript("Invoice 12", 2);
    const std::string reference = ReferenceText(ps);
    ASSERT_NE(reference.find("Invoice 12 page 2"), std::string::npos) << reference;
    auto run = [](const std::vector<std::string>& command) {
        return Platform::RunProgram(command).exitCode == 0;
    };
    struct Case {
        const char* what;
        std::function<bool()> setUp;
        std::string defaultAfter;
    };
    const Case cases[] = {
        {"no default printer", [] { return true; }, ""},
        {"a default of the user's",
         [&] {
             return run({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"}) &&
                    run({"lpoptions", "-d", "Office"});
         },
         "Office"},
        {"a default of the server's",
         [&] {
             // The user's own choices are the file lpoptions writes.
             std::error_code ignored;
             fs::remove(*scratch / "home" / ".cups" / "lpoptions", ignored);
             return run({"lpadmin", "-d", "Office"});
         },
         "Office"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.setUp());
        ASSERT_EQ(DefaultDestination(), c.defaultAfter);
        ASSERT_TRUE(Print(ps));
        // Without a display nobody can be asked for the name: the job is named after the
        // printed document and lands in the default folder.
        const fs::path pdf = OutputFolder() / "Invoice 12.pdf";
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)))
            << LogOf(service.Pid());
        EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
        EXPECT_EQ(PdfText(pdf), reference);
        EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
        EXPECT_EQ(DefaultDestination(), c.defaultAfter);
        fs::remove(pdf);
    }
    EXPECT_EQ(LogOf(service.Pid()).find("printer port is unavailable"), std::string::npos);
}

// A printed job that reaches the service, with the port file it was given.
struct TakenJob {
    Printed job;
    fs::path spoolFile;
};

// An engine server that earlier tests started ends five seconds after its last job.
bool NoEngineRunning() {
    return WaitUntil(
        [] {
            return ServiceProcess::Busctl({"status", "org.vorla.PrintForge"}).exitCode != 0;
        },
        std::chrono::seconds(30));
}

bool PrintAndWaitUntilTaken(ServiceProcess& service, TakenJob& taken, const std::string& name) {
    if (Call(Names::kAddJob, "s", PrintedJobText(taken.job)) != "i 0\n" ||
        !Print(PagesPostScript(name, 1)))
        return false;
    taken.spoolFile = UserPortFolder() / (Utf8(taken.job.id) + ".ps");
    return WaitUntil([&] { return fs::exists(taken.spoolFile); }) || (service.Ended(), false);
}

TEST(JobSpoolerService, PrintingWithoutAnEngineProgramFailsTheJobAndRemovesItsFile) {
    ASSERT_TRUE(NoEngineRunning());
    ServiceProcess service(BareProgram());
    ASSERT_TRUE(service.WaitReady());
    TakenJob taken{.job = {.output = u"no program"}};
    taken.spoolFile = UserPortFolder() / (Utf8(taken.job.id) + ".ps");
    AnswerEvents answer(taken.job.id);
    ASSERT_EQ(Call(Names::kAddJob, "s", PrintedJobText(taken.job)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("noprogram", 1)));
    ASSERT_TRUE(answer.Wait(20000));
    EXPECT_TRUE(answer.Failed());
    EXPECT_TRUE(WaitUntil([&] {
        return LogOf(service.Pid()).find("file ProcessCreator in line 56") != std::string::npos;
    })) << LogOf(service.Pid());
    // Nobody can take up a failed job's spool file: it goes with the job.
    EXPECT_FALSE(fs::exists(taken.spoolFile));
}

TEST(JobSpoolerService, PrintingWithAnEngineThatNeverAnswersFailsAfterItsTriesAndAStopWaits) {
    ASSERT_TRUE(NoEngineRunning());
    ServiceProcess service(SilentProgram());
    ASSERT_TRUE(service.WaitReady());
    TakenJob taken{.job = {.output = u"silent"}};
    AnswerEvents answer(taken.job.id);
    ASSERT_TRUE(PrintAndWaitUntilTaken(service, taken, "silent")) << LogOf(service.Pid());
    // The stop comes while the service tries to reach the engine: it waits for the job.
    const auto stopped = Clock::now();
    ::kill(service.Pid(), SIGTERM);
    ASSERT_TRUE(answer.Wait(20000));
    EXPECT_TRUE(answer.Failed());
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(20)));
    // Fifty tries of 100 ms after the program's start: about five seconds.
    EXPECT_GE(Clock::now() - stopped, std::chrono::milliseconds(4500));
    const std::string log = LogOf(service.Pid());
    EXPECT_NE(log.find("Invalid pointer"), std::string::npos) << log;
    EXPECT_LT(log.find("Invalid pointer"), log.find("PrinterNotificationsLoop end")) << log;
    EXPECT_LT(log.find("PrinterNotificationsLoop end"), log.find("PDF Conversion Service stopped"));
    EXPECT_FALSE(fs::exists(taken.spoolFile));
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

// Whether a process runs the program as a child of the process.
bool RunsChild(pid_t parent, const std::string& program) {
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == program)
                return true;
        }
    }
    return false;
}

// PostScript that keeps the converter busy for many seconds.
fs::path SlowPostScript() {
    const fs::path file = *scratch / "slow.ps";
    std::ofstream(file) << "%!PS\n0 1 800000000 { pop } for showpage\n";
    return file;
}

TEST(JobSpoolerService, PrintingThroughAnEngineThatIsKilledFailsTheJobAtOnce) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    ConversionSettings unasked = PrintSettings(u"killed", true);
    // The default settings ask for the name; there is no display to ask on.
    ConversionSettings asking = unasked;
    asking.SetChooseFile(true);
    for (const ConversionSettings& settings : {unasked, asking}) {
        SCOPED_TRACE(settings.GetChooseFile() ? "asking" : "unasked");
        ASSERT_TRUE(NoEngineRunning());
        WaitingClient client(settings, SlowPostScript());
        // The engine's converter works on the job's spool file.
        fs::path spoolFile;
        pid_t engine = 0;
        ASSERT_TRUE(WaitUntil([&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(UserPortFolder(), error)) {
                if (entry.path().filename().string().front() == '{')
                    spoolFile = entry.path();
            }
            engine = OwnerPid("org.vorla.PrintForge");
            return !spoolFile.empty() && engine > 0 && RunsChild(engine, "ps2pdf");
        })) << LogOf(service.Pid());
        ASSERT_NE(engine, ::getpid());
        ASSERT_EQ(::kill(engine, SIGKILL), 0);
        const auto killed = Clock::now();
        const std::optional<bool> answer = client.Answer(std::chrono::seconds(10));
        ASSERT_TRUE(answer.has_value()) << "the client still waits";
        EXPECT_FALSE(*answer);
        EXPECT_LT(Clock::now() - killed, std::chrono::seconds(2));
        EXPECT_FALSE(fs::exists(spoolFile));
        EXPECT_TRUE(Empty(UserPortFolder()));
    }
    EXPECT_NE(LogOf(service.Pid()).find("The engine server ended before the job"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(OutputFolder() / "killed.pdf"));
}

TEST(JobSpoolerService, WithADisplayThatDoesNotAnswerTheEngineConvertsUnasked) {
    ASSERT_TRUE(NoEngineRunning());
    // The engine server runs in the service's environment, which names a display no server
    // answers for.
    ::setenv("DISPLAY", ":97531", 1);
    ServiceProcess service;
    ::unsetenv("DISPLAY");
    ASSERT_TRUE(service.WaitReady());
    ConversionSettings settings = PrintSettings(u"unanswered", true);
    settings.SetChooseFile(true);
    const fs::path ps = PagesPostScript("unanswered", 1);
    WaitingClient client(settings, ps);
    const std::optional<bool> answer = client.Answer(std::chrono::seconds(60));
    ASSERT_TRUE(answer.has_value()) << "the client still waits " << LogOf(service.Pid());
    EXPECT_TRUE(*answer);
    const fs::path pdf = OutputFolder() / "unanswered.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }));
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
}

TEST(JobSpoolerService, TheSuitesClientsConvertAFileWithoutADefaultPrinter) {
    ASSERT_EQ(DefaultDestination(), "");
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path ps = PagesPostScript("Invoice 13", 1);
    // The default settings, as pdfcore convert sends them, but no main program opening it.
    ConversionSettings settings;
    settings.SetShowResultingPDF(false);
    JobSpoolerLib::ConversionProxy client;
    EXPECT_TRUE(client.ConvertFile(settings, Platform::Utf8::Decode(ps.string()), true))
        << LogOf(service.Pid());
    const fs::path pdf = OutputFolder() / "Invoice 13.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }));
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
    EXPECT_EQ(DefaultDestination(), "");
}

// The port files of a job, the files in the user's port folder named by its id.
fs::path PortFileOf(int jobId) {
    return UserPortFolder() / (std::to_string(jobId) + ".ps");
}

TEST(JobSpoolerService, AJobPrintedWhileNoServiceRunsBecomesAPdfOnceItRuns) {
    const fs::path ps = PagesPostScript("Late letter", 3);
    const int printed = PrintForId(ps);
    ASSERT_GT(printed, 0);
    ASSERT_TRUE(WaitUntil([&] { return Completed(printed); }));
    ASSERT_TRUE(fs::exists(PortFileOf(printed)));
    // A cancelled job's file, as a port that was stopped half-way leaves it.
    const std::string held =
        Platform::RunProgram({"lp", "-d", "Vorla_PDF", "-H", "hold", ps.string()}).output;
    const int cancelled = std::atoi(held.c_str() + held.find("Vorla_PDF-") + 10);
    ASSERT_GT(cancelled, printed);
    ASSERT_EQ(Platform::RunProgram({"cancel", "Vorla_PDF-" + std::to_string(cancelled)}).exitCode,
              0);
    std::ofstream(PortFileOf(cancelled)) << "%!PS\n(half a job";

    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path pdf = OutputFolder() / "Late letter.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)))
        << LogOf(service.Pid());
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
    EXPECT_EQ(PageCount(pdf), 3);
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    EXPECT_FALSE(fs::exists(PortFileOf(cancelled)));
}

TEST(JobSpoolerService, ASecondServiceThatCannotHaveTheNameLeavesThePrinterAlone) {
    ServiceProcess first;
    ASSERT_TRUE(first.WaitReady());
    // A finished job whose file the first service has not taken yet, as at the moment its
    // port ends: the service that holds the name takes it with its client's record.
    const fs::path ps = PagesPostScript("Second service", 1);
    const int printed = PrintForId(ps);
    ASSERT_GT(printed, 0);
    ASSERT_TRUE(WaitUntil([&] { return Completed(printed); }));
    const fs::path named = OutputFolder() / "Second service.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(named); }, std::chrono::seconds(60)));
    ASSERT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    fs::remove(named);
    std::ofstream(PortFileOf(printed), std::ios::binary) << Core::Testing::ScratchFolder::Read(ps);

    ServiceProcess second;
    ASSERT_TRUE(second.WaitEnd(std::chrono::seconds(30)));
    EXPECT_NE(second.ExitCode(), 0);
    EXPECT_EQ(OwnerPid(Names::kService), first.Pid());
    const std::string log = LogOf(second.Pid());
    EXPECT_EQ(log.find("PrinterNotificationsLoop start"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(PortFileOf(printed))) << log;
    EXPECT_FALSE(fs::exists(named));
    fs::remove(PortFileOf(printed));
}

// Every log line the test's processes wrote, the engine servers' too.
std::string AllLogs() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().extension() == ".log")
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

// The CUPS job id of a print held by the server until it is let go.
int PrintHeld(const fs::path& file) {
    const std::string said =
        Platform::RunProgram({"lp", "-d", "Vorla_PDF", "-H", "hold", file.string()}).output;
    const std::size_t at = said.find("Vorla_PDF-");
    return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + 10);
}

bool Release(int jobId) {
    return Platform::RunProgram({"lp", "-i", "Vorla_PDF-" + std::to_string(jobId), "-H", "resume"})
               .exitCode == 0;
}

TEST(JobSpoolerService, APrintOfAJobItsClientGaveUpIsNotTurnedIntoAQuestion) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path ps = PagesPostScript("Given up", 1);
    // The client's print reached the server, but the client did not hear so (a spooler
    // program that ran out of its time) and withdrew its job; the print ends afterwards.
    int held = 0;
    JobSpoolerLib::ConversionProxy client;
    EXPECT_FALSE(client.Convert(
        PrintSettings(u"given up", true),
        [&] {
            held = PrintHeld(ps);
            return false;
        },
        true));
    ASSERT_GT(held, 0);
    // Nobody holds the service any more, but it stays past its idle time while the print may
    // come: the next one would not know the print is a withdrawn job's.
    EXPECT_TRUE(Polling::Stays([&] { return service.Ended(); }, false, std::chrono::seconds(8)));
    ASSERT_FALSE(service.Ended()) << LogOf(service.Pid());
    // From here a client of the test's holds it, for the print made after this one.
    Common::Bus::ServiceConnection holder(Names::kService, Names::kObject);
    EXPECT_THROW(holder.CallForText(Names::kInterface, Names::kLoadClientSettings, ""),
                 Common::Bus::ServiceFailure);
    const std::size_t before =
        Occurrences(AllLogs(), "No display to ask for the output file name on");
    ASSERT_TRUE(Release(held));
    ASSERT_TRUE(WaitUntil([&] { return Completed(held); }));
    const std::string dropped = "The print of a withdrawn job is dropped";
    const fs::path named = OutputFolder() / "Given up.pdf";
    // Either the service drops the print, or the engine server makes it a job of its own.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return LogOf(service.Pid()).find(dropped) != std::string::npos || fs::exists(named);
        },
        std::chrono::seconds(60)))
        << AllLogs();
    EXPECT_NE(LogOf(service.Pid()).find(dropped), std::string::npos) << AllLogs();
    // Without a display the engine server would have said it could not ask for a name.
    EXPECT_EQ(Occurrences(AllLogs(), "No display to ask for the output file name on"), before)
        << AllLogs();
    EXPECT_FALSE(fs::exists(named));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); })) << LogOf(service.Pid());

    // A print nobody announced, made after the withdrawal, is still the user's to name.
    const fs::path later = PagesPostScript("Printed later", 1);
    const int printed = PrintForId(later);
    ASSERT_GT(printed, 0);
    const fs::path laterPdf = OutputFolder() / "Printed later.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(laterPdf); }, std::chrono::seconds(60)))
        << AllLogs();
    EXPECT_EQ(PdfText(laterPdf), ReferenceText(later));
    EXPECT_EQ(Occurrences(LogOf(service.Pid()), dropped), 1u);
}

TEST(JobSpoolerService, PrintingALoadOfFourClientsLosesNothing) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    constexpr int kClients = 4;
    constexpr int kJobs = 10;
    std::vector<fs::path> sources;
    for (int c = 0; c < kClients; ++c)
        sources.push_back(PagesPostScript("client" + std::to_string(c), c + 1));
    std::vector<int> answered(kClients, 0);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            JobSpoolerLib::ConversionProxy client;
            for (int j = 0; j < kJobs; ++j) {
                const std::u16string name =
                    Platform::Utf8::Decode("load " + std::to_string(c) + "-" + std::to_string(j));
                if (client.Convert(
                        PrintSettings(name, true), [&] { return Print(sources[c]); }, true))
                    ++answered[c];
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    for (int c = 0; c < kClients; ++c)
        EXPECT_EQ(answered[c], kJobs) << "client " << c;
    // Jobs of several clients may be matched across clients, so the pages are counted whole.
    std::multiset<int> pages;
    std::multiset<int> expected;
    for (int c = 0; c < kClients; ++c) {
        for (int j = 0; j < kJobs; ++j) {
            const fs::path pdf =
                OutputFolder() / ("load " + std::to_string(c) + "-" + std::to_string(j) + ".pdf");
            WaitUntil([&] { return fs::exists(pdf); });
            pages.insert(PageCount(pdf));
            expected.insert(c + 1);
        }
    }
    EXPECT_EQ(pages, expected);
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    EXPECT_EQ(LogOf(service.Pid()).find("printer port is unavailable"), std::string::npos);
}

TEST(JobSpoolerService, TheSetUpScriptInstallsThePortAndTheQueue) {
    const fs::path folder = *scratch / "installed-port";
    fs::create_directories(folder);
    std::vector<std::string> command = {"env",
                                        "CUPS_SERVERBIN=" + (*scratch / "cups" / "bin").string(),
                                        "VORLA_PORT_FOLDER=" + folder.string(),
                                        "VORLA_REGISTER=0",
                                        std::string(VORLA_SOURCE_DIR) + "/scripts/install-printer",
                                        VORLA_BINARY_DIR};
    const Platform::ProgramResult run = Platform::RunProgram(command);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path backend = *scratch / "cups" / "bin" / "backend" / "vorla-port";
    EXPECT_EQ(fs::status(backend).permissions(), fs::perms::owner_all);
    EXPECT_NE(Platform::RunProgram({"lpstat", "-v", "Vorla_PDF"})
                  .output.find("vorla-port:" + folder.string()),
              std::string::npos);
    // Nobody watches: the job's file stays in the user's folder, the user's alone.
    ASSERT_TRUE(Print(PagesPostScript("installed", 1)));
    const fs::path own = folder / ::getpwuid(::geteuid())->pw_name;
    ASSERT_TRUE(WaitUntil([&] { return !Empty(own); }));
    EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(own)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.substr(name.size() - 3), ".ps");
        EXPECT_EQ(fs::status(entry).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        // The port makes the file first and then copies the job into it.
        const std::string sent = Core::Testing::ScratchFolder::Read(*scratch / "installed.ps");
        EXPECT_TRUE(
            WaitUntil([&] { return Core::Testing::ScratchFolder::Read(entry.path()) == sent; }));
    }
    ASSERT_EQ(AddVirtualQueue(), 0);
}

// The port run as CUPS runs it: the device URI in its environment, the job's file as its last
// argument.
Platform::ProgramResult RunPort(const std::string& uri, const std::string& job,
                                const std::string& user, const fs::path& data) {
    std::vector<std::string> command = {"env"};
    if (!uri.empty())
        command.push_back("DEVICE_URI=" + uri);
    else
        command.insert(command.end(), {"-u", "DEVICE_URI"});
    command.insert(command.end(), {kPort.string(), job, user, "title", "1", "", data.string()});
    return Platform::RunProgram(command);
}

TEST(JobSpoolerService, ThePortWritesEachJobToAFileOfItsOwnAndNothingElse) {
    const fs::path folder = *scratch / "port-checks";
    const std::string user = ::getpwuid(::geteuid())->pw_name;
    const fs::path own = folder / user;
    fs::create_directories(own);
    const fs::path data = PagesPostScript("port-data", 1);
    const fs::path outside = *scratch / "outside.txt";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, own / "7.ps");
    std::ofstream(own / "8.ps") << "earlier";
    const std::string uri = "vorla-port:" + folder.string();
    struct Case {
        const char* what;
        std::string uri, job, user;
    };
    const Case refused[] = {
        {"a user name with a slash", uri, "3", "a/b"},
        {"the parent folder as user", uri, "3", ".."},
        {"a job id that is not a number", uri, "3x", user},
        {"no device URI", "", "3", user},
        {"a relative port folder", "vorla-port:port", "3", user},
        {"a port folder that is not there", "vorla-port:" + (*scratch / "none").string(), "3",
         user},
        {"a link where the job's file goes", uri, "7", user},
        {"a file of an earlier job", uri, "8", user},
    };
    for (const Case& c : refused) {
        const Platform::ProgramResult run = RunPort(c.uri, c.job, c.user, data);
        EXPECT_EQ(run.exitCode, 1) << c.what;
    }
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(outside), "keep");
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(own / "8.ps"), "earlier");
    EXPECT_FALSE(fs::exists(own / "3.ps"));
    EXPECT_FALSE(fs::exists(folder / "a"));

    ASSERT_EQ(RunPort(uri, "9", user, data).exitCode, 0);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(own / "9.ps"),
              Core::Testing::ScratchFolder::Read(data));
    EXPECT_EQ(fs::status(own / "9.ps").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Without arguments it names its device for lpinfo.
    EXPECT_EQ(Platform::RunProgram({kPort.string()}).output.rfind("direct vorla-port ", 0), 0u);
    if (::geteuid() == 0) {
        // A folder of another user is never written into, nor given to the job's user.
        const struct passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(own.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        EXPECT_EQ(RunPort(uri, "10", user, data).exitCode, 1);
        EXPECT_FALSE(fs::exists(own / "10.ps"));
        // The folder of a new user is made for that user.
        ASSERT_EQ(RunPort(uri, "11", "nobody", data).exitCode, 0);
        struct stat made {};
        ASSERT_EQ(::stat((folder / "nobody").c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, nobody->pw_uid);
        EXPECT_EQ(made.st_mode & 07777, 0700u);
        ASSERT_EQ(::stat((folder / "nobody" / "11.ps").c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, nobody->pw_uid);
    }
}

// The job handling of a work module in the test's own process, on a system older than the
// direct creation of the engine (a version code the test gives).
bool OldSystem(WindowsVersion::VersionInfo& info) {
    info.majorVersion = 5;
    info.minorVersion = 0;
    info.platformId = WindowsVersion::kPlatformNT;
    info.productType = WindowsVersion::kWorkstation;
    return true;
}

bool PrintThroughAWorkModule(const fs::path& serviceFolder, const std::string& name) {
    WorkModule work(u"Vorla PDF", serviceFolder);
    work.VirtualPrinter().SetVersionQueryForTesting(&OldSystem);
    EXPECT_LT(WindowsVersion(&OldSystem).GetVersion(), 8u);
    work.Create();
    const Printed job{.output = Platform::Utf8::Decode(name)};
    AnswerEvents answer(job.id);
    ConversionContext record(PrintSettings(job.output, true));
    record.SetConversionId(job.id);
    record.SetSessionId(0);
    work.Queue().Push(record);
    if (!Print(PagesPostScript(name, 1)))
        return false;
    const bool answered = answer.Wait() && answer.Succeeded();
    work.Release();
    return answered && WaitUntil([&] { return fs::exists(OutputFolder() / (name + ".pdf")); });
}

TEST(JobSpoolerService, OnOldSystemsTheEngineIsStartedAndAwaitedThroughItsStartUpEvent) {
    ASSERT_TRUE(NoEngineRunning());
    ASSERT_FALSE(Event::Exists(SecurityHelper::HelperProcessEventName()));
    EXPECT_TRUE(PrintThroughAWorkModule(ServiceFolder(), "old system")) << LogOf(::getpid());
    // With the start-up event there, the running engine is created at once: a service folder
    // without the program would fail a start.
    ComPrintForgeProxy holder;
    pid_t started = -1;
    if (!holder.Create()) {
        const std::string program = kEngine.string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ASSERT_EQ(::posix_spawn(&started, argv[0], nullptr, nullptr, argv, environ), 0);
        ASSERT_TRUE(WaitUntil([&] { return holder.Create(); }));
    }
    Event startUp(SecurityHelper::HelperProcessEventName());
    ASSERT_TRUE(Event::Exists(SecurityHelper::HelperProcessEventName()));
    EXPECT_TRUE(PrintThroughAWorkModule(BareProgram().parent_path(), "old system running"))
        << LogOf(::getpid());
    EXPECT_EQ(LogOf(::getpid()).find("ProcessCreator"), std::string::npos);
    holder.Release();
    if (started > 0)
        ::waitpid(started, nullptr, 0);
}

TEST(JobSpoolerService, TheBusStartsTheEngineWhenItCan) {
    const char* folder = std::getenv("VORLA_ACTIVATION_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "needs a bus that starts the services of VORLA_ACTIVATION_DIR";
    ASSERT_TRUE(NoEngineRunning());
    // The engine as the bus starts it, in the test's folders.
    const fs::path activation = fs::path(folder) / "org.vorla.PrintForge.service";
    std::ofstream(activation) << "[D-BUS Service]\nName=org.vorla.PrintForge\nExec=/usr/bin/env"
                              << " HOME=" << (*scratch / "home").string()
                              << " XDG_CONFIG_HOME=" << (*scratch / "config").string()
                              << " XDG_DATA_HOME=" << (*scratch / "data").string()
                              << " XDG_CACHE_HOME=" << (*scratch / "cache").string()
                              << " XDG_RUNTIME_DIR=" << (*scratch / "run").string() << " "
                              << kEngine.string() << "\n";
    ServiceProcess::Busctl({"call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "ReloadConfig"});
    // A service folder without the program: only the bus can start the engine.
    ServiceProcess service(BareProgram());
    ASSERT_TRUE(service.WaitReady());
    const Printed job{.output = u"started by the bus"};
    AnswerEvents answer(job.id);
    ASSERT_EQ(Call(Names::kAddJob, "s", PrintedJobText(job)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("bus", 1)));
    ASSERT_TRUE(answer.Wait()) << LogOf(service.Pid());
    EXPECT_TRUE(answer.Succeeded()) << LogOf(service.Pid());
    EXPECT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "started by the bus.pdf"); }));
    EXPECT_EQ(LogOf(service.Pid()).find("ProcessCreator"), std::string::npos);
    fs::remove(activation);
}

// A plain server in the test's own process, on a work module of its own, with short idle times;
// its idle end is held at one step until the test lets it go.
class HeldService {
public:
    using IdleEnd = JobSpoolerModule::IdleEnd;

    explicit HeldService(IdleEnd step,
                         std::chrono::milliseconds idle = std::chrono::milliseconds(300))
        : work_(u"Vorla PDF", ServiceFolder()), module_(false) {
        module_.SetWorkModuleForTesting([this]() -> WorkModule& { return work_; });
        module_.SetTimesForTesting(idle, std::chrono::milliseconds(300));
        module_.SetIdleEndHookForTesting([this, step](IdleEnd at) {
            if (at != step)
                return;
            reached_ = true;
            held_.set_value();
            go_.get_future().wait();
        });
        thread_ = std::thread([this] {
            result_ = module_.Run();
            ended_ = true;
        });
    }
    ~HeldService() {
        Go();
        thread_.join();
    }
    bool WaitHeld() {
        return held_.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }
    void Go() {
        if (!going_.exchange(true))
            go_.set_value();
    }
    bool WaitEnd() {
        return WaitUntil([&] { return ended_.load(); });
    }
    WorkModule& Work() { return work_; }
    JobSpoolerModule::HResult Result() const { return result_; }
    // Whether the idle end has come to the step.
    bool Reached() const { return reached_.load(); }

private:
    WorkModule work_;
    JobSpoolerModule module_;
    std::promise<void> held_;
    std::promise<void> go_;
    std::atomic<bool> going_{false};
    std::atomic<bool> reached_{false};
    std::atomic<bool> ended_{false};
    JobSpoolerModule::HResult result_ = -1;
    std::thread thread_;
};

// Add_Job of whoever owns the name: "i RESULT", or the bus error's name.
std::string AddJobAnswer(const std::string& job) {
    auto connection = sdbus::createSessionBusConnection();
    auto proxy = sdbus::createProxy(*connection, Names::kService, Names::kObject);
    try {
        int32_t result = 0;
        proxy->callMethod(Names::kAddJob)
            .onInterface(Names::kInterface)
            .withArguments(job)
            .storeResultsTo(result);
        return "i " + std::to_string(result);
    } catch (const sdbus::Error& error) {
        return error.getName();
    }
}

// The bus starts the service program of the test's folders when the name has no owner.
class ActivatableService {
public:
    explicit ActivatableService(const char* folder)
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
                             << Program().string() << "\n";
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

TEST(JobSpoolerService, TheIdleEndWaitsForAClientThatWaitsForItsJob) {
    HeldService service(HeldService::IdleEnd::kNameReleased, std::chrono::milliseconds(100));
    ASSERT_TRUE(WaitUntil([] { return OwnerPid(Names::kService) == ::getpid(); }));
    // A client of the test's holds the service until the job's client has called.
    auto holder = std::make_unique<Common::Bus::ServiceConnection>(Names::kService, Names::kObject);
    EXPECT_THROW(holder->CallForText(Names::kInterface, Names::kLoadClientSettings, ""),
                 Common::Bus::ServiceFailure);
    // The record leaves the queue as the job goes to the engine server, which answers for
    // its 300 pages long after the idle time.
    const fs::path pages = PagesPostScript("held", 300);
    JobSpoolerLib::ConversionProxy client;
    const bool converted = client.Convert(
        PrintSettings(u"held", true),
        [&] {
            holder.reset();
            return Print(pages);
        },
        true);
    EXPECT_FALSE(service.Reached());
    EXPECT_TRUE(converted) << LogOf(::getpid());
    EXPECT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "held.pdf"); }));
    // With the client gone the service ends.
    EXPECT_TRUE(service.WaitHeld());
}

TEST(JobSpoolerService, TheIdleEndHandsAJobThatComesAsItClosesToTheNextService) {
    const char* folder = std::getenv("VORLA_ACTIVATION_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "needs a bus that starts the services of VORLA_ACTIVATION_DIR";
    ActivatableService activatable(folder);
    HeldService leaving(HeldService::IdleEnd::kIntakeClosed);
    ASSERT_TRUE(leaving.WaitHeld());
    // Past its idle check, still owning the name: the job is handed back, not kept to be lost.
    EXPECT_EQ(AddJobAnswer(JobText(u"late")), Common::Bus::kLeavingError);
    // A client submits it again to the service the bus starts once the name is free.
    pid_t tookIt = 0;
    bool converted = false;
    std::thread client([&] {
        JobSpoolerLib::ConversionProxy proxy;
        converted = proxy.Convert(
            PrintSettings(u"next", true),
            [&] {
                tookIt = OwnerPid(Names::kService);
                return true;
            },
            false);
    });
    leaving.Go();
    ASSERT_TRUE(leaving.WaitEnd());
    client.join();
    EXPECT_EQ(leaving.Result(), 0);
    EXPECT_EQ(leaving.Work().Queue().Count(), 0u);
    EXPECT_TRUE(converted) << LogOf(::getpid());
    EXPECT_GT(tookIt, 0);
    EXPECT_NE(tookIt, ::getpid());
}

TEST(JobSpoolerService, APrintStartsTheServiceOfItsUser) {
    const char* folder = std::getenv("VORLA_ACTIVATION_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "needs a bus that starts the services of VORLA_ACTIVATION_DIR";
    // The port reaches the user's session bus where the system keeps it: here the test's bus.
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kPath = "unix:path=";
    if (address.rfind(kPath, 0) != 0)
        GTEST_SKIP() << "the test's bus has no socket file: " << address;
    const fs::path socket = address.substr(kPath.size(), address.find(',') - kPath.size());
    const fs::path runtime =
        PrivatePrintServer::UserRuntimeRoot(*scratch / "cups") / std::to_string(::geteuid());
    fs::create_directories(runtime);
    fs::create_symlink(socket, runtime / "bus");
    ActivatableService activatable(folder);
    ASSERT_EQ(OwnerPid(Names::kService), 0);
    const fs::path ps = PagesPostScript("Sent from afar", 1);
    ASSERT_TRUE(Print(ps));
    const fs::path pdf = OutputFolder() / "Sent from afar.pdf";
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)));
    EXPECT_GT(OwnerPid(Names::kService), 0);
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    fs::remove(runtime / "bus");
}

TEST(JobSpoolerService, TheIdleEndWatchesThePrinterNoLongerOnceTheNameIsGiven) {
    const char* folder = std::getenv("VORLA_ACTIVATION_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "needs a bus that starts the services of VORLA_ACTIVATION_DIR";
    ActivatableService activatable(folder);
    HeldService leaving(HeldService::IdleEnd::kNameReleased);
    ASSERT_TRUE(leaving.WaitHeld());
    // In the pause a print's port file is the next service's, not the leaving one's.
    const int before = PrintForId(PagesPostScript("pause", 1));
    ASSERT_GT(before, 0);
    ASSERT_TRUE(WaitUntil([&] { return Completed(before); }));
    const fs::path portFile = UserPortFolder() / (std::to_string(before) + ".ps");
    // A watcher reads the printer's events a second apart at most.
    EXPECT_FALSE(WaitUntil([&] { return !fs::exists(portFile); }, std::chrono::milliseconds(1500)))
        << LogOf(::getpid());
    // The next service, started by the bus for a client, converts its job meanwhile.
    JobSpoolerLib::ConversionProxy client;
    EXPECT_TRUE(client.Convert(
        PrintSettings(u"after the name", true), [] { return Print(PagesPostScript("after", 1)); },
        true))
        << LogOf(::getpid());
    EXPECT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "after the name.pdf"); }));
    // The next service took up the job that ended before it watched.
    EXPECT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "pause.pdf"); }))
        << LogOf(::getpid());
    EXPECT_FALSE(fs::exists(portFile));
    leaving.Go();
    ASSERT_TRUE(leaving.WaitEnd());
    EXPECT_EQ(leaving.Result(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    for (const char* name : {"home", "config", "data", "cache", "run"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    fs::create_directories(ServiceFolder());
    fs::copy_file(kBuilt, Program());
    fs::permissions(Program(), fs::perms::owner_all);
    fs::create_symlink(kEngine, ServiceFolder() / "printforge");
    // A service with no engine server beside it.
    fs::create_directories(BareProgram().parent_path());
    fs::copy_file(kBuilt, BareProgram());
    fs::permissions(BareProgram(), fs::perms::owner_all);
    // And one whose engine server program starts but never comes onto the bus.
    fs::create_directories(SilentProgram().parent_path());
    fs::copy_file(kBuilt, SilentProgram());
    fs::permissions(SilentProgram(), fs::perms::owner_all);
    std::ofstream(SilentProgram().parent_path() / "printforge") << "#!/bin/sh\nexit 0\n";
    fs::permissions(SilentProgram().parent_path() / "printforge", fs::perms::owner_all);
    // The engine server runs in the user's environment, whose home is the account's: the
    // documents folder is the test's all the same.
    std::ofstream(folder / "config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << (folder / "home" / "Documents").string() << "\"\n";
    // Without a display the engine's save dialog cannot open.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    {
        std::ofstream(ServiceFolder() / "vorla-pdf")
            << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo; "
               "echo \"HOME=$HOME\"; } > '"
            << MainProgramRecord().string() << ".part' && mv '" << MainProgramRecord().string()
            << ".part' '" << MainProgramRecord().string() << "'\n";
        fs::permissions(ServiceFolder() / "vorla-pdf", fs::perms::owner_all);
    }
    const pid_t cups = StartPrintServer(folder / "cups");
    if (cups <= 0) {
        std::cerr << "no cupsd\n";
        return 77;
    }
    const int result = RUN_ALL_TESTS();
    ::kill(cups, SIGTERM);
    ::waitpid(cups, nullptr, 0);
    scratch = nullptr;
    return result;
}
