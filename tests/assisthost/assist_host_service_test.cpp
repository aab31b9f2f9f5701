// The helper service program on a private session bus (the test runs under dbus-run-session):
// its registrations, its switches as the main program's client and busctl call it, its end
// as a plain server, and as a user service its journal and its stop control.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/assist_client/previewers_switcher.h"
#include "common/bus/service_interfaces.h"
#include "common/file_association/desktop_entry.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/registry/registry.h"
#include "integrations/file_manager/peek_handler/peek_registration.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

// Every test runs the real service executable as a child process and judges it from outside: by
// its exit code, log, console, registry values and the files it leaves. main first builds a
// scratch folder, points HOME and the XDG folders at it and puts its own dpkg-query at the head of
// PATH; children inherit all this through environ. A test registers the program with one run,
// starts it with a second, waits until its bus name answers, and only then sends switch records.
// The fixture resets the registry and package list before each test and unregisters the service
// after it, because the tests share one folder and one bus.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace Names = Common::Bus::AssistHost;
using Clock = std::chrono::steady_clock;
using Common::AssistHost::PreviewerSwitcherContext;

// Points at the folder on main's stack, set before the tests run. The helpers below dereference it
// unchecked, so none of them may run earlier, for instance from a static initializer.
Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kProgram = ASSISTHOST_PROGRAM;
const fs::path kPeekHost = PEEKHOST_PROGRAM;
// The unnamed value of this key names the handler that serves PDF previews; the tests tell who is
// in charge by comparing it with kOurs and kOther.
constexpr char16_t kPdfKey[] = u".pdf\\shellex\\{8895b1c6-b41f-4c1c-a562-0d564250836f}";
constexpr char16_t kOurs[] = u"{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}";
constexpr char16_t kOther[] = u"{84F66100-FF7C-4FB4-B0C0-02CD7FB668FE}";
// One DWORD per host program, such as "Mozilla"; the tests write 1 for off and 0 for on.
constexpr char16_t kStateKey[] = u"Software\\Vorla PDF\\Settings\\Previewers Settings";
constexpr char16_t kAppIdKey[] = u"AppID\\{D71AE1B0-2DFE-4FCC-899E-99740C56C4BA}";

// Polls every 20 ms. The condition is tested before the clock, so it is tried at least once, and
// one that came true during the last sleep still counts.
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

// A value that cannot be read gives nullopt, not an empty string, so a comparison with an expected
// text fails when the value is missing.
std::optional<std::u16string> Read(HKEY root, std::u16string_view key, std::u16string_view value) {
    std::u16string text;
    if (!Registry::ReadString(root, key, value, text))
        return std::nullopt;
    return text;
}

// ASSERT_TRUE needs a function that returns void. A failed write is recorded and leaves only this
// helper; the calling test goes on.
void SetState(std::u16string_view host, uint32_t value) {
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kStateKey, host, value));
}

fs::path Manifest() {
    return *scratch / "home" / ".mozilla" / "native-messaging-hosts" /
           "org.vorla.foxdocconvert.json";
}

// The log lines of one process of the service.
std::string LogOf(pid_t pid) {
    std::string text;
    std::error_code error;
    // The leading underscore keeps one process from matching another whose number ends alike: for
    // 123 the ending is "_123.log", which "x_4123.log" does not have.
    const std::string own = "_" + std::to_string(pid) + ".log";
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > own.size() &&
            name.compare(name.size() - own.size(), own.size(), own) == 0)
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

Platform::ProgramResult Busctl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"busctl", "--user"});
    return Platform::RunProgram(arguments);
}

// The "--" ends busctl's options, so that the record is taken as data, and "s" declares one string
// argument. The result is busctl's printed reply, type before value: "i 0" is a 32-bit integer of
// zero.
std::string CallSwitch(const std::string& record) {
    return Busctl({"call", Names::kService, Names::kObject, Names::kInterface, Names::kSwitch, "--",
                   "s", record})
        .output;
}

// The serializer yields UTF-16, while a command-line argument is bytes, hence the step to UTF-8.
std::string Record(const PreviewerSwitcherContext& context) {
    std::string text;
    Platform::Utf8::Encode(Common::Serialization::ToXmlBstr(context), text);
    return text;
}

