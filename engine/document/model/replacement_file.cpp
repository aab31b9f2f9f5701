/*
 * Writes a new file under a temporary name next to a target and renames it over the target at the
 * end. The calls go in order: Begin checks the target and opens the temporary file, the content
 * comes through GetFile or CopyFrom, Flush forces it to the disk, and Commit renames. Begin also
 * records the target's identity, mode and owner, which ReplacesFile and Commit use later. A
 * non-empty temporary_ means that this object still has a file to delete, which Discard does on
 * failure, on destruction and before a new Begin.
 */
#include "engine/document/model/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/file_helpers.h"
#include "engine/document/startup/pdf_core.h"

namespace Core {

namespace {

namespace fs = std::filesystem;

// Links followed at most, as the system does.
constexpr int kMaxLinks = 40;
// One mebibyte per read, so that memory use does not grow with the file.
constexpr int64_t kCopyPiece = 1 << 20;

// Follows a chain of links to the path that the last one names. A relative link counts from the
// folder of the link: /a/b pointing to c/d becomes /a/c/d. A link to a missing file yields that
// missing path, so the new file is created there and the link stays.
fs::path ResolveLinks(fs::path path) {
    std::error_code error;
    for (int i = 0; i < kMaxLinks && fs::is_symlink(path, error); ++i) {
        fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

// A name for the new file that no other save in the folder uses.
std::string NewFileName() {
    // Without a GUID, the process id keeps running processes apart and the atomic counter keeps
    // apart the saves within this one.
    std::string name = PDFCore::NewGuidName();
    if (name.empty()) {
        static std::atomic<unsigned> counter{0};
        name = std::to_string(::getpid()) + "-" + std::to_string(++counter);
    }
    return "." + name + ".tmp";
}

// A rename is a change to the folder, so the folder needs its own fsync for the new entry to
// survive a crash. Failure is ignored, since the rename has already taken place.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ReplacementFile::ReplacementFile() = default;

ReplacementFile::~ReplacementFile() {
    Discard();
}

SaveResult ReplacementFile::Begin(const fs::path& target, bool makeWritable) {
    Discard();
    committed_ = false;
    if (target.empty()) {
        return kTargetNotWritable;
    }
    target_ = ResolveLinks(target);
    struct stat st {};
    targetExists_ = ::stat(target_.c_str(), &st) == 0;
    if (targetExists_) {
        // The owner's write bit is tested instead of access(), so a file marked read-only is
        // refused even for the super-user, whom the system would let write.
        if (!S_ISREG(st.st_mode) || (!makeWritable && (st.st_mode & S_IWUSR) == 0)) {
            return kTargetNotWritable;
        }
        targetDevice_ = st.st_dev;
        targetInode_ = st.st_ino;
        // The mask keeps the set-id and sticky bits along with the permissions. With makeWritable,
        // a target of 0444 gives 0644.
        mode_ = static_cast<mode_t>(st.st_mode & 07777) | (makeWritable ? S_IWUSR : 0);
        owner_ = st.st_uid;
        group_ = st.st_gid;
    }
    fs::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // A folder without its owner's write permission is read-only for every user, as a file is.
    if (IsFileReadOnly(folder)) {
        return kTargetNotWritable;
    }
    int fd = -1;
    // O_EXCL makes the open fail if the name is taken, so another file is never overwritten. Only
    // that failure is worth a new name; another error ends the loop at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary_ = folder / NewFileName();
        fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        // Saved first, because later calls may change errno.
        const int error = errno;
        temporary_.clear();
        return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
                       error == ENOTDIR
                   ? kTargetNotWritable
                   : kTemporaryFileFailed;
    }
    if (targetExists_) {
        // Best effort: only the owner or the super-user may hand the file on.
        [[maybe_unused]] const int changed = ::fchown(fd, owner_, group_);
    }
    ::close(fd);
    file_ = std::make_unique<File>();
    if (!file_->Open(temporary_, false)) {
        Discard();
        return kTemporaryFileFailed;
    }
    return kSaved;
}

bool ReplacementFile::ReplacesFile(const fs::path& path) const {
    struct stat st {};
    // Device and inode are those seen by Begin, so another link or spelling of the path still
    // matches. After Commit the target's path names the new file and no longer matches.
    return targetExists_ && ::stat(path.c_str(), &st) == 0 && st.st_dev == targetDevice_ &&
           st.st_ino == targetInode_;
}

bool ReplacementFile::CopyFrom(File& source) {
    if (file_ == nullptr) {
        return false;
    }
    // Positioned reads leave the source's file pointer to its other readers.
    std::vector<unsigned char> piece(static_cast<size_t>(kCopyPiece));
    // The size is read once: bytes appended to the source during the copy are left out, while a
    // source that shrinks gives an empty read and fails.
    const int64_t size = source.GetSize();
    int64_t position = 0;
    // Cutting the file to zero length first keeps no tail of earlier, longer content.
    if (file_->Seek(0) == 0xFFFFFFFFu || !file_->SetEndOfFile()) {
        return false;
    }
    while (position < size) {
        int64_t got = 0;
        if (!source.ReadAt(piece.data(), std::min(kCopyPiece, size - position), position, got) ||
            got <= 0 || !file_->Write(piece.data(), got)) {
            return false;
        }
        position += got;
    }
    return true;
}

bool ReplacementFile::Flush() {
    return file_ != nullptr && file_->Flush();
}

bool ReplacementFile::Commit() {
    if (file_ == nullptr) {
        return false;
    }
    // Closes the file, so Flush has to come before Commit; afterwards it answers false and GetFile
    // has nothing to return.
    file_.reset();
    // The mode is set after the ownership change in Begin, since changing the owner can clear the
    // set-id bits.
    if (targetExists_) {
        ::chmod(temporary_.c_str(), mode_);
    }
    // Both names are in one folder, so the rename stays within a file system and swaps the entry
    // in one step.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    // The temporary name is gone now; forgetting it keeps Discard from unlinking a path this
    // object no longer owns.
    temporary_.clear();
    committed_ = true;
    SyncFolder(target_.parent_path().empty() ? fs::path(".") : target_.parent_path());
    return true;
}

bool ReplacementFile::IsSameFile(const fs::path& first, const fs::path& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void ReplacementFile::Discard() {
    // Closed without a flush: the file goes anyway.
    file_.reset();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace Core
