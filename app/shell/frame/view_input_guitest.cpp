// The document view's right button and keys in the program's frame, on a real display, driven
// with xdotool as a user would: the context menus by tool and by what lies under the pointer
// (the object selected first), a command chosen from a menu, full screen and its page keys,
// Delete on the selected object, the end of a Shift selection and the context-menu key.
#include <gtest/gtest.h>

#include <wx/eventfilter.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_stamp_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/model/retain_test_support.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/view/document_views/context_menu.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/annotation_transformer.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/ppm_raster.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;

std::string Describe(const std::vector<ContextMenu::Item>& items) {
    std::string text;
    for (const ContextMenu::Item& item : items) {
        if (!text.empty())
            text += ' ';
        if (item.beginGroup)
            text += '|';
        text += item.id == ContextMenu::kPasteItem ? std::string("paste") : std::to_string(item.id);
    }
    return text;
}

// Five Letter pages, each showing its number, made by reportlab.
fs::path FivePages(const Core::Testing::ScratchFolder& scratch) {
    const fs::path pdf = scratch / "five.pdf";
    const CodecInterop::ToolResult made = RunTool(
        scratch, {"/usr/bin/python3", "-c",
                  "import sys\nfrom reportlab.pdfgen import canvas\n"
                  "c = canvas.Canvas(sys.argv[1], pagesize=(612, 792))\n"
                  "for n in range(5):\n"
                  "    c.setFont('Helvetica', 96); c.drawString(250, 400, str(n)); c.showPage()\n"
                  "c.save()\n",
                  pdf.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

// Counts the menus the toolkit has mapped on the screen: a menu takes the keys only then, some
// time after the view asked for it.
class MenusMapped final : public wxEventFilter {
public:
    MenusMapped() { wxEvtHandler::AddFilter(this); }
    ~MenusMapped() override { wxEvtHandler::RemoveFilter(this); }
    MenusMapped(const MenusMapped&) = delete;
    MenusMapped& operator=(const MenusMapped&) = delete;
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
            ++count;
        return wxEventFilter::Event_Skip;
    }
    std::atomic<size_t> count{0};
};

class ViewInput : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override { ShowFrame(); }
    void TearDown() override {
        DocumentView::SetHostedViewer(false);
        CloseFrame();
    }
    void OpenEditPage() {
        work_ = scratch_ / "work.pdf";
        fs::copy_file(ViewTesting::EditToolPage(), work_);
        Open(work_);
        view_->SetZoom(100.0f);
        view_->OnVScroll(6, 0);
        view_->SetEditMode(DocumentView::kEdit);
        ViewTesting::Redrawn(*view_);
    }
    // The view's client pixel of a point of the page.
    POINT Client(const Math::Point& pagePoint, int32_t page = 0) {
        const std::shared_ptr<PageView> pageView = view_->GetPageManager().PageViewOfPage(page);
        Math::Point client = pagePoint;
        if (pageView)
            view_->GetPageViewMatrix(*pageView).TransformPoint(client);
        return POINT{static_cast<int32_t>(std::lround(client.x)),
                     static_cast<int32_t>(std::lround(client.y))};
    }
    wxPoint Screen(const Math::Point& pagePoint) {
        const POINT client = Client(pagePoint);
        return view_->ClientToScreen(wxPoint(client.x, client.y));
    }
    // The menus go to the test instead of the screen.
    void ReadMenus() {
        view_->SetContextMenuShower([this](const ContextMenu& menu, const wxPoint& screen) {
            shown_ = Describe(menu.Items());
            shownAt_ = screen;
        });
    }
    // From beside the GUI thread: waits until the view's menu of that count is up and takes
    // the keys.
    void MenuUp(size_t count) {
        GuiTest::WaitUntil(
            [&] {
                return GuiTest::OnGuiThread([&] {
                           return wxPoint(view_->GetContextMenuCount() >= count, 0);
                       }).x != 0;
            },
            10s);
        GuiTest::WaitUntil([&] { return mapped_.count >= count; }, 10s);
        GuiTest::SettleFromDriver();
    }
    MenusMapped mapped_;
    std::string RightClick(const Math::Point& pagePoint) {
        shown_ = "(none)";
        view_->OnRButtonDown(0, Client(pagePoint));
        return shown_;
    }
    size_t PageImages() {
        Core::Page* page = document_->GetPage(0);
        return page != nullptr ? page->CollectImages().size() : 0;
    }
    Core::GraphicsObject* SelectedImage() {
        auto* frame = dynamic_cast<ImageTransformer*>(view_->GetActiveTransformer());
        return frame != nullptr && frame->IsActive() ? frame->GetImageElement() : nullptr;
    }

    fs::path work_;
    std::string shown_;
    wxPoint shownAt_;
};

// Image A covers (100, 400)-(300, 500), B (350, 400)-(450, 500), the text's first line stands
// at (72, 700).
const Math::Point kImageA{130.0f, 430.0f};
const Math::Point kImageB{400.0f, 450.0f};
const Math::Point kText{100.0f, 704.0f};
const Math::Point kEmpty{500.0f, 620.0f};

TEST_F(ViewInput, TheEditToolsMenusFollowWhatLiesUnderThePointerAndSelectItFirst) {
    OpenEditPage();
    ReadMenus();
    // Another object selected first: the right press moves the frame to image A.
    view_->OnLButtonDown(DocumentView::kLeftButtonFlag, Client(kImageB));
    view_->OnLButtonUp(0, Client(kImageB));
    Core::GraphicsObject* b = SelectedImage();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(RightClick(kImageA),
              "57635 57634 2402 paste |2570 |2404 |2405 2406 |2414 |2548 |2574");
    ASSERT_NE(SelectedImage(), nullptr);
    EXPECT_NE(SelectedImage(), b);
    EXPECT_TRUE(view_->GetActiveTransformer()->IsActive());
    EXPECT_EQ(PageImages(), 2u);  // Selecting changes nothing.

    // Text: the caret goes there.
    EXPECT_EQ(RightClick(kText), "57635 57634 2412 paste |2584 2585 |2414 |2574");
    EXPECT_TRUE(document_->GetCaret().IsPlaced());
    EXPECT_NE(dynamic_cast<TextBlockTransformer*>(view_->GetActiveTransformer()), nullptr);

    // Empty page space: the selection goes, the menu only pastes.
    EXPECT_EQ(RightClick(kEmpty), "paste");
    EXPECT_FALSE(document_->GetCaret().IsPlaced());
    EXPECT_EQ(SelectedImage(), nullptr);

    // A group of both images: its own menu on either of them.
    {
        auto group = std::make_unique<MultiSelectionTransformer>(
            *document_, &document_->GetPageRepository(), 0);
        for (Core::GraphicsObject* image : document_->GetPage(0)->CollectImages())
            group->ToggleElement(*image);
        ASSERT_EQ(group->Count(), 2u);
        group->SetActive(true);
        view_->SetActiveTransformer(std::move(group));
        EXPECT_EQ(RightClick(kImageB), "57635 57634 2412 paste |2414 |2574");
        EXPECT_EQ(view_->GetActiveTransformer()->GetKind(), Transformer::kMultipleSelection);
        view_->ClearSelection();
    }

    // Comments hidden: no Create Link anywhere.
    view_->SetCommentsHidden(true);
    EXPECT_EQ(RightClick(kImageA), "57635 57634 2402 paste |2570 |2404 |2405 2406 |2548 |2574");
    EXPECT_EQ(RightClick(kText), "57635 57634 2412 paste |2584 2585 |2574");
    view_->SetCommentsHidden(false);

    // Off the pages no menu opens.
    const uint64_t menus = view_->GetContextMenuCount();
    view_->OnRButtonDown(0, POINT{2, 2});
    EXPECT_EQ(view_->GetContextMenuCount(), menus);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 0u);
}

