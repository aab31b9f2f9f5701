/*
 * Turns pointer drags on the edges and corners of a text block into a move, a width change, a
 * uniform scale or a rotation, and supplies the outline to preview. PlaceOnCorners must come
 * first, since it binds the block and fixes the segment that HitTest probes; BeginDrag then tests
 * that segment, and Drag writes its result through dragTarget_. The scale and preview methods work
 * backwards from dragTarget_ and the block's present corners, leaving the block itself unchanged.
 * What dragTarget_ holds depends on the gesture: the new top left corner for a move or rotation,
 * the dragged corner for a scale, the raw pointer for a stretch.
 */
#include "app/view/transform/text_block_anchor.h"

#include <algorithm>
#include <cmath>

#include "engine/text/blocks/text_block.h"

namespace {

// Half the hit size: the band reaches this far around the segment, in pixels.
constexpr float kBandHalf = static_cast<float>(kAnchorHitSize) / 2.0f;

// The ratio of two lengths; a block of no extent cannot grow.
float Ratio(float length, float reference) {
    return reference > 0.0f ? length / reference : 0.0f;
}

// The distance of the point from the line through a and b (from a when they coincide).
float DistanceToLine(const Math::Point& point, const Math::Point& a, const Math::Point& b) {
    const float length = a.Distance(b);
    if (!(length > 0.0f)) {
        return point.Distance(a);
    }
    // The cross product is the area of the parallelogram spanned by the segment and the point, so
    // dividing by the base leaves the height. With a (0,0), b (0,100) and point (30,50) it is |0 -
    // 3000| / 100 = 30.
    return std::fabs((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x)) / length;
}

}  // namespace

int32_t TextBlockAnchor::GetCursor() const {
    if (GetId() == 1 || GetId() == 5) {
        return TransformCursor::kMove;
    }
    return Anchor::GetCursor();
}

int32_t TextBlockAnchor::HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                                 float) const {
    // Point and segment are both taken into view space before the band is built, so the band keeps
    // its pixel width at any zoom.
    Math::Point p = point;
    Math::Point start = segmentStart_;
    Math::Point end = segmentEnd_;
    viewMatrix.TransformPoint(p);
    viewMatrix.TransformPoint(start);
    viewMatrix.TransformPoint(end);
    return Math::Tetragon::TetragonAroundSegment(start, end, kBandHalf).ContainsPoint(p)
               ? GetCursor()
               : TransformCursor::kNone;
}

int32_t TextBlockAnchor::BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                                   float objectAngle) {
    // A subclass's HitTest decides here, so a corner handle can also start a drag from its
    // rotation zone.
    const int32_t cursor = HitTest(point, viewMatrix, objectAngle);
    if (cursor != TransformCursor::kNone) {
        SetDragging(true);
    }
    return cursor;
}

Math::Tetragon TextBlockAnchor::GetScaledCorners(float) const {
    return Math::Tetragon(Math::Point(), Math::Point(), Math::Point(), Math::Point());
}

Math::Tetragon TextBlockAnchor::Corners() const {
    return block_ != nullptr ? block_->GetCorners(block_->GetBounds()) : Math::Tetragon();
}

// Needs dragStart_ to be set. The offset is measured from the start of the drag, not from the
// previous event, so repeated calls don't accumulate.
Math::Point TextBlockAnchor::Offset(const Math::Point& point) const {
    return {point.x - dragStart_->x, point.y - dragStart_->y};
}

// Top left (10,20), a drag begun at (50,20) and a pointer at (65,30) give the target (25,30). This
// relies on the block staying put during the drag; otherwise the offset would be added to an
// already moved corner.
void MoveTextBlockAnchor::Drag(const Math::Point& point) {
    const Math::Point topLeft = Corners().Corner(1);
    const Math::Point d = Offset(point);
    *dragTarget_ = Math::Point(topLeft.x + d.x, topLeft.y + d.y);
}

void MoveTextBlockAnchor::PlaceOnCorners(const Core::TextBlock& block) {
    // Only the address is kept, so the block must outlive its use here. Corners() asks the block
    // afresh on each call but the segment is a snapshot, so place the handle again after the block
    // changes.
    block_ = &block;
    const Math::Tetragon corners = Corners();
    // The top edge for id 1, the bottom edge for id 5.
    segmentStart_ = GetId() == 1 ? corners.Corner(1) : corners.Corner(0);
    segmentEnd_ = GetId() == 1 ? corners.Corner(2) : corners.Corner(3);
}

