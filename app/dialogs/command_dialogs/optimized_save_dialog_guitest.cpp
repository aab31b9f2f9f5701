// The Save Optimizer's Images page: the edits' ranges when they lose the focus, the enabling of
// each group by its lists, and what OK writes into the process's settings.
#include "app/dialogs/command_dialogs/optimized_save_dialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <string>

#include "app/dialogs/command_dialogs/optimized_save_metadata_page.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/structure/optimize_settings.h"

namespace {

using Page = OptimizedSaveImagesPage;

// The user leaves the edit with this text in it.
void Leave(wxTextCtrl* edit, const char* text) {
    // ChangeValue only sets the text, and the focus event is made by hand, so the test does not
    // depend on which window really has the focus. The handler runs inside ProcessWindowEvent: the
    // edit already shows its final text when Leave returns.
    edit->ChangeValue(text);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, edit->GetId());
    lost.SetEventObject(edit);
    edit->ProcessWindowEvent(lost);
}

// SetSelection alone sends no event, so without the one made here the page would not update the
// group's enabling.
void Choose(wxChoice* list, int index) {
    list->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(index);
    list->ProcessWindowEvent(chosen);
}

std::string TextOf(const wxTextCtrl* edit) {
    return edit->GetValue().utf8_string();
}

// The settings are one object for the whole process, so what a test applies would reach the next
// one. The colour group is saved and put back; the other two are reset to their defaults, which is
// also what the tests expect to start from.
class OptimizedSaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override { settings_ = Core::OptimizeSettings::GetImageSettings().colour; }
    void TearDown() override {
        Core::ImageOptimizeSettings& settings = Core::OptimizeSettings::GetImageSettings();
        settings.colour = settings_;
        settings.greyscale = {};
        settings.monochrome = {};
    }
    Core::ImageOptimizeSettings::Group settings_;
};

// Walks through the limits of the three kinds of edit. The accepted values carry over from one
// step to the next, so the order of the steps is part of the expected numbers.
TEST_F(OptimizedSaveDialogTest, ResolutionsAndTileSizesOutOfRangeAreReplacedWhenTheEditIsLeft) {
    OptimizedSaveDialog dialog(nullptr);
    const Page::Group& colour = dialog.GetImagesPage()->GetGroup(Page::kColour);
    // The start values: 150 dpi for images above 225, tiles of 256.
    EXPECT_EQ(TextOf(colour.target), "150");
    EXPECT_EQ(TextOf(colour.threshold), "225");
    // 8 and 2401 lie just outside the range and give way to the accepted 150, while 9 is kept.
    for (const auto& [typed, shown] : {std::pair{"8", "150"}, {"2401", "150"}, {"9", "9"}}) {
        Leave(colour.target, typed);
        EXPECT_EQ(TextOf(colour.target), shown) << typed;
        // Makes 150 the accepted value again, so that the next rejected entry has it to return to.
        Leave(colour.target, "150");
    }
    // The accepted 9 had the threshold checked as well and may have changed it, so 225 is put back
    // first.
    Leave(colour.threshold, "225");
    // A target of 200 keeps 225; one of 20 brings 225 down to 200.
    Leave(colour.target, "200");
    EXPECT_EQ(TextOf(colour.threshold), "225");
    Leave(colour.target, "20");
    EXPECT_EQ(TextOf(colour.threshold), "200");
    // A threshold below its target becomes ten times the accepted target, not the typed one.
    Leave(colour.target, "150");
    // Only the text changes here, as the edit is not left. The accepted target stays 150, so 100
    // is too low and becomes 10 × 150 = 1500; the typed 300 would have given 3000.
    colour.target->ChangeValue("300");
    Leave(colour.threshold, "100");
    EXPECT_EQ(TextOf(colour.threshold), "1500");
    // 128 and 2048 are the ends of the range and are kept; their neighbours 127 and 2049 bring
    // back 256.
    for (const auto& [typed, shown] :
         {std::pair{"127", "256"}, {"2049", "256"}, {"128", "128"}, {"2048", "2048"}}) {
        Leave(colour.tile, typed);
        EXPECT_EQ(TextOf(colour.tile), shown) << typed;
        Leave(colour.tile, "256");
    }
}