// The fits change the zoom without a paint: the selected image's frame takes the page's new
// place at once, so that a press on a handle lands where the handle is drawn.
TEST_F(ViewInput, TheSelectedImagesFrameFollowsTheFitCommandsAtOnce) {
    OpenEditPage();
    view_->OnLButtonDown(DocumentView::kLeftButtonFlag, Client(kImageA));
    view_->OnLButtonUp(0, Client(kImageA));
    ASSERT_NE(SelectedImage(), nullptr);
    const Transformer* frame = view_->GetActiveTransformer();
    ASSERT_NE(frame, nullptr);
    // Where the frame puts the image's right-middle handle, and where the page shows it.
    const auto framed = [&] {
        Math::Point handle(300.0f, 450.0f);
        frame->GetViewMatrix().TransformPoint(handle);
        return handle;
    };
    const auto shown = [&] {
        const POINT client = Client({300.0f, 450.0f});
        return Math::Point(static_cast<float>(client.x), static_cast<float>(client.y));
    };
    struct Case {
        const char* name;
        uint32_t command;
    };
    for (const Case& c :
         {Case{"fit width", 2327}, Case{"fit page", 2326}, Case{"actual size", 2328}}) {
        SCOPED_TRACE(c.name);
        view_->SetZoom(400.0f);
        const Math::Point before = shown();
        ASSERT_NEAR(framed().x, before.x, 1.0f);
        ActionRegistry::Instance().ExecuteAction(c.command);
        const Math::Point after = shown();
        EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 20.0f)
            << "the command did not move the page";
        EXPECT_NEAR(framed().x, after.x, 1.0f);
        EXPECT_NEAR(framed().y, after.y, 1.0f);
    }
}

TEST_F(ViewInput, TheTextSelectionToolOffersCopyOnlyInsideTheSelection) {
    OpenEditPage();
    ReadMenus();
    view_->SetEditMode(DocumentView::kSelectText);
    EXPECT_EQ(RightClick(kText), "(none)");
    view_->SelectTextInPages({0});
    ASSERT_TRUE(document_->GetCaret().HasSelection());
    EXPECT_EQ(RightClick(kText), "57634");
    EXPECT_EQ(RightClick(kEmpty), "(none)");
}

TEST_F(ViewInput, NothingAnswersWhileInputIsDisabledOrInTheHostedViewersHandTool) {
    OpenEditPage();
    ReadMenus();
    view_->SetInputEnabled(false);
    EXPECT_EQ(RightClick(kImageA), "(none)");
    EXPECT_EQ(SelectedImage(), nullptr);
    EXPECT_FALSE(view_->OnKeyDown(DocumentView::kKeyF11));
    EXPECT_FALSE(view_->IsFullScreen());
    view_->SetInputEnabled(true);
    // The Hand tool of a hosted viewer has no menu at all.
    DocumentView::SetHostedViewer(true);
    view_->SetEditMode(DocumentView::kHand);
    EXPECT_EQ(RightClick(kImageA), "(none)");
    EXPECT_EQ(RightClick(kText), "(none)");
}

