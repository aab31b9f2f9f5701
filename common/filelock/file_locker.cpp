#include "common/filelock/file_locker.h"

#include <sys/resource.h>

#include <algorithm>
#include <system_error>

#include "common/strings/native_path.h"

namespace {

// A long conversion holds a file for every page and picture, and the desktop's usual soft limit
// of 1,024 open files stopped it part-way ("Document save failed"). Once the held files come
// near the soft limit it is raised toward the hard one, leaving the rest of the program room for
// the files it opens itself.
void MakeRoomForHeldFiles(size_t held) {
    constexpr rlim_t kRoomForOthers = 256;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    if (held + kRoomForOthers < limit.rlim_cur)
        return;
    rlimit raised = limit;
    raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur * 2, held + 2 * kRoomForOthers);
    if (limit.rlim_max != RLIM_INFINITY)
        raised.rlim_cur = std::min(raised.rlim_cur, limit.rlim_max);
    if (raised.rlim_cur > limit.rlim_cur)
        ::setrlimit(RLIMIT_NOFILE, &raised);
}

}  // namespace

namespace Common {

FileLocker::~FileLocker() {
    UnlockAll();
}

bool FileLocker::Lock(const std::u16string& path) {
    const std::filesystem::path file = StringHelpers::ToNativePath(path);
    std::error_code error;
    if (files_.count(path) != 0 && std::filesystem::exists(file, error))
        return true;
    MakeRoomForHeldFiles(files_.size());
    auto stream = std::make_shared<std::ifstream>();
    // Without a buffer of its own: a long conversion holds a file for every page and picture,
    // and 8 KB of buffer each, read or not, came to megabytes.
    stream->rdbuf()->pubsetbuf(nullptr, 0);
    stream->open(file, std::ios::binary);
    if (!stream->is_open())
        return false;
    files_[path] = std::move(stream);
    return true;
}

bool FileLocker::CreateAndLock(const std::u16string& path) {
    std::ofstream writer(StringHelpers::ToNativePath(path), std::ios::binary | std::ios::trunc);
    if (!writer.is_open())
        return false;
    return Lock(path);
}

bool FileLocker::Unlock(const std::u16string& path) {
    return files_.erase(path) != 0;
}

void FileLocker::UnlockAll() {
    files_.clear();
}

std::shared_ptr<std::ifstream> FileLocker::GetStream(const std::u16string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

}  // namespace Common
