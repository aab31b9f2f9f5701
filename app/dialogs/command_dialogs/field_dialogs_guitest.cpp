// The dialogs of form fields driven as a user does: the items of a choice field and the icon of
// a push button (its sources made by Ghostscript and ImageMagick).
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/button_icon_dialog.h"
#include "app/dialogs/command_dialogs/calculation_order_dialog.h"
#include "app/dialogs/command_dialogs/dialog_test_support.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/command_dialogs/value_list_dlg.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/process/run_program.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Runs an outside program and hands back its output. An exit code other than 0 fails the test with
// that output as the message, but the test goes on, since ASSERT cannot stand in a function that
// returns a value. The command must not be empty: its first word names the program in the message.
std::string Tool(const std::vector<std::string>& command) {
    const Platform::ProgramResult result = Platform::RunProgram(command);
    EXPECT_EQ(result.exitCode, 0) << command.front() << ": " << result.output;
    return result.output;
}

using DialogTesting::CentreOf;
using DialogTesting::Click;
using DialogTesting::ExpectLooksAsGolden;

std::u16string AnswerMessage() {
    return DialogTesting::AnswerMessage().text;
}

// The captions become the headings of the two columns, which the tests below compare, and come
// back in the result.
StringPairList Items(Pairs pairs) {
    StringPairList list;
    list.firstCaption = u"Name";
    list.secondCaption = u"Value";
    list.pairs = std::move(pairs);
    return list;
}

// Column 0 gives the names and any other number the values, row by row as the list holds them.
std::vector<std::u16string> Column(ValueListReportCtrl& list, unsigned column) {
    std::vector<std::u16string> texts;
    for (unsigned row = 0; row < static_cast<unsigned>(list.GetItemCount()); ++row)
        texts.push_back(column == 0 ? list.GetName(row) : list.GetValue(row));
    return texts;
}

