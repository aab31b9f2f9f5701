// The frame of a group of page objects over a LibreOffice page of five paragraphs (a text block
// each) and two PNG pictures, driven through the drag protocol: the selection marks kept in
// step, the band that grips the group, and the drags that end in one undoable edit for every
// item (move, scale to twice the width, turn through a corner), an image dropped off the page
// brought back, the deletion of blocks 2 and 5, and a header's group recorded by the header
// manager. Saved files pass qpdf's check; pdftotext -bbox and mutool trace read the new places.
// Expected places are worked out by hand from the items' boxes and the drag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/view/transform/matrix_anchor.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/transform_test_support.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/raster_image.h"
#include "engine/text/blocks/text_block.h"

namespace {

namespace fs = std::filesystem;
using Math::Matrix;
using Math::Point;
using TransformTesting::ExpectQpdfAccepts;
using TransformTesting::Find;
using TransformTesting::Scratch;
using TransformTesting::TracedPlacements;
using TransformTesting::ViewMatrix;
using TransformTesting::Word;
using TransformTesting::WordsOf;

// In block order: entry i is the first word of text block i. The turn test uses it as a label, the
// deletion test to look for all five after the undo.
const char* const kParagraphs[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};

// Five paragraphs with a red picture (120 x 80) after the first and a blue one (100 x 100)
// after the second, made into a page by LibreOffice once.
fs::path MixedPage() {
    const fs::path pdf = Scratch() / "mixed.pdf";
    // The converted page is shared by the tests. They save their results under other names, so
    // this input stays as LibreOffice wrote it.
    if (fs::exists(pdf)) {
        return pdf;
    }
    for (const auto& [name, colour, size] : {std::tuple{"red.png", "xc:red", "120x80"},
                                             std::tuple{"blue.png", "xc:blue", "100x100"}}) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            Scratch(), {"convert", "-size", size, colour, (Scratch() / name).string()});
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    // The order here fixes the indices used below: blocks 0 to 4 are Alpha, Bravo, Charlie, Delta
    // and Echo, image 0 is red and image 1 is blue.
    const fs::path html =
        Scratch().Write("mixed.html",
                        "<html><body>\n"
                        "<p>Alpha words open the first paragraph here.</p>\n"
                        "<p><img src=\"red.png\" width=\"120\" height=\"80\"></p>\n"
                        "<p>Bravo words stand in the second one.</p>\n"
                        "<p><img src=\"blue.png\" width=\"100\" height=\"100\"></p>\n"
                        "<p>Charlie words come third.</p>\n"
                        "<p>Delta words come fourth.</p>\n"
                        "<p>Echo words end the page.</p>\n"
                        "</body></html>\n");
    TransformTesting::ConvertWithLibreOffice(html, "HTML (StarWriter)");
    return pdf;
}

// Each test opens its own copy of the page, so edits made in one do not reach the next.
struct Mixed : TransformTesting::OpenPage {
    Mixed() : OpenPage(MixedPage()) {
        // The groups name text blocks by index, so the blocks must be built before any test
        // selects one.
        page->BuildTextBlocks();
        EXPECT_EQ(page->GetTextBlockCount(), 5u);
        EXPECT_EQ(images.size(), 2u);
    }
    // The group refers to this document and clears its marks on the page when it ends, so it must
    // not outlive the fixture. The view is set before any hit test because the band is measured in
    // device pixels.
    std::unique_ptr<MultiSelectionTransformer> Group(const Matrix& view = ViewMatrix(1.0f, 0)) {
        auto group =
            std::make_unique<MultiSelectionTransformer>(document, &document.GetPageRepository(), 0);
        group->SetViewMatrix(view);
        return group;
    }
    Core::TextBlock& Block(size_t index) { return page->GetTextBlock(index); }
    // The corners of the block's bounds with the block's own turn applied. The tests follow
    // Corner(1) through moves and turns.
    Math::Tetragon Corners(size_t index) {
        return Block(index).GetCorners(Block(index).GetBounds());
    }
    Math::Rectangle ImageBox(size_t index) {
        return UnitOutline(images[index]->params.ctm).GetBoundingRectangle();
    }
    Core::UndoHistory& History() { return document.GetUndoHistory(); }
    // LibreOffice's page is A4.
    Math::Rectangle Box() { return page->GetCropBox(); }
    // The absolute value makes the order of top and bottom in the box irrelevant. It is needed to
    // turn page heights into distances from the top, as pdftotext gives them.
    float Height() { return std::fabs(Box().top - Box().bottom); }
    // The page box goes along because the release needs it to bring back items dropped off the
    // page.
    void Drag(Transformer& group, const Point& from, const Point& to) {
        TransformTesting::Drag(group, from, to, Box());
    }
    // Not the opposite of BlockUnmarked: a block marked in part fails both checks, so each one
    // demands that the whole block agrees.
    bool BlockMarked(size_t index) {
        for (Core::CPhrase* phrase : Block(index).GetPhrases()) {
            for (const auto& glyph : phrase->GetChars()) {
                if (!glyph->selected) {
                    return false;
                }
            }
        }
        return true;
    }
    bool BlockUnmarked(size_t index) {
        for (Core::CPhrase* phrase : Block(index).GetPhrases()) {
            for (const auto& glyph : phrase->GetChars()) {
                if (glyph->selected) {
                    return false;
                }
            }
        }
        return true;
    }
};

