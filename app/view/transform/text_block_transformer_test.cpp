// The text-block frame over a LibreOffice page of three paragraphs (a text block each), driven
// through the drag protocol: its handles and bands, the move, width, scale and rotate edits as
// single undoable compounds, a block dropped off the page brought back, and the frame painted
// on a Cairo surface. Saved files pass qpdf's check and pdftotext -bbox finds a moved block's
// words at their new place (and at the old one after an undo, the new one after a redo).
// Expected places are worked out from the block's corners and the handle geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/view/transform/text_block_anchor.h"
#include "app/view/transform/text_block_transformer.h"
#include "app/view/transform/transform_test_support.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"

namespace {

namespace fs = std::filesystem;
using Math::Point;
using TransformTesting::kLetterBox;
using TransformTesting::Scratch;
using TransformTesting::ViewMatrix;

// Three paragraphs of a plain text file, made into a page by LibreOffice once.
fs::path ThreeParagraphs() {
    const fs::path pdf = Scratch() / "paragraphs.pdf";
    if (fs::exists(pdf)) {
        return pdf;
    }
    const fs::path text = Scratch().Write("paragraphs.txt",
                                          "Alpha words open the first paragraph here.\n\n"
                                          "Bravo words stand in the second one.\n\n"
                                          "Charlie words end the page.\n");
    TransformTesting::ConvertWithLibreOffice(text);
    return pdf;
}

using TransformTesting::Find;
using TransformTesting::Word;
using TransformTesting::WordsOf;

struct Paragraphs : TransformTesting::OpenPage {
    Paragraphs() : OpenPage(ThreeParagraphs()) {
        page->BuildTextBlocks();
        EXPECT_EQ(page->GetTextBlockCount(), 3u);
    }
    // The frame of the second block at one pixel a point, upright.
    std::unique_ptr<TextBlockTransformer> Frame(const Math::Matrix& view = ViewMatrix(1.0f, 0)) {
        auto frame =
            std::make_unique<TextBlockTransformer>(document, &document.GetPageRepository(), 0, 1);
        frame->SetViewMatrix(view);
        frame->SetActive(true);
        return frame;
    }
    Core::TextBlock& Block() { return page->GetTextBlock(1); }
    Math::Tetragon Corners() { return Block().GetCorners(Block().GetBounds()); }
    Core::UndoHistory& History() { return document.GetUndoHistory(); }
};

Point Middle(const Point& a, const Point& b) {
    return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}

TEST(TextBlockTransformer, HandlesAreHitOnTheOutlineOnlyAndCornersComeFirst) {
    Paragraphs page;
    // At 200 % the bands reach 3.75 points around the outline.
    auto frame = page.Frame(ViewMatrix(2.0f, 0));
    EXPECT_EQ(frame->GetKind(), 1);
    const Math::Tetragon c = page.Corners();
    ASSERT_GT(c.CornerDistance(1, 2), 60.0f);
    ASSERT_GT(c.CornerDistance(1, 0), 8.0f);
    ASSERT_LT(c.CornerDistance(1, 0), 15.0f);
    struct Case {
        const char* where;
        Point point;
        int32_t cursor;
    };
    const Point top = Middle(c.Corner(1), c.Corner(2));
    const Point centre = frame->GetCenter();
    const Case cases[] = {
        // 7 pixels above the top edge is still in its band; 8 is not.
        {"top edge", {top.x, top.y + 3.5f}, 1},
        {"above the band", {top.x, top.y + 4.0f}, -1},
        {"bottom edge", Middle(c.Corner(0), c.Corner(3)), 1},
        {"right edge", Middle(c.Corner(2), c.Corner(3)), 12},
        {"left edge", Middle(c.Corner(0), c.Corner(1)), 13},
        // Where the top and left bands meet the corner wins.
        {"top-left corner", {c.Corner(1).x + 1.0f, c.Corner(1).y - 1.0f}, 16},
        {"bottom-right corner", c.Corner(3), 19},
        // The outer third of the corner's square turns.
        {"outside the top-right corner", {c.Corner(2).x + 3.0f, c.Corner(2).y + 3.0f}, 11},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(frame->HitTest(test.point), test.cursor) << test.where;
    }
    // Inside the block, farther than 7.5 pixels from the outline: nothing.
    EXPECT_EQ(frame->HitTest({centre.x + 20.0f, centre.y}), -1);
    // At 100 % the bands of a block this low meet: the corners take the side edges' middles.
    frame->SetViewMatrix(ViewMatrix(1.0f, 0));
    EXPECT_EQ(frame->HitTest(Middle(c.Corner(2), c.Corner(3))), 18);
    EXPECT_EQ(frame->HitTest({centre.x, centre.y}), 1);
}

TEST(TextBlockTransformer, AMoveIsOneEditInEveryViewAndNothingElseIsAnEdit) {
    for (const TransformTesting::ViewCase& view : TransformTesting::ViewCases()) {
        SCOPED_TRACE(view.name);
        Paragraphs page;
        auto frame = page.Frame(view.matrix);
        const Math::Tetragon c = page.Corners();
        const Point origin = page.Block().GetOrigin();
        const Point top = Middle(c.Corner(1), c.Corner(2));

        // A press that hits nothing, a nudge: no edit, the block stays.
        const Point away(frame->GetCenter().x, frame->GetCenter().y + 100.0f);
        EXPECT_EQ(frame->HitTest(away), -1);
        TransformTesting::Drag(*frame, away, {away.x + 40, away.y});
        frame->NudgeByKey(0, kLetterBox);
        EXPECT_EQ(page.History().GetCount(), 0u);
        EXPECT_EQ(page.Block().GetOrigin(), origin);

        // 30 pixels right and 20 down on the screen, grabbed by the top edge.
        const Point from = TransformTesting::DeviceOf(view.matrix, top);
        const Point to = TransformTesting::PageAt(view.matrix, from.x + 30.0f, from.y + 20.0f);
        TransformTesting::Drag(*frame, top, to);
        ASSERT_EQ(page.History().GetCount(), 1u);
        // An undo step tells the document through its history, not beside it.
        EXPECT_EQ(page.document.modifiedCalls, 0);
        const Math::Tetragon moved = page.Corners();
        EXPECT_NEAR(moved.Corner(1).x, c.Corner(1).x + (to.x - top.x), 0.05f);
        EXPECT_NEAR(moved.Corner(1).y, c.Corner(1).y + (to.y - top.y), 0.05f);
        page.History().Undo(page.document);
        EXPECT_NEAR(page.Block().GetOrigin().x, origin.x, 0.001f);
        EXPECT_NEAR(page.Block().GetOrigin().y, origin.y, 0.001f);
    }
}

TEST(TextBlockTransformer, AMovedBlocksWordsAreWherePdftotextFindsThem) {
    // A save clears the history: each file comes from a document of its own.
    enum Stage { kOriginal, kEdited, kUndone, kRedone };
    const auto saved = [](Stage stage) {
        Paragraphs page;
        auto frame = page.Frame();
        const Math::Tetragon c = page.Corners();
        const Point top = Middle(c.Corner(1), c.Corner(2));
        if (stage != kOriginal) {
            // 50 points right and 100 down.
            TransformTesting::Drag(*frame, top, {top.x + 50.0f, top.y - 100.0f});
            EXPECT_EQ(page.History().GetCount(), 1u);
        }
        if (stage == kUndone || stage == kRedone) {
            page.History().Undo(page.document);
        }
        if (stage == kRedone) {
            page.History().Redo(page.document);
        }
        frame.reset();
        static const char* const kNames[] = {"original", "moved", "undone", "redone"};
        const fs::path path = page.Save(std::string("block-") + kNames[stage] + ".pdf");
        const CodecInterop::ToolResult check =
            CodecInterop::RunTool(Scratch(), {"qpdf", "--check", path.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return WordsOf(path);
    };
    const std::vector<Word> original = saved(kOriginal);
    const std::vector<Word> edited = saved(kEdited);
    const std::vector<Word> undone = saved(kUndone);
    const std::vector<Word> redone = saved(kRedone);
    for (const std::vector<Word>* words : {&original, &edited, &undone, &redone}) {
        ASSERT_NE(Find(*words, "Bravo"), nullptr);
        ASSERT_NE(Find(*words, "Alpha"), nullptr);
        ASSERT_NE(Find(*words, "Charlie"), nullptr);
    }
    const Word& before = *Find(original, "Bravo");
    EXPECT_NEAR(Find(edited, "Bravo")->xMin, before.xMin + 50.0f, 0.5f);
    EXPECT_NEAR(Find(edited, "Bravo")->yMin, before.yMin + 100.0f, 0.5f);
    EXPECT_NEAR(Find(edited, "second")->xMin, Find(original, "second")->xMin + 50.0f, 0.5f);
    EXPECT_NEAR(Find(undone, "Bravo")->xMin, before.xMin, 0.5f);
    EXPECT_NEAR(Find(undone, "Bravo")->yMin, before.yMin, 0.5f);
    EXPECT_NEAR(Find(redone, "Bravo")->xMin, before.xMin + 50.0f, 0.5f);
    EXPECT_NEAR(Find(redone, "Bravo")->yMin, before.yMin + 100.0f, 0.5f);
    // The other blocks stay.
    EXPECT_NEAR(Find(edited, "Alpha")->yMin, Find(original, "Alpha")->yMin, 0.5f);
    EXPECT_NEAR(Find(edited, "Charlie")->xMin, Find(original, "Charlie")->xMin, 0.5f);
}

TEST(TextBlockTransformer, ABlockDroppedOffThePageComesBackToTouchIt) {
    Paragraphs page;
    auto frame = page.Frame();
    const Math::Tetragon c = page.Corners();
    const float width = c.CornerDistance(1, 2);
    const Point top = Middle(c.Corner(1), c.Corner(2));
    // Wholly left of the page: its left edge comes onto the page's left edge.
    TransformTesting::Drag(*frame, top, {top.x - 1000.0f, top.y});
    ASSERT_EQ(page.History().GetCount(), 1u);
    const Math::Tetragon back = page.Corners();
    EXPECT_NEAR(back.Corner(1).x, 0.0f, 0.05f);
    EXPECT_NEAR(back.Corner(2).x, width, 0.05f);
    EXPECT_NEAR(back.Corner(1).y, c.Corner(1).y, 0.05f);
}

TEST(TextBlockTransformer, TheRightEdgeOntoTheLeftOneIsAWidthOfNothing) {
    Paragraphs page;
    auto frame = page.Frame(ViewMatrix(2.0f, 0));
    const Math::Tetragon c = page.Corners();
    const Point right = Middle(c.Corner(2), c.Corner(3));
    const Point left = Middle(c.Corner(0), c.Corner(1));
    frame->OnMouseDown(right, true);
    ASSERT_EQ(frame->GetActiveAnchorIndex(), 5);
    frame->OnMouseMove(left);
    const auto& stretch = dynamic_cast<const TextBlockAnchor&>(*frame->GetAnchors()[5]);
    EXPECT_NEAR(stretch.GetScalePercent(), 0.0f, 0.01f);
    const Math::Tetragon preview = stretch.GetPreviewCorners();
    EXPECT_NEAR(preview.CornerDistance(1, 2), 0.0f, 0.01f);
    EXPECT_NEAR(preview.Corner(1).x, c.Corner(1).x, 0.01f);
    // Halfway: half the width, the left edge kept.
    frame->OnMouseMove(Middle(left, right));
    EXPECT_NEAR(stretch.GetScalePercent(), 50.0f, 0.1f);
    EXPECT_NEAR(stretch.GetPreviewCorners().Corner(2).x, Middle(left, right).x, 0.05f);
    frame->OnMouseUp(Middle(left, right), kLetterBox);
    ASSERT_EQ(page.History().GetCount(), 1u);
    EXPECT_EQ(frame->GetActiveAnchorIndex(), -1);
    EXPECT_NEAR(page.Block().GetOrigin().x, c.Corner(1).x, 0.05f);
}

TEST(TextBlockTransformer, ACornerDraggedOutAlongOneAxisScalesTheWholeBlockInOneEdit) {
    Paragraphs page;
    auto frame = page.Frame();
    const Math::Tetragon c = page.Corners();
    const float width = c.CornerDistance(1, 2);
    const float height = c.CornerDistance(1, 0);
    // The top-right corner half a width further right, a pixel inside its corner so that the
    // press scales: 150 %, the bottom-left corner kept.
    const Point corner(c.Corner(2).x - 1.0f, c.Corner(2).y - 1.0f);
    frame->OnMouseDown(corner, true);
    ASSERT_EQ(frame->GetActiveAnchorIndex(), 1);
    ASSERT_FALSE(frame->IsRotating());
    frame->OnMouseMove({corner.x + width / 2.0f, corner.y});
    const auto& scale = dynamic_cast<const TextBlockAnchor&>(*frame->GetAnchors()[1]);
    EXPECT_NEAR(scale.GetScalePercent(), 150.0f, 0.5f);
    const Math::Tetragon preview = scale.GetPreviewCorners();
    EXPECT_NEAR(preview.CornerDistance(1, 2), width * 1.5f, 0.1f);
    EXPECT_NEAR(preview.CornerDistance(1, 0), height * 1.5f, 0.1f);
    EXPECT_NEAR(preview.Corner(0).x, c.Corner(0).x, 0.05f);
    EXPECT_NEAR(preview.Corner(0).y, c.Corner(0).y, 0.05f);

    const float sizeBefore = page.Block().GetSize().width;
    frame->OnMouseUp({corner.x + width / 2.0f, corner.y}, kLetterBox);
    ASSERT_EQ(page.History().GetCount(), 1u);
    EXPECT_GT(page.Block().GetSize().width, sizeBefore * 1.4f);
    // The compound is the one undoable step: undo gives the size back.
    page.History().Undo(page.document);
    EXPECT_NEAR(page.Block().GetSize().width, sizeBefore, 0.05f);
}

TEST(TextBlockTransformer, TheOuterThirdOfACornerTurnsTheBlock) {
    Paragraphs page;
    auto frame = page.Frame();
    const Math::Tetragon c = page.Corners();
    const Point centre = frame->GetCenter();
    const float angle = page.Block().GetAngle();
    // Outside the top-right corner, then round to straight above the centre's
    // direction turned a quarter.
    frame->OnMouseDown({c.Corner(2).x + 6.0f, c.Corner(2).y + 6.0f}, true);
    ASSERT_TRUE(frame->IsRotating());
    const Point from(c.Corner(2).x - centre.x, c.Corner(2).y - centre.y);
    const Point to(centre.x - from.y, centre.y + from.x);
    frame->OnMouseUp(to, kLetterBox);
    ASSERT_EQ(page.History().GetCount(), 1u);
    EXPECT_FALSE(frame->IsRotating());
    // A quarter turn with the handles' value of pi.
    EXPECT_NEAR(page.Block().GetAngle(), angle + 90.0f * 3.1415927f / 3.1415f, 0.05f);
    page.History().Undo(page.document);
    EXPECT_NEAR(page.Block().GetAngle(), angle, 0.001f);
}

// A canvas that holds the page upright or turned.
class Canvas : public TransformTesting::Canvas {
public:
    Canvas() : TransformTesting::Canvas(800, 800) {}
    // Whether the pixel, or one beside it, is taken by the frame's blue.
    bool Bluish(int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const uint32_t rgb = At(x + dx, y + dy);
                if ((rgb & 0xFFu) > 0xD0u && (rgb >> 16) < 0xC0u) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST(TextBlockTransformer, TheFrameIsDrawnOnTheBlocksOutlineUprightAndTurned) {
    Paragraphs page;
    const Math::Tetragon c = page.Corners();
    const Point top = Middle(c.Corner(1), c.Corner(2));
    const Point left = Middle(c.Corner(0), c.Corner(1));
    const Point centre = Middle(c.Corner(1), c.Corner(3));
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        const Math::Matrix view = ViewMatrix(1.0f, rotation);
        Canvas canvas;
        auto frame = page.Frame(view);
        frame->Paint(canvas.Surface());
        for (const Point& p : {top, left}) {
            const Point d = TransformTesting::DeviceOf(view, p);
            EXPECT_TRUE(canvas.Bluish(static_cast<int>(std::lround(d.x)),
                                      static_cast<int>(std::lround(d.y))))
                << p.x << ", " << p.y;
        }
        const Point inside = TransformTesting::DeviceOf(view, {centre.x + 10.0f, centre.y});
        EXPECT_FALSE(canvas.Bluish(static_cast<int>(inside.x), static_cast<int>(inside.y)));
    }
}

// A header's text: the frame shows on the document page where the item appears, while the
// edits address the item's own page, the first of its list.
TEST(ColontitleTextTransformer, ShowsOnTheDisplayPageAndEditsTheItemsOwnPage) {
    Paragraphs page;
    ColontitleTextTransformer frame(page.document, &page.document.GetPageRepository(), 1, 7);
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    EXPECT_EQ(frame.GetKind(), 1);
    EXPECT_EQ(frame.GetPageIndex(), 7);
    EXPECT_EQ(frame.GetBlockIndex(), 1);
    const Math::Tetragon c = page.Corners();
    const Point top = Middle(c.Corner(1), c.Corner(2));
    TransformTesting::Drag(frame, top, {top.x + 20.0f, top.y});
    ASSERT_EQ(page.History().GetCount(), 1u);
    EXPECT_NEAR(page.Corners().Corner(1).x, c.Corner(1).x + 20.0f, 0.05f);
}

}  // namespace
