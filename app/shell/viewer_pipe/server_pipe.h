#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "platform/pipe_socket/pipe_server_socket.h"

class PipeWindow;

// The server end of the viewer pipe for a hosted run: one thread that makes the pipe, waits for
// the viewer host, and serves its requests one at a time until the host closes its end, a read or
// a reply fails, or the run ends. Every failure closes the main window's documents and the main
// window; being told to stop does not.
class ServerPipe {
public:
    // The pipe name as the command line gave it; the window outlives the server.
    ServerPipe(std::string pipeName, PipeWindow& window);
    virtual ~ServerPipe();
    ServerPipe(const ServerPipe&) = delete;
    ServerPipe& operator=(const ServerPipe&) = delete;

    // Starts the server thread.
    void Start();
    // Sets the stop request, ends any wait of the thread (for the host, a request or the GUI
    // thread) and waits for the thread to end.
    void Stop();

    bool IsStopRequested() const noexcept { return stop_.load(); }
    const std::string& GetPipeName() const noexcept { return pipeName_; }

    // The whole connection, on the server thread.
    static int ThreadProc(ServerPipe* pipe);

private:
    // Serves the connected client; false when the connection ended by a failure.
    bool Serve();
    void Log(const std::string& line) const;

    std::string pipeName_;
    PipeWindow& window_;
    std::atomic<bool> stop_{false};
    Platform::PipeServerSocket socket_;
    std::thread thread_;
};
