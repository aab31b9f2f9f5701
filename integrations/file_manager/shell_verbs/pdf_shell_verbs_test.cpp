/*
 * Tests the menu handler at two levels: the built program run as a process of its own, and the
 * class called directly. For the process tests a shell script stands in the main program's place
 * and writes its arguments to a record file, which Started waits for and NotStarted expects to be
 * absent. Test and program meet in the registry: the test writes the installation folder and reads
 * back "SendMail". The record and the settings outlive a single run, so a test with several runs
 * has to remove or reset them in between.
 */
#include "integrations/file_manager/shell_verbs/pdf_shell_verbs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/file_association/desktop_entry.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Entry = PDFShellVerbs::MenuEntry;

constexpr char16_t kKey[] = u"Software\\Vorla PDF\\Settings";
const fs::path kProgram = SHELLVERBS_PROGRAM;
const fs::path kPackaging = fs::path(VORLA_SOURCE_DIR) / "packaging";

// An installation folder whose main program notes the arguments it was started with.
class ShellVerbsTest : public ::testing::Test {
protected:
    ShellVerbsTest() {
        // Set before a test makes its first registry call, so that settings go to the scratch
        // folder and a test begins with none recorded.
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        // The script writes under a temporary name and then renames, so a poll for the record
        // finds either no file or a complete one. It prints one argument per line, which is why
        // the expected texts end in a newline.
        const fs::path stub = scratch_.Write("install/vorla-pdf",
                                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" "
                                             "&& mv \"$0.args.tmp\" \"$0.args\"\n");
        // Without the execute permission the script could not be started as a program.
        fs::permissions(stub, fs::perms::owner_all);
    }

    fs::path Folder() const { return scratch_ / "install"; }
    fs::path Record() const { return scratch_ / "install" / "vorla-pdf.args"; }
    // Each byte becomes one UTF-16 unit, so the folder has to be ASCII. ASSERT_TRUE needs a
    // function that returns void, and on failure it leaves this helper only, not the calling test.
    void SetFolder(const std::string& folder) {
        ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, kKey, u"",
                                          std::u16string(folder.begin(), folder.end())));
    }
    // What the main program was started with, once it has run; nothing when it was not started
    // (the verb has ended by then: it starts the program before it ends).
    std::optional<std::string> Started() const {
        // The verb does not wait for the program it started, so the record may appear after Run
        // has returned. The loop looks every 20 ms and gives up after 10 seconds, so only a
        // failing test takes that long.
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            if (fs::exists(Record()))
                return Core::Testing::ScratchFolder::Read(Record());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    bool NotStarted() const {
        // The verb has ended, and a program it started was running by then: once none runs,
        // a started one would have left its record.
        EXPECT_TRUE(
            Polling::Holds([&] { return !Polling::ProcessRuns((Folder() / "vorla-pdf").string()); },
                           "the main program ended"));
        return !fs::exists(Record());
    }
    int Run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), kProgram.string());
        return Platform::RunProgram(arguments).exitCode;
    }
    // Keeps a value that was never written (nullopt) apart from one that is 0; the tests rely on
    // the difference.
    std::optional<uint32_t> SendMail() const {
        uint32_t value = 0;
        if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, u"SendMail", value))
            return std::nullopt;
        return value;
    }

    // Members are destroyed in reverse order, so the environment is released before the folder
    // that its variable points into.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

