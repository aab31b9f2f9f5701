/*
 * Performs positioned input and output on a POSIX descriptor and builds file copies on top of it.
 * Opening, reopening and creating run through one routine that drops the old descriptor and
 * records the outcome. Reads and writes meet in two loops that resume after interruptions and
 * short transfers, and the object's own offset advances by the bytes really moved, not by those
 * requested. A written mark decides whether closing has to sync.
 */
#include "engine/base/runtime/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/base/runtime/file_helpers.h"

namespace Core {

namespace {

// One system call never moves more than this; larger requests loop.
constexpr int64_t kMaxTransfer = 1 << 30;

// Pieces of the whole-file copy. The result does not depend on the size; larger pieces only
// mean fewer system calls.
constexpr int64_t kContentCopyPiece = 64 * 1024;
constexpr int64_t kRangeCopyPiece = 4096;

}  // namespace

File::File() = default;

File::~File() {
    CloseDescriptor();
}

void File::CloseDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    pointer_ = 0;
}

// The failed state is recorded first, so each early return leaves the object closed with a reason.
// The descriptor reaches fd_, which the other methods test, only after passing the folder check.
bool File::OpenDescriptor(int flags, bool forWriting) {
    CloseDescriptor();
    open_ = false;
    openError_ = ENOENT;
    if (path_.empty())
        return false;
    // The system lets root write whatever the permission bits say, so the owner bit is tested
    // here. A missing file does not count as read-only, which lets O_CREAT make it.
    if (forWriting && IsFileReadOnly(path_)) {
        openError_ = EACCES;
        return false;
    }
    int fd = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        openError_ = errno;
        return false;
    }
    // A folder is not a file, as on the platform the engine was designed for.
    struct stat st {};
    // A folder opens without error under O_RDONLY, so the type is checked afterwards. With st
    // zeroed, a failing fstat leaves S_ISDIR false and errno is recorded instead.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    open_ = true;
    openError_ = 0;
    written_ = (flags & O_TRUNC) != 0;
    return true;
}

bool File::Open(const std::filesystem::path& path, bool readOnly) {
    path_ = path;
    return OpenDescriptor(readOnly ? O_RDONLY : (O_RDWR | O_CREAT), !readOnly);
}

bool File::Reopen(bool readOnly) {
    if (path_.empty())
        return false;
    return OpenDescriptor(readOnly ? O_RDONLY : (O_RDWR | O_CREAT), !readOnly);
}

bool File::Create(const std::filesystem::path& path) {
    path_ = path;
    return OpenDescriptor(O_RDWR | O_CREAT | O_TRUNC, true);
}

void File::Close() {
    std::lock_guard guard(lock_);
    if (fd_ >= 0) {
        // Flushing a file that was only read costs a disk round trip for nothing.
        if (written_)
            SyncLocked();
        CloseDescriptor();
    }
    written_ = false;
}

bool File::Flush() {
    std::lock_guard guard(lock_);
    if (fd_ < 0)
        return false;
    return SyncLocked() == 0;
}

// The caller holds lock_ and has checked fd_. The counter rises before the loop, so a sync retried
// after a signal still counts once.
int File::SyncLocked() {
    flushes_.fetch_add(1, std::memory_order_relaxed);
    int rc;
    do {
        rc = ::fsync(fd_);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

int64_t File::GetSize() const {
    if (fd_ < 0)
        return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_size);
}

uint32_t File::Seek(int64_t offset) {
    std::lock_guard guard(lock_);
    if (fd_ < 0 || offset < 0)
        return 0xFFFFFFFFu;
    pointer_ = offset;
    // Only the answer is cut to 32 bits: seeking to 0x140000000 stores that offset whole and
    // returns 0x40000000.
    return static_cast<uint32_t>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
}

bool File::SetEndOfFile() {
    std::lock_guard guard(lock_);
    if (fd_ < 0)
        return false;
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(pointer_));
    } while (rc != 0 && errno == EINTR);
    written_ = written_ || rc == 0;
    return rc == 0;
}

// The caller holds lock_. Reading stops at count bytes or the end of the file, so true can come
// with 0 bytes. A count of 0 is refused here, which is why the uncounted Read answers that case
// itself.
bool File::ReadLocked(void* buffer, int64_t count, int64_t position, int64_t& bytesRead) {
    bytesRead = 0;
    if (buffer == nullptr || count <= 0 || fd_ < 0 || position < 0)
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (bytesRead < count) {
        int64_t want = std::min(count - bytesRead, kMaxTransfer);
        ssize_t n = ::pread(fd_, out + bytesRead, static_cast<size_t>(want),
                            static_cast<off_t>(position + bytesRead));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // What was read before the failure is still delivered.
            return bytesRead > 0;
        }
        if (n == 0)
            break;
        bytesRead += n;
    }
    return true;
}

bool File::Read(void* buffer, int64_t count) {
    std::lock_guard guard(lock_);
    if (fd_ < 0 || count < 0)
        return false;
    if (count == 0)
        return true;
    int64_t got = 0;
    if (!ReadLocked(buffer, count, pointer_, got))
        return false;
    // The pointer moves even when the answer will be false: in a 10-byte file, reading 4 bytes at
    // offset 8 fetches 2, leaves the pointer at 10 and fails.
    pointer_ += got;
    return got == count;
}

