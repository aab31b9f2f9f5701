#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class IccProfile;

// A packed 8-bit pixel layout: colour channels, extra channels (alpha and the like) and
// whether the channels come in reversed order (BGR, ABGR).
struct IccPixelFormat {
    int32_t channels = 0;
    int32_t extraChannels = 0;
    bool swap = false;

    // The colour engine's format word: one byte per sample, any colour space.
    uint32_t ToEngineFormat() const;
    int32_t BytesPerPixel() const { return channels + extraChannels; }
    bool IsUsable() const;
};

// Converts packed 8-bit pixels from one profile to another. Built once for a pair of profiles
// and an intent; a transform the colour engine could not make has no handle and then turns
// every pixel white. Made without the colour engine's cache of the last pixel, so that several
// threads may convert with one transform at the same time.
class IccTransform {
public:
    // Rendering intents; any other value is taken as relative colorimetric.
    enum Intent : int32_t {
        kPerceptual = 0,
        kRelativeColorimetric = 1,
        kSaturation = 2,
        kAbsoluteColorimetric = 3,
    };

    IccTransform(const IccProfile* input, IccPixelFormat inputFormat, const IccProfile* output,
                 IccPixelFormat outputFormat, int32_t intent);
    ~IccTransform();
    IccTransform(const IccTransform&) = delete;
    IccTransform& operator=(const IccTransform&) = delete;

    // Fills count pixels of the output format with 0xFF, then converts count input pixels
    // into them when there is an input and a handle. Nothing without output or for count < 1.
    void Transform(const uint8_t* input, uint8_t* output, int32_t count) const;

    bool HasHandle() const noexcept { return handle_ != nullptr; }
    const IccPixelFormat& GetInputFormat() const noexcept { return inputFormat_; }
    const IccPixelFormat& GetOutputFormat() const noexcept { return outputFormat_; }

private:
    IccPixelFormat inputFormat_;
    IccPixelFormat outputFormat_;
    void* handle_ = nullptr;
};

}  // namespace Core
