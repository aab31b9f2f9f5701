#include "platform/window_position/move_when_mapped.h"

#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace Platform {
namespace {

// The position rides on the widget itself, so that nothing has to outlive the window for it.
constexpr const char* kX = "vorla-mapped-x";
constexpr const char* kY = "vorla-mapped-y";

gboolean MoveOnMap(GtkWidget* widget, GdkEvent*, gpointer) {
    gtk_window_move(GTK_WINDOW(widget), GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kX)),
                    GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kY)));
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(MoveOnMap), nullptr);
    return FALSE;
}

}  // namespace

void MoveWhenMapped(wxWindow* window, const wxPoint& position) {
    GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
    if (widget == nullptr || !GTK_IS_WINDOW(widget))
        return;
    g_object_set_data(G_OBJECT(widget), kX, GINT_TO_POINTER(position.x));
    g_object_set_data(G_OBJECT(widget), kY, GINT_TO_POINTER(position.y));
    if (gtk_widget_get_mapped(widget)) {
        gtk_window_move(GTK_WINDOW(widget), position.x, position.y);
        return;
    }
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(MoveOnMap), nullptr);
    g_signal_connect(widget, "map-event", G_CALLBACK(MoveOnMap), nullptr);
}

}  // namespace Platform
