// The transformer base and the matrix handles, headless: the handle list's hit tests and drags,
// the view rotation and the arrow-key nudge, bringing an object back onto its page, the handles'
// hit squares and rotation zones, and what each handle's drag does to the object's matrix. The
// expected values are worked out by hand from the handle geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/view/transform/matrix_anchor.h"
#include "app/view/transform/matrix_transformer.h"
#include "app/view/transform/transform_test_support.h"

namespace {

using Math::Matrix;
using Math::Point;
using TransformTesting::Drag;
using TransformTesting::kLetterBox;
using TransformTesting::ViewMatrix;

// A matrix frame of its own, without an object behind it.
class Frame final : public AnchoredObjectsTransformer {
public:
    Frame(const Matrix& matrix, bool rotate) : AnchoredObjectsTransformer(nullptr, 0, matrix) {
        AddMatrixAnchors(rotate);
    }
    int32_t GetKind() const override { return 0; }
    Point GetCenter() const override {
        Point centre(0.5f, 0.5f);
        ownMatrix_.TransformPoint(centre);
        return centre;
    }
    int32_t HitTest(const Point& point) override {
        const int32_t cursor = AnchoredObjectsTransformer::HitTest(point);
        return cursor != -1 ? cursor : (InsideUnitSquare(point, ownMatrix_) ? 1 : -1);
    }
};

// A square handle of a fixed size in page units that records its drags.
class SquareAnchor final : public Anchor {
public:
    SquareAnchor(int32_t id, Point centre, float half) : Anchor(id), centre_(centre), half_(half) {}
    int32_t HitTest(const Point& p, const Matrix&, float) const override {
        return std::fabs(p.x - centre_.x) < half_ && std::fabs(p.y - centre_.y) < half_
                   ? GetCursor()
                   : -1;
    }
    int32_t BeginDrag(const Point& p, const Matrix& view, float angle) override {
        const int32_t cursor = HitTest(p, view, angle);
        if (cursor != -1) {
            SetDragging(true);
        }
        return cursor;
    }
    void Drag(const Point&) override { ++drags; }
    void Paint(Graphics::Surface&, const Graphics::PenPtr&, const Matrix&, float) override {}
    int drags = 0;

private:
    Point centre_;
    float half_;
};

class Handles final : public Transformer {
public:
    Handles() : Transformer(3) {}
    void Add(std::shared_ptr<Anchor> anchor) { AddAnchor(std::move(anchor)); }
    int32_t GetKind() const override { return 0; }
    int32_t HitTest(const Point& p) override { return HitTestAnchors(p, 0.0f); }
    void Paint(Graphics::Surface&) override {}
    Point GetCenter() const override { return {}; }
    Math::Rectangle GetBoundingRectangle() const override { return {}; }
};

// A 100 x 50 object at (100, 200), upright.
const Matrix kObject = Matrix::MatrixFromCoefficients(100, 0, 0, 50, 100, 200);

void ExpectMatrix(const Matrix& actual, const Matrix& expected, float tolerance = 0.001f) {
    EXPECT_NEAR(actual.a(), expected.a(), tolerance);
    EXPECT_NEAR(actual.b(), expected.b(), tolerance);
    EXPECT_NEAR(actual.c(), expected.c(), tolerance);
    EXPECT_NEAR(actual.d(), expected.d(), tolerance);
    EXPECT_NEAR(actual.e(), expected.e(), tolerance);
    EXPECT_NEAR(actual.f(), expected.f(), tolerance);
}

TEST(TransformerBase, TheHandleListAnswersTheFirstHitAndDragsOnlyTheHandleTaken) {
    Handles handles;
    auto first = std::make_shared<SquareAnchor>(0, Point(10, 10), 5.0f);
    auto second = std::make_shared<SquareAnchor>(2, Point(14, 10), 5.0f);
    handles.Add(first);
    handles.Add(second);
    // Where the two overlap the earlier one wins.
    EXPECT_EQ(handles.HitTest({12, 10}), 16);
    handles.BeginAnchorDrag({12, 10}, 0.0f);
    EXPECT_EQ(handles.GetActiveAnchorIndex(), 0);
    EXPECT_TRUE(first->IsDragging());
    EXPECT_FALSE(second->IsDragging());
    handles.EndAnchorDrag();
    EXPECT_EQ(handles.GetActiveAnchorIndex(), -1);
    EXPECT_FALSE(first->IsDragging());
    // Only the second one there.
    EXPECT_EQ(handles.HitTest({18, 10}), 18);
    // A press on no handle takes none, and ending then changes nothing.
    handles.BeginAnchorDrag({40, 40}, 0.0f);
    EXPECT_EQ(handles.GetActiveAnchorIndex(), -1);
    EXPECT_EQ(handles.HitTest({40, 40}), -1);
    handles.EndAnchorDrag();
    EXPECT_EQ(handles.GetActiveAnchorIndex(), -1);
    EXPECT_EQ(handles.GetPageIndex(), 3);
}

TEST(TransformerBase, EachHandleShowsTheResizeCursorOfItsPlace) {
    const int32_t expected[] = {16, 14, 18, 12, 19, 15, 17, 13, -1};
    for (int32_t id = 0; id <= 8; ++id) {
        EXPECT_EQ(SquareAnchor(id, {}, 1.0f).GetCursor(), expected[id]) << id;
    }
}

TEST(TransformerBase, TheViewRotationIsTheNearestQuarterTurn) {
    Handles handles;
    struct Case {
        Matrix view;
        int32_t rotation;
    } cases[] = {
        {ViewMatrix(1.0f, 0), 0},
        {ViewMatrix(2.0f, 90), 90},
        // Turned half and three quarters: the page's upward direction points down and left.
        {Matrix::MatrixFromCoefficients(-1, 0, 0, 1, 612, 0), 180},
        {Matrix::MatrixFromCoefficients(0, -1, -1, 0, 792, 612), 270},
        // 30 degrees past upright still counts as upright, 50 as a quarter turn.
        {Matrix::MatrixFromCoefficients(0.866f, 0.5f, 0.5f, -0.866f, 0, 0), 0},
        {Matrix::MatrixFromCoefficients(0.643f, 0.766f, 0.766f, -0.643f, 0, 0), 90},
    };
    for (const Case& c : cases) {
        handles.SetViewMatrix(c.view);
        EXPECT_EQ(handles.GetViewRotation(), c.rotation);
    }
}

TEST(TransformerBase, ArrowKeysMoveOneUnitTheWayTheScreenShowsThePage) {
    struct Case {
        int rotation;
        int32_t direction;
        float dx;
        float dy;
    } cases[] = {
        {0, 0, 1, 0},
        {0, 1, 0, -1},
        {0, 2, -1, 0},
        {0, 3, 0, 1},
        // Turned a quarter: the Right arrow (k = 3) moves up the page, which shows to the right.
        {90, 0, 0, 1},
        {90, 1, 1, 0},
        {90, 2, 0, -1},
        {90, 3, -1, 0},
    };
    for (const Case& c : cases) {
        Frame frame(kObject, true);
        frame.SetViewMatrix(ViewMatrix(1.0f, c.rotation));
        frame.NudgeByKey(c.direction, kLetterBox);
        ExpectMatrix(frame.GetOwnMatrix(),
                     Matrix::MatrixFromCoefficients(100, 0, 0, 50, 100 + c.dx, 200 + c.dy));
        EXPECT_FALSE(frame.IsDragging());
    }
}

TEST(TransformerBase, AnOutlineThatMissesThePageIsBroughtBackToTouchIt) {
    const Math::Size page(612, 792);
    struct Case {
        const char* name;
        Math::Tetragon outline;
        float dx;
        float dy;
    } cases[] = {
        {"wholly left", Math::Tetragon(Math::Rectangle(-300, 500, -200, 400)), 300, 0},
        {"wholly right", Math::Tetragon(Math::Rectangle(700, 500, 750, 400)), -138, 0},
        {"wholly below", Math::Tetragon(Math::Rectangle(100, -50, 200, -90)), 0, 90},
        {"wholly above", Math::Tetragon(Math::Rectangle(100, 900, 200, 850)), 0, -108},
        {"off a corner", Math::Tetragon(Math::Rectangle(-60, -10, -10, -40)), 60, 40},
        {"by a sliver", Math::Tetragon(Math::Rectangle(-99, 500, 1, 400)), 0, 0},
        {"inside", Math::Tetragon(Math::Rectangle(10, 500, 100, 400)), 0, 0},
        // A diamond beyond the top-left corner whose box still reaches into the page's bands.
        {"turned by a corner",
         Math::Tetragon(Point(-40, 817), Point(-10, 847), Point(20, 817), Point(-10, 787)), 40,
         -55},
    };
    for (const Case& c : cases) {
        const Point offset = FitIntoPageOffset(page, c.outline);
        EXPECT_NEAR(offset.x, c.dx, 0.001f) << c.name;
        EXPECT_NEAR(offset.y, c.dy, 0.001f) << c.name;
    }
}

TEST(TransformerBase, ALargeOutlineMissingThePageOnlyByItsBoxIsPushedInside) {
    // A thin band turned 45 degrees, longer than the page, passing beyond its top-left corner:
    // its box covers the page's left and top edges, the band itself misses the page.
    const Math::Tetragon band(Point(-900, 0), Point(-905, 5), Point(295, 1205), Point(300, 1200));
    ASSERT_FALSE(Math::Rectangle(0, 792, 612, 0).IntersectsTetragon(band));
    const Point offset = FitIntoPageOffset(Math::Size(612, 792), band);
    // The box (-905, 0) to (300, 1205): its left edge to 0 and its top edge to 792.
    EXPECT_NEAR(offset.x, 905, 0.001f);
    EXPECT_NEAR(offset.y, -413, 0.001f);
}

TEST(TransformerBase, HandlePointsRunClockwiseFromTheTopLeftCorner) {
    const auto points = AnchorPointsOfOutline(UnitOutline(kObject));
    const Point expected[] = {{100, 250}, {150, 250}, {200, 250}, {200, 225},
                              {200, 200}, {150, 200}, {100, 200}, {100, 225}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(points[i], expected[i]) << i;
    }
}

TEST(TransformerBase, HandlesKnowWhereTheyShowOnATurnedScreen) {
    Frame upright(kObject, true);
    upright.SetViewMatrix(ViewMatrix(1.0f, 0));
    upright.UpdateAnchors();
    for (const auto& anchor : upright.GetAnchors()) {
        EXPECT_EQ(anchor->GetScreenPosition(), anchor->GetId());
    }
    // Turned a quarter clockwise the top-left corner shows at the top right.
    Frame turned(kObject, true);
    turned.SetViewMatrix(ViewMatrix(1.0f, 90));
    turned.UpdateAnchors();
    const int32_t expected[] = {2, 3, 4, 5, 6, 7, 0, 1};
    for (const auto& anchor : turned.GetAnchors()) {
        EXPECT_EQ(anchor->GetScreenPosition(), expected[anchor->GetId()]) << anchor->GetId();
    }
}

TEST(MatrixHandles, TheHitSquareIsFifteenPixelsAndItsBorderMisses) {
    ScaleMatrixAnchor anchor(2, nullptr);
    anchor.SetPosition({200, 250});
    // At two pixels a point the square is 7.5 points wide: 3.75 each side.
    const Matrix view = ViewMatrix(2.0f, 0);
    struct Case {
        Point point;
        int32_t cursor;
    } cases[] = {
        {{200, 250}, 18},     {{203.7f, 253.7f}, 18}, {{203.75f, 250}, -1},   {{196.25f, 250}, -1},
        {{200, 246.25f}, -1}, {{203.8f, 250}, -1},    {{196.3f, 246.3f}, 18},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(anchor.HitTest(c.point, view, 0.0f), c.cursor) << c.point.x << "," << c.point.y;
    }
    // At one pixel a point the same offset is inside; the square turns with the object.
    EXPECT_EQ(anchor.HitTest({203.75f, 250}, ViewMatrix(1.0f, 0), 0.0f), 18);
    EXPECT_EQ(anchor.HitTest({203.5f, 253.5f}, view, 45.0f), -1);
    EXPECT_EQ(anchor.HitTest({200, 255.2f}, view, 45.0f), 18);
}

TEST(MatrixHandles, TheOuterThirdOfARotateHandleTurnsAndItsInnerPartResizes) {
    RotateMatrixAnchor corner(2, nullptr);
    corner.SetPosition({200, 250});
    RotateMatrixAnchor edge(3, nullptr);
    edge.SetPosition({200, 225});
    // One pixel a point: the square is 15 points, the zones 5 deep.
    const Matrix view = ViewMatrix(1.0f, 0);
    struct Case {
        const RotateMatrixAnchor* anchor;
        Point point;
        int32_t cursor;
    } cases[] = {
        {&corner, {205, 250}, 11},  // the right strip
        {&corner, {200, 255}, 11},  // the top strip
        {&corner, {200, 250}, 18},  // the middle resizes
        {&corner, {205, 244}, 18},  // below the right strip
        {&corner, {196, 250}, 18},  // the inner left part
        {&corner, {208, 250}, -1},  // outside
        {&edge, {205, 219}, 11},    // an edge's one strip runs its whole side
        {&edge, {195, 225}, 12},   {&edge, {200, 231}, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.anchor->HitTest(c.point, view, 0.0f), c.cursor)
            << c.anchor->GetId() << " " << c.point.x << "," << c.point.y;
    }
    // The zones turn with the object: turned a quarter, corner 2's right strip lies above it.
    EXPECT_EQ(corner.HitTest({200, 255}, view, 90.0f), 11);
    EXPECT_EQ(corner.HitTest({205, 250}, view, 90.0f), 18);
}

TEST(MatrixHandles, EachHandleKeepsTheOppositeSideWhereItWas) {
    // The object 100 x 50 at (100, 200); each handle dragged by hand-worked amounts.
    struct Case {
        int32_t id;
        Point from;
        Point to;
        Matrix expected;
    } cases[] = {
        // Corners scale uniformly by the vertical offset alone (v in unit space).
        {0, {100, 250}, {130, 275}, Matrix::MatrixFromCoefficients(150, 0, 0, 75, 50, 200)},
        {1, {150, 250}, {170, 275}, Matrix::MatrixFromCoefficients(100, 0, 0, 75, 100, 200)},
        {2, {200, 250}, {90, 225}, Matrix::MatrixFromCoefficients(50, 0, 0, 25, 100, 200)},
        {3, {200, 225}, {250, 300}, Matrix::MatrixFromCoefficients(150, 0, 0, 50, 100, 200)},
        {4, {200, 200}, {300, 175}, Matrix::MatrixFromCoefficients(150, 0, 0, 75, 100, 175)},
        {5, {150, 200}, {150, 225}, Matrix::MatrixFromCoefficients(100, 0, 0, 25, 100, 225)},
        {6, {100, 200}, {0, 225}, Matrix::MatrixFromCoefficients(50, 0, 0, 25, 150, 225)},
        {7, {100, 225}, {50, 225}, Matrix::MatrixFromCoefficients(150, 0, 0, 50, 50, 200)},
        // Right edge onto the left edge: no width; beyond it the object is mirrored.
        {3, {200, 225}, {100, 225}, Matrix::MatrixFromCoefficients(0, 0, 0, 50, 100, 200)},
        {3, {200, 225}, {50, 225}, Matrix::MatrixFromCoefficients(-50, 0, 0, 50, 100, 200)},
    };
    for (const Case& c : cases) {
        Frame frame(kObject, false);
        frame.SetViewMatrix(ViewMatrix(1.0f, 0));
        frame.OnMouseDown(c.from, true);
        ASSERT_EQ(frame.GetActiveAnchorIndex(), c.id);
        frame.OnMouseMove(c.to);
        ExpectMatrix(frame.GetOwnMatrix(), c.expected);
    }
}

TEST(MatrixHandles, ARotationFollowsThePointerAndTurningBackRestoresTheMatrix) {
    Frame frame(kObject, true);
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    // The outer strip of corner 2 at (200, 250); the centre is (150, 225).
    frame.OnMouseDown({205, 250}, true);
    ASSERT_EQ(frame.GetActiveAnchorIndex(), 2);
    EXPECT_TRUE(frame.IsRotating());
    // The pointer a quarter turn on: from (50, 25) to (-25, 50) about the centre.
    frame.OnMouseMove({125, 275});
    const float angle = 90.0f * 3.1415927f / 3.1415f;
    const float radians = angle * 3.1415927f / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    ExpectMatrix(frame.GetOwnMatrix(),
                 Matrix::MatrixFromCoefficients(100 * cosine, 100 * sine, -50 * sine, 50 * cosine,
                                                150 + (100 - 150) * cosine - (200 - 225) * sine,
                                                225 + (100 - 150) * sine + (200 - 225) * cosine),
                 0.01f);
    // Back onto the handle's own direction: exactly the matrix of the press.
    frame.OnMouseMove({200, 250});
    const Matrix& back = frame.GetOwnMatrix();
    EXPECT_EQ(back.a(), kObject.a());
    EXPECT_EQ(back.b(), kObject.b());
    EXPECT_EQ(back.c(), kObject.c());
    EXPECT_EQ(back.d(), kObject.d());
    EXPECT_EQ(back.e(), kObject.e());
    EXPECT_EQ(back.f(), kObject.f());
    frame.OnMouseUp({200, 250}, kLetterBox);
    EXPECT_FALSE(frame.IsRotating());
    EXPECT_EQ(frame.GetActiveAnchorIndex(), -1);
}

TEST(MatrixHandles, APressOutsideEveryHandleMovesTheObjectFromThePressWithoutDrift) {
    Frame frame(kObject, true);
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    EXPECT_EQ(frame.HitTest({150, 225}), 1);
    EXPECT_EQ(frame.HitTest({50, 50}), -1);
    frame.OnMouseDown({150, 225}, true);
    EXPECT_EQ(frame.GetActiveAnchorIndex(), -1);
    for (int i = 1; i <= 100; ++i) {
        frame.OnMouseMove({150 + 0.1f * static_cast<float>(i), 225});
    }
    frame.OnMouseMove({160, 230});
    ExpectMatrix(frame.GetOwnMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 50, 110, 205),
                 0.0001f);
    // The handles stay where the press found them until the drag is over.
    EXPECT_EQ(dynamic_cast<ScaleMatrixAnchor&>(*frame.GetAnchors()[0]).GetPosition(),
              Point(100, 250));
    frame.OnMouseUp({160, 230}, kLetterBox);
    EXPECT_FALSE(frame.IsDragging());
}

TEST(MatrixHandles, AnObjectDroppedOffThePageComesBackToTouchIt) {
    Frame frame(kObject, true);
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    // Dropped 500 points left: its right edge at -300, so it comes back with its left edge on 0.
    Drag(frame, {150, 225}, {-350, 225});
    ExpectMatrix(frame.GetOwnMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 50, 0, 200));
    // On a page box that does not start at the origin the box's own edges count.
    Frame shifted(kObject, true);
    Drag(shifted, {150, 225}, {150, 1225}, Math::Rectangle(50, 842, 662, 50));
    ExpectMatrix(shifted.GetOwnMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 50, 100, 792));
    // Still touching by a sliver: left where it was dropped.
    Frame sliver(kObject, true);
    Drag(sliver, {150, 225}, {51, 225});
    ExpectMatrix(sliver.GetOwnMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 50, 1, 200));
}

}  // namespace
