/*
 * Ties two rulers, a corner box and a list of guides to one view's geometry and mouse input.
 * Update passes page, scale and zoom to the rulers and the view's size to the guides; Draw then
 * paints from that state. A press picks up or creates a guide and keeps it in current_,
 * GetCursorKind moves it along with the mouse, and the release drops or removes it. Guides hold
 * scale values, which the rulers convert to and from view pixels, so they follow the page when its
 * origin or zoom changes.
 */
#include "engine/render/rulers/rulers.h"

#include <cmath>

#include "engine/base/geometry/math_helpers.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

constexpr float kSide = static_cast<float>(Rulers::kThickness);

// Right and bottom edges are excluded, so neighbouring areas never share a point: x = 23 belongs
// to the top ruler, not the corner.
bool Within(const Math::Point& point, float left, float top, float width, float height) {
    return point.x >= left && point.x < left + width && point.y >= top && point.y < top + height;
}

}  // namespace

void Rulers::SetAppearance(uint32_t colour, const std::u16string& fontName) {
    colour_ = colour;
    horizontal_.SetColour(colour);
    vertical_.SetColour(colour);
    horizontal_.SetFontName(fontName);
    vertical_.SetFontName(fontName);
}

void Rulers::SetStyle(int32_t style) {
    style_ = style;
    horizontal_.SetStyle(style);
    vertical_.SetStyle(style);
}

void Rulers::ShowRulers(bool shown) {
    toggled_ = shown != shown_;
    shown_ = shown;
}

void Rulers::Update(uint32_t viewWidth, uint32_t viewHeight, const Math::Rectangle& page,
                    const Math::Rectangle& scale, float zoom, int32_t unitMode) {
    if (!shown_)
        return;
    const auto side = static_cast<uint32_t>(kThickness);
    Ruler::Params across;
    // The lengths are unsigned, so a view narrower than the corner must give 0 rather than wrap
    // round; a width of 800 gives 777.
    across.length = viewWidth > side ? viewWidth - side : 0;
    across.origin = scale.left;
    across.scaleEnd = scale.right;
    across.bandStart = page.left;
    across.bandEnd = page.right;
    // The ruler itself starts 23 pixels into the view, so a page at 123 begins at 100 inside it.
    across.bandOffset = Math::RoundToInt32(page.left - kSide);
    across.zoom = zoom;
    across.unitMode = unitMode;
    horizontal_.SetParams(across);
    Ruler::Params down;
    down.length = viewHeight > side ? viewHeight - side : 0;
    down.origin = scale.top;
    down.scaleEnd = scale.bottom;
    down.bandStart = page.top;
    down.bandEnd = page.bottom;
    down.bandOffset = Math::RoundToInt32(page.top - kSide);
    down.zoom = zoom;
    down.unitMode = unitMode;
    vertical_.SetParams(down);
    // A new guide has length 0 and therefore no picture until an update reaches it here.
    for (RulerGuide& guide : guides_)
        guide.SetLength(guide.GetKind() == RulerGuide::kHorizontal ? viewWidth : viewHeight);
}

// The rulers are crossed on purpose: a horizontal guide lies at a height, which the vertical ruler
// measures.
int32_t Rulers::ScreenPosition(const RulerGuide& guide) const {
    return guide.GetKind() == RulerGuide::kHorizontal ? vertical_.ToScreen(guide.GetPosition())
                                                      : horizontal_.ToScreen(guide.GetPosition());
}

void Rulers::Draw(Graphics::Surface& target, Graphics::Surface& reference,
                  const Math::Matrix& base) {
    const bool scale = style_ == Ruler::kScaleStyle;
    if (shown_) {
        if (scale) {
            // Drawn before the rulers, so that these cover a guide that is dragged over them.
            for (RulerGuide& guide : guides_) {
                const auto across = static_cast<float>(ScreenPosition(guide));
                Math::Matrix placed(base);
                if (guide.GetKind() == RulerGuide::kHorizontal)
                    placed.Translate(kSide, across, true);
                else
                    placed.Translate(across, kSide, true);
                guide.Draw(target, reference, placed);
            }
        }
        Math::Matrix top(base);
        top.Translate(kSide, 0.0f, true);
        horizontal_.Render(target, reference, top);
        Math::Matrix left(base);
        left.Translate(0.0f, kSide, true);
        vertical_.Render(target, reference, left);
    }
    if (!scale)
        return;
    // The corner is painted even while the rulers are hidden, since a click on it is what brings
    // them back. A failed creation leaves it null and is tried again at the next draw.
    if (corner_ == nullptr || toggled_)
        BuildCornerImage(reference);
    if (corner_ != nullptr)
        corner_->CopyTo(target, Math::Size(kSide, kSide), base, Math::Matrix());
}

