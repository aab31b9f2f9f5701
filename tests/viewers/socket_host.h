#pragma once

// Test support: an XEmbed socket of the test process, as a file manager's or browser's window
// offers one to a viewer host's plug. The test pumps its toolkit to run it.

#include <cstdint>

#include "app/shell/gui_test_support/gui_driver.h"

// Last: the toolkit's X headers bring Xlib's macros.
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

namespace ViewerTesting {

// A toplevel window of this process with an XEmbed socket of the size.
class SocketHost {
public:
    SocketHost(int width, int height) {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window_), "Socket Host");
        socket_ = gtk_socket_new();
        gtk_widget_set_size_request(socket_, width, height);
        gtk_container_add(GTK_CONTAINER(window_), socket_);
        gtk_widget_show_all(window_);
        GuiTest::PumpUntil([&] { return gtk_widget_get_realized(socket_); });
    }
    ~SocketHost() { gtk_widget_destroy(window_); }
    uint32_t Id() const { return static_cast<uint32_t>(gtk_socket_get_id(GTK_SOCKET(socket_))); }
    // The plug's window once one came.
    uint32_t Plug() const {
        GdkWindow* plug = gtk_socket_get_plug_window(GTK_SOCKET(socket_));
        return plug != nullptr ? static_cast<uint32_t>(gdk_x11_window_get_xid(plug)) : 0;
    }
    void Resize(int width, int height) { gtk_widget_set_size_request(socket_, width, height); }

private:
    GtkWidget* window_ = nullptr;
    GtkWidget* socket_ = nullptr;
};

}  // namespace ViewerTesting
