/*
 * Shrinks the bounds of runs to what the installed substitute font reaches. GetRunBox maps the PDF
 * font's name to a family, has SubstituteMetrics read that family's file, and stores the figures
 * in metrics_, from which later runs of the font are served. Correct turns such a record into a
 * smaller box, and GetLineBox joins the corrected ends of a range of runs. The y axis points up
 * here: top is the larger value.
 */
#include "convert/run_box_adjuster.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/strings/string_helpers.h"
#include "convert/font_mapper.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_block_iterators.h"

namespace Converter {

namespace {

// The substitute's ascender and descender, or nothing when its file does not open.
std::optional<FontMetricsRecord> SubstituteMetrics(const std::string& path) {
    // Declared before the face, so it is destroyed after this function's hold on the face is gone.
    Core::CFree_Type freeType;
    const std::shared_ptr<Core::FreeTypeFace> face = freeType.OpenFace(path);
    if (!face || face->UnitsPerEm() == 0)
        return std::nullopt;
    const FT_Face record = face->GetFace();
    // Font units become thousandths of an em: 1854 of 2048 gives 905.27. The zero check above
    // keeps this division valid.
    const float scale = 1000.0f / static_cast<float>(face->UnitsPerEm());
    FontMetricsRecord metrics;
    metrics.substituteAscent = static_cast<float>(record->ascender) * scale;
    metrics.substituteDescent = std::fabs(static_cast<float>(record->descender) * scale);
    return metrics;
}

}  // namespace

RunBoxAdjuster::RunBoxAdjuster(std::shared_ptr<FontMapper> fontMapper)
    : fontMapper_(std::move(fontMapper)) {}

// Each end is tested by itself. With a PDF font of 1200/400, a substitute of 905.27/211.91 and a
// box from 196 to 212, the bottom rises by 16 * 188.09 / 1600 = 1.88 and the top falls by 16 *
// 294.73 / 1600 = 2.95.
Math::Rectangle RunBoxAdjuster::Correct(Math::Rectangle box, const FontMetricsRecord& record) {
    // The negated comparison below also turns away a NaN, which "share <= 0" would let through.
    const float share = (record.pdfDescent + record.pdfAscent) / 100.0f;
    // A PDF font of no height (or of a negative one, from a damaged descriptor) gives no share
    // to take.
    if (!(share > 0.0f))
        return box;
    const float percent = std::fabs(box.top - box.bottom) / 100.0f;
    if (record.pdfDescent > record.substituteDescent)
        box.bottom += percent * ((record.pdfDescent - record.substituteDescent) / share);
    if (record.pdfAscent > record.substituteAscent)
        box.top -= percent * ((record.pdfAscent - record.substituteAscent) / share);
    return box;
}

Math::Rectangle RunBoxAdjuster::GetRunBox(const Core::TextBlockIterator& position) {
    const Core::CPhrase* run = position.GetPhrase();
    const Math::Rectangle bounds = run->GetBounds();
    const std::shared_ptr<Core::FontResource>& font = run->GetTextState().font.font;
    if (!fontMapper_ || !font)
        return bounds;
    const std::u16string baseName = StringHelpers::ToWide(font->GetName().name);
    const std::u16string family = fontMapper_->MapFontName(baseName, font->IsSerif());
    if (family == baseName)
        return bounds;
    // A hit saves the family search and the opening of the file. The failing paths below store
    // nothing, so such a font is looked up again at its next run.
    if (const auto known = metrics_.find(baseName); known != metrics_.end())
        return Correct(bounds, known->second);

    const Core::SystemFontList* fonts = fontMapper_->GetSystemFonts();
    if (fonts == nullptr)
        return bounds;
    const auto entry = fonts->FindByFamilyName(StringHelpers::ToNarrow(family, '?'));
    if (entry == fonts->end())
        return bounds;
    std::optional<FontMetricsRecord> record = SubstituteMetrics(entry->path);
    if (!record)
        return bounds;
    record->name = baseName;
    // The font gives fractions of an em, with the descent usually negative: 1.2 becomes 1200 and
    // -0.4 becomes 400, the scale and sign SubstituteMetrics uses.
    record->pdfAscent = font->GetAscent() * 1000.0f;
    record->pdfDescent = std::fabs(font->GetDescent() * 1000.0f);
    return Correct(bounds, metrics_.emplace(baseName, *record).first->second);
}

Math::Rectangle RunBoxAdjuster::GetLineBox(const Core::TextBlock& /*block*/,
                                           const Core::TextBlockIterator& first,
                                           const Core::TextBlockIterator& end) {
    // The first position is read before the loop tests anything, so it must stand on a run.
    const float top = GetRunBox(first).top;
    const Math::Rectangle firstBounds = first.GetPhrase()->GetBounds();
    float left = firstBounds.left;
    float right = firstBounds.right;
    Core::TextBlockIterator last = first;
    // `last` trails the walk because `end` itself is outside the range. Correct moves top and
    // bottom only, so plain bounds are enough for the sides.
    for (Core::TextBlockIterator at = first; !at.Equals(end) && !at.IsAtEnd(); at.Next()) {
        const Math::Rectangle bounds = at.GetPhrase()->GetBounds();
        left = std::min(left, bounds.left);
        right = std::max(right, bounds.right);
        last = at;
    }
    const float bottom = GetRunBox(last).bottom;
    return Math::Rectangle(left, top, right, bottom);
}

}  // namespace Converter
