/*
 * Turns the page's place, zoom and unit mode into ticks, numbers and a dimension line, and
 * converts between scale values and view coordinates. The setters store values and mark what
 * changed; Render does the work later, either drawing the dimension line straight onto the target
 * or copying a cached image that it first rebuilds when marked. GetTickSpacing is virtual and
 * feeds the drawing and the conversions alike, so an override changes both together. Ticks are
 * placed relative to the ruler's start, the dimension line in view coordinates.
 */
#include "engine/render/rulers/ruler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/base/geometry/math_helpers.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// Up to six significant digits without trailing zeros, whatever the locale.
std::u16string FormatGeneral(double value) {
    // Six digits with sign, point and exponent fit well within 32 characters: 1234.5678 gives
    // 1234.57, 1234567 gives 1.23457e+06.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::u16string(buffer, end) : std::u16string();
}

std::u16string FormatInteger(int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Ticks this far outside the ruler are not drawn: no number reaches in from further away.
constexpr double kTickMargin = 64.0;

}  // namespace

Ruler::~Ruler() = default;

void Ruler::GetTickSpacing(float& pixelStep, int32_t& unitStep) const {
    // The arguments stay untouched in other modes, so the callers here set both to 0 first.
    if (params_.unitMode != kPixelUnits)
        return;
    // At zoom 300, 5000 / 300 rounds to 17 and the integer division cuts that to 15 units, 45
    // pixels a tick. At zoom 2000 it leaves 0, so 2 units and 40 pixels. The unit step is thus
    // nonzero even at zoom 0.
    const float zoom = params_.zoom;
    // About 50 pixels a tick, in whole multiples of 5 units; 2 units when that is none.
    const int32_t units = zoom > 0.0f ? Math::RoundToInt32(5000.0f / zoom) / 5 * 5 : 0;
    unitStep = units != 0 ? units : 2;
    pixelStep = static_cast<float>(unitStep) * zoom / 100.0f;
}

void Ruler::SetParams(const Params& params) {
    // A change stays marked until the image is rebuilt, however often the same values come.
    dirty_ = dirty_ || params != params_;
    sizeChanged_ = sizeChanged_ || params.length != params_.length;
    // Stored last, since both comparisons need the old values.
    params_ = params;
}

void Ruler::SetStyle(int32_t style) {
    dirty_ = dirty_ || style != style_;
    style_ = style;
}

int32_t Ruler::ToScreen(float value) const {
    float pixelStep = 0.0f;
    int32_t unitStep = 0;
    GetTickSpacing(pixelStep, unitStep);
    const double perUnit = static_cast<double>(pixelStep) / unitStep;
    switch (params_.unitMode) {
        case kPixelUnits:
            // At zoom 200 a step of 25 units covers 50 pixels, so value 30 with the origin at 100
            // lands on 160.
            return Math::SaturateToInt32(std::round(params_.origin + value * perUnit));
        case kInchUnits:
            // With the spacing of GetInchTickSpacing the unit step is the rounded pixel step, so
            // perUnit is close to 1 and the zoom must come in as its own factor.
            return Math::SaturateToInt32(
                std::round(params_.origin + value * perUnit * params_.zoom * 0.01));
        default:
            return 0;
    }
}

float Ruler::FromScreen(int32_t coordinate) const {
    float pixelStep = 0.0f;
    int32_t unitStep = 0;
    GetTickSpacing(pixelStep, unitStep);
    // A step of 0 means zoom 0 or a mode without spacing, and the divisions below need a nonzero
    // one.
    if (pixelStep == 0.0f)
        return 0.0f;
    const double offset = static_cast<double>(coordinate) - params_.origin;
    switch (params_.unitMode) {
        case kPixelUnits:
            return static_cast<float>(offset * unitStep / pixelStep);
        case kInchUnits:
            return static_cast<float>(offset * unitStep / (pixelStep * params_.zoom * 0.01));
        default:
            return 0.0f;
    }
}

std::u16string Ruler::FormatLabel(int32_t index, int32_t unitStep) const {
    switch (params_.unitMode) {
        case kPixelUnits:
            // Widened before multiplying, since a far tick's value can exceed 32 bits.
            return FormatInteger(static_cast<int64_t>(index) * unitStep);
        case kInchUnits:
            return FormatInteger(index);
        default:
            return {};
    }
}

