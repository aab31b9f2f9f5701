// Services that end and start while jobs are on their way: prints made while none ran, a second
// service, the idle end and the bus starting the service for a print.

#include "services/conversion/service/printer_subscription.h"
#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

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

// A plain server in the test's own process, on a work module of its own, with short idle times;
// its idle end is held at one step until the test lets it go.
class HeldService {
public:
    using IdleEnd = JobSpoolerModule::IdleEnd;

    explicit HeldService(IdleEnd step,
                         std::chrono::milliseconds idle = std::chrono::milliseconds(300),
                         const fs::path& folder = ServiceFolder())
        : work_(u"Vorla PDF", folder), module_(false) {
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

// A hand-over to an engine server that is slow to start: the idle end does not come in its
// middle (the port would wait for a service that has gone), but once the job is converted.
TEST(JobSpoolerService, TheIdleEndWaitsForAPrintBeingHandedToAnEngineServer) {
    BusForThePort port;
    ASSERT_TRUE(port.Ready());
    ASSERT_TRUE(NoEngineRunning());
    const fs::path folder = *scratch / "slow engine";
    fs::create_directories(folder);
    std::ofstream(folder / "printforge")
        << "#!/bin/sh\nsleep 2\nexec '" << kEngine.string() << "' \"$@\"\n";
    fs::permissions(folder / "printforge", fs::perms::owner_all);
    HeldService service(HeldService::IdleEnd::kIntakeClosed, std::chrono::milliseconds(100),
                        folder);
    ASSERT_TRUE(WaitUntil([] { return OwnerPid(Names::kService) == ::getpid(); }));
    // A client of the test's holds the service until the print's hand-over has begun.
    auto holder = std::make_unique<Common::Bus::ServiceConnection>(Names::kService, Names::kObject);
    EXPECT_THROW(holder->CallForText(Names::kInterface, Names::kLoadClientSettings, ""),
                 Common::Bus::ServiceFailure);
    const fs::path ps = PagesPostScript("handed over", 2);
    const int job = PrintForId(ps);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(WaitUntil([] { return RunsChild(::getpid(), "printforge"); })) << LogOf(::getpid());
    holder.reset();
    const fs::path pdf = OutputFolder() / "handed over.pdf";
    ASSERT_TRUE(service.WaitHeld());
    EXPECT_TRUE(fs::exists(pdf)) << "the idle end came before the job was converted\n"
                                 << LogOf(::getpid());
    EXPECT_EQ(service.Work().EngineJobs().Count(), 0u);
    service.Go();
    ASSERT_TRUE(service.WaitEnd());
    EXPECT_EQ(service.Result(), 0);
    // The port heard that the job was converted: the job ends completed, not aborted.
    EXPECT_TRUE(WaitUntil([&] {
        return PrinterSubscription::JobInfo(job).state >= PrinterSubscription::kCanceled;
    })) << JobStatus(job);
    EXPECT_EQ(PrinterSubscription::JobInfo(job).state, PrinterSubscription::kCompleted)
        << JobStatus(job);
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
}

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
    EXPECT_EQ(BusClient().AddJob(JobText(u"late")), Common::Bus::kLeavingError);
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

// A service that ends as it starts (its print server busy for a moment, say) is started again
// for the print whose port waits, which is converted by the next one.
TEST(JobSpoolerService, APrintStartsTheServiceAgainWhenItsFirstStartFails) {
    const char* folder = std::getenv("VORLA_ACTIVATION_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "needs a bus that starts the services of VORLA_ACTIVATION_DIR";
    BusForThePort port;
    ASSERT_TRUE(port.Ready());
    const fs::path failed = *scratch / "first start failed";
    const fs::path once = *scratch / "failing-once" / "jobspooler";
    fs::create_directories(once.parent_path());
    std::ofstream(once) << "#!/bin/sh\nif [ ! -e '" << failed.string() << "' ]; then\n  : > '"
                        << failed.string() << "'\n  exit 1\nfi\nexec '" << Program().string()
                        << "'\n";
    fs::permissions(once, fs::perms::owner_all);
    ActivatableService activatable(folder, once);
    ASSERT_TRUE(WaitUntil([] { return OwnerPid(Names::kService) == 0; }));
    const fs::path ps = PagesPostScript("Started twice", 1);
    const int job = PrintForId(ps);
    ASSERT_GT(job, 0);
    const fs::path pdf = OutputFolder() / "Started twice.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)))
        << JobStatus(job) << AllLogs();
    EXPECT_TRUE(fs::exists(failed));
    EXPECT_TRUE(WaitUntil([&] {
        return PrinterSubscription::JobInfo(job).state >= PrinterSubscription::kCanceled;
    })) << JobStatus(job);
    EXPECT_EQ(PrinterSubscription::JobInfo(job).state, PrinterSubscription::kCompleted)
        << JobStatus(job);
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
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