// The selection decides whether the items are offered and which file goes to the main program.
TEST_F(ShellVerbsTest, TheFirstFileOfTheSelectionDecides) {
    struct Case {
        std::vector<std::string> files;
        int exitCode;
        const char* started;  // null: nothing started
    };
    // With exit code 2 a null `started` means that nothing starts. With exit code 0, as for the
    // long name with quotes, it means that the file's own path is expected unchanged. Only
    // "-hideMode.txt" arrives altered, with "./" in front.
    const Case cases[] = {
        {{"/d/report.PDF"}, 2, nullptr},
        {{"/d/archive"}, 2, nullptr},
        {{"/d/x.Pdf"}, 2, nullptr},
        {{"/d.v/archive"}, 2, nullptr},
        {{}, 2, nullptr},
        {{"/d/notes.txt"}, 0, "/d/notes.txt\n"},
        {{"/d/photo.jpeg"}, 0, "/d/photo.jpeg\n"},
        {{"/d/name."}, 0, "/d/name.\n"},
        {{"/d/a.docx", "/d/b.pdf"}, 0, "/d/a.docx\n"},
        {{"/d/b.pdf", "/d/a.docx"}, 2, nullptr},
        {{"/a folder/with \"quotes\" and a long name " + std::string(300, 'n') + ".odt"},
         0,
         nullptr},
        {{"-hideMode.txt"}, 0, "./-hideMode.txt\n"},
    };
    SetFolder(Folder().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.empty() ? "(none)" : c.files.front());
        // A record left by the case before would make NotStarted fail and Started return the old
        // path.
        fs::remove(Record());
        std::vector<std::string> query = {"--query"};
        query.insert(query.end(), c.files.begin(), c.files.end());
        // The query gives the same exit code as the real run but starts nothing, even when the
        // items are offered.
        EXPECT_EQ(Run(query), c.exitCode);
        EXPECT_TRUE(NotStarted());
        EXPECT_EQ(Run(c.files), c.exitCode);
        if (c.exitCode != 0) {
            EXPECT_TRUE(NotStarted());
            continue;
        }
        // A path of any length and with any characters is one argument, whole.
        const std::string expected = c.started ? c.started : c.files.front() + "\n";
        EXPECT_EQ(Started(), expected);
    }
    // No run above used --mail, so the value has never been created.
    EXPECT_EQ(SendMail(), std::nullopt);
}

TEST_F(ShellVerbsTest, TheMainProgramOfTheInstallationFolder) {
    // A slash is added only where the folder lacks one: "x" and "x/" give the same path, and the
    // root keeps its single slash.
    EXPECT_EQ(PDFShellVerbs::MainProgram(u"x/"), fs::path("x/vorla-pdf"));
    EXPECT_EQ(PDFShellVerbs::MainProgram(u"x"), fs::path("x/vorla-pdf"));
    EXPECT_EQ(PDFShellVerbs::MainProgram(u"/"), fs::path("/vorla-pdf"));
    EXPECT_EQ(PDFShellVerbs::MainProgram(u""), fs::path("vorla-pdf"));
    // Run for real with the folder's trailing slash.
    SetFolder(Folder().string() + "/");
    EXPECT_EQ(Run({"/d/notes.txt"}), 0);
    EXPECT_EQ(Started(), "/d/notes.txt\n");
}

TEST_F(ShellVerbsTest, MailSetsItsValueFirst) {
    // Without the folder's value: "SendMail" is 1 and nothing starts.
    EXPECT_EQ(Run({"--mail", "/d/notes.txt"}), 1);
    // The run failed with 1, yet the value is there: it is written before the folder is looked up.
    EXPECT_EQ(SendMail(), 1u);
    EXPECT_TRUE(NotStarted());
    // A value without data is no folder either.
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, kKey, u"", nullptr, 0));
    EXPECT_EQ(Run({"/d/notes.txt"}), 1);
    EXPECT_TRUE(NotStarted());

    SetFolder(Folder().string());
    // The first run left the value at 1. From 0, the checks below can tell the plain item, which
    // leaves it alone, from the mail item, which sets it.
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"SendMail", 0));
    EXPECT_EQ(Run({"/d/notes.txt"}), 0);
    EXPECT_EQ(Started(), "/d/notes.txt\n");
    EXPECT_EQ(SendMail(), 0u) << "Convert to PDF leaves the value alone";
    // Otherwise Started would find the earlier record at once and return "/d/notes.txt" for the
    // next run.
    fs::remove(Record());
    EXPECT_EQ(Run({"--mail", "/d/photo.jpeg", "/d/b.txt"}), 0);
    EXPECT_EQ(Started(), "/d/photo.jpeg\n");
    EXPECT_EQ(SendMail(), 1u);
}

