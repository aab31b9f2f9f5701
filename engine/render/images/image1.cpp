/*
 * Stores an image as packed samples and converts between those samples and component values. The
 * constructor picks one read and one write function for the bit depth, and UpdateLayout derives
 * the component count, row size and total size on which the pixel arithmetic rests. The sample
 * array is allocated at the first access, through Samples. GetPixel, SetPixel and resampling go
 * through the value ranges in ReadValues and WriteValues, while Crop moves raw samples and
 * ExpandIndexed turns palette indexes into base colours. The operations that make a new image
 * leave the source's samples as they were.
 */
#include "engine/render/images/image1.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/images/image_codec_info.h"

namespace Core {

namespace {

// Sample 0 is the top bit of byte 0. Sample 10 is in byte 1 at shift 7 - 2 = 5.
uint32_t Read1(const uint8_t* row, size_t n) {
    return (row[n / 8] >> (7 - n % 8)) & 1u;
}
// Clears the target bit before setting it, so the other seven samples of the byte survive. The
// wider packed writers below work the same way.
void Write1(uint8_t* row, size_t n, uint32_t v) {
    const int shift = 7 - static_cast<int>(n % 8);
    row[n / 8] = static_cast<uint8_t>((row[n / 8] & ~(1u << shift)) | ((v & 1u) << shift));
}
// Four samples to a byte, the first in the top two bits: sample 5 is in byte 1 at shift 2 * (3 -
// 1) = 4.
uint32_t Read2(const uint8_t* row, size_t n) {
    return (row[n / 4] >> (2 * (3 - n % 4))) & 3u;
}
void Write2(uint8_t* row, size_t n, uint32_t v) {
    const int shift = 2 * (3 - static_cast<int>(n % 4));
    row[n / 4] = static_cast<uint8_t>((row[n / 4] & ~(3u << shift)) | ((v & 3u) << shift));
}
// Even samples are the high half of the byte, odd ones the low half.
uint32_t Read4(const uint8_t* row, size_t n) {
    return n % 2 == 0 ? row[n / 2] >> 4 : row[n / 2] & 15u;
}
void Write4(uint8_t* row, size_t n, uint32_t v) {
    uint8_t& byte = row[n / 2];
    byte = n % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | ((v & 15u) << 4))
                      : static_cast<uint8_t>((byte & 0xF0) | (v & 15u));
}
uint32_t Read8(const uint8_t* row, size_t n) {
    return row[n];
}
void Write8(uint8_t* row, size_t n, uint32_t v) {
    row[n] = static_cast<uint8_t>(v);
}
// Copied through memcpy because a byte row need not be aligned for a 16-bit load. The word keeps
// the machine's byte order, and Write16 mirrors this.
uint32_t Read16(const uint8_t* row, size_t n) {
    uint16_t word;
    std::memcpy(&word, row + 2 * n, 2);
    return word;
}
void Write16(uint8_t* row, size_t n, uint32_t v) {
    const auto word = static_cast<uint16_t>(v);
    std::memcpy(row + 2 * n, &word, 2);
}

// The cubic B-spline kernel of the bicubic resampling.
float Spline(float t) {
    // The four terms below cancel out only up to t = 2. Past it they would no longer give zero, so
    // this test ends the kernel there. Below -2 every cube is already zero.
    if (t > 2.0f) {
        return 0.0f;
    }
    auto cube = [](float u) { return u > 0.0f ? u * u * u : 0.0f; };
    return (cube(t + 2.0f) - 4.0f * cube(t + 1.0f) + 6.0f * cube(t) - 4.0f * cube(t - 1.0f)) / 6.0f;
}

}  // namespace

