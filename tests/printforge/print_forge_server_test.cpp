// The engine server program on a private session bus (the test runs under dbus-run-session):
// its class object and instances, the jobs they start and how long the program stays.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "common/bus/service_interfaces.h"
#include "print_forge_proxy.h"
#include "tests/printforge/notification_recorder.h"
#include "tests/printforge/test_environment.h"

// Drives the real server executable from outside, over D-Bus, and judges it by return values, job
// events, files and the time it takes to exit. Apart from the registration test, a test spawns a
// ServerProcess, which waits until the service name is on the bus, then asks ClassFactory for an
// object path and talks to that path through Instance. PsToPDF only accepts a job; its outcome
// arrives later through JobEvents, made beforehand under the same id. Instances and running jobs
// both keep the server alive, so its exit is timed from the moment the last of them goes.
extern char** environ;

namespace {

using namespace PrintForgeTesting;

// A job removes its PostScript file as it ends, just after its success event is set.
bool GoneSoon(const std::filesystem::path& file) {
    return WaitUntil([&] { return !std::filesystem::exists(file); }, std::chrono::seconds(10));
}

namespace Names = Common::Bus::PrintForge;
using Clock = std::chrono::steady_clock;

// The executable is taken from the build tree, so the tests run the program just built and not an
// installed one.
const std::string kServer = std::string(VORLA_BINARY_DIR) + "/services/engine_server/printforge";
// The literal does not fit a signed 32-bit integer; the cast turns it into -2147467259, the form
// in which it comes back over the bus as int32_t.
constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

class ClassFactory : public sdbus::ProxyInterfaces<org::vorla::PrintForge::IClassFactory_proxy> {
public:
    explicit ClassFactory(sdbus::IConnection& connection)
        : ProxyInterfaces(connection, Names::kService, Names::kObject) {
        // sdbus-c++ wants registerProxy in the constructor of the final class, once the generated
        // bases exist, and unregisterProxy in its destructor, before they go.
        registerProxy();
    }
    ~ClassFactory() { unregisterProxy(); }
};

// The proxy of one server-side instance, at the path CreateInstance returned. Destroying it only
// drops the local proxy; the server's object goes with Release or when the client leaves the bus.
class Instance : public sdbus::ProxyInterfaces<org::vorla::PrintForge::IComPrintForge_proxy> {
public:
    Instance(sdbus::IConnection& connection, const std::string& path)
        : ProxyInterfaces(connection, Names::kService, path) {
        registerProxy();
    }
    ~Instance() { unregisterProxy(); }
};

// The server program, started by the test; it ends by itself.
class ServerProcess {
public:
    // Returns once the service name is on the bus or the wait has run out, so a test must check
    // Ready() before its first call.
    ServerProcess() {
        char* argv[] = {const_cast<char*>(kServer.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
        auto connection = sdbus::createSessionBusConnection();
        ready_ = WaitUntil([&] {
            // A fresh list for each poll, so a name is found only if the bus reports it now.
            std::vector<std::string> names;
            sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus")
                ->callMethod("ListNames")
                .onInterface("org.freedesktop.DBus")
                .storeResultsTo(names);
            return std::find(names.begin(), names.end(), Names::kService) != names.end();
        });
    }
    // Kills and reaps a server that is still running, for instance after a failed assertion, so
    // that it cannot hold the bus name when the next test starts its own. The check on pid_
    // matters because kill with -1 would signal every process the user may signal.
    ~ServerProcess() {
        if (pid_ > 0 && !Ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return ready_; }
    bool Ended() {
        if (ended_)
            return true;
        int status = 0;
        // With WNOHANG waitpid returns 0 while the server runs and its pid once, when it is
        // reaped. Later calls could not find the child again, which is why ended_ remembers the
        // result.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return ended_;
    }
    // Seconds from `since` until the program ended; negative when it did not within `limit`.
    double SecondsUntilEnd(Clock::time_point since, std::chrono::seconds limit) {
        if (!WaitUntil([&] { return Ended(); }, limit))
            return -1;
        // The clock is read after the poll that saw the end, so the figure can be slightly too
        // long but not too short.
        return std::chrono::duration<double>(Clock::now() - since).count();
    }
    int ExitCode() const { return exitCode_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
    bool ended_ = false;
    // Stays -1 until the end has been seen, and also when a signal ended the program, so comparing
    // with 0 accepts a normal exit only.
    int exitCode_ = -1;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The counter is static because gtest builds a new fixture for each test; the folders
        // become server-1, server-2 and so on, and file counts in one test do not see another's
        // files.
        folder_ = *Scratch() / ("server-" + std::to_string(++counter));
        fs::create_directories(folder_);
        connection_ = sdbus::createSessionBusConnection();
    }
    fs::path folder_;
    // The proxies in the test bodies refer to this connection. As a fixture member it outlives
    // them.
    std::unique_ptr<sdbus::IConnection> connection_;
};

TEST_F(ServerTest, AJobThroughTheBusAnswersAtOnceAndTheProgramEndsAfterTheRelease) {
    ServerProcess server;
    ASSERT_TRUE(server.Ready());
    ClassFactory factory(*connection_);
    const std::string path = factory.CreateInstance();
    // rfind with position 0 matches only at the start, so this asks whether the path begins with
    // the prefix.
    EXPECT_EQ(path.rfind(Names::kInstancePrefix, 0), 0u) << path;
    Instance instance(*connection_, path);

    const fs::path ps = ManualPagePostScript(folder_ / "spool 1.ps");
    const fs::path target = folder_ / "A report.pdf";
    JobEvents events(u"bus1");
    EXPECT_EQ(instance.PsToPDF(
                  ContextText({.id = u"bus1", .outputFile = Wide(target), .psFile = Wide(ps)}),
                  ps.string()),
              0);
    // The answer came before the converter's work.
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(events.Wait());
    EXPECT_TRUE(events.Succeeded());
    EXPECT_FALSE(events.Failed());
    EXPECT_TRUE(QpdfAccepts(target));
    // A PDF can be well formed and yet empty; finding a sentence of the manual page shows that the
    // text came through.
    EXPECT_NE(PdfText(target).find("List information about the FILEs"), std::string::npos);
    EXPECT_TRUE(GoneSoon(ps));

    // Five seconds after the last lock went, the loop ends; a second's pause follows.
    instance.Release();
    const Clock::time_point released = Clock::now();
    // The object is gone from the bus once Release has returned, so a call to its path is an error
    // reply.
    EXPECT_THROW(instance.ShowInfo("gone"), sdbus::Error);
    const double seconds = server.SecondsUntilEnd(released, std::chrono::seconds(15));
    // Five seconds and one make six; the bounds leave half a second below and three above for a
    // loaded machine. A server that never ended gives -1 and fails here too.
    EXPECT_GE(seconds, 5.5);
    EXPECT_LE(seconds, 9.0);
    EXPECT_EQ(server.ExitCode(), 0);
}

TEST_F(ServerTest, ContextsThatDoNotReadFailAndAnyOutermostNameReads) {
    ServerProcess server;
    ASSERT_TRUE(server.Ready());
    ClassFactory factory(*connection_);
    Instance instance(*connection_, factory.CreateInstance());
    JobEvents broken(u"broken");
    EXPECT_EQ(instance.PsToPDF("<not a record", (folder_ / "x.ps").string()), kFail);
    EXPECT_EQ(instance.PsToPDF("", (folder_ / "x.ps").string()), kFail);

    for (const char* outermost : {"val", "object", "res"}) {
        SCOPED_TRACE(outermost);
        const std::u16string id = Wide(std::string("named-") + outermost);
        const fs::path ps = HelloPostScript(folder_ / (std::string(outermost) + ".ps"));
        std::string text =
            ContextText({.id = id,
                         .outputFile = Wide(folder_ / (std::string(outermost) + ".pdf")),
                         .psFile = Wide(ps)});
        for (const std::string tag : {"<object", "</object>"}) {
            const std::size_t at = text.find(tag);
            ASSERT_NE(at, std::string::npos) << text;
            // Both tags hold the six letters "object", which are overwritten in place. "<object"
            // has 7 characters, and 7 - 6 = 1 skips the "<"; "</object>" has 9, and 9 - 7 = 2
            // skips the "</" and leaves the ">" alone. The round with "object" itself leaves the
            // text unchanged.
            text.replace(at + tag.size() - (tag.back() == '>' ? 7 : 6), 6, outermost);
        }
        JobEvents events(id);
        EXPECT_EQ(instance.PsToPDF(text, ps.string()), 0);
        ASSERT_TRUE(events.Wait());
        EXPECT_TRUE(events.Succeeded());
    }
    // ShowInfo shows the first 255 units of its text, whatever the notification server says.
    {
        // The recorder lives only in this block, so the ShowInfo call after it finds no recorder
        // and must still return 0.
        NotificationRecorder notifications;
        EXPECT_EQ(instance.ShowInfo(std::string(300, 'i')), 0);
        ASSERT_TRUE(notifications.WaitFor(1));
        EXPECT_EQ(notifications.Bodies(), std::vector<std::string>{std::string(255, 'i')});
        EXPECT_EQ(notifications.Calls()[0].summary, "Vorla PDF Printer");
    }
    EXPECT_EQ(instance.ShowInfo("nobody shows this"), 0);
    // The record that did not read started no job: no event of it was set.
    EXPECT_FALSE(broken.Failed());
    EXPECT_FALSE(broken.Succeeded());
    instance.Release();
}

TEST_F(ServerTest, AnInstanceOfAClientThatLeftIsFreed) {
    ServerProcess server;
    ASSERT_TRUE(server.Ready());
    // busctl makes an instance and leaves the bus at once, as a client that was killed.
    const Platform::ProgramResult made =
        Platform::RunProgram({"busctl", "--user", "call", Names::kService, Names::kObject,
                              Names::kClassInterface, Names::kCreateInstance});
    // Taken after busctl has exited, so its bus connection is already closed. Nobody calls Release
    // here: the server has to notice the departure itself, or it would outstay the 15 seconds.
    const Clock::time_point left = Clock::now();
    EXPECT_EQ(made.exitCode, 0);
    // busctl prints the reply's type, "o" for an object path, and then the path in quotes; the
    // closing quote is left out because the rest of the path varies.
    EXPECT_EQ(made.output.rfind(std::string("o \"") + Names::kInstancePrefix, 0), 0u)
        << made.output;
    const double seconds = server.SecondsUntilEnd(left, std::chrono::seconds(15));
    EXPECT_GE(seconds, 5.5);
    EXPECT_LE(seconds, 9.0);
}

TEST_F(ServerTest, FiftyJobsFromFiveClientsAtOnceAllBecomePdfs) {
    ServerProcess server;
    ASSERT_TRUE(server.Ready());
    constexpr int kClients = 5;
    constexpr int kJobsEach = 10;
    std::vector<std::unique_ptr<JobEvents>> events;
    for (int i = 0; i < kClients * kJobsEach; ++i)
        events.push_back(std::make_unique<JobEvents>(Wide("load" + std::to_string(i))));
    std::vector<std::thread> clients;
    std::atomic<int> accepted{0};
    for (int client = 0; client < kClients; ++client) {
        // The client number is captured by value since the loop goes on changing it; the rest is
        // by reference, which holds because the threads are joined before those locals go.
        clients.emplace_back([&, client] {
            auto connection = sdbus::createSessionBusConnection();
            ClassFactory factory(*connection);
            Instance instance(*connection, factory.CreateInstance());
            for (int j = 0; j < kJobsEach; ++j) {
                // Numbers run from 0 to 49 without overlap: client 3 with j = 4 gives 34. The same
                // n names the files, the job id and the slot in events.
                const int n = client * kJobsEach + j;
                const fs::path ps = HelloPostScript(folder_ / ("load" + std::to_string(n) + ".ps"),
                                                    "Job number " + std::to_string(n));
                if (instance.PsToPDF(
                        ContextText(
                            {.id = Wide("load" + std::to_string(n)),
                             .outputFile = Wide(folder_ / ("load" + std::to_string(n) + ".pdf")),
                             .psFile = Wide(ps)}),
                        ps.string()) == 0)
                    ++accepted;
            }
            instance.Release();
        });
    }
    // Joined before the first ASSERT below, since an early return with a joinable std::thread
    // would terminate the test program.
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(accepted.load(), kClients * kJobsEach);
    for (int n = 0; n < kClients * kJobsEach; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(events[n]->Wait(120000));
        EXPECT_TRUE(events[n]->Succeeded());
        EXPECT_FALSE(events[n]->Failed());
        const fs::path pdf = folder_ / ("load" + std::to_string(n) + ".pdf");
        // The newline closes the number: without it, "Job number 1" would also be found in the
        // text of job 12.
        EXPECT_NE(PdfText(pdf).find("Job number " + std::to_string(n) + "\n"), std::string::npos);
        EXPECT_TRUE(GoneSoon(folder_ / ("load" + std::to_string(n) + ".ps")));
    }
    // Nothing else is left behind: no temporary PDF either.
    EXPECT_EQ(FilesIn(folder_).size(), static_cast<std::size_t>(kClients * kJobsEach));
    EXPECT_TRUE(FilesIn(*Scratch() / "cache").empty());
}

TEST_F(ServerTest, RegisteringWritesTheActivationFileAndTheClassKeys) {
    const fs::path activation =
        *Scratch() / "data" / "dbus-1" / "services" / "org.vorla.PrintForge.service";
    ASSERT_EQ(Platform::RunProgram({kServer, "-RegServer"}).exitCode, 0);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(activation),
              "[D-BUS Service]\nName=org.vorla.PrintForge\nExec=" +
                  fs::canonical(kServer).string() + "\n");
    // A bus of its own reads the file: the first call starts the server.
    const Platform::ProgramResult call =
        Platform::RunProgram({"dbus-run-session", "--", "busctl", "--user", "call", Names::kService,
                              Names::kObject, Names::kClassInterface, Names::kCreateInstance},
                             Platform::RunOptions{std::chrono::seconds(60)});
    // No ServerProcess exists in this test, so a reply can only come from a server the new bus
    // launched through the activation file.
    EXPECT_EQ(call.output.rfind(std::string("o \"") + Names::kInstancePrefix, 0), 0u)
        << call.output;
    ASSERT_EQ(Platform::RunProgram({kServer, "-UnregServer"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(activation));
}

TEST_F(ServerTest, AJobOutlivingItsInstanceKeepsTheServerUntilItEnds) {
    // The converter gives up on an endless PostScript loop after three seconds.
    ::setenv("VORLA_PS2PDF_SECONDS", "3", 1);
    // The spawned server inherits the environment at this point, so the variable must be set
    // before this line; it is cleared afterwards to keep it from servers of later tests.
    ServerProcess server;
    ::unsetenv("VORLA_PS2PDF_SECONDS");
    ASSERT_TRUE(server.Ready());
    ClassFactory factory(*connection_);
    Instance instance(*connection_, factory.CreateInstance());
    const fs::path ps = folder_ / "endless.ps";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // job is handed over.
    std::ofstream(ps) << "%!PS\n{} loop\n";
    JobEvents events(u"long");
    EXPECT_EQ(instance.PsToPDF(ContextText({.id = u"long",
                                            .outputFile = Wide(folder_ / "long.pdf"),
                                            .psFile = Wide(ps)}),
                               ps.string()),
              0);
    // Released while the converter is still looping; from here only the job holds the server.
    instance.Release();
    ASSERT_TRUE(events.Wait(30000));
    const Clock::time_point jobEnded = Clock::now();
    EXPECT_TRUE(events.Failed());
    EXPECT_FALSE(server.Ended());
    const double seconds = server.SecondsUntilEnd(jobEnded, std::chrono::seconds(15));
    // The lower bound tells the two starting points apart. Counted from the release, some three
    // seconds earlier, the six seconds would end about three after the job's failure; counted from
    // the job's end they pass 5.5.
    EXPECT_GE(seconds, 5.5);
    EXPECT_LE(seconds, 9.0);
}

}  // namespace

int main(int argc, char** argv) {
    return PrintForgeTesting::RunAllTests(argc, argv);
}
