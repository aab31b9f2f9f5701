#include "app/view/transform/matrix_anchor.h"

#include <algorithm>
#include <cmath>

#include "engine/render/graphics/surface_state_guard.h"

Math::Rectangle ScaleMatrixAnchor::HitSquare(const Math::Matrix& viewMatrix) const {
    // The hit size in page units: the square's sides through the inverse view, unsigned.
    Math::Size size(static_cast<float>(kAnchorHitSize), static_cast<float>(kAnchorHitSize));
    viewMatrix.GetInverted().TransformVector(size);
    return {position_.x - size.width / 2.0f, position_.y + size.height / 2.0f,
            position_.x + size.width / 2.0f, position_.y - size.height / 2.0f};
}

bool ScaleMatrixAnchor::InsideTurned(const Math::Point& point, const Math::Rectangle& rectangle,
                                     float objectAngle) const {
    Math::Tetragon area(rectangle);
    Math::Matrix turn;
    turn.RotateAt(objectAngle, position_, false);
    turn.TransformTetragon(area);
    return area.ContainsPoint(point);
}

int32_t ScaleMatrixAnchor::HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                                   float objectAngle) const {
    return InsideTurned(point, HitSquare(viewMatrix), objectAngle) ? GetCursor()
                                                                   : TransformCursor::kNone;
}

int32_t ScaleMatrixAnchor::BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                                     float objectAngle) {
    const int32_t cursor = HitTest(point, viewMatrix, objectAngle);
    if (cursor != TransformCursor::kNone) {
        dragStartMatrix_ = *objectMatrix_;
        SetDragging(true);
    }
    return cursor;
}

void ScaleMatrixAnchor::Drag(const Math::Point& point) {
    if (!IsDragging()) {
        return;
    }
    *objectMatrix_ = dragStartMatrix_;
    ApplyDrag(point, dragStartMatrix_.GetInverted());
}

void ScaleMatrixAnchor::ApplyDrag(const Math::Point& point, const Math::Matrix& inverseStart) {
    Scale(point, inverseStart);
}

void ScaleMatrixAnchor::Scale(const Math::Point& point, const Math::Matrix& inverseStart) {
    Math::Point unit = point;
    inverseStart.TransformPoint(unit);
    const float u = unit.x;
    const float v = unit.y;
    // The unit square's own mapping x -> (sx x + tx, sy y + ty), applied before the matrix.
    float sx = 1.0f;
    float sy = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    switch (GetId()) {
        case 0:
            sx = sy = v;
            tx = 1.0f - v;
            break;
        case 1:
            sy = v;
            break;
        case 2:
            sx = sy = v;
            break;
        case 3:
            sx = u;
            break;
        case 4:
            sx = sy = 1.0f - v;
            ty = v;
            break;
        case 5:
            sy = 1.0f - v;
            ty = v;
            break;
        case 6:
            sx = sy = 1.0f - v;
            tx = ty = v;
            break;
        case 7:
            sx = 1.0f - u;
            tx = u;
            break;
        default:
            return;
    }
    objectMatrix_->Translate(tx, ty, true);
    objectMatrix_->ScalePercentXY(sx * 100.0f, sy * 100.0f, true);
}

void ScaleMatrixAnchor::Paint(Graphics::Surface& surface, const Graphics::PenPtr& pen,
                              const Math::Matrix& viewMatrix, float objectAngle) {
    Math::Point p = position_;
    viewMatrix.TransformPoint(p);
    const auto half = static_cast<float>(kAnchorPaintSize / 2);
    const auto rest = static_cast<float>(kAnchorPaintSize) - half;
    const Math::Tetragon square(Math::Rectangle(p.x - half, p.y - half, p.x + rest, p.y + rest));
    // Device space has y downward: the object's turn shows the other way round.
    Math::Matrix turn;
    turn.RotateAt(-objectAngle, p, false);
    const Graphics::SurfaceStateGuard guard(surface);
    surface.SetHighQualityInterpolation(true);
    surface.SetAntialiasing(true);
    surface.FillDrawTetragon(square, pen, surface.CreateBrush(0xFFFFFFFFu), turn);
}

bool RotateMatrixAnchor::InRotationZone(const Math::Point& point, const Math::Matrix& viewMatrix,
                                        float objectAngle) const {
    const Math::Rectangle square = HitSquare(viewMatrix);
    const float l = square.left;
    const float r = square.right;
    const float b = std::min(square.bottom, square.top);
    const float t = std::max(square.bottom, square.top);
    const float z = (r - l) / 3.0f;
    // Each zone as (x from, x to, y from, y to).
    struct Zone {
        float x0, x1, y0, y1;
    };
    Zone zones[2];
    int count = 1;
    switch (GetId()) {
        case 0:
            zones[0] = {l, l + z, b + z, t};
            zones[1] = {l + z, r - z, t - z, t};
            count = 2;
            break;
        case 1:
            zones[0] = {l, r, t - z, t};
            break;
        case 2:
            zones[0] = {r - z, r, b + z, t};
            zones[1] = {l + z, r - z, t - z, t};
            count = 2;
            break;
        case 3:
            zones[0] = {r - z, r, b, t};
            break;
        case 4:
            zones[0] = {r - z, r, b, t - z};
            zones[1] = {l + z, r - z, b, b + z};
            count = 2;
            break;
        case 5:
            zones[0] = {l, r, b, b + z};
            break;
        case 6:
            zones[0] = {l, l + z, b, t - z};
            zones[1] = {l + z, r - z, b, b + z};
            count = 2;
            break;
        case 7:
            zones[0] = {l, l + z, b, t};
            break;
        default:
            return false;
    }
    for (int i = 0; i < count; ++i) {
        const Zone& zone = zones[i];
        if (InsideTurned(point, Math::Rectangle(zone.x0, zone.y1, zone.x1, zone.y0), objectAngle)) {
            return true;
        }
    }
    return false;
}

int32_t RotateMatrixAnchor::HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                                    float objectAngle) const {
    if (InRotationZone(point, viewMatrix, objectAngle)) {
        return TransformCursor::kRotate;
    }
    return ScaleMatrixAnchor::HitTest(point, viewMatrix, objectAngle);
}

int32_t RotateMatrixAnchor::BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                                      float objectAngle) {
    const int32_t cursor = ScaleMatrixAnchor::BeginDrag(point, viewMatrix, objectAngle);
    if (cursor == TransformCursor::kRotate) {
        rotating_ = true;
    }
    return cursor;
}

void RotateMatrixAnchor::EndDrag() {
    ScaleMatrixAnchor::EndDrag();
    rotating_ = false;
}

void RotateMatrixAnchor::ApplyDrag(const Math::Point& point, const Math::Matrix& inverseStart) {
    if (!rotating_) {
        Scale(point, inverseStart);
        return;
    }
    const Math::Point c = UnitOutline(dragStartMatrix_).GetBoundingRectangle().Center();
    const float from = std::atan2(position_.y - c.y, position_.x - c.x);
    const float to = std::atan2(point.y - c.y, point.x - c.x);
    // Degrees with the handles' own value of pi.
    const float angle = (to - from) * 180.0f / 3.1415f;
    objectMatrix_->RotateAt(angle, c, false);
}
