// The page background, size, margin and numbering dialogs in the process: the values each
// gives on OK and what each refuses, the margin arrows, the start field's limits and the order
// of the sorted lists in English and Spanish.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/list_order.h"
#include "app/dialogs/command_dialogs/page_background_dialog.h"
#include "app/dialogs/command_dialogs/page_margin_setup_dialog.h"
#include "app/dialogs/command_dialogs/page_number_dialog.h"
#include "app/dialogs/command_dialogs/page_size_setup_dialog.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/edit_fields/numeric_float_edit.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/multiple_action.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using Pages = std::vector<int32_t>;
using Core::Testing::ScratchFolder;

// Stands in for the user's choice of a button by sending its event straight to the handlers, so no
// real mouse input or event loop is needed.
void Click(wxWindow* button) {
    // An event sent by hand does not move the button's own state. The value is set first because
    // handlers read it: the page size dialog, for one, asks the "Fixed" button whether it is still
    // on.
    if (auto* radio = dynamic_cast<wxRadioButton*>(button))
        radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Gives the entries top to bottom as UTF-8, so a test can compare content and order at once with
// plain string literals.
std::vector<std::string> Entries(const wxChoice* list) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        entries.push_back(list->GetString(i).utf8_string());
    return entries;
}

// A document of Ghostscript pages of the sizes, loaded by the engine.
std::unique_ptr<Core::Document> Pdf(const ScratchFolder& folder,
                                    const std::vector<std::pair<int, int>>& sizes) {
    // One `showpage` follows each size, so the index in `sizes` is also the zero-based page index:
    // {{612, 792}, {72, 100}} gives a Letter page 0 and a 72 by 100 point page 1.
    std::string ps = "%!PS\n";
    for (const auto& [width, height] : sizes)
        ps += "<< /PageSize [" + std::to_string(width) + " " + std::to_string(height) +
              "] >> setpagedevice showpage\n";
    const std::filesystem::path pdf = folder / "pages.pdf";
    // Ghostscript must be there to run. A failure here is recorded without ending the test, as
    // EXPECT checks do, so the load below is still tried.
    EXPECT_EQ(CodecInterop::RunTool(
                  folder, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                           "-sOutputFile=" + pdf.string(), folder.Write("pages.ps", ps).string()})
                  .exitCode,
              0);
    // The caller owns the document. The tests declare the scratch folder before it, and locals are
    // destroyed in reverse order, so the folder outlives the document loaded from it.
    std::unique_ptr<Core::Document> document = std::make_unique<Core::Testing::TestDocument>();
    EXPECT_TRUE(document->Load(pdf, Core::FileInfoDefaults{}));
    return document;
}

// The table holds millimetres and the dialog gives points rounded to the nearest whole number. An
// A5 sheet of 148 mm comes to 148 * 2.834627 = 419.52, hence 420, where cutting off the fraction
// would give 419. Whole numbers are exact in a float, so the sizes can be compared with plain
// equality.
TEST(PageSetupDialogs, AFixedPaperGivesItsSizeInWholePoints) {
    struct Case {
        const char* paper;
        float width, height;
    };
    for (const Case& c : {Case{"A4", 595, 842}, Case{"Letter", 612, 792}, Case{"A5", 420, 595},
                          Case{"Legal", 612, 1008}}) {
        PageSizeSetupDialog dialog(10, 0, nullptr);
        dialog.InitDialog();
        // Chosen by name, since the index depends on how the list is sorted. A missing name ends
        // the test here instead of measuring the paper that was selected before.
        ASSERT_TRUE(dialog.GetPaperList()->SetStringSelection(c.paper)) << c.paper;
        EXPECT_EQ(dialog.Accept(), 0u) << c.paper;
        EXPECT_EQ(dialog.GetSize(), std::make_pair(c.width, c.height)) << c.paper;
    }
}

