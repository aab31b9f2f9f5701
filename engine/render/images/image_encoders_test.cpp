/*
 * Checks the encoders by round trip: a synthetic gradient is encoded as JPEG and JPEG 2000,
 * decoded through DecodeImage and compared with the source image. Both encodings are lossy, so the
 * comparison uses the mean error, not equality. A second test covers the inputs that must be
 * refused.
 */
#include "engine/render/images/image_encoders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_decode.h"

namespace Core {
namespace {

// A smooth gradient, its first component running from 0 to 68 / 80 = 0.85. Each further component
// is offset by 0.1, about 25 of 255 levels, so swapped channels would push the mean error well
// past the test's bound.
std::shared_ptr<Image1> Picture(std::shared_ptr<ColorSpace> space, int32_t bits) {
    auto image = std::make_shared<Image1>(40, 30, bits, std::move(space));
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            std::vector<float> v(static_cast<size_t>(image->GetComponentCount()));
            for (size_t c = 0; c < v.size(); ++c) {
                v[c] = static_cast<float>(x + y) / 80.0f + 0.1f * static_cast<float>(c);
            }
            image->SetPixel(x, y, v);
        }
    }
    return image;
}

// Reads the expected values back from the image, so rounding to its bit depth is not blamed on the
// codec. `count` is both the index into the interleaved samples and the divisor, so `decoded` must
// hold at least one byte per component per pixel.
double MeanError(Image1& image, const MallocBuffer& decoded) {
    double sum = 0;
    size_t count = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const std::vector<float> v = image.GetPixel(x, y);
            for (size_t c = 0; c < v.size(); ++c, ++count) {
                sum += std::abs(v[c] * 255.0 - decoded.Data()[count]);
            }
        }
    }
    return sum / static_cast<double>(count);
}

TEST(ImageEncoders, GreyAndRgbImagesOfAnyDepthEncode) {
    for (const auto& [space, bits] :
         {std::pair<std::shared_ptr<ColorSpace>, int32_t>{ColorSpaceDeviceRgb::GetShared(), 8},
          {ColorSpaceDeviceGray::GetShared(), 8},
          {ColorSpaceDeviceGray::GetShared(), 4},
          {ColorSpaceDeviceRgb::GetShared(), 16}}) {
        auto image = Picture(space, bits);
        MallocBuffer jpeg;
        ASSERT_TRUE(EncodeJPEG(image, jpeg, 4)) << bits;
        MallocBuffer jp2;
        ASSERT_TRUE(EncodeJPEG2000(image, jp2, -1, 0)) << bits;
        for (const MallocBuffer* encoded : {&jpeg, &jp2}) {
            MallocBuffer decoded;
            ImageCodecInfo info;
            ASSERT_TRUE(DecodeImage(encoded->Span(), decoded, &info));
            EXPECT_EQ(info.componentCount, image->GetComponentCount());
            // Must stop the test on a mismatch, because MeanError indexes the buffer without
            // checking its size.
            ASSERT_EQ(decoded.Size(), size_t{40} * 30 * info.componentCount);
            EXPECT_LT(MeanError(*image, decoded), 3.0) << bits;
        }
    }
}

TEST(ImageEncoders, OtherComponentCountsFail) {
    // Four components, which EightBitPixels refuses before any conversion.
    auto cmyk = std::make_shared<Image1>(8, 8, 8, ColorSpaceDeviceCmyk::GetShared());
    MallocBuffer out;
    EXPECT_FALSE(EncodeJPEG(cmyk, out, 3));
    EXPECT_FALSE(EncodeJPEG2000(cmyk, out, 3, 0));
    EXPECT_FALSE(EncodeJPEG(nullptr, out, 3));
    EXPECT_TRUE(out.Empty());
}

}  // namespace
}  // namespace Core