Image1::Image1(int32_t width, int32_t height, int32_t bitsPerComponent,
               std::shared_ptr<ColorSpace> colorSpace, std::vector<Math::Point> decodeRanges,
               int32_t renderingIntent, bool interpolate, bool imageMask)
    : width_(width),
      height_(height),
      bitsPerComponent_(bitsPerComponent),
      colorSpace_(std::move(colorSpace)),
      decodeRanges_(std::move(decodeRanges)),
      renderingIntent_(renderingIntent),
      interpolate_(interpolate),
      imageMask_(imageMask) {
    // The depth is settled once here, so the sample loops call through the pointers without
    // testing it again. Another depth throws before any size is computed.
    switch (bitsPerComponent) {
        case 1:
            read_ = Read1;
            write_ = Write1;
            break;
        case 2:
            read_ = Read2;
            write_ = Write2;
            break;
        case 4:
            read_ = Read4;
            write_ = Write4;
            break;
        case 8:
            read_ = Read8;
            write_ = Write8;
            break;
        case 16:
            read_ = Read16;
            write_ = Write16;
            break;
        default:
            throw std::invalid_argument("bits per component must be 1, 2, 4, 8 or 16");
    }
    // The largest sample of the depth, 1 for one bit and 65535 for sixteen: the divisor that maps
    // samples onto the value range. UpdateLayout comes last because it reads the members set
    // above.
    maxSample_ = static_cast<float>((1u << bitsPerComponent) - 1);
    UpdateLayout();
}

Image1::~Image1() = default;

int64_t Image1::ComputeDataSize(int64_t width, int64_t height, int64_t components,
                                int64_t bitsPerComponent) {
    return DecodedImageBytes(width, height, components, bitsPerComponent, kMaxImageBytes);
}

// Must run whenever the colour space changes, since the component count sets the row size. Ten
// pixels of three 1-bit components take 30 bits, so a row is 4 bytes.
void Image1::UpdateLayout() {
    const int32_t count = imageMask_ || !colorSpace_ ? 1 : colorSpace_->GetComponentCount();
    components_ = std::max(count, 1);
    dataSize_ = ComputeDataSize(width_, height_, components_, bitsPerComponent_);
    // Rows are whole bytes, so the total divides evenly by the height. A negative size also covers
    // a height of zero, which keeps the division from being reached.
    rowBytes_ = dataSize_ < 0 ? 0 : static_cast<size_t>(dataSize_ / height_);
    // The array only grows. A smaller layout keeps the old one, and `allocated_` remembers its
    // true length for the copy. Bytes are carried over in one run, not rearranged to the new row
    // size. Whoever holds the array from GetSharedData keeps the old one after a growth.
    if (samples_ && dataSize_ > static_cast<int64_t>(allocated_)) {
        std::shared_ptr<uint8_t[]> grown(new uint8_t[static_cast<size_t>(dataSize_)]());
        std::memcpy(grown.get(), samples_.get(), allocated_);
        samples_ = std::move(grown);
        allocated_ = static_cast<size_t>(dataSize_);
    }
}

// Reading also comes through here, so GetPixel on an image that was never filled allocates it and
// sees zero samples.
uint8_t* Image1::Samples() {
    if (!samples_) {
        if (dataSize_ < 0) {
            throw std::bad_alloc();
        }
        // Zeroed, so that rows that data never reaches hold no stale memory.
        samples_.reset(new uint8_t[static_cast<size_t>(dataSize_)]());
        allocated_ = static_cast<size_t>(dataSize_);
    }
    return samples_.get();
}

uint8_t* Image1::GetData(int32_t mode) {
    accessMode_ = mode;
    return Samples();
}

// GetData runs first so that `samples_` is set before it is copied. The returned pointer keeps the
// array alive after the image is gone.
std::shared_ptr<uint8_t[]> Image1::GetSharedData(int32_t mode) {
    GetData(mode);
    return samples_;
}

void Image1::FillSamples(std::span<const uint8_t> bytes) {
    uint8_t* samples = GetData(kWrite);
    const size_t size = static_cast<size_t>(dataSize_);
    const size_t n = std::min(size, bytes.size());
    // An empty span may have a null pointer, which memcpy must not receive even for zero bytes.
    if (n > 0) {
        std::memcpy(samples, bytes.data(), n);
    }
    // The array may hold samples from an earlier fill, so the tail is cleared explicitly and not
    // left to the zeroed allocation.
    std::memset(samples + n, 0, size - n);
}