TEST_F(ViewInput, CopyOriginalImageChosenFromTheRealMenuPutsTheImageOnTheClipboard) {
    OpenEditPage();
    // The real menu, shown by a real right click; its items are walked with the keys, which
    // pass over disabled items.
    const wxPoint at = Screen(kImageA);
    // The menu runs its own loop inside the press: the key that closes it comes from beside,
    // once the menu is up.
    std::atomic<bool> closed{false};
    std::thread keys([&] {
        MenuUp(1);
        GuiTest::Xdotool({"key", "Escape"});
        closed = true;
    });
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        GuiTest::Xdotool({"click", "3"});
    });
    GuiTest::PumpUntil([&] { return view_->GetContextMenuCount() > 0; }, 10s);
    GuiTest::PumpUntil([&] { return closed.load(); }, 20s);
    keys.join();
    GuiTest::Settle();
    ASSERT_EQ(view_->GetContextMenuCount(), 1u);
    ASSERT_NE(SelectedImage(), nullptr);
    EXPECT_EQ(Describe(view_->GetLastContextMenu()),
              "57635 57634 2402 paste |2570 |2404 |2405 2406 |2414 |2548 |2574");

    // Again, now choosing Copy Original Image: the enabled items before it are passed over.
    ActionRegistry::Instance().UpdateAll();
    int downs = 1;
    for (uint32_t id : {57635u, 57634u}) {
        const std::shared_ptr<Action> action = ShellTesting::ActionOf(id);
        if (action && action->IsEnabled() && action->IsVisible())
            ++downs;
    }
    std::atomic<bool> chosen{false};
    std::thread choose([&] {
        MenuUp(2);
        // Away from the menu, which then has no item under the pointer.
        GuiTest::Xdotool({"mousemove", std::to_string(at.x - 250), std::to_string(at.y - 250)});
        GuiTest::SettleFromDriver();
        for (int i = 0; i < downs; ++i)
            GuiTest::Xdotool({"key", "Down"});
        GuiTest::Xdotool({"key", "Return"});
        chosen = true;
    });
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        // The first menu's press went to the same place: without the toolkit's double-click
        // time between them, the two presses are one double click and no menu comes.
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"click", "3"});
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view_->GetContextMenuCount() > 1; }, 10s));
    GuiTest::PumpUntil([&] { return chosen.load(); }, 20s);
    choose.join();
    GuiTest::Settle();

    // The command runs once the menu's loop has handed the choice back; the clipboard is read
    // until it holds the picture.
    std::string png;
    GuiTest::PumpUntil(
        [&] {
            GuiTest::Drive([&] {
                const Core::Testing::ScratchFolder scratch;
                png =
                    RunTool(scratch, {"xclip", "-selection", "clipboard", "-t", "image/png", "-o"})
                        .out;
            });
            return !png.empty();
        },
        20s);
    ASSERT_FALSE(png.empty());
    const fs::path copied = scratch_ / "copied.png";
    std::ofstream(copied, std::ios::binary) << png;
    // The command ran on image A, the first of the page: its stored pixels, as pdfimages
    // extracts them.
    const std::string prefix = (scratch_ / "extracted").string();
    ASSERT_EQ(RunTool(scratch_, {"pdfimages", "-png", work_.string(), prefix}).exitCode, 0);
    const CodecInterop::ToolResult differing = RunTool(
        scratch_, {"compare", "-metric", "AE", copied.string(), prefix + "-000.png", "null:"});
    EXPECT_EQ(differing.err, "0") << differing.err;
}

TEST_F(ViewInput, F11AndEscapeSwitchFullScreenWhosePageKeysJumpToTheEnds) {
    work_ = FivePages(scratch_);
    Open(work_);
    const int32_t page = view_->GetCurrentPage();
    Keys("Escape");  // Outside full screen: nothing changes.
    EXPECT_FALSE(view_->IsFullScreen());
    EXPECT_EQ(view_->GetCurrentPage(), page);
    Keys("F11");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view_->IsFullScreen(); }, 5s));
    GuiTest::Settle();
    Keys("shift+Right");
    EXPECT_EQ(view_->GetCurrentPage(), 5);
    Keys("shift+Left");
    EXPECT_EQ(view_->GetCurrentPage(), 1);
    Keys("Right");
    EXPECT_EQ(view_->GetCurrentPage(), 2);
    Keys("Escape");
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !view_->IsFullScreen(); }, 5s));
}

TEST_F(ViewInput, DeleteRemovesTheFramedImageAsOneStepAndLeavesACropFramesImage) {
    OpenEditPage();
    const Core::Testing::ScratchFolder saved;
    // A crop frame: Delete changes nothing.
    view_->OnLButtonDown(DocumentView::kLeftButtonFlag, Client(kImageB));
    view_->OnLButtonUp(0, Client(kImageB));
    ASSERT_NE(SelectedImage(), nullptr);
    view_->StartCrop();
    ASSERT_NE(view_->GetActiveTransformer(), nullptr);
    ASSERT_EQ(view_->GetActiveTransformer()->GetKind(), Transformer::kCrop);
    const size_t before = document_->GetUndoHistory().GetCount();
    Keys("Delete");
    EXPECT_EQ(PageImages(), 2u);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), before);
    view_->SetEditMode(DocumentView::kEdit);

    // An image frame, by a click as the user makes it.
    Click(Screen(kImageA));
    ASSERT_NE(SelectedImage(), nullptr);
    const size_t steps = document_->GetUndoHistory().GetCount();
    Keys("Delete");
    EXPECT_EQ(PageImages(), 1u);
    EXPECT_EQ(view_->GetActiveTransformer(), nullptr);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), steps + 1);
    EXPECT_TRUE(document_->IsModified());
    const fs::path after = saved / "after.pdf";
    SaveContext context;
    ASSERT_EQ(document_->SaveCopy(after, false, false, context, {}), Core::kSaved);
    const CodecInterop::ToolResult listed = RunTool(saved, {"pdfimages", "-list", after.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // A header line, a rule and one image: 4 x 2 red pixels of image B.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
    Keys("ctrl+z");
    EXPECT_EQ(PageImages(), 2u);
}

TEST_F(ViewInput, ReleasingShiftEndsTheKeyboardSelectionAndTheMenuKeyOpensTheTextMenuAtTheCaret) {
    OpenEditPage();
    ReadMenus();
    Click(Screen(kText));
    Core::CCaret& caret = document_->GetCaret();
    ASSERT_TRUE(caret.IsPlaced());
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"keydown", "shift"});
        GuiTest::Xdotool({"key", "Right", "Right"});
    });
    GuiTest::Settle();
    EXPECT_TRUE(caret.IsExtendingSelection());
    EXPECT_TRUE(caret.HasSelection());
    const Math::Segment placed = caret.GetCaretSegment();
    GuiTest::Drive([&] { GuiTest::Xdotool({"keyup", "shift"}); });
    GuiTest::Settle();
    EXPECT_FALSE(caret.IsExtendingSelection());
    EXPECT_TRUE(caret.HasSelection());
    EXPECT_FLOAT_EQ(caret.GetCaretSegment().start.x, placed.start.x);

    // The Menu key: the text menu at the middle of the caret.
    shown_.clear();
    Keys("Menu");
    EXPECT_EQ(shown_, "57635 57634 2412 paste |2584 2585 |2414 |2574");
    const Math::Segment line = caret.GetCaretSegment();
    Math::Point client;
    view_->PageToClient(
        client, Math::Point((line.start.x + line.end.x) / 2, (line.start.y + line.end.y) / 2), 0);
    const wxPoint caretScreen = view_->ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
    EXPECT_LE(std::abs(shownAt_.x - caretScreen.x), 2);
    EXPECT_LE(std::abs(shownAt_.y - caretScreen.y), 2);
}

