#pragma once

#include <cstdint>
#include <memory>

#include "app/annotations/gui_widget_annotation.h"

namespace Core {
class FormField;
}

// The widget of a text field.
class GUITextWidgetAnnotation : public GUIWidgetAnnotation {
public:
    // The field flag that hides the typed text (bit 14).
    static constexpr int32_t kPasswordFlag = 1 << 13;

    using GUIWidgetAnnotation::GUIWidgetAnnotation;

    // Whether the widget's field is a password field; false for a widget without a field.
    bool IsPassword() const;
    // The same rule on a field; false for none.
    static bool IsPasswordField(const Core::FormField* field);
};
