#include "platform/window_position/watch_screen_place.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace Platform {
namespace {

using Changed = std::function<void()>;

gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer data) {
    (*static_cast<Changed*>(data))();
    return FALSE;
}

void Forget(gpointer data, GClosure*) {
    delete static_cast<Changed*>(data);
}

}  // namespace

void WatchScreenPlace(wxWindow* topLevel, std::function<void()> changed) {
    GtkWidget* widget = topLevel != nullptr ? topLevel->GetHandle() : nullptr;
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || !changed)
        return;
    // The signal owns the call and lets it go with the window.
    g_signal_connect_data(widget, "configure-event", G_CALLBACK(OnConfigure),
                          new Changed(std::move(changed)), Forget, GConnectFlags(0));
}

}  // namespace Platform
