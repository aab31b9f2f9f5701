// The Comment and Tools commands on a real display with a document in the frame: highlight
// colours with and without selected text, the tool buttons, hiding comments (the view compared
// with pdftoppm's page of the file without them), snapshot, page-flip, a file that refuses
// annotations, and the stamp tool's gallery. Saved files are read back with pdfcore.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/gallery.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/annotations/gui_stamp_annotation.h"
#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/custom_stamp_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/color_popup_window.h"
#include "app/ribbon/bar/color_selector.h"
#include "app/ribbon/bar/gallery_item_stamps.h"
#include "app/ribbon/bar/gallery_popup.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_panes.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "engine/document/model/caret.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "engine/forms/annotation_pictures.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/page_screenshot.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;
using ShellTesting::ActionOf;
using ShellTesting::Pdfcore;
using ShellTesting::RibbonButton;

// The share of the reference's pixels that differ by more than 32 in a channel from the picture
// of the item at the place given.
double PreviewDiffers(const wxImage& item, const PageScreenshot::Picture& reference, int left,
                      int top) {
    if (reference.width == 0 || left < 0 || top < 0 || left + reference.width > item.GetWidth() ||
        top + reference.height > item.GetHeight())
        return 1.0;
    size_t differing = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const uint32_t b = reference.At(x, y);
            const int channels[3] = {item.GetRed(left + x, top + y),
                                     item.GetGreen(left + x, top + y),
                                     item.GetBlue(left + x, top + y)};
            for (int c = 0; c < 3; ++c) {
                if (std::abs(channels[c] - static_cast<int>(b >> (16 - 8 * c) & 0xFF)) > 32) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return static_cast<double>(differing) /
           (static_cast<double>(reference.width) * reference.height);
}

// The numbers of the first "quads=" of pdfcore's annotation listing.
std::vector<double> FirstQuads(const std::string& annots) {
    std::vector<double> q;
    const size_t quads = annots.find("quads=");
    if (quads == std::string::npos)
        return q;
    std::string rest = annots.substr(quads + 6);
    rest = rest.substr(0, rest.find_first_of(" \n"));
    for (size_t start = 0; start < rest.size();) {
        size_t comma = rest.find(',', start);
        if (comma == std::string::npos)
            comma = rest.size();
        q.push_back(std::stod(rest.substr(start, comma - start)));
        start = comma + 1;
    }
    return q;
}

class CommentCommands : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override {
        PDFDocument::Services services;
        services.askPassword = [](const std::u16string&) -> std::optional<std::u16string> {
            return u"u";
        };
        PDFDocument::SetServices(std::move(services));
        ShowFrame();
        const std::string ps =
            "%!PS\n<< /PageSize [612 792] >> setpagedevice /Helvetica findfont 24 scalefont "
            "setfont 72 700 moveto (Hello brave world) show showpage\n";
        original_ = scratch_ / "words.pdf";
        const CodecInterop::ToolResult gs = RunTool(
            scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                       "-sOutputFile=" + original_.string(), scratch_.Write("w.ps", ps).string()});
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
    }
    void TearDown() override {
        RibbonBuilder::SetMenuChooser(nullptr);
        DocumentPermissions::SetReporter(nullptr);
        PDFDocument::SetServices({});
        CloseFrame();
    }
    fs::path Copy(const fs::path& from, const std::string& name) {
        const fs::path to = scratch_ / name;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to;
    }
    // Drops down the highlight button and clicks the grid's cell of the colour reference.
    void ChooseHighlightColour(uint32_t reference) {
        Click(ButtonPoint(2336, true));
        ColorPopupWindow* popup = RibbonBuilder::Instance().GetColorPopup(*RibbonButton(2336));
        ASSERT_NE(popup, nullptr);
        GuiTest::PumpUntil([&] { return popup->IsShown(); }, 5s);
        GuiTest::Settle();
        int cell = -1;
        for (int i = 0; i < 100 && cell < 0; ++i) {
            if (ColorSelector::CellColor(i) == reference)
                cell = i;
        }
        ASSERT_GE(cell, 0);
        const wxRect rect = ColorSelector::CellRect(cell);
        Click(popup->Selector()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
    }
    // The share of the page on the screen that differs from pdftoppm's page of the file.
    double ShownPageDiffersFrom(const fs::path& pdf, const std::string& name) {
        ViewTesting::ShownPagesDrawn(*view_, *document_);
        std::shared_ptr<PageView> shown = view_->GetPageManager().FirstPageView();
        EXPECT_TRUE(shown);
        if (!shown)
            return 1.0;
        const wxRect client = view_->GetScreenRect();
        const PageScreenshot::Picture shot = PageScreenshot::CaptureScreenArea(
            scratch_, client.x, client.y, client.width, client.height, name);
        EXPECT_GT(shot.width, 0);
        const Math::Rectangle rect = shown->PageRectangle();
        const int pageTop = static_cast<int>(std::lround(std::min(rect.top, rect.bottom)));
        const int pageBottom = static_cast<int>(std::lround(std::max(rect.top, rect.bottom)));
        PageScreenshot::PageArea area;
        area.left = static_cast<int>(std::lround(rect.left));
        area.width = static_cast<int>(std::lround(rect.right - rect.left));
        area.top = std::max(pageTop, 40);
        area.visibleHeight = std::min(pageBottom, shot.height - 20) - area.top;
        EXPECT_GT(area.visibleHeight, 100);
        const int height = static_cast<int>(std::lround(area.width * 792.0 / 612.0));
        return PageScreenshot::DifferingShareAt(
            shot, area, PageScreenshot::RenderPage(scratch_, pdf, 1, area.width, height),
            area.top - pageTop);
    }

    // The screen pixel of a point of the first page.
    wxPoint PageToScreen(const Math::Point& pagePoint) {
        const std::shared_ptr<PageView> page = view_->GetPageManager().PageViewOfPage(0);
        EXPECT_TRUE(page);
        Math::Point client = pagePoint;
        if (page)
            view_->GetPageViewMatrix(*page).TransformPoint(client);
        return view_->ClientToScreen(wxPoint(static_cast<int>(std::lround(client.x)),
                                             static_cast<int>(std::lround(client.y))));
    }
    // The left button pressed at one point, moved through the middle and released at another
    // (still held when `release` is false).
    void DragOnScreen(const wxPoint& from, const wxPoint& to, bool release = true) {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::MoveMouse(from.x, from.y);
            // Past the double-click time of a click just before, so that this press is one.
            GuiTest::PastDoubleClickTime();
            GuiTest::Xdotool({"mousedown", "1"});
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse((from.x + to.x) / 2, (from.y + to.y) / 2);
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(to.x, to.y);
            GuiTest::SettleFromDriver();
            if (release)
                GuiTest::Xdotool({"mouseup", "1"});
        });
        GuiTest::Settle();
    }

    fs::path original_;
};

}  // namespace

