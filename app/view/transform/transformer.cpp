/*
 * Holds the shared behaviour of an object's frame: a press, moves and a release as one drag, and
 * an arrow key replayed as such a drag. The base handlers keep only the drag flag and the start
 * point; turning movement into an edit is left to overrides. Handles are tried in list order, and
 * at most one is active between BeginAnchorDrag and EndAnchorDrag. The free functions compute
 * geometry in page space, y upward, and keep no state.
 */
#include "app/view/transform/transformer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int32_t Anchor::GetCursor() const {
    static constexpr int32_t kResizeCursors[8] = {16, 14, 18, 12, 19, 15, 17, 13};
    return id_ >= 0 && id_ < 8 ? kResizeCursors[id_] : TransformCursor::kNone;
}

void Transformer::OnMouseDown(const Math::Point& point, bool) {
    dragging_ = true;
    dragStart_ = point;
    UpdateAnchors();
}

void Transformer::OnMouseMove(const Math::Point&) {}

void Transformer::OnMouseUp(const Math::Point&, const Math::Rectangle&) {
    dragging_ = false;
}

// Runs a complete press, move and release from the centre through the virtual handlers, so a key
// press follows the same path as a mouse drag. The screen direction is first turned back into a
// page direction: in a view turned by 90, right (0) gives k = (0 - 1 + 4) % 4 = 3, so y grows by
// one.
void Transformer::NudgeByKey(int32_t direction, const Math::Rectangle& pageBox) {
    Math::Point p = GetCenter();
    OnMouseDown(p, true);
    const int32_t turns = GetViewRotation() / 90;
    // A non-negative remainder, whatever the direction code.
    const int32_t k = (((direction - turns + 4) % 4) + 4) % 4;
    switch (k) {
        case 0:
            p.x += 1.0f;
            break;
        case 1:
            p.y -= 1.0f;
            break;
        case 2:
            p.x -= 1.0f;
            break;
        default:
            p.y += 1.0f;
            break;
    }
    OnMouseMove(p);
    OnMouseUp(p, pageBox);
}

bool Transformer::IsRotating() const {
    return std::any_of(anchors_.begin(), anchors_.end(),
                       [](const std::shared_ptr<Anchor>& anchor) { return anchor->IsRotating(); });
}

int32_t Transformer::GetViewRotation() const {
    // The page's upward direction on the screen: the view matrix flips y.
    const float angle = std::atan2(viewMatrix_.b(), -viewMatrix_.d()) * 180.0f / 3.1415927f;
    if (angle >= -45.0f && angle < 45.0f) {
        return 0;
    }
    if (angle >= 45.0f && angle < 135.0f) {
        return 90;
    }
    // This range straddles the jump in atan2, which yields 180 or -180 depending on the sign of a
    // zero b, so both ends are included.
    if ((angle >= 135.0f && angle <= 180.0f) || (angle >= -180.0f && angle < -135.0f)) {
        return 180;
    }
    if (angle >= -135.0f && angle < -45.0f) {
        return 270;
    }
    // Reached when the angle is NaN, since every comparison above is then false.
    return 0;
}

int32_t Transformer::HitTestAnchors(const Math::Point& point, float objectAngle) const {
    for (const std::shared_ptr<Anchor>& anchor : anchors_) {
        const int32_t cursor = anchor->HitTest(point, viewMatrix_, objectAngle);
        if (cursor != TransformCursor::kNone) {
            return cursor;
        }
    }
    return TransformCursor::kNone;
}

void Transformer::BeginAnchorDrag(const Math::Point& point, float objectAngle) {
    // Cleared first, so a press that misses every handle leaves none active from an earlier drag.
    activeAnchor_ = -1;
    for (size_t i = 0; i < anchors_.size(); ++i) {
        if (anchors_[i]->BeginDrag(point, viewMatrix_, objectAngle) != TransformCursor::kNone) {
            activeAnchor_ = static_cast<int32_t>(i);
            return;
        }
    }
}

void Transformer::EndAnchorDrag() {
    if (Anchor* anchor = ActiveAnchor()) {
        anchor->EndDrag();
    }
    activeAnchor_ = -1;
}

