#include "engine/render/graphics/cairo_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/base/geometry/tetragon.h"
#include "engine/render/graphics/blend_modes.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_font.h"
#include "engine/render/graphics/cairo_helpers.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_image_attributes.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/glyph_mask_cache.h"
#include "engine/render/graphics/pixel_formats.h"
#include "platform/utf8/utf8.h"

namespace Graphics {

namespace {

constexpr uint32_t kMaxSide = CairoBitmap::kMaxSurfaceSide;
// Temporary image surfaces beyond this many pixels are not made: a damaged file could ask for
// a mask of many gigabytes.
constexpr uint64_t kMaxTemporaryPixels = uint64_t{1} << 28;

int RoundHalfAway(double v) {
    double r = v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    if (!(r > -2147483647.0 && r < 2147483647.0)) {
        return 0;
    }
    return static_cast<int>(r);
}

cairo_matrix_t ToCairo(const Math::Matrix& m) {
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a(), m.b(), m.c(), m.d(), m.e(), m.f());
    return out;
}

bool Invertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && det != 0.0 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

std::shared_ptr<cairo_surface_t> OwnSurface(cairo_surface_t* surface) {
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

bool UsableSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxTemporaryPixels;
}

void SetFontOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// A scaled font for measuring in user space, independent of any context.
cairo_scaled_font_t* MeasuringFont(const CairoFont& font) {
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&fontMatrix, font.GetSize(), font.GetSize());
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(font.GetFace(), &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}

double TextWidth(cairo_scaled_font_t* font, const std::string& utf8) {
    if (utf8.empty()) {
        return 0.0;
    }
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, utf8.c_str(), &extents);
    return extents.x_advance;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    // The toy text interface stops at a zero byte.
    out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
}

std::vector<std::u16string> SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

// Shortens a line to the width by taking out its middle: the last path segment (after a
// slash or backslash) is kept as far as it fits, then as much of the start as fits.
std::string EllipsisPath(cairo_scaled_font_t* font, const std::u16string& line, double width) {
    std::string whole = ToUtf8(line);
    if (TextWidth(font, whole) <= width) {
        return whole;
    }
    const std::u16string ellipsis = u"...";
    size_t split = line.find_last_of(u"\\/");
    split = split == std::u16string::npos ? line.size() / 2 : split;
    std::u16string head = line.substr(0, split);
    std::u16string tail = line.substr(split);
    while (!head.empty() && TextWidth(font, ToUtf8(head + ellipsis + tail)) > width) {
        head.pop_back();
    }
    while (head.empty() && !tail.empty() && TextWidth(font, ToUtf8(ellipsis + tail)) > width) {
        tail.erase(0, 1);
    }
    return ToUtf8(head + ellipsis + tail);
}

// Paints the source in the context's user space, one source pixel per unit. Large sources
// go in tiles that view the source's memory: the library's resampling gives up on very wide
// sources under strong reduction.
void PaintSource(cairo_t* cr, cairo_surface_t* source, cairo_filter_t filter, double alpha) {
    constexpr int kTile = 4096;
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    auto paint = [cr, filter, alpha](cairo_surface_t* surface, double x, double y) {
        if (!SetSourceSurface(cr, surface, x, y, filter, CAIRO_EXTEND_PAD)) {
            return;
        }
        if (alpha < 1.0) {
            cairo_paint_with_alpha(cr, std::max(0.0, alpha));
        } else {
            cairo_paint(cr);
        }
    };
    if (width <= kTile && height <= kTile) {
        paint(source, 0, 0);
        return;
    }
    cairo_surface_flush(source);
    uint8_t* data = cairo_image_surface_get_data(source);
    int stride = cairo_image_surface_get_stride(source);
    cairo_format_t format = cairo_image_surface_get_format(source);
    for (int ty = 0; ty < height; ty += kTile) {
        for (int tx = 0; tx < width; tx += kTile) {
            int tw = std::min(kTile, width - tx);
            int th = std::min(kTile, height - ty);
            cairo_surface_t* tile = cairo_image_surface_create_for_data(
                data + static_cast<size_t>(stride) * ty + static_cast<size_t>(tx) * 4, format, tw,
                th, stride);
            cairo_save(cr);
            cairo_rectangle(cr, tx, ty, tw, th);
            cairo_clip(cr);
            paint(tile, tx, ty);
            cairo_restore(cr);
            cairo_surface_destroy(tile);
        }
    }
}

}  // namespace

struct CairoSurface::TextLine {
    std::string utf8;
    double width;
};

// Sets up one drawing operation: the pixels of an image-backed surface become the drawn
// side, the matrix is the operation's user space, and under a mask clip the operation draws
// into a group that the mask then composites.
class CairoSurface::DrawScope {
public:
    DrawScope(CairoSurface& surface, const Math::Matrix* extra, bool targetSpace = false)
        : surface_(surface) {
        cairo_t* cr = surface.cr_;
        if (cr == nullptr) {
            return;
        }
        if (targetSpace) {
            cairo_matrix_init_identity(&matrix_);
        } else if (!surface.UserToTarget(extra, matrix_)) {
            return;
        }
        if (surface.bitmap_) {
            surface.bitmap_->DrawingTarget();
        }
        ok_ = true;
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_antialias(cr, surface.Antialias());
        if (surface.clipMask_) {
            cairo_push_group(cr);
            grouped_ = true;
        }
        cairo_set_matrix(cr, &matrix_);
        cairo_new_path(cr);
    }
    ~DrawScope() {
        cairo_t* cr = surface_.cr_;
        if (!ok_) {
            return;
        }
        cairo_new_path(cr);
        if (grouped_) {
            cairo_pop_group_to_source(cr);
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_mask_surface(cr, surface_.clipMask_.get(), 0, 0);
        }
        surface_.CheckContext();
    }
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    bool ok() const { return ok_; }
    const cairo_matrix_t& matrix() const { return matrix_; }
    cairo_t* cr() const { return surface_.cr_; }

private:
    CairoSurface& surface_;
    cairo_matrix_t matrix_;
    bool ok_ = false;
    bool grouped_ = false;
};

// ---- Construction

CairoSurface::CairoSurface(cairo_t* context, const Math::Size& size, const Math::Size& resolution)
    : Surface(size), kind_(Kind::OnScreen), resolution_(resolution) {
    cairo_matrix_init_identity(&base_);
    clip_ = RegionShape::Infinite();
    pen_ = std::make_shared<CairoPen>(0xFF000000u, 1.0f);
    brush_ = std::make_shared<CairoBrush>(0xFF000000u);
    if (context == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = context == nullptr ? CAIRO_STATUS_NULL_POINTER : cairo_status(context);
        return;
    }
    cairo_get_matrix(context, &base_);
    // The caller's clip stays in force: kept as target-space outlines, applied under ours.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
    auto addBox = [this, context](double x, double y, double w, double h) {
        double xs[4] = {x, x + w, x + w, x};
        double ys[4] = {y, y, y + h, y + h};
        Math::Point corners[4];
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(context, &xs[i], &ys[i]);
            corners[i] = Math::Point(static_cast<float>(xs[i]), static_cast<float>(ys[i]));
        }
        baseClip_.AddPolygon(corners);
    };
    if (list->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            addBox(r.x, r.y, r.width, r.height);
        }
    } else {
        double x1, y1, x2, y2;
        cairo_clip_extents(context, &x1, &y1, &x2, &y2);
        addBox(x1, y1, x2 - x1, y2 - y1);
    }
    cairo_rectangle_list_destroy(list);
    hasBaseClip_ = true;
    AdoptTarget(cairo_surface_reference(cairo_get_group_target(context)));
}

CairoSurface::CairoSurface(const CairoImage& image)
    : Surface(
          Math::Size(static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight()))),
      kind_(Kind::ImageBacked),
      bitmap_(image.GetBitmap()),
      resolution_(image.GetHorizontalResolution(), image.GetVerticalResolution()) {
    cairo_matrix_init_identity(&base_);
    clip_ = RegionShape::Infinite();
    pen_ = std::make_shared<CairoPen>(0xFF000000u, 1.0f);
    brush_ = std::make_shared<CairoBrush>(0xFF000000u);
    cairo_surface_t* target = bitmap_ ? bitmap_->DrawingTarget() : nullptr;
    if (target == nullptr) {
        // Indexed and failed images cannot be drawn into.
        lastStatus_ = CAIRO_STATUS_INVALID_FORMAT;
        return;
    }
    AdoptTarget(cairo_surface_reference(target));
}

CairoSurface::CairoSurface() : Surface(Math::Size(0.0f, 0.0f)), kind_(Kind::OffScreen) {
    cairo_matrix_init_identity(&base_);
    clip_ = RegionShape::Infinite();
    pixelOffsetHalf_ = false;
}

CairoSurface::~CairoSurface() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
    }
    if (target_ != nullptr) {
        cairo_surface_destroy(target_);
    }
}

