// The coordinate conversions and the shared drawing of the document views.
#include <cmath>
#include <utility>

#include "app/shell/ui_images/shared_drawing_objects.h"
#include "app/view/document_views/background_pictures.h"
#include "app/view/document_views/base_document_view.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/image.h"

namespace {

// A rectangle in whole pixels: x from left to right - 1, y from top to bottom - 1, without
// antialiasing, so that its edges are exactly the pixels named.
void FillPixels(Graphics::Surface& surface, const Graphics::BrushPtr& brush, float left, float top,
                float right, float bottom) {
    // An empty or turned-over rectangle draws nothing, so callers can pass edges that have
    // crossed. DrawViewBackground relies on this for its lower band when the client is no taller
    // than the picture.
    if (right > left && bottom > top) {
        // The caller's antialiasing setting is read first and put back after the fill, so drawing
        // that follows on the same surface is not affected.
        const bool antialias = surface.IsAntialiasing();
        surface.SetAntialiasing(false);
        surface.FillRectangle(Math::Rectangle(left, top, right, bottom), brush, Math::Matrix());
        surface.SetAntialiasing(antialias);
    }
}

// Client pixel positions are whole: halves away from zero.
float Pixel(float value) {
    return static_cast<float>(Math::RoundToInt32(value));
}

// Client rectangles have their top at the smaller y; the page's conversions keep the page's
// orientation, so the two vertical coordinates are exchanged.
void SwapVertical(Math::Rectangle& rectangle) {
    std::swap(rectangle.top, rectangle.bottom);
}

}  // namespace

std::shared_ptr<PageView> BaseDocumentView::FindPageView(int32_t pageIndex) {
    // NextPageView takes no argument, so the place in the walk is kept by the page manager itself.
    // Calling this from inside another walk of the page views would move that walk's place too.
    for (std::shared_ptr<PageView> pageView = pageManager_.FirstPageView(); pageView;
         pageView = pageManager_.NextPageView()) {
        if (pageView->PageIndex() == pageIndex) {
            return pageView;
        }
    }
    return nullptr;
}

