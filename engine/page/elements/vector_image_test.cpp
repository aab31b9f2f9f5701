/*
 * Pins down how a vector path is built, written as content operators, drawn and measured. Writing
 * tests turn segments or a whole path into text and compare it exactly, drawing tests paint onto a
 * Canvas and compare colours at chosen points, and the rest compare point lists, bounding boxes,
 * equality and clones. A path gets its segments and paint operation first and is then handed to
 * Written or Draw. Written makes a new buffer, resource table and context for each call, so
 * nothing written by one call reaches the next.
 */
#include "engine/page/elements/vector_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/base_vector_visitor.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Canvas;

// Colours are compared as 0xRRGGBB; values read through Canvas::Device are masked to their low 24
// bits before they meet these constants.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// The context starts empty, so the graphics state comes out as the difference from the defaults: a
// path with default parameters yields its segments and paint operator alone.
std::string Written(VectorImage& path) {
    PDFFile file;
    PageResources resources(nullptr);
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    path.WriteContent(out, resources, context, file);
    return out.GetString();
}

std::string SegmentText(const CPath_Element& segment) {
    CMemory_Output_Buffer out;
    segment.Write(out);
    return out.GetString();
}

GraphicsParameters Painted(uint32_t fill, uint32_t stroke, float width = 1.0f) {
    // The shift binds tighter than the mask, so a channel is moved down and then cut to one byte:
    // 0x0000FF gives 0, 0 and 255 / 255 = 1.
    const auto color = [](uint32_t rgb) {
        return Color::MakeRgb(static_cast<float>(rgb >> 16 & 0xFF) / 255.0f,
                              static_cast<float>(rgb >> 8 & 0xFF) / 255.0f,
                              static_cast<float>(rgb & 0xFF) / 255.0f);
    };
    GraphicsParameters params;
    params.fillColor = color(fill);
    params.strokeColor = color(stroke);
    params.lineWidth = width;
    return params;
}

// The flag stays false for the whole call, so the canvas shows a draw that was not cancelled.
void Draw(VectorImage& path, Canvas& canvas) {
    DrawContext context = canvas.Context();
    const CancelFlag cancel{false};
    path.Draw(&context, cancel);
}

