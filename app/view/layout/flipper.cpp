/*
 * Keeps which pages lie open and works out the fold of a sheet while its corner is dragged. A turn
 * runs through BeginTurn, then MoveTo calls, then EndTurn; direction_ is 1 forward, -1 back and 0
 * while no sheet is lifted. BeginTurn already moves one page index on to the page being uncovered,
 * and EndTurn settles the other by the side the corner ended on. UpdateFold derives the geometry
 * from grabbed_ and current_ and invalidates the view, so it has to follow a change of either.
 */
#include "app/view/layout/flipper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/commands/actions/action_registry.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_pairing.h"
#include "app/view/layout/state_flipper.h"
#include "engine/document/model/document.h"

namespace {

constexpr uint32_t kNavigationGroup = 2226;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// The point pulled onto the circle around the centre through the reach, when it lies farther.
Math::Point Within(const Math::Point& p, const Math::Point& centre, const Math::Point& reach) {
    const float radius = Length(reach.x - centre.x, reach.y - centre.y);
    const float distance = Length(p.x - centre.x, p.y - centre.y);
    if (distance <= radius || distance == 0.0f) {
        return p;
    }
    const float scale = radius / distance;
    return Math::Point(centre.x + (p.x - centre.x) * scale, centre.y + (p.y - centre.y) * scale);
}

}  // namespace

Flipper::Flipper(BaseDocumentView& view) : view_(view) {
    UpdatePageExtent();
    RequestPage(0);
    UpdateFold();
}

int32_t Flipper::PageCount() const {
    const Core::Document* document = view_.GetEngineDocument();
    return document == nullptr ? 0 : document->GetPageCount();
}

void Flipper::RequestPage(int32_t index) const {
    if (Core::Document* document = view_.GetEngineDocument();
        document != nullptr && index >= 0 && index < document->GetPageCount()) {
        // Only the side effect of the call is wanted. Indices outside the document are ignored, so
        // callers may pass the -1 of an empty left page.
        document->GetPage(index);
    }
}

bool Flipper::IsValidPage(int32_t index) const {
    return index >= 0 && index < PageCount();
}

void Flipper::UpdatePageExtent() {
    Core::Document* document = view_.GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    for (int32_t index = 0; index < document->GetPageCount(); ++index) {
        const Math::Size size = document->GetPageSize(index);
        width_ = std::max(width_, std::fabs(size.width));
        height_ = std::max(height_, std::fabs(size.height));
    }
}

void Flipper::Fit(float width, float height) {
    // The same fit as the page-flip layout's spread.
    const StateFlipper::Fit fit = StateFlipper::FitSpread(width, height, width_, height_);
    fit_ = fit.zoom;
    x0_ = fit.origin.x;
    y0_ = fit.origin.y;
}

Math::Point Flipper::ToSpread(const Math::Point& viewPoint) const {
    // A client pixel is 100 / zoom page units: at 50 % with x0 10 and W 800, x 410 gives 400 * 2 -
    // 800 = 0, the spine.
    const float scale = fit_ > 0.0f ? 100.0f / fit_ : 0.0f;
    return Math::Point((viewPoint.x - x0_) * scale - width_,
                       (viewPoint.y - y0_) * scale - height_ / 2.0f);
}

Math::Point Flipper::Constrain(const Math::Point& point) const {
    const Math::Point top(0.0f, -height_ / 2.0f);
    const Math::Point bottom(0.0f, height_ / 2.0f);
    // Paper does not stretch, so the corner is pulled back to its original distance from each end
    // of the spine. For a bottom corner that is W from the bottom end and the page's diagonal from
    // the top end.
    return Within(Within(point, top, grabbed_), bottom, grabbed_);
}

bool Flipper::ShowPage(int32_t index) {
    if (view_.GetEngineDocument() == nullptr || !IsValidPage(index)) {
        return false;
    }
    // A turn under way is settled first, since EndTurn writes left_ or right_ and would spoil the
    // new spread.
    EndTurn();
    left_ = PagePairing::BookLeftPage(index);
    right_ = left_ + 1;
    turningLeft_ = -1;
    turningRight_ = -1;
    RequestPage(left_);
    RequestPage(right_);
    UpdateFold();
    return true;
}