void Rulers::BuildCornerImage(Graphics::Surface& reference) {
    toggled_ = false;
    if (corner_ == nullptr)
        corner_ = reference.CreateCompatibleSurface(Math::Size(kSide, kSide));
    if (corner_ == nullptr)
        return;
    Graphics::Surface& corner = *corner_;
    corner.Transform().Reset();
    corner.Clear(colour_);
    corner.SetBrush(corner.CreateBrush(0));
    corner.SetPen(corner.CreatePen(Ruler::kWhite, 1.0f));
    corner.PaintRectangle(Math::Rectangle(0, 0, 22, 22));
    corner.SetPen(corner.CreatePen(0, 1.0f));
    corner.SetBrush(corner.CreateBrush(Ruler::kWhite));
    corner.PaintRectangle(Math::Rectangle(4, 4, 19, 19));
    if (!shown_)
        return;
    // A dotted cross a third of the way into the square.
    corner.SetPen(corner.CreatePen(Ruler::kBlack, 1.0f));
    // The cross lies at 4 + 14 / 3, about 8.67, in both directions. Each arm is eight strokes 2
    // pixels long, at 4, 6 and so on up to 18.
    const float third = 4.0f + 14.0f / 3.0f;
    for (float at = 4.0f; at <= 18.0f; at += 2.0f) {
        corner.DrawLine(Math::Point(third - 1.0f, at), Math::Point(third + 1.0f, at));
        corner.DrawLine(Math::Point(at, third - 1.0f), Math::Point(at, third + 1.0f));
    }
}

bool Rulers::InCorner(const Math::Point& point) const {
    return Within(point, 0.0f, 0.0f, kSide, kSide);
}

bool Rulers::InHorizontalRuler(const Math::Point& point) const {
    const Math::Size size = horizontal_.GetSize();
    return Within(point, kSide, 0.0f, size.width, size.height);
}

bool Rulers::InVerticalRuler(const Math::Point& point) const {
    const Math::Size size = vertical_.GetSize();
    return Within(point, 0.0f, kSide, size.width, size.height);
}

bool Rulers::HitTest(const Math::Point& point, int32_t& kind) {
    kind = kNoGuide;
    const std::optional<GuidePosition> guide = FindGuideAt(point);
    if (guide)
        kind = (*guide)->GetKind();
    return InCorner(point) || guide.has_value() ||
           (shown_ && (InHorizontalRuler(point) || InVerticalRuler(point)));
}

std::optional<Rulers::GuidePosition> Rulers::FindGuideAt(const Math::Point& point) {
    for (auto guide = guides_.begin(); guide != guides_.end(); ++guide) {
        const auto across = static_cast<float>(ScreenPosition(*guide));
        const auto length = static_cast<float>(guide->GetLength());
        // One pixel of tolerance on either side: a guide at 100 is hit from 99 to 101. Where
        // guides overlap, the one added first wins.
        const bool hit = guide->GetKind() == RulerGuide::kVertical
                             ? point.x >= across - 1.0f && point.x <= across + 1.0f &&
                                   point.y >= kSide && point.y <= kSide + length
                             : point.y >= across - 1.0f && point.y <= across + 1.0f &&
                                   point.x >= kSide && point.x <= kSide + length;
        if (hit)
            return guide;
    }
    return std::nullopt;
}

// List iterators stay valid while other guides come and go, which lets current_ hold one through a
// whole drag.
Rulers::GuidePosition Rulers::AddGuide(int32_t kind) {
    guides_.emplace_back(kind);
    return std::prev(guides_.end());
}

