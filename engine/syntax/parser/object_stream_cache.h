#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// One decoded object stream: its data and the (object number, offset) pairs of its header.
struct DecodedObjectStream {
    struct Pair {
        uint32_t number;
        uint64_t offset;
    };

    uint32_t number = 0;
    MallocBuffer data;
    uint64_t first = 0;
    std::vector<Pair> pairs;

    // The offset of the object in the data (First included); false when the stream does not
    // hold the number. The index of the object's entry is tried first.
    bool Locate(uint32_t objectNumber, uint32_t index, uint64_t& offset) const;
};

// The decoded object streams of a file, so that each is decoded once however its objects are
// visited: a save walks the object graph depth first and comes back to the same streams again
// and again. Streams are held until their total size passes the bound; then the least recently
// used go first.
class ObjectStreamCache {
public:
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    const DecodedObjectStream* Find(uint32_t number);
    const DecodedObjectStream* Add(std::unique_ptr<DecodedObjectStream> stream);
    void Drop(uint32_t number);
    void Clear();

private:
    using Streams = std::list<std::unique_ptr<DecodedObjectStream>>;

    // Most recently used last.
    Streams streams_;
    std::unordered_map<uint32_t, Streams::iterator> index_;
    size_t bytes_ = 0;
};

}  // namespace Core