// Page 1 of the comments file, made by Ghostscript: the page number "1" in Helvetica 48 at
// (72, 300) under highlight A, highlight B over empty space, a note, an Approved stamp, a square,
// a circle, an ink stroke and a link to a web address.
const char kComments[] =
    "[ /Rect [72 700 92 720] /Contents (A note) /Subtype /Text /ANN pdfmark\n"
    "[ /Rect [66 290 112 345] /QuadPoints [66 345 112 345 66 290 112 290] /C [1 1 0] "
    "/Subtype /Highlight /ANN pdfmark\n"
    "[ /Rect [300 640 500 660] /QuadPoints [300 660 500 660 300 640 500 640] /C [1 1 0] "
    "/Subtype /Highlight /ANN pdfmark\n"
    "[ /Rect [320 500 520 560] /Name /Approved /Subtype /Stamp /ANN pdfmark\n"
    "[ /Rect [72 400 272 550] /C [1 0 0] /BS << /W 3 >> /Subtype /Square /ANN pdfmark\n"
    "[ /Rect [320 380 520 480] /C [0 0.5 0] /BS << /W 2 >> /Subtype /Circle /ANN pdfmark\n"
    "[ /Rect [100 100 300 250] /InkList [[110 110 200 240 290 110]] /C [0 0 1] "
    "/BS << /W 3 >> /Subtype /Ink /ANN pdfmark\n"
    "[ /Rect [400 700 520 720] /Border [0 0 1] /Action << /Subtype /URI "
    "/URI (http://example.org/) >> /Subtype /Link /ANN pdfmark\n";

const Math::Point kNote{82.0f, 710.0f};
const Math::Point kHighlightOnText{85.0f, 315.0f};
const Math::Point kHighlightAlone{400.0f, 650.0f};
const Math::Point kStamp{420.0f, 530.0f};
const Math::Point kSquare{100.0f, 450.0f};
const Math::Point kCircle{420.0f, 430.0f};
const Math::Point kInk{200.0f, 238.0f};
const Math::Point kLink{460.0f, 710.0f};

// The annotations of a manager that are not deleted.
size_t Live(const GUIAnnotationsManager& manager) {
    return static_cast<size_t>(
        std::count_if(manager.GetObjects().begin(), manager.GetObjects().end(),
                      [](const auto& object) { return !object->IsDeleted(); }));
}

// How often each subtype stands in qpdf's JSON of the file.
size_t SubtypeCount(const Core::Testing::ScratchFolder& scratch, const fs::path& pdf,
                    const std::string& subtype) {
    const CodecInterop::ToolResult json = RunTool(scratch, {"qpdf", "--json", pdf.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const std::string key = "\"/Subtype\": \"" + subtype + "\"";
    size_t count = 0;
    for (size_t at = json.out.find(key); at != std::string::npos; at = json.out.find(key, at + 1))
        ++count;
    return count;
}

class AnnotationInput : public ViewInput {
protected:
    void OpenComments(const std::vector<std::string>& qpdf = {}) {
        const std::string name = qpdf.empty() ? "input-comments" : "input-comments-locked";
        const fs::path made = ViewTesting::MakePdf(name, ViewTesting::Letters(1), kComments, qpdf);
        work_ = scratch_ / "comments.pdf";
        fs::copy_file(made, work_);
        Open(work_);
        // The whole page in view.
        view_->SetZoom(50.0f);
        view_->OnVScroll(6, 0);
        view_->SetEditMode(DocumentView::kEdit);
        ViewTesting::Redrawn(*view_);
    }
    fs::path SavedCopy(const std::string& name) {
        const fs::path saved = scratch_ / name;
        SaveContext context;
        EXPECT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
        return saved;
    }
    int32_t FrameKind() {
        const Transformer* frame = view_->GetActiveTransformer();
        return frame != nullptr && frame->IsActive() ? frame->GetKind() : 0;
    }
};

TEST_F(AnnotationInput, EachToolsFinderFramesTheCommentUnderThePointerAndOffersItsMenu) {
    OpenComments();
    ReadMenus();
    // The Edit tool: the comment under the pointer gets its active frame and is made current,
    // another comment's frame going first.
    struct Case {
        const char* name;
        Math::Point at;
        const char* menu;
        int32_t frame;
        GUIAnnotationsManager* manager;
    };
    const Case edit[] = {
        {"note", kNote, "2582 2583", Transformer::kTextAnnotation, &view_->GetTextAnnotations()},
        {"stamp", kStamp, "2550 2551", Transformer::kStamp, &view_->GetStampAnnotations()},
        {"square", kSquare, "2632 2633", Transformer::kShape, &view_->GetShapeAnnotations()},
        {"circle", kCircle, "2634 2635", Transformer::kShape, &view_->GetShapeAnnotations()},
        {"ink", kInk, "2580 2581", Transformer::kInk, &view_->GetInkAnnotations()},
    };
    for (const Case& c : edit) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RightClick(c.at), c.menu);
        EXPECT_EQ(FrameKind(), c.frame);
        ASSERT_NE(c.manager->GetCurrent(), nullptr);
        EXPECT_EQ(c.manager->GetSelected(), c.manager->GetCurrent());
    }
    // Text markup: empty page space gives the paste item, text under it the text menu, and
    // the highlight's items follow; the highlight becomes current.
    GUITextMarkupAnnotationsManager& markups = view_->GetTextMarkupAnnotations();
    EXPECT_EQ(RightClick(kHighlightAlone), "paste |2424 2425");
    EXPECT_NE(markups.GetCurrent(), nullptr);
    EXPECT_EQ(RightClick(kHighlightOnText),
              "57635 57634 2412 paste |2584 2585 |2414 |2574 |2424 2425");
    EXPECT_TRUE(document_->GetCaret().IsPlaced());
    // The Edit tool passes links over.
    EXPECT_EQ(RightClick(kLink), "paste");

    // Each comment tool finds its own kind only: a square is no circle.
    struct ToolCase {
        const char* name;
        int32_t tool;
        Math::Point at;
        const char* menu;
        int32_t frame;
    };
    const ToolCase tools[] = {
        {"note tool", DocumentView::kStickyNote, kNote, "2582 2583", Transformer::kTextAnnotation},
        {"stamp tool", DocumentView::kStamp, kStamp, "2550 2551", Transformer::kStamp},
        {"pencil", DocumentView::kPencil, kInk, "2580 2581", Transformer::kInk},
        {"square tool", DocumentView::kSquare, kSquare, "2632 2633", Transformer::kShape},
        {"square tool on the circle", DocumentView::kSquare, kCircle, "(none)", 0},
        {"circle tool", DocumentView::kCircle, kCircle, "2634 2635", Transformer::kShape},
        {"circle tool on the square", DocumentView::kCircle, kSquare, "(none)", 0},
        {"link tool", DocumentView::kLink, kLink, "2379 2549", Transformer::kLink},
        {"link tool on the note", DocumentView::kLink, kNote, "(none)", 0},
    };
    for (const ToolCase& c : tools) {
        SCOPED_TRACE(c.name);
        view_->SetEditMode(DocumentView::kEdit);
        view_->ClearSelection();
        view_->SetEditMode(c.tool);
        EXPECT_EQ(RightClick(c.at), c.menu);
        EXPECT_EQ(FrameKind(), c.frame);
        if (c.frame == Transformer::kLink)
            EXPECT_NE(view_->GetLinkAnnotations().GetCurrent(), nullptr);
    }

    // Comments hidden: the Edit tool selects none of them and offers no Create Link and no
    // highlight items.
    view_->SetEditMode(DocumentView::kEdit);
    view_->SetCommentsHidden(true);
    EXPECT_EQ(RightClick(kNote), "paste");
    EXPECT_EQ(RightClick(kSquare), "paste");
    EXPECT_EQ(RightClick(kHighlightAlone), "paste");
    EXPECT_EQ(RightClick(kHighlightOnText), "57635 57634 2412 paste |2584 2585 |2574");
    view_->SetCommentsHidden(false);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 0u);
    EXPECT_FALSE(document_->IsModified());

    // A dynamic stamp also offers to be saved into the stamps gallery.
    auto* stamp =
        dynamic_cast<GUIStampAnnotation*>(view_->GetStampAnnotations().GetObjects().front().get());
    ASSERT_NE(stamp, nullptr);
    ASSERT_NE(GUIStampAnnotation::GalleryManager(), nullptr);
    ASSERT_FALSE(GUIStampAnnotation::GalleryManager()->IsUnavailable());
    stamp->GetStampAnnotation()->MakeDynamic();
    EXPECT_EQ(RightClick(kStamp), "2550 2551 2636");
}

