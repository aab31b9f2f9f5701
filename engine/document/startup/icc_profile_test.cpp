/*
 * Tests IccProfile by handing its handle to Little CMS and comparing the library's answers with
 * expected values. Built grey profiles are measured through a transform to XYZ, and an sRGB
 * profile goes out and back through a file and through memory. Sources that cannot be opened must
 * still give a non-null object, with no handle and zero components.
 */
#include "engine/document/startup/icc_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <vector>

#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::ScratchFolder;

// The CIE Y of grey input bytes through a profile.
std::vector<double> LuminanceOf(const IccProfile& gray, const std::vector<uint8_t>& input) {
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Relative colorimetric intent maps the profile's white to the white of the connection space,
    // so input 255 comes out as Y = 1 and the results compare directly with the tone curve.
    cmsHTRANSFORM transform = cmsCreateTransform(gray.GetHandle(), TYPE_GRAY_8, xyz, TYPE_XYZ_DBL,
                                                 INTENT_RELATIVE_COLORIMETRIC, 0);
    std::vector<cmsCIEXYZ> output(input.size());
    // A fatal ASSERT needs a function returning void, so this records the failure and the branch
    // below skips the null transform. The zero-filled output then still has one entry per input.
    EXPECT_NE(transform, nullptr);
    if (transform != nullptr) {
        cmsDoTransform(transform, input.data(), output.data(),
                       static_cast<cmsUInt32Number>(input.size()));
        cmsDeleteTransform(transform);
    }
    cmsCloseProfile(xyz);
    std::vector<double> y;
    for (const auto& value : output)
        y.push_back(value.Y);
    return y;
}

TEST(IccProfile, GrayProfileHasTheWhitePointAndGamma) {
    auto gray = IccProfile::CreateGray({0.9642f, 1.0f, 0.8249f}, {}, 2.2f);
    ASSERT_TRUE(gray->HasHandle());
    EXPECT_EQ(gray->GetComponentCount(), 1);
    EXPECT_EQ(cmsGetColorSpace(gray->GetHandle()), cmsSigGrayData);

    // The tag belongs to the open profile, so the pointer is not freed here.
    auto* white = static_cast<cmsCIEXYZ*>(cmsReadTag(gray->GetHandle(), cmsSigMediaWhitePointTag));
    ASSERT_NE(white, nullptr);
    EXPECT_NEAR(white->X, 0.9642, 1e-3);
    EXPECT_NEAR(white->Y, 1.0, 1e-3);
    EXPECT_NEAR(white->Z, 0.8249, 1e-3);

    // Both ends and two middle values fix the curve: 128 gives (128 / 255)^2.2, about 0.220, and
    // 64 gives about 0.048.
    const std::vector<uint8_t> input = {0, 64, 128, 255};
    const std::vector<double> y = LuminanceOf(*gray, input);
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_NEAR(y[i], std::pow(input[i] / 255.0, 2.2), 2e-3) << int(input[i]);
}

TEST(IccProfile, GammaOneIsLinear) {
    auto linear = MakeGrayProfile({0.9642f, 1.0f, 0.8249f}, {}, 1.0f);
    EXPECT_NEAR(LuminanceOf(*linear, {128})[0], 128 / 255.0, 2e-3);
}

TEST(IccProfile, UnreadableSourcesGiveAProfileWithoutHandle) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        std::shared_ptr<IccProfile> profile;
    };
    // These 58 characters are shorter than the 128-byte header of an ICC profile.
    const std::string junk = "this is not an ICC profile at all, only some bytes of text";
    const Case cases[] = {
        {"missing file", IccProfile::FromFile(dir / "missing.icc")},
        {"empty path", IccProfile::FromFile({})},
        {"junk file", IccProfile::FromFile(dir.Write("junk.icc", junk))},
        {"folder", IccProfile::FromFile(dir.Path())},
        {"junk bytes",
         IccProfile::FromMemory(reinterpret_cast<const uint8_t*>(junk.data()), junk.size())},
        {"no bytes", IccProfile::FromMemory(nullptr, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.profile, nullptr);
        EXPECT_FALSE(c.profile->HasHandle());
        EXPECT_EQ(c.profile->GetComponentCount(), 0);
    }
}

TEST(IccProfile, OpensProfileFilesAndBytes) {
    ScratchFolder dir;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const auto path = dir / "srgb.icc";
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, path.c_str()));
    cmsUInt32Number size = 0;
    // With a null buffer the call only reports the size needed; the second call fills the buffer.
    ASSERT_TRUE(cmsSaveProfileToMem(srgb, nullptr, &size));
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(cmsSaveProfileToMem(srgb, bytes.data(), &size));
    cmsCloseProfile(srgb);

    auto fromFile = IccProfile::FromFile(path);
    auto fromMemory = IccProfile::FromMemory(bytes.data(), bytes.size());
    bytes.assign(bytes.size(), 0);  // The profile keeps its own copy.
    for (const auto& profile : {fromFile, fromMemory}) {
        ASSERT_TRUE(profile->HasHandle());
        EXPECT_EQ(profile->GetComponentCount(), 3);
        EXPECT_EQ(cmsGetColorSpace(profile->GetHandle()), cmsSigRgbData);
    }
}

}  // namespace
}  // namespace Core