TEST_F(CommentCommands, AHighlightColourHighlightsTheSelectionAtOnceOrArmsTheTool) {
    const fs::path work = Copy(original_, "work.pdf");
    Open(work);
    ClickTab(2209);
    FindWord("brave");
    const int32_t edits = document_->GetUndoHistory().GetPosition();
    // Red, as the colour grid names it (red in the lowest byte).
    ChooseHighlightColour(0x0000FF);
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits + 1);
    EXPECT_NE(view_->GetEditMode(), DocumentView::kHighlight);
    EXPECT_FALSE(ActionOf(2336)->IsChecked());
    const fs::path saved = scratch_ / "highlighted.pdf";
    ASSERT_TRUE(controller_->Save(saved, true));
    const std::string annots = Pdfcore(scratch_, {"annots", saved.string()});
    EXPECT_NE(annots.find("Highlight"), std::string::npos) << annots;
    EXPECT_NE(annots.find("c=1.0,0.0,0.0"), std::string::npos) << annots;
    // One quadrilateral over "brave": pdftotext's box of the word holds it (y from the top).
    const std::vector<double> q = FirstQuads(annots);
    ASSERT_EQ(q.size(), 8u) << annots;
    const std::string bbox = RunTool(scratch_, {"pdftotext", "-bbox", saved.string(), "-"}).out;
    const size_t word = bbox.find(">brave<");
    ASSERT_NE(word, std::string::npos) << bbox;
    const size_t tag = bbox.rfind("<word", word);
    double xMin = 0, xMax = 0;
    std::sscanf(bbox.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &xMin, &xMax);
    const double left = std::min({q[0], q[2], q[4], q[6]});
    const double right = std::max({q[0], q[2], q[4], q[6]});
    EXPECT_NEAR(left, xMin, 3.0);
    EXPECT_NEAR(right, xMax, 3.0);
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);

    // Without a selection the colour only arms the tool.
    document_->GetCaret().ResetSelection();
    ActionRegistry::Instance().UpdateAll();
    ChooseHighlightColour(0x00FFFF);
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits + 1);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kHighlight);
    EXPECT_TRUE(ActionOf(2336)->IsChecked());
    EXPECT_EQ(view_->GetHighlightColor(), 0x00FFFFu);
}

TEST_F(CommentCommands, TheToolButtonsArmToggleAndFollowTheLayout) {
    Open(original_);
    ClickTab(2209);
    // The link button toggles; the sticky note always arms.
    ClickButton(2378);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kLink);
    EXPECT_TRUE(ActionOf(2378)->IsChecked());
    ClickButton(2378);
    EXPECT_NE(view_->GetEditMode(), DocumentView::kLink);
    EXPECT_FALSE(ActionOf(2378)->IsChecked());
    // Leaving a tool returns to editing, whose commands stand on another tab.
    ClickTab(2209);
    for (int i = 0; i < 2; ++i) {
        ClickButton(2300);
        EXPECT_EQ(view_->GetEditMode(), DocumentView::kStickyNote) << i;
        EXPECT_TRUE(ActionOf(2300)->IsChecked());
    }
    EXPECT_FALSE(ActionOf(2378)->IsChecked());
    // Snapshot toggles between modes 1 and 3, whatever came before.
    ClickTab(2211);
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.ExecuteAction(2411);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kSnapshot);
    EXPECT_TRUE(ActionOf(2411)->IsChecked());
    registry.ExecuteAction(2411);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kEdit);
    EXPECT_FALSE(ActionOf(2411)->IsChecked());
    registry.ExecuteAction(2411);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kSnapshot);
    // The page-flip reader has no annotation tools.
    for (uint32_t tool : {2336u, 2300u, 2378u, 2417u, 2388u})
        EXPECT_TRUE(ActionOf(tool)->IsEnabled()) << tool;
    view_->SetViewType(4);
    registry.UpdateAll();
    for (uint32_t tool : {2336u, 2300u, 2378u, 2417u, 2388u})
        EXPECT_FALSE(ActionOf(tool)->IsEnabled()) << tool;
    EXPECT_TRUE(ActionOf(2577)->IsEnabled());
    view_->SetViewType(1);
    registry.UpdateAll();
    EXPECT_TRUE(ActionOf(2300)->IsEnabled());

    // Without a frame on the page there is nothing to link or to keep as header content.
    EXPECT_FALSE(ActionOf(2414)->IsEnabled());
    EXPECT_FALSE(ActionOf(2574)->IsEnabled());
    // The highlight takes a colour only: any other parameter changes nothing.
    const int32_t mode = view_->GetEditMode();
    const int32_t edits = document_->GetUndoHistory().GetPosition();
    registry.ExecuteActionWithParams(2336, Params<int>(0x0000FF));
    EXPECT_EQ(view_->GetEditMode(), mode);
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits);
    EXPECT_EQ(view_->GetHighlightColor(), 0x00FFFFu);
    // The pencil drops the selection and the frame as it arms.
    const uint64_t clearings = view_->GetSelectionClearings();
    registry.ExecuteAction(2388);
    EXPECT_EQ(view_->GetSelectionClearings(), clearings + 1);
}

