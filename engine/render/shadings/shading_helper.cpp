/*
 * Holds what the shading types share: reading numbers from dictionaries, turning function results
 * into colours, and preparing the surface for drawing. The loaders mostly throw one common error
 * on bad entries, so a shading fails as a whole instead of keeping half-read values. At drawing
 * time PrepareSurface sets the clip and DrawableArea tells which part is worth computing, both in
 * the space of the surface's current transform; GetColorAt then supplies the colours for the
 * points that are painted.
 */
#include "engine/render/shadings/shading_helper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/geometry/tetragon.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/shading.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/function.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

[[noreturn]] void ThrowLoadError() {
    CORE_THROW(CObjects_Exception, 21, "Error while loading shading");
}

}  // namespace

namespace PDFObjectLoad {

int32_t GetPDFObjectInt(PDFObject* object, PDFObjectResolver& file) {
    const PDFObjectInt* value = object != nullptr ? object->AsInt(file) : nullptr;
    if (value == nullptr)
        ThrowLoadError();
    const int64_t integer = value->GetInteger();
    // Checked before the cast, which would otherwise turn a large number into an unrelated small
    // one.
    if (integer > INT32_MAX || integer < INT32_MIN)
        ThrowLoadError();
    return static_cast<int32_t>(integer);
}

float GetPDFObjectReal(PDFObject* object, PDFObjectResolver& file) {
    const PDFObjectNumber* value = object != nullptr ? object->AsNumber(file) : nullptr;
    if (value == nullptr)
        ThrowLoadError();
    return NarrowToFloat(value->GetReal());
}

// The lenient reader: a missing array gives an empty result and elements that are no numbers are
// left out, which moves later ones forward. Callers have to check the size before indexing.
std::vector<float> GetNumberArray(PDFObject* entry, PDFObjectResolver& file) {
    std::vector<float> numbers;
    const PDFObjectArray* array = entry != nullptr ? entry->AsArray(file) : nullptr;
    if (array == nullptr)
        return numbers;
    for (size_t i = 0; i < array->GetCount(); ++i) {
        if (const PDFObjectNumber* number = array->Get(i)->AsNumber(file))
            numbers.push_back(NarrowToFloat(number->GetReal()));
    }
    return numbers;
}

// The strict counterpart of GetNumberArray: the result has exactly count numbers or the call
// throws. Elements after the first count are ignored, whatever they are.
std::vector<float> GetNumbers(PDFObject* entry, PDFObjectResolver& file, size_t count) {
    const PDFObjectArray* array = entry != nullptr ? entry->AsArray(file) : nullptr;
    if (array == nullptr || array->GetCount() < count)
        ThrowLoadError();
    std::vector<float> numbers;
    for (size_t i = 0; i < count; ++i) {
        const PDFObjectNumber* number = array->Get(i)->AsNumber(file);
        if (number == nullptr)
            ThrowLoadError();
        numbers.push_back(NarrowToFloat(number->GetReal()));
    }
    return numbers;
}

void GetExtend(PDFObject* entry, PDFObjectResolver& file, bool& start, bool& end) {
    const PDFObjectArray* array = entry != nullptr ? entry->AsArray(file) : nullptr;
    if (array == nullptr || array->GetCount() < 2)
        ThrowLoadError();
    const PDFObjectBool* first = array->Get(0)->AsBool(file);
    const PDFObjectBool* second = array->Get(1)->AsBool(file);
    if (first == nullptr || second == nullptr)
        ThrowLoadError();
    // Both results are written after both elements have passed, so an exception leaves the
    // caller's values as they were.
    start = first->GetValue();
    end = second->GetValue();
}

}  // namespace PDFObjectLoad

// Leaves one of three states: single_ set, list_ filled, or neither. GetColorAt tells them apart
// in that order, so single_ and list_ must not both be in use.
void ShadingColorFunctions::Load(PDFObject* entry, PDFObjectResolver& file, bool oneGivesAll,
                                 bool inputIsColor) {
    Clear();
    inputIsColor_ = inputIsColor;
    PDFObject* resolved = entry != nullptr ? entry->Resolve(file) : nullptr;
    if (resolved == nullptr)
        return;
    if (PDFObjectArray* array = resolved->AsArray(file)) {
        for (size_t i = 0; i < array->GetCount(); ++i) {
            PDFObject* element = array->Get(i);
            if (std::shared_ptr<Function> function = Function::Create(element, file))
                list_.push_back(std::move(function));
        }
        // A lone function in an array can be meant to give all components. Moved to single_, its
        // whole output becomes the colour; left in the list, its first output alone would be used.
        if (oneGivesAll && list_.size() == 1) {
            single_ = std::move(list_.front());
            list_.clear();
        }
        return;
    }
    single_ = Function::Create(resolved, file);
}

void ShadingColorFunctions::Clear() {
    single_.reset();
    list_.clear();
}

// The size of coords tells how many numbers are required: a span of four needs at least four in
// the entry. Domain and Extend have defaults, while Coords and Function must be present.
void ShadingAxisEntries::Load(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                              std::span<float> coords) {
    // Defaults are set before the entry is looked up, so a second load does not inherit the former
    // range.
    t0 = 0.0f;
    t1 = 1.0f;
    if (PDFObject* entry = dictionary.GetObject("Domain")) {
        const std::vector<float> domain = PDFObjectLoad::GetNumbers(entry, file, 2);
        t0 = domain[0];
        t1 = domain[1];
    }
    PDFObject* coordsEntry = dictionary.GetObject("Coords");
    if (coordsEntry == nullptr)
        ThrowLoadError();
    const std::vector<float> values = PDFObjectLoad::GetNumbers(coordsEntry, file, coords.size());
    std::copy(values.begin(), values.end(), coords.begin());
    PDFObject* function = dictionary.GetObject("Function");
    if (function == nullptr)
        ThrowLoadError();
    functions.Load(function, file, false, false);
    extendStart = false;
    extendEnd = false;
    if (PDFObject* entry = dictionary.GetObject("Extend"))
        PDFObjectLoad::GetExtend(entry, file, extendStart, extendEnd);
}

