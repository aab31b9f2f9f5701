// The delete, move, rotate and select text dialogs as a user meets them: the ribbon's buttons
// clicked, the pages chosen and typed in the dialog with the mouse and keyboard, the file saved
// with Ctrl+S and read back with pdfinfo and pdftotext, the clipboard read with xclip.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ribbon/buttonbar.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/page_dialog.h"
#include "app/dialogs/command_dialogs/pages_range_dialog.h"
#include "app/dialogs/command_dialogs/range_dialog_owner.h"
#include "app/dialogs/command_dialogs/relocate_pages_dialog.h"
#include "app/dialogs/command_dialogs/rotate_pages_dialog.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kEditTab = 2203;
constexpr uint32_t kMove = 2376;
constexpr uint32_t kDelete = 2377;
constexpr uint32_t kRotate = 2401;
constexpr uint32_t kSelectText = 2679;

// Ten pages, each reading "P1" ... "P10", made by Ghostscript.
fs::path TenPages(const ScratchFolder& folder) {
    std::string ps = "%!PS\n/Helvetica findfont 36 scalefont setfont\n";
    for (int page = 1; page <= 10; ++page)
        ps += "<< /PageSize [612 792] >> setpagedevice 72 600 moveto (P" + std::to_string(page) +
              ") show 72 500 moveto (word" + std::to_string(page) + " more" + std::to_string(page) +
              ") show showpage\n";
    const fs::path pdf = folder / "ten.pdf";
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        folder, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                 "-sOutputFile=" + pdf.string(), folder.Write("ten.ps", ps).string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

// The first word of each page ("P1" ...) as pdftotext reads the file.
std::vector<std::string> FirstWords(const fs::path& file) {
    std::vector<std::string> words;
    for (const std::string& text : ViewTesting::PageTexts(file))
        words.push_back(text.substr(0, text.find("word")));
    return words;
}

// The open page dialog; null when none is shown. On the GUI thread.
RangeDialogOwner* OpenPageDialog() {
    return ShellTesting::ShownTopLevel<RangeDialogOwner>();
}

// The open message box's text; empty when none is shown. On the GUI thread.
std::u16string OpenMessage() {
    const Message::Dialog* box = ShellTesting::ShownTopLevel<Message::Dialog>();
    return box != nullptr ? box->GetText() : std::u16string();
}

// From the driver: a click on a control of the open page dialog.
void ClickControl(int id) {
    ShellTesting::ClickControlOf<RangeDialogOwner>(id);
}

// From the driver: "Page range" clicked and the text typed into its field.
void TypeRange(const std::string& text) {
    ClickControl(PagesRangeDialog::kPageRange);
    ClickControl(PagesRangeDialog::kRangeEdit);
    GuiTest::Xdotool({"type", "--delay", "40", text});
}

class PageRangeDialogsInTheProgram : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override {
        PageDialog::SetAnswerer(nullptr);
        ShowMainFrame();
        OpenCopy(TenPages(scratch_), "pages.pdf");
        // The window manager places the frame anew once it shows a document.
        GuiTest::SettledGeometry(window_);
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, kEditTab);
    }

    // The screen centre of the command's button on the ribbon.
    static wxPoint ButtonCentre(uint32_t command) {
        ButtonBarControl* button = nullptr;
        for (RibbonControl* control : RibbonBuilder::Instance().FindControls(command)) {
            if (!control->inPopup)
                button = dynamic_cast<ButtonBarControl*>(control);
        }
        if (button == nullptr || button->GetBar()->window == nullptr)
            return wxPoint(-1, -1);
        wxRibbonButtonBar* bar = button->GetBar()->window;
        const wxRect rect = bar->GetItemRect(static_cast<int>(command));
        return bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
    }

    // Clicks the command's button and, in the dialog it opens (titled `title`), runs `inDialog`
    // from the driver.
    void InDialogOf(uint32_t command, const std::string& title,
                    const std::function<void(const std::string& dialog)>& inDialog) {
        // The Pages group lies beyond the screen's edge unless the groups before it step aside.
        ActionRegistry::Instance().UpdateAll();
        GuiTest::Settle();
        if (command != kSelectText)
            RibbonMouse::MakeRoomForPages();
        const wxPoint at = ButtonCentre(command);
        ASSERT_GE(at.x, 0) << command;
        InDialog<RangeDialogOwner>(
            [&] {
                GuiTest::Activate(window_);
                GuiTest::ClickAt(at.x, at.y);
            },
            title, inDialog);
        ActionRegistry::Instance().UpdateAll();
    }
    void Keys(const std::string& keys) {
        ActionRegistry::Instance().UpdateAll();
        view_->SetFocus();
        GuiTest::Settle();
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"key", keys});
        });
        GuiTest::Settle();
    }
};

