#include "fonts/standard_fonts.h"

#include <array>
#include <cstddef>
#include <utility>

#include "fonts/standard_font_builders.h"

namespace Core {

namespace {

// A braced list runs the builders in index order; when one fails, the records already built
// are destroyed in reverse order and the failure leaves start-up.
template <size_t... Index>
StandardFontArray BuildStandardFonts(std::index_sequence<Index...>) {
    return StandardFontArray{Standard14DescriptorBuilders[Index]()...};
}

// The face of a family for a style code (regular, bold, italic, bold italic), found by name on
// every call; any code other than 1 to 3 counts as regular.
const std::string& ProgramOfStyle(const std::array<std::string_view, 4>& faces, int32_t style) {
    const std::string_view face = style >= 1 && style <= 3 ? faces[style] : faces[0];
    return StandardFonts()[FindStandardFont(face)].description.program.bytes;
}

}  // namespace

std::optional<float> StandardFontMetrics::FindWidth(std::string_view glyphName) const {
    const auto found = widths.find(glyphName);
    if (found == widths.end()) {
        return std::nullopt;
    }
    return found->second;
}

float StandardFontMetrics::WidthOrMissing(std::string_view glyphName) const {
    return FindWidth(glyphName).value_or(description.missingWidth);
}

const StandardFontArray& StandardFonts() {
    // Built on first use, not at start-up: a program that draws no text never pays for the
    // 1.7 MB of programs and the width maps. The first caller builds it under the static's
    // guard; every later read, from any thread, takes no lock.
    static const StandardFontArray table =
        BuildStandardFonts(std::make_index_sequence<kStandardFaceCount>());
    return table;
}

int32_t FindStandardFont(std::string_view name) {
    if (name == "Arial,Bold") {
        return kHelveticaBold;
    }
    const StandardFontArray& fonts = StandardFonts();
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        if (fonts[index].description.fontName == name) {
            return index;
        }
    }
    return kNoStandardFont;
}

const std::string& GetStandardSerifProgram(int32_t style) {
    return ProgramOfStyle({"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}, style);
}

const std::string& GetStandardSansProgram(int32_t style) {
    return ProgramOfStyle(
        {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}, style);
}

}  // namespace Core
