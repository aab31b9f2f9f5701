// The page choice panel and the dialogs built on it, in the process: the lists each choice and
// text gives, the two layouts at two screen resolutions, and the OK rules of each dialog; the
// range field typed into from outside, and a refusal shown on the display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/delete_pages_dialog.h"
#include "app/dialogs/command_dialogs/relocate_pages_dialog.h"
#include "app/dialogs/command_dialogs/rotate_pages_dialog.h"
#include "app/dialogs/command_dialogs/select_text_dialog.h"
#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;
using Pages = std::vector<int32_t>;

// Both ends are included: Span(2, 9) holds the eight indexes 2 to 9, that is pages 3 to 10. `last`
// must not lie more than one below `first`, or the size turns negative and wraps to a huge one.
Pages Span(int32_t first, int32_t last) {
    Pages pages(static_cast<size_t>(last - first + 1));
    std::iota(pages.begin(), pages.end(), first);
    return pages;
}

// A click on the radio button, as the toolkit reports it.
void Choose(PagesRangeDialog& panel, int id) {
    wxRadioButton* button = panel.GetChoice(id);
    // SetValue moves the mark but sends no event, so the click is made by hand below.
    button->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(button);
    // Handled before the call returns, so the page list can be checked straight after Choose.
    button->ProcessWindowEvent(click);
}

// "Page range" chosen and the text put into the field as a paste puts it.
void ChooseRange(PagesRangeDialog& panel, const wxString& text) {
    // The choice comes first: under any other choice the panel ignores what the field holds.
    Choose(panel, PagesRangeDialog::kPageRange);
    // SetValue, unlike ChangeValue, sends the text event that makes the panel read the field
    // again.
    panel.GetRangeEdit()->SetValue(text);
}

// Runs without a modal loop: InitDialog prepares the dialog, and the clicks are handed to the
// controls directly.
TEST(PagesRangePanel, EveryChoiceGivesItsPagesOnOneTenAndTwentyPages) {
    for (const int32_t count : {1, 10, 20}) {
        SCOPED_TRACE(count);
        // The fourth page is the current one where there is one.
        const int32_t current = count >= 4 ? 3 : 0;
        RotatePagesDialog dialog(count, current, 0, nullptr);
        dialog.InitDialog();
        PagesRangeDialog& panel = dialog.GetRangeDialog();
        // Opened: the current page, the field empty and disabled.
        EXPECT_EQ(dialog.GetPageList(), Pages{current});
        EXPECT_TRUE(panel.GetChoice(PagesRangeDialog::kCurrentPage)->GetValue());
        EXPECT_TRUE(panel.GetRangeEdit()->GetValue().empty());
        EXPECT_FALSE(panel.GetRangeEdit()->IsEnabled());

        // The loop goes through this map by ascending id, not in the order written here. All
        // choices are made on the same dialog, so each also has to replace the list left by the
        // one before.
        const std::map<int, Pages> choices = {
            {PagesRangeDialog::kAllPages, Span(0, count - 1)},
            {PagesRangeDialog::kCurrentPage, {current}},
            {PagesRangeDialog::kFirstPage, {0}},
            {PagesRangeDialog::kLastPage, {count - 1}},
            // An empty field names no page.
            {PagesRangeDialog::kPageRange, {}},
        };
        for (const auto& [id, expected] : choices) {
            Choose(panel, id);
            EXPECT_EQ(dialog.GetPageList(), expected) << id;
            // The field is open for typing under "Page range" alone and has to be closed again by
            // every other choice.
            EXPECT_EQ(panel.GetRangeEdit()->IsEnabled(), id == PagesRangeDialog::kPageRange);
        }
    }
}

