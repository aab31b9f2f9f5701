#pragma once

#include <cstdint>

#include "app/view/transform/transformer.h"

// A handle that resizes an object described by a matrix over the unit square: dragging it moves
// its edge or corner while the opposite one stays where it was on the page. Corners scale
// uniformly by the vertical offset alone; there is no lower limit, so dragging past the fixed
// side mirrors the object.
class ScaleMatrixAnchor : public Anchor {
public:
    // `objectMatrix` is the transformer's matrix, which outlives the handle.
    ScaleMatrixAnchor(int32_t id, Math::Matrix* objectMatrix)
        : Anchor(id), objectMatrix_(objectMatrix) {}

    int32_t HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                    float objectAngle) const override;
    int32_t BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                      float objectAngle) override;
    void Drag(const Math::Point& point) override;
    void Paint(Graphics::Surface& surface, const Graphics::PenPtr& pen,
               const Math::Matrix& viewMatrix, float objectAngle) override;
    // Makes the object matrix follow the page point; the matrix was reset to the drag start.
    virtual void ApplyDrag(const Math::Point& point, const Math::Matrix& inverseStart);

    const Math::Point& GetPosition() const noexcept { return position_; }
    void SetPosition(const Math::Point& position) noexcept { position_ = position; }
    const Math::Matrix& GetDragStartMatrix() const noexcept { return dragStartMatrix_; }

protected:
    // The hit square in page space, axis-aligned before the object's rotation: (left, top,
    // right, bottom) with top above bottom.
    Math::Rectangle HitSquare(const Math::Matrix& viewMatrix) const;
    // Whether the point lies strictly inside the rectangle turned by the angle about the
    // handle's position.
    bool InsideTurned(const Math::Point& point, const Math::Rectangle& rectangle,
                      float objectAngle) const;
    // The scale of the handle's id toward the page point (in the drag-start unit space).
    void Scale(const Math::Point& point, const Math::Matrix& inverseStart);

    Math::Matrix* objectMatrix_;
    Math::Matrix dragStartMatrix_;
    Math::Point position_;
};

// A resize handle whose outer third turns the object about its centre instead.
class RotateMatrixAnchor final : public ScaleMatrixAnchor {
public:
    using ScaleMatrixAnchor::ScaleMatrixAnchor;

    int32_t HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                    float objectAngle) const override;
    int32_t BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                      float objectAngle) override;
    void EndDrag() override;
    bool IsRotating() const override { return rotating_; }
    void ApplyDrag(const Math::Point& point, const Math::Matrix& inverseStart) override;

    // Whether the point lies in one of the handle's rotation zones.
    bool InRotationZone(const Math::Point& point, const Math::Matrix& viewMatrix,
                        float objectAngle) const;

private:
    bool rotating_ = false;
};
