#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Core {

class PDFFile;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectResolver;

// An annotation's border style dictionary (/BS): width, style and dash array.
class BorderStyle {
public:
    enum Style : uint32_t { Solid = 0, Dashed = 1, Beveled = 2, Inset = 3, Underline = 4 };
    using DashArray = std::vector<float>;

    // Width 1, solid, dash [3].
    BorderStyle() = default;
    explicit BorderStyle(float width) : width_(width) {}
    // Width 1, dashed with the predefined pattern of the index.
    explicit BorderStyle(int patternIndex);

    static std::shared_ptr<BorderStyle> Create(int patternIndex);

    // W (a number), S (one of the five names; another leaves the style) and, for a dashed
    // style, D. Entries of other kinds are skipped. Always true.
    bool Load(const PDFObjectDictionary& dictionary, PDFObjectResolver& file);
    // W, S (none for a code above Underline) and D, the last one for every style.
    std::unique_ptr<PDFObjectDictionary> ToDictionary() const;
    // The dictionary as a new indirect object of the file; answers a reference to it.
    std::unique_ptr<PDFObject> ToIndirectObject(PDFFile& file) const;

    float GetWidth() const noexcept { return width_; }
    // A negative width (or NaN) is ignored.
    void SetWidth(float width) noexcept;
    uint32_t GetStyle() const noexcept { return style_; }
    void SetStyle(uint32_t style) noexcept { style_ = style; }
    const DashArray& GetDashArray() const noexcept { return dash_; }
    void SetDashArray(DashArray dash) { dash_ = std::move(dash); }

    // The predefined dash patterns by index (0 empty, 1 to 6 dashes and dots); an index that
    // the table lacks is solid, an empty pattern.
    void SetDashPattern(int patternIndex);
    // The first predefined index whose pattern equals the dash array exactly; 0 when none does.
    int GetDashPatternIndex() const;
    static const DashArray& GetDashPattern(int patternIndex);
    static std::map<int, DashArray> GetDashPatterns();

    // "S", "D", "B", "I", "U"; null for a code above Underline.
    static const char* StyleName(uint32_t style) noexcept;

private:
    float width_ = 1.0f;
    uint32_t style_ = Solid;
    DashArray dash_{3.0f};
};

}  // namespace Core