// The texts count pages from 1 and the expected lists from 0, so "7,2-3" gives {6, 1, 2}.
TEST(PagesRangePanel, ARangeTextGivesItsPagesInTheOrderWrittenOrNothing) {
    struct Case {
        const char* text;
        int32_t count;
        Pages expected;
    };
    // One bad item empties the whole list: "1,5-12" on ten pages does not fall back to page 1 or
    // to 5-10. A repeated page is kept, as "2,2" shows; refusing it is left to the Accept of the
    // dialogs that mind.
    const Case cases[] = {
        {"1,5-12", 20, {0, 4, 5, 6, 7, 8, 9, 10, 11}},
        // Page 11 and 12 are not in a document of ten.
        {"1,5-12", 10, {}},
        {"3-", 20, Span(2, 19)},
        {"3-", 10, Span(2, 9)},
        {"7,2-3", 10, {6, 1, 2}},
        {"2,2", 10, {1, 1}},
        {"5-3", 10, {}},
        {"0", 10, {}},
        {"", 10, {}},
        {"2,", 10, {}},
        // Pasted with blanks: the same as typed.
        {" 1 , 5 - 6 ", 10, {0, 4, 5}},
        {"10", 10, {9}},
        {"11", 10, {}},
        {"1", 1, {0}},
    };
    // A new dialog for each case, so that an empty result cannot be a leftover and a full one has
    // to come from this text.
    for (const Case& c : cases) {
        RotatePagesDialog dialog(c.count, 0, 0, nullptr);
        dialog.InitDialog();
        ChooseRange(dialog.GetRangeDialog(), c.text);
        EXPECT_EQ(dialog.GetPageList(), c.expected) << c.text << " of " << c.count;
    }
}

TEST(PagesRangePanel, LeavingThePageRangeEmptiesTheFieldAndIgnoresItsLaterChanges) {
    RotatePagesDialog dialog(10, 3, 0, nullptr);
    dialog.InitDialog();
    PagesRangeDialog& panel = dialog.GetRangeDialog();
    ChooseRange(panel, "2-3");
    // An assertion that ends the test, since the emptying checked below means nothing unless the
    // range was taken first.
    ASSERT_EQ(dialog.GetPageList(), (Pages{1, 2}));
    Choose(panel, PagesRangeDialog::kFirstPage);
    EXPECT_EQ(dialog.GetPageList(), Pages{0});
    EXPECT_TRUE(panel.GetRangeEdit()->GetValue().empty());
    EXPECT_FALSE(panel.GetRangeEdit()->IsEnabled());
    // Code can still fill a disabled field, and its text event still goes out; the list has to
    // stay on the first page.
    panel.GetRangeEdit()->SetValue("5");
    EXPECT_EQ(dialog.GetPageList(), Pages{0});
    // Back to the range: the field keeps what it holds.
    Choose(panel, PagesRangeDialog::kPageRange);
    // The "5" written while the field was ignored counts now, as index 4.
    EXPECT_EQ(dialog.GetPageList(), Pages{4});
}

TEST(PagesRangePanel, TheGroupIsTitledRangeOrTheOwnersTitleAndTheHintIsTheOwners) {
    RotatePagesDialog rotate(10, 0, 0, nullptr);
    rotate.InitDialog();
    EXPECT_EQ(rotate.GetRangeDialog().GetGroup()->GetLabel(), "Range");
    wxString rotateHint = rotate.GetRangeDialog().GetHint()->GetLabel();
    // The label holds line breaks where the hint was wrapped, and their places depend on the font,
    // so they are turned back into blanks before comparing.
    rotateHint.Replace("\n", " ");
    EXPECT_EQ(
        rotateHint,
        "Type page numbers or/and page ranges separated by commas. For example, type 1, 5-12");
    RelocatePagesDialog move(10, 0, nullptr);
    move.InitDialog();
    EXPECT_EQ(move.GetRangeDialog().GetGroup()->GetLabel(), "From");
    EXPECT_EQ(move.GetRangeDialog().GetChoice(PagesRangeDialog::kPageRange)->GetLabel(),
              "Page range:");
    SelectTextDialog select(10, 0, nullptr);
    select.InitDialog();
    // The hint wraps; its words are the select dialog's own.
    wxString hint = select.GetRangeDialog().GetHint()->GetLabel();
    hint.Replace("\n", " ");
    EXPECT_EQ(hint, "Type page number or page range. For example, type 5-12");
    EXPECT_EQ(select.GetTitle(), "Select Text");
    EXPECT_EQ(select.GetOkButton()->GetLabel(), "Select");
    EXPECT_EQ(move.GetTitle(), "Move");
    EXPECT_EQ(move.GetOkButton()->GetLabel(), "Move");
}

