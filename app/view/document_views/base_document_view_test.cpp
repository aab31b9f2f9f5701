// The shared view operations over real documents: zoom, rotation, fitting, the saved layout,
// page labels, destinations, command refreshes and a document that has gone.
#include "app/view/document_views/base_document_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/shell/constants/shell_settings_names.h"
#include "app/view/document_views/view_test_support.h"
#include "common/registry/registry.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "platform/shell_folders/test_environment.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

// A Letter page is 612 by 792 points, which is 816 by 1056 pixels at 100 percent. The expected
// values in the tests below are built from these pixel sizes.
std::filesystem::path ThreeLetters() {
    return MakePdf("three-letters", Letters(3));
}

struct Opened {
    // The document is declared before the view, so it exists when the view takes its controller
    // and is destroyed after the view. Reordering the two members would break both.
    explicit Opened(const std::filesystem::path& path, int32_t zoomMode = 0)
        : document(path), view(document.controller, zoomMode) {
        // The first layout happens here, so tests begin with pages placed and take their counter
        // baselines after it.
        view.Refresh();
    }
    OpenDocument document;
    FakeView view;
};

TEST(ViewZoom, SetZoomClampsAndPicksTheZoomMode) {
    Opened opened(ThreeLetters());
    // A request is held between 25 and 6400, and exactly 100 gives the actual-size mode while the
    // other values give the custom one. The lower limit belongs to SetZoom; the fit modes may go
    // below it.
    const struct {
        float asked;
        float zoom;
        int32_t mode;
    } cases[] = {{10, 25, 0}, {10000, 6400, 0}, {100, 100, 1}, {150, 150, 0}, {25, 25, 0}};
    for (const auto& c : cases) {
        opened.view.SetZoom(c.asked);
        EXPECT_EQ(opened.view.GetZoom(), c.zoom) << c.asked;
        EXPECT_EQ(opened.view.GetZoomMode(), c.mode) << c.asked;
    }
}

TEST(ViewZoom, ZoomInAndOutStepAlongThePresets) {
    Opened opened(ThreeLetters());
    // A zoom between two presets moves to the neighbour in the asked direction (120 goes to 130),
    // and the ends 25 and 6400 stay put. Zooming out from 130.7 must give 100, not 130: a value
    // less than one percent above a preset counts as standing on it, so the step is visible.
    const struct {
        float from;
        bool in;
        float to;
    } cases[] = {{100, true, 130}, {120, true, 130},     {6400, true, 6400}, {100, false, 88},
                 {25, false, 25},  {130.7f, false, 100}, {33, true, 50}};
    for (const auto& c : cases) {
        opened.view.SetZoom(c.from);
        c.in ? opened.view.ZoomIn() : opened.view.ZoomOut();
        EXPECT_EQ(opened.view.GetZoom(), c.to) << c.from << (c.in ? " in" : " out");
    }
}

TEST(ViewRotation, RotationsSnapToQuarterTurns) {
    Opened opened(ThreeLetters());
    // The turn is first reduced to one circle (450 becomes 90) and then snapped. An exact half
    // goes down, so 135 gives 90 while 136 gives 180. Values near the full circle do not wrap: 359
    // gives 270, not 0.
    const std::pair<uint16_t, uint16_t> cases[] = {{44, 0},    {46, 90},  {315, 270}, {359, 270},
                                                   {360, 0},   {450, 90}, {300, 270}, {135, 90},
                                                   {136, 180}, {0, 0}};
    for (const auto& [asked, rotation] : cases) {
        opened.view.SetRotation(asked);
        EXPECT_EQ(opened.view.GetRotation(), rotation) << asked;
    }
    opened.view.SetRotation(0);
    // Left adds a quarter turn and right takes one away. The second turn to the right starts at 0
    // and has to wrap to 270.
    opened.view.RotateLeft();
    EXPECT_EQ(opened.view.GetRotation(), 90);
    opened.view.RotateRight();
    opened.view.RotateRight();
    EXPECT_EQ(opened.view.GetRotation(), 270);
    // A quarter turn lays the Letter pages out on their sides.
    EXPECT_EQ(opened.view.scrollSizes.cx, 23 + 1056 + 6);
}

