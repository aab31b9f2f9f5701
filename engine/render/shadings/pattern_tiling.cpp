/*
 * Loads a repeating cell of page content and turns it into a brush. DoLoad reads the geometry,
 * then the resources, then the content, which is parsed against those resources. CreateBrush hands
 * PatternBrush two callbacks: a planner that picks the cell's pixel size for a given matrix, and a
 * painter that renders the content into an image of that size. Both capture copies instead of the
 * pattern itself, so a brush keeps working after DoUnload. Paint skips the cell and draws the
 * content straight into a context.
 */
#include "engine/render/shadings/pattern_tiling.h"

#include <algorithm>
#include <cmath>

#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/shadings/pattern_brush.h"
#include "engine/render/shadings/pattern_content_loader.h"
#include "engine/render/shadings/shading_helper.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

PatternTiling::PatternTiling(std::shared_ptr<PatternContentLoader> contentLoader)
    : contentLoader_(std::move(contentLoader)) {}

PatternTiling::~PatternTiling() = default;

// The base class loads before the stream check, so an object that is no stream still goes through
// Pattern::DoLoad but leaves the tiling members as they were.
void PatternTiling::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    Pattern::DoLoad(object, context);
    PDFObjectStream* stream = object != nullptr ? object->AsStream(file) : nullptr;
    if (stream == nullptr)
        return;
    paintType_ = PdfValues::Integer(stream->GetObject("PaintType"), file).value_or(kColored);
    tilingType_ = PdfValues::Integer(stream->GetObject("TilingType"), file).value_or(1);
    // Reset first, so that a reload without a usable BBox does not keep the earlier box.
    boundingBox_ = Math::Rectangle();
    if (PDFObject* entry = stream->GetObject("BBox")) {
        if (const PDFObjectArray* array = entry->AsArray(file))
            boundingBox_ = array->GetRectangle(file);
    }
    // A missing step becomes 0, which CreateBrush answers with no brush.
    xStep_ = PdfValues::Number(stream->GetObject("XStep"), file).value_or(0.0f);
    yStep_ = PdfValues::Number(stream->GetObject("YStep"), file).value_or(0.0f);

    // Names resolve only from the pattern's own Resources, an empty set without them.
    resources_ = std::make_unique<PageResources>(Repository::FromContext(context));
    PDFObject* entry = stream->GetObject("Resources");
    resources_->Load(entry != nullptr ? entry->AsDictionary(file) : nullptr);
    // A new sequence instead of a cleared one: brushes made earlier still share the old content.
    // Without a loader it stays empty but not null.
    content_ = std::make_shared<PageElementSequence>();
    if (contentLoader_ != nullptr)
        contentLoader_->LoadContent(*stream, *resources_, *content_);
}

// May run before a load or twice in a row, hence the null check. Afterwards Paint returns at once
// because content_ is null.
void PatternTiling::DoUnload() {
    if (resources_ != nullptr)
        resources_->ReleaseAll();
    content_.reset();
    resources_.reset();
}

void PatternTiling::Paint(DrawContext* context, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || content_ == nullptr || context == nullptr)
        return;
    content_->Draw(context, stop);
}

