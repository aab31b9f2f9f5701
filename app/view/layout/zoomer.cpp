/*
 * Shows one page magnified so that it covers the client, panned by dragging the page or the frame
 * of a small navigator box. The zoom in percent, the pan in client pixels and the page index are
 * the shared state. Zooming, page changes, resizing and mouse moves end in Update, which brings
 * zoom and pan back into range and asks for a repaint. Draw works from that state and tells the
 * navigator which part is in view.
 */
#include "app/view/layout/zoomer.h"

#include <algorithm>
#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/navigator.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface_state_guard.h"

Zoomer::Zoomer(BaseDocumentView& view) : view_(view) {}

Zoomer::~Zoomer() = default;

int32_t Zoomer::PageCount() const {
    const Core::Document* document = view_.GetEngineDocument();
    return document == nullptr ? 0 : document->GetPageCount();
}

// Also false for a page without width or height, so callers can divide by the size after a true
// result.
bool Zoomer::PageSize(Math::Size& size) const {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || page_ < 0 ||
        page_ >= document->GetPageCount()) {
        return false;
    }
    size = document->GetPageSize(page_);
    return size.width > 0.0f && size.height > 0.0f;
}

Math::Size Zoomer::ClientSize() const {
    SIZE client{};
    view_.GetClientSize(client);
    return Math::Size(static_cast<float>(client.cx), static_cast<float>(client.cy));
}

// The larger ratio wins, so the page covers the client both ways: a 612 x 792 page in an 800 x 600
// client needs 800 / 612 = 1.307, thus 130.7 %. Without a page size the result is 0, which sets no
// limit.
float Zoomer::GetMinimumZoom() const {
    Math::Size size;
    if (!PageSize(size)) {
        return 0.0f;
    }
    const Math::Size client = ClientSize();
    return std::max(client.height / size.height, client.width / size.width) * 100.0f;
}

