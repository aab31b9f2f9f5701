/*
 * Paints an element through a soft mask in device pixels. Draw first has RenderMask turn the group
 * into a Gray8 image, then draws the element into an ARGB image of the same size, multiplies the
 * two pixel by pixel and puts the result onto the surface. Both images cover the box that
 * DeviceBox finds, and maskLeft and maskTop carry its place from one step to the other. A null
 * maskImage is the signal between them: wherever RenderMask gives up, it leaves the image null and
 * Draw paints nothing.
 */
#include "engine/page/elements/group_soft_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/function.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {

namespace {

// Masks bigger than this are cut to the part of the surface that can be seen.
constexpr float kMaxSide = 32767.0f;

// The device box of the group: its extent (its bounding box through its own matrix) through
// the mask's matrix and the surface transform, cut to what the surface shows, rounded out and
// with a one-pixel margin on every side.
bool DeviceBox(const XObject& form, const Math::Matrix& toDevice, Graphics::Surface& surface,
               Math::Rectangle& box) {
    Math::Tetragon corners(form.GetBoundingBox());
    toDevice.TransformTetragon(corners);
    box = corners.GetBoundingRectangle();
    const Math::Size pixels = surface.GetPixelSize();
    const Math::Rectangle visible(0.0f, pixels.height, pixels.width, 0.0f);
    // NaN or infinite edges have to be caught before the cut and the later casts to uint32_t,
    // which have no defined result for them. A group wholly off the surface ends here too.
    if (!std::isfinite(box.left) || !std::isfinite(box.right) || !std::isfinite(box.top) ||
        !std::isfinite(box.bottom) || !box.Intersect(visible))
        return false;
    // The margin is added after the cut, so the box may reach one pixel beyond the surface. Edges
    // of 10.2 and 20.7 round out to 10 and 21, then become 9 and 22, which makes the image 13
    // pixels wide.
    box.RoundOut();
    box.left -= 1.0f;
    box.bottom -= 1.0f;
    box.right = std::min(box.right + 1.0f, box.left + kMaxSide);
    box.top = std::min(box.top + 1.0f, box.bottom + kMaxSide);
    return box.Width() >= 1.0f && box.Height() >= 1.0f;
}

// The surface transform moved so that the box's corner is the image's origin.
Math::Matrix Shifted(const Math::Matrix& transform, const Math::Rectangle& box) {
    // Only the translation changes, and it is the last part of the transform, so the shift is in
    // device pixels whatever the scale or rotation.
    return Math::Matrix::MatrixFromCoefficients(transform.a(), transform.b(), transform.c(),
                                                transform.d(), transform.e() - box.left,
                                                transform.f() - box.bottom);
}

uint8_t Channel(uint32_t pixel, int shift) {
    return static_cast<uint8_t>(pixel >> shift & 0xFF);
}

}  // namespace

std::shared_ptr<SoftMask> GroupSoftMask::PlacedAt(const Math::Matrix& placement) const {
    // The copy gives up its mask image because that was rendered for the old matrix; this object
    // keeps its own.
    auto copy = std::make_shared<GroupSoftMask>(*this);
    copy->matrix = placement;
    copy->maskImage.reset();
    return copy;
}