void CairoSurface::AdoptTarget(cairo_surface_t* target) {
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = cairo_surface_status(target);
        cairo_surface_destroy(target);
        return;
    }
    if (target_ != nullptr) {
        cairo_surface_destroy(target_);
    }
    target_ = target;
    BuildContext();
}

void CairoSurface::BuildContext() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (target_ == nullptr) {
        return;
    }
    cairo_t* cr = cairo_create(target_);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = cairo_status(cr);
        cairo_destroy(cr);
        return;
    }
    cr_ = cr;
    ++contextEpoch_;
    SetFontOptions(cr_);
    ApplyClip();
}

// A context in an error state draws nothing ever again: record the status and start a new
// one with the same clip and as many saved levels.
void CairoSurface::CheckContext() {
    if (cr_ == nullptr) {
        return;
    }
    cairo_status_t status = cairo_status(cr_);
    if (status == CAIRO_STATUS_SUCCESS) {
        return;
    }
    lastStatus_ = status;
    BuildContext();
    if (cr_ != nullptr) {
        for (size_t i = 0; i < stack_.size(); ++i) {
            cairo_save(cr_);
        }
    }
}

void CairoSurface::SetPixelOffsetHalf(bool half) {
    if (pixelOffsetHalf_ == half) {
        return;
    }
    pixelOffsetHalf_ = half;
    if (clip_->GetKind() != RegionShape::Kind::Infinite) {
        ApplyClip();  // clip outlines sit on the pixel grid of the offset
    }
}

// ---- Matrices and clip

cairo_matrix_t CairoSurface::DeviceToTarget() const {
    cairo_matrix_t offset;
    // Without the half-pixel offset, pixel centres lie on whole device coordinates.
    double shift = pixelOffsetHalf_ ? 0.0 : 0.5;
    cairo_matrix_init_translate(&offset, shift, shift);
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &offset, &base_);
    return result;
}

bool CairoSurface::UserToTarget(const Math::Matrix* extra, cairo_matrix_t& out) const {
    cairo_matrix_t user = ToCairo(matrix_);
    if (extra != nullptr) {
        cairo_matrix_t first = ToCairo(*extra);
        cairo_matrix_t combined;
        cairo_matrix_multiply(&combined, &first, &user);
        user = combined;
    }
    cairo_matrix_t device = DeviceToTarget();
    cairo_matrix_multiply(&out, &user, &device);
    return Invertible(out);
}

int CairoSurface::TargetWidth() const {
    if (target_ != nullptr && cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return cairo_image_surface_get_width(target_);
    }
    return std::clamp(RoundHalfAway(size_.width * std::hypot(base_.xx, base_.yx) + base_.x0), 0,
                      static_cast<int>(kMaxSide));
}

int CairoSurface::TargetHeight() const {
    if (target_ != nullptr && cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return cairo_image_surface_get_height(target_);
    }
    return std::clamp(RoundHalfAway(size_.height * std::hypot(base_.xy, base_.yy) + base_.y0), 0,
                      static_cast<int>(kMaxSide));
}

cairo_antialias_t CairoSurface::Antialias() const {
    return smoothing_ == Smoothing::AntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
}

cairo_filter_t CairoSurface::ImageFilter() const {
    switch (interpolation_) {
        case Interpolation::Nearest:
            return CAIRO_FILTER_NEAREST;
        case Interpolation::HighQuality:
            return CAIRO_FILTER_GOOD;
        default:
            return CAIRO_FILTER_BILINEAR;
    }
}

// Clips the context to the base clip and, when the clip is an intersection of shapes, to
// them; false when the clip needs a mask. The matrix maps target space to the context's.
void CairoSurface::ApplyClipTo(cairo_t* cr, double offsetX, double offsetY) const {
    cairo_matrix_t targetToContext;
    cairo_matrix_init_translate(&targetToContext, offsetX, offsetY);
    if (hasBaseClip_) {
        cairo_set_matrix(cr, &targetToContext);
        cairo_new_path(cr);
        baseClip_.AppendTo(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    std::vector<const PathData*> shapes;
    bool empty = false;
    if (!RegionShape::CollectIntersection(clip_, shapes, empty)) {
        return;
    }
    if (empty) {
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
        return;
    }
    cairo_matrix_t deviceToTarget = DeviceToTarget();
    cairo_matrix_t toContext;
    cairo_matrix_multiply(&toContext, &deviceToTarget, &targetToContext);
    cairo_set_antialias(cr, Antialias());
    for (const PathData* shape : shapes) {
        cairo_set_matrix(cr, &toContext);
        cairo_new_path(cr);
        shape->AppendTo(cr);
        cairo_set_fill_rule(
            cr, shape->IsWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
    }
    cairo_new_path(cr);
}

void CairoSurface::ApplyClip() {
    clipMask_.reset();
    if (cr_ == nullptr) {
        return;
    }
    cairo_reset_clip(cr_);
    ApplyClipTo(cr_, 0, 0);
    std::vector<const PathData*> shapes;
    bool empty = false;
    if (!RegionShape::CollectIntersection(clip_, shapes, empty)) {
        cairo_matrix_t deviceToTarget = DeviceToTarget();
        clipMask_ = OwnSurface(RegionShape::Rasterize(clip_, deviceToTarget, TargetWidth(),
                                                      TargetHeight(), Antialias()));
    }
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // A clip the library refused: a fresh context without it rather than none at all.
        lastStatus_ = cairo_status(cr_);
        cairo_destroy(cr_);
        cr_ = cairo_create(target_);
        ++contextEpoch_;
        clip_ = RegionShape::Infinite();
        clipMask_.reset();
        SetFontOptions(cr_);
        ApplyClipTo(cr_, 0, 0);
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr_);
            cr_ = nullptr;
        }
    }
}

void CairoSurface::CombineClip(CombineMode mode, RegionShape::Ptr deviceShape) {
    clip_ = RegionShape::Combine(mode, clip_, deviceShape);
    ApplyClip();
}

void CairoSurface::SetClip(const Region& region, CombineMode mode) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoRegion = dynamic_cast<const CairoRegion*>(&region);
    if (cairoRegion == nullptr) {
        return;
    }
    CombineClip(mode, RegionShape::Transformed(cairoRegion->GetShape(), matrix_));
}

void CairoSurface::SetClip(const Path& path, CombineMode mode) {
    SetClip(path, mode, Math::Matrix());
}

void CairoSurface::SetClip(const Path& path, CombineMode mode, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoPath = dynamic_cast<const CairoPath*>(&path);
    if (cairoPath == nullptr || !cairoPath->GetData()) {
        return;
    }
    RegionShape::Ptr shape = RegionShape::FromPath(*cairoPath->GetData());
    CombineClip(mode, RegionShape::Transformed(shape, matrix * matrix_));
}

void CairoSurface::ResetClip() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    clip_ = RegionShape::Infinite();
    ApplyClip();
}

std::shared_ptr<Region> CairoSurface::GetClip() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return std::make_shared<CairoRegion>(clip_);
}

// ---- State

void CairoSurface::ApplyTransform() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cairo_matrix_t m;
    if (cr_ != nullptr && UserToTarget(nullptr, m)) {
        cairo_set_matrix(cr_, &m);
    }
}

std::unique_ptr<Surface> CairoSurface::CreateCompatibleSurface(const Math::Size& size) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (kind_ == Kind::OffScreen) {
        return nullptr;
    }
    std::unique_ptr<CairoSurface> surface(new CairoSurface());
    surface->size_ = size;
    surface->Resize(size, this);
    return surface;
}

void CairoSurface::Resize(const Math::Size& size, Surface* reference) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Surface::Resize(size, reference);
    auto* other = dynamic_cast<CairoSurface*>(reference);
    if (other == nullptr) {
        return;
    }
    if (kind_ == Kind::OffScreen) {
        int width = RoundHalfAway(size.width);
        int height = RoundHalfAway(size.height);
        if (width != 0 || height != 0) {
            cairo_surface_t* made =
                other->target_ != nullptr
                    ? cairo_surface_create_similar(other->target_, CAIRO_CONTENT_COLOR_ALPHA, width,
                                                   height)
                    : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            if (width < 0 || height < 0 || cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(made);
                throw std::runtime_error("Surface failed to create compatible bitmap");
            }
            if (target_ != nullptr) {
                cairo_surface_destroy(target_);
            }
            target_ = made;
        }
        if (target_ == nullptr) {
            return;
        }
    } else if (kind_ == Kind::OnScreen) {
        if (other->target_ == nullptr) {
            return;
        }
        if (other != this) {
            cairo_surface_t* target = cairo_surface_reference(other->target_);
            if (target_ != nullptr) {
                cairo_surface_destroy(target_);
            }
            target_ = target;
            base_ = other->base_;
            baseClip_ = other->baseClip_;
            hasBaseClip_ = other->hasBaseClip_;
        }
    } else {
        return;
    }
    // A new context starts without clip and without saved states.
    stack_.clear();
    clip_ = RegionShape::Infinite();
    BuildContext();
    if (cr_ == nullptr) {
        throw std::runtime_error("Surface failed to create compatible context");
    }
}