Math::Rectangle Zoomer::GetPageRect() const {
    Math::Size size;
    if (!PageSize(size)) {
        return Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const float z = zoom_ / 100.0f;
    Math::Rectangle rectangle(0.0f, 0.0f, size.width * z, size.height * z);
    rectangle.Offset(pan_.x, pan_.y);
    return rectangle;
}

// Expects a page at least as large as the client, which is why Update raises the zoom first. With
// a page 1000 wide in a client 800 wide, a pan of -250 puts the right edge at 750, so it returns
// to -200.
void Zoomer::ClampPan() {
    const Math::Rectangle r = GetPageRect();
    const Math::Size client = ClientSize();
    if (r.left > 0.0f) {
        pan_.x = 0.0f;
    } else if (client.width > r.right) {
        pan_.x = client.width - r.Width();
    }
    if (r.top > 0.0f) {
        pan_.y = 0.0f;
    } else if (client.height > r.bottom) {
        pan_.y = client.height - r.Height();
    }
}

void Zoomer::Update() {
    const float minimum = GetMinimumZoom();
    if (minimum > zoom_) {
        zoom_ = minimum;
    }
    ClampPan();
    // Built on demand for the current page and client size; GoToPage and Resize drop the old one
    // so that it is rebuilt here.
    if (!navigator_) {
        const Math::Size client = ClientSize();
        navigator_ = std::make_shared<Navigator>(view_, page_);
        navigator_->SetSize(Navigator::kBoxSide, Navigator::kBoxSide);
        navigator_->SetPosition(
            Math::Point(client.width - Navigator::kBoxSide - Navigator::kMargin,
                        client.height - Navigator::kBoxSide - Navigator::kMargin));
    }
    view_.Invalidate();
}

void Zoomer::SetZoom(float percent) {
    const float old = zoom_;
    // Limited before the ratio is taken, so the pan follows the zoom change that really happens.
    // From 100 to 200 % with pan -100 and the pointer at 200, the pan becomes -200 - 200 = -400:
    // page pixel 300, now 600, is still at 200.
    zoom_ = std::max(percent, GetMinimumZoom());
    if (zoom_ != old && old > 0.0f) {
        // The page point under the pointer stays where it is.
        POINT pointer{};
        view_.GetCursorClientPoint(pointer);
        const float r = zoom_ / old;
        pan_ = Math::Point(pan_.x * r + static_cast<float>(pointer.x) * (1.0f - r),
                           pan_.y * r + static_cast<float>(pointer.y) * (1.0f - r));
    }
    Update();
}

bool Zoomer::GoToPage(int32_t pageNumber) {
    if (pageNumber - 1 < 0 || pageNumber - 1 >= PageCount()) {
        return false;
    }
    page_ = pageNumber - 1;
    navigator_.reset();
    Update();
    return true;
}

bool Zoomer::PreviousPage() {
    // GoToPage counts from 1 and page_ from 0, so page_ is itself the number of the page before;
    // on the first page it is 0 and refused.
    return GoToPage(page_);
}

bool Zoomer::NextPage() {
    return GoToPage(page_ + 2);
}

void Zoomer::Resize() {
    navigator_.reset();
    Update();
}

void Zoomer::OnMouseDown(const Math::Point& p) {
    if (dragging_) {
        return;
    }
    if (navigator_ && navigator_->HitThumbnail(p)) {
        // A press on the thumbnail outside its frame is swallowed, so it does not start a drag of
        // the page beneath.
        if (navigator_->HitFrame(p)) {
            navigator_->OnMouseDown(p);
        }
        return;
    }
    dragging_ = true;
    dragStart_ = p;
}

void Zoomer::OnMouseMove(const Math::Point& p) {
    if (dragging_) {
        pan_ = Math::Point(pan_.x + p.x - dragStart_.x, pan_.y + p.y - dragStart_.y);
        // The start moves along, so the next move adds just its own distance.
        dragStart_ = p;
    } else if (navigator_) {
        navigator_->OnMouseMove(p);
        if (navigator_->IsDragging()) {
            // The page follows the frame.
            const float z = zoom_ / 100.0f;
            const Math::Rectangle& frame = navigator_->GetFrame();
            pan_ = Math::Point(-frame.left * z, -frame.top * z);
        }
    }
    Update();
}

void Zoomer::OnMouseUp(const Math::Point& p) {
    // The toolkit may fold the last moves of a quick drag into the release: the page or the
    // frame goes on to where the drag ended.
    if (dragging_ || (navigator_ && navigator_->IsDragging())) {
        // Has to run before the drag is ended below, as OnMouseMove would no longer apply the
        // movement afterwards.
        OnMouseMove(p);
    }
    if (dragging_) {
        dragging_ = false;
    } else if (navigator_ && navigator_->IsDragging()) {
        navigator_->OnMouseUp(p);
    }
}

void Zoomer::Draw(Graphics::Surface& target, Graphics::Surface& surface) {
    Core::Document* document = view_.GetEngineDocument();
    Math::Size size;
    if (!PageSize(size)) {
        return;
    }
    Core::Page* page = document->GetPage(page_);
    if (page == nullptr || !page->IsLoaded()) {
        return;
    }
    const Math::Size client = ClientSize();
    const Math::Size pixels = surface.GetPixelSize();
    const float w = std::min(client.width, pixels.width);
    const float h = std::min(client.height, pixels.height);
    if (w < 1.0f || h < 1.0f) {
        return;
    }
    Math::Rectangle visible(0.0f, 0.0f, w, h);
    // The part of the scaled page in view: a pan of -300 makes it start at 300, which at 200 % is
    // 150 in the unscaled units of the navigator's frame.
    visible.Offset(-pan_.x, -pan_.y);
    page->RequestRender(target, zoom_, 0.0f, visible);
    const float inverse = 100.0f / zoom_;
    const Math::Rectangle units(visible.left * inverse, visible.top * inverse,
                                visible.right * inverse, visible.bottom * inverse);
    if (navigator_ && navigator_->GetFrame() != units) {
        navigator_->SetFrame(units);
    }
    auto image = std::make_shared<Graphics::CairoImage>(
        static_cast<uint32_t>(w), static_cast<uint32_t>(h), Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface onImage(*image);
        onImage.Clear(0xFFFFFFFFu);
        page->Draw(onImage, zoom_, 0.0f, Math::Rectangle(0.0f, 0.0f, w, h), pan_);
        Math::Matrix placement;
        placement.Translate(pan_.x, pan_.y, false);
        page->DrawAnnotations(onImage, zoom_, 0.0f, placement, false, true, Core::Page::kAllMarkups,
                              Core::Page::kWithOthers);
    }
    {
        const Graphics::SurfaceStateGuard state(surface);
        surface.Transform() = Math::Matrix();
        surface.ApplyTransform();
        surface.DrawImage(image);
    }
    // Drawn last so that it lies over the page.
    if (navigator_) {
        navigator_->Draw(target, surface);
    }
}
