/*
 * Makes gallery items from paper codes and draws each as a bold name above a smaller size text.
 * Both strings are looked up once in the constructor, so Draw only lays them out.
 */
#include "app/ribbon/bar/gallery_item_page_size.h"

#include <wx/dc.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/gallery_item_drawing.h"
#include "engine/document/paper_sizes/paper_size.h"

namespace {

// The papers' codes, in gallery order.
constexpr int32_t kPapers[] = {0, 2, 6, 7, 8, 10, 42, 80, 81, 70, 71, 85, 86};

}  // namespace

GalleryItemPageSize::GalleryItemPageSize(int32_t code)
    : GalleryItem(Kind::PageSize, static_cast<uint32_t>(code),
                  ToWxString(Core::FindPaperById(code).name)),
      sizeText_(ToWxString(Core::GetPaperSizeText(code, Core::kPaperInches))) {
    tooltip = caption;
}

void GalleryItemPageSize::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                               const CommandImages*) const {
    DrawBackground(dc, rectangle, state);
    const wxDCClipper clip(dc, rectangle);
    const int top = rectangle.GetTop();
    // One past the last row, so that bottom - top is the full height.
    const int bottom = rectangle.GetBottom() + 1;
    // The upper half gets the odd pixel: a height of 41 splits into 21 for the name and 20 for the
    // size.
    const int middle = bottom - (bottom - top) / 2;
    dc.SetFont(GalleryItemDrawing::UiFont(9, true));
    GalleryItemDrawing::DrawTabbedText(
        dc, caption, wxRect(rectangle.x, top, rectangle.width, middle - top), 50, false);
    dc.SetFont(GalleryItemDrawing::UiFont(7, false));
    // Both texts start at the top of their band, so the size begins exactly at the middle line.
    GalleryItemDrawing::DrawTabbedText(
        dc, sizeText_, wxRect(rectangle.x, middle, rectangle.width, bottom - middle), 50, false);
}

void AddPageSizeItems(GalleryItems& items) {
    for (const int32_t code : kPapers)
        items.Add(std::make_unique<GalleryItemPageSize>(code));
}
