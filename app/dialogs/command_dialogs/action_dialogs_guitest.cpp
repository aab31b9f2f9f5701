// The web link and script questions of the action editor, driven as a user does: the URL
// history over a run of dialogs, the refusal of an empty URL, Tab in the script editor and the
// script dialog's layout.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/action_tree_controller.h"
#include "app/dialogs/command_dialogs/code_edit.h"
#include "app/dialogs/command_dialogs/edit_uri_dialog.h"
#include "app/dialogs/command_dialogs/javascript_action_dialog.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"

namespace {

using namespace std::chrono_literals;

// Gives the middle of a control in screen coordinates, the kind ClickAt is given. The geometry is
// read on the GUI thread, and the control must exist, since the lookup's result is used unchecked.
wxPoint CentreOf(wxWindow& dialog, int id) {
    return GuiTest::OnGuiThread([&dialog, id] {
        const wxRect r = dialog.FindWindow(id)->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
}

// A copy of the URL box's state, so that it can be checked after the dialog is gone.
struct Listed {
    std::vector<std::u16string> items;
    std::u16string value;
};

// Reads the entries and the field in a single visit to the GUI thread, so both describe the same
// moment.
Listed ReadBox(EditURIDialog& dialog) {
    Listed listed;
    GuiTest::RunOnGuiThread([&] {
        wxComboBox* box = dialog.GetUrlBox();
        for (unsigned i = 0; i < box->GetCount(); ++i)
            listed.items.push_back(FromWxString(box->GetString(i)));
        listed.value = FromWxString(box->GetValue());
    });
    return listed;
}

// Replaces the field's text with the typed one (nothing: emptied) and clicks OK.
void TypeAndAccept(EditURIDialog& dialog, const std::string& window, const std::string& text) {
    // The keys sent below go to whichever window has the focus, so the dialog is activated and its
    // field clicked first.
    GuiTest::Activate(window);
    const wxPoint field = CentreOf(dialog, EditURIDialog::kUrlBox);
    GuiTest::ClickAt(field.x - 40, field.y);
    GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
    if (!text.empty())
        GuiTest::Xdotool({"type", "--delay", "20", text});
    const wxPoint ok = CentreOf(dialog, wxID_OK);
    GuiTest::ClickAt(ok.x, ok.y);
}

// The text of the message box once one shows.
std::u16string ShownMessage() {
    // The box is recognised by its type among the top-level windows, not by its title. Each poll
    // goes through the GUI thread, where the windows live.
    std::u16string shown;
    GuiTest::WaitUntil([&] {
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* message = dynamic_cast<Message::Dialog*>(top);
                    message != nullptr && message->IsShown())
                    shown = message->GetText();
        });
        return !shown.empty();
    });
    return shown;
}

using Urls = std::vector<std::u16string>;

