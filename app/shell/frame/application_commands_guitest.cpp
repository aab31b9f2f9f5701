// The program's own commands on the real main frame as a new user meets them: the language,
// the default PDF program, help, automatic updates and the custom tab's editor.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/application_actions.h"
#include "app/dialogs/command_dialogs/about_dialog.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/shell/error_report/bug_report_dialog.h"
#include "app/shell/error_report/report_test_support.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/test_desktop_opener.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/file_association/file_association.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// Runs the program's commands on a real main frame and checks what they leave behind: ribbon
// state, stored registry values, the desktop's association files and what the desktop opener was
// handed. A command that shows a modal dialog does not return until that dialog closes. Such a
// test therefore starts a driver thread first, runs the command on its own thread, and lets the
// driver find the window, act on it and end it. The driver is joined before its results are
// checked. The fixture builds the frame for a test and closes it again afterwards, while registry
// values and files under the XDG folders outlive a test unless it removes them.
Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// The command's control on the ribbon (not in a popup).
RibbonControl* RibbonControlOf(uint32_t id) {
    // One command id can have several controls. The first one outside a popup is taken, and null
    // comes back when there is none, so callers assert on the result before they click it.
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(id)) {
        if (!control->inPopup)
            return control;
    }
    return nullptr;
}

uint32_t StoredDword(const char16_t* key, const char16_t* name) {
    // The start value is one that no test expects. If the read leaves it untouched, the comparison
    // with 0, 1 or 3 fails, and a missing value is not mistaken for a stored 0.
    uint32_t value = 0xFFFFFFFF;
    Registry::ReadDWORD(HKEY_CURRENT_USER, key, name, value);
    return value;
}

class ApplicationCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        // Runs after the frame exists, so that the actions have ribbon controls to show their
        // state on. Whatever a test changes later outside the commands needs its own UpdateAction
        // before the control is looked at.
        ActionRegistry::Instance().UpdateAll();
    }
    void TearDown() override {
        // The language belongs to the whole process, not to the frame. Without this a test that
        // ends in Spanish would leave the next one waiting for English window titles such as "Make
        // Default".
        Localization::SetLanguage(0);
        // Closes without the question about unsaved changes, which nobody would be there to answer
        // once the driver threads have ended.
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    ScratchFolder scratch_;
    DesktopTesting::OpenerStandIn opener_{scratch_ / "desktop"};
};

TEST_F(ApplicationCommands, EspanolFromTheLanguageMenuReCaptionsTheRibbonAndIsStored) {
    RibbonBuilder::Instance().RunMenuCommand(2434);
    EXPECT_EQ(Localization::GetLanguage(), 3u);
    EXPECT_EQ(StoredDword(u"Software\\Vorla PDF\\Settings", u"Language"), 3u);
    PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    // The Spanish caption is not spelled out here. Being different from "Options" shows the
    // change, and the check for an empty label rules out a text that failed to load, which would
    // differ as well.
    const wxString options = ribbon->FindTab(2208)->GetLabel();
    EXPECT_NE(options, "Options");
    EXPECT_FALSE(options.empty());
    // Goes back to English on the same ribbon pointer, so the captions have to change in place and
    // not through a rebuilt ribbon.
    RibbonBuilder::Instance().RunMenuCommand(2431);
    EXPECT_EQ(Localization::GetLanguage(), 0u);
    EXPECT_EQ(ribbon->FindTab(2208)->GetLabel(), "Options");
}

TEST_F(ApplicationCommands, EnglishOrAnUnknownNameSelectsLanguage0) {
    // The ids 2431 to 2435 map to their distance from 2431, so 2434 gives 3. The id just past the
    // range, 2436, falls back to 0, as do 0 and 9999.
    const std::pair<uint32_t, uint32_t> cases[] = {{2431, 0}, {2432, 1}, {2433, 2}, {2434, 3},
                                                   {2435, 4}, {2436, 0}, {0, 0},    {9999, 0}};
    for (const auto& [id, language] : cases)
        EXPECT_EQ(LanguageAction::LanguageOf(id), language) << id;
    // Starts from 3 so that the 0 checked below has to come from the command. With language 0
    // already set, a command that ignored the unknown id 2999 would pass too.
    Localization::SetLanguage(3);
    ActionRegistry::Instance().ExecuteActionWithParams(2430, Params<unsigned int>(2999));
    EXPECT_EQ(Localization::GetLanguage(), 0u);
}

