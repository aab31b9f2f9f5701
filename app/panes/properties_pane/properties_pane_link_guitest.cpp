// The main road of the properties pane, as a user meets it: a Ghostscript pdfmark link (/H /I,
// no /BS) clicked with the Edit tool shows its rows in the pane; its width, highlight, border
// style and actions are edited there, and the saved file read back by qpdf has the changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "app/annotations/gui_link_annotation_manager.h"
#include "app/dialogs/command_dialogs/form_event_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/panes/properties_pane/property_item_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_page.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A link on page 1 to page 2, inverting when clicked, with a border array and no /BS.
fs::path LinkPdf() {
    return ViewTesting::MakePdf("properties-link", ViewTesting::Letters(2),
                                "[/Rect [72 600 300 660] /Border [0 0 1] /H /I /Page 2 "
                                "/View [/XYZ null null null] /Subtype /Link /ANN pdfmark\n");
}

// The first annotation of page 1 as qpdf reads it: "/H <h> /W <w> /S <s> /A <kind>".
std::string QpdfLink(const fs::path& file) {
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(folder, {"qpdf", "--json=2", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = folder / (file.stem().string() + ".json");
    std::ofstream(dump) << json.out;
    static const char kScript[] = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def value(v):
    return objects["obj:" + v]["value"] if isinstance(v, str) and v.endswith(" R") else v
root = value(objects["trailer"]["value"]["/Root"])
page = value(value(value(root["/Pages"])["/Kids"])[0])
a = value(value(page["/Annots"])[0])
bs = value(a.get("/BS", {}))
action = value(a.get("/A", {}))
w = value(bs.get("/W", "-"))
print("/H", a.get("/H", "-"), "/W", w if w == "-" else "%g" % float(w), "/S", bs.get("/S", "-"),
      "/A", action.get("/S", "-"), "/Dest", "yes" if "/Dest" in a else "no")
)";
    return CodecInterop::RunTool(folder, {"python3", "-c", kScript, dump.string()}).out;
}

// The screen around the link's rectangle (page points) against the golden of the name. Answers
// the screenshot.
PageScreenshot::Picture ExpectLinkLooksAsGolden(ViewTesting::ViewWindow& window,
                                                const std::string& name) {
    const wxPoint topLeft = ViewTesting::ScreenPixel(window, {72.0f, 660.0f});
    const wxPoint bottomRight = ViewTesting::ScreenPixel(window, {300.0f, 600.0f});
    constexpr int kMargin = 8;
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const PageScreenshot::Picture taken = PageScreenshot::CaptureScreenArea(
        folder, topLeft.x - kMargin, topLeft.y - kMargin, bottomRight.x - topLeft.x + 2 * kMargin,
        bottomRight.y - topLeft.y + 2 * kMargin, name + ".png");
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        folder / (name + ".png"), fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / (name + ".png")));
    return taken;
}

// The most changes between dark and light pixels along one row of the picture within the rows
// from `from` to `to`: a dashed line gives two a dash, a solid one none.
int DashEdges(const PageScreenshot::Picture& picture, int from, int to) {
    int most = 0;
    for (int y = std::max(0, from); y <= std::min(picture.height - 1, to); ++y) {
        int edges = 0;
        bool dark = false;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            // Black only: the selection's blue dots are light here.
            const bool now = (p >> 16 & 0xFF) < 96 && (p >> 8 & 0xFF) < 96 && (p & 0xFF) < 96;
            edges += now != dark ? 1 : 0;
            dark = now;
        }
        most = std::max(most, edges);
    }
    return most;
}

