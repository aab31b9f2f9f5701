// The new-form assistant on a real display, driven with the mouse and keys: the road through
// its steps and the Next text, the blank form finishing at once, a click in the step list,
// the e-mail address it insists on, the conference steps of the conference registration, and
// its look on the first and last steps in English and Spanish against goldens.
#include "app/dialogs/command_dialogs/form_template_wizard.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The wizard is a member, so the answers can still be read after Run has returned. The driver's
// code touches the widgets through the GUI-thread helpers, while mouse and key input goes through
// the real display.
class FormTemplateWizardTest : public ::testing::Test {
public:
    // The language belongs to Localization and not to the wizard, so it is put back to 0 for the
    // tests that follow.
    void TearDown() override { Localization::SetLanguage(0); }

    // Runs the wizard with the driver; its result.
    int Run(const std::function<void()>& driver) {
        // The ASSERT macros return from this lambda only: when the first step or the window does
        // not appear, the driver is skipped and the test body goes on with the result of RunModal.
        return GuiTest::RunModal(wizard_, [&] {
            // Index gives -9 until the wizard is shown, so waiting for 0 also waits for the window
            // itself.
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return Index() == 0; }));
            // The pattern takes the start of the title in English or Spanish, since the look test
            // runs in both languages.
            const std::string window = GuiTest::WaitForWindow("^(New Form Assistant|Asistente)");
            ASSERT_FALSE(window.empty());
            GuiTest::Activate(window);
            driver();
        });
    }
    // The index travels in the x of a wxPoint, as the yes/no answers below do. A hidden wizard
    // gives -9, which no test waits for as a step.
    int32_t Index() {
        return GuiTest::OnGuiThread([&] {
                   return wxPoint(wizard_.IsShown() ? wizard_.GetCurrentPosition().GetIndex() : -9,
                                  0);
               })
            .x;
    }
    // The local is filled by reference on the GUI thread and read right after, which relies on
    // RunOnGuiThread coming back only when the lambda is done.
    std::string NextText() {
        std::string text;
        GuiTest::RunOnGuiThread(
            [&] { text = wizard_.FindWindow(WizardFrame::kNextId)->GetLabel().utf8_string(); });
        return text;
    }
    // IsThisEnabled reads the window's own flag and not its parents', so the answer stays about
    // this control even while the whole wizard is disabled. An id without a window counts as
    // disabled.
    bool Enabled(int id) {
        return GuiTest::OnGuiThread([&] {
                   wxWindow* window = wizard_.FindWindow(id);
                   return wxPoint(window != nullptr && window->IsThisEnabled() ? 1 : 0, 0);
               }).x == 1;
    }
    // Clicks the middle of the control in screen coordinates: one at (100, 200) sized 80 by 24 is
    // clicked at (140, 212). The id must belong to a window that exists.
    void Click(int id) {
        const wxPoint centre = GuiTest::OnGuiThread([&] {
            return wizard_.FindWindow(id)->GetScreenRect().GetPosition() +
                   wizard_.FindWindow(id)->GetSize() / 2;
        });
        GuiTest::ClickAt(centre.x, centre.y);
    }
    // Next, then waits for the step it should reach.
    void NextTo(int32_t index) {
        // The index need not be the next number, because hidden steps are passed over: the
        // template road goes from 5 to 9. A failed wait ends this helper only, and the calling
        // driver carries on.
        Click(WizardFrame::kNextId);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return Index() == index; }, 5s))
            << "at " << Index() << ", not " << index;
    }
    // A click on the step's caption in the list.
    void ClickStep(int32_t index) {
        // The group's rectangle is in the panel's own coordinates. The point 30 right and 8 down
        // from its corner is meant to fall on the caption, and is turned into screen coordinates
        // for the mouse.
        const wxPoint at = GuiTest::OnGuiThread([&] {
            WizardStepPanel& panel = wizard_.GetStepPanel();
            const wxRect rect = panel.GetGroupRect(index);
            return panel.ClientToScreen(wxPoint(rect.GetLeft() + 30, rect.GetTop() + 8));
        });
        GuiTest::ClickAt(at.x, at.y);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return Index() == index; }, 5s)) << index;
    }
    // The click gives the edit the focus before the keys are sent. The wait wants exactly this
    // text, so the edit has to be empty beforehand; text already in it would make the wait time
    // out.
    void Type(int id, const std::string& text) {
        Click(id);
        GuiTest::Xdotool({"type", "--delay", "20", text});
        ASSERT_TRUE(GuiTest::WaitUntil([&] {
            std::string shown;
            GuiTest::RunOnGuiThread([&] {
                shown = static_cast<wxTextCtrl*>(wizard_.FindWindow(id))->GetValue().utf8_string();
            });
            return shown == text;
        }));
    }
    // A step that is not found gives false just like one that is hidden or disabled.
    bool Reachable(uint32_t id) {
        return GuiTest::OnGuiThread([&] {
                   WizardFrame::Step* step = wizard_.FindStep(id);
                   return wxPoint(step != nullptr && step->IsReachable() ? 1 : 0, 0);
               }).x == 1;
    }
    // A modal window of ours other than the wizard is up.
    bool MessageShown() {
        // Looks for a shown top-level window that is not the wizard, which is how a message box
        // appears here.
        return GuiTest::OnGuiThread([&] {
                   for (wxWindow* window : wxTopLevelWindows)
                       if (window != &wizard_ && window->IsShown())
                           return wxPoint(1, 0);
                   return wxPoint(0, 0);
               }).x == 1;
    }
    // The pointer goes to the corner of the screen first, so that no control is drawn in its hover
    // look, and the window is left to settle before the picture is taken.
    void Screenshot(const std::string& name) {
        GuiTest::MoveMouse(1, 1);
        GuiTest::SettleFromDriver();
        const fs::path shot = scratch_ / (name + ".png");
        // Only the client area is cut out, which keeps the window manager's frame out of the
        // goldens. A 600 by 400 area at (50, 80) becomes the crop "600x400+50+80".
        const wxPoint origin =
            GuiTest::OnGuiThread([&] { return wizard_.ClientToScreen(wxPoint(0, 0)); });
        const wxPoint size = GuiTest::OnGuiThread([&] {
            const wxSize s = wizard_.GetClientSize();
            return wxPoint(s.x, s.y);
        });
        CodecInterop::RunTool(scratch_,
                              {"import", "-window", "root", "-crop",
                               std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                   std::to_string(origin.x) + "+" + std::to_string(origin.y),
                               "+repage", "png:" + shot.string()});
        // Pictures are only collected while the wizard is up; CompareShots checks them once the
        // modal loop has ended.
        shots_.emplace_back(name, shot);
    }
    void CompareShots() {
        for (const auto& [name, shot] : shots_) {
            EXPECT_TRUE(PageScreenshot::MatchesGolden(
                shot, fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / (name + ".png")));
        }
    }

    Core::Testing::ScratchFolder scratch_;
    FormTemplateWizard wizard_;
    std::vector<std::pair<std::string, fs::path>> shots_;
};

