/*
 * Keeps a few decoded object streams and locates objects inside them. Find moves a hit to the back
 * of streams_, Add appends there and evicts from the front. The pointers handed out stay owned by
 * the cache and end when their stream is evicted, dropped or cleared.
 */
#include "parser/object_stream_cache.h"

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
    // Tested before the addition, which could otherwise wrap round to a small offset that passes
    // the size check.
    if (found->offset > UINT64_MAX - first) {
        return false;
    }
    offset = first + found->offset;
    return offset < data.Size();
}

const DecodedObjectStream* ObjectStreamCache::Find(uint32_t number) {
    for (size_t i = streams_.size(); i > 0; --i) {
        if (streams_[i - 1]->number == number) {
            if (i != streams_.size()) {
                // Moves the hit to the back and keeps the order of the rest: A B C D with a hit on
                // B becomes A C D B.
                std::rotate(streams_.begin() + static_cast<ptrdiff_t>(i - 1),
                            streams_.begin() + static_cast<ptrdiff_t>(i), streams_.end());
            }
            return streams_.back().get();
        }
    }
    return nullptr;
}

const DecodedObjectStream* ObjectStreamCache::Add(std::unique_ptr<DecodedObjectStream> stream) {
    // Replaces an older stream of the same number, so that each number is held once.
    Drop(stream->number);
    streams_.push_back(std::move(stream));
    size_t total = 0;
    for (const auto& held : streams_) {
        total += held->data.Size();
    }
    // Evict the least recently used, but never the stream just added.
    while (streams_.size() > 1 && (streams_.size() > kMaxStreams || total > kMaxBytes)) {
        total -= streams_.front()->data.Size();
        streams_.erase(streams_.begin());
    }
    return streams_.back().get();
}

void ObjectStreamCache::Drop(uint32_t number) {
    std::erase_if(streams_, [number](const auto& held) { return held->number == number; });
}

}  // namespace Core