// The service program, its console output in a file.
class ServiceProcess {
public:
    // Starts the program with no words, which makes it serve rather than register. Only standard
    // output goes to the file; standard error stays the test's own. The path strings are locals
    // that live past the spawn, since the spawn is handed pointers into them.
    ServiceProcess() {
        const std::string program = kProgram.string();
        const std::string console = (*scratch / ("console-" + std::to_string(++count_))).string();
        console_ = console;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, console.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        ::posix_spawn_file_actions_destroy(&actions);
    }
    // A service still running when a test leaves early is killed and reaped here. The check for a
    // positive pid matters because kill with -1 would signal every process the user may signal,
    // and the check with Ended keeps a reaped number, which the system may have given to another
    // process, from being signalled.
    ~ServiceProcess() {
        if (pid_ > 0 && !Ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Waiting for either the name on the bus or the end of the process makes a service that dies
    // at its start fail at once instead of after the full 20 seconds.
    bool WaitReady() {
        return WaitUntil([&] {
                   return Ended() || Busctl({"status", Names::kService}).exitCode == 0;
               }) &&
               !Ended();
    }
    // Asks without blocking and remembers the answer, since a child can be reaped only once and a
    // later waitpid would no longer return its pid. A death by signal gives exit code -1, which
    // keeps it apart from the codes 0 and 2 the tests expect.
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
    // Reads the file afresh on each call, so it can be polled while the service is still writing.
    std::string Console() const { return Core::Testing::ScratchFolder::Read(console_); }

private:
    // Counts across all instances, so each service started in the run gets a console file of its
    // own.
    static inline int count_ = 0;
    pid_t pid_ = -1;
    bool ended_ = false;
    // Means something only once Ended has returned true; until then it is -1.
    int exitCode_ = -1;
    fs::path console_;
};

// Runs the same executable to its end with a single word such as "-RegServer", and returns its
// exit code.
int Register(const std::string& word) {
    return Platform::RunProgram({kProgram.string(), word}).exitCode;
}

// Sets what the test's dpkg-query prints for the package, one path a line. The paths need not
// exist on the machine; an empty list stands for a package with no component installed.
void Install(const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& file : files)
        list += file + "\n";
    scratch->Write("bin/package-files", list);
}

// Our class registered for ".pdf" and ".zad" by the previewer, then ".pdf" handed back to
// another program's handler, as a switch off leaves it.
bool PeekRegistrationWithOtherHandler() {
    // The other handler is written first so that it is already in place when Register runs. It is
    // then put back, with our named value removed, and WriteEntries comes last so that it works on
    // this final state. Only the first write and Register decide the result.
    const PeekRegistration registration(kPeekHost);
    if (!Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther) || !registration.Register())
        return false;
    Registry::WriteString(HKEY_CLASSES_ROOT, kPdfKey, u"", kOther);
    Registry::DeleteValue(HKEY_CLASSES_ROOT, kPdfKey, u"Vorla PDF");
    registration.WriteEntries();
    return true;
}

