// The pages pane in the real main frame, as a user meets it: View > Navigation > Pages shows a
// thumbnail per page with its label under it, each thumbnail compared with pdftoppm's drawing
// of its page at that size; clicks on a thumbnail or beside a label take the editor there;
// Ctrl with the wheel scales the cells; a page still loading shows once it has loaded. And a
// stored page-flip layout opens a document as an open book.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/comments_list_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/links_view.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/constants/shell_settings_names.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/background_pictures.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/flipper.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/layout/navigator.h"
#include "app/view/layout/zoomer.h"
#include "common/registry/registry.h"
#include "engine/base/runtime/access_gate.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/shell_folders/shell_folders.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using ViewTesting::PageSpec;

constexpr uint32_t kViewTab = 2211;
constexpr uint32_t kPagesCommand = 2598;
constexpr uint32_t kThreeDView = 2320;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Pages of the sizes, each with its own pattern of filled boxes (a bar whose height grows with
// the page number and a grey box), so that a picture of the wrong page, or of none, differs
// from pdftoppm's; PostScript put before the pages (pdfmarks). Made once per name.
fs::path Boxes(const std::string& name, const std::vector<PageSpec>& pages,
               const std::string& prologue = "") {
    const ScratchFolder& folder = ViewTesting::FixtureFolder();
    const fs::path pdf = folder / (name + ".pdf");
    if (fs::exists(pdf))
        return pdf;
    std::string ps = "%!PS\n" + prologue + "\n";
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string w = ViewTesting::Number(pages[i].width);
        const std::string h = ViewTesting::Number(pages[i].height);
        ps += "<< /PageSize [" + w + " " + h + "] >> setpagedevice\n" + "0 setgray " + w +
              " 0.1 mul " + h + " 0.1 mul " + w + " 0.3 mul " + h + " " +
              std::to_string(0.08 * static_cast<double>(i % 10 + 1)) + " mul rectfill\n" +
              "0.5 setgray " + w + " 0.5 mul " + h + " 0.55 mul " + w + " 0.4 mul " + h +
              " 0.3 mul rectfill showpage\n";
    }
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        folder, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dAutoRotatePages=/None",
                 "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf.string(),
                 folder.Write(name + ".ps", ps).string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

// Twelve pages of three shapes, labelled i, ii, then A/1 ... A/10.
fs::path Mixed() {
    const PageSpec letter{612, 792};
    const PageSpec a4{595, 842};
    const PageSpec landscape{842, 595};
    return Boxes(
        "pane-mixed",
        {letter, a4, landscape, letter, a4, letter, landscape, a4, letter, letter, a4, landscape},
        "[{Catalog} <</PageLabels <</Nums [0 <</S /r>> 2 <</S /D /P (A/)>>]>> >> /PUT pdfmark");
}

// How much of the screen's rectangle differs from pdftoppm's drawing of the page at its size,
// from row `skip` of the page down: the best of the placements a pixel either way (the two
// renderers round a small page's edges apart).
double ShareOfPage(const ScratchFolder& scratch, const PageScreenshot::Picture& shot,
                   const fs::path& file, int page, const Math::Rectangle& rectangle, int skip) {
    const int left = Math::RoundToInt32(rectangle.left);
    const int top = Math::RoundToInt32(rectangle.top);
    const int width = Math::RoundToInt32(rectangle.right) - left;
    const int height = Math::RoundToInt32(rectangle.bottom) - top;
    const PageScreenshot::Picture reference =
        PageScreenshot::RenderPage(scratch, file, page, width, height);
    double best = 1.0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            PageScreenshot::PageArea area;
            area.left = left + dx;
            area.top = top + skip + dy;
            area.width = width - 1;
            area.visibleHeight = std::min(height - skip - 1, shot.height - area.top - 1);
            if (area.left < 0 || area.top < 0 || area.left + area.width >= shot.width)
                continue;
            best = std::min(best, PageScreenshot::DifferingShareAt(shot, area, reference, skip));
        }
    }
    return best;
}

