#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/colour/color_space.h"

namespace Core {

class Function;

// A DeviceN colour space: [/DeviceN names alternate tintTransform attributes]. Its colours go
// through the tint transform into the alternate space; an NChannel space with a process space
// instead maps its process colorants straight onto the process components and adds its spot
// colorants through their own Separation spaces.
class ColorSpaceDeviceN final : public ColorSpace {
public:
    // The most colorants a space may have.
    static constexpr size_t kMaxColorants = 32;

    // The attributes dictionary.
    struct Attributes {
        bool nChannel = false;                                         // "Subtype" is "NChannel"
        std::map<std::string, std::shared_ptr<ColorSpace>> colorants;  // "Colorants"
        std::shared_ptr<ColorSpace> processSpace;                      // "Process" "ColorSpace"
        std::vector<std::string> processComponents;                    // "Process" "Components"
    };

    // Each element as far as the array goes: names, alternate, tint transform, attributes (an
    // object that is no dictionary gives none). Throws std::runtime_error "Bad object type"
    // for no array or names that are no array of names; CObjects_Exception code 18 for no
    // names or more than kMaxColorants.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // Only the kept reference.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    // Drops the transforms, the alternate, the tint transform and the attributes; the names
    // stay.
    void DoUnload() override;

    int32_t GetSpaceKind() const override { return kDeviceN; }
    std::shared_ptr<IccProfile> GetProfile() const override { return nullptr; }
    int32_t GetComponentCount() const override { return static_cast<int32_t>(names_.size()); }
    std::vector<float> GetDefaultColor() const override;

    // 0 without a target space; otherwise the target's colour of the mapped components.
    uint32_t ToRGB(const std::vector<float>& components, int32_t intent) override;
    // Three zero components, whatever the count.
    std::vector<float> FromRGB(uint32_t packed, int32_t intent) override;
    void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) override;
    void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                       uint8_t* output) override;

    // The process space of an NChannel space that has one, otherwise the alternate.
    const std::shared_ptr<ColorSpace>& GetTargetSpace() const noexcept;
    // The colorant's position among the process components of an NChannel space with a
    // process space; -1 otherwise and for colorants that are none of them.
    int32_t GetProcessIndex(const std::string& colorant) const;
    // The target's components for a colour (as many as the target has); empty without a target.
    std::vector<float> MapComponents(const std::vector<float>& components) const;

    const std::vector<std::string>& GetNames() const noexcept { return names_; }
    const std::shared_ptr<ColorSpace>& GetAlternate() const noexcept { return alternate_; }
    const std::shared_ptr<Function>& GetTintFunction() const noexcept { return function_; }
    const std::shared_ptr<Attributes>& GetAttributes() const noexcept { return attributes_; }

private:
    bool HasProcessSpace() const;
    std::vector<float> MapToCmykProcess(const std::vector<float>& components) const;
    std::vector<float> MapThroughCmyk(const std::vector<float>& components) const;

    std::vector<std::string> names_;
    std::shared_ptr<ColorSpace> alternate_;
    std::shared_ptr<Function> function_;
    std::shared_ptr<Attributes> attributes_;
};

}  // namespace Core
