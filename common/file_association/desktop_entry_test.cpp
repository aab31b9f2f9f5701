/*
 * Covers the helpers for desktop entries in three parts: arguments quoted and split again, keys
 * read from a file with several groups, and ids looked up in data folders. The first part is a
 * round trip, so a change to the quoting has to be matched in the splitting.
 */
#include "common/file_association/desktop_entry.h"

#include <gtest/gtest.h>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace Platform {
namespace {

using Core::Testing::ScratchFolder;

TEST(DesktopEntry, ExecArgumentsComeBackAsTheyWere) {
    struct Case {
        std::string argument;
        std::string quoted;
    };
    const Case cases[] = {
        {"/usr/bin/vorla-pdf", "/usr/bin/vorla-pdf"},
        {"/opt/My Apps/vorla-pdf", "\"/opt/My Apps/vorla-pdf\""},
        {"/opt/it's \"here\"/x", "\"/opt/it's \\\"here\\\"/x\""},
        {"/a/$HOME/`x`/b\\c", "\"/a/\\$HOME/\\`x\\`/b\\\\c\""},
        {"/a/100%/x", "/a/100%%/x"},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(DesktopEntry::QuoteExecArgument(c.argument), c.quoted);
        // The added %f shows that the argument ends where it should and that a field code is not
        // altered. For the empty argument the line is "" %f and still splits in two.
        auto split = DesktopEntry::SplitExec(DesktopEntry::QuoteExecArgument(c.argument) + " %f");
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(*split, (std::vector<std::string>{c.argument, "%f"}));
    }
    // The first quote is not closed; in the second line a letter follows the closing quote
    // directly.
    EXPECT_FALSE(DesktopEntry::SplitExec("\"/opt/open").has_value());
    EXPECT_FALSE(DesktopEntry::SplitExec("\"/opt/a\"b").has_value());
}

TEST(DesktopEntry, ReadsKeysOfTheEntryGroupOnly) {
    ScratchFolder scratch;
    // Once the C++ literal is read, five backslashes stand before the inner quote in the file.
    // ReadKey leaves three of them and SplitExec one, followed by the quote itself.
    const auto file =
        scratch.Write("a.desktop",
                      "[Desktop Action x]\nExec=no\n"
                      "[Desktop Entry]\nName=A\nExecX=no\nExec = \"/a\\\\\\\\\\\"b\" %u\n"
                      "Comment=\\sline\\none\n");
    // Passes over the Exec of the other group and the longer key ExecX, and accepts blanks around
    // the '='.
    EXPECT_EQ(DesktopEntry::ReadKey(file, "Exec"), "\"/a\\\\\\\"b\" %u");
    EXPECT_EQ(DesktopEntry::SplitExec(*DesktopEntry::ReadKey(file, "Exec")),
              (std::vector<std::string>{"/a\\\"b", "%u"}));
    // The blanks after '=' are skipped before the escapes are undone, so the one written as \s
    // survives.
    EXPECT_EQ(DesktopEntry::ReadKey(file, "Comment"), " line\none");
    EXPECT_EQ(DesktopEntry::ReadKey(file, "Icon"), std::nullopt);
    EXPECT_EQ(DesktopEntry::EscapeValue(" a\\b\n"), "\\sa\\\\b\\n");
}

TEST(DesktopEntry, FindsIdsInTheDataFoldersAndTheirSubFolders) {
    ScratchFolder scratch;
    Testing::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", (scratch / "home").string());
    environment.Set("XDG_DATA_DIRS", (scratch / "one").string() + ":" + (scratch / "two").string());
    scratch.Write("two/applications/vendor/app.desktop", "[Desktop Entry]\n");
    scratch.Write("one/applications/plain.desktop", "[Desktop Entry]\n");
    scratch.Write("home/applications/plain.desktop", "[Desktop Entry]\n");
    EXPECT_EQ(DesktopEntry::FindFile("vendor-app.desktop"),
              scratch / "two/applications/vendor/app.desktop");
    // The same id also exists in the folder "one"; the user's data folder is searched first.
    EXPECT_EQ(DesktopEntry::FindFile("plain.desktop"), scratch / "home/applications/plain.desktop");
    EXPECT_EQ(DesktopEntry::FindFile("missing.desktop"), std::filesystem::path());
    EXPECT_EQ(DesktopEntry::FindFile("../plain.desktop"), std::filesystem::path());
}

}  // namespace
}  // namespace Platform
