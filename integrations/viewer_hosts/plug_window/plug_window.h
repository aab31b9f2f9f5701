#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

// The window of a viewer host program: an XEmbed plug. Its X window is the host window of the
// viewer channel; its sizes and its end are handed to the program. Runs on the GUI thread.
class PlugWindow {
public:
    // The plug's X window and its new size, in the socket's coordinates.
    using SizeHandler =
        std::function<void(uint32_t window, int32_t x, int32_t y, int32_t width, int32_t height)>;
    using EndHandler = std::function<void()>;

    // What the command line gives: "--parent XID" (decimal or 0x hexadecimal) and one more
    // argument; false with the reason otherwise.
    struct Arguments {
        uint32_t parent = 0;
        std::string subject;
    };
    static bool ParseArguments(const std::vector<std::string>& arguments, Arguments& parsed,
                               std::string& error);

    // Starts the toolkit on X11; false without a display.
    static bool InitToolkit(int& argc, char**& argv);

    // A plug for the socket window `socket`; with 0 an unembedded plug whose id is written to
    // standard output, one line, for a socket host to take, or, when a title is given, a
    // top-level window of that title and size on the desktop.
    PlugWindow(uint32_t socket, SizeHandler onSize, EndHandler onEnd, const char* title = nullptr,
               int32_t width = 800, int32_t height = 600);
    ~PlugWindow();
    PlugWindow(const PlugWindow&) = delete;
    PlugWindow& operator=(const PlugWindow&) = delete;

    // Runs until the plug goes: its socket went, or SIGTERM, SIGINT or SIGHUP came. The end
    // handler runs first, while the plug's window still exists.
    void Run();

    uint32_t WindowId() const;

private:
    static void OnSizeAllocate(GtkWidget* widget, void* allocation, PlugWindow* self);
    static int OnDelete(GtkWidget* widget, void* event, PlugWindow* self);
    static void OnDestroy(GtkWidget* widget, PlugWindow* self);
    static int OnSignal(PlugWindow* self);
    void End();

    GtkWidget* plug_ = nullptr;
    bool topLevel_ = false;
    SizeHandler onSize_;
    EndHandler onEnd_;
    bool ended_ = false;
    int32_t width_ = -1;
    int32_t height_ = -1;
    unsigned signalSources_[3] = {0, 0, 0};
};
