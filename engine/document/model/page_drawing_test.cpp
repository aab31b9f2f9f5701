/*
 * Checks how a page maps its units to pixels, keeps rasters for the screen and for thumbnails, and
 * paints content, widgets, markups, headers, footers and selections. Each test builds a small PDF
 * in memory, and most lay a SquarePage over its page object, so that a few known pixels tell where
 * the picture landed. The raster tests follow the order the page expects: prepare a raster for a
 * surface, zoom, angle and visible region, render into it, then draw it on a target. Canvas is
 * that target, and its starting colour shows which pixels were left alone.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/forms/annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/raster_image.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/images/image1.h"

namespace Core {
namespace {

using Testing::TwoPageObjects;

// Pixels compare as whole ARGB words with the alpha in the top byte, so a pixel that is not fully
// opaque fails to match.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Pixels for one page unit at 100 %, about 1.33334. A page of 200 x 100 units is therefore about
// 266.7 x 133.3 pixels, the size behind most of the expected values below.
const float kPerUnit = static_cast<float>(0.013889) * 96.0f;

// A page over another page's object that paints a red square of 10 units at the top left of
// its crop box, or nothing.
class SquarePage : public Page {
public:
    using Page::Page;
    // Cleared by a test that has to see what is painted besides the content.
    bool paint = true;

protected:
    void DrawContent(DrawContext& context, const CancelFlag&) override {
        if (!paint) {
            return;
        }
        const Math::Rectangle box = GetCropBox();
        // The larger edge is taken because page space grows upwards and the box may hold its
        // vertical edges in either order. For a box from 0 to 100 the square spans 90 to 100.
        const float top = std::max(box.top, box.bottom);
        context.surface->FillRectangle(Math::Rectangle(box.left, top - 10, box.left + 10, top),
                                       context.surface->CreateBrush(kRed), Math::Matrix());
    }
};

// An image with a surface drawing into it, cleared to a colour.
struct Canvas {
    // The default is opaque blue, which differs from the white paper, so a test can tell a pixel
    // the page covered from one it did not reach.
    Canvas(uint32_t width, uint32_t height, uint32_t argb = 0xFF0000FFu)
        : image(width, height, Graphics::kImageFormatArgb32), surface(image) {
        surface.Clear(argb);
    }
    // Reads one pixel through a lock that gives the row stride first and the bits second. Row y
    // starts at stride * y and each pixel takes 4 bytes. The coordinates are not checked, so they
    // have to lie inside the image.
    uint32_t At(int x, int y) {
        const Graphics::LockedBits bits = image.LockBits(false);
        uint32_t pixel = 0;
        std::memcpy(&pixel, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
        image.UnlockBits();
        return pixel;
    }
    // Declared before the surface because members are built in this order and the surface is
    // constructed on the image.
    Graphics::CairoImage image;
    Graphics::CairoSurface surface;
};

class PageDrawingTest : public Testing::DocumentTest {
protected:
    // Opens a document whose page tree is cut down to one page. The entries are spliced into the
    // page dictionary as they stand, so a test gives its boxes, rotation and user unit in PDF
    // syntax.
    std::unique_ptr<Testing::TestDocument> OnePage(const std::string& entries) {
        auto objects = TwoPageObjects();
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R " + entries + " >>";
        return Open(objects);
    }
    // Builds a second Page over the PDF object of the repository's page 0, so tests call the
    // subclass directly. It is given the document's address, so the document has to outlive it;
    // the tests declare the document first for that reason.
    std::unique_ptr<SquarePage> Square(Testing::TestDocument& document) {
        auto page = std::make_unique<SquarePage>(document.GetPageRepository().Find(0)->GetPdfPage(),
                                                 &document);
        page->Load();
        return page;
    }
};

// The expected values are distances from the crop box edges, not from the media box. Unrotated,
// (30, 50) is 30 - 10 = 20 from the left and 120 - 50 = 70 from the top. Turned by 90 it is 50 -
// 20 = 30 across and 20 down; by 180, 210 - 30 = 180 across and 30 down; by 270, 70 across and 180
// down.
TEST_F(PageDrawingTest, DisplayMatrixPlacesThePageTopLeftForEveryRotationAndUserUnit) {
    // Crop box left 10, bottom 20, width 200, height 100.
    struct Case {
        const char* entries;
        float unit;
        float x, y;              // a page point
        float deviceX, deviceY;  // in units of p
    } cases[] = {
        {"/Rotate 0", 1, 30, 50, 20, 70},
        {"/Rotate 90", 1, 30, 50, 30, 20},
        {"/Rotate 180", 1, 30, 50, 180, 30},
        {"/Rotate 270", 1, 30, 50, 70, 180},
        {"/Rotate 0 /UserUnit 2", 2, 30, 50, 20, 70},
        {"/Rotate 90 /UserUnit 2", 2, 30, 50, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        auto document =
            OnePage(std::string("/MediaBox [0 0 300 300] /CropBox [10 20 210 120] ") + c.entries);
        Page& page = *document->GetPageRepository().Find(0);
        // The user unit enlarges the page itself: with 2, a unit is about 2.67 pixels, and the
        // distances in the table stay the same.
        const float p = kPerUnit * c.unit;
        Math::Point point{c.x, c.y};
        page.GetDisplayMatrix(100, 0, true).TransformPoint(point);
        EXPECT_NEAR(point.x, p * c.deviceX, 1e-3);
        EXPECT_NEAR(point.y, p * c.deviceY, 1e-3);
        // The zoom scales both coordinates.
        Math::Point zoomed{c.x, c.y};
        page.GetDisplayMatrix(250, 0, true).TransformPoint(zoomed);
        EXPECT_NEAR(zoomed.x, 2.5f * p * c.deviceX, 1e-2);
        EXPECT_NEAR(zoomed.y, 2.5f * p * c.deviceY, 1e-2);
        // Without the page rotation a page that is not turned a quarter is shown upright (the
        // others keep the turned page's height).
        const std::string entries = c.entries;
        if (entries.find("Rotate 90") != std::string::npos ||
            entries.find("Rotate 270") != std::string::npos) {
            continue;
        }
        Math::Point upright{c.x, c.y};
        page.GetDisplayMatrix(100, 0, false).TransformPoint(upright);
        // The half-turned page gives the same 20 and 70 here as the unrotated one, which shows
        // that its own rotation was left out.
        EXPECT_NEAR(upright.x, p * 20, 1e-3);
        EXPECT_NEAR(upright.y, p * 70, 1e-3);
    }
}

// Whatever the angle, the turned picture is moved so that its bounding rectangle starts at (0, 0).
// At 90 the page of w x h fills h x w and its top-left corner lands at the bottom left, (0, w).
TEST_F(PageDrawingTest, AViewAngleTurnsThePictureAboutItsTopLeftAnchoredRectangle) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    Page& page = *document->GetPageRepository().Find(0);
    const float w = 200 * kPerUnit;
    const float h = 100 * kPerUnit;
    struct Case {
        float angle;
        Math::Point topLeft;  // where the page's top-left corner lands
        Math::Size bounds;
    } cases[] = {
        {0, {0, 0}, {w, h}},
        // Clockwise in page space, so counter-clockwise on the screen.
        {90, {0, w}, {h, w}},
        {180, {w, h}, {w, h}},
        {270, {h, 0}, {h, w}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Math::Matrix m = page.GetDisplayMatrix(100, c.angle, true);
        Math::Point corner{0, 100};
        m.TransformPoint(corner);
        EXPECT_NEAR(corner.x, c.topLeft.x, 1e-2);
        EXPECT_NEAR(corner.y, c.topLeft.y, 1e-2);
        // The corner diagonally across mirrors the first one within the bounds, so the two add up
        // to the bounds' size. At 90 it lands at (h, 0).
        Math::Point opposite{200, 0};
        m.TransformPoint(opposite);
        EXPECT_NEAR(opposite.x, c.bounds.width - c.topLeft.x, 1e-2);
        EXPECT_NEAR(opposite.y, c.bounds.height - c.topLeft.y, 1e-2);
    }
}

// The result tells whether a new raster was made. The second call asks for the same zoom, angle
// and region, so the existing raster serves and the result is false.
TEST_F(PageDrawingTest, PrepareRasterTwiceMakesOneRaster) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    Canvas screen(1920, 1080);
    const Math::Rectangle visible(0, 0, 100, 50);
    EXPECT_TRUE(page->PrepareRaster(screen.surface, 100, 0, visible));
    EXPECT_FALSE(page->PrepareRaster(screen.surface, 100, 0, visible));
    const PageRaster raster = page->GetWorkRaster();
    ASSERT_TRUE(raster.surface);
    // The whole page fits the screen: the raster covers it, rounded out to pixels.
    EXPECT_FLOAT_EQ(raster.region.Width(), std::ceil(200 * kPerUnit));
    EXPECT_FLOAT_EQ(raster.region.Height(), std::ceil(100 * kPerUnit));
    EXPECT_EQ(page->GetRasterPixelCount(),
              static_cast<int64_t>(std::ceil(200 * kPerUnit)) * std::ceil(100 * kPerUnit));
    // Preparing allocates the raster without drawing the page, so rendering is still due.
    EXPECT_EQ(page->GetRenderState(), Page::RenderPending);
    // Another zoom or angle prepares again.
    EXPECT_TRUE(page->PrepareRaster(screen.surface, 150, 0, visible));
    EXPECT_TRUE(page->PrepareRaster(screen.surface, 150, 90, visible));
}

// The screen has 40 x 30 = 1,200 pixels, far fewer than the page at 100 %, so the raster is
// limited to the region asked for.
TEST_F(PageDrawingTest, APageLargerThanTheScreenGetsARasterOfTheVisibleRegionOnly) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    Canvas screen(40, 30);
    const Math::Rectangle visible(0, 0, 40, 30);
    EXPECT_TRUE(page->PrepareRaster(screen.surface, 100, 0, visible));
    EXPECT_FLOAT_EQ(page->GetWorkRaster().region.Width(), 40);
    // This region lies inside the 40 x 30 raster already there, so nothing is made. The next one
    // starts at x = 100, outside it, and needs a new raster placed there.
    EXPECT_FALSE(page->PrepareRaster(screen.surface, 100, 0, Math::Rectangle(5, 5, 30, 20)));
    EXPECT_TRUE(page->PrepareRaster(screen.surface, 100, 0, Math::Rectangle(100, 0, 140, 30)));
    EXPECT_FLOAT_EQ(page->GetWorkRaster().region.left, 100);
}

// Pins down the limit where page and screen have equal areas: the work raster accepts equality,
// while the thumbnail wants the screen to be larger. The width 101 is 100.0008 rounded up, and 50
// is the visible region's width.
TEST_F(PageDrawingTest, APageOfExactlyTheScreensPixelsIsWholeInTheRasterOnlyInPart) {
    // 75 units are 100.0008 pixels at 100 %: the page's area truncates to 10,000 pixels.
    auto document = OnePage("/MediaBox [0 0 75 75]");
    auto page = Square(*document);
    const Math::Rectangle visible(0, 0, 50, 50);
    struct Case {
        uint32_t screenHeight;
        float rasterWidth;
        float thumbnailWidth;
    } cases[] = {
        {100, 101, 50},   // 10,000 screen pixels: the thumbnail takes the visible region only
        {101, 101, 101},  // more than the page needs: both cover the whole page
        {99, 50, 50},     // fewer: neither does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        Canvas screen(100, c.screenHeight);
        // Drops the rasters of the case before. One that covers the whole page would otherwise
        // still serve the visible region, and the preparation would return false.
        page->ResetRendering();
        ASSERT_TRUE(page->PrepareRaster(screen.surface, 100, 0, visible));
        ASSERT_TRUE(page->PrepareThumbnail(screen.surface, 100, 0, visible));
        EXPECT_FLOAT_EQ(page->GetWorkRaster().region.Width(), c.rasterWidth);
        EXPECT_FLOAT_EQ(page->GetThumbnailRaster().region.Width(), c.thumbnailWidth);
    }
}

TEST_F(PageDrawingTest, DrawPaintsNothingBeforeARasterAndTheWorkRasterOnceDrawn) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    Canvas target(300, 200);
    const Math::Rectangle region(0, 0, 300, 200);
    // Drawing without a raster still returns true, so the result alone does not show that anything
    // was painted. The pixel checked next would be inside the red square if it had been.
    EXPECT_TRUE(page->Draw(target.surface, 100, 0, region, {20, 10}));
    EXPECT_EQ(target.At(25, 15), 0xFF0000FFu);

    page->RenderNow(target.surface, 100, 0, region);
    EXPECT_EQ(page->GetRenderState(), Page::RenderDone);
    EXPECT_TRUE(page->Draw(target.surface, 100, 0, Math::Rectangle(20, 10, 220, 110), {20, 10}));
    // The square covers the first 10 units (13.3 pixels) from the top-left corner.
    EXPECT_EQ(target.At(21, 11), kRed);
    // With the page placed at (20, 10), this pixel is 12 pixels in from its corner, just inside
    // the square. The next one is 20 pixels in, on blank paper, and (19, 9) is just outside the
    // page.
    EXPECT_EQ(target.At(32, 22), kRed);
    EXPECT_EQ(target.At(40, 30), kWhite);
    EXPECT_EQ(target.At(19, 9), 0xFF0000FFu);
}

// At 200 % the square is about 26.7 pixels wide and the page about 533 x 267. Red at (24, 24) and
// white at (400, 150) are possible only if the old raster is enlarged, since unscaled it would end
// at 267 x 134.
TEST_F(PageDrawingTest, AfterAZoomChangeTheFrontRasterIsPaintedScaled) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    Canvas target(600, 400);
    const Math::Rectangle region(0, 0, 600, 400);
    page->RenderNow(target.surface, 100, 0, region);
    // A new raster at 200 % is prepared but not drawn: the old one is shown twice as large.
    ASSERT_TRUE(page->PrepareRaster(target.surface, 200, 0, region));
    EXPECT_TRUE(page->Draw(target.surface, 200, 0, region, {0, 0}));
    EXPECT_EQ(target.At(2, 2), kRed);
    EXPECT_EQ(target.At(24, 24), kRed);
    EXPECT_EQ(target.At(30, 30), kWhite);
    EXPECT_EQ(target.At(400, 150), kWhite);
    EXPECT_EQ(target.At(560, 300), 0xFF0000FFu);
}

// At 25 % the page is about 67 x 33 pixels and its square about 3.3, so (1, 1) is red and (10, 10)
// is paper.
TEST_F(PageDrawingTest, AThumbnailIsPaintedOnlyAtItsOwnZoomAndAngle) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    Canvas target(100, 60);
    const Math::Rectangle region(0, 0, 100, 60);
    ASSERT_TRUE(page->PrepareThumbnail(target.surface, 25, 0, region));
    // The whole page fits this surface, so the thumbnail covers all of it and a smaller region
    // needs no new one.
    EXPECT_FALSE(page->PrepareThumbnail(target.surface, 25, 0, Math::Rectangle(0, 0, 10, 10)));
    page->RenderThumbnail(nullptr);
    // A thumbnail is not scaled or turned to fit as the front raster is. A different zoom or angle
    // makes the call return false and leaves the target as it was.
    EXPECT_FALSE(page->DrawThumbnail(target.surface, 50, 0, Math::Rectangle(0, 0, 10, 10), {0, 0}));
    EXPECT_FALSE(
        page->DrawThumbnail(target.surface, 25, 90, Math::Rectangle(0, 0, 10, 10), {0, 0}));
    EXPECT_EQ(target.At(1, 1), 0xFF0000FFu);
    EXPECT_TRUE(page->DrawThumbnail(target.surface, 25, 0, Math::Rectangle(0, 0, 30, 20), {0, 0}));
    EXPECT_EQ(target.At(1, 1), kRed);
    EXPECT_EQ(target.At(10, 10), kWhite);
    // The thumbnail is no work raster: the page is still to be rendered.
    EXPECT_NE(page->GetRenderState(), Page::RenderDone);
}

// The front raster survives so that the page can still be shown until a new raster is drawn.
TEST_F(PageDrawingTest, ResetRenderingDropsTheRastersButKeepsTheFront) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    Canvas target(300, 200);
    page->RenderNow(target.surface, 100, 0, Math::Rectangle(0, 0, 300, 200));
    page->ResetRendering();
    EXPECT_FALSE(page->GetWorkRaster().surface);
    EXPECT_TRUE(page->GetFrontRaster().surface);
    EXPECT_TRUE(page->Draw(target.surface, 100, 0, Math::Rectangle(0, 0, 300, 200), {0, 0}));
    EXPECT_EQ(target.At(2, 2), kRed);
    EXPECT_EQ(target.At(100, 50), kWhite);
}

// The last argument chooses the side on which the extra matrix acts: true puts it before the
// display matrix, in page units, and false after it, in pixels. The shown page is about 133 pixels
// wide, so the square covers roughly x = 120 to 133.
TEST_F(PageDrawingTest, DrawToSurfaceDrawsTheWholePageWithTheMatrixBeforeOrAfter) {
    auto document = OnePage("/MediaBox [0 0 200 100] /Rotate 90");
    auto page = Square(*document);
    // Turned a quarter, the square sits at the top right of the shown page.
    const float right = 100 * kPerUnit;
    {
        Canvas target(200, 300, kWhite);
        page->DrawToSurface(target.surface, 100, 0, Math::Matrix(), true);
        EXPECT_EQ(target.At(static_cast<int>(right) - 2, 2), kRed);
        EXPECT_EQ(target.At(2, 2), kWhite);
        // The surface state is restored.
        EXPECT_TRUE(target.surface.GetTransform().IsIdentity());
    }
    {
        // A device shift applied after the display matrix.
        Canvas target(200, 300, kWhite);
        page->DrawToSurface(target.surface, 100, 0,
                            Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, -50, 20), false);
        // The shift moves the red pixel from (131, 2) to (81, 22), and the old place is no longer
        // covered.
        EXPECT_EQ(target.At(static_cast<int>(right) - 52, 22), kRed);
        EXPECT_EQ(target.At(static_cast<int>(right) - 2, 2), kWhite);
    }
    {
        // In page units before it: ten units down on the page is ten to the left when turned.
        Canvas target(200, 300, kWhite);
        page->DrawToSurface(target.surface, 100, 0,
                            Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0, -10), true);
        // Ten units are 13.3 pixels, so the square now covers about x = 107 to 120 and x = 131 is
        // paper.
        EXPECT_EQ(target.At(static_cast<int>(right) - 2, 2), kWhite);
    }
}

// Annotations whose appearance is a box of one colour in page space: a widget and a markup.
template <class Base>
class BoxAnnotation : public Base {
public:
    // Passes null as the base's first argument and hands the rest on, because the two bases take
    // different ones: a widget another null, a markup its kind.
    template <class... Arguments>
    BoxAnnotation(int32_t flags, const Math::Rectangle& box, uint32_t argb, Arguments... arguments)
        : Base(nullptr, arguments...), box_(box), argb_(argb) {
        // The base depends on the template parameter, so the name is found only through this.
        this->SetFlags(flags);
    }

    // The box is filled without a transform of its own, so it lands in the right place only when
    // the caller has already set the page's matrix on the surface.
    void DrawAppearance(DrawContext& context, bool /*force*/) override {
        context.surface->FillRectangle(box_, context.surface->CreateBrush(argb_), Math::Matrix());
    }

