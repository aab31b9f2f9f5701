#include "app/print/shown_row_choice.h"

#include <gtk/gtk.h>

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
