// What document scripts show on a real display: the alert box of an open action answered by a
// click, its text shown as it stands, and the file dialog of a field's file choice, on real
// forms (reportlab, scripts set by qpdf) read back by qpdf after a save.
#include "app/scripting/dialogs/program_script_user_interface.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/message_markup/message_text.h"
#include "app/scripting/runtime/script_test_support.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::ScriptSession;
using ScriptTesting::ToolOutput;

// Runs the document's script open action, as the program does once a document has loaded.
void RunOpenAction(ScriptSession& session) {
    // The session's document must have a root, as it is dereferenced. The actions run on the
    // calling thread, so an alert among them blocks here until it is answered.
    Core::CPDF_Root& root = *session.document.GetRoot();
    Core::PDFActionTree actions(&root);
    actions.Load(Core::CPDF_Dictionary(root.GetOpenActionDictionary(), 39, "Wrong Next Action"));
    session.host.RunScriptActions(actions);
}

// The alert blocks the main thread inside RunOpenAction, so a second thread finds the box and
// clicks No. The script then assigns the alert's result, 3, to the field.
TEST(ScriptAlert, ClickOnNoPutsThreeIntoTheField) {
    ProgramScriptUserInterface ui;
    // Written by the observer on the GUI thread and read by the driver thread, hence atomic.
    std::atomic<Message::Dialog*> shown{nullptr};
    ui.SetAlertObserver([&shown](Message::Dialog& dialog) { shown = &dialog; });
    JSApi::SetScriptUserInterface(&ui);
    ScriptSession session(MakeForm(R"js({"fields": ["Answer"],
        "openScript": "this.getField(\"Answer\").value = app.alert(\"Continue?\", 0, 3, \"Check\");"})js"));
    std::atomic<bool> clicked{false};
    std::thread driver([&] {
        // The title is the script's own title, Check, after a fixed prefix.
        const std::string window = GuiTest::WaitForWindow("^JavaScript Check$");
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return shown.load() != nullptr; }));
        std::string labels;
        // The buttons are looked up and measured on the GUI thread. A missing No button gives (-1,
        // -1) instead of a null dereference.
        const wxPoint no = GuiTest::OnGuiThread([&] {
            Message::Dialog& dialog = *shown.load();
            for (const int32_t id : {Message::kYes, Message::kNo, Message::kCancel})
                labels += dialog.GetButton(id) != nullptr ? "+" : "-";
            wxButton* button = dialog.GetButton(Message::kNo);
            return button != nullptr ? button->GetScreenRect().GetPosition() +
                                           wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)
                                     : wxPoint(-1, -1);
        });
        // One plus for each of Yes, No and Cancel that the box has.
        EXPECT_EQ(labels, "+++");
        GuiTest::Activate(window);
        GuiTest::ClickAt(no.x, no.y);
        // A failed ASSERT returns from this lambda and not from the test, so the flag tells the
        // main thread that the driver got as far as the click.
        clicked = true;
    });
    RunOpenAction(session);
    // A std::thread must be joined before it is destroyed, and the lambda uses locals of this
    // test.
    driver.join();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(session.Value("Answer"), "3");
    // Checks the saved file with another program, not just the value in memory. In qpdf's JSON the
    // u: prefix marks a Unicode string, so the text 3 appears as u:3.
    const std::string json = ToolOutput({"qpdf", "--json", session.Save().string()});
    EXPECT_NE(json.find("\"value\": \"u:3\""), std::string::npos) << json.substr(0, 2000);
    // The interface is a local registered by pointer, so the pointer is cleared before the object
    // goes.
    JSApi::SetScriptUserInterface(nullptr);
}

TEST(ScriptAlert, MarkupInTheTextIsShownAsText) {
    ProgramScriptUserInterface ui;
    std::atomic<Message::Dialog*> shown{nullptr};
    ui.SetAlertObserver([&shown](Message::Dialog& dialog) { shown = &dialog; });
    JSApi::SetScriptUserInterface(&ui);
    ScriptSession session(MakeForm(R"js({"fields": ["a"]})js"));
    std::string text;
    size_t links = 0;
    std::thread driver([&] {
        // The script passes no title here, so nothing follows the prefix and its space.
        const std::string window = GuiTest::WaitForWindow("^JavaScript $");
        ASSERT_FALSE(window.empty());
        GuiTest::OnGuiThread([&] {
            // Alert calls the observer before it shows the box, so once the window is found the
            // pointer is set.
            for (const auto& element : shown.load()->GetElements()) {
                if (dynamic_cast<const Message::HyperLink*>(element.get()) != nullptr)
                    ++links;
                if (const auto* plain = dynamic_cast<const Message::PlainText*>(element.get()))
                    text += ScriptTesting::Utf8(plain->GetText());
            }
            return wxPoint();
        });
        // Return answers the box, and the script gets 1.
        GuiTest::Key(window, "Return");
    });
    EXPECT_EQ(session.Eval("app.alert('see {hl}here{hl=file:notes.txt}')"), "1");
    driver.join();
    // The markup has to survive letter for letter in the plain text, and no element may be a link.
    EXPECT_NE(text.find("{hl}"), std::string::npos) << text;
    EXPECT_NE(text.find("{hl=file:notes.txt}"), std::string::npos) << text;
    EXPECT_EQ(links, 0u);
    JSApi::SetScriptUserInterface(nullptr);
}

TEST(ScriptFileChoice, TypedPathBecomesTheValueAndEscapeChangesNothing) {
    ProgramScriptUserInterface ui;
    JSApi::SetScriptUserInterface(&ui);
    Core::Testing::ScratchFolder scratch;
    const std::filesystem::path chosen = scratch / "chosen.pdf";
    std::ofstream(chosen) << "x";
    ScriptSession session(MakeForm(R"js({"fields": ["path"], "values": {"path": "before"}})js"));
    // Cancelling comes first, while the field still holds "before"; after the confirmed round the
    // value would be the chosen path.
    for (const bool confirm : {false, true}) {
        // The driver starts before the script, because the Eval below blocks in the file dialog
        // until it is closed.
        std::thread driver([&] {
            const std::string window = GuiTest::WaitForWindow("^Open$");
            ASSERT_FALSE(window.empty());
            GuiTest::Activate(window);
            if (!confirm) {
                // Escape closes the dialog without a path, so the field keeps its value.
                GuiTest::Key(window, "Escape");
                return;
            }
            // The location entry takes a typed path.
            GuiTest::Key(window, "ctrl+l");
            // The delay is 20 milliseconds between keystrokes.
            GuiTest::Xdotool({"type", "--delay", "20", chosen.string()});
            GuiTest::Key(window, "Return");
        });
        session.Eval("getField('path').browseForFileToSubmit()");
        // Joined in each round, so that one driver is done before the next waits for a window with
        // the same title.
        driver.join();
        EXPECT_EQ(session.Value("path"), confirm ? chosen.string() : "before");
    }
    JSApi::SetScriptUserInterface(nullptr);
}

}  // namespace