TEST_F(CommentCommands, HiddenCommentsDisableTheToolsAndAreNotDrawn) {
    // A filled square comment over the words.
    const fs::path annotated = scratch_ / "annotated.pdf";
    Pdfcore(scratch_, {"annotate", original_.string(), annotated.string(), "1", "square",
                       "60,600,400,760", "--color", "FF0000"});
    Open(annotated);
    ClickTab(2209);
    const double shown = ShownPageDiffersFrom(original_, "shown.png");
    ClickButton(2577);
    EXPECT_TRUE(view_->AreCommentsHidden());
    EXPECT_TRUE(ActionOf(2577)->IsChecked());
    for (uint32_t id : {2336u, 2300u, 2378u, 2417u, 2388u, 2382u, 2383u})
        EXPECT_FALSE(ActionOf(id)->IsEnabled()) << id;
    // The pop-up and delete commands follow at their next refresh.
    ActionRegistry::Instance().UpdateAll();
    for (uint32_t id : {2424u, 2425u, 2582u, 2583u, 2549u, 2550u, 2551u, 2580u, 2581u, 2636u})
        EXPECT_FALSE(ActionOf(id)->IsEnabled()) << id;
    const double hidden = ShownPageDiffersFrom(original_, "hidden.png");
    EXPECT_LT(hidden, PageScreenshot::kTolerance);
    EXPECT_LT(hidden, shown);
    ClickButton(2577);
    EXPECT_FALSE(view_->AreCommentsHidden());
    EXPECT_TRUE(ActionOf(2300)->IsEnabled());
    // The tab order mode leaves the command disabled.
    view_->SetEditMode(DocumentView::kTabOrder);
    ActionRegistry::Instance().UpdateAction(2577);
    EXPECT_FALSE(ActionOf(2577)->IsEnabled());
}

TEST_F(CommentCommands, AFileRefusingAnnotationsShowsTheGuardsRefusal) {
    const fs::path locked = scratch_ / "locked.pdf";
    ASSERT_EQ(RunTool(scratch_, {"qpdf", "--encrypt", "u", "o", "256", "--annotate=n", "--",
                                 original_.string(), locked.string()})
                  .exitCode,
              0);
    static std::vector<uint32_t> refusals;
    refusals.clear();
    DocumentPermissions::SetReporter([](uint32_t text) {
        refusals.push_back(text);
        return false;
    });
    Open(locked);
    ClickTab(2209);
    ClickButton(2300);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], DocumentPermissions::RefusalText(16));
    EXPECT_NE(view_->GetEditMode(), DocumentView::kStickyNote);
    // The pencil needs the same right; links are changes of the page, which the file allows.
    ClickButton(2388);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[1], DocumentPermissions::RefusalText(25));
    ClickButton(2378);
    EXPECT_EQ(refusals.size(), 2u);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kLink);
}