Math::Tetragon MoveTextBlockAnchor::GetPreviewCorners() const {
    Math::Tetragon corners = Corners();
    const Math::Point topLeft = corners.Corner(1);
    corners.Offset(dragTarget_->x - topLeft.x, dragTarget_->y - topLeft.y);
    return corners;
}

void StretchTextBlockAnchor::Drag(const Math::Point& point) {
    *dragTarget_ = point;
}

void StretchTextBlockAnchor::PlaceOnCorners(const Core::TextBlock& block) {
    block_ = &block;
    const Math::Tetragon corners = Corners();
    // The right edge for id 3, the left edge for id 7.
    segmentStart_ = GetId() == 3 ? corners.Corner(2) : corners.Corner(0);
    segmentEnd_ = GetId() == 3 ? corners.Corner(3) : corners.Corner(1);
}

// For id 3, a 200 wide block with the target 250 from the left edge gives 125 percent.
float StretchTextBlockAnchor::GetScalePercent() const {
    const Math::Tetragon corners = Corners();
    const float width = corners.CornerDistance(1, 2);
    // From the edge that stays.
    const float distance =
        GetId() == 3 ? dragTarget_->DistanceToSegment(corners.Corner(1), corners.Corner(0))
                     : dragTarget_->DistanceToSegment(corners.Corner(2), corners.Corner(3));
    return Ratio(distance, width) * 100.0f;
}

Math::Tetragon StretchTextBlockAnchor::GetScaledCorners(float percent) const {
    if (block_ == nullptr) {
        return TextBlockAnchor::GetScaledCorners(percent);
    }
    // Only one side of the rectangle moves, so the height is kept. With left 0 and right 200, 125
    // percent puts right at 250 for id 3, or left at -50 for id 7.
    Math::Rectangle bounds = block_->GetBounds();
    const float width = (bounds.right - bounds.left) * percent / 100.0f;
    if (GetId() == 3) {
        bounds.right = bounds.left + width;
    } else {
        bounds.left = bounds.right - width;
    }
    return block_->GetCorners(bounds);
}

Math::Tetragon StretchTextBlockAnchor::GetPreviewCorners() const {
    return GetScaledCorners(GetScalePercent());
}

// Corners count from bottom left (0) through top left (1) and top right (2) to bottom right (3).
// The default serves id 6, the bottom left handle.
int ScaleRotateTextBlockAnchor::CornerIndex() const {
    switch (GetId()) {
        case 0:
            return 1;
        case 2:
            return 2;
        case 4:
            return 3;
        default:
            return 0;
    }
}

int32_t ScaleRotateTextBlockAnchor::HitTest(const Math::Point& point,
                                            const Math::Matrix& viewMatrix,
                                            float objectAngle) const {
    // Tested before the corner itself, so rotation wins where the two areas overlap.
    if (zones_.InRotationZone(point, viewMatrix, objectAngle)) {
        return TransformCursor::kRotate;
    }
    return TextBlockAnchor::HitTest(point, viewMatrix, objectAngle);
}

int32_t ScaleRotateTextBlockAnchor::BeginDrag(const Math::Point& point,
                                              const Math::Matrix& viewMatrix, float objectAngle) {
    const int32_t cursor = TextBlockAnchor::BeginDrag(point, viewMatrix, objectAngle);
    rotating_ = cursor == TransformCursor::kRotate;
    return cursor;
}

void ScaleRotateTextBlockAnchor::EndDrag() {
    // The angle and the rotating state are cleared here, so a rotation preview has to be read
    // before the drag ends.
    TextBlockAnchor::EndDrag();
    rotating_ = false;
    previewAngle_ = 0.0f;
}

void ScaleRotateTextBlockAnchor::PlaceOnCorners(const Core::TextBlock& block) {
    block_ = &block;
    // Both ends share the corner, which Drag also uses as the zero direction for rotation.
    segmentStart_ = segmentEnd_ = Corners().Corner(CornerIndex());
    zones_.SetPosition(segmentStart_);
}

