#include "platform/window_position/begin_move_drag.h"

#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace Platform {

void BeginMoveDrag(wxWindow* window, const wxPoint& screenPosition) {
    GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || !gtk_widget_get_realized(widget))
        return;
    gtk_window_begin_move_drag(GTK_WINDOW(widget), 1, screenPosition.x, screenPosition.y,
                               gtk_get_current_event_time());
}

}  // namespace Platform
