/*
 * Lets a thread other than the GUI's drive the main frame. Calls that need an answer post their
 * work to the GUI thread and block until it is done or the window is abandoned; resizing and
 * closing are posted without waiting. The frame is reached through a weak reference that is looked
 * up inside the posted work, so a frame destroyed in the meantime is seen as null. An empty
 * optional means that no answer was obtained, which differs from an answer of failure.
 */
#include "app/shell/frame/frame_pipe_window.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include <wx/app.h>

#include "app/shell/frame/main_frame.h"
#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

// Last: Xlib's macros (None, Status, Bool) would change the names of the headers above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

void LogLine(const std::string& line) {
    Logger::Instance().WriteLine(Platform::Utf8::Decode("viewer pipe: " + line));
}

// Null without a frame, without a widget, or when GDK runs on a backend other than X11, where
// asking for an X id would be invalid.
GdkWindow* X11WindowOf(MainFrame* frame) {
    GtkWidget* widget = frame != nullptr ? frame->GetHandle() : nullptr;
    if (widget == nullptr)
        return nullptr;
    // A widget has no GdkWindow until it is realised; this lets a frame that was never shown have
    // an id.
    gtk_widget_realize(widget);
    GdkWindow* window = gtk_widget_get_window(widget);
    return window != nullptr && GDK_IS_X11_WINDOW(window) ? window : nullptr;
}

}  // namespace

FramePipeWindow::FramePipeWindow(MainFrame* frame) : frame_(frame) {}

// The answer is withoutFrame when the frame is gone or the work throws, and empty when there is no
// application or the wait was given up. Must not be called on the GUI thread, which would then
// wait for work that only it can run.
template <typename T>
std::optional<T> FramePipeWindow::OnGuiThread(std::function<T(MainFrame*)> work, T withoutFrame) {
    if (abandoned_ || wxTheApp == nullptr)
        return std::nullopt;
    // Shared with the posted work, which may still run and set its answer after the waiting side
    // has returned.
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> result = answer->get_future();
    wxTheApp->CallAfter([this, work = std::move(work), withoutFrame, answer] {
        MainFrame* frame = frame_.get();
        T value = withoutFrame;
        try {
            if (frame != nullptr)
                value = work(frame);
        } catch (...) {
        }
        // Reached after an exception too; otherwise the caller would wait on until abandoned.
        answer->set_value(value);
    });
    // The GUI thread may be the one waiting for this thread to end: the wait is given up then.
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        // Looked at about every 20 ms, and only while no answer is ready. Giving up does not
        // withdraw the posted work.
        if (abandoned_)
            return std::nullopt;
    }
    return result.get();
}

uint32_t FramePipeWindow::WindowIdOf(MainFrame* frame) {
    GdkWindow* window = X11WindowOf(frame);
    return window != nullptr ? static_cast<uint32_t>(gdk_x11_window_get_xid(window)) : 0;
}

// The path is encoded on the calling thread, and the work carries its own copy, since the caller's
// string need not outlive an abandoned wait.
std::optional<int32_t> FramePipeWindow::OpenDocument(const std::u16string& path) {
    std::string utf8;
    Platform::Utf8::Encode(path, utf8);
    return OnGuiThread<int32_t>(
        [utf8](MainFrame* frame) {
            return static_cast<int32_t>(frame->OnOpenDocumentRequest(utf8));
        },
        static_cast<int32_t>(MainFrame::kFailed));
}

// Answers 0 with or without a frame; only the empty optional tells that the request was not seen
// through.
std::optional<int32_t> FramePipeWindow::ShowMaximized() {
    return OnGuiThread<int32_t>(
        [](MainFrame* frame) {
            frame->Show(true);
            frame->Maximize(true);
            return 0;
        },
        0);
}

std::optional<uint32_t> FramePipeWindow::GetMainWindow() {
    return OnGuiThread<uint32_t>(
        [](MainFrame* frame) {
            const uint32_t id = WindowIdOf(frame);
            if (id == 0)
                LogLine("the main window has no X11 window to hand out");
            return id;
        },
        0u);
}

std::optional<bool> FramePipeWindow::AttachToHost(uint32_t hostWindow) {
    return OnGuiThread<bool>(
        [hostWindow](MainFrame* frame) {
            GdkWindow* window = X11WindowOf(frame);
            if (window == nullptr) {
                LogLine("no X11 window to attach to the host");
                return false;
            }
            GdkDisplay* display = gdk_window_get_display(window);
            // Without the trap, an X error such as BadWindow would reach GDK's default handler,
            // which ends the program.
            Display* x = GDK_DISPLAY_XDISPLAY(display);
            // The host is another program's window: one that is gone is no reason to fail.
            gdk_x11_display_error_trap_push(display);
            XWindowAttributes host{};
            const bool found = XGetWindowAttributes(x, hostWindow, &host) != 0;
            bool attached = false;
            if (found) {
                // A bare child: no title bar or border of a window manager's.
                gtk_window_set_decorated(GTK_WINDOW(frame->GetHandle()), FALSE);
                const Window own = gdk_x11_window_get_xid(window);
                XReparentWindow(x, own, hostWindow, 0, 0);
                // X rejects a width or height of 0 with BadValue, hence at least 1: a host of 0 x
                // 300 gives a window of 1 x 300.
                XMoveResizeWindow(x, own, 0, 0, static_cast<unsigned>(std::max(host.width, 1)),
                                  static_cast<unsigned>(std::max(host.height, 1)));
                XRaiseWindow(x, own);
                // Waits until the server has handled the requests above, before the toolkit is
                // told the same size.
                XSync(x, False);
                frame->SetSize(0, 0, host.width, host.height);
                attached = true;
            }
            // The pop stands first so that it runs even when the host was not found; behind the ||
            // it could be skipped and leave the trap pushed. It also catches a host that vanished
            // after its attributes were read, which turns attached back to false.
            if (gdk_x11_display_error_trap_pop(display) != 0 || !found) {
                LogLine("the host window " + std::to_string(hostWindow) + " cannot be attached to");
                attached = false;
            }
            return attached;
        },
        false);
}

// Returns at once; calls take effect in the order in which they were posted.
void FramePipeWindow::Resize(int32_t width, int32_t height) {
    if (abandoned_ || wxTheApp == nullptr)
        return;
    wxTheApp->CallAfter([this, width, height] {
        MainFrame* frame = frame_.get();
        if (frame == nullptr)
            return;
        frame->SetSize(0, 0, width, height);
        if (GdkWindow* window = X11WindowOf(frame)) {
            GdkDisplay* display = gdk_window_get_display(window);
            gdk_x11_display_error_trap_push(display);
            XMoveResizeWindow(GDK_DISPLAY_XDISPLAY(display), gdk_x11_window_get_xid(window), 0, 0,
                              static_cast<unsigned>(std::max(width, 1)),
                              static_cast<unsigned>(std::max(height, 1)));
            // There is no caller to report to, so an X error here is dropped.
            gdk_x11_display_error_trap_pop_ignored(display);
        }
        frame->Refresh();
    });
}

// Does not look at the abandoned flag, so a close is posted even after Abandon.
void FramePipeWindow::Close() {
    if (wxTheApp == nullptr)
        return;
    wxTheApp->CallAfter([this] {
        if (MainFrame* frame = frame_.get())
            frame->OnCloseRequest();
    });
}

// Final, as nothing clears the flag: a waiting call returns at its next look, and later calls that
// want an answer come back empty at once.
void FramePipeWindow::Abandon() {
    abandoned_ = true;
}
