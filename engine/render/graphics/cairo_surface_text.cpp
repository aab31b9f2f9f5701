// The surface's text in a family's font: lines laid out in a rectangle (wrapped at spaces, the
// last line that fits shortened in its middle) or from the origin, and measured.

#include <cairo.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_font.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/cairo_surface_internal.h"
#include "platform/utf8/utf8.h"

namespace Graphics {

namespace {

// A scaled font for measuring in user space, independent of any context.
cairo_scaled_font_t* MeasuringFont(const CairoFont& font) {
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    // The size goes into the font matrix while the transform stays identity, so extents come back
    // in user units. A size of 16 scales the unit em to 16 units.
    cairo_matrix_init_scale(&fontMatrix, font.GetSize(), font.GetSize());
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // With metrics hinting off, advances and heights are not rounded to whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(font.GetFace(), &fontMatrix, &identity, options);
    // The scaled font keeps its own copy of the options, so they can be released here.
    cairo_font_options_destroy(options);
    // The caller owns this reference and must release it with cairo_scaled_font_destroy. On
    // failure cairo hands back an object in an error state, not null.
    return scaled;
}

// The width is the pen advance, not the inked box, so leading and trailing spaces count.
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

// CR, LF and CRLF each end one line. The result has at least one entry, and a final break adds an
// empty one: "a\r\nb\n" gives "a", "b" and "".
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
    // With a separator, the tail begins with it: "C:\docs\report.txt" splits into "C:\docs" and
    // "\report.txt". Without one, ten units split five and five.
    split = split == std::u16string::npos ? line.size() / 2 : split;
    std::u16string head = line.substr(0, split);
    std::u16string tail = line.substr(split);
    // The head loses units from its end, next to the ellipsis, and the whole string is measured
    // again each round.
    while (!head.empty() && TextWidth(font, ToUtf8(head + ellipsis + tail)) > width) {
        head.pop_back();
    }
    // This starts only once the head is used up. If nothing fits, the bare "..." is returned even
    // when it is wider than the limit.
    while (head.empty() && !tail.empty() && TextWidth(font, ToUtf8(ellipsis + tail)) > width) {
        tail.erase(0, 1);
    }
    return ToUtf8(head + ellipsis + tail);
}

}  // namespace

// The width is measured on the final, possibly shortened text, so centring matches what is drawn.
struct CairoSurface::TextLine {
    std::string utf8;
    double width;
};

// Works in three steps: wrap each paragraph, fold lines beyond the height into the last visible
// one, then shorten and measure. A width of zero or less turns off wrapping and shortening; a
// height of zero or less lifts the line limit.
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
        // Tells "no word yet" from "a line that is still empty", so leading spaces survive: " a"
        // yields an empty word first, then " a".
        bool any = false;
        // The <= lets an empty paragraph through once, which keeps blank lines, and handles a
        // trailing space, where i equals the size.
        while (i <= paragraph.size()) {
            size_t space = paragraph.find(u' ', i);
            size_t end = space == std::u16string::npos ? paragraph.size() : space;
            std::u16string word = paragraph.substr(i, end - i);
            std::u16string candidate = line.empty() && !any ? word : line + u' ' + word;
            // If each character is 10 wide and the limit is 70, "aaa bbb ccc" keeps "aaa bbb" at
            // exactly 70 and moves "ccc" down; the space at the break is dropped. Without the any
            // test, an overlong first word would push an empty line ahead of it.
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
        // Only whole lines count: height 50 with line height 15 gives 3. At least one line shows,
        // however small the rectangle.
        visible = std::max<size_t>(1, static_cast<size_t>(height / extents.height));
    }
    if (visible < lines.size()) {
        // The last line that shows takes the rest and is shortened in the middle.
        std::u16string rest = lines[visible - 1];
        // With five lines and room for three, the third becomes lines three to five joined by
        // spaces.
        for (size_t k = visible; k < lines.size(); ++k) {
            rest += u' ';
            rest += lines[k];
        }
        lines.resize(visible);
        lines.back() = rest;
    }
    std::vector<TextLine> result;
    for (const std::u16string& line : lines) {
        // Every line passes through here, so a single word too wide to wrap is shortened as well;
        // lines that fit return unchanged.
        std::string utf8 = width > 0.0 ? EllipsisPath(font, line, width) : ToUtf8(line);
        result.push_back({utf8, TextWidth(font, utf8)});
    }
    return result;
}

void CairoSurface::DrawText(const std::u16string& text, const Math::Rectangle& layout) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The cast gives null both for an unset font and for one of another type, so one test below
    // covers both.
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
    // Save and restore confine the clip, font and source to this call.
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_face(cr_, font->GetFace());
    cairo_set_font_size(cr_, font->GetSize());
    cairo_set_source(cr_, brush->GetPattern());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is centred: width 120 in a 200 rectangle starts 40 in. The y is a baseline, so
        // ascent 12 and height 15 give offsets 12, 27, 42.
        cairo_move_to(cr_, x + (w - lines[i].width) / 2.0, y + extents.ascent + i * extents.height);
        cairo_show_text(cr_, lines[i].utf8.c_str());
    }
    cairo_restore(cr_);
}

// Lines start at x = 0 and break only at line breaks, with no wrapping, shortening or centring.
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
    // Reads the context's current font, so face and size must be set first.
    cairo_font_extents(cr_, &extents);
    cairo_set_source(cr_, brush->GetPattern());
    std::vector<std::u16string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_move_to(cr_, 0.0, extents.ascent + i * extents.height);
        cairo_show_text(cr_, ToUtf8(lines[i]).c_str());
    }
}

namespace {

// Gives the widest line by the line count times the font height, without wrapping. Empty text or
// an unusable font measures zero by zero.
Math::Size Measure(const CairoFont& font, const std::u16string& text) {
    if (!font.IsUsable() || text.empty()) {
        return Math::Size(0.0f, 0.0f);
    }
    cairo_scaled_font_t* scaled = MeasuringFont(font);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        // A font in an error state is still released before returning.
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

// Measures with a temporary font and leaves the surface's own font alone. Size 12 at a resolution
// height of 96 becomes 16.
Math::Size CairoSurface::MeasureText(const std::u16string& family, float size,
                                     const std::u16string& text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Points at the surface's resolution.
    CairoFont font(family, size * resolution_.height / 72.0f);
    return Measure(font, text);
}

// Uses the surface's current font at its own size, with no point conversion; without a CairoFont
// the result is zero by zero.
Math::Size CairoSurface::MeasureText(const std::u16string& text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* font = dynamic_cast<const CairoFont*>(font_.get());
    return font != nullptr ? Measure(*font, text) : Math::Size(0.0f, 0.0f);
}

}  // namespace Graphics