// Compares the two layouts control by control. The shifts are fixed pixel counts and do not grow
// with the resolution.
TEST(PagesRangePanel, TheCompactLayoutHidesAllPagesAndLiftsTheRestBy28Pixels) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        // Sizes are worked out for a given resolution instead of the display's own, so the result
        // is the same on any screen.
        const RangePanelSize size = RangePanelSize::ForResolution(dpi, dpi);
        // Two owners are needed because a dialog places its panel once only. They are placed
        // directly, not through InitDialog, so that the size is the one given by the test.
        RotatePagesDialog fullOwner(10, 0, 0, nullptr);
        RotatePagesDialog compactOwner(10, 0, 0, nullptr);
        ASSERT_TRUE(fullOwner.PlaceRangeDialog(&fullOwner, 0, 0, true, -1, size));
        ASSERT_TRUE(compactOwner.PlaceRangeDialog(&compactOwner, 0, 0, false, -1, size));
        // Once only.
        EXPECT_FALSE(fullOwner.PlaceRangeDialog(&fullOwner, 0, 0, true, -1, size));
        PagesRangeDialog& full = fullOwner.GetRangeDialog();
        PagesRangeDialog& compact = compactOwner.GetRangeDialog();
        EXPECT_EQ(full.GetRect(), wxRect(0, 0, size.width, size.fullHeight));
        EXPECT_EQ(compact.GetRect(), wxRect(0, 0, size.width, size.compactHeight));
        EXPECT_TRUE(full.IsShown());
        EXPECT_TRUE(full.GetChoice(PagesRangeDialog::kAllPages)->IsShown());
        EXPECT_FALSE(compact.GetChoice(PagesRangeDialog::kAllPages)->IsShown());
        for (const int id : {PagesRangeDialog::kCurrentPage, PagesRangeDialog::kFirstPage,
                             PagesRangeDialog::kLastPage, PagesRangeDialog::kPageRange,
                             PagesRangeDialog::kRangeEdit, PagesRangeDialog::kHint}) {
            const wxRect a = full.FindWindow(id)->GetRect();
            const wxRect b = compact.FindWindow(id)->GetRect();
            // A control at (10, 50) in the full panel must stand at (13, 22) in the compact one,
            // with its size unchanged.
            EXPECT_EQ(b, wxRect(a.x + 3, a.y - 28, a.width, a.height)) << id;
        }
        // The group keeps its top edge and loses 30 pixels of height, where the controls inside it
        // rise by 28.
        const wxRect group = full.GetGroup()->GetRect();
        EXPECT_EQ(compact.GetGroup()->GetRect(),
                  wxRect(group.x + 3, group.y, group.width, group.height - 30));
        // Every control of the full layout lies inside the panel.
        for (wxWindow* child : full.GetChildren())
            EXPECT_TRUE(wxRect(full.GetSize()).Contains(child->GetRect()))
                << child->GetId() << " at " << child->GetRect().x << "," << child->GetRect().y
                << " " << child->GetRect().width << "x" << child->GetRect().height;
    }
}