TEST_F(AnnotationInput, DeleteRemovesTheSelectedHighlightOrFramedCommentAndKeepsTheText) {
    OpenComments();
    ReadMenus();
    const std::string text = RunTool(scratch_, {"pdftotext", work_.string(), "-"}).out;
    ASSERT_NE(text.find('1'), std::string::npos) << text;

    // The highlight over the text, selected by the right press: Delete takes it, not the text.
    GUITextMarkupAnnotationsManager& markups = view_->GetTextMarkupAnnotations();
    ASSERT_EQ(Live(markups), 2u);
    EXPECT_EQ(RightClick(kHighlightOnText).substr(0, 5), "57635");
    Keys("Delete");
    EXPECT_EQ(Live(markups), 1u);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    const fs::path saved = SavedCopy("no-highlight.pdf");
    EXPECT_EQ(SubtypeCount(scratch_, saved, "/Highlight"), 1u);
    EXPECT_EQ(RunTool(scratch_, {"pdftotext", saved.string(), "-"}).out, text);

    // Each comment framed by a click as the user makes it, then Delete: one undo step each.
    struct Case {
        const char* name;
        Math::Point at;
        GUIAnnotationsManager* manager;
        const char* subtype;
    };
    const Case cases[] = {
        {"note", kNote, &view_->GetTextAnnotations(), "/Text"},
        {"stamp", kStamp, &view_->GetStampAnnotations(), "/Stamp"},
        {"ink", kInk, &view_->GetInkAnnotations(), "/Ink"},
        {"square", kSquare, &view_->GetShapeAnnotations(), "/Square"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Live(*c.manager);
        // Framed by a press and release in place.
        view_->OnLButtonDown(DocumentView::kLeftButtonFlag, Client(c.at));
        view_->OnLButtonUp(0, Client(c.at));
        ASSERT_NE(FrameKind(), 0);
        const size_t steps = document_->GetUndoHistory().GetCount();
        Keys("Delete");
        EXPECT_EQ(Live(*c.manager), before - 1);
        EXPECT_EQ(view_->GetActiveTransformer(), nullptr);
        EXPECT_EQ(document_->GetUndoHistory().GetCount(), steps + 1);
        EXPECT_EQ(SubtypeCount(scratch_, SavedCopy(std::string(c.name) + ".pdf"), c.subtype), 0u);
    }
    // The circle remains; the link, framed by the link tool's right press, goes too.
    EXPECT_EQ(Live(view_->GetShapeAnnotations()), 1u);
    view_->SetEditMode(DocumentView::kLink);
    ASSERT_EQ(RightClick(kLink), "2379 2549");
    Keys("Delete");
    EXPECT_EQ(Live(view_->GetLinkAnnotations()), 0u);
    EXPECT_EQ(SubtypeCount(scratch_, SavedCopy("no-link.pdf"), "/Link"), 0u);
    view_->SetEditMode(DocumentView::kEdit);
    // The frame's layout events leave a right press's selection alone; a real change of the
    // frame's size ends it.
    ASSERT_EQ(RightClick(kCircle), "2634 2635");
    GuiTest::Settle();
    EXPECT_EQ(FrameKind(), Transformer::kShape);
    frame_->SetSize(wxSize(1100, 800));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view_->GetActiveTransformer() == nullptr; }, 5s));
    // Undo brings the square back.
    Keys("ctrl+z");
    Keys("ctrl+z");
    EXPECT_EQ(Live(view_->GetShapeAnnotations()), 2u);
}

