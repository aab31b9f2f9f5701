#include "integrations/viewer_hosts/channel/viewer_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/conversion_client/conversion_interfaces.h"
#include "common/logger/logger.h"
#include "common/records/conversion_context.h"
#include "platform/display_windows/display_windows.h"
#include "platform/pipe_socket/pipe_server_socket.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr char kPipePrefix[] = "\\\\.\\pipe\\";
constexpr char16_t kFixedTail[] = u" -hideMode -empty -newInstance -startServerPipe ";
// The pause between two tries to reach a pipe that is not there yet.
constexpr auto kConnectPause = std::chrono::milliseconds(500);

void PutInt(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

int32_t IntOf(const PipeCommand& reply) {
    if (reply.data.size() < 4)
        return 0;
    return static_cast<int32_t>(uint32_t{reply.data[0]} | uint32_t{reply.data[1]} << 8 |
                                uint32_t{reply.data[2]} << 16 | uint32_t{reply.data[3]} << 24);
}

// A reply as the window thread may use it: one that claims more data than arrived, or a
// negative count, is no reply.
PipeCommand ReplyOf(const uint8_t* bytes, size_t count) {
    PipeCommand reply = PipeCommand::Parse(bytes, count);
    if (!reply.IsComplete() || static_cast<int32_t>(reply.size) < 0)
        return PipeCommand{};
    return reply;
}

}  // namespace

ViewerChannel::ViewerChannel(std::u16string documentPath, uint32_t hostWindow, AttachMode mode,
                             Starter starter)
    : hostWindow_(hostWindow),
      documentPath_(std::move(documentPath)),
      mode_(mode),
      starter_(std::move(starter)) {
    // Children are clipped by X itself: the host's window needs no style of its own.
}

ViewerChannel::~ViewerChannel() {
    Shutdown();
}

void ViewerChannel::Log(const std::string& line) const {
    Logger::Instance().WriteLine(Platform::Utf8::Decode("viewer channel: " + line));
}

std::string ViewerChannel::MakePipeName(const std::u16string& guid) {
    std::string name = kPipePrefix;
    if (guid.empty())
        return name + "DefaultPipeName";
    std::string text;
    Platform::Utf8::Encode(guid, text);
    return name + text;
}

std::string ViewerChannel::MakePipeName() {
    return MakePipeName(Common::Conversion::NewConversionId());
}

std::u16string ViewerChannel::CommandTail(const std::string& pipeName) {
    return kFixedTail + Platform::Utf8::Decode(pipeName);
}

std::string ViewerChannel::GetPipeName() const {
    std::lock_guard<std::mutex> lock(pipeMutex_);
    return pipeName_;
}

std::u16string ViewerChannel::DocumentPath() {
    std::lock_guard<std::mutex> lock(documentMutex_);
    return documentPath_;
}

void ViewerChannel::SetStarted() {
    {
        std::lock_guard<std::mutex> lock(startedMutex_);
        started_ = true;
    }
    startedChanged_.notify_all();
}

void ViewerChannel::WaitForStarted() {
    std::unique_lock<std::mutex> lock(startedMutex_);
    startedChanged_.wait(lock, [this] { return started_; });
}

void ViewerChannel::Start() {
    if (!pipeThread_.joinable() && !shutDown_)
        pipeThread_ = std::thread([this] { PipeThread(); });
}

bool ViewerChannel::StartMainProgram() {
    const std::string name = MakePipeName();
    {
        std::lock_guard<std::mutex> lock(pipeMutex_);
        pipeName_ = name;
    }
    const std::u16string tail = CommandTail(name);
    if (starter_)
        return starter_(tail);
    return Common::Conversion::Helper().StartMainApp(tail);
}

bool ViewerChannel::Connect(const std::string& pipeName) {
    state_ = State::Connecting;
    for (;;) {
        // The socket file is looked for anew each time: the program makes it when it is ready.
        const std::filesystem::path path = Platform::PipeSocketPath(pipeName);
        const int fd = path.empty() ? -1 : Platform::ConnectPipeSocket(path);
        std::unique_lock<std::mutex> lock(pipeMutex_);
        if (stopping_) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (fd >= 0) {
            socket_ = fd;
            return true;
        }
        stopChanged_.wait_for(lock, kConnectPause, [this] { return stopping_.load(); });
    }
}