// Both limits are inclusive and are checked in inches, before the conversion to points: 200 inches
// pass and give 14400 points, and 0.041667 inches pass and give 3.000024. One bad or empty side is
// enough to refuse the pair.
TEST(PageSetupDialogs, ACustomSizeLiesBetween0041667And200Inches) {
    struct Case {
        const char* width;
        const char* height;
        uint32_t refusal;
        float points[2];
    };
    const Case cases[] = {
        {"8.5", "11", 0, {612, 792}},
        {"200", "200", 0, {14400, 14400}},
        {"0.041667", "1", 0, {3.000024f, 72}},
        {"0.04", "11", 9109, {}},
        {"8.5", "201", 9109, {}},
        {"", "11", 9109, {}},
        {"8.5", "", 9109, {}},
    };
    for (const Case& c : cases) {
        PageSizeSetupDialog dialog(10, 0, nullptr);
        dialog.InitDialog();
        // Opened: "Fixed", the first paper, the fields empty and disabled.
        ASSERT_TRUE(dialog.GetFixedButton()->GetValue());
        ASSERT_TRUE(dialog.GetPaperList()->IsEnabled());
        ASSERT_FALSE(dialog.GetWidthEdit()->IsEnabled());
        ASSERT_TRUE(dialog.GetWidthEdit()->GetValue().empty());
        // Goes through the event and not only through the value, because the change of enabled
        // controls hangs on the handler.
        Click(dialog.GetCustomButton());
        EXPECT_FALSE(dialog.GetPaperList()->IsEnabled());
        EXPECT_TRUE(dialog.GetWidthEdit()->IsEnabled());
        EXPECT_TRUE(dialog.GetHeightEdit()->IsEnabled());
        dialog.GetWidthEdit()->SetValue(c.width);
        dialog.GetHeightEdit()->SetValue(c.height);
        EXPECT_EQ(dialog.Accept(), c.refusal) << c.width << " x " << c.height;
        // A refusal returns before the size is stored, so there is nothing to compare in those
        // cases.
        if (c.refusal == 0) {
            EXPECT_FLOAT_EQ(dialog.GetWidth(), c.points[0]) << c.width;
            EXPECT_FLOAT_EQ(dialog.GetHeight(), c.points[1]) << c.height;
        }
    }
    // The refusal's words, with the inch marks.
    EXPECT_EQ(Localization::LoadText(9109),
              u"The page side measurement must be between 0,041667\" and 200\".");
}

// Checks the list as the user sees it, then the comparison rule on small pairs that each isolate
// one part of it.
TEST(PageSetupDialogs, ThePaperListLeavesOutTheReservedRowsAndIsSortedByItsOwnRule) {
    PageSizeSetupDialog dialog(10, 0, nullptr);
    dialog.InitDialog();
    const std::vector<std::string> papers = Entries(dialog.GetPaperList());
    // Reserved rows are dropped by name, so none may be left, and the count shows that nothing
    // else went with them.
    EXPECT_EQ(std::count(papers.begin(), papers.end(), "Not use"), 0);
    EXPECT_EQ(papers.size(), 116u);
    EXPECT_EQ(dialog.GetPaperList()->GetSelection(), 0);
    // Case does not count before code units do: "A3" and "a3 ..." neighbours, "10x11" first.
    for (size_t i = 1; i < papers.size(); ++i)
        EXPECT_FALSE(ListOrderLess(StringHelpers::FromUtf8(papers[i]),
                                   StringHelpers::FromUtf8(papers[i - 1])))
            << papers[i - 1] << " / " << papers[i];
    // By code unit "B4" would come first, as B is 66 and a is 97, so letters are compared without
    // case at first. Only names that are then equal fall back to code units, which puts "A4"
    // before "a4", and a name comes before a longer one that starts with it.
    EXPECT_TRUE(ListOrderLess(u"a4", u"B4"));
    EXPECT_TRUE(ListOrderLess(u"A4", u"a4"));
    EXPECT_TRUE(ListOrderLess(u"A4", u"A4 Extra"));
    EXPECT_TRUE(ListOrderLess(u"Letter", u"letter"));
    EXPECT_FALSE(ListOrderLess(u"letter", u"Letter"));
    // The list opens at its first name, by the same rule on every system.
    EXPECT_EQ(std::vector<std::string>(papers.begin(), papers.begin() + 8),
              (std::vector<std::string>{"10\" x 11\"", "10\" x 14\"", "11\" x 17\"", "12\" x 11\"",
                                        "15\" x 11\"", "6 3/4 Envelope", "9\" x 11\"", "A2"}));
}

