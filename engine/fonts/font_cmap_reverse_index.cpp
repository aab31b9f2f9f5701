#include "engine/fonts/font_cmap_reverse_index.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/fonts/font_cmap.h"

namespace Core {

namespace {

// Key/value pairs sorted by key, one per key: the first one pushed.
template <class Key, class Value>
class SortedTable {
public:
    void Push(Key key, Value value) { entries_.emplace_back(key, value); }

    // Entries come in code order; the stable sort keeps that order among equal keys, so the
    // first of each run (the one unique keeps) is the lowest code.
    void Seal() {
        const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        std::stable_sort(entries_.begin(), entries_.end(), byKey);
        const auto sameKey = [](const Entry& a, const Entry& b) { return a.first == b.first; };
        entries_.erase(std::unique(entries_.begin(), entries_.end(), sameKey), entries_.end());
        entries_.shrink_to_fit();
    }

    const Value* Find(Key key) const {
        const auto found =
            std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& entry, Key wanted) { return entry.first < wanted; });
        return found != entries_.end() && found->first == key ? &found->second : nullptr;
    }

private:
    using Entry = std::pair<Key, Value>;
    std::vector<Entry> entries_;
};

// The tables of one map, built once under the lock and published for lock-free readers.
template <class Table, class Build>
const Table& Published(std::mutex& lock, std::atomic<const Table*>& published,
                       std::unique_ptr<Table>& owned, Build&& build) {
    if (const Table* table = published.load(std::memory_order_acquire))
        return *table;
    std::lock_guard guard(lock);
    if (owned == nullptr) {
        owned = std::make_unique<Table>(build());
        published.store(owned.get(), std::memory_order_release);
    }
    return *owned;
}

}  // namespace

struct FontCMapReverseIndex::CidTable {
    SortedTable<int32_t, const std::string*> codeOfCid;
};

struct FontCMapReverseIndex::UnicodeTables {
    SortedTable<char16_t, const std::string*> codeOfUnit;
    // Only codes below the first code of more than four bytes: the walk never gets past it.
    SortedTable<uint32_t, char16_t> unitOfNumber;
    const std::string* firstLongCode = nullptr;
};

FontCMapReverseIndex::FontCMapReverseIndex() noexcept = default;

FontCMapReverseIndex::FontCMapReverseIndex(const FontCMapReverseIndex&) noexcept {}

FontCMapReverseIndex& FontCMapReverseIndex::operator=(const FontCMapReverseIndex& other) noexcept {
    if (this != &other)
        Reset();
    return *this;
}

FontCMapReverseIndex::~FontCMapReverseIndex() = default;

void FontCMapReverseIndex::Reset() noexcept {
    // Called for every definition a CMap file adds: nothing built yet, nothing to take.
    // No reader runs beside a writer, so a table cannot be half published here.
    if (cidTable_.load(std::memory_order_relaxed) == nullptr &&
        unicodeTables_.load(std::memory_order_relaxed) == nullptr) {
        return;
    }
    std::lock_guard guard(lock_);
    cidTable_.store(nullptr, std::memory_order_relaxed);
    unicodeTables_.store(nullptr, std::memory_order_relaxed);
    ownedCids_.reset();
    ownedTexts_.reset();
}

const FontCMapReverseIndex::CidTable& FontCMapReverseIndex::Cids(const CidMap& cids) const {
    return Published(lock_, cidTable_, ownedCids_, [&cids] {
        CidTable table;
        for (const auto& [code, cid] : cids)
            table.codeOfCid.Push(cid, &code);
        table.codeOfCid.Seal();
        return table;
    });
}

const FontCMapReverseIndex::UnicodeTables& FontCMapReverseIndex::Texts(
    const UnicodeMap& texts) const {
    return Published(lock_, unicodeTables_, ownedTexts_, [&texts] {
        UnicodeTables tables;
        for (const auto& [code, text] : texts) {
            if (text.size() == 1)
                tables.codeOfUnit.Push(text[0], &code);
            if (tables.firstLongCode != nullptr)
                continue;
            if (code.size() > 4)
                tables.firstLongCode = &code;
            else
                tables.unitOfNumber.Push(CodeToNumber(code), text.empty() ? char16_t{0} : text[0]);
        }
        tables.codeOfUnit.Seal();
        tables.unitOfNumber.Seal();
        return tables;
    });
}

const std::string* FontCMapReverseIndex::CodeForCid(const CidMap& cids, int32_t cid) const {
    const std::string* const* code = Cids(cids).codeOfCid.Find(cid);
    return code != nullptr ? *code : nullptr;
}

const std::string* FontCMapReverseIndex::CodeForUnit(const UnicodeMap& texts, char16_t unit) const {
    // A font asks for the code of its space when it loads (whether it has one, then its width),
    // and most fonts are never asked again: those first lookups walk the map, which stops at
    // the first fit, instead of sorting all of it.
    constexpr int kWalks = 4;
    if (unicodeTables_.load(std::memory_order_acquire) == nullptr &&
        unitWalks_.fetch_add(1, std::memory_order_relaxed) < kWalks) {
        for (const auto& [code, text] : texts) {
            if (text.size() == 1 && text[0] == unit)
                return &code;
        }
        return nullptr;
    }
    const std::string* const* code = Texts(texts).codeOfUnit.Find(unit);
    return code != nullptr ? *code : nullptr;
}

char16_t FontCMapReverseIndex::UnitForNumber(const UnicodeMap& texts, uint32_t number) const {
    const UnicodeTables& tables = Texts(texts);
    if (const char16_t* unit = tables.unitOfNumber.Find(number))
        return *unit;
    // The walk would have met the long code before any match, and CodeToNumber throws on it.
    if (tables.firstLongCode != nullptr)
        return static_cast<char16_t>(CodeToNumber(*tables.firstLongCode));
    return 0;
}

}  // namespace Core
