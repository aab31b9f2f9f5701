/*
 * Tests the shared device spaces against a running engine: their fixed properties, saving, byte
 * encoding, conversion through the default profiles, caching of transforms and behaviour without
 * profiles. The spaces outlive each test, so the fixture starts the engine before a test, and
 * shuts it down and unloads the spaces afterwards. RGB is checked for exact values, because it
 * only packs bytes, while grey and CMYK mid-tones and inks are checked within bounds that leave
 * room for the profiles.
 */
#include "engine/render/colour/color_space_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {
namespace {

using Testing::ScratchHome;

// The engine runs in a scratch home for each test, so that the default profiles are there.
class DeviceColorSpace : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without the
    // engine.
    void SetUp() override { ASSERT_TRUE(PDFCore::Initialize(nullptr, "1", u"Vorla PDF")); }
    void TearDown() override {
        PDFCore::Shutdown();
        // The last test points the colour directory at a folder of its own; clearing it here keeps
        // that from reaching the next test.
        PDFCore::SetColorDirectory({});
        // The shared spaces keep their cached transforms after the engine has stopped. Without
        // this, the test that expects no transform at its start would depend on which tests ran
        // before it.
        for (ColorSpace* space : Spaces())
            space->DoUnload();
    }
    static std::vector<ColorSpace*> Spaces() {
        return {ColorSpaceDeviceGray::GetShared().get(), ColorSpaceDeviceRgb::GetShared().get(),
                ColorSpaceDeviceCmyk::GetShared().get()};
    }

    // As a member it is made before SetUp and destroyed after TearDown, so the scratch home is
    // there for the engine's whole run.
    ScratchHome home_;
};

// The channel helpers return int, so sums and differences of channels cannot wrap as unsigned
// values would.
int Red(uint32_t c) {
    return (c >> 16) & 0xFF;
}
int Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
int Blue(uint32_t c) {
    return c & 0xFF;
}