TEST(ValueListDlg, OpensWithTheTextsTheColumnsAndTheRowsOfEachList) {
    struct Case {
        const char* name;
        Pairs given;
        std::vector<std::u16string> values;  // as the second column shows them
    };
    const Case cases[] = {
        {"no pairs", {}, {}},
        {"an empty value shows the name", {{u"Red", u""}, {u"Blue", u"b"}}, {u"Red", u"b"}},
        {"equal pairs stay two rows", {{u"A", u"1"}, {u"A", u"1"}}, {u"1", u"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog gets a fresh list for each case, so c.given stays unchanged for the
        // comparison after OK.
        ValueListDlg dialog(Items(c.given));
        int widths[2] = {0, 0};
        const int result = GuiTest::RunModal(dialog, [&] {
            GuiTest::Activate(GuiTest::WaitForWindow("^Values$"));
            // The widths are polled while the window is open, because the columns get their final
            // size after it appears. They are copied into locals so that the checks can run once
            // the dialog has closed.
            GuiTest::WaitUntil([&] {
                GuiTest::RunOnGuiThread([&] {
                    widths[0] = dialog.GetList()->GetColumn(0)->GetWidth();
                    widths[1] = dialog.GetList()->GetColumn(1)->GetWidth();
                });
                return widths[0] > 0;
            });
            Click(dialog, ValueListDlg::kOk);
        });
        // Closing ends the modal loop but does not destroy the dialog, which lives until the end
        // of this pass, so its labels and list can still be read below.
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetTitle(), "Values");
        EXPECT_EQ(dialog.FindWindow(ValueListDlg::kAdd)->GetLabel(), "Add");
        EXPECT_EQ(dialog.FindWindow(ValueListDlg::kDelete)->GetLabel(), "Delete");
        EXPECT_EQ(dialog.FindWindow(ValueListDlg::kDeleteAll)->GetLabel(), "Delete All");
        EXPECT_EQ(dialog.FindWindow(ValueListDlg::kClose)->GetLabel(), "Close");
        EXPECT_EQ(dialog.FindWindow(ValueListDlg::kOk)->GetLabel(), "OK");
        ValueListReportCtrl& list = *dialog.GetList();
        ASSERT_EQ(list.GetColumnCount(), 2u);
        EXPECT_EQ(list.GetColumn(0)->GetTitle(), "Name");
        EXPECT_EQ(list.GetColumn(1)->GetTitle(), "Value");
        // Both start at 90 pixels; the last one stretches over the rest of the list.
        EXPECT_EQ(widths[0], 90);
        // The list's width decides how far the last column stretches, so just its lower bound is
        // fixed.
        EXPECT_GE(widths[1], 90);
        EXPECT_TRUE(list.GetColumn(0)->IsSortable());
        EXPECT_EQ(Column(list, 1), c.values);
        EXPECT_EQ(list.IsEmptyTextShown(), c.given.empty());
        EXPECT_EQ(list.GetEmptyText(), "There are no items to show.");
        // OK gave the rows back as pairs, an empty value as the name.
        Pairs expected;
        // For the second case the given pairs (Red, "") and (Blue, b) must come back as (Red, Red)
        // and (Blue, b).
        for (size_t i = 0; i < c.given.size(); ++i)
            expected.emplace_back(c.given[i].first, c.values[i]);
        EXPECT_EQ(dialog.GetResult().pairs, expected);
        EXPECT_EQ(dialog.GetResult().firstCaption, u"Name");
    }
}

TEST(ValueListDlg, AUserAddsTwiceSortsPressesEnterAndOkKeepsTheOrderOfAddition) {
    ValueListDlg dialog(Items({{u"Red", u"r"}}));
    std::u16string refusal;
    int openAfterEnter = 0;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Values$");
        GuiTest::Activate(window);
        // Add with an empty name: text 6458.
        Click(dialog, ValueListDlg::kAdd);
        // The refusal has to be answered before the next click, because the message box is modal
        // and would keep the dialog from receiving it.
        refusal = AnswerMessage();
        Click(dialog, ValueListDlg::kNameEdit);
        GuiTest::Xdotool({"type", "--delay", "20", "Green"});
        // Enter in the name edit does not close the dialog.
        GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
        // Read before Add is clicked, so it tells whether Enter alone closed the dialog. The check
        // itself waits until the modal loop has ended.
        GuiTest::RunOnGuiThread([&] { openAfterEnter = dialog.IsShown() ? 1 : 0; });
        Click(dialog, ValueListDlg::kAdd);
        // The name stays in the edit after the first Add, so a second click adds the same name
        // again; equal names are accepted as separate rows.
        Click(dialog, ValueListDlg::kAdd);
        // Red and the two Greens make three rows. Waiting for them keeps the click on the heading
        // from overtaking an Add that is still being handled.
        GuiTest::WaitUntil([&] {
            int rows = 0;
            GuiTest::RunOnGuiThread([&] { rows = dialog.GetList()->GetItemCount(); });
            return rows == 3;
        });
        // A click on the first heading sorts the rows for display: Green, Green, Red.
        const wxPoint heading = GuiTest::OnGuiThread([&] {
            const wxRect r = dialog.GetList()->GetScreenRect();
            return wxPoint(r.x + 30, r.y + 10);
        });
        GuiTest::ClickAt(heading.x, heading.y);
        Click(dialog, ValueListDlg::kOk);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(refusal, u"Enter name, please");
    EXPECT_EQ(openAfterEnter, 1);
    // Sorting changes the display alone: the list shows Green, Green, Red while the result keeps
    // Red first. The value edit was left empty, so Green also became the value.
    EXPECT_EQ(dialog.GetResult().pairs,
              (Pairs{{u"Red", u"r"}, {u"Green", u"Green"}, {u"Green", u"Green"}}));
}

TEST(ValueListDlg, DeleteTakesTheSelectedRowsDeleteAllEveryRowAndCloseDiscards) {
    ValueListDlg dialog(Items({{u"A", u"1"}, {u"B", u"2"}, {u"C", u"3"}, {u"D", u"4"}}));
    // Fills the list without showing the window, so the handlers can be called directly and need
    // no modal loop.
    dialog.InitDialog();
    ValueListReportCtrl& list = *dialog.GetList();
    wxDataViewItemArray rows;
    // Both rows are turned into items before anything is deleted. Row numbers would shift: once A
    // is gone, C stands at row 1 and no longer at row 2.
    rows.push_back(list.RowToItem(0));
    rows.push_back(list.RowToItem(2));
    list.SetSelections(rows);
    dialog.OnDelete();
    EXPECT_EQ(Column(list, 0), (std::vector<std::u16string>{u"B", u"D"}));
    // With no row selected, Delete All still empties the list.
    list.UnselectAll();
    // The selection was cleared first, which shows that this handler does not depend on it.
    dialog.OnDeleteAll();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(list.IsEmptyTextShown());

    // The Delete key, pressed in the name edit, removes the selected row and a character.
    ValueListDlg keyed(Items({{u"A", u"1"}, {u"B", u"2"}}));
    std::vector<std::u16string> left;
    wxString edit;
    const int result = GuiTest::RunModal(keyed, [&] {
        const std::string window = GuiTest::WaitForWindow("^Values$");
        GuiTest::Activate(window);
        // The row is selected in code and the focus then goes to the name edit, so the key press
        // that follows reaches the edit while a row is still selected.
        GuiTest::RunOnGuiThread([&] { keyed.GetList()->SelectRow(0); });
        Click(keyed, ValueListDlg::kNameEdit);
        GuiTest::Xdotool({"type", "--delay", "20", "xy"});
        // Home puts the caret before "xy", so Delete takes the x and leaves "y". The same key
        // press removes the row A.
        GuiTest::Xdotool({"key", "--clearmodifiers", "Home", "Delete"});
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] {
                left = Column(*keyed.GetList(), 0);
                edit = keyed.GetNameEdit()->GetValue();
            });
            // Both effects are awaited together, because the keys arrive some time after xdotool
            // has returned.
            return left.size() == 1 && edit == "y";
        });
        Click(keyed, ValueListDlg::kClose);
    });
    // Close ends like Cancel, which tells the caller to ignore the rows that were changed in the
    // list.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(left, std::vector<std::u16string>{u"B"});
    EXPECT_EQ(edit, "y");
}

// Shares two icon sources among the tests: a PDF of three pages and a one-colour picture, made
// once for the suite. The engine and the scratch folder are new for each test, and the engine,
// declared first, is destroyed last.
class ButtonIconDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path pdf = Fixtures() / "three.pdf";
        // The three pages measure 200 x 100 points: "One", a page filled with blue, and "Three".
        // The operator showpage resets the colour but keeps the font, so the last page prints in
        // black with the font set on the first. The blue page is the one found again by its pixels
        // in the test of the saved button.
        Tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
              "-dDEVICEWIDTHPOINTS=200", "-dDEVICEHEIGHTPOINTS=100", "-dFIXEDMEDIA", "-o",
              pdf.string(), "-c",
              "/Helvetica findfont 24 scalefont setfont 10 40 moveto (One) show showpage "
              "0 0 1 setrgbcolor 0 0 200 100 rectfill showpage "
              "10 40 moveto (Three) show showpage"});
        const fs::path png = Fixtures() / "mark.png";
        // The picture is 60 x 20 pixels in a single colour; the test needs nothing from it but
        // that it loads as one page.
        Tool({"convert", "-size", "60x20", "xc:#cc3333", png.string()});
    }
    static ScratchFolder& Fixtures() {
        static ScratchFolder folder;
        return folder;
    }
    static fs::path ThreePages() { return Fixtures() / "three.pdf"; }
    static fs::path Picture() { return Fixtures() / "mark.png"; }

    Core::Testing::StartedEngine engine_;
    ScratchFolder scratch_;
};

