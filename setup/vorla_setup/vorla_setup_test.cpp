// vorla-setup as a user runs it: a setup folder with the program, "setup.ini" and packages made
// with dpkg-deb. The installer's folder holds an apt-get that hands the package files to the
// real dpkg, installing into a private root, so that the machine's own packages stay untouched.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/registry/registry.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Core::Testing::ScratchFolder;

// Each test gets a new fixture object from gtest, and with it a scratch folder holding the
// program, an installer folder and an empty package database. The tests add the profile and
// packages they need, then start the program through Setup().
class VorlaSetupTest : public ::testing::Test {
protected:
    VorlaSetupTest() {
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(setupFolder());
        std::filesystem::copy_file(VORLA_SETUP, setupFolder() / "vorla-setup");
        // dpkg keeps its database below the root it is given, so these folders and the status file
        // must exist before the first install. An empty status file means that no package is
        // installed yet.
        std::filesystem::create_directories(folder / "root/var/lib/dpkg/info");
        std::filesystem::create_directories(folder / "root/var/lib/dpkg/updates");
        folder.Write("root/var/lib/dpkg/status", "");
        // The stand-in for apt-get: "install [-y] FILE..." → dpkg -i into the root.
        std::filesystem::path apt = folder.Write(
            "tools/apt-get", "#!/bin/sh\nshift\n[ \"$1\" = -y ] && shift\nexec dpkg --root='" +
                                 (folder / "root").string() +
                                 "' --force-script-chrootless --force-not-root -i \"$@\"\n");
        // The script has to be executable to be started by its path. Given "install -y a.deb
        // b.deb" it drops the first two words and runs dpkg with "-i a.deb b.deb"; exec makes
        // dpkg's exit status its own.
        std::filesystem::permissions(apt, std::filesystem::perms::owner_all);
        // InstallerLocation names a single folder, so the real dpkg-deb is linked in beside the
        // apt-get script.
        std::filesystem::create_symlink("/usr/bin/dpkg-deb", folder / "tools/dpkg-deb");
        Registry::WriteString(HKEY_LOCAL_MACHINE,
                              u"Software\\Microsoft\\Windows\\CurrentVersion\\Installer",
                              u"InstallerLocation",
                              std::u16string(u"") + std::u16string((folder / "tools").u16string()));
    }

    std::filesystem::path setupFolder() const { return folder / "setup"; }

    // Runs the program in the setup folder without a display; its exit status and what it
    // wrote to both outputs.
    Platform::ProgramResult Setup(const std::vector<std::string>& options) {
        // env removes DISPLAY and changes to the setup folder, so "./vorla-setup" and a relative
        // name such as "log.txt" resolve there. The last word becomes the shell's $0 and the
        // options added below become "$@", which keeps an option with blanks in one piece. With
        // exec, the status that comes back is the program's own.
        std::vector<std::string> argv = {"env",
                                         "-u",
                                         "DISPLAY",
                                         "-C",
                                         setupFolder().string(),
                                         "sh",
                                         "-c",
                                         "exec ./vorla-setup \"$@\" 2>&1",
                                         "vorla-setup"};
        argv.insert(argv.end(), options.begin(), options.end());
        return Platform::RunProgram(argv, {std::chrono::seconds(60)});
    }

    // A package of one file in /usr/lib/vorla-pdf made with dpkg-deb; its postinst records the
    // properties it was given.
    void MakePackage(const std::string& name, const std::string& depends) {
        const std::filesystem::path tree = folder / ("tree-" + name);
        folder.Write("tree-" + name + "/DEBIAN/control",
                     "Package: " + name +
                         "\nVersion: 1.0\nArchitecture: all\nMaintainer: Vorla "
                         "<setup@example.org>\n" +
                         (depends.empty() ? "" : "Depends: " + depends + "\n") +
                         "Description: setup test package\n");
        // The script runs outside a chroot because of --force-script-chrootless, so it must put
        // $DPKG_ROOT in front of the path to write into the private root. For "vorla-pdf" the
        // result is "vorla-pdf.properties" at the top of that root.
        std::filesystem::path postinst =
            folder.Write("tree-" + name + "/DEBIAN/postinst",
                         "#!/bin/sh\necho \"SETUP_USED=$SETUP_USED PROPERTY=$PROPERTY\" > "
                         "\"$DPKG_ROOT/" +
                             name + ".properties\"\n");
        // dpkg-deb takes maintainer scripts of mode 0755 and the control folder's 0755 only.
        std::filesystem::permissions(postinst, static_cast<std::filesystem::perms>(0755));
        std::filesystem::permissions(tree / "DEBIAN", static_cast<std::filesystem::perms>(0755));
        folder.Write("tree-" + name + "/usr/lib/vorla-pdf/" + name + ".txt", name + "\n");
        // The shell receives the tree as $0 and the package as $1, so neither path needs quoting.
        // Standard error is joined to the output to show dpkg-deb's complaint when the build
        // fails.
        Platform::ProgramResult built = Platform::RunProgram(
            {"sh", "-c", "exec dpkg-deb --root-owner-group --build \"$0\" \"$1\" 2>&1",
             tree.string(), (setupFolder() / (name + ".deb")).string()});
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_EQ(built.exitCode, 0) << built.output;
    }