bool ImageSelected(Core::GraphicsObject* image) {
    // The cast is unchecked, so only raster images may be passed in.
    return static_cast<Core::RasterImage*>(image)->IsSelected();
}

// Takes a point of the frame's unit square to the page: (0, 0.5) is the middle of the left edge,
// (1, -1) lies one frame height below the bottom-right corner.
Point FramePoint(const MultiSelectionTransformer& group, float u, float v) {
    Point p(u, v);
    group.GetFrame().TransformPoint(p);
    return p;
}

// A page point `pixels` device pixels outside the middle of the frame's left edge (inside for
// a negative count), whatever the view's turn.
Point BesideLeftEdge(const MultiSelectionTransformer& group, const Matrix& view, float pixels) {
    const Point edge = TransformTesting::DeviceOf(view, FramePoint(group, 0.0f, 0.5f));
    const Point centre = TransformTesting::DeviceOf(view, FramePoint(group, 0.5f, 0.5f));
    const float dx = edge.x - centre.x;
    const float dy = edge.y - centre.y;
    // The direction from centre to edge is brought to length 1 in device space, so `pixels` counts
    // device pixels at any zoom. With the edge at (100, 300) and the centre at (200, 300), 3
    // pixels give (97, 300). The frame must have a width, or the length would be 0.
    const float length = std::hypot(dx, dy);
    return TransformTesting::PageAt(view, edge.x + dx / length * pixels,
                                    edge.y + dy / length * pixels);
}