// The numbers of "/Rect" or "/C" of the first annotation of the subtype in qpdf's JSON of the
// file (qpdf writes an object's keys in order, so both stand before its "/Subtype").
std::string EntryOf(const Core::Testing::ScratchFolder& scratch, const fs::path& pdf,
                    const std::string& subtype, const std::string& key) {
    const std::string json = RunTool(scratch, {"qpdf", "--json", pdf.string()}).out;
    const size_t at = json.find("\"/Subtype\": \"" + subtype + "\"");
    if (at == std::string::npos)
        return "(none)";
    const size_t object = json.rfind("\"obj:", at);
    const size_t entry = json.rfind("\"" + key + "\": [", at);
    if (entry == std::string::npos || (object != std::string::npos && entry < object))
        return "(none)";
    std::string numbers = json.substr(entry, json.find(']', entry) - entry);
    numbers.erase(0, numbers.find('[') + 1);
    // Each number as %g writes it: "1.0" and "1" are one value.
    std::string compact;
    std::istringstream values(numbers);
    for (std::string value; std::getline(values, value, ',');) {
        char written[32];
        std::snprintf(written, sizeof written, "%g", std::stod(value));
        compact += (compact.empty() ? "" : ",") + std::string(written);
    }
    return compact;
}

TEST_F(AnnotationInput, EveryCommentChangeIsOfferedToSaveAtOnceAndCtrlSWritesIt) {
    PDFDocument::Services services;
    services.save = [this](PDFDocument&, const fs::path& path, bool copy) {
        return controller_ && controller_->Save(path, copy);
    };
    PDFDocument::SetServices(std::move(services));
    OpenComments();
    const std::shared_ptr<Action> save = ShellTesting::ActionOf(57603);
    const auto drag = [&](const Math::Point& from, const Math::Point& to) {
        const wxPoint a = Screen(from);
        const wxPoint b = Screen(to);
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"mousemove", std::to_string(a.x), std::to_string(a.y)});
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"mousedown", "1"});
            for (int step = 1; step <= 4; ++step) {
                GuiTest::Xdotool({"mousemove", std::to_string(a.x + (b.x - a.x) * step / 4),
                                  std::to_string(a.y + (b.y - a.y) * step / 4)});
                GuiTest::SettleFromDriver();
            }
            GuiTest::Xdotool({"mouseup", "1"});
        });
        GuiTest::Settle();
    };
    const std::string squareRect = EntryOf(scratch_, work_, "/Square", "/Rect");
    const std::string circleColour = EntryOf(scratch_, work_, "/Circle", "/C");
    ASSERT_EQ(circleColour, "0,0.5,0");
    struct Case {
        const char* change;
        std::function<void()> make;
        // What qpdf reads of the saved file, and what it must read.
        std::function<std::string()> read;
        std::string expected;
    };
    const auto count = [&](const char* subtype) {
        return std::to_string(SubtypeCount(scratch_, work_, subtype));
    };
    const Case cases[] = {
        {"a note placed with the note tool",
         [&] {
             ClickTab(2209);
             ClickButton(2300);
             Click(Screen({450.0f, 300.0f}));
         },
         [&] { return count("/Text"); }, "2"},
        {"the square dragged",
         [&] {
             drag({100.0f, 450.0f}, {160.0f, 420.0f});
         },
         [&] { return std::to_string(EntryOf(scratch_, work_, "/Square", "/Rect") != squareRect); },
         "1"},
        {"the stamp framed and deleted",
         [&] {
             Click(Screen(kStamp));
             Keys("Delete");
         },
         [&] { return count("/Stamp"); }, "0"},
        {"the circle's colour set as the properties pane sets it",
         [&] {
             for (const auto& object : view_->GetShapeAnnotations().GetObjects())
                 if (object->GetAnnotation()->GetType() == Core::Annotation::kCircle)
                     object->SetColor(0xFF0000);
             GuiTest::Settle();
         },
         [&] { return EntryOf(scratch_, work_, "/Circle", "/C"); }, "0,0,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_FALSE(save->IsEnabled());
        const auto written = fs::last_write_time(work_);
        c.make();
        // Offered the moment the change is made, with no other click or key in between.
        EXPECT_TRUE(save->IsEnabled());
        EXPECT_TRUE(document_->IsModified());
        Keys("ctrl+s");
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return !document_->IsModified(); }, 10s));
        EXPECT_NE(fs::last_write_time(work_), written);
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", work_.string()}).exitCode, 0);
        view_->SetEditMode(DocumentView::kEdit);
    }
    PDFDocument::SetServices({});
}

TEST_F(AnnotationInput, ARefusedAnnotationRightShowsTheRefusalAndNoMenu) {
    static std::vector<uint32_t> refusals;
    refusals.clear();
    DocumentPermissions::SetReporter([](uint32_t text) {
        refusals.push_back(text);
        return false;
    });
    OpenComments({"--encrypt", "", "owner", "256", "--annotate=n", "--"});
    // A real right click on the note.
    const wxPoint at = Screen(kNote);
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        GuiTest::Xdotool({"click", "3"});
    });
    GuiTest::PumpUntil([&] { return !refusals.empty(); }, 10s);
    GuiTest::Settle();
    DocumentPermissions::SetReporter(nullptr);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], DocumentPermissions::RefusalText(16));
    EXPECT_EQ(view_->GetContextMenuCount(), 0u);
    EXPECT_EQ(view_->GetActiveTransformer(), nullptr);
    EXPECT_EQ(view_->GetTextAnnotations().GetCurrent(), nullptr);
}

// A one-page form of a text field "Name" and an unsigned signature field "Empty", written byte
// by byte; pdfcore signs it into a new field "First".
const char kFormScript[] = R"(import sys
objs = {}
objs[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] /SigFlags 1 /DR << /Font << /Helv 20 0 R >> >> /DA (/Helv 12 Tf 0 g) >> >>"
objs[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
stream = "BT /F1 24 Tf 72 700 Td (A form) Tj ET"
objs[3] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
           "/Resources << /Font << /F1 20 0 R >> >> /Annots [10 0 R 11 0 R] >>")
objs[4] = "<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream)
objs[10] = "<< /FT /Sig /T (Empty) /Type /Annot /Subtype /Widget /Rect [300 400 500 480] /F 4 /P 3 0 R >>"
objs[11] = "<< /FT /Tx /T (Name) /Type /Annot /Subtype /Widget /Rect [300 200 500 230] /F 4 /P 3 0 R /DA (/Helv 12 Tf 0 g) >>"
objs[20] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
offsets = {}
for n in sorted(objs):
    offsets[n] = len(out)
    out += b"%d 0 obj\n%s\nendobj\n" % (n, objs[n].encode("latin-1"))
size = max(objs) + 1
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % size
for n in range(1, size):
    out += (b"%010d 00000 n \n" % offsets[n]) if n in offsets else b"0000000000 65535 f \n"
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
open(sys.argv[1], "wb").write(out)
)";

