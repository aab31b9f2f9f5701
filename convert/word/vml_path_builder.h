#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "convert/word/extracted_object.h"
#include "engine/base/geometry/tetragon.h"

namespace Converter::WordConverter {

class VmlShapeProperties;

// One vector drawing as a VML path in whole thousandths of a centimetre (rounded up), with
// the box of all its points; PathToShape writes it as a shape whose coordinate space is that
// box.
class VmlPathBuilder {
public:
    VmlPathBuilder() = default;

    void MarkNotEmpty() { hasContent_ = true; }
    bool HasContent() const { return hasContent_; }
    void ExtendBounds(float x, float y);
    // "nf" without fill, "ns" without stroke, then the move.
    void MoveTo(float x, float y, bool fill, bool stroke);
    void LineTo(float x, float y);
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // Closes only an open subpath.
    void ClosePath();
    void EndPath();
    // Corners 1, 2, 3, 0 and back to 1, closed.
    void AddRectangle(const Math::Tetragon& tetragon);
    // Writes <v:shape> with its fill, stroke and path to the properties' stream; nothing for
    // a drawing without content. A stream failure is logged and the partial shape cut off.
    // A filled shape without a stroke has its open subpaths closed: a PDF fill closes them,
    // and a word processor leaves an open subpath unfilled (a slide block's rounded bar).
    void PathToShape(VmlShapeProperties& properties);

    const std::u16string& PathText() const { return path_; }

private:
    // The coordinate in thousandths, after the point has extended the bounds.
    std::u16string Point(float x, float y);

    bool hasContent_ = false;
    bool subpathOpen_ = false;
    float maxX_ = std::numeric_limits<float>::lowest();
    float maxY_ = std::numeric_limits<float>::lowest();
    float minX_ = std::numeric_limits<float>::max();
    float minY_ = std::numeric_limits<float>::max();
    std::u16string path_;
    // Where each subpath left open ends in path_.
    std::vector<size_t> openEnds_;
};

// A picture's shape: no fill or stroke, opaque, absolute on the page at the z-index, both
// axes flipped when mirrored, turned by its angle, at its box.
void SetUpImageShape(VmlShapeProperties& properties, const ObjectPlacement& placement,
                     int32_t zIndex);

}  // namespace Converter::WordConverter
