#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "colour/icc_transform.h"
#include "colour/resource.h"

namespace Core {

class IccProfile;

// A PDF colour space: how many components a colour has and in which ranges, its default
// colour, and the conversion of colours and pixel rows to RGB and back. The base converts
// through the colour engine, from the space's profile to the default RGB profile, with
// transforms that are built on first use for a rendering intent and kept until another intent
// is asked for or the space is unloaded.
//
// Components go to the colour engine as one byte each (EncodeComponents). A space holds no
// lock: conversions of one space must not run on two threads at once.
class ColorSpace : public Resource {
public:
    // The kind codes of GetSpaceKind.
    enum SpaceKind : int32_t {
        kDeviceGray = 0,
        kDeviceRgb = 1,
        kDeviceCmyk = 2,
        kCalGray = 3,
        kCalRgb = 4,
        kLab = 5,
        kIccBased = 6,
        kIndexed = 7,
        kPattern = 8,
        kSeparation = 9,
        kDeviceN = 10,
    };

    ColorSpace();
    ~ColorSpace() override;

    // Nothing to read in the base.
    void DoLoad(PDFObject* object, Repository* repository) override;
    // The base has nothing to write and answers none.
    std::unique_ptr<PDFObject> DoSave(Repository* repository) override;
    // Drops both cached transforms; the next conversion builds them again.
    void DoUnload() override;

    virtual int32_t GetSpaceKind() const = 0;
    // The profile that stands for the space, or none.
    virtual std::shared_ptr<IccProfile> GetProfile() const = 0;
    virtual int32_t GetComponentCount() const = 0;
    // The bounds of component i: 0 and 1 in the base.
    virtual float GetMinimum(int32_t component) const;
    virtual float GetMaximum(int32_t component) const;
    virtual std::vector<float> GetDefaultColor() const = 0;

    // One byte per component: trunc(component × 255), its low eight bits (no clamping).
    // Throws std::out_of_range when there are fewer components than the space has.
    virtual void EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const;
    // component = byte / 255.
    virtual std::vector<float> DecodeComponents(const uint8_t* bytes) const;

    // The colour as 0xFFRRGGBB (white when the colour engine has no transform).
    virtual uint32_t ToRGB(const std::vector<float>& components, int32_t intent);
    // The components of a packed RGB colour; its alpha byte is ignored.
    virtual std::vector<float> FromRGB(uint32_t packed, int32_t intent);
    // count pixels of encoded components to 3-byte RGB pixels, and back.
    virtual void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output);
    virtual void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                               uint8_t* output);
    // (Re)build the cached transform into RGB and the one out of RGB for an intent.
    virtual void BuildToRGBTransform(int32_t intent);
    virtual void BuildFromRGBTransform(int32_t intent);

    const std::shared_ptr<IccTransform>& GetToRGBTransform() const noexcept {
        return toRgbTransform_;
    }
    int32_t GetToRGBIntent() const noexcept { return toRgbIntent_; }
    const std::shared_ptr<IccTransform>& GetFromRGBTransform() const noexcept {
        return fromRgbTransform_;
    }
    int32_t GetFromRGBIntent() const noexcept { return fromRgbIntent_; }

protected:
    // Replace a cached transform and its intent together.
    void SetToRGBTransform(std::shared_ptr<IccTransform> transform, int32_t intent);
    void SetFromRGBTransform(std::shared_ptr<IccTransform> transform, int32_t intent);
    // The cached transform for the intent, built when missing or made for another intent.
    const IccTransform& ToRGBTransformFor(int32_t intent);
    const IccTransform& FromRGBTransformFor(int32_t intent);

    // Component i of a vector; std::out_of_range "invalid vector<T> subscript" past its end.
    static float ComponentAt(const std::vector<float>& components, int32_t index);
    // The byte of a value in [0, 1] as the base encodes it.
    static uint8_t EncodeUnit(float value);
    std::vector<uint8_t> PixelBuffer(const IccPixelFormat& format) const;
    // What a device space writes into a Resources dictionary: the kept reference when there is
    // one, otherwise its name.
    std::unique_ptr<PDFObject> SaveAsName(const char* name) const;

private:
    int32_t toRgbIntent_ = 0;
    std::shared_ptr<IccTransform> toRgbTransform_;
    int32_t fromRgbIntent_ = 0;
    std::shared_ptr<IccTransform> fromRgbTransform_;
};

}  // namespace Core