TEST_F(ShellVerbsTest, AProgramThatCannotStartFails) {
    // Nothing creates this folder, so the registry lookup succeeds and the start itself is what
    // fails.
    SetFolder((scratch_ / "empty").string());
    EXPECT_EQ(Run({"/d/notes.txt"}), 1);
    // The value cannot be written: the mail item starts nothing.
    SetFolder(Folder().string());
    fs::create_directories(scratch_ / "config");
    // Without write permission no file can be created or replaced in the folder, while the
    // settings in it stay readable. The failure therefore comes from writing "SendMail", not from
    // the lookup of the installation folder.
    fs::permissions(scratch_ / "config", fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by permission bits, so the write would succeed and the check would not
    // apply.
    if (::geteuid() != 0) {
        EXPECT_EQ(Run({"--mail", "/d/notes.txt"}), 1);
        EXPECT_TRUE(NotStarted());
    }
    // Deleting entries of a folder needs write permission, so it is given back before the fixture
    // is torn down.
    fs::permissions(scratch_ / "config", fs::perms::owner_all);
}

TEST_F(ShellVerbsTest, AFailureSaysWhyOnStandardError) {
    struct Case {
        const char* what;
        std::optional<std::string> folder;  // none: never recorded
        std::string said;
    };
    // The order matters: the case without a folder has to come first, because a folder recorded by
    // a case stays for those after it.
    const Case cases[] = {
        {"before the editor ever ran", std::nullopt,
         "vorla-shellverbs: no installation folder of Vorla PDF is recorded yet"},
        {"a folder without the program", (scratch_ / "empty").string(),
         "vorla-shellverbs: the main program " + (scratch_ / "empty" / "vorla-pdf").string() +
             " cannot be started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder)
            SetFolder(*c.folder);
        const CodecInterop::ToolResult run =
            CodecInterop::RunTool(scratch_, {kProgram.string(), "/d/notes.txt"});
        EXPECT_EQ(run.exitCode, 1);
        // rfind with position 0 tests for a prefix; the first message goes on after the part
        // compared here.
        EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
        // One newline means that the failure is told in a single line, with no other output beside
        // it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(NotStarted());
    }
}

TEST(ShellVerbsMenu, TheFourEntriesAndTheCommands) {
    PDFShellVerbs verbs;
    const std::vector<fs::path> files = {"/d/notes.txt"};
    ASSERT_EQ(verbs.Initialize(&files), PDFShellVerbs::kOk);
    EXPECT_EQ(verbs.SourcePath(), fs::path("/d/notes.txt"));
    std::vector<Entry> menu = {{false, u"Open", 0, 1}, {false, u"Rename", 0, 2}};
    // Starts at a value that no call returns, so the 0 below shows that `used` is written even
    // when nothing is inserted.
    uint32_t used = 9;
    EXPECT_EQ(verbs.QueryContextMenu(menu, 1, 100, 100, PDFShellVerbs::kDefaultOnly, used),
              PDFShellVerbs::kOk);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(menu.size(), 2u);
    // The last identifier is not consulted.
    EXPECT_EQ(verbs.QueryContextMenu(menu, 1, 100, 0, 0, used), PDFShellVerbs::kOk);
    EXPECT_EQ(used, 4u);
    // Index 1 puts the four entries between "Open" and "Rename". Their identifiers run from 100 to
    // 103, separators included, and the existing entries keep theirs.
    const std::vector<Entry> expected = {
        {false, u"Open", 0, 1},
        {true, u"", 0, 100},
        {false, u"Convert to PDF", 202, 101},
        {false, u"Convert to PDF and Email", 201, 102},
        {true, u"", 0, 103},
        {false, u"Rename", 0, 2},
    };
    EXPECT_EQ(menu, expected);

    // Filled beforehand to show that a successful call leaves the text untouched.
    std::u16string text = u"kept";
    EXPECT_EQ(verbs.GetCommandString(0, text), PDFShellVerbs::kOk);
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(verbs.GetCommandString(1, text), PDFShellVerbs::kInvalidArg);
    EXPECT_EQ(verbs.GetCommandString(2, text), PDFShellVerbs::kInvalidArg);
    // Separators do nothing; a verb by name is refused.
    EXPECT_EQ(verbs.InvokeCommand(0), PDFShellVerbs::kOk);
    EXPECT_EQ(verbs.InvokeCommand(3), PDFShellVerbs::kOk);
    EXPECT_EQ(verbs.InvokeCommand(1, "convert"), PDFShellVerbs::kInvalidArg);

    EXPECT_EQ(verbs.Initialize(nullptr), PDFShellVerbs::kInvalidArg);
    const std::vector<fs::path> pdf = {"/d/b.PDF"};
    EXPECT_EQ(verbs.Initialize(&pdf), PDFShellVerbs::kInvalidArg);
    EXPECT_EQ(verbs.SourcePath(), fs::path("/d/b.PDF")) << "the source path is replaced";
}

// What the package installs for the file managers, read as they read it, and its commands run.
TEST_F(ShellVerbsTest, TheFileManagersEntries) {
    SetFolder(Folder().string());
    // Needs the desktop-file-validate tool on the machine that runs the tests.
    const Platform::ProgramResult valid = Platform::RunProgram(
        {"desktop-file-validate", (kPackaging / "vorla-pdf-convert.desktop").string()});
    EXPECT_EQ(valid.exitCode, 0) << valid.output;

    struct Item {
        std::string file;
        std::string group;
        std::string nameKey;
        std::string name;
        std::string iconKey;
        std::string icon;
        bool mail;
    };
    // The last two items leave nameKey empty, which skips the name and icon checks; their commands
    // are run like the others.
    const Item items[] = {
        {"vorla-pdf-convert.desktop", "Desktop Action ConvertToPdf", "Name", "Convert to PDF",
         "Icon", "vorla-pdf-convert", false},
        {"vorla-pdf-convert.desktop", "Desktop Action ConvertToPdfAndEmail", "Name",
         "Convert to PDF and Email", "Icon", "vorla-pdf-convert-mail", true},
        {"vorla-pdf-convert.nemo_action", "Nemo Action", "Name", "Convert to PDF", "Icon-Name",
         "vorla-pdf-convert", false},
        {"vorla-pdf-convert-mail.nemo_action", "Nemo Action", "Name", "Convert to PDF and Email",
         "Icon-Name", "vorla-pdf-convert-mail", true},
        {"vorla-pdf-convert.fma.desktop", "X-Action-Profile files", "", "", "", "", false},
        {"vorla-pdf-convert-mail.fma.desktop", "X-Action-Profile files", "", "", "", "", true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.file + " " + item.group);
        const fs::path file = kPackaging / item.file;
        auto key = [&](const std::string& name) {
            return Platform::DesktopEntry::ReadGroupKey(file, item.group, name);
        };
        if (!item.nameKey.empty()) {
            EXPECT_EQ(key(item.nameKey), item.name);
            EXPECT_EQ(key(item.iconKey), item.icon);
            EXPECT_TRUE(fs::exists(kPackaging / (item.icon + ".xpm")));
        }
        const std::optional<std::string> exec = key("Exec");
        ASSERT_TRUE(exec);
        const auto arguments = Platform::DesktopEntry::SplitExec(*exec);
        ASSERT_TRUE(arguments);
        // The command with the installed program replaced by the built one and the selection
        // put in place of its field code.
        std::vector<std::string> command;
        for (const std::string& argument : *arguments) {
            // In a desktop entry %F stands for all selected files, each as an argument of its own.
            // The PDF document comes second to show that it does not stop the first file from
            // being converted.
            if (argument == "%F") {
                command.push_back("/d/notes.odt");
                command.push_back("/d/b.pdf");
            } else if (argument == "/usr/lib/vorla-pdf/vorla-shellverbs") {
                command.push_back(kProgram.string());
            } else {
                command.push_back(argument);
            }
        }
        // Only the exact installed path is replaced above, so an entry that names another program
        // ends the test here, before its command is run.
        ASSERT_EQ(command.front(), kProgram.string());
        // The program and two files make 3 arguments; the mail items add --mail.
        EXPECT_EQ(command.size(), item.mail ? 4u : 3u);
        fs::remove(Record());
        // A mail item leaves 1 behind, which would make the check of a plain item after it fail.
        ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"SendMail", 0));
        EXPECT_EQ(Platform::RunProgram(command).exitCode, 0);
        EXPECT_EQ(Started(), "/d/notes.odt\n");
        EXPECT_EQ(SendMail(), item.mail ? 1u : 0u);
    }
    // The file manager that asks first: offered for a document, not for a PDF document.
    const auto ask = Platform::DesktopEntry::ReadGroupKey(
        kPackaging / "vorla-pdf-convert.fma.desktop", "X-Action-Profile files", "ShowIfTrue");
    ASSERT_TRUE(ask);
    EXPECT_EQ(*ask, "/usr/lib/vorla-pdf/vorla-shellverbs --query %F");
    EXPECT_EQ(Platform::RunProgram({kProgram.string(), "--query", "/d/notes.odt"}).output,
              "true\n");
    EXPECT_EQ(Platform::RunProgram({kProgram.string(), "--query", "/d/b.pdf"}).output, "false\n");
}

}  // namespace
