/*
 * Serves lookups by number from two maps, changed_ ahead of loaded_, so an edit hides what was
 * read from the file. AddLoaded fills loaded_, AddNew fills changed_, and Set and MarkChanged
 * carry a number from the first to the second. The raw pointers handed out point at the indirect
 * objects, not at map slots, so moving a shared pointer between containers leaves them good.
 * Lookups lock shared, alterations exclusive.
 */
#include "engine/syntax/parser/indirect_object_store.h"

#include <mutex>

#include "engine/syntax/objects/pdf_object_indirect.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {

IndirectObjectStore::IndirectObjectStore(int32_t nextNumber) : nextNumber_(nextNumber) {}

IndirectObjectStore::~IndirectObjectStore() = default;

// Takes no lock of its own, as the overload it calls does and one thread must not lock a
// std::shared_mutex twice.
PDFObjectIndirect* IndirectObjectStore::Find(const PDFObjectReference* reference) const {
    return reference != nullptr ? Find(reference->GetObjectNumber()) : nullptr;
}

PDFObjectIndirect* IndirectObjectStore::Find(uint32_t number) const {
    std::shared_lock lock(lock_);
    if (!changed_.empty()) {
        if (auto it = changed_.find(number); it != changed_.end()) {
            return it->second.get();
        }
    }
    const auto* loaded = loaded_.Find(number);
    return loaded != nullptr ? loaded->get() : nullptr;
}

PDFObjectIndirect* IndirectObjectStore::FindLoaded(uint32_t number) const {
    std::shared_lock lock(lock_);
    const auto* loaded = loaded_.Find(number);
    return loaded != nullptr ? loaded->get() : nullptr;
}

std::shared_ptr<PDFObjectIndirect> IndirectObjectStore::FindShared(uint32_t number) const {
    std::shared_lock lock(lock_);
    if (auto it = changed_.find(number); it != changed_.end()) {
        // The copy is made before the lock goes, so a Clear on another thread cannot drop the last
        // count in between.
        return it->second;
    }
    const auto* loaded = loaded_.Find(number);
    return loaded != nullptr ? *loaded : nullptr;
}

PDFObjectIndirect* IndirectObjectStore::AddLoaded(uint32_t number, uint16_t generation,
                                                  std::shared_ptr<PDFObject> object) {
    std::unique_lock lock(lock_);
    return AddLoadedLocked(number, generation, std::move(object));
}

PDFObjectIndirect* IndirectObjectStore::AddLoaded(uint32_t number, uint16_t generation,
                                                  std::unique_ptr<PDFObject>&& object) {
    // One hold of the lock for the object's count and its entry: this runs for every object read.
    std::unique_lock lock(lock_);
    // The shared pointer owns the object from here: should the allocation of its count throw, the
    // constructor deletes the object first.
    std::shared_ptr<PDFObject> shared(object.release(), std::default_delete<PDFObject>(),
                                      ObjectPoolAllocator<PDFObject>(pool_));
    return AddLoadedLocked(number, generation, std::move(shared));
}

PDFObjectIndirect* IndirectObjectStore::AddLoadedLocked(uint32_t number, uint16_t generation,
                                                        std::shared_ptr<PDFObject> object) {
    auto indirect = std::allocate_shared<PDFObjectIndirect>(
        ObjectPoolAllocator<PDFObjectIndirect>(pool_), number, generation, std::move(object));
    // An entry for the number in changed_ is left alone, so Find keeps giving the edit while this
    // returns the loaded one.
    if (auto* replaced = loaded_.Find(number)) {
        retired_.push_back(std::move(*replaced));
    }
    return loaded_.Set(number, std::move(indirect)).get();
}

std::shared_ptr<PDFObjectIndirect> IndirectObjectStore::AddNew(std::shared_ptr<PDFObject> object) {
    std::unique_lock lock(lock_);
    // Taking the number and storing the entry under one lock keeps two threads from getting the
    // same number: with 5 next, the first gets 5, the second 6.
    const auto number = static_cast<uint32_t>(nextNumber_++);
    auto indirect = std::make_shared<PDFObjectIndirect>(number, 0, std::move(object));
    changed_[number] = indirect;
    return indirect;
}

void IndirectObjectStore::Set(uint32_t number, std::shared_ptr<PDFObject> object) {
    std::unique_lock lock(lock_);
    uint16_t generation = 0;
    if (auto* loaded = loaded_.Find(number)) {
        // Read before the move, which leaves the slot null. With object 3 of generation 2 loaded,
        // that entry is retired unaltered, so a thread still reading it sees no change, and a
        // fresh one of generation 2 goes into changed_.
        generation = (*loaded)->GetGeneration();
        retired_.push_back(std::move(*loaded));
        loaded_.Erase(number);
    } else if (auto it = changed_.find(number); it != changed_.end()) {
        generation = it->second->GetGeneration();
        retired_.push_back(std::move(it->second));
    }
    broken_.erase(number);
    changed_[number] = std::make_shared<PDFObjectIndirect>(number, generation, std::move(object));
}

void IndirectObjectStore::MarkChanged(uint32_t number) {
    std::unique_lock lock(lock_);
    auto* loaded = loaded_.Find(number);
    if (loaded == nullptr) {
        return;
    }
    // The same indirect object moves, so pointers to it hold; Erase then removes the emptied slot,
    // which CountLoaded would still count.
    changed_[number] = std::move(*loaded);
    loaded_.Erase(number);
}

void IndirectObjectStore::Clear() {
    std::unique_lock lock(lock_);
    loaded_.Clear();
    changed_.clear();
    retired_.clear();
    broken_.clear();
}

// Touches neither map, so Find does not report the failure; a second call for a number replaces
// its reason.
void IndirectObjectStore::MarkBroken(uint32_t number, std::string reason) {
    std::unique_lock lock(lock_);
    broken_.insert_or_assign(number, std::move(reason));
}

bool IndirectObjectStore::IsBroken(uint32_t number) const {
    std::shared_lock lock(lock_);
    return !broken_.empty() && broken_.contains(number);
}

std::optional<std::string> IndirectObjectStore::GetBrokenReason(uint32_t number) const {
    std::shared_lock lock(lock_);
    const auto found = broken_.find(number);
    if (found == broken_.end()) {
        return std::nullopt;
    }
    // A copy, as Set or Clear may erase the stored string once the lock is released.
    return found->second;
}

size_t IndirectObjectStore::CountRetired() const {
    std::shared_lock lock(lock_);
    return retired_.size();
}

int32_t IndirectObjectStore::GetNextNumber() const {
    std::shared_lock lock(lock_);
    return nextNumber_;
}

void IndirectObjectStore::SetNextNumber(int32_t number) {
    std::unique_lock lock(lock_);
    nextNumber_ = number;
}

bool IndirectObjectStore::IsChanged(uint32_t number) const {
    std::shared_lock lock(lock_);
    return changed_.contains(number);
}

size_t IndirectObjectStore::CountLoaded() const {
    std::shared_lock lock(lock_);
    return loaded_.Size();
}

std::vector<std::shared_ptr<PDFObjectIndirect>> IndirectObjectStore::GetChanged() const {
    std::shared_lock lock(lock_);
    std::vector<std::shared_ptr<PDFObjectIndirect>> result;
    result.reserve(changed_.size());
    for (const auto& [number, indirect] : changed_) {
        result.push_back(indirect);
    }
    return result;
}

}  // namespace Core