// The decode ranges stay as they are, so their pairs now apply to the components of the new space.
void Image1::SetColorSpace(std::shared_ptr<ColorSpace> colorSpace) {
    colorSpace_ = std::move(colorSpace);
    UpdateLayout();
}

// Falls back per component: with fewer pairs than components, the later ones use the colour
// space's range. A mask ignores its colour space and runs from 0 to 1. RangeMaximum follows the
// same choice, so the two ends come from the same source.
float Image1::RangeMinimum(int32_t component) const {
    if (!decodeRanges_.empty()) {
        if (component >= 0 && static_cast<size_t>(component) < decodeRanges_.size()) {
            return decodeRanges_[static_cast<size_t>(component)].x;
        }
    }
    return colorSpace_ && !imageMask_ ? colorSpace_->GetMinimum(component) : 0.0f;
}

float Image1::RangeMaximum(int32_t component) const {
    if (!decodeRanges_.empty()) {
        if (component >= 0 && static_cast<size_t>(component) < decodeRanges_.size()) {
            return decodeRanges_[static_cast<size_t>(component)].y;
        }
    }
    return colorSpace_ && !imageMask_ ? colorSpace_->GetMaximum(component) : 1.0f;
}

// Maps a sample linearly onto its range: an 8-bit 51 gives 0.2 over (0, 1) and 0.8 over the
// reversed pair (1, 0). The position must lie inside the image; GetPixel tests it and
// ResampleToSize clamps it beforehand.
void Image1::ReadValues(int32_t x, int32_t y, float* values) {
    const uint8_t* row = Samples() + static_cast<size_t>(y) * rowBytes_;
    const size_t first = static_cast<size_t>(x) * static_cast<size_t>(components_);
    for (int32_t c = 0; c < components_; ++c) {
        const float minimum = RangeMinimum(c);
        const float maximum = RangeMaximum(c);
        const auto sample = static_cast<float>(read_(row, first + static_cast<size_t>(c)));
        values[c] = minimum + (maximum - minimum) * sample / maxSample_;
    }
}

// The inverse of ReadValues, truncating: 0.5 over (0, 1) at 8 bits is 127.5 and writes 127. Over
// the pair (1, 0), 0.25 gives 0.75 * 255 = 191.25 and writes 191.
void Image1::WriteValues(int32_t x, int32_t y, const float* values, size_t count) {
    uint8_t* row = Samples() + static_cast<size_t>(y) * rowBytes_;
    const size_t first = static_cast<size_t>(x) * static_cast<size_t>(components_);
    for (int32_t c = 0; c < components_; ++c) {
        const float minimum = RangeMinimum(c);
        const float maximum = RangeMaximum(c);
        // A component with no value takes the minimum, which scales to sample 0 even when the
        // range is reversed.
        const float value = static_cast<size_t>(c) < count ? values[c] : minimum;
        // A range of no width, or a value that is no number, writes 0 instead of dividing by
        // zero.
        float scaled =
            maximum != minimum ? (value - minimum) / (maximum - minimum) * maxSample_ : 0.0f;
        if (!std::isfinite(scaled)) {
            scaled = 0.0f;
        }
        // The bounds are floats inside the 32-bit range; 2147483520 is the largest float below
        // 2^31. They limit the size of the number, not its range: the mask below and then the
        // writer keep low bits, so 2.0 over (0, 1) at 8 bits is 510 and stores 254.
        const auto truncated =
            static_cast<int64_t>(std::clamp(std::trunc(scaled), -2147483648.0f, 2147483520.0f));
        write_(row, first + static_cast<size_t>(c), static_cast<uint32_t>(truncated & 0xFFFF));
    }
}

std::vector<float> Image1::GetPixel(int32_t x, int32_t y) {
    // Tested before ReadValues, which computes addresses from x and y without a check.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel outside the image");
    }
    std::vector<float> values(static_cast<size_t>(components_));
    ReadValues(x, y, values.data());
    return values;
}

void Image1::SetPixel(int32_t x, int32_t y, const std::vector<float>& values) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel outside the image");
    }
    // The vector may be shorter or longer than the component count; WriteValues gets its length
    // and ignores the excess.
    WriteValues(x, y, values.data(), values.size());
}