// The fitted zoom in a client of the size: fit width (2) or fit page (4).
float Fitted(const std::filesystem::path& pdf, int32_t mode, SIZE client) {
    OpenDocument document(pdf);
    // The view is built by hand instead of through Opened because the client size has to be set
    // before the first layout, which is where the fitted zoom is computed.
    FakeView view(document.controller, mode);
    view.client = client;
    view.Refresh();
    return view.GetZoom();
}

TEST(ViewFit, FitWidthAndFitPageChooseTheirFormula) {
    // In fit page the smaller of the two ratios wins. For the Letter page in 800 by 600 the width
    // would allow about 94.2 percent and the height 54.1, so the height decides; for the landscape
    // page in 600 by 800 the width gives 53.9 and the height about 94.5.
    const auto letter = MakePdf("one-letter", Letters(1));
    const auto landscape = MakePdf("one-landscape", {{792, 612}});
    // The unit is the widest page + 1 by the tallest; the margins 6 + 23 + 1 across, 6 down.
    EXPECT_NEAR(Fitted(letter, 2, {800, 600}), (800.0 - 30) / 817 * 100, 1e-3);
    // A tall page in a wide window: the height decides, less the gap and the top margin that
    // the column puts above its first page, so that the whole page shows.
    EXPECT_NEAR(Fitted(letter, 4, {800, 600}), (600.0 - 6 - 23) / 1056 * 100, 1e-3);
    // A wide page in a tall window: the width decides.
    EXPECT_NEAR(Fitted(landscape, 4, {600, 800}), (600.0 - 30) / 1057 * 100, 1e-3);
    // Never outside 1 ... 6400.
    EXPECT_EQ(Fitted(letter, 2, {10, 10}), 1.0f);
    // The two limits are reached from opposite sides. A client 10 wide is smaller than the 30
    // pixels of margins, so the ratio in the check above is negative and is held at 1, whereas a
    // page of 10 points in this huge client would ask for several hundred thousand percent.
    EXPECT_EQ(Fitted(MakePdf("tiny", {{10, 10}}), 4, {100000, 100000}), 6400.0f);
}

// Fit Page shows the whole page, its four edges inside the client, in every layout: the first
// page from the content's top and a later page gone to, tall and wide pages.
TEST(ViewFit, AFittedPageShowsAllFourEdges) {
    // Tall and wide pages are crossed with wide and tall clients, so that each of the two
    // dimensions gets to decide the fit.
    const std::pair<const char*, std::vector<ViewTesting::PageSpec>> files[] = {
        {"fit-portrait", Letters(3)}, {"fit-landscape", {{792, 612}, {792, 612}, {792, 612}}}};
    const SIZE clients[] = {{800, 600}, {600, 800}};
    for (const auto& [name, pages] : files) {
        OpenDocument document(MakePdf(name, pages));
        for (const int32_t layout : {0, 1, 2, 3}) {
            for (const SIZE client : clients) {
                for (const uint32_t page : {1u, 2u}) {
                    // A new view for each combination keeps the page and zoom of one case from
                    // leaking into the next; the document can be shared because the views just
                    // show it.
                    FakeView view(document.controller, BaseDocumentView::kFitPage, layout);
                    view.client = client;
                    view.Refresh();
                    view.GoToPage(page);
                    // A second layout after the page change checks that the fitted position
                    // survives being laid out again, not just the move itself.
                    view.Refresh();
                    const std::string where =
                        std::string(name) + " layout " + std::to_string(layout) + " page " +
                        std::to_string(page) + " client " + std::to_string(client.cx);
                    // Without this flag the edge checks would pass silently when the page is not
                    // shown at all, since the loop would skip each page view.
                    bool found = false;
                    for (const std::shared_ptr<PageView>& shown : view.PageViews()) {
                        // Page numbers given to GoToPage count from 1 and page indexes from 0.
                        if (shown->PageIndex() != static_cast<int32_t>(page) - 1) {
                            continue;
                        }
                        found = true;
                        const Math::Rectangle& r = shown->PageRectangle();
                        EXPECT_GE(r.top, 0.0f) << where;
                        EXPECT_LE(r.bottom, static_cast<float>(client.cy)) << where;
                        EXPECT_GE(r.left, 0.0f) << where;
                        EXPECT_LE(r.right, static_cast<float>(client.cx)) << where;
                    }
                    EXPECT_TRUE(found) << where;
                }
            }
        }
    }
}

