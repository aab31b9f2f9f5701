#include "app/annotations/gui_widget_annotation.h"

#include "forms/widget_annotation.h"

GUIWidgetAnnotation::GUIWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget)
    : GUIAnnotation(widget), widget_(std::move(widget)) {}

GUIWidgetAnnotation::~GUIWidgetAnnotation() = default;