// Each test begins with both components listed as installed, no user settings, no PDF handler and
// no browser manifest. Other registry keys and the files under "data" are not cleared here, so a
// test that depends on their absence must remove them itself.
class AssistHostService : public ::testing::Test {
protected:
    void SetUp() override {
        Install({"/usr/lib/vorla-pdf/vorla-foxdocconvert", "/usr/lib/vorla-pdf/vorla-peekhost"});
        Registry::DeleteKeyTree(HKEY_CURRENT_USER, u"Software");
        Registry::DeleteKeyTree(HKEY_CLASSES_ROOT, u".pdf");
        std::error_code error;
        fs::remove(Manifest(), error);
    }
    // The bus reads the removed activation file only when it reloads, which it does on its own
    // a moment later: asked to reload at once, it answers once done, and a test after this one
    // never finds the service still started on demand.
    void TearDown() override {
        Register("-UnregServer");
        Busctl({"call", "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "ReloadConfig"});
        // The activation file is gone before the bus forgets it, so this polls the bus's own list
        // until the name is no longer in it. WithoutTheServiceTheClientFails relies on this.
        EXPECT_TRUE(WaitUntil([] {
            return Busctl({"call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListActivatableNames"})
                       .output.find(Names::kService) == std::string::npos;
        })) << "the bus still starts the service on demand";
    }
};

TEST_F(AssistHostService, UnregisteredItEndsAtOnce) {
    ASSERT_EQ(Register("-UnregServer"), 0);
    ServiceProcess service;
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    // Code 2 and an empty log set this refusal to serve apart from a normal end, which gives 0 and
    // leaves log lines.
    EXPECT_EQ(service.ExitCode(), 2);
    EXPECT_EQ(LogOf(service.Pid()), "");
}

TEST_F(AssistHostService, RegisteringAsAPlainServer) {
    ASSERT_EQ(Register("-Service"), 0);
    // Registering as a plain server after "-Service" must undo what makes it a user service: the
    // checks below find no unit file and no LocalService value. The mixed case shows that the word
    // is matched regardless of case.
    ASSERT_EQ(Register("-rEgSeRvEr"), 0);
    const fs::path activation =
        *scratch / "data" / "dbus-1" / "services" / "org.vorla.AssistHost.service";
    const std::string text = Core::Testing::ScratchFolder::Read(activation);
    EXPECT_NE(text.find("Name=org.vorla.AssistHost\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=" + kProgram.string() + "\n"), std::string::npos) << text;
    // Without this key the bus starts the Exec line itself instead of asking systemd for a unit.
    EXPECT_EQ(text.find("SystemdService"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(*scratch / "config" / "systemd" / "user" / "vorla-assisthost.service"));
    EXPECT_FALSE(Registry::ValueExists(HKEY_CLASSES_ROOT, kAppIdKey, u"LocalService"));
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT,
                   u"CLSID\\{2CBE9533-5682-472F-9011-EAEB2FE6562D}\\LocalServer32", u""),
              Platform::Utf8::Decode(kProgram.string()));
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, u"AssistHost.VorlaCOMPreviewerSwitcher\\CurVer", u""),
              u"AssistHost.VorlaCOMPreviewerSwitcher.1");
    ASSERT_EQ(Register("-UnregServer"), 0);
    EXPECT_FALSE(fs::exists(activation));
    EXPECT_FALSE(Registry::KeyExists(HKEY_CLASSES_ROOT, kAppIdKey));
}

