// The Security Settings and Change Password dialogs as a user meets them: the command run, the
// box ticked and the passwords typed with the mouse and keys, Finish, Ctrl+S, and the saved
// file read by qpdf.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/actions/action_helpers.h"
#include "app/actions/action_registry.h"
#include "app/dialogs/security_settings_dialog.h"
#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/gui_test_support/gui_driver.h"
#include "app/shell/application.h"
#include "app/shell/main_frame.h"
#include "app/view/document_view.h"
#include "app/view/view_test_support.h"
#include "base/test_scratch_folder.h"
#include "tests/codecs/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// Despite the names, this command brings up the dialog titled Change Password, and the one below
// it the dialog titled Security Settings, as the titles given to InDialog show.
constexpr uint32_t kSecurity = 2365;
constexpr uint32_t kPermissions = 2410;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Walks the toolkit's own list of top-level windows, so it belongs on the GUI thread; the driver's
// steps reach it through OnGuiThread or RunOnGuiThread. A dialog that exists but is hidden counts
// as none.
SecuritySettingsDialog* OpenSecurityDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<SecuritySettingsDialog*>(window);
            dialog != nullptr && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

// From the driver: a click on a control of the open dialog.
void ClickControl(int id) {
    // The place is worked out on the GUI thread, which owns the windows, while the click itself is
    // sent from the driver. A missing dialog or control comes back as x = -1.
    const wxPoint at = GuiTest::OnGuiThread([id] {
        SecuritySettingsDialog* dialog = OpenSecurityDialog();
        wxWindow* control = dialog != nullptr ? dialog->FindWindow(id) : nullptr;
        if (control == nullptr)
            return wxPoint(-1, -1);
        const wxRect r = control->GetScreenRect();
        // At most 8 pixels in from the left, so that on a wide check box the click lands on the
        // box and not on the empty room after its caption: a width of 200 gives 8, a width of 10
        // gives 5.
        return wxPoint(r.x + std::min(r.width / 2, 8), r.y + r.height / 2);
    });
    ASSERT_GE(at.x, 0) << id;
    GuiTest::ClickAt(at.x, at.y);
    // The toolkit handles the click (a box enables fields) before the next key or click.
    std::this_thread::sleep_for(300ms);
}

// The password fields take no keys synthesised by xdotool (the toolkit's password entries
// ignore them): their text is put in from the GUI thread, after a click as a user's.
void TypeInto(int id, const std::string& text) {
    ClickControl(id);
    GuiTest::RunOnGuiThread([&] {
        if (auto* field = dynamic_cast<wxTextCtrl*>(OpenSecurityDialog()->FindWindow(id)))
            field->SetValue(wxString::FromUTF8(text));
    });
}

class SecuritySettingsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        SecuritySettingsDialog::SetAnswerer(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        // The main window's handle is kept because Save sends its key there.
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
        Open("plain.pdf");
    }
    // A copy of a plain two-page file opened in a tab of its own.
    void Open(const std::string& name) {
        const fs::path copy = scratch_ / name;
        // The copy is what gets saved over, so the shared source stays plain. copy_file fails when
        // the target exists, so each Open within a test needs a name of its own.
        fs::copy_file(ViewTesting::MakePdf("security-plain", ViewTesting::Letters(2)), copy);
        controller_ = TheApp().OpenDocument(copy.string());
        ASSERT_TRUE(controller_);
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        // The commands act on the active document, so the new tab has to be the active one before
        // the actions are updated and a command is run.
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }
    PDFDocument& Document() { return *controller_->GetDocument(); }

    // Runs a command that opens a dialog, lets `inDialog` work it, and waits for it to go. The
    // callback has to close the dialog itself, with Finish or Return, or the last wait runs out.
    void InDialog(uint32_t command, const std::string& title,
                  const std::function<void(const std::string&)>& inDialog) {
        GuiTest::Drive(
            [&] {
                // Queued for the GUI thread, so the driver is free to look for the window while
                // the command is still showing it.
                wxTheApp->CallAfter(
                    [command] { ActionRegistry::Instance().ExecuteAction(command); });
                const std::string dialog = GuiTest::WaitForWindow("^" + title + "$");
                ASSERT_FALSE(dialog.empty()) << title;
                // The title was found from outside; ClickControl looks the dialog up in the
                // toolkit's list, so it must be shown there too before the callback starts.
                GuiTest::WaitUntil([] {
                    bool open = false;
                    GuiTest::RunOnGuiThread([&] { open = OpenSecurityDialog() != nullptr; });
                    return open;
                });
                GuiTest::Activate(dialog);
                inDialog(dialog);
                GuiTest::WaitUntil([] {
                    bool open = true;
                    GuiTest::RunOnGuiThread([&] { open = OpenSecurityDialog() != nullptr; });
                    return !open;
                });
            },
            60s);
    }
    // The save is done once the document no longer counts as modified. An unmodified document
    // would end the wait at once, so something must have been changed beforehand.
    fs::path Save() {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Key(window_, "ctrl+s");
        });
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 10s));
        return Document().GetPathName();
    }
    // Gives back the tool's output alone; checks that need the exit code call RunTool themselves.
    std::string Qpdf(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"qpdf"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return CodecInterop::RunTool(scratch_, command).out;
    }

    // Declared first and so destroyed last, after the controller of a document that lies in it.
    ScratchFolder scratch_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
};