bool File::Read(void* buffer, int64_t count, int64_t& bytesRead) {
    std::lock_guard guard(lock_);
    bytesRead = 0;
    if (!ReadLocked(buffer, count, pointer_, bytesRead))
        return false;
    pointer_ += bytesRead;
    return true;
}

bool File::ReadAt(void* buffer, int64_t count, int64_t position, int64_t& bytesRead) {
    std::lock_guard guard(lock_);
    return ReadLocked(buffer, count, position, bytesRead);
}

// The caller holds lock_. The pointer advances by what went out, so a partial write can be
// continued by passing the remaining bytes.
bool File::WriteLocked(const void* data, int64_t count, int64_t& bytesWritten) {
    bytesWritten = 0;
    if (data == nullptr || count < 0 || fd_ < 0)
        return false;
    const auto* in = static_cast<const unsigned char*>(data);
    while (bytesWritten < count) {
        int64_t want = std::min(count - bytesWritten, kMaxTransfer);
        ssize_t n = ::pwrite(fd_, in + bytesWritten, static_cast<size_t>(want),
                             static_cast<off_t>(pointer_ + bytesWritten));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0)
            break;
        bytesWritten += n;
    }
    pointer_ += bytesWritten;
    written_ = written_ || bytesWritten > 0;
    // A failure after some bytes went out is reported through the count.
    return bytesWritten == count || bytesWritten > 0;
}

bool File::Write(const void* data, int64_t count) {
    std::lock_guard guard(lock_);
    int64_t written = 0;
    return WriteLocked(data, count, written) && written == count;
}

bool File::Write(const void* data, int64_t count, int64_t& bytesWritten) {
    std::lock_guard guard(lock_);
    return WriteLocked(data, count, bytesWritten);
}

bool File::CopyContentFrom(File& source) {
    if (fd_ < 0 || source.fd_ < 0)
        return false;
    struct stat st {};
    if (::fstat(source.fd_, &st) != 0)
        return false;
    const int64_t size = static_cast<int64_t>(st.st_size);
    // Setting the size first drops whatever this file held beyond it. SetEndOfFile cuts at the
    // file pointer, so the seek has to come before it; both pointers then return to 0 for the
    // copy.
    if (Seek(size) == 0xFFFFFFFFu || !SetEndOfFile())
        return false;
    if (Seek(0) == 0xFFFFFFFFu || source.Seek(0) == 0xFFFFFFFFu)
        return false;

    auto piece = std::make_unique<unsigned char[]>(static_cast<size_t>(kContentCopyPiece));
    int64_t remaining = size;
    while (remaining > 0) {
        int64_t got = 0;
        if (!source.Read(piece.get(), std::min(remaining, kContentCopyPiece), got) || got == 0)
            return false;
        int64_t written = 0;
        if (!Write(piece.get(), got, written))
            return false;
        // With 65536 bytes read and 60000 written, the source steps back 5536 and remaining falls
        // by 60000, so the next round starts at the first unwritten byte.
        if (written < got)
            source.pointer_ -= got - written;  // read the unwritten bytes again
        remaining -= written;
    }
    return true;
}

bool File::CopyRangeFrom(int64_t destination, File& source, int64_t start, int64_t end) {
    // Seek and Write lock again below, which works because the mutex is recursive. Holding it
    // throughout keeps other locked calls from moving the pointer between pieces.
    std::lock_guard guard(lock_);
    if (start < 0 || end < start)
        return false;
    if (Seek(destination) == 0xFFFFFFFFu)
        return false;
    unsigned char piece[kRangeCopyPiece];
    int64_t position = start;
    while (position != end) {
        int64_t got = 0;
        if (!source.ReadAt(piece, kRangeCopyPiece, position, got) || got == 0)
            return false;
        // The read may run past end, so the surplus is dropped: for [0, 5000) the second piece
        // starts at 4096 and keeps 904 bytes. Position thus lands exactly on end, as the loop
        // condition needs.
        got = std::min(got, end - position);
        if (!Write(piece, got))
            return false;
        position += got;
    }
    return true;
}

bool File::CopyTo(const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (IsFileReadOnly(target)) {
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    const bool targetExists = fs::exists(target, ec);
    const bool sourceExists = fs::exists(path_, ec);
    if (!targetExists && !sourceExists) {
        throw fs::filesystem_error("cannot compare files", path_, target,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // Two names may lead to one file, through a hard link for instance. copy_file reports an error
    // for that, so it is answered before the copy.
    if (targetExists && sourceExists && fs::equivalent(target, path_, ec))
        return true;
    if (!sourceExists)
        return false;
    return fs::copy_file(path_, target, fs::copy_options::overwrite_existing, ec);
}

void File::Swap(File& other) {
    if (this == &other)
        return;
    // scoped_lock takes both mutexes without deadlock, so a.Swap(b) and b.Swap(a) may run at the
    // same time in two threads.
    std::scoped_lock guard(lock_, other.lock_);
    std::swap(open_, other.open_);
    std::swap(fd_, other.fd_);
    std::swap(pointer_, other.pointer_);
    std::swap(path_, other.path_);
    std::swap(written_, other.written_);
    std::swap(openError_, other.openError_);
}

}  // namespace Core
