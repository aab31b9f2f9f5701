/*
 * Tracks a rubber band in client pixels, paints it over the page views it crosses and copies the
 * pixels under it into an image. A band runs from Begin through Update to End, and its rectangle
 * outlives End until Reset clears it, so painting and copying can still use it afterwards. For a
 * snapshot, a successful End starts a timer whose two ticks show the flash and the message, then
 * reset the band. Page work goes through Intersect, which cuts the band to the visible part of one
 * page view.
 */
#include "app/view/document_views/view_selection.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>

#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/shell/frame/main_frame.h"
#include "common/localization/localization.h"

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/document/model/document.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface.h"
#include "vorla_version.h"

// Reset is virtual, so a new band also clears what derived classes keep. The rectangle stays empty
// until the first Update.
void BaseSelection::Begin(const POINT& point, int32_t) {
    Reset();
    start_ = current_ = point;
    active_ = true;
}

bool BaseSelection::Update(const POINT& point, int32_t maxX, int32_t maxY) {
    if (!active_)
        return false;
    // The inner std::max keeps the bounds ordered, which std::clamp requires, when a maximum is
    // negative. Starting at (50, 50), a point at (-30, -40) becomes (0, 0) and the rectangle spans
    // 0, 0 to 50, 50.
    current_ =
        POINT{std::clamp(point.x, 0, std::max(maxX, 0)), std::clamp(point.y, 0, std::max(maxY, 0))};
    rectangle_ = Math::Rectangle(static_cast<float>(std::min(start_.x, current_.x)),
                                 static_cast<float>(std::min(start_.y, current_.y)),
                                 static_cast<float>(std::max(start_.x, current_.x)),
                                 static_cast<float>(std::max(start_.y, current_.y)));
    return true;
}

bool BaseSelection::End(const POINT& point, int32_t maxX, int32_t maxY) {
    if (!active_)
        return false;
    // Must run while active_ is still set, or Update would ignore the last point.
    Update(point, maxX, maxY);
    active_ = false;
    const bool moved = current_.x != start_.x || current_.y != start_.y;
    // A drag from (60, 60) to (160, 60) moved but has no height, so it does not count as an area.
    return moved && !rectangle_.IsEmpty();
}

bool BaseSelection::Reset() {
    active_ = false;
    flash_ = false;
    rectangle_ = Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
    return false;
}

void ViewSelection::Begin(const POINT& point, int32_t pageIndex) {
    BaseSelection::Begin(point, pageIndex);
    // Set after the base call, whose virtual Reset puts the index back to -1.
    pageIndex_ = pageIndex;
}

bool ViewSelection::Reset() {
    BaseSelection::Reset();
    pageIndex_ = -1;
    return false;
}

bool ViewSelection::Intersect(const PageView& pageView, Math::Rectangle& out) const {
    // The output is overwritten even when the result is false.
    out = pageView.VisibleRectangle();
    return out.Intersect(GetRectangle());
}

bool ViewSelection::GetWindowRect(const PageView& pageView, RECT& out) const {
    Math::Rectangle part;
    if (!Intersect(pageView, part))
        return false;
    out = part.ToRECT();
    return true;
}

bool ViewSelection::GetPageRect(const PageView& pageView, Math::Rectangle& out) const {
    Math::Rectangle part;
    if (!Intersect(pageView, part))
        return false;
    view_.ClientRectToPage(out, part, pageView);
    return true;
}

void ViewSelection::Draw(Graphics::Surface& surface, PageManager& pages) {
    const std::shared_ptr<PageView> pageView = pages.PageViewOfPage(pageIndex_);
    Math::Rectangle part;
    if (pageIndex_ < 0 || !pageView || !Intersect(*pageView, part))
        return;
    surface.FillDrawRectangle(part, surface.CreatePen(kPenColour, 1.0f),
                              surface.CreateBrush(kBrushColour), Math::Matrix());
}

namespace {

void ShowCopiedMessage() {
    Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(Snapshot::kCopiedText), 1, 3,
                  GetMainFrame());
}

Snapshot::Notifier& CurrentNotifier() {
    // Built on the first call, so a notifier can be set at any time; null restores the default
    // message.
    static Snapshot::Notifier notifier = &ShowCopiedMessage;
    return notifier;
}

}  // namespace