Math::Size CairoSurface::GetPixelSize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (target_ != nullptr && cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return Math::Size(static_cast<float>(cairo_image_surface_get_width(target_)),
                          static_cast<float>(cairo_image_surface_get_height(target_)));
    }
    return size_;
}

Math::Size CairoSurface::GetPhysicalSize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Math::Size pixels = GetPixelSize();
    return Math::Size(resolution_.width > 0 ? pixels.width / resolution_.width * 25.4f : 0.0f,
                      resolution_.height > 0 ? pixels.height / resolution_.height * 25.4f : 0.0f);
}

Math::Size CairoSurface::GetResolution() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return resolution_;
}

void CairoSurface::SaveState() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    stack_.push_back({matrix_, strokeAlpha, fillAlpha, blendMode, smoothing_, interpolation_,
                      pixelOffsetHalf_, clip_, clipMask_, contextEpoch_});
    if (cr_ != nullptr) {
        cairo_save(cr_);
    }
}

void CairoSurface::RestoreState() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (stack_.empty()) {
        lastStatus_ = CAIRO_STATUS_INVALID_RESTORE;
        return;
    }
    SavedState state = std::move(stack_.back());
    stack_.pop_back();
    if (cr_ != nullptr) {
        cairo_restore(cr_);
    }
    strokeAlpha = state.strokeAlpha;
    fillAlpha = state.fillAlpha;
    blendMode = state.blendMode;
    smoothing_ = state.smoothing;
    interpolation_ = state.interpolation;
    pixelOffsetHalf_ = state.pixelOffsetHalf;
    clip_ = state.clip;
    clipMask_ = state.clipMask;
    if (state.contextEpoch != contextEpoch_) {
        ApplyClip();  // the context was made anew since: its saved clip is gone
    }
    matrix_ = state.matrix;
}

PenPtr CairoSurface::CreatePen(uint32_t argb, float width) {
    return std::make_shared<CairoPen>(argb, width);
}

PenPtr CairoSurface::CreatePen(const BrushPtr& brush, float width) {
    if (const auto* cairoBrush = dynamic_cast<const CairoBrush*>(brush.get())) {
        return std::make_shared<CairoPen>(*cairoBrush, width);
    }
    return std::make_shared<CairoPen>(0u, width);
}

BrushPtr CairoSurface::CreateBrush(uint32_t argb) {
    return std::make_shared<CairoBrush>(argb);
}

void CairoSurface::SetFont(const std::u16string& family, float size) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    font_ = std::make_shared<CairoFont>(family, size);
}

void CairoSurface::SetHighQualityInterpolation(bool highQuality) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    interpolation_ = highQuality ? Interpolation::HighQuality : Interpolation::Nearest;
}

bool CairoSurface::IsHighQualityInterpolation() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return interpolation_ != Interpolation::Nearest;
}

void CairoSurface::SetAntialiasing(bool antialias) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Smoothing before = smoothing_;
    smoothing_ = antialias ? Smoothing::AntiAlias : Smoothing::None;
    if ((before == Smoothing::AntiAlias) != antialias &&
        clip_->GetKind() != RegionShape::Kind::Infinite) {
        ApplyClip();  // clip edges follow the smoothing
    }
}

bool CairoSurface::IsAntialiasing() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return smoothing_ != Smoothing::None;
}

// ---- Shapes

void CairoSurface::FillData(const PathData& data, bool winding, const Brush* brush) {
    auto* cairoBrush = dynamic_cast<const CairoBrush*>(brush);
    if (cairoBrush == nullptr) {
        return;
    }
    cairo_new_path(cr_);
    data.AppendTo(cr_);
    cairo_set_fill_rule(cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source(cr_, cairoBrush->GetPattern());
    cairo_fill(cr_);
}

void CairoSurface::StrokeData(const PathData& data, const Pen* pen,
                              const cairo_matrix_t& userToTarget) {
    auto* cairoPen = dynamic_cast<const CairoPen*>(pen);
    if (cairoPen == nullptr) {
        return;
    }
    cairo_set_matrix(cr_, &userToTarget);
    cairo_new_path(cr_);
    data.AppendTo(cr_);
    // A pen thinner than a pixel strokes unsmoothed; the smoothing of the rest stays.
    const cairo_antialias_t antialias = cairo_get_antialias(cr_);
    if (cairoPen->PrepareStroke(cr_, userToTarget)) {
        cairo_stroke(cr_);
    }
    cairo_set_antialias(cr_, antialias);
    cairo_new_path(cr_);
    cairo_set_matrix(cr_, &userToTarget);
}

void CairoSurface::FillAndStroke(const PathData& data, bool winding, const Math::Matrix* extra,
                                 const Pen* pen, const Brush* brush, bool strokeFirst,
                                 bool antialias) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if ((pen == nullptr && brush == nullptr) || data.IsEmpty() || !data.IsFinite()) {
        return;
    }
    DrawScope scope(*this, extra);
    if (!scope.ok()) {
        return;
    }
    if (antialias) {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    }
    if (strokeFirst) {
        StrokeData(data, pen, scope.matrix());
        FillData(data, winding, brush);
    } else {
        FillData(data, winding, brush);
        StrokeData(data, pen, scope.matrix());
    }
}

namespace {

PathData RectangleData(const Math::Rectangle& r) {
    PathData data(false);
    data.AddRectangle(r.left, r.top, r.Width(), r.Height());
    return data;
}

PathData EllipseData(const Math::Rectangle& r) {
    PathData data(false);
    data.AddEllipse(r.left, r.top, r.Width(), r.Height());
    return data;
}

PathData PolygonData(std::span<const Math::Point> points) {
    PathData data(false);
    data.AddPolygon(points);
    return data;
}

PathData TetragonData(const Math::Tetragon& t) {
    const Math::Point points[] = {t.corners[0], t.corners[1], t.corners[2], t.corners[3],
                                  t.corners[0]};
    return PolygonData(points);
}

PathData ConcaveData(const Math::Rectangle& r, float depth) {
    float left = r.left - 3.0f;
    float right = r.right + 2.0f;
    float top;
    float bottom;
    if (r.bottom <= r.top) {
        top = r.top + 2.0f;
        bottom = r.bottom - 1.0f;
    } else {
        top = r.top - 2.0f;
        bottom = r.bottom + 1.0f;
    }
    float w = std::fabs(right - left);
    float h = std::fabs(top - bottom);
    // A negative depth would bow the sides outward.
    float ry = std::max(0.0f, std::min(0.05f * h, depth));
    float rx = std::max(0.0f, std::min(0.05f * w, depth));
    PathData data(false);
    data.AddArc(left - ry, bottom, 2 * ry, h, 90.0f, -180.0f);
    data.AddArc(left, bottom - rx, w, 2 * rx, 180.0f, -180.0f);
    data.AddArc(left + w - ry, bottom, 2 * ry, h, 270.0f, -180.0f);
    data.AddArc(left, bottom + h - rx, w, 2 * rx, 0.0f, -180.0f);
    data.CloseFigure();
    return data;
}

}  // namespace

void CairoSurface::FillDrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                                     const BrushPtr& brush, const Math::Matrix& matrix) {
    FillAndStroke(RectangleData(rectangle), false, &matrix, pen.get(), brush.get(), false, false);
}

void CairoSurface::FillRectangle(const Math::Rectangle& rectangle, const BrushPtr& brush,
                                 const Math::Matrix& matrix) {
    FillAndStroke(RectangleData(rectangle), false, &matrix, nullptr, brush.get(), false, false);
}

void CairoSurface::DrawRectangle(const Math::Rectangle& rectangle, const PenPtr& pen,
                                 const Math::Matrix& matrix) {
    FillAndStroke(RectangleData(rectangle), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::PaintRectangle(const Math::Rectangle& rectangle) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FillAndStroke(RectangleData(rectangle), false, nullptr, pen_.get(), brush_.get(), true, false);
}

void CairoSurface::FillDrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                                   const BrushPtr& brush, const Math::Matrix& matrix) {
    FillAndStroke(EllipseData(rectangle), false, &matrix, pen.get(), brush.get(), false, false);
}

void CairoSurface::FillEllipse(const Math::Rectangle& rectangle, const BrushPtr& brush,
                               const Math::Matrix& matrix) {
    FillAndStroke(EllipseData(rectangle), false, &matrix, nullptr, brush.get(), false, false);
}

