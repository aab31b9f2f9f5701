// The application's new documents from its templates and its update check, on a real display
// with the real main frame: the templates beside this test program as the build makes them, the
// update service's stand-in over HTTPS, and a stand-in for the desktop's opener.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <wx/checkbox.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/check_for_update_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/scripting/runtime/engine_notice_handler.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/test_desktop_opener.h"
#include "app/shell/frame/test_update_stub.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

Application& TheApp() {
    // Unchecked cast: the tests must run in a program whose wxWidgets application is an
    // Application.
    return *static_cast<Application*>(wxTheApp);
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

std::string OutputOf(const std::vector<std::string>& argv) {
    return Platform::RunProgram(argv).output;
}

// pdfinfo's lines with the blanks after each name cut to one, after a line feed.
std::string PdfInfo(const fs::path& file) {
    // The line feed in front lets a search for "\nPages: 1\n" match whole lines, the first one
    // included. pdfinfo pads its columns, so "Pages:           1" becomes "Pages: 1" and the tests
    // don't depend on the width.
    std::string text = "\n";
    bool blank = false;
    for (const char c : OutputOf({"pdfinfo", file.string()})) {
        if (c == ' ' && blank)
            continue;
        blank = c == ' ';
        text += c;
    }
    return text;
}

// The window of that name once it is there; the driver then presses the keys in it.
void AnswerWindow(const std::string& name, const std::string& keys, std::atomic<bool>& seen) {
    // Runs on a thread of its own while the GUI thread sits in the modal box. The window found
    // here is remembered, so that the last wait can tell it from a later window with the same
    // title.
    const std::string window = GuiTest::WaitForWindow(name, std::chrono::seconds(15));
    if (window.empty()) {
        // Whatever came instead must not hang the test.
        GuiTest::EndAllModal();
        return;
    }
    // Set as soon as the window is there, before the first key: it proves that the box came, not
    // that the keys closed it.
    seen = true;
    // The keys are names separated by blanks, pressed one after the other.
    std::istringstream each(keys);
    std::string key;
    while (each >> key)
        GuiTest::Key(window, key);
    // A key that went astray must not hang the test.
    if (!GuiTest::WaitUntil(
            [&] { return GuiTest::WaitForWindow(name, std::chrono::milliseconds(1)) != window; }))
        GuiTest::EndAllModal();
}

// Gives each test a fresh action registry and a real main frame. Tests that expect a modal box
// start a helper thread first, because the call that opens the box returns only once it is closed,
// and they join that thread before they read its results.
class ApplicationEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        // Before the frame is made, so that its set-up meets a registry without leftovers from an
        // earlier test.
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
    }
    void TearDown() override {
        // SetUp in reverse: the windows are closed first, then the registry is reset.
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    void AllowUpdates(bool allow) {
        Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"allow automatic updates",
                             allow ? 1 : 0);
    }
    // Directs the update check to the stub through the registry. CheckForUpdate reads the settings
    // anew at each check, so this takes effect at once but must come before the check.
    void UseService(const UpdateTesting::UpdateStub& stub) {
        const std::u16string key = std::u16string(kShellSettingsKey) + u"\\Update Service";
        Registry::WriteString(HKEY_CURRENT_USER, key, u"Endpoint",
                              Platform::Utf8::Decode(stub.Endpoint()));
        Registry::WriteString(HKEY_CURRENT_USER, key, u"Namespace", u"https://update.test/");
        Registry::WriteString(HKEY_CURRENT_USER, key, u"CA File",
                              Platform::Utf8::Decode(stub.CaFile()));
    }

    ScratchFolder scratch_;
    DesktopTesting::OpenerStandIn opener_{scratch_ / "desktop"};
};

