/*
 * Finds objects within decoded object streams and keeps those streams in a list ordered by use,
 * indexed by stream number. Find and Add leave the stream they return at the back, and eviction
 * takes from the front. A returned pointer lasts until its stream is dropped, evicted or cleared.
 */
#include "engine/syntax/parser/object_stream_cache.h"

#include <algorithm>

namespace Core {

bool DecodedObjectStream::Locate(uint32_t objectNumber, uint32_t index, uint64_t& offset) const {
    const Pair* found = nullptr;
    if (index < pairs.size() && pairs[index].number == objectNumber) {
        found = &pairs[index];
    } else {
        auto it = std::find_if(pairs.begin(), pairs.end(), [objectNumber](const Pair& pair) {
            return pair.number == objectNumber;
        });
        if (it == pairs.end()) {
            return false;
        }
        found = &*it;
    }
    // The sum could wrap to a small offset that passes the size check: first 100 with offset
    // UINT64_MAX - 50 gives 49.
    if (found->offset > UINT64_MAX - first) {
        return false;
    }
    offset = first + found->offset;
    return offset < data.Size();
}

const DecodedObjectStream* ObjectStreamCache::Find(uint32_t number) {
    const auto found = index_.find(number);
    if (found == index_.end()) {
        return nullptr;
    }
    // Splicing relinks the node in place, so the iterator in index_ stays valid.
    streams_.splice(streams_.end(), streams_, found->second);
    return streams_.back().get();
}

const DecodedObjectStream* ObjectStreamCache::Add(std::unique_ptr<DecodedObjectStream> stream) {
    // An older stream under this number would otherwise stay in the list and in bytes_ without an
    // index entry.
    Drop(stream->number);
    bytes_ += stream->data.Size();
    const uint32_t number = stream->number;
    streams_.push_back(std::move(stream));
    index_[number] = std::prev(streams_.end());
    // Evict the least recently used, but never the stream just added.
    while (streams_.size() > 1 && bytes_ > kMaxBytes) {
        Drop(streams_.front()->number);
    }
    return streams_.back().get();
}

void ObjectStreamCache::Drop(uint32_t number) {
    const auto found = index_.find(number);
    if (found == index_.end()) {
        return;
    }
    // The size must be read before the erase destroys the stream.
    bytes_ -= (*found->second)->data.Size();
    streams_.erase(found->second);
    index_.erase(found);
}

void ObjectStreamCache::Clear() {
    streams_.clear();
    index_.clear();
    bytes_ = 0;
}

}  // namespace Core