// With the first template the conference steps stay hidden, so the road is 0 to 5 and then 9.
TEST_F(FormTemplateWizardTest, TheTemplateRoadRunsThroughTheCompanyStepsToTheReturnSetup) {
    bool firstState = false;
    const int result = Run([&] {
        // The company steps are listed only after step 1 has been shown once, so at the start they
        // cannot be reached.
        firstState = NextText() == "Next" && !Enabled(WizardFrame::kBackId) &&
                     !Reachable(FormTemplateWizard::kCompanyName);
        NextTo(1);
        EXPECT_TRUE(Enabled(WizardFrame::kBackId));
        // Shown once step 1 has been shown.
        EXPECT_TRUE(Reachable(FormTemplateWizard::kCompanyName));
        EXPECT_FALSE(Reachable(FormTemplateWizard::kConferenceName));
        // Back to the first step and on again.
        Click(WizardFrame::kBackId);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return Index() == 0; }));
        EXPECT_FALSE(Enabled(WizardFrame::kBackId));
        NextTo(1);
        for (const int32_t index : {2, 3, 4, 5}) {
            NextTo(index);
            EXPECT_EQ(NextText(), "Next") << index;
        }
        // 8026 is the website edit of the contact page, the last company step.
        Type(8026, "www.acme.test");
        NextTo(9);
        EXPECT_EQ(NextText(), "Finish");
        // The e-mail button is ticked from the start, so without an address the last step would
        // refuse to finish.
        Type(8015, "forms@example.org");
        Click(WizardFrame::kNextId);
    });
    EXPECT_TRUE(firstState);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(wizard_.IsTemplateBased());
    // The list starts at index 0, which gives 8055 + 0.
    EXPECT_EQ(wizard_.GetTemplateTextId(), 8055);
    EXPECT_EQ(wizard_.GetWebsite(), u"www.acme.test");
    EXPECT_EQ(wizard_.GetReturnEmail(), u"forms@example.org");
    EXPECT_EQ(wizard_.GetEmailButton(), 1);
    EXPECT_EQ(wizard_.GetPrintButton(), 1);
}

