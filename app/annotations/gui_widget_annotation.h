#pragma once

#include <memory>
#include <utility>

#include "app/annotations/gui_annotation.h"

namespace Core {
class WidgetAnnotation;
}

// A form field's widget on screen, over the engine's widget. The page's picture draws the
// widgets still; the widget is not deleted through its on-screen object.
class GUIWidgetAnnotation : public GUIAnnotation {
public:
    explicit GUIWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget);
    ~GUIWidgetAnnotation() override;

    void SetPageView(std::shared_ptr<PageView> pageView) override {
        pageView_ = std::move(pageView);
    }
    void Draw(Graphics::Surface&) override {}
    bool Delete() override { return false; }
    void Activate() override {}

    const std::shared_ptr<Core::WidgetAnnotation>& GetWidget() const noexcept { return widget_; }

private:
    std::shared_ptr<Core::WidgetAnnotation> widget_;
};