float Ruler::BandLength() const {
    return std::fabs(params_.bandEnd - params_.bandStart);
}

void Ruler::GetTickRange(float pixelStep, int32_t& first, int32_t& last) const {
    const double step = pixelStep;
    // With the origin on the band's near edge first is 1, so that edge gets no tick, while one
    // falling on the far edge counts: 500 pixels at a step of 50 give ticks 1 to 10.
    first = Math::SaturateToInt32(std::trunc((params_.bandStart - params_.origin) / step) + 1.0);
    last = Math::SaturateToInt32(std::trunc((params_.bandEnd - params_.origin) / step));
    // Only the ticks the ruler shows, however far the page reaches at a high zoom.
    const double base = TickPosition(0, pixelStep);
    // With tick 0 at -10000 and a step of 50, first becomes 199, at -50; for a ruler 800 long last
    // is at most 217, at 850. If last ends up below first, nothing is drawn.
    first = std::max(first, Math::SaturateToInt32(std::ceil((-kTickMargin - base) / step)));
    last = std::min(
        last, Math::SaturateToInt32(std::floor((params_.length + kTickMargin - base) / step)));
}

// With page and origin at view coordinate 123 the band offset is 100, so tick 2 at a step of 50
// stands at 200 here, 223 in the view.
float Ruler::TickPosition(int32_t index, float pixelStep) const {
    // Tick i stands where the value of i steps is (ToScreen), moved into the ruler's own
    // coordinates by the band offset.
    return static_cast<float>(params_.bandOffset) + (params_.origin - params_.bandStart) +
           static_cast<float>(index) * pixelStep;
}

std::u16string Ruler::DimensionText() const {
    double value = 0.0;
    if (params_.unitMode == kPixelUnits)
        value = BandLength();
    else if (params_.unitMode == kInchUnits)
        value = std::round(std::fabs(params_.scaleEnd - params_.origin) * 100.0) / 100.0;
    return FormatGeneral(value);
}

void Ruler::GetInchTickSpacing(bool vertical, float& pixelStep, int32_t& unitStep) const {
    float resolution = 96.0f;
    if (image_ != nullptr) {
        const Math::Size dpi = image_->GetResolution();
        resolution = vertical ? dpi.height : dpi.width;
    }
    pixelStep = params_.zoom * resolution * 0.01f;
    unitStep = Math::RoundToInt32(pixelStep);
}

void Ruler::DrawTicks(Graphics::Surface& image, bool vertical) {
    image.SetFont(fontName_, kFontSize);
    float pixelStep = 0.0f;
    int32_t unitStep = 0;
    // The negated test after this call also stops at a NaN, and it keeps a step of 0 out of the
    // divisions in GetTickRange.
    GetTickSpacing(pixelStep, unitStep);
    // Ticks less than a pixel apart would only fill the band.
    if (!(pixelStep >= 1.0f))
        return;
    int32_t first = 0;
    int32_t last = 0;
    GetTickRange(pixelStep, first, last);
    // Points along the ruler at a distance across it.
    const auto at = [vertical](float along, float across) {
        return vertical ? Math::Point(across, along) : Math::Point(along, across);
    };
    image.SaveState();
    // Counted in 64 bits because last can be the largest int32_t, which a 32-bit counter could not
    // step past to end the loop.
    for (int64_t tick = first; tick <= last; ++tick) {
        const auto index = static_cast<int32_t>(tick);
        const float position = TickPosition(index, pixelStep);
        const std::u16string label = FormatLabel(index, unitStep);
        const Math::Size measured = image.MeasureText(label);
        // Centred on the tick: upright below the band's top, or turned to read upwards.
        Math::Matrix placed;
        if (vertical) {
            placed.Rotate(-90.0f, false);
            // Turned text runs upwards from its start, so it begins half its width below the tick:
            // 20 wide at 200, it goes from 210 to 190.
            placed.Translate(kBandTop, position + measured.width / 2.0f, false);
        } else {
            placed.Translate(position - measured.width / 2.0f + 1.0f, kBandTop + 1.0f, false);
        }
        image.Transform() = placed;
        image.DrawText(label);
        image.Transform().Reset();
        image.DrawLine(at(position, kBandTop), at(position, kBandTop + 2.0f));
        image.DrawLine(at(position, 16.0f), at(position, kBandBottom));
    }
    image.RestoreState();
}