void ExpectPoint(const Point& actual, const Point& expected, float tolerance,
                 const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// The history took the step over, so the reference is good only as long as the history keeps it.
const Core::MultipleAction& LastStep(Core::UndoHistory& history) {
    const auto* step = dynamic_cast<const Core::MultipleAction*>(history.GetLastApplied());
    EXPECT_NE(step, nullptr);
    return *step;
}

TEST(MultiSelectionTransformer, SelectionMarksFollowTheGroupAndBothKindsCount) {
    Mixed page;
    TransformTesting::RefreshLog refreshes;
    {
        // The inner block ends the group's life before the last marks are read.
        auto group = page.Group();
        EXPECT_EQ(group->GetKind(), 8);
        group->ToggleTextBlock(1);
        EXPECT_TRUE(page.BlockMarked(1));
        EXPECT_TRUE(page.BlockUnmarked(0));
        EXPECT_EQ(group->Count(), 1u);
        EXPECT_TRUE(group->HasNoElements());
        // With no image selected, the first item is the first run of block 1.
        Core::PageElement* first = group->GetFirstElement();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetType(), Core::PageElement::kPhrase);
        EXPECT_TRUE(group->Contains(first));
        // A run of a block outside the group: being a phrase is not enough, its block must be
        // selected.
        EXPECT_FALSE(group->Contains(page.Block(0).GetPhrases().front()));

        group->ToggleElement(*page.images[0]);
        EXPECT_TRUE(ImageSelected(page.images[0]));
        EXPECT_FALSE(ImageSelected(page.images[1]));
        EXPECT_EQ(group->Count(), 2u);
        EXPECT_FALSE(group->HasNoElements());
        // Images go before blocks, although the block was selected first.
        EXPECT_EQ(group->GetFirstElement(), page.images[0]);
        EXPECT_TRUE(group->Contains(page.images[0]));
        EXPECT_FALSE(group->Contains(page.images[1]));

        // Toggling again gives the marks back as they were.
        group->ToggleTextBlock(1);
        group->ToggleElement(*page.images[0]);
        EXPECT_TRUE(page.BlockUnmarked(1));
        EXPECT_FALSE(ImageSelected(page.images[0]));
        EXPECT_EQ(group->Count(), 0u);

        // Index 5 is one past the last of the five blocks; -1 must be refused before it is cast to
        // an unsigned index.
        EXPECT_THROW(group->ToggleTextBlock(5), std::out_of_range);
        EXPECT_THROW(group->ToggleTextBlock(-1), std::out_of_range);

        group->ToggleTextBlock(3);
        group->ToggleElement(*page.images[1]);
        // The toggles above refresh the commands as well, so the log is emptied to show what Clear
        // does by itself.
        refreshes.ids.clear();
        group->Clear();
        // The ids of the two commands that RefreshCommands updates.
        EXPECT_TRUE(refreshes.Saw(2574));
        EXPECT_TRUE(refreshes.Saw(2414));
        EXPECT_TRUE(page.BlockUnmarked(3));
        EXPECT_FALSE(ImageSelected(page.images[1]));
        EXPECT_EQ(group->Count(), 0u);

        // Filled again, one item of each kind, so that the destructor has marks to clear.
        group->ToggleTextBlock(4);
        group->ToggleElement(*page.images[1]);
    }
    // The group's end lets go of its marks.
    EXPECT_TRUE(page.BlockUnmarked(4));
    EXPECT_FALSE(ImageSelected(page.images[1]));

    // The display index is only reported back; the group looks its items up on page 0, so 6 need
    // not be a page of the document.
    ColontitleMultiTransformer header(page.document, &page.document.GetPageRepository(), 6);
    EXPECT_EQ(header.GetPageIndex(), 6);
}

TEST(MultiSelectionTransformer, OnlyTheBandOutsideTheFrameGripsTheGroup) {
    Mixed page;
    // The band has the same width in device pixels under each view, so the same four distances
    // must give the same answers.
    for (const TransformTesting::ViewCase& view : TransformTesting::ViewCases()) {
        auto group = page.Group(view.matrix);
        group->ToggleTextBlock(0);
        group->ToggleElement(*page.images[0]);
        struct Case {
            float pixels;
            int32_t hit;
        };
        // One point inside the frame, two in the band on either side of the drawn line at 5
        // pixels, and one beyond the 10 pixel limit. Only corners have handles, so in the middle
        // of an edge the band alone decides.
        for (const Case c : {Case{-4.0f, -1}, Case{3.0f, 1}, Case{8.0f, 1}, Case{12.0f, -1}}) {
            EXPECT_EQ(group->HitTest(BesideLeftEdge(*group, view.matrix, c.pixels)), c.hit)
                << view.name << ", " << c.pixels << " px";
        }
        // The frame is the items' upright box: the red picture below the first block.
        const Math::Rectangle box = UnitOutline(group->GetFrame()).GetBoundingRectangle();
        const Math::Rectangle red = page.ImageBox(0);
        const Math::Rectangle alpha = page.Corners(0).GetBoundingRectangle();
        EXPECT_NEAR(box.bottom, red.bottom, 0.01f) << view.name;
        EXPECT_NEAR(box.top, alpha.top, 0.01f) << view.name;
        // Either item may reach farther to the side, so the expected edge is taken from both.
        EXPECT_NEAR(box.left, std::min(red.left, alpha.left), 0.01f) << view.name;
        EXPECT_NEAR(box.right, std::max(red.right, alpha.right), 0.01f) << view.name;
    }
}

