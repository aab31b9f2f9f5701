#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "integrations/viewer_hosts/channel/attach_mode.h"
#include "integrations/viewer_hosts/channel/pipe_message_queue.h"

// The host end of hosted viewing: has the main program started hidden with its pipe server on a
// fresh pipe, connects to it, puts the main window into the host's window, opens the document
// there and shows it; follows the host's size; at Shutdown hides the main window, gives it back
// to the root window and closes the pipe, which ends the main program.
//
// Two threads of its own: the pipe thread (the only one that touches the socket) and the window
// thread (the only one that waits for replies). The host's thread constructs it, calls Start,
// Resize and Shutdown.
class ViewerChannel {
public:
    // Starts the main program with the command tail; true when it was started.
    using Starter = std::function<bool(const std::u16string& tail)>;

    enum class State { Starting, Connecting, Connected, Attaching, Showing, Idle, Closed, Failed };

    // Without a starter the conversion service starts the main program. Windows are X window
    // ids; the host window 0 is no window.
    ViewerChannel(std::u16string documentPath, uint32_t hostWindow, AttachMode mode,
                  Starter starter = {});
    // Shuts down when the host did not.
    ~ViewerChannel();
    ViewerChannel(const ViewerChannel&) = delete;
    ViewerChannel& operator=(const ViewerChannel&) = delete;

    // Starts the pipe thread; once.
    void Start();
    // The host's new inside size; sent only in ByRequest mode once the main window is known.
    void Resize(int32_t width, int32_t height);
    // The host goes away: the main window leaves it, the pipe closes, both threads end.
    void Shutdown();

    // "\\.\pipe\" and a braced upper-case GUID, or "DefaultPipeName" without one.
    static std::string MakePipeName(const std::u16string& guid);
    static std::string MakePipeName();
    // The main program's whole command line: the switches of a hosted run and the pipe name.
    static std::u16string CommandTail(const std::string& pipeName);

    // The requests of the window thread, each waiting for its reply; an empty reply gives 0.
    uint32_t GetMainWindow();
    uint8_t AttachToHost(uint32_t hostWindow);
    int32_t OpenDocument(const std::u16string& path);
    int32_t ShowMaximized();
    // Queues the end of the pipe and returns; the request itself is never written.
    void QueueClose();

    uint32_t GetMainWindowHandle() const noexcept { return mainWindow_.load(); }
    State GetState() const noexcept { return state_.load(); }
    std::string GetPipeName() const;

private:
    bool StartMainProgram();
    void PipeThread();
    void WindowThread();
    void RunByRequest();
    void RunInProcess();
    // Opens the document first and attaches only when it opened.
    void RunInPreviewHandler();
    // Puts the main window into the host's window at 0, 0 with the host's size.
    void PutIntoHost(uint32_t window);
    // The window thread's next state.
    void Advance(State state);
    // Waits until connected or given up; false when given up.
    bool Connect(const std::string& pipeName);
    // Writes the requests and reads their replies until Close, a failure or Shutdown.
    void Serve();
    // Queues the request and, when it expects one, waits for the reply (empty when none came).
    PipeCommand Exchange(int32_t type, bool expectsReply, std::vector<uint8_t> data = {});
    std::u16string DocumentPath();
    void SetStarted();
    void WaitForStarted();
    bool Stopping() const noexcept { return stopping_.load(); }
    void Log(const std::string& line) const;

    // The started event.
    std::mutex startedMutex_;
    std::condition_variable startedChanged_;
    bool started_ = false;

    PipeMessageQueue requests_;
    PipeMessageQueue replies_;
    std::thread pipeThread_;
    std::thread windowThread_;  // set by the pipe thread, joined after it
    const uint32_t hostWindow_;
    std::mutex documentMutex_;
    std::u16string documentPath_;
    std::atomic<uint32_t> mainWindow_{0};
    mutable std::mutex pipeMutex_;  // the pipe name, the socket and the stop wake-up
    std::condition_variable stopChanged_;
    std::string pipeName_;
    int socket_ = -1;
    const AttachMode mode_;
    Starter starter_;
    std::atomic<bool> stopping_{false};
    std::atomic<State> state_{State::Starting};
    bool shutDown_ = false;  // the host's thread only
};
