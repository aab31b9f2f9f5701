// Form fields in the properties pane, as a user meets them: a reportlab combo box and push
// button selected with the Edit tool; the items row's "..." opens the value list dialog and the
// icon row's "..." the button icon dialog, both driven with xdotool; the saved file is read back
// by pdftk and qpdf.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include "app/dialogs/command_dialogs/button_icon_dialog.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/command_dialogs/value_list_dlg.h"
#include "app/document/controller/document_controller.h"
#include "app/panes/properties_pane/item_list_views.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A failing tool is reported with its output but does not stop the test, so callers still get a
// result to look at.
CodecInterop::ToolResult RunTool(const std::vector<std::string>& command) {
    const CodecInterop::ToolResult result =
        CodecInterop::RunTool(ViewTesting::FixtureFolder(), command);
    EXPECT_EQ(result.exitCode, 0) << command.front() << ": " << result.out << result.err;
    return result;
}

// A letter page of reportlab's: the combo box "colour" (Red, Blue) at (350, 400) 150 x 20 and
// the push button "press" at (350, 700) 20 x 20.
fs::path FormPdf() {
    // The file is made once and then reused by later tests and runs that find it in the fixture
    // folder; a change to the fields below takes effect only after the old file is gone.
    const fs::path pdf = ViewTesting::FixtureFolder() / "pane-fields.pdf";
    if (!fs::exists(pdf))
        RunTool(
            {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
             pdf.string(),
             R"({"fields": [], "choices": {"colour": ["Red", "Blue"]}, "pushbuttons": ["press"]})"});
    return pdf;
}

// Three pages of 200 x 100 points from Ghostscript; page 2 is a blue box.
fs::path ThreePages() {
    // Made once and reused, like the form.
    const fs::path pdf = ViewTesting::FixtureFolder() / "pane-three.pdf";
    if (!fs::exists(pdf))
        RunTool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                 "-dDEVICEWIDTHPOINTS=200", "-dDEVICEHEIGHTPOINTS=100", "-dFIXEDMEDIA", "-o",
                 pdf.string(), "-c",
                 "/Helvetica findfont 24 scalefont setfont 10 40 moveto (One) show showpage "
                 "0 0 1 setrgbcolor 0 0 200 100 rectfill showpage "
                 "10 40 moveto (Three) show showpage"});
    return pdf;
}

// The shown dialog of the type, looked up from the driver; null when none shows.
template <typename Dialog>
Dialog* FindShown() {
    // Window objects are looked at on the GUI thread because they belong to it. If several dialogs
    // of the type are shown, the last one in the list is returned.
    Dialog* found = nullptr;
    GuiTest::RunOnGuiThread([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<Dialog*>(top); dialog != nullptr && top->IsShown())
                found = dialog;
    });
    return found;
}

// The same, once one shows.
template <typename Dialog>
Dialog* ShownDialog() {
    // The condition stores what it finds in the captured pointer, so the dialog that ended the
    // wait is the one returned. Callers check for null before using it.
    Dialog* found = nullptr;
    GuiTest::WaitUntil([&] { return (found = FindShown<Dialog>()) != nullptr; });
    return found;
}

