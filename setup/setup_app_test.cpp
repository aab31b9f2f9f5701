// The bootstrapper's steps on a stand-in system: command lines and "setup.ini" files to the
// installer's parameters, the log, the messages and the exit code. Expected texts are those of
// the program's own documentation of its options, profile and messages.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "common/registry/registry.h"
#include "setup/installer.h"
#include "setup/setup_app.h"
#include "tests/support/test_scratch_folder.h"

namespace Setup {
namespace {

using Core::Testing::ScratchFolder;

// Runs the bootstrapper against a fake system inside a scratch folder and checks what it leaves
// behind. A test writes a "setup.ini", sets the fake's answers and calls the fixture's Run, which
// hands a command line to RunSetup. The fake records the programs that would have been started and
// the boxes that would have been shown, while the log is read back from "log.txt". These records
// pile up over the runs of one test, so a test that runs twice clears them or counts on the sum.
// The last test needs no system and calls the parsing helpers directly.
struct Message {
    std::string caption;
    std::string text;
    MessageIcon icon;
};

// One call of FakeSystem::Run. The environment holds "NAME=value" texts, and output is the file
// that the program's output goes to, which is the log when one was asked for.
struct Started {
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    std::filesystem::path output;
};

// Answers from its public fields, which a test may change between two runs, and stores what it was
// asked. Nothing here resets a record or an answer. It keeps a reference to the scratch folder, so
// the folder must outlive it.
class FakeSystem final : public SetupSystem {
public:
    // Shared memory names hold for the whole machine. The process id keeps test programs running
    // side by side apart, and the serial does the same for the fixtures of one program: process
    // 4711 gets "/vorla-setup-test-4711-0", then "/vorla-setup-test-4711-1".
    explicit FakeSystem(const ScratchFolder& folder) : folder_(folder) {
        static std::atomic<int> serial{0};
        errorObject =
            "/vorla-setup-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    }

    std::filesystem::path ModulePath(int& error) override {
        error = 0;
        return folder_ / "vorla-setup";
    }
    bool IsAdmin() override { return admin; }
    uint32_t UserDefaultLanguage() override { return userLanguage; }
    uint32_t SystemDefaultLanguage() override { return systemLanguage; }
    std::optional<std::filesystem::path> InstallerLocation() override { return folder_ / "tools"; }
    std::filesystem::path LockFile() override { return folder_ / "setup.lock"; }
    std::string ErrorObjectName() override { return errorObject; }
    std::filesystem::path TemporaryFolder() override { return folder_.Path(); }
    // Starts nothing. The call is recorded before whileRunning is invoked, so the hook can already
    // see it, and the hook acts while the bootstrapper still waits for its program. Exit codes are
    // taken from the front of the queue: with {100} the first run returns 100 and later ones
    // return 0.
    ProgramRun Run(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment,
                   const std::filesystem::path& output) override {
        started.push_back({argv, environment, output});
        if (whileRunning)
            whileRunning();
        ProgramRun run;
        run.started = true;
        run.exitCode = exitCodes.empty() ? 0 : exitCodes.front();
        if (!exitCodes.empty())
            exitCodes.erase(exitCodes.begin());
        return run;
    }
    // Gives the same version whatever the command is. A test therefore has to check the recorded
    // command itself to know that the right question was asked.
    std::optional<std::string> Capture(const std::vector<std::string>& argv) override {
        asked.push_back(argv);
        return installedVersion;
    }
    void ShowMessage(const std::string& caption, const std::string& text,
                     MessageIcon icon) override {
        messages.push_back({caption, text, icon});
    }
    // Questions have their own list so that a test can count them apart from the plain message
    // boxes. The icon is a filler, as the call brings none.
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        questions.push_back({caption, text, MessageIcon::Information});
        return answerYes;
    }

    // The defaults describe a run with nothing in its way: root, an English user on an English
    // system, and an installer version 5.0.2 that is above the 3.1 the profile asks for. A test
    // changes just what it is about.
    bool admin = true;
    uint32_t userLanguage = 1033;
    uint32_t systemLanguage = 1033;
    std::string errorObject;
    std::optional<std::string> installedVersion = std::string("5.0.2");
    std::vector<int> exitCodes;
    std::function<void()> whileRunning;
    bool answerYes = true;

