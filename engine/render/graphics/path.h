#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/transformer.h"
#include "engine/render/graphics/non_copyable.h"

namespace Graphics {

// Fill modes of paths.
inline constexpr int32_t kFillModeAlternate = 0;
inline constexpr int32_t kFillModeWinding = 1;

// A vector path of figures of lines, Bezier curves, rectangles and arcs, in the user space of
// whoever draws it. Its matrix transforms the points themselves: every change of the matrix
// applies the whole new matrix to the points as they are then.
class Path : public Math::ITransformer, NonCopyable {
public:
    Path() : matrix_(this) {}
    virtual ~Path() = default;

    void ApplyTransform() override = 0;
    virtual void StartFigure() = 0;
    virtual void CloseFigure() = 0;
    virtual void AddLine(float x1, float y1, float x2, float y2) = 0;
    virtual void AddLine(const Math::Point& p1, const Math::Point& p2) = 0;
    // Start point, two control points, end point.
    virtual void AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                           float y4) = 0;
    virtual void AddBezier(const Math::Point& p1, const Math::Point& p2, const Math::Point& p3,
                           const Math::Point& p4) = 0;
    // Two opposite corners.
    virtual void AddRectangle(float x1, float y1, float x2, float y2) = 0;
    // At (left, bottom) with the rectangle's width and height.
    virtual void AddRectangle(const Math::Rectangle& rectangle) = 0;
    virtual void AddRoundRectangle(const Math::Rectangle& rectangle, float radius) = 0;
    // A polygon of horizontal and vertical edges with its corners rounded.
    virtual void AddRoundedPolygon(std::span<const Math::Point> points, float radius) = 0;
    virtual void AddPath(const std::shared_ptr<Path>& path) = 0;
    virtual std::vector<Math::Point> GetPoints() const = 0;
    virtual void SetFillMode(bool winding) = 0;
    virtual int32_t GetFillMode() const = 0;
    // Transforms the points once; the path's own matrix stays as it is.
    virtual void TransformPoints(const Math::Matrix& matrix) = 0;
    // A copy of the figures with the identity as its matrix.
    virtual std::shared_ptr<Path> Clone() const = 0;

    Math::Matrix& Transform() { return matrix_; }
    const Math::Matrix& GetTransform() const { return matrix_; }

protected:
    Math::Matrix matrix_;
};

}  // namespace Graphics