// The stored layout is read on the program's road of opening a file.
class ProgramOpen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    static void TearDownTestSuite() { Core::PDFCore::Shutdown(); }
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 760));
        GetMainFrame()->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    DocumentView* Open(const fs::path& file, const std::string& name) {
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return view;
    }

    // The view's client on the screen, measured at each look: the frame may still be taking
    // its size when the document opens.
    PageScreenshot::Picture ShotOfView(DocumentView& view) {
        const wxSize client = view.wxWindow::GetClientSize();
        const wxPoint origin = view.ClientToScreen(wxPoint(0, 0));
        return PageScreenshot::CaptureScreenArea(scratch_, origin.x, origin.y, client.GetWidth(),
                                                 client.GetHeight(),
                                                 "book-" + std::to_string(++shots_) + ".png");
    }
    // Each page shown as pdftoppm draws it at its place (below the rulers), and the bottom of
    // the frame around what the spread shows; in the reader, once no sheet is on its way over
    // the spine (until it lies flat the reader's page is not yet the spread's).
    bool Shows(DocumentView& view, const fs::path& file, const std::vector<int>& pages) {
        if (view.GetFlipper() != nullptr && view.GetFlipper()->IsTurningPage())
            return false;
        const PageViewList& views = view.GetPageManager().GetPageViews();
        if (views.size() != pages.size())
            return false;
        const PageScreenshot::Picture shot = ShotOfView(view);
        size_t i = 0;
        for (const auto& pageView : views) {
            if (pageView->PageIndex() + 1 != pages[i++] ||
                ShareOfPage(scratch_, shot, file, pageView->PageIndex() + 1,
                            pageView->PageRectangle(), 40) >= PageScreenshot::kTolerance)
                return false;
        }
        const std::vector<PageScreenshot::PageArea> bottoms = PageScreenshot::FindPageBottoms(shot);
        const float left = views.front()->PageRectangle().left;
        const float right = views.back()->PageRectangle().right;
        return std::any_of(bottoms.begin(), bottoms.end(), [&](const auto& frame) {
            return std::abs(frame.left - left) <= 2 &&
                   std::abs(frame.left + frame.width - right) <= 2;
        });
    }
    // A button of the View tab, clicked with the mouse.
    bool ClickViewButton(uint32_t command) {
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, kViewTab);
        wxRibbonButtonBar* bar = nullptr;
        for (RibbonControl* control : RibbonBuilder::Instance().FindControls(command)) {
            if (auto* button = dynamic_cast<ButtonBarControl*>(control);
                button != nullptr && !control->inPopup && button->GetBar()->window != nullptr)
                bar = button->GetBar()->window;
        }
        if (bar == nullptr)
            return false;
        GuiTest::Settle();
        const wxRect rect = bar->GetItemRect(static_cast<int>(command));
        const wxPoint at = bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
        const bool before = ActionRegistry::Instance().GetAction(command)->IsChecked();
        GuiTest::Drive([&] { GuiTest::ClickAt(at.x, at.y); });
        return GuiTest::PumpUntil(
            [&] { return ActionRegistry::Instance().GetAction(command)->IsChecked() != before; },
            5s);
    }

    ScratchFolder scratch_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
    int shots_ = 0;
};

class PagesPane : public ShellTesting::FrameDocumentTest {
protected:
    // The engine's colour set-up, which rendering needs, as the program makes it.
    static void SetUpTestSuite() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    static void TearDownTestSuite() { Core::PDFCore::Shutdown(); }
    void SetUp() override {
        ShowFrame();
        // The pictures under the pages lie beside the program, not beside the tests: the labels
        // are read against them.
        const fs::path pictures = Platform::ProgramFile().parent_path().parent_path();
        if (auto picture = BackgroundPictures::LoadPng(pictures / BackgroundPictures::kPictureFile))
            BackgroundPictures::Picture() = std::move(picture);
        if (auto strip = BackgroundPictures::LoadPng(pictures / BackgroundPictures::kStripFile))
            BackgroundPictures::Strip() = std::move(strip);
    }
    void TearDown() override { CloseFrame(); }

    DocumentView* OpenFile(const fs::path& file) {
        Open(file);
        return view_;
    }

    // View > Navigation > Pages with the mouse; the pane made wide enough for three columns.
    PagesPreview* OpenPagesPane() {
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, kViewTab);
        wxRibbonButtonBar* bar = nullptr;
        for (RibbonControl* control : RibbonBuilder::Instance().FindControls(kPagesCommand)) {
            if (auto* button = dynamic_cast<ButtonBarControl*>(control);
                button != nullptr && !control->inPopup && button->GetBar()->window != nullptr)
                bar = button->GetBar()->window;
        }
        EXPECT_NE(bar, nullptr);
        if (bar == nullptr)
            return nullptr;
        const wxRect rect = bar->GetItemRect(static_cast<int>(kPagesCommand));
        const wxPoint at = bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
        GuiTest::Drive([&] { GuiTest::ClickAt(at.x, at.y); });
        wxWindow* pane = PaneManager::Instance().GetPaneWindow(PaneManager::kPagePreview);
        EXPECT_TRUE(GuiTest::PumpUntil(
            [&] { return PaneManager::Instance().IsPaneVisible(PaneManager::kPagePreview); }, 5s));
        if (pane == nullptr)
            return nullptr;
        wxAuiManager* manager = wxAuiManager::GetManager(pane);
        manager->GetPane(PaneManager::Instance().GetPaneFrame(PaneManager::kPagePreview))
            .MinSize(wxSize(520, 560))
            .BestSize(wxSize(520, 560));
        manager->Update();
        PagesPreview* preview = controller_->GetPagesPreview().get();
        GuiTest::PumpUntil(
            [&] {
                return preview->GetWindow() != nullptr && preview->GetWindow()->IsShownOnScreen() &&
                       preview->GetWindow()->GetClientSize().GetWidth() >= 500;
            },
            5s);
        return preview;
    }

    // What the pane shows, from the X server.
    // The pane painted anew, and the screen showing it.
    static void Repainted(PagesPreview& preview) {
        const uint64_t paints = preview.GetPaintCount();
        preview.Invalidate();
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return preview.GetPaintCount() > paints; }, 10s));
        GuiTest::Settle();
    }
    PageScreenshot::Picture Shot(PagesPreview& preview) {
        wxWindow* window = preview.GetWindow();
        const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
        const wxSize size = window->GetClientSize();
        return PageScreenshot::CaptureScreenArea(scratch_, origin.x, origin.y, size.GetWidth(),
                                                 size.GetHeight(),
                                                 "pane-" + std::to_string(++shots_) + ".png");
    }

    // Every laid-out page has its thumbnail drawn.
    static bool AllPictured(PagesPreview& preview) {
        Core::Document* document = preview.GetEngineDocument();
        for (const auto& pageView : preview.GetPageManager().GetPageViews()) {
            Core::Page* page = document->GetPageRepository().Find(pageView->PageIndex());
            if (page == nullptr || !page->GetThumbnailRaster().surface ||
                page->GetThumbnailRaster().zoom != preview.ThumbnailZoom(*pageView))
                return false;
        }
        return !preview.GetPageManager().IsEmpty() &&
               document->GetThumbRenderer().GetQueueSize() == 0;
    }

    // The file open with its pages pane, every thumbnail drawn, and the pane's picture on the
    // screen; null when the pane does not come.
    PagesPreview* ShownPane(const fs::path& file, PageScreenshot::Picture& shot) {
        if (OpenFile(file) == nullptr)
            return nullptr;
        PagesPreview* preview = OpenPagesPane();
        if (preview == nullptr)
            return nullptr;
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return AllPictured(*preview); }, 20s));
        // The last thumbnail taken from the queue is drawn.
        Repainted(*preview);
        shot = Shot(*preview);
        EXPECT_GT(shot.width, 0);
        return preview;
    }

    int shots_ = 0;
};