    std::vector<Started> started;
    std::vector<std::vector<std::string>> asked;
    std::vector<Message> messages;
    std::vector<Message> questions;

private:
    const ScratchFolder& folder_;
};

// The usual profile. Language 1033 has no transform and 1031 has one, so the presence of
// TRANSFORMS in the installer's parameters tells which of the two was chosen.
constexpr const char* kProfile =
    "[Setup]\n"
    "database=vorla-pdf.deb\n"
    "instmsiw=instmsiw.sh\n"
    "instmsia=instmsia.sh\n"
    "msiversion=3.1\n"
    "productname=Vorla Office Vovodoz\n"
    "[Languages]\n"
    "count=2\n"
    "lang1=1033\n"
    "lang2=1031,1031.mst\n";

class SetupAppTest : public ::testing::Test {
protected:
    // Points the user's configuration folder into the scratch folder before anything runs, so that
    // settings written by an install don't end up in the real one. The variable belongs to the
    // process, and each fixture sets it anew to its own folder.
    SetupAppTest() : system(folder) {
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        folder.Write("tools/dpkg-query", "");
        folder.Write("vorla-pdf.deb", "package");
        folder.Write("instmsiw.sh", "#!/bin/sh\n");
        // The four bytes 02 00 00 00 are a number with its lowest byte first, so the setting reads
        // back as 2 in the test of the transforms.
        folder.Write(
            "1031.mst",
            "Vorla settings 1\n[Software\\Vorla PDF\\Settings]\n\"Language\"=4:02000000\n");
    }

    // The program's own path goes first, as in a real command line. It isn't quoted, and arguments
    // end at blanks, so the scratch folder's path must not contain any.
    int32_t Run(const std::string& options) {
        return RunSetup(system, (folder / "vorla-setup").string() + " " + options);
    }
    std::string Log() const { return ScratchFolder::Read(folder / "log.txt"); }
    std::string LogOption() const { return "-l*v " + (folder / "log.txt").string(); }
    // The parameters the installer was given, from the log.
    std::string Parameters() const {
        // Takes the text from the first mark up to the end of its line. An empty result means that
        // the run never came to the installer. The mark must match the logged text letter for
        // letter. In a log that was appended to, this finds the parameters of the oldest run.
        const std::string log = Log();
        const std::string mark = "   Prameters are: ";
        size_t at = log.find(mark);
        if (at == std::string::npos)
            return {};
        at += mark.size();
        return log.substr(at, log.find("\r\n", at) - at);
    }
    std::string Package() const { return (folder / "vorla-pdf.deb").string(); }

