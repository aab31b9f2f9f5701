/*
 * Fills the font face gallery from a font catalogue and draws its entries. FillFontFaceItems goes
 * through the catalogue twice, once under each label, so a family that has both a loaded font and
 * an installed file is listed in both sections. The mark found in the first pass selects the badge
 * that Draw lays over the picture; entries of the second pass have mark 0 and no badge. The font
 * items share the id 0, so they are told apart by caption or family.
 */
#include "app/ribbon/bar/gallery_item_font_face.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include "app/shell/ui_images/command_images.h"
#include "engine/fonts/font_resource.h"

// The base is initialised before the members, so the name is read before the family is moved away.
CGallery_Item_Font_Face::CGallery_Item_Font_Face(Core::FontFamilyHandle family, int32_t mark)
    : GalleryItem(Kind::FontFace, 0, wxString::FromUTF8(family.name)),
      family_(std::move(family)),
      mark_(mark) {}

uint32_t CGallery_Item_Font_Face::KindPicture() const {
    switch (family_.kind) {
        case Core::kFamilyKindType1:
            return kType1Picture;
        case Core::kFamilyKindTrueType:
            return kTrueTypePicture;
        case Core::kFamilyKindType3:
            return kType3Picture;
        default:
            return 0;
    }
}

void CGallery_Item_Font_Face::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                                   const CommandImages* images) const {
    // Only the pressed look is dropped, on a copy; the other state flags still shape the
    // background.
    State background = state;
    background.pressed = false;
    DrawBackground(dc, rectangle, background);
    dc.SetFont(wxFont(wxFontInfo(15).FaceName(caption)));
    if (images != nullptr) {
        // Pictures are drawn at their own height, 24 and 10 pixels wide.
        if (const uint32_t kind = KindPicture(); kind != 0) {
            if (const wxBitmap picture = images->Get(kind, 24, 24); picture.IsOk())
                dc.DrawBitmap(picture, rectangle.x, rectangle.y, true);
        }
        // A mark other than 1 or 2 shows no badge. The badge is drawn after the kind's picture so
        // that it lies on top of it.
        const uint32_t badge = mark_ == 1 ? kInstalledBadge : mark_ == 2 ? kStandardBadge : 0;
        if (badge != 0) {
            if (const wxBitmap overlay = images->Get(badge, 10, 10); overlay.IsOk())
                dc.DrawBitmap(overlay, rectangle.x + 1, rectangle.y + 13, true);
        }
    }
    // The text starts 2 pixels after the 24 pixel picture column; the lower bound of 0 keeps a
    // narrow item from getting a negative width.
    const wxRect text(rectangle.x + 26, rectangle.y, std::max(0, rectangle.width - 26),
                      rectangle.height);
    dc.SetTextForeground(wxSystemSettings::GetColour(state.enabled ? wxSYS_COLOUR_WINDOWTEXT
                                                                   : wxSYS_COLOUR_GRAYTEXT));
    const wxString shown = wxControl::Ellipsize(caption, dc, wxELLIPSIZE_END, text.width);
    dc.DrawLabel(shown, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void FillFontFaceItems(const Core::FontFamilyTable& catalogue, GalleryItems& items) {
    items.Clear();
    items.AddLabel(wxS("Document Fonts"));
    for (const auto& [family, styles] : catalogue) {
        bool used = false;
        int32_t mark = 0;
        // The loop has no break, so the last style with a font sets the mark: sources 2 then 0
        // leave 0.
        for (const std::shared_ptr<Core::FontHandle>& style : styles) {
            if (style && style->font) {
                used = true;
                mark = style->font->GetProgramSource();
            }
        }
        if (used)
            items.Add(std::make_unique<CGallery_Item_Font_Face>(family, mark));
    }
    items.AddLabel(wxS("System Fonts"));
    for (const auto& [family, styles] : catalogue) {
        for (const std::shared_ptr<Core::FontHandle>& style : styles) {
            if (style && !style->path.empty()) {
                items.Add(std::make_unique<CGallery_Item_Font_Face>(family, 0));
                // One installed style is enough; going on would list the family once per style.
                break;
            }
        }
    }
}