TEST(PageDialogs, DeleteRefusesEveryPageAndADuplicate) {
    struct Case {
        const char* name;
        int32_t count;
        Pages pages;
        uint32_t refusal;
    };
    // 3601 answers a list that covers the whole document in whatever order, and 60418 a list that
    // is empty or names a page twice.
    const Case cases[] = {
        {"all ten", 10, Span(0, 9), 3601},
        {"nine of ten", 10, Span(0, 8), 0},
        {"the same ten in another order", 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 3601},
        {"a page twice", 10, {1, 2, 1}, 60418},
        {"nothing", 10, {}, 60418},
        // A document of one page keeps it.
        {"the only page", 1, {0}, 3601},
    };
    for (const Case& c : cases) {
        DeletePagesDialog dialog(c.count, 0, nullptr);
        dialog.InitDialog();
        // Sets the list directly, so the cases do not depend on how the panel reads a text.
        dialog.SetPageList(c.pages);
        EXPECT_EQ(dialog.Accept(), c.refusal) << c.name;
    }
    // The compact panel has no "All pages".
    DeletePagesDialog dialog(1, 0, nullptr);
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetPageList(), Pages{0});
    EXPECT_FALSE(dialog.GetRangeDialog().GetChoice(PagesRangeDialog::kAllPages)->IsShown());
    // As opened, the list is the current page, which here is the whole document, so OK is refused
    // before anything is touched.
    EXPECT_EQ(dialog.Accept(), 3601u);
}

// The target is the index of the page the moved ones follow. "After 5" gives 4, "Before 5" gives
// 3, and "Before 1" gives -1, in front of the first page.
TEST(PageDialogs, MoveChecksItsTargetAndCountsBeforeAsTheIndexOneLess) {
    struct Case {
        const char* range;
        const char* placement;
        const char* page;
        uint32_t refusal;
        int32_t target;
    };
    // 2593 means the target page is itself among those moved, 4007 that it is blank or outside 1
    // to 10, and 60418 that the list is empty or has a duplicate. A target of -1 is a valid result
    // as well as the value found after a refusal, so only the refusal code tells the two apart.
    const Case cases[] = {
        {"2-3", "After", "5", 0, 4},      {"2-3", "Before", "1", 0, -1},
        {"2-3", "Before", "5", 0, 3},     {"1", "After", "10", 0, 9},
        {"2-4", "Before", "3", 2593, -1}, {"2-4", "After", "4", 2593, -1},
        {"2-3", "After", "0", 4007, -1},  {"2-3", "After", "", 4007, -1},
        {"2-3", "After", "11", 4007, -1}, {"2,2", "After", "5", 60418, -1},
        {"", "After", "5", 60418, -1},
    };
    for (const Case& c : cases) {
        RelocatePagesDialog dialog(10, 0, nullptr);
        dialog.InitDialog();
        // Opened: "Before" and page 1.
        ASSERT_EQ(dialog.GetPlacementList()->GetStringSelection(), "Before");
        ASSERT_EQ(dialog.GetPageEdit()->GetValue(), "1");
        // The choice and the text go in before the target, but nothing is judged until Accept,
        // which sees all three together.
        ChooseRange(dialog.GetRangeDialog(), c.range);
        dialog.GetPlacementList()->SetStringSelection(c.placement);
        dialog.GetPageEdit()->SetValue(c.page);
        EXPECT_EQ(dialog.Accept(), c.refusal) << c.range << " " << c.placement << " " << c.page;
        EXPECT_EQ(dialog.GetTarget(), c.target) << c.range << " " << c.placement << " " << c.page;
    }
}