// Two passes check the mapping between stored values and list entries: first from value to entry
// and back, then from entry to value.
TEST_F(ButtonIconDialogTest, EachStoredValueSelectsItsEntryAndOkStoresTheEntrysValue) {
    struct Case {
        int32_t layout;
        char when;
        char scale;
        const char* layoutShown;
        const char* whenShown;   // "" selects nothing
        const char* scaleShown;  // "" selects nothing
        int32_t layoutStored;
    };
    // The layouts 0 and 1 have no entry of their own and are shown as Back, so OK turns them into
    // 6. In the last row 'X' and 'Q' match no entry, which leaves those two lists without a
    // selection.
    const Case cases[] = {
        {0, 'A', 'P', "Back", "Always", "Proportional", 6},
        {1, 'N', 'A', "Back", "Never", "Anamorphic", 6},
        {2, 'B', 'P', "Top", "Icon is Too Big", "Proportional", 2},
        {3, 'S', 'A', "Bottom", "Icon is Too Small", "Anamorphic", 3},
        {4, 'A', 'P', "Left", "Always", "Proportional", 4},
        {5, 'N', 'P', "Right", "Never", "Proportional", 5},
        {6, 'X', 'Q', "Back", "", "", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        IconDialog value;
        value.layout = c.layout;
        value.whenToScale = c.when;
        value.scaleKind = c.scale;
        ButtonIconDialog dialog(value);
        dialog.InitDialog();
        EXPECT_EQ(dialog.GetLayoutList()->GetStringSelection(), c.layoutShown);
        EXPECT_EQ(dialog.GetWhenToScaleList()->GetStringSelection(), c.whenShown);
        EXPECT_EQ(dialog.GetScaleList()->GetStringSelection(), c.scaleShown);
        // Accept does the work of OK without a modal loop. The dialog holds a reference to the
        // value, so the result is read from the same object that was passed in.
        EXPECT_TRUE(dialog.Accept());
        EXPECT_EQ(value.layout, c.layoutStored);
        // A list without a selection leaves its field as it was.
        EXPECT_EQ(value.whenToScale, c.when);
        EXPECT_EQ(value.scaleKind, c.scale);
    }
    // Every entry of every list, chosen, is stored as its value.
    const std::vector<std::pair<const char*, int32_t>> layouts = {
        {"Back", 6}, {"Left", 4}, {"Right", 5}, {"Top", 2}, {"Bottom", 3}};
    const std::vector<std::pair<const char*, char>> whens = {
        {"Always", 'A'}, {"Never", 'N'}, {"Icon is Too Big", 'B'}, {"Icon is Too Small", 'S'}};
    const std::vector<std::pair<const char*, char>> scales = {{"Proportional", 'P'},
                                                              {"Anamorphic", 'A'}};
    // Five layouts set the number of passes, and the shorter lists wrap round: pass 4 takes
    // whens[0] and scales[0]. Passes 0 to 3 have by then chosen each of the four conditions,
    // passes 0 and 1 both scales.
    for (size_t i = 0; i < layouts.size(); ++i) {
        IconDialog value;
        ButtonIconDialog dialog(value);
        dialog.InitDialog();
        // The counts guard the tables above: an entry added to a list fails here until the table
        // covers it too.
        ASSERT_EQ(dialog.GetLayoutList()->GetCount(), 5u);
        ASSERT_EQ(dialog.GetWhenToScaleList()->GetCount(), 4u);
        ASSERT_EQ(dialog.GetScaleList()->GetCount(), 2u);
        dialog.GetLayoutList()->SetStringSelection(layouts[i].first);
        dialog.GetWhenToScaleList()->SetStringSelection(whens[i % whens.size()].first);
        dialog.GetScaleList()->SetStringSelection(scales[i % scales.size()].first);
        EXPECT_TRUE(dialog.Accept());
        EXPECT_EQ(value.layout, layouts[i].second);
        EXPECT_EQ(value.whenToScale, whens[i % whens.size()].second);
        EXPECT_EQ(value.scaleKind, scales[i % scales.size()].second);
    }
}

TEST_F(ButtonIconDialogTest, TheTextsAndWithoutOptionsTheButtonsUnderThePageRow) {
    IconDialog value;
    // An icon without a source file: the file edit shows "..." to say that there is one, and the
    // page choice stays disabled because there are no pages to choose from.
    value.icon = std::make_shared<Core::XObjectForm>();
    ButtonIconDialog dialog(value);
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Icon");
    EXPECT_EQ(dialog.GetFileEdit()->GetValue(), "...");
    EXPECT_EQ(dialog.FindWindow(ButtonIconDialog::kBrowse)->GetLabel(), "Browse");
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "&OK");
    EXPECT_EQ(dialog.FindWindow(ButtonIconDialog::kClear)->GetLabel(), "Clear");
    EXPECT_FALSE(dialog.GetPageEdit()->IsEnabled());
    EXPECT_FALSE(dialog.GetPageCountLabel()->IsShown());
    EXPECT_TRUE(dialog.GetLayoutList()->IsShown());
    // Kept for comparison: in the variant without options the buttons may move up but must keep
    // their size and their horizontal place.
    const wxRect okWith = dialog.FindWindow(wxID_OK)->GetRect();

    IconDialog bare;
    // This one switch hides the three lists and their labels and makes the dialog shorter.
    bare.showOptions = false;
    ButtonIconDialog without(bare);
    without.InitDialog();
    EXPECT_TRUE(without.GetFileEdit()->IsEmpty());
    for (const int id : {ButtonIconDialog::kLayout, ButtonIconDialog::kWhenToScale,
                         ButtonIconDialog::kScale, ButtonIconDialog::kLayoutLabel,
                         ButtonIconDialog::kWhenToScaleLabel, ButtonIconDialog::kScaleLabel})
        EXPECT_FALSE(without.FindWindow(id)->IsShown()) << id;
    // GetBottom gives the last pixel inside the rectangle, so one is added to get the first one
    // below it. A page edit at y 40 with a height of 20 has its bottom at 59, pageBottom is 60,
    // and the buttons are expected at 69.
    const int pageBottom = without.GetPageEdit()->GetRect().GetBottom() + 1;
    // The casts give the braced list one element type; without them the loop would mix the
    // toolkit's enumerators with the dialog's constant.
    for (const int id : {int(ButtonIconDialog::kClear), int(wxID_OK), int(wxID_CANCEL)}) {
        const wxRect r = without.FindWindow(id)->GetRect();
        EXPECT_EQ(r.y, pageBottom + 9) << id;
        EXPECT_EQ(r.GetSize(), okWith.GetSize());
    }
    EXPECT_EQ(without.FindWindow(wxID_OK)->GetRect().x, okWith.x);
    // The window ends 9 pixels below the OK button, the same gap as the one above it.
    EXPECT_EQ(without.GetClientSize().GetHeight(),
              without.FindWindow(wxID_OK)->GetRect().GetBottom() + 1 + 9);
}

