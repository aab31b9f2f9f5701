#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/render/rulers/horizontal_ruler.h"
#include "engine/render/rulers/ruler_guide.h"
#include "engine/render/rulers/vertical_ruler.h"

namespace Graphics {
class Surface;
}

namespace Core {

// The rulers of a document view: the horizontal one along the top, the vertical one along the
// left, the 23 by 23 corner box where they meet (a click there shows or hides them), and the
// guides dragged out of them (from the top ruler a horizontal guide, from the left one a
// vertical guide; dropped back onto its ruler a guide goes). Moved objects snap to the guides.
// Coordinates are view pixels, y growing down.
class Rulers {
public:
    using GuideList = std::list<RulerGuide>;
    using GuidePosition = GuideList::iterator;

    static constexpr int32_t kThickness = Ruler::kThickness;
    // The farthest an edge snaps to a guide, in pixels.
    static constexpr float kSnapDistance = 5.0f;
    // The cursor kind where no guide is concerned; guides give their kind.
    static constexpr int32_t kNoGuide = 2;

    Rulers() = default;
    Rulers(const Rulers&) = delete;
    Rulers& operator=(const Rulers&) = delete;

    // The colour of the corner box and of both rulers, and the face of their numbers.
    void SetAppearance(uint32_t colour, const std::u16string& fontName);
    // Scale (0) or dimension (1) style, for both rulers.
    void SetStyle(int32_t style);
    void ShowRulers(bool shown);
    bool AreShown() const noexcept { return shown_; }

    // The geometry of the next paint, while the rulers are shown.
    void Update(uint32_t viewWidth, uint32_t viewHeight, const Math::Rectangle& page,
                const Math::Rectangle& scale, float zoom, int32_t unitMode);
    // Guides and rulers while shown, then the corner box, over the target placed by the base.
    void Draw(Graphics::Surface& target, Graphics::Surface& reference, const Math::Matrix& base);

    // Whether the point concerns the rulers: the corner box, a guide, or a shown ruler; the
    // kind of the guide there, or kNoGuide.
    bool HitTest(const Math::Point& point, int32_t& kind);
    std::optional<GuidePosition> FindGuideAt(const Math::Point& point);
    GuidePosition AddGuide(int32_t kind);
    // Puts the current guide at the point; true when it is over the page, not its ruler.
    bool MoveGuide(const Math::Point& point);
    void OnLButtonDown(const Math::Point& point);
    void OnLButtonUp(const Math::Point& point);
    int32_t GetCursorKind(const Math::Point& point);
    void RemoveCurrentGuide();
    // Ends a guide drag without its drop: a guide just pulled out goes, a guide that was on
    // the page goes back to where the press found it.
    void CancelDrag();
    // The offset that brings an edge of the rectangle onto a guide within kSnapDistance, the
    // first guide of each direction only; false when nothing snapped or the rulers are hidden.
    bool Snap(const Math::Rectangle& rectangle, Math::Point& offset) const;

    const HorizontalRuler& GetHorizontalRuler() const noexcept { return horizontal_; }
    const VerticalRuler& GetVerticalRuler() const noexcept { return vertical_; }
    const GuideList& GetGuides() const noexcept { return guides_; }
    bool HasCurrentGuide() const noexcept { return current_.has_value(); }
    Graphics::Surface* GetCornerImage() const noexcept { return corner_.get(); }

private:
    bool InCorner(const Math::Point& point) const;
    bool InHorizontalRuler(const Math::Point& point) const;
    bool InVerticalRuler(const Math::Point& point) const;
    // The guide's place across its ruler in view coordinates.
    int32_t ScreenPosition(const RulerGuide& guide) const;
    void BuildCornerImage(Graphics::Surface& reference);

    bool shown_ = true;
    bool toggled_ = false;
    int32_t style_ = Ruler::kScaleStyle;
    HorizontalRuler horizontal_;
    VerticalRuler vertical_;
    std::unique_ptr<Graphics::Surface> corner_;
    uint32_t colour_ = 0;
    GuideList guides_;
    std::optional<GuidePosition> current_;
    bool cornerPressed_ = false;
    float pressedPosition_ = 0.0f;
};

}  // namespace Core