    // The folder must stay declared before the system: members are built in this order and
    // destroyed in reverse, and the system refers to the folder.
    ScratchFolder folder;
    FakeSystem system;
};

TEST_F(SetupAppTest, ProfileAndCommandLineFailuresGiveTheirMessagesAndExitCodes) {
    struct Case {
        const char* name;
        const char* profile;  // Null: no "setup.ini".
        std::string options;
        int32_t exitCode;
        const char* message;  // Null: none shown.
    };
    // A named string rather than a temporary, because the table below keeps a bare pointer to its
    // characters.
    const std::string missingVersion =
        "[Setup]\ndatabase=vorla-pdf.deb\ninstmsiw=a\ninstmsia=b\nproductname=P\n"
        "[Languages]\ncount=0\n";
    const Case cases[] = {
        {"no setup.ini", nullptr, "", 2, "Setup was unable to find the file 'setup.ini'."},
        {"no msiversion", missingVersion.c_str(), "", 13, "Invalid or incomplete profile."},
        {"a letter not allowed", kProfile, "-x", 87,
         "Invalid command line option '-x'. Please use '-?' for help."},
        {"advertising", kProfile, "-jm", 87,
         "Invalid command line option '-jm'. Please use '-?' for help."},
        {"a log option without its file", kProfile, "-l*v", 87,
         "Invalid command line option '-l*v'. Please use '-?' for help."},
        {"the package missing",
         "[Setup]\ndatabase=gone.deb\ninstmsiw=a\ninstmsia=b\n"
         "msiversion=1.0\nproductname=P\n[Languages]\ncount=0\n",
         "", 1612, "Setup was unable to find the msi package."},
        {"quiet: nothing shown", nullptr, "-qn", 2, nullptr},
        {"-qb is not quiet", nullptr, "-qb", 2, "Setup was unable to find the file 'setup.ini'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a profile must not find the one written by the case before it. Removing a
        // file that doesn't exist is no error here.
        std::filesystem::remove(folder / "setup.ini");
        if (c.profile != nullptr)
            folder.Write("setup.ini", c.profile);
        system.messages.clear();
        system.started.clear();
        // The log option stands before the option under test. Parsing stops at the first error, so
        // in the other order the log would not be known when the error has to be written to it.
        EXPECT_EQ(Run(LogOption() + " " + c.options), c.exitCode);
        if (c.message == nullptr) {
            EXPECT_TRUE(system.messages.empty());
        } else {
            // An ASSERT, since the next lines read element 0 and must not be reached with an empty
            // list.
            ASSERT_EQ(system.messages.size(), 1u);
            EXPECT_EQ(system.messages[0].text, c.message);
            EXPECT_EQ(system.messages[0].icon, MessageIcon::Error);
        }
        EXPECT_TRUE(system.started.empty());
        // Shown or not, the message is logged.
        const std::string message =
            c.message != nullptr ? c.message : "Setup was unable to find the file 'setup.ini'.";
        EXPECT_NE(Log().find("ERROR: " + message + "\r\n"), std::string::npos) << Log();
    }
    EXPECT_NE(Log().find("End: "), std::string::npos);
}

TEST_F(SetupAppTest, TheUsageTextIsShownOnlyWhenQuietModeComesAfterIt) {
    folder.Write("setup.ini", kProfile);
    const std::string usage =
        "Usage:\r\n   -? :  Shows this dialog.\r\n   -a :  Performs an administrative "
        "installation.\r\n   -q[n] : Do not show any user interface (silent mode).\r\n";
    // Quiet mode is already on when "-?" is met, so the usage text goes to the log and no box
    // appears.
    EXPECT_EQ(Run(LogOption() + " -q -?"), -2);
    EXPECT_TRUE(system.messages.empty());
    EXPECT_NE(Log().find("ERROR: " + usage), std::string::npos);

    // The parsing stops at the first error, before the -q that follows.
    EXPECT_EQ(Run("-? -q"), -2);
    // The count covers both runs of this test, as nothing was cleared: one message in total also
    // shows that the first run added none.
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, usage);
    EXPECT_EQ(system.messages[0].icon, MessageIcon::Information);
    // The plain caption, without a product name. Compare the caption once the profile has been
    // read, "The Vorla Office Vovodoz Setup".
    EXPECT_EQ(system.messages[0].caption, "Setup");
}

TEST_F(SetupAppTest, TheLogOptionIsRewrittenForTheInstallerAndTruncatesOrAppends) {
    folder.Write("setup.ini", kProfile);
    folder.Write("log.txt", "an older run\n");
    ASSERT_EQ(Run("-qn " + LogOption()), 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("an older run"), std::string::npos);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // log begins with the text, with nothing left in front of it from the older run.
    EXPECT_EQ(log.rfind("\nCodepage=", 0), 0u) << log;
    // What becomes of "-l*v file": a "+" is added, so that the installer appends to the log the
    // bootstrapper has already begun, and the file name is put in quotes. The blank at the end
    // belongs to the expected text.
    const std::string passed = "-qn -l*v+ \"" + (folder / "log.txt").string() + "\" ";
    EXPECT_NE(log.find(" CommandLine=<" + passed + ">\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Using quiet install mode\r\n"), std::string::npos);
    EXPECT_EQ(Parameters(), " SETUP_USED=1 -I \"" + Package() + "\" " + passed);
    // The installer's output goes to the same file.
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].output, folder / "log.txt");