private:
    Math::Rectangle box_;
    uint32_t argb_;
};
using BoxWidget = BoxAnnotation<WidgetAnnotation>;
using BoxMarkup = BoxAnnotation<MarkupAnnotation>;

// Widgets belong to the page's own drawing, while markups are drawn by a separate call. Each box
// has its own place along the edge, so one row of pixels shows which were painted.
TEST_F(PageDrawingTest, WidgetsAreDrawnWithThePageAndMarkupsApart) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto page = Square(*document);
    // Leaves out the red square, so any red pixel comes from an annotation that should not show.
    page->paint = false;
    AnnotationsManager& annotations = page->GetAnnotationsManager();
    // Boxes of 20 units along the page's bottom edge (y grows upwards in page space).
    const auto box = [](float left) { return Math::Rectangle(left, 0, left + 20, 20); };
    annotations.AddWidget(std::make_shared<BoxWidget>(0, box(0), kGreen, nullptr));
    annotations.AddWidget(std::make_shared<BoxWidget>(Annotation::kHidden, box(40), kRed, nullptr));
    annotations.AddWidget(std::make_shared<BoxWidget>(Annotation::kNoView, box(80), kRed, nullptr));
    annotations.AddMarkup(
        std::make_shared<BoxMarkup>(0, box(120), kYellow, int32_t{Annotation::kSquare}));
    auto deleted = std::make_shared<BoxMarkup>(0, box(160), kRed, int32_t{Annotation::kSquare});
    annotations.AddMarkup(deleted);
    // Deleting leaves the markup in the list, hence the count of two below; it is passed over when
    // the markups are drawn.
    annotations.DeleteMarkup(deleted);
    ASSERT_EQ(annotations.GetWidgets().size(), 3u);
    ASSERT_EQ(annotations.GetMarkups().size(), 2u);
    // Row 128, 5 pixels above the page's lower edge at 133 and well inside the boxes, which are
    // about 26.7 pixels high. The lambda samples each box at its middle, 10 units in from its left
    // edge.
    const int bottom = static_cast<int>(100 * kPerUnit) - 5;
    const auto at = [&](Canvas& canvas, float left) {
        return canvas.At(static_cast<int>((left + 10) * kPerUnit), bottom);
    };

    Canvas page1(300, 200, kWhite);
    page->DrawToSurface(page1.surface, 100, 0, Math::Matrix(), false);
    EXPECT_EQ(at(page1, 0), kGreen);
    EXPECT_EQ(at(page1, 40), kWhite) << "a hidden widget";
    EXPECT_EQ(at(page1, 80), kWhite) << "a widget not to be viewed";
    EXPECT_EQ(at(page1, 120), kWhite) << "a markup";

    Canvas markups(300, 200, kWhite);
    page->DrawAnnotations(markups.surface, 100, 0, Math::Matrix(), false);
    EXPECT_EQ(at(markups, 0), kWhite);
    EXPECT_EQ(at(markups, 120), kYellow);
    EXPECT_EQ(at(markups, 160), kWhite) << "a deleted markup";
    EXPECT_TRUE(markups.surface.GetTransform().IsIdentity());

    // Unloading with the annotations drops them; the page reads its /Annots again.
    page->Unload(false);
    // Unloading with false leaves the annotations alone, so even the deleted markup still counts.
    // With true both lists come back empty, because this page's dictionary has no /Annots.
    EXPECT_EQ(page->GetAnnotationsManager().GetMarkups().size(), 2u);
    page->Unload(true);
    EXPECT_TRUE(page->GetAnnotationsManager().GetWidgets().empty());
    EXPECT_TRUE(page->GetAnnotationsManager().GetMarkups().empty());
}

