#include "app/view/transform/matrix_transformer.h"

#include <algorithm>
#include <memory>

#include "app/view/transform/matrix_anchor.h"
#include "engine/render/graphics/surface_state_guard.h"

void MatrixTransformer::OnMouseDown(const Math::Point& point, bool grabHandle) {
    Transformer::OnMouseDown(point, grabHandle);
    dragStartMatrix_ = *objectMatrix_;
}

void MatrixTransformer::OnMouseMove(const Math::Point& point) {
    *objectMatrix_ = dragStartMatrix_;
    const Math::Point& start = GetDragStart();
    objectMatrix_->Translate(point.x - start.x, point.y - start.y, false);
}

void MatrixTransformer::OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) {
    Transformer::OnMouseUp(point, pageBox);
    ConstrainToPage(pageBox, *objectMatrix_);
}

Math::Rectangle MatrixTransformer::GetBoundingRectangle() const {
    return UnitOutline(*objectMatrix_).GetBoundingRectangle();
}

void MatrixTransformer::ConstrainToPage(const Math::Rectangle& pageBox, Math::Matrix& matrix) {
    Math::Tetragon outline = UnitOutline(matrix);
    const float left = std::min(pageBox.left, pageBox.right);
    const float bottom = std::min(pageBox.bottom, pageBox.top);
    outline.Offset(-left, -bottom);
    const Math::Point offset = FitIntoPageOffset(pageBox.GetSize(), outline);
    if (offset.x != 0.0f || offset.y != 0.0f) {
        matrix.Translate(offset.x, offset.y, false);
    }
}

AnchoredObjectsTransformer::AnchoredObjectsTransformer(Core::Document* document, int32_t pageIndex,
                                                       const Math::Matrix& initialMatrix)
    : MatrixTransformer(pageIndex, &ownMatrix_), document_(document), ownMatrix_(initialMatrix) {}

void AnchoredObjectsTransformer::AddMatrixAnchors(bool rotate) {
    for (int32_t id = 0; id < 8; ++id) {
        if (rotate) {
            AddAnchor(std::make_shared<RotateMatrixAnchor>(id, &ownMatrix_));
        } else {
            AddAnchor(std::make_shared<ScaleMatrixAnchor>(id, &ownMatrix_));
        }
    }
    UpdateAnchors();
}

bool AnchoredObjectsTransformer::InsideUnitSquare(const Math::Point& point,
                                                  const Math::Matrix& matrix) {
    Math::Point unit = point;
    matrix.GetInverted().TransformPoint(unit);
    return unit.x >= 0.0f && unit.x <= 1.0f && unit.y >= 0.0f && unit.y <= 1.0f;
}

int32_t AnchoredObjectsTransformer::HitTest(const Math::Point& point) {
    return HitTestAnchors(point, MatrixAngle(ownMatrix_));
}

void AnchoredObjectsTransformer::OnMouseDown(const Math::Point& point, bool grabHandle) {
    MatrixTransformer::OnMouseDown(point, grabHandle);
    if (grabHandle) {
        BeginAnchorDrag(point, MatrixAngle(ownMatrix_));
    }
}

void AnchoredObjectsTransformer::OnMouseMove(const Math::Point& point) {
    if (Anchor* anchor = ActiveAnchor()) {
        anchor->Drag(point);
    } else {
        MatrixTransformer::OnMouseMove(point);
    }
}

void AnchoredObjectsTransformer::OnMouseUp(const Math::Point& point,
                                           const Math::Rectangle& pageBox) {
    MatrixTransformer::OnMouseUp(point, pageBox);
    EndAnchorDrag();
}

void AnchoredObjectsTransformer::UpdateAnchors() {
    const std::array<Math::Point, 8> points = AnchorPointsOfOutline(UnitOutline(ownMatrix_));
    for (const std::shared_ptr<Anchor>& anchor : GetAnchors()) {
        if (auto* handle = dynamic_cast<ScaleMatrixAnchor*>(anchor.get())) {
            handle->SetPosition(points[static_cast<size_t>(handle->GetId()) & 7u]);
        }
    }
    ClassifyScreenPositions(points);
}

void AnchoredObjectsTransformer::Paint(Graphics::Surface& surface) {
    Math::Tetragon outline = UnitOutline(ownMatrix_);
    GetViewMatrix().TransformTetragon(outline);
    const uint32_t alpha = IsActive() ? 0xFF000000u : 0x64000000u;
    const Graphics::PenPtr pen = surface.CreatePen((frameColor_ & 0x00FFFFFFu) | alpha, 1.0f);
    const Graphics::SurfaceStateGuard guard(surface);
    surface.SetHighQualityInterpolation(true);
    surface.SetAntialiasing(true);
    surface.DrawPolygon(outline.corners, pen, Math::Matrix());
    if (IsActive()) {
        const float angle = MatrixAngle(IsDragging() ? GetDragStartMatrix() : ownMatrix_);
        for (const std::shared_ptr<Anchor>& anchor : GetAnchors()) {
            anchor->Paint(surface, pen, GetViewMatrix(), angle);
        }
    }
}