TEST_F(CommentCommands, TheStampToolDropsTheGalleryWithPreviewsOfTheOpenDocument) {
    StampsGalleryManager& stamps = *frame_->GetGalleries().stamps;
    const GalleryItems& items = stamps.Items();
    ASSERT_EQ(items.Count(), 24u);
    // "Approved" (item 6): the background alone without a document; the standard stamp's
    // green ink inside the inset with one.
    const auto greenPixels = [&items] {
        const wxImage image = GalleryPopup::ItemBitmap(items, 6, 412).ConvertToImage();
        int inside = 0;
        int border = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                if (g > r + 20 && g > b + 5) {
                    const bool in = x >= 10 && y >= 10 && x < image.GetWidth() - 10 &&
                                    y < image.GetHeight() - 10;
                    ++(in ? inside : border);
                }
            }
        }
        return std::pair{inside, border};
    };
    EXPECT_EQ(greenPixels(), (std::pair{0, 0}));
    Open(original_);
    const auto [inside, border] = greenPixels();
    EXPECT_GT(inside, 50);
    EXPECT_EQ(border, 0);

    // Against poppler's drawing of the same standard stamp: a page of the stamp's box with the
    // stamp over all of it, drawn at the size the stamp takes in the item's inner 172 x 36.
    {
        const Math::Rectangle box = Core::GetStandardStampBox(0);
        const float width = box.right - box.left;
        const float height = std::abs(box.top - box.bottom);
        const fs::path page = scratch_ / "stamp-page.pdf";
        const fs::path stamped = scratch_ / "stamped.pdf";
        const std::string ps = "%!PS\n<< /PageSize [" + std::to_string(width) + " " +
                               std::to_string(height) + "] >> setpagedevice showpage\n";
        ASSERT_EQ(RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                     "-sDEVICE=pdfwrite", "-sOutputFile=" + page.string(),
                                     scratch_.Write("stamp.ps", ps).string()})
                      .exitCode,
                  0);
        Pdfcore(scratch_,
                {"annotate", page.string(), stamped.string(), "1", "stamp",
                 "0,0," + std::to_string(width) + "," + std::to_string(height), "Approved"});
        const float scale = std::min(172.0f / width, 36.0f / height);
        const int w = static_cast<int>(std::lround(width * scale));
        const int h = static_cast<int>(std::lround(height * scale));
        const PageScreenshot::Picture reference =
            PageScreenshot::RenderPage(scratch_, stamped, 1, w, h);
        const wxImage item = GalleryPopup::ItemBitmap(items, 6, 412).ConvertToImage();
        EXPECT_LT(PreviewDiffers(item, reference, 10 + (172 - w) / 2, 10 + (36 - h) / 2), 0.05);
    }

    // A custom stamp's item shows its first page fitted into the same inner rectangle: a page
    // of 200 x 100 points (266.67 x 133.33 pixels) at 27 %, 72 x 36 pixels from x = 60.
    {
        const std::string ps =
            "%!PS\n<< /PageSize [200 100] >> setpagedevice 0 0 1 setrgbcolor "
            "10 10 180 80 rectfill showpage\n";
        const fs::path file = Core::PDFCore::GetCustomStampsDirectory() / "Custom Stamp 1.pdf";
        ASSERT_EQ(RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                     "-sDEVICE=pdfwrite", "-sOutputFile=" + file.string(),
                                     scratch_.Write("custom.ps", ps).string()})
                      .exitCode,
                  0);
        StampsGalleryManager own;
        own.GetLoader().WaitUntilLoaded();
        ASSERT_EQ(own.Items().Count(), 25u);
        const PageScreenshot::Picture reference =
            PageScreenshot::RenderPage(scratch_, file, 1, 72, 36);
        const wxImage item = GalleryPopup::ItemBitmap(own.Items(), 4, 412).ConvertToImage();
        // The two renderers part along the rectangle's edges (a pixel's rounding at most);
        // an item without the page differs over the whole blue area.
        EXPECT_LT(PreviewDiffers(item, reference, 60, 10), 0.10);
        wxImage blank(item.GetWidth(), item.GetHeight());
        blank.SetRGB(wxRect(0, 0, blank.GetWidth(), blank.GetHeight()), 255, 255, 255);
        EXPECT_GT(PreviewDiffers(blank, reference, 60, 10), 0.5);
        fs::remove(file);
    }

    ClickTab(2209);
    Click(ButtonPoint(2417, true));
    GuiTest::PumpUntil([] { return RibbonBuilder::Instance().GetOpenGallery() != nullptr; }, 5s);
    GalleryPopup* popup = RibbonBuilder::Instance().GetOpenGallery();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GalleryId(), 2416u);
    EXPECT_EQ(popup->Gallery()->GetCount(), 24u);
    // Choosing "Void" makes it the current stamp and arms the stamp tool.
    popup->Choose(23);
    GuiTest::Settle();
    EXPECT_EQ(stamps.GetCurrentId(), 17);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kStamp);
    EXPECT_TRUE(ActionOf(2417)->IsChecked());
    // A saved stamp joins the open gallery when the frame redraws it, and its context menu's
    // Delete takes file and item away again.
    Click(ButtonPoint(2417, true));
    GuiTest::PumpUntil([] { return RibbonBuilder::Instance().GetOpenGallery() != nullptr; }, 5s);
    popup = RibbonBuilder::Instance().GetOpenGallery();
    ASSERT_NE(popup, nullptr);
    auto record = std::make_shared<StampInfoCustom>();
    record->name = u"Saved Here";
    auto stampDocument = std::make_shared<PDFDocument>();
    ASSERT_TRUE(stampDocument->Load(original_, Core::FileInfoDefaults{}));
    record->document = stampDocument;
    stamps.AddCustomStamp(record);
    ASSERT_EQ(items.Count(), 25u);
    EXPECT_EQ(items.At(4)->id, 18u);
    frame_->OnStampsGalleryRedraw();
    EXPECT_EQ(popup->Gallery()->GetCount(), 25u);
    const fs::path saved = Core::PDFCore::GetCustomStampsDirectory() / "Custom Stamp 1.pdf";
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(RibbonBuilder::Instance().CreateStampsContextMenu(4)->GetMenuItemCount(), 1u);
    EXPECT_EQ(RibbonBuilder::Instance().CreateStampsContextMenu(6)->GetMenuItemCount(), 0u);
    // The right button over the saved stamp opens its menu; Delete is its one entry, and the
    // test's menu chooses it.
    std::vector<wxString> entries;
    RibbonBuilder::SetMenuChooser([&entries](wxWindow&, wxMenu& menu) {
        for (const wxMenuItem* item : menu.GetMenuItems())
            entries.push_back(item->GetItemLabelText());
        return menu.GetMenuItemCount() == 1 ? menu.FindItemByPosition(0)->GetId() : wxID_NONE;
    });
    const wxRect area = popup->Gallery()->GetScreenRect();
    std::atomic<int> hovered{-1};
    wxRibbonGallery* gallery = popup->Gallery();
    gallery->Bind(wxEVT_RIBBONGALLERY_HOVER_CHANGED, [&hovered, gallery](wxRibbonGalleryEvent& e) {
        e.Skip();
        hovered = e.GetGalleryItem() == nullptr
                      ? -1
                      : static_cast<int>(reinterpret_cast<intptr_t>(
                            gallery->GetItemClientData(e.GetGalleryItem()))) -
                            1;
    });
    // The gallery shows two rows at a time: the stamp's row is scrolled into sight.
    gallery->EnsureVisible(gallery->GetItem(4));
    gallery->Refresh();
    GuiTest::Settle();
    bool over = false;
    GuiTest::Drive([&] {
        for (int y = area.y + 4; y < area.GetBottom() && !over; y += 8) {
            for (int x = area.x + 20; x < area.GetRight() && !over; x += 60) {
                GuiTest::MoveMouse(x, y);
                GuiTest::SettleFromDriver();
                over = hovered.load() == 4;
            }
        }
        if (over)
            GuiTest::Xdotool({"click", "3"});
    });
    ASSERT_TRUE(over);
    GuiTest::PumpUntil([&] { return !fs::exists(saved); }, 5s);
    RibbonBuilder::SetMenuChooser(nullptr);
    EXPECT_EQ(entries, (std::vector<wxString>{"Delete"}));
    EXPECT_EQ(RibbonBuilder::Instance().GetStampsContextItemId(), 18);
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(items.Count(), 24u);
    popup = RibbonBuilder::Instance().GetOpenGallery();
    if (popup != nullptr) {
        GuiTest::PumpUntil([&] { return popup->Gallery()->GetCount() == 24u; }, 5s);
        EXPECT_EQ(popup->Gallery()->GetCount(), 24u);
        popup->Dismiss();
    }
    GuiTest::Settle();

    // "Create Custom Stamp": its dialog opens; Cancel adds nothing.
    stamps.SetCurrentId(StampsGalleryManager::CreateCustomStampId);
    std::atomic<bool> opened{false};
    std::thread closer([&opened] {
        const std::string dialog = GuiTest::WaitForWindow("^Custom Stamp Dialog$", 15s);
        if (dialog.empty()) {
            GuiTest::EndAllModal();
            return;
        }
        opened = true;
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Escape");
    });
    ActionRegistry::Instance().ExecuteAction(2417);
    closer.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(stamps.GetCustomMap().size(), 0u);
    EXPECT_EQ(items.Count(), 24u);
}

