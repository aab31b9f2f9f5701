#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A plain text laid out as PostScript for the converter: Courier of 10 points on Letter pages,
// 60 lines of 90 columns a page, half an inch from each edge. Long lines wrap, tabs stop every
// eight columns and a form feed begins a new page. Characters of Windows-1252 are shown
// through the font's encoding, any other by its glyph name "uniXXXX"; control characters are
// left out.
namespace TextPostScript {

inline constexpr std::size_t kLinesPerPage = 60;
inline constexpr std::size_t kColumns = 90;

std::string FromText(std::u16string_view text);

}  // namespace TextPostScript