int32_t Flipper::SpreadsTo(int32_t index) const {
    // The first spread has no left page and counts as -1. From there index 4 belongs to left page
    // 3, and (3 + 1) / 2 gives 2 spreads.
    const int32_t current = IsValidPage(left_) ? left_ : right_ - 1;
    const int32_t target = index % 2 == 0 ? index - 1 : index;
    return (target - current) / 2;
}

void Flipper::BeginTurn(const Math::Point& corner, int32_t spreads) {
    spreads_ = spreads;
    grabbed_ = corner;
    current_ = corner;
    // Forward by 1 from pages 1 and 2, the sheet has 2 in front and 3 on its back, and right_
    // becomes 4. By 2 spreads across is 3, so the back is 5 and right_ is 6. A right_ past the
    // last page is simply not drawn.
    const int32_t across = 2 * spreads - 1;
    if (corner.x < 0.0f && IsValidPage(left_ - across)) {
        turningLeft_ = left_;
        direction_ = -1;
        turningRight_ = left_ - across;
        left_ -= 2 * spreads;
        RequestPage(turningRight_);
        RequestPage(left_);
    } else if (corner.x > 0.0f && IsValidPage(right_ + across)) {
        turningRight_ = right_;
        direction_ = 1;
        turningLeft_ = right_ + across;
        right_ += 2 * spreads;
        RequestPage(turningLeft_);
        RequestPage(right_);
    }
    UpdateFold();
}

void Flipper::MoveTo(const Math::Point& point) {
    if (direction_ == 0) {
        return;
    }
    current_ = Constrain(point);
    UpdateFold();
}

void Flipper::EndTurn() {
    if (direction_ == 0) {
        return;
    }
    // One index already moved in BeginTurn, so one is left to set. A forward turn from 1 and 2
    // holds left_ 1 and right_ 4; past the spine they become 3 and 4, otherwise 1 and 2. A point
    // exactly on the spine puts the sheet back.
    if (direction_ == 1) {
        if (current_.x < 0.0f) {
            left_ = turningLeft_;
        } else {
            right_ = turningRight_;
        }
    } else {
        if (current_.x > 0.0f) {
            right_ = turningRight_;
        } else {
            left_ = turningLeft_;
        }
    }
    spreads_ = 0;
    direction_ = 0;
    turningLeft_ = -1;
    turningRight_ = -1;
    UpdateFold();
}

void Flipper::CommitCurrentPage() {
    if (IsValidPage(left_)) {
        view_.GetPageManager().GoToPage(left_ + 1);
    } else if (IsValidPage(right_)) {
        view_.GetPageManager().GoToPage(right_ + 1);
    }
    ActionRegistry::Instance().UpdateAction(kNavigationGroup);
}

