/*
 * Runs the association code against the real desktop tools (xdg-mime, gio, desktop-file-validate)
 * inside a scratch folder. The fixture points the home, configuration and data folders there, so
 * entries, icons and the user's list are written to and read from that folder. Tests then compare
 * three views: what the class reports, what the tools answer, and what the files contain. The
 * tools must be installed for the tests to pass.
 */
#include "common/file_association/file_association.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/file_association/desktop_entry.h"
#include "common/file_association/mime_apps_list.h"
#include "common/registry/registry.h"
#include "common/strings/native_path.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using Platform::RunProgram;

const std::u16string kSettings = u"Software\\Vorla Office Vovodoz\\Settings";

class FileAssociationTest : public ::testing::Test {
protected:
    // Runs after association_ has been built, which is fine because that object keeps only its
    // three strings and looks the folders up on each call.
    FileAssociationTest() {
        environment_.Set("HOME", scratch_.Path().string());
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        environment_.Set("XDG_DATA_HOME", (scratch_ / "data").string());
        // With a desktop named here, lookups would also consult lists prefixed with its name, such
        // as "gnome-mimeapps.list", and answers could vary with the session that runs the tests.
        environment_.Set("XDG_CURRENT_DESKTOP", std::nullopt);
        environment_.Set("XDG_MENU_PREFIX", std::nullopt);
    }

