#pragma once

#include <memory>

#include "app/shell/ui_images/smart_bitmap.h"

namespace Graphics {
class CairoBrush;
class CairoPen;
}  // namespace Graphics

// The pens, brushes and picture holders that the windows of the program paint with, made once
// and shared for the life of the process. Pens and brushes never change; the picture holders
// start empty and their users fill them.
struct SharedDrawingObjects {
    using Pen = std::shared_ptr<Graphics::CairoPen>;
    using Brush = std::shared_ptr<Graphics::CairoBrush>;

    // The light-blue panels of the batch, action, wizard and combine dialogs.
    Pen panelOutline;
    Brush panelFill;
    // The crop rectangle.
    Pen cropOutline;
    // The document view: the frame round each page, its paper, its shadow and the band of the
    // view's background.
    Pen pageFrame;
    Brush pagePaper;
    Brush pageShadow;
    Brush viewBackgroundBand;
    // The print previews.
    Pen printPreviewOutline;
    Brush printPreviewGreen;
    Brush printPreviewRed;
    // The area tool's rectangle.
    Pen areaToolOutline;
    Brush areaToolFill;
    // The recent documents pane.
    Brush recentBackground;
    Pen recentTextPen;
    Brush recentTextBrush;
    Brush recentItemHighlight;
    // The header and footer frames.
    Pen headerFooterOutline;

    // The search pane's pictures: its information item, documents and results.
    SmartBitmap searchInformationBitmap;
    SmartBitmap documentItemBitmap;
    SmartBitmap searchResultBitmap;

    static SharedDrawingObjects& Get();

private:
    SharedDrawingObjects();
};
