#include "app/document/controller/report_paint_manager.h"

#include <wx/dataview.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

int ReportPaintManager::GetRowHeight(const wxDC*, int) const {
    return kRowHeight;
}

void ReportPaintManager::Apply(wxDataViewCtrl& list) const {
    if (textFont_.IsOk())
        list.SetFont(textFont_);
    const int height = GetRowHeight(nullptr, 0);
    list.SetRowHeight(height);
#ifdef __WXGTK__
    // The native list makes each row as high as its tallest cell, which follows the font: every
    // column's cells get the one height instead.
    for (unsigned int i = 0; i < list.GetColumnCount(); ++i) {
        wxDataViewColumn* column = list.GetColumn(i);
        wxDataViewRenderer* renderer = column == nullptr ? nullptr : column->GetRenderer();
        if (renderer != nullptr && renderer->GetGtkHandle() != nullptr)
            gtk_cell_renderer_set_fixed_size(renderer->GetGtkHandle(), -1, height);
    }
#endif
}