// The start angle 45 has no button of its own: the dialog marks 0 but still returns 45 when OK
// comes without a click.
TEST(PageDialogs, RotateStartsAtTheGivenAngleAndTakesTheChosenOne) {
    for (const auto& [start, button] : std::map<int32_t, int>{{0, RotatePagesDialog::kAngle0},
                                                              {90, RotatePagesDialog::kAngle90},
                                                              {180, RotatePagesDialog::kAngle180},
                                                              {270, RotatePagesDialog::kAngle270},
                                                              {45, RotatePagesDialog::kAngle0}}) {
        RotatePagesDialog dialog(3, 0, start, nullptr);
        dialog.InitDialog();
        EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(button))->GetValue()) << start;
        // OK without a click keeps the angle given.
        EXPECT_EQ(dialog.Accept(), 0u);
        EXPECT_EQ(dialog.GetAngle(), start);
    }
    // One dialog takes all four clicks, so each angle has to replace the one before it.
    RotatePagesDialog dialog(3, 0, 90, nullptr);
    dialog.InitDialog();
    for (const auto& [id, angle] : std::map<int, int32_t>{{RotatePagesDialog::kAngle270, 270},
                                                          {RotatePagesDialog::kAngle180, 180},
                                                          {RotatePagesDialog::kAngle0, 0},
                                                          {RotatePagesDialog::kAngle90, 90}}) {
        auto* button = static_cast<wxRadioButton*>(dialog.FindWindow(id));
        button->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        // The angle is taken at the click, without waiting for Accept.
        EXPECT_EQ(dialog.GetAngle(), angle);
    }
    // A one-page document: all pages is that page.
    RotatePagesDialog one(1, 0, 0, nullptr);
    one.InitDialog();
    Choose(one.GetRangeDialog(), PagesRangeDialog::kAllPages);
    EXPECT_EQ(one.GetPageList(), Pages{0});
    // Rotating every page is allowed, where DeletePagesDialog refuses the same list.
    EXPECT_EQ(one.Accept(), 0u);
    // The picture is centred in its frame.
    ASSERT_FALSE(dialog.GetPicture().IsEmpty());
    const wxRect frame = dialog.FindWindow(RotatePagesDialog::kPictureFrame)->GetRect();
    const wxRect picture = dialog.GetPictureRect();
    EXPECT_EQ(picture.GetSize(), wxSize(56, 64));
    // One pixel of difference is allowed because an odd remainder cannot be halved: 9 spare pixels
    // split into 4 and 5.
    EXPECT_LE(std::abs((picture.x - frame.x) - (frame.GetRight() - picture.GetRight())), 1);
    EXPECT_LE(std::abs((picture.y - frame.y) - (frame.GetBottom() - picture.GetBottom())), 1);
}

// The pages must form one run without a gap or a repeat, though they may be written in any order:
// "12,5-11" is the run 5 to 12, while "1,3" lacks page 2.
TEST(PageDialogs, SelectTextTakesOneRunOfPagesInAnyOrder) {
    struct Case {
        const char* range;
        uint32_t refusal;
    };
    // "1-3,3-4" has no gap but names page 3 twice, and is refused for that.
    const Case cases[] = {
        {"5-12", 0},    {"12,5-11", 0}, {"8,5,6,7,12,11,10,9", 0}, {"1-3,4-6", 0}, {"7", 0},
        {"1,3", 60418}, {"2,2", 60418}, {"1-3,3-4", 60418},        {"", 60418},
    };
    for (const Case& c : cases) {
        SelectTextDialog dialog(20, 0, nullptr);
        dialog.InitDialog();
        ChooseRange(dialog.GetRangeDialog(), c.range);
        EXPECT_EQ(dialog.Accept(), c.refusal) << c.range;
    }
    // The four plain choices always pass.
    for (const int id : {PagesRangeDialog::kAllPages, PagesRangeDialog::kCurrentPage,
                         PagesRangeDialog::kFirstPage, PagesRangeDialog::kLastPage}) {
        // Page 7 of 20 is current, so the current, first and last choices give three different
        // pages.
        SelectTextDialog dialog(20, 6, nullptr);
        dialog.InitDialog();
        Choose(dialog.GetRangeDialog(), id);
        EXPECT_EQ(dialog.Accept(), 0u) << id;
    }
}