// One test, because the history lives as long as the process.
TEST(EditURIDialog, TheHistoryGrowsOverARunOfDialogsInCodeUnitOrder) {
    // The first dialog of the process: "http://" alone, standing in the field.
    std::u16string url;
    Listed first;
    {
        // The dialog takes the caller's string and, as checked further down, writes the accepted
        // URL back to it. The block destroys this dialog before the next one is made, so only the
        // process-wide history links them.
        EditURIDialog dialog(url, nullptr);
        const int result = GuiTest::RunModal(dialog, [&] {
            const std::string window = GuiTest::WaitForWindow("^Edit Web Link$");
            // The box is read before anything is typed, to catch what the dialog offers by itself.
            first = ReadBox(dialog);
            TypeAndAccept(dialog, window, "https://example.org/a");
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetTitle(), "Edit Web Link");
        EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(EditURIDialog::kLabel))->GetLabel(),
                  "Enter a URL for this link:");
    }
    EXPECT_EQ(first.items, Urls{u"http://"});
    EXPECT_EQ(first.value, u"http://");
    EXPECT_EQ(url, u"https://example.org/a");

    // A second one lists both and shows the first; an empty field is refused and, copied before
    // the check, leaves the caller's string empty; Cancel then ends it.
    std::u16string second;
    Listed listed;
    std::u16string refusal;
    int stillOpen = 0;
    {
        EditURIDialog dialog(second, nullptr);
        const int result = GuiTest::RunModal(dialog, [&] {
            const std::string window = GuiTest::WaitForWindow("^Edit Web Link$");
            listed = ReadBox(dialog);
            // An empty text clears the field and clicks OK, which must bring up the refusal
            // instead of closing the dialog.
            TypeAndAccept(dialog, window, "");
            refusal = ShownMessage();
            GuiTest::Xdotool({"key", "Return"});
            // The message box is modal over the dialog, so a click on Cancel would be lost while
            // it is up. The test waits until no message box is shown before it goes on.
            GuiTest::WaitUntil([&] {
                bool message = false;
                GuiTest::RunOnGuiThread([&] {
                    for (wxWindow* top : wxTopLevelWindows)
                        message |= dynamic_cast<Message::Dialog*>(top) != nullptr && top->IsShown();
                });
                return !message;
            });
            // Recorded between the refusal and Cancel, the one moment that tells a refused OK from
            // an accepted one.
            GuiTest::RunOnGuiThread([&] { stillOpen = dialog.IsShown() ? 1 : 0; });
            const wxPoint cancel = CentreOf(dialog, wxID_CANCEL);
            GuiTest::ClickAt(cancel.x, cancel.y);
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    EXPECT_EQ(listed.items, (Urls{u"http://", u"https://example.org/a"}));
    EXPECT_EQ(listed.value, u"http://");
    EXPECT_EQ(refusal, u"Please enter or select URL!");
    EXPECT_EQ(stillOpen, 1);
    EXPECT_TRUE(second.empty());

    // The URL of an existing action, never typed here, is listed and selected; upper-case
    // letters come before lower-case ones by their code units. Cancel keeps it listed.
    std::u16string existing = u"HTTPS://example.org/Z";
    {
        EditURIDialog dialog(existing, nullptr);
        const int result = GuiTest::RunModal(dialog, [&] {
            GuiTest::WaitForWindow("^Edit Web Link$");
            listed = ReadBox(dialog);
            GuiTest::Xdotool({"key", "Escape"});
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    // The order follows from the code units: "H" (0x48) comes before "h" (0x68), and in the two
    // lower-case entries ":" (0x3A) comes before "s" (0x73).
    EXPECT_EQ(listed.items, (Urls{u"HTTPS://example.org/Z", u"http://", u"https://example.org/a"}));
    EXPECT_EQ(listed.value, u"HTTPS://example.org/Z");
    EXPECT_EQ(existing, u"HTTPS://example.org/Z");
    // The URL is in the history although the dialog was cancelled: opening the dialog with it was
    // enough.
    EXPECT_EQ(EditURIDialog::GetHistory(),
              (Urls{u"HTTPS://example.org/Z", u"http://", u"https://example.org/a"}));
}

TEST(JavaScriptActionDialog, TabTypesFourSpacesAndOkReturnsTheScript) {
    JavaScriptActionDialog dialog(u"", nullptr);
    bool focusKept = false;
    wxString face;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^JavaScript$");
        GuiTest::Activate(window);
        const wxPoint edit = CentreOf(dialog, JavaScriptActionDialog::kEdit);
        GuiTest::ClickAt(edit.x, edit.y);
        GuiTest::Xdotool({"type", "--delay", "20", "app.alert(1);"});
        // Tab would normally move the focus to the next control. The "x" typed after it shows
        // where the focus really is.
        GuiTest::Xdotool({"key", "--clearmodifiers", "Tab"});
        GuiTest::Xdotool({"type", "--delay", "20", "x"});
        // Return has to start a new line in the editor here, not press OK, or the "y" would never
        // arrive.
        GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
        GuiTest::Xdotool({"type", "--delay", "20", "y"});
        // Focus and font are read before OK is clicked, as the click itself moves the focus.
        GuiTest::RunOnGuiThread([&] {
            focusKept = wxWindow::FindFocus() == dialog.GetEdit();
            face = dialog.GetEdit()->GetFont().GetFaceName();
        });
        const wxPoint ok = CentreOf(dialog, wxID_OK);
        GuiTest::ClickAt(ok.x, ok.y);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(focusKept);
    EXPECT_EQ(face, "Courier New");
    // The expected script is the typed call, four spaces for Tab, "x", a line feed for Return,
    // then "y".
    EXPECT_EQ(dialog.GetScript(), u"app.alert(1);    x\ny");
}

// The typed letters change only the editor; GetScript must still give the text passed to the
// constructor once Cancel has ended the dialog.
TEST(JavaScriptActionDialog, CancelKeepsTheGivenScript) {
    JavaScriptActionDialog dialog(u"var a = 1;", nullptr);
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^JavaScript$");
        GuiTest::Activate(window);
        const wxPoint edit = CentreOf(dialog, JavaScriptActionDialog::kEdit);
        GuiTest::ClickAt(edit.x, edit.y);
        GuiTest::Xdotool({"type", "--delay", "20", "zz"});
        const wxPoint cancel = CentreOf(dialog, wxID_CANCEL);
        GuiTest::ClickAt(cancel.x, cancel.y);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.GetScript(), u"var a = 1;");
}

// Calls the indent directly, with no modal run or key events.
TEST(CodeEdit, TheIndentReplacesTheSelection) {
    JavaScriptActionDialog dialog(u"", nullptr);
    CodeEdit* edit = dialog.GetEdit();
    edit->ChangeValue("abcdef");
    // The selection runs from position 1 up to but not including 3, which is "bc". Four spaces
    // take its place between "a" and "def".
    edit->SetSelection(1, 3);
    edit->InsertIndent();
    EXPECT_EQ(edit->GetValue(), "a    def");
}

// Shown without a modal loop, so the test has to pump the events itself before it measures
// anything.
TEST(JavaScriptActionDialog, TheEditorAndButtonsFollowTheClientSize) {
    JavaScriptActionDialog dialog(u"", nullptr);
    dialog.Show();
    const wxSize client(400, 300);
    dialog.SetClientSize(client);
    // A size request may take effect only after some events have been handled. The figures below
    // hold for this client size alone, so the test stops if it is never reached.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return dialog.GetClientSize() == client; }));
    GuiTest::Settle();
    // At 400 by 300 the editor leaves 109 pixels across and 23 down, while both buttons start 85
    // pixels from the right edge.
    EXPECT_EQ(dialog.GetEdit()->GetSize(), wxSize(291, 277));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetPosition(), wxPoint(315, 11));
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetPosition(), wxPoint(315, 39));
    // The frame cannot be made smaller than 219 x 107 pixels.
    dialog.SetSize(100, 50);
    GuiTest::Settle();
    // The request for 100 by 50 lies below both limits, so the frame has to stay at or above them.
    EXPECT_GE(dialog.GetSize().x, JavaScriptActionDialog::kNarrowest);
    EXPECT_GE(dialog.GetSize().y, JavaScriptActionDialog::kLowest);
    dialog.Hide();
}

// Answers the first web link or script question that shows, once.
class Answerer {
public:
    // Takes the texts to answer with and starts polling at once, so it has to be created before
    // the action that opens a question.
    Answerer(std::u16string url, std::u16string script)
        : url_(std::move(url)), script_(std::move(script)) {
        // A double click on an action opens a modal dialog and does not return until it closes, so
        // the test cannot answer it in line. Timer events still arrive inside the modal loop, and
        // each tick answers the questions it finds there.
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                // Only a dialog running modally is answered; one that merely exists is left alone.
                if (auto* ask = dynamic_cast<EditURIDialog*>(top); ask && ask->IsModal()) {
                    ++asked_;
                    ask->GetUrlBox()->SetValue(ToWxString(url_));
                    ask->OnOK();
                } else if (auto* js = dynamic_cast<JavaScriptActionDialog*>(top);
                           js && js->IsModal()) {
                    ++asked_;
                    js->GetEdit()->ChangeValue(ToWxString(script_));
                    // Sends the button's own event instead of moving the mouse, so the dialog's
                    // normal OK handling runs.
                    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                    js->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
                }
            }
        });
        // The timer repeats every 50 milliseconds, which lets one object answer both the link and
        // the script question.
        timer_.Start(50);
    }
    int Asked() const { return asked_; }

