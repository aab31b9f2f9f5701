/*
 * Compares path text, the written shape and the picture setup with exact strings, so a changed
 * blank or attribute order in the writer shows up here. The tests drive a builder by hand, hand it
 * a properties object on an in-memory stream and read that stream back. The case of a failing
 * stream runs in a child process, whose exit code carries the check on the stream and whose log
 * carries the report.
 */
#include "convert/word/vml_path_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/word/vml_shape_properties.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

TEST(VmlPathBuilder, CommandsInRoundedUpThousandths) {
    VmlPathBuilder path;
    // 1.23456 is 1.2346 to four decimals, 1234.6 thousandths, up to 1235.
    path.MoveTo(1.23456f, 2.0f, true, true);
    // Nothing has been drawn since the move, so this close adds no "x" to the expected text.
    path.ClosePath();
    path.LineTo(-1.2f, 0.5f);
    // The two blanks before "c" in the expected text are the one that ends the line command and
    // the one that starts the curve. 3.00001 rounds to 3 first and so gives 3000.
    path.CurveTo(1, 1, 2, 2, 3.00001f, 3);
    path.ClosePath();
    // The subpath is already closed; a single "x" is expected for both calls.
    path.ClosePath();
    // Without fill and stroke the marks stand in the order "nf", "ns". These moves follow one
    // another with no line between them, so none leaves an open subpath.
    path.MoveTo(0, 0, false, false);
    path.MoveTo(0, 0, true, false);
    path.MoveTo(0, 0, false, true);
    EXPECT_EQ(Utf8(path.PathText()),
              "m1235,2000 l-1200,500  c1000,1000,2000,2000,3000,3000 x nfnsm0,0 nsm0,0 nfm0,0 ");
}

TEST(VmlPathBuilder, ARectangleIsAMoveFourLinesAndAClose) {
    VmlPathBuilder path;
    // The expected text shows the corner order: corner 1 is left and top (1, 2), then come (4, 2),
    // (4, 3.5) and, as corner 0, (1, 3.5).
    path.AddRectangle(Math::Tetragon(Math::Rectangle(1.0f, 2.0f, 4.0f, 3.5f)));
    EXPECT_EQ(Utf8(path.PathText()), "m1000,2000 l4000,2000 l4000,3500 l1000,3500 l1000,2000 x ");
}

TEST(VmlPathBuilder, TheShapeTakesTheBoundsAsItsCoordinateSpace) {
    WideStringStream stream;
    VmlShapeProperties properties(stream);
    VmlAttributes& attributes = properties.Attributes();
    attributes.Set(u"id", u"s1");
    attributes.SetStrokeWeight(1.5f);
    attributes.SetFillColor(0xFF0000);
    attributes.SetFillOpacity(0.5f);
    attributes.SetStrokeOpacity(1.0f);
    attributes.SetJoinStyle(1);
    attributes.SetDashStyle(2);
    properties.SetPositioning(2);
    properties.SetZIndex(3);
    VmlPathBuilder path;
    path.AddRectangle(Math::Tetragon(Math::Rectangle(1.0f, 2.0f, 4.0f, 3.5f)));
    // AddRectangle does not set the mark itself; without this call the stream would stay empty.
    path.MarkNotEmpty();
    path.PathToShape(properties);
    // The box runs from 1 to 4 and from 2 to 3.5, hence coordsize 3000,1500. Listed names that
    // were not set, such as strokecolor, rotation and endcap, leave no trace. The opacities 0.5
    // and 1 each land in their own element.
    EXPECT_EQ(Utf8(stream.Text()),
              "<v:shape path=\"m1000,2000 l4000,2000 l4000,3500 l1000,3500 l1000,2000 x e \" "
              "id=\"s1\" strokeweight=\"1.5pt\" fillcolor=\"#ff0000\" "
              "coordorigin=\"1000,2000\" coordsize=\"3000,1500\" "
              "style='mso-position-horizontal-relative:page; "
              "mso-position-vertical-relative:page; z-index:3; position:absolute; "
              "width:3.00000cm; height:1.50000cm; left:1.00000cm; top:2.00000cm; ' >\n"
              "<v:fill opacity=\"0.5\" />\n"
              "<v:stroke opacity=\"1\" joinstyle=\"miter\" dashstyle=\"dash\" />\n"
              "<v:path v=\"m1000,2000 l4000,2000 l4000,3500 l1000,3500 l1000,2000 x e \"/>\n"
              "</v:shape>\n");
    // Written once: the content mark is used up.
    const size_t size = stream.Text().size();
    path.PathToShape(properties);
    EXPECT_EQ(stream.Text().size(), size);
}

