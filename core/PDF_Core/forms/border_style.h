#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Core {

class PDFObjectDictionary;
class PDFObjectResolver;

// An annotation's border style dictionary (/BS): width, style and dash array.
class BorderStyle {
public:
    enum Style : int32_t { kSolid = 0, kDashed = 1, kBeveled = 2, kInset = 3, kUnderline = 4 };

    // Width 1, solid, dash [3].
    BorderStyle() = default;
    explicit BorderStyle(float width) : width_(width) {}

    // W (a number), S (one of the five names; another leaves the style) and, for a dashed
    // style, D. Entries of other kinds are skipped. Always true.
    bool Load(const PDFObjectDictionary& dictionary, PDFObjectResolver& file);
    // W, S and D (D only for a dashed style).
    std::unique_ptr<PDFObjectDictionary> ToDictionary() const;

    float GetWidth() const noexcept { return width_; }
    // A negative width is ignored.
    void SetWidth(float width) noexcept;
    int32_t GetStyle() const noexcept { return style_; }
    void SetStyle(int32_t style) noexcept { style_ = style; }
    const std::vector<float>& GetDashArray() const noexcept { return dash_; }
    void SetDashArray(std::vector<float> dash) { dash_ = std::move(dash); }

    // "S", "D", "B", "I", "U"; "S" for a code outside them.
    static const char* StyleName(int32_t style) noexcept;

private:
    float width_ = 1.0f;
    int32_t style_ = kSolid;
    std::vector<float> dash_{3.0f};
};

}  // namespace Core
