#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Core {

// The reverse lookups of a CMap (CID to code, one-unit text to code, code number to text) as
// sorted tables with binary search, so that a lookup no longer walks the whole map. Every answer
// is the one a walk of the map from the lowest code would give: the first entry that fits.
//
// The tables are built from the maps on the first lookup that needs them, safely under
// concurrent readers, and point into the maps' entries: Reset must be called before the maps
// change (writers never run beside readers). A copy starts without tables, so it never points
// into another object's maps.
class FontCMapReverseIndex {
public:
    using CidMap = std::map<std::string, int32_t, std::less<>>;
    using UnicodeMap = std::map<std::string, std::u16string, std::less<>>;

    FontCMapReverseIndex() noexcept;
    FontCMapReverseIndex(const FontCMapReverseIndex&) noexcept;
    FontCMapReverseIndex& operator=(const FontCMapReverseIndex&) noexcept;
    ~FontCMapReverseIndex();

    // The lowest code of `cids` mapped to `cid`, or null.
    const std::string* CodeForCid(const CidMap& cids, int32_t cid) const;
    // The lowest code of `texts` whose text is exactly `unit`, or null.
    const std::string* CodeForUnit(const UnicodeMap& texts, char16_t unit) const;
    // The first unit of the text of the lowest code whose CodeToNumber is `number`; 0 when there
    // is none or its text is empty. A code of more than four bytes below that code (below every
    // code when none matches) raises CodeToNumber's error, as the walk meets it first.
    char16_t UnitForNumber(const UnicodeMap& texts, uint32_t number) const;

    // Drops the tables; the next lookup builds them again.
    void Reset() noexcept;

private:
    struct CidTable;
    struct UnicodeTables;

    const CidTable& Cids(const CidMap& cids) const;
    const UnicodeTables& Texts(const UnicodeMap& texts) const;

    // The published pointers are read without the lock; the lock orders the builders.
    mutable std::mutex lock_;
    mutable std::atomic<const CidTable*> cidTable_{nullptr};
    mutable std::atomic<const UnicodeTables*> unicodeTables_{nullptr};
    mutable std::unique_ptr<CidTable> ownedCids_;
    mutable std::unique_ptr<UnicodeTables> ownedTexts_;
    // The lookups of a unit's code so far that walked the map instead.
    mutable std::atomic<int> unitWalks_{0};
};

}  // namespace Core