    // With "+" the file keeps what it held.
    EXPECT_EQ(Run("-qn -l*v+ " + (folder / "log.txt").string()), 0);
    EXPECT_NE(Log().find(" CommandLine=<" + passed + ">"), std::string::npos);
    // The first "Starting: " is still at the offset it had in the earlier copy of the log, so the
    // old text was kept in place. The next check finds a later one, written by the second run.
    EXPECT_EQ(Log().find("Starting: "), log.find("Starting: "));
    EXPECT_NE(Log().rfind("Starting: "), Log().find("Starting: "));
}

TEST_F(SetupAppTest, TheProfileIsLoggedAndItsProductNameMakesTheCaption) {
    folder.Write("setup.ini", kProfile);
    // Without the package the run fails after the profile has been read. That gives a message box
    // whose caption can be checked, and a log that already holds the profile's lines.
    std::filesystem::remove(folder / "vorla-pdf.deb");
    EXPECT_EQ(Run(LogOption()), 1612);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].caption, "The Vorla Office Vovodoz Setup");
    const std::string log = Log();
    // Each element is made a std::string by hand, because the braces need one common type and the
    // first element already is a std::string.
    for (const std::string line :
         {" Open ini file: <" + (folder / "setup.ini").string() + ">\r\n",
          std::string(" GetProfileSection read Setup\r\n"),
          std::string("    Database = vorla-pdf.deb\r\n"),
          std::string("    instmsiw = instmsiw.sh\r\n"), std::string("    msiversion = 3.1\r\n"),
          std::string("    productname = Vorla Office Vovodoz\r\n"),
          std::string("    Languages = 2\r\n"), std::string("    Language = 1031,1031.mst\r\n"),
          std::string("      Transform = 1031.mst\r\n"),
          std::string("ERROR: Could not find database <vorla-pdf.deb\r\n")})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(SetupAppTest, LanguageLinesStopAtTheCountOrAtTheSectionsEnd) {
    struct Case {
        const char* languages;
        size_t read;
    };
    // The smaller of the count and the lines present wins: a count of 3 with two lines gives 2, a
    // count of 1 with two lines gives 1, and without a count no line is read.
    const Case cases[] = {{"count=3\nlang1=1033\nlang2=1031,1031.mst\n", 2},
                          {"count=1\nlang1=1033\nlang2=1031\n", 1},
                          {"lang1=1033\nlang2=1031\n", 0}};
    for (const Case& c : cases) {
        std::string profile = kProfile;
        profile = profile.substr(0, profile.find("[Languages]")) + "[Languages]\n" + c.languages;
        folder.Write("setup.ini", profile);
        // Goes through the steps of the app one by one instead of through Run, which returns an
        // exit code but not the list of languages.
        SetupAppW app(system, (folder / "vorla-setup").string());
        ASSERT_TRUE(app.Initialize());
        ASSERT_TRUE(app.ReadProfile());
        EXPECT_EQ(app.Languages().size(), c.read) << c.languages;
    }
}

TEST_F(SetupAppTest, ASectionLongerThanTheFirstBufferIsReadWhole) {
    // 600 characters of an unknown entry before the keys: cut at the first buffer's end the
    // section would lack them.
    std::string profile = "[Setup]\nnote=" + std::string(600, 'n') + "\n" +
                          std::string(kProfile).substr(std::string("[Setup]\n").size());
    folder.Write("setup.ini", profile);
    EXPECT_EQ(Run("-qn " + LogOption()), 0);
    // An unknown entry gets a warning in the log and doesn't stop the setup, which still ended
    // with 0 above.
    EXPECT_NE(Log().find("Warning: unknown entry in profile <note="), std::string::npos);
}