TEST_F(PagesPane, EveryPageShowsAsItsLabelledThumbnailAndAClickTakesTheEditorThere) {
    const fs::path file = Mixed();
    // Three columns of 160-pixel cells.
    PageScreenshot::Picture shot;
    PagesPreview* preview = ShownPane(file, shot);
    ASSERT_NE(preview, nullptr);
    ASSERT_GT(shot.width, 0);
    DocumentView* view = view_;

    const std::vector<std::u16string> labels = {u"i",   u"ii",  u"A/1", u"A/2",
                                                u"A/3", u"A/4", u"A/5", u"A/6"};
    const PageViewList views = preview->GetPageManager().GetPageViews();
    ASSERT_GE(views.size(), 6u);
    std::vector<PageScreenshot::PageArea> frames = PageScreenshot::FindPageAreas(shot);
    int compared = 0;
    for (const auto& pageView : views) {
        const int32_t index = pageView->PageIndex();
        SCOPED_TRACE("page " + std::to_string(index + 1));
        const Math::Rectangle& r = pageView->PageRectangle();
        const int left = Math::RoundToInt32(r.left);
        const int top = Math::RoundToInt32(r.top);
        const int width = Math::RoundToInt32(r.right) - left;
        const int height = Math::RoundToInt32(r.bottom) - top;
        if (top < 0 || top + height > shot.height)
            continue;
        // Its frame is on the screen where the layout put the page.
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& frame) {
            return std::abs(frame.left - left) <= 1 && std::abs(frame.top - top) <= 1;
        }));
        // The picture is the page as pdftoppm draws it at that size.
        EXPECT_LT(ShareOfPage(scratch_, shot, file, index + 1, r, 0), PageScreenshot::kTolerance);
        ++compared;
        // The label under it: its text, and dark text pixels inside its rectangle.
        if (static_cast<size_t>(index) < labels.size())
            EXPECT_EQ(preview->LabelText(*pageView), labels[static_cast<size_t>(index)]);
        const RECT label = preview->LabelRectangle(*pageView, *preview->GetSurface());
        int dark = 0;
        for (int y = std::max<int>(label.top, 0); y < std::min<int>(label.bottom, shot.height); ++y)
            for (int x = std::max<int>(label.left, 0); x < std::min<int>(label.right, shot.width);
                 ++x)
                dark += (shot.At(x, y) & 0xFF) < 100 ? 1 : 0;
        EXPECT_GT(dark, 3);
    }
    EXPECT_GE(compared, 6);
    // The landscape page 3 stands in the first row: its label on the line of page 1's.
    std::vector<std::shared_ptr<PageView>> list(views.begin(), views.end());
    EXPECT_EQ(preview->LabelRectangle(*list[2], *preview->GetSurface()).top,
              preview->LabelRectangle(*list[0], *preview->GetSurface()).top);

    // A click on a thumbnail, then one 5 pixels right of a label's text.
    const Math::Rectangle& fifth = list[4]->PageRectangle();
    wxPoint at = preview->GetWindow()->ClientToScreen(
        wxPoint(Math::RoundToInt32((fifth.left + fifth.right) / 2),
                Math::RoundToInt32((fifth.top + fifth.bottom) / 2)));
    GuiTest::Drive([&] { GuiTest::ClickAt(at.x, at.y); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view->GetCurrentPage() == 5; }, 5s));
    const RECT second = preview->LabelRectangle(*list[1], *preview->GetSurface());
    at = preview->GetWindow()->ClientToScreen(
        wxPoint(second.right + 5, (second.top + second.bottom) / 2));
    GuiTest::Drive([&] { GuiTest::ClickAt(at.x, at.y); });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view->GetCurrentPage() == 2; }, 5s));
}

