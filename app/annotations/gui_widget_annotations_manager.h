#pragma once

#include "app/annotations/gui_annotations_manager.h"

// Form fields' widgets.
class GUIWidgetAnnotationsManager : public GUIAnnotationsManager {
public:
    void LoadAnnotations(PageManager&, BaseDocumentView&) override {}
    int32_t OnLButtonDown(const Math::Point&, int32_t) override { return -1; }
    int32_t OnLButtonUp(const Math::Point&, int32_t) override { return -1; }
    int32_t OnMouseMove(const Math::Point&, int32_t, bool) override { return -1; }
};
