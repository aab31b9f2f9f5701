// The service program's start and stop, as a plain server and as a user service, and its
// registrations.

#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

TEST(JobSpoolerService, StartsServesAndStopsOnTheStopSignal) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    // The name is taken before the printer is watched: the service says it started once it
    // watches, which on a slow machine comes a while after the name.
    EXPECT_TRUE(WaitUntil([&] {
        return LogOf(service.Pid()).find("PDF Conversion Service started") != std::string::npos;
    })) << LogOf(service.Pid());
    EXPECT_NE(LogOf(service.Pid()).find("Try to start PDF Conversion Service"), std::string::npos)
        << LogOf(service.Pid());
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
    ASSERT_EQ(AddVirtualQueue(), 0);
    EXPECT_NE(service.ExitCode(), 0);
    const std::string log = LogOf(service.Pid());
    EXPECT_NE(log.find("JobSpooler/Printer"), std::string::npos) << log;
    EXPECT_NE(log.find("49"), std::string::npos) << log;
    EXPECT_EQ(log.find("PDF Conversion Service started"), std::string::npos) << log;
}

// A print server busy for a moment (here: not yet reachable) is asked again; one that never
// answers still ends the start, as a missing virtual printer does.
TEST(JobSpoolerService, StartsOnceAPrintServerThatDidNotAnswerAnswers) {
    const std::string server = std::getenv("CUPS_SERVER");
    const fs::path late = *scratch / "late-cups.sock";
    struct Case {
        const char* what;
        bool answers;
    };
    for (const Case c : {Case{"answers after a second", true}, Case{"never answers", false}}) {
        SCOPED_TRACE(c.what);
        fs::remove(late);
        ::setenv("CUPS_SERVER", late.c_str(), 1);
        ServiceProcess service;
        ::setenv("CUPS_SERVER", server.c_str(), 1);
        if (c.answers) {
            // It waits for the server rather than ending at its first try.
            ASSERT_TRUE(
                Polling::Stays([&] { return service.Ended(); }, false, std::chrono::seconds(1)))
                << LogOf(service.Pid());
            fs::create_symlink(server, late);
            ASSERT_TRUE(service.WaitReady());
            EXPECT_TRUE(WaitUntil([&] {
                return LogOf(service.Pid()).find("PDF Conversion Service started") !=
                       std::string::npos;
            })) << LogOf(service.Pid());
            ::kill(service.Pid(), SIGTERM);
            ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
            EXPECT_EQ(service.ExitCode(), 0);
        } else {
            ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(20)));
            EXPECT_NE(service.ExitCode(), 0);
            const std::string log = LogOf(service.Pid());
            EXPECT_NE(log.find("JobSpooler/Printer in line 49"), std::string::npos) << log;
            EXPECT_EQ(log.find("PDF Conversion Service started"), std::string::npos) << log;
        }
    }
    fs::remove(late);
}

TEST(JobSpoolerService, APlainServerStaysWhileJobsWait) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    int held = 0;
    {
        BusClient client;
        EXPECT_EQ(client.AddJob(JobText(u"waiting")), "i 0\n");
        // The client's print waits in the queue, held there, as the client leaves.
        held = PrintHeld(PagesPostScript("waiting", 1));
        ASSERT_GT(held, 0);
    }
    // Past the idle time and the pause: the waiting job keeps it. The five idle seconds and the
    // pause are the service's own timing.
    EXPECT_TRUE(Polling::Stays([&] { return service.Ended(); }, false, std::chrono::seconds(8)));
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"waiting")), "i 0\n");
    // The print, let go, is the withdrawn job's and dropped.
    ASSERT_TRUE(Release(held));
    ASSERT_TRUE(WaitUntil([&] {
        return LogOf(service.Pid()).find("The print of a withdrawn job is dropped") !=
               std::string::npos;
    })) << LogOf(service.Pid());
    const Clock::time_point last = Clock::now();
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(15))) << LogOf(service.Pid());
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

}  // namespace
