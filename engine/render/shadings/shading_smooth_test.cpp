/*
 * Checks how shadings load from PDF objects and what they paint. A test writes its objects as text
 * into a ShadingFile, fetches a shading by object number through the repository, and draws it on a
 * white Canvas whose user space is y up. Results are judged in two ways: by the colour of chosen
 * pixels, where white means nothing was painted there, and by the surface's count of drawing
 * calls, which shows how finely the work was split. The parameterized suites run one test body
 * over a table of dictionaries, and a started engine is held by the fixture while a test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/color.h"
#include "engine/render/shadings/shading_axial.h"
#include "engine/render/shadings/shading_function.h"
#include "engine/render/shadings/shading_radial.h"
#include "engine/render/shadings/test_shadings.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ShadingFile;
using Testing::StreamBody;

// Red at 0 to blue at 1.
const char* const kRedToBlue = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

// Compares each colour channel on its own and ignores alpha. The default tolerance of 24 is a
// little under a tenth of the 0 to 255 range, so the colour steps of a banded gradient and edge
// blending still match the exact formula.
bool Near(uint32_t argb, int red, int green, int blue, int tolerance = 24) {
    return std::abs(Testing::Red(argb) - red) <= tolerance &&
           std::abs(Testing::Green(argb) - green) <= tolerance &&
           std::abs(Testing::Blue(argb) - blue) <= tolerance;
}

::testing::AssertionResult IsColor(uint32_t argb, int red, int green, int blue) {
    // Reporting through an AssertionResult puts the actual pixel value in the failure message,
    // which a plain bool would lose.
    if (Near(argb, red, green, blue))
        return ::testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "pixel is %08X", argb);
    return ::testing::AssertionFailure() << text;
}

// Base of the suites here. The engine is a member, so it is constructed before SetUp and outlives
// the files, shadings and canvases that are local to a test body.
class SmoothShadingTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no shading is
    // loaded when the engine did not start.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // Draws shading 1 of the objects (function 2 is red to blue) on the canvas.
    static long Draw(ShadingFile& file, Canvas& canvas, float smoothness = 0.01f,
                     const Math::Rectangle& area = Math::Rectangle()) {
        // The shading under test has to be object 1. Tests that need another object, a set stop
        // flag or an unsaved surface state call Shading::Draw themselves.
        std::shared_ptr<Shading> shading = file.GetShading(1);
        EXPECT_NE(shading, nullptr);
        // The fatal ASSERT macros only work in functions returning void, so the null case is
        // recorded by EXPECT_NE and then left by hand. The -1 cannot be mistaken for a call count
        // and also fails the lower bounds of the callers that check one.
        if (shading == nullptr)
            return -1;
        DrawContext context = canvas.Context(area);
        const std::atomic<bool> stop(false);
        // Saving and restoring around the drawing keeps clips and transform changes from outliving
        // it. Canvas::At maps page points with the surface's current transform, so a leftover
        // change would make later checks look at the wrong pixel.
        canvas.Surface().SaveState();
        shading->Draw(&context, smoothness, stop);
        canvas.Surface().RestoreState();
        // The counter belongs to the canvas and is not reset here: a second drawing on the same
        // canvas would return the sum of both.
        return canvas.Surface().calls;
    }

    Testing::StartedEngine engine_;
};

// One dictionary that must be refused when the shading is loaded.
struct LoadErrorCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* shading;
};

class ShadingLoadErrorTest : public SmoothShadingTest,
                             public ::testing::WithParamInterface<LoadErrorCase> {};

TEST_P(ShadingLoadErrorTest, ThrowsTheShadingLoadError) {
    // Object 2 is present and valid for each case, so a failure comes from the shading dictionary
    // itself and not from a dangling function reference.
    ShadingFile file({{1, GetParam().shading}, {2, kRedToBlue}});
    try {
        file.GetShading(1);
        // Reached only if loading succeeds. An exception of another type is not caught here and is
        // reported by the test framework as a failure as well.
        FAIL() << "no error";
    } catch (const CObjects_Exception& error) {
        // Code and message are checked together, so an error of the same class raised for another
        // reason does not pass.
        EXPECT_EQ(error.GetCode(), 21);
        EXPECT_NE(std::string(error.what()).find("Error while loading shading"), std::string::npos);
    }
}

// The cases cover required entries that are absent, arrays that are too short, and values of the
// wrong type. Each dictionary has a single defect; for example, CoordsTooShort gives five numbers
// where a radial shading needs six.
INSTANTIATE_TEST_SUITE_P(
    Entries, ShadingLoadErrorTest,
    ::testing::Values(
        LoadErrorCase{"AxialWithoutCoords", "<< /ShadingType 2 /Function 2 0 R >>"},
        LoadErrorCase{"AxialWithoutFunction", "<< /ShadingType 2 /Coords [0 0 1 0] >>"},
        LoadErrorCase{"RadialWithoutCoords", "<< /ShadingType 3 /Function 2 0 R >>"},
        LoadErrorCase{"RadialWithoutFunction", "<< /ShadingType 3 /Coords [0 0 0 1 0 1] >>"},
        LoadErrorCase{"FunctionBasedWithoutFunction", "<< /ShadingType 1 >>"},
        LoadErrorCase{"CoordsTooShort", "<< /ShadingType 3 /Coords [0 0 0 1 0] /Function 2 0 R >>"},
        LoadErrorCase{"NameInCoords", "<< /ShadingType 2 /Coords [0 /a 1 0] /Function 2 0 R >>"},
        LoadErrorCase{"NameInDomain",
                      "<< /ShadingType 2 /Coords [0 0 1 0] /Domain [/x 1] /Function 2 0 R >>"},
        LoadErrorCase{"ExtendOfOne",
                      "<< /ShadingType 2 /Coords [0 0 1 0] /Extend [true] /Function 2 0 R >>"},
        LoadErrorCase{"NumberInExtend",
                      "<< /ShadingType 2 /Coords [0 0 1 0] /Extend [1 0] /Function 2 0 R >>"},
        LoadErrorCase{"NameInBackground",
                      "<< /ShadingType 2 /Coords [0 0 1 0] /Background [/x] /Function 2 0 R >>"},
        LoadErrorCase{"NumberAsAntiAlias",
                      "<< /ShadingType 2 /Coords [0 0 1 0] /AntiAlias 1 /Function 2 0 R >>"},
        LoadErrorCase{
            "UnknownColorSpace",
            "<< /ShadingType 2 /ColorSpace /Nothing /Coords [0 0 1 0] /Function 2 0 R >>"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SmoothShadingTest, MatrixOfFiveNumbersIsNoMatrix) {
    ShadingFile file(
        {{1, "<< /ShadingType 1 /Matrix [1 0 0 1 0] /Function 2 0 R >>"}, {2, kRedToBlue}});
    // Only the exception's type is checked here, not a code or message as in the load error suite.
    EXPECT_THROW(file.GetShading(1), std::runtime_error);
}

TEST_F(SmoothShadingTest, CommonEntriesAreRead) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Background [0 1 0] "
                       "/BBox [10 20 0 5] /AntiAlias true /Coords [0 0 1 0] /Function 2 0 R >>"},
                      {2, kRedToBlue}});
    std::shared_ptr<Shading> shading = file.GetShading(1);
    ASSERT_NE(shading, nullptr);
    EXPECT_EQ(shading->GetShadingType(), Shading::kAxial);
    EXPECT_TRUE(shading->IsAntialias());
    ASSERT_NE(shading->GetBackground(), nullptr);
    // The components 0, 1, 0 become opaque green: alpha FF, red 00, green FF, blue 00.
    EXPECT_EQ(shading->GetBackground()->ToRGB(0), 0xFF00FF00u);
    // The BBox names its corners in reverse order, 10 20 then 0 5. The expected box is sorted:
    // left 0, right 10, bottom 5, top 20.
    const Math::Rectangle box = shading->GetBoundingBox();
    EXPECT_EQ(box.left, 0.0f);
    EXPECT_EQ(box.right, 10.0f);
    EXPECT_EQ(box.bottom, 5.0f);
    EXPECT_EQ(box.top, 20.0f);
    // Never written anew: the reference it came from.
    std::unique_ptr<PDFObject> saved = shading->Save(&file.GetRepository());
    ASSERT_NE(saved, nullptr);
    // Must be fatal, because the static_cast below does no check of its own.
    ASSERT_TRUE(PDFObjectReference::ClassOf(*saved));
    EXPECT_EQ(static_cast<PDFObjectReference*>(saved.get())->GetObjectNumber(), 1u);
}

TEST_F(SmoothShadingTest, BoundingBoxWithoutBBox) {
    ShadingFile file({{1, "<< /ShadingType 2 /Coords [0 0 1 0] /Function 2 0 R >>"},
                      {3, "<< /ShadingType 1 /Matrix [2 0 0 2 30 40] /Function 2 0 R >>"},
                      {2, kRedToBlue}});
    const Math::Rectangle axial = file.GetShading(1)->GetBoundingBox();
    EXPECT_TRUE(axial.IsEmpty());
    EXPECT_EQ(axial.left, 0.0f);
    // The matrix takes the origin to (30, 40). Left and right are both expected at 30, so the box
    // has no width even though the matrix scales by 2.
    const Math::Rectangle function = file.GetShading(3)->GetBoundingBox();
    EXPECT_EQ(function.left, 30.0f);
    EXPECT_EQ(function.right, 30.0f);
    EXPECT_EQ(function.bottom, 40.0f);
}

// One setting of the Extend entry, with the sides of the axis that it should colour.
struct ExtendCase {
    const char* name;
    // Dictionary text, spliced as it stands into the shading object.
    const char* extend;
    bool startPainted;
    bool endPainted;
};

class AxialExtendTest : public SmoothShadingTest,
                        public ::testing::WithParamInterface<ExtendCase> {};

// The axis runs from x = 40 to x = 60 on a canvas 100 wide, which leaves room on both sides: x =
// 10 lies before the start and x = 90 past the end.
TEST_P(AxialExtendTest, PaintsBeyondTheAxisOnlyWhereExtended) {
    const ExtendCase& c = GetParam();
    ShadingFile file(
        {{1, std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [40 0 60 0] "
                         "/Function 2 0 R ") +
                 c.extend + " >>"},
         {2, kRedToBlue}});
    Canvas canvas(100, 20);
    Draw(file, canvas);
    EXPECT_TRUE(c.startPainted ? IsColor(canvas.At(10, 10), 255, 0, 0)
                               : IsColor(canvas.At(10, 10), 255, 255, 255));
    EXPECT_TRUE(c.endPainted ? IsColor(canvas.At(90, 10), 0, 0, 255)
                             : IsColor(canvas.At(90, 10), 255, 255, 255));
    // Along the axis the colour runs from red to blue.
    EXPECT_TRUE(IsColor(canvas.At(41, 10), 242, 0, 13));
    // The parameter is (x - 40) / 20, red is 255 * (1 - t) and blue 255 * t. At x = 50, t is 0.5
    // and both are about 128; at x = 41, t is 0.05, giving 242 and 13.
    EXPECT_TRUE(IsColor(canvas.At(50, 10), 128, 0, 128));
    EXPECT_TRUE(IsColor(canvas.At(59, 10), 13, 0, 242));
}

INSTANTIATE_TEST_SUITE_P(Extend, AxialExtendTest,
                         ::testing::Values(ExtendCase{"Both", "/Extend [true true]", true, true},
                                           ExtendCase{"EndOnly", "/Extend [false true]", false,
                                                      true},
                                           ExtendCase{"None", "", false, false}),
                         [](const auto& info) { return info.param.name; });

// The same axis is drawn with the same smoothness at one and at two pixels per unit. The number of
// bands has to double with the scale, roughly one band per device pixel along the axis.
TEST_F(SmoothShadingTest, AxialBandsFollowDevicePixels) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                       "/Function 2 0 R >>"},
                      {2, kRedToBlue}});
    Canvas once(100, 10);
    const long atOne = Draw(file, once);
    // 200 by 20 pixels at scale 2 show the same 100 by 10 units as the first canvas.
    Canvas twice(200, 20, 2.0f);
    const long atTwo = Draw(file, twice);
    // The ranges leave a little slack around 100 and 200 calls, for bands merged or added at the
    // ends.
    EXPECT_GE(atOne, 90);
    EXPECT_LE(atOne, 102);
    EXPECT_GE(atTwo, 180);
    EXPECT_LE(atTwo, 202);
    EXPECT_TRUE(IsColor(once.Pixel(0, 5), 255, 0, 0));
}

TEST_F(SmoothShadingTest, AxialOverAnEmptyAreaPaintsNothingAndKeepsTheState) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /BBox [5 5 5 9] "
                       "/Coords [0 0 100 0] /Extend [true true] /Function 2 0 R >>"},
                      {2, kRedToBlue}});
    Canvas canvas(100, 10);
    // Draw is called directly, since the helper's RestoreState would hide a transform that the
    // shading failed to put back.
    const Math::Matrix before = canvas.Surface().GetTransform();
    DrawContext context = canvas.Context();
    const std::atomic<bool> stop(false);
    file.GetShading(1)->Draw(&context, 0.01f, stop);
    // The BBox has no width, from x = 5 to x = 5. With both extensions on, the gradient would
    // otherwise cover the whole canvas.
    EXPECT_EQ(canvas.Surface().calls, 0);
    EXPECT_TRUE(canvas.Surface().GetTransform() == before);
}

TEST_F(SmoothShadingTest, BBoxClipsEvenAWiderArea) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /BBox [0 0 30 20] "
                       "/Coords [40 0 60 0] /Extend [true true] /Function 2 0 R >>"},
                      {2, kRedToBlue}});
    Canvas canvas(100, 20);
    // The area is left 0, top 20, right 100, bottom 0: the full canvas in y-up page units, wider
    // than the BBox.
    Draw(file, canvas, 0.01f, Math::Rectangle(0, 20, 100, 0));
    EXPECT_TRUE(IsColor(canvas.At(10, 10), 255, 0, 0));
    // x = 50 is in the middle of the axis, so only the BBox, which ends at x = 30, keeps it white.
    EXPECT_TRUE(IsColor(canvas.At(50, 10), 255, 255, 255));
    EXPECT_TRUE(IsColor(canvas.At(90, 10), 255, 255, 255));
}

TEST_F(SmoothShadingTest, FunctionArrayOfNamesGivesTheMinimumColour) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                       "/Function [/a /b /c] >>"}});
    Canvas canvas(100, 10);
    Draw(file, canvas);
    // Names in the function array do not stop the loading. Each of the three components is
    // expected at 0, which gives black.
    EXPECT_TRUE(IsColor(canvas.Pixel(50, 5), 0, 0, 0));
}

TEST_F(SmoothShadingTest, FunctionListGivesOneComponentEach) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                       "/Function [2 0 R 3 0 R 2 0 R] >>"},
                      {2, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"},
                      {3, "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"}});
    Canvas canvas(100, 10);
    Draw(file, canvas);
    // Functions 2 and 3 run in opposite directions, so a mix-up in their order shows. Near t =
    // 0.02 the rising one gives 5 for red and blue, and the falling one 250 for green.
    EXPECT_TRUE(IsColor(canvas.Pixel(2, 5), 5, 250, 5));
    EXPECT_TRUE(IsColor(canvas.Pixel(97, 5), 250, 5, 250));
}

// One radial shading with a single point to look at and the colour expected there.
struct RadialCase {
    const char* name;
    const char* coords;
    const char* extend;
    const char* domain;
    float radius;  // where to look, from the centre (50, 50)
    int red, green, blue;
};

class RadialTest : public SmoothShadingTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialTest, PaintsTheColourAtTheRadius) {
    const RadialCase& c = GetParam();
    ShadingFile file({{1, std::string("<< /ShadingType 3 /ColorSpace /DeviceRGB /Function 2 0 R "
                                      "/Coords ") +
                              c.coords + " " + c.extend + " " + c.domain + " >>"},
                      {2, kRedToBlue}});
    Canvas canvas(100, 100);
    Draw(file, canvas);
    // The extra half unit aims at the middle of a pixel, so that cutting the device coordinates to
    // integers in At does not land on a neighbour.
    EXPECT_TRUE(IsColor(canvas.At(50.5f + c.radius, 50.5f), c.red, c.green, c.blue));
}

// With radii 0 to 40, a point at radius 20 has s = 0.5 and is half red, half blue. ReversedDomain
// looks at radius 5: s = 0.125, t = 1 - 0.125 = 0.875, so red is 32 and blue 223. White is
// expected where no circle is painted: past an end that is not extended, outside shrinking
// circles, for equal radii, and for a domain whose ends coincide.
INSTANTIATE_TEST_SUITE_P(
    Radii, RadialTest,
    ::testing::Values(
        // Between the circles: the colour of the parameter.
        RadialCase{"Middle", "[50 50 0 50 50 40]", "", "", 20.0f, 128, 0, 128},
        RadialCase{"NoStartExtensionFromRadiusZero", "[50 50 0 50 50 40]", "/Extend [true false]",
                   "", 45.0f, 255, 255, 255},
        RadialCase{"EndExtension", "[50 50 0 50 50 40]", "/Extend [false true]", "", 45.0f, 0, 0,
                   255},
        // The end extension covers the whole area, beyond s = 6 if it must.
        RadialCase{"EndExtensionReachesTheCorners", "[50 50 0 50 50 5]", "/Extend [false true]", "",
                   48.0f, 0, 0, 255},
        RadialCase{"StartExtensionInsideTheStartCircle", "[50 50 10 50 50 50]",
                   "/Extend [true false]", "", 5.0f, 255, 0, 0},
        RadialCase{"NoStartExtension", "[50 50 10 50 50 50]", "", "", 5.0f, 255, 255, 255},
        RadialCase{"ShrinkingCirclesHaveNoStartExtension", "[50 50 40 50 50 10]",
                   "/Extend [true false]", "", 45.0f, 255, 255, 255},
        RadialCase{"ReversedDomain", "[50 50 0 50 50 40]", "", "/Domain [1 0]", 5.0f, 32, 0, 223},
        RadialCase{"EqualRadiiPaintNothing", "[30 50 20 70 50 20]", "/Extend [true true]", "", 0.0f,
                   255, 255, 255},
        RadialCase{"EmptyDomainPaintsNothing", "[50 50 0 50 50 40]", "/Extend [true true]",
                   "/Domain [0.5 0.5]", 20.0f, 255, 255, 255}),
    [](const auto& info) { return info.param.name; });

// The program starts with x y on the stack; pushing 0 and exchanging the top two leaves x 0 y,
// read as red, green and blue.
TEST_F(SmoothShadingTest, FunctionBasedShadingColoursEachPointOfItsDomain) {
    // r = x, g = 0, b = y over the unit square, placed on 100 by 100 units.
    ShadingFile file(
        {{1,
          "<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [100 0 0 100 0 0] "
          "/Function 2 0 R >>"},
         {2, StreamBody("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 0 exch }")}});
    // The canvas is 20 units larger than the coloured square, which leaves a margin to show that
    // nothing is painted outside the domain.
    Canvas canvas(120, 120);
    const long calls = Draw(file, canvas);
    EXPECT_TRUE(IsColor(canvas.At(10, 10), 26, 0, 26));
    // x = 0.9 gives red 230 and y = 0.2 gives blue 51. The unequal coordinates would reveal
    // swapped axes.
    EXPECT_TRUE(IsColor(canvas.At(90, 20), 230, 0, 51));
    // Nothing beyond the domain.
    EXPECT_TRUE(IsColor(canvas.At(110, 50), 255, 255, 255));
    EXPECT_TRUE(IsColor(canvas.At(50, 110), 255, 255, 255));
    // 101 by 101 grid points at the default smoothness, fewer fills where colours repeat.
    EXPECT_LE(calls, 101 * 101);
    // The lower bound rules out a square painted in a few large flat pieces.
    EXPECT_GT(calls, 100);
}

TEST_F(SmoothShadingTest, StopFlagSetBeforeDrawingPaintsNothing) {
    ShadingFile file({{1,
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                       "/Extend [true true] /Function 2 0 R >>"},
                      {3,
                       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] "
                       "/Function 2 0 R >>"},
                      {2, kRedToBlue}});
    // A fresh canvas for each shading starts the count at 0 again; the object number in the
    // message tells which one failed.
    for (uint32_t number : {1u, 3u}) {
        Canvas canvas(100, 100);
        DrawContext context = canvas.Context();
        const std::atomic<bool> stop(true);
        file.GetShading(number)->Draw(&context, 0.01f, stop);
        EXPECT_EQ(canvas.Surface().calls, 0) << number;
    }
}

// Work follows the pixels that can be seen, whatever the file asks for; a smoothness of zero
// or less still advances.
struct BoundedCase {
    const char* name;
    const char* shading;
    float smoothness;
    long maxCalls;
};

class BoundedWorkTest : public SmoothShadingTest,
                        public ::testing::WithParamInterface<BoundedCase> {};

TEST_P(BoundedWorkTest, DrawsABoundedNumberOfPieces) {
    const BoundedCase& c = GetParam();
    // Function 3 multiplies both inputs by 0.000001, which brings a domain of a million back to
    // the 0 to 1 range of a colour component.
    ShadingFile file(
        {{1, c.shading},
         {2, kRedToBlue},
         {3, StreamBody("/FunctionType 4 /Domain [0 1000000 0 1000000] /Range [0 1 0 1 0 1]",
                        "{ 0.000001 mul exch 0.000001 mul exch 0 exch }")}});
    Canvas canvas(100, 100);
    const long calls = Draw(file, canvas, c.smoothness);
    // Without this check, a shading that paints nothing would satisfy the upper bound.
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, c.maxCalls);
}

// The function-based cases are held to one call per canvas pixel, 100 * 100. HugeAxis is two
// billion units long with only 100 in view, so its bound of 200 follows the view and not the axis.
// In RadialTinyGrowthFromFarAway the radius is 100000000 + 10000 * s, which reaches 0 only at s =
// -10000; the visible circles lie there, far along the start extension.
INSTANTIATE_TEST_SUITE_P(
    Files, BoundedWorkTest,
    ::testing::Values(
        BoundedCase{"HugeFunctionDomain",
                    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1000000 0 1000000] "
                    "/Matrix [0.0001 0 0 0.0001 0 0] /Function 3 0 R >>",
                    0.01f, 100 * 100},
        BoundedCase{"HugeFunctionDomainUnscaled",
                    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1000000 0 1000000] "
                    "/Function 3 0 R >>",
                    0.01f, 100 * 100},
        BoundedCase{"FunctionZeroSmoothness",
                    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [100 0 0 100 0 0] "
                    "/Function 2 0 R >>",
                    0.0f, 100 * 100},
        BoundedCase{"HugeAxis",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [-1000000000 0 1000000000 0] "
                    "/Function 2 0 R >>",
                    0.01f, 200},
        BoundedCase{"RadialNegativeSmoothness",
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] "
                    "/Extend [true true] /Function 2 0 R >>",
                    -1.0f, 2000},
        BoundedCase{"RadialHugeDomainAndRadius",
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Domain [0 1000000] "
                    "/Coords [50 50 0.001 50 50 1000000000] /Extend [true true] /Function 2 0 R >>",
                    1e-9f, 70000},
        BoundedCase{
            "RadialTinyGrowthFromFarAway",
            "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 100000000 50 50 100010000] "
            "/Extend [true true] /Function 2 0 R >>",
            0.01f, 3 * 70000}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Core
