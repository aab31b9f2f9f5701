// Files opened in the program as a new user opens them: through the Open command's dialog,
// a file the program cannot convert, and an encrypted file that asks for its password.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/gui/program_session.h"

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using Core::Testing::ScratchFolder;
using std::chrono::seconds;

// The frame, with or without a document.
const std::string kFrame = "^Vorla PDF ( - .+)?$";

class ProgramOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SkipAssociationOffer());
        pdf_ = scratch_ / "pages.pdf";
        const CodecInterop::ToolResult gs = MakeNumberedPages(scratch_, pdf_, 3);
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
    }

    // Presses the command's keys in the frame until the dialog named so is up; its window.
    static std::string ShowDialog(const std::string& frame, const std::string& keys,
                                  const std::string& name) {
        std::string dialog;
        RepeatUntil(
            [&] {
                GuiTest::Activate(frame);
                GuiTest::Xdotool({"key", "--clearmodifiers", keys});
            },
            [&] {
                dialog = VisibleWindow(name);
                return !dialog.empty();
            });
        return dialog;
    }
    static std::string ShowOpenDialog(const std::string& frame) {
        return ShowDialog(frame, "ctrl+o", "^Open$");
    }

    // Types the path into the dialog's location field, over what it holds, and confirms it.
    static void ChooseInDialog(const std::string& dialog, const std::string& path) {
        GuiTest::Activate(dialog);
        GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+l"});
        GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a"});
        GuiTest::Xdotool({"type", "--delay", "20", path});
        GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
    }

    // The pages encrypted by qpdf (AES-256, user password "secret"); empty when qpdf failed.
    fs::path Encrypted() {
        const fs::path locked = scratch_ / "locked.pdf";
        const CodecInterop::ToolResult qpdf =
            CodecInterop::RunTool(scratch_, {"qpdf", "--encrypt", "secret", "owner", "256",
                                             "--force-R5", "--", pdf_.string(), locked.string()});
        EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
        return qpdf.exitCode == 0 ? locked : fs::path();
    }

    ScratchFolder scratch_;
    fs::path pdf_;
};

// The program's password prompt, when one is on the screen.
std::string PasswordPrompt() {
    return VisibleWindow("^Document Password$");
}

TEST_F(ProgramOpenTest, TheOpenDialogOpensTheFileTypedAndAnswersAFileItCannotConvert) {
    Program program({});
    ASSERT_TRUE(program.Started());
    const std::string frame = GuiTest::WaitForWindow(kFrame, seconds(30));
    ASSERT_FALSE(frame.empty());

    // The path typed into the dialog opens in a tab of its own, named in the main title.
    std::string dialog = ShowOpenDialog(frame);
    ASSERT_FALSE(dialog.empty());
    std::string opened;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            if (const std::string open = VisibleWindow("^Open$"); !open.empty()) {
                ChooseInDialog(open, pdf_.string());
            }
        },
        [&] {
            opened = VisibleWindow("^Vorla PDF +- pages$");
            return !opened.empty();
        }));
    ASSERT_FALSE(opened.empty());
    EXPECT_TRUE(VisibleWindow("^Open$").empty());

    // The dialog comes back in the folder last used: a bare name is found there. A picture
    // cannot be converted yet: the program says so and opens nothing.
    scratch_.Write("scan.jpg", "\xFF\xD8\xFF\xE0");
    dialog = ShowOpenDialog(opened);
    ASSERT_FALSE(dialog.empty());
    std::string message;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            if (const std::string open = VisibleWindow("^Open$"); !open.empty()) {
                ChooseInDialog(open, "scan.jpg");
            }
        },
        [&] {
            message = ProgramDialog();
            return !message.empty();
        }));
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(RepeatUntil([&] { GuiTest::Key(message, "Return"); },
                            [&] { return ProgramDialog().empty(); }));
    EXPECT_FALSE(VisibleWindow("^Vorla PDF +- pages$").empty());
    EXPECT_TRUE(VisibleWindow("scan").empty());
}

