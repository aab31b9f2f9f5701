#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/geometry/rectangle.h"

namespace Core {
class TextBlock;
class TextBlockIterator;
}  // namespace Core

namespace Converter {

class FontMapper;

// What is known of a PDF font and its installed substitute, in thousandths of an em; descents
// as absolute values.
struct FontMetricsRecord {
    std::u16string name;
    float substituteAscent = 0.0f;
    float substituteDescent = 0.0f;
    float pdfAscent = 0.0f;
    float pdfDescent = 0.0f;
};

// The boxes the converters place runs and lines by. The installed family that shows a run can
// reach less far above or below the baseline than the PDF font: the box then shrinks by the
// share of the PDF font's height that the substitute does not reach. It never grows.
class RunBoxAdjuster {
public:
    // An empty mapper leaves every box as the run gives it.
    explicit RunBoxAdjuster(std::shared_ptr<FontMapper> fontMapper);

    // The run's bounds, corrected for its font's substitute. A run whose font maps to a family
    // of its own name, or whose substitute cannot be found or read, keeps its bounds.
    Math::Rectangle GetRunBox(const Core::TextBlockIterator& position);
    // The runs from `first` up to `end` (not included; at least one run): the top of the first
    // run's corrected box, the bottom of the last one's, the left and right of all plain bounds.
    Math::Rectangle GetLineBox(const Core::TextBlock& block, const Core::TextBlockIterator& first,
                               const Core::TextBlockIterator& end);

    // By PDF font name; kept for the adjuster's life.
    const std::map<std::u16string, FontMetricsRecord>& GetMetrics() const noexcept {
        return metrics_;
    }

    // The box shrunk by the record.
    static Math::Rectangle Correct(Math::Rectangle box, const FontMetricsRecord& record);

private:
    std::shared_ptr<FontMapper> fontMapper_;
    std::map<std::u16string, FontMetricsRecord> metrics_;
};

}  // namespace Converter