void CairoSurface::DrawEllipse(const Math::Rectangle& rectangle, const PenPtr& pen,
                               const Math::Matrix& matrix) {
    FillAndStroke(EllipseData(rectangle), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::PaintEllipse(const Math::Rectangle& rectangle) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FillAndStroke(EllipseData(rectangle), false, nullptr, pen_.get(), brush_.get(), true, false);
}

void CairoSurface::FillDrawRoundRectangle(const Math::Rectangle& rectangle, float radius,
                                          const PenPtr& pen, const BrushPtr& brush,
                                          const Math::Matrix& matrix) {
    PathData data(false);
    data.AddRoundRectangle(rectangle, radius);
    FillAndStroke(data, false, &matrix, pen.get(), brush.get(), true, true);
}

void CairoSurface::DrawRoundRectangle(const Math::Rectangle& rectangle, float radius,
                                      const PenPtr& pen, const Math::Matrix& matrix) {
    PathData data(false);
    data.AddRoundRectangle(rectangle, radius);
    FillAndStroke(data, false, &matrix, pen.get(), nullptr, true, true);
}

void CairoSurface::FillDrawConcaveRectangle(const Math::Rectangle& rectangle, float depth,
                                            const PenPtr& pen, const BrushPtr& brush,
                                            const Math::Matrix& matrix) {
    FillAndStroke(ConcaveData(rectangle, depth), false, &matrix, pen.get(), brush.get(), true,
                  true);
}

void CairoSurface::FillDrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                                    const BrushPtr& brush, const Math::Matrix& matrix) {
    FillAndStroke(TetragonData(tetragon), false, &matrix, pen.get(), brush.get(), false, false);
}

void CairoSurface::DrawTetragon(const Math::Tetragon& tetragon, const PenPtr& pen,
                                const Math::Matrix& matrix) {
    FillAndStroke(TetragonData(tetragon), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::DrawLine(const Math::Point& from, const Math::Point& to, const PenPtr& pen,
                            const Math::Matrix& matrix) {
    PathData data(false);
    data.AddLine(from, to);
    FillAndStroke(data, false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::DrawLine(const Math::Point& from, const Math::Point& to) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    PathData data(false);
    data.AddLine(from, to);
    FillAndStroke(data, false, nullptr, pen_.get(), nullptr, false, false);
}

void CairoSurface::FillPolygon(std::span<const Math::Point> points, const BrushPtr& brush,
                               const Math::Matrix& matrix) {
    FillAndStroke(PolygonData(points), true, &matrix, nullptr, brush.get(), false, false);
}

void CairoSurface::DrawPolygon(std::span<const Math::Point> points, const PenPtr& pen,
                               const Math::Matrix& matrix) {
    FillAndStroke(PolygonData(points), false, &matrix, pen.get(), nullptr, false, false);
}

void CairoSurface::PaintPolygon(std::span<const Math::Point> points) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FillAndStroke(PolygonData(points), false, nullptr, pen_.get(), brush_.get(), true, false);
}

void CairoSurface::DrawPath(const Path& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoPath = dynamic_cast<const CairoPath*>(&path);
    if (cairoPath != nullptr && cairoPath->GetData()) {
        FillAndStroke(*cairoPath->GetData(), cairoPath->GetData()->IsWinding(), nullptr, pen_.get(),
                      nullptr, false, false);
    }
}

void CairoSurface::FillPath(const Path& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoPath = dynamic_cast<const CairoPath*>(&path);
    if (cairoPath != nullptr && cairoPath->GetData()) {
        FillAndStroke(*cairoPath->GetData(), cairoPath->GetData()->IsWinding(), nullptr, nullptr,
                      brush_.get(), false, false);
    }
}

namespace {

// The whole pixel and the sub-pixel position (in GlyphMaskCache::kPositions) nearest to a
// coordinate; false for one too far out to be drawn.
bool GlyphPosition(double coordinate, int& whole, int& position) {
    if (!(std::fabs(coordinate) < 1e9)) {
        return false;
    }
    const double floor = std::floor(coordinate);
    whole = static_cast<int>(floor);
    position = static_cast<int>(std::lround((coordinate - floor) * GlyphMaskCache::kPositions));
    if (position == GlyphMaskCache::kPositions) {
        ++whole;
        position = 0;
    }
    return true;
}

// A glyph mask and where its origin lands in target pixels.
struct PlacedMask {
    std::shared_ptr<const GlyphMask> mask;
    int x = 0;
    int y = 0;
};

// The largest run mask made, in pixels: beyond it (glyphs of one run far apart) each mask is
// put on the target by itself.
constexpr int64_t kRunMaskLimit = int64_t{1} << 22;

// The masks of a run as one A8 mask, each laid over those before it as the target would have
// it laid (a + d (255 - a) / 255, rounded as pixman rounds): where glyphs do not overlap the
// run mask holds exactly each glyph's coverage. Null when the run is too spread out.
cairo_surface_t* RunMask(const std::vector<PlacedMask>& masks, int& left, int& top) {
    int right = std::numeric_limits<int>::min();
    int bottom = right;
    left = std::numeric_limits<int>::max();
    top = left;
    for (const PlacedMask& placed : masks) {
        cairo_surface_t* surface = placed.mask->Surface();
        const int x = placed.x + placed.mask->Left();
        const int y = placed.y + placed.mask->Top();
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + cairo_image_surface_get_width(surface));
        bottom = std::max(bottom, y + cairo_image_surface_get_height(surface));
    }
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    if (width <= 0 || height <= 0 || width * height > kRunMaskLimit) {
        return nullptr;
    }
    cairo_surface_t* run = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width),
                                                      static_cast<int>(height));
    if (cairo_surface_status(run) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(run);
        return nullptr;
    }
    cairo_surface_flush(run);
    unsigned char* runData = cairo_image_surface_get_data(run);
    const int runStride = cairo_image_surface_get_stride(run);
    for (const PlacedMask& placed : masks) {
        cairo_surface_t* surface = placed.mask->Surface();
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const int w = cairo_image_surface_get_width(surface);
        const int h = cairo_image_surface_get_height(surface);
        const int x0 = placed.x + placed.mask->Left() - left;
        const int y0 = placed.y + placed.mask->Top() - top;
        for (int row = 0; row < h; ++row) {
            const unsigned char* from = data + static_cast<ptrdiff_t>(row) * stride;
            unsigned char* to = runData + static_cast<ptrdiff_t>(y0 + row) * runStride + x0;
            for (int column = 0; column < w; ++column) {
                const unsigned a = from[column];
                if (a == 0) {
                    continue;
                }
                const unsigned t = to[column] * (255u - a) + 0x80u;
                to[column] = static_cast<unsigned char>(a + (((t >> 8) + t) >> 8));
            }
        }
    }
    cairo_surface_mark_dirty(run);
    return run;
}

// Whether the run's masks may be put on the target as one: an opaque colour laid over with
// the plain operator gives the same pixels either way, up to the rounding where two glyphs
// overlap.
bool MasksCombine(cairo_t* cr, cairo_pattern_t* source) {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
    return cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
           cairo_pattern_get_rgba(source, &red, &green, &blue, &alpha) == CAIRO_STATUS_SUCCESS &&
           alpha >= 1.0;
}

}  // namespace

void CairoSurface::FillGlyphs(std::span<const PlacedGlyph> glyphs) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* brush = dynamic_cast<const CairoBrush*>(brush_.get());
    if (brush == nullptr || glyphs.empty()) {
        return;
    }
    DrawScope scope(*this, nullptr);
    if (!scope.ok()) {
        return;
    }
    const cairo_antialias_t antialias = Antialias();
    // The source keeps the user space it is set in; the masks are placed in target pixels.
    cairo_set_source(cr_, brush->GetPattern());
    cairo_identity_matrix(cr_);
    GlyphMaskCache& cache = GlyphMaskCache::ForThisThread();
    // A printer's or a document's target keeps the outlines: masks would be pictures at the
    // target's units, coarse on paper.
    const cairo_surface_type_t type = cairo_surface_get_type(target_);
    const bool vector = type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS ||
                        type == CAIRO_SURFACE_TYPE_SVG || type == CAIRO_SURFACE_TYPE_SCRIPT ||
                        type == CAIRO_SURFACE_TYPE_RECORDING;
    PathData unmasked(true);
    // A document written for paper holds each outline once, as a glyph of a font.
    if (type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS ||
        type == CAIRO_SURFACE_TYPE_SVG) {
        ShowOutlineGlyphs(glyphs, scope.matrix(), *brush, unmasked);
        if (!unmasked.IsEmpty() && unmasked.IsFinite()) {
            cairo_set_matrix(cr_, &scope.matrix());
            FillData(unmasked, true, brush);
        }
        return;
    }
    // The masks of a run in an opaque colour go onto the target together: one composite in
    // place of one per glyph, whose set-up costs more than the few pixels of a small glyph.
    const bool combine = glyphs.size() > 1 && MasksCombine(cr_, brush->GetPattern());
    std::vector<PlacedMask> masks;
    for (const PlacedGlyph& glyph : glyphs) {
        const auto* path = dynamic_cast<const CairoPath*>(glyph.outline.get());
        if (path == nullptr || !path->GetData() || path->GetData()->IsEmpty()) {
            continue;
        }
        const cairo_matrix_t placement = ToCairo(glyph.matrix);
        cairo_matrix_t toTarget;
        cairo_matrix_multiply(&toTarget, &placement, &scope.matrix());
        int x = 0;
        int y = 0;
        int positionX = 0;
        int positionY = 0;
        std::shared_ptr<const GlyphMask> mask;
        if (!vector && Invertible(toTarget) && GlyphPosition(toTarget.x0, x, positionX) &&
            GlyphPosition(toTarget.y0, y, positionY)) {
            mask = cache.Find(glyph.outline, toTarget, positionX, positionY, antialias);
        }
        if (mask != nullptr && combine) {
            masks.push_back({std::move(mask), x, y});
        } else if (mask != nullptr) {
            cairo_mask_surface(cr_, mask->Surface(), x + mask->Left(), y + mask->Top());
        } else {
            PathData placed(*path->GetData());
            placed.Transform(glyph.matrix);
            unmasked.AddPath(placed);
        }
    }
    if (!masks.empty()) {
        int left = 0;
        int top = 0;
        if (cairo_surface_t* run = masks.size() > 1 ? RunMask(masks, left, top) : nullptr) {
            cairo_mask_surface(cr_, run, left, top);
            cairo_surface_destroy(run);
        } else {
            for (const PlacedMask& placed : masks) {
                cairo_mask_surface(cr_, placed.mask->Surface(), placed.x + placed.mask->Left(),
                                   placed.y + placed.mask->Top());
            }
        }
    }
    if (!unmasked.IsEmpty() && unmasked.IsFinite()) {
        cairo_set_matrix(cr_, &scope.matrix());
        FillData(unmasked, true, brush);
    }
}

