#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/rtf/rtf_builder.h"

// The markup of tree labels: one bold run between the opener "{\b " and the closer "}", with a
// backslash escaping a backslash or a brace; and the rich text of the tip that shows a label cut
// off by the view's right edge.
namespace TreeLabelMarkup {

inline constexpr std::u16string_view kOpener = u"{\\b ";
inline constexpr std::u16string_view kCloser = u"}";

// Whether the marker stands in the text at the position; an empty marker stands nowhere.
// std::invalid_argument for a position before the text or past its end.
bool MatchesMarker(std::u16string_view text, std::ptrdiff_t position, std::u16string_view marker);

// The text before the bold run, the run and the rest, markers removed and escapes resolved.
Core::RTFBuilder::StringOfThreeParts Split(std::u16string_view label);
// The three parts joined.
std::u16string PlainText(std::u16string_view label);

// Every UTF-16 unit as "\u", its decimal value of at least four digits and "?".
std::string EscapePart(std::u16string_view part);

// Writes a colour component as decimal text; nothing when it cannot.
using DecimalWriter = std::function<std::optional<std::string>(uint32_t)>;
std::optional<std::string> WriteDecimal(uint32_t value);

// "{\colortbl;\redR\greenG\blueB;}\cf1" of an ARGB colour; empty when a component cannot be
// written.
std::string ColourTable(uint32_t argb, const DecimalWriter& writer = WriteDecimal);

// The tip's RTF for a label in a font of the style bits (1 bold, 2 italic, others plain) and
// colour. The label is always split by the markup.
std::string TipRtf(std::u16string_view label, uint32_t argb, int fontStyle,
                   const DecimalWriter& writer = WriteDecimal);

}  // namespace TreeLabelMarkup