TEST_F(ApplicationEnvironment, BlankDocumentsAreNumberedAndSaveAsOneLetterPage) {
    std::shared_ptr<DocumentController> first = TheApp().NewBlankDocument();
    // A fatal assertion, as the next lines dereference the controller.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDocument()->GetTitle(), u"New Portable Document 1");
    EXPECT_FALSE(first->GetDocument()->IsModified());
    // The first document is still open here, so the second title shows that the number goes up.
    std::shared_ptr<DocumentController> second = TheApp().NewBlankDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDocument()->GetTitle(), u"New Portable Document 2");

    const fs::path saved = scratch_ / "blank.pdf";
    ASSERT_TRUE(second->GetDocument()->SaveToPath(saved));
    const Platform::ProgramResult check = Platform::RunProgram({"qpdf", "--check", saved.string()});
    // qpdf exits with 0 when it finds neither errors nor warnings; its output is added to a
    // failure's message.
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::string info = PdfInfo(saved);
    EXPECT_NE(info.find("\nPages: 1\n"), std::string::npos) << info;
    // Letter paper is 8.5 by 11 inches, at 72 points to the inch 612 by 792.
    EXPECT_NE(info.find("\nPage size: 612 x 792 pts (letter)\n"), std::string::npos) << info;
}

TEST_F(ApplicationEnvironment, WithoutTheEmptyTemplateTheUserIsToldAndNothingOpens) {
    // A folder of templates without it, for this program only: the tests running beside it
    // open the one beside the program.
    fs::create_directories(scratch_ / "Templates");
    DocumentHelpers::SetTemplatesFolderForTesting(scratch_ / "Templates");
    std::atomic<bool> told{false};
    // Started before the call, since NewBlankDocument doesn't return until the error box has been
    // answered.
    std::thread driver([&] { AnswerWindow("^Error Report$", "Return", told); });
    const size_t before = TheApp().GetOpenDocuments().size();
    // EXPECT and not ASSERT while the thread runs: a fatal failure would leave the function with
    // the thread unjoined, which ends the whole process, and would skip the restoring of the
    // templates folder.
    EXPECT_EQ(TheApp().NewBlankDocument(), nullptr);
    driver.join();
    // The folder setting holds for the whole process, so it is put back before later tests need
    // the real templates.
    DocumentHelpers::SetTemplatesFolderForTesting({});
    EXPECT_TRUE(told);
    EXPECT_EQ(TheApp().GetOpenDocuments().size(), before);
}