namespace {

// The /Rect of every stamp of the saved file, as qpdf --json=2 reads it: left, bottom, right,
// top.
std::vector<std::array<double, 4>> SavedStampRects(const Core::Testing::ScratchFolder& scratch,
                                                   const fs::path& saved) {
    const CodecInterop::ToolResult json =
        RunTool(scratch, {"qpdf", "--json=2", "--json-key=qpdf", saved.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    std::vector<std::array<double, 4>> rects;
    const std::regex object(
        "\"obj:[0-9]+ 0 R\": \\{\\s*\"value\": \\{([^{}]*(\\{[^{}]*\\}[^{}]*)*)\\}");
    const std::regex rect(
        "\"/Rect\": \\[\\s*([-0-9.e]+),\\s*([-0-9.e]+),\\s*([-0-9.e]+),"
        "\\s*([-0-9.e]+)\\s*\\]");
    for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), object);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        std::smatch numbers;
        if (body.find("\"/Subtype\": \"/Stamp\"") == std::string::npos ||
            !std::regex_search(body, numbers, rect))
            continue;
        rects.push_back({std::stod(numbers[1]), std::stod(numbers[2]), std::stod(numbers[3]),
                         std::stod(numbers[4])});
    }
    return rects;
}

}  // namespace

TEST_F(CommentCommands, TheStampToolFillsADragAboveTwentyPointsElsePlacesTheStampsOwnSize) {
    const fs::path work = Copy(original_, "stamped.pdf");
    Open(work);
    StampsGalleryManager& stamps = *frame_->GetGalleries().stamps;
    view_->SetZoom(400.0f);
    view_->OnVScroll(6, 0);
    view_->OnHScroll(6, 0);
    ViewTesting::Redrawn(*view_);
    // The view shows the page's top-left corner.
    const std::shared_ptr<PageView> page = view_->GetPageManager().PageViewOfPage(0);
    ASSERT_TRUE(page);
    auto custom = std::make_shared<StampInfoCustom>();
    custom->name = u"Letter Page";
    auto customDocument = std::make_shared<PDFDocument>();
    ASSERT_TRUE(customDocument->Load(original_, Core::FileInfoDefaults{}));
    custom->document = customDocument;
    struct Case {
        const char* name;
        int32_t stamp;  // the gallery id; -2 for the custom stamp
        float width;    // the drag in page units; 0 for a click
        float height;
        double expectedWidth;  // the business stamps' sizes: Approved 182 x 52
        double expectedHeight;
    };
    const Case cases[] = {
        {"Approved 21 x 21", 0, 21.0f, 21.0f, 21.0, 21.0},
        {"Approved 20 x 30", 0, 20.0f, 30.0f, 182.0, 52.0},
        {"Approved click", 0, 0.0f, 0.0f, 182.0, 52.0},
        {"dynamic without a template", StampsGalleryManager::CreateDynamicStampId, 0.0f, 0.0f,
         300.0, 100.0},
        {"a page of a stamp file", -2, 10.0f, 10.0f, 612.0, 792.0},
    };
    size_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stamp == -2) {
            stamps.AddCustomStamp(custom);
            stamps.SetCurrentId(stamps.GetNextId() - 1);
        } else {
            stamps.SetCurrentId(c.stamp);
        }
        view_->SetEditMode(DocumentView::kStamp);
        const Math::Point start(30.0f, 780.0f);
        const Math::Point end(start.x + c.width, start.y - c.height);
        DragOnScreen(PageToScreen(start), PageToScreen(end));
        ++made;
        ASSERT_TRUE(
            GuiTest::PumpUntil([&] { return document_->GetUndoHistory().GetCount() == made; }, 5s));
        // The tool goes back to editing after each stamp.
        EXPECT_EQ(view_->GetEditMode(), DocumentView::kEdit);
        const fs::path saved = scratch_ / "stamps-saved.pdf";
        SaveContext context;
        ASSERT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
        const std::vector<std::array<double, 4>> rects = SavedStampRects(scratch_, saved);
        ASSERT_EQ(rects.size(), made);
        const std::array<double, 4>& r = rects.back();
        EXPECT_NEAR(r[2] - r[0], c.expectedWidth, 0.3);
        EXPECT_NEAR(r[3] - r[1], c.expectedHeight, 0.3);
        // A filled drag starts where the drag did; a placed stamp hangs from the release point.
        const bool filled = c.expectedWidth == c.width;
        EXPECT_NEAR(r[0], filled ? start.x : end.x, 0.5);
        EXPECT_NEAR(r[3], filled ? start.y : end.y, 0.5);
    }
    stamps.DeleteStamp(stamps.GetNextId() - 1);
}

