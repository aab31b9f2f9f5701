/*
 * Sets one matrix of an element to its new or old value under the page's content lock. Apply and
 * Revert both go through Put, which takes the lock, calls the virtual Assign and marks the page as
 * edited. A derived action changes what is written by overriding Assign, or which point is
 * reported by overriding LocationPoint, and leaves the locking alone. SetMatrices has to come
 * before Apply, or the identity is written.
 */
#include "engine/edit/actions/matrix_object_action.h"

#include <mutex>

#include "engine/document/model/action_locations.h"
#include "engine/document/model/page_content_lock.h"
#include "engine/page/elements/graphics_object.h"

namespace Core {

MatrixObjectAction::MatrixObjectAction(GraphicsObject& object, int32_t pageIndex)
    : RollableAction(false, pageIndex), object_(object) {}

void MatrixObjectAction::SetMatrices(const Math::Matrix& oldMatrix, const Math::Matrix& newMatrix) {
    oldMatrix_ = oldMatrix;
    newMatrix_ = newMatrix;
}

void MatrixObjectAction::Apply(Document& document) {
    Put(document, newMatrix_);
}

void MatrixObjectAction::Revert(Document& document) {
    Put(document, oldMatrix_);
}

void MatrixObjectAction::Put(Document& document, const Math::Matrix& matrix) {
    const PageContentLock lock(document, pageIndex_);
    // Runs with the lock held, so an override of Assign must not take it again.
    Assign(matrix);
    lock.MarkEdited();
}

void MatrixObjectAction::Assign(const Math::Matrix& matrix) {
    object_.params.ctm = matrix;
}

Math::Point MatrixObjectAction::LocationPoint() const {
    return {0.5f, 0.5f};
}

ActionLocation MatrixObjectAction::LocationThrough(const Math::Matrix& matrix) const {
    Math::Point point = LocationPoint();
    // TransformPoint changes the point in place: (0.5, 0.5) through 100 0 0 50 10 20 becomes (60,
    // 45).
    matrix.TransformPoint(point);
    return {pageIndex_, point};
}

ActionLocation MatrixObjectAction::GetStartLocation() const {
    return LocationThrough(oldMatrix_);
}

ActionLocation MatrixObjectAction::GetEndLocation() const {
    return LocationThrough(newMatrix_);
}

MatrixClippingAction::MatrixClippingAction(GraphicsObject& path, int32_t pageIndex,
                                           const Math::Rectangle& bounds)
    : MatrixObjectAction(path, pageIndex), bounds_(bounds) {}

Math::Point MatrixClippingAction::LocationPoint() const {
    return RectangleCentre(bounds_);
}

MatrixCropAction::MatrixCropAction(GraphicsObject& image, int32_t pageIndex)
    : MatrixObjectAction(image, pageIndex) {}

void MatrixCropAction::Assign(const Math::Matrix& matrix) {
    object_.SetCropMatrix(matrix);
}

}  // namespace Core