// The main program's client and busctl switch the browser's manifest and the file managers'
// previews on and off; the plain server ends by itself after its last call.
TEST_F(AssistHostService, SwitchesAsAPlainServer) {
    ASSERT_EQ(Register("-RegServer"), 0);
    ASSERT_TRUE(PeekRegistrationWithOtherHandler());
    // Another program's thumbnailer of PDF documents, which serves while ours does not.
    const std::string other =
        "[Thumbnailer Entry]\nExec=other-thumbnailer %i %o\nMimeType=application/pdf;\n";
    // Written before the service starts and compared again after the switch off, to show that the
    // foreign entry is left byte for byte as it was.
    const fs::path otherEntry = scratch->Write("data/thumbnailers/other.thumbnailer", other);
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());

    EXPECT_EQ(CallSwitch(Record({true, true, true})), "i 0\n");
    const std::string manifest = Core::Testing::ScratchFolder::Read(Manifest());
    // The path is the one given to Install, so the manifest follows the package's file list and
    // not the folder the service was built in.
    EXPECT_NE(manifest.find("\"path\": \"/usr/lib/vorla-pdf/vorla-foxdocconvert\""),
              std::string::npos)
        << manifest;
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOurs);
    // A thumbnail through our entry: its command, expanded, makes the picture.
    const fs::path entry = *scratch / "data" / "thumbnailers" / "vorla-pdf.thumbnailer";
    const std::optional<std::string> exec =
        Platform::DesktopEntry::ReadGroupKey(entry, "Thumbnailer Entry", "Exec");
    ASSERT_TRUE(exec);
    EXPECT_NE(Platform::DesktopEntry::ReadGroupKey(entry, "Thumbnailer Entry", "MimeType")
                  .value_or("")
                  .find("application/pdf;"),
              std::string::npos);
    const auto arguments = Platform::DesktopEntry::SplitExec(*exec);
    ASSERT_TRUE(arguments);
    std::vector<std::string> command;
    // Field codes are replaced only where they are a whole argument: "%s" becomes the size 64,
    // "%i" the document and "%o" the picture, while anything else passes through unchanged.
    for (const std::string& argument : *arguments)
        command.push_back(argument == "%s"   ? "64"
                          : argument == "%i" ? (*scratch / "page.pdf").string()
                          : argument == "%o" ? (*scratch / "page.png").string()
                                             : argument);
    EXPECT_EQ(Platform::RunProgram(command).exitCode, 0);
    // A PNG file starts with one non-text byte followed by the letters "PNG", so characters 1 to 3
    // are compared.
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(*scratch / "page.png").substr(1, 3), "PNG");

    // Off: the user's state says so, as the main program's settings write it.
    SetState(u"Mozilla", 1);
    SetState(u"Outlook", 1);
    // This switch goes through the client library, where the others use busctl, so both ways into
    // the service are covered. The handler that was there before ours must come back.
    EXPECT_TRUE(AssistHostProxyLib::PreviewersSwitcher().Switch({false, false, false}));
    EXPECT_FALSE(fs::exists(Manifest()));
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    // Our entry stays but gives up PDF and keeps its other type, which leaves PDF thumbnails to
    // the other program's entry.
    EXPECT_EQ(Platform::DesktopEntry::ReadGroupKey(entry, "Thumbnailer Entry", "MimeType"),
              "application/x-zad;");
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(otherEntry), other);

    // No component installed: nothing changes.
    SetState(u"Mozilla", 0);
    // The state has just gone back to on and the record asks for a switch, so the empty package
    // list is what keeps the manifest away. The reply is still 0: it does not tell whether
    // anything was switched, hence the look at the file.
    Install({});
    EXPECT_EQ(CallSwitch(Record({true, false, false})), "i 0\n");
    EXPECT_FALSE(fs::exists(Manifest()));
    // A record that cannot be read changes nothing either.
    Install({"/usr/lib/vorla-pdf/vorla-foxdocconvert"});
    // The component is installed again and the state is on, so a missing manifest can only come
    // from the record being unreadable.
    EXPECT_EQ(CallSwitch("<val><Outlook>1</Outlook></val>"), "i 0\n");
    EXPECT_FALSE(fs::exists(Manifest()));

    // A request it does not know leaves it running, on the console.
    ::kill(service.Pid(), SIGHUP);
    // The signal is handled in the service's own time, so its message is waited for before
    // checking that the process is still there.
    EXPECT_TRUE(WaitUntil(
        [&] { return service.Console().find("Bad service request") != std::string::npos; }));
    EXPECT_FALSE(service.Ended());
    // Taken before the call, so the measured span contains the whole idle time and cannot come out
    // shorter than it. The service has to stay for at least five seconds and be gone within
    // thirty.
    const auto last = Clock::now();
    EXPECT_EQ(CallSwitch(Record({false, false, false})), "i 0\n");
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(30)));
    EXPECT_GE(Clock::now() - last, std::chrono::seconds(5));
    EXPECT_EQ(service.ExitCode(), 0);
    // Read after the process has ended, so that its last line is in the file.
    const std::string log = LogOf(service.Pid());
    for (const char* line :
         {"Try to start Helper Service", "Helper Service started", "Helper Service stopped"})
        EXPECT_NE(log.find(line), std::string::npos) << log;
}

