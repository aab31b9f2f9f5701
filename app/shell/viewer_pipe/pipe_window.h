#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The main window as the viewer pipe drives it. Every call comes from the pipe's thread; the
// window does the work on the GUI thread. The waiting calls answer nothing (no value) when they
// were given up: the run is ending and the GUI thread may never get to them.
class PipeWindow {
public:
    virtual ~PipeWindow() = default;

    // Opens the document; 0 on success, E_FAIL (0x80004005) when the frame refused it.
    virtual std::optional<int32_t> OpenDocument(const std::u16string& path) = 0;
    // Shows the window maximised; 0, or the error code of a failure.
    virtual std::optional<int32_t> ShowMaximized() = 0;
    // The window's handle on the display (0 when it has none).
    virtual std::optional<uint32_t> GetMainWindow() = 0;
    // Puts the window into the host window at 0, 0 with the host's size, as a bare child.
    virtual std::optional<bool> AttachToHost(uint32_t hostWindow) = 0;
    // Moves the window to 0, 0 with the size and repaints it; does not wait.
    virtual void Resize(int32_t width, int32_t height) = 0;
    // Closes every document, then the frame; does not wait.
    virtual void Close() = 0;
    // Gives up every wait under way and every later one.
    virtual void Abandon() = 0;
};
