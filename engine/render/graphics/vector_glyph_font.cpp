#include "engine/render/graphics/vector_glyph_font.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/render/graphics/cairo_path.h"

namespace Graphics {

struct VectorGlyphFont::Outlines {
    struct Entry {
        // Held so that no outline goes (and no address is reused) while the face may draw it.
        std::shared_ptr<const Path> outline;
        double scale = 1.0;
    };

    std::mutex mutex;
    std::unordered_map<const Path*, Glyph> glyphs;
    std::deque<Entry> byNumber;

    Entry Get(unsigned long glyph) {
        std::lock_guard<std::mutex> lock(mutex);
        return glyph < byNumber.size() ? byNumber[glyph] : Entry{};
    }
};

namespace {

const cairo_user_data_key_t kOutlinesKey{};

void DeleteOutlines(void* outlines) {
    delete static_cast<VectorGlyphFont::Outlines*>(outlines);
}

// Draws glyph `glyph` in glyph space, which is the outline's own: the font matrix of the text
// places it.
cairo_status_t RenderGlyph(cairo_scaled_font_t* scaledFont, unsigned long glyph, cairo_t* cr,
                           cairo_text_extents_t* extents) {
    auto* outlines = static_cast<VectorGlyphFont::Outlines*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaledFont), &kOutlinesKey));
    if (outlines == nullptr) {
        return CAIRO_STATUS_USER_FONT_ERROR;
    }
    const VectorGlyphFont::Outlines::Entry entry = outlines->Get(glyph);
    const auto* path = dynamic_cast<const CairoPath*>(entry.outline.get());
    if (path == nullptr || !path->GetData()) {
        return CAIRO_STATUS_SUCCESS;
    }
    // The path is kept in device space: the context goes back to glyph space for the extents.
    cairo_save(cr);
    cairo_scale(cr, entry.scale, entry.scale);
    path->GetData()->AppendTo(cr);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The ink box in glyph space, which the target writes as the glyph's bounds: left to cairo,
    // it is measured as if the font matrix were an upright scale, and a viewer clips a turned
    // or flipped glyph to the wrong box. No advance: every glyph is placed on its own.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    cairo_fill_extents(cr, &left, &top, &right, &bottom);
    extents->x_bearing = left;
    extents->y_bearing = top;
    extents->width = right - left;
    extents->height = bottom - top;
    extents->x_advance = 0;
    extents->y_advance = 0;
    cairo_fill(cr);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

VectorGlyphFont::VectorGlyphFont() {
    face_ = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face_, RenderGlyph);
    // The face owns the outlines from here on; it frees them when the last page using it is
    // written.
    auto outlines = std::make_unique<Outlines>();
    if (cairo_font_face_set_user_data(face_, &kOutlinesKey, outlines.get(), DeleteOutlines) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face_);
        face_ = nullptr;
        return;
    }
    outlines_ = outlines.release();
}

VectorGlyphFont::~VectorGlyphFont() {
    if (face_ != nullptr) {
        cairo_font_face_destroy(face_);
    }
}

namespace {

// The power of 16 that brings the largest coordinate of the outline between 1/16 and 1.
double UnitScale(const Path& outline) {
    const auto* path = dynamic_cast<const CairoPath*>(&outline);
    double largest = 0;
    if (path != nullptr && path->GetData()) {
        for (const Math::Point& point : path->GetData()->Points()) {
            largest = std::max({largest, std::fabs(double{point.x}), std::fabs(double{point.y})});
        }
    }
    if (!(largest > 0) || !std::isfinite(largest)) {
        return 1.0;
    }
    return std::pow(16.0, -std::ceil(std::log(largest) / std::log(16.0)));
}

}  // namespace

VectorGlyphFont::Glyph VectorGlyphFont::GlyphOf(const std::shared_ptr<const Path>& outline) {
    std::lock_guard<std::mutex> lock(outlines_->mutex);
    const auto [found, added] = outlines_->glyphs.try_emplace(outline.get());
    if (added) {
        found->second = Glyph{outlines_->byNumber.size(), UnitScale(*outline)};
        outlines_->byNumber.push_back({outline, found->second.scale});
    }
    return found->second;
}

}  // namespace Graphics