TEST_F(ButtonIconDialogTest, PageTwoOfThreeBecomesTheIconAndPageFourIsRefused) {
    PDFDocument target;
    // The document that receives the icon is loaded from the same file as the icon's source, but
    // as a separate object.
    ASSERT_TRUE(target.Load(ThreePages(), Core::FileInfoDefaults{}));
    IconDialog value;
    value.document = &target;
    ButtonIconDialog dialog(value);
    std::u16string refusal;
    wxString ofText;
    int max = 0;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Icon$");
        // The file is handed over directly, which leaves out the file chooser. The label and the
        // range are read in the same call, on the GUI thread, after loading has set them.
        GuiTest::RunOnGuiThread([&] {
            dialog.UseFile(ThreePages());
            ofText = dialog.GetPageCountLabel()->GetLabel();
            max = dialog.GetPageSpin()->GetMax();
        });
        GuiTest::Activate(window);
        Click(dialog, ButtonIconDialog::kPage);
        // The edit is emptied first, so it holds 4 alone and not a 4 added to the page number
        // already there.
        GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
        GuiTest::Xdotool({"type", "--delay", "20", "4"});
        // Page 4 of 3 is refused with a message and the dialog stays open, which lets the test go
        // on with the arrows and press OK again.
        Click(dialog, wxID_OK);
        refusal = AnswerMessage();
        // The arrows step from the number typed, clamped to the range: down from 4 gives 2.
        GuiTest::RunOnGuiThread([&] { dialog.GetPageSpin()->Step(false); });
        Click(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(ofText, "  of  3");
    EXPECT_EQ(max, 3);
    EXPECT_EQ(refusal, u"Invalid page range");
    ASSERT_NE(value.icon, nullptr);
    // The icon's box is the page's own size in points, 200 x 100, and not the size of the button.
    EXPECT_EQ(value.icon->GetBBox().Width(), 200);
    EXPECT_EQ(value.icon->GetBBox().Height(), 100);
    // The workers are stopped before the local document is destroyed at the end of the test.
    target.StopPageWorkers();
}

TEST_F(ButtonIconDialogTest, APictureOffersOnePageAndClearThenCancelLeavesNoIcon) {
    IconDialog value;
    value.icon = std::make_shared<Core::XObjectForm>();
    ButtonIconDialog dialog(value);
    dialog.InitDialog();
    dialog.UseFile(Picture());
    ASSERT_NE(dialog.GetIconDocument(), nullptr);
    // A picture is treated as a document of one page, so the arrows have nowhere to go and the
    // label says "of 1".
    EXPECT_EQ(dialog.GetPageSpin()->GetMax(), 1);
    EXPECT_EQ(dialog.GetPageCountLabel()->GetLabel(), "  of  1");
    // The name alone is shown, without the folder.
    EXPECT_EQ(dialog.GetFileEdit()->GetValue(), "mark.png");
    // Clear acts on the value at once, whatever ends the dialog.
    dialog.OnClear();
    // The icon that came with the value is gone although neither OK nor Cancel was pressed, and
    // the loaded picture is dropped with it.
    EXPECT_EQ(value.icon, nullptr);
    EXPECT_EQ(dialog.GetIconDocument(), nullptr);
    EXPECT_FALSE(dialog.GetPageEdit()->IsEnabled());
    EXPECT_TRUE(dialog.GetFileEdit()->IsEmpty());

    // A file that does not load: text 509, and the page choice stays off.
    const fs::path broken = scratch_ / "broken.pdf";
    // Plain text under the extension .pdf: the file exists and can be read, but it is no PDF.
    Tool({"sh", "-c", "printf 'not a pdf' > " + broken.string()});
    ButtonIconDialog second(value);
    std::u16string shown;
    GuiTest::RunModal(second, [&] {
        GuiTest::WaitForWindow("^Icon$");
        // The load runs on the GUI thread and waits there for the message's answer.
        std::thread load([&] { GuiTest::RunOnGuiThread([&] { second.UseFile(broken); }); });
        shown = AnswerMessage();
        // Joined after the message is answered. UseFile returns only then, so joining earlier
        // would wait for ever.
        load.join();
        Click(second, wxID_CANCEL);
    });
    EXPECT_EQ(shown, u"An error occurred during file loading.");
    // After a failed load there are no pages, so the edit must stay off just as it was before the
    // attempt.
    EXPECT_FALSE(second.GetPageEdit()->IsEnabled());
}

}  // namespace

