#pragma once

#include <boost/signals2/signal.hpp>
#include <memory>
#include <string>

#include "app/annotations/gui_markup_annotation.h"

namespace Core {
class BorderStyle;
class MarkupAnnotation;
class SquareAnnotation;
}  // namespace Core

// A square or circle on the page, with its fill, interior colour, border style and width. A
// circle's callout starts on one of the four points where the ellipse touches its rectangle.
class GUISquareAnnotation : public GUIMarkupAnnotation {
public:
    static constexpr int32_t kMaxBorderWidth = 10;

    GUISquareAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation, Core::Page* page,
                        std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUISquareAnnotation() override;

    std::shared_ptr<Properties> GetProperties() override;
    void Draw(Graphics::Surface& surface) override;
    POINT GetCalloutAnchor(const POINT& a1, const POINT& a2, const POINT& q1,
                           const POINT& q2) const override;

    std::shared_ptr<Core::SquareAnnotation> GetSquareAnnotation() const;
    // "Square" or "Circle" in every language.
    std::u16string GetTypeName() const;
    bool IsFillInterior() const noexcept { return fillInterior_; }
    // On fills with pure blue; off drops the interior colour.
    void SetFillInterior(bool fill);
    // A Windows colour value; 0 without an interior colour.
    uint32_t GetInteriorColor() const;
    void SetInteriorColor(uint32_t color);
    std::shared_ptr<Core::BorderStyle> GetBorderStyle() const;
    // An existing border keeps its width and takes the style and dashes.
    void SetBorderStyle(std::shared_ptr<Core::BorderStyle> style);
    // 1 without a border style.
    int32_t GetBorderWidth() const;
    // At most 10; a shape without a border style first gets the default one.
    void SetBorderWidth(int32_t width);
    bool IsInteriorColorPropertyHidden() const { return !fillInterior_; }

    boost::signals2::signal<void()> borderStyleChanged;
    boost::signals2::signal<void()> borderWidthChanged;
    boost::signals2::signal<void()> interiorColorChanged;
    boost::signals2::signal<void()> fillInteriorChanged;

private:
    bool fillInterior_ = false;
};
