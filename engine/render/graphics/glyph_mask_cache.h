#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/render/graphics/non_copyable.h"
#include "engine/render/graphics/path.h"

namespace Graphics {

// The coverage of one glyph outline in target pixels, as an 8-bit alpha surface whose top
// left lies at (left, top) from the whole pixel the glyph's origin was moved to.
class GlyphMask : NonCopyable {
public:
    GlyphMask(cairo_surface_t* surface, int left, int top)
        : surface_(surface), left_(left), top_(top) {}
    ~GlyphMask() { cairo_surface_destroy(surface_); }

    cairo_surface_t* Surface() const { return surface_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    // What the mask holds in memory, counted against the cache's limit.
    size_t Bytes() const;

private:
    cairo_surface_t* surface_;
    int left_;
    int top_;
};

// An outline's coverage in cells of a quarter pixel, from which its mask at each position is
// summed.
struct GlyphCoverage;

// Glyph masks as outlines are drawn at one size and turn, with the origin at one of the
// quarter-pixel positions: a page shows the same few glyphs thousands of times, and
// compositing a kept mask costs a fraction of rasterising the outline again. The masks of a
// glyph of a few pixels, as small text shows it at each of the sixteen positions, are summed
// from its coverage in quarter-pixel cells, made once.
//
// Bounded in bytes: masks are kept in two generations; when the newer one reaches half the
// limit, the older one is dropped and the newer one takes its place, so masks still in use
// come back into the newer generation and the rest go. Safe for concurrent use.
class GlyphMaskCache : NonCopyable {
public:
    // Masks larger than this many pixels a side are not made: such glyphs are filled as paths.
    static constexpr int kMaxSide = 256;
    // Sub-pixel positions per pixel in x and y.
    static constexpr int kPositions = 4;

    explicit GlyphMaskCache(size_t byteLimit);

    // The cache that surfaces draw their glyphs through on the calling thread. One per thread:
    // the drawing library does not let threads use one surface at once, even as a mask.
    static GlyphMaskCache& ForThisThread();

    // The mask of the outline (a path of the drawing library) under the matrix's linear part
    // (xx, yx, xy, yy of `linear`; its translation is ignored), with the origin at
    // (positionX, positionY) / kPositions of a pixel; kept for the outline while the outline
    // lives. Null for an outline that covers nothing, cannot be drawn or would be larger
    // than kMaxSide.
    std::shared_ptr<const GlyphMask> Find(const std::shared_ptr<const Path>& outline,
                                          const cairo_matrix_t& linear, int positionX,
                                          int positionY, cairo_antialias_t antialias);

    size_t Count() const;
    size_t Bytes() const;
    void Clear();

private:
    struct Key {
        const Path* outline;
        double xx, yx, xy, yy;
        int8_t positionX, positionY;
        int8_t antialias;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        // Keeps the outline alive, so that no other outline takes its address while the key
        // names it.
        std::shared_ptr<const Path> outline;
        // One of the two.
        std::shared_ptr<const GlyphMask> mask;
        std::shared_ptr<const GlyphCoverage> coverage;
        size_t Bytes() const;
    };
    using Generation = std::unordered_map<Key, Entry, KeyHash>;

    struct Found {
        std::shared_ptr<const GlyphMask> mask;
        std::shared_ptr<const GlyphCoverage> coverage;
    };
    // What is kept under the key, or nothing.
    Found Look(const Key& key);
    // Keeps the entry unless another thread kept one for the key meanwhile.
    void Store(const Key& key, Entry entry);
    void Keep(const Key& key, Entry entry);

    const size_t byteLimit_;
    mutable std::mutex mutex_;
    Generation newer_;
    Generation older_;
    size_t newerBytes_ = 0;
    size_t olderBytes_ = 0;
};

}  // namespace Graphics