TEST_F(SetupAppTest, PropertiesAndOtherOptionsArePassedOnInTheirOrder) {
    folder.Write("setup.ini", kProfile);
    // "-msoreg=0" is not passed on as it stands. It turns into the property
    // REGISTER_NO_MSO_TYPES=1 and is placed before "-I", while the other arguments keep their
    // order after the package.
    ASSERT_EQ(Run("PROPERTY=value -norestart -qn -msoreg=0 " + LogOption()), 0);
    EXPECT_EQ(Parameters(), " SETUP_USED=1 REGISTER_NO_MSO_TYPES=1 -I \"" + Package() +
                                "\" PROPERTY=value -norestart -qn -l*v+ \"" +
                                (folder / "log.txt").string() + "\" ");
    ASSERT_EQ(system.started.size(), 1u);
    const Started& apt = system.started[0];
    EXPECT_EQ(apt.argv, (std::vector<std::string>{(folder / "tools/apt-get").string(), "install",
                                                  "-y", Package()}));
    // The properties reach the package's scripts through the environment.
    EXPECT_EQ(apt.environment,
              (std::vector<std::string>{"SETUP_USED=1", "REGISTER_NO_MSO_TYPES=1", "PROPERTY=value",
                                        "DEBIAN_FRONTEND=noninteractive"}));

    // -qb goes on to the installer, which asks nothing, but leaves the bootstrapper its boxes.
    system.started.clear();
    ASSERT_EQ(Run("-qb PROPERTY=value " + LogOption()), 0);
    EXPECT_EQ(Parameters(), " SETUP_USED=1 -I \"" + Package() + "\" -qb PROPERTY=value -l*v+ \"" +
                                (folder / "log.txt").string() + "\" ");
    EXPECT_EQ(Log().find(" Using quiet install mode"), std::string::npos);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].argv[2], "-y");

    // Names that would steer the loader or the package tools running as root are refused by
    // the installer, with the code for a command line it cannot take.
    for (const char* property : {"LD_PRELOAD=/tmp/x.so", "PATH=/tmp", "lower=1", "APT_CONFIG=x"}) {
        // Cleared for each property, so that the empty list below proves that this very refusal
        // came before any tool was started.
        system.started.clear();
        EXPECT_EQ(Run(std::string("-qn ") + property + " " + LogOption()), 1639) << property;
        EXPECT_TRUE(system.started.empty());
        EXPECT_NE(Log().find(std::string("installer: cannot take <") + property + ">"),
                  std::string::npos);
    }
}

TEST_F(SetupAppTest, TheInstallerVersionDecidesOnTheUpdate) {
    folder.Write("setup.ini", kProfile);
    struct Case {
        const char* name;
        std::string version;
        bool admin;
        std::string options;
        int32_t exitCode;
        size_t updates;  // Runs of the update program.
        const char* log;
    };
    // The profile asks for 3.1, so 3.1.4000 passes while 2.0.2600 and 2.6.1 don't. In the log the
    // build number is padded with blanks to four columns: 1 becomes "   1", while 2600 already
    // fills them.
    const Case cases[] = {
        {"new enough", "3.1.4000", true, "-qn", 0, 0,
         " Found MSI version <3.1.4000>, no update needed\r\n"},
        {"too old, quiet", "2.0.2600", true, "-qn", 0, 1,
         "Warning: Old MSI version found <2.0.2600>, update needed!\r\n"},
        {"too old, not root", "2.0.2600", false, "-qn", 8344, 0,
         "Error: need admin rights to update/install MSI!\r\n"},
        {"build in four columns", "2.6.1", true, "-qn", 0, 1,
         "Warning: Old MSI version found <2.6.   1>, update needed!\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.installedVersion = c.version;
        system.admin = c.admin;
        system.started.clear();
        system.messages.clear();
        EXPECT_EQ(Run(c.options + " " + LogOption()), c.exitCode);
        EXPECT_NE(Log().find(" Looking for installed MSI with version >= 3.1\r\n"),
                  std::string::npos);
        EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
        // A successful run starts the installer once, after the update program if there was one:
        // the quiet update gives 1 + 1 = 2 programs, the refused one 0 + 0. The update therefore
        // comes first, at element 0.
        ASSERT_EQ(system.started.size(), c.updates + (c.exitCode == 0 ? 1 : 0));
        if (c.updates == 1) {
            EXPECT_EQ(system.started[0].argv,
                      (std::vector<std::string>{(folder / "instmsiw.sh").string(),
                                                "-c:msiinst -delayreboot", "-q"}));
        }
        if (c.exitCode == 8344) {
            ASSERT_EQ(system.messages.size(), 0u);  // Quiet.
        }
    }
    // The version is asked of the installer's folder.
    ASSERT_FALSE(system.asked.empty());
    EXPECT_EQ(system.asked[0], (std::vector<std::string>{(folder / "tools/dpkg-query").string(),
                                                         "-W", "-f=${Version}", "apt"}));

    // Not quiet: the user is asked first; No ends with 1602, "Setup was cancelled".
    system.installedVersion = "2.0.2600";
    system.answerYes = false;
    system.messages.clear();
    system.started.clear();
    EXPECT_EQ(Run(LogOption()), 1602);
    // The list was not cleared after the loop, so a single question also shows that the quiet
    // cases above asked none.
    ASSERT_EQ(system.questions.size(), 1u);
    EXPECT_EQ(system.questions[0].text,
              "This package requires a newer version of the Windows Installer. \r\nDo you want "
              "to update the version of the Windows Installer on your system?");
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "Setup was cancelled");
    EXPECT_TRUE(system.started.empty());

    // Not root and not quiet: the message for 8344.
    system.admin = false;
    system.messages.clear();
    // The answer is still No from the run before, yet the result is 8344 and not 1602: the rights
    // are checked before the user is asked.
    EXPECT_EQ(Run(""), 8344);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text,
              "Administrator privileges are required for upgrading the Windows Installer.");
}