TEST(ViewFit, AClientWithoutItsVerticalBarKeepsRoomForOne) {
    OpenDocument document(MakePdf("one-letter", Letters(1)));
    FakeView view(document.controller, 2);
    // With no vertical bar showing, its 16 pixels are still taken off: 754 / 817 gives about 92.3
    // percent instead of 94.2. The fit thus stays the same when the bar appears and narrows the
    // client by that amount.
    view.verticalBar = false;
    view.bars = {16, 16};
    view.Refresh();
    EXPECT_NEAR(view.GetZoom(), (800.0 - 16 - 30) / 817 * 100, 1e-3);
}

TEST(ViewFit, SetZoomModeTakesOnlyTheFitModes) {
    Opened opened(ThreeLetters());
    opened.view.SetZoomMode(2, true);
    EXPECT_EQ(opened.view.GetZoomMode(), 2);
    EXPECT_NEAR(opened.view.GetZoom(), 770.0 / 817 * 100, 1e-3);
    // A value that is not one of the modes 1, 2 and 4 is not stored; the zoom becomes custom.
    opened.view.SetZoomMode(7, true);
    EXPECT_EQ(opened.view.GetZoomMode(), 0);
    // With bit 0x100 set the flags are stored whole, so the other bits can be read back from the
    // zoom mode, and the paper size is taken along.
    opened.view.SetZoomModeFromFlags(0x500, Math::Point(500, 700));
    EXPECT_EQ(opened.view.GetZoomMode(), 0x500);
    EXPECT_EQ(opened.view.GetPaperSize().y, 700.0f);
    // Mode 2 is accepted by SetZoomMode but not here: without bit 0x100 the result is custom zoom.
    opened.view.SetZoomModeFromFlags(2, Math::Point(1, 1));
    EXPECT_EQ(opened.view.GetZoomMode(), 0);
}

TEST(ViewFit, PaperFitsTurnAWidePageOnTallPaper) {
    Opened opened(MakePdf("one-landscape", {{792, 612}}));
    FakeView& view = opened.view;
    // The page is 1056 by 816 pixels and the paper 816 by 1056. With bit 0x200 next to 0x100 the
    // page is turned to match the paper; the next call, without that bit, has to bring the
    // rotation back to 0.
    view.SetZoomModeFromFlags(0x300, Math::Point(816, 1056));
    EXPECT_EQ(view.GetRotation(), 90);
    view.SetZoomModeFromFlags(0x100, Math::Point(816, 1056));
    EXPECT_EQ(view.GetRotation(), 0);
    // Fitted like a page with the paper in place of the page: its height decides.
    EXPECT_NEAR(view.GetZoom(), (600.0 - 6 - 23) / 1056 * 100, 1e-3);
}

TEST(ViewPaper, TheSamePaperOnlyRepaints) {
    Opened opened(ThreeLetters());
    // The count of navigation updates serves as the count of layouts, and both baselines are taken
    // after the layout in the constructor of Opened.
    const int layouts = opened.view.navigationUpdates;
    const int paints = opened.view.invalidations;
    // The paper size starts as (0, 0), so this is an unchanged size: one repaint and no layout.
    // The later call with a different size must add exactly one layout.
    opened.view.SetPaperSize(Math::Point(0, 0));
    EXPECT_EQ(opened.view.navigationUpdates, layouts);
    EXPECT_EQ(opened.view.invalidations, paints + 1);
    opened.view.SetPaperSize(Math::Point(100, 200));
    EXPECT_EQ(opened.view.navigationUpdates, layouts + 1);
}

