/*
 * Draws a scaled-down picture of one page in a box, with a draggable frame on top, and answers
 * whether a point hits either. PageSize gates the measuring, hit tests and drawing: without a
 * loaded page of positive size, GetScale gives 0, the hit tests say no and Draw paints nothing.
 * The frame is kept in page units, and GetScale and Offset turn it into pixels the same way for
 * Draw and HitFrame. Draw builds the picture when none is held, and DropThumbnail discards it on a
 * box change or a renderer notice.
 */
#include "app/view/layout/navigator.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_workers.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface_state_guard.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDropShadow = 0x66333333u;
constexpr uint32_t kOutline = 0xFF333333u;
constexpr uint32_t kFrame = 0xFFFF3333u;
constexpr uint32_t kGlow[] = {0x99FF3333u, 0x33FF3333u};

}  // namespace

Navigator::Navigator(BaseDocumentView& view, int32_t page)
    : page_(page), view_(view), liveness_(std::make_shared<Liveness>(Liveness{this})) {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    // The renderer's thread only posts: the thumbnail is dropped on the GUI thread, and only
    // while this Navigator still exists.
    std::weak_ptr<Liveness> weak = liveness_;
    BaseDocumentView* owner = &view_;
    // Without a document there is no connection, and the picture then changes only through the
    // setters and DropThumbnail. The handler captures the view and the weak liveness but not this,
    // because it runs on another thread.
    rendered_ = document->GetThumbRenderer().ConnectRendered([weak, owner] {
        owner->PostToGuiThread([weak] {
            if (const std::shared_ptr<Liveness> alive = weak.lock()) {
                alive->navigator->ThumbnailRendered();
            }
        });
    });
}

Navigator::~Navigator() {
    // No notice runs the handler once the connection is gone; one already posted finds the
    // liveness expired.
    rendered_.disconnect();
}

void Navigator::SetPosition(const Math::Point& position) {
    position_ = position;
    DropThumbnail();
}

void Navigator::SetSize(float width, float height) {
    width_ = width;
    height_ = height;
    DropThumbnail();
}

void Navigator::ThumbnailRendered() {
    // A box still showing blank paper is painted again with the page's picture.
    const bool blank = blank_;
    // This clears blank_ too, hence the copy taken before it.
    DropThumbnail();
    if (blank) {
        view_.Invalidate();
    }
}

void Navigator::DropThumbnail() {
    blank_ = false;
    thumbnail_.reset();
}

bool Navigator::PageSize(Math::Size& size) const {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || page_ < 0 ||
        page_ >= document->GetPageCount()) {
        return false;
    }
    Core::Page* page = document->GetPage(page_);
    if (page == nullptr || !page->IsLoaded()) {
        return false;
    }
    size = document->GetPageSize(page_);
    // Refusing zero sizes keeps GetScale from dividing by zero. The argument may have been written
    // even when the answer is false.
    return size.width > 0.0f && size.height > 0.0f;
}

// The tighter of the two directions decides, so the whole page fits. For a 250 x 250 box and a 612
// x 792 page, 250 / 792 = 0.316 is less than 250 / 612 = 0.408, so the scale is 0.316.
float Navigator::GetScale() const {
    Math::Size size;
    if (!PageSize(size)) {
        return 0.0f;
    }
    return std::min(std::trunc(height_) / size.height, std::trunc(width_) / size.width);
}

// Truncates the box as GetScale does, so the direction that set the scale gets an offset of about
// 0. In the 250 x 250 box, a page drawn 193 wide starts 28.5 pixels in.
Math::Point Navigator::Offset(const Math::Size& page, float scale) const {
    return Math::Point((std::trunc(width_) - page.width * scale) / 2.0f,
                       (std::trunc(height_) - page.height * scale) / 2.0f);
}

bool Navigator::HitThumbnail(const Math::Point& p) const {
    Math::Size size;
    if (!PageSize(size)) {
        return false;
    }
    const float s = GetScale();
    const Math::Point offset = Offset(size, s);
    Math::Rectangle thumbnail(0.0f, 0.0f, size.width * s, size.height * s);
    thumbnail.Offset(position_.x + offset.x, position_.y + offset.y);
    return thumbnail.Contains(p);
}

bool Navigator::HitFrame(const Math::Point& p) const {
    Math::Size size;
    if (!PageSize(size)) {
        return false;
    }
    const float s = GetScale();
    const Math::Point offset = Offset(size, s);
    // Scaling comes before the shift: the frame is relative to the page's top left, while the box
    // position and offset are already pixels.
    Math::Rectangle frame(frame_.left * s, frame_.top * s, frame_.right * s, frame_.bottom * s);
    frame.Offset(position_.x + offset.x, position_.y + offset.y);
    return frame.Contains(p);
}