TEST(PropertiesPaneLink, ALinkClickedWithTheEditToolIsEditedInThePaneAndSaved) {
    const fs::path pdf = LinkPdf();
    EXPECT_EQ(QpdfLink(pdf), "/H /I /W - /S - /A - /Dest yes\n");
    ViewTesting::ViewWindow window(pdf);
    DocumentView& view = window.View();
    window.Controller().SetSaveWindowShown(false);
    ViewTesting::WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(DocumentView::kEdit);
    ViewTesting::Redrawn(view);

    // The pane's window, beside the view.
    auto* paneFrame =
        new wxFrame(nullptr, wxID_ANY, "Properties pane", wxPoint(920, 0), wxSize(360, 500));
    const std::shared_ptr<PropertiesView> pane = window.Controller().GetPropertiesView();
    ASSERT_TRUE(pane->CreateWindow(paneFrame));
    pane->GetWindow()->Show();
    pane->GetWindow()->SetSize(paneFrame->GetClientSize());
    paneFrame->Show();

    const wxPoint link = ViewTesting::ScreenPixel(window, {180.0f, 630.0f});
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::ClickAt(link.x, link.y);
        GuiTest::WaitUntil([&] { return view.GetLinkAnnotations().GetSelected() != nullptr; }, 5s);
    });
    ASSERT_NE(view.GetLinkAnnotations().GetSelected(), nullptr);
    wxPropertyGrid& grid = *pane->GetGrid();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return grid.GetPropertyByLabel("Action") != nullptr; }));
    for (const char* label :
         {"Type", "Color", "Highlight Style", "Border Width", "Border Style", "Action"})
        EXPECT_NE(grid.GetPropertyByLabel(label), nullptr) << label;
    // The category "Type" holds the row "Type".
    wxPGProperty* type = grid.GetPropertyByLabel("Type");
    ASSERT_TRUE(type->IsCategory());
    ASSERT_EQ(type->GetChildCount(), 1u);
    EXPECT_EQ(type->Item(0)->GetDisplayedString(), "Link");
    EXPECT_TRUE(type->Item(0)->HasFlag(wxPG_PROP_READONLY) != 0);
    // The link goes to its page by a destination, not by an action.
    EXPECT_EQ(grid.GetPropertyByLabel("Action")->GetDisplayedString(), "");

    // 7 typed into the width: the link keeps 3 at most.
    wxPGProperty* width = grid.GetPropertyByLabel("Border Width");
    ASSERT_TRUE(grid.SelectProperty(width, true));
    GuiTest::Settle();
    auto* edit = dynamic_cast<wxTextCtrl*>(grid.GetEditorControl());
    ASSERT_NE(edit, nullptr);
    edit->ChangeValue(wxEmptyString);
    edit->WriteText("7");
    grid.CommitChangesFromEditor();
    EXPECT_EQ(width->GetDisplayedString(), "3");

    // Outline and Dashed, chosen by their texts.
    auto choose = [&](const char* label, const char* text) {
        wxPGProperty* row = grid.GetPropertyByLabel(label);
        ASSERT_NE(row, nullptr);
        const int index = row->GetChoices().Index(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        grid.ChangePropertyValue(row,
                                 wxVariant(static_cast<long>(row->GetChoices().GetValue(index))));
        EXPECT_EQ(row->GetDisplayedString(), text);
    };
    choose("Highlight Style", "Outline");
    choose("Border Style", "Dashed");

    // The dashed border as the view draws it, the pointer away from the link.
    GuiTest::Drive([] { GuiTest::MoveMouse(1, 1); });
    ViewTesting::Redrawn(view);
    const PageScreenshot::Picture dashed = ExpectLinkLooksAsGolden(window, "dashed-link");
    // Independently of the golden: the top and bottom edges of the link's rectangle (8 pixels
    // in from the picture's edges) are dashed lines. The style's dash [3] is counted in pen
    // widths, 9 points on and 9 off at width 3: some 13 dashes along 228 points.
    EXPECT_GE(DashEdges(dashed, 5, 11), 20);
    EXPECT_GE(DashEdges(dashed, dashed.height - 12, dashed.height - 6), 20);

    // The action list: a go-to of page 1 added while the event dialog holds the tree.
    auto* action = dynamic_cast<ItemEventDialogView*>(grid.GetPropertyByLabel("Action"));
    ASSERT_NE(action, nullptr);
    Core::Document& document = *view.GetEngineDocument();
    action->SetEditor([&](Core::PDFActionTree& actions) {
        FormEventDialog dialog(actions, document, paneFrame);
        Core::Page* page = document.GetPageRepository().Find(0);
        ASSERT_TRUE(page != nullptr && page->GetPdfPage() != nullptr);
        actions.AddGoTo(std::make_unique<Core::CPDF_Destination>(
            page->GetPdfPage()->GetOwnReference(), Core::CPDF_Destination::kFit));
    });
    action->OnInplaceButtonDown();
    EXPECT_EQ(action->GetDisplayedString(), "Go to a Page;");

    const fs::path saved = ViewTesting::FixtureFolder() / "properties-link-saved.pdf";
    ASSERT_TRUE(window.Controller().Save(saved, true));
    // (The link's /Dest stays beside the new /A: left to the engine's link saving.)
    EXPECT_EQ(QpdfLink(saved).substr(0, 26), "/H /O /W 3 /S /D /A /GoTo ");
    const CodecInterop::ToolResult check =
        CodecInterop::RunTool(ViewTesting::FixtureFolder(), {"qpdf", "--check", saved.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // pdftoppm at 72 dpi draws the saved border dashed too: the link's rectangle with 8 points
    // around it, its top and bottom edges at rows 8 and 68.
    const fs::path drawn = ViewTesting::FixtureFolder() / "properties-link-drawn";
    CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-x", "64", "-y", "124", "-W", "244", "-H",
         "76", "-png", "-singlefile", saved.string(), drawn.string()});
    const PageScreenshot::Picture peer = PageScreenshot::ReadPng(drawn.string() + ".png");
    ASSERT_EQ(peer.width, 244);
    EXPECT_GE(DashEdges(peer, 6, 10), 30);
    EXPECT_GE(DashEdges(peer, 66, 70), 30);

    pane->DestroyWindow();
    paneFrame->Destroy();
}

}  // namespace