TEST_F(PageRangeDialogsInTheProgram, DeletedPagesLeaveTheSavedFileAndComeBackWithUndo) {
    InDialogOf(kDelete, "Delete", [](const std::string& dialog) {
        TypeRange("2-4");
        GuiTest::Key(dialog, "Return");
    });
    // A copy beside the document keeps the history (saving the document itself starts a new
    // one).
    const fs::path copy = scratch_ / "deleted.pdf";
    ASSERT_TRUE(controller_->Save(copy, true));
    EXPECT_EQ(ViewTesting::PdfInfoOfPages(copy, "size").size(), 7u);
    EXPECT_EQ(FirstWords(copy),
              (std::vector<std::string>{"P1", "P5", "P6", "P7", "P8", "P9", "P10"}));
    Keys("ctrl+z");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().GetPageCount() == 10; }, 5s));
    const fs::path saved = Save();
    EXPECT_EQ(FirstWords(saved), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "P6", "P7",
                                                           "P8", "P9", "P10"}));
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
}

TEST_F(PageRangeDialogsInTheProgram, DeletingEveryPageIsRefusedAndDeletesNothing) {
    std::u16string shown;
    InDialogOf(kDelete, "Delete", [&](const std::string& dialog) {
        TypeRange("1-10");
        GuiTest::Key(dialog, "Return");
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] { shown = OpenMessage(); });
            return !shown.empty();
        });
        // OK on the message, then Cancel on the dialog that stayed open.
        GuiTest::Xdotool({"key", "Return"});
        GuiTest::WaitUntil([&] {
            std::u16string still;
            GuiTest::RunOnGuiThread([&] { still = OpenMessage(); });
            return still.empty();
        });
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Escape");
    });
    EXPECT_EQ(shown, u"It is impossible to delete all pages from the document");
    EXPECT_EQ(Document().GetPageCount(), 10);
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(PageRangeDialogsInTheProgram, MovedPagesGoAfterTheChosenPage) {
    InDialogOf(kMove, "Move", [](const std::string& dialog) {
        TypeRange("2,3");
        // "After" from the drop-down list, then page 5.
        ClickControl(RelocatePagesDialog::kPlacement);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "Down"});
        GuiTest::Xdotool({"key", "Return"});
        GuiTest::SettleFromDriver();
        ClickControl(RelocatePagesDialog::kPageEdit);
        GuiTest::Xdotool({"key", "ctrl+a"});
        GuiTest::Xdotool({"type", "5"});
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    EXPECT_EQ(FirstWords(Save()), (std::vector<std::string>{"P1", "P4", "P5", "P2", "P3", "P6",
                                                            "P7", "P8", "P9", "P10"}));
}

TEST_F(PageRangeDialogsInTheProgram, RotatedPagesAreSavedTurnedAndTheDialogLooksAsItsGolden) {
    PageScreenshot::Picture shot;
    const fs::path shotFile = scratch_ / "rotate-dialog.png";
    InDialogOf(kRotate, "Rotate", [&](const std::string& dialog) {
        TypeRange("1-2");
        ClickControl(RotatePagesDialog::kAngle270);
        // Away from the controls, so that no hover shows in the picture.
        GuiTest::MoveMouse(5, 5);
        GuiTest::SettleFromDriver();
        const wxPoint origin =
            GuiTest::OnGuiThread([] { return OpenPageDialog()->ClientToScreen(wxPoint(0, 0)); });
        const wxPoint size = GuiTest::OnGuiThread([] {
            const wxSize s = OpenPageDialog()->GetClientSize();
            return wxPoint(s.x, s.y);
        });
        CodecInterop::RunTool(scratch_,
                              {"import", "-window", "root", "-crop",
                               std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                   std::to_string(origin.x) + "+" + std::to_string(origin.y),
                               "+repage", "png:" + shotFile.string()});
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path saved = Save();
    const std::vector<std::string> turns = ViewTesting::PdfInfoOfPages(saved, "rot");
    ASSERT_EQ(turns.size(), 10u);
    EXPECT_EQ(turns[0], "270");
    EXPECT_EQ(turns[1], "270");
    EXPECT_EQ(turns[2], "0");

    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        shotFile, fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / "rotate-pages-dialog.png"));
}

TEST_F(PageRangeDialogsInTheProgram, SelectedTextOfTwoPagesIsCopiedInOrder) {
    InDialogOf(kSelectText, "Select Text", [](const std::string& dialog) {
        TypeRange("2-3");
        GuiTest::Key(dialog, "Return");
    });
    Keys("ctrl+c");
    std::string copied;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        copied = CodecInterop::RunTool(scratch_, {"xclip", "-o", "-selection", "clipboard"}).out;
        done = true;
    });
    GuiTest::PumpUntil([&] { return done.load(); }, 10s);
    reader.join();
    const std::string expected =
        CodecInterop::RunTool(
            scratch_, {"pdftotext", "-f", "2", "-l", "3", Document().GetPathName().string(), "-"})
            .out;
    auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> list;
        for (std::string word; in >> word;)
            list.push_back(word);
        return list;
    };
    EXPECT_EQ(words(copied), words(expected));
    EXPECT_EQ(words(expected),
              (std::vector<std::string>{"P2", "word2", "more2", "P3", "word3", "more3"}));
}

}  // namespace
