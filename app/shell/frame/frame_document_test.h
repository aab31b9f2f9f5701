// The main frame on the display with one document in a tab of it, as the program's document
// template shows one, and the clicks and keys the shell's GUI tests drive it with.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/infobar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/weakref.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_bar.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/caret.h"
#include "engine/document/structure/file_info.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/resources/repository.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ShellTesting {

inline std::shared_ptr<Action> ActionOf(uint32_t id) {
    return ActionRegistry::Instance().GetAction(id);
}

// The command's control on the ribbon itself (not one of a popup); of several, the one on the
// tab shown.
inline RibbonControl* RibbonButton(uint32_t id) {
    RibbonControl* found = nullptr;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(id)) {
        if (control->inPopup)
            continue;
        auto* button = dynamic_cast<ButtonBarControl*>(control);
        if (button != nullptr && button->GetBar()->window != nullptr &&
            button->GetBar()->window->IsShownOnScreen())
            return control;
        if (found == nullptr)
            found = control;
    }
    return found;
}

// What the developer tool prints for the arguments; a failing run fails the test.
inline std::string Pdfcore(const Core::Testing::ScratchFolder& scratch,
                           const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch, command);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// A document of LibreOffice's: one Letter page per paragraph given, as `name`.pdf.
inline std::filesystem::path WrittenByLibreOffice(const Core::Testing::ScratchFolder& scratch,
                                                  const std::string& name,
                                                  const std::vector<std::string>& pages) {
    std::string body;
    for (size_t i = 0; i < pages.size(); ++i) {
        body += i == 0 ? "<text:p>" : "<text:p text:style-name=\"Next\">";
        body += pages[i] + "</text:p>";
    }
    const std::filesystem::path odt = scratch.Write(
        name + ".fodt",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:automatic-styles><style:page-layout style:name=\"Letter\">"
        "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\" "
        "fo:margin=\"1in\"/></style:page-layout>"
        "<style:style style:name=\"Next\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
        "</office:automatic-styles><office:master-styles><style:master-page "
        "style:name=\"Standard\" style:page-layout-name=\"Letter\"/></office:master-styles>\n"
        "<office:body><office:text>" +
            body + "</office:text></office:body></office:document>\n");
    const Platform::ProgramResult converted = Platform::RunProgram(
        {"soffice", "-env:UserInstallation=file://" + (scratch / "profile").string(), "--headless",
         "--convert-to", "pdf", "--outdir", scratch.Path().string(), odt.string()});
    EXPECT_EQ(converted.exitCode, 0) << converted.output;
    return scratch / (name + ".pdf");
}

// Three Letter pages, "One", "Two" and "Three", written by LibreOffice.
inline std::filesystem::path LetterThreePages(const Core::Testing::ScratchFolder& scratch) {
    return WrittenByLibreOffice(scratch, "three", {"One", "Two", "Three"});
}