TEST(PathSegmentTest, EachSegmentWritesItsOperandsAndOperator) {
    // Built ahead of the table because it needs several calls; the other segments can be
    // temporaries made in place.
    CPE_Subpath closed;
    closed.AddElement(std::make_unique<CPE_Move>(1.0f, 2.0f));
    closed.AddElement(std::make_unique<CPE_Line>(3.0f, 4.0f));
    closed.Close();
    const struct {
        // A reference member is enough here: braced aggregate initialisation extends the life of
        // the temporaries bound to it to that of the array.
        const CPath_Element& segment;
        const char* text;
    } cases[] = {
        {CPE_Move(0.0f, 0.0f), "0.0 0.0 m\n"},
        {CPE_Line(10.0f, -2.5f), "10.0 -2.5 l\n"},
        {CPE_Rect(10.0f, 10.0f, 0.0f, 50.0f), "10.0 10.0 0.0 50.0 re\n"},
        {CPE_C_Curve(1, 2, 3, 4, 5, 6), "1.0 2.0 3.0 4.0 5.0 6.0 c\n"},
        {CPE_V_Curve(1, 2, 3, 4), "1.0 2.0 3.0 4.0 v\n"},
        {CPE_Y_Curve(1, 2, 3, 4), "1.0 2.0 3.0 4.0 y\n"},
        {CPE_Closer(), "h\n"},
        {closed, "1.0 2.0 m\n3.0 4.0 l\nh\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SegmentText(c.segment), c.text);
}

TEST(PathSegmentTest, RectangleFromAMathRectangleTakesLeftBottomWidthAndHeight) {
    // The rectangle's arguments are left, top, right, bottom, so the width is 25 - 5 = 20 and the
    // height 30 - 10 = 20, with the origin at the bottom, 10.
    const CPE_Rect rect(Math::Rectangle(5.0f, 30.0f, 25.0f, 10.0f));
    EXPECT_EQ(SegmentText(rect), "5.0 10.0 20.0 20.0 re\n");
}

TEST(PathSegmentTest, EqualityIsExactAndNeedsTheSameClass) {
    EXPECT_TRUE(CPE_Line(1.0f, 2.0f).IsEqual(CPE_Line(1.0f, 2.0f)));
    // The literal rounds to the next float above 1, so even the smallest step counts as a
    // difference and no tolerance is applied.
    EXPECT_FALSE(CPE_Line(1.0f, 2.0f).IsEqual(CPE_Line(1.0000001f, 2.0f)));
    EXPECT_FALSE(CPE_Line(1.0f, 2.0f).IsEqual(CPE_Move(1.0f, 2.0f)));
    // The operands are the same four numbers, so the class alone tells these two apart.
    EXPECT_FALSE(CPE_V_Curve(1, 2, 3, 4).IsEqual(CPE_Y_Curve(1, 2, 3, 4)));
    EXPECT_TRUE(CPE_Closer().IsEqual(CPE_Closer()));
    EXPECT_FALSE(CPE_C_Curve(1, 2, 3, 4, 5, 6).IsEqual(CPE_C_Curve(1, 2, 3, 4, 5, 7)));

    CPE_Subpath a;
    a.AddElement(std::make_unique<CPE_Move>(0.0f, 0.0f));
    std::unique_ptr<CPE_Subpath> b = a.CloneSubpath();
    EXPECT_TRUE(a.IsEqual(*b));
    b->Close();
    EXPECT_FALSE(a.IsEqual(*b)) << "the closed flag differs";
    a.AddElement(std::make_unique<CPE_Line>(1.0f, 1.0f));
    EXPECT_TRUE(a.IsEqual(*a.Clone()));
}

TEST(PathSegmentTest, AClosedContainerDiscardsNewSegmentsAndCloneKeepsTheFlag) {
    CPE_Subpath path;
    // Without a move the start point falls back to the origin.
    EXPECT_EQ(path.GetStartPoint(), Math::Point(0.0f, 0.0f));
    // The line comes before the two moves to show that the start point is that of the first move,
    // (7, 8), and neither the first element's nor the last move's.
    path.AddElement(std::make_unique<CPE_Line>(1.0f, 1.0f));
    path.AddElement(std::make_unique<CPE_Move>(7.0f, 8.0f));
    path.AddElement(std::make_unique<CPE_Move>(9.0f, 9.0f));
    EXPECT_EQ(path.GetStartPoint(), Math::Point(7.0f, 8.0f));
    path.Close();
    // Dropped without an error: the count below stays at the 3 elements added before Close.
    path.AddElement(std::make_unique<CPE_Line>(2.0f, 2.0f));
    EXPECT_EQ(path.GetElementCount(), 3u);
    std::unique_ptr<CPE_Subpath> copy = path.CloneSubpath();
    EXPECT_TRUE(copy->IsClosed());
    EXPECT_EQ(copy->GetElementCount(), 3u);
    // The copy owns elements of its own, so changing one container leaves the other as it was.
    EXPECT_NE(copy->GetElements()[0].get(), path.GetElements()[0].get());
}

TEST(PathSegmentTest, TheVisitorSeesEverySegmentInOrderThroughTheContainer) {
    // Appends a short tag per visit, so the final string records both which segments were visited
    // and their order.
    struct Names final : BaseVectorVisitor {
        std::string seen;
        void VisitCloser(CPE_Closer&) override { seen += "h"; }
        void VisitYCurve(CPE_Y_Curve&) override { seen += "y"; }
        void VisitVCurve(CPE_V_Curve&) override { seen += "v"; }
        void VisitCCurve(CPE_C_Curve&) override { seen += "c"; }
        void VisitRect(CPE_Rect&) override { seen += "re"; }
        void VisitLine(CPE_Line&) override { seen += "l"; }
        void VisitMove(CPE_Move&) override { seen += "m"; }
    } visitor;
    VectorImage path{GraphicsParameters()};
    path.MoveTo(0, 0);
    path.LineTo(1, 0);
    path.CurveTo(1, 1, 2, 2, 3, 3);
    path.CurveToV(4, 4, 5, 5);
    path.CurveToY(6, 6, 7, 7);
    // Adds a closing segment to the path but does not close the container as CPE_Subpath::Close
    // does: the rectangle that follows is still taken, hence \"hre\" at the end.
    path.ClosePath();
    path.AddRect(0, 0, 1, 1);
    path.GetPath()->Accept(visitor);
    EXPECT_EQ(visitor.seen, "mlcvyhre");
}

TEST(PathSegmentTest, CurvesTakeTheirImplicitControlPointsFromTheirEnds) {
    VectorImage path{GraphicsParameters()};
    path.MoveTo(0, 0);
    path.CurveToV(1, 2, 3, 4);
    path.CurveToY(5, 6, 7, 8);
    const std::vector<Math::Point> points = path.CreatePath(Math::Matrix())->GetPoints();
    // The v curve repeats the current point (0, 0) as its first control point, and the y curve
    // repeats its end (7, 8) as its second. With the move that makes 1 + 3 + 3 = 7 points.
    const std::vector<Math::Point> expected = {{0, 0}, {0, 0}, {1, 2}, {3, 4},
                                               {5, 6}, {7, 8}, {7, 8}};
    EXPECT_EQ(points, expected);
}

TEST(PathSegmentTest, ASegmentAfterCloseStartsAtTheClosedFiguresStart) {
    // 0 0 m 10 0 l 10 10 l h 20 20 l: the last line runs from (0, 0), not from (10, 10).
    VectorImage path{GraphicsParameters()};
    path.MoveTo(0, 0);
    path.LineTo(10, 0);
    path.LineTo(10, 10);
    path.ClosePath();
    path.LineTo(20, 20);
    path.AddRect(30, 30, 5, 5);
    path.LineTo(40, 40);
    const std::vector<Math::Point> points = path.CreatePath(Math::Matrix())->GetPoints();
    // Closing a figure puts its start into the list once more as the new current point: (0, 0)
    // after the triangle and (30, 30) after the rectangle's four corners. The lines to (20, 20)
    // and (40, 40) set out from there.
    const std::vector<Math::Point> expected = {{0, 0},   {10, 0},  {10, 10}, {0, 0},
                                               {20, 20}, {30, 30}, {35, 30}, {35, 35},
                                               {30, 35}, {30, 30}, {40, 40}};
    EXPECT_EQ(points, expected);
}

TEST(VectorImageWriteTest, SegmentsThenThePaintOperatorAndQAroundANonIdentityCtm) {
    VectorImage path{GraphicsParameters()};
    path.MoveTo(0.0f, 0.0f);
    path.LineTo(10.0f, 0.0f);
    path.SetPaintOperation(VectorImage::Stroke);
    EXPECT_EQ(Written(path), "0.0 0.0 m\n10.0 0.0 l\nS\n");

    // The same path is written again with a matrix that scales by 2 and moves by (5, 6). The cm
    // operator changes the state for whatever follows, so it is enclosed in q and Q, which the
    // identity matrix above did without.
    path.params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 5, 6);
    EXPECT_EQ(Written(path),
              "q\n2.0000 0.0000 0.0000 2.0000 5.0000 6.0000 cm\n0.0 0.0 m\n10.0 0.0 l\nS\nQ\n");
}

TEST(VectorImageWriteTest, EveryPaintOperationHasItsOperatorAndUnknownOnesWriteN) {
    const struct {
        // Plain integers rather than the enumerators, so that the values beyond the table, 9, -1
        // and 58, can be tried too. Writing turns them into n, whereas drawing the same kind of
        // value throws.
        int32_t operation;
        const char* text;
    } cases[] = {{0, "n\n"},  {1, "S\n"}, {2, "s\n"},  {3, "f\n"}, {4, "f*\n"}, {5, "B\n"},
                 {6, "B*\n"}, {7, "b\n"}, {8, "b*\n"}, {9, "n\n"}, {-1, "n\n"}, {58, "n\n"}};
    for (const auto& c : cases) {
        VectorImage path{GraphicsParameters()};
        path.AddRect(1, 2, 3, 4);
        path.SetPaintOperation(c.operation);
        EXPECT_EQ(Written(path), std::string("1.0 2.0 3.0 4.0 re\n") + c.text) << c.operation;
    }
    VectorImage empty{GraphicsParameters()};
    EXPECT_EQ(Written(empty), "n\n") << "a path without segments still writes its operator";
}

TEST(VectorImageWriteTest, TheGraphicsStateComesBeforeThePath) {
    // All three values differ from the defaults, so each gets an operator. Their order, fill,
    // stroke, width and then the segments, matters because the paint operator uses the state set
    // before it.
    VectorImage path{Painted(kRed, kBlue, 3.0f)};
    path.AddRect(0, 0, 1, 1);
    path.SetPaintOperation(VectorImage::FillStroke);
    EXPECT_EQ(Written(path), "1.0 0.0 0.0 rg\n0.0 0.0 1.0 RG\n3.0 w\n0.0 0.0 1.0 1.0 re\nB\n");
}

TEST(VectorImageDrawTest, APaintOperationOutsideTheTableThrowsCode58) {
    for (int32_t operation : {9, -1, 100}) {
        VectorImage path{GraphicsParameters()};
        path.AddRect(0, 0, 10, 10);
        path.SetPaintOperation(operation);
        Canvas canvas;
        try {
            Draw(path, canvas);
            // Records the failure without leaving the loop, so the remaining values are still
            // tried.
            ADD_FAILURE() << "no exception for " << operation;
        } catch (const COperation_Exception& error) {
            EXPECT_EQ(error.GetCode(), 58);
            EXPECT_NE(std::string(error.what()).find("Operation type mismatch VectorImage"),
                      std::string::npos);
            EXPECT_NE(std::string(error.what()).find("Core::VectorImage::DrawInternal"),
                      std::string::npos)
                << error.what();
        }
        // The check comes after the catch, on the canvas the failed draw was given: the exception
        // has to be raised before anything reaches the surface.
        EXPECT_EQ(canvas.Rgb(5, 5), kWhite) << "nothing is painted";
    }
}

TEST(VectorImageDrawTest, FillStrokeAndTheirRules) {
    // Two rectangles, one inside the other and drawn in the same direction: the non-zero rule
    // fills the hole, the even-odd rule leaves it.
    const auto nested = [](int32_t operation) {
        auto path = std::make_unique<VectorImage>(Painted(kRed, kBlue, 2.0f));
        path->AddRect(4, 4, 32, 32);
        path->AddRect(14, 14, 12, 12);
        path->SetPaintOperation(operation);
        return path;
    };
    // The hole is sampled at (20.5, 20.5), within the inner rectangle's 14 to 26; the inside at
    // (8.5, 8.5), between the two; the edge at (4.5, 20.5), under the 2 wide stroke that covers x
    // from 3 to 5. As 4.5 also lies within the outer rectangle, a plain fill colours the edge
    // point red.
    const struct {
        int32_t operation;
        uint32_t hole;
        uint32_t inside;
        uint32_t edge;
    } cases[] = {
        {VectorImage::None, kWhite, kWhite, kWhite},
        {VectorImage::Stroke, kWhite, kWhite, kBlue},
        {VectorImage::Fill, kRed, kRed, kRed},
        {VectorImage::EvenOddFill, kWhite, kRed, kRed},
        {VectorImage::FillStroke, kRed, kRed, kBlue},
        {VectorImage::EvenOddFillStroke, kWhite, kRed, kBlue},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        auto path = nested(c.operation);
        Draw(*path, canvas);
        EXPECT_EQ(canvas.Rgb(20.5f, 20.5f), c.hole) << c.operation;
        EXPECT_EQ(canvas.Rgb(8.5f, 8.5f), c.inside) << c.operation;
        EXPECT_EQ(canvas.Rgb(4.5f, 20.5f), c.edge) << c.operation;
    }
}

TEST(VectorImageDrawTest, TheClosingOperatorsCloseTheLastFigureBeforePainting) {
    // An open triangle: only the closing operators stroke its third side, from (30, 30) back
    // to (10, 10); the point (25, 25) lies on that side.
    const struct {
        int32_t operation;
        bool closingSideStroked;
    } cases[] = {
        {VectorImage::Stroke, false},
        {VectorImage::CloseStroke, true},
        {VectorImage::FillStroke, false},
        {VectorImage::CloseFillStroke, true},
        {VectorImage::CloseEvenOddFillStroke, true},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        // The white fill cannot be told from the empty canvas, so blue at a sample point can come
        // from the stroke alone.
        VectorImage path{Painted(kWhite, kBlue, 3.0f)};
        path.MoveTo(10, 10);
        path.LineTo(30, 10);
        path.LineTo(30, 30);
        path.SetPaintOperation(c.operation);
        Draw(path, canvas);
        // (20, 20) is the middle of the side the closing operators add. (20, 10) is the middle of
        // the first drawn side, a control that must be blue in all cases.
        EXPECT_EQ(canvas.Rgb(20.0f, 20.0f) == kBlue, c.closingSideStroked) << c.operation;
        EXPECT_EQ(canvas.Rgb(20.0f, 10.0f), kBlue) << c.operation;
    }
}

TEST(VectorImageDrawTest, AZeroWideRectangleCoversTheDevicePixelsItTouches) {
    // 10.5 10 0 20 re: one device column; on a whole device coordinate it stays zero wide.
    const struct {
        // The column is the whole part of x times scale: 10.25 * 2 = 20.5 falls inside column 20.
        // With x = 10 the edge sits on a pixel boundary and touches no column.
        float x;
        float scale;
        int column;
        bool painted;
    } cases[] = {{10.5f, 1.0f, 10, true}, {10.0f, 1.0f, 10, false}, {10.25f, 2.0f, 20, true}};
    for (const auto& c : cases) {
        Canvas canvas(60, 60, c.scale);
        VectorImage path{Painted(kRed, kRed)};
        path.AddRect(c.x, 10.0f, 0.0f, 20.0f);
        path.SetPaintOperation(VectorImage::Fill);
        Draw(path, canvas);
        // Device rows count down from the top while page y runs up: y = 20 is row 40 at scale 1
        // and row 20 at scale 2, and lies within the rectangle's 10 to 30 both times.
        const int row = 60 - static_cast<int>(20.0f * c.scale);
        EXPECT_EQ(canvas.Device(c.column, row) & 0xFFFFFF, c.painted ? kRed : kWhite) << c.x;
        // The neighbour must stay white, which holds the widening to a single column.
        EXPECT_EQ(canvas.Device(c.column + 1, row) & 0xFFFFFF, kWhite) << c.x;
    }
    // Zero high works the same way.
    Canvas canvas;
    VectorImage path{Painted(kRed, kRed)};
    // y = 20.5 lies inside a device row, as the painted columns above did; a whole coordinate
    // would not show the effect.
    path.AddRect(5.0f, 20.5f, 20.0f, 0.0f);
    path.SetPaintOperation(VectorImage::Fill);
    Draw(path, canvas);
    EXPECT_EQ(canvas.Rgb(10.0f, 20.5f), kRed);
}

TEST(VectorImageDrawTest, TheCtmPlacesThePath) {
    Canvas canvas;
    VectorImage path{Painted(kRed, kRed)};
    // The 0 to 5 square becomes 0 * 2 + 10 = 10 to 5 * 2 + 10 = 20, so the samples at 9.5 and 20.5
    // lie just outside it and 19.5 just inside.
    path.params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 10);
    path.AddRect(0, 0, 5, 5);
    path.SetPaintOperation(VectorImage::Fill);
    Draw(path, canvas);
    EXPECT_EQ(canvas.Rgb(19.5f, 19.5f), kRed);
    EXPECT_EQ(canvas.Rgb(20.5f, 20.5f), kWhite);
    EXPECT_EQ(canvas.Rgb(9.5f, 9.5f), kWhite);
}

