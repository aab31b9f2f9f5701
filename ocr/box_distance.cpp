#include "ocr/box_distance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "ocr/ocr_job.h"
#include "ocr/pixel_access.h"

namespace Ocr {

namespace {

// The distance of `bad` and `good` weights: it grows with the bad and falls with the good.
int32_t weighed(int64_t bad, int64_t good) {
    if (good == 0 && bad == 0) {
        return 99;
    }
    return static_cast<int32_t>((100 * bad + bad + good - 1) / (bad + good));
}

// A pixel's grey as the comparison reads it: unfiltered pixels in place, the filter of the
// second pass through its function.
struct PixelReader {
    bool filtered = false;

    PixelReader() {
        const ocr_job* job = current_job();
        filtered = job != nullptr && job->run > 0;
    }
    int32_t operator()(const pixmap* p, int32_t x, int32_t y) const {
        if (filtered) {
            return pixel_value(p, x, y);
        }
        return inside(p, x, y) ? *byte_at(p, x, y) & ~kMarkBits : kOutsideValue;
    }
};

// How far a comparison of a box of this width (or height) reaches past it: a partner of alike
// size is at most a 15th and two wider, and each pixel is compared with its neighbours a 32nd
// of the wider box away.
int32_t ReachPast(int32_t size) {
    const int32_t widest = 16 * (size + 1) / 15 + 1;
    return widest - size + widest / 32 + 1;
}

// The comparison of two boxes of alike size, row by row over the wider box:
// `weigh_row(j, ox, oy, bad, good)` adds row j's weights, each pixel of the row where the boxes
// differ counted by how many of its neighbours a 32nd of the wider box away differ too, each
// alike pixel as 8 good. Ends early once the distance cannot fall below `limit`.
template <typename Shape1, typename Shape2, typename WeighRow>
int32_t WeighRows(const Shape1* box1, const Shape2* box2, int32_t limit, WeighRow weigh_row) {
    const int32_t dx = std::max(box1->x1 - box1->x0, box2->x1 - box2->x0) + 1;
    const int32_t dy = std::max(box1->y1 - box1->y0, box2->y1 - box2->y0) + 1;
    const int32_t ox = dx / 32 + 1;
    const int32_t oy = dy / 32 + 1;
    int64_t bad = 0;
    int64_t good = 0;
    if (2 * box2->y1 > box2->m3 + box2->m4 && 2 * box1->y1 < box1->m3 + box1->m4) {
        bad += 128;
    }
    if (2 * box2->y0 > box2->m1 + box2->m2 && 2 * box1->y0 < box1->m1 + box1->m2) {
        bad += 128;
    }
    // The least the distance can end at: every pixel still to come alike.
    auto least = [&](int32_t rows_left) {
        return weighed(bad, good + 8 * static_cast<int64_t>(rows_left) * dx);
    };
    if (const int32_t before = least(dy); before >= limit) {
        return before;
    }
    for (int32_t j = 0; j < dy; ++j) {
        weigh_row(j, dx, ox, oy, bad, good);
        if (const int32_t so_far = least(dy - 1 - j); so_far >= limit) {
            return so_far;
        }
    }
    const int32_t result = weighed(bad, good);
    const ocr_job* job = current_job();
    if (result < 10 && job != nullptr && (job->verbose & 7)) {
        std::fprintf(stderr, "\n#  distance rc=%d good=%ld bad=%ld", result,
                     static_cast<long>(good), static_cast<long>(bad));
    }
    return result;
}

// One row of the comparison with `differs(i, j)` telling whether the boxes differ at (i, j)
// from their top left corners.
template <typename Differs>
void WeighPixelRow(int32_t j, int32_t dx, int32_t ox, int32_t oy, int64_t& bad, int64_t& good,
                   Differs differs) {
    for (int32_t i = 0; i < dx; ++i) {
        if (!differs(i, j)) {
            good += 8;
            continue;
        }
        int32_t differing = 0;
        for (int32_t a = -1; a <= 1; ++a) {
            for (int32_t b = -1; b <= 1; ++b) {
                if ((a != 0 || b != 0) && differs(i + a * ox, j + b * oy)) {
                    ++differing;
                }
            }
        }
        bad += differing <= 1 ? 1 : 16 * (differing - 1);
    }
}

// The number of set bits, without a library call on targets that lack the instruction.
int32_t CountBits(uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int32_t>((v * 0x0101010101010101ULL) >> 56);
}

// The same row from bit rows: bit t of `above`, `row` and `below` tells whether the boxes differ
// in column t - ox of rows j - oy, j and j + oy; all eight neighbours of a row's pixels are
// counted at once, one bit plane of the count after the other.
void WeighBitRow(uint64_t above, uint64_t row, uint64_t below, uint64_t centre, int32_t dx,
                 int32_t ox, int64_t& bad, int64_t& good) {
    const uint64_t differing = row & centre;
    const int32_t alike = dx - CountBits(differing);
    good += 8 * static_cast<int64_t>(alike);
    if (differing == 0) {
        return;
    }
    uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (const uint64_t n :
         {above >> ox, above, above << ox, row >> ox, row << ox, below >> ox, below, below << ox}) {
        const uint64_t carry0 = c0 & n;
        c0 ^= n;
        const uint64_t carry1 = c1 & carry0;
        c1 ^= carry0;
        const uint64_t carry2 = c2 & carry1;
        c2 ^= carry1;
        c3 |= carry2;
    }
    // A pixel with at most one differing neighbour weighs 1, one with k of them 16 (k - 1).
    const uint64_t several = differing & (c1 | c2 | c3);
    const int64_t neighbours = CountBits(several & c0) + 2 * CountBits(several & c1) +
                               4 * CountBits(several & c2) + 8 * CountBits(several & c3);
    bad += CountBits(differing & ~several) + 16 * (neighbours - CountBits(several));
}

template <typename Shape1, typename Shape2>
bool AlikeSizes(const Shape1* box1, const Shape2* box2) {
    const int32_t w1 = box1->x1 - box1->x0 + 1;
    const int32_t h1 = box1->y1 - box1->y0 + 1;
    const int32_t w2 = box2->x1 - box2->x0 + 1;
    const int32_t h2 = box2->y1 - box2->y0 + 1;
    const int32_t dx = std::max(w1, w2);
    const int32_t dy = std::max(h1, h2);
    return std::abs(w1 - w2) <= dx / 16 + 1 && std::abs(h1 - h2) <= dy / 16 + 1;
}

}  // namespace

int32_t least_distance_by_places(bool low, bool down, int32_t dx, int32_t dy) {
    return weighed((low ? 128 : 0) + (down ? 128 : 0),
                   8 * static_cast<int64_t>(dx) * static_cast<int64_t>(dy));
}

int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold) {
    return distance_within(box1, box2, pixmap2, pixmap1, threshold,
                           std::numeric_limits<int32_t>::max());
}

