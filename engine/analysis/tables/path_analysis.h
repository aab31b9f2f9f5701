#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/segment.h"

namespace Core {

class CPath_Element;
class CPE_Rect;
class CPE_Subpath;
class VectorImage;

// What table recognition makes of one path element.
enum class PathOutcome : int32_t {
    kKeepWhole = 1,               // not table geometry: wrapped whole
    kSplit = 2,                   // stroked, mixed: cut into axis-parallel and other runs
    kTableGeometry = 3,           // every step straight and axis-parallel
    kIsolatedRectangles = 4,      // filled, with rectangles that stand apart
    kAxisLines = 5,               // filled, with axis-parallel lines
    kAxisLinesAndRectangles = 6,  // filled, with both
};

// The geometry of a table part that detection works with, page space, in drawing order.
struct VectorImageGeometry {
    std::vector<Math::Segment> segments;
    std::vector<Math::Rectangle> rectangles;
    std::vector<Math::Point> points;
    std::vector<Math::Rectangle> strokeBoxes;
};

// A path made from a part of another (or standing for all of it), and whether it counts as
// table geometry. Parts keep their order of making.
struct VectorImagePart {
    std::unique_ptr<VectorImage> element;
    bool isTableGeometry = false;
};

// The point through the CTM.
Math::Point ToPageSpace(const Math::Matrix& ctm, Math::Point point);
// Shear exactly 0 and a rotation of exactly a multiple of 90 degrees, up to a full turn either
// way.
bool IsAxisAlignedTransform(const Math::Matrix& ctm);
// The step from p to q keeps x or keeps y exactly.
bool IsAxisParallelStep(const Math::Point& p, const Math::Point& q);
// The rectangle of an "re" in page space, bottom below top.
Math::Rectangle RectangleBox(const CPE_Rect& rectangle, const Math::Matrix& ctm);
// The bounding box of user-space points in page space, bottom below top.
Math::Rectangle PageBoxOfPoints(const std::vector<Math::Point>& points, const Math::Matrix& ctm);
// Whether the element's clipping can cut it. Writers clip whole pages to their box, so a
// clipping made only of axis-aligned rectangles that hold the element's box does not count.
bool IsEffectivelyClipped(const VectorImage& element);
// The segments of the subpath, depth first through nested subpaths.
void CollectSegments(CPE_Subpath& subpath, std::vector<CPath_Element*>& segments);

// Classifies the element and makes the parts its outcome asks for: the split runs (2), the
// isolated rectangles (4, 6, taken out of the element) and the axis-parallel line parts (5, 6,
// which belong to nobody yet), in the order the extractor uses them. For outcomes 1 and 3 the
// list stays empty.
struct PathAnalysis {
    PathOutcome outcome = PathOutcome::kKeepWhole;
    std::vector<VectorImagePart> splitParts;
    std::vector<VectorImagePart> lineParts;
    std::vector<VectorImagePart> rectangleParts;
};
PathAnalysis AnalysePath(VectorImage& element);

// The table geometry of a part, from its segments.
VectorImageGeometry ExtractGeometry(VectorImage& part);

}  // namespace Core
