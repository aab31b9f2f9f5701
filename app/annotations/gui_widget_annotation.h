#pragma once

#include <memory>
#include <utility>

#include "app/annotations/gui_annotation.h"

namespace Core {
class WidgetAnnotation;
}

// A form field's widget on screen, over the engine's widget.
class GUIWidgetAnnotation : public GUIAnnotation {
public:
    explicit GUIWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget)
        : widget_(std::move(widget)) {}

    const std::shared_ptr<Core::WidgetAnnotation>& GetWidget() const noexcept { return widget_; }

private:
    std::shared_ptr<Core::WidgetAnnotation> widget_;
};
