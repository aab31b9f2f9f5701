#include "app/print/shown_row_choice.h"

#include <gtk/gtk.h>
#include <wx/fontutil.h>

#include <algorithm>

bool ShownRowChoice::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            long style) {
    if (!wxChoice::Create(parent, id, pos, size, 0, nullptr, style))
        return false;
    // The row inside the box, which shows the chosen entry.
    if (GtkWidget* row = gtk_bin_get_child(GTK_BIN(m_widget));
        row != nullptr && GTK_IS_CELL_VIEW(row))
        gtk_cell_view_set_fit_model(GTK_CELL_VIEW(row), FALSE);
    return true;
}

wxSize ShownRowChoice::DoGetBestSize() const {
    // The entries' font: the list's own, or else the one its style gives the box's text, read
    // from the box's text context. The toolkit's list asks its style for it through a state of
    // its own, which the toolkit works out anew at each measure.
    wxFont font = m_font;
    if (!font.IsOk()) {
        if (const PangoFontDescription* description =
                pango_context_get_font_description(gtk_widget_get_pango_context(m_widget))) {
            wxNativeFontInfo info;
            info.description = pango_font_description_copy(description);
            font = wxFont(info);
        }
        if (!font.IsOk())
            font = GetFont();
    }
    int widest = 0;
    if (GetCount() == 0) {
        widest = FromDIP(80);
    } else {
        for (unsigned i = 0; i < GetCount(); ++i) {
            int width = 0;
            GetTextExtent(GetString(i), &width, nullptr, nullptr, nullptr, &font);
            widest = std::max(widest, width);
        }
    }
    return GetSizeFromTextSize(widest);
}