// A value typed into a text field and saved with Ctrl+S while the field still has the caret:
// the save commits it first, and the file holds it.
TEST_F(ViewInput, CtrlSInAFieldBeingTypedSavesItsValue) {
    PDFDocument::Services services;
    services.save = [this](PDFDocument&, const fs::path& path, bool copy) {
        return controller_ && controller_->Save(path, copy);
    };
    PDFDocument::SetServices(std::move(services));
    scratch_.Write("form.py", kFormScript);
    work_ = scratch_ / "form.pdf";
    ASSERT_EQ(
        RunTool(scratch_, {"python3", (scratch_ / "form.py").string(), work_.string()}).exitCode,
        0);
    Open(work_);
    view_->SetEditMode(DocumentView::kHand);
    ViewTesting::Redrawn(*view_);
    const auto written = fs::last_write_time(work_);
    Click(Screen({400.0f, 215.0f}));
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"type", "--delay", "60", "Ada"});
    });
    GuiTest::Settle();
    Keys("ctrl+s");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return fs::last_write_time(work_) != written; }, 10s));
    const std::string json = RunTool(scratch_, {"qpdf", "--json", work_.string()}).out;
    EXPECT_NE(json.find("\"/V\": \"u:Ada\""), std::string::npos) << json;
    EXPECT_NE(RunTool(scratch_, {"pdftotext", work_.string(), "-"}).out.find("Ada"),
              std::string::npos);
    PDFDocument::SetServices({});
}

const Math::Point kSigned{172.0f, 540.0f};
const Math::Point kUnsigned{400.0f, 440.0f};
const Math::Point kTextField{400.0f, 215.0f};

class FieldInput : public ViewInput {
protected:
    void OpenForm() {
        auto run = [this](const std::vector<std::string>& command) {
            const CodecInterop::ToolResult result = RunTool(scratch_, command);
            EXPECT_EQ(result.exitCode, 0) << command[0] << ": " << result.err;
        };
        const std::string folder = scratch_.Path().string() + "/";
        scratch_.Write("form.py", kFormScript);
        run({"python3", folder + "form.py", folder + "form.pdf"});
        run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
             folder + "id.key", "-out", folder + "id.pem", "-subj", "/CN=Pat Signer", "-days",
             "30"});
        run({"openssl", "pkcs12", "-export", "-inkey", folder + "id.key", "-in", folder + "id.pem",
             "-out", folder + "id.p12", "-passout", "pass:u", "-name", "id"});
        ShellTesting::Pdfcore(scratch_, {"sign", folder + "form.pdf", folder + "signed.pdf", "--id",
                                         folder + "id.p12", "--password", "u", "--name", "First",
                                         "--page", "1", "--rect", "72,500,272,580"});
        work_ = scratch_ / "signed.pdf";
        Open(work_);
        view_->SetZoom(50.0f);
        view_->OnVScroll(6, 0);
        view_->SetEditMode(DocumentView::kHand);
        ViewTesting::Redrawn(*view_);
    }
};

TEST_F(FieldInput, TheHandToolsMenusFollowTheSignatureOrTextFieldUnderThePointer) {
    OpenForm();
    ReadMenus();
    GUIWidgetAnnotationsManager& widgets = view_->GetWidgetAnnotations();
    EXPECT_EQ(RightClick(kSigned), "2552 2553 2554 2557 |2555");
    ASSERT_NE(widgets.GetCurrent(), nullptr);
    const GUIAnnotation* signedWidget = widgets.GetCurrent();
    EXPECT_EQ(RightClick(kUnsigned), "2557 |2555");
    EXPECT_NE(widgets.GetCurrent(), signedWidget);
    // A text field: its clipboard menu, the field focused for the menu's commands.
    EXPECT_EQ(RightClick(kTextField), "57635 57634 paste");
    EXPECT_NE(widgets.GetFocusedWidget(), nullptr);
    EXPECT_EQ(RightClick(kEmpty), "(none)");
    // The text selection tool offers the field's clipboard menu too.
    view_->SetEditMode(DocumentView::kSelectText);
    EXPECT_EQ(RightClick(kTextField), "57635 57634 paste");
    // A hosted viewer's Hand tool has none.
    view_->SetEditMode(DocumentView::kHand);
    DocumentView::SetHostedViewer(true);
    EXPECT_EQ(RightClick(kSigned), "(none)");
    EXPECT_EQ(RightClick(kUnsigned), "(none)");
    EXPECT_EQ(RightClick(kTextField), "(none)");
}

TEST_F(FieldInput, DeleteWithAFieldSelectedAsksToChangeTheContentAndDeletesTheField) {
    OpenForm();
    const std::string before =
        RunTool(scratch_, {"qpdf", "--json", "--json-key=acroform", work_.string()}).out;
    ASSERT_NE(before.find("\"fullname\": \"Empty\""), std::string::npos) << before;
    view_->SetEditMode(DocumentView::kEdit);
    Click(Screen(kUnsigned));
    ASSERT_NE(view_->GetWidgetAnnotations().GetCurrent(), nullptr);
    Keys("Delete");
    const fs::path saved = scratch_ / "deleted.pdf";
    SaveContext context;
    ASSERT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
    const std::string after =
        RunTool(scratch_, {"qpdf", "--json", "--json-key=acroform", saved.string()}).out;
    EXPECT_EQ(after.find("\"fullname\": \"Empty\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"fullname\": \"Name\""), std::string::npos) << after;
}

TEST_F(ViewInput, CopyFromTheTextMenuOfASelectedLinePutsTheLineOnTheClipboard) {
    OpenEditPage();
    ReadMenus();
    // The right press places the caret in the first line; the keys select the whole line.
    ASSERT_EQ(RightClick(kText), "57635 57634 2412 paste |2584 2585 |2414 |2574");
    ASSERT_TRUE(document_->GetCaret().IsPlaced());
    Keys("Home");
    Keys("shift+End");
    ASSERT_TRUE(document_->GetCaret().HasSelection());
    // Inside the selection the menu keeps it.
    EXPECT_EQ(RightClick(kText), "57635 57634 2412 paste |2584 2585 |2414 |2574");
    ASSERT_TRUE(document_->GetCaret().HasSelection());
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ShellTesting::ActionOf(57634)->IsEnabled());
    ActionRegistry::Instance().ExecuteAction(57634);
    std::string copied;
    GuiTest::Drive([&] {
        const Core::Testing::ScratchFolder scratch;
        copied = RunTool(scratch, {"xclip", "-selection", "clipboard", "-o"}).out;
    });
    EXPECT_EQ(copied, "Move these words with their block");
}