    // An executable file, so that the desktop's tools take entries that start it as real.
    fs::path Program(const std::string& relative) {
        const fs::path path = scratch_.Write(relative, "#!/bin/sh\nexit 0\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Installs a rival PDF handler with a program file that exists, but neither refreshes the
    // databases nor makes it the default. Tests that need it as the default follow up with
    // "xdg-mime default".
    void OtherHandler(const std::string& id) {
        const fs::path program = Program("bin/" + id + ".bin");
        scratch_.Write("data/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id +
                                                      "\nExec=" + program.string() +
                                                      " %f\nMimeType=application/pdf;\n");
    }

    // Asks the desktop's own tool rather than CurrentHandler, so the class is not checked against
    // itself. The tool's final newline is stripped for comparison.
    std::string QueryDefault(const std::string& type = "application/pdf") {
        std::string out = RunProgram({"xdg-mime", "query", "default", type}).output;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    // Reads the user's list alone. An empty result means no choice was made, even when the desktop
    // would still find a default handler through its entries.
    std::string UserLine() {
        return Platform::MimeAppsList(scratch_ / "config/mimeapps.list")
            .First(Platform::MimeAppsList::kDefaults, "application/pdf");
    }

    std::u16string Previous(const char16_t* name = u"previous association") {
        // The marker separates a value that was never stored from one stored as an empty string,
        // since a missing value leaves the variable as it was.
        std::u16string value = u"(none)";
        Registry::ReadString(HKEY_CURRENT_USER, kSettings, name, value);
        return value;
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    FileAssociation association_{u"Vorla PDF", u"vorla-pdf.desktop", kSettings};
};

TEST_F(FileAssociationTest, RegisterInstallsAValidEntryAndTheZadType) {
    // Spaces and double quotes in the folder exercise both the quoting of the Exec argument and
    // the escaping of the value.
    const fs::path folder = scratch_ / "My \"Apps\" here";
    Program("My \"Apps\" here/vorla-pdf");
    association_.Register(StringHelpers::FromNativePath(folder) + u"/");

    const fs::path entry = scratch_ / "data/applications/vorla-pdf.desktop";
    ASSERT_TRUE(fs::exists(entry));
    // The path is passed as "$0" rather than pasted into the script, so the shell does not
    // interpret its characters. Standard error is joined to the output, so the empty-output check
    // below covers warnings on either stream.
    const Platform::ProgramResult validated =
        RunProgram({"sh", "-c", "desktop-file-validate \"$0\" 2>&1", entry.string()});
    EXPECT_EQ(validated.exitCode, 0) << validated.output;
    EXPECT_EQ(validated.output, "");
    auto exec = Platform::DesktopEntry::ReadKey(entry, "Exec");
    ASSERT_TRUE(exec.has_value());
    // Reading the key and splitting it must undo exactly what Register applied: one argument with
    // the quotes and spaces intact, then "%f".
    EXPECT_EQ(Platform::DesktopEntry::SplitExec(*exec),
              (std::vector<std::string>{(folder / "vorla-pdf").string(), "%f"}));
    EXPECT_EQ(Platform::DesktopEntry::ReadKey(entry, "StartupWMClass"), "Vorla PDF");

    const fs::path zad = scratch_.Write("x.zad", "ZAD");
    // A new process reads the rebuilt MIME database, which shows that the package was both written
    // and compiled.
    const Platform::ProgramResult info =
        RunProgram({"gio", "info", "-a", "standard::content-type", zad.string()});
    EXPECT_NE(info.output.find("standard::content-type: application/x-zad"), std::string::npos)
        << info.output;
    EXPECT_TRUE(fs::exists(scratch_ / "data/icons/hicolor/scalable/apps/vorla-pdf.svg"));
    // Registering makes the program a handler, not the user's choice.
    EXPECT_EQ(UserLine(), "");
    // This cache is produced by update-desktop-database from the MimeType line, so finding the id
    // here shows the tool ran after the entry was written.
    EXPECT_NE(ScratchFolder::Read(scratch_ / "data/applications/mimeinfo.cache")
                  .find("application/pdf=vorla-pdf.desktop;"),
              std::string::npos);

    association_.Unregister();
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(scratch_ / "data/mime/packages/vorla-pdf.xml"));
    // The file itself is still there; only its type has gone, because Unregister rebuilt the
    // database without the package.
    const Platform::ProgramResult after =
        RunProgram({"gio", "info", "-a", "standard::content-type", zad.string()});
    EXPECT_EQ(after.output.find("application/x-zad"), std::string::npos) << after.output;
}

TEST_F(FileAssociationTest, TakesTheTypesAndGivesThemBack) {
    Program("bin/vorla-pdf");
    association_.Register(StringHelpers::FromNativePath(scratch_ / "bin/"));
    OtherHandler("other.desktop");
    // Gives the user an explicit PDF choice, so that SetAsDefault has a handler to remember.
    ASSERT_EQ(RunProgram({"xdg-mime", "default", "other.desktop", "application/pdf"}).exitCode, 0);
    ASSERT_EQ(QueryDefault(), "other.desktop");
    EXPECT_FALSE(association_.IsRegistered());

    association_.SetAsDefault();
    EXPECT_EQ(QueryDefault(), "vorla-pdf.desktop");
    EXPECT_EQ(QueryDefault("application/x-zad"), "vorla-pdf.desktop");
    EXPECT_TRUE(association_.IsRegistered());
    EXPECT_EQ(Previous(), u"other.desktop");
    // The program, as the only handler of ZAD documents, was their handler already: nothing is
    // remembered for them.
    EXPECT_EQ(Previous(u"previous association zad"), u"(none)");

    association_.SetAsDefault();  // Finds itself current: the first remembered id stays.
    EXPECT_EQ(Previous(), u"other.desktop");

    association_.RestorePrevious();
    EXPECT_EQ(QueryDefault(), "other.desktop");
    EXPECT_EQ(UserLine(), "other.desktop");
    // Nothing was remembered for ZAD, so restoring removes its line instead of writing an id.
    EXPECT_EQ(Platform::MimeAppsList(scratch_ / "config/mimeapps.list")
                  .First(Platform::MimeAppsList::kDefaults, "application/x-zad"),
              "");
    EXPECT_EQ(Previous(), u"other.desktop");  // What was remembered stays.

    // Another program took the type since: restoring changes nothing.
    association_.SetAsDefault();
    OtherHandler("third.desktop");
    // The choice is made outside the class, so IsRegistered is false and RestorePrevious returns
    // before touching the list. Without that check PDF would go back to "other.desktop".
    ASSERT_EQ(RunProgram({"xdg-mime", "default", "third.desktop", "application/pdf"}).exitCode, 0);
    association_.RestorePrevious();
    EXPECT_EQ(QueryDefault(), "third.desktop");
}

// Make Default from a build folder: nothing installed the entry the user's choice names, so the
// program writes its own first, and the desktop's tools then find the program as the default;
// an installed entry is used as it is; a data folder that cannot be written is reported.
TEST_F(FileAssociationTest, AProgramWithoutAnInstalledEntryWritesItsOwn) {
    // The system folders are replaced by an empty one, so a copy of the program installed on the
    // machine cannot satisfy HasDesktopEntry.
    environment_.Set("XDG_DATA_DIRS", (scratch_ / "system").string());
    fs::create_directories(scratch_ / "system");
    const fs::path program = Program("build/app/vorla-pdf");
    // Has no final slash, unlike the folders in the other tests, so this also covers the slash
    // that Register adds.
    const std::u16string folder = StringHelpers::FromNativePath(program.parent_path());
    const fs::path entry = scratch_ / "data/applications/vorla-pdf.desktop";
    EXPECT_FALSE(association_.HasDesktopEntry());
    ASSERT_TRUE(association_.EnsureDesktopEntry(folder));
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(Platform::DesktopEntry::SplitExec(*Platform::DesktopEntry::ReadKey(entry, "Exec")),
              (std::vector<std::string>{program.string(), "%f"}));
    association_.SetAsDefault();
    const std::string shown = RunProgram({"gio", "mime", "application/pdf"}).output;
    // The first line of the output names the default. Only its end is compared, as the words
    // before it depend on the language.
    EXPECT_EQ(shown.substr(0, shown.find('\n')).ends_with(": vorla-pdf.desktop"), true) << shown;

    // Installed with the package: that entry is the one, nothing of the user's is written.
    association_.Unregister();
    ASSERT_FALSE(fs::exists(entry));
    // The entry now lies in a system folder, so EnsureDesktopEntry finds it at its first look and
    // Register is not called.
    scratch_.Write("system/applications/vorla-pdf.desktop",
                   "[Desktop Entry]\nType=Application\nName=Vorla PDF\nExec=" + program.string() +
                       " %f\nMimeType=application/pdf;\n");
    EXPECT_TRUE(association_.EnsureDesktopEntry(folder));
    EXPECT_FALSE(fs::exists(entry));

    // No folder to write it in: the caller is told.
    fs::remove(scratch_ / "system/applications/vorla-pdf.desktop");
    // With the system entry gone, a regular file takes the place of the data folder. No folder can
    // be created below it, Register's writes come to nothing, and the second search fails as the
    // first did.
    scratch_.Write("not-a-folder", "a file");
    environment_.Set("XDG_DATA_HOME", (scratch_ / "not-a-folder").string());
    EXPECT_FALSE(association_.EnsureDesktopEntry(folder));
}

TEST_F(FileAssociationTest, WithNothingRememberedRestoringDropsTheUserLine) {
    Program("bin/vorla-pdf");
    association_.Register(StringHelpers::FromNativePath(scratch_ / "bin/"));
    // The comment, the blank line and the other group are there to show that edits leave foreign
    // lines alone.
    scratch_.Write("config/mimeapps.list",
                   "# mine\n[Default Applications]\ntext/plain=editor.desktop;\n\n"
                   "[Added Associations]\ntext/plain=editor.desktop;\n");
    association_.SetAsDefault();
    EXPECT_EQ(UserLine(), "vorla-pdf.desktop");
    // Takes away what SetAsDefault may have stored for PDF, so RestorePrevious reads nothing and
    // has to drop the line.
    Registry::DeleteValue(HKEY_CURRENT_USER, kSettings, u"previous association");
    association_.RestorePrevious();
    EXPECT_EQ(UserLine(), "");
    // The whole file is compared: the lines were added before the blank line of the first group
    // and taken out again, which leaves the original text.
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "config/mimeapps.list"),
              "# mine\n[Default Applications]\ntext/plain=editor.desktop;\n\n"
              "[Added Associations]\ntext/plain=editor.desktop;\n");
}

TEST_F(FileAssociationTest, RemovingTheUserKeysDropsOnlyTheProgramsId) {
    scratch_.Write("config/mimeapps.list",
                   "[Added Associations]\napplication/pdf=other.desktop;vorla-pdf.desktop;\n"
                   "text/plain=vorla-pdf.desktop;\n\n[Default Applications]\n"
                   "application/pdf=vorla-pdf.desktop;\n");
    association_.RemoveUserApplicationKeys();
    // The three outcomes side by side: a line with another id keeps that id, a line holding only
    // the program's id disappears, and the same id under the default group stays because only the
    // added associations are edited.
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "config/mimeapps.list"),
              "[Added Associations]\napplication/pdf=other.desktop;\n\n[Default Applications]\n"
              "application/pdf=vorla-pdf.desktop;\n");
}

TEST_F(FileAssociationTest, NamesTheProgramThatOpensAnExtension) {
    // The program in Exec does not exist, which does not matter: the name is taken from the
    // entry's text. "/opt/web/browser.bin" loses its folder, then ".bin".
    scratch_.Write("data/applications/browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Browser\n"
                   "Exec=\"/opt/web/browser.bin\" %u\nMimeType=text/html;\n");
    ASSERT_EQ(RunProgram({"xdg-mime", "default", "browser.desktop", "text/html"}).exitCode, 0);
    EXPECT_EQ(association_.GetOpenProgramName(u".htm"), u"browser");
    // No handler is found for such a name, and the result is empty rather than an error.
    EXPECT_EQ(association_.GetOpenProgramName(u".vorla-nothing-opens-this"), u"");
}

}  // namespace