// Ranks the points by height on the screen into rows of three, two and three, then sorts each row
// from left to right. With the view turned by 90, the page's top-left handle (id 0) shows at the
// top right and gets position 2.
void Transformer::ClassifyScreenPositions(const std::array<Math::Point, 8>& points) {
    // The page turns clockwise on the screen.
    Math::Matrix turn;
    turn.Rotate(-static_cast<float>(GetViewRotation()), false);
    std::array<Math::Point, 8> shown = points;
    for (Math::Point& p : shown) {
        turn.TransformPoint(p);
    }
    std::array<size_t, 8> order{};
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t i, size_t j) { return shown[i].y > shown[j].y; });
    auto byX = [&](size_t i, size_t j) { return shown[i].x < shown[j].x; };
    std::sort(order.begin(), order.begin() + 3, byX);
    std::sort(order.begin() + 3, order.begin() + 5, byX);
    std::sort(order.begin() + 5, order.end(), byX);
    // Slots run row by row while positions run clockwise, so the middle row maps to 7 and 3 and
    // the bottom row to 6, 5, 4.
    static constexpr int32_t kClasses[8] = {0, 1, 2, 7, 3, 6, 5, 4};
    for (size_t slot = 0; slot < 8; ++slot) {
        for (const std::shared_ptr<Anchor>& anchor : anchors_) {
            if (anchor->GetId() == static_cast<int32_t>(order[slot])) {
                anchor->SetScreenPosition(kClasses[slot]);
            }
        }
    }
}

Math::Point FitIntoPageOffset(const Math::Size& pageSize, const Math::Tetragon& outline) {
    const float width = pageSize.width;
    const float height = pageSize.height;
    const Math::Rectangle page(0.0f, height, width, 0.0f);
    if (page.IntersectsTetragon(outline)) {
        return {0.0f, 0.0f};
    }
    const Math::Rectangle box = outline.GetBoundingRectangle();
    const float w = box.right - box.left;
    const float h = box.top - box.bottom;
    float dx = 0.0f;
    float dy = 0.0f;
    if (box.right < 0.0f) {
        // Puts the box flush inside the edge it left: from -30 to -10, w is 20 and dx is 30,
        // giving 0 to 20.
        dx = w - box.right;
    } else if (box.left > width) {
        dx = width - box.left - w;
    }
    if (box.top < 0.0f) {
        dy = h - box.top;
    } else if (box.bottom > height) {
        dy = height - box.bottom - h;
    }
    if (dx == 0.0f && dy == 0.0f) {
        // The box reaches into the page's band both ways while the outline misses the page
        // (a turned object by a corner): push the box wholly inside.
        if (box.left < 0.0f) {
            dx = -box.left;
        } else if (box.right > width) {
            dx = width - box.right;
        }
        if (box.top > height) {
            dy = height - box.top;
        } else if (box.bottom < 0.0f) {
            dy = -box.bottom;
        }
    }
    return {dx, dy};
}

// Corner 1 is the top left in UnitOutline's order, so id 0 starts there and corners alternate with
// edge middles clockwise.
std::array<Math::Point, 8> AnchorPointsOfOutline(const Math::Tetragon& outline) {
    auto middle = [&](int i, int j) {
        const Math::Point& a = outline.Corner(i);
        const Math::Point& b = outline.Corner(j);
        return Math::Point(a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f);
    };
    return {outline.Corner(1), middle(1, 2), outline.Corner(2), middle(2, 3),
            outline.Corner(3), middle(3, 0), outline.Corner(0), middle(0, 1)};
}

Math::Tetragon UnitOutline(const Math::Matrix& matrix) {
    Math::Tetragon outline(Math::Point(0.0f, 0.0f), Math::Point(0.0f, 1.0f),
                           Math::Point(1.0f, 1.0f), Math::Point(1.0f, 0.0f));
    matrix.TransformTetragon(outline);
    return outline;
}

float MatrixAngle(const Math::Matrix& matrix) {
    return matrix.GetScale().rotation;
}