TEST(MultiSelectionTransformer, AMoveOfTwoImagesAndABlockIsOneUndoStepOfEveryItem) {
    Mixed page;
    // Copies, because the drag changes the matrices in place.
    const Matrix red = page.images[0]->params.ctm;
    const Matrix blue = page.images[1]->params.ctm;
    const Math::Tetragon bravo = page.Corners(1);
    const std::vector<Word> before = WordsOf(MixedPage());
    const std::vector<Matrix> tracedBefore = TracedPlacements(MixedPage().string());
    auto group = page.Group();
    group->ToggleElement(*page.images[0]);
    group->ToggleElement(*page.images[1]);
    group->ToggleTextBlock(1);
    const size_t steps = page.History().GetCount();
    // Three pixels outside the edge lies in the band, so the drag moves the group instead of
    // scaling it.
    const Point from = BesideLeftEdge(*group, ViewMatrix(1.0f, 0), 3.0f);
    page.Drag(*group, from, Point(from.x + 30.0f, from.y - 40.0f));

    ASSERT_EQ(page.History().GetCount(), steps + 1);
    const Core::MultipleAction& step = LastStep(page.History());
    // One entry for each item, pictures first, because the release goes through the images before
    // the blocks.
    ASSERT_EQ(step.GetCount(), 3u);
    EXPECT_NE(dynamic_cast<const Core::MatrixObjectAction*>(&step.GetAction(0)), nullptr);
    EXPECT_NE(dynamic_cast<const Core::MatrixObjectAction*>(&step.GetAction(1)), nullptr);
    const auto* text = dynamic_cast<const Core::FIFOMultipleAction*>(&step.GetAction(2));
    ASSERT_NE(text, nullptr);
    // The block's edit is itself a compound: the move, followed by an update of the block.
    ASSERT_EQ(text->GetCount(), 2u);
    EXPECT_NE(dynamic_cast<const Core::MoveTextBlockAction*>(&text->GetAction(0)), nullptr);
    EXPECT_NE(dynamic_cast<const Core::UpdateTextBlockAction*>(&text->GetAction(1)), nullptr);

    // The expected matrices come from the copies taken before the drag, not from the group's
    // frame, so a wrong frame cannot hide a wrong placement.
    Matrix redMoved = red;
    redMoved.Translate(30.0f, -40.0f, false);
    Matrix blueMoved = blue;
    blueMoved.Translate(30.0f, -40.0f, false);
    TransformTesting::ExpectMatrix(page.images[0]->params.ctm, redMoved, 0.01f, "red");
    TransformTesting::ExpectMatrix(page.images[1]->params.ctm, blueMoved, 0.01f, "blue");
    ExpectPoint(page.Corners(1).Corner(1),
                Point(bravo.Corner(1).x + 30.0f, bravo.Corner(1).y - 40.0f), 0.05f, "Bravo");
    // An undo step tells the document through its history, not beside it.
    EXPECT_EQ(page.document.modifiedCalls, 0);

    const fs::path moved = page.Save("mixed-moved.pdf");
    ExpectQpdfAccepts(moved.string());
    const std::vector<Word> after = WordsOf(moved);
    for (const char* word : {"Bravo", "second"}) {
        const Word* old = Find(before, word);
        const Word* now = Find(after, word);
        ASSERT_TRUE(old != nullptr && now != nullptr) << word;
        EXPECT_NEAR(now->xMin, old->xMin + 30.0f, 0.5f) << word;
        // pdftotext counts downward from the top of the page, so a move by -40 on the page shows
        // as +40 here.
        EXPECT_NEAR(now->yMin, old->yMin + 40.0f, 0.5f) << word;
    }
    // Words of blocks outside the group stay.
    EXPECT_NEAR(Find(after, "Alpha")->yMin, Find(before, "Alpha")->yMin, 0.01f);
    // The traced matrices use page coordinates with y upward, so the vertical shift keeps its
    // sign, unlike in the word boxes above.
    const std::vector<Matrix> traced = TracedPlacements(moved.string());
    ASSERT_EQ(traced.size(), 2u);
    ASSERT_EQ(tracedBefore.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(traced[i].e(), tracedBefore[i].e() + 30.0f, 0.05f) << i;
        EXPECT_NEAR(traced[i].f(), tracedBefore[i].f() - 40.0f, 0.05f) << i;
    }

    // A single undo must bring back both pictures and the block, since all three share one step.
    page.History().Undo(page.document);
    TransformTesting::ExpectMatrix(page.images[0]->params.ctm, red, 0.001f, "red undone");
    TransformTesting::ExpectMatrix(page.images[1]->params.ctm, blue, 0.001f, "blue undone");
    ExpectPoint(page.Corners(1).Corner(1), bravo.Corner(1), 0.01f, "Bravo undone");
    // Saved and read again, so that the undo is proved in the written text and not only in the
    // model.
    const std::vector<Word> undone = WordsOf(page.Save("mixed-move-undone.pdf"));
    EXPECT_NEAR(Find(undone, "Bravo")->xMin, Find(before, "Bravo")->xMin, 0.05f);
    EXPECT_NEAR(Find(undone, "Bravo")->yMin, Find(before, "Bravo")->yMin, 0.05f);
}