TEST_F(CommentCommands, ACustomStampMadeFromPageThreeOfAFileStampsThatPagesText) {
    // Twelve Letter pages of Ghostscript's, "Logo page 1" to "Logo page 12".
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (int page = 1; page <= 12; ++page)
        ps += "72 700 moveto (Logo page " + std::to_string(page) + ") show showpage\n";
    const fs::path logo = scratch_ / "Logo.final.pdf";
    ASSERT_EQ(RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                                 "-sPAPERSIZE=letter", "-sOutputFile=" + logo.string(),
                                 scratch_.Write("logo.ps", ps).string()})
                  .exitCode,
              0);
    const fs::path work = Copy(original_, "custom-stamped.pdf");
    Open(work);
    StampsGalleryManager& stamps = *frame_->GetGalleries().stamps;
    stamps.GetLoader().WaitUntilLoaded();
    const size_t before = stamps.GetCustomMap().size();

    // The dialog's controls on the screen, from the driver.
    const auto centre = [](int id, bool upperHalf = false) {
        return GuiTest::OnGuiThread([id, upperHalf] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<CustomStampDialog*>(top);
                if (dialog == nullptr || !dialog->IsShown())
                    continue;
                const wxRect r = dialog->FindWindow(id)->GetScreenRect();
                return wxPoint(r.x + r.width / 2,
                               upperHalf ? r.y + r.height / 4 : r.y + r.height / 2);
            }
            return wxPoint();
        });
    };
    const auto pageShown = [] {
        std::string text;
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* top : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<CustomStampDialog*>(top);
                    dialog && dialog->IsShown())
                    text = dialog->GetPageEdit()->GetValue().utf8_string() + "|" +
                           dialog->GetNameEdit()->GetValue().utf8_string();
            }
        });
        return text;
    };
    std::atomic<bool> driven{false};
    std::thread driver([&] {
        const std::string dialog = GuiTest::WaitForWindow("^Custom Stamp Dialog$", 15s);
        if (dialog.empty()) {
            ADD_FAILURE() << "no custom stamp dialog";
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::Activate(dialog);
        const wxPoint import = centre(CustomStampDialog::kImport);
        GuiTest::ClickAt(import.x, import.y);
        // The chooser is the active window once it is there.
        if (!GuiTest::WaitUntil(
                [&] {
                    const std::string active = GuiTest::Xdotool({"getactivewindow"});
                    return !active.empty() && active.find(dialog) == std::string::npos;
                },
                15s)) {
            ADD_FAILURE() << "no file chooser";
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "ctrl+l"});
        GuiTest::Xdotool({"type", "--delay", "20", logo.string()});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "Return"});
        GuiTest::WaitUntil([&] { return pageShown() == "1|Logo.final"; }, 15s);
        GuiTest::Activate(dialog);
        const wxPoint up = centre(CustomStampDialog::kPageSpin, true);
        GuiTest::ClickAt(up.x, up.y);
        GuiTest::SettleFromDriver();
        GuiTest::ClickAt(up.x, up.y);
        GuiTest::WaitUntil([&] { return pageShown() == "3|Logo.final"; }, 5s);
        driven = pageShown() == "3|Logo.final";
        const wxPoint ok = centre(wxID_OK);
        GuiTest::ClickAt(ok.x, ok.y);
    });
    // Review, the Stamp Tool's drop-down, and its "Create Custom Stamp" entry.
    ClickTab(2209);
    Click(ButtonPoint(2417, true));
    GuiTest::PumpUntil([] { return RibbonBuilder::Instance().GetOpenGallery() != nullptr; }, 5s);
    GalleryPopup* popup = RibbonBuilder::Instance().GetOpenGallery();
    if (popup == nullptr) {
        GuiTest::EndAllModal();
        driver.join();
        FAIL() << "no gallery";
    }
    ASSERT_EQ(stamps.Items().At(1)->id,
              static_cast<uint32_t>(StampsGalleryManager::CreateCustomStampId));
    popup->Choose(1);
    driver.join();
    GuiTest::Settle();
    EXPECT_TRUE(driven);
    ASSERT_EQ(stamps.GetCustomMap().size(), before + 1);
    const std::shared_ptr<StampInfoUser> made = stamps.GetCustomMap().rbegin()->second;
    EXPECT_EQ(made->name, u"Logo.final");
    ASSERT_NE(made->document, nullptr);
    EXPECT_EQ(made->document->GetPageCount(), 1);

    // Stamped on the open document and saved: pdftotext finds page 3's text there.
    stamps.SetCurrentId(stamps.GetCustomMap().rbegin()->first);
    view_->SetEditMode(DocumentView::kStamp);
    DragOnScreen(PageToScreen({30.0f, 400.0f}), PageToScreen({330.0f, 100.0f}));
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return document_->GetUndoHistory().GetCount() == 1; }, 5s));
    const fs::path saved = scratch_ / "custom-saved.pdf";
    SaveContext context;
    ASSERT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
    const std::string text = RunTool(scratch_, {"pdftotext", saved.string(), "-"}).out;
    EXPECT_NE(text.find("Logo page 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Logo page 1\n"), std::string::npos) << text;
    stamps.DeleteStamp(stamps.GetCustomMap().rbegin()->first);
}

