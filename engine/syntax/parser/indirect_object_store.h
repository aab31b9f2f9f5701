#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/runtime/object_pool.h"
#include "engine/syntax/parser/object_number_map.h"

namespace Core {

class PDFObject;
class PDFObjectIndirect;
class PDFObjectReference;

// The indirect objects of one file that are in memory: those read from the file and not
// changed ("loaded"), and those changed or created since the load or the last clearing
// ("changed"). Both are keyed by object number alone; generations take no part in lookups.
//
// Readers on several threads look objects up while one of them adds what it has just read,
// so every operation takes the store's own reader-writer lock. A found pointer stays valid
// until Clear: an entry that Set or AddLoaded replaces is retired, kept alive with the store,
// because page workers may still be reading an object that the document replaces (fonts and
// resources are shared between pages, and the workers' locks are per page). Memory grows only
// by what was replaced, until the next Clear (after a save) or the store's end.
//
// The store also remembers object numbers whose reading failed, so that a broken object that
// is named many times is parsed once; Set and Clear forget them.
//
// The objects read from the file are made in the store's pool, with their indirect objects and
// the counts of their shared pointers: building them costs a few instructions each, and their
// memory goes back chunk by chunk as they are dropped (at the latest with the store).
class IndirectObjectStore {
public:
    explicit IndirectObjectStore(int32_t nextNumber);
    ~IndirectObjectStore();
    IndirectObjectStore(const IndirectObjectStore&) = delete;
    IndirectObjectStore& operator=(const IndirectObjectStore&) = delete;

    // The changed entry of the number, else the loaded one, else null (also for a null
    // reference).
    PDFObjectIndirect* Find(const PDFObjectReference* reference) const;
    PDFObjectIndirect* Find(uint32_t number) const;
    // The loaded entry only.
    PDFObjectIndirect* FindLoaded(uint32_t number) const;
    // The entry as a shared pointer, for holders that must outlive a later Set or Clear.
    std::shared_ptr<PDFObjectIndirect> FindShared(uint32_t number) const;

    // A new indirect object for the pair becomes the loaded entry of the number (replacing any).
    PDFObjectIndirect* AddLoaded(uint32_t number, uint16_t generation,
                                 std::shared_ptr<PDFObject> object);
    // The same for an object just read, which gets its shared count in the pool.
    PDFObjectIndirect* AddLoaded(uint32_t number, uint16_t generation,
                                 std::unique_ptr<PDFObject>&& object);
    // Where the file's reader makes the objects it reads. One reader at a time: the reader's
    // own lock covers it, as it covers the loads that call AddLoaded.
    ObjectPool& GetPool() noexcept { return pool_; }
    // Number = next number, then next number + 1; a new indirect object (generation 0) becomes
    // the changed entry.
    std::shared_ptr<PDFObjectIndirect> AddNew(std::shared_ptr<PDFObject> object);
    // A loaded entry gets the object and moves to the changed map; otherwise an existing changed
    // entry gets it; otherwise a new changed entry with generation 0 is made.
    void Set(uint32_t number, std::shared_ptr<PDFObject> object);
    // A loaded entry moves to the changed map unchanged; nothing otherwise.
    void MarkChanged(uint32_t number);
    // Both maps, the retired entries and the failures emptied; the next number is kept.
    void Clear();

    // The number's object could not be read from the file, for the reason given: it reads as
    // null until the number is set or the store cleared.
    void MarkBroken(uint32_t number, std::string reason);
    bool IsBroken(uint32_t number) const;
    // Why the number's object could not be read; none when it was not found broken.
    std::optional<std::string> GetBrokenReason(uint32_t number) const;
    // Entries replaced since the last Clear.
    size_t CountRetired() const;

    int32_t GetNextNumber() const;
    // The reader sets it once the trailer's Size is known.
    void SetNextNumber(int32_t number);
    bool IsChanged(uint32_t number) const;
    size_t CountLoaded() const;
    // The changed entries in ascending order of number.
    std::vector<std::shared_ptr<PDFObjectIndirect>> GetChanged() const;

private:
    // AddLoaded with the lock held.
    PDFObjectIndirect* AddLoadedLocked(uint32_t number, uint16_t generation,
                                       std::shared_ptr<PDFObject> object);

    // First, so that it goes last: nothing depends on it, but its chunks are the objects'.
    ObjectPool pool_;
    mutable std::shared_mutex lock_;
    ObjectNumberMap<std::shared_ptr<PDFObjectIndirect>> loaded_;
    std::map<uint32_t, std::shared_ptr<PDFObjectIndirect>> changed_;
    std::vector<std::shared_ptr<PDFObjectIndirect>> retired_;
    std::unordered_map<uint32_t, std::string> broken_;
    int32_t nextNumber_;
};

}  // namespace Core
