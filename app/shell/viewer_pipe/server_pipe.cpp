/*
 * Runs the viewer connection on a thread of its own, from listening through one accepted client to
 * closing the socket. ThreadProc sets the connection up and Serve repeats receive, parse, execute
 * and send. The atomic stop flag is shared with the thread that calls Stop, and it separates a
 * requested end from a failure, which closes the window.
 */
#include "app/shell/viewer_pipe/server_pipe.h"

#include <vector>

#include "app/shell/viewer_pipe/commands_manager.h"
#include "app/shell/viewer_pipe/pipe_command.h"
#include "app/shell/viewer_pipe/pipe_window.h"
#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

ServerPipe::ServerPipe(std::string pipeName, PipeWindow& window)
    : pipeName_(std::move(pipeName)), window_(window) {}

ServerPipe::~ServerPipe() {
    Stop();
}

void ServerPipe::Start() {
    // Assigning to a std::thread that is still joinable would terminate the program, so a second
    // Start does nothing.
    if (!thread_.joinable())
        thread_ = std::thread([this] { ThreadProc(this); });
}

void ServerPipe::Stop() {
    // The flag is set before the waits are released, so the server thread finds it set when it
    // wakes and does not take the end for a failure. The join comes last, because the thread may
    // be held in a socket or window wait until then.
    stop_ = true;
    socket_.Wake();
    window_.Abandon();
    if (thread_.joinable())
        thread_.join();
}

void ServerPipe::Log(const std::string& line) const {
    Logger::Instance().WriteLine(Platform::Utf8::Decode("viewer pipe: " + line));
}

int ServerPipe::ThreadProc(ServerPipe* pipe) {
    const std::filesystem::path path = Platform::PipeSocketPath(pipe->pipeName_);
    bool failed = false;
    if (path.empty()) {
        pipe->Log("no pipe for the name \"" + pipe->pipeName_ + "\"");
        failed = true;
    } else if (!pipe->socket_.Listen(path)) {
        pipe->Log(pipe->socket_.GetError());
        failed = true;
    } else {
        switch (pipe->socket_.Accept()) {
            case Platform::PipeServerSocket::Event::kMessage:
                failed = !pipe->stop_ && !pipe->Serve();
                break;
            case Platform::PipeServerSocket::Event::kWoken:
                break;
            default:
                pipe->Log(pipe->socket_.GetError());
                failed = true;
                break;
        }
    }
    pipe->socket_.Close();
    if (failed && !pipe->stop_)
        pipe->window_.Close();
    return 0;
}

bool ServerPipe::Serve() {
    CommandsManager commands(window_);
    std::vector<uint8_t> message;
    std::vector<uint8_t> reply;
    for (;;) {
        switch (socket_.Receive(message, PipeCommand::kBufferSize)) {
            case Platform::PipeServerSocket::Event::kMessage:
                break;
            case Platform::PipeServerSocket::Event::kWoken:
                return true;
            case Platform::PipeServerSocket::Event::kClosed:
                // The host closing its end counts as a failure too, so ThreadProc then closes the
                // window.
                return false;
            default:
                Log(socket_.GetError());
                return false;
        }
        const PipeCommand request = PipeCommand::Parse(message.data(), message.size());
        if (commands.Execute(request, reply) && !stop_ &&
            !socket_.Send(reply.data(), reply.size())) {
            Log("the reply to a request of type " + std::to_string(request.type) +
                " could not be written");
            return false;
        }
        // A stop during Execute or Send ends the loop here, before another receive.
        if (stop_)
            return true;
    }
}