TEST_F(ApplicationEnvironment, ANewerVersionIsOfferedAndDownloadOpensItsAddress) {
    UpdateTesting::UpdateStub stub(scratch_ / "stub");
    ASSERT_TRUE(stub.Ready());
    UseService(stub);
    AllowUpdates(true);
    // This program is 0.1.0(.0): the service's build2 1 is newer.
    stub.SetAnswer(
        200, 0,
        UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>1<url>https://get.test/setup"));
    std::atomic<bool> offered{false};
    // The space key presses the button that has the focus, here Download: OfferUpdate is true for
    // that button alone.
    std::thread driver([&] { AnswerWindow("^Check for Updates$", "space", offered); });
    EXPECT_TRUE(TheApp().OfferUpdate());
    driver.join();
    EXPECT_TRUE(offered);
    EXPECT_EQ(opener_.Opened(), "https://get.test/setup\n");
}

TEST_F(ApplicationEnvironment, AnAddressThatIsNotHttpsIsNeitherOfferedNorOpened) {
    UpdateTesting::UpdateStub stub(scratch_ / "stub");
    ASSERT_TRUE(stub.Ready());
    UseService(stub);
    AllowUpdates(true);
    // With build2 at 9 against this program's 0 the version is newer, so the address alone can be
    // the reason that no offer is made.
    stub.SetAnswer(
        200, 0,
        UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>9<url>file:///usr/bin/xterm"));
    std::atomic<bool> offered{false};
    std::thread watcher([&] {
        // No box is expected. Should one come, it would hold up OfferUpdate, so the watcher notes
        // it and closes it to let the test fail instead of hang.
        if (!GuiTest::WaitForWindow("^Check for Updates$", std::chrono::seconds(2)).empty()) {
            offered = true;
            GuiTest::EndAllModal();
        }
    });
    EXPECT_FALSE(TheApp().OfferUpdate());
    watcher.join();
    EXPECT_FALSE(offered);
    // The service was asked, which rules out that the offer is missing merely because the check
    // never ran.
    EXPECT_NE(stub.Requests(), "");
    EXPECT_EQ(opener_.Take(), "");
}

TEST_F(ApplicationEnvironment, WithoutAutomaticUpdatesTheStartAsksNothingAndTheCommandAsksFirst) {
    UpdateTesting::UpdateStub stub(scratch_ / "stub");
    ASSERT_TRUE(stub.Ready());
    UseService(stub);
    stub.SetAnswer(200, 0, UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>0"));
    // Without consent OfferUpdate returns before CheckForUpdate, so the stub must have seen no
    // request.
    EXPECT_FALSE(TheApp().OfferUpdate());
    EXPECT_EQ(stub.Requests(), "");

    // The command asks first; Cancel stops it before any request.
    std::atomic<bool> asked{false};
    std::thread cancel([&] { AnswerWindow("^Check for Updates$", "Escape", asked); });
    TheApp().CheckForUpdatesNow();
    cancel.join();
    EXPECT_TRUE(asked);
    EXPECT_EQ(stub.Requests(), "");

    // OK: the request, and the answer that this is the latest version.
    std::atomic<bool> confirmed{false};
    std::atomic<bool> latest{false};
    std::thread ok([&] {
        // Return accepts the consent dialog as it stands, with its box left alone: OK by itself
        // allows this one check.
        AnswerWindow("^Check for Updates$", "Return", confirmed);
        // The dialog goes, then the message box of the same title comes.
        GuiTest::WaitUntil([] {
            return GuiTest::WaitForWindow("^Check for Updates$", std::chrono::milliseconds(1))
                .empty();
        });
        AnswerWindow("^Check for Updates$", "Return", latest);
    });
    TheApp().CheckForUpdatesNow();
    ok.join();
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(latest);
    EXPECT_NE(stub.Requests().find("<productID>1</productID>"), std::string::npos);
}

TEST_F(ApplicationEnvironment, TheConsentContinuedWithItsBoxTickedChecksTheRibbonsBox) {
    UpdateTesting::UpdateStub stub(scratch_ / "stub");
    ASSERT_TRUE(stub.Ready());
    UseService(stub);
    stub.SetAnswer(200, 0, UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>0"));
    // Removes the value altogether, so the command must ask for consent and the ribbon's box
    // starts from the unset state.
    Registry::DeleteValue(HKEY_CURRENT_USER, kShellSettingsKey, u"allow automatic updates");
    RibbonControl* box = nullptr;
    // Several controls can carry the same action; those in popups are passed over to get the box
    // on the ribbon itself.
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(9907))
        if (!control->inPopup)
            box = control;
    ASSERT_NE(box, nullptr);
    // Brings the box in line with the deleted value first, so that the check mark at the end can
    // only come from the command.
    ActionRegistry::Instance().UpdateAction(9907);
    EXPECT_FALSE(box->IsChecked());
    // The consent's box ticked and Continue clicked, then the answer's message closed.
    std::atomic<bool> consent{false};
    std::atomic<bool> latest{false};
    std::thread driver([&] {
        if (GuiTest::WaitForWindow("^Check for Updates$", std::chrono::seconds(15)).empty())
            return;
        // Finds where to click, on the GUI thread because windows may be examined only there. The
        // point lies 6 pixels from the left edge at half height, where a check box has its square:
        // a control at (100, 200) that is 20 high gives (106, 210). Without a visible dialog the
        // result is (-1, -1).
        const auto centre = [](int id) {
            return GuiTest::OnGuiThread([id] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<CheckForUpdateDialog*>(top); d && d->IsShown()) {
                        const wxRect r = d->FindWindow(id)->GetScreenRect();
                        return wxPoint(r.x + 6, r.y + r.height / 2);
                    }
                return wxPoint(-1, -1);
            });
        };
        const wxPoint tick = centre(CheckForUpdateDialog::kAllowId);
        const wxPoint proceed = centre(wxID_OK);
        // The dialog went before it could be measured. Ending the modal loops lets ExecuteAction
        // return, and consent stays false, so the test fails.
        if (tick.x < 0 || proceed.x < 0) {
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::ClickAt(tick.x, tick.y);
        // A click is handled some time after it was sent; Continue must wait until the box really
        // is ticked, or the dialog could close with the old value.
        GuiTest::WaitUntil([] {
            bool ticked = false;
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<CheckForUpdateDialog*>(top); d && d->IsShown())
                        ticked = d->GetAllowBox()->GetValue();
            });
            return ticked;
        });
        GuiTest::ClickAt(proceed.x, proceed.y);
        consent = true;
        // The dialog is recognised by its type, because the message box that follows has the same
        // title. Without this wait AnswerWindow could take the closing dialog for the answer.
        GuiTest::WaitUntil([] {
            bool gone = true;
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<CheckForUpdateDialog*>(top) != nullptr && top->IsShown())
                        gone = false;
            });
            return gone;
        });
        AnswerWindow("^Check for Updates$", "Return", latest);
    });
    // Runs the command through the registry, as the ribbon does, and not by calling
    // CheckForUpdatesNow directly.
    ActionRegistry::Instance().ExecuteAction(2363);
    driver.join();
    EXPECT_TRUE(consent);
    EXPECT_TRUE(latest);
    uint32_t stored = 0;
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey,
                                    u"allow automatic updates", stored));
    EXPECT_EQ(stored, 1u);
    // The test doesn't call UpdateAction again, so the command itself must have refreshed the box.
    EXPECT_TRUE(box->IsChecked());
    // Leaves the setting unset for whatever runs next.
    Registry::DeleteValue(HKEY_CURRENT_USER, kShellSettingsKey, u"allow automatic updates");
}