namespace {

// The input in the length the function takes: a function of more inputs than the shading
// gives sees zeros for the others, so that no file makes evaluation read past the input.
std::vector<float> Evaluate(Function& function, const std::vector<float>& input) {
    const size_t count = static_cast<size_t>(std::max(0, function.GetInputCount()));
    if (input.size() == count)
        return function.Evaluate(input);
    // Two inputs for a function of three become (x, y, 0), and for a function of one just (x). The
    // copy leaves the caller's vector untouched for the next function in the list.
    std::vector<float> fitted(input);
    fitted.resize(count, 0.0f);
    return function.Evaluate(fitted);
}

}  // namespace

// A single function supplies all components from its output, while a list supplies one per
// function, in list order. With neither, the input is the colour itself if Load was told so, and
// otherwise the colour gets no components.
std::shared_ptr<Color> ShadingColorFunctions::GetColorAt(const std::shared_ptr<ColorSpace>& space,
                                                         const std::vector<float>& input) const {
    if (single_ != nullptr)
        return std::make_shared<Color>(space, Evaluate(*single_, input));
    if (list_.empty())
        return std::make_shared<Color>(space, inputIsColor_ ? input : std::vector<float>());
    std::vector<float> components;
    components.reserve(list_.size());
    // A function that answers nothing leaves its component at the minimum.
    for (const std::shared_ptr<Function>& function : list_) {
        const std::vector<float> output = Evaluate(*function, input);
        components.push_back(output.empty() ? std::numeric_limits<float>::lowest() : output[0]);
    }
    return std::make_shared<Color>(space, components);
}

namespace ShadingDraw {

// Zero, negative, infinite and not-a-number values all become 0.01, so callers can use the result
// as a step without risking a loop that does not advance.
float UsableSmoothness(float smoothness) {
    return smoothness > 0.0f && std::isfinite(smoothness) ? smoothness : 0.01f;
}

void PrepareSurface(const Shading& shading, DrawContext& context, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || context.surface == nullptr)
        return;
    Graphics::Surface& surface = *context.surface;
    surface.SetAntialiasing(shading.IsAntialias());
    Math::Rectangle clip;
    // A declared bounding box takes precedence over the context's area; with neither, the clip
    // stays as it is.
    if (shading.HasBoundingBox())
        clip = shading.GetDeclaredBoundingBox();
    else if (!context.area.IsEmpty())
        clip = context.area;
    else
        return;
    clip.Normalize();
    Graphics::CairoPath path(true);
    path.AddRectangle(clip);
    // Intersecting can narrow the clip already in force but never widen it, so painting stays
    // within what the page allowed before.
    surface.SetClip(path, Graphics::CombineMode::Intersect);
}

// Takes the surface's pixel rectangle back through the inverse transform and cuts it with the
// wanted box. The context must have a surface, as it is used unchecked. An empty result means
// there is nothing to draw.
Math::Rectangle DrawableArea(const Shading& shading, DrawContext& context) {
    Graphics::Surface& surface = *context.surface;
    const Math::Size pixels = surface.GetPixelSize();
    Math::Tetragon device(FillBox(0.0f, 0.0f, pixels.width, pixels.height));
    surface.GetTransform().GetInverted().TransformTetragon(device);
    Math::Rectangle area = device.GetBoundingRectangle();
    area.Normalize();
    // A transform without a usable inverse can give infinite or undefined limits, which would
    // spoil the step counts computed from them.
    if (!std::isfinite(area.left) || !std::isfinite(area.right) || !std::isfinite(area.top) ||
        !std::isfinite(area.bottom))
        return Math::Rectangle();
    Math::Rectangle wanted = shading.GetBoundingBox();
    // An empty box that was declared means nothing may be painted. An empty box without a
    // declaration means no limit was given, so the context's area is tried next and, if that is
    // empty too, the whole surface remains.
    if (wanted.IsEmpty() && shading.HasBoundingBox())
        return Math::Rectangle();
    if (wanted.IsEmpty())
        wanted = context.area;
    if (!wanted.IsEmpty()) {
        wanted.Normalize();
        if (!area.Intersect(wanted))
            return Math::Rectangle();
    }
    return area;
}

// How many device units a step of (dx, dy) covers. If the matrix turns (1, 0) into (3, 4) the
// result is 5, so rotation and skew are taken into account.
float DeviceLength(const Math::Matrix& matrix, float dx, float dy) {
    Math::Point vector(dx, dy);
    matrix.TransformVector(vector);
    return std::hypot(vector.x, vector.y);
}

// Sorts the corners, so they can be given in any order: (5, 1) and (2, 4) give the box from (2, 1)
// to (5, 4).
Math::Rectangle FillBox(float x0, float y0, float x1, float y1) {
    return Math::Rectangle(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

std::shared_ptr<Graphics::Brush> SolidBrush(Graphics::Surface& surface, const Color& color) {
    return surface.CreateBrush(color.ToRGB(0));
}

}  // namespace ShadingDraw
}  // namespace Core
