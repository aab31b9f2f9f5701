#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// Measuring text as the screen would show it: in place of the screen's device context and its
// font mapper. A family name is resolved by fontconfig, which substitutes as the mapper does
// (Arial gives Liberation Sans), and the text is measured by its glyph advances at a pixel size.
namespace Platform {

class TextExtentMeasurer {
public:
    // The screen's resolution: pixels per inch both ways.
    static constexpr int kPixelsPerInch = 96;

    TextExtentMeasurer();
    ~TextExtentMeasurer();
    TextExtentMeasurer(const TextExtentMeasurer&) = delete;
    TextExtentMeasurer& operator=(const TextExtentMeasurer&) = delete;

    // The sum of the advances of the text's characters in the family's regular face at the
    // pixel size (the em height), each in whole pixels, without kerning; 0 for a height below
    // one pixel; false when no face can be opened or a size set. Faces stay open by file and
    // size for the measurer's life.
    bool MeasureText(const std::string& family, int pixelHeight, std::u16string_view text,
                     int64_t& width);

private:
    struct Face;
    Face* FaceFor(const std::string& family, int pixelHeight);

    struct Library;
    std::unique_ptr<Library> library_;
    std::map<std::string, std::string> files_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace Platform