TEST(MultiSelectionTransformer, ADragWithoutChangeRecordsNothing) {
    Mixed page;
    auto group = page.Group();
    group->ToggleTextBlock(0);
    group->ToggleElement(*page.images[0]);
    const size_t steps = page.History().GetCount();
    const Point from = BesideLeftEdge(*group, ViewMatrix(1.0f, 0), 3.0f);
    // The press lands on the band as in the move test, but the pointer travels only 0.005 units.
    // The frame must count as unchanged and the release must return before it builds a step.
    page.Drag(*group, from, Point(from.x + 0.005f, from.y));
    EXPECT_EQ(page.History().GetCount(), steps);
    EXPECT_EQ(page.document.modifiedCalls, 0);
}

TEST(MultiSelectionTransformer, ScalingToTwiceTheWidthDoublesEveryBlockInItsPlaceInTheFrame) {
    Mixed page;
    const std::vector<Word> before = WordsOf(MixedPage());
    // Read before the drag, since the block objects themselves are scaled.
    const float alphaWidth = page.Block(0).GetSize().width;
    const float charlieWidth = page.Block(2).GetSize().width;
    auto group = page.Group();
    // Block 1 stands between the two and is left out, which makes it the control at the end of the
    // test.
    group->ToggleTextBlock(0);
    group->ToggleTextBlock(2);
    const Math::Rectangle frame = UnitOutline(group->GetFrame()).GetBoundingRectangle();
    // The bottom-right corner (id 4) dragged one frame height down: the top-left corner stays
    // and the frame doubles.
    const auto& corner = static_cast<const ScaleMatrixAnchor&>(*group->GetAnchors()[2]);
    ASSERT_EQ(corner.GetId(), 4);
    const Point press = corner.GetPosition();
    // A press at the handle's own position must scale; 11 is the answer the turn test needs for
    // its press.
    ASSERT_NE(group->HitTest(press), 11);
    // The target is worked out from the frame before the drag begins, because arguments are
    // evaluated before the call.
    page.Drag(*group, press, FramePoint(*group, 1.0f, -1.0f));

    // The first block keeps its corner and is only scaled; the third is moved, then scaled.
    const Core::MultipleAction& step = LastStep(page.History());
    // Alpha's scaling, Charlie's move and Charlie's scaling.
    ASSERT_EQ(step.GetCount(), 3u);
    size_t scales = 0;
    for (size_t i = 0; i < step.GetCount(); ++i) {
        // A cast to a reference throws when the entry is of another type, so a wrong kind of step
        // fails the test here.
        const auto& text = dynamic_cast<const Core::FIFOMultipleAction&>(step.GetAction(i));
        for (size_t j = 0; j < text.GetCount(); ++j) {
            scales +=
                dynamic_cast<const Core::TextBlockScaleAction*>(&text.GetAction(j)) != nullptr;
        }
    }
    EXPECT_EQ(scales, 2u);
    EXPECT_NEAR(page.Block(0).GetSize().width, alphaWidth * 2.0f, 0.5f);
    EXPECT_NEAR(page.Block(2).GetSize().width, charlieWidth * 2.0f, 0.5f);

    const fs::path scaled = page.Save("mixed-scaled.pdf");
    ExpectQpdfAccepts(scaled.string());
    const std::vector<Word> after = WordsOf(scaled);
    // pdftotext measures from the page's top: the frame's top-left corner is the fixed point.
    const float left = frame.left;
    // On a page 842 high, a frame top at 780 lies 62 below the top edge.
    const float top = page.Height() - frame.top;
    for (const char* word : {"Alpha", "paragraph", "Charlie", "third."}) {
        const Word* old = Find(before, word);
        const Word* now = Find(after, word);
        ASSERT_TRUE(old != nullptr && now != nullptr) << word;
        EXPECT_NEAR(now->yMax - now->yMin, 2.0f * (old->yMax - old->yMin), 0.6f) << word;
        // Distances from the fixed corner double: a word 40 to the right of the frame's left edge
        // ends up 80 to the right of it.
        EXPECT_NEAR(now->xMin, left + 2.0f * (old->xMin - left), 1.0f) << word;
        EXPECT_NEAR(now->yMin, top + 2.0f * (old->yMin - top), 1.5f) << word;
    }
    // Outside the group nothing changed.
    EXPECT_NEAR(Find(after, "Bravo")->yMax - Find(after, "Bravo")->yMin,
                Find(before, "Bravo")->yMax - Find(before, "Bravo")->yMin, 0.01f);
}