TEST(VectorImageBoundsTest, PointsGrownByHalfTheLineWidthThroughTheCtm) {
    VectorImage none{GraphicsParameters()};
    EXPECT_EQ(none.GetBoundingBox(), Math::Rectangle());

    // A closing segment brings no point of its own, so the box is the same empty one as for a path
    // without segments.
    VectorImage closerOnly{GraphicsParameters()};
    closerOnly.ClosePath();
    EXPECT_EQ(closerOnly.GetBoundingBox(), Math::Rectangle());

    GraphicsParameters params;
    params.lineWidth = 2.0f;
    // The point (5, 5) moves to (15, 5) and grows by half of 2 on each side: left 14, top 6, right
    // 16, bottom 4.
    params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 10, 0);
    VectorImage point{params};
    point.MoveTo(5, 5);
    EXPECT_EQ(point.GetBoundingBox(), Math::Rectangle(14, 6, 16, 4));

    // Control points count as they are.
    VectorImage curve{GraphicsParameters()};
    // The curve itself rises to 30, but its control points at y = 40 set the top; half of the
    // default line width of 1 then gives 40.5.
    curve.MoveTo(0, 0);
    curve.CurveTo(0, 40, 10, 40, 10, 0);
    EXPECT_EQ(curve.GetBoundingBox(), Math::Rectangle(-0.5f, 40.5f, 10.5f, -0.5f));

    // A quarter turn: the box is page aligned around the turned points.
    params.ctm = Math::Matrix::MatrixFromCoefficients(0, 1, -1, 0, 0, 0);
    // A zero width takes the growth out, leaving the turn alone. The matrix sends (x, y) to (-y,
    // x), so the corner (10, 4) becomes (-4, 10) and the box spans -4 to 0 by 0 to 10.
    params.lineWidth = 0.0f;
    VectorImage turned{params};
    turned.AddRect(0, 0, 10, 4);
    EXPECT_EQ(turned.GetBoundingBox(), Math::Rectangle(-4, 10, 0, 0));
}