TEST_F(ProgramOpenTest, AnEncryptedPdfAsksForItsPasswordUntilItIsRightThenShowsItsPages) {
    const fs::path locked = Encrypted();
    ASSERT_FALSE(locked.empty());
    Program program({locked.string()});
    ASSERT_TRUE(program.Started());

    // A wrong password is asked for again in a new prompt.
    const std::string first = GuiTest::WaitForWindow("^Document Password$", seconds(30));
    ASSERT_FALSE(first.empty());
    std::string again;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            const std::string dialog = PasswordPrompt();
            TypeAndEnter(dialog.empty() ? first : dialog, "wrong");
        },
        [&] {
            again = PasswordPrompt();
            return !again.empty() && again != first;
        }));

    // The right one opens the document, named as secured in the title, and its first page
    // shows.
    std::string window;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            if (const std::string dialog = PasswordPrompt(); !dialog.empty()) {
                TypeAndEnter(dialog, "secret");
            }
        },
        [&] {
            window = VisibleWindow("^Vorla PDF +- locked - SECURED$");
            return !window.empty();
        }));
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(PasswordPrompt().empty());
    const Match shown = WaitForMatch(scratch_, window, pdf_, 3);
    EXPECT_EQ(shown.page, 1);
    EXPECT_LT(shown.share, PageScreenshot::kTolerance);
}

TEST_F(ProgramOpenTest, EscapeAtThePasswordPromptOpensNothingAndSaysNothing) {
    const fs::path locked = Encrypted();
    ASSERT_FALSE(locked.empty());
    Program program({locked.string()});
    ASSERT_TRUE(program.Started());

    const std::string prompt = GuiTest::WaitForWindow("^Document Password$", seconds(30));
    ASSERT_FALSE(prompt.empty());
    EXPECT_TRUE(RepeatUntil([&] { GuiTest::Key(prompt, "Escape"); },
                            [&] { return PasswordPrompt().empty(); }));
    // No message follows and no tab opened: the frame keeps its bare name.
    EXPECT_FALSE(GuiTest::WaitUntil([] { return !ProgramDialog().empty(); }, seconds(3)));
    EXPECT_FALSE(VisibleWindow("^Vorla PDF $").empty());
    EXPECT_TRUE(VisibleWindow("locked").empty());
}

TEST_F(ProgramOpenTest, SaveAsWritesTheDocumentUnderTheNameTypedAndTheTitleFollows) {
    Program program({pdf_.string()});
    ASSERT_TRUE(program.Started());
    const std::string window = GuiTest::WaitForWindow("^Vorla PDF +- pages$", seconds(30));
    ASSERT_FALSE(window.empty());

    // Save As (Ctrl+Shift+S) asks for the name in the save dialog, whose name field has the
    // focus.
    const fs::path copy = scratch_ / "copy.pdf";
    ASSERT_FALSE(ShowDialog(window, "ctrl+shift+s", "^Save As$").empty());
    EXPECT_TRUE(RepeatUntil(
        [&] {
            if (const std::string save = VisibleWindow("^Save As$"); !save.empty()) {
                TypeAndEnter(save, copy.string());
            }
        },
        [&] { return !VisibleWindow("^Vorla PDF +- copy$").empty(); }));

    // The file written is whole: qpdf finds no fault and the text of every page is there.
    ASSERT_TRUE(fs::exists(copy));
    const CodecInterop::ToolResult check =
        CodecInterop::RunTool(scratch_, {"qpdf", "--check", copy.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const CodecInterop::ToolResult text =
        CodecInterop::RunTool(scratch_, {"pdftotext", copy.string(), "-"});
    for (const char* page : {"Page 1", "Page 2", "Page 3"}) {
        EXPECT_NE(text.out.find(page), std::string::npos) << page;
    }
    EXPECT_TRUE(ProgramDialog().empty());
}

}  // namespace