TEST(MultiSelectionTransformer, ATurnThroughACornerTurnsEveryBlockAboutTheStartCentre) {
    Mixed page;
    // Corners from before the drag; the expected places are worked out from them.
    const Math::Tetragon alpha = page.Corners(0);
    const Math::Tetragon charlie = page.Corners(2);
    auto group = page.Group();
    group->ToggleTextBlock(0);
    group->ToggleTextBlock(2);
    // Taken before the drag, because the blocks turn about the centre of the frame at the press.
    const Point centre = group->GetCenter();
    // The top-right corner (id 2) pressed in its outer third, turned a quarter about the centre.
    const auto& corner = static_cast<const ScaleMatrixAnchor&>(*group->GetAnchors()[1]);
    ASSERT_EQ(corner.GetId(), 2);
    // Off the handle's own point, 5 to the right and 2 up, to reach the zone that turns. The next
    // check makes sure the press is not taken for a scaling.
    const Point press(corner.GetPosition().x + 5.0f, corner.GetPosition().y + 2.0f);
    ASSERT_EQ(group->HitTest(press), 11);
    const float radius = std::hypot(press.x - centre.x, press.y - centre.y);
    const float start = std::atan2(press.y - centre.y, press.x - centre.x);
    // The pointer stays on a circle around the centre and sweeps 20 degrees counter-clockwise.
    const float target = start + 20.0f * 3.1415f / 180.0f;
    // The three calls are made by hand, because IsRotating has to be read between the move and the
    // release.
    group->OnMouseDown(press, true);
    group->OnMouseMove(
        Point(centre.x + radius * std::cos(target), centre.y + radius * std::sin(target)));
    EXPECT_TRUE(group->IsRotating());
    group->OnMouseUp(
        Point(centre.x + radius * std::cos(target), centre.y + radius * std::sin(target)),
        page.Box());
    // The handle turns by the angle its own point sweeps about the frame's centre.
    const float turn = MatrixAngle(group->GetFrame());
    // The handle's point is not the press point, so the frame turns by about 20 degrees and not
    // exactly. The checks below use the angle the frame really reached.
    EXPECT_GT(turn, 15.0f);
    EXPECT_LT(turn, 25.0f);

    const Core::MultipleAction& step = LastStep(page.History());
    ASSERT_EQ(step.GetCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& text = dynamic_cast<const Core::FIFOMultipleAction&>(step.GetAction(i));
        // Each block has its own entry of three actions, the turn first.
        ASSERT_EQ(text.GetCount(), 3u) << i;
        EXPECT_NE(dynamic_cast<const Core::RotateTextBlockAction*>(&text.GetAction(0)), nullptr);
    }
    Matrix about;
    // Turning the old corner about the start centre gives its expected place.
    about.RotateAt(turn, centre, false);
    for (const auto& [index, corners] :
         {std::pair{size_t{0}, alpha}, std::pair{size_t{2}, charlie}}) {
        Point expected = corners.Corner(1);
        about.TransformPoint(expected);
        // Angle and place are checked apart: a block turned about its own corner would have the
        // right angle but stand in the wrong place.
        EXPECT_NEAR(page.Block(index).GetAngle(), turn, 0.1f) << index;
        ExpectPoint(page.Corners(index).Corner(1), expected, 0.1f, kParagraphs[index]);
        // Turned, not scaled.
        EXPECT_NEAR(page.Corners(index).CornerDistance(1, 2), corners.CornerDistance(1, 2), 0.1f);
    }
    // The frame stays turned with the group until the next Refresh makes it upright again.
    group->Refresh();
    EXPECT_NEAR(MatrixAngle(group->GetFrame()), 0.0f, 0.001f);
    // Exactly 0, not nearly: Refresh builds the matrix with a literal zero there.
    EXPECT_EQ(group->GetFrame().b(), 0.0f);
    ExpectQpdfAccepts(page.Save("mixed-turned.pdf").string());
}

