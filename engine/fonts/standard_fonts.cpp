#include "engine/fonts/standard_fonts.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "engine/fonts/standard_font_builders.h"

namespace Core {

namespace {

// The face of a family for a style code (regular, bold, italic, bold italic), found by name on
// every call; any code other than 1 to 3 counts as regular.
const std::string& ProgramOfStyle(const std::array<std::string_view, 4>& faces, int32_t style) {
    const std::string_view face = style >= 1 && style <= 3 ? faces[style] : faces[0];
    return StandardFont(FindStandardFont(face)).description.program.bytes;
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

const StandardFontMetrics& StandardFont(int32_t index) {
    // Each face on its first use, not at start-up nor with the others: a file of one standard
    // font takes its program and widths (some 150 KB), not the 1.9 MB of all fourteen. The
    // first caller builds the face under its flag (a failed build leaves it for the next);
    // every later read, from any thread, takes no lock.
    static std::array<std::once_flag, kStandardFaceCount> built;
    static std::array<std::optional<StandardFontMetrics>, kStandardFaceCount> faces;
    if (index < 0 || index >= kStandardFaceCount)
        throw std::out_of_range("no standard face of that index");
    const auto at = static_cast<size_t>(index);
    std::call_once(built[at], [at] { faces[at].emplace(Standard14DescriptorBuilders[at]()); });
    return *faces[at];
}

int32_t FindStandardFont(std::string_view name) {
    if (name == "Arial,Bold") {
        return kHelveticaBold;
    }
    // The names of the metrics tables are the faces' own: no face is built to find one.
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        if (name == kStandardFaceAfmMetrics[index].fontName) {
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