void ViewerChannel::PipeThread() {
    if (!StartMainProgram()) {
        Log("the main program could not be started");
        state_ = State::Failed;
        replies_.Close();
        SetStarted();
        return;
    }
    if (!Connect(GetPipeName())) {
        state_ = State::Closed;
        replies_.Close();
        SetStarted();
        return;
    }
    state_ = State::Connected;
    windowThread_ = std::thread([this] { WindowThread(); });
    SetStarted();
    Serve();
    {
        std::lock_guard<std::mutex> lock(pipeMutex_);
        ::close(socket_);
        socket_ = -1;
    }
    state_ = State::Closed;
    // Nobody answers any more: whoever waits for a reply, or will, gets an empty one.
    requests_.Close();
    replies_.Close();
}

void ViewerChannel::Serve() {
    uint8_t buffer[PipeCommand::kBufferSize];
    for (;;) {
        std::optional<PipeCommand> request = requests_.Pop();
        if (!request || request->type == PipeCommand::Close)
            return;
        const std::vector<uint8_t> bytes = request->ToBytes();
        std::memcpy(buffer, bytes.data(), bytes.size());
        ssize_t sent = -1;
        do {
            sent = ::send(socket_, buffer, bytes.size(), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent != static_cast<ssize_t>(bytes.size())) {
            if (!Stopping())
                Log("a request of type " + std::to_string(request->type) +
                    " could not be written: the main program has gone");
            return;
        }
        if (request->expectsReply == 0)
            continue;
        ssize_t got = -1;
        do {
            got = ::recv(socket_, buffer, sizeof buffer, 0);
        } while (got < 0 && errno == EINTR);
        // A failed or empty read is an empty reply; the next write finds the pipe gone.
        if (!replies_.Push(got > 0 ? ReplyOf(buffer, static_cast<size_t>(got)) : PipeCommand{}))
            return;
    }
}

PipeCommand ViewerChannel::Exchange(int32_t type, bool expectsReply, std::vector<uint8_t> data) {
    PipeCommand request;
    request.expectsReply = expectsReply ? 1 : 0;
    request.type = type;
    request.size = static_cast<uint32_t>(data.size());
    request.data = std::move(data);
    if (PipeCommand::kHeaderSize + request.data.size() > PipeCommand::kBufferSize) {
        Log("a request of type " + std::to_string(type) + " is too long for the pipe");
        return PipeCommand{};
    }
    if (!requests_.Push(std::move(request))) {
        // After the pipe thread ended, Close has nothing left to close.
        if (type != PipeCommand::Close)
            Log("a request of type " + std::to_string(type) +
                " was dropped: the pipe is closed or full");
        return PipeCommand{};
    }
    if (!expectsReply)
        return PipeCommand{};
    std::optional<PipeCommand> reply = replies_.Pop();
    return reply ? std::move(*reply) : PipeCommand{};
}

uint32_t ViewerChannel::GetMainWindow() {
    return static_cast<uint32_t>(IntOf(Exchange(PipeCommand::GetMainWindow, true)));
}

uint8_t ViewerChannel::AttachToHost(uint32_t hostWindow) {
    std::vector<uint8_t> data;
    PutInt(data, static_cast<int32_t>(hostWindow));
    const PipeCommand reply = Exchange(PipeCommand::AttachToHost, true, std::move(data));
    return reply.data.empty() ? 0 : reply.data[0];
}

int32_t ViewerChannel::OpenDocument(const std::u16string& path) {
    std::vector<uint8_t> data;
    data.reserve(2 * path.size() + 2);
    for (const char16_t unit : path) {
        data.push_back(static_cast<uint8_t>(unit));
        data.push_back(static_cast<uint8_t>(unit >> 8));
    }
    data.insert(data.end(), {0, 0});
    return IntOf(Exchange(PipeCommand::OpenDocument, true, std::move(data)));
}

int32_t ViewerChannel::ShowMaximized() {
    return IntOf(Exchange(PipeCommand::ShowMaximized, true));
}

void ViewerChannel::QueueClose() {
    Exchange(PipeCommand::Close, false);
}

void ViewerChannel::Resize(int32_t width, int32_t height) {
    if (mode_ != AttachMode::ByRequest || mainWindow_ == 0 || Stopping())
        return;
    std::vector<uint8_t> data;
    PutInt(data, width);
    PutInt(data, height);
    Exchange(PipeCommand::Resize, false, std::move(data));
}

void ViewerChannel::Advance(State state) {
    // The pipe's end is final: a window thread that learns of it late leaves it standing.
    State now = state_.load();
    while (now != State::Closed && now != State::Failed &&
           !state_.compare_exchange_weak(now, state)) {
    }
}

void ViewerChannel::WindowThread() {
    WaitForStarted();
    if (mode_ == AttachMode::ByRequest)
        RunByRequest();
    else if (mode_ == AttachMode::InPreviewHandler)
        RunInPreviewHandler();
    else
        RunInProcess();
}

void ViewerChannel::RunByRequest() {
    const uint32_t window = GetMainWindow();
    if (window == 0) {
        Advance(State::Idle);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pipeMutex_);
        if (stopping_)
            return;
        mainWindow_ = window;
    }
    Advance(State::Attaching);
    if (AttachToHost(hostWindow_) == 0 || Stopping()) {
        Advance(State::Idle);
        return;
    }
    // A host without a document shows the empty main window: there is nothing to open.
    const std::u16string path = DocumentPath();
    if (!path.empty())
        OpenDocument(path);
    ShowMaximized();
    Advance(State::Showing);
}