class SavedLayout : public ::testing::Test {
protected:
    // The settings are redirected to a scratch folder before a test body runs, so the user's own
    // stored layout is neither read nor overwritten. The folder is declared first and is therefore
    // destroyed last, after the environment object.
    SavedLayout() { environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string()); }
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(SavedLayout, OnlyStoredViewTypesZeroToFourAreTaken) {
    // The scratch folder is empty at this point, so this is the answer for a layout that was never
    // stored.
    EXPECT_EQ(BaseDocumentView::LoadSavedViewType(), 1);
    const std::pair<int32_t, int32_t> cases[] = {{9, 1}, {5, 1}, {-1, 1}, {4, 4}, {0, 0}, {3, 3}};
    for (const auto& [stored, read] : cases) {
        BaseDocumentView::SaveViewType(stored);
        EXPECT_EQ(BaseDocumentView::LoadSavedViewType(), read) << stored;
    }
    // The value is also read directly, under the key and value names from the constants. That pins
    // down where and in what form it is stored, which a round trip through the class's own two
    // methods would not show. The last case stored 3.
    uint32_t raw = 0;
    ASSERT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                                    ShellConstants::kViewLayoutValue, raw));
    EXPECT_EQ(raw, 3u);
}

TEST(ViewLabels, LabelsThenNumbersChooseThePage) {
    // The label ranges start at page indexes 0 and 4: the first four pages are i to iv in small
    // roman numerals, and the last two are A/1 and A/2.
    const auto labelled =
        MakePdf("labelled", Letters(6),
                "[{Catalog} <</PageLabels <</Nums [0 <</S /r>> 4 <</S /D /P (A/)>>]>> >> /PUT "
                "pdfmark");
    const auto plain = MakePdf("fourteen", Letters(14));
    // Labels are tried first, and text that matches none is read as a page number: 3 is no label
    // in the first file, so it means the third page. Numbers outside the document (7 of 6, 20 of
    // 14, 0, -2) leave the view where it is, and reading stops at the first character that is no
    // digit, so 2a means page 2.
    const struct {
        bool labels;
        const char16_t* label;
        int32_t page;  // 0: stays on page 1
    } cases[] = {{true, u"iv", 4}, {true, u"A/2", 6},  {true, u"3", 3},   {true, u"7", 0},
                 {true, u"x", 0},  {false, u"12", 12}, {false, u"20", 0}, {false, u"0", 0},
                 {false, u"", 0},  {false, u"-2", 0},  {false, u"2a", 2}};
    for (const auto& c : cases) {
        // Each case opens its own view, so staying put can be recognised by page 1.
        Opened opened(c.labels ? labelled : plain);
        opened.view.GoToPageLabel(c.label);
        EXPECT_EQ(opened.view.GetCurrentPage(), c.page == 0 ? 1 : c.page)
            << std::string(c.label, c.label + std::char_traits<char16_t>::length(c.label));
    }
    Opened opened(labelled);
    std::u16string label;
    // The page is counted from 1 here, so 5 is the page at index 4, where the second label range
    // begins.
    opened.view.GetPageLabel(label, 5);
    EXPECT_EQ(label, u"A/1");
}

