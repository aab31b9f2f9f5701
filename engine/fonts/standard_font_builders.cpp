/*
 * Assembles the record of each standard face from two tables, the AFM metrics and the font
 * programs, and a small style constant. One shared function does the work; the public builders
 * only choose its index and style. Each call makes a new record, and StandardFont is what keeps
 * one per face.
 */
#include "engine/fonts/standard_font_builders.h"

#include <utility>

namespace Core {

namespace {

// The style flags and the missing width are the table's own; the AFM files have no such
// fields. Everything else comes from the face's AFM metrics and its program.
struct FaceStyle {
    bool serif;
    bool symbolic;
    bool italic;
    // Becomes the width that WidthOrMissing gives for a name the face lacks.
    float missingWidth;
};

// Values go by position: serif, symbolic, italic, missing width. A new field in FaceStyle must
// keep to this order.
constexpr FaceStyle kTimesUpright{true, false, false, 0.0f};
constexpr FaceStyle kTimesSlanted{true, false, true, 0.0f};
constexpr FaceStyle kSansUpright{false, false, false, 0.0f};
constexpr FaceStyle kSansSlanted{false, false, true, 0.0f};
// The Courier faces count as serif. Their missing width equals their fixed pitch, so an absent
// glyph still advances by 600.
constexpr FaceStyle kMonoUpright{true, false, false, 600.0f};
constexpr FaceStyle kMonoSlanted{true, false, true, 600.0f};
constexpr FaceStyle kSymbolic{false, true, false, 0.0f};

// The one index selects from both tables, so they must list the faces in the same order; otherwise
// a face would pair its metrics with another's program.
StandardFontMetrics BuildFace(int32_t index, const FaceStyle& style) {
    const StandardFaceAfmMetrics& afm = kStandardFaceAfmMetrics[index];
    const StandardFontProgramBytes& program = kStandardFontPrograms[index];

    FontDescription description;
    description.fontName = afm.fontName;
    description.family = afm.familyName;
    description.serif = style.serif;
    description.symbolic = style.symbolic;
    description.italic = style.italic;
    // AFM order is llx lly urx ury; the rectangle takes left, top, right, bottom.
    description.fontBox =
        Math::Rectangle(afm.fontBBox[0], afm.fontBBox[3], afm.fontBBox[2], afm.fontBBox[1]);
    description.ascent = afm.ascender;
    description.descent = afm.descender;
    description.missingWidth = style.missingWidth;
    description.program.kind = kFontProgramType1;
    // The size is passed because a PFB program is binary: without it the copy would stop at the
    // first zero byte.
    description.program.bytes.assign(program.bytes, program.size);

    StandardGlyphWidths widths;
    for (const StandardGlyphWidth& glyph : afm.glyphs) {
        // Assignment through the name means that a glyph listed twice would keep its last width.
        widths[glyph.name] = glyph.width;
    }
    // Moved, so that the program bytes and the width map are not copied a second time.
    return StandardFontMetrics{std::move(description), std::move(widths)};
}

}  // namespace

StandardFontMetrics BuildTimesRoman() {
    return BuildFace(kTimesRoman, kTimesUpright);
}
StandardFontMetrics BuildTimesBold() {
    return BuildFace(kTimesBold, kTimesUpright);
}
StandardFontMetrics BuildTimesItalic() {
    return BuildFace(kTimesItalic, kTimesSlanted);
}
StandardFontMetrics BuildTimesBoldItalic() {
    return BuildFace(kTimesBoldItalic, kTimesSlanted);
}
StandardFontMetrics BuildHelvetica() {
    return BuildFace(kHelvetica, kSansUpright);
}
StandardFontMetrics BuildHelveticaBold() {
    return BuildFace(kHelveticaBold, kSansUpright);
}

StandardFontMetrics BuildHelveticaObliqueDescription() {
    return BuildFace(kHelveticaOblique, kSansSlanted);
}
StandardFontMetrics BuildHelveticaBoldObliqueDescription() {
    return BuildFace(kHelveticaBoldOblique, kSansSlanted);
}
StandardFontMetrics BuildCourierDescription() {
    return BuildFace(kCourier, kMonoUpright);
}
StandardFontMetrics BuildCourierBoldDescription() {
    return BuildFace(kCourierBold, kMonoUpright);
}
StandardFontMetrics BuildCourierObliqueDescription() {
    return BuildFace(kCourierOblique, kMonoSlanted);
}
StandardFontMetrics BuildCourierBoldObliqueDescription() {
    return BuildFace(kCourierBoldOblique, kMonoSlanted);
}

// The two symbolic faces share one style: neither serif nor italic, with a missing width of 0.
StandardFontMetrics BuildSymbolDescription() {
    return BuildFace(kSymbol, kSymbolic);
}
StandardFontMetrics BuildZapfDingbatsDescription() {
    return BuildFace(kZapfDingbats, kSymbolic);
}

}  // namespace Core
