#include "platform/clipboard_watch/clipboard_watcher.h"

#include <gtk/gtk.h>

namespace Platform {

ClipboardWatcher::ClipboardWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
    if (gdk_display_get_default() == nullptr)
        return;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (clipboard == nullptr)
        return;
    clipboard_ = clipboard;
    handler_ = g_signal_connect(clipboard, "owner-change", G_CALLBACK(&OnOwnerChange), this);
}

ClipboardWatcher::~ClipboardWatcher() {
    if (handler_ != 0)
        g_signal_handler_disconnect(clipboard_, handler_);
}

void ClipboardWatcher::OnOwnerChange(void*, void*, void* self) {
    auto* watcher = static_cast<ClipboardWatcher*>(self);
    if (watcher->changed_)
        watcher->changed_();
}

}  // namespace Platform