std::shared_ptr<Image1> Image1::Resample(const std::shared_ptr<Image1>& source, float xResolution,
                                         float yResolution, int32_t method) {
    // Written as a negated comparison so that a resolution that is not a number is refused too,
    // along with zero and negative ones. The source's resolution is the divisor below.
    if (!source || !(source->xResolution_ > 0.0f) || !(source->yResolution_ > 0.0f)) {
        return nullptr;
    }
    Image1& src = *source;
    // Whole pixels, down; a size a hair under a whole number is float noise of the stated
    // resolution (a picture placed at 71.9994 points for one inch) and counts as that number.
    auto newSize = [](int32_t size, float from, float to) {
        // A result of 199.99 becomes 200.01 with the margin and floors to 200, while 50 becomes
        // 50.005 and stays 50. The clamp keeps the cast within 32 bits and the size at one pixel
        // or more.
        const double scaled = std::floor(static_cast<double>(size) / from * to * (1.0 + 1e-4));
        return static_cast<int32_t>(std::clamp(scaled, 1.0, static_cast<double>(INT32_MAX)));
    };
    return ResampleToSize(source, newSize(src.width_, src.xResolution_, xResolution),
                          newSize(src.height_, src.yResolution_, yResolution), xResolution,
                          yResolution, method);
}

std::shared_ptr<Image1> Image1::ResampleToSize(const std::shared_ptr<Image1>& source, int32_t width,
                                               int32_t height, float xResolution, float yResolution,
                                               int32_t method) {
    if (!source) {
        return nullptr;
    }
    Image1& src = *source;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The result shares the source's depth, colour space and ranges, so a value read from one can
    // be written to the other without conversion.
    auto result = std::make_shared<Image1>(width, height, src.bitsPerComponent_, src.colorSpace_,
                                           src.decodeRanges_, src.renderingIntent_,
                                           src.interpolate_, src.imageMask_);
    result->SetResolution(xResolution, yResolution);
    // Both arrays are obtained before the loops, so an image with no valid size throws here and
    // not halfway through.
    result->GetData(kWrite);
    src.GetData(kRead);

    // Source pixels per target pixel: 100 columns reduced to 40 give 2.5, and enlarging gives less
    // than 1.
    const float sx = static_cast<float>(src.width_) / static_cast<float>(width);
    const float sy = static_cast<float>(src.height_) / static_cast<float>(height);
    const auto n = static_cast<size_t>(src.components_);
    std::vector<float> value(n);
    std::vector<float> sum(n);
    // Positions outside the source repeat its nearest edge pixel, so the kernel can reach past the
    // border and still receive its full weight.
    auto read = [&](int64_t x, int64_t y, float* out) {
        src.ReadValues(static_cast<int32_t>(std::clamp<int64_t>(x, 0, src.width_ - 1)),
                       static_cast<int32_t>(std::clamp<int64_t>(y, 0, src.height_ - 1)), out);
    };
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j) {
            if (method == kNearest) {
                // Takes the source pixel under the middle of the target pixel: with sx = 2.5,
                // column 1 reads 2.5 + 1.25 = 3.75, so column 3.
                read(static_cast<int64_t>(j * sx + sx / 2), static_cast<int64_t>(i * sy + sy / 2),
                     value.data());
                result->WriteValues(j, i, value.data(), n);
                continue;
            }
            std::fill(sum.begin(), sum.end(), 0.0f);
            if (method == kBicubic) {
                const float px = j * sx - 0.5f;
                const float py = i * sy - 0.5f;
                // Floored: truncating the negative positions of the first row and column
                // toward zero would lose part of the kernel's weight there.
                const auto ix = static_cast<int64_t>(std::floor(px));
                const auto iy = static_cast<int64_t>(std::floor(py));
                const float fx = px - static_cast<float>(ix);
                const float fy = py - static_cast<float>(iy);
                // Sixteen source pixels around the position, weighed by their distance across and
                // down. With fx = 0.5 the column weights are about 0.021, 0.479, 0.479 and 0.021.
                // The opposite sign in the second factor makes no difference, as the kernel is
                // even.
                for (int m = -1; m <= 2; ++m) {
                    for (int k = -1; k <= 2; ++k) {
                        const float weight =
                            Spline(static_cast<float>(k) - fx) * Spline(fy - static_cast<float>(m));
                        read(ix + k, iy + m, value.data());
                        for (size_t c = 0; c < n; ++c) {
                            sum[c] += value[c] * weight;
                        }
                    }
                }
                result->WriteValues(j, i, sum.data(), n);
                continue;
            }
            // Area average: every source pixel weighed by the part of it the target covers.
            const float x0 = j * sx;
            const float x1 = (j + 1) * sx;
            const float y0 = i * sy;
            const float y1 = (i + 1) * sy;
            const auto firstColumn = static_cast<int64_t>(std::floor(x0));
            // The end is exclusive. With sx = 2.5, target column 1 spans 2.5 to 5, so columns 2 to
            // 4 count with widths 0.5, 1 and 1, and column 5 is left out.
            const auto lastColumn = static_cast<int64_t>(std::ceil(x1)) - 1;
            const auto firstRow = static_cast<int64_t>(std::floor(y0));
            const auto lastRow = static_cast<int64_t>(std::ceil(y1)) - 1;
            for (int64_t y = firstRow; y <= lastRow; ++y) {
                // Height of the overlap between this source row and the target's span; `wx` below
                // is the same across.
                const float wy = std::min<float>(y + 1, y1) - std::max<float>(y, y0);
                for (int64_t x = firstColumn; x <= lastColumn; ++x) {
                    const float wx = std::min<float>(x + 1, x1) - std::max<float>(x, x0);
                    read(x, y, value.data());
                    for (size_t c = 0; c < n; ++c) {
                        sum[c] += value[c] * wx * wy;
                    }
                }
            }
            for (size_t c = 0; c < n; ++c) {
                const auto component = static_cast<int32_t>(c);
                // The limits are those of the colour space, not the decode pairs, and are put in
                // order below because std::clamp needs the lower one first.
                const float low = src.colorSpace_ && !src.imageMask_
                                      ? src.colorSpace_->GetMinimum(component)
                                      : 0.0f;
                const float high = src.colorSpace_ && !src.imageMask_
                                       ? src.colorSpace_->GetMaximum(component)
                                       : 1.0f;
                // The weights add up to the covered area, sx * sy, so dividing by it gives the
                // average. This holds for enlarging too, where the area is below 1.
                sum[c] = std::clamp(sum[c] / (sx * sy), std::min(low, high), std::max(low, high));
            }
            result->WriteValues(j, i, sum.data(), n);
        }
    }
    return result;
}