TEST(PageSetupDialogs, MarginsAreInchesTimes72AndMustLeaveAPointOfEveryListedPage) {
    const ScratchFolder scratch;
    const std::unique_ptr<Core::Document> document = Pdf(scratch, {{612, 792}, {72, 100}});
    struct Case {
        const char* name;
        Pages pages;
        const char* left;
        const char* right;
        const char* top;
        const char* bottom;
        uint32_t refusal;
    };
    const Case cases[] = {
        {"half an inch each", {0}, "0.5", "0.5", "0.5", "0.5", 0},
        // 0.5 + 0.486111 inches: 36 + 35 = 71 points of a 72-point page.
        {"71 of 72 points", {1}, "0.5", "0.4861111", "0", "0", 0},
        {"72 of 72 points", {1}, "0.5", "0.5", "0", "0", 2611},
        {"the narrow page among others", {0, 1}, "0.5", "0.5", "0", "0", 2611},
        {"top and bottom of 100 points", {1}, "0", "0", "0.7", "0.7", 2611},
        {"a page twice", {0, 0}, "0", "0", "0", "0", 60418},
    };
    for (const Case& c : cases) {
        // A new dialog for every case, so no text or page list carries over and the check for "0"
        // in all four fields holds each time.
        PageMarginSetupDialog dialog(2, 0, document.get(), nullptr);
        dialog.InitDialog();
        for (const int id : {PageMarginSetupDialog::kLeftEdit, PageMarginSetupDialog::kRightEdit,
                             PageMarginSetupDialog::kTopEdit, PageMarginSetupDialog::kBottomEdit})
            ASSERT_EQ(dialog.GetEdit(id)->GetValue(), "0");
        dialog.SetPageList(c.pages);
        dialog.GetEdit(PageMarginSetupDialog::kLeftEdit)->SetValue(c.left);
        dialog.GetEdit(PageMarginSetupDialog::kRightEdit)->SetValue(c.right);
        dialog.GetEdit(PageMarginSetupDialog::kTopEdit)->SetValue(c.top);
        dialog.GetEdit(PageMarginSetupDialog::kBottomEdit)->SetValue(c.bottom);
        // The case with a repeated page has zero margins, so the repeat is the only thing left to
        // refuse.
        EXPECT_EQ(dialog.Accept(), c.refusal) << c.name;
        // Only the half-inch case is compared: 0.5 * 72 is exactly 36 in a float, so the array can
        // be tested for equality.
        if (c.refusal == 0 && c.pages == Pages{0})
            EXPECT_EQ(dialog.GetMargins(), (std::array<float, 4>{36, 36, 36, 36}));
    }
}

// No document is needed, because the arrows work on the field's text alone and the test does not
// accept the dialog.
TEST(PageSetupDialogs, TheMarginArrowsStepByATenthAndStopAtZero) {
    PageMarginSetupDialog dialog(1, 0, nullptr, nullptr);
    dialog.InitDialog();
    NumericFloatEdit* left = dialog.GetEdit(PageMarginSetupDialog::kLeftEdit);
    // The cast is unchecked, so the id has to belong to an `UpDownArrows` control.
    auto* arrows = static_cast<UpDownArrows*>(dialog.FindWindow(PageMarginSetupDialog::kLeftSpin));
    // `Step` takes true for up and false for down.
    auto press = [&](wxEventType type) { arrows->Step(type == wxEVT_SPIN_UP); };
    for (int i = 0; i < 3; ++i)
        press(wxEVT_SPIN_UP);
    EXPECT_EQ(left->GetValue(), "0.3");
    press(wxEVT_SPIN_DOWN);
    EXPECT_EQ(left->GetValue(), "0.2");
    left->SetValue("0");
    // From "0" a step down must leave "0" and not write "-0.1".
    press(wxEVT_SPIN_DOWN);
    EXPECT_EQ(left->GetValue(), "0");
    // The next step starts from the text now in the field, 1.1, and not from where the arrows last
    // stood.
    left->SetValue("1.1");
    press(wxEVT_SPIN_UP);
    EXPECT_EQ(left->GetValue(), "1.2");
    // The other fields are left alone.
    EXPECT_EQ(dialog.GetEdit(PageMarginSetupDialog::kRightEdit)->GetValue(), "0");
    // As a default stream writes a float.
    for (const auto& [value, text] :
         std::vector<std::pair<float, const char*>>{{0.3f, "0.3"},
                                                    {1.2f, "1.2"},
                                                    {0.0f, "0"},
                                                    {10.0f, "10"},
                                                    {123456.7f, "123457"},
                                                    {0.1f + 0.1f + 0.1f, "0.3"}})
        EXPECT_EQ(PageMarginSetupDialog::FormatMargin(value), text) << value;
}

