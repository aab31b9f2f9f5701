// vorla-foxviewplug [--parent XID] URL: shows the PDF document that arrives on standard input,
// the document of that address, in an XEmbed plug through the main program's view.

#include <fcntl.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "integrations/viewer_hosts/fox_view_plug/plugin_module.h"
#include "integrations/viewer_hosts/plug_window/plug_window.h"

namespace {

// The module knows instances by a host's handle; this program is its own host with one instance,
// so a fixed handle serves.
constexpr uintptr_t kInstance = 1;

// Handed to GLib as a bare pointer, so it must outlive the input watch. A source of 0 means that
// no watch is installed.
struct Stream {
    PluginInstance* instance = nullptr;
    std::string url;
    unsigned source = 0;
};

// Standard input, block by block, until its end ends the stream.
gboolean OnInput(gint fd, GIOCondition, gpointer data) {
    auto* stream = static_cast<Stream*>(data);
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            stream->instance->Write(block, static_cast<int32_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return G_SOURCE_CONTINUE;
        // Zero bytes or any other error end the stream alike; DestroyStream then judges what did
        // arrive.
        stream->instance->DestroyStream();
        // Returning G_SOURCE_REMOVE destroys the watch, so its id is forgotten here, or main would
        // remove it a second time.
        stream->source = 0;
        return G_SOURCE_REMOVE;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    PlugWindow::Arguments parsed;
    std::string error;
    if (!PlugWindow::ParseArguments(arguments, parsed, error)) {
        std::fprintf(stderr,
                     "vorla-foxviewplug: %s\nusage: vorla-foxviewplug [--parent XID] URL < FILE\n",
                     error.c_str());
        return 2;
    }
    if (!PlugWindow::InitToolkit(argc, argv)) {
        std::fprintf(stderr, "vorla-foxviewplug: no X display\n");
        return 1;
    }
    PluginModule module;
    // The module owns the instance and keeps it until Shutdown, even after Destroy, so the pointer
    // holds while the window runs.
    Stream stream{&module.New(kInstance), parsed.subject, 0};
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    PlugWindow plug(
        parsed.parent,
        [&stream](uint32_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
            // Asked before SetWindow stores the id, so that later sizes do not start the stream
            // again.
            const bool first = stream.instance->GetWindow() == 0;
            stream.instance->SetWindow(window, x, y, width, height);
            // As a browser does: the window first, then the stream.
            if (first) {
                stream.instance->NewStream(stream.url);
                stream.source = g_unix_fd_add(
                    STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput,
                    &stream);
            }
        },
        [&module] { module.Destroy(kInstance); });
    plug.Run();
    // The window can end before the input does; the watch must go before Shutdown frees the
    // instance it points to.
    if (stream.source != 0)
        g_source_remove(stream.source);
    module.Shutdown();
    return 0;
}