std::shared_ptr<Image1> Image1::Crop(const std::shared_ptr<Image1>& source,
                                     const Math::Rectangle& region) {
    if (!source) {
        return nullptr;
    }
    Image1& src = *source;
    const double w = src.width_;
    const double h = src.height_;
    // The part from the first column and row on, as wide and high as the region, kept
    // inside the source.
    auto whole = [](double v) {
        return std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e12, 1e12)) : 0;
    };
    const int64_t left = whole(region.left * w);
    const int64_t top = whole(region.top * h);
    // The extent is truncated by itself and added to the start: 2.9 to 8.1 gives start 2, extent 5
    // and end 7. Taking the absolute difference means swapped edges still give an extent, counted
    // from `left`.
    const int64_t right = left + whole(std::fabs(region.right * w - region.left * w));
    const int64_t bottom = top + whole(std::fabs(region.bottom * h - region.top * h));
    // What lies outside the source is cut off, not shifted in: columns -10 to 40 become 0 to 40.
    const int64_t firstColumn = std::max<int64_t>(left, 0);
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t width = std::min<int64_t>(right, src.width_) - firstColumn;
    const int64_t height = std::min<int64_t>(bottom, src.height_) - firstRow;
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto result = std::make_shared<Image1>(
        static_cast<int32_t>(width), static_cast<int32_t>(height), src.bitsPerComponent_,
        src.colorSpace_, src.decodeRanges_, src.renderingIntent_, src.interpolate_, src.imageMask_);
    result->SetResolution(src.xResolution_, src.yResolution_);
    const uint8_t* from = src.GetData(kRead);
    uint8_t* to = result->GetData(kWrite);
    const auto n = static_cast<size_t>(src.components_);
    const auto bits = static_cast<size_t>(src.bitsPerComponent_);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* sourceRow = from + static_cast<size_t>(firstRow + y) * src.rowBytes_;
        uint8_t* targetRow = to + static_cast<size_t>(y) * result->rowBytes_;
        // Samples of 8 or 16 bits begin on a byte, so a row is one copy. Column 3 of an 8-bit RGB
        // image starts at byte 3 * 3 = 9; the rounding adds nothing at these depths.
        if (bits >= 8) {
            std::memcpy(targetRow,
                        sourceRow + (static_cast<size_t>(firstColumn) * n * bits + 7) / 8,
                        result->rowBytes_);
        } else {
            // The first column may fall inside a byte, so the samples are moved one by one to
            // restart at the top bit of the target row. They go across undecoded, as both images
            // have the same ranges.
            const size_t first = static_cast<size_t>(firstColumn) * n;
            for (size_t j = 0; j < static_cast<size_t>(width) * n; ++j) {
                result->write_(targetRow, j, src.read_(sourceRow, first + j));
            }
        }
    }
    return result;
}