    // The database entry must match the name given to MakePackage, with ".deb" added. The update
    // script it names is not created by these tests.
    void WriteProfile() {
        folder.Write("setup/setup.ini",
                     "[Setup]\ndatabase=vorla-pdf.deb\ninstmsiw=update-installer.sh\n"
                     "instmsia=update-installer.sh\nmsiversion=1.0\nproductname=Vorla PDF\n"
                     "[Languages]\ncount=1\nlang1=1033\n");
    }

    ScratchFolder folder;
};

// No profile is written here, so a run that gets as far as "setup.ini" ends with 2. The "-x" and
// "-?" cases end with 87 and 254 instead, which shows that the options are judged before the
// profile is needed.
TEST_F(VorlaSetupTest, FailuresReachStandardErrorAndTheExitStatus) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int status;
        const char* output;
    };
    // The expected usage text has real line ends, while the text table stores a backslash and an
    // n, so this case also covers their conversion.
    const Case cases[] = {
        {"no setup.ini", {}, 2, "Setup: Setup was unable to find the file 'setup.ini'.\n"},
        {"a letter not allowed",
         {"-x"},
         87,
         "Setup: Invalid command line option '-x'. Please use '-?' for help.\n"},
        {"the usage text",
         {"-?"},
         254,
         "Setup: Usage:\n   -? :  Shows this dialog.\n   -a :  Performs an administrative "
         "installation.\n   -q[n] : Do not show any user interface (silent mode).\n"},
        {"quiet", {"-qn"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ProgramResult result = Setup(c.options);
        EXPECT_EQ(result.exitCode, c.status);
        // Only the beginning is compared, and an empty expectation would match any output. The
        // quiet case therefore needs the separate check below.
        EXPECT_EQ(result.output.substr(0, std::string(c.output).size()), c.output) << result.output;
        if (std::string(c.output).empty())
            EXPECT_EQ(result.output, "");
    }
}

TEST_F(VorlaSetupTest, ASecondSetupStopsWhileOneRuns) {
    WriteProfile();
    MakePackage("vorla-pdf", "");
    // The lock a running setup holds, system-wide.
    int held = ::open("/run/lock/vorla-setup.lock", O_RDONLY | O_CREAT, 0644);
    // Opening the file for reading is enough for flock, and O_CREAT covers a machine where no
    // setup has run yet.
    ASSERT_GE(held, 0);
    // Without LOCK_NB this waits for a setup that really is running on the machine. The lock
    // belongs to this open file, so it conflicts with the program's own opening of the same path
    // until the descriptor is closed after the run.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Platform::ProgramResult second = Setup({});
    ::close(held);
    // 1618 does not fit an exit status: 255, with the code beside the message.
    EXPECT_EQ(second.exitCode, 255);
    // The first line is the message box text for 1618, the second is what main() writes for codes
    // above 253.
    EXPECT_EQ(second.output,
              "Setup: There is already a setup process running.\nvorla-setup: exit code 1618\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "root/usr/lib/vorla-pdf/vorla-pdf.txt"));
}

TEST_F(VorlaSetupTest, ASetupFolderInstallsThePackageWithItsPatchAndLogsBoth) {
    WriteProfile();
    MakePackage("vorla-pdf", "");
    MakePackage("vorla-pdf-fix1", "vorla-pdf");
    // Content from an earlier run, there to show that the bootstrapper starts the log anew.
    folder.Write("setup/log.txt", "an older log\n");
    // "-l*v" and its file name are two arguments here and one logged option later.
    // "-ignore_running" keeps the result independent of a lock held elsewhere on the machine.
    Platform::ProgramResult result =
        Setup({"-qn", "-l*v", "log.txt", "-ignore_running", "PROPERTY=given"});
    ASSERT_EQ(result.exitCode, 0) << result.output << ScratchFolder::Read(folder / "setup/log.txt");

    for (const char* name : {"vorla-pdf", "vorla-pdf-fix1"}) {
        const std::string package = name;
        EXPECT_EQ(ScratchFolder::Read(folder / ("root/usr/lib/vorla-pdf/" + package + ".txt")),
                  package + "\n");
        // The postinst reads both values from its environment, so this shows that they pass from
        // the command line through apt-get and dpkg to the script of the package and of the patch.
        EXPECT_EQ(ScratchFolder::Read(folder / ("root/" + package + ".properties")),
                  "SETUP_USED=1 PROPERTY=given\n");
    }
    // --admindir directs the query to the private root's database. No shell is involved, so the
    // ${...} fields reach dpkg-query unexpanded.
    Platform::ProgramResult status =
        Platform::RunProgram({"dpkg-query", "--admindir=" + (folder / "root/var/lib/dpkg").string(),
                              "-W", "-f=${Package} ${Status}\n"});
    EXPECT_EQ(status.output,
              "vorla-pdf install ok installed\nvorla-pdf-fix1 install ok installed\n");

    const std::string log = ScratchFolder::Read(folder / "setup/log.txt");
    EXPECT_EQ(log.find("an older log"), std::string::npos);
    const std::string setup = (setupFolder() / "vorla-setup").string();
    const std::string package = (setupFolder() / "vorla-pdf.deb").string();
    const std::string patch = (setupFolder() / "vorla-pdf-fix1.deb").string();
    // Log lines in the order they must appear. The options come back changed: "-l*v" gains a "+",
    // the file name gains quotes, and "-ignore_running" is used up by the bootstrapper. Entries
    // cut short leave out what differs between runs, such as the version found.
    std::vector<std::string> lines = {
        "Starting: " + setup + "\r\n",
        " CommandLine=<-qn -l*v+ \"log.txt\" PROPERTY=given >\r\n",
        "Ignoring already running MSI instance!\r\n",
        "    Database = vorla-pdf.deb\r\n",
        " Found MSI version <",
        "   Prameters are:  SETUP_USED=1 -I \"" + package + "\" -update \"" + patch +
            "\" -qn -l*v+ \"log.txt\" PROPERTY=given \r\n",
        // dpkg's own output, appended by the installer between the bootstrapper's lines.
        "Unpacking vorla-pdf (1.0)",
        "Setting up vorla-pdf-fix1 (1.0)",
        " Installation completed successfully.\r\n",
        "End: ",
    };
    // Each search starts at the previous match, which enforces the order. A missing line leaves
    // the position alone, so the lines after it are still checked.
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        if (found != std::string::npos)
            at = found;
    }
    // The installing user's installation folder.
    std::u16string installed;
    EXPECT_TRUE(
        Registry::ReadString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings", u"", installed));
    // The path as the package names it, without the private root in front.
    EXPECT_EQ(installed, u"/usr/lib/vorla-pdf");
}

TEST_F(VorlaSetupTest, AnAdministrativeInstallUnpacksIntoTheTargetFolder) {
    WriteProfile();
    MakePackage("vorla-pdf", "");
    // The patch lies beside the package just as in the normal install, so its absence from the
    // target below shows that it was passed over, not that it was missing.
    MakePackage("vorla-pdf-fix1", "vorla-pdf");
    const std::filesystem::path target = folder / "unpacked";
    Platform::ProgramResult result =
        Setup({"-a", "-qn", "-ignore_running", "TARGETDIR=" + target.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ScratchFolder::Read(target / "usr/lib/vorla-pdf/vorla-pdf.txt"), "vorla-pdf\n");
    // No patches with an administrative install.
    EXPECT_FALSE(std::filesystem::exists(target / "usr/lib/vorla-pdf/vorla-pdf-fix1.txt"));
    // The package was unpacked into the target and not installed, so the private root stays empty
    // of it.
    EXPECT_FALSE(std::filesystem::exists(folder / "root/usr/lib/vorla-pdf/vorla-pdf.txt"));
}

}  // namespace