// The fixture: `ShowFrame` in the test's SetUp, `CloseFrame` in its TearDown, `Open` for the
// document. Set `installed_` before `Open` for typed text to find the system's glyphs where
// the embedded subsets lack them.
class FrameDocumentTest : public ::testing::Test {
protected:
    void ShowFrame() {
        using namespace std::chrono_literals;
        ActionRegistry::ResetForTesting(nullptr);
        // The program's view background, as it loads it when it starts.
        DocumentView::LoadBackgroundPictures();
        frame_ = new MainFrame();
        frame_->SetSize(wxRect(0, 0, 1200, 800));
        frame_->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
        GuiTest::WaitShown(*frame_);
    }
    void CloseFrame() {
        if (view_ != nullptr)
            view_->DetachDocument();
        if (frame_.get() != nullptr)
            frame_->Destroy();
        GuiTest::PumpUntil([&] { return frame_.get() == nullptr; });
        controller_.reset();
        if (document_)
            document_->StopPageWorkers();
        document_.reset();
        ActionRegistry::ResetForTesting(nullptr);
    }
    // Opens the file in a tab of the frame and makes it the active document.
    void Open(const std::filesystem::path& path) {
        using namespace std::chrono_literals;
        document_ = std::make_unique<PDFDocument>();
        ASSERT_TRUE(document_->Load(path, Core::FileInfoDefaults{})) << path;
        document_->SetPathName(path);
        if (installed_ != nullptr)
            document_->GetRepository()->SetInstalledFonts(installed_.get());
        controller_ = std::make_shared<DocumentController>(document_.get());
        controller_->GetPermissions().Attach(document_->GetFile().GetCryptSystem());
        wxAuiNotebook* tabs = frame_->GetTabWorkspace();
        auto* child = new CChildFrame(tabs);
        view_ = new DocumentView();
        ASSERT_TRUE(view_->Create(child, document_.get(), controller_));
        child->SetView(view_);
        tabs->AddPage(child, path.filename().string(), true);
        view_->OnInitialUpdate();
        child->OnChildActivate();
        frame_->Layout();
        GuiTest::PumpUntil([&] { return !view_->GetPageManager().IsEmpty(); }, 20s);
        ActionRegistry::Instance().UpdateAll();
        GuiTest::PumpUntil([&] { return view_->GetPresentedFrames() > 0; }, 20s);
        GuiTest::Settle();
    }

    void Click(const wxPoint& at) {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
        });
        GuiTest::Settle();
    }
    void Keys(const std::string& keys) {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"key", keys});
        });
        GuiTest::Settle();
    }
    void ClickTab(uint32_t id) {
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, id);
        GuiTest::Settle();
    }
    // The middle of a ribbon button, or of its drop-down arrow.
    wxPoint ButtonPoint(uint32_t id, bool arrow = false) {
        auto* button = dynamic_cast<ButtonBarControl*>(RibbonButton(id));
        if (button == nullptr || button->GetBar()->window == nullptr)
            return {};
        wxRibbonButtonBar* bar = button->GetBar()->window;
        const wxRect rect = bar->GetItemRect(static_cast<int>(id));
        const wxPoint inside = arrow ? wxPoint(rect.GetRight() - 4, rect.y + rect.height / 2)
                                     : wxPoint(rect.x + 10, rect.y + rect.height / 2);
        return bar->ClientToScreen(inside);
    }
    void ClickButton(uint32_t id) { Click(ButtonPoint(id)); }
    // Presses the close button at the right end of the message bar under the ribbon, as a user
    // does: the pointer comes to rest on it first.
    void PressMessageBarClose() {
        const wxRect rect = frame_->GetMessageBar()->GetScreenRect();
        const wxPoint close(rect.GetRight() - 50, rect.y + rect.height / 2);
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::MoveMouse(close.x - 5, close.y);
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(close.x, close.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"mousedown", "1"});
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"mouseup", "1"});
        });
    }
    // The word typed into the status bar's find box and searched: the word is selected.
    void FindWord(const std::string& word) {
        using namespace std::chrono_literals;
        StatusBar& bar = *frame_->GetStatusBarCreator().GetStatusBar();
        const wxRect box = bar.GetPaneRect(*bar.FindPanes(1931).at(0));
        const wxPoint at = bar.ClientToScreen(box.GetPosition() + box.GetSize() / 2);
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "ctrl+a"});
            GuiTest::Xdotool({"type", "--delay", "40", word});
            GuiTest::Xdotool({"key", "Return"});
        });
        GuiTest::PumpUntil([&] { return document_->GetCaret().HasSelection(); }, 10s);
        GuiTest::Settle();
    }

    Core::Testing::ScratchFolder scratch_;
    std::unique_ptr<Core::SystemFontList> installed_;
    wxWeakRef<MainFrame> frame_;
    std::string window_;
    std::unique_ptr<PDFDocument> document_;
    std::shared_ptr<DocumentController> controller_;
    DocumentView* view_ = nullptr;
};

}  // namespace ShellTesting