// Shows that merely starting the editor, with the service running, brings both the manifest and
// the thumbnailer entry into being.
TEST_F(AssistHostService, TheEditorsStartSwitchesTheViewersOn) {
    const char* display = ::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display for the editor";
    ASSERT_EQ(Register("-RegServer"), 0);
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    // The previewer was never registered by hand (vorla-peekhost -RegServer).
    const fs::path entry = *scratch / "data" / "thumbnailers" / "vorla-pdf.thumbnailer";
    std::error_code error;
    // Removing the entry and the class registrations first means that an entry found later was
    // written after this point. The service is already up, so it no longer needs its own class key
    // to be started.
    fs::remove(entry, error);
    Registry::DeleteKeyTree(HKEY_CLASSES_ROOT, u"CLSID");
    // The editor as the user starts it, in a folder with its program files.
    const std::string program = (fs::path(VORLA_BINARY_DIR) / "app" / "vorla-pdf").string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-newInstance"), nullptr};
    pid_t editor = -1;
    ASSERT_EQ(::posix_spawn(&editor, argv[0], nullptr, nullptr, argv, environ), 0);
    // The result is kept rather than asserted on the spot, because a failed assertion would leave
    // the test before the editor is killed and reaped.
    const bool switched = WaitUntil([&] { return fs::exists(Manifest()) && fs::exists(entry); },
                                    std::chrono::seconds(60));
    ::kill(editor, SIGKILL);
    ::waitpid(editor, nullptr, 0);
    ASSERT_TRUE(switched) << LogOf(service.Pid()) << LogOf(editor);
    EXPECT_NE(Core::Testing::ScratchFolder::Read(Manifest()).find("vorla-foxdocconvert"),
              std::string::npos);
    EXPECT_NE(Platform::DesktopEntry::ReadGroupKey(entry, "Thumbnailer Entry", "MimeType")
                  .value_or("")
                  .find("application/pdf;"),
              std::string::npos);
}

TEST_F(AssistHostService, WithoutTheServiceTheClientFails) {
    // Nothing is registered at this point and the bus has no activation file for the name, so the
    // call finds no service and none can be started on demand.
    EXPECT_FALSE(AssistHostProxyLib::PreviewersSwitcher().Switch({true, true, true}));
}

// As a user service: "Service started" and "Service stopped" in the journal, SIGTERM the stop
// control. The journal is a socket of the test's in a private mount namespace (run-with-journal).
TEST_F(AssistHostService, AsAUserServiceItWritesTheJournal) {
    const char* socketPath = ::getenv("VORLA_PRIVATE_JOURNAL");
    if (socketPath == nullptr)
        GTEST_SKIP() << "needs the private journal socket of run-with-journal";
    // The socket has to be bound before the service starts, or its first message would have
    // nowhere to go.
    const int journal = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path always ends in a null. The
    // unlink that follows is needed because bind fails on a path that already exists.
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    ::unlink(socketPath);
    ASSERT_EQ(::bind(journal, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Takes every datagram waiting in the socket without blocking and returns the texts, one a
    // line. What it returns is used up, so callers must collect it.
    auto messages = [&] {
        std::string all;
        char buffer[4096];
        while (true) {
            const ssize_t size = ::recv(journal, buffer, sizeof buffer, MSG_DONTWAIT);
            if (size <= 0)
                return all;
            const std::string datagram(buffer, static_cast<std::size_t>(size));
            // Other programs may write to the same socket; only entries under the service's
            // identifier count.
            if (datagram.find("SYSLOG_IDENTIFIER=Vorla PDF Helper Service\n") == std::string::npos)
                continue;
            const std::size_t at = datagram.find("MESSAGE=");
            // The text lies between "MESSAGE=", 8 characters long, and the next newline:
            // "MESSAGE=Service started" yields the 15 characters "Service started".
            if (at != std::string::npos)
                all += datagram.substr(at + 8, datagram.find('\n', at) - at - 8) + "\n";
        }
    };
    // Gathers the messages over both waits, so that the whole sequence can be compared at the end.
    std::string journalled;

    ASSERT_EQ(Register("-Service"), 0);
    const std::string unit = Core::Testing::ScratchFolder::Read(
        *scratch / "config" / "systemd" / "user" / "vorla-assisthost.service");
    EXPECT_NE(unit.find("ExecStart=" + kProgram.string() + "\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("BusName=org.vorla.AssistHost\n"), std::string::npos) << unit;
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kAppIdKey, u"LocalService"), u"Vorla PDF Helper Service");
    // The test starts the program itself, without systemd and without any word, so its role as a
    // user service comes from the registration made above.
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    EXPECT_TRUE(WaitUntil([&] {
        journalled += messages();
        return journalled.find("Service started\n") != std::string::npos;
    })) << journalled;
    // A service outlives its idle time (the program's own five seconds and pause).
    EXPECT_EQ(CallSwitch(Record({false, false, false})), "i 0\n");
    // Seven seconds is longer than the idle time after which the plain server ends, so a process
    // still there has taken the other role.
    EXPECT_TRUE(Polling::Stays([&] { return service.Ended(); }, false, std::chrono::seconds(7)));
    ::kill(service.Pid(), SIGTERM);
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    EXPECT_EQ(service.ExitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] {
        journalled += messages();
        return journalled.find("Service stopped\n") != std::string::npos;
    })) << journalled;
    // The exact comparison also rules out a repeated line or any further message under this
    // identifier.
    EXPECT_EQ(journalled, "Service started\nService stopped\n");
    EXPECT_EQ(service.Console(), "") << "a service writes nothing to a console";
    ::close(journal);
}