TEST(MultiSelectionTransformer, AnImageDroppedOffThePageComesBackAndTheOthersKeepTheirPlaces) {
    Mixed page;
    const Math::Rectangle red = page.ImageBox(0);
    const Math::Rectangle blue = page.ImageBox(1);
    const Math::Tetragon alpha = page.Corners(0);
    // Far enough left that the blue picture leaves the page while the red one (wider) and the
    // first block still reach into it.
    const float dx = -(blue.right + 10.0f);
    // Guards the page layout this test depends on: if the red picture or the block left the page
    // too, they would also be pushed back.
    ASSERT_GT(red.right + dx, 0.0f);
    ASSERT_GT(alpha.GetBoundingRectangle().right + dx, 0.0f);
    auto group = page.Group();
    group->ToggleElement(*page.images[0]);
    group->ToggleElement(*page.images[1]);
    group->ToggleTextBlock(0);
    const Point from = BesideLeftEdge(*group, ViewMatrix(1.0f, 0), 3.0f);
    page.Drag(*group, from, Point(from.x + dx, from.y));

    const Math::Rectangle redNow = page.ImageBox(0);
    const Math::Rectangle blueNow = page.ImageBox(1);
    // The red picture stays where it was dropped, as reaching into the page with a part of itself
    // is enough.
    EXPECT_NEAR(redNow.left, red.left + dx, 0.05f);
    EXPECT_NEAR(redNow.bottom, red.bottom, 0.05f);
    // Back to touch the page at its left edge.
    EXPECT_NEAR(blueNow.left, 0.0f, 0.05f);
    EXPECT_NEAR(blueNow.right, blue.right - blue.left, 0.05f);
    EXPECT_NEAR(blueNow.bottom, blue.bottom, 0.05f);
    ExpectPoint(page.Corners(0).Corner(1), Point(alpha.Corner(1).x + dx, alpha.Corner(1).y), 0.05f,
                "Alpha");
    // The frame was made again around the items.
    const Math::Rectangle frame = UnitOutline(group->GetFrame()).GetBoundingRectangle();
    // The blue picture now starts at 0, so the frame's left side comes from the red picture or
    // from Alpha, whichever reaches farther out.
    EXPECT_NEAR(frame.left, std::min(redNow.left, page.Corners(0).GetBoundingRectangle().left),
                0.05f);
    EXPECT_NEAR(frame.bottom, blueNow.bottom, 0.05f);
    ExpectQpdfAccepts(page.Save("mixed-pushed.pdf").string());
}

TEST(MultiSelectionTransformer, DeletingBlocksTwoAndFiveRemovesExactlyThoseTextsInOneStep) {
    Mixed page;
    auto group = page.Group();
    // Ascending indices show the shift: once block 1 is gone, Echo is block 3, and index 4 would
    // name no block among the four that remain.
    group->ToggleTextBlock(1);
    group->ToggleTextBlock(4);
    group->ToggleElement(*page.images[0]);
    const size_t steps = page.History().GetCount();
    group->DeleteSelection();
    EXPECT_EQ(group->Count(), 0u);
    EXPECT_EQ(page.History().GetCount(), steps + 1);
    // Five blocks less two; the picture is not a text block and does not count here.
    EXPECT_EQ(page.page->GetTextBlockCount(), 3u);
    const fs::path deleted = page.Save("mixed-deleted.pdf");
    ExpectQpdfAccepts(deleted.string());
    const std::vector<Word> words = WordsOf(deleted);
    // "second" comes later in Bravo's paragraph, so its absence shows that more than the first
    // word is gone.
    for (const char* gone : {"Bravo", "second", "Echo"}) {
        EXPECT_EQ(Find(words, gone), nullptr) << gone;
    }
    for (const char* kept : {"Alpha", "Charlie", "Delta"}) {
        EXPECT_NE(Find(words, kept), nullptr) << kept;
    }
    // Of the two pictures only the blue one is still placed.
    EXPECT_EQ(TracedPlacements(deleted.string()).size(), 1u);

    // One undo brings back both blocks and the picture, because they were deleted as one step.
    page.History().Undo(page.document);
    EXPECT_EQ(page.page->GetTextBlockCount(), 5u);
    const fs::path undone = page.Save("mixed-delete-undone.pdf");
    const std::vector<Word> back = WordsOf(undone);
    for (const char* word : kParagraphs) {
        EXPECT_NE(Find(back, word), nullptr) << word;
    }
    EXPECT_EQ(TracedPlacements(undone.string()).size(), 2u);
}