// Works on the stored index of each pixel: sample, then index through the ranges, then palette
// entry, then bytes of the base space.
std::shared_ptr<Image1> Image1::ExpandIndexed(const std::shared_ptr<Image1>& source) {
    if (!source || !source->colorSpace_ ||
        source->colorSpace_->GetSpaceKind() != ColorSpace::kIndexed) {
        return nullptr;
    }
    // The cast gives access to the palette and base, which the general colour space type does not
    // offer here; a failed cast or a missing base gives null.
    const auto* indexed = dynamic_cast<const ColorSpaceIndexed*>(source->colorSpace_.get());
    if (indexed == nullptr || !indexed->GetBase()) {
        return nullptr;
    }
    const std::shared_ptr<ColorSpace>& base = indexed->GetBase();
    Image1& src = *source;
    auto result =
        std::make_shared<Image1>(src.width_, src.height_, 8, base, std::vector<Math::Point>{},
                                 src.renderingIntent_, true, false);
    result->SetResolution(src.xResolution_, src.yResolution_);
    const uint8_t* from = src.GetData(kRead);
    uint8_t* to = result->GetData(kWrite);
    const auto baseCount = static_cast<size_t>(result->components_);
    // Without decode ranges the index is the sample itself.
    const bool ranged = !src.decodeRanges_.empty();
    // At 4 bits without ranges this is 0 to 15, and sample 3 stays index 3. With the pair (15, 0),
    // sample 3 becomes index 12.
    const float minimum = ranged ? src.RangeMinimum(0) : 0.0f;
    const float maximum = ranged ? src.RangeMaximum(0) : src.maxSample_;
    std::vector<uint8_t> entry(baseCount);
    for (int32_t y = 0; y < src.height_; ++y) {
        const uint8_t* sourceRow = from + static_cast<size_t>(y) * src.rowBytes_;
        uint8_t* targetRow = to + static_cast<size_t>(y) * result->rowBytes_;
        for (int32_t x = 0; x < src.width_; ++x) {
            const auto sample = static_cast<float>(src.read_(sourceRow, static_cast<size_t>(x)));
            const float index = minimum + (maximum - minimum) * sample / src.maxSample_;
            const std::vector<float> components =
                indexed->LookUp(std::isfinite(index) ? static_cast<int64_t>(index) : 0);
            // A lookup that returns too few components leaves the pixel at the zeros of the new
            // array.
            if (components.size() >= baseCount) {
                base->EncodeComponents(components, entry.data());
                // With 8-bit samples a pixel takes `baseCount` bytes, so pixel x starts at x *
                // baseCount.
                std::memcpy(targetRow + static_cast<size_t>(x) * baseCount, entry.data(),
                            baseCount);
            }
        }
    }
    return result;
}

}  // namespace Core