// The limits are applied as soon as the text changes, without waiting for OK. Too large a number
// becomes 65535, while empty text and 0 become 1. A number too long for 32 bits, such as
// 99999999999, also ends at 1 and not at the upper limit.
TEST(PageSetupDialogs, TheStartNumberStaysBetween1And65535) {
    PageNumberDialog dialog(10, 0, nullptr, nullptr);
    dialog.InitDialog();
    wxTextCtrl* start = dialog.GetStartEdit();
    EXPECT_EQ(start->GetValue(), "1");
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{"70000", "65535"}, Case{"", "1"}, Case{"0", "1"},
                          Case{"65535", "65535"}, Case{"12", "12"}, Case{"99999999999", "1"}}) {
        // All cases share one field, so each value also replaces what the previous correction left
        // there.
        start->SetValue(c.typed);
        EXPECT_EQ(start->GetValue(), c.shown) << c.typed;
    }
    // The up-down control writes its position: down from 1 gives 0, which becomes 1.
    start->SetValue("1");
    // Two steps up then give 3, which shows that they count from the corrected 1; counting on from
    // 0 would end at 2.
    dialog.GetStartSpin()->Step(false);
    EXPECT_EQ(start->GetValue(), "1");
    dialog.GetStartSpin()->Step(true);
    dialog.GetStartSpin()->Step(true);
    EXPECT_EQ(start->GetValue(), "3");
    // The control's own range is far wider than 1 to 65535, so the limits are kept by the field
    // and not by the arrows.
    EXPECT_EQ(dialog.GetStartSpin()->GetMax(), 2147483647);
    EXPECT_EQ(dialog.GetStartSpin()->GetMin(), 0);
}

// The selected index is fixed while the list is sorted by translated name, so the position behind
// it changes with the language. Index 4 is "RightBottom" in English, which gives position 3, and
// "IzquierdoInferior" in Spanish, which gives position 1. The settings therefore carry a number
// tied to the position itself, never the list index.
TEST(PageSetupDialogs, TheNumberingListsOpenAtTheirFixedIndexesInEnglishAndSpanish) {
    struct Case {
        uint32_t language;
        std::vector<std::string> positions;
        int32_t openPosition;
    };
    const Case cases[] = {
        {0, {"CenterBottom", "CenterTop", "LeftBottom", "LeftTop", "RightBottom", "RightTop"}, 3},
        {3,
         {"CentroInferior", "CentroSuperior", "DerechoInferior", "DerechoSuperior",
          "IzquierdoInferior", "IzquierdoSuperior"},
         1},
    };
    // The language is shared by the whole process, so it is kept here and put back after the loop.
    // The loop holds only EXPECT checks, which do not leave the test early, so the restore is
    // reached even when one fails.
    const uint32_t before = Localization::GetLanguage();
    for (const Case& c : cases) {
        // Set before the dialog is built, so that its texts and lists are made in this language.
        Localization::SetLanguage(c.language);
        PageNumberDialog dialog(10, 0, nullptr, nullptr);
        dialog.InitDialog();
        // The styles' names are the same in every language.
        EXPECT_EQ(Entries(dialog.GetStyleList()),
                  (std::vector<std::string>{"-1-, -2-, -3-...", "1 of n", "1, 2, 3...", "1/n",
                                            "Page 1", "Page 1 of n"}));
        EXPECT_EQ(dialog.GetStyleList()->GetSelection(), 1);
        EXPECT_EQ(Entries(dialog.GetPositionList()), c.positions) << c.language;
        EXPECT_EQ(dialog.GetPositionList()->GetSelection(), 4);
        EXPECT_EQ(dialog.Accept(), 0u);
        // "1 of n" and the fifth position.
        EXPECT_EQ(dialog.GetSettings().format, 2);
        EXPECT_EQ(dialog.GetSettings().position, c.openPosition) << c.language;
        EXPECT_EQ(dialog.GetSettings().start, 1);
    }
    Localization::SetLanguage(before);

    // These names and the title are English, so this part relies on English being the language in
    // force when the test began.
    PageNumberDialog dialog(10, 0, nullptr, nullptr);
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Insert Page Number");
    dialog.GetStyleList()->SetStringSelection("Page 1 of n");
    dialog.GetPositionList()->SetStringSelection("LeftTop");
    dialog.GetStartEdit()->SetValue("5");
    EXPECT_EQ(dialog.Accept(), 0u);
    // Again the number is not taken on trust from the index: "1 of n" stands at index 1 but gives
    // format 2, and "LeftTop" stands at index 3 but gives position 0.
    EXPECT_EQ(dialog.GetSettings().format, 5);
    EXPECT_EQ(dialog.GetSettings().position, 0);
    EXPECT_EQ(dialog.GetSettings().start, 5);
}