// Each thumbnail of the pane against pdftoppm's page of the file, lying on its side where
// `turned` says so (a letter page then is 792 by 612).
void ExpectThumbnailsOf(const ScratchFolder& scratch, PagesPreview& preview,
                        const PageScreenshot::Picture& shot, const fs::path& file,
                        const std::vector<bool>& turned) {
    const PageViewList views = preview.GetPageManager().GetPageViews();
    ASSERT_EQ(views.size(), turned.size());
    for (const auto& pageView : views) {
        const int32_t index = pageView->PageIndex();
        SCOPED_TRACE("page " + std::to_string(index + 1));
        const Math::Rectangle& r = pageView->PageRectangle();
        const double ratio = (r.right - r.left) / (r.bottom - r.top);
        EXPECT_NEAR(ratio, turned[static_cast<size_t>(index)] ? 792.0 / 612.0 : 612.0 / 792.0,
                    0.03);
        EXPECT_LT(ShareOfPage(scratch, shot, file, index + 1, r, 0), PageScreenshot::kTolerance);
    }
}

// Letter pages, the second turned a quarter (/Rotate 90) and the third three quarters, by qpdf.
fs::path TurnedByQpdf(const ScratchFolder& scratch, const fs::path& upright) {
    const fs::path file = scratch / "pane-turned.pdf";
    const CodecInterop::ToolResult turned = CodecInterop::RunTool(
        scratch,
        {"qpdf", upright.string(), "--rotate=+90:2", "--rotate=+270:3", "--", file.string()});
    EXPECT_EQ(turned.exitCode, 0) << turned.err;
    return file;
}

TEST_F(PagesPane, ATurnedPageShowsTurnedWithItsProportionsAsPdftoppmDrawsIt) {
    const fs::path upright = Boxes("pane-upright", {{612, 792}, {612, 792}, {612, 792}});
    const fs::path file = TurnedByQpdf(scratch_, upright);
    PageScreenshot::Picture shot;
    PagesPreview* preview = ShownPane(file, shot);
    ASSERT_NE(preview, nullptr);
    ASSERT_GT(shot.width, 0);
    ExpectThumbnailsOf(scratch_, *preview, shot, file, {false, true, true});
}

// The pane kept the sizes it had read: a page turned by the Rotate command kept an upright
// thumbnail, into which the turned page was drawn off its raster, white.
TEST_F(PagesPane, PagesTurnedInTheEditorShowTurnedAndStandUpAgainOnUndo) {
    const fs::path upright = Boxes("pane-upright", {{612, 792}, {612, 792}, {612, 792}});
    const fs::path turned = TurnedByQpdf(scratch_, upright);
    PageScreenshot::Picture shot;
    PagesPreview* preview = ShownPane(upright, shot);
    ASSERT_NE(preview, nullptr);
    ExpectThumbnailsOf(scratch_, *preview, shot, upright, {false, false, false});
    const auto pictured = [&] {
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return AllPictured(*preview); }, 20s));
        Repainted(*preview);
        return Shot(*preview);
    };

    const int linksFilled = controller_->GetLinksView()->GetRefreshCount();
    const int commentsFilled = controller_->GetCommentsListView()->GetRefreshCount();
    ASSERT_TRUE(view_->RotatePages({1}, 90));
    ASSERT_TRUE(view_->RotatePages({2}, 270));
    // Turning pages changes no list of the panes.
    EXPECT_EQ(controller_->GetLinksView()->GetRefreshCount(), linksFilled);
    EXPECT_EQ(controller_->GetCommentsListView()->GetRefreshCount(), commentsFilled);
    shot = pictured();
    ExpectThumbnailsOf(scratch_, *preview, shot, turned, {false, true, true});

    view_->Undo();
    view_->Undo();
    shot = pictured();
    ExpectThumbnailsOf(scratch_, *preview, shot, upright, {false, false, false});
}