void CairoSurface::ShowOutlineGlyphs(std::span<const PlacedGlyph> glyphs,
                                     const cairo_matrix_t& userToTarget, const CairoBrush& brush,
                                     PathData& unshown) {
    if (!outlineFont_) {
        outlineFont_ = std::make_unique<VectorGlyphFont>();
    }
    cairo_font_face_t* face = outlineFont_->Face();
    cairo_save(cr_);
    cairo_set_matrix(cr_, &userToTarget);
    cairo_set_source(cr_, brush.GetPattern());
    if (face != nullptr) {
        cairo_set_font_face(cr_, face);
        // Glyphs stand where the text puts them, to the fraction of a unit.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr_, options);
        cairo_font_options_destroy(options);
    }
    std::vector<cairo_glyph_t> run;
    cairo_matrix_t runMatrix{};
    auto show = [&] {
        if (!run.empty()) {
            cairo_set_font_matrix(cr_, &runMatrix);
            // The glyphs stand for no text: a PDF target marks them so, where it would map each
            // to the replacement character.
            const cairo_text_cluster_t noText{0, static_cast<int>(run.size())};
            cairo_show_text_glyphs(cr_, "", 0, run.data(), static_cast<int>(run.size()), &noText, 1,
                                   cairo_text_cluster_flags_t{});
            run.clear();
        }
    };
    for (const PlacedGlyph& glyph : glyphs) {
        const auto* path = dynamic_cast<const CairoPath*>(glyph.outline.get());
        if (path == nullptr || !path->GetData() || path->GetData()->IsEmpty()) {
            continue;
        }
        const VectorGlyphFont::Glyph shown =
            face != nullptr ? outlineFont_->GlyphOf(glyph.outline) : VectorGlyphFont::Glyph{};
        cairo_matrix_t linear = ToCairo(glyph.matrix);
        const double x = linear.x0;
        const double y = linear.y0;
        linear.x0 = 0;
        linear.y0 = 0;
        cairo_matrix_scale(&linear, 1.0 / shown.scale, 1.0 / shown.scale);
        cairo_matrix_t toTarget;
        cairo_matrix_multiply(&toTarget, &linear, &userToTarget);
        // A font needs a size it can invert; a degenerate glyph goes as its path.
        if (face == nullptr || !Invertible(linear) || !Invertible(toTarget) || !std::isfinite(x) ||
            !std::isfinite(y)) {
            PathData placed(*path->GetData());
            placed.Transform(glyph.matrix);
            unshown.AddPath(placed);
            continue;
        }
        if (!run.empty() && (linear.xx != runMatrix.xx || linear.yx != runMatrix.yx ||
                             linear.xy != runMatrix.xy || linear.yy != runMatrix.yy)) {
            show();
        }
        runMatrix = linear;
        run.push_back(cairo_glyph_t{shown.number, x, y});
    }
    show();
    cairo_restore(cr_);
}

void CairoSurface::FillRegion(const Region& region, const BrushPtr& brush,
                              const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoRegion = dynamic_cast<const CairoRegion*>(&region);
    auto* cairoBrush = dynamic_cast<const CairoBrush*>(brush.get());
    if (cairoRegion == nullptr || cairoBrush == nullptr) {
        return;
    }
    const RegionShape::Ptr& shape = cairoRegion->GetShape();
    if (shape->GetKind() == RegionShape::Kind::Shape) {
        FillAndStroke(shape->GetPath(), shape->GetPath().IsWinding(), &matrix, nullptr, brush.get(),
                      false, false);
        return;
    }
    if (shape->GetKind() == RegionShape::Kind::Empty) {
        return;
    }
    // A sheet less the page on it, say: filled as one path, where the coverage through a mask
    // costs every pixel of the first box.
    if (const std::optional<PathData> frame = RegionShape::BoxLessBoxPath(*shape)) {
        FillAndStroke(*frame, true, &matrix, nullptr, brush.get(), false, false);
        return;
    }
    DrawScope scope(*this, &matrix);
    if (!scope.ok()) {
        return;
    }
    // The coverage only of the pixels the region can reach: a region is often a small part of
    // the target, or nothing of it.
    const RegionShape::PixelBox box =
        RegionShape::Bounds(shape, scope.matrix(), TargetWidth(), TargetHeight());
    if (box.IsEmpty()) {
        return;
    }
    cairo_matrix_t toMask = scope.matrix();
    toMask.x0 -= box.x0;
    toMask.y0 -= box.y0;
    cairo_set_source(cr_, cairoBrush->GetPattern());
    MaskPtr mask = OwnSurface(
        RegionShape::Rasterize(shape, toMask, box.x1 - box.x0, box.y1 - box.y0, Antialias()));
    cairo_identity_matrix(cr_);
    cairo_mask_surface(cr_, mask.get(), box.x0, box.y0);
}

// ---- Inversion

void CairoSurface::InvertData(PathData deviceData) {
    if (!deviceData.IsFinite()) {
        return;
    }
    DrawScope scope(*this, nullptr, true);
    if (!scope.ok()) {
        return;
    }
    deviceData.AppendTo(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_fill(cr_);
}

namespace {

// Whole-pixel corners placed through the matrix into target space.
PathData WholePixelPolygon(const Math::Point (&corners)[4], const cairo_matrix_t& toTarget) {
    Math::Point placed[4];
    for (int i = 0; i < 4; ++i) {
        double x = RoundHalfAway(corners[i].x);
        double y = RoundHalfAway(corners[i].y);
        cairo_matrix_transform_point(&toTarget, &x, &y);
        placed[i] = Math::Point(static_cast<float>(x), static_cast<float>(y));
    }
    PathData data(true);
    data.AddPolygon(placed);
    return data;
}

}  // namespace

void CairoSurface::InvertTetragon(const Math::Tetragon& tetragon, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Whole pixels, as window regions are: no half-pixel offset.
    cairo_matrix_t world = ToCairo(matrix * matrix_);
    cairo_matrix_t toTarget;
    cairo_matrix_multiply(&toTarget, &world, &base_);
    const Math::Point corners[4] = {tetragon.corners[0], tetragon.corners[1], tetragon.corners[2],
                                    tetragon.corners[3]};
    InvertData(WholePixelPolygon(corners, toTarget));
}

void CairoSurface::InvertRectangle(const Math::Rectangle& r, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cairo_matrix_t world = ToCairo(matrix * matrix_);
    cairo_matrix_t toTarget;
    cairo_matrix_multiply(&toTarget, &world, &base_);
    const Math::Point corners[4] = {Math::Point(r.left, r.bottom), Math::Point(r.right, r.bottom),
                                    Math::Point(r.right, r.top), Math::Point(r.left, r.top)};
    InvertData(WholePixelPolygon(corners, toTarget));
}

void CairoSurface::InvertRegion(const Region& region, const Math::Matrix& matrix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoRegion = dynamic_cast<const CairoRegion*>(&region);
    if (cairoRegion == nullptr) {
        return;
    }
    // The region in device space, then placed by the matrix.
    cairo_matrix_t world = ToCairo(matrix_ * matrix);
    cairo_matrix_t toTarget;
    cairo_matrix_multiply(&toTarget, &world, &base_);
    if (!Invertible(toTarget)) {
        return;
    }
    const RegionShape::Ptr& shape = cairoRegion->GetShape();
    if (shape->GetKind() == RegionShape::Kind::Shape) {
        PathData data = shape->GetPath();
        data.Transform(Math::Matrix::MatrixFromCoefficients(
            static_cast<float>(toTarget.xx), static_cast<float>(toTarget.yx),
            static_cast<float>(toTarget.xy), static_cast<float>(toTarget.yy),
            static_cast<float>(toTarget.x0), static_cast<float>(toTarget.y0)));
        InvertData(std::move(data));
        return;
    }
    DrawScope scope(*this, nullptr, true);
    if (!scope.ok()) {
        return;
    }
    MaskPtr mask = OwnSurface(RegionShape::Rasterize(shape, toTarget, TargetWidth(), TargetHeight(),
                                                     CAIRO_ANTIALIAS_NONE));
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_mask_surface(cr_, mask.get(), 0, 0);
}

// ---- Clear

void CairoSurface::Clear(uint32_t argb) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (cr_ == nullptr) {
        return;
    }
    if (bitmap_) {
        bitmap_->DrawingTarget();
    }
    // The colour replaces the pixels inside the clip; a mask clip blends by its coverage.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    SetSourceArgb(cr_, argb);
    if (clipMask_) {
        cairo_mask_surface(cr_, clipMask_.get(), 0, 0);
    } else {
        cairo_paint(cr_);
    }
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    CheckContext();
}

