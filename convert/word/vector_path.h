#pragma once

#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/base_vector_visitor.h"

namespace Converter::WordConverter {

class VmlPathBuilder;

// One command of a vector drawing: transformed once into page space, then emitted into the
// VML path builder.
class Path {
public:
    virtual ~Path() = default;
    virtual void Emit(VmlPathBuilder& builder) const = 0;
    // Every point through the element matrix, then the page matrix.
    virtual void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) = 0;

protected:
    Path() = default;
    static void Apply(const Math::Matrix& page, const Math::Matrix& element, Math::Point& point);
};

class PathBegin : public Path {
public:
    explicit PathBegin(Math::Point to) : to_(to) {}
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) override;

private:
    Math::Point to_;
};

class PathLine : public Path {
public:
    PathLine(Math::Point from, Math::Point to) : from_(from), to_(to) {}
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) override;

private:
    Math::Point from_;
    Math::Point to_;
};

class PathCCurve : public Path {
public:
    PathCCurve(Math::Point from, Math::Point control1, Math::Point control2, Math::Point to)
        : from_(from), control1_(control1), control2_(control2), to_(to) {}
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) override;

private:
    Math::Point from_;
    Math::Point control1_;
    Math::Point control2_;
    Math::Point to_;
};

// v: the first control point is where the curve starts.
class PathVCurve : public Path {
public:
    PathVCurve(Math::Point from, Math::Point control2, Math::Point to)
        : from_(from), control2_(control2), to_(to) {}
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) override;

private:
    Math::Point from_;
    Math::Point control2_;
    Math::Point to_;
};

// y: the second control point is where the curve ends.
class PathYCurve : public Path {
public:
    PathYCurve(Math::Point from, Math::Point control1, Math::Point to)
        : from_(from), control1_(control1), to_(to) {}
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) override;

private:
    Math::Point from_;
    Math::Point control1_;
    Math::Point to_;
};

class PathClose : public Path {
public:
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix&, const Math::Matrix&, int) override {}
};

// re: the rectangle stays as given; Transform makes its tetragon in page space.
class PathRect : public Path {
public:
    explicit PathRect(const Math::Rectangle& rect) : rect_(rect) {}
    void Emit(VmlPathBuilder& builder) const override;
    void Transform(const Math::Matrix& page, const Math::Matrix& element, int rotation) override;

private:
    Math::Rectangle rect_;
    std::shared_ptr<Math::Tetragon> tetragon_;
};

using PathCommands = std::vector<std::shared_ptr<Path>>;

// Turns a drawing's path elements into commands, depth first, with the current point where
// the last segment ended ((0, 0) before any).
class PathVisitor : public Core::BaseVectorVisitor {
public:
    explicit PathVisitor(PathCommands& commands) : commands_(commands) {}

    void VisitCloser(Core::CPE_Closer& segment) override;
    void VisitYCurve(Core::CPE_Y_Curve& segment) override;
    void VisitVCurve(Core::CPE_V_Curve& segment) override;
    void VisitCCurve(Core::CPE_C_Curve& segment) override;
    void VisitRect(Core::CPE_Rect& segment) override;
    void VisitLine(Core::CPE_Line& segment) override;
    void VisitMove(Core::CPE_Move& segment) override;

private:
    PathCommands& commands_;
    Math::Point current_{0.0f, 0.0f};
};

}  // namespace Converter::WordConverter