TEST_F(PagesPane, CtrlWithTheWheelGrowsTheCellsTwoPercentANotchBetweenFiftyAndFourHundred) {
    DocumentView* view = OpenFile(Mixed());
    ASSERT_NE(view, nullptr);
    PagesPreview* preview = OpenPagesPane();
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->GetPageManager().IsEmpty());
    const float before = preview->GetPageManager().GetPageViews().front()->PageRectangle().Width();
    const wxPoint at = preview->GetWindow()->ClientToScreen(wxPoint(100, 100));
    auto notches = [&](int count, bool up) {
        GuiTest::Drive([&] {
            GuiTest::MoveMouse(at.x, at.y);
            GuiTest::Xdotool({"keydown", "ctrl"});
            for (int i = 0; i < count; ++i)
                GuiTest::Xdotool({"click", up ? "4" : "5"});
            GuiTest::Xdotool({"keyup", "ctrl"});
        });
    };
    notches(1, true);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return preview->GetZoom() == 102.0f; }, 5s));
    // Cells of 163 pixels: the page area 139 wide instead of 136.
    const float after = preview->GetPageManager().GetPageViews().front()->PageRectangle().Width();
    EXPECT_NEAR(after / before, 139.0f / 136.0f, 1e-3);
    preview->SetZoom(398.0f);
    notches(2, true);
    EXPECT_TRUE(GuiTest::PumpUntilEqual([&] { return preview->GetZoom(); }, 400.0f));
    GuiTest::Settle();
    EXPECT_EQ(preview->GetZoom(), 400.0f);
    preview->SetZoom(52.0f);
    notches(2, false);
    EXPECT_TRUE(GuiTest::PumpUntilEqual([&] { return preview->GetZoom(); }, 50.0f));
    GuiTest::Settle();
    EXPECT_EQ(preview->GetZoom(), 50.0f);
    // Without Ctrl the wheel moves down by a client height at a time.
    preview->SetZoom(100.0f);
    GuiTest::Drive([&] {
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::Xdotool({"click", "5"});
    });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return preview->GetVerticalPosition() > 0; }, 5s));
}

TEST_F(PagesPane, APageStillLoadingIsLeftOutAndShowsOnceLoaded) {
    DocumentView* view = OpenFile(Mixed());
    ASSERT_NE(view, nullptr);
    Core::Document& document = *controller_->GetDocument();
    // The loader cannot read the file while the test holds it: pages not loaded yet stay so.
    document.GetFileLock().Enter();
    PagesPreview* preview = OpenPagesPane();
    if (preview == nullptr) {
        document.GetFileLock().Leave();
        FAIL();
    }
    // Drawn with what the loader could give: the loaded pages, the others left out.
    Repainted(*preview);
    std::vector<int32_t> waiting;
    for (const auto& pageView : preview->GetPageManager().GetPageViews()) {
        const Core::Page* page = document.GetPageRepository().Find(pageView->PageIndex());
        if (page != nullptr && page->GetLoadState() != Core::Page::Loaded)
            waiting.push_back(pageView->PageIndex());
    }
    const size_t laidOut = preview->GetPageManager().PageViewCount();
    const size_t framesWhileHeld = PageScreenshot::FindPageAreas(Shot(*preview)).size();
    document.GetFileLock().Leave();
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(framesWhileHeld, laidOut - waiting.size());
    // The loader's notice repaints the pane: every page then has its frame and picture.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return AllPictured(*preview); }, 20s));
    // The last thumbnail taken from the queue is drawn.
    Repainted(*preview);
    EXPECT_EQ(PageScreenshot::FindPageAreas(Shot(*preview)).size(), laidOut);
}

TEST_F(ProgramOpen, AStoredPageFlipLayoutOpensADocumentInTheReader) {
    Registry::CreateKey(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey);
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                                     ShellConstants::kViewLayoutValue, 4));
    const fs::path file = Boxes("book-five", ViewTesting::Letters(5));
    DocumentView* view = Open(file, "b.pdf");
    Registry::WriteDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                         ShellConstants::kViewLayoutValue, 1);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetViewType(), 4);
    EXPECT_NE(view->GetFlipper(), nullptr);
    // The frame may still be taking its size when the document opens: the spine is the middle
    // of the client as it is at each look.
    const auto middle = [&] { return view->wxWindow::GetClientSize().GetWidth() / 2; };
    const PageViewList& views = view->GetPageManager().GetPageViews();
    const auto edges = [&] {
        return views.empty() ? std::string("no page laid out")
                             : "pages from " + std::to_string(views.front()->PageRectangle().left) +
                                   " to " + std::to_string(views.back()->PageRectangle().right) +
                                   ", the middle at " + std::to_string(middle());
    };
    // Page 1 alone, in the right half.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return Shows(*view, file, {1}) && views.front()->PageRectangle().left >= middle() - 1;
        },
        30s))
        << edges();
    // The next page command turns the sheet: pages 2 and 3, one on each side of the spine.
    ActionRegistry::Instance().ExecuteAction(2312);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return Shows(*view, file, {2, 3}) &&
                   views.front()->PageRectangle().right <= middle() + 1 &&
                   views.back()->PageRectangle().left >= middle() - 1;
        },
        30s))
        << edges();
    EXPECT_EQ(view->GetCurrentPage(), 2);
}

