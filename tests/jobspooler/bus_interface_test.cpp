// The service's bus interface as busctl and the suite's clients call it: jobs announced and
// withdrawn, client settings, the browser switch and the main program's start.

#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

TEST(JobSpoolerService, JobsAreQueuedAndAClientWithdrawsItsOwn) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    BusClient client;
    // The expected text is busctl's form of a reply: the type signature, then the value. "i 0" is
    // a 32-bit integer holding 0, which is success here.
    EXPECT_EQ(client.AddJob(JobText(u"A")), "i 0\n");
    EXPECT_EQ(client.AddJob(JobText(u"B")), "i 0\n");
    EXPECT_EQ(client.AddJob("<no record"), "i " + kFail + "\n");
    // Another user's session is refused.
    EXPECT_EQ(client.AddJob(JobText(u"C", true, 4242)), "i " + kFail + "\n");
    // B withdraws its own record; A's stays for its print, and only it.
    EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(u"B")), "i 0\n");
    // A withdrawal removes the record, so a second one for the same job finds nothing and fails. C
    // fails as well, because its submission was refused and left no record.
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
    // Before anything is saved the load fails, and the reply still carries both parts of its "is"
    // signature: the failure code and an empty string.
    EXPECT_EQ(Call(Names::kLoadClientSettings, "s", SettingsText(asked)),
              "is " + kFail + " \"\"\n");
    ClientSettings saved{true, false, 0, u"Vorla Word"};
    EXPECT_EQ(Call(Names::kSaveClientSettings, "s", SettingsText(saved)), "i 0\n");
    const std::string answer = Call(Names::kLoadClientSettings, "s", SettingsText(asked));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // Without it the text after the code would be parsed even from a failed reply.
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
    // Settings for this application name are already stored, so the failing load below comes from
    // the session number 4242 and not from a missing entry.
    ClientSettings foreign{true, true, 4242, u"Vorla Word"};
    EXPECT_EQ(Call(Names::kSaveClientSettings, "s", SettingsText(foreign)), "i " + kFail + "\n");
    EXPECT_EQ(Call(Names::kLoadClientSettings, "s", SettingsText(foreign)),
              "is " + kFail + " \"\"\n");
}

TEST(JobSpoolerService, TheBrowserSwitchKeepsWhatWasThereBefore) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const std::u16string key = u"Software\\Microsoft\\Internet Explorer\\Main";
    // Reads the registry afresh at each call and returns "(none)" when the read fails, which keeps
    // a missing value distinct from an empty one.
    auto value = [&] {
        std::u16string text;
        return Registry::ReadString(HKEY_CURRENT_USER, key, u"AlwaysUseDefaultPrinter", text)
                   ? Utf8(text)
                   : std::string("(none)");
    };
    // 1 is no VARIANT_TRUE: it counts as false, and the answer is S_OK all the same.
    EXPECT_EQ(Call(Names::kSetAlwaysUseDefaultPrinter, "n", "1"), "i 0\n");
    EXPECT_EQ(value(), "(none)");
    // The argument is a 16-bit integer in which -1 is VARIANT_TRUE. Switching on twice takes two
    // switches off to undo: after the first the value is still "yes", after the second it is gone
    // again.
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
    // A record left by an earlier run would satisfy the wait below at once, so it is removed
    // before the call.
    fs::remove(MainProgramRecord());
    EXPECT_EQ(Call(Names::kStartMainAppForPreviwer, "s",
                   " -hideMode -empty -newInstance -startServerPipe x"),
              "i 0\n");
    // The call can answer before the started program has written its record, hence the wait.
    ASSERT_TRUE(WaitUntil([] { return fs::exists(MainProgramRecord()); }));
    const std::string record = Core::Testing::ScratchFolder::Read(MainProgramRecord());
    // The folder is made canonical so that symbolic links in the path do not spoil the comparison.
    // The expected HOME comes from the user's passwd entry, not from the environment of the test.
    // Brackets around each argument show where the string was split.
    EXPECT_EQ(record, fs::canonical(ServiceFolder()).string() +
                          "\n[-hideMode][-empty][-newInstance][-startServerPipe][x]\nHOME=" +
                          std::string(::getpwuid(::geteuid())->pw_dir) + "\n")
        << record;
}

TEST(JobSpoolerService, TheSuitesClientsStoreSettingsAndStartTheMainProgram) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    JobSpoolerLib::ClientSettingsProxy settings;
    ClientSettings saved{false, false, 0, u"Vorla Excel"};
    EXPECT_TRUE(settings.Save(saved));
    // Both flags start opposite to the saved ones, so the comparison passes only if Load really
    // overwrites them. The name is the same because it selects the entry.
    ClientSettings loaded{true, true, 0, u"Vorla Excel"};
    EXPECT_TRUE(settings.Load(loaded));
    EXPECT_EQ(loaded, saved);
    fs::remove(MainProgramRecord());
    JobSpoolerLib::HelperProxy helper;
    EXPECT_TRUE(helper.StartMainApp(u" -hideMode -empty"));
    ASSERT_TRUE(WaitUntil([] { return fs::exists(MainProgramRecord()); }));
    // The line breaks on both sides make this match a whole line, so an extra argument before or
    // after the two would fail the test.
    EXPECT_NE(
        Core::Testing::ScratchFolder::Read(MainProgramRecord()).find("\n[-hideMode][-empty]\n"),
        std::string::npos);
}

}  // namespace
