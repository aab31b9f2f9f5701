#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// The glyph list as read, glyph name to Unicode value.
using GlyphNameMap = std::map<std::string, uint16_t, std::less<>>;

// The glyph list held compactly for the process's life: the names in order with their values,
// found by name through a table of hashed indexes and by value through an index in value
// order. The ordered map it is made from takes four times the memory (a node per name), and
// the tables that looked names and values up quickly took as much again.
class GlyphNameList {
public:
    struct Entry {
        std::string_view first;
        uint16_t second = 0;
    };
    using const_iterator = const Entry*;

    GlyphNameList() = default;
    explicit GlyphNameList(const GlyphNameMap& list);
    GlyphNameList(const GlyphNameList&) = delete;
    GlyphNameList& operator=(const GlyphNameList&) = delete;
    GlyphNameList(GlyphNameList&&) noexcept = default;
    GlyphNameList& operator=(GlyphNameList&&) noexcept = default;

    // The entry of the name, end() when the list has none.
    const_iterator find(std::string_view name) const;
    // The value of the name; std::out_of_range when the list has none.
    uint16_t at(std::string_view name) const;
    // The first name in name order that has the value; null when none has.
    const Entry* FirstOfValue(uint16_t value) const;

    const_iterator begin() const { return entries_.data(); }
    const_iterator end() const { return entries_.data() + entries_.size(); }
    std::reverse_iterator<const_iterator> rbegin() const {
        return std::reverse_iterator<const_iterator>(end());
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    // The names one after another, each entry viewing its own.
    std::unique_ptr<char[]> names_;
    std::vector<Entry> entries_;
    // Open addressing: an entry's index plus one, 0 for a free slot; a power of two long.
    std::vector<uint16_t> slots_;
    // Entry indexes by value, then by name.
    std::vector<uint16_t> byValue_;
};

}  // namespace Core