TEST_F(SecuritySettingsInTheProgram, PermissionsAndTheirPasswordReachTheSavedFile) {
    struct Case {
        int algorithm;
        int printing;
        int changes;
        bool copying;
        const char* revision;
        const char* p;
        const char* accessibility;
        const char* assembly;
    };
    // The first three numbers are places in the dialog's lists. P is a signed 32-bit mask of
    // permissions: -3900 is 0xFFFFF0C4, where of the permission bits just printing (4) is set;
    // -1028 is 0xFFFFFBFC, where just assembly (0x400) is missing; -1324 is 0xFFFFFAD4, with
    // printing, copying (0x10), accessibility (0x200) and fine printing (0x800).
    const Case cases[] = {
        {2, 1, 0, false, "R = 4", "P = -3900", "not allowed", "not allowed"},
        {3, 2, 4, true, "R = 6", "P = -1028", "allowed", "not allowed"},
        // Copying ORed into P: accessibility allowed, assembly still not.
        {3, 2, 0, true, "R = 6", "P = -1324", "allowed", "not allowed"},
    };
    for (const Case& c : cases) {
        // The first case uses the file SetUp opened; the later ones open plain1.pdf and
        // plain2.pdf, so no case starts from the security of the one before.
        if (&c != cases)
            Open("plain" + std::to_string(&c - cases) + ".pdf");
        InDialog(kPermissions, "Security Settings", [&](const std::string& dialog) {
            // The box comes first, because ticking it enables the fields typed into next.
            ClickControl(OwnerPasswordDialog::kBox);
            TypeInto(3405, "o1");
            TypeInto(3406, "o1");
            GuiTest::RunOnGuiThread([&] {
                auto* owner = static_cast<OwnerPasswordDialog*>(OpenSecurityDialog());
                owner->GetAlgorithmList()->SetSelection(c.algorithm);
                owner->GetPrintingList()->SetSelection(c.printing);
                owner->GetChangesList()->SetSelection(c.changes);
            });
            // Copying cleared leaves the screen reader ticked: both are cleared.
            if (!c.copying) {
                ClickControl(OwnerPasswordDialog::kCopying);
                ClickControl(OwnerPasswordDialog::kScreenReader);
            }
            GuiTest::Activate(dialog);
            ClickControl(SecuritySettingsDialog::kFinish);
        });
        const fs::path saved = Save();
        const std::string shown = Qpdf({"--show-encryption", "--password=o1", saved.string()});
        EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
        // The line end closes the match, so that a longer number beginning with the same digits
        // does not pass.
        EXPECT_NE(shown.find(c.p + std::string("\n")), std::string::npos) << shown;
        EXPECT_NE(shown.find("extract for accessibility: " + std::string(c.accessibility)),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("modify document assembly: " + std::string(c.assembly)),
                  std::string::npos)
            << shown;
        // R = 4 allows RC4 as well as AES, so the revision alone does not tell the cipher; R = 6
        // leaves no such choice.
        if (c.algorithm == 2)
            EXPECT_NE(shown.find("AESv2"), std::string::npos) << shown;
        // qpdf gives warnings an exit code of their own, so 0 stands for a file read without
        // errors or warnings.
        EXPECT_EQ(
            CodecInterop::RunTool(scratch_, {"qpdf", "--check", "--password=o1", saved.string()})
                .exitCode,
            0);
    }
}

TEST_F(SecuritySettingsInTheProgram, AnOpenPasswordIsNeededAfterwardsAndClearingItRemovesIt) {
    InDialog(kSecurity, "Change Password", [](const std::string& dialog) {
        ClickControl(UserPasswordDialog::kBox);
        TypeInto(3403, "u1");
        TypeInto(3404, "u1");
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path saved = Save();
    // Here 0 means that a password is needed; a file without encryption would give 2.
    EXPECT_EQ(
        CodecInterop::RunTool(scratch_, {"qpdf", "--requires-password", saved.string()}).exitCode,
        0);
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", "--password=u1", saved.string()})
                  .exitCode,
              0);
    // Cleared again, with no permissions password: the next save writes no security.
    InDialog(kSecurity, "Change Password", [](const std::string& dialog) {
        // The same click as before now unticks the box, since the document is still open with its
        // password set.
        ClickControl(UserPasswordDialog::kBox);
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path plain = Save();
    // For this question 2 is qpdf's answer for a file that is not encrypted.
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--is-encrypted", plain.string()}).exitCode,
              2);
}

}  // namespace