int32_t distance_within(const box* box1, const box* box2, const pixmap* pixmap2,
                        const pixmap* pixmap1, int32_t threshold, int32_t limit) {
    if (!AlikeSizes(box1, box2)) {
        return 100;
    }
    // Both boxes' dark pixels are read once into grids with the neighbours' margin, a row band
    // ahead of the comparison.
    const int32_t dx = std::max(box1->x1 - box1->x0, box2->x1 - box2->x0) + 1;
    const int32_t dy = std::max(box1->y1 - box1->y0, box2->y1 - box2->y0) + 1;
    const int32_t ox = dx / 32 + 1;
    const int32_t oy = dy / 32 + 1;
    const int32_t gw = dx + 2 * ox;
    const int32_t gh = dy + 2 * oy;
    thread_local std::vector<uint8_t> grid1;
    thread_local std::vector<uint8_t> grid2;
    grid1.resize(static_cast<size_t>(gw) * static_cast<size_t>(gh));
    grid2.resize(grid1.size());
    const PixelReader value;
    int32_t filled = 0;
    auto prepare = [&](int32_t j) {
        for (const int32_t end = j + 2 * oy + 1; filled < end; ++filled) {
            const int32_t y = filled - oy;
            uint8_t* row1 = grid1.data() + static_cast<size_t>(filled) * gw;
            uint8_t* row2 = grid2.data() + static_cast<size_t>(filled) * gw;
            for (int32_t g = 0; g < gw; ++g) {
                const int32_t x = g - ox;
                row1[g] = value(pixmap1, box1->x0 + x, box1->y0 + y) < threshold;
                row2[g] = value(pixmap2, box2->x0 + x, box2->y0 + y) < threshold;
            }
        }
    };
    auto differs = [&](int32_t i, int32_t j) {
        const size_t at = static_cast<size_t>(j + oy) * gw + static_cast<size_t>(i + ox);
        return grid1[at] != grid2[at];
    };
    return WeighRows(box1, box2, limit,
                     [&](int32_t j, int32_t, int32_t, int32_t, int64_t& bad, int64_t& good) {
                         prepare(j);
                         WeighPixelRow(j, dx, ox, oy, bad, good, differs);
                     });
}

