#include "engine/render/graphics/glyph_mask_cache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/render/graphics/area_rasteriser.h"
#include "engine/render/graphics/cairo_path.h"

namespace Graphics {

namespace {

// What a surface and its bookkeeping cost besides its pixels.
constexpr size_t kMaskOverhead = 512;

// The cache of a drawing thread: 2 MiB keeps the glyphs of a few text fonts at the sizes of a
// page at every position.
constexpr size_t kThreadLimit = size_t{2} << 20;

void HashInto(size_t& seed, size_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

// Outlines this many pixels a side or less are covered once in quarter-pixel cells and their
// masks at each position summed from the cells: the glyphs of text, which a page shows at
// many positions. Larger ones are rasterised at each position, as their cells would take
// more to sum and to keep than the masks.
constexpr int kMostCoveredSide = 5;
constexpr int kCellsPerPixel = GlyphMaskCache::kPositions;
// The largest mask summed, and the widest grid of cells, in pixels and cells.
constexpr int kMostMaskSide = kMostCoveredSide + 3;
constexpr int kMostGridSide = kCellsPerPixel * (kMostCoveredSide + 2);

struct Bounds {
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = -std::numeric_limits<double>::max();
    double maxY = -std::numeric_limits<double>::max();
};

// The control points' bounds under the linear part of the matrix.
Bounds BoundsOf(const PathData& data, const cairo_matrix_t& linear) {
    Bounds bounds;
    for (const Math::Point& point : data.Points()) {
        const double x = linear.xx * point.x + linear.xy * point.y;
        const double y = linear.yx * point.x + linear.yy * point.y;
        bounds.minX = std::min(bounds.minX, x);
        bounds.minY = std::min(bounds.minY, y);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.maxY = std::max(bounds.maxY, y);
    }
    return bounds;
}

// The rasterised outline, or null. The mask reaches one pixel beyond the outline's control
// points on each side (their bounds under the placement), where the antialiasing of its edges
// may fall.
std::shared_ptr<const GlyphMask> Rasterise(const PathData& data, const cairo_matrix_t& placement,
                                           const Bounds& bounds, cairo_antialias_t antialias) {
    const int left = static_cast<int>(std::floor(bounds.minX)) - 1;
    const int top = static_cast<int>(std::floor(bounds.minY)) - 1;
    const int width = static_cast<int>(std::ceil(bounds.maxX)) + 1 - left;
    const int height = static_cast<int>(std::ceil(bounds.maxY)) + 1 - top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Edges smoothed by the area each pixel takes of the outline; aliased ones as the drawing
    // library samples them.
    if (antialias != CAIRO_ANTIALIAS_NONE &&
        AreaRasteriser::ForThisThread().Draw(data, placement, left, top, surface)) {
        return std::make_shared<const GlyphMask>(surface, left, top);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t matrix = placement;
    matrix.x0 -= left;
    matrix.y0 -= top;
    cairo_set_matrix(cr, &matrix);
    cairo_set_antialias(cr, antialias);
    data.AppendTo(cr);
    cairo_set_fill_rule(cr, data.IsWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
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

struct GlyphCoverage {
    Bounds bounds;
    // The grid's top left in cells from the origin, and its size in cells.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Each cell's coverage in AreaRasteriser::kFullCell-ths, row after row.
    std::vector<uint16_t> cells;
};

namespace {

constexpr uint32_t kFullCell = AreaRasteriser::kFullCell;

// The outline's cells at the bounds of its control points, or null where they cannot be had.
std::shared_ptr<const GlyphCoverage> Cover(const PathData& data, const cairo_matrix_t& linear,
                                           const Bounds& bounds) {
    auto coverage = std::make_shared<GlyphCoverage>();
    coverage->bounds = bounds;
    // The cells of every pixel the outline reaches at any position: no coverage lies outside.
    coverage->left = kCellsPerPixel * static_cast<int>(std::floor(bounds.minX));
    coverage->top = kCellsPerPixel * static_cast<int>(std::floor(bounds.minY));
    coverage->width =
        kCellsPerPixel * (static_cast<int>(std::ceil(bounds.maxX)) + 1) - coverage->left;
    coverage->height =
        kCellsPerPixel * (static_cast<int>(std::ceil(bounds.maxY)) + 1) - coverage->top;
    cairo_matrix_t placement = linear;
    placement.xx *= kCellsPerPixel;
    placement.yx *= kCellsPerPixel;
    placement.xy *= kCellsPerPixel;
    placement.yy *= kCellsPerPixel;
    placement.x0 = 0.0;
    placement.y0 = 0.0;
    if (!AreaRasteriser::ForThisThread().Cover(data, placement, coverage->left, coverage->top,
                                               coverage->width, coverage->height, kCellsPerPixel,
                                               coverage->cells))
        return nullptr;
    return coverage;
}

// The mask at the position, summed from the cells: each pixel's coverage is the mean of its
// cells', as areas add.
std::shared_ptr<const GlyphMask> Sum(const GlyphCoverage& coverage, int positionX, int positionY) {
    const Bounds& b = coverage.bounds;
    const double dx = static_cast<double>(positionX) / kCellsPerPixel;
    const double dy = static_cast<double>(positionY) / kCellsPerPixel;
    // As a mask rasterised at the position: one pixel beyond the control points each side.
    const int left = static_cast<int>(std::floor(b.minX + dx)) - 1;
    const int top = static_cast<int>(std::floor(b.minY + dy)) - 1;
    const int width = static_cast<int>(std::ceil(b.maxX + dx)) + 1 - left;
    const int height = static_cast<int>(std::ceil(b.maxY + dy)) + 1 - top;
    if (width > kMostMaskSide || height > kMostMaskSide || coverage.width > kMostGridSide) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int pitch = cairo_image_surface_get_stride(surface);
    // A pixel's cells in the grid, clipped to it: the cells outside hold nothing.
    const auto span = [](int pixel, int position, int origin, int size) {
        const int first = kCellsPerPixel * pixel - position - origin;
        return std::pair<int, int>(std::clamp(first, 0, size),
                                   std::clamp(first + kCellsPerPixel, 0, size));
    };
    std::array<std::pair<int, int>, kMostMaskSide> columns;
    for (int column = 0; column < width; ++column)
        columns[column] = span(left + column, positionX, coverage.left, coverage.width);
    constexpr uint32_t kWhole = kFullCell * kCellsPerPixel * kCellsPerPixel;
    // Each row of pixels: the cells of its rows summed down each column of cells, then across
    // each pixel's columns.
    std::array<uint32_t, kMostGridSide> down;
    for (int row = 0; row < height; ++row) {
        const auto [rowFirst, rowEnd] = span(top + row, positionY, coverage.top, coverage.height);
        std::fill_n(down.begin(), coverage.width, 0u);
        for (int y = rowFirst; y < rowEnd; ++y) {
            const uint16_t* cells = coverage.cells.data() + static_cast<size_t>(y) * coverage.width;
            for (int x = 0; x < coverage.width; ++x)
                down[x] += cells[x];
        }
        unsigned char* out = pixels + static_cast<ptrdiff_t>(row) * pitch;
        for (int column = 0; column < width; ++column) {
            uint32_t sum = 0;
            for (int x = columns[column].first; x < columns[column].second; ++x)
                sum += down[x];
            out[column] = static_cast<unsigned char>(
                std::min<uint32_t>(255, (sum * 255 + kWhole / 2) / kWhole));
        }
    }
    cairo_surface_mark_dirty(surface);
    return std::make_shared<const GlyphMask>(surface, left, top);
}

}  // namespace

size_t GlyphMask::Bytes() const {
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
    const Key key{outline.get(),
                  linear.xx,
                  linear.yx,
                  linear.xy,
                  linear.yy,
                  static_cast<int8_t>(positionX),
                  static_cast<int8_t>(positionY),
                  static_cast<int8_t>(antialias)};
    if (Found found = Look(key); found.mask != nullptr) {
        return found.mask;
    }
    const PathData& data = *path->GetData();
    if (data.IsEmpty() || !data.IsFinite()) {
        return nullptr;
    }
    const Bounds bounds = BoundsOf(data, linear);
    if (!(bounds.maxX - bounds.minX < kMaxSide - 2 && bounds.maxY - bounds.minY < kMaxSide - 2)) {
        return nullptr;
    }
    std::shared_ptr<const GlyphMask> mask;
    if (antialias != CAIRO_ANTIALIAS_NONE && bounds.maxX - bounds.minX <= kMostCoveredSide &&
        bounds.maxY - bounds.minY <= kMostCoveredSide) {
        // The outline's cells are kept under the key of no position.
        Key cellsKey = key;
        cellsKey.positionX = -1;
        cellsKey.positionY = -1;
        std::shared_ptr<const GlyphCoverage> coverage = Look(cellsKey).coverage;
        if (coverage == nullptr) {
            coverage = Cover(data, linear, bounds);
            if (coverage != nullptr) {
                Store(cellsKey, Entry{outline, nullptr, coverage});
            }
        }
        if (coverage != nullptr) {
            mask = Sum(*coverage, positionX, positionY);
        }
    }
    if (mask == nullptr) {
        const double dx = static_cast<double>(positionX) / kPositions;
        const double dy = static_cast<double>(positionY) / kPositions;
        cairo_matrix_t placement = linear;
        placement.x0 = dx;
        placement.y0 = dy;
        mask = Rasterise(
            data, placement,
            Bounds{bounds.minX + dx, bounds.minY + dy, bounds.maxX + dx, bounds.maxY + dy},
            antialias);
    }
    if (mask == nullptr) {
        return nullptr;
    }
    Store(key, Entry{outline, mask, nullptr});
    return mask;
}

size_t GlyphMaskCache::Entry::Bytes() const {
    if (mask != nullptr) {
        return mask->Bytes();
    }
    return coverage != nullptr ? coverage->cells.size() * sizeof(uint16_t) + kMaskOverhead : 0;
}

GlyphMaskCache::Found GlyphMaskCache::Look(const Key& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto found = newer_.find(key); found != newer_.end()) {
        return {found->second.mask, found->second.coverage};
    }
    if (const auto found = older_.find(key); found != older_.end()) {
        // Still in use: it moves to the newer generation.
        Entry entry = std::move(found->second);
        older_.erase(found);
        olderBytes_ -= entry.Bytes();
        Found kept{entry.mask, entry.coverage};
        Keep(key, std::move(entry));
        return kept;
    }
    return {};
}

void GlyphMaskCache::Store(const Key& key, Entry entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have made the same entry meanwhile: either one will do.
    if (newer_.find(key) == newer_.end()) {
        Keep(key, std::move(entry));
    }
}

void GlyphMaskCache::Keep(const Key& key, Entry entry) {
    const size_t bytes = entry.Bytes();
    if (bytes > byteLimit_ / 2) {
        return;
    }
    if (newerBytes_ + bytes > byteLimit_ / 2) {
        older_ = std::move(newer_);
        olderBytes_ = newerBytes_;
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
    newer_.clear();
    older_.clear();
    newerBytes_ = 0;
    olderBytes_ = 0;
}

}  // namespace Graphics
