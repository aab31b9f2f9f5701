/*
 * Keeps a short list of texts under one lock, each with the parse made from it. Enter adds a text
 * without a parse, Keep fills it in, and Find hands it out when the start state matches. Lookups
 * go through Locate, which moves a hit to the front, so the last entry is the least recently used.
 */
#include "engine/fonts/parsed_cmap_cache.h"

#include <utility>

namespace Core {

ParsedCMapCache& ParsedCMapCache::Instance() {
    static ParsedCMapCache cache;
    return cache;
}

std::list<ParsedCMapCache::Entry>::iterator ParsedCMapCache::Locate(std::string_view text) const {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        // The sizes differ for nearly every text a document brings: that test is all it costs.
        if (entry->text.size() == text.size() && entry->text == text) {
            // Relinks the node without copying the text; even IsEntered counts as a use this way.
            entries_.splice(entries_.begin(), entries_, entry);
            return entries_.begin();
        }
    }
    return entries_.end();
}

void ParsedCMapCache::Enter(std::string text) {
    std::lock_guard hold(lock_);
    // Entering a text again keeps its parse and only renews its place.
    if (Locate(text) != entries_.end())
        return;
    entries_.push_front(Entry{std::move(text), nullptr});
    if (entries_.size() > kCapacity)
        entries_.pop_back();
}

bool ParsedCMapCache::IsEntered(std::string_view text) const {
    std::lock_guard hold(lock_);
    return Locate(text) != entries_.end();
}

std::shared_ptr<const ParsedCMapCache::Parse> ParsedCMapCache::Find(std::string_view text,
                                                                    const Start& start) const {
    std::lock_guard hold(lock_);
    const auto entry = Locate(text);
    if (entry == entries_.end() || entry->parse == nullptr || !(entry->parse->start == start))
        return nullptr;
    // The caller shares ownership, so the parse outlives a later drop or Clear.
    return entry->parse;
}

void ParsedCMapCache::Keep(std::string_view text, std::shared_ptr<const Parse> parse) {
    std::lock_guard hold(lock_);
    const auto entry = Locate(text);
    // One parse per text: a parse from another start state replaces the earlier one.
    if (entry != entries_.end())
        entry->parse = std::move(parse);
}

void ParsedCMapCache::Clear() {
    std::lock_guard hold(lock_);
    entries_.clear();
}

}  // namespace Core