// The two image commands in the program's frame, on image B (solid red, (350, 400)-(450, 500))
// chosen with a click: Clip takes a band dragged over the image as its clip, Clip again goes
// back to editing; Crop's frame dragged in and Crop again crops; each saved for pdftoppm and
// mutool.
TEST_F(ViewInput, TheClipAndCropCommandsActOnTheImageAClickSelected) {
    OpenEditPage();
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAll();
    EXPECT_FALSE(ShellTesting::ActionOf(2572)->IsEnabled()) << "nothing is selected";
    const auto click = [&](const Math::Point& at) {
        view_->OnLButtonDown(0, Client(at));
        view_->OnLButtonUp(0, Client(at));
    };
    const auto drag = [&](const Math::Point& from, const Math::Point& to) {
        const POINT a = Client(from);
        const POINT b = Client(to);
        view_->OnLButtonDown(0, a);
        view_->OnMouseMove(DocumentView::kLeftButtonFlag, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
        view_->OnMouseMove(DocumentView::kLeftButtonFlag, b);
        view_->OnLButtonUp(0, b);
    };
    click(kImageB);
    Core::GraphicsObject* red = SelectedImage();
    ASSERT_NE(red, nullptr);
    registry.UpdateAll();
    ASSERT_TRUE(ShellTesting::ActionOf(2572)->IsEnabled());
    registry.ExecuteAction(2572);
    ASSERT_EQ(view_->GetEditMode(), DocumentView::kClip);
    drag({370.0f, 480.0f}, {430.0f, 420.0f});
    Core::UndoHistory& history = document_->GetUndoHistory();
    EXPECT_EQ(history.GetCount(), 1u);
    registry.UpdateAll();
    registry.ExecuteAction(2572);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kEdit);
    EXPECT_EQ(SelectedImage(), red);

    // Crop: the right side's handle to the middle, then Crop again keeps the left half.
    registry.UpdateAll();
    ASSERT_TRUE(ShellTesting::ActionOf(2586)->IsEnabled());
    registry.ExecuteAction(2586);
    ASSERT_NE(view_->GetActiveTransformer(), nullptr);
    ASSERT_EQ(view_->GetActiveTransformer()->GetKind(), Transformer::kCrop);
    drag({450.0f, 450.0f}, {400.0f, 450.0f});
    registry.UpdateAll();
    registry.ExecuteAction(2586);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kEdit);
    EXPECT_EQ(history.GetCount(), 2u);

    SaveContext context;
    const fs::path saved = scratch_ / "clipped-cropped.pdf";
    ASSERT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
    // The crop keeps (350, 400)-(400, 500); the clip keeps (370, 420)-(430, 480) of that.
    const CodecInterop::ToolResult drawn = RunTool(
        scratch_,
        {"pdftoppm", "-r", "72", "-singlefile", saved.string(), (scratch_ / "cc").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DocumentInterop::Raster raster = DocumentInterop::ReadPpm(scratch_ / "cc.ppm");
    const auto pixel = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(792 - y) * raster.width + x) * 3;
        return (uint32_t{raster.rgb[at]} << 16) | (uint32_t{raster.rgb[at + 1]} << 8) |
               raster.rgb[at + 2];
    };
    EXPECT_EQ(pixel(385, 450), 0xFF0000u) << "inside the clip and the crop";
    EXPECT_EQ(pixel(360, 450), 0xFFFFFFu) << "outside the clip";
    EXPECT_EQ(pixel(415, 450), 0xFFFFFFu) << "cropped away";
    const CodecInterop::ToolResult trace = RunTool(scratch_, {"mutool", "trace", saved.string()});
    ASSERT_EQ(trace.exitCode, 0) << trace.err;
    EXPECT_NE(trace.out.find("<clip_path"), std::string::npos);
}

// Three pages of reportlab's with a logo at the top right of each, (450, 720) to (514, 752).
TEST_F(ViewInput,
       RetainAsHeaderFromTheImageMenuMakesTheRepeatedLogoAHeaderWhoseGroupNoLongerOffersIt) {
    work_ = scratch_ / "logo.pdf";
    fs::copy_file(RetainTesting::MakeDocument("menu-logo", 3, "all", ""), work_);
    Open(work_);
    view_->SetZoom(100.0f);
    view_->OnVScroll(6, 0);
    view_->SetEditMode(DocumentView::kEdit);
    ViewTesting::Redrawn(*view_);
    ReadMenus();
    const Math::Point logo{482.0f, 736.0f};
    EXPECT_EQ(RightClick(logo), "57635 57634 2402 paste |2570 |2404 |2405 2406 |2414 |2548 |2574");
    ASSERT_NE(SelectedImage(), nullptr);
    // The menu's item runs the command on the image it framed.
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ShellTesting::ActionOf(2574)->IsEnabled());
    ActionRegistry::Instance().ExecuteAction(2574);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return document_->GetColontitleManager()->GetColontitles().size() == 1; }, 20s));
    SaveContext context;
    const fs::path saved = scratch_ / "retained.pdf";
    ASSERT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
    const std::string headers = RetainTesting::HeadersOf(saved);
    EXPECT_NE(headers.find("pages 1-3"), std::string::npos) << headers;
    EXPECT_NE(headers.find("images 1"), std::string::npos) << headers;

    // The logo is the header's now: the image menu frames it, and a group holding it has no
    // Retain as Header.
    EXPECT_EQ(RightClick(logo), "57635 57634 2402 paste |2570 |2404 |2405 2406 |2414 |2548 |2574");
    Core::GraphicsObject* header = SelectedImage();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(document_->IsHeaderContent(header));
    auto group =
        std::make_unique<MultiSelectionTransformer>(*document_, &document_->GetPageRepository(), 0);
    group->ToggleElement(*header);
    group->SetActive(true);
    view_->SetActiveTransformer(std::move(group));
    EXPECT_EQ(RightClick(logo), "57635 57634 2412 paste |2414");
}

}  // namespace
