#include "app/annotations/gui_text_widget_annotation.h"

#include "forms/form_field.h"
#include "forms/widget_annotation.h"

bool GUITextWidgetAnnotation::IsPasswordField(const Core::FormField* field) {
    return field != nullptr && (field->GetFlags() & kPasswordFlag) != 0;
}

bool GUITextWidgetAnnotation::IsPassword() const {
    const std::shared_ptr<Core::WidgetAnnotation>& widget = GetWidget();
    return widget != nullptr && IsPasswordField(widget->GetFormField().get());
}
