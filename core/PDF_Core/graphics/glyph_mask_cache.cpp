/*
 * Keeps rasterised glyph outlines as 8-bit alpha masks, so that a glyph drawn again with the same
 * linear transform, subpixel position and antialiasing is not filled again. Find looks in a newer
 * and an older generation of entries, and on a miss rasterises the outline and hands the mask to
 * Keep. When the newer generation is full it becomes the older one, and the former older one is
 * dropped. The mutex guards both maps and their byte counts, but is not held while rasterising.
 */
#include "graphics/glyph_mask_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "graphics/area_rasteriser.h"
#include "graphics/cairo_path.h"

namespace Graphics {

namespace {

// What a surface and its bookkeeping cost besides its pixels.
constexpr size_t kMaskOverhead = 512;

// The cache of a drawing thread: 2 MiB keeps the glyphs of a few text fonts at the sizes of a
// page at every position.
constexpr size_t kThreadLimit = size_t{2} << 20;

// The seed's own shifted bits go into each step, so the order of the values counts: swapping xx
// and yy normally changes the hash.
void HashInto(size_t& seed, size_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

// The rasterised outline, or null. The mask reaches one pixel beyond the outline's control
// points on each side, where the antialiasing of its edges may fall.
std::shared_ptr<const GlyphMask> Rasterise(const PathData& data, const cairo_matrix_t& placement,
                                           cairo_antialias_t antialias) {
    if (data.IsEmpty() || !data.IsFinite()) {
        return nullptr;
    }
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const Math::Point& point : data.Points()) {
        const double x = placement.xx * point.x + placement.xy * point.y + placement.x0;
        const double y = placement.yx * point.x + placement.yy * point.y + placement.y0;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // An outline this wide or high gets no mask; the test comes before the bounds are turned into
    // integers and a surface is allocated.
    if (!(maxX - minX < GlyphMaskCache::kMaxSide - 2 &&
          maxY - minY < GlyphMaskCache::kMaxSide - 2)) {
        return nullptr;
    }
    // For x from 0.25 to 5.5, left is 0 - 1 = -1 and width is 6 + 1 + 1 = 8, so the mask spans -1
    // to 7.
    const int left = static_cast<int>(std::floor(minX)) - 1;
    const int top = static_cast<int>(std::floor(minY)) - 1;
    const int width = static_cast<int>(std::ceil(maxX)) + 1 - left;
    const int height = static_cast<int>(std::ceil(maxY)) + 1 - top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Edges smoothed by the area each pixel takes of the outline; aliased ones as the drawing
    // library samples them.
    if (antialias != CAIRO_ANTIALIAS_NONE &&
        AreaRasteriser::ForThisThread().Draw(data, placement, left, top, surface)) {
        // The surface is handed to the mask here; only the failure paths destroy it in this
        // function.
        return std::make_shared<const GlyphMask>(surface, left, top);
    }
    // Reached for aliased masks and when the area rasteriser declines. That one leaves the pixels
    // zero, so the fill starts from an empty surface either way.
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t matrix = placement;
    // Moves the mask's corner to pixel 0, 0: with left -1, an outline point at x 0.25 lands at
    // 1.25. The matrix must be set before AppendTo, as cairo transforms points when they are
    // added.
    matrix.x0 -= left;
    matrix.y0 -= top;
    cairo_set_matrix(cr, &matrix);
    cairo_set_antialias(cr, antialias);
    data.AppendTo(cr);
    cairo_set_fill_rule(cr, data.IsWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    // A cairo context keeps its first error, so one check after the fill covers all the calls
    // above.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<const GlyphMask>(surface, left, top);
}

}  // namespace

size_t GlyphMask::Bytes() const {
    // The stride counts, not the width, since cairo pads rows to 4 bytes: a mask 10 wide and 12
    // high takes 12 * 12 + 512 = 656 bytes.
    return static_cast<size_t>(cairo_image_surface_get_stride(surface_)) *
               static_cast<size_t>(cairo_image_surface_get_height(surface_)) +
           kMaskOverhead;
}

GlyphMaskCache::GlyphMaskCache(size_t byteLimit) : byteLimit_(byteLimit) {}

GlyphMaskCache& GlyphMaskCache::ForThisThread() {
    thread_local GlyphMaskCache cache(kThreadLimit);
    return cache;
}

size_t GlyphMaskCache::KeyHash::operator()(const Key& key) const {
    size_t seed = std::hash<const Path*>()(key.outline);
    // The bits of each factor, -0 as 0 since the keys compare equal.
    for (double value : {key.xx, key.yx, key.xy, key.yy}) {
        HashInto(seed, value == 0.0 ? 0 : static_cast<size_t>(std::bit_cast<uint64_t>(value)));
    }
    // Find has checked that the positions are not negative, so no sign bits spill over the other
    // fields: positions 1 and 2 with antialias 0 pack to 65536 + 512 = 66048.
    HashInto(seed, static_cast<size_t>(key.positionX) << 16 |
                       static_cast<size_t>(key.positionY) << 8 |
                       static_cast<size_t>(key.antialias));
    return seed;
}

std::shared_ptr<const GlyphMask> GlyphMaskCache::Find(const std::shared_ptr<const Path>& outline,
                                                      const cairo_matrix_t& linear, int positionX,
                                                      int positionY, cairo_antialias_t antialias) {
    const auto* path = dynamic_cast<const CairoPath*>(outline.get());
    if (path == nullptr || !path->GetData() || positionX < 0 || positionX >= kPositions ||
        positionY < 0 || positionY >= kPositions) {
        return nullptr;
    }
    // The translation in the matrix is left out of the key and replaced by the position below, so
    // whole-pixel moves of a glyph share one mask.
    const Key key{outline.get(),
                  linear.xx,
                  linear.yx,
                  linear.xy,
                  linear.yy,
                  static_cast<int8_t>(positionX),
                  static_cast<int8_t>(positionY),
                  static_cast<int8_t>(antialias)};
    {
        // The lock ends with this block, so other threads can use the cache during the slow
        // rasterising.
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto found = newer_.find(key); found != newer_.end()) {
            return found->second.mask;
        }
        if (const auto found = older_.find(key); found != older_.end()) {
            // Still in use: it moves to the newer generation.
            Entry entry = std::move(found->second);
            // Removed and subtracted before Keep runs, because Keep may replace the older map and
            // its byte count as a whole.
            older_.erase(found);
            olderBytes_ -= entry.mask->Bytes();
            std::shared_ptr<const GlyphMask> mask = entry.mask;
            Keep(key, std::move(entry));
            return mask;
        }
    }
    cairo_matrix_t placement = linear;
    placement.x0 = static_cast<double>(positionX) / kPositions;
    placement.y0 = static_cast<double>(positionY) / kPositions;
    std::shared_ptr<const GlyphMask> mask = Rasterise(*path->GetData(), placement, antialias);
    // Failures are not remembered: such an outline is tried again at each call.
    if (mask == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have made the same mask meanwhile: either one will do.
    if (newer_.find(key) == newer_.end()) {
        // The key holds only the outline's address, so the entry is given the outline itself as
        // well.
        Keep(key, Entry{outline, mask});
    }
    return mask;
}

// The caller holds the mutex and has made sure the key is not in the newer map; otherwise its
// bytes would be counted twice.
void GlyphMaskCache::Keep(const Key& key, Entry entry) {
    const size_t bytes = entry.mask->Bytes();
    // A mask larger than a whole generation is not stored, though Find still returns it.
    if (bytes > byteLimit_ / 2) {
        return;
    }
    // Each generation stays within half the limit, so both together stay within the limit. With 2
    // MiB, a generation holds 496 masks of 40 by 40 pixels at 2112 bytes each.
    if (newerBytes_ + bytes > byteLimit_ / 2) {
        older_ = std::move(newer_);
        olderBytes_ = newerBytes_;
        // A moved-from map has no specified content, so it is emptied explicitly.
        newer_.clear();
        newerBytes_ = 0;
    }
    newer_.emplace(key, std::move(entry));
    newerBytes_ += bytes;
}

size_t GlyphMaskCache::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return newer_.size() + older_.size();
}

size_t GlyphMaskCache::Bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return newerBytes_ + olderBytes_;
}

void GlyphMaskCache::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Masks already handed out live on through their shared pointers.
    newer_.clear();
    older_.clear();
    newerBytes_ = 0;
    olderBytes_ = 0;
}

}  // namespace Graphics
