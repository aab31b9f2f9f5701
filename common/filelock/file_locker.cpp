#include "common/filelock/file_locker.h"

#include <system_error>

#include "common/strings/native_path.h"

namespace Common {

FileLocker::~FileLocker() {
    UnlockAll();
}

bool FileLocker::Lock(const std::u16string& path) {
    const std::filesystem::path file = StringHelpers::ToNativePath(path);
    std::error_code error;
    if (files_.count(path) != 0 && std::filesystem::exists(file, error))
        return true;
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