TEST(ViewDestinations, EachKindMovesTheViewItsWay) {
    const auto pdf = ThreeLetters();
    {
        // XYZ at zoom 0 keeps the zoom; the page point lands on the first row below the
        // 23-pixel ruler.
        Opened opened(pdf);
        // The zoom is set away from 100 first; otherwise keeping it could not be told from falling
        // back to the default.
        opened.view.SetZoom(150);
        // The first argument is a page index, so 1 is the second page. The height 396 is half of
        // the page's 792 points, equally far from top and bottom: 396 points are 528 pixels, 792
        // at 150 percent, and less the ruler's 23 the position is 769 past the page's top.
        opened.view.GoToDestination(Core::CPDF_Destination(1, 0.0f, 396.0f, 0.0f));
        EXPECT_EQ(opened.view.GetZoom(), 150.0f);
        EXPECT_EQ(opened.view.GetCurrentPage(), 2);
        EXPECT_EQ(opened.view.State().GetVerticalPosition() - opened.view.State().GetRangeTop(),
                  std::lround(396 * 4.0 / 3 * 1.5) - 23);
    }
    {
        // XYZ with a zoom; no top given means the page's top.
        Opened opened(pdf);
        // The destination's zoom is a factor, so 2.0 becomes 200 percent.
        opened.view.GoToDestination(Core::CPDF_Destination(2, 0.0f, 0.0f, 2.0f));
        EXPECT_EQ(opened.view.GetZoom(), 200.0f);
        EXPECT_EQ(opened.view.GetCurrentPage(), 3);
        EXPECT_EQ(opened.view.State().GetVerticalPosition(),
                  opened.view.State().GetRangeTop() - 23);
    }
    // Fitting the height has no zoom mode of its own and ends up as fit page, like the plain fit.
    const struct {
        Core::CPDF_Destination::Kind kind;
        int32_t mode;
    } kinds[] = {{Core::CPDF_Destination::kFit, 4},
                 {Core::CPDF_Destination::kFitH, 2},
                 {Core::CPDF_Destination::kFitV, 4}};
    for (const auto& k : kinds) {
        Opened opened(pdf);
        OpenDocument& document = opened.document;
        // These destinations name their page by a reference to its PDF object instead of an index,
        // so the view has to find the page from the reference.
        const Core::PDFObjectReference page3 =
            document.document->GetPageRepository().Find(2)->GetPdfPage()->GetOwnReference();
        opened.view.GoToDestination(Core::CPDF_Destination(page3, k.kind));
        EXPECT_EQ(opened.view.GetCurrentPage(), 3) << k.kind;
        EXPECT_EQ(opened.view.GetZoomMode(), k.mode) << k.kind;
    }
    {
        // A fit on the page already shown still lays out at the fitted zoom.
        Opened opened(pdf);
        const Core::PDFObjectReference page1 =
            opened.document.document->GetPageRepository().Find(0)->GetPdfPage()->GetOwnReference();
        // The page does not change here, so a layout that depended on the page change would leave
        // the old zoom in place.
        opened.view.GoToDestination(Core::CPDF_Destination(page1, Core::CPDF_Destination::kFitH));
        EXPECT_EQ(opened.view.GetZoomMode(), 2);
        EXPECT_NEAR(opened.view.GetZoom(), 770.0 / 817 * 100, 1e-3);
    }
    // Index 3 is the first one past the end of three pages. Such a destination must have no
    // partial effect: its zoom factor of 3 is not applied either, so the zoom stays at 100.
    for (int32_t outside : {-1, 3, 50}) {
        Opened opened(pdf);
        opened.view.GoToPage(2);
        opened.view.GoToDestination(Core::CPDF_Destination(outside, 0, 0, 3));
        EXPECT_EQ(opened.view.GetCurrentPage(), 2) << outside;
        EXPECT_EQ(opened.view.GetZoom(), 100.0f) << outside;
    }
}

