#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/runtime/pooled_vector.h"

namespace Core {

class PDFObject;

// Entries of a dictionary (and of a stream's dictionary): keys without the slash, ordered by
// byte-wise comparison, one owned value per key. One vector of key and value pairs kept sorted:
// a dictionary costs one block for its entries instead of one per entry, and lookups are a
// binary search over contiguous keys. The block of a dictionary read from a file is cut from the
// file's pool (see PooledVector). Inserting and erasing move the pairs behind the place, so
// iterators and references to entries do not survive a change (the values themselves stay
// where they are).
class PDFDictionaryEntries {
public:
    using value_type = std::pair<std::string, std::unique_ptr<PDFObject>>;
    using iterator = PooledVector<value_type>::iterator;
    using const_iterator = PooledVector<value_type>::const_iterator;

    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    void reserve(size_t count) { entries_.reserve(count); }

    iterator find(std::string_view key) {
        const iterator at = LowerBound(key);
        return at != entries_.end() && at->first == key ? at : entries_.end();
    }
    const_iterator find(std::string_view key) const {
        return const_cast<PDFDictionaryEntries*>(this)->find(key);
    }

    // The value under the key replaced, or a new entry in its place.
    void assign(std::string_view key, std::unique_ptr<PDFObject> value) {
        const iterator at = LowerBound(key);
        if (at != entries_.end() && at->first == key) {
            at->second = std::move(value);
            return;
        }
        // Entries mostly arrive in order (copies, sorted writers): appending is the common case.
        entries_.emplace(at, std::string(key), std::move(value));
    }
    // An entry known to sort after every other one (copying a dictionary in its order).
    void append(const std::string& key, std::unique_ptr<PDFObject> value) {
        entries_.emplace_back(key, std::move(value));
    }
    void erase(iterator at) { entries_.erase(at); }
    // All entries replaced by these, given in the order a file lists them: a later entry of a
    // key replaces an earlier one. The values are moved out; the entries take one block of
    // exactly their count, from the pool when one is given.
    void assign_listed(std::span<value_type> listed, ObjectPool* pool = nullptr);
    bool IsPooled() const noexcept { return entries_.IsPooled(); }

private:
    iterator LowerBound(std::string_view key) {
        // The last key first: entries of files and of writers often come sorted.
        if (entries_.empty() || std::string_view(entries_.back().first) < key) {
            return entries_.end();
        }
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const value_type& entry, std::string_view wanted) {
                                    return std::string_view(entry.first) < wanted;
                                });
    }

    PooledVector<value_type> entries_;
};

}  // namespace Core