// ---- Text

std::vector<CairoSurface::TextLine> CairoSurface::LayoutText(cairo_scaled_font_t* font,
                                                             const std::u16string& text,
                                                             double width, double height) const {
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    std::vector<std::u16string> lines;
    for (const std::u16string& paragraph : SplitLines(text)) {
        if (width <= 0.0) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy wrapping at spaces; a word wider than the line stays whole here.
        std::u16string line;
        size_t i = 0;
        bool any = false;
        while (i <= paragraph.size()) {
            size_t space = paragraph.find(u' ', i);
            size_t end = space == std::u16string::npos ? paragraph.size() : space;
            std::u16string word = paragraph.substr(i, end - i);
            std::u16string candidate = line.empty() && !any ? word : line + u' ' + word;
            if (any && TextWidth(font, ToUtf8(candidate)) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
            if (space == std::u16string::npos) {
                break;
            }
            i = space + 1;
        }
        lines.push_back(line);
    }
    size_t visible = lines.size();
    if (height > 0.0 && extents.height > 0.0) {
        visible = std::max<size_t>(1, static_cast<size_t>(height / extents.height));
    }
    if (visible < lines.size()) {
        // The last line that shows takes the rest and is shortened in the middle.
        std::u16string rest = lines[visible - 1];
        for (size_t k = visible; k < lines.size(); ++k) {
            rest += u' ';
            rest += lines[k];
        }
        lines.resize(visible);
        lines.back() = rest;
    }
    std::vector<TextLine> result;
    for (const std::u16string& line : lines) {
        std::string utf8 = width > 0.0 ? EllipsisPath(font, line, width) : ToUtf8(line);
        result.push_back({utf8, TextWidth(font, utf8)});
    }
    return result;
}

void CairoSurface::DrawText(const std::u16string& text, const Math::Rectangle& layout) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* font = dynamic_cast<const CairoFont*>(font_.get());
    auto* brush = dynamic_cast<const CairoBrush*>(brush_.get());
    if (font == nullptr || brush == nullptr || !font->IsUsable() || text.empty()) {
        return;
    }
    DrawScope scope(*this, nullptr);
    if (!scope.ok()) {
        return;
    }
    cairo_scaled_font_t* measuring = MeasuringFont(*font);
    double x = layout.left;
    double y = layout.top;
    double w = layout.Width();
    double h = layout.Height();
    std::vector<TextLine> lines = LayoutText(measuring, text, w, h);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(measuring, &extents);
    cairo_scaled_font_destroy(measuring);
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_face(cr_, font->GetFace());
    cairo_set_font_size(cr_, font->GetSize());
    cairo_set_source(cr_, brush->GetPattern());
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_move_to(cr_, x + (w - lines[i].width) / 2.0, y + extents.ascent + i * extents.height);
        cairo_show_text(cr_, lines[i].utf8.c_str());
    }
    cairo_restore(cr_);
}

void CairoSurface::DrawText(const std::u16string& text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* font = dynamic_cast<const CairoFont*>(font_.get());
    auto* brush = dynamic_cast<const CairoBrush*>(brush_.get());
    if (font == nullptr || brush == nullptr || !font->IsUsable() || text.empty()) {
        return;
    }
    DrawScope scope(*this, nullptr);
    if (!scope.ok()) {
        return;
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_face(cr_, font->GetFace());
    cairo_set_font_size(cr_, font->GetSize());
    cairo_font_extents_t extents;
    cairo_font_extents(cr_, &extents);
    cairo_set_source(cr_, brush->GetPattern());
    std::vector<std::u16string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_move_to(cr_, 0.0, extents.ascent + i * extents.height);
        cairo_show_text(cr_, ToUtf8(lines[i]).c_str());
    }
}

namespace {

Math::Size Measure(const CairoFont& font, const std::u16string& text) {
    if (!font.IsUsable() || text.empty()) {
        return Math::Size(0.0f, 0.0f);
    }
    cairo_scaled_font_t* scaled = MeasuringFont(font);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        return Math::Size(0.0f, 0.0f);
    }
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled, &extents);
    double width = 0.0;
    std::vector<std::u16string> lines = SplitLines(text);
    for (const std::u16string& line : lines) {
        width = std::max(width, TextWidth(scaled, ToUtf8(line)));
    }
    cairo_scaled_font_destroy(scaled);
    return Math::Size(static_cast<float>(width),
                      static_cast<float>(extents.height * static_cast<double>(lines.size())));
}

}  // namespace

Math::Size CairoSurface::MeasureText(const std::u16string& family, float size,
                                     const std::u16string& text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Points at the surface's resolution.
    CairoFont font(family, size * resolution_.height / 72.0f);
    return Measure(font, text);
}

Math::Size CairoSurface::MeasureText(const std::u16string& text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* font = dynamic_cast<const CairoFont*>(font_.get());
    return font != nullptr ? Measure(*font, text) : Math::Size(0.0f, 0.0f);
}

// ---- Images

cairo_surface_t* CairoSurface::AdjustedSurface(
    const std::shared_ptr<CairoBitmap>& bitmap,
    const std::shared_ptr<ColorAdjustments>& adjustments) {
    if (!adjustments || adjustments->IsEmpty()) {
        return bitmap->PaintSurface();
    }
    if (adjusted_ && adjustedBitmap_.lock() == bitmap &&
        adjustedGeneration_ == bitmap->Generation() && adjustedBy_.lock() == adjustments &&
        adjustedByGeneration_ == adjustments->Generation()) {
        return adjusted_.get();
    }
    uint32_t width = bitmap->SurfaceWidth();
    uint32_t height = bitmap->SurfaceHeight();
    MaskPtr result = OwnSurface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(result.get()) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = cairo_surface_status(result.get());
        return nullptr;
    }
    uint8_t* data = cairo_image_surface_get_data(result.get());
    int stride = cairo_image_surface_get_stride(result.get());
    std::vector<uint32_t> row(bitmap->Width());
    for (uint32_t y = 0; y < height; ++y) {
        bitmap->ReadStraightRow(y, row.data());
        adjustments->Apply(row.data(), width);
        Pixels::PremultiplyRow(row.data(), reinterpret_cast<uint32_t*>(data + size_t(stride) * y),
                               width);
    }
    cairo_surface_mark_dirty(result.get());
    adjusted_ = result;
    adjustedBitmap_ = bitmap;
    adjustedGeneration_ = bitmap->Generation();
    adjustedBy_ = adjustments;
    adjustedByGeneration_ = adjustments->Generation();
    return adjusted_.get();
}

void CairoSurface::CompositeSurface(cairo_surface_t* source, double dw, double dh, double alpha,
                                    int32_t mode, cairo_filter_t filter) {
    if (mode >= kBlendMultiply && mode <= kBlendExclusion) {
        BlendOntoTarget(source, dw, dh, alpha, mode, filter);
        return;
    }
    int sw = cairo_image_surface_get_width(source);
    int sh = cairo_image_surface_get_height(source);
    // An image squeezed to no width or height covers nothing; scaling the context to it would
    // put the context in an error state.
    if (!(dw > 0.0) || !(dh > 0.0) || !std::isfinite(dw) || !std::isfinite(dh) || sw <= 0 ||
        sh <= 0) {
        return;
    }
    DrawScope scope(*this, nullptr);
    if (!scope.ok()) {
        return;
    }
    cairo_save(cr_);
    cairo_rectangle(cr_, 0, 0, dw, dh);
    cairo_clip(cr_);
    cairo_scale(cr_, dw / sw, dh / sh);
    PaintSource(cr_, source, filter, alpha);
    cairo_restore(cr_);
}

