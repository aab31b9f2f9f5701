#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ocr/box.h"

namespace Ocr {

// How unlike two boxes look, 0 (identical) .. 100; box1 is read from pixmap1, box2 from pixmap2.
int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold);

// The same distance when it is below `limit`; otherwise some value of at least `limit`, given as
// soon as the rows still to compare could not bring it below. A search for the nearest box asks
// with its best distance so far.
int32_t distance_within(const box* box1, const box* box2, const pixmap* pixmap2,
                        const pixmap* pixmap1, int32_t threshold, int32_t limit);

// The least distance of two boxes of alike size, dx by dy pixels together, from their places
// on their lines alone: `low` when box2 reaches into the lower half of its line's descender
// band and box1 does not, `down` when box2 starts in the lower half of its capital band and
// box1 above it. Their distance is at least this, whatever their pixels.
int32_t least_distance_by_places(bool low, bool down, int32_t dx, int32_t dy);

// Boxes whose dark pixels (below the threshold) are read once, with the margin that every
// comparison with a box of alike size reaches, so that a search comparing each box with many
// reads none twice. A box's bounds and base lines are taken when it is added; its pixels are
// the pixel map's as they were then. The boxes of one store lie in one block, rows of at most
// 64 pixels as a word each.
class DarkPixels {
public:
    DarkPixels() = default;
    // A store holding the one box.
    DarkPixels(const box* b, const pixmap* p, int32_t threshold);

    // Adds a box; answers its index.
    size_t Add(const box* b, const pixmap* p, int32_t threshold);
    size_t size() const { return entries_.size(); }
    const box* at(size_t index) const { return entries_[index].b; }

    // distance_within of box `index` of this store (box1) and box `other_index` of `other`.
    int32_t DistanceWithin(size_t index, const DarkPixels& other, size_t other_index,
                           int32_t limit) const;

private:
    struct Entry {
        const box* b;
        int32_t x0, x1, y0, y1, m1, m2, m3, m4;
        int32_t left, top, width, height;
        size_t first;  // the first row in `words_` or the first pixel in `bytes_`
    };
    friend struct DarkView;
    std::vector<Entry> entries_;
    std::vector<uint64_t> words_;
    std::vector<uint8_t> bytes_;
};

// distance_within of the first box of each store.
int32_t distance_within(const DarkPixels& dark1, const DarkPixels& dark2, int32_t limit);

}  // namespace Ocr