TEST(MultiSelectionTransformer, AHeadersGroupIsRecordedByTheHeaderManager) {
    Mixed page;
    // The other tests here install no manager; this one needs it so that the release can hand the
    // edit over.
    page.document.SetColontitleManager(std::make_unique<Core::CoreColontitleMng>(page.document));
    Core::CoreColontitleMng& manager = *page.document.GetColontitleManager();
    Core::ColontitleCapture capture(page.document);
    ASSERT_EQ(Core::CaptureColontitle(capture, manager, 0, {page.images[0], page.images[1]}, {}),
              1);
    ASSERT_EQ(manager.GetColontitles().size(), 1u);
    // The group takes the elements the header holds now, because the manager is asked about the
    // first of them when the edit is recorded.
    const std::vector<Core::PageElement*> items = manager.GetColontitles()[0]->GetElements();
    ASSERT_EQ(items.size(), 2u);
    const size_t steps = page.History().GetCount();
    page.page->SetModified(false);

    // Both the content page and the display page are page 0 here, so the items are found in the
    // document's own page list.
    ColontitleMultiTransformer group(page.document, &page.document.GetPageRepository(), 0);
    group.SetViewMatrix(ViewMatrix(1.0f, 0));
    group.ToggleElement(*items[0]);
    group.ToggleElement(*items[1]);
    const Matrix first = static_cast<Core::GraphicsObject*>(items[0])->params.ctm;
    const Point from = BesideLeftEdge(group, ViewMatrix(1.0f, 0), 3.0f);
    page.Drag(group, from, Point(from.x + 25.0f, from.y + 15.0f));

    // Still one step in the document's history, but the wrapper type shows that it came through
    // the header manager and not straight from the group.
    ASSERT_EQ(page.History().GetCount(), steps + 1);
    EXPECT_NE(dynamic_cast<const Core::ColontitleActionWrapper*>(page.History().GetLastApplied()),
              nullptr);
    EXPECT_NEAR(static_cast<Core::GraphicsObject*>(items[0])->params.ctm.e(), first.e() + 25.0f,
                0.01f);
    // The undo of the wrapper must reach the element inside the header.
    page.History().Undo(page.document);
    EXPECT_NEAR(static_cast<Core::GraphicsObject*>(items[0])->params.ctm.e(), first.e(), 0.001f);
}

TEST(MultiSelectionTransformer, TheFrameIsABlueRoundedBoxFivePixelsOutside) {
    Mixed page;
    auto group = page.Group();
    group->ToggleElement(*page.images[1]);
    const Math::Rectangle blue = page.ImageBox(1);
    // The canvas is 792 high, the same number from which the device row is counted below.
    TransformTesting::Canvas canvas(612, 792);
    group->Paint(canvas.Surface());
    // Device y runs down from the page's top; the frame's left line 5 pixels left of the picture.
    const int y = static_cast<int>(std::lround(792.0f - (blue.top + blue.bottom) / 2.0f));
    const int x = static_cast<int>(std::lround(blue.left - 5.0f));
    uint32_t darkest = 0xFFFFFFu;
    // Antialiasing can spread the thin line over neighbouring columns, so three are searched for
    // the darkest pixel.
    for (int dx = -1; dx <= 1; ++dx) {
        const uint32_t pixel = canvas.At(x + dx, y);
        // The lowest byte is masked out, because it is high both in white and in the line's
        // colour; the other two bytes tell them apart.
        if ((pixel & 0xFFFF00u) < (darkest & 0xFFFF00u)) {
            darkest = pixel;
        }
    }
    // A low byte at bits 16 to 23 with a high lowest byte separates blue from grey, where the two
    // would be alike.
    EXPECT_LT((darkest >> 16) & 0xFFu, 0x80u);
    EXPECT_GT(darkest & 0xFFu, 0xC0u);
    // Nothing inside the picture's box is drawn.
    EXPECT_EQ(canvas.At(static_cast<int>(blue.left + 20.0f), y), 0xFFFFFFu);
}

}  // namespace