TEST_F(DeviceColorSpace, KindsCountsDefaultsRangesAndProfiles) {
    struct Case {
        ColorSpace* space;
        int32_t kind;
        int32_t components;
        std::vector<float> defaultColor;
        std::shared_ptr<IccProfile> profile;
        const char* name;
    };
    // The kinds are written as plain numbers, so a change in the value of a kind constant fails
    // here.
    const Case cases[] = {
        {ColorSpaceDeviceGray::GetShared().get(),
         0,
         1,
         {0},
         PDFCore::GetDefaultGrayProfile(),
         "DeviceGray"},
        {ColorSpaceDeviceRgb::GetShared().get(),
         1,
         3,
         {0, 0, 0},
         PDFCore::GetDefaultRgbProfile(),
         "DeviceRGB"},
        {ColorSpaceDeviceCmyk::GetShared().get(),
         2,
         4,
         {0, 0, 0, 1},
         PDFCore::GetDefaultCmykProfile(),
         "DeviceCMYK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.space->GetKind(), Resource::kColorSpace);
        EXPECT_EQ(c.space->GetSpaceKind(), c.kind);
        EXPECT_EQ(c.space->GetComponentCount(), c.components);
        EXPECT_EQ(c.space->GetDefaultColor(), c.defaultColor);
        // Some of these indexes lie past the component count, 1 and 3 for grey and 9 for all three
        // spaces; the range is 0 to 1 there too.
        for (int32_t i : {0, 1, 3, 9}) {
            EXPECT_EQ(c.space->GetMinimum(i), 0.0f);
            EXPECT_EQ(c.space->GetMaximum(i), 1.0f);
        }
        // Must stop the test: two null profiles would pass the comparison below and then be
        // dereferenced.
        ASSERT_NE(c.profile, nullptr);
        EXPECT_EQ(c.space->GetProfile(), c.profile);
        EXPECT_TRUE(c.space->GetProfile()->HasHandle());
        EXPECT_EQ(c.space->GetProfile()->GetComponentCount(), c.components);

        // Saved as its name; a reference it was given stands for it instead.
        auto saved = c.space->Save(nullptr);
        ASSERT_TRUE(saved && PDFObjectName::ClassOf(*saved));
        EXPECT_EQ(static_cast<PDFObjectName&>(*saved).GetValue(), c.name);
        EXPECT_FALSE(c.space->HasReference());
    }
    // Compares the pointers, so it proves that both calls give the same object.
    EXPECT_EQ(ColorSpaceDeviceGray::GetShared(), ColorSpaceDeviceGray::GetShared());
}

TEST_F(DeviceColorSpace, SavingAnswersAndKeepsAGivenReference) {
    // A space of its own, because a reference set on the shared one could still be there for later
    // tests.
    ColorSpaceDeviceCmyk space;
    const PDFObjectReference reference(12, 3);
    space.SetReference(&reference);
    // The first result is destroyed at the end of its round, so the second round shows that the
    // space still holds its reference after giving one out.
    for (int round = 0; round < 2; ++round) {
        auto saved = space.Save(nullptr);
        ASSERT_TRUE(saved && PDFObjectReference::ClassOf(*saved));
        EXPECT_TRUE(saved->IsEqual(&reference));
        ASSERT_TRUE(space.HasReference());
        EXPECT_TRUE(space.GetReference()->IsEqual(&reference));
    }
    const PDFObjectName notAReference("X");
    space.SetReference(&notAReference);
    EXPECT_FALSE(space.HasReference());
}

TEST_F(DeviceColorSpace, RgbPacksItsBytesWithoutTheColourEngine) {
    auto& rgb = *ColorSpaceDeviceRgb::GetShared();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> components;
        uint32_t packed;
    };
    // The scaled value is cut, not rounded: 0.5 * 255 = 127.5 gives 7F and 0.25 * 255 = 63.75
    // gives 3F. For 1.5 the product 382.5 becomes 382, or 0x17E, whose low byte is 7E; for -0.5 it
    // becomes -127, whose low byte is 81.
    const Case cases[] = {
        {{0.5f, 0.25f, 1.0f}, 0xFF7F3FFF},
        {{0, 0, 0}, 0xFF000000},
        {{1, 1, 1}, 0xFFFFFFFF},
        // Out of range values wrap in the low byte instead of clamping.
        {{1.5f, 0, 0}, 0xFF7E0000},
        {{-0.5f, 0, 0}, 0xFF810000},
        {{2.0f, 0, 0}, 0xFFFE0000},
        {{nan, 0, 1e30f}, 0xFF000000},
        // Extra components are not read.
        {{0, 1, 0, 0.5f}, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgb.ToRGB(c.components, 0), c.packed) << c.components[0];
    }
    // No transform after all these conversions shows that RGB does not use the base class's route,
    // which would have cached one.
    EXPECT_EQ(rgb.GetToRGBTransform(), nullptr);

    // The top byte 0x12 has no part in the result.
    EXPECT_EQ(rgb.FromRGB(0x12345678, 0),
              (std::vector<float>{0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f}));
    const uint8_t row[] = {1, 2, 3, 4, 5, 6};
    uint8_t out[6] = {};
    rgb.ToRGBPixels(row, 2, 0, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>(row, row + 6));
    uint8_t back[6] = {};
    // Another intent than in the call above, with the same bytes expected, since RGB ignores it.
    rgb.FromRGBPixels(out, 2, 3, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 6), std::vector<uint8_t>(row, row + 6));
}

