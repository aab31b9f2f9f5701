// The program's main frame on the display as the program makes it, a document opened through the
// program, and the dialogs its commands open, driven with the mouse and keys: the dialog suites
// of the shell meet their dialogs this way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "tests/support/test_scratch_folder.h"

namespace ShellTesting {

inline Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// The shown top-level window of type `T`; null when none is. On the GUI thread.
template <class T>
T* ShownTopLevel() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* found = dynamic_cast<T*>(window); found != nullptr && found->IsShown())
            return found;
    }
    return nullptr;
}

// From the driver: a click on the control `id` of the shown `T`, at its centre or, with
// `leftInset`, that far from its left edge (where a check box's box lies); (-1, -1) fails.
template <class T>
void ClickControlOf(int id, int leftInset = 0) {
    const wxPoint at = GuiTest::OnGuiThread([id, leftInset] {
        T* dialog = ShownTopLevel<T>();
        wxWindow* control = dialog != nullptr ? dialog->FindWindow(id) : nullptr;
        if (control == nullptr)
            return wxPoint(-1, -1);
        const wxRect r = control->GetScreenRect();
        const int x = leftInset > 0 ? r.x + std::min(r.width / 2, leftInset) : r.x + r.width / 2;
        return wxPoint(x, r.y + r.height / 2);
    });
    ASSERT_GE(at.x, 0) << id;
    GuiTest::ClickAt(at.x, at.y);
}

class ProgramDocumentTest : public ::testing::Test {
protected:
    // The program's main frame, shown and found on the display.
    void ShowMainFrame() {
        using namespace std::chrono_literals;
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        // The frame's own window: the frame of an earlier test may still carry the name.
        window_ = GuiTest::OwnWindow(*GetMainFrame(), 15s);
    }
    // A copy of `source`, named `name` in the scratch folder, opened by the program and shown
    // as the active document.
    void OpenCopy(const std::filesystem::path& source, const std::string& name) {
        const std::filesystem::path copy = scratch_ / name;
        std::filesystem::copy_file(source, copy);
        OpenFile(copy);
    }
    // The file opened by the program and shown as the active document.
    void OpenFile(const std::filesystem::path& file) {
        using namespace std::chrono_literals;
        controller_ = TheApp().OpenDocument(file.string());
        ASSERT_TRUE(controller_);
        view_ = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view_; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        GuiTest::PumpUntil([&] { return view_ != nullptr && view_->GetPresentedFrames() > 0; },
                           20s);
        GuiTest::Settle();
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }
    PDFDocument& Document() { return *controller_->GetDocument(); }

    // Ctrl+S in the main window; the saved file.
    std::filesystem::path Save() {
        using namespace std::chrono_literals;
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Key(window_, "ctrl+s");
        });
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 10s));
        return Document().GetPathName();
    }

    // From the driver: `open` makes the dialog of type `T` titled `title` appear; `inDialog`
    // runs in it once it is shown and active, and `afterwards` once it has gone.
    template <class T>
    void InDialog(const std::function<void()>& open, const std::string& title,
                  const std::function<void(const std::string& dialog)>& inDialog,
                  const std::function<void()>& afterwards = {}) {
        using namespace std::chrono_literals;
        GuiTest::Drive(
            [&] {
                open();
                const std::string dialog = GuiTest::WaitForWindow("^" + title + "$");
                ASSERT_FALSE(dialog.empty()) << title;
                GuiTest::WaitUntil([] {
                    bool shown = false;
                    GuiTest::RunOnGuiThread([&] { shown = ShownTopLevel<T>() != nullptr; });
                    return shown;
                });
                GuiTest::Activate(dialog);
                inDialog(dialog);
                GuiTest::WaitUntil([] {
                    bool shown = true;
                    GuiTest::RunOnGuiThread([&] { shown = ShownTopLevel<T>() != nullptr; });
                    return !shown;
                });
                if (afterwards)
                    afterwards();
            },
            60s);
    }
    // `InDialog` for the dialog the command opens, run as its button runs it.
    template <class T>
    void InCommandDialog(uint32_t command, const std::string& title,
                         const std::function<void(const std::string& dialog)>& inDialog,
                         const std::function<void()>& afterwards = {}) {
        InDialog<T>(
            [command] {
                wxTheApp->CallAfter(
                    [command] { ActionRegistry::Instance().ExecuteAction(command); });
            },
            title, inDialog, afterwards);
    }

    Core::Testing::ScratchFolder scratch_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
    DocumentView* view_ = nullptr;
};

}  // namespace ShellTesting