namespace {

// A form of reportlab's whose named text fields compute (a script each) in the given order,
// some of them retitled.
fs::path CalculatedForm(const fs::path& folder, const std::string& name,
                        const std::vector<std::string>& order, const std::string& titles = "{}") {
    // Builds two pieces of JSON from the field names. For the order a, b the first is "a":
    // "event.value = 1;", "b": "event.value = 1;" and the second is "a", "b"; the comma goes
    // before all but the first entry. Nothing is escaped, so the names must hold no quotes or
    // backslashes. The titles are passed in as finished JSON.
    std::string calculate;
    std::string listed;
    for (const std::string& field : order) {
        calculate += (calculate.empty() ? "\"" : ", \"") + field + "\": \"event.value = 1;\"";
        listed += (listed.empty() ? "\"" : ", \"") + field + "\"";
    }
    const fs::path pdf = folder / name;
    Tool({"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
          pdf.string(),
          "{\"calculate\": {" + calculate + "}, \"order\": [" + listed +
              "], \"titles\": " + titles + "}"});
    return pdf;
}

// The object numbers of the form's /CO as qpdf reads them.
std::string CalculationOrderOf(const fs::path& pdf) {
    // The form's dictionary is recognised by its /Fields entry. The result is one line such as "5
    // 0 R 7 0 R" with its line end, or just the line end when there is no /CO. Reading it with
    // qpdf checks the file apart from the engine that wrote it.
    return Tool({"sh", "-c",
                 "qpdf --json-output '" + pdf.string() +
                     "' - | /usr/bin/python3 -c 'import json, sys\n"
                     "objects = json.load(sys.stdin)[\"qpdf\"][1]\n"
                     "for entry in objects.values():\n"
                     "    value = entry.get(\"value\")\n"
                     "    if isinstance(value, dict) and \"/Fields\" in value:\n"
                     "        print(\" \".join(value.get(\"/CO\", [])))'"});
}

// The references ("N 0 R") of a line of them.
std::vector<std::string> References(const std::string& text) {
    // Takes three words at a time, so "5 0 R 7 0 R" gives two references. An empty line gives
    // none, and a group cut short at the end is dropped.
    std::istringstream in(text);
    std::vector<std::string> references;
    for (std::string number, generation, r; in >> number >> generation >> r;)
        references.push_back(number + " " + generation + " " + r);
    return references;
}

// The names in the dialog's list, which can differ from the document's order until OK is pressed.
std::vector<std::string> Names(const CalculationOrderDialog& dialog) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i)
        names.push_back(dialog.GetList()->GetString(i).utf8_string());
    return names;
}

// The order that the document itself holds. Comparing it with Names shows whether a move has
// reached the form or is still in the dialog alone.
std::vector<std::string> FormOrder(const PDFDocument& document) {
    std::vector<std::string> names;
    for (const auto& field : document.GetAcroForm()->GetCalculationOrder())
        names.push_back(field->GetFullName());
    return names;
}

// Saves a copy, lets qpdf check it and returns the calculation order found there. qpdf also exits
// with a code other than 0 for mere warnings, so those fail the test as well.
std::string Saved(PDFDocument& document, const fs::path& path) {
    SaveContext context;
    EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), Core::kSaved);
    Tool({"qpdf", "--check", path.string()});
    return CalculationOrderOf(path);
}

class CalculationOrderDialogTest : public ::testing::Test {
protected:
    PDFDocument& Open(const fs::path& pdf) {
        EXPECT_TRUE(document_.Load(pdf, Core::FileInfoDefaults{}));
        return document_;
    }
    // Runs after a failed ASSERT too, which leaves the test early, so the workers are stopped
    // before document_ is destroyed in that case as well.
    void TearDown() override { document_.StopPageWorkers(); }

    Core::Testing::StartedEngine engine_;
    ScratchFolder scratch_;
    PDFDocument document_;
};

TEST_F(CalculationOrderDialogTest, UpAndDownFollowTheFocusedEntryForOneTwoAndThreeFields) {
    struct Case {
        std::vector<std::string> order;
        int position;
        bool up;
        bool down;
    };
    // Up is on unless the entry is the first, Down unless it is the last. A single field is both,
    // so neither button is on.
    const Case cases[] = {
        {{"a"}, 0, false, false},         {{"a", "b"}, 0, false, true},
        {{"a", "b"}, 1, true, false},     {{"a", "b", "c"}, 0, false, true},
        {{"a", "b", "c"}, 1, true, true}, {{"a", "b", "c"}, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.order.size() << " fields at " << c.position);
        // A new document for each case, because the cases need forms with different numbers of
        // fields; it is therefore stopped by hand at the end of the pass.
        PDFDocument document;
        ASSERT_TRUE(document.Load(
            CalculatedForm(scratch_.Path(), "order" + std::to_string(c.order.size()) + ".pdf",
                           c.order),
            Core::FileInfoDefaults{}));
        CalculationOrderDialog dialog(&document, nullptr);
        dialog.InitDialog();
        EXPECT_EQ(dialog.GetTitle(), " Set Calculation Order");
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "&OK");
        EXPECT_EQ(Names(dialog), c.order);
        EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
        // A selection set in code sends no event, so the buttons have to be brought up to date
        // with the call that follows.
        dialog.GetList()->SetSelection(c.position);
        dialog.UpdateButtons();
        // IsThisEnabled looks at the button's own state and leaves out that of its parents.
        EXPECT_EQ(dialog.GetUpButton()->IsThisEnabled(), c.up);
        EXPECT_EQ(dialog.GetDownButton()->IsThisEnabled(), c.down);
        document.StopPageWorkers();
    }
}