TEST_F(ProgramOpen, TheThreeDViewButtonShowsTheBookWhoseCornersTurnAndGivesTheLayoutBack) {
    const fs::path file = Boxes("book-turns", ViewTesting::Letters(5));
    DocumentView* view = Open(file, "t.pdf");
    ASSERT_NE(view, nullptr);
    view->SetViewType(1);
    view->GoToPage(1);
    ASSERT_TRUE(ClickViewButton(kThreeDView));
    ASSERT_NE(view->GetFlipper(), nullptr);
    EXPECT_EQ(view->GetViewType(), 4);
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(kThreeDView)->IsChecked());
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {1}); }, 30s));

    // The bottom right corner dragged across the spine.
    Flipper& spread = view->GetFlipper()->GetFlipper();
    const float s = spread.GetFit() / 100;
    auto screen = [&](float x, float y) {
        return view->ClientToScreen(wxPoint(static_cast<int>(spread.GetX0() + x * s),
                                            static_cast<int>(spread.GetY0() + y * s)));
    };
    const float w = spread.GetWidth();
    const float h = spread.GetHeight();
    auto drag = [&](float toX) {
        const wxPoint from = screen(2 * w - 12, h - 12);
        const wxPoint to = screen(toX, h - 40);
        GuiTest::Drive([&] {
            GuiTest::MoveMouse(from.x, from.y);
            GuiTest::Xdotool({"mousedown", "1"});
            for (int step = 1; step <= 8; ++step)
                GuiTest::MoveMouse(from.x + (to.x - from.x) * step / 8,
                                   from.y + (to.y - from.y) * step / 8);
        });
        // The corner follows the pointer by halves at each tick, until it is there.
        GuiTest::Settle();
        FlipperView& flipping = *view->GetFlipper();
        GuiTest::PumpUntil([&] {
            const Math::Point& at = flipping.GetFlipper().GetCurrentPoint();
            const Math::Point& target = flipping.GetTarget();
            return std::hypot(at.x - target.x, at.y - target.y) <= 1.0f;
        });
        GuiTest::Drive([&] { GuiTest::Xdotool({"mouseup", "1"}); });
        GuiTest::Settle();
    };
    const auto settled = [&] {
        const int32_t mode = view->GetFlipper()->GetMode();
        return mode != FlipperView::kDrag && mode != FlipperView::kSettle;
    };
    // Let go on its own side, the sheet falls back.
    drag(1.6f * w);
    GuiTest::PumpUntil(settled);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {1}); }, 10s));
    EXPECT_EQ(view->GetCurrentPage(), 1);
    drag(0.4f * w);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {2, 3}); }, 30s));
    EXPECT_EQ(view->GetCurrentPage(), 2);

    // Next, then page 1 again in one sheet.
    ActionRegistry::Instance().ExecuteAction(2312);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {4, 5}); }, 30s));
    view->GoToPage(1);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {1}); }, 30s));
    ActionRegistry::Instance().ExecuteAction(2312);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {2, 3}); }, 30s));

    // Off again: the continuous layout at the reader's page.
    ASSERT_TRUE(ClickViewButton(kThreeDView));
    EXPECT_EQ(view->GetFlipper(), nullptr);
    EXPECT_EQ(view->GetViewType(), 1);
    EXPECT_EQ(view->GetCurrentPage(), 2);
    EXPECT_FALSE(ActionRegistry::Instance().GetAction(kThreeDView)->IsChecked());
}

// Pixels of the screen's square that are darker than paper: the shadows and the highlight of a
// lifted corner, none on a flat page whose corner is blank.
int DarkPixels(const PageScreenshot::Picture& shot, int left, int top, int side) {
    int dark = 0;
    for (int y = std::max(top, 0); y < std::min(top + side, shot.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + side, shot.width); ++x) {
            const uint32_t p = shot.At(x, y);
            if (std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) < 225)
                ++dark;
        }
    }
    return dark;
}

// Share of the client's pixels, outside the box, that differ by more than 32 in a channel from
// the page drawn whole with its top left corner at `pan`.
double ShareOffPage(const PageScreenshot::Picture& shot, const PageScreenshot::Picture& page,
                    const Math::Point& pan, const wxRect& box) {
    const int dx = Math::RoundToInt32(pan.x);
    const int dy = Math::RoundToInt32(pan.y);
    size_t differing = 0;
    size_t total = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (box.Contains(x, y))
                continue;
            ++total;
            const int px = x - dx;
            const int py = y - dy;
            if (px < 0 || py < 0 || px >= page.width || py >= page.height) {
                ++differing;
                continue;
            }
            const uint32_t a = shot.At(x, y);
            const uint32_t b = page.At(px, py);
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>(a >> shift & 0xFF) -
                             static_cast<int>(b >> shift & 0xFF)) > 32) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return total == 0 ? 1.0 : static_cast<double>(differing) / static_cast<double>(total);
}

// Share of the overview's thumbnail, at `left`, `top` on the shot, that differs from the page
// drawn at its size, leaving out two pixels about its outline and about the red frame's lines
// (the frame in thumbnail pixels).
double ShareOffThumbnail(const PageScreenshot::Picture& shot, const PageScreenshot::Picture& page,
                         int left, int top, const wxRect& frame) {
    auto nearLine = [](int v, int line) { return std::abs(v - line) <= 2; };
    size_t differing = 0;
    size_t total = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (nearLine(x, 0) || nearLine(y, 0) || nearLine(x, page.width - 1) ||
                nearLine(y, page.height - 1) || nearLine(x, frame.GetLeft()) ||
                nearLine(x, frame.GetRight()) || nearLine(y, frame.GetTop()) ||
                nearLine(y, frame.GetBottom()) || left + x >= shot.width || top + y >= shot.height)
                continue;
            ++total;
            const uint32_t a = shot.At(left + x, top + y);
            const uint32_t b = page.At(x, y);
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>(a >> shift & 0xFF) -
                             static_cast<int>(b >> shift & 0xFF)) > 32) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return total == 0 ? 1.0 : static_cast<double>(differing) / static_cast<double>(total);
}

