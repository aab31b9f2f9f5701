#pragma once

// Test support: wrappers over paths made for them, with hand-set geometry.

#include <memory>
#include <vector>

#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/colour/color.h"

namespace Core::Testing {

class WrapperPage {
public:
    // A path drawn as the box's outline, wrapped as table geometry with those segments.
    std::shared_ptr<VectorImageWrapper> Vector(float l, float b, float r, float t) {
        VectorImage* path = Path(l, b, r, t);
        VectorImageGeometry geometry;
        geometry.segments = {
            {{l, b}, {r, b}}, {{r, b}, {r, t}}, {{r, t}, {l, t}}, {{l, t}, {l, b}}};
        auto wrapper = std::make_shared<VectorImageWrapper>(nextId_++, path, geometry);
        objects.push_back(wrapper);
        return wrapper;
    }
    // One straight rule as table geometry.
    std::shared_ptr<VectorImageWrapper> Rule(float x1, float y1, float x2, float y2) {
        auto path = std::make_unique<VectorImage>(GraphicsParameters());
        path->params.lineWidth = 0.0f;
        path->MoveTo(x1, y1);
        path->LineTo(x2, y2);
        path->SetPaintOperation(VectorImage::Stroke);
        paths_.push_back(std::move(path));
        VectorImageGeometry geometry;
        geometry.segments = {{{x1, y1}, {x2, y2}}};
        auto wrapper =
            std::make_shared<VectorImageWrapper>(nextId_++, paths_.back().get(), geometry);
        objects.push_back(wrapper);
        return wrapper;
    }
    // A path with the given geometry and painting, in the content sequence when one is given.
    std::shared_ptr<VectorImageWrapper> Geometry(VectorImageGeometry geometry, int32_t paint,
                                                 std::shared_ptr<Color> fill,
                                                 std::shared_ptr<Color> stroke,
                                                 PageElementSequence* content = nullptr) {
        auto path = std::make_unique<VectorImage>(GraphicsParameters());
        path->params.fillColor = std::move(fill);
        path->params.strokeColor = std::move(stroke);
        path->SetPaintOperation(paint);
        for (const Math::Segment& s : geometry.segments) {
            path->MoveTo(s.start.x, s.start.y);
            path->LineTo(s.end.x, s.end.y);
        }
        VectorImage* raw = path.get();
        if (content != nullptr) {
            content->Append(std::move(path));
        } else {
            paths_.push_back(std::move(path));
        }
        auto wrapper = std::make_shared<VectorImageWrapper>(nextId_++, raw, std::move(geometry));
        objects.push_back(wrapper);
        return wrapper;
    }
    // Any other object over the box: it only separates vector images.
    std::shared_ptr<PageElementWrapper> Other(float l, float b, float r, float t) {
        auto wrapper = std::make_shared<PageElementWrapper>(nextId_++, Path(l, b, r, t));
        objects.push_back(wrapper);
        return wrapper;
    }
    VectorImage* Path(float l, float b, float r, float t) {
        auto path = std::make_unique<VectorImage>(GraphicsParameters());
        path->params.lineWidth = 0.0f;
        path->MoveTo(l, b);
        path->LineTo(r, b);
        path->LineTo(r, t);
        path->LineTo(l, t);
        path->ClosePath();
        path->SetPaintOperation(VectorImage::Stroke);
        paths_.push_back(std::move(path));
        return paths_.back().get();
    }

    ElementWrapperList objects;

private:
    std::vector<std::unique_ptr<VectorImage>> paths_;
    int32_t nextId_ = 0;
};

// The segments of a grid of lines: rows at the ys from xs.front() to xs.back(), columns at
// the xs from ys.front() to ys.back().
inline std::vector<Math::Segment> GridSegments(const std::vector<float>& xs,
                                               const std::vector<float>& ys) {
    std::vector<Math::Segment> segments;
    for (float y : ys) {
        segments.push_back({{xs.front(), y}, {xs.back(), y}});
    }
    for (float x : xs) {
        segments.push_back({{x, ys.front()}, {x, ys.back()}});
    }
    return segments;
}

}  // namespace Core::Testing
