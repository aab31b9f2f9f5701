// The view's tip on a real display: hovering a note in the Edit tool shows its author and text
// beside the pointer, leaving the note hides it, and a click on the tip reaches the page under
// it as an ordinary click.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/commands/actions/action_control.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/page.h"

namespace {

using namespace std::chrono_literals;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// An image 200 x 100 points at (100, 400) with a note by "Reviewer" over its middle.
std::filesystem::path NoteOverImage() {
    return ViewTesting::MakePdf(
        "note-over-image", {},
        "<< /PageSize [612 792] >> setpagedevice gsave 100 400 translate 200 100 scale "
        "2 2 8 [2 0 0 -2 0 2] {<00ff80c0>} image grestore "
        "[ /Subtype /Text /Rect [180 440 200 460] /Title (Reviewer) "
        "/Contents (A note over the image) /ANN pdfmark showpage");
}

void MoveTo(ViewWindow& window, wxPoint at) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(at.x - 3, at.y - 3);
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::SettleFromDriver();
    });
}

TEST(ViewToolTip, ANotesTipShowsItsAuthorAndTextGoesWhenLeftAndPassesItsClickOn) {
    ViewWindow window(NoteOverImage());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    window.Document().GetPage(0)->Load();
    ViewTesting::Redrawn(view);
    ToolTip& tip = view.GetToolTip();

    MoveTo(window, ScreenPixel(window, {190.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s)) << "no tip over the note";
    EXPECT_EQ(tip.GetTitle(), u"Reviewer");
    EXPECT_EQ(tip.GetText(), u"A note over the image");

    // Off the note, over the image and clear of the tip: the tip goes.
    MoveTo(window, ScreenPixel(window, {120.0f, 480.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s));
    EXPECT_NE(view.GetActiveTransformer(), nullptr) << "no hover frame over the image";

    // Back on the note, then a click on the tip, which stands over the image: the tip goes and
    // the click selects the image under it.
    MoveTo(window, ScreenPixel(window, {190.0f, 450.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s));
    const wxRect shown = tip.GetWindow()->GetScreenRect();
    const wxPoint onTip(shown.x + shown.width / 2, shown.y + shown.height / 2);
    const wxPoint client = view.ScreenToClient(onTip);
    ASSERT_TRUE(view.wxWindow::GetClientRect().Contains(client));
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(onTip.x, onTip.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"click", "1"});
        GuiTest::SettleFromDriver();
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetSelectedImage() != nullptr && view.GetActiveTransformer()->IsActive();
        },
        5s))
        << "the click on the tip did not reach the page";
}

// A line of text with a red highlight by "Marker" over it.
std::filesystem::path HighlightedLine() {
    return ViewTesting::MakePdf(
        "highlighted-line", {},
        "<< /PageSize [612 792] >> setpagedevice /Helvetica findfont 14 scalefont setfont "
        "100 600 moveto (Highlighted words on a line) show "
        "[ /Subtype /Highlight /Rect [95 590 300 620] /QuadPoints [95 620 300 620 95 590 300 590] "
        "/C [1 0 0] /Title (Marker) /Contents (Look here) /ANN pdfmark showpage");
}

// What the highlight colour controls are given.
class ColourProbe final : public ActionControl {
public:
    void Enable() override {}
    void Disable() override {}
    void Check() override {}
    void Uncheck() override {}
    void Show() override {}
    void Hide() override {}
    void Execute() override {}
    void SetValue(const ActionParams& parameters) override {
        if (const auto* colour = dynamic_cast<const Params<ColorRef>*>(&parameters))
            shown = colour->value.value;
    }
    uint32_t shown = 0xFFFFFFFFu;
};

TEST(ViewToolTip, HoveringAHighlightShowsItsTipAndSelectedLookAndGivesItsColourToTheControls) {
    ViewWindow window(HighlightedLine());
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    window.Document().GetPage(0)->Load();
    view.SetHighlightColor(0x00FFFFu);
    ViewTesting::Redrawn(view);
    ColourProbe probe;
    const std::shared_ptr<Action> highlight = ActionRegistry::Instance().GetAction(2336);
    ASSERT_NE(highlight, nullptr);
    highlight->AttachControl(&probe);
    ToolTip& tip = view.GetToolTip();
    GUITextMarkupAnnotationsManager& markups = view.GetTextMarkupAnnotations();

    MoveTo(window, ScreenPixel(window, {200.0f, 605.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s)) << "no tip over the mark";
    EXPECT_EQ(tip.GetTitle(), u"Marker");
    EXPECT_EQ(tip.GetText(), u"Look here");
    ASSERT_NE(markups.GetSelected(), nullptr);
    // Red as a colour reference: red in the lowest byte.
    EXPECT_EQ(view.GetHighlightColor(), 0x0000FFu);
    EXPECT_EQ(probe.shown, 0x0000FFu);

    // Away from it the mark lets go; the colour stays the tool's.
    MoveTo(window, ScreenPixel(window, {450.0f, 680.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return markups.GetSelected() == nullptr; }, 5s));
    EXPECT_EQ(view.GetHighlightColor(), 0x0000FFu);

    // In the Highlight tool the hover leaves the tool's colour alone.
    view.SetHighlightColor(0x00FF00u);
    view.SelectTool(true, DocumentView::kHighlight);
    MoveTo(window, ScreenPixel(window, {200.0f, 605.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return markups.GetSelected() != nullptr; }, 5s));
    EXPECT_EQ(view.GetHighlightColor(), 0x00FF00u);
    highlight->DetachControl(&probe);
}

}  // namespace