// A dynamic stamp saved from its own menu: the gallery lists it at once and after a restart,
// its file is a page of the stamp's size showing its caption, and chosen from the gallery it
// stamps another page with the same picture (pdftotext finds the caption there, qpdf reads the
// stamp's appearance of 300 x 100 points on page 2).
TEST_F(CommentCommands, ADynamicStampSavedFromItsMenuJoinsTheGalleryAndStampsAnotherPage) {
    const fs::path two = scratch_ / "two.pdf";
    ASSERT_EQ(RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                                 "-sPAPERSIZE=letter", "-sOutputFile=" + two.string(),
                                 scratch_
                                     .Write("two.ps",
                                            "%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                                            "72 720 moveto (First page) show showpage\n"
                                            "72 720 moveto (Second page) show showpage\n")
                                     .string()})
                  .exitCode,
              0);
    const fs::path work = Copy(two, "dynamic.pdf");
    Open(work);
    StampsGalleryManager& stamps = *frame_->GetGalleries().stamps;
    stamps.GetLoader().WaitUntilLoaded();
    const size_t before = stamps.GetDynamicMap().size();
    view_->SetZoom(100.0f);
    const auto screenOf = [&](int32_t pageIndex, const Math::Point& pagePoint) {
        const std::shared_ptr<PageView> page = view_->GetPageManager().PageViewOfPage(pageIndex);
        EXPECT_TRUE(page) << "page " << pageIndex << " is not laid out";
        Math::Point client = pagePoint;
        if (page)
            view_->GetPageViewMatrix(*page).TransformPoint(client);
        return view_->ClientToScreen(wxPoint(static_cast<int>(std::lround(client.x)),
                                             static_cast<int>(std::lround(client.y))));
    };

    // A new dynamic stamp on page 1, its top-left corner at (100, 700), with its caption.
    ASSERT_TRUE(view_->GoToPage(1));
    stamps.SetCurrentId(StampsGalleryManager::CreateDynamicStampId);
    view_->SetEditMode(DocumentView::kStamp);
    Click(screenOf(0, {100.0f, 700.0f}));
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return document_->GetUndoHistory().GetCount() == 1; }, 10s));
    ASSERT_FALSE(view_->GetStampAnnotations().GetObjects().empty());
    auto* placed =
        dynamic_cast<GUIStampAnnotation*>(view_->GetStampAnnotations().GetObjects().back().get());
    ASSERT_NE(placed, nullptr);
    ASSERT_TRUE(placed->IsDynamic());
    placed->SetCaption(u"PAID IN FULL");

    // The right button on it opens its menu; Save Dynamic Stamp is the third entry, chosen
    // with the keys once the menu is open.
    std::atomic<bool> menuOpen{false};
    const auto opened = [&menuOpen](wxMenuEvent& event) {
        event.Skip();
        menuOpen = true;
    };
    view_->Bind(wxEVT_MENU_OPEN, opened);
    const wxPoint stampCentre = screenOf(0, {250.0f, 650.0f});
    std::thread keys([&] {
        if (!GuiTest::WaitUntil([&] { return menuOpen.load(); }, 15s))
            return;
        for (int i = 0; i < 3; ++i)
            GuiTest::Xdotool({"key", "Down"});
        GuiTest::Xdotool({"key", "Return"});
    });
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::MoveMouse(stampCentre.x, stampCentre.y);
        GuiTest::Xdotool({"click", "3"});
    });
    const bool saved =
        GuiTest::PumpUntil([&] { return stamps.GetDynamicMap().size() == before + 1; }, 20s);
    if (!menuOpen)
        GuiTest::Xdotool({"key", "Escape"});
    keys.join();
    view_->Unbind(wxEVT_MENU_OPEN, opened);
    EXPECT_EQ(view_->GetLastContextMenu().size(), 3u);
    ASSERT_TRUE(saved) << "no dynamic stamp joined the gallery";
    const int32_t id = stamps.GetDynamicMap().rbegin()->first;
    const std::shared_ptr<StampInfoUser> record = stamps.GetDynamicMap().rbegin()->second;
    EXPECT_EQ(record->name, u"PAID IN FULL");
    ASSERT_NE(record->document, nullptr);
    EXPECT_EQ(record->document->GetPageCount(), 1);
    bool itemShown = false;
    for (size_t i = 0; i < stamps.Items().Count(); ++i)
        itemShown = itemShown || stamps.Items().At(i)->id == static_cast<uint32_t>(id);
    EXPECT_TRUE(itemShown);

    // Its file: one page of the stamp's 300 x 100 points, titled with the caption, showing it.
    const fs::path file = Core::PDFCore::GetDynamicStampsDirectory() / "Dynamic Stamp 1.pdf";
    ASSERT_TRUE(fs::exists(file));
    const std::string info = RunTool(scratch_, {"pdfinfo", file.string()}).out;
    EXPECT_NE(info.find("Title:           PAID IN FULL"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       300 x 100 pts"), std::string::npos) << info;
    EXPECT_NE(RunTool(scratch_, {"pdftotext", file.string(), "-"}).out.find("PAID IN FULL"),
              std::string::npos);

    // A gallery made anew, as after a restart, lists it under its caption.
    {
        StampsGalleryManager restarted;
        restarted.GetLoader().WaitUntilLoaded();
        bool listed = false;
        for (const auto& [otherId, other] : restarted.GetDynamicMap()) {
            std::lock_guard lock(other->lock);
            listed = listed || (other->name == u"PAID IN FULL" && other->document != nullptr);
        }
        EXPECT_TRUE(listed);
    }

    // Chosen from the gallery and placed on page 2 with its top-left corner at (200, 400).
    ClickTab(2209);
    Click(ButtonPoint(2417, true));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [] { return RibbonBuilder::Instance().GetOpenGallery() != nullptr; }, 10s));
    GalleryPopup* popup = RibbonBuilder::Instance().GetOpenGallery();
    size_t index = stamps.Items().Count();
    for (size_t i = 0; i < stamps.Items().Count(); ++i) {
        if (stamps.Items().At(i)->id == static_cast<uint32_t>(id))
            index = i;
    }
    ASSERT_LT(index, stamps.Items().Count());
    popup->Choose(static_cast<int>(index));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return stamps.GetCurrentId() == id && view_->GetEditMode() == DocumentView::kStamp; },
        10s));
    ASSERT_TRUE(view_->GoToPage(2));
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return view_->GetPageManager().PageViewOfPage(1) != nullptr; }, 10s));
    Click(screenOf(1, {200.0f, 400.0f}));
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return document_->GetUndoHistory().GetCount() >= 2; }, 10s));
    const fs::path result = scratch_ / "dynamic-saved.pdf";
    ASSERT_TRUE(controller_->Save(result, true));

    // Page 2 holds one stamp of 300 x 100 points whose appearance shows the caption.
    const std::string second =
        RunTool(scratch_, {"pdftotext", "-f", "2", "-l", "2", result.string(), "-"}).out;
    EXPECT_NE(second.find("PAID IN FULL"), std::string::npos) << second;
    EXPECT_NE(second.find("Second page"), std::string::npos) << second;
    const std::vector<std::array<double, 4>> rects = SavedStampRects(scratch_, result);
    ASSERT_EQ(rects.size(), 2u);
    for (const std::array<double, 4>& r : rects) {
        EXPECT_NEAR(r[2] - r[0], 300.0, 0.5);
        EXPECT_NEAR(r[3] - r[1], 100.0, 0.5);
    }
    // Page 2's stamp, as qpdf shows the objects: at (200, 400), its normal appearance a form of
    // the stamp's box.
    const auto show = [&](const std::string& number) {
        return RunTool(scratch_, {"qpdf", "--show-object=" + number, result.string()}).out;
    };
    const std::string pages =
        RunTool(scratch_, {"qpdf", "--json=2", "--json-key=pages", result.string()}).out;
    std::vector<std::string> pageObjects;
    const std::regex pageObject("\"object\": \"([0-9]+) 0 R\"");
    for (auto it = std::sregex_iterator(pages.begin(), pages.end(), pageObject);
         it != std::sregex_iterator(); ++it)
        pageObjects.push_back((*it)[1].str());
    ASSERT_EQ(pageObjects.size(), 2u) << pages;
    std::smatch found;
    std::string annots = show(pageObjects[1]);
    ASSERT_TRUE(std::regex_search(annots, found, std::regex("/Annots ([0-9]+) 0 R|/Annots \\[")))
        << annots;
    if (found[1].matched)
        annots = show(found[1].str());
    std::string stampTwo;
    const std::regex member("([0-9]+) 0 R");
    for (auto it = std::sregex_iterator(annots.begin(), annots.end(), member);
         it != std::sregex_iterator() && stampTwo.empty(); ++it) {
        const std::string body = show((*it)[1].str());
        if (body.find("/Subtype /Stamp") != std::string::npos)
            stampTwo = body;
    }
    ASSERT_FALSE(stampTwo.empty()) << annots;
    EXPECT_NE(stampTwo.find("/Subj (PAID IN FULL)"), std::string::npos) << stampTwo;
    ASSERT_TRUE(std::regex_search(stampTwo, found,
                                  std::regex("/Rect \\[ ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) "
                                             "([-0-9.]+) \\]")))
        << stampTwo;
    EXPECT_NEAR(std::stod(found[1]), 200.0, 0.5);
    EXPECT_NEAR(std::stod(found[4]), 400.0, 0.5);
    ASSERT_TRUE(std::regex_search(stampTwo, found, std::regex("/AP << /N ([0-9]+) 0 R")))
        << stampTwo;
    const std::string form = show(found[1].str());
    EXPECT_NE(form.find("/Subtype /Form"), std::string::npos) << form;
    ASSERT_TRUE(std::regex_search(form, found,
                                  std::regex("/BBox \\[ ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) "
                                             "([-0-9.]+) \\]")))
        << form;
    EXPECT_NEAR(std::stod(found[3]) - std::stod(found[1]), 300.0, 0.5);
    EXPECT_NEAR(std::stod(found[4]) - std::stod(found[2]), 100.0, 0.5);
    stamps.DeleteStamp(id);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(CommentCommands, WordsDraggedOverWithSelectThenHighlightedAreCoveredAndNothingMakesNothing) {
    const fs::path work = Copy(original_, "tool-highlight.pdf");
    Open(work);
    ClickTab(2209);
    // pdftotext's box of "brave" (x from the left, y from the top).
    const std::string bbox = RunTool(scratch_, {"pdftotext", "-bbox", work.string(), "-"}).out;
    const size_t word = bbox.find(">brave<");
    ASSERT_NE(word, std::string::npos) << bbox;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(bbox.c_str() + bbox.rfind("<word", word),
                          "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                          &xMax, &yMax),
              4);
    const int32_t edits = document_->GetUndoHistory().GetPosition();

    // With nothing selected the armed tool's click makes nothing, and the tool ends.
    view_->SetEditMode(DocumentView::kHighlight);
    Click(PageToScreen({300.0f, 300.0f}));
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kEdit);

    // Dragged with Select from inside the first letter to inside the last one, then the
    // highlight colour chosen.
    view_->SetEditMode(DocumentView::kSelectText);
    const float middle = static_cast<float>(792.0 - (yMin + yMax) / 2.0);
    DragOnScreen(PageToScreen({static_cast<float>(xMin + 4.0), middle}),
                 PageToScreen({static_cast<float>(xMax - 1.5), middle}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return document_->GetCaret().HasSelection(); }, 5s));
    ChooseHighlightColour(0x00FFFF);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return document_->GetUndoHistory().GetPosition() == edits + 1; }, 5s));
    EXPECT_FALSE(document_->GetCaret().HasSelection());
    const fs::path saved = scratch_ / "tool-highlighted.pdf";
    ASSERT_TRUE(controller_->Save(saved, true));
    const std::string annots = Pdfcore(scratch_, {"annots", saved.string()});
    EXPECT_NE(annots.find("Highlight"), std::string::npos) << annots;
    EXPECT_NE(annots.find("c=1.0,1.0,0.0"), std::string::npos) << annots;
    const std::vector<double> q = FirstQuads(annots);
    ASSERT_EQ(q.size(), 8u) << annots;
    // The mouse selection starts one symbol early, at the space before the word (Helvetica's
    // space is 0.278 em, 6.672 points at 24): the highlight covers what was selected.
    const double left = std::min({q[0], q[2], q[4], q[6]});
    EXPECT_TRUE(std::abs(left - xMin) <= 1.0 || std::abs(left - (xMin - 6.672)) <= 1.0) << annots;
    EXPECT_NEAR(std::max({q[0], q[2], q[4], q[6]}), xMax, 1.0);
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
}

