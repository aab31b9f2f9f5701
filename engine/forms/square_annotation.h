#pragma once

#include <memory>

#include "engine/forms/markup_annotation.h"

namespace Core {

class BorderEffect;
class BorderStyle;

// The rectangle 0 0 100 100 that a shape made by a click instead of a drag starts from.
Math::Rectangle GetDefaultShapeRect();

// Squares and circles (/Subtype /Square, /Circle): a rectangle or the ellipse inscribed in the
// annotation rectangle, stroked with the annotation colour and filled with the interior colour
// when there is one. The border effect and the rectangle differences are kept and written back.
class SquareAnnotation : public MarkupAnnotation {
public:
    // An empty square, for loading.
    explicit SquareAnnotation(Repository* repository);
    // A new red square of the drawing tools, subject "Rectangle", default border style and
    // effect.
    static std::shared_ptr<SquareAnnotation> CreateNew(Repository* repository);
    // Makes it a circle; the appearance is not rebuilt.
    void MakeCircle();

    // The markup entries; false unless Subtype is /Square or /Circle; BS (or a style from
    // /Border), IC, BE and RD.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The markup protocol with Subtype, BS, IC, BE and RD.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* inReplyTo) override;
    void SetRect(const Math::Rectangle& rect) override;
    void SetColor(int32_t color) override;
    void ClearColor() override;
    // The shape as a form over Rect, painted at full alpha: the markup base applies the opacity
    // when it draws.
    void UpdateAppearance() override;

    const std::shared_ptr<BorderStyle>& GetBorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(std::shared_ptr<BorderStyle> style);
    const std::shared_ptr<Color>& GetInteriorColor() const noexcept { return interiorColor_; }
    void SetInteriorColor(std::shared_ptr<Color> color);
    const std::shared_ptr<BorderEffect>& GetBorderEffect() const noexcept { return borderEffect_; }
    void SetBorderEffect(std::shared_ptr<BorderEffect> effect) {
        borderEffect_ = std::move(effect);
    }
    const std::shared_ptr<Math::Rectangle>& GetRectDifferences() const noexcept {
        return rectDifferences_;
    }
    // A style from the /Border record when there is no style, else a default one.
    void SetBorderStyleFromBorder();

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;

private:
    std::shared_ptr<BorderStyle> borderStyle_;
    std::shared_ptr<Color> interiorColor_;
    std::shared_ptr<BorderEffect> borderEffect_;
    std::shared_ptr<Math::Rectangle> rectDifferences_;
};

}  // namespace Core
