#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "resources/font_embedding.h"

namespace Core {

// The installed font files described for embedding, kept for the whole process by path: the
// default font is embedded into every document that shows text without a usable font, and
// reading the file and walking its glyphs each time cost more than writing it. An entry holds
// while the file keeps its size and time of last change. Entries are never changed once kept.
// All members may be called from any thread.
class EmbeddedFaceCache {
public:
    // The files held, the most recently used first; older ones are dropped.
    static constexpr size_t kCapacity = 8;

    static EmbeddedFaceCache& Instance();

    // The kept description of the file, or what `describe` answers, kept when it is one. The
    // description is made without the lock held, so one slow file holds up no other.
    std::shared_ptr<const EmbeddedFace> Get(
        const std::string& path,
        const std::function<std::shared_ptr<const EmbeddedFace>()>& describe);
    // Drops every description.
    void Clear();
    size_t Size() const;

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::string path;
        Stamp stamp;
        std::shared_ptr<const EmbeddedFace> face;
    };

    // The file's size and time of last change; none when it cannot be read.
    static std::optional<Stamp> StampOf(const std::string& path);

    mutable std::mutex lock_;
    std::list<Entry> entries_;
};

}  // namespace Core
