#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/malloc_buffer.h"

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

// The object streams decoded last, so that reading the objects of one stream decodes it once.
// Reading in object-number order walks the streams one after another, so a few suffice; the
// total size is bounded so that large streams do not pile up.
class ObjectStreamCache {
public:
    static constexpr size_t kMaxStreams = 4;
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    const DecodedObjectStream* Find(uint32_t number);
    const DecodedObjectStream* Add(std::unique_ptr<DecodedObjectStream> stream);
    void Drop(uint32_t number);
    void Clear() { streams_.clear(); }

private:
    // Most recently used last.
    std::vector<std::unique_ptr<DecodedObjectStream>> streams_;
};

}  // namespace Core
