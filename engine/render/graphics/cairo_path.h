#pragma once

#include <memory>

#include "engine/render/graphics/path.h"
#include "engine/render/graphics/path_data.h"

namespace Graphics {

// The path over the drawing library: its figures are kept as points and types and replayed
// into a context when drawn, filled, clipped or made a region.
class CairoPath : public Path {
public:
    explicit CairoPath(bool winding);
    // A path without figures storage yet, as Clone fills it.
    CairoPath();
    ~CairoPath() override = default;

    void ApplyTransform() override;
    void StartFigure() override;
    void CloseFigure() override;
    void AddLine(float x1, float y1, float x2, float y2) override;
    void AddLine(const Math::Point& p1, const Math::Point& p2) override;
    void AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                   float y4) override;
    void AddBezier(const Math::Point& p1, const Math::Point& p2, const Math::Point& p3,
                   const Math::Point& p4) override;
    void AddRectangle(float x1, float y1, float x2, float y2) override;
    void AddRectangle(const Math::Rectangle& rectangle) override;
    void AddRoundRectangle(const Math::Rectangle& rectangle, float radius) override;
    void AddRoundedPolygon(std::span<const Math::Point> points, float radius) override;
    void AddPath(const std::shared_ptr<Path>& path) override;
    std::vector<Math::Point> GetPoints() const override;
    void SetFillMode(bool winding) override;
    int32_t GetFillMode() const override;
    void TransformPoints(const Math::Matrix& matrix) override;
    std::shared_ptr<Path> Clone() const override;

    // The figures; null for a path made without storage.
    const std::shared_ptr<PathData>& GetData() const { return data_; }

private:
    std::shared_ptr<PathData> data_;
};

}  // namespace Graphics
