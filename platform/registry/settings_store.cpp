/*
 * Keeps a RegistryTree in one file and guards it with flock on a neighbouring ".lock" file. Read
 * takes the shared lock and parses the bytes; Modify holds the exclusive lock across the whole
 * cycle of read, edit, write to a ".tmp" file and rename, so two changes cannot overwrite each
 * other's result. The lock has a file of its own because the rename swaps the inode behind the
 * settings path, and a lock on the replaced inode would not hold back anyone who opens the path
 * afterwards.
 */
#include "platform/registry/settings_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <system_error>

#include "platform/shell_folders/shell_folders.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return fd_; }
    bool Valid() const noexcept { return fd_ >= 0; }
    // Reports the result of close, which the destructor drops; Modify needs it because a write
    // error may surface only here. The member becomes -1 first, so the destructor cannot close the
    // same number again after another open has reused it.
    bool Close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

fs::path Beside(const fs::path& file, const char* suffix) {
    fs::path other = file;
    // Extends the last component instead of adding one: "user.reg" with ".lock" gives
    // "user.reg.lock".
    other += suffix;
    return other;
}

int OpenRetrying(const fs::path& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs started later; an inherited copy of a
        // lock descriptor would keep the flock held after its owner closed it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool LockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// The whole file's bytes; nothing when it exists and cannot be read, an empty optional string
// inside `missing` when it does not exist.
std::optional<std::string> ReadWhole(const fs::path& path, bool& missing) {
    missing = false;
    // O_NOFOLLOW makes the open fail when the last component is a symbolic link; that counts as
    // unreadable, not as missing.
    Descriptor fd(OpenRetrying(path, O_RDONLY | O_NOFOLLOW));
    if (!fd.Valid()) {
        if (errno == ENOENT) {
            missing = true;
            return std::string();
        }
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered: if 4 of 10 go out, the next call starts at
        // offset 4 with 6 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool EnsureFolder(const fs::path& folder) {
    if (folder.empty())
        return false;
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    // Parents get the default mode under the umask; only the last folder is made with 0700. The
    // error is not looked at, because the mkdir below fails anyway when its parent is absent.
    if (!folder.parent_path().empty() && folder.parent_path() != folder)
        fs::create_directories(folder.parent_path(), error);
    // EEXIST passes because another process may have made the folder since the check above; the
    // closing is_directory still refuses a plain file of that name.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return fs::is_directory(folder, error);
}

}  // namespace

SettingsStore::SettingsStore(RegistryRoot root) {
    const fs::path folder = Folder();
    // Without a settings folder file_ stays empty: Read then gives an empty tree and Modify
    // returns false.
    if (!folder.empty())
        file_ = folder / FileName(root);
}

fs::path SettingsStore::Folder() {
    const fs::path config = ConfigHomeFolder();
    return config.empty() ? fs::path() : config / "Vorla";
}

const char* SettingsStore::FileName(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::ClassesRoot:
            return "classes.reg";
        case RegistryRoot::CurrentUser:
            return "user.reg";
        case RegistryRoot::LocalMachine:
            return "machine.reg";
        case RegistryRoot::Users:
            return "users.reg";
    }
    return "user.reg";
}

bool SettingsStore::Read(RegistryTree& tree) const {
    // Cleared before anything can fail, so a false return leaves an empty tree and not the
    // caller's old contents.
    tree = RegistryTree();
    if (file_.empty())
        return true;
    // Without a lock file no writer of ours has been here: read unlocked.
    Descriptor lock(OpenRetrying(Beside(file_, ".lock"), O_RDONLY | O_NOFOLLOW));
    // Waits while a Modify holds the exclusive lock. The lock goes when the descriptor closes on
    // return.
    if (lock.Valid() && !LockRetrying(lock.Get(), LOCK_SH))
        return false;
    bool missing = false;
    std::optional<std::string> bytes = ReadWhole(file_, missing);
    if (!bytes)
        return false;
    if (missing)
        return true;
    if (auto parsed = RegistryTree::Parse(*bytes))
        tree = std::move(*parsed);
    return true;
}

bool SettingsStore::Modify(const std::function<bool(RegistryTree&)>& change) {
    if (file_.empty() || !EnsureFolder(file_.parent_path()))
        return false;
    // The lock file stays in place after the change. If it were deleted, a waiter on the old inode
    // and a newcomer on a fresh one could both hold "the" lock.
    Descriptor lock(OpenRetrying(Beside(file_, ".lock"), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
    if (!lock.Valid() || !LockRetrying(lock.Get(), LOCK_EX))
        return false;
    bool missing = false;
    std::optional<std::string> bytes = ReadWhole(file_, missing);
    if (!bytes)
        return false;
    RegistryTree tree;
    bool damaged = false;
    if (!missing) {
        if (auto parsed = RegistryTree::Parse(*bytes))
            tree = std::move(*parsed);
        else
            damaged = true;
    }
    // Runs under the exclusive lock, so the callback must not call Read or Modify for the same
    // file: flock treats a second open of the lock file as another holder even within one process,
    // and the call would wait for ever.
    if (!change(tree))
        return false;
    // Comes after the callback has agreed, so a refused change leaves the damaged file where it
    // was. An earlier ".bad" file is replaced.
    if (damaged && ::rename(file_.c_str(), Beside(file_, ".bad").c_str()) != 0)
        return false;

    // One fixed name is enough because the lock admits a single writer; O_TRUNC clears what a
    // killed one left behind. Being in the same folder keeps the rename within one file system.
    const fs::path temporary = Beside(file_, ".tmp");
    Descriptor out(OpenRetrying(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600));
    if (!out.Valid())
        return false;
    // The order matters: the bytes must be on disk before the rename publishes them, or a crash
    // could leave the final name on incomplete contents. A failure at any step removes the
    // temporary file.
    if (!WriteAll(out.Get(), tree.Serialize()) || ::fsync(out.Get()) != 0 || !out.Close() ||
        ::rename(temporary.c_str(), file_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    Descriptor folder(OpenRetrying(file_.parent_path(), O_RDONLY | O_DIRECTORY));
    // The new file is already in place here, so trouble with the folder does not change the
    // result.
    if (folder.Valid())
        ::fsync(folder.Get());
    return true;
}

}  // namespace Platform