// Two open subpaths (a bar's rounded top and a second stroke-less piece) and a closed one:
// filled alone, each open one is closed where it ends; with a stroke they stay open, as the
// PDF strokes them.
TEST(VmlPathBuilder, AFillAloneClosesItsOpenSubpaths) {
    // In the first case an "x" appears after l2000,1000 and after l6000,1000, while the middle
    // subpath keeps the one it got from ClosePath. The last close stands before the "e".
    const struct {
        bool fill, stroke;
        std::string path;
    } cases[] = {
        {true, false,
         "m0,1000  c0,0,0,0,1000,0 l2000,1000 x m3000,0 l4000,0 l4000,1000 x "
         "m5000,0 l6000,1000 x e "},
        {true, true,
         "m0,1000  c0,0,0,0,1000,0 l2000,1000 m3000,0 l4000,0 l4000,1000 x "
         "m5000,0 l6000,1000 e "},
        {false, true,
         "m0,1000  c0,0,0,0,1000,0 l2000,1000 m3000,0 l4000,0 l4000,1000 x "
         "m5000,0 l6000,1000 e "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fill) + std::to_string(c.stroke));
        WideStringStream stream;
        VmlShapeProperties properties(stream);
        // Both flags have to be set before PathToShape, which reads them to decide on the closing.
        properties.Attributes().SetFill(c.fill);
        properties.Attributes().SetStroke(c.stroke);
        VmlPathBuilder path;
        path.MoveTo(0, 1, true, true);
        path.CurveTo(0, 0, 0, 0, 1, 0);
        path.LineTo(2, 1);
        path.MoveTo(3, 0, true, true);
        path.LineTo(4, 0);
        path.LineTo(4, 1);
        path.ClosePath();
        path.MoveTo(5, 0, true, true);
        path.LineTo(6, 1);
        path.MarkNotEmpty();
        path.PathToShape(properties);
        // The search takes in the quotes around the path, so the whole text must match and not
        // just a part of it.
        EXPECT_NE(Utf8(stream.Text()).find("<v:path v=\"" + c.path + "\"/>"), std::string::npos)
            << Utf8(stream.Text());
    }
}

TEST(VmlPathBuilder, NoContentNoShapeAndOnePointHasNoSize) {
    WideStringStream stream;
    VmlShapeProperties properties(stream);
    VmlPathBuilder empty;
    // A point alone does not count as content; only the mark does.
    empty.MoveTo(1, 1, true, true);
    empty.PathToShape(properties);
    EXPECT_TRUE(stream.Text().empty());
    VmlPathBuilder point;
    // With one point the smallest and largest coordinates are equal, so the size is 0 while the
    // location is still the point itself.
    point.MoveTo(1.5f, 2.5f, true, true);
    point.MarkNotEmpty();
    point.PathToShape(properties);
    const std::string text = Utf8(stream.Text());
    EXPECT_NE(text.find("coordsize=\"0,0\""), std::string::npos) << text;
    EXPECT_NE(text.find("width:0.00000cm; height:0.00000cm; left:1.50000cm; top:2.50000cm;"),
              std::string::npos)
        << text;
}

TEST(VmlPathBuilder, AFailedShapeIsLoggedAndCutOff) {
    Core::Testing::ScratchFolder scratch;
    const auto child = Testing::RunInChild(scratch.Path(), [] {
        Testing::LimitedStream stream(120);
        // Written before the shape starts, so it must survive: the rollback goes back to where
        // PathToShape began, not to the start of the stream.
        stream.Write(u"<w:pict>\n");
        VmlShapeProperties properties(stream);
        VmlPathBuilder path;
        path.MoveTo(1, 1, true, true);
        path.LineTo(2, 2);
        path.MarkNotEmpty();
        path.PathToShape(properties);
        // The comparison runs in the child and reaches the parent as its exit code, 0 for a match.
        return stream.Text() == u"<w:pict>\n" ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.log.find("In PathToShape: function fail."), std::string::npos) << child.log;
}

TEST(VmlPathBuilder, AnImageShapeStandsAtItsPlacement) {
    WideStringStream stream;
    const struct {
        ObjectPlacement placement;
        std::string style;
    } cases[] = {
        {{Math::Rectangle(1, 2, 4, 6), 0.0f, false},
         "style='position:absolute; z-index:-5; left:1.00000cm; top:2.00000cm; "
         "width:3.00000cm; height:4.00000cm; ' "},
        {{Math::Rectangle(1, 2, 4, 6), 30.0f, true},
         "style='position:absolute; z-index:-5; rotation:30; left:1.00000cm; top:2.00000cm; "
         "width:3.00000cm; height:4.00000cm; flip:xy;' "},
    };
    for (const auto& c : cases) {
        VmlShapeProperties properties(stream);
        // The box from (1, 2) to (4, 6) gives 3 by 4 cm. An angle of 0 sets no rotation, so the
        // first case shows none although the name is listed below.
        SetUpImageShape(properties, c.placement, -5);
        EXPECT_EQ(Utf8(properties.RenderStyle({u"position", u"z-index", u"rotation", u"left",
                                               u"top", u"width", u"height"})),
                  c.style);
        EXPECT_EQ(Utf8(properties.Attributes().Render({u"filled", u"stroked"})),
                  "filled=\"false\" stroked=\"false\" ");
        EXPECT_EQ(properties.Attributes().GetFillOpacity(), 1.0f);
    }
}

}  // namespace
}  // namespace Converter::WordConverter