// There are three kinds of result: the default matrix for a page view that is not placed or has a
// negative index, the all-zero matrix when the engine page cannot be had, and otherwise the matrix
// from page space to client pixels.
Math::Matrix BaseDocumentView::GetPageViewMatrix(const PageView& pageView, bool withPageRotation) {
    Math::Matrix matrix;
    if (!pageView.IsPlaced() || pageView.PageIndex() < 0) {
        return matrix;
    }
    Core::Document* document = GetEngineDocument();
    Core::Page* page =
        document != nullptr ? document->GetPageRepository().Find(pageView.PageIndex()) : nullptr;
    // GetPage is called just when the repository has no such page and the index is below the page
    // count. A page view whose index lies past the end of the document therefore falls through to
    // the zero matrix.
    if (page == nullptr && document != nullptr && pageView.PageIndex() < document->GetPageCount()) {
        page = document->GetPage(pageView.PageIndex());
    }
    if (page == nullptr) {
        // The zero matrix is also a marker. It sends each point to (0, 0) in the page-to-client
        // direction, and the opposite conversions compare with it before they invert, since a
        // matrix of zeros has no inverse.
        return Math::Matrix::MatrixFromCoefficients(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    const Math::Rectangle& rectangle = pageView.PageRectangle();
    // The page rectangle's corner is in client pixels, while the display matrix already holds the
    // zoom and rotation. The offset therefore has to act after it; in the other order the zoom
    // would scale the offset as well.
    matrix.Translate(rectangle.left, rectangle.top, false);
    const Math::Matrix display =
        page->GetDisplayMatrix(zoom_, static_cast<float>(rotation_), withPageRotation);
    return display * matrix;
}

void BaseDocumentView::PageToClient(Math::Point& out, const Math::Point& pagePoint,
                                    const PageView& pageView, bool withPageRotation) {
    // The point is copied first and then transformed in place, so the caller may pass the same
    // object as input and output.
    out = pagePoint;
    GetPageViewMatrix(pageView, withPageRotation).TransformPoint(out);
}

void BaseDocumentView::PageToClient(Math::Point& out, const Math::Point& pagePoint,
                                    int32_t pageIndex, bool withPageRotation) {
    const std::shared_ptr<PageView> pageView = FindPageView(pageIndex);
    // A page without a page view in the current layout answers (0, 0), which a caller cannot tell
    // from a point that really falls there.
    if (!pageView) {
        out = Math::Point(0.0f, 0.0f);
        return;
    }
    PageToClient(out, pagePoint, *pageView, withPageRotation);
}

void BaseDocumentView::PageRectToClient(Math::Rectangle& out, const Math::Rectangle& pageRect,
                                        const PageView& pageView, bool withPageRotation) {
    out = pageRect;
    GetPageViewMatrix(pageView, withPageRotation).TransformRectangle(out);
    // A rotation can exchange the edges of the transformed rectangle, so it is put in order before
    // its vertical edges are swapped. Swapping first would be undone or distorted by the ordering.
    out.Normalize();
    SwapVertical(out);
}

void BaseDocumentView::PageRectToClient(Math::Rectangle& out, const Math::Rectangle& pageRect,
                                        int32_t pageIndex, bool withPageRotation) {
    const std::shared_ptr<PageView> pageView = FindPageView(pageIndex);
    if (!pageView) {
        out = Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    PageRectToClient(out, pageRect, *pageView, withPageRotation);
}

void BaseDocumentView::ClientToPage(Math::Point& out, const Math::Point& clientPoint,
                                    const PageView& pageView, bool withPageRotation) {
    const Math::Matrix matrix = GetPageViewMatrix(pageView, withPageRotation);
    const Math::Matrix zero = Math::Matrix::MatrixFromCoefficients(0, 0, 0, 0, 0, 0);
    // This test must come before GetInverted below, because GetPageViewMatrix hands out the zero
    // matrix when the engine page is missing.
    if (matrix == zero) {
        out = Math::Point(0.0f, 0.0f);
        return;
    }
    out = clientPoint;
    matrix.GetInverted().TransformPoint(out);
}

void BaseDocumentView::ClientToPage(Math::Point& out, const Math::Point& clientPoint,
                                    int32_t pageIndex, bool withPageRotation) {
    const std::shared_ptr<PageView> pageView = FindPageView(pageIndex);
    if (!pageView) {
        out = Math::Point(0.0f, 0.0f);
        return;
    }
    ClientToPage(out, clientPoint, *pageView, withPageRotation);
}

void BaseDocumentView::ClientRectToPage(Math::Rectangle& out, const Math::Rectangle& clientRect,
                                        const PageView& pageView, bool withPageRotation) {
    const Math::Matrix matrix = GetPageViewMatrix(pageView, withPageRotation);
    const Math::Matrix zero = Math::Matrix::MatrixFromCoefficients(0, 0, 0, 0, 0, 0);
    if (matrix == zero) {
        out = Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    out = clientRect;
    // The two steps after the inverse are the same as in PageRectToClient and in the same order; a
    // change to one method's handling of top and bottom needs the same change in the other.
    matrix.GetInverted().TransformRectangle(out);
    out.Normalize();
    SwapVertical(out);
}

void BaseDocumentView::ClientRectToPage(Math::Rectangle& out, const Math::Rectangle& clientRect,
                                        int32_t pageIndex, bool withPageRotation) {
    const std::shared_ptr<PageView> pageView = FindPageView(pageIndex);
    if (!pageView) {
        out = Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    ClientRectToPage(out, clientRect, *pageView, withPageRotation);
}

void BaseDocumentView::ScaleAndRotateSize(Math::Size& size) const {
    Math::Matrix matrix;
    matrix.Rotate(static_cast<float>(rotation_), false);
    matrix.ScalePercent(zoom_, false);
    // Two points are enough, because the map is linear: the image of (width, height) less the
    // image of (width, 0) is the image of (0, height). For 612 by 792 turned by 90 degrees at 150
    // percent, the width's image is 918 long and vertical, the height's is 1188 long and
    // horizontal, so the result is 1188 by 918.
    Math::Point corner(size.width, size.height);
    Math::Point across(size.width, 0.0f);
    matrix.TransformPoint(corner);
    matrix.TransformPoint(across);
    // The turned box of the size: its extent along each axis.
    const Math::Point up(corner.x - across.x, corner.y - across.y);
    // Absolute values make the direction of the turn irrelevant: 90 and 270 degrees give the same
    // box.
    size.width = std::fabs(across.x) + std::fabs(up.x);
    size.height = std::fabs(across.y) + std::fabs(up.y);
}

void BaseDocumentView::DrawViewBackground(Graphics::Surface& surface) {
    // Without a picture nothing is painted here, the band and the strip included, because both are
    // placed by the picture's size.
    const std::shared_ptr<Graphics::Image>& picture = BackgroundPictures::Picture();
    if (!picture) {
        return;
    }
    SIZE client;
    GetClientSize(client);
    const auto width = static_cast<float>(client.cx);
    const auto height = static_cast<float>(client.cy);
    const auto pictureWidth = static_cast<float>(picture->GetWidth());
    const auto pictureHeight = static_cast<float>(picture->GetHeight());
    // The picture is drawn with the default transform, so it does not follow whatever transform
    // the caller has set; the saved state brings that one back.
    surface.SaveState();
    surface.Transform() = Math::Matrix();
    surface.ApplyTransform();
    surface.DrawImage(picture);
    surface.RestoreState();
    // The band takes the full width below the picture and the strip takes the part right of the
    // picture down to its height, so the three areas do not overlap. With a picture 400 high and a
    // client 600 high, the band covers rows 400 to 599.
    FillPixels(surface, SharedDrawingObjects::Get().viewBackgroundBand, 0.0f, pictureHeight, width,
               height);
    const std::shared_ptr<Graphics::Image>& strip = BackgroundPictures::Strip();
    auto* stripImage = dynamic_cast<Graphics::CairoImage*>(strip.get());
    // The cast gives null for a missing strip and for an image of another class alike; the area
    // right of the picture is then left unpainted by this method.
    if (stripImage != nullptr && width > pictureWidth) {
        const Graphics::BrushPtr texture = std::make_shared<Graphics::CairoBrush>(*stripImage);
        FillPixels(surface, texture, pictureWidth, 0.0f, width, pictureHeight);
    }
}

void BaseDocumentView::DrawPageFrame(const Math::Rectangle& page) {
    if (!surface_) {
        return;
    }
    Graphics::Surface& surface = *surface_;
    const float l = Pixel(page.left);
    // Taking the smaller and larger value accepts rectangles with either vertical orientation.
    const float t = Pixel(std::min(page.top, page.bottom));
    const float r = Pixel(page.right);
    const float b = Pixel(std::max(page.top, page.bottom));
    // The frame is the one-pixel line through (l - 1, t - 1), (r, t - 1), (r, b), (l - 1, b):
    // the ring of pixels just outside the page.
    const SharedDrawingObjects& shared = SharedDrawingObjects::Get();
    const Graphics::BrushPtr frame = surface.CreateBrush(shared.pageFrame->GetColor());
    // The two rows include the corners and the two columns leave them out, so no pixel is painted
    // twice. For a page from (10, 20) to (110, 220) the top row is y 19 with x 9 to 110, and the
    // left column is x 9 with y 20 to 219.
    FillPixels(surface, frame, l - 1.0f, t - 1.0f, r + 1.0f, t);
    FillPixels(surface, frame, l - 1.0f, b, r + 1.0f, b + 1.0f);
    FillPixels(surface, frame, l - 1.0f, t, l, b);
    FillPixels(surface, frame, r, t, r + 1.0f, b);
    // The shadow polygon (r + 1, t + 3), (r + 1, b + 1), (l + 3, b + 1), (l + 3, b + 5),
    // (r + 5, b + 5), (r + 5, t + 3): a band four pixels wide right of and below the frame.
    const Graphics::BrushPtr shadow = shared.pageShadow;
    // The corner belongs to the right-hand band, and the lower one stops where that begins. For
    // the same page the bands are x 111 to 114 with y 23 to 224, and x 13 to 110 with y 221 to
    // 224, so a translucent brush would not darken the corner.
    FillPixels(surface, shadow, r + 1.0f, t + 3.0f, r + 5.0f, b + 5.0f);
    FillPixels(surface, shadow, l + 3.0f, b + 1.0f, r + 1.0f, b + 5.0f);
}

void BaseDocumentView::FillPage(const Math::Rectangle& page) {
    if (!surface_) {
        return;
    }
    // The edges are rounded exactly as in DrawPageFrame, so the paper ends where the frame's ring
    // begins, with neither a gap nor an overlap at fractional page positions.
    const float t = Pixel(std::min(page.top, page.bottom));
    const float b = Pixel(std::max(page.top, page.bottom));
    FillPixels(*surface_, SharedDrawingObjects::Get().pagePaper, Pixel(page.left), t,
               Pixel(page.right), b);
}
