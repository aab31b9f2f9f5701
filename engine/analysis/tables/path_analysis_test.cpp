/*
 * Checks how paths are classified, cut into parts and reduced to geometry, mostly on short content
 * streams loaded through ContentPage. Outcome tests ask the checker alone, part tests run
 * AnalysePath, and geometry tests run ExtractGeometry on a whole path or on one of its parts.
 * Segments writes a path back as operators, so an expected part reads like the content that would
 * draw it. Coordinates are chosen so that a wrong start point or a wrong space gives visibly
 * different numbers.
 */
#include "engine/analysis/tables/path_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/vector_image_checker.h"
#include "engine/page/elements/path_element.h"
#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_image.h"

namespace Core {
namespace {

using Testing::ContentPage;

// The segments of a path as operators with their coordinates, "m 0 0", "l 10 0", ...
std::vector<std::string> Segments(const VectorImage& path) {
    // Segments of any kind not listed below add nothing, so they show only as a missing entry.
    // Curves are written without their coordinates.
    std::vector<std::string> text;
    if (path.GetPath() == nullptr)
        return text;
    // std::to_string gives six decimals. "100.000000" loses its zeros and then the bare point and
    // becomes "100"; "0.500000" becomes "0.5". The zero before the point of "0.000000" survives,
    // because trimming stops at the point.
    const auto number = [](float value) {
        std::string s = std::to_string(value);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    for (const auto& segment : path.GetPath()->GetElements()) {
        if (auto* move = dynamic_cast<const CPE_Move*>(segment.get()))
            text.push_back("m " + number(move->x) + " " + number(move->y));
        else if (auto* line = dynamic_cast<const CPE_Line*>(segment.get()))
            text.push_back("l " + number(line->x) + " " + number(line->y));
        else if (auto* rect = dynamic_cast<const CPE_Rect*>(segment.get()))
            text.push_back("re " + number(rect->x) + " " + number(rect->y) + " " +
                           number(rect->width) + " " + number(rect->height));
        else if (dynamic_cast<const CPE_C_Curve*>(segment.get()) != nullptr)
            text.push_back("c");
        else if (dynamic_cast<const CPE_Closer*>(segment.get()) != nullptr)
            text.push_back("h");
    }
    return text;
}

struct OutcomeCase {
    const char* name;
    const char* content;
    PathOutcome outcome;
};

TEST(PathAnalysis, OutcomesOfPathsAsContentDrawsThem) {
    // Painting matters as much as shape: straight lines mixed with diagonals give kSplit when
    // stroked but kAxisLines when filled. The two lone-rectangle cases differ only in place, one
    // clear of the curve and one overlapping it. Turning by 45 degrees rules out a table whatever
    // the paint, turning by 90 does not.
    const OutcomeCase cases[] = {
        {"stroked grid", "0 0 m 100 0 l 0 50 m 100 50 l 0 0 m 0 50 l 100 0 m 100 50 l S",
         PathOutcome::kTableGeometry},
        {"grid and a diagonal", "0 0 m 100 0 l 100 50 l 0 50 l 0 0 l 100 50 l S",
         PathOutcome::kSplit},
        {"only diagonals and curves", "0 0 m 10 10 l 20 0 10 10 30 30 c S",
         PathOutcome::kKeepWhole},
        {"closed rectangle of lines", "0 0 m 50 0 l 50 30 l 0 30 l h S",
         PathOutcome::kTableGeometry},
        // A close goes back to its own figure's move: from (20, 40) up to (20, 20), not along
        // a diagonal to the path's first move.
        {"second figure closes to its own move", "0 0 m 10 0 l 20 20 m 30 20 l 30 40 l 20 40 l h S",
         PathOutcome::kTableGeometry},
        // From (30, 0) to (0, 0) would be axis-parallel; to its own move it is a diagonal.
        {"second figure's close is a diagonal", "0 0 m 10 0 l 20 20 m 30 20 l 30 0 l h S",
         PathOutcome::kSplit},
        {"close after a rectangle", "0 0 m 10 0 l 20 20 10 10 re h 40 40 m 40 50 l h S",
         PathOutcome::kTableGeometry},
        {"two filled rectangles apart", "0 0 10 10 re 50 50 10 10 re f",
         PathOutcome::kTableGeometry},
        {"stroked rectangles", "0 0 10 10 re 50 50 10 10 re S", PathOutcome::kTableGeometry},
        {"curve and a lone rectangle", "0 0 m 10 20 20 20 30 0 c 100 100 20 10 re f",
         PathOutcome::kIsolatedRectangles},
        {"rectangle overlapping the curve", "0 0 m 10 20 20 20 30 0 c 25 5 20 10 re f",
         PathOutcome::kKeepWhole},
        {"rectangle holding the move point", "-5 -5 20 20 re 0 0 m 10 20 20 20 30 30 c f",
         PathOutcome::kKeepWhole},
        {"filled, lines and diagonals", "0 0 m 100 0 l 50 50 l h f", PathOutcome::kAxisLines},
        {"filled, lines, diagonals and a lone rectangle",
         "0 0 m 100 0 l 50 50 l h 200 200 10 10 re f", PathOutcome::kAxisLinesAndRectangles},
        {"turned by 45 degrees, filled", "0.7071 0.7071 -0.7071 0.7071 0 0 cm 0 0 10 10 re f",
         PathOutcome::kKeepWhole},
        {"turned by 45 degrees, stroked", "0.7071 0.7071 -0.7071 0.7071 0 0 cm 0 0 10 10 re S",
         PathOutcome::kKeepWhole},
        {"turned by 90 degrees", "0 1 -1 0 300 0 cm 0 0 10 10 re 50 50 10 10 re f",
         PathOutcome::kTableGeometry},
        {"flipped page matrix", "1 0 0 -1 0 792 cm 0 0 m 100 0 l S", PathOutcome::kTableGeometry},
        {"clipped by a smaller rectangle", "0 0 50 50 re W n 0 0 m 100 0 l 0 0 m 0 100 l S",
         PathOutcome::kKeepWhole},
        {"clipped by an ellipse-like curve", "0 0 m 0 1000 1000 1000 1000 0 c W n 0 0 m 100 0 l S",
         PathOutcome::kKeepWhole},
        // A clip to the page box cuts nothing of the grid, as LibreOffice and cairo write it.
        {"clipped to the page", "0 0 595 842 re W* n 10 10 m 100 10 l 10 10 m 10 100 l S",
         PathOutcome::kTableGeometry},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page;
        page.Load(c.content);
        // A case without a path stops the whole test here, before Path() is used; a wrong outcome
        // below only marks its case and goes on.
        ASSERT_NE(page.Nth<VectorImage>(0), nullptr);
        // The checker is used directly, not through AnalysePath, so no parts are made.
        VectorImageChecker checker(page.Path());
        EXPECT_EQ(checker.Classify(), c.outcome);
    }
}

TEST(PathAnalysis, UnpaintedOrEmptyPathsAreKeptWhole) {
    VectorImage unpainted{GraphicsParameters()};
    // One horizontal line, which would be table geometry if it were stroked; only the missing
    // paint operation keeps it whole.
    unpainted.MoveTo(0, 0);
    unpainted.LineTo(100, 0);
    EXPECT_EQ(VectorImageChecker(unpainted).Classify(), PathOutcome::kKeepWhole);
    VectorImage empty{GraphicsParameters()};
    // The other way round: painted, but with nothing to paint.
    empty.SetPaintOperation(VectorImage::Stroke);
    EXPECT_EQ(VectorImageChecker(empty).Classify(), PathOutcome::kKeepWhole);
    // An empty path gives empty geometry instead of failing.
    EXPECT_TRUE(ExtractGeometry(empty).segments.empty());
}

TEST(PathAnalysis, CountsOfTheChecker) {
    ContentPage page;
    // A box of three lines and a close, then a second figure with one diagonal, which turns the
    // outcome into a split.
    page.Load("0 0 m 50 0 l 50 30 l 0 30 l h 10 10 m 20 20 l S");
    VectorImageChecker checker(page.Path());
    EXPECT_EQ(checker.Classify(), PathOutcome::kSplit);
    EXPECT_EQ(checker.GetAxisLineCount(), 4);  // the close counts as the fourth side
    EXPECT_EQ(checker.GetIrregularCount(), 1);
    // The box is drawn with lines and not with "re", so it does not count as a rectangle.
    EXPECT_EQ(checker.GetAxisRectCount(), 0);
}

TEST(PathAnalysis, GridGeometryHasOneSegmentPerLongLine) {
    ContentPage page;
    // Four long lines and a last step of only 0.5, which is too short for a segment and becomes a
    // point at its left end.
    page.Load("0 0 m 100 0 l 0 50 m 100 50 l 0 0 m 0 50 l 100 0 m 100 50 l 40 20 m 40.5 20 l S");
    const VectorImageGeometry geometry = ExtractGeometry(page.Path());
    ASSERT_EQ(geometry.segments.size(), 4u);
    // Segments come in drawing order, so the first and the last show that none was added or lost
    // between them.
    EXPECT_EQ(geometry.segments[0], Math::Segment({0, 0}, {100, 0}));
    EXPECT_EQ(geometry.segments[3], Math::Segment({100, 0}, {100, 50}));
    ASSERT_EQ(geometry.points.size(), 1u);
    EXPECT_EQ(geometry.points[0], Math::Point(40, 20));
    EXPECT_TRUE(geometry.rectangles.empty());
    EXPECT_TRUE(geometry.strokeBoxes.empty());
}

// Each close goes back to the start of its own figure, in every part the analysis makes.
TEST(PathAnalysis, ACloseEndsAtItsOwnFiguresStart) {
    // Table lines, then a box whose close would run along y = 0 to the path's first move.
    const char* lines = "0 0 m 200 0 l 0 100 m 200 100 l 300 0 m 300 20 l 360 20 l 360 0 l h ";
    {
        ContentPage page;
        // Stroked without any diagonal, so the path is table geometry as a whole and is not cut.
        page.Load(std::string(lines) + "S");
        ASSERT_EQ(VectorImageChecker(page.Path()).Classify(), PathOutcome::kTableGeometry);
        const VectorImageGeometry geometry = ExtractGeometry(page.Path());
        // The two long lines, three drawn sides of the box and its close.
        ASSERT_EQ(geometry.segments.size(), 6u);
        // Ends at x = 300, the box's own move. A close to the path's first move would also run
        // along y = 0, so only the end point tells the two apart.
        EXPECT_EQ(geometry.segments[5], Math::Segment({360, 0}, {300, 0}));
    }
    {
        // Filled: the close's line part.
        ContentPage page;
        // The extra diagonal figure is what makes the filled path kAxisLines; without it the path
        // would be table geometry and have no line parts. It gives no part itself.
        page.Load(std::string(lines) + "10 10 m 20 20 l f");
        PathAnalysis analysis = AnalysePath(page.Path());
        ASSERT_EQ(analysis.outcome, PathOutcome::kAxisLines);
        // One part for each straight step, the close being the last of the six.
        ASSERT_EQ(analysis.lineParts.size(), 6u);
        EXPECT_EQ(Segments(*analysis.lineParts[5].element),
                  (std::vector<std::string>{"m 360 0", "l 300 0"}));
    }
    {
        // Split: the close of the box's irregular run becomes a line to the box's start.
        ContentPage page;
        // The second figure climbs to (330, 30), comes down to (360, 0) and closes along the axis.
        // That makes three runs: the long line, the two diagonals, and the close.
        page.Load("0 0 m 200 0 l 300 0 m 330 30 l 360 0 l h S");
        PathAnalysis analysis = AnalysePath(page.Path());
        ASSERT_EQ(analysis.outcome, PathOutcome::kSplit);
        ASSERT_EQ(analysis.splitParts.size(), 3u);
        // The close is written out as a line to (300, 0), because the part opens with a move to
        // (360, 0), and a close there would lead back to that point.
        EXPECT_EQ(Segments(*analysis.splitParts[2].element),
                  (std::vector<std::string>{"m 360 0", "l 300 0"}));
    }
}

TEST(PathAnalysis, SplitRunsEachOpenWithAMoveToWhereThePreviousStopped) {
    ContentPage page;
    // Under a CTM the restart moves are written in user space.
    page.Load("2 0 0 2 10 10 cm 0 0 m 100 0 l 100 50 l 50 80 l 0 50 l 0 0 l S");
    // Two straight steps, two diagonals and one straight step, hence three runs of alternating
    // kind.
    PathAnalysis analysis = AnalysePath(page.Path());
    ASSERT_EQ(analysis.outcome, PathOutcome::kSplit);
    ASSERT_EQ(analysis.splitParts.size(), 3u);
    EXPECT_TRUE(analysis.splitParts[0].isTableGeometry);
    EXPECT_EQ(Segments(*analysis.splitParts[0].element),
              (std::vector<std::string>{"m 0 0", "l 100 0", "l 100 50"}));
    EXPECT_FALSE(analysis.splitParts[1].isTableGeometry);
    // Opens at (100, 50), where the first run stopped. These are user-space numbers; through the
    // CTM the point would read (210, 110).
    EXPECT_EQ(Segments(*analysis.splitParts[1].element),
              (std::vector<std::string>{"m 100 50", "l 50 80", "l 0 50"}));
    EXPECT_TRUE(analysis.splitParts[2].isTableGeometry);
    EXPECT_EQ(Segments(*analysis.splitParts[2].element),
              (std::vector<std::string>{"m 0 50", "l 0 0"}));
    // Every part takes over the paint operation and the CTM, without which its user-space
    // coordinates would land elsewhere on the page.
    for (const VectorImagePart& part : analysis.splitParts) {
        EXPECT_EQ(part.element->GetPaintOperation(), VectorImage::Stroke);
        EXPECT_EQ(part.element->params.ctm.e(), 10.0f);
    }
    // The table parts' geometry is in page space.
    const VectorImageGeometry geometry = ExtractGeometry(*analysis.splitParts[0].element);
    ASSERT_EQ(geometry.segments.size(), 2u);
    // Scaled by 2 and shifted by 10: x = 100 becomes 210 and y = 0 becomes 10.
    EXPECT_EQ(geometry.segments[0], Math::Segment({10, 10}, {210, 10}));
}

TEST(PathAnalysis, ADiagonalFirstStepLeavesATablePartOfItsMoveAlone) {
    ContentPage page;
    // The first step is already diagonal, so the opening table run ends before it has drawn
    // anything.
    page.Load("0 0 m 10 10 l 10 20 l S");
    PathAnalysis analysis = AnalysePath(page.Path());
    // The lone move, the diagonal and the vertical step. Code that uses the parts must cope with
    // one that draws nothing.
    ASSERT_EQ(analysis.splitParts.size(), 3u);
    EXPECT_TRUE(analysis.splitParts[0].isTableGeometry);
    EXPECT_EQ(Segments(*analysis.splitParts[0].element), (std::vector<std::string>{"m 0 0"}));
    const VectorImageGeometry empty = ExtractGeometry(*analysis.splitParts[0].element);
    // The lone move yields neither a segment nor a point, so it adds no geometry to the table.
    EXPECT_TRUE(empty.segments.empty() && empty.points.empty());
    EXPECT_EQ(Segments(*analysis.splitParts[1].element),
              (std::vector<std::string>{"m 0 0", "l 10 10"}));
    EXPECT_EQ(Segments(*analysis.splitParts[2].element),
              (std::vector<std::string>{"m 10 10", "l 10 20"}));
}

TEST(PathAnalysis, ACloseInAnIrregularRunBecomesALineToTheStart) {
    ContentPage page;
    // The close runs from (50, 50) to (0, 0), a diagonal like the step before it, so both stay in
    // one run.
    page.Load("0 0 m 100 0 l 50 50 l h S");
    PathAnalysis analysis = AnalysePath(page.Path());
    ASSERT_EQ(analysis.splitParts.size(), 2u);
    // The run now starts at (100, 0), and a close would return there; the explicit line keeps the
    // end at (0, 0).
    EXPECT_EQ(Segments(*analysis.splitParts[1].element),
              (std::vector<std::string>{"m 100 0", "l 50 50", "l 0 0"}));
}

TEST(PathAnalysis, IsolatedRectanglesLeaveTheFilledPath) {
    ContentPage page;
    page.Load("0 0 m 10 20 20 20 30 0 c 100 100 20 10 re f");
    // Held by reference, because the analysis changes the path itself and the last check looks at
    // what remains.
    VectorImage& path = page.Path();
    PathAnalysis analysis = AnalysePath(path);
    ASSERT_EQ(analysis.outcome, PathOutcome::kIsolatedRectangles);
    ASSERT_EQ(analysis.rectangleParts.size(), 1u);
    EXPECT_TRUE(analysis.rectangleParts[0].isTableGeometry);
    // A rectangle keeps the fill of its path, unlike the line parts of a filled path, which are
    // stroked.
    EXPECT_EQ(analysis.rectangleParts[0].element->GetPaintOperation(), VectorImage::Fill);
    EXPECT_EQ(Segments(*analysis.rectangleParts[0].element),
              (std::vector<std::string>{"re 100 100 20 10"}));
    // The rectangle is gone from the path, so it is not counted twice, once in its part and once
    // in the rest.
    EXPECT_EQ(Segments(path), (std::vector<std::string>{"m 0 0", "c"}));
}

TEST(PathAnalysis, FilledPathsGiveALinePartPerAxisParallelStep) {
    ContentPage page;
    // The outline has three axis-parallel steps, counting the close, and one diagonal; the
    // rectangle at (200, 200) stands clear of it.
    page.Load("0 0 m 100 0 l 50 50 l 50 0 l h 200 200 10 10 re f");
    PathAnalysis analysis = AnalysePath(page.Path());
    ASSERT_EQ(analysis.outcome, PathOutcome::kAxisLinesAndRectangles);
    ASSERT_EQ(analysis.lineParts.size(), 3u);
    EXPECT_EQ(Segments(*analysis.lineParts[0].element),
              (std::vector<std::string>{"m 0 0", "l 100 0"}));
    // Starts at (50, 50), where the diagonal ended: a diagonal gives no part but still moves the
    // current point.
    EXPECT_EQ(Segments(*analysis.lineParts[1].element),
              (std::vector<std::string>{"m 50 50", "l 50 0"}));
    // The close from (50, 0) to the start runs along y = 0.
    EXPECT_EQ(Segments(*analysis.lineParts[2].element),
              (std::vector<std::string>{"m 50 0", "l 0 0"}));
    for (const VectorImagePart& part : analysis.lineParts) {
        EXPECT_TRUE(part.isTableGeometry);
        // Each part is a single line without area and comes out stroked, although the path was
        // filled.
        EXPECT_EQ(part.element->GetPaintOperation(), VectorImage::Stroke);
    }
    // The rectangle goes into its own list and adds no line parts for its sides.
    EXPECT_EQ(analysis.rectangleParts.size(), 1u);
}

struct GeometryCase {
    const char* name;
    const char* content;
    size_t segments;
    size_t rectangles;
    size_t points;
    size_t strokeBoxes;
};

TEST(PathAnalysis, GeometryOfTablePartsBySize) {
    // A filled rectangle thin in one direction becomes a segment, thin in both a point, and
    // otherwise stays a rectangle. Lines of length 1 are still segments, those of 0.99 are points.
    // Stroke width counts in page space: 10 under a scale of 0.2 is 2, so that line is a segment
    // and not a stroke box.
    const GeometryCase cases[] = {
        {"fill 0.5 by 40", "0 0 0.5 40 re f", 1, 0, 0, 0},
        {"fill 40 by 0.5", "0 0 40 0.5 re f", 1, 0, 0, 0},
        {"fill 0.5 by 0.5", "0 0 0.5 0.5 re f", 0, 0, 1, 0},
        {"fill 20 by 10", "0 0 20 10 re f", 0, 1, 0, 0},
        {"stroke width 10, length 50", "10 w 0 0 m 50 0 l S", 0, 0, 0, 1},
        {"stroke width 2, length 50", "2 w 0 0 m 50 0 l S", 1, 0, 0, 0},
        {"stroke width 10, scaled down", "0.2 0 0 0.2 0 0 cm 10 w 0 0 m 50 0 l S", 1, 0, 0, 0},
        {"filled vertical of length 1", "0 0 m 0 1 l f", 1, 0, 0, 0},
        {"filled vertical of length 0.99", "0 10 m 0 10.99 l f", 0, 0, 1, 0},
        {"filled horizontal of length 0.99", "5 5 m 5.99 5 l f", 0, 0, 1, 0},
        {"a point drawn twice", "5 5 m 5 5 l f", 0, 0, 1, 0},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page;
        page.Load(c.content);
        VectorImage& path = page.Path();
        // Asserted first, so that the counts are checked only for paths that count as table
        // geometry.
        ASSERT_EQ(VectorImageChecker(path).Classify(), PathOutcome::kTableGeometry);
        const VectorImageGeometry geometry = ExtractGeometry(path);
        EXPECT_EQ(geometry.segments.size(), c.segments);
        EXPECT_EQ(geometry.rectangles.size(), c.rectangles);
        EXPECT_EQ(geometry.points.size(), c.points);
        EXPECT_EQ(geometry.strokeBoxes.size(), c.strokeBoxes);
    }
}

TEST(PathAnalysis, WhereShortPiecesAndThinRectanglesLie) {
    ContentPage page;
    // Two thin rectangles, one upright and one flat, then two lines of length 0.99, one vertical
    // and one horizontal.
    page.Load("0 0 0.5 40 re 100 0 40 0.5 re 0 60 m 0 60.99 l 5 55 m 5.99 55 l f");
    const VectorImageGeometry geometry = ExtractGeometry(page.Path());
    // Only the thin rectangles give segments; each collapses onto one of its sides, not onto its
    // middle line.
    ASSERT_EQ(geometry.segments.size(), 2u);
    // Along the left side from its top, along the top from its left.
    EXPECT_EQ(geometry.segments[0], Math::Segment({0, 40}, {0, 0}));
    EXPECT_EQ(geometry.segments[1], Math::Segment({100, 0.5}, {140, 0.5}));
    // The vertical piece is represented by the point where it was drawn to, the horizontal one by
    // the point where it began.
    ASSERT_EQ(geometry.points.size(), 2u);
    EXPECT_EQ(geometry.points[0], Math::Point(0, 60.99f));  // the upper end
    EXPECT_EQ(geometry.points[1], Math::Point(5, 55));      // the left end
}

}  // namespace
}  // namespace Core