TEST_F(SetupAppTest, TheLanguageChoosesTheTransform) {
    folder.Write("setup.ini", kProfile);
    const std::string transform = " TRANSFORMS=\"" + (folder / "1031.mst").string() + "\"";
    struct Case {
        const char* name;
        std::string options;
        uint32_t user;
        uint32_t machine;
        bool transformed;
        const char* log;
    };
    // The order of the choice is -lang, the user's language, then the system's. User language 2055
    // has no entry of its own, but its low ten bits are 7, as are those of 1031 (2048 + 7 and 1024
    // + 7), so both have the same primary language. When nothing matches, the profile's default
    // applies, which here has no transform.
    const Case cases[] = {
        {"the user's language", "", 1031, 1033, true, "Info: Found user default language.\r\n"},
        {"quiet: the package's own", "-qn", 1031, 1033, false, nullptr},
        {"-lang wins", "-lang 1033", 1031, 1031, false,
         "Info: Found language chosen with parameter -lang.\r\n"},
        {"the user's primary language", "", 2055, 1033, true,
         "Info: Found user default primary language.\r\n"},
        {"the system's language", "", 1036, 1031, true, "Info: Found system default language.\r\n"},
        {"-lang of no entry", "-lang 1036", 1040, 1040, false,
         "Warning: Language chosen with parameter -lang not found.\r\nInfo: Use default "
         "language from ini file.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.userLanguage = c.user;
        system.systemLanguage = c.machine;
        system.started.clear();
        ASSERT_EQ(Run(c.options + " " + LogOption()), 0);
        EXPECT_EQ(Parameters().find(transform) != std::string::npos, c.transformed) << Parameters();
        // A null log text marks the quiet case, for which none of the lines about languages are
        // looked up.
        if (c.log != nullptr) {
            EXPECT_NE(Log().find("    Info: found Language: English (USA)\r\n    Info: found "
                                 "Language: German (Germany)\r\n"),
                      std::string::npos);
            EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
        }
    }
    // The transform sets the user's settings after the install: German.
    system.userLanguage = 1031;
    ASSERT_EQ(Run(""), 0);
    uint32_t language = 0;
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings",
                                    u"Language", language));
    EXPECT_EQ(language, 2u);
    std::u16string installed;
    EXPECT_TRUE(
        Registry::ReadString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings", u"", installed));
    EXPECT_EQ(installed, u"/usr/lib/vorla-pdf");

    // A missing transform: 2 with its name.
    std::filesystem::remove(folder / "1031.mst");
    system.messages.clear();
    EXPECT_EQ(Run(""), 2);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "Setup was unable to find the file '1031.mst'.");
}

