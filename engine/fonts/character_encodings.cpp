/*
 * Turns the program's encoding blocks into lookup maps and keeps them for the life of the process.
 * Both accessors take the same lock, fill their cache on a miss by handing a resource block to a
 * static parser, and return a pointer or reference that is used after the lock is released. That
 * works because a filled entry is not changed or removed afterwards.
 */
#include "engine/fonts/character_encodings.h"

#include <cstring>

#include "common/resources/encoding_resources.h"
#include "engine/fonts/tex_glyph_names.h"

namespace Core {

namespace {

constexpr const char16_t* kGlyphListResource = u"AdobeSingleGlyphList";

}  // namespace

std::shared_ptr<CharacterEncodings> CharacterEncodings::Instance() {
    static const std::shared_ptr<CharacterEncodings> instance =
        std::make_shared<CharacterEncodings>();
    return instance;
}

const CodeTable* CharacterEncodings::Table(const std::u16string& name) {
    std::lock_guard guard(lock_);
    auto found = tables_.find(name);
    // A std::map leaves its nodes in place when others are added, so pointers handed out earlier
    // stay valid; a container that moves its elements would break callers.
    if (found == tables_.end())
        found = tables_.emplace(name, ReadCodeTable(FindEncodingResource(name))).first;
    return &found->second;
}

const GlyphNameList& CharacterEncodings::GlyphList() {
    std::lock_guard guard(lock_);
    if (glyphList_.empty()) {
        GlyphNameMap list = ReadGlyphList(FindEncodingResource(kGlyphListResource));
        AddTexGlyphNames(list);
        glyphList_ = GlyphNameList(list);
    }
    return glyphList_;
}

CodeTable CharacterEncodings::ReadCodeTable(std::span<const uint8_t> data) {
    CodeTable table;
    // Adding 6 to the index, not subtracting it from the size, keeps a block shorter than one
    // record from wrapping around.
    for (size_t i = 0; i + 6 <= data.size(); i += 6) {
        const uint32_t code =
            static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8) |
            (static_cast<uint32_t>(data[i + 2]) << 16) | (static_cast<uint32_t>(data[i + 3]) << 24);
        const auto value = static_cast<uint16_t>(data[i + 4] | (data[i + 5] << 8));
        table.insert_or_assign(code, value);
    }
    return table;
}

GlyphNameMap CharacterEncodings::ReadGlyphList(std::span<const uint8_t> data) {
    GlyphNameMap list;
    const size_t size = data.size();
    size_t position = 0;
    while (position < size) {
        const auto* start = data.data() + position;
        const auto* equals = static_cast<const uint8_t*>(std::memchr(start, '=', size - position));
        if (equals == nullptr)
            break;  // a name that runs to the end
        const size_t p = static_cast<size_t>(equals - data.data());
        if (p + 1 >= size)
            break;
        std::string name(reinterpret_cast<const char*>(start), p - position);
        const uint8_t c = data[p + 1];
        size_t end = 0;
        uint16_t value = 0;
        // One-byte value: a newline right after it that is not itself followed by a newline
        // (which would make the newline the value's low byte).
        const bool dIsNewline = p + 2 < size && data[p + 2] == '\n';
        const bool afterIsNewline = p + 3 < size && data[p + 3] == '\n';
        // The bytes 00 0A 0A after "=" have newlines in both places and give 0x000A; 41 0A
        // followed by a name gives 0x41.
        if (p + 2 >= size || (dIsNewline && !afterIsNewline)) {
            value = c;
            end = p + 2;
        } else {
            value = static_cast<uint16_t>((c << 8) | data[p + 2]);
            end = p + 3;
        }
        list.insert_or_assign(std::move(name), value);
        // Steps over the newline; if the data stops without one, the position passes the size and
        // the loop ends.
        position = end + 1;
    }
    return list;
}

}  // namespace Core