// Uses the grayscale group for the rules shared with colour and the monochrome one for its
// exceptions.
TEST_F(OptimizedSaveDialogTest, EachGroupEnablesWhatItsListsAskFor) {
    OptimizedSaveDialog dialog(nullptr);
    Page& page = *dialog.GetImagesPage();
    const Page::Group& grey = page.GetGroup(Page::kGrey);
    EXPECT_FALSE(grey.target->IsEnabled());
    // Any position above 0 enables the resolutions and their labels.
    Choose(grey.downsample, 3);
    EXPECT_TRUE(grey.target->IsEnabled());
    EXPECT_TRUE(grey.thresholdLabel->IsEnabled());
    const struct {
        int compression;
        bool quality;
        bool tiles;
    } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, false, false}};
    // The choices run in order on one dialog, so the switch from 1 to 2 must turn the tiles off
    // again and the one from 2 to 3 the quality.
    for (const auto& c : cases) {
        Choose(grey.compression, c.compression);
        EXPECT_EQ(grey.quality->IsEnabled(), c.quality) << c.compression;
        EXPECT_EQ(grey.tile->IsEnabled(), c.tiles) << c.compression;
    }
    // The monochrome group never shows a quality.
    const Page::Group& mono = page.GetGroup(Page::kMono);
    // Position 1 would enable quality and tiles in the other groups; here the handler has to stop
    // before it reaches the tile controls, which don't exist.
    Choose(mono.compression, 1);
    EXPECT_FALSE(mono.quality->IsShown());
    EXPECT_EQ(mono.quality->GetCount(), 0u);
    EXPECT_EQ(mono.compression->GetString(1), "ASCII85");
}

// Compares closing without OK with applying, then opens the dialog again to see the stored values
// come back.
TEST_F(OptimizedSaveDialogTest, ApplyWritesEveryGroupAndKeepsTheMonochromeQuality) {
    {
        OptimizedSaveDialog cancelled(nullptr);
        Choose(cancelled.GetImagesPage()->GetGroup(Page::kColour).downsample, 3);
        // Closed without OK: nothing is written.
    }
    EXPECT_EQ(Core::OptimizeSettings::GetImageSettings().colour.downsample, 0);
    OptimizedSaveDialog dialog(nullptr);
    Page& page = *dialog.GetImagesPage();
    const Page::Group& colour = page.GetGroup(Page::kColour);
    Choose(colour.downsample, 3);
    Leave(colour.target, "72");
    // 100 lies above the target of 72 and is kept as typed, so the expected value below is not a
    // replacement.
    Leave(colour.threshold, "100");
    Choose(colour.compression, 2);
    Choose(colour.quality, 1);
    Choose(page.GetGroup(Page::kMono).compression, 1);
    // Called on the page itself, without OnOK and its checks; each edit was already checked by
    // Leave.
    page.Apply();
    const Core::ImageOptimizeSettings& settings = Core::OptimizeSettings::GetImageSettings();
    EXPECT_EQ(settings.colour.downsample, 3);
    EXPECT_EQ(settings.colour.targetResolution, 72);
    EXPECT_EQ(settings.colour.aboveResolution, 100);
    EXPECT_EQ(settings.colour.compression, 2);
    EXPECT_EQ(settings.colour.quality, 1);
    EXPECT_EQ(settings.monochrome.compression, 1);
    // The hidden list is empty and has no selection, so writing it would have stored -1 instead of
    // leaving the 0.
    EXPECT_EQ(settings.monochrome.quality, 0);
    // The next opening shows what was applied.
    OptimizedSaveDialog again(nullptr);
    EXPECT_EQ(TextOf(again.GetImagesPage()->GetGroup(Page::kColour).target), "72");
}

