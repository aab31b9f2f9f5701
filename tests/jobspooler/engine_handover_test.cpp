// The hand-over of a printed job to the engine server: an engine that is missing, silent, killed
// or started by the bus, on new systems and old.

#include "common/sessions/job_failure_reason.h"
#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

// A printed job that reaches the service, with the port file it was given.
struct TakenJob {
    Printed job;
    fs::path spoolFile;
};

bool PrintAndWaitUntilTaken(ServiceProcess& service, TakenJob& taken, const std::string& name) {
    BusClient client;
    if (client.AddJob(PrintedJobText(taken.job)) != "i 0\n" || !Print(PagesPostScript(name, 1)))
        return false;
    taken.spoolFile = UserPortFolder() / (Utf8(taken.job.id) + ".ps");
    return WaitUntil([&] { return fs::exists(taken.spoolFile); }) || (service.Ended(), false);
}

TEST(JobSpoolerService, PrintingWithoutAnEngineProgramFailsTheJobAndRemovesItsFile) {
    ASSERT_TRUE(NoEngineRunning());
    ServiceProcess service(BareProgram());
    ASSERT_TRUE(service.WaitReady());
    BusClient client;
    TakenJob taken{.job = {.output = u"no program"}};
    taken.spoolFile = UserPortFolder() / (Utf8(taken.job.id) + ".ps");
    AnswerEvents answer(taken.job.id);
    ASSERT_EQ(client.AddJob(PrintedJobText(taken.job)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("noprogram", 1)));
    ASSERT_TRUE(answer.Wait(20000));
    EXPECT_TRUE(answer.Failed());
    EXPECT_TRUE(WaitUntil([&] {
        return LogOf(service.Pid()).find("file ProcessCreator in line 56") != std::string::npos;
    })) << LogOf(service.Pid());
    // Its client hears what went wrong.
    EXPECT_EQ(
        JobFailureReason::Read(taken.job.id).rfind("the engine server cannot be started: ", 0), 0u)
        << JobFailureReason::Read(taken.job.id);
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
    EXPECT_EQ(
        JobFailureReason::Read(taken.job.id).rfind("the engine server cannot be started: ", 0), 0u)
        << JobFailureReason::Read(taken.job.id);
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
    BusClient client;
    const Printed job{.output = u"started by the bus"};
    AnswerEvents answer(job.id);
    ASSERT_EQ(client.AddJob(PrintedJobText(job)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("bus", 1)));
    ASSERT_TRUE(answer.Wait()) << LogOf(service.Pid());
    EXPECT_TRUE(answer.Succeeded()) << LogOf(service.Pid());
    EXPECT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "started by the bus.pdf"); }));
    EXPECT_EQ(LogOf(service.Pid()).find("ProcessCreator"), std::string::npos);
    fs::remove(activation);
}

// Whether a process has ended (a zombie nobody reaped has).
bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

// The PDF files, whole or partial, left in the engine's temporary folders.
std::vector<fs::path> TemporaryPdfs() {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry :
         fs::recursive_directory_iterator(*scratch / "cache" / "Temporary PDF Files", error)) {
        if (entry.path().filename().string().find(".pdf") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// A slow job's client, once the engine server's converter and its Ghostscript work on it.
struct ConvertingJob {
    pid_t engine = 0;
    std::vector<pid_t> converter;
};

bool WaitUntilConverting(ConvertingJob& job) {
    return WaitUntil(
        [&] {
            job.engine = OwnerPid("org.vorla.PrintForge");
            if (job.engine <= 0)
                return false;
            job.converter = ChildrenNamed(job.engine, "ps2pdf");
            if (job.converter.size() != 1)
                return false;
            const std::vector<pid_t> gs = ChildrenNamed(job.converter.front(), "gs");
            job.converter.insert(job.converter.end(), gs.begin(), gs.end());
            return gs.size() == 1;
        },
        std::chrono::seconds(30));
}

TEST(JobSpoolerService, AKilledEngineServerTakesItsJobsConverterWithItAndLeavesNoPdf) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    ASSERT_TRUE(NoEngineRunning());
    WaitingClient client(PrintSettings(u"killed converter", true), SlowPostScript());
    ConvertingJob job;
    ASSERT_TRUE(WaitUntilConverting(job)) << LogOf(service.Pid());
    ASSERT_NE(job.engine, ::getpid());
    ASSERT_EQ(::kill(job.engine, SIGKILL), 0);
    const std::optional<bool> answer = client.Answer(std::chrono::seconds(10));
    ASSERT_TRUE(answer.has_value()) << "the client still waits";
    EXPECT_FALSE(*answer);
    // The converter and its Ghostscript end with the server, and nothing of the job is left.
    for (pid_t pid : job.converter)
        EXPECT_TRUE(WaitUntil([&] { return Gone(pid); }, std::chrono::seconds(10))) << pid;
    EXPECT_TRUE(WaitUntil([] { return TemporaryPdfs().empty(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(fs::exists(OutputFolder() / "killed converter.pdf"));
}

TEST(JobSpoolerService, AStoppedServiceLeavesNoPdfOfAJobItsClientHeardFailed) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    ASSERT_TRUE(NoEngineRunning());
    WaitingClient client(PrintSettings(u"stopped service", true), SlowPostScript());
    ConvertingJob job;
    ASSERT_TRUE(WaitUntilConverting(job)) << LogOf(service.Pid());
    ::kill(service.Pid(), SIGTERM);
    const std::optional<bool> answer = client.Answer(std::chrono::seconds(10));
    ASSERT_TRUE(answer.has_value()) << "the client still waits";
    EXPECT_FALSE(*answer);
    // The engine server gives the job up: its converter ends long before the job's own end,
    // and the PDF the client was told it would not get never comes.
    for (pid_t pid : job.converter)
        EXPECT_TRUE(WaitUntil([&] { return Gone(pid); }, std::chrono::seconds(15))) << pid;
    EXPECT_TRUE(WaitUntil([] { return TemporaryPdfs().empty(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(fs::exists(OutputFolder() / "stopped service.pdf"));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
}

}  // namespace