TEST(VectorImageTest, EllipseAsFourQuartersThatTouchItsBox) {
    VectorImage ellipse{GraphicsParameters()};
    // The outline starts with a move to the middle of the right side, (20, 5), so the first curve
    // is element 1.
    ellipse.AddEllipse(0.0f, 0.0f, 20.0f, 10.0f);
    EXPECT_EQ(ellipse.GetPath()->GetElementCount(), 6u);
    EXPECT_EQ(ellipse.GetPath()->GetStartPoint(), Math::Point(20.0f, 5.0f));
    const auto* first = dynamic_cast<const CPE_C_Curve*>(ellipse.GetPath()->GetElements()[1].get());
    // A fatal check, because the lines below read through the pointer.
    ASSERT_NE(first, nullptr);
    // The control points lie 0.5522848 of a half axis away from the ends: y1 = 5 + 2.76 = 7.76 and
    // x2 = 10 + 5.52 = 15.52. The first quarter therefore ends at the middle of the top, (10, 10).
    EXPECT_FLOAT_EQ(first->y1, 5.0f + 0.5522848f * 5.0f);
    EXPECT_FLOAT_EQ(first->x2, 10.0f + 0.5522848f * 10.0f);
    EXPECT_EQ(first->x3, 10.0f);
    EXPECT_EQ(first->y3, 10.0f);
    // Without the stroke's margin the box must equal the one passed to AddEllipse, which also
    // shows that no control point sticks out of it.
    ellipse.params.lineWidth = 0.0f;
    EXPECT_EQ(ellipse.GetBoundingBox(), Math::Rectangle(0, 10, 20, 0));
}

