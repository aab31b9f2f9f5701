/*
 * Builds the one set of pens and brushes that the windows share. Get makes it on the first call
 * and returns the same object afterwards; the private constructor gives each pen and brush its
 * fixed colour and leaves the picture holders empty.
 */
#include "app/shell/ui_images/shared_drawing_objects.h"

#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_pen.h"

namespace {

// The colour is alpha, red, green, blue from the top byte down; every shared pen is 1 wide.
SharedDrawingObjects::Pen MakePen(uint32_t argb) {
    return std::make_shared<Graphics::CairoPen>(argb, 1.0f);
}

SharedDrawingObjects::Brush MakeBrush(uint32_t argb) {
    return std::make_shared<Graphics::CairoBrush>(argb);
}

}  // namespace

// A top byte below FF lets the page show through: 0x33 is 51 of 255, a fifth opaque.
SharedDrawingObjects::SharedDrawingObjects()
    : panelOutline(MakePen(0xFFDCEAFBu)),
      panelFill(MakeBrush(0xFFDCEAFBu)),
      cropOutline(MakePen(0x64FF0000u)),
      pageFrame(MakePen(0xFF888888u)),
      pagePaper(MakeBrush(0xFFFFFFFFu)),
      pageShadow(MakeBrush(0xFF797979u)),
      viewBackgroundBand(MakeBrush(0xFFCAE1FFu)),
      printPreviewOutline(MakePen(0x64000000u)),
      printPreviewGreen(MakeBrush(0x1500FF00u)),
      printPreviewRed(MakeBrush(0x15FF0000u)),
      areaToolOutline(MakePen(0xFFA00A0Au)),
      areaToolFill(MakeBrush(0x33A00A0Au)),
      recentBackground(MakeBrush(0xFFA4C3EBu)),
      recentTextPen(MakePen(0xFFFFFFFFu)),
      recentTextBrush(MakeBrush(0xFFFFFFFFu)),
      recentItemHighlight(MakeBrush(0x808080FFu)),
      headerFooterOutline(MakePen(0x7D00FF64u)) {}

SharedDrawingObjects& SharedDrawingObjects::Get() {
    static SharedDrawingObjects objects;
    return objects;
}
