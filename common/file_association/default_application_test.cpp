/*
 * Builds small trees of association files in a scratch folder and compares the handler found for
 * application/pdf with a value worked out by hand. The fixture points the home and XDG variables
 * into the scratch folder and supplies one program that can be started. Each case then writes its
 * files and puts the same question to the xdg-mime tool and to DefaultApplication, so the two are
 * held to one expected id. The tool has to be installed for the test to pass.
 */
#include "common/file_association/default_application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// One arrangement of association files, with the handler worked out by hand from the XDG rules.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, text
    const char* expected;
};

// The text of an entry whose Exec line names a program by its full path in the scratch folder. The
// extra lines follow MimeType, inside the same group, and bring their own line ends.
std::string Entry(const ScratchFolder& scratch, const std::string& types,
                  const std::string& program = "bin/viewer", const char* extra = "") {
    return "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" +
           (scratch.Path() / program).string() + " %f\nMimeType=" + types + "\n" + extra;
}

class DefaultApplicationTest : public ::testing::Test {
protected:
    // The variables lead into the scratch folder, so that the association files of the machine
    // running the test do not decide the result.
    DefaultApplicationTest() {
        environment_.Set("HOME", scratch_.Path().string());
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        environment_.Set("XDG_CONFIG_DIRS", (scratch_ / "etc").string());
        environment_.Set("XDG_DATA_HOME", (scratch_ / "data").string());
        environment_.Set("XDG_DATA_DIRS",
                         (scratch_ / "share1").string() + ":" + (scratch_ / "share2").string());
        // Lower-cased and given a dash, this is the "x-test-" in front of the list file in the
        // second case.
        environment_.Set("XDG_CURRENT_DESKTOP", "X-Test");
        // Without them xdg-mime takes no desktop's own tool and follows the common rules.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_MENU_PREFIX", "KDE_FULL_SESSION",
              "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS"})
            environment_.Set(name, std::nullopt);
        // An id from a mimeapps.list counts only if its program can be found, so the file has to
        // exist and carry the execute bit set below.
        const fs::path program = scratch_.Write("bin/viewer", "#!/bin/sh\nexit 0\n");
        ::chmod(program.c_str(), 0755);
    }

    std::string XdgMime() {
        std::string out =
            Platform::RunProgram({"xdg-mime", "query", "default", "application/pdf"}).output;
        // The tool ends its answer with a line break, which the expected ids lack. The test for
        // empty comes first because back() needs at least one character, and the last case expects
        // an empty answer.
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }

    // Declared before environment_, so it is built first and destroyed last, and the folder
    // outlasts the object that holds the variables.
    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(DefaultApplicationTest, FollowsTheAssociationRulesAsXdgMimeDoes) {
    const std::string pdf = "application/pdf;";
    // One text serves several ids, because the id comes from the file's name and place and not
    // from its content.
    const std::string b = Entry(scratch_, pdf);
    // No file is written at bin/not-installed, so this entry is found but its program is not.
    const std::string lost = Entry(scratch_, pdf, "bin/not-installed");
    const char* defaults = "[Default Applications]\napplication/pdf=";
    // In the first case gone.desktop has no entry file, so the next id of the same line is taken.
    // "v-b.desktop" is found as v/b.desktop, and in a different data folder from the list naming
    // it. Neither d.desktop nor f.desktop has an entry file, which shows that ids from the caches
    // are taken as listed. Of the preferences 3, 5 and 9, the 9 belongs to an entry for another
    // type, so 5 wins although its folder comes after that of 3.
    const std::vector<Case> cases = {
        {"the user's list, past an id that is not installed",
         {{"config/mimeapps.list",
           "[Default Applications]\napplication/pdf=gone.desktop;b.desktop;\n"},
          {"data/applications/b.desktop", b}},
         "b.desktop"},
        {"the desktop's own list before the common one",
         {{"config/mimeapps.list", "[Default Applications]\napplication/pdf=b.desktop;\n"},
          {"config/x-test-mimeapps.list", "[Default Applications]\napplication/pdf=c.desktop;\n"},
          {"data/applications/b.desktop", b},
          {"share2/applications/c.desktop", b}},
         "c.desktop"},
        {"a system settings folder",
         {{"etc/mimeapps.list",
           "[Added Associations]\napplication/pdf=c.desktop;\n"
           "[Default Applications]\napplication/pdf=b.desktop;\n"},
          {"share1/applications/b.desktop", b}},
         "b.desktop"},
        {"an applications folder's list, an entry in a vendor folder",
         {{"share2/applications/mimeapps.list",
           "[Default Applications]\napplication/pdf=v-b.desktop\n"},
          {"share1/applications/v/b.desktop", b}},
         "v-b.desktop"},
        {"a listed entry whose program is missing falls to the caches",
         {{"config/mimeapps.list", std::string(defaults) + "lost.desktop;\n"},
          {"data/applications/lost.desktop", lost},
          {"share1/applications/mimeinfo.cache",
           "[MIME Cache]\napplication/pdf=d.desktop;e.desktop;\n"}},
         "d.desktop"},
        {"defaults.list before mimeinfo.cache in a folder",
         {{"share2/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=d.desktop;\n"},
          {"share2/applications/defaults.list",
           "[Default Applications]\napplication/pdf=f.desktop\n"}},
         "f.desktop"},
        {"the installed entry that prefers the type most",
         {{"share1/applications/low.desktop",
           Entry(scratch_, "text/plain;" + pdf, "bin/viewer", "InitialPreference=3\n")},
          {"share2/applications/sub/high.desktop",
           Entry(scratch_, pdf, "bin/viewer", "InitialPreference=5\n")},
          {"share2/applications/other.desktop",
           Entry(scratch_, "image/png;", "bin/viewer", "InitialPreference=9\n")}},
         "high.desktop"},
        {"nothing opens the type",
         {{"data/applications/png.desktop", Entry(scratch_, "image/png;")}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, since a leftover list would answer first. The
        // bin folder stays, as its program is written once by the fixture.
        for (const char* folder : {"config", "etc", "data", "share1", "share2"})
            fs::remove_all(scratch_ / folder);
        for (const auto& [path, text] : c.files)
            scratch_.Write(path, text);
        // Checks the hand-made expectation against the tool; the next line checks the function
        // against the same value. Which of them fails tells whether the table or the function
        // departs from the tool.
        EXPECT_EQ(XdgMime(), c.expected);
        EXPECT_EQ(Platform::DefaultApplication("application/pdf"), c.expected);
    }
}

}  // namespace
