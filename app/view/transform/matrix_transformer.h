#pragma once

#include <cstdint>

#include "app/view/transform/transformer.h"

namespace Core {
class Document;
}

// A transformer over an object described by a matrix that places the unit square on the page:
// a drag without a handle moves the object by the pointer's offset from the press, always from
// the matrix of the press so that nothing accumulates.
class MatrixTransformer : public Transformer {
public:
    // `objectMatrix` is the edited matrix; it outlives the transformer.
    MatrixTransformer(int32_t pageIndex, Math::Matrix* objectMatrix)
        : Transformer(pageIndex), objectMatrix_(objectMatrix) {}

    void OnMouseDown(const Math::Point& point, bool grabHandle) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    Math::Rectangle GetBoundingRectangle() const override;
    // Moves the matrix's unit square back onto the page when it no longer touches it.
    virtual void ConstrainToPage(const Math::Rectangle& pageBox, Math::Matrix& matrix);

    const Math::Matrix& GetDragStartMatrix() const noexcept { return dragStartMatrix_; }

protected:
    Math::Matrix& ObjectMatrix() const noexcept { return *objectMatrix_; }

private:
    Math::Matrix dragStartMatrix_;
    Math::Matrix* objectMatrix_;
};

// A matrix transformer with eight handles around its object, which paints the object's frame.
// It works on its own copy of the object's matrix; the subclasses turn the copy into the
// object's edit when a drag ends.
class AnchoredObjectsTransformer : public MatrixTransformer {
public:
    // `document` receives the subclasses' edits; it outlives the transformer.
    AnchoredObjectsTransformer(Core::Document* document, int32_t pageIndex,
                               const Math::Matrix& initialMatrix);

    int32_t HitTest(const Math::Point& point) override;
    void OnMouseDown(const Math::Point& point, bool grabHandle) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    void Paint(Graphics::Surface& surface) override;
    void UpdateAnchors() override;

    const Math::Matrix& GetOwnMatrix() const noexcept { return ownMatrix_; }
    uint32_t GetFrameColor() const noexcept { return frameColor_; }
    // Whether the page point lies in the closed unit square of the matrix.
    static bool InsideUnitSquare(const Math::Point& point, const Math::Matrix& matrix);

protected:
    // The eight handles, ids 0 to 7: rotate handles or plain resize handles.
    void AddMatrixAnchors(bool rotate);

    Core::Document* document_;
    Math::Matrix ownMatrix_;
    uint32_t frameColor_ = 0;
};