// The page list is checked by the common base, so the four dialogs are driven through its pointer
// and must give the same refusal.
TEST(PageSetupDialogs, EveryDialogRefusesAPageTwice) {
    const ScratchFolder scratch;
    const std::unique_ptr<Core::Document> document = Pdf(scratch, {{612, 792}, {612, 792}});
    PageBackgroundDialog background(2, 0, document.get(), nullptr);
    PageSizeSetupDialog size(2, 0, nullptr);
    PageMarginSetupDialog margins(2, 0, document.get(), nullptr);
    PageNumberDialog numbers(2, 0, nullptr, nullptr);
    for (RangeDialogOwner* dialog :
         std::vector<RangeDialogOwner*>{&background, &size, &margins, &numbers}) {
        dialog->InitDialog();
        // Each shows "All pages".
        EXPECT_TRUE(dialog->GetRangeDialog().GetChoice(PagesRangeDialog::kAllPages)->IsShown());
        // The repeated page is not next to its twin, so comparing neighbours would miss it. The
        // second list shows that descending order is fine and that a refusal does not stick to the
        // dialog.
        dialog->SetPageList({1, 0, 1});
        EXPECT_EQ(dialog->Accept(), 60418u) << dialog->GetTitle();
        dialog->SetPageList({1, 0});
        EXPECT_EQ(dialog->Accept(), 0u) << dialog->GetTitle();
    }
}

// First means first in the list's order, not the lowest page: {2, 0, 1} gives 2 although page 1
// has a background too. The result is a zero-based page index, or -1 when no listed page has one.
TEST(PageSetupDialogs, TheBackgroundQuestionLooksForTheFirstListedPageWithABackground) {
    const ScratchFolder scratch;
    const std::unique_ptr<Core::Document> document =
        Pdf(scratch, {{612, 792}, {612, 792}, {612, 792}});
    // Pages 2 and 3 get a background.
    for (const int32_t index : {1, 2}) {
        Core::Page* page = document->GetPage(index);
        ASSERT_NE(page, nullptr);
        // The page is loaded before the action is built from it, and applying the action changes
        // the same document that the dialog is given below.
        page->Load();
        std::unique_ptr<Core::MultipleAction> action = page->BuildBackgroundAction(0x336699);
        action->Apply(*document);
    }
    PageBackgroundDialog dialog(3, 0, document.get(), nullptr);
    dialog.InitDialog();
    // The colour starts as white and is not picked up from the backgrounds just applied.
    EXPECT_EQ(dialog.GetColor(), 0xFFFFFFu);
    struct Case {
        Pages pages;
        int32_t first;
    };
    for (const Case& c : {Case{{0}, -1}, Case{{0, 1, 2}, 1}, Case{{2, 0, 1}, 2}, Case{{0, 2}, 2}}) {
        dialog.SetPageList(c.pages);
        EXPECT_EQ(dialog.FirstPageWithBackground(), c.first) << c.pages.size();
    }
}

}  // namespace
