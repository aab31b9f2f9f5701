/*
 * Loads a tiling pattern from a PDF stream and turns it into an image brush. Loading reads the
 * paint type, box and steps, then has the content loader fill an element sequence against the
 * pattern's resources. CreateBrush draws that sequence once, through Paint, into an off-screen
 * image one step wide and high, and gives the brush a matrix that leads from image pixels back
 * through pattern space. Without content, as after unloading, Paint draws nothing.
 */
#include "shadings/pattern_tiling.h"

#include <algorithm>
#include <cmath>

#include "colour/pdf_values.h"
#include "elements/draw_context.h"
#include "elements/page_element_sequence.h"
#include "graphics/cairo_brush.h"
#include "graphics/cairo_image.h"
#include "graphics/cairo_path.h"
#include "graphics/cairo_surface.h"
#include "objects/pdf_objects.h"
#include "resources/page_resources.h"
#include "resources/repository.h"
#include "shadings/pattern_content_loader.h"
#include "shadings/shading_helper.h"

namespace Core {

PatternTiling::PatternTiling(std::shared_ptr<PatternContentLoader> contentLoader)
    : contentLoader_(std::move(contentLoader)) {}

PatternTiling::~PatternTiling() = default;

void PatternTiling::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    Pattern::DoLoad(object, context);
    PDFObjectStream* stream = object != nullptr ? object->AsStream(file) : nullptr;
    if (stream == nullptr)
        return;
    // Missing entries fall back to coloured paint and tiling type 1; a missing step becomes 0, for
    // which CreateBrush later returns no brush.
    paintType_ = PdfValues::Integer(stream->GetObject("PaintType"), file).value_or(kColored);
    tilingType_ = PdfValues::Integer(stream->GetObject("TilingType"), file).value_or(1);
    boundingBox_ = Math::Rectangle();
    if (PDFObject* entry = stream->GetObject("BBox")) {
        if (const PDFObjectArray* array = entry->AsArray(file))
            boundingBox_ = array->GetRectangle(file);
    }
    xStep_ = PdfValues::Number(stream->GetObject("XStep"), file).value_or(0.0f);
    yStep_ = PdfValues::Number(stream->GetObject("YStep"), file).value_or(0.0f);

    // Names resolve only from the pattern's own Resources, an empty set without them.
    resources_ = std::make_unique<PageResources>(Repository::FromContext(context));
    PDFObject* entry = stream->GetObject("Resources");
    resources_->Load(entry != nullptr ? entry->AsDictionary(file) : nullptr);
    content_ = std::make_unique<PageElementSequence>();
    // Without a loader the sequence stays empty but not null, so Paint still runs and the cell
    // stays transparent.
    if (contentLoader_ != nullptr)
        contentLoader_->LoadContent(*stream, *resources_, *content_);
}

void PatternTiling::DoUnload() {
    content_.reset();
    resources_.reset();
}

void PatternTiling::Paint(DrawContext* context, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || content_ == nullptr || context == nullptr)
        return;
    content_->Draw(context, stop);
}

std::shared_ptr<Graphics::Brush> PatternTiling::CreateBrush(DrawContext* context, uint32_t argb) {
    // Content can itself paint with a pattern, so drawing a cell may lead back here; the nesting
    // count raised for the cell below feeds this check.
    if (context != nullptr && !context->CanNest())
        return nullptr;
    Math::Rectangle box(boundingBox_);
    box.Normalize();
    const double stepX = std::fabs(static_cast<double>(xStep_));
    const double stepY = std::fabs(static_cast<double>(yStep_));
    // The negated comparisons also catch NaN, and a zero step would be divided by further down.
    if (!(stepX > 0.0) || !(stepY > 0.0) || !std::isfinite(stepX) || !std::isfinite(stepY))
        return nullptr;

    // One unit of pattern space is one pixel at the identity; otherwise the cell follows the
    // device resolution, within limits. The cell's pixels always span exactly one step, so the
    // tiles meet without drift.
    double scale = 1.0;
    if (context != nullptr && context->surface != nullptr)
        scale = ShadingDraw::DeviceScale(GetMatrix() * context->surface->GetTransform());
    auto pixelsOf = [scale](double step) {
        // The small addition absorbs rounding: a step of 10 at scale 0.999995 gives 9.99995 and
        // still counts as 10 pixels. A step of 0.3 at scale 1 floors to 0 and is raised to 1.
        const double pixels = std::floor(step * scale + 0.0001);
        return static_cast<uint32_t>(std::clamp(pixels, 1.0, static_cast<double>(kMaxCellPixels)));
    };
    const uint32_t width = pixelsOf(stepX);
    const uint32_t height = pixelsOf(stepY);
    const double scaleX = width / stepX;
    const double scaleY = height / stepY;

    auto image =
        std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*image);
    surface.Clear(0);
    // Shifts the box's lower left corner to the image origin: at x = box.left the two terms cancel
    // to 0.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(
        static_cast<float>(scaleX), 0.0f, 0.0f, static_cast<float>(scaleY),
        static_cast<float>(-box.left * scaleX), static_cast<float>(-box.bottom * scaleY));
    if (!box.IsEmpty()) {
        Graphics::CairoPath clip(true);
        clip.AddRectangle(box);
        surface.SetClip(clip, Graphics::CombineMode::Intersect);
    }
    if (paintType_ == kUncolored) {
        // The content's own colours are ignored: it paints in the given colour.
        surface.SetPen(surface.CreatePen(argb, 0.0f));
        surface.SetBrush(surface.CreateBrush(argb));
        surface.colorLock = true;
    }
    DrawContext cell(&surface, box, true);
    cell.nesting = context != nullptr ? context->nesting + 1 : 1;
    // This flag stays false, so no stop request cuts the cell short.
    const std::atomic<bool> stop(false);
    Paint(&cell, stop);

    auto brush = std::make_shared<Graphics::CairoBrush>(*image);
    // Undoes the cell's transform. A step of 10.5 drawn on 10 pixels makes each pixel 1.05 units
    // wide, so pixel 10 lands at box.left + 10.5, exactly one step on.
    const Math::Matrix cellToPattern = Math::Matrix::MatrixFromCoefficients(
        static_cast<float>(1.0 / scaleX), 0.0f, 0.0f, static_cast<float>(1.0 / scaleY), box.left,
        box.bottom);
    brush->Transform() = cellToPattern * GetMatrix();
    return brush;
}

}  // namespace Core