TEST_F(FormTemplateWizardTest, ABlankFormFinishesAtOnceAndTemplatesComeBack) {
    const int result = Run([&] {
        // Step 1 is visited first to make the company steps visible. Otherwise they would be
        // unreachable merely for being hidden, and the checks below would not show that the blank
        // form disables them.
        NextTo(1);
        Click(WizardFrame::kBackId);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return Index() == 0; }));
        Click(8010);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return NextText() == "Finish"; }));
        // The company steps stay listed but cannot be reached.
        EXPECT_FALSE(Reachable(FormTemplateWizard::kCompanyName));
        EXPECT_FALSE(Reachable(FormTemplateWizard::kReturnSetup));
        Click(8011);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return NextText() == "Next"; }));
        EXPECT_TRUE(Reachable(FormTemplateWizard::kCompanyName));
        // The blank form is chosen again, so that Next, now reading Finish, ends the wizard from
        // step 0.
        Click(8010);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return NextText() == "Finish"; }));
        Click(WizardFrame::kNextId);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(wizard_.IsTemplateBased());
}

TEST_F(FormTemplateWizardTest, AnEmailButtonWithoutAddressKeepsTheLastStepUntilOneIsTyped) {
    bool refused = false;
    bool stayed = false;
    const int result = Run([&] {
        NextTo(1);
        // A jump in the list: the pages between are not visited.
        ClickStep(9);
        // Typing a character and deleting it leaves the address empty after real input.
        Type(8015, "x");
        GuiTest::Key(GuiTest::WaitForWindow("^New Form Assistant$"), "BackSpace");
        ASSERT_TRUE(GuiTest::WaitUntil([&] {
            std::string shown = "?";
            GuiTest::RunOnGuiThread([&] {
                shown =
                    static_cast<wxTextCtrl*>(wizard_.FindWindow(8015))->GetValue().utf8_string();
            });
            return shown.empty();
        }));
        Click(WizardFrame::kNextId);
        refused = GuiTest::WaitUntil([&] { return MessageShown(); }, 5s);
        // Return closes the message. The wait after it matters, since the next click has to reach
        // the wizard and not the message.
        GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !MessageShown(); }, 5s));
        stayed = Index() == 9;
        // Without the button the address is not wanted.
        Click(8013);
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !Enabled(8015); }));
        Click(WizardFrame::kNextId);
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(wizard_.GetEmailButton(), 0);
    EXPECT_EQ(wizard_.GetReturnEmail(), u"");
}