// The rectangle is read on the GUI thread, but the click is sent from the calling thread as real
// mouse input at the window's centre.
void ClickWindow(wxWindow& window) {
    const wxPoint p = GuiTest::OnGuiThread([&window] {
        const wxRect r = window.GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
    GuiTest::ClickAt(p.x, p.y);
}

// The assertion ends only this function when the id is missing; the caller carries on with its
// next step.
void Click(wxWindow& dialog, int id) {
    wxWindow* child = nullptr;
    GuiTest::RunOnGuiThread([&] { child = dialog.FindWindow(id); });
    ASSERT_NE(child, nullptr) << id;
    ClickWindow(*child);
}

// Shows the form in a document window and the properties pane in a frame of its own, so a test can
// click a field and then work the pane's rows. Select brings up a field's row, PressDialogButton
// opens and drives its dialog, and Save writes the file that outside tools read back.
class PropertiesPaneFields : public ::testing::Test {
protected:
    PropertiesPaneFields() : window_(FormPdf()) {
        DocumentView& view = window_.View();
        window_.Controller().SetSaveWindowShown(false);
        // The view has to have drawn once before zoom, scroll position and edit mode are set.
        // These fix where page points land on the screen, which Select depends on.
        ViewTesting::WaitForFrame(view);
        view.SetZoom(100.0f);
        view.OnVScroll(6, 0);
        view.SetEditMode(DocumentView::kEdit);
        ViewTesting::Redrawn(view);
        paneFrame_ =
            new wxFrame(nullptr, wxID_ANY, "Properties pane", wxPoint(920, 0), wxSize(360, 600));
        pane_ = window_.Controller().GetPropertiesView();
        // The pane's window is created inside the frame, so the frame has to exist first. Its size
        // is then set by hand to fill the client area.
        pane_->CreateWindow(paneFrame_);
        pane_->GetWindow()->Show();
        pane_->GetWindow()->SetSize(paneFrame_->GetClientSize());
        paneFrame_->Show();
    }
    ~PropertiesPaneFields() override {
        // The pane gives up its window before the frame goes, because destroying a frame also
        // deletes its child windows and the pane would be left with a dead pointer.
        pane_->DestroyWindow();
        paneFrame_->Destroy();
    }

    // Clicks the page point with the Edit tool and waits for the row of the label in the pane.
    wxPGProperty* Select(const Math::Point& pagePoint, const char* label) {
        // The screen position is worked out before the driver starts, so the driver only needs
        // plain coordinates.
        const wxPoint at = ViewTesting::ScreenPixel(window_, pagePoint);
        GuiTest::Drive([&] {
            GuiTest::Activate(GuiTest::WaitForWindow("^" + window_.Title() + "$", 20s));
            // The pointer first stops 3 pixels to the left, so the view gets a mouse movement onto
            // the field before the click.
            GuiTest::MoveMouse(at.x - 3, at.y);
            GuiTest::MoveMouse(at.x, at.y);
            GuiTest::ClickAt(at.x, at.y);
        });
        wxPropertyGrid& grid = *pane_->GetGrid();
        // The row appears only after the pane has taken in the new selection, so events are pumped
        // until the label is found. If it never is, null is returned and the tests assert on it.
        GuiTest::PumpUntil([&] { return grid.GetPropertyByLabel(label) != nullptr; });
        return grid.GetPropertyByLabel(label);
    }

    // Selects the row, so that its "..." button shows, and has the driver press it and then
    // work the dialog that opens.
    void PressDialogButton(wxPGProperty* row, const std::function<void()>& driver) {
        wxPropertyGrid& grid = *pane_->GetGrid();
        ASSERT_TRUE(grid.SelectProperty(row, true));
        GuiTest::Settle();
        // The "..." button is the secondary control of the selected row's editor, and the grid has
        // it only while the row is selected. This is why the selection comes first and the pointer
        // is fetched anew for each press.
        wxWindow* button = grid.GetEditorControlSecondary();
        ASSERT_NE(button, nullptr);
        GuiTest::Drive([&] {
            GuiTest::Activate(GuiTest::WaitForWindow("^Properties pane$", 20s));
            ClickWindow(*button);
            // By now the click has been sent, and the row's handler opens a modal dialog on the
            // GUI thread. The driver function works that dialog from outside and has to close it,
            // or the handler would never return.
            driver();
        });
    }

    fs::path Save(const std::string& name) {
        const fs::path saved = ViewTesting::FixtureFolder() / name;
        EXPECT_TRUE(window_.Controller().Save(saved, true));
        // qpdf exits with a code other than 0 on errors and on warnings, so the check in RunTool
        // covers both.
        RunTool({"qpdf", "--check", saved.string()});
        return saved;
    }

    // Declared first and so destroyed last: the pane comes from this window's controller, and its
    // pointer is released before the window goes.
    ViewTesting::ViewWindow window_;
    wxFrame* paneFrame_ = nullptr;
    std::shared_ptr<PropertiesView> pane_;
};

TEST_F(PropertiesPaneFields, GreenAddedThroughTheComboBoxsItemsRowIsAnOptionForPdftk) {
    // The centre of the combo box: 350 + 150 / 2 and 400 + 20 / 2.
    wxPGProperty* items = Select({425.0f, 410.0f}, "Value List");
    ASSERT_NE(items, nullptr);
    ASSERT_NE(dynamic_cast<ItemStringPairListView*>(items), nullptr);
    EXPECT_EQ(items->GetDisplayedString(), "Red;Blue;");

    PressDialogButton(items, [] {
        GuiTest::Activate(GuiTest::WaitForWindow("^Values$"));
        ValueListDlg* dialog = ShownDialog<ValueListDlg>();
        ASSERT_NE(dialog, nullptr);
        // The click puts the keyboard focus in the edit, so the typed name lands there. Add has to
        // come before OK, since it is what moves the typed name into the list.
        Click(*dialog, ValueListDlg::kNameEdit);
        GuiTest::Xdotool({"type", "--delay", "20", "Green"});
        Click(*dialog, ValueListDlg::kAdd);
        Click(*dialog, ValueListDlg::kOk);
        // Waits until the dialog is gone, so that the driver does not finish while it is still
        // closing.
        GuiTest::WaitUntil([] { return FindShown<ValueListDlg>() == nullptr; }, 5s);
    });
    // The same row object is read again, so this also relies on the write-back leaving the pane's
    // rows in place.
    EXPECT_EQ(items->GetDisplayedString(), "Red;Blue;Green;");

    const fs::path saved = Save("pane-fields-combo.pdf");
    const std::string dump = RunTool({"pdftk", saved.string(), "dump_data_fields_utf8"}).out;
    // pdftk prints one such line for an option. The newline in the searched text makes the whole
    // name match, so a longer name starting with "Red" would not pass for "Red".
    for (const char* option : {"Red", "Blue", "Green"})
        EXPECT_NE(dump.find("FieldStateOption: " + std::string(option) + "\n"), std::string::npos)
            << option << "\n"
            << dump;
}

TEST_F(PropertiesPaneFields, PageTwoChosenThroughThePushButtonsIconRowIsItsSavedIcon) {
    // The centre of the 20 x 20 button at (350, 700).
    wxPGProperty* icon = Select({360.0f, 710.0f}, "Icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(dynamic_cast<ItemIconDialogView*>(icon), nullptr);
    // No icon yet.
    EXPECT_EQ(icon->GetDisplayedString(), "");

    const fs::path pages = ThreePages();
    PressDialogButton(icon, [&] {
        const std::string shown = GuiTest::WaitForWindow("^Icon$");
        ButtonIconDialog* dialog = ShownDialog<ButtonIconDialog>();
        ASSERT_NE(dialog, nullptr);
        // File and layout are set directly on the dialog's controls, which has to happen on the
        // GUI thread. The page is then moved on by one step from the first, and only the OK button
        // is pressed with the mouse.
        GuiTest::RunOnGuiThread([&] {
            dialog->UseFile(pages);
            dialog->GetLayoutList()->SetStringSelection("Left");
        });
        // The title wait returned the window's handle, and it is used here to bring the dialog to
        // the front before the click on OK.
        GuiTest::Activate(shown);
        GuiTest::RunOnGuiThread([&] { dialog->GetPageSpin()->Step(true); });
        Click(*dialog, wxID_OK);
        GuiTest::WaitUntil([] { return FindShown<ButtonIconDialog>() == nullptr; }, 5s);
    });
    EXPECT_EQ(icon->GetDisplayedString(), "...");

    // qpdf: the widget's /MK has an /I form XObject of page 2's size and /TP 4 (Left).
    const fs::path saved = Save("pane-fields-button.pdf");
    const fs::path dump = ViewTesting::FixtureFolder() / "pane-fields-button.json";
    // qpdf writes the document's objects as JSON to a file, which the script below then opens.
    RunTool({"qpdf", "--json-output", saved.string(), dump.string()});
    // Finds the field by its name, which qpdf writes with a "u:" prefix, follows the reference in
    // /MK's /I to the icon's stream, and prints layout, subtype and box on one line. A missing key
    // stops the script with an error, which RunTool reports.
    static const char kScript[] = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
for entry in objects.values():
    value = entry.get("value")
    if isinstance(value, dict) and value.get("/T") == "u:press":
        mk = value["/MK"]
        icon = objects["obj:" + mk["/I"]]["stream"]["dict"]
        print(mk["/TP"], icon["/Subtype"], icon["/BBox"]))";
    EXPECT_EQ(RunTool({"/usr/bin/python3", "-c", kScript, dump.string()}).out,
              "4 /Form [0.0, 0.0, 200.0, 100.0]\n");
}

}  // namespace
