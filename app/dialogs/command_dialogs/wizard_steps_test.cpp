// The road through a wizard's steps: moving on and back over patterns of enabled and visible
// groups, and the step list's metrics at two resolutions.
#include "app/dialogs/command_dialogs/wizard_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/form_template_wizard_pages.h"
#include "app/dialogs/command_dialogs/wizard_frame.h"
#include "app/shell/ui_images/gui_metrics.h"
#include "common/filter_builder/filter_builder.h"

namespace {

// A pattern of groups: "r" reachable, "d" disabled, "h" hidden, "x" disabled and hidden.
void Fill(WizardSteps& steps, const std::string& pattern) {
    // Ids run from 1 in pattern order, so the group at index i has id i + 1, while the moves below
    // are judged by index.
    uint32_t id = 1;
    for (const char state : pattern) {
        WizardSteps::Group& group = steps.Add(id++, u"step");
        // The two flags are set independently: "h" is enabled but not visible, "d" is visible but
        // not enabled, and "x" is neither. A letter outside the four would act like "x".
        group.SetEnabled(state == 'r' || state == 'h');
        group.SetVisible(state == 'r' || state == 'd');
    }
}

// One start index and where a single move forward or back must land. The value -1 stands for
// before the first group and -2 for past the last, so an expected previous of -1 means that
// nothing reachable lies before the start.
struct MoveCase {
    const char* pattern;
    int32_t from;
    int32_t next;
    int32_t previous;
};

TEST(WizardStepPosition, MovesSkipEveryGroupThatIsNotBothEnabledAndVisible) {
    // In "rxhdr" a move on from 0 passes indexes 1, 2 and 3 and lands on 4. In "rddd" it finds
    // nothing and gives -2. Starting from -1 or -2, neither move leaves that value.
    const MoveCase cases[] = {
        {"rrr", 0, 1, -1},   {"rrr", 2, -2, 1},   {"rdr", 0, 2, -1},   {"rhr", 2, -2, 0},
        {"rxhdr", 0, 4, -1}, {"rxhdr", 4, -2, 0}, {"rddd", 0, -2, -1}, {"dhr", 2, -2, -1},
        {"r", 0, -2, -1},    {"rrr", -1, -1, -1}, {"rrr", -2, -2, -2}, {"rrhh", 1, -2, 0},
    };
    for (const MoveCase& c : cases) {
        WizardSteps steps;
        Fill(steps, c.pattern);
        // Both moves start from their own position over the same steps, so the move on can't shift
        // the start of the move back.
        WizardStepPosition next(steps, c.from);
        next.MoveNext();
        EXPECT_EQ(next.GetIndex(), c.next) << c.pattern << " from " << c.from;
        WizardStepPosition previous(steps, c.from);
        previous.MovePrevious();
        EXPECT_EQ(previous.GetIndex(), c.previous) << c.pattern << " from " << c.from;
    }
}

TEST(WizardSteps, FindGivesTheFirstGroupOfAnIdAndTheFocusIsHeardWhenItMoves) {
    WizardSteps steps;
    // The reference is held while two more groups are added and is then compared by address, so
    // Add must leave existing groups where they are.
    WizardSteps::Group& first = steps.Add(8003, u"one");
    steps.Add(8004, u"two");
    steps.Add(8003, u"again");
    EXPECT_EQ(steps.Find(8003), &first);
    EXPECT_EQ(steps.Find(9999), nullptr);
    EXPECT_EQ(steps.IndexOf(steps.Find(8004)), 1);
    int heard = 0;
    steps.OnFocusChange([&] { ++heard; });
    // Three calls give two notices: moving to 1 is heard, setting 1 again is not, and 7 lies
    // beyond the three groups, so the focus drops to -1, which is a move too.
    steps.SetFocused(1);
    steps.SetFocused(1);
    steps.SetFocused(7);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(steps.GetFocused(), -1);
}

TEST(WizardFrameMetrics, TheStepAreaFollowsTheScreensResolution) {
    // Sizes grow with the resolution: 240 x 410 at 96 becomes 360 x 615 at 144 (times 1.5) and 480
    // x 820 at 192 (times 2). The font height doesn't follow that scale, as it is still 13 at 144.
    const struct {
        int dpi;
        int width;
        int height;
        int margin;
        int fontHeight;
    } cases[] = {{96, 240, 410, 10, 13}, {144, 360, 615, 15, 13}, {192, 480, 820, 20, 22}};
    for (const auto& c : cases) {
        const GuiMetrics metrics = GuiMetrics::At(wxSize(c.dpi, c.dpi));
        EXPECT_EQ(metrics.wizardWidth, c.width) << c.dpi;
        EXPECT_EQ(metrics.wizardHeight, c.height) << c.dpi;
        EXPECT_EQ(metrics.wizardInset, c.margin) << c.dpi;
        EXPECT_EQ(metrics.wizardInsetSecond, c.margin) << c.dpi;
        // The theme's font (13 pixels here) serves up to 144 pixels per inch.
        EXPECT_EQ(WizardFrame::PaintManager::CaptionFontHeight(c.dpi, 13), c.fontHeight) << c.dpi;
    }
}

TEST(FormTemplateWizardLogo, TheOpenDialogOffersTheFourPictureKindsAfterAllOfThem) {
    const auto entries =
        Common::FilterBuilder::SplitFilterString(FTCompanyLogoPageDialog::LogoFilter());
    // The vectors are compared in order, and the first pattern must join the extensions of the
    // other four in that same order.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"All Supported Formats", u"*.png;*.jpg;*.jpeg;*.gif;*.bmp"},
        {u"PNG image", u"*.png"},
        {u"JPEG image", u"*.jpg;*.jpeg"},
        {u"GIF image", u"*.gif"},
        {u"Bitmap image", u"*.bmp"},
    };
    EXPECT_EQ(entries, expected);
}

}  // namespace