// One box of a store as the comparison reads it.
struct DarkView {
    const DarkPixels::Entry& e;
    const uint64_t* words;  // null for a store's wide box
    const uint8_t* bytes;

    DarkView(const DarkPixels& store, size_t index)
        : e(store.entries_[index]),
          words(e.width <= 64 ? store.words_.data() + e.first : nullptr),
          bytes(e.width <= 64 ? nullptr : store.bytes_.data() + e.first) {}
    uint8_t dark(int32_t x, int32_t y) const {
        if (words != nullptr) {
            return (words[y] >> x) & 1;
        }
        return bytes[static_cast<size_t>(y) * e.width + x];
    }
};

DarkPixels::DarkPixels(const box* b, const pixmap* p, int32_t threshold) {
    Add(b, p, threshold);
}

size_t DarkPixels::Add(const box* b, const pixmap* p, int32_t threshold) {
    const int32_t w = b->x1 - b->x0 + 1;
    const int32_t h = b->y1 - b->y0 + 1;
    const int32_t mx = ReachPast(w);
    const int32_t my = ReachPast(h);
    Entry e{b,     b->x0, b->x1,      b->y0,      b->y1,      b->m1,      b->m2,
            b->m3, b->m4, b->x0 - mx, b->y0 - my, w + 2 * mx, h + 2 * my, 0};
    const PixelReader value;
    if (e.width <= 64) {
        e.first = words_.size();
        for (int32_t y = 0; y < e.height; ++y) {
            uint64_t row = 0;
            for (int32_t x = 0; x < e.width; ++x) {
                row |= static_cast<uint64_t>(value(p, e.left + x, e.top + y) < threshold) << x;
            }
            words_.push_back(row);
        }
    } else {
        e.first = bytes_.size();
        for (int32_t y = 0; y < e.height; ++y) {
            for (int32_t x = 0; x < e.width; ++x) {
                bytes_.push_back(value(p, e.left + x, e.top + y) < threshold);
            }
        }
    }
    entries_.push_back(e);
    return entries_.size() - 1;
}

int32_t DarkPixels::DistanceWithin(size_t index, const DarkPixels& other, size_t other_index,
                                   int32_t limit) const {
    const DarkView one(*this, index);
    const DarkView two(other, other_index);
    const Entry* box1 = &one.e;
    const Entry* box2 = &two.e;
    if (!AlikeSizes(box1, box2)) {
        return 100;
    }
    const int32_t x1 = box1->x0 - box1->left;
    const int32_t y1 = box1->y0 - box1->top;
    const int32_t x2 = box2->x0 - box2->left;
    const int32_t y2 = box2->y0 - box2->top;
    if (one.words != nullptr && two.words != nullptr) {
        // Both boxes with their margins fit a word a row: the row's differing pixels are the
        // exclusive or of the two rows, from ox columns left of the box on.
        return WeighRows(
            box1, box2, limit,
            [&](int32_t j, int32_t dx, int32_t ox, int32_t oy, int64_t& bad, int64_t& good) {
                const int32_t span = dx + 2 * ox;
                const uint64_t all = span >= 64 ? ~uint64_t{0} : (uint64_t{1} << span) - 1;
                auto differing = [&](int32_t r) {
                    return ((one.words[y1 + r] >> (x1 - ox)) ^ (two.words[y2 + r] >> (x2 - ox))) &
                           all;
                };
                const uint64_t centre = ((uint64_t{1} << dx) - 1) << ox;
                WeighBitRow(differing(j - oy), differing(j), differing(j + oy), centre, dx, ox, bad,
                            good);
            });
    }
    // At least one of them is wider: a pixel at a time.
    auto differs = [&](int32_t i, int32_t j) {
        return one.dark(x1 + i, y1 + j) != two.dark(x2 + i, y2 + j);
    };
    return WeighRows(box1, box2, limit,
                     [&](int32_t j, int32_t dx, int32_t ox, int32_t oy, int64_t& bad,
                         int64_t& good) { WeighPixelRow(j, dx, ox, oy, bad, good, differs); });
}

int32_t distance_within(const DarkPixels& dark1, const DarkPixels& dark2, int32_t limit) {
    return dark1.DistanceWithin(0, dark2, 0, limit);
}

}  // namespace Ocr