TEST_F(CalculationOrderDialogTest, TheLastMovedUpTwiceStandsFirstAfterOkAndUndoGivesTheOldOrder) {
    PDFDocument& document = Open(CalculatedForm(scratch_.Path(), "three.pdf", {"a", "b", "total"}));
    // Kept as object references from the file, which stay the yardstick for both saved copies
    // below.
    const std::string before = CalculationOrderOf(scratch_.Path() / "three.pdf");
    std::vector<std::string> listed;
    CalculationOrderDialog dialog(&document, nullptr);
    const int result = GuiTest::RunModal(dialog, [&] {
        // The title begins with a blank, and the anchored pattern has to include it.
        const std::string window = GuiTest::WaitForWindow("^ Set Calculation Order$");
        GuiTest::Activate(window);
        // A click on the first name and End choose the last one, then Up twice; the document
        // is not touched before OK.
        const wxPoint first = GuiTest::OnGuiThread([&] {
            const wxRect r = dialog.GetList()->GetScreenRect();
            return wxPoint(r.x + 30, r.y + 8);
        });
        GuiTest::ClickAt(first.x, first.y);
        GuiTest::Xdotool({"key", "--clearmodifiers", "End"});
        // The clicks on Up must wait until End has taken effect; otherwise they would move a
        // different entry.
        GuiTest::WaitUntil([&] {
            int selected = -1;
            GuiTest::RunOnGuiThread([&] { selected = dialog.GetList()->GetSelection(); });
            return selected == 2;
        });
        // Two moves take the list from a, b, total over a, total, b to total, a, b. The second
        // click works because the selection goes along with the moved entry.
        Click(dialog, CalculationOrderDialog::kUp);
        Click(dialog, CalculationOrderDialog::kUp);
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] { listed = Names(dialog); });
            return listed.front() == "total";
        });
        EXPECT_EQ(FormOrder(document), (std::vector<std::string>{"a", "b", "total"}));
        Click(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(listed, (std::vector<std::string>{"total", "a", "b"}));
    EXPECT_EQ(FormOrder(document), (std::vector<std::string>{"total", "a", "b"}));
    // The flag and the undo step are set by OK; loading the file and moving entries in the list
    // have no part in them.
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.GetUndoHistory().CanUndo());
    // qpdf reads the new order: the third object of the old one first.
    const std::vector<std::string> old = References(before);
    ASSERT_EQ(old.size(), 3u);
    const std::string moved = Saved(document, scratch_.Path() / "moved.pdf");
    // If the old order was x, y, z, the file must now say z, x, y. Object references are compared,
    // so the check does not rest on the names.
    EXPECT_EQ(moved, old[2] + " " + old[0] + " " + old[1] + "\n");
    document.Undo();
    EXPECT_EQ(FormOrder(document), (std::vector<std::string>{"a", "b", "total"}));
    // After Undo the saved line must equal the first one exactly, object numbers included, so the
    // save keeps the fields' numbers.
    EXPECT_EQ(Saved(document, scratch_.Path() / "undone.pdf"), before);
}

TEST_F(CalculationOrderDialogTest, OkWithoutAChangeStillAddsAnUndoStepAndMarksTheDocument) {
    PDFDocument& document = Open(CalculatedForm(scratch_.Path(), "two.pdf", {"a", "b"}));
    // Loading must leave the flag clear, or the check after OK would prove nothing.
    ASSERT_FALSE(document.IsModified());
    CalculationOrderDialog dialog(&document, nullptr);
    const int result = GuiTest::RunModal(dialog, [&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^ Set Calculation Order$"));
        Click(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    // OK stores the order without comparing it with the old one, so callers must expect a modified
    // document even when nothing was moved.
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.GetUndoHistory().CanUndo());
    EXPECT_EQ(FormOrder(document), (std::vector<std::string>{"a", "b"}));

    // Cancel changes nothing.
    PDFDocument other;
    // The first document was changed in memory alone, so the file still holds the form as it was
    // made.
    ASSERT_TRUE(other.Load(scratch_.Path() / "two.pdf", Core::FileInfoDefaults{}));
    CalculationOrderDialog cancelled(&other, nullptr);
    GuiTest::RunModal(cancelled, [&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^ Set Calculation Order$"));
        GuiTest::Xdotool({"key", "Escape"});
    });
    EXPECT_FALSE(other.IsModified());
    EXPECT_FALSE(other.GetUndoHistory().CanUndo());
    // TearDown looks after document_ only, so this second document is stopped here.
    other.StopPageWorkers();
}

TEST_F(CalculationOrderDialogTest, TwoFieldsOfOneFullNameBothStayInTheOrderEachOnce) {
    // Fields b and c both answer to "twin".
    const fs::path pdf = CalculatedForm(scratch_.Path(), "twins.pdf", {"b", "c", "total"},
                                        R"({"b": "twin", "c": "twin"})");
    // The shared name cannot tell the two fields apart, but their object references can, so the
    // result is checked by those.
    const std::vector<std::string> old = References(CalculationOrderOf(pdf));
    ASSERT_EQ(old.size(), 3u);
    PDFDocument& document = Open(pdf);
    CalculationOrderDialog dialog(&document, nullptr);
    std::vector<std::string> shown;
    std::vector<std::string> moved;
    GuiTest::RunModal(dialog, [&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^ Set Calculation Order$"));
        // total moves up between the twins; then the first twin moves down below it.
        GuiTest::RunOnGuiThread([&] {
            shown = Names(dialog);
            // With the twins b and c, the list b, c, total becomes b, total, c when entry 2 moves
            // up, and total, b, c when entry 0 moves down. The names read total, twin, twin.
            dialog.GetList()->SetSelection(2);
            dialog.OnMoveUp();
            dialog.GetList()->SetSelection(0);
            dialog.OnMoveDown();
            moved = Names(dialog);
        });
        Click(dialog, wxID_OK);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"twin", "twin", "total"}));
    EXPECT_EQ(moved, (std::vector<std::string>{"total", "twin", "twin"}));
    // The third reference first and then b before c: a lookup by name would have written one twin
    // twice and lost the other.
    EXPECT_EQ(Saved(document, scratch_.Path() / "twins-saved.pdf"),
              old[2] + " " + old[0] + " " + old[1] + "\n");
}

}  // namespace

