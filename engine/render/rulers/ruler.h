#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"

namespace Graphics {
class Surface;
}

namespace Core {

// A 23-pixel strip along an edge of a document view: a white band for the page with ticks and
// numbers every unit step (the scale style, drawn once into an image of the ruler's own and
// copied on every render), or a dimension line with arrows across the page band and the
// measured size (the dimension style, drawn straight onto the target). It also converts
// between scale values and view coordinates. Coordinates are view pixels, y growing down.
class Ruler {
public:
    // What the owner sets together before each drawing.
    struct Params {
        // The long side in pixels; 0: nothing to draw.
        uint32_t length = 0;
        // View coordinates of the scale's zero and of the scale's far edge.
        float origin = 0.0f;
        float scaleEnd = 0.0f;
        // View coordinates of the page's two edges along the axis.
        float bandStart = 0.0f;
        float bandEnd = 0.0f;
        // Where the page band begins inside the ruler: band start less 23, rounded.
        int32_t bandOffset = 0;
        // In percent.
        float zoom = 100.0f;
        // 0: units of one pixel at 100 %; 1: inches.
        int32_t unitMode = 0;

        bool operator==(const Params&) const = default;
    };

    enum Style : int32_t { kScaleStyle = 0, kDimensionStyle = 1 };
    enum UnitMode : int32_t { kPixelUnits = 0, kInchUnits = 1 };

    static constexpr int32_t kThickness = 23;
    static constexpr float kBandTop = 4.0f;
    static constexpr float kBandBottom = 19.0f;
    static constexpr float kFontSize = 10.0f;
    static constexpr float kArrowSize = 8.0f;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kBlack = 0xFF000000u;

    Ruler() = default;
    virtual ~Ruler();
    Ruler(const Ruler&) = delete;
    Ruler& operator=(const Ruler&) = delete;

    // The pixels between two ticks and the units they stand for. Pixel units here; the kinds
    // add inches. Other modes leave both as they are.
    virtual void GetTickSpacing(float& pixelStep, int32_t& unitStep) const;
    virtual Math::Size GetSize() const = 0;
    // On the ruler's image: the white page band, then the kinds' ticks and numbers.
    virtual void DrawScale(Graphics::Surface& image);
    // On the target: black pen, brush and the font, then the kinds' dimension line.
    virtual void DrawDimension(Graphics::Surface& target);
    // In ruler coordinates.
    virtual Math::Rectangle GetPageBand() const = 0;
    virtual Math::Size GetPageBandSize() const = 0;

    // Marks the image to be drawn again when a value changed, and to be resized when the
    // length did.
    void SetParams(const Params& params);
    const Params& GetParams() const noexcept { return params_; }
    void SetStyle(int32_t style);
    int32_t GetStyle() const noexcept { return style_; }
    // Both take effect at the next rebuild of the image.
    void SetColour(uint32_t argb) noexcept { colour_ = argb; }
    uint32_t GetColour() const noexcept { return colour_; }
    void SetFontName(const std::u16string& fontName) { fontName_ = fontName; }
    const std::u16string& GetFontName() const noexcept { return fontName_; }
    bool IsDirty() const noexcept { return dirty_; }
    // The cached scale image; null before the first render or at length 0.
    Graphics::Surface* GetImage() const noexcept { return image_.get(); }

    // A scale value to a view coordinate, rounded; 0 in other unit modes.
    int32_t ToScreen(float value) const;
    // A view coordinate to a scale value; 0 in other unit modes.
    float FromScreen(int32_t coordinate) const;
    // The number written at a tick: index times unit step in pixel units, the index in inches.
    std::u16string FormatLabel(int32_t index, int32_t unitStep) const;
    // Dimension style: drawn on the target under its own state. Scale style: the image,
    // rebuilt with the reference surface when needed, copied to the target with the placement.
    void Render(Graphics::Surface& target, Graphics::Surface& reference,
                const Math::Matrix& placement);
    // A line from `from` to `to` ending in a bar across it and two barbs back along it.
    static void DrawArrow(Graphics::Surface& target, const Math::Point& from, const Math::Point& to,
                          float size);

protected:
    float BandLength() const;
    // The first and last tick index over the page band, and the ruler coordinate of a tick.
    void GetTickRange(float pixelStep, int32_t& first, int32_t& last) const;
    float TickPosition(int32_t index, float pixelStep) const;
    // The measured value of the dimension style as text.
    std::u16string DimensionText() const;
    // The inch step at the image's resolution along the axis (96 without an image).
    void GetInchTickSpacing(bool vertical, float& pixelStep, int32_t& unitStep) const;
    // The ticks and numbers of the scale, the numbers upright or turned by -90 degrees along a
    // vertical axis.
    void DrawTicks(Graphics::Surface& image, bool vertical);
    // The dimension line across the page band along the axis with the value in its middle.
    void DrawDimensionLine(Graphics::Surface& target, bool vertical);

    Params params_;
    bool dirty_ = false;
    bool sizeChanged_ = false;
    uint32_t colour_ = 0;
    std::u16string fontName_;
    int32_t style_ = kScaleStyle;
    std::unique_ptr<Graphics::Surface> image_;

private:
    void RebuildImage(Graphics::Surface& reference);
};

}  // namespace Core