void GroupSoftMask::RenderMask(DrawContext* context, const GraphicsParameters& params) {
    // Dropped before the checks, so that no early return can leave the image of an earlier drawing
    // behind.
    maskImage.reset();
    if (group == nullptr || group->GetSubtype() != XObject::kForm || context == nullptr ||
        context->surface == nullptr || !context->CanNest())
        return;
    Graphics::Surface& surface = *context->surface;
    // The mask's own matrix takes part here, not the element's, so the mask stays in place however
    // the element is transformed.
    const Math::Matrix groupToDevice = matrix * surface.GetTransform();
    Math::Rectangle box;
    if (!DeviceBox(*group, groupToDevice, surface, box))
        return;
    const auto width = static_cast<uint32_t>(box.Width());
    const auto height = static_cast<uint32_t>(box.Height());

    // The inner block ends the life of the drawing surface before the pixels are locked and read
    // below.
    Graphics::CairoImage rendered(width, height, Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface target(rendered);
        target.Clear(0x00FFFFFFu);
        target.Transform() = Shifted(groupToDevice, box);
        // The form paints itself under its matrix, clipped to its box, without its cache,
        // from the initial state: what it leaves unset is black, not the masked element's.
        DrawContext inner = context->Inner(&target, Math::Rectangle(), false);
        inner.callerState = nullptr;
        // The group is drawn under a flag that is never set, so a cancelled drawing cannot leave a
        // half-painted mask; Draw looks at the real flag afterwards.
        const CancelFlag notCancelled{false};
        group->Draw(&inner, GraphicsParameters(), notCancelled);
    }

    // The luminosity is taken of the group composited over its backdrop (black by default).
    uint32_t backdropRgb = 0;
    if (backdrop != nullptr)
        backdropRgb = backdrop->ToRGB(params.renderingIntent);
    auto mask = std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatGray8);
    // A lock gives the row stride in bytes first and the pixel pointer second. If either pointer
    // is null, the lock that did succeed has to be released before returning.
    const Graphics::LockedBits source = rendered.LockBits(false);
    const Graphics::LockedBits target = mask->LockBits(true);
    if (source.second == nullptr || target.second == nullptr) {
        if (source.second != nullptr)
            rendered.UnlockBits();
        if (target.second != nullptr)
            mask->UnlockBits();
        return;
    }
    for (uint32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(source.second + y * source.first);
        uint8_t* out = target.second + y * target.first;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t pixel = in[x];
            const float alpha = static_cast<float>(Channel(pixel, 24)) / 255.0f;
            float value = alpha;
            if (luminosity) {
                // Colour channels count as not premultiplied, hence the factor alpha. A white
                // pixel with alpha 51 (0.2) over black gives 0.2 in each channel, and since the
                // three weights add up to 1 the luminosity is 0.2 as well.
                const auto over = [&](int shift) {
                    return alpha * static_cast<float>(Channel(pixel, shift)) / 255.0f +
                           (1.0f - alpha) * static_cast<float>(Channel(backdropRgb, shift)) /
                               255.0f;
                };
                value = 0.3f * over(16) + 0.59f * over(8) + 0.11f * over(0);
            }
            if (transfer != nullptr) {
                const std::vector<float> mapped = transfer->Evaluate({value});
                value = mapped.empty() ? value : mapped.front();
            }
            // A transfer function may leave the range 0 to 1, and 1.5 would become 382, which does
            // not fit a byte. The cast cuts the fraction off: 0.5 gives 127.5 and is stored as
            // 127.
            value = std::clamp(value, 0.0f, 1.0f);
            out[x] = static_cast<uint8_t>(255.0f * value);
        }
    }
    rendered.UnlockBits();
    mask->UnlockBits();
    maskImage = std::move(mask);
    // Recorded together with the image, since Draw rebuilds the box from these two and the image's
    // size. The box's bottom is its smallest y, the image's first row.
    maskLeft = box.left;
    maskTop = box.bottom;
}

void GroupSoftMask::Draw(DrawContext* context, GraphicsObject& element,
                         const GraphicsParameters& params, const std::atomic<bool>& cancel) {
    RenderMask(context, params);
    // A mask image also proves that context and its surface are not null, because RenderMask has
    // checked both; the lines below rely on that.
    if (maskImage == nullptr || cancel.load(std::memory_order_relaxed))
        return;
    Graphics::Surface& surface = *context->surface;
    const uint32_t width = maskImage->GetWidth();
    const uint32_t height = maskImage->GetHeight();
    const Math::Rectangle box(maskLeft, maskTop + static_cast<float>(height),
                              maskLeft + static_cast<float>(width), maskTop);

    auto drawn =
        std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface target(*drawn);
        target.Clear(0x00FFFFFFu);
        target.strokeAlpha = surface.strokeAlpha;
        target.fillAlpha = surface.fillAlpha;
        // The same box as for the mask but the element's own matrix, so that pixel (x, y) means
        // the same device pixel in both images.
        target.Transform() = Shifted(element.params.ctm * surface.GetTransform(), box);
        DrawContext inner = context->Inner(&target, Math::Rectangle(), context->useFormCache);
        element.DrawInternal(&inner, cancel);
    }

    const Graphics::LockedBits pixels = drawn->LockBits(true);
    const Graphics::LockedBits mask = maskImage->LockBits(false);
    if (pixels.second != nullptr && mask.second != nullptr) {
        for (uint32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels.second + y * pixels.first);
            const uint8_t* coverage = mask.second + y * mask.first;
            for (uint32_t x = 0; x < width; ++x) {
                // Only the top byte is replaced and the colour bits stay as they are: mask 0 makes
                // the pixel fully transparent, mask 255 leaves its alpha practically unchanged.
                const float alpha = static_cast<float>(row[x] >> 24) / 255.0f;
                const float masked = alpha * static_cast<float>(coverage[x]) / 255.0f;
                row[x] = (static_cast<uint32_t>(255.0f * masked) << 24) | (row[x] & 0xFFFFFFu);
            }
        }
    }
    if (pixels.second != nullptr)
        drawn->UnlockBits();
    if (mask.second != nullptr)
        maskImage->UnlockBits();

    // The element's alphas are in its pixels already; the blend mode still applies.
    SurfaceStateScope state(surface);
    // A fill alpha left at 0.5 would be applied a second time. The transform becomes a bare move
    // to the box's corner, as the pixels were already drawn in device scale.
    surface.fillAlpha = 1.0f;
    surface.Transform() =
        Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, box.left, box.bottom);
    surface.DrawImage(drawn);
}

}  // namespace Core