TEST_F(ProgramOpen, ThePageOnesCornerCurlsByItselfAndFallsBackFlat) {
    const fs::path file = Boxes("book-turns", ViewTesting::Letters(5));
    DocumentView* view = Open(file, "h.pdf");
    ASSERT_NE(view, nullptr);
    view->SetViewType(1);
    view->GoToPage(1);
    ASSERT_TRUE(ClickViewButton(kThreeDView));
    ASSERT_NE(view->GetFlipper(), nullptr);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {1}); }, 30s));
    // The hint lifts the bottom right corner a tenth of the page's width up and in: the square
    // of that side at the corner of page 1, inside its edges.
    const Flipper& spread = view->GetFlipper()->GetFlipper();
    const int side = static_cast<int>(0.1f * spread.GetWidth() * spread.GetFit() / 100.0f);
    ASSERT_GT(side, 20);
    auto darkInCorner = [&] {
        const Math::Rectangle page = view->GetPageManager().GetPageViews().front()->PageRectangle();
        return DarkPixels(ShotOfView(*view), Math::RoundToInt32(page.right) - side - 2,
                          Math::RoundToInt32(page.bottom) - side - 2, side);
    };
    // Flat, between two hints, the corner is blank paper as pdftoppm draws it.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return darkInCorner() == 0; }, 20s));
    // After its pause the corner curls: its back with the highlight, the shadows under it.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return darkInCorner() > side * side / 20; }, 20s));
    EXPECT_EQ(view->GetFlipper()->GetMode(), FlipperView::kHint);
    // It falls back: page 1 alone again, its corner flat, and the page still the first.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return darkInCorner() == 0; }, 20s));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {1}); }, 20s));
    EXPECT_EQ(view->GetCurrentPage(), 1);
}

