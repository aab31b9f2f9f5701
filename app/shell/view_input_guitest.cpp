// The document view's right button and keys in the program's frame, on a real display, driven
// with xdotool as a user would: the context menus by tool and by what lies under the pointer
// (the object selected first), a command chosen from a menu, full screen and its page keys,
// Delete on the selected object, the end of a Shift selection and the context-menu key.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/frame_document_test.h"
#include "app/transform/image_transformer.h"
#include "app/transform/text_block_transformer.h"
#include "app/view/context_menu.h"
#include "app/view/view_window_test_support.h"
#include "editing/undo_history.h"
#include "elements/graphics_object.h"
#include "parser/save_context.h"
#include "pdf_document/page.h"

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
        view_->Refresh();
        GuiTest::Pump(300ms);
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
    // The menu runs its own loop inside the press: the key that closes it comes from beside.
    std::thread keys([&] {
        std::this_thread::sleep_for(1500ms);
        GuiTest::Xdotool({"key", "Escape"});
    });
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        GuiTest::Xdotool({"click", "3"});
    });
    GuiTest::PumpUntil([&] { return view_->GetContextMenuCount() > 0; }, 10s);
    GuiTest::Pump(2s);
    keys.join();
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
    std::thread choose([&] {
        std::this_thread::sleep_for(1500ms);
        // Away from the menu, which then has no item under the pointer.
        GuiTest::Xdotool({"mousemove", std::to_string(at.x - 250), std::to_string(at.y - 250)});
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < downs; ++i)
            GuiTest::Xdotool({"key", "Down"});
        GuiTest::Xdotool({"key", "Return"});
    });
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        GuiTest::Xdotool({"click", "3"});
    });
    GuiTest::PumpUntil([&] { return view_->GetContextMenuCount() > 1; }, 10s);
    GuiTest::Pump(2500ms);
    choose.join();

    std::string png;
    GuiTest::Drive([&] {
        const Core::Testing::ScratchFolder scratch;
        png = RunTool(scratch, {"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}).out;
    });
    ASSERT_FALSE(png.empty());
    const fs::path copied = scratch_ / "copied.png";
    std::ofstream(copied, std::ios::binary) << png;
    // The command ran on image A: a picture of its 2:1 shape (the view copies the image as the
    // page draws it; the stored pixels come with the image commands of the view).
    const CodecInterop::ToolResult size =
        RunTool(scratch_, {"identify", "-format", "%w %h", copied.string()});
    ASSERT_EQ(size.exitCode, 0) << size.err;
    int width = 0;
    int height = 0;
    std::istringstream(size.out) >> width >> height;
    EXPECT_GT(height, 0);
    EXPECT_NEAR(static_cast<double>(width) / std::max(height, 1), 2.0, 0.02) << size.out;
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
    GuiTest::Pump(500ms);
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
    GuiTest::Pump(300ms);
    EXPECT_TRUE(caret.IsExtendingSelection());
    EXPECT_TRUE(caret.HasSelection());
    const Math::Segment placed = caret.GetCaretSegment();
    GuiTest::Drive([&] { GuiTest::Xdotool({"keyup", "shift"}); });
    GuiTest::Pump(300ms);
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

}  // namespace