std::shared_ptr<Graphics::Brush> PatternTiling::CreateBrush(DrawContext* context, uint32_t argb) {
    if (context == nullptr || context->surface == nullptr || !context->CanNest())
        return nullptr;
    // Works on a copy, because the corners may come in any order and the cell needs the true
    // lower-left one; GetBoundingBox keeps returning the box as loaded.
    Math::Rectangle box(boundingBox_);
    box.Normalize();
    // The sign of a step does not matter: -10 and 10 give the same grid of tiles.
    const double stepX = std::fabs(static_cast<double>(xStep_));
    const double stepY = std::fabs(static_cast<double>(yStep_));
    // The negated comparisons are also true for NaN, so it is rejected along with zero.
    if (!(stepX > 0.0) || !(stepY > 0.0) || !std::isfinite(stepX) || !std::isfinite(stepY) ||
        !std::isfinite(box.left) || !std::isfinite(box.bottom))
        return nullptr;
    // The cell measures one step, not one box: a box from 0 to 12 with a step of 10 gives a cell
    // from 0 to 10.
    const Math::Rectangle cell(box.left, static_cast<float>(box.bottom + stepY),
                               static_cast<float>(box.left + stepX), box.bottom);

    auto planner = [cell, stepX, stepY](const Math::Matrix& toDevice) {
        // A step of 10 at 0.99996 pixels per unit gives 9.9996 + 0.01, so 10 pixels where plain
        // truncation would give 9. A step of 0.3 at scale 1 is raised to 1 pixel, and an unusable
        // scale counts as 1.
        auto pixelsOf = [](double step, double perUnit) {
            if (!(perUnit > 0.0) || !std::isfinite(perUnit))
                perUnit = 1.0;
            // Whole pixels, truncated, with room for the rounding of matrices such as 0.99996.
            const double pixels = std::floor(step * perUnit + 0.01);
            return static_cast<uint32_t>(
                std::clamp(pixels, 1.0, static_cast<double>(kMaxCellPixels)));
        };
        PatternBrush::Plan plan;
        plan.rect = cell;
        plan.width = pixelsOf(stepX, ShadingDraw::DeviceLength(toDevice, 1.0f, 0.0f));
        plan.height = pixelsOf(stepY, ShadingDraw::DeviceLength(toDevice, 0.0f, 1.0f));
        return std::optional<PatternBrush::Plan>(plan);
    };
    // The shared content, the normalized box, the colour and the nested context are all taken now,
    // since the painter can run after this call has returned.
    auto painter = [content = content_, box, uncolored = paintType_ == kUncolored, argb,
                    outer = context->Nested()](const PatternBrush::Plan& plan) {
        auto image = std::make_shared<Graphics::CairoImage>(plan.width, plan.height,
                                                            Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(*image);
        // Starts fully transparent, so whatever the content leaves unpainted shows the page
        // beneath.
        surface.Clear(0);
        const double stepX = plan.rect.Width();
        const double stepY = plan.rect.Height();
        // Derived from the rounded pixel count, not from the device scale: a step of 10.4 drawn in
        // 10 pixels gives about 0.9615 pixels per unit, so the image still spans the whole step.
        const double scaleX = plan.width / stepX;
        const double scaleY = plan.height / stepY;
        const Math::Matrix toCell = Math::Matrix::MatrixFromCoefficients(
            static_cast<float>(scaleX), 0.0f, 0.0f, static_cast<float>(scaleY),
            static_cast<float>(-plan.rect.left * scaleX),
            static_cast<float>(-plan.rect.bottom * scaleY));
        if (uncolored) {
            // The content's own colours are ignored: it paints in the given colour.
            surface.SetPen(surface.CreatePen(argb, 0.0f));
            surface.SetBrush(surface.CreateBrush(argb));
            surface.colorLock = true;
        }
        // The cell starts at the box's lower left corner. Tiles stand a step apart, each
        // clipped to its own box: where the box is wider or taller than the step, the tiles
        // before this one reach into it, and what they draw there is drawn too (the lines of a
        // hatching that cross the box from corner to corner). Steps far smaller than the box
        // draw the cell once.
        const auto reach = [](double extent, double step) {
            // Counts the earlier tiles that reach in: an extent of 25 with a step of 10 gives
            // ceil(2.5) - 1 = 2. The small subtraction keeps an extent equal to the step, give or
            // take rounding, at 0. An extent of 90 makes 9 tiles, above the limit, and gives 0 as
            // well.
            const double tiles = std::ceil(extent / step - 1e-6);
            return tiles > 1.0 && tiles <= kMaxOverlappingTiles ? static_cast<int>(tiles) - 1 : 0;
        };
        const int reachX = box.IsEmpty() ? 0 : reach(box.Width(), stepX);
        const int reachY = box.IsEmpty() ? 0 : reach(std::fabs(box.Height()), stepY);
        // Only tiles to the left and below are needed, as the next one to the right or above
        // starts where the cell ends. The cell's own tile (0, 0) comes last and so lies on top.
        for (int j = -reachY; j <= 0; ++j)
            for (int i = -reachX; i <= 0; ++i) {
                // Each tile needs its own state: clips intersect, so without the restore the next
                // tile would be cut by this one's box too.
                surface.SaveState();
                // The shift is in pattern units and applies before the scaling to pixels.
                surface.Transform() = Math::Matrix::MatrixFromCoefficients(
                                          1.0f, 0.0f, 0.0f, 1.0f, static_cast<float>(i * stepX),
                                          static_cast<float>(j * stepY)) *
                                      toCell;
                // An empty box sets no clip; the content is then bounded only by the image.
                if (!box.IsEmpty()) {
                    Graphics::CairoPath clip(true);
                    clip.AddRectangle(box);
                    surface.SetClip(clip, Graphics::CombineMode::Intersect);
                }
                if (content != nullptr) {
                    DrawContext cell = outer.Inner(&surface, box, true);
                    // A local flag that is never set: a cell is repeated everywhere, so its
                    // drawing is not cut short by the caller's stop.
                    const std::atomic<bool> stop(false);
                    content->Draw(&cell, stop);
                }
                surface.RestoreState();
            }
        return image;
    };
    auto brush = std::make_shared<PatternBrush>(planner, painter, context->surface->GetTransform(),
                                                GetMatrix());
    // A brush without an image is reported as null, like the refusals above.
    if (!brush->HasImage())
        return nullptr;
    return brush;
}

}  // namespace Core
