#pragma once

#include <cstdint>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

class GraphicsObject;

// Replaces the placement matrix of a graphics element (a move, scale or rotation of an image or
// path). Both matrices start as the identity until SetMatrices.
//
// Apply and Revert hold the page's content lock while they change the element, so that no page
// worker draws it half changed.
class MatrixObjectAction : public RollableAction {
public:
    MatrixObjectAction(GraphicsObject& object, int32_t pageIndex);

    void SetMatrices(const Math::Matrix& oldMatrix, const Math::Matrix& newMatrix);
    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The point (0.5, 0.5) through the old (start) and the new (end) matrix: the centre of an
    // image before and after.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

    const Math::Matrix& GetOldMatrix() const noexcept { return oldMatrix_; }
    const Math::Matrix& GetNewMatrix() const noexcept { return newMatrix_; }

protected:
    // Gives the element the matrix; the crop action sets the crop instead.
    virtual void Assign(const Math::Matrix& matrix);
    // The point whose image the locations report, in the element's own space.
    virtual Math::Point LocationPoint() const;

    GraphicsObject& object_;

private:
    void Put(Document& document, const Math::Matrix& matrix);
    ActionLocation LocationThrough(const Math::Matrix& matrix) const;

    Math::Matrix oldMatrix_;
    Math::Matrix newMatrix_;
};

// The matrix of a clipping path's element; the locations are the centre of the path's bounds
// through either matrix.
class MatrixClippingAction final : public MatrixObjectAction {
public:
    MatrixClippingAction(GraphicsObject& path, int32_t pageIndex, const Math::Rectangle& bounds);

protected:
    Math::Point LocationPoint() const override;

private:
    Math::Rectangle bounds_;
};

// The crop of an image element: the two matrices are crop matrices (the crop clip is the unit
// square through them), not the image's placement.
class MatrixCropAction final : public MatrixObjectAction {
public:
    MatrixCropAction(GraphicsObject& image, int32_t pageIndex);

protected:
    void Assign(const Math::Matrix& matrix) override;
};

}  // namespace Core
