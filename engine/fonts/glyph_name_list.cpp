/*
 * Builds a glyph name table from an ordered map and answers lookups by name and by value. The
 * constructor copies the names into one buffer and fills entries_ in name order; slots_ and
 * byValue_ then hold 16-bit indexes into entries_. find probes slots_ from the name's hash, at
 * rests on find, and FirstOfValue searches byValue_.
 */
#include "engine/fonts/glyph_name_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Core {

namespace {

// FNV-1a: the names are short and the table is read once for every character shown.
size_t HashOf(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

GlyphNameList::GlyphNameList(const GlyphNameMap& list) {
    // Indexes are 16 bits wide, one of them kept for a free slot.
    if (list.size() >= std::numeric_limits<uint16_t>::max())
        throw std::length_error("glyph list too long");
    size_t bytes = 0;
    for (const auto& [name, value] : list)
        bytes += name.size();
    // Sized in full beforehand, because the entries view into this buffer and it must not move
    // while they are added.
    names_ = std::make_unique<char[]>(bytes == 0 ? 1 : bytes);
    entries_.reserve(list.size());
    char* at = names_.get();
    for (const auto& [name, value] : list) {
        std::memcpy(at, name.data(), name.size());
        entries_.push_back({std::string_view(at, name.size()), value});
        at += name.size();
    }
    size_t slots = 16;
    // Keeps the table at most half full, so a probe always meets a free slot and ends: 9 entries
    // need 18, giving 32 slots.
    while (slots < 2 * entries_.size())
        slots *= 2;
    slots_.assign(slots, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        size_t slot = HashOf(entries_[i].first) & (slots - 1);
        while (slots_[slot] != 0)
            slot = (slot + 1) & (slots - 1);
        slots_[slot] = static_cast<uint16_t>(i + 1);
    }
    byValue_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        byValue_[i] = static_cast<uint16_t>(i);
    // Stable: names of one value stay in name order.
    std::stable_sort(byValue_.begin(), byValue_.end(), [this](uint16_t a, uint16_t b) {
        return entries_[a].second < entries_[b].second;
    });
}

GlyphNameList::const_iterator GlyphNameList::find(std::string_view name) const {
    // A default-constructed list has no slots, and size() - 1 would wrap around.
    if (slots_.empty())
        return end();
    const size_t mask = slots_.size() - 1;
    for (size_t slot = HashOf(name) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = entries_[slots_[slot] - 1];
        if (entry.first == name)
            return &entry;
    }
    return end();
}

uint16_t GlyphNameList::at(std::string_view name) const {
    const const_iterator found = find(name);
    if (found == end())
        throw std::out_of_range("no such glyph name");
    return found->second;
}

const GlyphNameList::Entry* GlyphNameList::FirstOfValue(uint16_t value) const {
    const auto found =
        std::lower_bound(byValue_.begin(), byValue_.end(), value,
                         [this](uint16_t index, uint16_t v) { return entries_[index].second < v; });
    // lower_bound stops at the first value not below the one sought, which may be a larger one or
    // the end.
    if (found == byValue_.end() || entries_[*found].second != value)
        return nullptr;
    return &entries_[*found];
}

}  // namespace Core
