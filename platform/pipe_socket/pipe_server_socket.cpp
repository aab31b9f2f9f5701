/*
 * Carries messages between a server and its one client over a Unix packet socket. Listen binds the
 * socket file, Accept takes the client and gives up the listener, then Receive and Send work on
 * that client; without the step before them they fail at once instead of waiting. Accept and
 * Receive both wait in WaitFor, which polls their descriptor together with an eventfd, so Wake can
 * end them from another thread. Descriptors are -1 and the path is empty when there is nothing to
 * release, which lets Close run at any point and more than once.
 */
#include "platform/pipe_socket/pipe_server_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/shell_folders/shell_folders.h"

namespace Platform {

namespace {

constexpr std::string_view kPipePrefix = "\\\\.\\pipe\\";

// The socket address of a path. One too long for the address (a deep runtime or test folder)
// goes through a descriptor of its folder: "/proc/self/fd/N/NAME" names the same file.
class SocketAddress {
public:
    // Leaves the address invalid for an empty path, a folder that cannot be opened or a file name
    // too long even for the short form.
    explicit SocketAddress(const std::filesystem::path& path) {
        std::memset(&address_, 0, sizeof address_);
        address_.sun_family = AF_UNIX;
        if (path.empty())
            return;
        std::string text = path.native();
        // Equal length is already too long, because a zero must follow the text: with the 108
        // bytes Linux has here, 107 characters are the most that fit.
        if (text.size() >= sizeof address_.sun_path) {
            folder_ = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folder_ < 0)
                return;
            text = "/proc/self/fd/" + std::to_string(folder_) + "/" + path.filename().string();
            if (text.size() >= sizeof address_.sun_path)
                return;
        }
        // Only the characters are copied; the closing zero is there from the memset.
        std::memcpy(address_.sun_path, text.c_str(), text.size());
        valid_ = true;
    }
    ~SocketAddress() {
        if (folder_ >= 0)
            ::close(folder_);
    }
    // A copy would close the same folder descriptor a second time.
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool IsValid() const noexcept { return valid_; }
    const sockaddr* Get() const noexcept { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Size() const noexcept { return sizeof address_; }

private:
    sockaddr_un address_{};
    // Has to stay open until bind or connect is done, as the /proc path leads through it.
    int folder_ = -1;
    bool valid_ = false;
};

}  // namespace

std::filesystem::path PipeSocketPath(const std::string& pipeName) {
    std::filesystem::path path;
    if (pipeName.compare(0, kPipePrefix.size(), kPipePrefix) == 0) {
        const std::string name = pipeName.substr(kPipePrefix.size());
        // One name in the folder: nothing that would lead out of it.
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos)
            return {};
        const std::filesystem::path runtime = RuntimeFolder();
        if (runtime.empty())
            return {};
        const std::filesystem::path folder = runtime / "pipes";
        // A folder from an earlier run is fine here, but mkdir did not set its mode then, so it is
        // checked below.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
        // lstat does not follow links, so a symbolic link called "pipes" is turned down as no
        // directory. The owner must be the effective user and no group or other bit may be set:
        // 0700 passes, 0750 does not.
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
            return {};
        path = folder / name;
    } else if (!pipeName.empty() && pipeName.front() == '/') {
        path = pipeName;
    }
    return path;
}

int ConnectPipeSocket(const std::filesystem::path& path) {
    const SocketAddress address(path);
    if (!address.IsValid())
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, address.Get(), address.Size()) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and closes it.
    return fd;
}

PipeServerSocket::PipeServerSocket() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PipeServerSocket::~PipeServerSocket() {
    Close();
    if (wake_ >= 0)
        ::close(wake_);
}

// Reads errno, so it has to come before any close or unlink that could overwrite it.
void PipeServerSocket::Fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
}

bool PipeServerSocket::Listen(const std::filesystem::path& path) {
    const SocketAddress address(path);
    if (!address.IsValid()) {
        error_ = "no socket address for \"" + path.string() + "\"";
        return false;
    }
    if (wake_ < 0) {
        Fail("eventfd");
        return false;
    }
    // A socket left behind by a run that died; anything else at the path stays.
    struct stat info {};
    // Without this, bind would fail on the leftover file. lstat looks at the entry itself, so a
    // link to a socket is not removed.
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid())
        ::unlink(path.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        Fail("socket");
        return false;
    }
    if (::bind(listener_, address.Get(), address.Size()) != 0) {
        Fail("bind " + path.string());
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    // Set only after bind has made the file, so that a failed bind does not lead Close to remove
    // what was there before.
    path_ = path;
    // Nobody can connect before listen, so the mode is the owner's only before anyone may.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(listener_, 4) != 0) {
        Fail("listen " + path.string());
        Close();
        return false;
    }
    return true;
}

PipeServerSocket::Event PipeServerSocket::WaitFor(int fd) {
    pollfd entries[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(entries, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            Fail("poll");
            return Event::kFailed;
        }
        // The wake-up is looked at first and wins when both are ready; the message stays queued
        // for the next wait.
        if ((entries[1].revents & POLLIN) != 0) {
            // The read sets the eventfd's counter back to zero, so several wakes before one wait
            // end just that wait.
            uint64_t count = 0;
            (void)::read(wake_, &count, sizeof count);
            return Event::kWoken;
        }
        // Also reached on a hang-up or an error of the descriptor; the accept or recv that follows
        // finds out which.
        return Event::kMessage;
    }
}

PipeServerSocket::Event PipeServerSocket::Accept() {
    if (listener_ < 0) {
        error_ = "not listening";
        return Event::kFailed;
    }
    for (;;) {
        const Event event = WaitFor(listener_);
        if (event != Event::kMessage)
            return event;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // The client gave up before it was taken, which is no failure of the listener: wait
            // for the next.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            Fail("accept");
            return Event::kFailed;
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid()) {
            ::close(connection);  // another user's: unserved
            continue;
        }
        client_ = connection;
        // One client for the whole run: nobody else gets in.
        ::close(listener_);
        listener_ = -1;
        ::unlink(path_.c_str());
        path_.clear();
        return Event::kMessage;
    }
}

PipeServerSocket::Event PipeServerSocket::Receive(std::vector<uint8_t>& message, size_t capacity) {
    message.clear();
    if (client_ < 0) {
        error_ = "no client";
        return Event::kFailed;
    }
    const Event event = WaitFor(client_);
    if (event != Event::kMessage)
        return event;
    // Room for the largest message first; once recv tells the real length, the vector is cut to
    // it.
    message.resize(capacity);
    for (;;) {
        const ssize_t got = ::recv(client_, message.data(), capacity, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Fail("recv");
            message.clear();
            return Event::kFailed;
        }
        message.resize(static_cast<size_t>(got));
        return got == 0 ? Event::kClosed : Event::kMessage;
    }
}

bool PipeServerSocket::Send(const uint8_t* data, size_t size) {
    if (client_ < 0)
        return false;
    for (;;) {
        // Without MSG_NOSIGNAL, sending to a client that has gone would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t sent = ::send(client_, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            Fail("send");
        return sent == static_cast<ssize_t>(size);
    }
}

// The count stays in the eventfd until a wait reads it, so a wake that comes before the wait is
// not lost.
void PipeServerSocket::Wake() {
    const uint64_t one = 1;
    if (wake_ >= 0)
        (void)::write(wake_, &one, sizeof one);
}

void PipeServerSocket::Close() {
    if (client_ >= 0) {
        ::close(client_);
        client_ = -1;
    }
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
    // Empty once Accept has taken a client, so a file that another server has since bound at the
    // same path is left alone.
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

}  // namespace Platform
