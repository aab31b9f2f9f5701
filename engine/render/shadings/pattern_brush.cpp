/*
 * Holds a rendered image of part of pattern space as a texture and renders it again once the
 * brush's matrix outgrows it. ApplyTransform asks the planner what the current matrix needs, has
 * NeedsRendering compare that with the plan of the image at hand, and calls the painter if they
 * differ too much. plan_ and the texture change together, so the matrix handed to cairo fits the
 * image in use.
 */
#include "engine/render/shadings/pattern_brush.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/graphics/cairo_helpers.h"
#include "engine/render/graphics/cairo_image.h"

namespace Core {

PatternBrush::PatternBrush(Planner planner, Painter painter, const Math::Matrix& surfaceTransform,
                           const Math::Matrix& patternMatrix)
    : CairoBrush(0u),
      planner_(std::move(planner)),
      painter_(std::move(painter)),
      surfaceTransform_(surfaceTransform) {
    // Set in the body, once planner and painter are in place: this assignment runs ApplyTransform,
    // so a first image can exist when the constructor returns.
    Transform() = patternMatrix;
}

bool PatternBrush::NeedsRendering(const Plan& wanted) const {
    if (!plan_.has_value())
        return true;
    const Plan& have = *plan_;
    Math::Rectangle inside(have.rect);
    inside.Normalize();
    Math::Rectangle needed(wanted.rect);
    needed.Normalize();
    if (!inside.ContainsRectangle(needed))
        return true;
    // Pixels per unit within a quarter of what is wanted.
    auto density = [](const Plan& plan, bool x) {
        const double extent = x ? plan.rect.Width() : plan.rect.Height();
        return extent > 0.0 ? (x ? plan.width : plan.height) / extent : 0.0;
    };
    for (bool x : {true, false}) {
        const double ratio = density(have, x) / density(wanted, x);
        // Written as a negation so that an undefined ratio (0 / 0) also asks for rendering. An
        // image with 0.2 pixels per unit where 2 are wanted gives 0.1 and is replaced.
        if (!(ratio > 0.8 && ratio < 1.25))
            return true;
    }
    return false;
}

void PatternBrush::ApplyTransform() {
    if (applying_ || !planner_)
        return;
    applying_ = true;
    const std::optional<Plan> wanted = planner_(GetTransform() * surfaceTransform_);
    if (wanted.has_value() && NeedsRendering(*wanted)) {
        // When the painter yields nothing, the earlier image and its plan stay in use.
        if (std::shared_ptr<Graphics::CairoImage> image = painter_(*wanted)) {
            const CairoBrush texture(*image);
            ReplacePattern(kTexture, cairo_pattern_reference(texture.GetPattern()));
            plan_ = wanted;
            ++renders_;
        }
    }
    applying_ = false;
    if (!plan_.has_value())
        return;
    // Image pixels onto pattern space, then the brush's matrix onto user space; the drawing
    // library wants the reverse.
    const Plan& plan = *plan_;
    const Math::Matrix imageToPattern = Math::Matrix::MatrixFromCoefficients(
        plan.rect.Width() / static_cast<float>(plan.width), 0.0f, 0.0f,
        plan.rect.Height() / static_cast<float>(plan.height),
        std::min(plan.rect.left, plan.rect.right), std::min(plan.rect.bottom, plan.rect.top));
    cairo_matrix_t matrix;
    if (!Graphics::ToCairoMatrix(imageToPattern * GetTransform(), matrix) ||
        cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_pattern_set_matrix(GetPattern(), &matrix);
}

}  // namespace Core
