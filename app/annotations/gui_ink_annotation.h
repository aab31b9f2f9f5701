#pragma once

#include <boost/signals2/signal.hpp>
#include <memory>
#include <string>

#include "app/annotations/gui_markup_annotation.h"

namespace Core {
class InkAnnotation;
class MarkupAnnotation;
}  // namespace Core

// A pencil drawing on the page. Its colour, opacity and line width also become the settings of
// the view's pencil for the next strokes.
class GUIInkAnnotation : public GUIMarkupAnnotation {
public:
    static constexpr int32_t kMaxLineWidth = 10;

    GUIInkAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation, Core::Page* page,
                     std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUIInkAnnotation() override;

    // The markup rows with Type "Ink" and, under Appearance, Line Width.
    std::shared_ptr<Properties> GetProperties() override;
    void Draw(Graphics::Surface& surface) override;
    void SetColor(uint32_t color) override;
    void SetOpacity(int32_t percent) override;

    std::shared_ptr<Core::InkAnnotation> GetInkAnnotation() const;
    // Truncated toward zero.
    int32_t GetLineWidth() const;
    // At most 10, no lower limit.
    void SetLineWidth(int32_t width);
    void RebuildAppearance();
    std::u16string GetTypeText() const;

    boost::signals2::signal<void()> lineWidthChanged;
};
