#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/fonts/font_cmap.h"

namespace Core {

// The parses of CMap texts that the engine writes itself, kept for the whole process: every
// document that embeds an installed font gets the same encoding and ToUnicode texts, tens of
// thousands of entries for a font of a few thousand glyphs, and reading them back was most of
// the cost of embedding. Only texts entered here are kept, so a document's own CMaps never
// fill the cache.
//
// A parse is kept with the state the CMap had before it (name, system info, writing mode): the
// same text over the same state always gives the same maps. Kept parses are never changed; a
// load takes a copy. All members may be called from any thread.
class ParsedCMapCache {
public:
    // The texts held, the most recently entered or used first; older ones are dropped.
    static constexpr size_t kCapacity = 16;

    // What a CMap holds before its text is read, as far as the text's parse depends on it.
    struct Start {
        std::string name;
        std::string registry;
        std::string ordering;
        int32_t supplement = 0;
        int32_t wMode = 0;
        bool operator==(const Start&) const = default;
    };

    // A text's parse: the CMap it made and what its Parse answered.
    struct Parse {
        Start start;
        FontCMap cmap;
        bool accepted = false;
    };

    static ParsedCMapCache& Instance();

    // From now on the parse of `text` is kept once it has been made.
    void Enter(std::string text);
    // Whether `text` was entered (and not dropped since).
    bool IsEntered(std::string_view text) const;
    // The kept parse of the entered `text` from `start`, or null.
    std::shared_ptr<const Parse> Find(std::string_view text, const Start& start) const;
    // Keeps the parse of an entered text; a text not entered is not kept.
    void Keep(std::string_view text, std::shared_ptr<const Parse> parse);
    // Drops every text and parse.
    void Clear();

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const Parse> parse;
    };

    // The entry of the text, moved to the front; end() when there is none. Called locked.
    std::list<Entry>::iterator Locate(std::string_view text) const;

    mutable std::mutex lock_;
    mutable std::list<Entry> entries_;
};

}  // namespace Core
