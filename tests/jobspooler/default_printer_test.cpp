// The user's default printer while a job is announced, and after.

#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

TEST(JobSpoolerService, ASubmittedJobMakesTheVirtualPrinterTheDefaultUntilItIsWithdrawn) {
    ASSERT_TRUE(UseOwnDefaultPrinter("Office"));
    ASSERT_EQ(DefaultDestination(), "Office");
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    BusClient client;
    // A job that asks to leave the default alone does.
    EXPECT_EQ(client.AddJob(JobText(u"quiet", true)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"quiet", true)), "i 0\n");
    // Two submissions set one guard; one withdrawal gives the former default back.
    EXPECT_EQ(client.AddJob(JobText(u"one", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    EXPECT_EQ(client.AddJob(JobText(u"two", false)), "i 0\n");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"one", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"two", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
    // A guard held at exit is dropped: the former default comes back.
    EXPECT_EQ(client.AddJob(JobText(u"left", false)), "i 0\n");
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
    BusClient client;
    EXPECT_EQ(client.AddJob(JobText(u"nodefault", false)), "i 0\n");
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
    BusClient client;
    EXPECT_EQ(client.AddJob(JobText(u"server", false)), "i 0\n");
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
    EXPECT_EQ(client.AddJob(JobText(u"stale", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"stale", false)), "i 0\n");
    EXPECT_EQ(DefaultDestination(), "Office");
}

}  // namespace