// Another viewer is the user's PDF program so far: its desktop entry and the user's choice.
void OtherViewerIsTheDefault() {
    // XDG_DATA_HOME and XDG_CONFIG_HOME must be set for the run, because a path cannot be built
    // from the null that getenv returns for an unset variable. They should name folders meant for
    // tests: the mimeapps.list found there is overwritten, not extended.
    const fs::path data = std::getenv("XDG_DATA_HOME");
    fs::create_directories(data / "applications");
    // The stream is a temporary, closed at the end of the statement, so the entry is complete on
    // disk before xdg-mime, a separate process, reads it.
    std::ofstream(data / "applications" / "other-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Other Viewer\nExec=true %f\n"
           "MimeType=application/pdf;\n";
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    fs::create_directories(config);
    std::ofstream(config / "mimeapps.list")
        << "[Default Applications]\napplication/pdf=other-viewer.desktop\n";
}

// From the driver: a click at the centre of the shown modal dialog's control `id`; false when
// no such dialog or control is shown.
bool ClickInModal(int id) {
    // The windows are looked up on the GUI thread, which owns them, while the click is sent from
    // the driver's thread. A control at (100, 200) of size 80 by 30 is clicked at (140, 215). The
    // point (-1, -1) stands for "not found".
    const wxPoint at = GuiTest::OnGuiThread([id] {
        for (wxWindow* top : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) {
                if (wxWindow* control = dialog->FindWindow(id))
                    return control->GetScreenRect().GetPosition() +
                           wxPoint(control->GetSize().x / 2, control->GetSize().y / 2);
            }
        }
        return wxPoint(-1, -1);
    });
    if (at.x < 0)
        return false;
    GuiTest::ClickAt(at.x, at.y);
    return true;
}

TEST_F(ApplicationCommands, DefaultAnsweredYesMakesThisTheDesktopsPdfProgramAndChecksTheButton) {
    OtherViewerIsTheDefault();
    EXPECT_EQ(Platform::RunProgram({"xdg-mime", "query", "default", "application/pdf"}).output,
              "other-viewer.desktop\n");
    // The program's desktop entry, as its installation puts it in place.
    FileAssociation(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey)
        .Register(Platform::Utf8::Decode(std::string(VORLA_BINARY_DIR) + "/app"));
    RibbonControl* control = RibbonControlOf(2329);
    ASSERT_NE(control, nullptr);
    // The fixture's UpdateAll ran before the other viewer became the default, so the button's
    // state is worked out again before it is checked.
    ActionRegistry::Instance().UpdateAction(2329);
    EXPECT_FALSE(control->IsChecked());
    std::atomic<bool> answered{false};
    // Has to run before the click below, which comes back only when the question has been
    // answered. If the window never shows, the driver returns and `answered` stays false.
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("^Make Default$");
        if (window.empty())
            return;
        // The Yes button, clicked where it is on the screen.
        answered = ClickInModal(wxID_YES);
    });
    RibbonBuilder::Instance().Click(*control);
    driver.join();
    // Comes after the join on purpose. A failed ASSERT leaves the test at once, and destroying a
    // thread that is still joinable ends the whole process.
    ASSERT_TRUE(answered);
    const Platform::ProgramResult query =
        Platform::RunProgram({"xdg-mime", "query", "default", "application/pdf"});
    EXPECT_EQ(query.output, "vorla-pdf.desktop\n");
    EXPECT_TRUE(control->IsChecked());
}

// Run from the build folder, with no installed entry: Yes writes the user's entry for the
// program where it runs, so that the choice names an entry the desktop finds.
TEST_F(ApplicationCommands, DefaultFromABuildFolderWritesTheDesktopEntryItNames) {
    OtherViewerIsTheDefault();
    const FileAssociation association(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey);
    const fs::path entry =
        fs::path(std::getenv("XDG_DATA_HOME")) / "applications" / "vorla-pdf.desktop";
    // An earlier test may have registered the program and left its entry here. Removing a file
    // that does not exist is no error.
    fs::remove(entry);
    // With the user's entry gone, an entry that is still found comes from elsewhere on the
    // machine. The command would then have no reason to write one, so there is nothing to test.
    if (association.HasDesktopEntry())
        GTEST_SKIP() << "the suite is installed on this machine";
    std::atomic<bool> answered{false};
    std::thread driver([&] {
        if (GuiTest::WaitForWindow("^Make Default$").empty())
            return;
        answered = ClickInModal(wxID_YES);
    });
    ActionRegistry::Instance().ExecuteAction(2329);
    driver.join();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(fs::exists(entry));
    // The expected program lies beside the running test binary: a test at /build/app/tests must
    // give "Exec=/build/app/vorla-pdf %f". The line feeds at both ends make the match cover the
    // whole line.
    EXPECT_NE(
        ScratchFolder::Read(entry).find(
            "\nExec=" + (fs::read_symlink("/proc/self/exe").parent_path() / "vorla-pdf").string() +
            " %f\n"),
        std::string::npos)
        << ScratchFolder::Read(entry);
    // The user's choice names it (the desktop's tools take it once the program is there: this
    // test's folder has none, the common library's tests try that).
    EXPECT_NE(ScratchFolder::Read(fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list")
                  .find("application/pdf=vorla-pdf.desktop"),
              std::string::npos);
}

// The shown association question's text; empty when none is shown.
std::u16string AssociationQuestion() {
    // Walks the window list, so it has to be called on the GUI thread. The label is decoded to
    // UTF-16 to be comparable with the text from Localization::LoadText.
    std::u16string text;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<AssociationDialog*>(top); dialog && dialog->IsShown())
            text = Platform::Utf8::Decode(dialog->GetQuestion()->GetLabel().utf8_string());
    // The question is wrapped to its field's width.
    std::replace(text.begin(), text.end(), u'\n', u' ');
    return text;
}