TEST_F(SetupAppTest, PatchesBesideThePackageGoWithItUnlessTheInstallIsAdministrative) {
    folder.Write("setup.ini", kProfile);
    // Written out of alphabetical order, so that the sorted list below can't come about by the
    // order of creation. The text file must be left out, and so must the package itself, although
    // it ends in ".deb" too.
    for (const char* patch : {"c.deb", "a.deb", "b.deb"})
        folder.Write(patch, "patch");
    folder.Write("notes.txt", "");
    ASSERT_EQ(Run("-qn " + LogOption()), 0);
    // The installer's parameter is one quoted text with semicolons between the paths. For apt-get
    // the same patches become separate arguments after the package.
    const std::string list = "\"" + (folder / "a.deb").string() + ";" +
                             (folder / "b.deb").string() + ";" + (folder / "c.deb").string() + "\"";
    EXPECT_NE(Parameters().find("-I \"" + Package() + "\" -update " + list + " -qn"),
              std::string::npos)
        << Parameters();
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].argv,
              (std::vector<std::string>{(folder / "tools/apt-get").string(), "install", "-y",
                                        Package(), (folder / "a.deb").string(),
                                        (folder / "b.deb").string(), (folder / "c.deb").string()}));

    // -a unpacks the package into TARGETDIR and looks for no patches.
    system.started.clear();
    // The three patches are still in the folder, so it is "-a" that keeps "-update" out of the
    // parameters.
    ASSERT_EQ(Run("-a -qn TARGETDIR=" + (folder / "unpacked").string() + " " + LogOption()), 0);
    EXPECT_EQ(Parameters().find("-update"), std::string::npos);
    EXPECT_NE(Parameters().find(" SETUP_USED=1 -A \"" + Package() + "\""), std::string::npos);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].argv,
              (std::vector<std::string>{(folder / "tools/dpkg-deb").string(), "-x", Package(),
                                        (folder / "unpacked").string()}));
}

TEST_F(SetupAppTest, TheInstallersExitCodeIsTheExitCodeWithoutAMessage) {
    folder.Write("setup.ini", kProfile);
    struct Case {
        const char* name;
        bool admin;
        int toolExit;
        int32_t exitCode;
    };
    // A code of apt-get passes through unchanged. Codes 126 and 127 are those pkexec uses for a
    // dismissed and for a failed authorization, and they are translated to 1602 and 1603.
    const Case cases[] = {{"apt-get fails", true, 100, 100},
                          {"password prompt dismissed", false, 126, 1602},
                          {"password prompt failed", false, 127, 1603}};
    system.installedVersion = "3.1.4000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.admin = c.admin;
        // The one queued code must reach the installer's run. The version set above is new enough,
        // so no update program runs first and takes it.
        system.exitCodes = {c.toolExit};
        system.messages.clear();
        system.started.clear();
        EXPECT_EQ(Run(LogOption()), c.exitCode);
        EXPECT_TRUE(system.messages.empty());
        EXPECT_NE(Log().find("Warning: msiexec returned " + std::to_string(c.exitCode) + ".\r\n"),
                  std::string::npos);
        ASSERT_EQ(system.started.size(), 1u);
        if (!c.admin) {
            // pkexec, and the properties through env, as pkexec clears the environment.
            EXPECT_EQ(system.started[0].argv,
                      (std::vector<std::string>{(folder / "tools/pkexec").string(), "/usr/bin/env",
                                                "SETUP_USED=1", (folder / "tools/apt-get").string(),
                                                "install", Package()}));
        }
    }
}

TEST_F(SetupAppTest, ASecondBootstrapperStopsUnlessToldToIgnoreIt) {
    folder.Write("setup.ini", kProfile);
    // A lock of flock belongs to the opened file, not to the process. The bootstrapper opens the
    // file again, so it meets this lock although both are in the same process.
    int held = ::open((folder / "setup.lock").c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Run(LogOption()), 1618);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "There is already a setup process running.");
    EXPECT_NE(Log().find("ERROR: There's already a setup running!\r\n"), std::string::npos);
    EXPECT_TRUE(system.started.empty());

    EXPECT_EQ(Run("-qn -ignore_running " + LogOption()), 0);
    EXPECT_NE(Log().find("Ignoring already running MSI instance!\r\n"), std::string::npos);
    ::close(held);

    // Closing the descriptor has released the lock, so the same setup now gets through without
    // being told to ignore anything.
    EXPECT_EQ(Run("-qn " + LogOption()), 0);
    EXPECT_NE(Log().find(" No running Setup found\r\n"), std::string::npos);
}

