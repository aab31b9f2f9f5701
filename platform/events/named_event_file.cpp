#include "platform/events/named_event_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace Platform {
namespace {

constexpr std::size_t kMaxFileName = 255;

std::string EventsFolder(bool create) {
    return RuntimeSubfolder("events", create).string();
}

int FlockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Whether `path` still names the file open as `fd` (a closing last holder may have removed it).
bool StillNamed(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

std::string NamedEventFile::FileName(std::u16string_view name) {
    std::string bytes;
    Platform::Utf8::Encode(name, bytes);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string file;
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '{' ||
                           c == '}';
        if (plain && !(file.empty() && c == '.')) {
            file.push_back(static_cast<char>(c));
        } else {
            file.push_back('%');
            file.push_back(kHex[c >> 4]);
            file.push_back(kHex[c & 0xF]);
        }
    }
    if (file.empty() || file.size() > kMaxFileName)
        return {};
    return file;
}

std::unique_ptr<NamedEventFile> NamedEventFile::Open(std::u16string_view name) {
    const std::string file = FileName(name);
    const std::string folder = EventsFolder(true);
    if (file.empty() || folder.empty())
        return nullptr;
    const std::string path = folder + "/" + file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        // The only holder starts the event afresh (a file its dead holders left keeps no state).
        if (FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
            const bool cleared = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, "0", 1, 0) == 1;
            if (!cleared || FlockRetrying(fd, LOCK_SH) != 0) {
                ::close(fd);
                return nullptr;
            }
        } else if (FlockRetrying(fd, LOCK_SH) != 0) {
            ::close(fd);
            return nullptr;
        }
        if (!StillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
            if (watch >= 0)
                ::close(watch);
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<NamedEventFile>(new NamedEventFile(fd, watch, path));
    }
    return nullptr;
}

bool NamedEventFile::Exists(std::u16string_view name) {
    const std::string file = FileName(name);
    const std::string folder = EventsFolder(false);
    if (file.empty() || folder.empty())
        return false;
    const std::string path = folder + "/" + file;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file that nobody holds is what dead holders left behind.
    const bool live = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return live;
}

NamedEventFile::~NamedEventFile() {
    ::close(watch_);
    // The last holder removes the file, still holding its lock so that no opener takes it.
    if (FlockRetrying(file_, LOCK_EX | LOCK_NB) == 0 && StillNamed(file_, path_))
        ::unlink(path_.c_str());
    ::close(file_);
}

bool NamedEventFile::Set() {
    return ::pwrite(file_, "1", 1, 0) == 1;
}

bool NamedEventFile::Reset() {
    return ::pwrite(file_, "0", 1, 0) == 1;
}

bool NamedEventFile::IsSet() const {
    char state = '0';
    return ::pread(file_, &state, 1, 0) == 1 && state == '1';
}

void NamedEventFile::Drain() const {
    char buffer[4096];
    while (::read(watch_, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace Platform
