#pragma once

#include <memory>
#include <string>

namespace Graphics {
class CairoFont;
}

// A label font of the tree: a family in a size of pixels, a weight and style bits, with the
// drawing layer's face made on first use.
class TreeFont {
public:
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static constexpr int kUnderline = 4;
    static constexpr int kStrikeOut = 8;

    TreeFont(std::u16string family, float pixelSize, int weight = 400, bool italic = false,
             bool underline = false, bool strikeOut = false);

    const std::u16string& GetFamily() const noexcept { return family_; }
    float GetPixelSize() const noexcept { return pixelSize_; }
    int GetWeight() const noexcept { return weight_; }
    bool IsItalic() const noexcept { return italic_; }
    // The style bits: bold from weight 600 up, italic, underline, strike-out.
    int GetStyle() const noexcept;
    // The same font in another weight (and, when asked, slant).
    std::shared_ptr<TreeFont> WithWeight(int weight) const;
    std::shared_ptr<TreeFont> WithStyle(int weight, bool italic) const;

    // Null when no face could be found or the size is unusable: such a font cannot be read.
    std::shared_ptr<Graphics::CairoFont> GetFace() const;

    // The program's standard GUI font at the screen's resolution.
    static std::shared_ptr<TreeFont> StandardGuiFont();

private:
    std::u16string family_;
    float pixelSize_;
    int weight_;
    bool italic_;
    bool underline_;
    bool strikeOut_;
    mutable std::shared_ptr<Graphics::CairoFont> face_;
    mutable bool faceTried_ = false;
};