TEST_F(ApplicationEnvironment, EngineNoticesWithATextAreShownOnTheGuiThreadOnceWhileOpen) {
    // Code 6 (a stream's file could not be opened) has a text; 12345 has none. The engine
    // calls from its page workers: the box belongs to the GUI thread.
    TheApp().InstallScripting();
    std::atomic<bool> shown{false};
    std::thread driver([&] { AnswerWindow("^Error Report$", "Return", shown); });
    // Stands for one of the engine's workers: the notices come from a thread that isn't the GUI
    // thread.
    std::thread engine([] {
        JSApi::EngineNoticeHandler(6);
        // A second notice while the first box is open adds no second box.
        JSApi::EngineNoticeHandler(6);
    });
    // Joined before the GUI thread handles events again, so the handler must hand the notice over
    // and return; one that waited for the box would block here for good.
    engine.join();
    // The box can appear only while the GUI thread handles events, so the test pumps them until
    // the driver has seen it.
    GuiTest::PumpUntil([&] { return shown.load(); }, std::chrono::seconds(15));
    driver.join();
    EXPECT_TRUE(shown);

    std::atomic<bool> other{false};
    std::thread watcher([&] {
        if (!GuiTest::WaitForWindow("^Error Report$", std::chrono::seconds(1)).empty()) {
            other = true;
            GuiTest::EndAllModal();
        }
    });
    JSApi::EngineNoticeHandler(12345);
    // The condition is never true, so events are handled for the full 1200 milliseconds, longer
    // than the watcher's one second: a box for code 12345 would have had time to show.
    GuiTest::PumpUntil([] { return false; }, std::chrono::milliseconds(1200));
    watcher.join();
    EXPECT_FALSE(other);
}

}  // namespace
