#include "app/print/one_line_label.h"

#include <gtk/gtk.h>

OneLineLabel::OneLineLabel(wxWindow* parent, wxWindowID id, const wxString& label,
                           const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, label, pos, size, style);
}

wxSize OneLineLabel::DoGetBestSize() const {
    // Turned off before the text is first laid out: the label is first measured as it is made.
    GtkLabel* label = GTK_LABEL(m_widget);
    if (gtk_label_get_line_wrap(label))
        gtk_label_set_line_wrap(label, FALSE);
    return wxControl::DoGetBestSize();
}
