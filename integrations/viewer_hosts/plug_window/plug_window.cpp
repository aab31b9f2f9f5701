/*
 * Wraps a GTK plug or top-level window on X11 and turns its signals into two callbacks, one for a
 * new size and one for the end. InitToolkit comes first, then the constructor, then Run. A close
 * request, the widget's destruction and the Unix signals all lead to End, which acts once; after
 * it no size is passed on.
 */
#include "integrations/viewer_hosts/plug_window/plug_window.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

bool PlugWindow::ParseArguments(const std::vector<std::string>& arguments, Arguments& parsed,
                                std::string& error) {
    parsed = Arguments{};
    bool haveSubject = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--parent") {
            if (at + 1 == arguments.size()) {
                error = "--parent needs a window id";
                return false;
            }
            const std::string& id = arguments[++at];
            char* end = nullptr;
            // Base 0 reads the prefix: "0x1a" is 26, "26" is 26, and "010" is octal 8.
            const unsigned long value = std::strtoul(id.c_str(), &end, 0);
            // An empty id needs its own test, since its end is also '\0'. Zero is refused because
            // a parent of 0 means no socket.
            if (id.empty() || *end != '\0' || value == 0 || value > 0xFFFFFFFFul) {
                error = "not a window id: " + id;
                return false;
            }
            parsed.parent = static_cast<uint32_t>(value);
        } else if (!haveSubject) {
            parsed.subject = argument;
            // A flag of its own, because an empty argument also counts as the address.
            haveSubject = true;
        } else {
            error = "one address only";
            return false;
        }
    }
    if (!haveSubject) {
        error = "no address given";
        return false;
    }
    return true;
}

bool PlugWindow::InitToolkit(int& argc, char**& argv) {
    // An XEmbed plug lives on X11 only; under Wayland it runs through XWayland.
    g_setenv("GDK_BACKEND", "x11", TRUE);
    return gtk_init_check(&argc, &argv) != FALSE;
}

PlugWindow::PlugWindow(uint32_t socket, SizeHandler onSize, EndHandler onEnd, const char* title,
                       int32_t width, int32_t height)
    : topLevel_(socket == 0 && title != nullptr),
      onSize_(std::move(onSize)),
      onEnd_(std::move(onEnd)) {
    if (topLevel_) {
        plug_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(plug_), title);
        gtk_window_set_default_size(GTK_WINDOW(plug_), width, height);
        // Its X window is the host's from the first size on.
        gtk_widget_realize(plug_);
    } else {
        plug_ = gtk_plug_new(static_cast<Window>(socket));
    }
    // Connected before the window is shown, so that the first size is not missed.
    g_signal_connect(plug_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
    g_signal_connect(plug_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(plug_, "destroy", G_CALLBACK(OnDestroy), this);
    int slot = 0;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        signalSources_[slot++] = g_unix_signal_add(number, G_SOURCE_FUNC(OnSignal), this);
    gtk_widget_show_all(plug_);
    if (socket == 0 && !topLevel_) {
        std::printf("%lu\n", static_cast<unsigned long>(gtk_plug_get_id(GTK_PLUG(plug_))));
        // Output to a pipe is buffered; without the flush a host waiting for the id would not get
        // it.
        std::fflush(stdout);
    }
}

PlugWindow::~PlugWindow() {
    for (const unsigned source : signalSources_) {
        if (source != 0)
            g_source_remove(source);
    }
    if (plug_ != nullptr) {
        // Disconnected first, or destroying the widget would call OnDestroy and run the end
        // handler from the destructor.
        g_signal_handlers_disconnect_by_data(plug_, this);
        gtk_widget_destroy(plug_);
    }
}

uint32_t PlugWindow::WindowId() const {
    if (plug_ == nullptr)
        return 0;
    if (!topLevel_)
        return static_cast<uint32_t>(gtk_plug_get_id(GTK_PLUG(plug_)));
    // A top-level window has a GDK window only once realized, which the constructor sees to.
    GdkWindow* window = gtk_widget_get_window(plug_);
    return window != nullptr ? static_cast<uint32_t>(gdk_x11_window_get_xid(window)) : 0;
}

void PlugWindow::OnSizeAllocate(GtkWidget*, void* allocation, PlugWindow* self) {
    const auto* area = static_cast<const GtkAllocation*>(allocation);
    // The same size again is no change for the host.
    if (self->ended_ || (area->width == self->width_ && area->height == self->height_))
        return;
    // Both start at -1, so the first real allocation always differs.
    self->width_ = area->width;
    self->height_ = area->height;
    if (self->onSize_)
        self->onSize_(self->WindowId(), 0, 0, area->width, area->height);
}

int PlugWindow::OnDelete(GtkWidget*, void*, PlugWindow* self) {
    // The socket went: its plug is told to close.
    self->End();
    // TRUE keeps GTK from destroying the window itself; it stays until the destructor.
    return TRUE;
}

void PlugWindow::OnDestroy(GtkWidget*, PlugWindow* self) {
    // Destroyed with a window it sat in that kept no hold of it.
    self->plug_ = nullptr;
    self->End();
}

int PlugWindow::OnSignal(PlugWindow* self) {
    self->End();
    // The source stays installed, so its id in signalSources_ is still valid when the destructor
    // removes it.
    return G_SOURCE_CONTINUE;
}

void PlugWindow::End() {
    if (ended_)
        return;
    // Set before the handler runs, so that an end caused by the handler itself returns at once.
    ended_ = true;
    if (onEnd_)
        onEnd_();
    gtk_main_quit();
}

void PlugWindow::Run() {
    // After an end that came before the loop, nothing would quit gtk_main any more.
    if (!ended_)
        gtk_main();
}
