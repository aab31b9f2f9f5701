#include "common/files/file_helpers.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/utf8/utf8.h"

namespace FileHelpers {

bool IsFileLocked(const std::u16string& path) {
    std::string native;
    Platform::Utf8::Encode(path, native);
    struct stat status {};
    if (::lstat(native.c_str(), &status) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    // A file nobody may write is read-only, even for root, who could open it anyway.
    if (S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    // O_NONBLOCK keeps a FIFO from blocking the question.
    const int file = ::open(native.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return errno != ENOENT;
    // "Without sharing": another holder of an exclusive lock keeps us out, whether it took a
    // whole-file lock or a record lock on an open file description.
    bool locked = ::flock(file, LOCK_EX | LOCK_NB) != 0;
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    if (!locked && ::fcntl(file, F_OFD_GETLK, &record) == 0 && record.l_type != F_UNLCK)
        locked = true;
    ::close(file);
    return locked;
}

}  // namespace FileHelpers
