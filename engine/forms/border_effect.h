#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class PDFObjectDictionary;
class PDFObjectResolver;

// The border effect of a square or circle (/BE): a style, 0 none ("S") or 1 cloudy ("C"), and
// an intensity from 0 to 2, each absent unless given.
class BorderEffect {
public:
    // Style 0 and intensity 0.
    static std::shared_ptr<BorderEffect> CreateDefault();

    // S ("S" or "C") and I (an integer from 0 to 2); other values leave what was there. True.
    bool Load(const PDFObjectDictionary& dictionary, PDFObjectResolver& file);
    // S for styles 0 and 1, I when there is one.
    std::unique_ptr<PDFObjectDictionary> ToDictionary() const;

    const std::shared_ptr<int32_t>& GetStyle() const noexcept { return style_; }
    const std::shared_ptr<uint32_t>& GetIntensity() const noexcept { return intensity_; }
    void SetStyle(int32_t style) { style_ = std::make_shared<int32_t>(style); }
    // False, and nothing changes, above 2.
    bool SetIntensity(uint32_t intensity);

private:
    std::shared_ptr<int32_t> style_;
    std::shared_ptr<uint32_t> intensity_;
};

}  // namespace Core