Math::Tetragon ScaleRotateTextBlockAnchor::TurnedCorners() const {
    Math::Tetragon corners = Corners();
    const Math::Point& a = corners.Corner(1);
    const Math::Point& b = corners.Corner(3);
    // The centre is the middle of the diagonal, and the matrix is finished before the corners are
    // turned, so it comes from the unturned block.
    Math::Matrix turn;
    turn.RotateAt(previewAngle_, Math::Point(a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f),
                  false);
    turn.TransformTetragon(corners);
    return corners;
}

void ScaleRotateTextBlockAnchor::Drag(const Math::Point& point) {
    if (!IsDragging()) {
        return;
    }
    const Math::Tetragon corners = Corners();
    if (rotating_) {
        const Math::Point& a = corners.Corner(1);
        const Math::Point& b = corners.Corner(3);
        const Math::Point c(a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f);
        // Both angles are taken about the centre. Crossing the atan2 seam, say from 170 to -170
        // degrees, yields about -340 instead of 20, which is nearly the same turn.
        const float from = std::atan2(segmentStart_.y - c.y, segmentStart_.x - c.x);
        const float to = std::atan2(point.y - c.y, point.x - c.x);
        // Degrees with the handles' own value of pi, as the matrix handles turn.
        previewAngle_ = (to - from) * 180.0f / 3.1415f;
        *dragTarget_ = TurnedCorners().Corner(1);
        return;
    }
    const Math::Point& corner = corners.Corner(CornerIndex());
    // Adding the offset to the corner, rather than taking the pointer itself, avoids a jump when
    // the handle was grabbed slightly off the corner.
    const Math::Point d = Offset(point);
    *dragTarget_ = Math::Point(corner.x + d.x, corner.y + d.y);
}

float ScaleRotateTextBlockAnchor::GetScalePercent() const {
    const Math::Tetragon c = Corners();
    const float width = c.CornerDistance(1, 2);
    const float height = c.CornerDistance(1, 0);
    const Math::Point& t = *dragTarget_;
    // From the side edge and the top or bottom edge through the corner that stays, taken as
    // lines: a corner dragged along one axis scales by that axis alone.
    const bool keepsRight = GetId() == 0 || GetId() == 6;
    const bool keepsBottom = GetId() == 0 || GetId() == 2;
    const float across = keepsRight ? DistanceToLine(t, c.Corner(2), c.Corner(3))
                                    : DistanceToLine(t, c.Corner(1), c.Corner(0));
    const float along = keepsBottom ? DistanceToLine(t, c.Corner(0), c.Corner(3))
                                    : DistanceToLine(t, c.Corner(1), c.Corner(2));
    // The larger ratio wins: a 200 by 100 block dragged to 300 by 100 gives max(1.5, 1) = 150
    // percent, while shrinking needs both distances to drop.
    return std::max(Ratio(across, width), Ratio(along, height)) * 100.0f;
}

Math::Tetragon ScaleRotateTextBlockAnchor::GetScaledCorners(float percent) const {
    if (block_ == nullptr) {
        return TextBlockAnchor::GetScaledCorners(percent);
    }
    const Math::Rectangle bounds = block_->GetBounds();
    const float k = percent / 100.0f;
    const float width = (bounds.right - bounds.left) * k;
    // Top is the larger value in these bounds, hence top minus bottom. For id 0, bounds of left 0,
    // right 200, bottom 0 and top 100 at 150 percent become left -100 and top 150.
    const float height = (bounds.top - bounds.bottom) * k;
    Math::Rectangle scaled = bounds;
    // The corner opposite the handle stays.
    const bool keepsRight = GetId() == 0 || GetId() == 6;
    const bool keepsBottom = GetId() == 0 || GetId() == 2;
    if (keepsRight) {
        scaled.left = bounds.right - width;
    } else {
        scaled.right = bounds.left + width;
    }
    if (keepsBottom) {
        scaled.top = bounds.bottom + height;
    } else {
        scaled.bottom = bounds.top - height;
    }
    return block_->GetCorners(scaled);
}

Math::Tetragon ScaleRotateTextBlockAnchor::GetPreviewCorners() const {
    // During rotation dragTarget_ holds the turned top left corner, so a scale worked out from it
    // would be meaningless.
    return rotating_ ? TurnedCorners() : GetScaledCorners(GetScalePercent());
}