TEST_F(DeviceColorSpace, ShortComponentVectorsAreOutOfRange) {
    for (ColorSpace* space : Spaces()) {
        SCOPED_TRACE(space->GetSpaceKind());
        // One component too few: none for grey, two for RGB and three for CMYK.
        std::vector<float> shortColor(static_cast<size_t>(space->GetComponentCount() - 1), 0.5f);
        try {
            space->ToRGB(shortColor, 0);
            // Reached only if ToRGB did not throw.
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
}

TEST_F(DeviceColorSpace, EncodingAndDecodingRoundTripEveryByte) {
    auto& cmyk = *ColorSpaceDeviceCmyk::GetShared();
    for (int b = 0; b < 256; ++b) {
        // The second component runs through the bytes backwards while the last two hold both ends.
        // Encoding cuts the fraction off, so a decoded value even slightly below its byte could
        // come back one lower; this checks every byte for that.
        const uint8_t bytes[4] = {static_cast<uint8_t>(b), static_cast<uint8_t>(255 - b), 0, 255};
        uint8_t again[4] = {};
        cmyk.EncodeComponents(cmyk.DecodeComponents(bytes), again);
        ASSERT_EQ(std::vector<uint8_t>(again, again + 4), std::vector<uint8_t>(bytes, bytes + 4))
            << b;
    }
}

TEST_F(DeviceColorSpace, GrayConvertsThroughItsGammaProfile) {
    auto& gray = *ColorSpaceDeviceGray::GetShared();
    EXPECT_EQ(gray.ToRGB({0.0f}, 1), 0xFF000000u);
    EXPECT_EQ(gray.ToRGB({1.0f}, 1), 0xFFFFFFFFu);
    // Gamma 2.2 grey 0.5 is Y = 0.2176, which sRGB writes as about 0.504.
    const uint32_t mid = gray.ToRGB({0.5f}, 1);
    EXPECT_NEAR(Red(mid), 128, 3);
    // A grey has to stay neutral, whatever its exact level.
    EXPECT_EQ(Red(mid), Green(mid));
    EXPECT_EQ(Green(mid), Blue(mid));
    // And back: a neutral RGB colour gives its grey again.
    const std::vector<float> back = gray.FromRGB(mid, 1);
    ASSERT_EQ(back.size(), 1u);
    // Allows two byte steps, because the colour has been through 8-bit RGB on the way.
    EXPECT_NEAR(back[0], 0.5f, 2.0f / 255);
}

TEST_F(DeviceColorSpace, CmykConvertsThroughThePressProfile) {
    auto& cmyk = *ColorSpaceDeviceCmyk::GetShared();
    const uint32_t paper = cmyk.ToRGB({0, 0, 0, 0}, 1);
    const uint32_t black = cmyk.ToRGB({0, 0, 0, 1}, 1);
    const uint32_t cyan = cmyk.ToRGB({1, 0, 0, 0}, 1);
    const uint32_t yellow = cmyk.ToRGB({0, 0, 1, 0}, 1);
    // The sums are out of 765, so paper must average above 235 per channel and black below 70.
    EXPECT_GT(Red(paper) + Green(paper) + Blue(paper), 3 * 235);
    EXPECT_LT(Red(black) + Green(black) + Blue(black), 3 * 70);
    EXPECT_LT(Red(cyan), 80);
    EXPECT_GT(Blue(cyan), 180);
    EXPECT_GT(Red(yellow), 200);
    EXPECT_LT(Blue(yellow), 80);

    // A row converts like its colours one by one.
    const uint8_t row[] = {0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0};
    uint8_t rgb[12] = {};
    cmyk.ToRGBPixels(row, 4, 1, rgb);
    // In the order of the row's four pixels: no ink, full black, full cyan, full yellow. The row
    // uses intent 1 like the single colours, as another intent may give other bytes.
    const uint32_t expected[] = {paper, black, cyan, yellow};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0xFF000000u | uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 |
                      rgb[3 * i + 2],
                  expected[i])
            << i;
    }

    // White paper needs no ink.
    const std::vector<float> ink = cmyk.FromRGB(0xFFFFFFFF, 1);
    ASSERT_EQ(ink.size(), 4u);
    for (float value : ink)
        EXPECT_LT(value, 0.05f);
    uint8_t encoded[8] = {};
    const uint8_t whiteAndBlack[] = {255, 255, 255, 0, 0, 0};
    cmyk.FromRGBPixels(whiteAndBlack, 2, 1, encoded);
    EXPECT_LT(encoded[0] + encoded[1] + encoded[2] + encoded[3], 12);
    // Out of 1020 for four inks; how black is split among them is left to the profile.
    EXPECT_GT(encoded[4] + encoded[5] + encoded[6] + encoded[7], 400);
}