// Runs the command three times. Yes to the first question makes this program the default, No to
// the second leaves it so, and Yes to the third removes it and brings back the other viewer. The
// text of the question shows which of the two directions the command took.
TEST_F(ApplicationCommands, DefaultAgainAsksToRemoveAndYesGivesTheEarlierProgramBack) {
    OtherViewerIsTheDefault();
    const FileAssociation association(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey);
    association.Register(Platform::Utf8::Decode(std::string(VORLA_BINARY_DIR) + "/app"));
    const auto query = [] {
        return Platform::RunProgram({"xdg-mime", "query", "default", "application/pdf"}).output;
    };
    // Each run of the command: its question, answered with the button.
    const auto answer = [](int button) {
        std::u16string question;
        std::thread driver([&] {
            if (GuiTest::WaitForWindow("^Make Default$").empty())
                return;
            // The desktop can report the window before the dialog is found as shown, so the text
            // is polled. It has to be read before the button is clicked, as the dialog is gone
            // afterwards.
            GuiTest::WaitUntil([&] {
                GuiTest::RunOnGuiThread([&] { question = AssociationQuestion(); });
                return !question.empty();
            });
            // When the button cannot be clicked, the modal loop is ended anyway. Otherwise
            // ExecuteAction would never return and the test would hang instead of failing.
            if (!ClickInModal(button))
                GuiTest::EndAllModal();
        });
        ActionRegistry::Instance().ExecuteAction(2329);
        driver.join();
        return question;
    };
    EXPECT_EQ(answer(wxID_YES), Localization::LoadText(3303));
    EXPECT_EQ(query(), "vorla-pdf.desktop\n");
    EXPECT_EQ(answer(wxID_NO), Localization::LoadText(3304));
    EXPECT_EQ(query(), "vorla-pdf.desktop\n");
    EXPECT_EQ(answer(wxID_YES), Localization::LoadText(3304));
    EXPECT_EQ(query(), "other-viewer.desktop\n");
    EXPECT_FALSE(association.IsRegistered());
}

TEST_F(ApplicationCommands, TheBoxTickedThenNoStoresZeroAndTheStartAsksNoMore) {
    // Begins without a stored value, so the 0 found later was written during this test.
    Registry::DeleteValue(HKEY_CURRENT_USER, kShellSettingsKey, u"ShowAssociationDialog");
    bool ticked = false;
    std::thread driver([&] {
        if (GuiTest::WaitForWindow("^Make Default$").empty())
            return;
        // The box's square lies at its left end.
        const wxPoint box = GuiTest::OnGuiThread([] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<AssociationDialog*>(top);
                    dialog && dialog->IsShown()) {
                    const wxRect r = dialog->GetDontShowBox()->GetScreenRect();
                    return wxPoint(r.x + 6, r.y + r.height / 2);
                }
            return wxPoint(-1, -1);
        });
        if (box.x < 0) {
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::ClickAt(box.x, box.y);
        // Waits for the 0 while the dialog is still open, before No is clicked. This shows that
        // the tick itself stores the setting and not the closing of the dialog.
        ticked = GuiTest::WaitUntil(
            [] { return StoredDword(kShellSettingsKey, u"ShowAssociationDialog") == 0; });
        if (!ClickInModal(wxID_NO))
            GuiTest::EndAllModal();
    });
    // The start's offer, as the program makes it.
    TheApp().OfferAssociation();
    driver.join();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(StoredDword(kShellSettingsKey, u"ShowAssociationDialog"), 0u);
    // The next start asks nothing.
    std::atomic<bool> asked{false};
    // Here the window is expected to stay away, so the wait is cut to 1.5 seconds, which a passing
    // run spends in full. Should the question appear after all, the watcher closes it so that
    // OfferAssociation returns and the check can fail.
    std::thread watcher([&] {
        if (!GuiTest::WaitForWindow("^Make Default$", std::chrono::milliseconds(1500)).empty()) {
            asked = true;
            GuiTest::EndAllModal();
        }
    });
    TheApp().OfferAssociation();
    watcher.join();
    EXPECT_FALSE(asked);
    Registry::DeleteValue(HKEY_CURRENT_USER, kShellSettingsKey, u"ShowAssociationDialog");
}