TEST_F(SetupAppTest, AValueLeftInTheSharedErrorObjectIsTheExitCode) {
    folder.Write("setup.ini", kProfile);
    system.whileRunning = [&] {
        // As a package script would: the object the bootstrapper made.
        int fd = ::shm_open(system.errorObject.c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        const int32_t value = 3010;
        ASSERT_EQ(::pwrite(fd, &value, sizeof value, 0), static_cast<ssize_t>(sizeof value));
        ::close(fd);
    };
    // The fake program itself returns 0, so 3010 can have come from nowhere but the shared object.
    EXPECT_EQ(Run("-qn"), 3010);
    // Gone with the bootstrapper, so that the next one starts from 0.
    EXPECT_LT(::shm_open(system.errorObject.c_str(), O_RDWR, 0), 0);
}

TEST(SetupAppParts, ArgumentsEntriesAndNewlines) {
    struct Argument {
        std::string text;
        bool strip;
        std::vector<std::string> tokens;
    };
    const Argument arguments[] = {
        {"  a\tb  ", false, {"a", "b"}},
        {"-l*v \"my log.txt\" x", false, {"-l*v", "\"my log.txt\"", "x"}},
        {"\"my log.txt\" x", true, {"my log.txt", "x"}},
        {"", false, {}},
    };
    for (const Argument& a : arguments) {
        std::vector<std::string> tokens;
        size_t position = 0;
        // Each call moves position past the argument it returns, and an empty optional ends the
        // loop. Quotes hold "my log.txt" together in both modes, and strip decides whether they
        // stay in the result.
        while (std::optional<std::string> token =
                   SetupAppW::GetNextArgument(a.text, position, a.strip))
            tokens.push_back(*token);
        EXPECT_EQ(tokens, a.tokens) << a.text;
    }
    struct Entry {
        std::string line, key, value;
    };
    // Blanks, tabs and repeated "=" between key and value are dropped, and a line without "=" is a
    // key with an empty value.
    for (const Entry& e :
         {Entry{"database=product.deb", "database", "product.deb"},
          Entry{"msiversion = 3.1", "msiversion", "3.1"},
          Entry{"lang2\t==1031,1031.mst", "lang2", "1031,1031.mst"}, Entry{"count", "count", ""}}) {
        std::string key, value;
        SetupAppW::SplitEntry(e.line, key, value);
        EXPECT_EQ(key, e.key);
        EXPECT_EQ(value, e.value);
    }
    // The input holds a backslash followed by the letter n, as typed in a profile, and each such
    // pair becomes a carriage return and a line feed.
    EXPECT_EQ(SetupAppW::ConvertNewlines("a\\nb\\n"), "a\r\nb\r\n");
    // Quotes may also begin inside an argument: TRANSFORMS="t s" stays one argument and loses its
    // quotes.
    EXPECT_EQ(
        SplitCommandLine(" SETUP_USED=1 -I \"/a b/p.deb\" -update \"x;y\" TRANSFORMS=\"t s\""),
        (std::vector<std::string>{"SETUP_USED=1", "-I", "/a b/p.deb", "-update", "x;y",
                                  "TRANSFORMS=t s"}));
    // The part from the dot on is cut off first, which leaves "de_DE" to be looked up. "es" has an
    // entry without a territory, and "C" matches none and falls back to 1033.
    EXPECT_EQ(LanguageIdOfLocale("de_DE.UTF-8"), 1031u);
    EXPECT_EQ(LanguageIdOfLocale("de_CH.UTF-8"), 2055u);
    EXPECT_EQ(LanguageIdOfLocale("es"), 1034u);
    EXPECT_EQ(LanguageIdOfLocale("C.UTF-8"), 1033u);
}

}  // namespace
}  // namespace Setup
