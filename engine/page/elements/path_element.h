#pragma once

#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

namespace Graphics {
class Path;
}

namespace Core {

class BaseVectorVisitor;
class OutputBuffer;

// One path-construction operator of page content (m, l, re, c, v, y, h), its coordinates as
// 32-bit floats in user space before the CTM.
class CPath_Element {
public:
    virtual ~CPath_Element() = default;
    CPath_Element(const CPath_Element&) = delete;
    CPath_Element& operator=(const CPath_Element&) = delete;

    // Appends the segment to the path. `current` is where the previous segment ended and
    // becomes where this one ends; `device` is the surface transform, which only rectangles
    // read (to widen zero-width ones to whole device pixels).
    virtual void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                           Math::Point& current) const = 0;
    // The segment's operands and operator, each operator ending in a line feed.
    virtual void Write(OutputBuffer& out) const = 0;
    virtual std::unique_ptr<CPath_Element> Clone() const = 0;
    virtual void Accept(BaseVectorVisitor& visitor) = 0;
    // Only a segment of exactly the same class with every coordinate equal as a float.
    virtual bool IsEqual(const CPath_Element& other) const = 0;
    // The points that define the segment, control points included.
    virtual void CollectPoints(std::vector<Math::Point>& points) const = 0;

protected:
    CPath_Element() = default;
};

// m: starts a new figure at the point.
class CPE_Move final : public CPath_Element {
public:
    CPE_Move(float x, float y) : x(x), y(y) {}

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

    float x;
    float y;
};

// l: a straight line from the current point.
class CPE_Line final : public CPath_Element {
public:
    CPE_Line(float x, float y) : x(x), y(y) {}

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

    float x;
    float y;
};

// re: a closed figure of its own; the current point stays where it was.
class CPE_Rect final : public CPath_Element {
public:
    CPE_Rect(float x, float y, float width, float height)
        : x(x), y(y), width(width), height(height) {}
    // From the rectangle's left edge and its bottom coordinate, with its width and height.
    explicit CPE_Rect(const Math::Rectangle& rectangle)
        : CPE_Rect(rectangle.left, rectangle.bottom, rectangle.Width(), rectangle.Height()) {}

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

    float x;
    float y;
    float width;
    float height;
};

// c: a Bezier curve from the current point through two control points.
class CPE_C_Curve final : public CPath_Element {
public:
    CPE_C_Curve(float x1, float y1, float x2, float y2, float x3, float y3)
        : x1(x1), y1(y1), x2(x2), y2(y2), x3(x3), y3(y3) {}

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

    float x1;
    float y1;
    float x2;
    float y2;
    float x3;
    float y3;
};

// v: a Bezier curve whose first control point is the current point.
class CPE_V_Curve final : public CPath_Element {
public:
    CPE_V_Curve(float x2, float y2, float x3, float y3) : x2(x2), y2(y2), x3(x3), y3(y3) {}

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

    float x2;
    float y2;
    float x3;
    float y3;
};

// y: a Bezier curve whose second control point is its end point.
class CPE_Y_Curve final : public CPath_Element {
public:
    CPE_Y_Curve(float x1, float y1, float x3, float y3) : x1(x1), y1(y1), x3(x3), y3(y3) {}

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

    float x1;
    float y1;
    float x3;
    float y3;
};

// h: closes the current figure.
class CPE_Closer final : public CPath_Element {
public:
    CPE_Closer() = default;

    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;
};

}  // namespace Core