// A caller of another uid is refused, on a bus that lets every user in (open-bus.conf).
TEST_F(AssistHostService, ACallerOfAnotherUserIsRefused) {
    // Root is needed because setpriv changes the caller to another user.
    if (::getenv("VORLA_OPEN_BUS") == nullptr || ::geteuid() != 0)
        GTEST_SKIP() << "needs root and a bus that admits every user";
    ASSERT_EQ(Register("-RegServer"), 0);
    ASSERT_TRUE(PeekRegistrationWithOtherHandler());
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const Platform::ProgramResult refused = Platform::RunProgram(
        {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "busctl", "--user",
         "call", Names::kService, Names::kObject, Names::kInterface, Names::kSwitch, "--", "s",
         Record({true, true, true})});
    // A failed call alone would not show that nothing was done, so the handler and the manifest
    // are checked as well.
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOther);
    EXPECT_FALSE(fs::exists(Manifest()));
    // The service's own user is served.
    EXPECT_EQ(CallSwitch(Record({true, true, true})), "i 0\n");
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, kPdfKey, u""), kOurs);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Checked before anything is created; without a session bus none of the calls could work. The
    // code differs from the 1 returned when the document cannot be made.
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    // Lives on main's stack, so it outlasts all the tests that reach it through the pointer.
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    // The folders must exist and the variables must be set before the first child starts, since a
    // child gets the environment as it is at that moment. The runtime folder is closed to other
    // users, as the XDG rules demand.
    for (const char* name : {"home", "config", "data", "cache", "run", "bin"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    // The package manager lists the files of the test's package list.
    const fs::path query =
        folder.Write("bin/dpkg-query",
                     "#!/bin/sh\n[ \"$1\" = -L ] && [ \"$2\" = vorla-pdf ] || exit 2\n"
                     "cat \"$(dirname \"$0\")/package-files\"\n");
    // A script is found through PATH and run only if it is executable. It answers just "-L
    // vorla-pdf", with the list that Install writes beside it, and exits with 2 on anything else.
    fs::permissions(query, fs::perms::owner_all);
    // The test's folder goes in front so that its dpkg-query hides the system's, while busctl and
    // the other tools are still found behind it. An unset PATH falls back to /usr/bin.
    const char* path = ::getenv("PATH");
    ::setenv("PATH", ((folder / "bin").string() + ":" + (path ? path : "/usr/bin")).c_str(), 1);
    // A one-page document for the thumbnail.
    folder.Write("page.ps", "%!PS\n72 72 moveto 400 600 lineto 8 setlinewidth stroke showpage\n");
    // Made once, before the tests, so that a missing converter ends the run with a clear message
    // instead of a failed thumbnail later.
    if (Platform::RunProgram(
            {"ps2pdf", (folder / "page.ps").string(), (folder / "page.pdf").string()})
            .exitCode != 0) {
        std::cerr << "ps2pdf cannot make the test's document\n";
        return 1;
    }
    return RUN_ALL_TESTS();
}