TEST_F(DeviceColorSpace, TransformsAreBuiltOncePerIntentAndAfterUnloading) {
    auto& cmyk = *ColorSpaceDeviceCmyk::GetShared();
    EXPECT_EQ(cmyk.GetToRGBTransform(), nullptr);
    cmyk.ToRGB({0, 0, 0, 1}, 0);
    // Holding the pointer keeps this transform alive, so a new one cannot get the same address and
    // the later comparisons mean what they say.
    const auto first = cmyk.GetToRGBTransform();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasHandle());
    EXPECT_EQ(cmyk.GetToRGBIntent(), 0);
    // Another colour and a pixel row with the same intent must both reuse the transform.
    cmyk.ToRGB({0, 0, 1, 0}, 0);
    uint8_t rgb[3];
    const uint8_t pixel[4] = {0, 0, 0, 0};
    cmyk.ToRGBPixels(pixel, 1, 0, rgb);
    EXPECT_EQ(cmyk.GetToRGBTransform(), first);

    // Only one transform is cached per direction, so a new intent replaces it.
    cmyk.ToRGB({0, 0, 0, 1}, 1);
    const auto second = cmyk.GetToRGBTransform();
    EXPECT_NE(second, first);
    EXPECT_EQ(cmyk.GetToRGBIntent(), 1);
    cmyk.ToRGB({0, 0, 0, 1}, 1);
    EXPECT_EQ(cmyk.GetToRGBTransform(), second);
    // The reverse transform is cached on its own.
    EXPECT_EQ(cmyk.GetFromRGBTransform(), nullptr);
    cmyk.FromRGB(0xFF000000, 1);
    const auto reverse = cmyk.GetFromRGBTransform();
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(cmyk.GetToRGBTransform(), second);

    // Unloading drops both directions, and the next conversion builds its transform again.
    cmyk.DoUnload();
    EXPECT_EQ(cmyk.GetToRGBTransform(), nullptr);
    EXPECT_EQ(cmyk.GetFromRGBTransform(), nullptr);
    cmyk.ToRGB({0, 0, 0, 1}, 1);
    EXPECT_NE(cmyk.GetToRGBTransform(), nullptr);
    EXPECT_NE(cmyk.GetToRGBTransform(), second);
}

TEST_F(DeviceColorSpace, WithoutProfilesColoursComeOutWhite) {
    // SetUp has already started the engine with its profiles, so it is stopped, given a folder
    // that is not there and started again.
    PDFCore::Shutdown();
    PDFCore::SetColorDirectory(home_.Scratch() / "no Color folder");
    ASSERT_TRUE(PDFCore::Initialize(nullptr, "1", u"Vorla PDF"));
    auto& cmyk = *ColorSpaceDeviceCmyk::GetShared();
    EXPECT_EQ(cmyk.ToRGB({0, 0, 0, 1}, 0), 0xFFFFFFFFu);
    const uint8_t row[8] = {0, 0, 0, 255, 255, 0, 0, 0};
    uint8_t rgb[6] = {};
    cmyk.ToRGBPixels(row, 2, 0, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), std::vector<uint8_t>(6, 0xFF));
    // The same fill of ones that means white in RGB means full ink in all four CMYK components.
    EXPECT_EQ(cmyk.FromRGB(0xFF000000, 0), (std::vector<float>{1, 1, 1, 1}));
    // Grey has its built profile but no RGB profile to go to.
    EXPECT_EQ(ColorSpaceDeviceGray::GetShared()->ToRGB({0}, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace Core