// Template index 1 shows steps 6 to 8, which ask for the name, the date and the place in that
// order.
TEST_F(FormTemplateWizardTest, TheConferenceRegistrationAsksForTheConference) {
    const int result = Run([&] {
        NextTo(1);
        // SetSelection sends no event, so the test sends the wxEVT_CHOICE itself to make the page
        // react as it does to a user's choice.
        GuiTest::RunOnGuiThread([&] {
            auto* templates = static_cast<wxChoice*>(wizard_.FindWindow(8012));
            templates->SetSelection(1);
            wxCommandEvent changed(wxEVT_CHOICE, 8012);
            changed.SetEventObject(templates);
            templates->ProcessWindowEvent(changed);
        });
        EXPECT_TRUE(Reachable(FormTemplateWizard::kConferenceName));
        for (const int32_t index : {2, 3, 4, 5, 6})
            NextTo(index);
        Type(8032, "Forms Summit");
        NextTo(7);
        Type(8030, "May 4-6");
        NextTo(8);
        Type(8028, "Lisbon");
        NextTo(9);
        Type(8015, "a@b.test");
        Click(WizardFrame::kNextId);
    });
    EXPECT_EQ(result, 1);
    // The second entry of the list: 8055 + 1.
    EXPECT_EQ(wizard_.GetTemplateTextId(), 8056);
    EXPECT_EQ(wizard_.GetConferenceName(), u"Forms Summit");
    EXPECT_EQ(wizard_.GetConferenceDate(), u"May 4-6");
    EXPECT_EQ(wizard_.GetConferenceLocation(), u"Lisbon");
}

TEST_F(FormTemplateWizardTest, AnotherTemplateHidesTheConferenceStepsAgain) {
    Run([&] {
        NextTo(1);
        // Selection 1 shows the conference steps and selection 5 has to hide them again; starting
        // with 5 would prove nothing, as they are hidden to begin with.
        for (const int selection : {1, 5}) {
            GuiTest::RunOnGuiThread([&] {
                auto* templates = static_cast<wxChoice*>(wizard_.FindWindow(8012));
                templates->SetSelection(selection);
                wxCommandEvent changed(wxEVT_CHOICE, 8012);
                changed.SetEventObject(templates);
                templates->ProcessWindowEvent(changed);
            });
        }
        EXPECT_FALSE(Reachable(FormTemplateWizard::kConferenceName));
        Click(wxID_CANCEL);
    });
    // The page saves its index as soon as the choice changes, so it is there even after Cancel:
    // 8055 + 5.
    EXPECT_EQ(wizard_.GetTemplateTextId(), 8060);
}

// The name ends both the golden's file name, as in "wizard-step0-es", and the name of the test.
struct LookCase {
    int language;
    const char* name;
};

class FormTemplateWizardLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(FormTemplateWizardLook, TheFirstAndLastStepsLookAsTheirGoldens) {
    // The language is set before the fixture below constructs its wizard, so that texts loaded
    // then or later are in that language.
    Localization::SetLanguage(GetParam().language);
    // This suite takes parameters and has another base class, so it borrows the wizard's fixture
    // as a local object. The empty TestBody is there because the base leaves it pure virtual.
    struct Shots : FormTemplateWizardTest {
        void TestBody() override {}
    } test;
    test.Run([&] {
        test.Screenshot(std::string("wizard-step0-") + GetParam().name);
        test.NextTo(1);
        test.ClickStep(9);
        test.Screenshot(std::string("wizard-step9-") + GetParam().name);
        test.Click(wxID_CANCEL);
    });
    // GoogleTest does not call TearDown on an object made by hand, so the language is put back
    // here.
    Localization::SetLanguage(0);
    test.CompareShots();
}

INSTANTIATE_TEST_SUITE_P(Languages, FormTemplateWizardLook,
                         ::testing::Values(LookCase{0, "en"}, LookCase{3, "es"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
