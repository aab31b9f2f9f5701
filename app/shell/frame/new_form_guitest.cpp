// A new form from a template as a new user makes one, on the real main frame: "Based on a
// Template", "Invoice", the company and contact answers, a logo twice as wide as high, an
// e-mail address and the print button, Finish; then the saved form read by qpdf, pdftotext,
// pdfimages and pdftoppm. A blank form, and a template that is missing.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/form_template_wizard.h"
#include "app/dialogs/command_dialogs/wizard_frame.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/edit/undo/undo_history.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The cast is unchecked, so wxTheApp must already be an Application when a test or helper calls
// this.
Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Drops the exit code, so a tool that fails shows up only as text that doesn't match.
std::string OutputOf(const std::vector<std::string>& argv) {
    return Platform::RunProgram(argv).output;
}

// Resolved through the running binary's own path, so the working directory doesn't matter.
fs::path TemplatesFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "Templates";
}

// The wizard that is up, found from the driver's thread.
FormTemplateWizard* ShownWizard() {
    // The walk reads wx's own window list, so the helpers and tests call this inside OnGuiThread
    // or RunOnGuiThread. A wizard that exists but is hidden doesn't count.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* wizard = dynamic_cast<FormTemplateWizard*>(window); wizard && wizard->IsShown())
            return wizard;
    return nullptr;
}

// The index of the wizard's current step, or -9 when no wizard is shown. NewForm relies on -9 to
// see that the wizard has gone. The number travels back in the x of a wxPoint.
int32_t Step() {
    return GuiTest::OnGuiThread([] {
               FormTemplateWizard* wizard = ShownWizard();
               return wxPoint(wizard ? wizard->GetCurrentPosition().GetIndex() : -9, 0);
           })
        .x;
}

// Screen coordinates, as the mouse driver needs them; (-1, -1) when the wizard or the control
// isn't there, which Click turns into a test failure.
wxPoint CentreOf(int id) {
    return GuiTest::OnGuiThread([id] {
        FormTemplateWizard* wizard = ShownWizard();
        wxWindow* window = wizard ? wizard->FindWindow(id) : nullptr;
        return window ? window->GetScreenRect().GetPosition() + window->GetSize() / 2
                      : wxPoint(-1, -1);
    });
}

// A failed ASSERT leaves only this helper: the driver that called it goes on with its next step.
// The same holds for Next and Type.
void Click(int id) {
    const wxPoint at = CentreOf(id);
    ASSERT_GE(at.x, 0) << id;
    GuiTest::ClickAt(at.x, at.y);
}

// `to` is the index of the step expected after the click, not a count of steps. Waiting for it
// keeps the following clicks from landing on the step before.
void Next(int32_t to) {
    Click(WizardFrame::kNextId);
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return Step() == to; }, 5s)) << Step() << " " << to;
}

// Empty when the wizard is gone or the control isn't a text field, just as for an empty field.
std::string Value(int id) {
    std::string text;
    GuiTest::RunOnGuiThread([&] {
        if (FormTemplateWizard* wizard = ShownWizard())
            if (auto* edit = dynamic_cast<wxTextCtrl*>(wizard->FindWindow(id)))
                text = edit->GetValue().utf8_string();
    });
    return text;
}

// Waits for the whole value to equal `text`, so other text that stays in the field makes it fail.
// The wait also keeps the next click from overtaking keys still on their way.
void Type(int id, const std::string& text) {
    Click(id);
    GuiTest::Xdotool({"type", "--delay", "20", text});
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return Value(id) == text; })) << id;
}

class NewFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Runs the command with the driver beside it.
    std::shared_ptr<DocumentController> NewForm(const std::function<void()>& driver) {
        std::atomic<bool> done{false};
        std::thread beside([&] {
            // Mapped on the display, not only made.
            const std::string window = GuiTest::WaitForWindow("^New Form Assistant$", 15s);
            // The window may be mapped before the wizard stands on its first step, so both are
            // awaited. If either fails to come, the driver isn't run at all.
            if (!window.empty() && GuiTest::WaitUntil([] { return Step() == 0; }, 15s)) {
                GuiTest::Activate(window);
                driver();
            }
            done = true;
            // A step that went astray must not hang the test.
            if (!GuiTest::WaitUntil([] { return Step() == -9; }, 5s))
                GuiTest::EndAllModal();
        });
        // Holds this thread while the wizard is up, so the clicks have to come from the other
        // thread, started beforehand.
        std::shared_ptr<DocumentController> form = TheApp().NewFormFromTemplate();
        // The thread uses this call's locals and the caller's driver by reference, so it must end
        // before they go.
        beside.join();
        return form;
    }

    // GoogleTest builds the fixture anew for each test, so no test finds another's files here.
    Core::Testing::ScratchFolder scratch_;
};

TEST_F(NewFormTest, AnInvoiceWithTheCompanysDetailsLogoAndButtons) {
    // A red picture, 120 by 60, whose right half (x from 60 to 119) is painted blue, so that the
    // page's pixels can tell left from right.
    const fs::path logo = scratch_ / "logo.png";
    ASSERT_EQ(Platform::RunProgram({"convert", "-size", "120x60", "xc:#d01010", "-fill", "#1010d0",
                                    "-draw", "rectangle 60,0 119,59", logo.string()})
                  .exitCode,
              0);
    std::shared_ptr<DocumentController> form = NewForm([&] {
        Next(1);
        // The sixth template of the list.
        GuiTest::RunOnGuiThread([] { ShownWizard()->FindWindow(8012)->SetFocus(); });
        Click(8012);
        GuiTest::SettleFromDriver();
        // Five steps down from the first entry, index 0, give the index 5 awaited below.
        for (int i = 0; i < 5; ++i)
            GuiTest::Xdotool({"key", "--clearmodifiers", "Down"});
        GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
        // This ASSERT stands in the driver itself, so a failure ends the driver; NewForm then
        // waits five seconds and closes the wizard.
        ASSERT_TRUE(GuiTest::WaitUntil([] {
            return GuiTest::OnGuiThread([] {
                       auto* list = static_cast<wxChoice*>(ShownWizard()->FindWindow(8012));
                       return wxPoint(list->GetSelection(), 0);
                   }).x == 5;
        }));
        Next(2);
        Type(8016, "Acme Tools");
        Next(3);
        Click(8020);
        const std::string chooser = GuiTest::WaitForWindow("^Open$", 15s);
        ASSERT_FALSE(chooser.empty());
        GuiTest::Activate(chooser);
        // Ctrl+L lets GTK's file chooser take a typed path.
        GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+l"});
        GuiTest::Xdotool({"type", "--delay", "15", logo.string()});
        GuiTest::Key(chooser, "Return");
        // The chooser hands the path over after it closes, so the field must show it before the
        // wizard moves on.
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return Value(8017) == logo.string(); }, 10s));
        Next(4);
        // The saved text joins these answers in another order than they are typed: the country
        // comes before the postal code.
        Type(8018, "1 Main St");
        Type(8019, "Springfield");
        Type(8021, "IL");
        Type(8023, "62701");
        Type(8025, "USA");
        Next(5);
        Type(8022, "555-0100");
        Type(8024, "555-0101");
        Type(8026, "www.acme.test");
        // The wizard goes from step 5 straight to step 9.
        Next(9);
        Type(8015, "forms@example.org");
        // Click and not Next, since the last press closes the wizard and no step follows to wait
        // for.
        Click(WizardFrame::kNextId);
    });
    ASSERT_NE(form, nullptr);
    PDFDocument& document = *form->GetDocument();
    EXPECT_EQ(document.GetTitle(), u"New Form - Invoice 1");
    // Filling in the template must not be left as something the user can undo.
    EXPECT_FALSE(document.GetUndoHistory().CanUndo());

    const fs::path saved = scratch_ / "invoice.pdf";
    ASSERT_TRUE(document.SaveToPath(saved));
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", saved.string()}).exitCode, 0);
    const std::string text = OutputOf({"pdftotext", "-f", "1", "-l", "1", saved.string(), "-"});
    // rfind with position 0 matches only at the very start, so this asks whether the page's text
    // begins with these lines.
    EXPECT_EQ(text.rfind("Acme Tools\n1 Main St, Springfield, IL,\nUSA, 62701\n"
                         "555-0100, 555-0101\nwww.acme.test\n",
                         0),
              0u)
        << text;
    const std::string json = OutputOf({"qpdf", "--json", saved.string()});
    EXPECT_NE(json.find("this.mailDoc(true, 'forms@example.org');"), std::string::npos);
    EXPECT_NE(json.find("this.print(true);"), std::string::npos);
    // The output ends in a line break; the first eight characters, such as 03/07/25, are the date
    // alone.
    const std::string today = OutputOf({"date", "+%m/%d/%y"});
    EXPECT_NE(json.find("\"/V\": \"u:" + today.substr(0, 8) + "\""), std::string::npos);
    // The logo keeps its own 120 by 60 pixels in the file, whatever size it's drawn at.
    EXPECT_NE(OutputOf({"pdfimages", "-list", saved.string()}).find("     120    60  rgb "),
              std::string::npos);
    // At 72 dpi the square is 43 to 101 across: the picture's halves meet at 72.
    ASSERT_EQ(Platform::RunProgram({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile",
                                    "-png", saved.string(), (scratch_ / "page").string()})
                  .exitCode,
              0);
    // x 50 lies left of the seam at 72 and x 95 right of it. Hex d0 is 208 and 10 is 16, so the
    // halves must read 208,16,16 and 16,16,208.
    const std::string left = OutputOf(
        {"convert", (scratch_ / "page.png").string(), "-format", "%[pixel:p{50,60}]", "info:"});
    const std::string right = OutputOf(
        {"convert", (scratch_ / "page.png").string(), "-format", "%[pixel:p{95,60}]", "info:"});
    EXPECT_EQ(left, "srgb(208,16,16)");
    EXPECT_EQ(right, "srgb(16,16,208)");
}

