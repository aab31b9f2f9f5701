#include "resources/embedded_face_cache.h"

#include <system_error>
#include <utility>

namespace Core {

EmbeddedFaceCache& EmbeddedFaceCache::Instance() {
    static EmbeddedFaceCache cache;
    return cache;
}

std::optional<EmbeddedFaceCache::Stamp> EmbeddedFaceCache::StampOf(const std::string& path) {
    std::error_code error;
    Stamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    stamp.changed = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return stamp;
}

std::shared_ptr<const EmbeddedFace> EmbeddedFaceCache::Get(
    const std::string& path, const std::function<std::shared_ptr<const EmbeddedFace>()>& describe) {
    // Taken before the file is read: a change while it is read makes the next call read it again.
    const std::optional<Stamp> stamp = StampOf(path);
    if (stamp) {
        std::lock_guard hold(lock_);
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->path != path)
                continue;
            if (entry->stamp == *stamp) {
                entries_.splice(entries_.begin(), entries_, entry);
                return entries_.front().face;
            }
            entries_.erase(entry);
            break;
        }
    }
    std::shared_ptr<const EmbeddedFace> face = describe();
    if (face == nullptr || !stamp)
        return face;
    std::lock_guard hold(lock_);
    // Another thread may have kept the same file meanwhile: one entry a path.
    std::erase_if(entries_, [&path](const Entry& entry) { return entry.path == path; });
    entries_.push_front(Entry{path, *stamp, face});
    if (entries_.size() > kCapacity)
        entries_.pop_back();
    return face;
}

void EmbeddedFaceCache::Clear() {
    std::lock_guard hold(lock_);
    entries_.clear();
}

size_t EmbeddedFaceCache::Size() const {
    std::lock_guard hold(lock_);
    return entries_.size();
}

}  // namespace Core
