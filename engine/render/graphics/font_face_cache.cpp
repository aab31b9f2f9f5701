/*
 * Faces sit in one list ordered by last use, which a lookup scans from the front. The list owns
 * one cairo reference per entry, apart from those its callers hold. Find and Keep compare the
 * fontconfig configuration first, under the same lock as the scan.
 */
#include "engine/render/graphics/font_face_cache.h"

#include <fontconfig/fontconfig.h>

namespace Graphics {

FontFaceCache& FontFaceCache::Instance() {
    static FontFaceCache cache;
    return cache;
}

FontFaceCache::~FontFaceCache() {
    ClearLocked();
}

cairo_font_face_t* FontFaceCache::Find(const std::string& family, int weight, bool italic) {
    std::lock_guard lock(mutex_);
    CheckConfiguration();
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->family == family && entry->weight == weight && entry->italic == italic) {
            // Splicing relinks the node without invalidating the iterator, so `entry` can still be
            // read below.
            entries_.splice(entries_.begin(), entries_, entry);
            // Taken under the lock, so an eviction on another thread cannot free the face first;
            // the caller must destroy this reference.
            return cairo_font_face_reference(entry->face);
        }
    }
    return nullptr;
}

void FontFaceCache::Keep(const std::string& family, int weight, bool italic,
                         cairo_font_face_t* face) {
    if (face == nullptr)
        return;
    std::lock_guard lock(mutex_);
    CheckConfiguration();
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->family == family && entry->weight == weight && entry->italic == italic) {
            // One entry per request: a repeated one replaces the old face.
            cairo_font_face_destroy(entry->face);
            entries_.erase(entry);
            break;
        }
    }
    entries_.push_front(Entry{family, weight, italic, cairo_font_face_reference(face)});
    while (entries_.size() > kCapacity) {
        cairo_font_face_destroy(entries_.back().face);
        entries_.pop_back();
    }
}

size_t FontFaceCache::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void FontFaceCache::Clear() {
    std::lock_guard lock(mutex_);
    ClearLocked();
}

void FontFaceCache::CheckConfiguration() {
    // Fonts installed or removed while the program runs give a new configuration.
    const void* current = FcConfigGetCurrent();
    if (current != configuration_) {
        ClearLocked();
        configuration_ = current;
    }
}

// Expects the mutex held, except in the destructor; locking here would deadlock, as std::mutex is
// not recursive.
void FontFaceCache::ClearLocked() {
    for (Entry& entry : entries_)
        cairo_font_face_destroy(entry.face);
    entries_.clear();
}

}  // namespace Graphics
