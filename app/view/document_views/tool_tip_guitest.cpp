// The view's tip on a real display: hovering a note in the Edit tool shows its author and text
// beside the pointer, leaving the note hides it, and a click on the tip reaches the page under
// it as an ordinary click.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/msgdlg.h>

#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/commands/actions/action_control.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/page.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"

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

// The window's first page at 100 %, scrolled to the note, in the Edit tool.
void ShowInTheEditTool(ViewWindow& window) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    window.Document().GetPage(0)->Load();
    ViewTesting::Redrawn(view);
}

TEST(ViewToolTip, ANotesTipShowsItsAuthorAndTextGoesWhenLeftAndPassesItsClickOn) {
    ViewWindow window(NoteOverImage());
    DocumentView& view = window.View();
    ShowInTheEditTool(window);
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

// A note deleted with its tip on screen takes the tip with it: the tip told of a note that is
// gone, and the pointer resting where it stood would keep it there.
TEST(ViewToolTip, ANotesTipGoesWhenTheNoteIsDeleted) {
    ViewWindow window(NoteOverImage());
    DocumentView& view = window.View();
    ShowInTheEditTool(window);
    ToolTip& tip = view.GetToolTip();
    ASSERT_EQ(view.GetTextAnnotations().GetCount(), 1u);

    const wxPoint onNote = ScreenPixel(window, {190.0f, 450.0f});
    MoveTo(window, onNote);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s)) << "no tip over the note";
    GuiTest::Drive([&] {
        GuiTest::Xdotool({"click", "1"});
        GuiTest::SettleFromDriver();
    });
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view.GetActiveTransformer() != nullptr &&
                   view.GetActiveTransformer()->IsActive();
        },
        5s))
        << "the click did not select the note";
    MoveTo(window, onNote + wxPoint(1, 1));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s))
        << "no tip over the selected note";

    // The Delete key, as the view's key handler passes it on.
    ASSERT_TRUE(view.DeleteKey(window.Document(), DocumentView::kKeyDelete));
    ASSERT_EQ(view.GetActiveTransformer(), nullptr) << "the note was not deleted";
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s))
        << "the deleted note's tip stays on screen";
}

// A text field at (100, 600)-(300, 630) whose tip is "Your full name".
std::filesystem::path FieldWithTip(const Core::Testing::ScratchFolder& scratch) {
    const std::string content = "BT /F1 14 Tf 100 650 Td (Name:) Tj ET";
    return scratch.Write(
        "field-tip.pdf",
        PdfFromObjects::Write(
            {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/F1 12 Tf 0 g) "
             "/DR << /Font << /F1 5 0 R >> >> >> >>",
             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] /Contents 6 0 "
             "R /Resources << /Font << /F1 5 0 R >> >> >>",
             "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /TU (Your full name) /Rect [100 "
             "600 300 630] /F 4 /P 3 0 R /DA (/F1 12 Tf 0 g) /MK << /BC [0 0 0] >> >>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
             "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream"}));
}

TEST(ViewToolTip, AFieldsTipGoesWhenThePointerLeavesTheViewTheViewIsHiddenOrADialogOpens) {
    const Core::Testing::ScratchFolder scratch;
    ViewWindow window(FieldWithTip(scratch));
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kHand);
    ViewTesting::Redrawn(view);
    ToolTip& tip = view.GetToolTip();
    const auto hover = [&] {
        // Over the page beside the field first, so that the field sees the pointer come in.
        MoveTo(window, ScreenPixel(window, {200.0f, 500.0f}));
        MoveTo(window, ScreenPixel(window, {200.0f, 615.0f}));
        return GuiTest::PumpUntil([&] { return tip.IsShown(); }, 5s);
    };

    ASSERT_TRUE(hover()) << "no tip over the field";
    EXPECT_EQ(tip.GetText(), u"Your full name");
    // Straight off the window, with no motion over the page on the way.
    const wxRect frame = window.Frame().GetScreenRect();
    GuiTest::Drive([&] { GuiTest::MoveMouse(frame.GetRight() + 40, frame.GetBottom() + 40); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s))
        << "the tip stayed after the pointer left the view";

    // The view hidden, as when another document's tab is chosen.
    ASSERT_TRUE(hover());
    view.wxWindow::Hide();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !tip.IsShown(); }, 5s))
        << "the tip stayed over a hidden view";
    view.wxWindow::Show();
    ViewTesting::Redrawn(view);

    // A modal dialog over the frame, with the pointer still on the field.
    ASSERT_TRUE(hover());
    wxMessageDialog dialog(&window.Frame(), "Go on?", "Tip Check", wxOK | wxCANCEL);
    bool hiddenUnderDialog = false;
    GuiTest::RunModal(dialog, [&] {
        const std::string id = GuiTest::WaitForWindow("^Tip Check$", 10s);
        hiddenUnderDialog = GuiTest::WaitUntil(
            [&] { return GuiTest::OnGuiThread([&] { return wxPoint(tip.IsShown(), 0); }).x == 0; },
            5s);
        GuiTest::Key(id, "Escape");
    });
    EXPECT_TRUE(hiddenUnderDialog) << "the tip stayed over the dialog";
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