TEST(VectorImageTest, CloneAndSamePath) {
    VectorImage path{Painted(kRed, kBlue)};
    // Checked before the first segment is added, while the path does not yet have a container to
    // copy.
    EXPECT_EQ(path.Clone()->GetPath(), nullptr) << "no path clones to no path";
    path.AddRect(1, 1, 2, 2);
    path.SetPaintOperation(VectorImage::Fill);
    path.SetClip(true);
    path.SetEvenOddClip(true);
    std::unique_ptr<VectorImage> copy = path.Clone();
    EXPECT_TRUE(copy->IsSamePath(path));
    EXPECT_NE(copy->GetPath(), path.GetPath());
    EXPECT_EQ(copy->params.fillColor, path.params.fillColor);

    // Each entry alters one property that IsSamePath has to notice; a new one that counts towards
    // sameness belongs here as well.
    const std::vector<std::function<void(VectorImage&)>> changes = {
        [](VectorImage& p) { p.SetPaintOperation(VectorImage::EvenOddFill); },
        [](VectorImage& p) { p.SetClip(false); },
        [](VectorImage& p) { p.SetEvenOddClip(false); },
        [](VectorImage& p) { p.LineTo(3, 3); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A new clone per change keeps the differences from adding up, so a failure points at a
        // single property.
        std::unique_ptr<VectorImage> changed = path.Clone();
        changes[i](*changed);
        EXPECT_FALSE(changed->IsSamePath(path)) << i;
    }
    PageElement* hit = nullptr;
    // (2, 2) is the middle of the filled rectangle, and still a path does not report a hit.
    EXPECT_FALSE(path.HitTest(Math::Point(2, 2), hit));
    EXPECT_EQ(path.GetType(), PageElement::kVectorImage);
}

}  // namespace
}  // namespace Core
