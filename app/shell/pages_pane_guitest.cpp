// The pages pane in the real main frame, as a user meets it: View > Navigation > Pages shows a
// thumbnail per page with its label under it, each thumbnail compared with pdftoppm's drawing
// of its page at that size; clicks on a thumbnail or beside a label take the editor there;
// Ctrl with the wheel scales the cells; a page still loading shows once it has loaded. And a
// stored page-flip layout opens a document as an open book.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/registry/registry.h"
#include "app/actions/action_helpers.h"
#include "app/actions/action_registry.h"
#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/document_controller/pane_views.h"
#include "app/gui_test_support/gui_driver.h"
#include "app/layout/flipper.h"
#include "app/layout/flipper_view.h"
#include "app/panes/pane_manager.h"
#include "app/ribbon/ribbon_builder.h"
#include "app/shell/application.h"
#include "app/shell/frame_document_test.h"
#include "app/shell/main_frame.h"
#include "app/shell/ribbon_mouse_driver.h"
#include "app/shell_constants/shell_settings_names.h"
#include "app/view/background_pictures.h"
#include "app/view/document_view.h"
#include "app/view/view_test_support.h"
#include "base/access_gate.h"
#include "base/test_scratch_folder.h"
#include "engine/pdf_core.h"
#include "pdf_document/page.h"
#include "platform/shell_folders/shell_folders.h"
#include "tests/codecs/tool_runner.h"
#include "tests/gui/page_screenshot.h"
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
    // the frame around what the spread shows.
    bool Shows(DocumentView& view, const fs::path& file, const std::vector<int>& pages) {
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
        GuiTest::Pump(300ms);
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

    int shots_ = 0;
};

TEST_F(PagesPane, EveryPageShowsAsItsLabelledThumbnailAndAClickTakesTheEditorThere) {
    const fs::path file = Mixed();
    DocumentView* view = OpenFile(file);
    ASSERT_NE(view, nullptr);
    PagesPreview* preview = OpenPagesPane();
    ASSERT_NE(preview, nullptr);
    // Three columns of 160-pixel cells.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return AllPictured(*preview); }, 20s));
    // The last thumbnail taken from the queue is drawn and its repaint handled.
    GuiTest::Pump(800ms);
    const PageScreenshot::Picture shot = Shot(*preview);
    ASSERT_GT(shot.width, 0);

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
    GuiTest::Pump(500ms);
    EXPECT_EQ(preview->GetZoom(), 400.0f);
    preview->SetZoom(52.0f);
    notches(2, false);
    GuiTest::Pump(500ms);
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
    GuiTest::Pump(500ms);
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
    // The last thumbnail taken from the queue is drawn and its repaint handled.
    GuiTest::Pump(800ms);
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
    // Page 1 alone, in the right half.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {1}); }, 30s));
    const int middle = view->wxWindow::GetClientSize().GetWidth() / 2;
    EXPECT_GE(view->GetPageManager().GetPageViews().front()->PageRectangle().left, middle - 1);
    // The next page command turns the sheet: pages 2 and 3, one on each side of the spine.
    ActionRegistry::Instance().ExecuteAction(2312);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shows(*view, file, {2, 3}); }, 30s));
    EXPECT_EQ(view->GetCurrentPage(), 2);
    const PageViewList& views = view->GetPageManager().GetPageViews();
    EXPECT_LE(views.front()->PageRectangle().right, middle + 1);
    EXPECT_GE(views.back()->PageRectangle().left, middle - 1);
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
        // The corner follows the pointer by halves at each tick.
        GuiTest::Pump(1500ms);
        GuiTest::Drive([&] { GuiTest::Xdotool({"mouseup", "1"}); });
    };
    // Let go on its own side, the sheet falls back.
    drag(1.6f * w);
    GuiTest::Pump(2s);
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

}  // namespace