namespace {

// The pixels of a PPM (P6) file.
struct Pixels {
    // Three bytes a pixel, row after row from the top, so the pixel (x, y) starts at (y * width +
    // x) * 3.
    int width = 0;
    int height = 0;
    std::string rgb;
};

Pixels ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Pixels pixels;
    // Read to get past it; the pixels are taken as one byte a sample. A file that cannot be opened
    // leaves the width at 0, which the caller's ASSERT catches.
    int maximum = 0;
    in >> magic >> pixels.width >> pixels.height >> maximum;
    // Takes the single whitespace that ends the header. Without it the pixel data would start one
    // byte late and the colours would be mixed up.
    in.get();
    pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
    in.read(pixels.rgb.data(), static_cast<std::streamsize>(pixels.rgb.size()));
    return pixels;
}

TEST_F(ButtonIconDialogTest, TheChosenPageIsTheButtonsIconOnTheLeftOfItsCaptionInTheSavedFile) {
    // A push button of 20 x 20 points at (350, 700), captioned "Old".
    const fs::path form = scratch_ / "button.pdf";
    Tool({"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
          form.string(), R"({"fields": [], "pushbuttons": ["press"]})"});
    PDFDocument document;
    ASSERT_TRUE(document.Load(form, Core::FileInfoDefaults{}));
    // The widgets come with the page's annotations.
    document.GetPage(0)->GetAnnotationsManager();
    const std::shared_ptr<Core::FormField> field = document.GetAcroForm()->FindField("press");
    ASSERT_NE(field, nullptr);
    // The test sets the icon on the first widget, so there must be exactly one.
    ASSERT_EQ(field->GetWidgets().size(), 1u);
    Core::WidgetAnnotation& widget = *field->GetWidgets().front();

    IconDialog value;
    value.document = &document;
    // The dialog starts from the position the button already has, as it would when opened from the
    // button's properties.
    value.layout = widget.GetTextPosition();
    ButtonIconDialog dialog(value);
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Icon$");
        GuiTest::RunOnGuiThread([&] {
            dialog.UseFile(ThreePages());
            dialog.GetLayoutList()->SetStringSelection("Left");
        });
        GuiTest::Activate(window);
        // One step up from page 1 chooses page 2, the blue one, which the pixel search below can
        // recognise.
        GuiTest::RunOnGuiThread([&] { dialog.GetPageSpin()->Step(true); });
        Click(dialog, wxID_OK);
    });
    ASSERT_EQ(result, wxID_OK);
    ASSERT_NE(value.icon, nullptr);
    EXPECT_EQ(value.layout, 4);
    // What the button's property takes from the value.
    widget.SetIcon(0, value.icon);
    // The dialog changes the value and not the button, so the test carries the position, the
    // scaling condition and the kind of scaling over to the widget itself.
    widget.SetTextPosition(value.layout);
    widget.SetScaleWhen(value.whenToScale);
    widget.SetScaleType(value.scaleKind);
    document.SetModified();
    const fs::path saved = scratch_ / "saved.pdf";
    SaveContext context;
    ASSERT_EQ(document.SaveCopy(saved, false, false, context, {}), Core::kSaved);
    document.StopPageWorkers();
    Tool({"qpdf", "--check", saved.string()});

    // qpdf: the widget's /MK has an /I form XObject and /TP 4.
    const std::string mk =
        Tool({"sh", "-c",
              "qpdf --json-output '" + saved.string() +
                  "' - | /usr/bin/python3 -c 'import json, sys\n"
                  "objects = json.load(sys.stdin)[\"qpdf\"][1]\n"
                  "for entry in objects.values():\n"
                  "    value = entry.get(\"value\")\n"
                  "    if isinstance(value, dict) and value.get(\"/T\") == \"u:press\":\n"
                  "        mk = value[\"/MK\"]\n"
                  "        icon = objects[\"obj:\" + mk[\"/I\"]][\"stream\"][\"dict\"]\n"
                  "        print(mk[\"/TP\"], icon[\"/Subtype\"], icon[\"/BBox\"])'"});
    // The 4 is the layout stored for "Left", and the box is the whole source page: the icon is
    // embedded at its full size and scaled when it is drawn.
    EXPECT_EQ(mk, "4 /Form [0.0, 0.0, 200.0, 100.0]\n");

    // pdftoppm at 288 dpi (4 pixels a point) of the button: page 2, a blue 2:1 rectangle, is
    // fitted proportionally into the icon's part on the left: its blue box is twice as wide as
    // high (within two pixels of rounding at its edges) and stands left of the middle.
    Tool({"pdftoppm", "-r", "288", "-x", std::to_string(350 * 4), "-y",
          std::to_string((792 - 720) * 4), "-W", "80", "-H", "80", saved.string(),
          (scratch_ / "button").string()});
    // The cut-out starts at x 350 * 4 = 1400. The button's top is at 700 + 20 = 720 points, and
    // pdftoppm counts from the top of the page, so y is (792 - 720) * 4 = 288. Its 20 points give
    // 80 pixels each way. The program adds the page number to the name, hence "button-1".
    const Pixels shot = ReadPpm(scratch_ / "button-1.ppm");
    ASSERT_EQ(shot.width, 80);
    // The box starts inside out, so the first blue pixel sets all four edges. If there is none,
    // right stays at -1, below left, and the ASSERT after the loops reports it.
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // Read as unsigned, because a plain char may be signed and could then never be above
            // 200. Pixel (3, 2) of the 80 wide picture starts at byte (2 * 80 + 3) * 3 = 489.
            const auto* p =
                reinterpret_cast<const unsigned char*>(&shot.rgb[(y * shot.width + x) * 3]);
            // The limits accept clear blue and leave out the paler pixels where the edge is
            // blended with the background.
            if (p[0] < 40 && p[1] < 40 && p[2] > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, left) << "no blue in the button";
    // Both edges belong to the box, so a box from 4 to 33 is 30 pixels wide.
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    EXPECT_NEAR(width, 2 * height, 2) << width << " x " << height;
    // The middle of the blue box must lie left of pixel 40, which leaves the right part of the
    // button to the caption.
    EXPECT_LT(left + width / 2, shot.width / 2);
}

}  // namespace