void ViewerChannel::RunInProcess() {
    const uint32_t window = GetMainWindow();
    if (window == 0) {
        Advance(State::Idle);
        return;
    }
    const std::u16string path = DocumentPath();
    {
        // Shutdown reads the handle to take the window back: it is set under the same lock
        // Shutdown takes first, so the window is either left alone or taken back.
        std::lock_guard<std::mutex> lock(pipeMutex_);
        if (stopping_)
            return;
        mainWindow_ = window;
    }
    PutIntoHost(window);
    if (!path.empty())
        OpenDocument(path);
    ShowMaximized();
    Advance(State::Showing);
}

void ViewerChannel::RunInPreviewHandler() {
    // A preview is of its document: one the main program cannot open leaves the window empty,
    // and the main window is not even asked for.
    if (OpenDocument(DocumentPath()) < 0) {
        Log("the main program could not open the document");
        Advance(State::Idle);
        return;
    }
    const uint32_t window = GetMainWindow();
    if (window == 0) {
        Advance(State::Idle);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pipeMutex_);
        if (stopping_)
            return;
        mainWindow_ = window;
    }
    Advance(State::Attaching);
    PutIntoHost(window);
    ShowMaximized();
    Advance(State::Showing);
}

void ViewerChannel::PutIntoHost(uint32_t window) {
    const Platform::DisplayWindows display;
    Platform::DisplayWindows::Size size;
    if (!display.GetSize(hostWindow_, size) || !display.SetParent(window, hostWindow_, 0, 0) ||
        !display.MoveWindow(window, 0, 0, size.width, size.height)) {
        Log("the main window could not be put into the host window " + std::to_string(hostWindow_));
    }
}

void ViewerChannel::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    uint32_t window = 0;
    {
        std::lock_guard<std::mutex> lock(pipeMutex_);
        stopping_ = true;
        window = mainWindow_;
        // Cuts a wait for a reply that may never come; the connect loop sees the stop.
        if (socket_ >= 0)
            ::shutdown(socket_, SHUT_RDWR);
    }
    stopChanged_.notify_all();
    if (window != 0) {
        // The main window outlives the host's window: out of it before it goes.
        const Platform::DisplayWindows display;
        display.HideWindow(window);
        display.SetParent(window, 0, 0, 0);
    }
    QueueClose();
    if (pipeThread_.joinable())
        pipeThread_.join();
    // The pipe thread released every wait of the window thread before it ended.
    if (windowThread_.joinable())
        windowThread_.join();
}
