/*
 * Lets the first start of the program take a lock and listen on a socket, and lets later starts
 * hand their request to it. SendToFirstInstance packs two length-prefixed fields, connects and
 * waits for a status byte; Serve accepts the connection on its own thread, and ServeOne checks the
 * peer, unpacks the fields, runs the handler and answers. The lock has to be taken before an
 * InstanceServer is made, because its constructor removes whatever socket file it finds. Lock and
 * socket both live in RuntimeFolder(), and without that folder neither is made.
 */
#include "platform/single_instance/instance_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/shell_folders/shell_folders.h"

namespace Platform {
namespace {

// Checked before the field is resized, so a length sent by the peer cannot ask for a huge
// allocation. A field of exactly 65536 bytes still passes.
constexpr uint32_t kMaxField = 64 * 1024;
constexpr int kReadTimeoutMs = 2000;

// The size test keeps one byte of sun_path for the closing zero, which the memset has already put
// there. With the 108 bytes Linux gives sun_path, the longest path that fits has 107.
bool MakeAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.native().size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return true;
}

// Reads exactly `size` bytes, waiting at most kReadTimeoutMs for each part.
bool ReadExactly(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        pollfd entry{fd, POLLIN, 0};
        // Waiting here first keeps the blocking read below from hanging on a peer that connects
        // and then sends nothing.
        if (::poll(&entry, 1, kReadTimeoutMs) <= 0)
            return false;
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection before all the bytes came.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
        // whole process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the length lowest byte first, whatever the machine's byte order: a field of 300 bytes
// (0x012C) starts with 2C 01 00 00.
void AppendField(std::string& out, const std::string& field) {
    const uint32_t size = static_cast<uint32_t>(field.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    out += field;
}

bool ReadField(int fd, std::string& field) {
    unsigned char length[4];
    if (!ReadExactly(fd, length, 4))
        return false;
    // Undoes AppendField: 2C 01 00 00 gives 0x2C + 0x100 = 300. The top byte is made unsigned
    // first, since a value of 128 or more shifted by 24 would reach the sign bit of an int.
    const uint32_t size =
        length[0] | (length[1] << 8) | (length[2] << 16) | (static_cast<uint32_t>(length[3]) << 24);
    if (size > kMaxField)
        return false;
    field.resize(size);
    // An empty field is valid and has no bytes to wait for.
    return size == 0 || ReadExactly(fd, field.data(), size);
}

}  // namespace

// The flock lasts as long as fd_ stays open, so the object has to live as long as the program
// wants to count as the first instance.
InstanceLock::InstanceLock() {
    const std::filesystem::path folder = RuntimeFolder();
    if (folder.empty())
        return;
    fd_ =
        ::open((folder / "instance.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK says that someone else holds the lock; after another failure this start
        // counts as the first.
        another_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::filesystem::path InstanceServer::SocketPath() {
    const std::filesystem::path folder = RuntimeFolder();
    return folder.empty() ? std::filesystem::path() : folder / "instance.sock";
}

// Each early return leaves no thread running. The thread starts last because Serve reads socket_
// and stop_ without a lock, so both must have their final values by then.
InstanceServer::InstanceServer(Handler handler) : handler_(std::move(handler)) {
    const std::filesystem::path path = SocketPath();
    sockaddr_un address{};
    if (!MakeAddress(path, address))
        return;
    // A socket left by an instance that died; we hold the lock, so nobody serves it.
    ::unlink(path.c_str());
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    // Made 0600 before anyone can connect: the folder is the user's own, the mode says so too.
    const mode_t old = ::umask(0177);
    const bool bound = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!bound || ::listen(socket_, 16) != 0 || stop_ < 0) {
        ::close(socket_);
        // Listening() reads this, and the destructor then leaves the socket path alone; stop_ is
        // still closed there.
        socket_ = -1;
        return;
    }
    thread_ = std::thread([this] { Serve(); });
}

// The write to stop_ wakes Serve out of its endless poll. Joining comes before the closes, so the
// thread cannot use a closed descriptor; it also waits for a handler still running.
InstanceServer::~InstanceServer() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)::write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (socket_ >= 0) {
        ::close(socket_);
        ::unlink(SocketPath().c_str());
    }
    if (stop_ >= 0)
        ::close(stop_);
}

void InstanceServer::Serve() {
    while (true) {
        pollfd entries[2] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the socket, so waiting connections do not hold up the stop.
        if (entries[1].revents != 0)
            return;
        if ((entries[0].revents & POLLIN) == 0)
            continue;
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are served one after the other; further senders wait in the listen queue.
        ServeOne(connection);
        ::close(connection);
    }
}

void InstanceServer::ServeOne(int connection) {
    // The kernel fills in these credentials, so the sender cannot claim another user id.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid())
        return;  // Not ours to obey.
    InstanceRequest request;
    if (!ReadField(connection, request.path) || !ReadField(connection, request.startupId))
        return;
    handler_(request);
    // Sent only after the handler has returned, so a sender that reads the zero byte knows its
    // request was handled.
    WriteAll(connection, std::string(1, '\0'));
}

// Each try uses a new socket and sends the whole message again. The deadline is tested after a
// try, so even zero patience makes one attempt.
bool SendToFirstInstance(const InstanceRequest& request, std::chrono::milliseconds patience) {
    sockaddr_un address{};
    if (!MakeAddress(InstanceServer::SocketPath(), address))
        return false;
    std::string message;
    AppendField(message, request.path);
    AppendField(message, request.startupId);
    const auto end = std::chrono::steady_clock::now() + patience;
    while (true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        char status = 1;
        const bool sent =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            WriteAll(fd, message) && ReadExactly(fd, &status, 1);
        ::close(fd);
        if (sent && status == 0)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace Platform