namespace {

TEST_F(ButtonIconDialogTest, TheDialogsLookAsTheirGoldens) {
    {
        // The empty value of Green puts the fallback to the name into the picture too.
        ValueListDlg dialog(Items({{u"Red", u"r"}, {u"Green", u""}}));
        GuiTest::RunModal(dialog, [&] {
            GuiTest::WaitForWindow("^Values$");
            ExpectLooksAsGolden(dialog, scratch_, "value-list");
            Click(dialog, ValueListDlg::kClose);
        });
    }
    // The variants with and without options differ in height and in their controls, so each is
    // compared with a picture of its own.
    for (const bool options : {true, false}) {
        IconDialog value;
        // A fixed layout makes the list show "Left" whenever the picture is taken.
        value.layout = 4;
        value.showOptions = options;
        ButtonIconDialog dialog(value);
        GuiTest::RunModal(dialog, [&] {
            GuiTest::WaitForWindow("^Icon$");
            ExpectLooksAsGolden(dialog, scratch_,
                                options ? "button-icon" : "button-icon-no-options");
            Click(dialog, wxID_CANCEL);
        });
    }
    PDFDocument document;
    ASSERT_TRUE(document.Load(CalculatedForm(scratch_.Path(), "shot.pdf", {"a", "b", "total"}),
                              Core::FileInfoDefaults{}));
    CalculationOrderDialog dialog(&document, nullptr);
    GuiTest::RunModal(dialog, [&] {
        GuiTest::WaitForWindow("^ Set Calculation Order$");
        // Taken right after opening, so the golden shows the first name selected, with Up disabled
        // and Down enabled.
        ExpectLooksAsGolden(dialog, scratch_, "calculation-order");
        Click(dialog, wxID_CANCEL);
    });
    document.StopPageWorkers();
}

}  // namespace

namespace {

TEST(ValueListDlg, GreenAddedToAComboBoxIsAnOptionOfTheSavedFieldForPdftk) {
    // Without a fixture the test makes its own engine and folder. They are declared before the
    // document, so they are destroyed after it.
    Core::Testing::StartedEngine engine;
    ScratchFolder scratch;
    const fs::path form = scratch / "combo.pdf";
    Tool({"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
          form.string(), R"({"fields": [], "choices": {"colour": ["Red", "Blue"]}})"});
    PDFDocument document;
    ASSERT_TRUE(document.Load(form, Core::FileInfoDefaults{}));
    auto field = std::dynamic_pointer_cast<Core::ChoiceFormField>(
        document.GetAcroForm()->FindField("colour"));
    ASSERT_NE(field, nullptr);
    // The list as the field's property gives it: display texts and export values.
    StringPairList items;
    items.firstCaption = u"Name";
    items.secondCaption = u"Value";
    // The options go in with the display text as the name and the export value as the value, in
    // the field's own order.
    for (int32_t i = 0; i < field->GetOptionCount(); ++i)
        items.Add(field->GetOption(i).displayText, field->GetOption(i).exportValue);

    ValueListDlg dialog(items);
    const int result = GuiTest::RunModal(dialog, [&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^Values$"));
        Click(dialog, ValueListDlg::kNameEdit);
        GuiTest::Xdotool({"type", "--delay", "20", "Green"});
        // The value edit is left empty, so Green is added with its name as its value.
        Click(dialog, ValueListDlg::kAdd);
        Click(dialog, ValueListDlg::kOk);
    });
    ASSERT_EQ(result, wxID_OK);
    // What the field takes back: the pairs as its options.
    while (field->GetOptionCount() > 0)
        field->RemoveOption(0);
    // A pair holds the name first, while the option is built from the value first, so the two
    // change places here.
    for (const auto& [name, value] : dialog.GetResult().pairs)
        field->AddOption({value, name, 0});
    document.SetModified();
    const fs::path saved = scratch / "combo-saved.pdf";
    SaveContext context;
    ASSERT_EQ(document.SaveCopy(saved, false, false, context, {}), Core::kSaved);
    document.StopPageWorkers();
    Tool({"qpdf", "--check", saved.string()});
    const std::string dump = Tool({"pdftk", saved.string(), "dump_data_fields_utf8"});
    // The line end belongs to the search text, so a longer option that merely begins with Green
    // would not count. The two old options are looked for as well, since the list was emptied and
    // built again.
    EXPECT_NE(dump.find("FieldStateOption: Green\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("FieldStateOption: Red\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("FieldStateOption: Blue\n"), std::string::npos) << dump;
}

}  // namespace
