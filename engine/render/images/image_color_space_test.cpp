/*
 * Checks the route from a codec's colour family to a colour space, then uses such spaces in
 * practice. The first test compares the result for each family, the second follows Lab values to
 * bytes and back, and the third encodes a small JPEG in memory and decodes it again to see which
 * space is reported.
 */
#include "engine/render/images/image_color_space.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/dct_codec.h"
#include "engine/render/images/image_decode.h"

namespace Core {
namespace {

TEST(ImageColorSpace, SpaceOfEachFamily) {
    // Comparing pointers, not contents, proves that the device spaces are shared instances.
    EXPECT_EQ(MakeImageColorSpace(ImageColorFamily::Gray), ColorSpaceDeviceGray::GetShared());
    EXPECT_EQ(MakeImageColorSpace(ImageColorFamily::Rgb), ColorSpaceDeviceRgb::GetShared());
    EXPECT_EQ(MakeImageColorSpace(ImageColorFamily::Cmyk), ColorSpaceDeviceCmyk::GetShared());
    EXPECT_EQ(MakeImageColorSpace(ImageColorFamily::None), nullptr);

    const auto lab = MakeImageColorSpace(ImageColorFamily::Lab);
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->GetSpaceKind(), ColorSpace::kLab);
    EXPECT_FLOAT_EQ(lab->GetMinimum(1), -100.0f);
    EXPECT_FLOAT_EQ(lab->GetMaximum(2), 100.0f);
    EXPECT_FLOAT_EQ(lab->GetMaximum(0), 100.0f);
    EXPECT_NE(lab, MakeImageColorSpace(ImageColorFamily::Lab));  // a new space each time

    const auto xyz = MakeImageColorSpace(ImageColorFamily::Xyz);
    ASSERT_NE(xyz, nullptr);
    EXPECT_EQ(xyz->GetSpaceKind(), ColorSpace::kCalRgb);
    const auto& calRgb = static_cast<const ColorSpaceCieRgb&>(*xyz);
    EXPECT_FLOAT_EQ(calRgb.GetWhitePoint().Y, 1.0f);
    EXPECT_FLOAT_EQ(calRgb.GetGamma()[1], 1.0f);
    EXPECT_FLOAT_EQ(calRgb.GetMatrix()[4], 1.0f);
}

TEST(ImageColorSpace, LabEncodesByItsRanges) {
    ColorSpaceCieLab lab;
    uint8_t bytes[3];
    // Each value is scaled over its own range and truncated: 50 of 0 to 100 gives 127.5, so 127,
    // and 0 of -100 to 100 gives 127 too.
    lab.EncodeComponents({50.0f, 0.0f, 100.0f}, bytes);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[1], 127);
    EXPECT_EQ(bytes[2], 255);
    const std::vector<float> back = lab.DecodeComponents(bytes);
    // Byte 127 decodes to 127 / 255 x 100 = 49.8; the tolerance is about one byte step, 100 / 255
    // = 0.39.
    EXPECT_NEAR(back[0], 50.0f, 0.4f);
    EXPECT_NEAR(back[2], 100.0f, 0.01f);
    EXPECT_EQ(lab.GetDefaultColor(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_THROW(lab.EncodeComponents({1.0f}, bytes), std::out_of_range);
}

TEST(ImageColorSpace, CStyleDecodeReportsTheSpace) {
    const std::vector<uint8_t> pixels(4 * 4 * 3, 90);
    MallocBuffer jpeg;
    ASSERT_TRUE(EncodeJPEGPixels(pixels, 4, 4, 3, 2, jpeg));
    uint8_t* out = nullptr;
    int32_t size = 0;
    std::shared_ptr<ColorSpace> space;
    ASSERT_TRUE(DecodeImage(jpeg.Data(), static_cast<int32_t>(jpeg.Size()), &out, &size, &space));
    EXPECT_EQ(size, 48);
    EXPECT_EQ(space, ColorSpaceDeviceRgb::GetShared());
    // The caller owns the decoded bytes and releases them with free, not delete.
    std::free(out);
    // A failed decode resets the pointer and size, so the address just freed does not linger in
    // out.
    EXPECT_FALSE(DecodeImage(jpeg.Data(), 3, &out, &size, &space));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace Core