void Snapshot::SetNotifier(Notifier notifier) {
    CurrentNotifier() = notifier != nullptr ? notifier : &ShowCopiedMessage;
}

bool Snapshot::End(const POINT& point, int32_t maxX, int32_t maxY) {
    if (!ViewSelection::End(point, maxX, maxY))
        return false;
    // The band is now neither active nor flashing, so Draw leaves it out until the first tick.
    timer_.Start(kFinishDelay);
    return true;
}

bool Snapshot::Reset() {
    ViewSelection::Reset();
    // With this cleared, the next tick after a new End counts as a first one again.
    shown_ = false;
    timer_.Start(0);
    return false;
}

void Snapshot::OnTimer(Timer&) {
    if (!shown_) {
        shown_ = true;
        SetFlash(true);
        GetView().Invalidate();
        // Started before the notifier, so the flash time does not wait for the dialog to close.
        // Nothing here touches the state after the notifier returns.
        timer_.Start(kFlashTime);
        CurrentNotifier()();
        return;
    }
    Reset();
    GetView().Invalidate();
}

void Snapshot::Draw(Graphics::Surface& surface, PageManager& pages) {
    if (!IsActive() && !IsFlashing())
        return;
    // Each page is inverted separately, so gaps between pages keep their look.
    for (std::shared_ptr<PageView> pageView = pages.FirstPageView(); pageView;
         pageView = pages.NextPageView()) {
        Math::Rectangle part;
        if (Intersect(*pageView, part))
            surface.InvertRectangle(part, Math::Matrix());
    }
}

// Needs the band's rectangle, so call it before Reset. A band from (10, 20) to (110, 70) gives 100
// x 50 pixels; one that rounds to no width or height gives an empty image.
wxImage Snapshot::MakeBitmap(const Snapshot& snapshot, Core::Document& document, PageManager& pages,
                             float zoom, float rotation) {
    const Math::Rectangle& band = snapshot.GetRectangle();
    const int32_t width = Math::RoundToInt32(band.Width());
    const int32_t height = Math::RoundToInt32(band.Height());
    if (width <= 0 || height <= 0)
        return {};
    // Cairo clears a new image surface to zero, which leaves black wherever no page is copied.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* context = cairo_create(image);
    {
        // The inner block ends this wrapper's life before the context it draws on is destroyed.
        Graphics::CairoSurface target(
            context, Math::Size(static_cast<float>(width), static_cast<float>(height)));
        const float left = std::min(band.left, band.right);
        const float top = std::min(band.top, band.bottom);
        for (std::shared_ptr<PageView> pageView = pages.FirstPageView(); pageView;
             pageView = pages.NextPageView()) {
            Math::Rectangle part = pageView->VisibleRectangle();
            if (pageView->PageIndex() < 0 || pageView->PageIndex() >= document.GetPageCount() ||
                !part.Intersect(band))
                continue;
            const Math::Rectangle& page = pageView->PageRectangle();
            // Pages stand on whole pixels, as the view paints them.
            const auto whole = [](float value) {
                return static_cast<float>(Math::RoundToInt32(value));
            };
            // The page's corner relative to the picture, negative when the page starts before the
            // band: a page at 20.4 with the band at 50 gives 20 - 50 = -30.
            const Math::Point origin(whole(std::min(page.left, page.right)) - left,
                                     whole(std::min(page.top, page.bottom)) - top);
            // The covered part in picture pixels: with the band at 50, a part from 60 to 150
            // becomes 10 to 100.
            const Math::Rectangle region(part.left - left, part.top - top, part.right - left,
                                         part.bottom - top);
            document.PagePixelCopy(pageView->PageIndex(), target, zoom, rotation, region, origin);
        }
    }
    cairo_destroy(context);
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(image);
    wxImage result(width, height);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    unsigned char* out = result.GetData();
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stepped by the stride in bytes, which may exceed four times the width.
        const auto* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            // Each pixel is a native 32-bit value with red in bits 16 to 23, so 0x00FF80C0 is
            // written as FF, 80, C0. wxImage packs three bytes a pixel without row padding, so out
            // simply runs on.
            const uint32_t pixel = row[x];
            *out++ = static_cast<unsigned char>(pixel >> 16);
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel);
        }
    }
    // The surface owns the data read above, so it goes only after the copy.
    cairo_surface_destroy(image);
    return result;
}
