/*
 * Puts the toolkit's ribbon drawing into the user's font and colour scheme and works out the
 * geometry of command edit boxes. SetFaceName and SetStyle write into the art provider's own fonts
 * and colours, which later drawing reads, so a change shows at the next paint. MeasureEdit and
 * LayoutEdit are static and touch no theme state: the first gives the box size and the label
 * width, the second splits a rectangle whose label width and suffix width are known.
 */
#include "app/ribbon/bar/ribbon_theme.h"

#include <algorithm>

#include <wx/fontutil.h>
#include <wx/settings.h>

namespace {

// SetFaceName changes these fonts; a font id that is not listed keeps its face.
constexpr int kFonts[] = {wxRIBBON_ART_TAB_LABEL_FONT, wxRIBBON_ART_BUTTON_BAR_LABEL_FONT,
                          wxRIBBON_ART_PANEL_LABEL_FONT};

}  // namespace

RibbonTheme::RibbonTheme() : wxRibbonMSWArtProvider(true) {
    // Labels of disabled commands in the desktop theme's insensitive colour.
    SetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_DISABLED_COLOUR,
              wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
}

wxFont RibbonTheme::FontWithFace(const wxFont& font, const wxString& face) {
    // An invalid font has no native description to copy, so the desktop's GUI font stands in for
    // it.
    const wxFont base = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The native description takes any face; the toolkit's own setter refuses one it cannot
    // list, which would leave no font at all.
    wxNativeFontInfo info = *base.GetNativeFontInfo();
    // The same cut as in SetFaceName, repeated because callers can reach this static method
    // directly.
    info.SetFaceName(face.Left(31));
    wxFont changed(info);
    return changed.IsOk() ? changed : base;
}

void RibbonTheme::SetFaceName(const wxString& face) {
    face_ = face.Left(31);
    for (int id : kFonts)
        SetFont(id, FontWithFace(GetFont(id), face_));
}

void RibbonTheme::SetStyle(uint32_t style) {
    // Before the first 2541 or 2542 nothing is saved, and any other style leaves the colours as
    // they are.
    if (style != 2541 && style != 2542) {
        if (schemeSaved_)
            SetColourScheme(primary_, secondary_, tertiary_);
        return;
    }
    // Saved once: going from 2541 to 2542 would otherwise store orange as the scheme to return to.
    if (!schemeSaved_) {
        GetColourScheme(&primary_, &secondary_, &tertiary_);
        schemeSaved_ = true;
    }
    if (style == 2541)
        SetColourScheme(wxColour(246, 178, 92), wxColour(255, 214, 140), wxColour(96, 56, 16));
    else
        SetColourScheme(wxColour(76, 76, 80), wxColour(150, 150, 156), wxColour(255, 255, 255));
}

wxColour RibbonTheme::GetPrimaryColour() const {
    wxColour primary;
    GetColourScheme(&primary, nullptr, nullptr);
    return primary;
}

void RibbonTheme::DrawButtonBarButton(wxDC& dc, wxWindow* window, const wxRect& rect,
                                      wxRibbonButtonKind kind, long state, const wxString& label,
                                      const wxBitmap& large, const wxBitmap& small) {
    if ((state & wxRIBBON_BUTTONBAR_BUTTON_DISABLED) == 0) {
        wxRibbonMSWArtProvider::DrawButtonBarButton(dc, window, rect, kind, state, label, large,
                                                    small);
        return;
    }
    // The base class draws with the swapped colour; without putting it back, enabled buttons drawn
    // later would be grey too.
    const wxColour live = m_button_bar_label_colour;
    m_button_bar_label_colour = m_button_bar_label_disabled_colour;
    wxRibbonMSWArtProvider::DrawButtonBarButton(dc, window, rect, kind, state, label, large, small);
    m_button_bar_label_colour = live;
}

wxFont RibbonTheme::GetRegularFont() const {
    wxFont font = GetFont(wxRIBBON_ART_BUTTON_BAR_LABEL_FONT);
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

RibbonTheme::EditBox RibbonTheme::MeasureEdit(const EditMetrics& m) {
    EditBox box;
    int height = m.editHeight > 0 ? m.editHeight : m.blankHeight + 7;
    // A caption counts only without a theme height: blanks of 13 and 15 give max(20, 22) = 22.
    if (m.editHeight <= 0 && m.showCaption)
        height = std::max(height, m.captionBlankHeight + 7);
    if (!m.inPopup && m.imageHeight > height)
        height = m.imageHeight;
    // A popup reserves the image column even without an image, so captions line up: 24 + 2 + 30 +
    // 5 = 61.
    if (m.inPopup) {
        box.labelWidth = m.imageColumnWidth + m.gap + m.captionWidth + 5;
    } else {
        if (m.imageWidth > 0)
            box.labelWidth += m.imageWidth + 4;
        if (m.showCaption)
            box.labelWidth += m.captionWidth + 5;
    }
    const int width = m.width + (m.inPopup ? m.imageColumnWidth : 0) + m.suffixWidth + 6;
    box.size = wxSize(width, height);
    return box;
}

RibbonTheme::EditParts RibbonTheme::LayoutEdit(const wxRect& rect, int labelWidth,
                                               int suffixWidth) {
    EditParts parts;
    const int left = rect.x + labelWidth;
    const int right = rect.x + rect.width;  // One past the last column.
    // For x 10, width 100, label 20 and suffix 30 the field runs from 30 up to 77, and the suffix
    // starts at 80.
    const int fieldRight = suffixWidth > 0 ? right - suffixWidth - 3 : right;
    parts.field = wxRect(left, rect.y, std::max(0, fieldRight - left), rect.height);
    if (suffixWidth > 0) {
        parts.suffix =
            wxRect(right - suffixWidth, rect.y + 2, suffixWidth, std::max(0, rect.height - 4));
        // Same example: 110 - 30 - 9 - 33 = 38 columns, ending 6 before the field does. The clamps
        // keep a narrow box from getting negative sizes.
        parts.editor =
            wxRect(left + 3, rect.y + 1, std::max(0, right - suffixWidth - 9 - (left + 3)),
                   std::max(0, rect.height - 2));
    } else {
        parts.editor = wxRect(left + 3, rect.y + 1, std::max(0, right - (left + 3) - 1),
                              std::max(0, rect.height - 2));
    }
    return parts;
}
