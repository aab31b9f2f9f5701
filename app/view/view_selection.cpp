/*
 * Tracks a rubber band in client pixels and paints the part of it that lies over one page. A drag
 * runs Begin, Update, End, and moves outside a drag are ignored. The page queries first cut the
 * band to the page's visible rectangle, then convert what is left.
 */
#include "app/view/view_selection.h"

#include <algorithm>

#include "app/layout/page_manager.h"
#include "app/layout/page_view.h"
#include "app/view/base_document_view.h"
#include "graphics/surface.h"

void BaseSelection::Begin(const POINT& point, int32_t) {
    Reset();
    start_ = current_ = point;
    active_ = true;
}

bool BaseSelection::Update(const POINT& point, int32_t maxX, int32_t maxY) {
    if (!active_)
        return false;
    // The inner max keeps the upper bound at 0 or more, because std::clamp is undefined when it
    // falls below the lower one.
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
    // Must run while active_ is still set, or the release point would be dropped.
    Update(point, maxX, maxY);
    active_ = false;
    const bool moved = current_.x != start_.x || current_.y != start_.y;
    // A straight line has moved but encloses nothing, so it fails too.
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
    // Stored last, so that the Reset inside the base Begin cannot leave it at -1.
    pageIndex_ = pageIndex;
}

bool ViewSelection::Reset() {
    BaseSelection::Reset();
    pageIndex_ = -1;
    return false;
}

// Overwrites out even when it returns false, so the callers pass a local.
bool ViewSelection::Intersect(const PageView& pageView, Math::Rectangle& out) const {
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
    // The null test must precede the dereference, and Intersect fills part for the fill below.
    if (pageIndex_ < 0 || !pageView || !Intersect(*pageView, part))
        return;
    surface.FillDrawRectangle(part, surface.CreatePen(kPenColour, 1.0f),
                              surface.CreateBrush(kBrushColour), Math::Matrix());
}
