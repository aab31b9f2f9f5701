#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"

namespace Graphics {
class Brush;
class Surface;
}  // namespace Graphics

namespace Core {

class Color;
class ColorSpace;
class DrawContext;
class Function;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectResolver;
class Shading;

// Readers of the entries of shading dictionaries.
namespace PDFObjectLoad {

// The object (null allowed) resolved through the file must be an integer object, respectively
// a real object (an integer is taken as well); otherwise CObjects_Exception code 21 "Error
// while loading shading".
int32_t GetPDFObjectInt(PDFObject* object, PDFObjectResolver& file);
float GetPDFObjectReal(PDFObject* object, PDFObjectResolver& file);
// The numbers of an array, in order, elements of other kinds skipped; empty when the entry is
// absent or no array.
std::vector<float> GetNumberArray(PDFObject* entry, PDFObjectResolver& file);
// Exactly `count` numbers from an array; code 21 for no array, too few elements or an
// element that is not a number.
std::vector<float> GetNumbers(PDFObject* entry, PDFObjectResolver& file, size_t count);
// Two booleans of an "Extend" array; code 21 for anything else.
void GetExtend(PDFObject* entry, PDFObjectResolver& file, bool& start, bool& end);

}  // namespace PDFObjectLoad

// The colour functions of a shading: one function giving every component, or a list of
// functions giving one component each. Without any, colours take the components as given.
class ShadingColorFunctions {
public:
    // "Function": a dictionary or stream is the single function, an array gives the list
    // (elements that are neither are skipped); anything else gives nothing. With
    // `oneGivesAll`, an array of one function counts as the single function (the meshes' rule).
    void Load(PDFObject* entry, PDFObjectResolver& file, bool oneGivesAll, bool inputIsColor);
    void Clear();

    bool HasFunctions() const noexcept { return single_ != nullptr || !list_.empty(); }
    // A new colour of the space: the outputs of the functions at the input. Without functions
    // the input itself with `inputIsColor` (the meshes, whose values are then the components),
    // else no components. Missing components take their minimum, as does the component of a
    // function of the list that answers nothing.
    std::shared_ptr<Color> GetColorAt(const std::shared_ptr<ColorSpace>& space,
                                      const std::vector<float>& input) const;

private:
    std::shared_ptr<Function> single_;
    std::vector<std::shared_ptr<Function>> list_;
    bool inputIsColor_ = false;
};

// What axial and radial shadings share besides their coordinates: the parameter's domain, the
// colour functions and whether the end colours extend.
struct ShadingAxisEntries {
    float t0 = 0.0f;
    float t1 = 1.0f;
    bool extendStart = false;
    bool extendEnd = false;
    ShadingColorFunctions functions;

    // "Domain" and "Extend" when present, and the required "Coords", exactly as many numbers as
    // `coords` holds, and "Function"; code 21 without either.
    void Load(PDFObjectDictionary& dictionary, PDFObjectResolver& file, std::span<float> coords);
};

// What the drawing code of the shading types shares.
namespace ShadingDraw {

// A smoothness that lets every loop advance: values that are not above zero, and NaNs, become
// the graphics state's default 0.01.
float UsableSmoothness(float smoothness);
// The antialiasing of the shading, and the clip to its "BBox" (when it has one) or else to the
// context's area, combined with the surface's clip. Nothing when `stop` is set.
void PrepareSurface(const Shading& shading, DrawContext& context, const std::atomic<bool>& stop);
// The part of the surface's current user space that drawing can reach: the "BBox" (when not
// empty) or else the context's area, cut to the surface's pixels mapped back into user space.
// Empty when nothing can be seen.
Math::Rectangle DrawableArea(const Shading& shading, DrawContext& context);
// The length in device pixels of the user-space vector under the matrix.
float DeviceLength(const Math::Matrix& matrix, float dx, float dy);
// The rectangle between two corners in any order, as FillRectangle takes it (top the smaller y).
Math::Rectangle FillBox(float x0, float y0, float x1, float y1);
// A solid brush of the colour's RGB value (intent 0).
std::shared_ptr<Graphics::Brush> SolidBrush(Graphics::Surface& surface, const Color& color);

// The most pieces one loop of a shading draws along one direction, whatever the file asks.
inline constexpr int32_t kMaxStepsPerAxis = 4096;

}  // namespace ShadingDraw
}  // namespace Core