private:
    std::u16string url_;
    std::u16string script_;
    // Counts the answers given, so the test can tell that a double click asked nothing.
    int asked_ = 0;
    // Its handler uses this object, and as a member it stops when the object is destroyed.
    wxTimer timer_;
};

// The action tree is filled in memory and the double clicks are handed straight to the controller,
// with no tree window or mouse involved.
TEST(ActionTreeController, ADoubleClickEditsAWebLinkOrAScriptAndNoOtherKind) {
    auto actions = std::make_shared<Core::PDFActionTree>(nullptr);
    actions->AddURI("https://example.org/a");
    actions->AddJavaScript("app.alert(1);");
    actions->AddLaunch("/tmp/a.txt");
    auto controller = std::make_shared<ActionTreeController>(actions, nullptr);
    // The nodes are siblings in the order the actions were added: link, script, launch.
    auto* uri = ActionTreeController::NodeOf(controller->GetFirstItem());
    auto* script = uri->GetNext();
    auto* launch = script->GetNext();
    // A character outside the narrow code page is lost on the way back.
    Answerer answerer(u"https://example.org/b\u0100", u"app.alert(2);");
    // A hand-made hit on a node's label takes the place of a real mouse position; only the node
    // changes between the three calls.
    TreeHitInfo hit;
    hit.flags = TreeHitInfo::kLabel;
    hit.node = uri;
    controller->OnItemDoubleClick(hit);
    // The edited URL is stored as narrow text, so U+0100 comes back as "?" while the rest is kept.
    EXPECT_EQ(static_cast<Core::PDFActionURI&>(*uri->GetPayload()).GetURI(),
              "https://example.org/b?");
    hit.node = script;
    controller->OnItemDoubleClick(hit);
    EXPECT_EQ(static_cast<Core::PDFActionJavaScript&>(*script->GetPayload()).GetScript(),
              "app.alert(2);");
    hit.node = launch;
    // A launch action must open no question; one would raise the count below to three.
    controller->OnItemDoubleClick(hit);
    // The file is not asked for again.
    EXPECT_EQ(answerer.Asked(), 2);
}

}  // namespace
