#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/render/colour/icc_transform.h"
#include "engine/render/colour/resource.h"

namespace Core {

class IccProfile;

// A PDF colour space: how many components a colour has and in which ranges, its default
// colour, and the conversion of colours and pixel rows to RGB and back. The base converts
// through the colour engine, from the space's profile to the default RGB profile, with
// transforms that are built on first use for a rendering intent and kept until another intent
// is asked for or the space is unloaded.
//
// Components go to the colour engine as one byte each (EncodeComponents).
//
// Spaces are shared by the page workers of every open document, so the cached transforms are
// guarded by the space's own lock: a conversion takes the transform for its intent under the
// lock (building it when needed) and converts with its own reference to it, outside the lock.
// Transforms are made without the colour engine's one-pixel cache, so one transform converts
// on several threads at once. Nothing else of a loaded space changes while it converts.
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
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The base has nothing to write and answers none.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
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

    // The cached transforms and the intents they were built for.
    std::shared_ptr<const IccTransform> GetToRGBTransform() const;
    int32_t GetToRGBIntent() const;
    std::shared_ptr<const IccTransform> GetFromRGBTransform() const;
    int32_t GetFromRGBIntent() const;

    // The cached transform for the intent, built when missing or made for another intent;
    // never null (a kind that builds nothing gets one that turns every pixel white).
    std::shared_ptr<const IccTransform> ToRGBTransformFor(int32_t intent);
    std::shared_ptr<const IccTransform> FromRGBTransformFor(int32_t intent);

protected:
    // Replace a cached transform and its intent together.
    void SetToRGBTransform(std::shared_ptr<const IccTransform> transform, int32_t intent);
    void SetFromRGBTransform(std::shared_ptr<const IccTransform> transform, int32_t intent);

    // Component i of a vector; std::out_of_range "invalid vector<T> subscript" past its end.
    static float ComponentAt(const std::vector<float>& components, int32_t index);
    // The byte of a value in [0, 1] as the base encodes it.
    static uint8_t EncodeUnit(float value);
    std::vector<uint8_t> PixelBuffer(const IccPixelFormat& format) const;
    // What a device space writes into a Resources dictionary: the kept reference when there is
    // one, otherwise its name.
    std::unique_ptr<PDFObject> SaveAsName(const char* name) const;
    // A copy of the kept reference, or none.
    std::unique_ptr<PDFObject> KeptReference() const;
    // The object made a new indirect object of the context's file, answered as a reference to
    // it; without a context the object itself.
    static std::unique_ptr<PDFObject> SaveAsNewObject(std::unique_ptr<PDFObject> object,
                                                      ResourceContext* context);

private:
    // Recursive: a build runs under the lock and stores its result through the setters.
    mutable std::recursive_mutex transformLock_;
    int32_t toRgbIntent_ = 0;
    std::shared_ptr<const IccTransform> toRgbTransform_;
    int32_t fromRgbIntent_ = 0;
    std::shared_ptr<const IccTransform> fromRgbTransform_;
};

}  // namespace Core