// A header and footer manager that paints a green box of 10 units at the page's bottom left
// and counts its drawings.
class BoxManager : public CoreColontitleMng {
public:
    using CoreColontitleMng::CoreColontitleMng;
    // Draws in page units, where (0, 0) is the bottom-left corner of this test's page.
    void DrawOnPage(DrawContext& context, const CancelFlag&, Page&) override {
        ++drawn;
        context.surface->FillRectangle(Math::Rectangle(0, 0, 10, 10),
                                       context.surface->CreateBrush(kGreen), Math::Matrix());
    }
    void DrawSelection(DrawContext&, Page&) override { ++selections; }
    int drawn = 0;
    int selections = 0;
};

TEST_F(PageDrawingTest, TheHeaderAndFooterManagerDrawsOnRastersAndSurfacesUnlessCancelled) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto owned = std::make_unique<BoxManager>(*document);
    // Moving the pointer into the document does not move the object, so this reference stays valid
    // for as long as the document keeps the manager.
    BoxManager& manager = *owned;
    document->SetColontitleManager(std::move(owned));
    auto page = Square(*document);
    // Row 130, inside the green box, which covers about rows 120 to 133.
    const int bottom = static_cast<int>(100 * kPerUnit) - 3;

    Canvas target(300, 200, kWhite);
    page->RenderNow(target.surface, 100, 0, Math::Rectangle(0, 0, 300, 200));
    EXPECT_EQ(manager.drawn, 1);
    const PageRaster raster = page->GetWorkRaster();
    // Copies the finished raster without running the manager again: the count is still one here
    // and reaches two only with the direct drawing below.
    page->Draw(target.surface, 100, 0, Math::Rectangle(0, 0, 300, 200), {0, 0});
    EXPECT_EQ(target.At(3, bottom), kGreen);
    EXPECT_EQ(target.At(3, 3), kRed);

    Canvas surface(300, 200, kWhite);
    page->DrawToSurface(surface.surface, 100, 0, Math::Matrix(), false);
    EXPECT_EQ(manager.drawn, 2);
    EXPECT_EQ(surface.At(3, bottom), kGreen);

    // A cancelled drawing leaves the items out.
    ASSERT_TRUE(page->PrepareRaster(target.surface, 150, 0, Math::Rectangle(0, 0, 300, 200)));
    const CancelFlag cancelled{true};
    page->RenderRaster(&cancelled);
    EXPECT_EQ(manager.drawn, 2);

    page->DrawSelection(surface.surface, Math::Rectangle(0, 0, 300, 200));
    EXPECT_EQ(manager.selections, 1);
}