// Blends in device space: the image is drawn, with the clip, into a surface the size of the
// device box it covers, and each covered pixel of the target is then blended with it.
void CairoSurface::BlendOntoTarget(cairo_surface_t* source, double dw, double dh, double alpha,
                                   int32_t mode, cairo_filter_t filter) {
    if (cr_ == nullptr || !(dw > 0.0) || !(dh > 0.0) || !std::isfinite(dw) || !std::isfinite(dh) ||
        cairo_image_surface_get_width(source) <= 0 || cairo_image_surface_get_height(source) <= 0) {
        return;
    }
    cairo_matrix_t toTarget;
    if (!UserToTarget(nullptr, toTarget)) {
        return;
    }
    Math::Tetragon corners =
        Math::Tetragon::TetragonFromWidthHeight(static_cast<float>(dw), static_cast<float>(dh));
    for (Math::Point& corner : corners.corners) {
        double x = corner.x;
        double y = corner.y;
        cairo_matrix_transform_point(&toTarget, &x, &y);
        corner = Math::Point(static_cast<float>(x), static_cast<float>(y));
    }
    // In the target's pixels, y down: the box's "bottom" is the least y.
    const Math::Rectangle covered = corners.GetBoundingRectangle();
    int left = std::max(0, static_cast<int>(std::floor(std::max(covered.left, -1.0f))));
    int top = std::max(0, static_cast<int>(std::floor(std::max(covered.bottom, -1.0f))));
    int right =
        std::min(TargetWidth(), static_cast<int>(std::ceil(std::min(covered.right, 1.0e9f))));
    int bottom =
        std::min(TargetHeight(), static_cast<int>(std::ceil(std::min(covered.top, 1.0e9f))));
    if (right <= left || bottom <= top ||
        !UsableSize(static_cast<uint64_t>(right - left), static_cast<uint64_t>(bottom - top))) {
        return;
    }
    int width = right - left;
    int height = bottom - top;
    if (bitmap_) {
        bitmap_->DrawingTarget();
    }
    // The image as it would be painted, clip included.
    MaskPtr layer = OwnSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* lcr = cairo_create(layer.get());
    ApplyClipTo(lcr, -left, -top);
    cairo_matrix_t shifted = toTarget;
    shifted.x0 -= left;
    shifted.y0 -= top;
    cairo_set_matrix(lcr, &shifted);
    cairo_rectangle(lcr, 0, 0, dw, dh);
    cairo_clip(lcr);
    cairo_scale(lcr, dw / cairo_image_surface_get_width(source),
                dh / cairo_image_surface_get_height(source));
    PaintSource(lcr, source, filter, std::clamp(alpha, 0.0, 1.0));
    if (clipMask_) {
        cairo_identity_matrix(lcr);
        cairo_reset_clip(lcr);
        cairo_set_operator(lcr, CAIRO_OPERATOR_DEST_IN);
        cairo_mask_surface(lcr, clipMask_.get(), -left, -top);
    }
    cairo_destroy(lcr);
    cairo_surface_flush(layer.get());

    cairo_rectangle_int_t box = {left, top, width, height};
    cairo_surface_flush(target_);
    cairo_surface_t* mapped = cairo_surface_map_to_image(target_, &box);
    cairo_format_t format = cairo_image_surface_get_format(mapped);
    if (cairo_surface_status(mapped) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        uint8_t* pixels = cairo_image_surface_get_data(mapped);
        int stride = cairo_image_surface_get_stride(mapped);
        const uint8_t* layerPixels = cairo_image_surface_get_data(layer.get());
        int layerStride = cairo_image_surface_get_stride(layer.get());
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(stride) * y);
            if (format == CAIRO_FORMAT_RGB24) {
                for (int x = 0; x < width; ++x) {
                    row[x] |= 0xFF000000u;
                }
            }
            BlendRowPremultiplied(mode,
                                  reinterpret_cast<const uint32_t*>(
                                      layerPixels + static_cast<size_t>(layerStride) * y),
                                  row, static_cast<size_t>(width));
        }
        cairo_surface_mark_dirty(mapped);
    } else {
        lastStatus_ = CAIRO_STATUS_INVALID_FORMAT;
    }
    cairo_surface_unmap_image(target_, mapped);
    CheckContext();
}

void CairoSurface::DrawImage(const ImagePtr& image) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoImage = dynamic_cast<const CairoImage*>(image.get());
    if (cairoImage == nullptr) {
        return;
    }
    SetPixelOffsetHalf(true);
    const std::shared_ptr<CairoBitmap>& bitmap = cairoImage->GetBitmap();
    if (!bitmap || !bitmap->IsValid()) {
        return;
    }
    cairo_surface_t* source = bitmap->PaintSurface();
    if (source == nullptr) {
        return;
    }
    // Beyond the size limit only the top-left part is drawn, at natural size and opaque.
    bool limited = bitmap->Width() > kMaxSide || bitmap->Height() > kMaxSide;
    double alpha = limited ? 1.0 : fillAlpha;
    CompositeSurface(source, bitmap->SurfaceWidth(), bitmap->SurfaceHeight(), alpha, blendMode,
                     ImageFilter());
}

void CairoSurface::DrawImage(const ImagePtr& image, const ImageAttributesPtr& attributes) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoImage = dynamic_cast<const CairoImage*>(image.get());
    if (cairoImage == nullptr || !cairoImage->GetBitmap() || !cairoImage->GetBitmap()->IsValid()) {
        return;
    }
    const std::shared_ptr<CairoBitmap>& bitmap = cairoImage->GetBitmap();
    SetPixelOffsetHalf(true);
    smoothing_ = Smoothing::Default;
    if (bitmap->Width() > kMaxSide || bitmap->Height() > kMaxSide) {
        cairo_surface_t* source = bitmap->PaintSurface();
        if (source != nullptr) {
            CompositeSurface(source, bitmap->SurfaceWidth(), bitmap->SurfaceHeight(), 1.0,
                             kBlendNormal, ImageFilter());
        }
        return;
    }
    auto* cairoAttributes = dynamic_cast<const CairoImageAttributes*>(attributes.get());
    cairo_surface_t* source =
        AdjustedSurface(bitmap, cairoAttributes ? cairoAttributes->GetAdjustments() : nullptr);
    if (source == nullptr) {
        return;
    }
    // Snapped outward to whole device pixels.
    float w = static_cast<float>(bitmap->Width());
    float h = static_cast<float>(bitmap->Height());
    Math::Rectangle r(0.0f, 0.0f, w, h);
    matrix_.TransformRectangle(r);
    r.RoundOut();
    matrix_.GetInverted().TransformRectangle(r);
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
        !std::isfinite(r.bottom)) {
        return;
    }
    SaveState();
    matrix_.Translate(r.left, std::min(r.top, r.bottom), true);
    CompositeSurface(source, r.Width(), r.Height(), 1.0, kBlendNormal, ImageFilter());
    RestoreState();
}

cairo_surface_t* CairoSurface::CombineWithMask(CairoBitmap& image, const CairoImage& mask,
                                               const ColorAdjustments* adjustments) {
    const std::shared_ptr<CairoBitmap>& maskBitmap = mask.GetBitmap();
    if (!maskBitmap || !maskBitmap->IsValid()) {
        return nullptr;
    }
    uint64_t w = std::max(image.Width(), maskBitmap->Width());
    uint64_t h = std::max(image.Height(), maskBitmap->Height());
    w = std::min<uint64_t>(w, kMaxSide);
    h = std::min<uint64_t>(h, kMaxSide);
    if (!UsableSize(w, h)) {
        lastStatus_ = CAIRO_STATUS_NO_MEMORY;
        return nullptr;
    }
    int width = static_cast<int>(w);
    int height = static_cast<int>(h);
    // Both stretched over the larger size (the limited form at natural size).
    auto stretched = [width, height](CairoBitmap& bitmap, cairo_format_t format) {
        cairo_surface_t* out = cairo_image_surface_create(format, width, height);
        cairo_surface_t* source = bitmap.PaintSurface();
        if (source == nullptr || cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
            return out;
        }
        cairo_t* cr = cairo_create(out);
        bool limited = bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide;
        if (!limited) {
            cairo_scale(cr, static_cast<double>(width) / bitmap.Width(),
                        static_cast<double>(height) / bitmap.Height());
        }
        SetSourceSurface(cr, source, 0, 0, CAIRO_FILTER_BILINEAR, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, limited ? bitmap.SurfaceWidth() : bitmap.Width(),
                        limited ? bitmap.SurfaceHeight() : bitmap.Height());
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out);
        return out;
    };
    MaskPtr maskPixels = OwnSurface(stretched(*maskBitmap, CAIRO_FORMAT_RGB24));
    MaskPtr combined = OwnSurface(stretched(image, CAIRO_FORMAT_ARGB32));
    if (cairo_surface_status(maskPixels.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(combined.get()) != CAIRO_STATUS_SUCCESS) {
        lastStatus_ = CAIRO_STATUS_NO_MEMORY;
        return nullptr;
    }
    bool stencil = mask.GetFormat() == kImageFormatStencil;
    uint8_t* out = cairo_image_surface_get_data(combined.get());
    int outStride = cairo_image_surface_get_stride(combined.get());
    const uint8_t* in = cairo_image_surface_get_data(maskPixels.get());
    int inStride = cairo_image_surface_get_stride(maskPixels.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(outStride) * y);
        auto* maskRow = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(inStride) * y);
        Pixels::UnpremultiplyRow(row, row, static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            uint32_t m = maskRow[x];
            uint32_t mean = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / 3;
            uint32_t alpha = stencil ? 255 - mean : mean;
            row[x] = (row[x] & 0x00FFFFFFu) | (alpha << 24);
        }
        if (adjustments != nullptr && !adjustments->IsEmpty()) {
            adjustments->Apply(row, static_cast<size_t>(width));
        }
        Pixels::PremultiplyRow(row, row, static_cast<size_t>(width));
    }
    cairo_surface_mark_dirty(combined.get());
    return cairo_surface_reference(combined.get());
}

