#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {

class ColorSpace;

// The engine's sampled image: rows of packed samples with the attributes PDF gives them.
//
// Rows run from the top of the image down; a row holds width x components samples (the
// components of a pixel side by side) and starts on a byte boundary, so it takes
// (components x bits x width + 7) / 8 bytes. Below 8 bits samples are packed from the most
// significant bit; 16-bit samples are machine-order words (callers filling an image from PDF
// data, which is big-endian, convert).
//
// Sizes come from files: they are computed in 64 bits and an image whose samples would pass
// kMaxImageBytes, or that is empty, gets no samples (GetData throws std::bad_alloc, as for a
// failed allocation). New samples are zero, so data shorter than the image leaves zeros.
class Image1 {
public:
    // Access modes recorded by GetData.
    static constexpr int32_t kRead = 1;
    static constexpr int32_t kWrite = 2;
    // Resampling methods.
    static constexpr int32_t kNearest = 0;
    static constexpr int32_t kAreaAverage = 1;
    static constexpr int32_t kBicubic = 2;

    // Stores the attributes and selects the sample accessors; allocates no samples. The bits
    // per component must be 1, 2, 4, 8 or 16 (std::invalid_argument otherwise). Decode ranges
    // are (minimum, maximum) pairs as points (x minimum, y maximum); they are used only when at
    // least one pair is given. An image mask or an image without a colour space has one
    // component.
    Image1(int32_t width, int32_t height, int32_t bitsPerComponent,
           std::shared_ptr<ColorSpace> colorSpace, std::vector<Math::Point> decodeRanges = {},
           int32_t renderingIntent = 1, bool interpolate = false, bool imageMask = false);
    virtual ~Image1();
    Image1(const Image1&) = delete;
    Image1& operator=(const Image1&) = delete;

    // Bytes of the samples of an image of this geometry, or -1 when it is empty or passes
    // kMaxImageBytes.
    static int64_t ComputeDataSize(int64_t width, int64_t height, int64_t components,
                                   int64_t bitsPerComponent);

    // Records the mode (kRead or kWrite) and answers the first row, allocating zeroed samples
    // on first use.
    uint8_t* GetData(int32_t mode);
    // Ends a use of GetData; nothing else.
    void ReleaseData() {}
    // The sample array itself, shared with whoever keeps it (allocated as by GetData).
    std::shared_ptr<uint8_t[]> GetSharedData(int32_t mode);
    // Copies `bytes` into the samples; samples beyond them stay zero, bytes beyond the image
    // are ignored.
    void FillSamples(std::span<const uint8_t> bytes);

    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    int32_t GetBitsPerComponent() const noexcept { return bitsPerComponent_; }
    int32_t GetComponentCount() const noexcept { return components_; }
    const std::shared_ptr<ColorSpace>& GetColorSpace() const noexcept { return colorSpace_; }
    // Replaces the colour space; the caller keeps the samples consistent with it. When the new
    // space has more components, samples already allocated are extended with zeros, so that
    // rows never reach past the array.
    void SetColorSpace(std::shared_ptr<ColorSpace> colorSpace);
    const std::vector<Math::Point>& GetDecodeRanges() const noexcept { return decodeRanges_; }
    int32_t GetRenderingIntent() const noexcept { return renderingIntent_; }
    bool GetInterpolate() const noexcept { return interpolate_; }
    bool IsImageMask() const noexcept { return imageMask_; }
    int32_t GetAccessMode() const noexcept { return accessMode_; }
    float GetXResolution() const noexcept { return xResolution_; }
    float GetYResolution() const noexcept { return yResolution_; }
    void SetResolution(float xDpi, float yDpi) noexcept {
        xResolution_ = xDpi;
        yResolution_ = yDpi;
    }
    // Bytes of one row and of all samples.
    size_t GetRowBytes() const noexcept { return rowBytes_; }
    int64_t GetDataSize() const noexcept { return dataSize_; }

    // The range of component i: its decode pair, or the colour space's default range.
    float RangeMinimum(int32_t component) const;
    float RangeMaximum(int32_t component) const;

    // The component values of pixel (x, y) through the ranges; std::out_of_range outside.
    std::vector<float> GetPixel(int32_t x, int32_t y);
    // Writes one sample per component: (value - minimum) / (maximum - minimum) x (2^bits - 1),
    // truncated and kept to 16 bits. Missing values write 0.
    void SetPixel(int32_t x, int32_t y, const std::vector<float>& values);

    // Sample n of a row, and writing it (other bits unchanged); the accessors of the depth.
    uint32_t ReadSample(const uint8_t* row, size_t n) const { return read_(row, n); }
    void WriteSample(uint8_t* row, size_t n, uint32_t value) const { write_(row, n, value); }

    // A new image at another resolution (same attributes): width / x resolution x the new
    // one, at least 1 pixel, likewise the height; nearest sample (0), area average (1, also
    // for unknown methods) or bicubic (2).
    static std::shared_ptr<Image1> Resample(const std::shared_ptr<Image1>& source,
                                            float xResolution, float yResolution, int32_t method);
    // The same, to a pixel size given (each at least 1); the new image states the resolutions
    // given. Null without a source.
    static std::shared_ptr<Image1> ResampleToSize(const std::shared_ptr<Image1>& source,
                                                  int32_t width, int32_t height, float xResolution,
                                                  float yResolution, int32_t method);
    // A new image of a part of the source: `region` in fractions of the image (0 to 1), its
    // top the smaller row fraction. The part is kept inside the source; null when it is empty.
    static std::shared_ptr<Image1> Crop(const std::shared_ptr<Image1>& source,
                                        const Math::Rectangle& region);
    // A new 8-bit image of an Indexed image in the Indexed space's base space; null when the
    // source's colour space is not Indexed.
    static std::shared_ptr<Image1> ExpandIndexed(const std::shared_ptr<Image1>& source);

private:
    using ReadFunction = uint32_t (*)(const uint8_t*, size_t);
    using WriteFunction = void (*)(uint8_t*, size_t, uint32_t);

    // Component values of a pixel into `values` (components floats), without checks.
    void ReadValues(int32_t x, int32_t y, float* values);
    void WriteValues(int32_t x, int32_t y, const float* values, size_t count);
    uint8_t* Samples();
    void UpdateLayout();

    int32_t width_;
    int32_t height_;
    int32_t bitsPerComponent_;
    std::shared_ptr<ColorSpace> colorSpace_;
    std::vector<Math::Point> decodeRanges_;
    int32_t renderingIntent_;
    bool interpolate_;
    bool imageMask_;
    ReadFunction read_;
    WriteFunction write_;
    int32_t accessMode_ = 0;
    std::shared_ptr<uint8_t[]> samples_;
    float xResolution_ = 96.0f;
    float yResolution_ = 96.0f;
    int32_t components_;
    size_t rowBytes_ = 0;
    int64_t dataSize_ = -1;
    size_t allocated_ = 0;
    float maxSample_;
};

}  // namespace Core
