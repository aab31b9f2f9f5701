/*
 * Checks the drawing frame through the calls that a RecordingSurface logs: save, the clips, the
 * transform, the element's own line, restore. Most tests draw a TestElement into a context and
 * compare the log, where the order of entries matters as much as their values. An empty rectangle
 * as the context's area means no limit, and the element's line then shows an area only if a
 * clipping supplies one. The last tests look at visibility, corners and the crop without drawing.
 */
#include "engine/page/elements/graphics_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/page/elements/clipping.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"

namespace Core {
namespace {

using Strings = std::vector<std::string>;
using Testing::RecordingSurface;
using Testing::TestClip;
using Testing::TestElement;

// Logged areas read left, lower y, right, upper y, so this box appears as 10 10 20 20.
const Math::Rectangle kBox(10.0f, 20.0f, 20.0f, 10.0f);  // left 10, top 20, right 20, bottom 10

std::shared_ptr<CClipping> Clipping(const std::vector<std::shared_ptr<TestClip>>& clips) {
    auto clipping = std::make_shared<CClipping>();
    for (const auto& clip : clips)
        clipping->AddClipObject(clip);
    return clipping;
}

// One row of the frame test: setUp changes a fresh element before it is drawn, and expected is the
// whole log, so a surplus call fails as well as a missing one.
struct FrameCase {
    const char* name;
    std::function<void(TestElement&)> setUp;
    Strings expected;
};

TEST(GraphicsObjectDrawTest, TheFrameAroundAnElement) {
    const FrameCase cases[] = {
        {"plain",
         [](TestElement&) {},
         {"save", "transform 1 1 0 0", "e fill 1 stroke 1 blend 0", "restore"}},
        {"matrix",
         [](TestElement& e) {
             // The log shows the two scale factors and the shift, hence 2 2 5 7.
             e.params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 5, 7);
         },
         {"save", "transform 2 2 5 7", "e fill 1 stroke 1 blend 0", "restore"}},
        {"alphas and blend mode",
         [](TestElement& e) {
             // The surface starts with both alphas at 1, so the products are the element's own
             // values.
             e.params.fillAlpha = 0.5f;
             e.params.strokeAlpha = 0.25f;
             e.params.blendMode = 3;
         },
         {"save", "transform 1 1 0 0", "e fill 0.5 stroke 0.25 blend 3", "restore"}},
        {"crop, then clipping",
         [](TestElement& e) {
             // The crop is applied before the clipping but does not narrow the area; the area
             // logged here comes from the clipping's box, as the context sets none.
             e.SetCrop(std::make_shared<TestClip>("crop", kBox), Math::Matrix());
             e.params.clipping = Clipping(
                 {std::make_shared<TestClip>("A", kBox), std::make_shared<TestClip>("B", kBox)});
         },
         {"save", "apply crop", "apply A", "apply B", "transform 1 1 0 0",
          "e fill 1 stroke 1 blend 0 area 10 10 20 20", "restore"}},
        {"soft mask instead of the matrix",
         [](TestElement& e) {
             // The mask's entry stands where the transform would. The fill of 0.5 after it shows
             // that the alphas are multiplied before the mask takes over.
             e.params.softMask = std::make_shared<Testing::TestSoftMask>();
             e.params.fillAlpha = 0.5f;
         },
         {"save", "mask", "e fill 0.5 stroke 1 blend 0", "restore"}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each case, so that state left behind by one cannot reach the next.
        RecordingSurface surface;
        TestElement element("e", kBox);
        c.setUp(element);
        DrawContext context(&surface, Math::Rectangle(), false);
        CancelFlag cancel{false};
        element.Draw(&context, cancel);
        EXPECT_EQ(surface.log, c.expected);
        // Everything the frame changed is back.
        EXPECT_EQ(surface.fillAlpha, 1.0f);
        EXPECT_EQ(surface.strokeAlpha, 1.0f);
        EXPECT_EQ(surface.blendMode, 0);
        EXPECT_TRUE(surface.GetTransform().IsIdentity());
    }
}

TEST(GraphicsObjectDrawTest, ElementsOutsideTheAreaTouchNothing) {
    RecordingSurface surface;
    TestElement element("e", kBox);
    CancelFlag cancel{false};
    // This area begins at 30 both ways and kBox ends at 20, so even the save must be absent.
    DrawContext outside(&surface, Math::Rectangle(30.0f, 40.0f, 40.0f, 30.0f), false);
    element.Draw(&outside, cancel);
    EXPECT_TRUE(surface.log.empty());

    // An area given top-down, overlapping: drawn, with the area in the element's space.
    element.params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    // Halved by the matrix's scale of 2, 12 by 16 arrives as 6 by 8. The test element's box is
    // compared as it was given: scaled to 20 to 40, it would miss this area.
    DrawContext overlapping(&surface, Math::Rectangle(0.0f, 0.0f, 12.0f, 16.0f), false);
    element.Draw(&overlapping, cancel);
    EXPECT_EQ(surface.log, (Strings{"save", "transform 2 2 0 0",
                                    "e fill 1 stroke 1 blend 0 area 0 0 6 8", "restore"}));

    // An element without extent is drawn whatever the area.
    surface.log.clear();
    // Left and right are both 50, outside the area's 30 to 40, yet the empty box passes the
    // visibility check. The four entries are save, transform, the element's line and restore.
    TestElement line("line", Math::Rectangle(50.0f, 20.0f, 50.0f, 10.0f));
    line.Draw(&outside, cancel);
    EXPECT_EQ(surface.log.size(), 4u);

    // The flag set: nothing at all.
    surface.log.clear();
    // The same context drew a moment ago, so only the flag can account for the empty log.
    cancel = true;
    element.Draw(&overlapping, cancel);
    EXPECT_TRUE(surface.log.empty());
}

TEST(GraphicsObjectDrawTest, TheClippingNarrowsTheArea) {
    RecordingSurface surface;
    CancelFlag cancel{false};
    TestElement element("e", Math::Rectangle(0.0f, 100.0f, 100.0f, 0.0f));
    // A spans 10 to 20 both ways, B spans 15 to 40 across and 0 to 30 up; together they leave 15
    // to 20 across and 10 to 20 up.
    element.params.clipping =
        Clipping({std::make_shared<TestClip>("A", kBox),
                  std::make_shared<TestClip>("B", Math::Rectangle(15.0f, 30.0f, 40.0f, 0.0f))});
    DrawContext everything(&surface, Math::Rectangle(), false);
    element.Draw(&everything, cancel);
    // Entry 4 is the element's line, after save, two clips and the transform.
    EXPECT_EQ(surface.log[4], "e fill 1 stroke 1 blend 0 area 15 10 20 20");

    surface.log.clear();
    // The right edge of 18 now cuts the clip's 20, while the area's height of 50 changes nothing.
    DrawContext part(&surface, Math::Rectangle(0.0f, 50.0f, 18.0f, 0.0f), false);
    element.Draw(&part, cancel);
    EXPECT_EQ(surface.log[4], "e fill 1 stroke 1 blend 0 area 15 10 18 20");

    // An area that the clip misses has nothing to paint: the clip is applied, nothing drawn.
    surface.log.clear();
    // Inside the element's 0 to 100, so the visibility check passes and it is the clip that ends
    // the drawing.
    DrawContext missed(&surface, Math::Rectangle(50.0f, 60.0f, 60.0f, 50.0f), false);
    element.Draw(&missed, cancel);
    EXPECT_EQ(surface.log, (Strings{"save", "apply A", "apply B", "restore"}));
}

TEST(GraphicsObjectDrawTest, AlphasMultiplyDownNestedContent) {
    // The outer element paints nested content (as a form does) with its own alpha in force.
    RecordingSurface surface;
    CancelFlag cancel{false};
    GraphicsParameters half;
    half.fillAlpha = 0.5f;
    half.strokeAlpha = 0.5f;
    PageElementSequence nested;
    nested.Append(std::make_unique<TestElement>("inner", kBox, half));
    TestElement outer("outer", kBox, half);
    // Runs while the outer element's alphas are on the surface; the sequence is captured by
    // reference and must outlive the draw.
    outer.onDraw = [&](DrawContext* context, const CancelFlag& flag) {
        DrawContext inner = context->Nested();
        nested.Draw(&inner, flag);
    };
    DrawContext context(&surface, Math::Rectangle(), false);
    outer.Draw(&context, cancel);
    // The surface's 1 times 0.5 gives the outer 0.5, and times 0.5 again the inner 0.25. The inner
    // save and restore lie within the outer pair.
    EXPECT_EQ(surface.log,
              (Strings{"save", "transform 1 1 0 0", "outer fill 0.5 stroke 0.5 blend 0", "save",
                       "transform 1 1 0 0", "inner fill 0.25 stroke 0.25 blend 0", "restore",
                       "restore"}));
    EXPECT_EQ(surface.fillAlpha, 1.0f);
}

TEST(GraphicsObjectDrawTest, TheSurfaceStateIsRestoredWhenDrawingThrows) {
    RecordingSurface surface;
    CancelFlag cancel{false};
    TestElement element("e", kBox);
    element.params.fillAlpha = 0.5f;
    // Thrown after the alpha was changed, so only unwinding through the state scope can put it
    // back.
    element.onDraw = [](DrawContext*, const CancelFlag&) { throw std::runtime_error("broken"); };
    DrawContext context(&surface, Math::Rectangle(), false);
    EXPECT_THROW(element.Draw(&context, cancel), std::runtime_error);
    EXPECT_EQ(surface.log.back(), "restore");
    EXPECT_EQ(surface.fillAlpha, 1.0f);
}

TEST(GraphicsObjectDrawTest, NestedDrawingStopsAtTheDepthLimit) {
    // An element that draws itself inside itself, as a form painting itself would.
    RecordingSurface surface;
    CancelFlag cancel{false};
    TestElement element("e", kBox);
    int deepest = 0;
    element.onDraw = [&](DrawContext* context, const CancelFlag& flag) {
        deepest = std::max(deepest, context->nesting);
        // Draw does not check the depth itself; whoever draws nested content must ask before going
        // deeper, or this recursion would not end.
        if (!context->CanNest())
            return;
        DrawContext inner = context->Nested();
        element.Draw(&inner, flag);
    };
    DrawContext context(&surface, Math::Rectangle(), false);
    element.Draw(&context, cancel);
    EXPECT_EQ(deepest, DrawContext::kMaxNesting);
    // One draw at each depth from 0 up to the limit, hence one more than the limit.
    EXPECT_EQ(element.draws, DrawContext::kMaxNesting + 1);
}

TEST(GraphicsObjectTest, VisibilityAndCorners) {
    TestElement element("e", kBox);
    EXPECT_TRUE(element.IsVisibleIn(Math::Rectangle()));
    EXPECT_TRUE(element.IsVisibleIn(Math::Rectangle(15.0f, 30.0f, 30.0f, 15.0f)));
    // The same area as above with its sides swapped, which must be normalized before the
    // comparison.
    EXPECT_TRUE(element.IsVisibleIn(Math::Rectangle(30.0f, 15.0f, 15.0f, 30.0f)));
    // Starts one unit right of kBox while the heights overlap, so the horizontal gap alone
    // decides.
    EXPECT_FALSE(element.IsVisibleIn(Math::Rectangle(21.0f, 30.0f, 30.0f, 0.0f)));
    // Maps x, y to 10 - 3y, 1 + 2x: the corner 0, 1 goes to 7, 1 and the corner 1, 0 to 10, 3. A
    // swapped pair of coefficients would show.
    element.params.ctm = Math::Matrix::MatrixFromCoefficients(0, 2, -3, 0, 10, 1);
    const Math::Tetragon corners = element.GetCornerTetragon();
    EXPECT_EQ(corners.Corner(0), Math::Point(10.0f, 1.0f));
    EXPECT_EQ(corners.Corner(1), Math::Point(7.0f, 1.0f));
    EXPECT_EQ(corners.Corner(2), Math::Point(7.0f, 3.0f));
    EXPECT_EQ(corners.Corner(3), Math::Point(10.0f, 3.0f));
    element.SetCrop(std::make_shared<TestClip>("crop", kBox),
                    Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0));
    EXPECT_NE(element.GetCropClip(), nullptr);
    element.ResetCrop();
    EXPECT_EQ(element.GetCropClip(), nullptr);
    EXPECT_TRUE(element.GetCropMatrix().IsIdentity());
}

// The crop of a matrix is the unit square it places, turned or not, as a clipping path.
TEST(GraphicsObjectCrop, CropMatrixClipsToThePlacedUnitSquare) {
    struct Case {
        const char* name;
        Math::Matrix matrix;
        Math::Rectangle box;
    };
    // The first matrix spans 5 to 25 across and 7 to 17 up. The second maps x, y to 10 - 4y, 4x,
    // so it spans 6 to 10 and 0 to 4.
    const Case cases[] = {
        {"scaled and moved", Math::Matrix::MatrixFromCoefficients(20, 0, 0, 10, 5, 7),
         Math::Rectangle(5.0f, 17.0f, 25.0f, 7.0f)},
        {"a quarter turn", Math::Matrix::MatrixFromCoefficients(0, 4, -4, 0, 10, 0),
         Math::Rectangle(6.0f, 4.0f, 10.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TestElement element("e", Math::Rectangle(0.0f, 1.0f, 1.0f, 0.0f));
        element.SetCropMatrix(c.matrix);
        // The cast proves that the crop is held as a path and gives access to it for measuring.
        const auto* clip = dynamic_cast<const CVector_Clip_Object*>(element.GetCropClip().get());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(element.GetCropMatrix(), c.matrix);
        // A path's box reaches half its (default, 1.0) line width beyond its segments.
        const Math::Rectangle box = clip->GetPath()->GetBoundingBox();
        EXPECT_NEAR(box.left, c.box.left - 0.5f, 1e-4);
        EXPECT_NEAR(box.right, c.box.right + 0.5f, 1e-4);
        // The lower and upper edges are picked by value, so the check holds whichever way up the
        // box is stored.
        EXPECT_NEAR(std::min(box.top, box.bottom), std::min(c.box.top, c.box.bottom) - 0.5f, 1e-4);
        EXPECT_NEAR(std::max(box.top, box.bottom), std::max(c.box.top, c.box.bottom) + 0.5f, 1e-4);
    }
}

}  // namespace
}  // namespace Core