bool Rulers::MoveGuide(const Math::Point& point) {
    if (!current_)
        return false;
    RulerGuide& guide = **current_;
    if (guide.GetKind() == RulerGuide::kVertical) {
        guide.SetPosition(horizontal_.FromScreen(Math::TruncateToInt32(point.x)));
        // The ruler a guide was pulled from spans this axis up to 23, so a point at exactly 23
        // still counts as not on the page.
        return point.x > kSide;
    }
    guide.SetPosition(vertical_.FromScreen(Math::TruncateToInt32(point.y)));
    return point.y > kSide;
}

void Rulers::OnLButtonDown(const Math::Point& point) {
    cornerPressed_ = InCorner(point);
    // Guides are tried before the rulers, so a press on an existing guide moves it instead of
    // pulling out a new one. Its position is kept for CancelDrag.
    if (const std::optional<GuidePosition> guide = FindGuideAt(point)) {
        current_ = *guide;
        pressedPosition_ = (*guide)->GetPosition();
        return;
    }
    // Guides come only out of rulers that are shown.
    if (shown_ && InHorizontalRuler(point))
        current_ = AddGuide(RulerGuide::kHorizontal);
    else if (shown_ && InVerticalRuler(point))
        current_ = AddGuide(RulerGuide::kVertical);
}

int32_t Rulers::GetCursorKind(const Math::Point& point) {
    if (!current_) {
        const std::optional<GuidePosition> guide = FindGuideAt(point);
        return guide ? (*guide)->GetKind() : kNoGuide;
    }
    // Asking for the cursor also drags the current guide, so this has to be called as the mouse
    // moves.
    MoveGuide(point);
    return (*current_)->GetKind();
}

void Rulers::OnLButtonUp(const Math::Point& point) {
    // Toggling needs both press and release in the corner. Otherwise MoveGuide returns true only
    // with a current guide, which makes the dereference for Activate valid.
    if (cornerPressed_ && InCorner(point)) {
        shown_ = !shown_;
        toggled_ = true;
    } else if (MoveGuide(point)) {
        (*current_)->Activate();
    } else {
        RemoveCurrentGuide();
    }
    cornerPressed_ = false;
    current_.reset();
}

void Rulers::CancelDrag() {
    if (current_) {
        // Only an earlier drop makes a guide active, so this tells a moved guide from one just
        // pulled out.
        if ((*current_)->IsActive())
            (*current_)->SetPosition(pressedPosition_);
        else
            guides_.erase(*current_);
    }
    cornerPressed_ = false;
    current_.reset();
}

void Rulers::RemoveCurrentGuide() {
    if (current_)
        guides_.erase(*current_);
    // The erased iterator must not outlive its guide, as the other methods dereference current_
    // whenever it is set.
    current_.reset();
}

bool Rulers::Snap(const Math::Rectangle& rectangle, Math::Point& offset) const {
    offset = Math::Point();
    if (!shown_)
        return false;
    bool across = false;
    bool down = false;
    const auto near = [](float d) { return std::fabs(d) <= kSnapDistance; };
    for (const RulerGuide& guide : guides_) {
        if (across && down)
            break;
        const auto at = static_cast<float>(ScreenPosition(guide));
        if (guide.GetKind() == RulerGuide::kHorizontal && !down) {
            // The offset is what to add to the rectangle: a top edge at 103 and a guide at 100
            // give -3. The top is tried before the bottom, and a distance of exactly 5 still
            // snaps. Once down is set, later horizontal guides are ignored even if they lie
            // closer.
            if (near(at - rectangle.top)) {
                offset.y = at - rectangle.top;
                down = true;
            } else if (near(at - rectangle.bottom)) {
                offset.y = at - rectangle.bottom;
                down = true;
            }
        } else if (guide.GetKind() == RulerGuide::kVertical && !across) {
            if (near(at - rectangle.left)) {
                offset.x = at - rectangle.left;
                across = true;
            } else if (near(at - rectangle.right)) {
                offset.x = at - rectangle.right;
                across = true;
            }
        }
    }
    return across || down;
}

}  // namespace Core