TEST_F(NewFormTest, AMissingTemplateIsReportedAndNothingOpens) {
    // This program's templates from a copy without it: the tests running beside it open the
    // ones beside the program.
    const fs::path templates = scratch_ / "Templates";
    fs::copy(TemplatesFolder(), templates, fs::copy_options::recursive);
    // The driver below leaves the template list as it stands, so the file removed has to be the
    // one the wizard offers by default.
    fs::remove(templates / "CheckRequest.template");
    DocumentHelpers::SetTemplatesFolderForTesting(templates);
    std::atomic<bool> told{false};
    // The error box needs a thread of its own, because this one is held in NewForm until the box
    // is answered.
    std::thread answer([&] {
        const std::string box = GuiTest::WaitForWindow("^Error Report$", 30s);
        if (box.empty())
            return;
        told = true;
        GuiTest::Key(box, "Return");
    });
    const size_t before = TheApp().GetOpenDocuments().size();
    std::shared_ptr<DocumentController> form = NewForm([] {
        Next(1);
        Next(2);
        Next(3);
        Next(4);
        Next(5);
        Next(9);
        Click(8013);
        Click(WizardFrame::kNextId);
    });
    answer.join();
    // The folder setting outlives the test, so it's put back before the scratch folder goes.
    DocumentHelpers::SetTemplatesFolderForTesting({});
    EXPECT_TRUE(told);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(TheApp().GetOpenDocuments().size(), before);
}

TEST_F(NewFormTest, ABlankFormOpensAnEmptyDocumentAtOnce) {
    const size_t before = TheApp().GetOpenDocuments().size();
    std::shared_ptr<DocumentController> form = NewForm([] {
        Click(8010);
        // The button is the same one throughout; its label turning to "Finish" shows that the
        // choice has taken effect.
        ASSERT_TRUE(GuiTest::WaitUntil([] {
            std::string text;
            GuiTest::RunOnGuiThread([&] {
                if (FormTemplateWizard* wizard = ShownWizard())
                    text = wizard->FindWindow(WizardFrame::kNextId)->GetLabel().utf8_string();
            });
            return text == "Finish";
        }));
        Click(WizardFrame::kNextId);
    });
    // Null here doesn't mean failure: the missing template gives null too, and only the document
    // count tells the two apart.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(TheApp().GetOpenDocuments().size(), before + 1);
}

}  // namespace
