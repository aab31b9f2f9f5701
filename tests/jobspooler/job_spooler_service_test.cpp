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

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/bus/service_interfaces.h"
#include "Common/conversion_client/conversion_proxy.h"
#include "Common/records/conversion_context.h"
#include "Common/records/serialization.h"
#include "Common/registry/registry.h"
#include "Common/strings/utf8.h"
#include "base/test_scratch_folder.h"
#include "platform/process/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace Names = Common::Bus::JobSpooler;
using Clock = std::chrono::steady_clock;
using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionContext;

Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kBuilt = fs::path(VORLA_BINARY_DIR) / "JobSpooler" / "jobspooler";
const std::string kFail = std::to_string(static_cast<int32_t>(0x80004005));

std::string Utf8(std::u16string_view text) {
    std::string out;
    Common::Utf8::Encode(text, out);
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
    ServiceProcess() {
        const std::string program = Program().string();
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

TEST(JobSpoolerService, WithoutTheVirtualPrinterItDoesNotStart) {
    ASSERT_EQ(Platform::RunProgram({"lpadmin", "-x", "Vorla_PDF"}).exitCode, 0);
    ServiceProcess service;
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    ASSERT_EQ(Platform::RunProgram(
                  {"lpadmin", "-p", "Vorla_PDF", "-D", "Vorla PDF", "-v", "file:///dev/null", "-E"})
                  .exitCode,
              0);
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
        Common::Serialization::FromXmlString(Common::Utf8::Decode(AnsweredText(answer)), loaded))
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
    // Past the idle time and the pause: the waiting job keeps it.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    EXPECT_FALSE(service.Ended());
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

TEST(JobSpoolerService, WithoutADefaultPrinterTheGuardChangesNothing) {
    Platform::RunProgram({"lpadmin", "-x", "Office"});
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const std::string before = DefaultDestination();
    EXPECT_EQ(Call(Names::kAddJob, "s", JobText(u"nodefault", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), before);
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"nodefault", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), before);
    EXPECT_NE(LogOf(service.Pid()).find("GetDefaultPrinter has failed"), std::string::npos);
}

// A CUPS server of the test's own, with the virtual printer's queue.
pid_t StartPrintServer(const fs::path& folder) {
    for (const char* name : {"root", "spool", "cache", "state", "log", "tmp"})
        fs::create_directories(folder / name);
    const fs::path socket = folder / "cups.sock";
    std::ofstream(folder / "root" / "cupsd.conf")
        << "Listen " << socket.string()
        << "\nLogLevel warn\nWebInterface No\nDefaultAuthType None\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const std::string user = ::geteuid() == 0 ? "lp" : "";
    std::ofstream files(folder / "root" / "cups-files.conf");
    files << "ServerRoot " << (folder / "root").string() << "\nRequestRoot "
          << (folder / "spool").string() << "\nCacheDir " << (folder / "cache").string()
          << "\nStateDir " << (folder / "state").string() << "\nTempDir "
          << (folder / "tmp").string() << "\nAccessLog " << (folder / "log" / "access").string()
          << "\nErrorLog " << (folder / "log" / "error").string() << "\nPageLog "
          << (folder / "log" / "page").string()
          << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n";
    if (!user.empty())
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
    // root keeps its destinations in the server's folder: the private server's here.
    ::setenv("CUPS_SERVERROOT", (folder / "root").c_str(), 1);
    WaitUntil([&] { return fs::exists(socket); });
    Platform::RunProgram(
        {"lpadmin", "-p", "Vorla_PDF", "-D", "Vorla PDF", "-v", "file:///dev/null", "-E"});
    return pid;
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