void Flipper::UpdateFold() {
    const float half = height_ / 2.0f;
    if (direction_ == 0) {
        bottomFold_ = Math::Point(0.0f, half);
        topFold_ = Math::Point(0.0f, -half);
        view_.Invalidate();
        return;
    }
    const Math::Point& c = grabbed_;
    const Math::Point& p = current_;
    const float outer = direction_ == 1 ? width_ : -width_;
    // Kept apart because the general case divides by ny. When a turn starts the point equals the
    // corner, so the fold lies on the outer edge.
    if (p.y == c.y) {
        // A vertical fold: the flap lies flat.
        foldAngle_ = 0.0f;
        const float middle = (p.x + c.x) / 2.0f;
        bottomFold_ = Math::Point(middle, half);
        topFold_ = Math::Point(middle, -half);
        reflectedBottom_ = Math::Point(p.x, half);
        reflectedTop_ = Math::Point(p.x, -half);
        view_.Invalidate();
        return;
    }
    // The fold is the perpendicular bisector of the grabbed corner and the current point:
    // n . q = k.
    const float nx = c.x - p.x;
    const float ny = c.y - p.y;
    // With W 100, H 200, corner (100, 100) and point (40, 20), n is (60, 80) and k is 9000. The
    // fold then meets the outer edge at y 37.5, the bottom at x 16.7 and the top line only at x
    // 283.
    const float k = nx * (c.x + p.x) / 2.0f + ny * (c.y + p.y) / 2.0f;
    const Math::Point side(outer, (k - nx * outer) / ny);
    const bool level = nx == 0.0f;
    const Math::Point bottom = level ? side : Math::Point((k - ny * half) / nx, half);
    const Math::Point top = level ? side : Math::Point((k + ny * half) / nx, -half);
    float angle = std::atan2(p.y - side.y, p.x - side.x) - std::atan2(c.y - side.y, c.x - side.x);
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    if (angle < 0.0f) {
        angle += kTurn;
    } else if (angle > kTurn) {
        angle -= kTurn;
    }
    foldAngle_ = angle;
    // A crossing outside the spread is replaced by the one on the outer edge. In the example the
    // top fold becomes (100, 37.5), so only a corner triangle lifts.
    bottomFold_ = !level && -width_ <= bottom.x && bottom.x <= width_ ? bottom : side;
    topFold_ = !level && -width_ <= top.x && top.x <= width_ ? top : side;
    const float squared = nx * nx + ny * ny;
    auto mirrored = [&](const Math::Point& q) {
        const float t = 2.0f * (nx * q.x + ny * q.y - k) / squared;
        return Math::Point(q.x - t * nx, q.y - t * ny);
    };
    reflectedBottom_ = mirrored(Math::Point(outer, half));
    reflectedTop_ = mirrored(Math::Point(outer, -half));
    view_.Invalidate();
}

bool Flipper::CanTurnBack() const {
    // Both turning pages are set during a turn, so this stays true while a sheet is lifted, even
    // when left_ has become -1.
    return (IsValidPage(left_) && IsValidPage(left_ - 1)) || IsValidPage(turningLeft_);
}

bool Flipper::CanTurnForward() const {
    return (IsValidPage(right_) && IsValidPage(right_ + 1)) || IsValidPage(turningRight_);
}

bool Flipper::IsInSpread(const Math::Point& p) const {
    return -width_ <= p.x && p.x <= width_ && -height_ / 2.0f <= p.y && p.y <= height_ / 2.0f;
}

bool Flipper::IsOnLeftPage(const Math::Point& p) const {
    return -height_ / 2.0f <= p.y && p.y <= height_ / 2.0f && -width_ <= p.x && p.x <= 0.0f &&
           CanTurnBack();
}

bool Flipper::IsOnRightPage(const Math::Point& p) const {
    return -height_ / 2.0f <= p.y && p.y <= height_ / 2.0f && 0.0f <= p.x && p.x <= width_ &&
           CanTurnForward();
}

bool Flipper::IsInLeftStrip(const Math::Point& p) const {
    return -height_ / 2.0f <= p.y && p.y <= height_ / 2.0f && -width_ <= p.x &&
           p.x <= 0.2f * width_ - width_ && CanTurnBack();
}

bool Flipper::IsInRightStrip(const Math::Point& p) const {
    return -height_ / 2.0f <= p.y && p.y <= height_ / 2.0f && width_ - 0.2f * width_ <= p.x &&
           p.x <= width_ && CanTurnForward();
}

void Flipper::HighlightColours(uint32_t& atFold, uint32_t& inside) const {
    // The landing place of the corner, two page widths across. Within 50 units of it the white
    // highlight darkens: at 25 k is 0.5, and at 0 the colours are 0x3F000000 and 0, the same pair
    // as the flat page's spine shadow, so the landed page does not jump in tone.
    const float farX = grabbed_.x + (direction_ == 1 ? -2.0f : 2.0f) * width_;
    const float d = Length(current_.x - farX, current_.y - grabbed_.y);
    const float k = d < 50.0f ? d / 50.0f : 1.0f;
    const auto g = static_cast<uint32_t>(255.0f * k);
    const uint32_t grey = g << 16 | g << 8 | g;
    atFold = static_cast<uint32_t>(64.0f * k + 63.0f) << 24 | grey;
    inside = static_cast<uint32_t>(15.0f * k) << 24 | grey;
}