void CairoSurface::DrawMasked(const ImagePtr& image, const ImagePtr& mask,
                              const std::shared_ptr<ColorAdjustments>& adjustments,
                              bool useFillAlpha) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* cairoImage = dynamic_cast<const CairoImage*>(image.get());
    auto* cairoMask = dynamic_cast<const CairoImage*>(mask.get());
    if (cairoImage == nullptr || cairoMask == nullptr || !cairoImage->GetBitmap() ||
        !cairoImage->GetBitmap()->IsValid()) {
        return;
    }
    CairoBitmap& bitmap = *cairoImage->GetBitmap();
    MaskPtr combined = OwnSurface(CombineWithMask(bitmap, *cairoMask, adjustments.get()));
    if (!combined) {
        return;
    }
    SetPixelOffsetHalf(true);
    int w = cairo_image_surface_get_width(combined.get());
    int h = cairo_image_surface_get_height(combined.get());
    const CairoBitmap* maskBitmap = cairoMask->GetBitmap().get();
    bool limited = std::max(bitmap.Width(), maskBitmap->Width()) > kMaxSide ||
                   std::max(bitmap.Height(), maskBitmap->Height()) > kMaxSide;
    double dw = limited ? w : bitmap.Width();
    double dh = limited ? h : bitmap.Height();
    CompositeSurface(combined.get(), dw, dh, useFillAlpha && !limited ? fillAlpha : 1.0,
                     useFillAlpha ? blendMode : kBlendNormal, ImageFilter());
}

void CairoSurface::DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask,
                                   const ImageAttributesPtr& attributes) {
    auto* cairoAttributes = dynamic_cast<const CairoImageAttributes*>(attributes.get());
    DrawMasked(image, mask, cairoAttributes ? cairoAttributes->GetAdjustments() : nullptr, false);
}

void CairoSurface::DrawMaskedImage(const ImagePtr& image, const ImagePtr& mask) {
    DrawMasked(image, mask, nullptr, true);
}

// ---- Pixels of the target

void CairoSurface::ConvertToBlackAndWhite(int32_t) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (cr_ == nullptr) {
        return;
    }
    if (bitmap_) {
        bitmap_->DrawingTarget();
    }
    int width = TargetWidth();
    int height = TargetHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    cairo_rectangle_int_t box = {0, 0, width, height};
    cairo_surface_flush(target_);
    cairo_surface_t* mapped = cairo_surface_map_to_image(target_, &box);
    cairo_format_t format = cairo_image_surface_get_format(mapped);
    if (cairo_surface_status(mapped) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        uint8_t* pixels = cairo_image_surface_get_data(mapped);
        int stride = cairo_image_surface_get_stride(mapped);
        bool opaque = format == CAIRO_FORMAT_RGB24;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(stride) * y);
            for (int x = 0; x < width; ++x) {
                uint32_t p = row[x];
                uint32_t a = opaque ? 255 : p >> 24;
                uint32_t straight = opaque ? p : Pixels::Unpremultiply(p);
                uint32_t mean =
                    (((straight >> 16) & 0xFF) + ((straight >> 8) & 0xFF) + (straight & 0xFF)) / 3;
                // White is the full alpha in premultiplied form; the fourth byte stays.
                uint32_t c = mean >= 128 ? a : 0;
                row[x] = (p & 0xFF000000u) | (c << 16) | (c << 8) | c;
            }
        }
        cairo_surface_mark_dirty(mapped);
    }
    cairo_surface_unmap_image(target_, mapped);
}

bool CairoSurface::CopyInto(CairoSurface& target, const Math::Size& targetSize,
                            const Math::Size& sourceSize, const Math::Matrix& targetMatrix,
                            const Math::Matrix& sourceMatrix, bool stretch) {
    if (cr_ == nullptr || target.cr_ == nullptr) {
        return false;
    }
    int tw = RoundHalfAway(targetSize.width);
    int th = RoundHalfAway(targetSize.height);
    int sw = RoundHalfAway(sourceSize.width);
    int sh = RoundHalfAway(sourceSize.height);
    if (tw <= 0 || th <= 0 || (stretch && (sw <= 0 || sh <= 0))) {
        return false;
    }
    // Logical pixel (x, y) of the target takes logical pixel (x, y) of this surface, or its
    // stretched counterpart; each side's matrix places its logical pixels on its device.
    cairo_matrix_t targetWorld = ToCairo(targetMatrix);
    cairo_matrix_t targetToDevice;
    cairo_matrix_multiply(&targetToDevice, &targetWorld, &target.base_);
    cairo_matrix_t sourceWorld = ToCairo(sourceMatrix);
    cairo_matrix_t sourceToDevice;
    cairo_matrix_multiply(&sourceToDevice, &sourceWorld, &base_);
    cairo_matrix_t pattern;
    cairo_matrix_init_scale(&pattern, stretch ? static_cast<double>(sw) / tw : 1.0,
                            stretch ? static_cast<double>(sh) / th : 1.0);
    cairo_matrix_multiply(&pattern, &pattern, &sourceToDevice);
    if (!Invertible(targetToDevice) || !Invertible(pattern)) {
        return false;
    }
    if (bitmap_) {
        bitmap_->PaintSurface();
    }
    if (target.bitmap_) {
        target.bitmap_->DrawingTarget();
    }
    cairo_surface_flush(target_);
    MaskPtr source = OwnSurface(cairo_surface_reference(target_));
    if (target_ == target.target_) {
        // Copying within one surface reads from a snapshot.
        cairo_surface_t* copy = cairo_surface_create_similar_image(target_, CAIRO_FORMAT_ARGB32,
                                                                   TargetWidth(), TargetHeight());
        cairo_t* ccr = cairo_create(copy);
        cairo_set_source_surface(ccr, target_, 0, 0);
        cairo_set_operator(ccr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(ccr);
        cairo_destroy(ccr);
        source = OwnSurface(copy);
    }
    cairo_t* cr = target.cr_;
    cairo_save(cr);
    cairo_set_matrix(cr, &targetToDevice);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, tw, th);
    if (SetSourceSurface(cr, source.get(), pattern,
                         stretch ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST, CAIRO_EXTEND_NONE)) {
        cairo_fill(cr);
    }
    cairo_restore(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    target.CheckContext();
    return ok;
}

bool CairoSurface::StretchCopyTo(Surface& target, const Math::Size& targetSize,
                                 const Math::Size& sourceSize, const Math::Matrix& targetMatrix,
                                 const Math::Matrix& sourceMatrix) {
    auto* other = dynamic_cast<CairoSurface*>(&target);
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return CopyInto(*this, targetSize, sourceSize, targetMatrix, sourceMatrix, true);
    }
    // Both locks at once, so that copies in opposite directions cannot deadlock.
    std::scoped_lock lock(mutex_, other->mutex_);
    return CopyInto(*other, targetSize, sourceSize, targetMatrix, sourceMatrix, true);
}

bool CairoSurface::CopyTo(Surface& target, const Math::Size& size, const Math::Matrix& targetMatrix,
                          const Math::Matrix& sourceMatrix) {
    auto* other = dynamic_cast<CairoSurface*>(&target);
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return CopyInto(*this, size, size, targetMatrix, sourceMatrix, false);
    }
    std::scoped_lock lock(mutex_, other->mutex_);
    return CopyInto(*other, size, size, targetMatrix, sourceMatrix, false);
}

}  // namespace Graphics
