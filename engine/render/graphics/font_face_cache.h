#pragma once

#include <cairo.h>

#include <cstddef>
#include <list>
#include <mutex>
#include <string>

#include "engine/render/graphics/non_copyable.h"

namespace Graphics {

// The faces that the system's font configuration matched for a family, weight and slant, kept
// for the whole process: a match weighs every installed font against the request and costs
// about a millisecond, and the same few requests (a view's ruler labels, a dialog's samples)
// come back with every frame. Matches made under an earlier font configuration are dropped
// once the configuration is replaced. Safe for concurrent use.
class FontFaceCache : NonCopyable {
public:
    // The requests kept, the most recently used first; older ones are dropped.
    static constexpr size_t kCapacity = 32;

    static FontFaceCache& Instance();

    // A new reference to the face kept for the request, or null.
    cairo_font_face_t* Find(const std::string& family, int weight, bool italic);
    // Keeps a reference to `face` for the request.
    void Keep(const std::string& family, int weight, bool italic, cairo_font_face_t* face);
    size_t Count() const;
    void Clear();

private:
    FontFaceCache() = default;
    ~FontFaceCache();

    struct Entry {
        std::string family;
        int weight = 400;
        bool italic = false;
        cairo_font_face_t* face = nullptr;
    };
    // Drops every entry when the font configuration is not the one the entries were made
    // under. Called with the mutex held.
    void CheckConfiguration();
    void ClearLocked();

    mutable std::mutex mutex_;
    std::list<Entry> entries_;
    const void* configuration_ = nullptr;
};

}  // namespace Graphics
