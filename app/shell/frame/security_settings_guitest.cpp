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

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/security_settings_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint32_t kSecurity = 2365;
constexpr uint32_t kPermissions = 2410;

SecuritySettingsDialog* OpenSecurityDialog() {
    return ShellTesting::ShownTopLevel<SecuritySettingsDialog>();
}

// From the driver: a click on a control of the open dialog, on its box where it has one.
void ClickControl(int id) {
    ShellTesting::ClickControlOf<SecuritySettingsDialog>(id, 8);
    // The toolkit handles the click (a box enables fields) before the next key or click.
    GuiTest::SettleFromDriver();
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

class SecuritySettingsInTheProgram : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override {
        SecuritySettingsDialog::SetAnswerer(nullptr);
        ShowMainFrame();
        Open("plain.pdf");
    }
    // A copy of a plain two-page file opened in a tab of its own.
    void Open(const std::string& name) {
        OpenCopy(ViewTesting::MakePdf("security-plain", ViewTesting::Letters(2)), name);
    }
    void InDialog(uint32_t command, const std::string& title,
                  const std::function<void(const std::string&)>& inDialog) {
        InCommandDialog<SecuritySettingsDialog>(command, title, inDialog);
    }
    std::string Qpdf(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"qpdf"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return CodecInterop::RunTool(scratch_, command).out;
    }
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
    const Case cases[] = {
        {2, 1, 0, false, "R = 4", "P = -3900", "not allowed", "not allowed"},
        {3, 2, 4, true, "R = 6", "P = -1028", "allowed", "not allowed"},
        // Copying ORed into P: accessibility allowed, assembly still not.
        {3, 2, 0, true, "R = 6", "P = -1324", "allowed", "not allowed"},
    };
    for (const Case& c : cases) {
        if (&c != cases)
            Open("plain" + std::to_string(&c - cases) + ".pdf");
        InDialog(kPermissions, "Security Settings", [&](const std::string& dialog) {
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
        EXPECT_NE(shown.find(c.p + std::string("\n")), std::string::npos) << shown;
        EXPECT_NE(shown.find("extract for accessibility: " + std::string(c.accessibility)),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("modify document assembly: " + std::string(c.assembly)),
                  std::string::npos)
            << shown;
        if (c.algorithm == 2)
            EXPECT_NE(shown.find("AESv2"), std::string::npos) << shown;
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
    EXPECT_EQ(
        CodecInterop::RunTool(scratch_, {"qpdf", "--requires-password", saved.string()}).exitCode,
        0);
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", "--password=u1", saved.string()})
                  .exitCode,
              0);
    // Cleared again, with no permissions password: the next save writes no security.
    InDialog(kSecurity, "Change Password", [](const std::string& dialog) {
        ClickControl(UserPasswordDialog::kBox);
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path plain = Save();
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--is-encrypted", plain.string()}).exitCode,
              2);
}

}  // namespace