TEST_F(ApplicationCommands, AboutsLinkHandsTheSupportAddressToTheDesktop) {
    Registry::WriteString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings\\Links",
                          u"SUPPORT_LINK", u"https://support.vorla.test/pdf");
    std::atomic<bool> clicked{false};
    std::thread driver([&] {
        if (GuiTest::WaitForWindow("^About Vorla PDF$").empty())
            return;
        clicked = ClickInModal(AboutDialog::kLinkId);
        GuiTest::WaitUntil([&] { return opener_.Take() == "https://support.vorla.test/pdf\n"; });
        if (!ClickInModal(wxID_OK))
            GuiTest::EndAllModal();
    });
    ActionRegistry::Instance().ExecuteAction(2390);
    driver.join();
    EXPECT_TRUE(clicked);
    Registry::DeleteValue(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings\\Links",
                          u"SUPPORT_LINK");
}

TEST_F(ApplicationCommands, HelpOpensTheFileOfTheLanguageAndIsGreyedWithoutIt) {
    ActionRegistry::Instance().ExecuteAction(2361);
    EXPECT_EQ(opener_.Opened(), HelpAction::HelpFile() + "\n");
    EXPECT_NE(HelpAction::HelpFile().find("Help/Vorla PDF Help English.html"), std::string::npos);

    Localization::SetLanguage(3);
    // HelpFile answers for the language set at the time of the call, so the Spanish path is kept
    // for the steps below.
    const std::string spanish = HelpAction::HelpFile();
    EXPECT_EQ(fs::path(spanish).filename(), "Vorla PDF Help Spanish.html");
    ActionRegistry::Instance().UpdateAction(2361);
    RibbonControl* help = RibbonControlOf(2361);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsEnabled());
    RibbonBuilder::Instance().Click(*help);
    EXPECT_EQ(opener_.Opened(), spanish + "\n");

    // Without the file the command is greyed.
    const fs::path aside = scratch_ / "help.html";
    // The real help file is removed next, so a copy is kept to put back for later tests. A failed
    // copy throws before the removal, and the copy back needs the target to be absent, since
    // copy_file does not overwrite by default.
    fs::copy_file(spanish, aside);
    fs::remove(spanish);
    ActionRegistry::Instance().UpdateAction(2361);
    EXPECT_FALSE(help->IsEnabled());
    fs::copy_file(aside, spanish);
    ActionRegistry::Instance().UpdateAction(2361);
    EXPECT_TRUE(help->IsEnabled());
}

TEST_F(ApplicationCommands, AllowAutomaticUpdatesWritesOneThenZero) {
    RibbonControl* box = RibbonControlOf(9907);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    // The two clicks go from unchecked to 1 and back to 0. Switching off stores a 0 and does not
    // delete the value, which StoredDword would show as 0xFFFFFFFF. The box follows without an
    // UpdateAction.
    RibbonBuilder::Instance().Click(*box);
    EXPECT_EQ(StoredDword(kShellSettingsKey, u"allow automatic updates"), 1u);
    EXPECT_TRUE(box->IsChecked());
    RibbonBuilder::Instance().Click(*box);
    EXPECT_EQ(StoredDword(kShellSettingsKey, u"allow automatic updates"), 0u);
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(ApplicationCommands, ModifyCustomTabOpensTheEditor) {
    std::atomic<bool> opened{false};
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("^Custom$");
        if (window.empty())
            return;
        // Set before the Escape, which closes the editor and lets RunMenuCommand return on the
        // test's thread.
        opened = true;
        GuiTest::Key(window, "Escape");
    });
    RibbonBuilder::Instance().RunMenuCommand(9607);
    driver.join();
    EXPECT_TRUE(opened);
}

