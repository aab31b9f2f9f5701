/*
 * Makes gallery items from margin presets and draws each as a picture beside a bold name and two
 * lines of values. One number ties the parts together: the preset's command id is also the item
 * id, the text id of the caption and the number of the picture.
 */
#include "app/ribbon/bar/gallery_item_page_margin.h"

#include <locale>
#include <sstream>

#include <wx/dc.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/gallery_item_drawing.h"
#include "app/shell/ui_images/command_images.h"
#include "common/localization/localization.h"

namespace {

// The presets' text ids, in gallery order.
constexpr int32_t kPresets[] = {2607, 2608, 2609, 2610};

// A margin as a stream writes a float by default (0.79, 1.18, 0.5, 1), then the inch sign.
wxString Inches(float value) {
    std::ostringstream stream;
    // The classic locale keeps the decimal point a dot whatever the global locale is, and it must
    // be set before the value is written.
    stream.imbue(std::locale::classic());
    stream << value << '"';
    return wxString::FromUTF8(stream.str());
}

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

}  // namespace

GalleryItemPageMargin::GalleryItemPageMargin(const Core::MarginPreset& preset)
    : GalleryItem(Kind::PageMargin, static_cast<uint32_t>(preset.commandId),
                  Text(static_cast<uint32_t>(preset.commandId))),
      preset_(preset) {
    tooltip = caption;
}

wxString GalleryItemPageMargin::ValuesText() const {
    // The names bind by position, so they must follow the order of the margins' fields; the text
    // below shows them in another order, top and bottom before left and right.
    const auto& [left, top, right, bottom] = preset_.margins;
    // The tabs line up the two rows: with stops every 50 pixels and pieces narrower than that,
    // labels start at 0 and 100 and values at 50 and 150.
    return Text(203) + wxS(":\t") + Inches(top) + wxS("\t") + Text(204) + wxS(":\t") +
           Inches(bottom) + wxS("\n") + Text(205) + wxS(":\t") + Inches(left) + wxS("\t") +
           Text(206) + wxS(":\t") + Inches(right);
}

void GalleryItemPageMargin::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                                 const CommandImages* images) const {
    DrawBackground(dc, rectangle, state);
    // Text that is too long for the item is cut at its edge instead of running into a neighbour;
    // the clipping ends with this function.
    const wxDCClipper clip(dc, rectangle);
    if (images != nullptr) {
        // The picture of the preset, 40 by 50, in a column 60 wide at the left.
        const wxBitmap picture = images->Get(id, 40, 50);
        // GetBottom is the last row inside, hence the added 1. For y 100 and height 60 the picture
        // starts at (100 + 159 + 1 - 50) / 2 = 105.
        if (picture.IsOk())
            dc.DrawBitmap(picture, rectangle.x + 10,
                          (rectangle.GetTop() + rectangle.GetBottom() + 1 - 50) / 2, true);
    }
    const int left = rectangle.x + 60;
    const int width = rectangle.width - 60;
    // The values get what the integer division leaves, so no row is lost: a height of 64 splits
    // into 21 and 43.
    const int titleHeight = rectangle.height / 3;
    dc.SetFont(GalleryItemDrawing::UiFont(9, true));
    GalleryItemDrawing::DrawTabbedText(dc, caption, wxRect(left, rectangle.y, width, titleHeight),
                                       50, true);
    dc.SetFont(GalleryItemDrawing::UiFont(7, false));
    GalleryItemDrawing::DrawTabbedText(
        dc, ValuesText(),
        wxRect(left, rectangle.y + titleHeight, width, rectangle.height - titleHeight), 50, true);
}

void AddPageMarginItems(GalleryItems& items) {
    for (const int32_t id : kPresets)
        items.Add(std::make_unique<GalleryItemPageMargin>(Core::FindMarginPreset(id)));
}