TEST_F(CommentCommands, APencilDragDrawsAsItGoesAndEndsAsOneInkAnnotationThatIsSaved) {
    const fs::path work = Copy(original_, "pencil.pdf");
    Open(work);
    ClickTab(2209);
    // The pencil of the drawing tools' menu.
    ActionRegistry::Instance().ExecuteAction(2388);
    ASSERT_EQ(view_->GetEditMode(), DocumentView::kPencil);
    // A drag from (100, 300) to (300, 400) on the page, the button still held.
    DragOnScreen(PageToScreen({100.0f, 300.0f}), PageToScreen({300.0f, 400.0f}), false);
    // While the button is held the stroke is drawn: points reached the pencil.
    GuiTest::PumpUntil([&] { return !view_->GetPencil().GetStrokes().empty(); }, 5s);
    ASSERT_FALSE(view_->GetPencil().GetStrokes().empty());
    EXPECT_GE(view_->GetPencil().GetStrokes().front()->size(), 3u);
    GuiTest::Drive([&] { GuiTest::Xdotool({"mouseup", "1"}); });
    // The pause commits the stroke as one ink annotation.
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return view_->GetInkAnnotations().GetCount() == 1; }, 10s));
    const fs::path saved = scratch_ / "pencil-saved.pdf";
    ASSERT_TRUE(controller_->Save(saved, true));
    // qpdf reads the ink list back: one stroke through the dragged points.
    const std::string json =
        RunTool(scratch_, {"qpdf", "--json", "--json-key=qpdf", saved.string()}).out;
    const size_t list = json.find("\"/InkList\"");
    ASSERT_NE(list, std::string::npos) << json;
    const size_t open = json.find('[', json.find('[', list) + 1);
    const size_t close = json.find(']', open);
    std::vector<double> numbers;
    std::istringstream points(json.substr(open + 1, close - open - 1));
    for (std::string item; std::getline(points, item, ',');)
        numbers.push_back(std::stod(item));
    ASSERT_GE(numbers.size(), 6u);
    EXPECT_NEAR(numbers[0], 100.0, 3.0);
    EXPECT_NEAR(numbers[1], 300.0, 3.0);
    EXPECT_NEAR(numbers[numbers.size() - 2], 300.0, 3.0);
    EXPECT_NEAR(numbers.back(), 400.0, 3.0);
}