TEST_F(ApplicationCommands, BugReportSendsTheReportWithAPictureOfTheMainWindow) {
    UpdateTesting::UpdateStub stub(scratch_ / "stub");
    if (!stub.Ready())
        GTEST_SKIP() << "openssl or python3 is missing";
    stub.SetAnswer(200, 0, ReportTesting::Answer("42"));
    const ErrorReport::ServiceSettings settings = ReportTesting::Settings(stub);
    // Stored before the command runs, so that the report goes to the local stub.
    ReportTesting::StoreSettings(settings);
    MainFrame* frame = TheApp().GetMainFrame();
    frame->SetClientSize(900, 640);
    frame->Show();
    GuiTest::PumpUntil([&] { return frame->IsShownOnScreen(); });
    // Read after the frame is on the screen, because a window manager may not grant the 900 by 640
    // asked for. The picture is compared with the size the frame really has.
    const wxSize client = frame->GetClientSize();
    std::atomic<bool> opened{false};
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("^Error Report$");
        if (window.empty())
            return;
        opened = true;
        // The typed text goes to whichever window has the keyboard focus, so the dialog is
        // activated first. The Tab between the two texts moves from the name to the mail address.
        GuiTest::Activate(window);
        GuiTest::Xdotool({"type", "--delay", "20", "Ann"});
        GuiTest::Key(window, "Tab");
        GuiTest::Xdotool({"type", "--delay", "20", "ann@example.org"});
        const wxPoint send = GuiTest::OnGuiThread([&] {
            for (wxWindow* top : wxTopLevelWindows) {
                if (dynamic_cast<BugReportDialog*>(top) != nullptr) {
                    const wxRect rect = top->FindWindow(wxID_OK)->GetScreenRect();
                    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                }
            }
            return wxPoint(-1, -1);
        });
        // Yes to the confirmation, then OK to the message.
        GuiTest::WindowCloser closer("^Vorla PDF$");
        GuiTest::ClickAt(send.x, send.y);
        // Two windows are expected, the confirmation and the final message. The long limit leaves
        // time for the report to be sent in between.
        GuiTest::WaitUntil([&] { return closer.Seen() >= 2; }, std::chrono::seconds(30));
        GuiTest::WaitUntil([&] {
            return GuiTest::WaitForWindow("^Error Report$", std::chrono::milliseconds(50)).empty();
        });
    });
    RibbonBuilder::Instance().RunMenuCommand(2595);
    driver.join();
    EXPECT_TRUE(opened);
    const std::string body = ReportTesting::Split(stub.Raw(1)).body;
    EXPECT_NE(body.find("<title>ann@example.org</title>"), std::string::npos)
        << body.substr(0, 400);
    EXPECT_NE(body.find("<testerName>Ann</testerName>"), std::string::npos);
    EXPECT_NE(body.find("<attachName>autoshot.jpg</attachName>"), std::string::npos);
    // A picture of the main window's client area.
    const std::string jpeg = ReportTesting::Unbase64(ReportTesting::ElementText(body, "data"));
    EXPECT_EQ(ReportTesting::JpegSize(jpeg),
              (std::pair<int, int>{client.GetWidth(), client.GetHeight()}));
}

TEST_F(ApplicationCommands, TheStoredStyleColoursTheRibbon) {
    // Value 0 gives 2541 and 1 gives 2542, while 2 and the unknown 7 both give 2543.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 2541}, {1, 2542}, {2, 2543}, {7, 2543}};
    for (const auto& [value, style] : cases)
        EXPECT_EQ(ChangeStyleAction::StyleOf(value), style) << value;
    RibbonTheme* theme = RibbonBuilder::Instance().GetTheme();
    ASSERT_NE(theme, nullptr);
    // Serves as the reference for the last check, which holds only if the theme starts out in the
    // white style.
    const wxColour white = theme->GetPrimaryColour();

    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"StyleValue", 1);
    ChangeStyleAction black;
    black.Refresh(EmptyParams());
    EXPECT_TRUE(black.IsApplied());
    EXPECT_EQ(black.GetStyle(), ChangeStyleAction::kBlack);
    EXPECT_NE(theme->GetPrimaryColour(), white);
    Params<bool> light;
    black.GetValue(light);
    EXPECT_FALSE(light.value);
    Params<unsigned int> id;
    black.GetValue(id);
    EXPECT_EQ(id.value, ChangeStyleAction::kBlack);

    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"StyleValue", 2);
    // A new action object keeps nothing from the black one, so the style it reports has to come
    // from the stored value.
    ChangeStyleAction back;
    back.Refresh(EmptyParams());
    EXPECT_EQ(back.GetStyle(), ChangeStyleAction::kWhite);
    EXPECT_EQ(theme->GetPrimaryColour(), white);
}

}  // namespace