// Home and End in every layout and from anywhere: one step to the first page's top below the
// top margin (23 px), or to the last page's bottom edge and its gap (6) at the client's bottom;
// the layouts place pages to a pixel.
TEST(ViewNavigation, HomeAndEndReachTheDocumentsEdgesInOneStep) {
    OpenDocument document(MakePdf("forty-letters", Letters(40)));
    const auto find = [](FakeView& view, int32_t index) -> std::shared_ptr<PageView> {
        for (const std::shared_ptr<PageView>& shown : view.PageViews()) {
            if (shown->PageIndex() == index) {
                return shown;
            }
        }
        return nullptr;
    };
    for (const int32_t layout : {0, 1, 2, 3}) {
        for (const uint32_t start : {1u, 2u, 17u, 39u, 40u}) {
            SCOPED_TRACE("layout " + std::to_string(layout) + " from page " +
                         std::to_string(start));
            FakeView view(document.controller, 0, layout);
            view.client = SIZE{1800, 600};  // room for two pages side by side
            view.Refresh();
            view.GoToPage(start);
            // The extra 100 pixels take the view off the page's aligned position, so End and Home
            // cannot rely on starting at a page's top.
            view.GetPageManager().ScrollBy(0, 100);  // somewhere inside the page
            view.Refresh();
            view.ShowDocumentEnd();
            const std::shared_ptr<PageView> last = find(view, 39);
            ASSERT_NE(last, nullptr);
            EXPECT_NEAR(last->PageRectangle().bottom, 600.0f - 6, 1.5f);
            // In the facing layouts page 39 may stand beside page 40, so the check asks for page
            // 38, which must be out of sight in each layout.
            EXPECT_EQ(find(view, 37), nullptr);
            EXPECT_TRUE(view.GetPageManager().IsAtLastPage());
            // A second press stays.
            const int32_t position = view.State().GetVerticalPosition();
            // The return value says whether the view moved, so a repeated End has to answer false
            // and keep the position.
            EXPECT_FALSE(view.ShowDocumentEnd());
            EXPECT_EQ(view.State().GetVerticalPosition(), position);

            // Going back to the start page makes Home begin from the same range of places as End,
            // instead of always from the document's end.
            view.GoToPage(start);
            view.ShowDocumentStart();
            const std::shared_ptr<PageView> first = find(view, 0);
            ASSERT_NE(first, nullptr);
            // Position 0 includes the top margin, so the first page's top shows at 23 and not at
            // 0.
            EXPECT_NEAR(first->PageRectangle().top, 23.0f, 1.5f);
            EXPECT_EQ(view.State().GetVerticalPosition(), 0);
            EXPECT_EQ(view.GetCurrentPage(), 1);
            EXPECT_FALSE(view.ShowDocumentStart());
        }
    }
}

// Records the commands that the view refreshed.
class CommandRefreshes : public ::testing::Test {
protected:
    class RecordingAction : public Action {
    public:
        RecordingAction(uint32_t id, std::vector<uint32_t>& log) : id_(id), log_(log) {}
        void Execute(const ActionParams&) override {}
        // Logging happens in Update and Execute does nothing, so the log holds refreshes of
        // commands and not their execution.
        void Update(const ActionParams&) override { log_.push_back(id_); }

    private:
        uint32_t id_;
        std::vector<uint32_t>& log_;
    };

    CommandRefreshes() {
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            // The id is copied out of the row because the factory may run later, when the
            // reference to the row need no longer be valid.
            const uint32_t id = row.commandId;
            return [this, id] { return std::make_shared<RecordingAction>(id, updated); };
        });
    }
    // The factories hold a pointer to this fixture and the actions a reference to its log, so the
    // registry has to let go of them before the fixture's members are destroyed.
    ~CommandRefreshes() override { ActionRegistry::ResetForTesting(nullptr); }

    bool Refreshed(uint32_t id) const {
        // This asks just whether the command is in the log; how often and in what order it was
        // refreshed is not checked.
        return std::find(updated.begin(), updated.end(), id) != updated.end();
    }

    std::vector<uint32_t> updated;
};

TEST_F(CommandRefreshes, LayoutAndZoomModeChangesRefreshTheirCommands) {
    Opened opened(ThreeLetters());
    opened.view.SetViewType(1);  // the current type: nothing happens
    // The log is still empty after construction and the first layout as well, so neither of them
    // refreshes commands.
    EXPECT_TRUE(updated.empty());
    opened.view.SetViewType(3);
    EXPECT_EQ(opened.view.GetViewType(), 3);
    EXPECT_TRUE(Refreshed(1938));
    // The log accumulates, so it is cleared between steps to tie each expectation to one call.
    updated.clear();
    // Even without a layout the zoom mode's command is refreshed, and the layout's command 1938 is
    // left alone.
    opened.view.SetZoomMode(4, false);
    EXPECT_TRUE(Refreshed(1937));
    EXPECT_FALSE(Refreshed(1938));
    updated.clear();
    // The mode is already 4, so asking for a layout makes no difference: the call returns without
    // refreshing anything.
    opened.view.SetZoomMode(4, true);
    EXPECT_TRUE(updated.empty());
}