class PageImageTest : public PageDrawingTest {
protected:
    // A page of 200 x 100 units with a 2 x 2 inline image of one bit per pixel (black at the
    // top left and the bottom right) placed on 50 x 50 units at (20, 30), and a filled
    // rectangle.
    std::unique_ptr<Testing::TestDocument> ImagePage() {
        auto objects = TwoPageObjects();
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 5 0 R >>";
        // Each image row is padded to a full byte. The first, 0x40, starts with the bits 0 and 1,
        // black then white; the second, 0x80, starts with 1 and 0. The matrix places the image on
        // x 20 to 70 and y 30 to 80. The rectangle comes last in the stream, so it is the last
        // child of the content.
        objects[5] = Testing::PdfBuilder::Stream(
            "",
            "q 50 0 0 50 20 30 cm BI /W 2 /H 2 /BPC 1 /CS /G ID @\x80\nEI Q\n"
            "0 0 1 rg 150 10 20 20 re f");
        return Open(objects);
    }
};

TEST_F(PageImageTest, ImageElementsGiveTheirBitmapAndAPictureAsShown) {
    auto document = ImagePage();
    Page& page = *document->GetPageRepository().GetLoadedPage(0);
    std::vector<PageElement*> images;
    CollectImageElements(page.GetContent(), images);
    ASSERT_EQ(images.size(), 1u);
    const std::shared_ptr<Image1> bitmap = page.GetElementBitmap(*images[0]);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    PageElement* path = page.GetContent().GetChild(page.GetContent().size() - 1);
    ASSERT_NE(path, images[0]);
    // An element that is not an image gives null from both calls rather than an error.
    EXPECT_EQ(page.GetElementBitmap(*path), nullptr);
    EXPECT_EQ(page.RenderElementImage(*path), nullptr);

    // At 200 % the 50 units of the image are 133 pixels wide.
    Canvas screen(1920, 1080);
    ASSERT_TRUE(page.PrepareRaster(screen.surface, 200, 0, Math::Rectangle(0, 0, 1920, 1080)));
    const std::shared_ptr<Graphics::Image> picture = page.RenderElementImage(*images[0]);
    ASSERT_NE(picture, nullptr);
    // 50 * 1.33334 * 2 is 133.3, cut to 133; the tolerance of one pixel allows for rounding at the
    // edges. The zoom comes from the raster prepared above, as the call itself takes none.
    const auto side = static_cast<uint32_t>(50 * kPerUnit * 2);
    EXPECT_NEAR(picture->GetWidth(), side, 1);
    EXPECT_NEAR(picture->GetHeight(), side, 1);
    // The image's dark top-left pixel fills the picture's top-left quarter.
    const Graphics::LockedBits bits = picture->LockBits(false);
    uint32_t corner = 0;
    // Pixel (5, 5) is well inside the top-left quarter, which is about 66 pixels wide, and away
    // from the blended edges.
    std::memcpy(&corner, bits.second + static_cast<size_t>(bits.first) * 5 + 4 * 5, 4);
    picture->UnlockBits();
    EXPECT_EQ(corner, kBlack);
}

