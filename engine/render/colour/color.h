#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Core {

class ColorSpace;
class OutputBuffer;
class Pattern;
class PDFObject;
class PDFObjectArray;
class PDFObjectResolver;
class ResourceNameTable;

// Packed colours are 0xAARRGGBB, blue in the low byte.
constexpr uint32_t PackRGB(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}
constexpr uint8_t GetRed(uint32_t packed) {
    return static_cast<uint8_t>(packed >> 16);
}
constexpr uint8_t GetGreen(uint32_t packed) {
    return static_cast<uint8_t>(packed >> 8);
}
constexpr uint8_t GetBlue(uint32_t packed) {
    return static_cast<uint8_t>(packed);
}

// A colour value: its space, its components in that space (each kept inside its range) and,
// in a Pattern space, its pattern. The space and the pattern never change; the components may.
// A colour holds no lock: a colour shared between threads must not change while another
// reads it.
//
// The components of an uncoloured tiling pattern's colour belong to the base of its Pattern
// space, its component space; every other colour's component space is its own space. An
// uncoloured pattern colour whose Pattern space has no base has no component space and so no
// components.
class Color {
public:
    // The space's default colour.
    explicit Color(std::shared_ptr<ColorSpace> space);
    // Component-count values: the given ones held inside their ranges (values beyond the
    // count are dropped), the others at their minimum.
    Color(std::shared_ptr<ColorSpace> space, const std::vector<float>& components);
    // So that a braced list of values never goes to the packed-RGB constructor.
    Color(std::shared_ptr<ColorSpace> space, std::initializer_list<float> components)
        : Color(std::move(space), std::vector<float>(components)) {}
    Color(std::shared_ptr<ColorSpace> space, std::shared_ptr<Pattern> pattern,
          const std::vector<float>& components);
    // The space's colour of a packed RGB value (intent 0).
    Color(std::shared_ptr<ColorSpace> space, uint32_t packed);

    static std::shared_ptr<Color> MakeGray(float gray);
    static std::shared_ptr<Color> MakeRgb(float red, float green, float blue);
    static std::shared_ptr<Color> MakeCmyk(float cyan, float magenta, float yellow, float black);
    // A PDF colour array such as an annotation's "C": 1, 3 or 4 numbers in DeviceGray,
    // DeviceRGB or DeviceCMYK. Empty for anything else; never throws for the object's sake.
    static std::shared_ptr<Color> FromPDFArray(PDFObject* object, PDFObjectResolver& file);

    // A new colour in the component space with the same components.
    std::shared_ptr<Color> GetBaseColor() const;

    const std::shared_ptr<ColorSpace>& GetSpace() const noexcept { return space_; }
    const std::shared_ptr<Pattern>& GetPattern() const noexcept { return pattern_; }
    bool IsPattern() const;
    // A tiling pattern whose paint type is not coloured.
    bool IsUncoloredPattern() const;
    // The Pattern space's base for an uncoloured pattern colour, otherwise the own space.
    std::shared_ptr<ColorSpace> GetComponentSpace() const;

    int32_t GetComponentCount() const;
    // The component space's bounds; 0 and 1 for an index outside the components.
    float GetMinimum(int32_t i) const;
    float GetMaximum(int32_t i) const;
    // The value; 0 outside the components.
    float GetComponent(int32_t i) const;
    const std::vector<float>& GetComponents() const noexcept { return components_; }
    // Stores the value raised to the minimum and lowered to the maximum (a NaN is the
    // minimum); nothing outside the components.
    void SetComponent(int32_t i, float value);
    // The space's components of a packed RGB value.
    void SetRGB(uint32_t packed, int32_t intent);

    // 0xFFRRGGBB through the space; 0 for the kinds that give no colour (patterns, spaces
    // without an alternate) and without a space.
    uint32_t ToRGB(int32_t intent) const;
    // One real per component of the own space.
    std::unique_ptr<PDFObjectArray> ToPDFArray() const;

    // The content-stream operators that set this colour for filling (lower case) or stroking
    // (upper case); spaces and patterns are named through the table. Device colours throw
    // std::out_of_range when they hold fewer components than their space has.
    void WriteOperators(OutputBuffer& out, bool fill, ResourceNameTable& names) const;

    // The same space object and equal components (exactly); pattern colours also need the
    // same pattern object.
    bool operator==(const Color& other) const;
    bool operator!=(const Color& other) const { return !(*this == other); }

private:
    // Component-count values at their minimum, then the given ones through SetComponent.
    void AssignComponents(const std::vector<float>& components);

    std::shared_ptr<ColorSpace> space_;
    std::shared_ptr<Pattern> pattern_;
    std::vector<float> components_;
};

}  // namespace Core