// The box toggled as a click leaves it, and the page told.
void Click(wxCheckBox* box) {
    // The state is changed before the event is sent because the page reads it from the control,
    // not from the event. What a summary is set to here does not last: the page sets every box
    // again from its model.
    if (box->Is3State())
        box->Set3StateValue(box->Get3StateValue() == wxCHK_CHECKED ? wxCHK_UNCHECKED
                                                                   : wxCHK_CHECKED);
    else
        box->SetValue(!box->GetValue());
    wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
    clicked.SetEventObject(box);
    clicked.SetInt(box->Get3StateValue());
    box->ProcessWindowEvent(clicked);
}

// The boxes as digits in page order: 0 unchecked, 1 checked, 2 indeterminate.
std::string BoxesOf(const OptimizedSaveMetadataPage& page) {
    std::string out;
    for (int box = 0; box < OptimizeMetadataBoxes::kBoxCount; ++box) {
        const wxCheckBox* control = page.GetBox(static_cast<OptimizeMetadataBoxes::Box>(box));
        // The toolkit's values for unchecked, checked and undetermined are 0, 1 and 2, the same
        // digits as the model's states.
        out += static_cast<char>('0' + static_cast<int>(control->Get3StateValue()));
    }
    return out;
}

// Runs the whole path from clicks through the model to the settings. It does not use the fixture
// above, so it has to undo its own changes at the end.
TEST(OptimizedSaveMetadataPageTest, ClicksSetTheSummariesAndOkWritesTheSixFlagsCancelNone) {
    using Box = OptimizeMetadataBoxes;
    // A reference to the live settings, so the checks below see what each dialog did or did not
    // write.
    Core::MetadataOptimizeSettings& settings = Core::OptimizeSettings::GetMetadataSettings();
    {
        OptimizedSaveDialog dialog(nullptr);
        OptimizedSaveMetadataPage& page = *dialog.GetMetadataPage();
        EXPECT_EQ(page.GetBox(Box::kRemoveMetadata)->GetLabel(), "Remove Metadata");
        EXPECT_EQ(page.GetBox(Box::kIccColorSpaces)->GetLabel(), "ICC-based Color Spaces");
        EXPECT_EQ(BoxesOf(page), "00000000");
        Click(page.GetBox(Box::kForms));
        EXPECT_EQ(BoxesOf(page), "20021000");
        Click(page.GetBox(Box::kRemoveMetadata));
        EXPECT_EQ(BoxesOf(page), "11111111");
        // Closed without OK.
    }
    EXPECT_FALSE(settings.GetRemoveForms());
    {
        OptimizedSaveDialog dialog(nullptr);
        OptimizedSaveMetadataPage& page = *dialog.GetMetadataPage();
        // External Objects checks Forms and Images, and Fonts adds a third leaf. That gives
        // "20011110": External Objects is checked, while Remove Metadata stays indeterminate with
        // three of six.
        Click(page.GetBox(Box::kExternalObjects));
        Click(page.GetBox(Box::kFonts));
        EXPECT_EQ(BoxesOf(page), "20011110");
        // OK pressed with the pointer.
        EXPECT_EQ(GuiTest::RunModal(
                      dialog,
                      [&] {
                          // Windows may be touched only on the GUI thread, so the button's place
                          // is read there and only a plain point, the button's middle, is handed
                          // back for the click.
                          const wxPoint at = GuiTest::OnGuiThread([&] {
                              const wxRect rect = dialog.FindWindow(wxID_OK)->GetScreenRect();
                              return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                          });
                          GuiTest::ClickAt(at.x, at.y);
                      }),
                  wxID_OK);
    }
    EXPECT_FALSE(settings.GetRemoveDocument());
    EXPECT_FALSE(settings.GetRemovePages());
    EXPECT_TRUE(settings.GetRemoveForms());
    EXPECT_TRUE(settings.GetRemoveImages());
    EXPECT_TRUE(settings.GetRemoveFonts());
    EXPECT_FALSE(settings.GetRemoveIccColorSpaces());
    // The next opening shows them, the summaries made from them.
    OptimizedSaveDialog again(nullptr);
    EXPECT_EQ(BoxesOf(*again.GetMetadataPage()), "20011110");
    // Clears the three flags that OK set, since the settings outlive this test.
    settings.SetRemoveForms(false);
    settings.SetRemoveImages(false);
    settings.SetRemoveFonts(false);
}

}  // namespace