// The screen centre of a control of the dialog, asked from the driver.
wxPoint CentreOf(wxWindow& dialog, int id) {
    // Windows may be touched on the GUI thread only, and the driver runs beside it, so the lookup
    // is sent there. Capturing the dialog by reference holds because the call waits for its
    // result.
    return GuiTest::OnGuiThread([&dialog, id] {
        wxWindow* control = dialog.FindWindow(id);
        const wxRect r = control->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
}

// Typing takes the path a user's keys take, through the window system, which SetValue in the other
// tests does not.
TEST(PageDialogs, TheRangeFieldTakesOnlyWellFormedTypingFromTheKeyboard) {
    RotatePagesDialog dialog(20, 0, 0, nullptr);
    wxString typed;
    // The dialog runs modally while the function given here drives it from outside; the result
    // arrives once the dialog has closed.
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Rotate$");
        GuiTest::Activate(window);
        const wxPoint range = CentreOf(dialog, PagesRangeDialog::kPageRange);
        // Clicking "Page range" enables the field, and the second click gives it the keyboard
        // focus. In the other order the field would still be disabled when clicked.
        GuiTest::ClickAt(range.x, range.y);
        const wxPoint edit = CentreOf(dialog, PagesRangeDialog::kRangeEdit);
        GuiTest::ClickAt(edit.x, edit.y);
        // "-" first, a second separator and a second "-" in one item are dropped.
        for (const char* key : {"minus", "1", "comma", "comma", "5", "minus", "6", "minus", "7"})
            GuiTest::Xdotool({"key", "--clearmodifiers", key});
        // The text is read on the GUI thread too. The point returned is an empty one, there only
        // to give the call a result.
        GuiTest::OnGuiThread([&] {
            typed = dialog.GetRangeDialog().GetRangeEdit()->GetValue();
            return wxPoint();
        });
        // Escape closes the dialog as Cancel, which gives the 2 checked below; without it RunModal
        // would not return.
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(result, 2);
    // Of the nine keys, the leading "-", the second "," and the "-" after 6 are dropped, so 6 and
    // 7 join into 67.
    EXPECT_EQ(typed, "1,5-67");
    // What was typed is the list: 1 and 5 to 67 on a 20-page document names no page.
    EXPECT_TRUE(dialog.GetPageList().empty());
}

TEST(PageDialogs, ARefusalIsShownWithTheDialogsTitleAndTheDialogStaysOpen) {
    DeletePagesDialog dialog(4, 0, nullptr);
    std::u16string shown;
    std::string caption;
    bool stillOpen = false;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Delete$");
        GuiTest::Activate(window);
        const wxPoint range = CentreOf(dialog, PagesRangeDialog::kPageRange);
        GuiTest::ClickAt(range.x, range.y);
        const wxPoint edit = CentreOf(dialog, PagesRangeDialog::kRangeEdit);
        GuiTest::ClickAt(edit.x, edit.y);
        GuiTest::Xdotool({"type", "--delay", "30", "1-4"});
        // Return stands for OK. Pages 1 to 4 are the whole document, so Accept refuses and the
        // message appears.
        GuiTest::Key(window, "Return");
        // The message box over the dialog.
        std::string box;
        // The box opens some time after the key is sent, so it is polled for until its text has
        // arrived.
        GuiTest::WaitUntil([&] {
            GuiTest::OnGuiThread([&] {
                // The box and the dialog have the same title, so a search by title cannot tell
                // them apart; the class of the window can.
                for (wxWindow* top : wxTopLevelWindows) {
                    if (auto* message = dynamic_cast<Message::Dialog*>(top);
                        message != nullptr && message->IsShown()) {
                        shown = message->GetText();
                        caption = message->GetTitle().utf8_string();
                    }
                }
                return wxPoint();
            });
            return !shown.empty();
        });
        box = GuiTest::WaitForWindow("^Delete$");
        // Goes to whichever window has the focus, which is the box while it lies over the dialog.
        GuiTest::Xdotool({"key", "Return"});
        // The box has to be gone before the next key, or Escape could reach it instead of the
        // dialog.
        GuiTest::WaitUntil([&] {
            bool gone = true;
            GuiTest::OnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<Message::Dialog*>(top) != nullptr && top->IsShown())
                        gone = false;
                // Written anew at every poll, so the value that stays is from the moment the box
                // had closed: the dialog must still be shown then.
                stillOpen = dialog.IsShown();
                return wxPoint();
            });
            return gone;
        });
        GuiTest::Activate(window);
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(shown, u"It is impossible to delete all pages from the document");
    EXPECT_EQ(caption, "Delete");
    EXPECT_TRUE(stillOpen);
    // 2 is Cancel, so the dialog ended through Escape and not through the refused OK.
    EXPECT_EQ(result, 2);
    // The text typed is still there.
    EXPECT_EQ(dialog.GetPageList(), (Pages{0, 1, 2, 3}));
}

}  // namespace