TEST(ViewDocument, AGoneDocumentMakesEveryOperationANoOp) {
    std::unique_ptr<Opened> opened = std::make_unique<Opened>(ThreeLetters());
    FakeView& view = opened->view;
    view.GoToPage(2);
    std::weak_ptr<DocumentController> weak = opened->document.controller;
    // The view holds the controller weakly, so dropping the test's pointer ends the document while
    // the view lives on. The assertion after it proves that no other owner is left; without it the
    // checks below could run against a living document.
    opened->document.controller.reset();
    ASSERT_TRUE(weak.expired());

    EXPECT_EQ(view.GetEngineDocument(), nullptr);
    EXPECT_EQ(view.GetDocument(), nullptr);
    EXPECT_EQ(view.GetPageCount(), 0);
    // The calls that follow each ask for something visible, such as another page or zoom. An
    // unchanged layout count and a current page still at 2 show that they did nothing.
    const int layouts = view.navigationUpdates;
    view.Refresh();
    view.GoToPage(3);
    view.GoToPageLabel(u"3");
    view.ScrollToPagePoint(0, Math::Point(0, 0), false);
    view.GoToDestination(Core::CPDF_Destination(2, 0.0f, 0.0f, 3.0f));
    view.ReleaseHiddenPages();
    EXPECT_EQ(view.navigationUpdates, layouts);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    // The label starts with text, so an empty result shows that the method cleared it and did not
    // merely leave it alone.
    std::u16string label = u"x";
    view.GetPageLabel(label, 1);
    EXPECT_TRUE(label.empty());
    // Both values start out wrong, so 100 and 0 prove that ComputeZoom writes its defaults even
    // when there is no document.
    float zoom = 0;
    uint16_t rotation = 7;
    view.GetPageManager().ComputeZoom(zoom, rotation);
    EXPECT_EQ(zoom, 100.0f);
    EXPECT_EQ(rotation, 0);
}

TEST(ViewDocument, LayingOutMarksTheShownPagesVisibleAndReleasesTheOthers) {
    Opened opened(MakePdf("fourteen", Letters(14)));
    Core::Document& document = *opened.document.document;
    // Each page is loaded up front; otherwise a page that was never parsed would look like one
    // that had been released.
    for (int32_t i = 0; i < 14; ++i) {
        document.GetPageRepository().Find(i)->Load();
    }
    opened.view.GoToPage(5);
    for (int32_t i = 0; i < 14; ++i) {
        Core::Page* page = document.GetPageRepository().Find(i);
        // At 100 percent a page is 1056 pixels high and taller than the client, so page 5, at
        // index 4, is the one page shown.
        EXPECT_EQ(page->IsVisible(), i == 4) << i;
        // Only the shown page keeps its parsed content.
        EXPECT_EQ(page->IsLoaded(), i == 4) << i;
    }
    // At 25 percent a page is 264 pixels high, so two pages and the start of a third fit below
    // each other; index 6 becomes visible without any further navigation.
    opened.view.SetZoom(25);
    EXPECT_TRUE(document.GetPageRepository().Find(4)->IsVisible());
    EXPECT_TRUE(document.GetPageRepository().Find(6)->IsVisible());
}

TEST(ViewSubset, OnlyTheSubsetLayoutKeepsPagesCountedFromOneWithTheEndMarked) {
    OpenDocument document(ThreeLetters());
    FakeView continuous(document.controller);
    // The view has another layout than the subset one, so the list is dropped and the count stays
    // 0.
    continuous.SetPageSubset({3, 1});
    EXPECT_EQ(continuous.GetPageSubsetCount(), 0);

    FakeView subset(document.controller, 0, 5);
    subset.SetPageSubset({3, 1});
    EXPECT_EQ(subset.GetPageSubsetCount(), 2);
    // Positions count from 1 and the order given is kept; the position just after the last answers
    // -1 as the end mark.
    EXPECT_EQ(subset.GetSubsetPage(1), 3);
    EXPECT_EQ(subset.GetSubsetPage(2), 1);
    EXPECT_EQ(subset.GetSubsetPage(3), -1);
    // The current page is put at position 2, which does not exist in the next subset of one page.
    // Setting a subset has to bring it back to 1.
    subset.SetCurrentPage(2);
    subset.SetPageSubset({2});
    EXPECT_EQ(subset.GetCurrentPage(), 1);
}

}  // namespace
