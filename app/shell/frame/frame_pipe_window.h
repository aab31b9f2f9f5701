#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include <wx/weakref.h>

#include "app/shell/viewer_pipe/pipe_window.h"

class MainFrame;

// The main frame as the viewer pipe drives it: each call is handed to the GUI thread, which
// does it on the frame's X window (the frame as a hosted viewer runs it: hidden until shown,
// then a bare child of the host's window). Without an X display there is no window handle:
// the handle is 0 and attaching does nothing.
class FramePipeWindow : public PipeWindow {
public:
    // The frame may be null or go away; the calls then do nothing.
    explicit FramePipeWindow(MainFrame* frame);

    std::optional<int32_t> OpenDocument(const std::u16string& path) override;
    std::optional<int32_t> ShowMaximized() override;
    std::optional<uint32_t> GetMainWindow() override;
    std::optional<bool> AttachToHost(uint32_t hostWindow) override;
    void Resize(int32_t width, int32_t height) override;
    void Close() override;
    void Abandon() override;

    // The frame's X window id on the GUI thread, realising the frame first; 0 without X11.
    static uint32_t WindowIdOf(MainFrame* frame);

private:
    // Runs the work on the GUI thread and waits for its answer, or until given up.
    template <typename T>
    std::optional<T> OnGuiThread(std::function<T(MainFrame*)> work, T withoutFrame);

    wxWeakRef<MainFrame> frame_;  // read on the GUI thread only
    std::atomic<bool> abandoned_{false};
};