// DrawSelection tries the content lock instead of waiting for it. The page itself is never painted
// on this canvas, so the selected image shows as white turned to black.
TEST_F(PageImageTest, TheSelectionIsDrawnOnlyWhenTheContentIsFree) {
    auto document = ImagePage();
    Page& page = *document->GetPageRepository().GetLoadedPage(0);
    std::vector<PageElement*> images;
    CollectImageElements(page.GetContent(), images);
    ASSERT_EQ(images.size(), 1u);
    SetImageSelected(*images[0], true);
    Canvas screen(300, 200, kWhite);
    ASSERT_TRUE(page.PrepareRaster(screen.surface, 100, 0, Math::Rectangle(0, 0, 300, 200)));
    // The image's middle: 45 units from the left, 45 from the top.
    const int x = static_cast<int>(45 * kPerUnit) + 10;
    const int y = static_cast<int>(45 * kPerUnit) + 20;

    // Another thread holds the content: nothing is drawn, and nothing waits.
    {
        std::mutex held;
        std::condition_variable changed;
        bool locked = false;
        bool release = false;
        std::thread holder([&] {
            // The content lock is taken before the flag is set, so once the main thread sees the
            // flag the content is surely held. The wait below gives up the other mutex but keeps
            // this lock.
            std::lock_guard content(page.GetContentLock());
            std::unique_lock lock(held);
            locked = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
        {
            std::unique_lock lock(held);
            // The condition is tested before sleeping, so a notification sent earlier is not
            // missed.
            changed.wait(lock, [&] { return locked; });
        }
        // The holder lets go only after this call returns, so a call that waited for the content
        // would hang the test here.
        page.DrawSelection(screen.surface, Math::Rectangle(10, 20, 310, 220));
        {
            // The flag changes under the mutex, so the holder cannot miss it between testing its
            // condition and going to sleep.
            std::lock_guard lock(held);
            release = true;
        }
        changed.notify_all();
        holder.join();
    }
    EXPECT_EQ(screen.At(x, y), kWhite);

    // Placed at (10, 20), the selected image's square is inverted.
    page.DrawSelection(screen.surface, Math::Rectangle(10, 20, 310, 220));
    EXPECT_EQ(screen.At(x, y), kBlack);
    EXPECT_EQ(screen.At(5, 5), kWhite);
    EXPECT_TRUE(screen.surface.GetTransform().IsIdentity());
}

}  // namespace
}  // namespace Core