void Navigator::OnMouseDown(const Math::Point& p) {
    if (HitFrame(p)) {
        dragging_ = true;
        last_ = p;
    }
}

void Navigator::OnMouseMove(const Math::Point& p) {
    if (dragging_) {
        const float s = GetScale();
        if (s > 0.0f) {
            // Mouse pixels become page units: at a scale of 0.25, a move of 10 pixels shifts the
            // frame by 40 units.
            frame_.Offset((p.x - last_.x) / s, (p.y - last_.y) / s);
        }
        last_ = p;
        // The hover flag stays as it was during a drag, even if the pointer leaves the frame;
        // OnMouseUp works it out again.
        return;
    }
    overFrame_ = HitFrame(p);
}

void Navigator::OnMouseUp(const Math::Point& p) {
    if (dragging_) {
        dragging_ = false;
        overFrame_ = HitFrame(p);
    }
}

void Navigator::Draw(Graphics::Surface&, Graphics::Surface& surface) {
    Math::Size size;
    if (!PageSize(size)) {
        return;
    }
    // PageSize has just found the document and the page, so neither is null here.
    Core::Page* page = view_.GetEngineDocument()->GetPage(page_);
    const float s = GetScale();
    const Math::Point offset = Offset(size, s);
    const float sw = size.width * s;
    const float sh = size.height * s;
    const Math::Rectangle whole(0.0f, 0.0f, sw, sh);
    // Painting keeps its own reference: a drop meanwhile frees nothing in use.
    std::shared_ptr<Graphics::Image> thumbnail = thumbnail_;
    if (!thumbnail) {
        // At least one pixel each way, even when the box has no size yet and the scale is 0.
        const auto iw = static_cast<uint32_t>(std::max(1.0f, std::trunc(sw)));
        const auto ih = static_cast<uint32_t>(std::max(1.0f, std::trunc(sh)));
        auto image = std::make_shared<Graphics::CairoImage>(iw, ih, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface pixels(*image);
        // The region in whole pixels, as the image has them: the raster for a fractional width
        // would stop short of the pixel the copy asks for, and never be drawn.
        const Math::Rectangle region(0.0f, 0.0f, static_cast<float>(iw), static_cast<float>(ih));
        page->RequestThumbnail(pixels, s * 100.0f, 0.0f, region);
        pixels.Clear(kWhite);
        // A false result leaves the white paper from Clear and sets blank_, which makes
        // ThumbnailRendered ask for a repaint.
        blank_ = !page->DrawThumbnail(pixels, s * 100.0f, 0.0f, region, Math::Point(0.0f, 0.0f));
        // Annotations become part of the kept picture, so a later change to them shows only after
        // the thumbnail is dropped.
        page->DrawAnnotations(pixels, s * 100.0f, 0.0f, Math::Matrix(), false, true,
                              Core::Page::kAllMarkups, Core::Page::kWithOthers);
        thumbnail = image;
        thumbnail_ = image;
    }
    const Graphics::SurfaceStateGuard state(surface);
    // After both shifts the origin is the thumbnail's top left, and everything below is drawn from
    // there.
    surface.Transform().Translate(position_.x, position_.y, true);
    surface.Transform().Translate(offset.x, offset.y, true);
    surface.ApplyTransform();
    Math::Rectangle shadow = whole;
    shadow.Offset(5.0f, 5.0f);
    // Painted before the picture, which then covers all of the shadow but a strip 5 pixels wide at
    // the right and bottom.
    surface.FillRectangle(shadow, surface.CreateBrush(kDropShadow), Math::Matrix());
    surface.DrawImage(thumbnail);
    surface.DrawRectangle(whole, surface.CreatePen(kOutline, 1.0f), Math::Matrix());
    Math::Rectangle frame(frame_.left * s, frame_.top * s, frame_.right * s, frame_.bottom * s);
    surface.DrawRectangle(frame, surface.CreatePen(kFrame, 1.0f), Math::Matrix());
    if (overFrame_) {
        for (uint32_t glow : kGlow) {
            // The same rectangle shrinks on each pass, so the fainter second line lies inside the
            // first.
            frame.Deflate(1.0f);
            surface.DrawRectangle(frame, surface.CreatePen(glow, 1.0f), Math::Matrix());
        }
    }
}