TEST_F(ProgramOpen, CtrlWheelPastTheFitShowsOnePageWithItsOverviewAndBothDragIt) {
    const fs::path file = Boxes("book-turns", ViewTesting::Letters(5));
    DocumentView* view = Open(file, "z.pdf");
    ASSERT_NE(view, nullptr);
    view->SetViewType(1);
    view->GoToPage(1);
    ASSERT_TRUE(ClickViewButton(kThreeDView));
    ASSERT_NE(view->GetFlipper(), nullptr);
    ActionRegistry::Instance().ExecuteAction(2312);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {2, 3}); }, 30s));
    FlipperView& reader = *view->GetFlipper();
    const Flipper& spread = reader.GetFlipper();
    const float fit = spread.GetFit();
    auto notch = [&](const wxPoint& at, bool in) {
        GuiTest::Drive([&] {
            GuiTest::MoveMouse(at.x, at.y);
            GuiTest::Xdotool({"keydown", "ctrl"});
            GuiTest::Xdotool({"click", in ? "4" : "5"});
            GuiTest::Xdotool({"keyup", "ctrl"});
        });
    };
    // One notch in, the pointer on the middle of page 3.
    const float s = fit / 100.0f;
    const wxPoint onPage3 = view->ClientToScreen(
        wxPoint(static_cast<int>(spread.GetX0() + 1.5f * spread.GetWidth() * s),
                static_cast<int>(spread.GetY0() + 0.5f * spread.GetHeight() * s)));
    notch(onPage3, true);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return reader.IsZoomed(); }, 30s));
    Zoomer& zoomer = *reader.GetZoomer();
    EXPECT_EQ(zoomer.GetPage(), 2);
    const wxSize client = view->wxWindow::GetClientSize();
    const float cw = static_cast<float>(client.GetWidth());
    const float ch = static_cast<float>(client.GetHeight());
    // A letter page (816 x 1056 pixels at 100 %) at least as large as the client both ways.
    const float pw = 612.0f * 4.0f / 3.0f;
    const float ph = 792.0f * 4.0f / 3.0f;
    const float z = std::max(cw / pw, ch / ph);
    EXPECT_NEAR(zoomer.GetZoom(), 100.0f * z, 0.01f);
    EXPECT_GT(zoomer.GetZoom(), fit);
    const float pageHeight = ph * z;
    const PageScreenshot::Picture page = PageScreenshot::RenderPage(
        scratch_, file, 3, Math::RoundToInt32(pw * z), Math::RoundToInt32(pageHeight));
    ASSERT_GT(page.width, 0);

    // The overview: a box of 250 x 250, 10 pixels in from the bottom right corner, holding the
    // page as pdftoppm draws it at the box's height, with a red frame in it.
    const Navigator* navigator = zoomer.GetNavigator();
    ASSERT_NE(navigator, nullptr);
    const wxRect box(static_cast<int>(cw) - 260, static_cast<int>(ch) - 260, 256, 256);
    const float ns = 250.0f / ph;
    const Math::Rectangle thumbnail((cw - 260.0f) + (250.0f - pw * ns) / 2.0f, ch - 260.0f,
                                    (cw - 260.0f) + (250.0f + pw * ns) / 2.0f, ch - 10.0f);
    EXPECT_NEAR(navigator->GetScale(), ns, 1e-4);
    const PageScreenshot::Picture small = PageScreenshot::RenderPage(
        scratch_, file, 3, static_cast<int>(pw * ns), static_cast<int>(ph * ns));
    ASSERT_GT(small.width, 0);
    double offPage = 1.0;
    double offThumbnail = 1.0;
    int red = 0;
    auto showsAt = [&](const Math::Point& pan) {
        const PageScreenshot::Picture shot = ShotOfView(*view);
        offPage = ShareOffPage(shot, page, pan, box);
        const Math::Rectangle& units = navigator->GetFrame();
        const wxRect frame(Math::RoundToInt32(units.left * ns), Math::RoundToInt32(units.top * ns),
                           Math::RoundToInt32(units.Width() * ns),
                           Math::RoundToInt32(units.Height() * ns));
        offThumbnail = ShareOffThumbnail(shot, small, static_cast<int>(thumbnail.left),
                                         static_cast<int>(thumbnail.top), frame);
        red = 0;
        for (int y = box.GetTop(); y < box.GetBottom(); ++y) {
            for (int x = box.GetLeft(); x < box.GetRight(); ++x) {
                const uint32_t p = shot.At(x, y);
                red += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 150 && (p & 0xFF) < 150;
            }
        }
        return offPage < PageScreenshot::kTolerance && offThumbnail < PageScreenshot::kTolerance &&
               red > 100;
    };
    // The overview's thumbnail comes from the renderer: a move of the pointer repaints.
    int wiggle = 0;
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            if (showsAt(zoomer.GetPan()))
                return true;
            GuiTest::Drive([&] { GuiTest::MoveMouse(onPage3.x + (++wiggle % 2), onPage3.y); });
            return false;
        },
        30s))
        << "pan " << zoomer.GetPan().x << ", " << zoomer.GetPan().y << ": page " << offPage
        << ", overview " << offThumbnail << ", red " << red;

    // Dragging the page down and right stops at its top left corner.
    auto drag = [&](const wxPoint& from, const wxPoint& to) {
        GuiTest::Drive([&] {
            GuiTest::MoveMouse(from.x, from.y);
            GuiTest::Xdotool({"mousedown", "1"});
            for (int step = 1; step <= 10; ++step)
                GuiTest::MoveMouse(from.x + (to.x - from.x) * step / 10,
                                   from.y + (to.y - from.y) * step / 10);
            GuiTest::Xdotool({"mouseup", "1"});
        });
        GuiTest::Settle();
    };
    const int top = 60;
    const int bottom = static_cast<int>(ch) - 60;
    for (int i = 0; i < 4; ++i)
        drag(view->ClientToScreen(wxPoint(100, top)), view->ClientToScreen(wxPoint(400, bottom)));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return zoomer.GetPan().x == 0.0f && zoomer.GetPan().y == 0.0f; }, 20s))
        << zoomer.GetPan().x << ", " << zoomer.GetPan().y;
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return showsAt(Math::Point(0.0f, 0.0f)); }, 30s));
    // Up and left as far as it goes: the page's bottom on the client's.
    for (int i = 0; i < 4; ++i)
        drag(view->ClientToScreen(wxPoint(400, bottom)), view->ClientToScreen(wxPoint(100, top)));
    const Math::Point last(cw - pw * z, ch - pageHeight);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return std::abs(zoomer.GetPan().x - last.x) < 0.5f &&
                   std::abs(zoomer.GetPan().y - last.y) < 0.5f;
        },
        5s));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return showsAt(last); }, 30s));

    // The red frame, dragged 40 pixels up in the box, brings the page down by 40 of the box's
    // pixels at the page's zoom.
    const Math::Rectangle& frame = navigator->GetFrame();
    const wxPoint grab(static_cast<int>(thumbnail.left + (frame.left + frame.right) / 2.0f * ns),
                       static_cast<int>(thumbnail.top + (frame.top + frame.bottom) / 2.0f * ns));
    drag(view->ClientToScreen(grab), view->ClientToScreen(grab - wxPoint(0, 40)));
    const Math::Point moved(last.x, last.y + 40.0f / ns * z);
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return std::abs(zoomer.GetPan().y - moved.y) < 1.0f; }, 20s))
        << zoomer.GetPan().y << " for " << moved.y;
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return showsAt(zoomer.GetPan()); }, 30s));

    // One notch out gives back the spread of pages 2 and 3.
    notch(onPage3, false);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !reader.IsZoomed(); }, 30s));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {2, 3}); }, 30s));
    EXPECT_EQ(view->GetCurrentPage(), 2);
}

}  // namespace