void Ruler::DrawDimensionLine(Graphics::Surface& target, bool vertical) {
    const float across = (kBandTop + kBandBottom) / 2.0f;
    const auto at = [vertical, across](float along) {
        return vertical ? Math::Point(across, along) : Math::Point(along, across);
    };
    const float length = BandLength();
    const std::u16string text = DimensionText();
    const Math::Size measured = target.MeasureText(text);
    // A band from 100 to 300 with text 40 wide leaves a gap from 180 to 220; the arrows run
    // outwards from 179 and 219.
    const float gapStart = params_.bandStart + (length - measured.width) / 2.0f;
    const float gapEnd = params_.bandStart + (length + measured.width) / 2.0f;
    target.SaveState();
    DrawArrow(target, at(gapStart - 1.0f), at(params_.bandStart), kArrowSize);
    DrawArrow(target, at(gapEnd - 1.0f), at(params_.bandEnd), kArrowSize);
    Math::Matrix placed;
    if (vertical) {
        placed.Rotate(-90.0f, false);
        placed.Translate(across - measured.height / 2.0f, gapEnd, false);
    } else {
        placed.Translate(gapStart, across - measured.height / 2.0f, false);
    }
    // Combined with the target's own transform, which assigning the text's placement alone would
    // discard.
    placed.Multiply(target.GetTransform());
    target.Transform() = placed;
    target.DrawText(text);
    target.RestoreState();
}

void Ruler::DrawScale(Graphics::Surface& image) {
    image.SetBrush(image.CreateBrush(kWhite));
    image.PaintRectangle(GetPageBand());
    image.SetPen(image.CreatePen(colour_, 1.0f));
    image.SetBrush(image.CreateBrush(kBlack));
}

void Ruler::DrawDimension(Graphics::Surface& target) {
    target.SetPen(target.CreatePen(kBlack, 1.0f));
    target.SetBrush(target.CreateBrush(kBlack));
    target.SetFont(fontName_, kFontSize);
}

void Ruler::Render(Graphics::Surface& target, Graphics::Surface& reference,
                   const Math::Matrix& placement) {
    // The cache is not touched here, so dirty_ stays set and the image catches up once the scale
    // style returns.
    if (style_ == kDimensionStyle) {
        target.SaveState();
        DrawDimension(target);
        target.RestoreState();
        return;
    }
    if (image_ == nullptr || dirty_)
        RebuildImage(reference);
    if (image_ != nullptr)
        image_->CopyTo(target, GetSize(), placement, Math::Matrix());
}

void Ruler::RebuildImage(Graphics::Surface& reference) {
    dirty_ = false;
    // Without an image the next nonzero length creates one at its full size, whatever sizeChanged_
    // says.
    if (params_.length == 0) {
        image_.reset();
        return;
    }
    if (sizeChanged_ || image_ == nullptr) {
        if (image_ == nullptr)
            image_ = reference.CreateCompatibleSurface(GetSize());
        else
            image_->Resize(GetSize(), &reference);
        sizeChanged_ = false;
    }
    if (image_ == nullptr)
        return;
    // Every pixel set anew, so that a transparent colour leaves nothing of the last drawing.
    image_->Transform().Reset();
    image_->Clear(colour_);
    if (style_ == kScaleStyle)
        DrawScale(*image_);
}

void Ruler::DrawArrow(Graphics::Surface& target, const Math::Point& from, const Math::Point& to,
                      float size) {
    target.SaveState();
    target.SetAntialiasing(true);
    target.DrawLine(from, to);
    const float dx = from.x - to.x;
    const float dy = from.y - to.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float scale = length > 0.0f ? size / 2.0f / length : 0.0f;
    const Math::Point d(dx * scale, dy * scale);
    // d points back from the tip by half the size, n is d turned by 90 degrees. For size 8 and a
    // line coming from the right, d is (4, 0) and n (0, 4): the bar is 8 long, the barbs end 16
    // back and 4 to each side.
    const Math::Point n(-d.y, d.x);
    target.DrawLine(Math::Point(to.x + n.x, to.y + n.y), Math::Point(to.x - n.x, to.y - n.y));
    target.DrawLine(to, Math::Point(to.x + n.x + 4.0f * d.x, to.y + n.y + 4.0f * d.y));
    target.DrawLine(to, Math::Point(to.x - n.x + 4.0f * d.x, to.y - n.y + 4.0f * d.y));
    target.RestoreState();
}

}  // namespace Core
