// The CIE-based, ICC-based and special colour spaces: loading from their PDF forms, ranges,
// conversions and saving.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_device_n.h"
#include "engine/render/colour/color_space_icc_based.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/color_space_separation.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"

namespace Core {
namespace {

using Testing::ObjectText;
using Testing::TestResourceContext;

// A packed colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, below a top
// byte that is 0xFF for opaque colours: 0xFFFF7F7F splits into 255, 127 and 127.
int Red(uint32_t c) {
    return (c >> 16) & 0xFF;
}
int Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
int Blue(uint32_t c) {
    return c & 0xFF;
}

// Binary mode keeps the profile's bytes as they are. A file that cannot be opened gives an empty
// string, which shows up later as a profile without a handle.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests that call PutProfile read real profiles from this system directory, so they depend on
// those files being installed.
const std::filesystem::path kFreeProfiles = "/usr/share/color/icc";

// Gives each test a started engine, a resource context with an in-memory file, and helpers that
// load spaces from PDF text. engine_ is declared first and so destroyed last, after the context
// and the parsed objects.
class ColorSpaces : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without an engine.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }
    // The device spaces are shared by the process and outlive the fixture. Unloading them here,
    // while engine_ still exists, keeps their cached transforms from passing into the next test.
    void TearDown() override {
        for (ColorSpace* space :
             {static_cast<ColorSpace*>(ColorSpaceDeviceGray::GetShared().get()),
              static_cast<ColorSpace*>(ColorSpaceDeviceRgb::GetShared().get()),
              static_cast<ColorSpace*>(ColorSpaceDeviceCmyk::GetShared().get())})
            space->DoUnload();
    }

    // A space of the array in PDF syntax, loaded through the context.
    std::shared_ptr<ColorSpace> Space(std::string_view text) {
        // The fixture owns the parsed object because the context is given a bare pointer; the
        // object stays until the test's own spaces are gone.
        objects_.push_back(ObjectText::Parse(text));
        return context_.GetColorSpace(objects_.back().get());
    }
    template <class T>
    std::shared_ptr<T> SpaceAs(std::string_view text) {
        // Null when the context made a space of another class, which is why callers check the
        // result before using it.
        return std::dynamic_pointer_cast<T>(Space(text));
    }
    // An ICC profile stream as object `number`, with the dictionary entries given.
    void PutProfile(uint32_t number, const std::filesystem::path& profile,
                    std::string_view entries) {
        auto stream = std::make_unique<PDFObjectStream>(ReadFile(profile));
        // The entries must be the text of a dictionary, as the cast below does not check. They are
        // set on the stream one by one, since its data comes from the profile file.
        auto dictionary = ObjectText::Parse(entries);
        for (const auto& [key, value] : static_cast<PDFObjectDictionary&>(*dictionary).GetEntries())
            stream->SetObject(key, *value);
        context_.file.Put(number, std::move(stream));
    }

    Testing::StartedEngine engine_;
    TestResourceContext context_;
    std::vector<std::unique_ptr<PDFObject>> objects_;
};

// The array saved as a new indirect object, read back.
const PDFObjectArray& SavedArray(TestResourceContext& context, const PDFObject& saved) {
    EXPECT_TRUE(PDFObjectReference::ClassOf(saved));
    const auto& reference = static_cast<const PDFObjectReference&>(saved);
    // The reference carries only a number; the array itself was put into the context's file by the
    // save.
    PDFObject* object = context.file.Get(reference.GetObjectNumber());
    EXPECT_NE(object, nullptr);
    return *object->Require<PDFObjectArray>(context.file);
}

// The array saved in place, as a direct object.
const PDFObjectArray& DirectArray(const PDFObject& saved) {
    // Stands in when the saved object is no array, so that the caller gets a valid reference and
    // fails on its element count.
    static const PDFObjectArray kNone;
    EXPECT_TRUE(PDFObjectArray::ClassOf(saved));
    return PDFObjectArray::ClassOf(saved) ? static_cast<const PDFObjectArray&>(saved) : kNone;
}

// For the CIE spaces, whose array has the parameter dictionary as its second element.
const PDFObjectDictionary& SavedDictionary(TestResourceContext& context, const PDFObject& saved) {
    return *SavedArray(context, saved).Get(1)->Require<PDFObjectDictionary>(context.file);
}

TEST_F(ColorSpaces, CieSpacesReadTheirParametersAndKeepDefaultsForWhatIsMissing) {
    // The gamma is a single number for grey, where CalRGB takes one for each component.
    auto gray = SpaceAs<ColorSpaceCieGray>(
        "[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 /BlackPoint [0 0] >>]");
    ASSERT_NE(gray, nullptr);
    EXPECT_TRUE(gray->IsLoaded());
    EXPECT_EQ(gray->GetGamma(), 2.2f);
    EXPECT_EQ(gray->GetWhitePoint().Z, 1.089f);
    EXPECT_EQ(gray->GetBlackPoint().X, 0.0f);  // Two numbers are no point: the default stays.
    ASSERT_TRUE(gray->GetProfile() && gray->GetProfile()->HasHandle());

    // With neither matrix nor white point given, the identity matrix and a white X of 1 are
    // expected.
    auto rgb = SpaceAs<ColorSpaceCieRgb>("[/CalRGB << /Gamma [1.8 1.8 1.8] >>]");
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->GetGamma()[2], 1.8f);
    EXPECT_EQ(rgb->GetMatrix(), (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(rgb->GetWhitePoint().X, 1.0f);

    auto lab = SpaceAs<ColorSpaceCieLab>(
        "[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-50 60 0 "
        "100] >>]");
    ASSERT_NE(lab, nullptr);
    struct Bound {
        int32_t component;
        float minimum, maximum;
    };
    // The four numbers of the range are the bounds of component 1, then of component 2. Component
    // 0 stays at 0 to 100, and the indexes 3 and -1 outside the space answer with that same pair.
    for (const Bound& b : {Bound{0, 0, 100}, Bound{1, -50, 60}, Bound{2, 0, 100}, Bound{3, 0, 100},
                           Bound{-1, 0, 100}}) {
        EXPECT_EQ(lab->GetMinimum(b.component), b.minimum) << b.component;
        EXPECT_EQ(lab->GetMaximum(b.component), b.maximum) << b.component;
    }
    // 0 held inside each range.
    EXPECT_EQ(lab->GetDefaultColor(), (std::vector<float>{0, 0, 0}));
    // Here 0 lies outside both ranges: it rises to 10 in 10 to 20 and falls to -20 in -30 to -20.
    auto shifted = SpaceAs<ColorSpaceCieLab>(
        "[/Lab << /WhitePoint [1 1 1] /Range [10 20 -30 "
        "-20] >>]");
    EXPECT_EQ(shifted->GetDefaultColor(), (std::vector<float>{0, 10, -20}));
}

TEST_F(ColorSpaces, MalformedCieFormsFailInOrder) {
    // The array ends before its parameters, so reading the second element fails.
    EXPECT_THROW(Space("[/CalGray]"), std::out_of_range);
    // A name stands where the dictionary belongs, which is an error of type and not of range.
    EXPECT_THROW(Space("[/CalRGB /Oops]"), std::runtime_error);
    // Loaded directly and not through the context, so that the space itself can be asked
    // afterwards whether the failed load left it marked as loaded.
    ColorSpaceCieLab lab;
    PDFObjectName notAnArray("Lab");
    EXPECT_THROW(lab.Load(&notAnArray, &context_), std::runtime_error);
    EXPECT_FALSE(lab.IsLoaded());
    // A white point without chromaticity gives no usable profile: colours come out white.
    auto black = Space("[/CalGray << /WhitePoint [0 0 0] >>]");
    EXPECT_EQ(black->ToRGB({0.0f}, 1), 0xFFFFFFFFu);
}

TEST_F(ColorSpaces, CieSpacesSaveAsNewIndirectArrays) {
    struct Case {
        const char* text;
        std::vector<const char*> keys;
        const char* family;
    };
    // The keys stand in the order in which the saved dictionary is walked, here alphabetical. The
    // CalGray and CalRGB cases give only a white point, so their other keys show that defaults are
    // written out.
    const Case cases[] = {
        {"[/CalGray << /WhitePoint [1 1 1] >>]", {"BlackPoint", "Gamma", "WhitePoint"}, "CalGray"},
        {"[/CalRGB << /WhitePoint [1 1 1] >>]",
         {"BlackPoint", "Gamma", "Matrix", "WhitePoint"},
         "CalRGB"},
        // Lab: "Range" only when not the default, "BlackPoint" only when not zero.
        {"[/Lab << /WhitePoint [1 1 1] /Range [-100 100 -100 100] >>]", {"WhitePoint"}, "Lab"},
        {"[/Lab << /WhitePoint [1 1 1] /Range [-128 127 -128 127] >>]",
         {"Range", "WhitePoint"},
         "Lab"},
        {"[/Lab << /WhitePoint [1 1 1] /BlackPoint [0 0.5 0] >>]",
         {"BlackPoint", "WhitePoint"},
         "Lab"},
    };
    // The trace adds the case's text to a failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto space = Space(c.text);
        auto saved = space->Save(&context_);
        ASSERT_NE(saved, nullptr);
        const PDFObjectArray& array = SavedArray(context_, *saved);
        EXPECT_EQ(array.Get(0)->GetName(context_.file)->GetValue(), c.family);
        const PDFObjectDictionary& dictionary = SavedDictionary(context_, *saved);
        std::vector<const char*> keys;
        for (const auto& [key, value] : dictionary.GetEntries()) {
            keys.push_back(key.c_str());
            // Numbers are written as reals.
            if (const PDFObjectArray* numbers = value->AsArray(context_.file)) {
                // The sources write whole numbers such as 1, so this also shows that integers come
                // back as reals.
                for (size_t i = 0; i < numbers->GetCount(); ++i)
                    EXPECT_TRUE(PDFObjectReal::ClassOf(*numbers->Get(i)));
            } else {
                EXPECT_TRUE(PDFObjectReal::ClassOf(*value));
            }
        }
        // Fatal on a difference, because the loop below indexes both lists by the same count.
        ASSERT_EQ(keys.size(), c.keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_STREQ(keys[i], c.keys[i]);
        // Saved once: the reference stands for it afterwards.
        const size_t added = context_.added.size();
        // Neither a second object nor another reference may come from saving again.
        auto again = space->Save(&context_);
        EXPECT_TRUE(again->IsEqual(saved.get()));
        EXPECT_EQ(context_.added.size(), added);
    }
    // The last case again: the middle number of the black point must arrive as Y.
    auto blackPoint = SpaceAs<ColorSpaceCieLab>(cases[4].text);
    EXPECT_EQ(blackPoint->GetBlackPoint().Y, 0.5f);
}

TEST_F(ColorSpaces, LabConvertsItsRangesToTheColourEngine) {
    // With the default ranges a = b = 0 lies halfway: neutral colours stay neutral.
    auto lab = Space("[/Lab << /WhitePoint [0.9642 1 0.8249] >>]");
    const uint32_t white = lab->ToRGB({100, 0, 0}, 1);
    // The colour engine's 8-bit tables are exact to a step.
    EXPECT_GE(Red(white), 253);
    EXPECT_NEAR(Red(white), Green(white), 1);
    EXPECT_NEAR(Green(white), Blue(white), 1);
    const uint32_t mid = lab->ToRGB({50, 0, 0}, 1);
    EXPECT_NEAR(Red(mid), 119, 2);  // L* 50 is sRGB 119.
    EXPECT_NEAR(Red(mid), Green(mid), 1);
    EXPECT_NEAR(Green(mid), Blue(mid), 1);
    // The same colour in a space of other ranges converts the same.
    auto wide = Space("[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-128 127 -128 127] >>]");
    // An a of 60 lies at 0.8 of the range -100 to 100 but at about 0.74 of -128 to 127. The
    // results agree only if each space scales by its own range.
    const uint32_t red = lab->ToRGB({50, 60, 40}, 1);
    const uint32_t redWide = wide->ToRGB({50, 60, 40}, 1);
    // The shifts pick red, green and blue in turn.
    for (int shift : {16, 8, 0})
        EXPECT_NEAR((red >> shift) & 0xFF, (redWide >> shift) & 0xFF, 2) << shift;
    // Bounds wide enough for rounding that still tell a clear red from a grey of the same
    // lightness.
    EXPECT_GT(Red(red), 180);
    EXPECT_LT(Green(red), 90);
    // Back from RGB: the components of the neutral grey again.
    const std::vector<float> back = lab->FromRGB(mid, 1);
    // Fatal, since the checks below read three elements.
    ASSERT_EQ(back.size(), 3u);
    // The grey was already rounded to 8 bits. One step of a or b over -100 to 100 is about 0.78,
    // so the tolerance of 1.5 allows nearly two steps, while L has finer steps and a tighter
    // bound.
    EXPECT_NEAR(back[0], 50, 1);
    EXPECT_NEAR(back[1], 0, 1.5);
    EXPECT_NEAR(back[2], 0, 1.5);
    // Pixels go the same way as single colours.
    uint8_t encoded[3];
    // The pixel form takes encoded bytes. Exact equality with the single colour means that both
    // must round in the same way.
    lab->EncodeComponents({50, 60, 40}, encoded);
    uint8_t pixel[3];
    lab->ToRGBPixels(encoded, 1, 1, pixel);
    EXPECT_EQ(PackRGB(pixel[0], pixel[1], pixel[2]), red);
}

TEST_F(ColorSpaces, CalRgbWithSrgbParametersConvertsLikeSrgb) {
    // The matrix lists X, Y and Z of red, then of green, then of blue. Their sums, such as 0.4124
    // + 0.3576 + 0.1805 = 0.9505 for X, equal the white point, so 1 1 1 is white.
    auto cal = Space(
        "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] /Matrix [0.4124 0.2126 "
        "0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]");
    // The primaries would show swapped matrix rows and columns, and the half grey brings in the
    // gamma: it is expected near 127.5 in each channel.
    for (const std::vector<float>& c : std::vector<std::vector<float>>{
             {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}}) {
        const uint32_t rgb = cal->ToRGB(c, 1);
        // Gamma 2.2 is close to the sRGB curve: each channel lands near its own value.
        EXPECT_NEAR(Red(rgb), c[0] * 255, 16) << c[0] << c[1] << c[2];
        EXPECT_NEAR(Green(rgb), c[1] * 255, 16);
        EXPECT_NEAR(Blue(rgb), c[2] * 255, 16);
    }
}

TEST_F(ColorSpaces, IccBasedReadsItsStreamAndClampsIntoItsRanges) {
    // Three different ranges, so that a mix-up of components or of bounds cannot pass unseen.
    PutProfile(7, kFreeProfiles / "compatibleWithAdobeRGB1998.icc",
               "<< /N 3 /Range [0 1 0.2 0.6 -1 1] >>");
    auto icc = SpaceAs<ColorSpaceIccBased>("[/ICCBased 7 0 R]");
    ASSERT_NE(icc, nullptr);
    EXPECT_EQ(icc->GetComponentCount(), 3);
    ASSERT_TRUE(icc->GetProfile()->HasHandle());
    // The stream names no alternate, so three components lead to the shared DeviceRGB object
    // itself.
    EXPECT_EQ(icc->GetAlternate(), ColorSpaceDeviceRgb::GetShared());
    EXPECT_EQ(icc->GetMinimum(1), 0.2f);
    EXPECT_EQ(icc->GetMaximum(2), 1.0f);
    EXPECT_EQ(icc->GetMinimum(3), 0.0f);  // Outside the components.
    EXPECT_EQ(icc->GetMaximum(3), 1.0f);
    // 0 lies below 0.2 to 0.6 and becomes 0.2; the other two ranges contain it.
    EXPECT_EQ(icc->GetDefaultColor(), (std::vector<float>{0, 0.2f, 0}));
    // The stream's data went again after the profile was opened.
    EXPECT_EQ(context_.file.Get(7)->Require<PDFObjectStream>(context_.file)->GetData(), nullptr);

    struct Case {
        std::vector<float> components;
        std::vector<uint8_t> bytes;
    };
    // In the last case each value is in the middle of its range: (0.4 - 0.2) / (0.6 - 0.2) is 0.5,
    // and 0.5 * 255 = 127.5 is cut to 127.
    const Case cases[] = {
        {{-1, 0.1f, -2}, {0, 0, 0}},      // at or below the minimum
        {{2, 0.6f, 1}, {255, 255, 255}},  // at or above the maximum
        {{0.5f, 0.4f, 0}, {127, 127, 127}},
    };
    for (const Case& c : cases) {
        uint8_t bytes[3] = {};
        icc->EncodeComponents(c.components, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), c.bytes) << c.components[0];
    }
    // The byte 255 decodes to each component's own maximum, so the second gives 0.6 and not 1.
    const std::vector<float> decoded = icc->DecodeComponents(cases[1].bytes.data());
    EXPECT_EQ(decoded, (std::vector<float>{1, 0.6f, 1}));
}

TEST_F(ColorSpaces, UnusableProfilesFallBackToTheAlternate) {
    struct Case {
        const char* entries;
        std::vector<float> colour;
        uint32_t packed;  // 0: compare with the device space of that count
        int32_t count;
    };
    // Bytes that are no profile; and a real RGB profile under a wrong N.
    context_.file.Put(3, "<< /N 3 >> stream(no profile here)");
    context_.file.Put(4, "<< /N 4 >> stream(nor here)");
    context_.file.Put(5, "<< /N 2 >> stream(none)");
    // The data opens as a profile here, so what rules it out is the component count and not a
    // failure to open.
    PutProfile(6, kFreeProfiles / "sRGB.icc", "<< /N 4 >>");
    PutProfile(8, kFreeProfiles / "sRGB.icc", "<< /N 3 /Alternate /DeviceGray >>");

    auto rgb = SpaceAs<ColorSpaceIccBased>("[/ICCBased 3 0 R]");
    // The profile object exists even though its data could not be opened; the missing handle tells
    // the two cases apart.
    EXPECT_FALSE(rgb->GetProfile()->HasHandle());
    EXPECT_EQ(rgb->GetAlternate(), ColorSpaceDeviceRgb::GetShared());
    const uint32_t red = rgb->ToRGB({1, 0, 0}, 1);
    EXPECT_GE(Red(red), 250);
    EXPECT_LE(Green(red), 5);
    // The very same transform object is expected, not just equal colours: the space takes over the
    // one its alternate built.
    EXPECT_EQ(rgb->GetToRGBTransform(), ColorSpaceDeviceRgb::GetShared()->GetToRGBTransform());

    // The same fallback for N 4, checked against the result of the shared DeviceCMYK space.
    auto cmyk = Space("[/ICCBased 4 0 R]");
    EXPECT_EQ(cmyk->ToRGB({0, 0, 0, 1}, 1),
              ColorSpaceDeviceCmyk::GetShared()->ToRGB({0, 0, 0, 1}, 1));
    // No alternate for two components: white.
    auto two = Space("[/ICCBased 5 0 R]");
    EXPECT_EQ(two->ToRGB({0.3f, 0.3f}, 1), 0xFFFFFFFFu);
    uint8_t pixels[6] = {};
    // Two pixels of two components are four input bytes and six output bytes. The output starts as
    // zeros, so the white must have been written.
    two->ToRGBPixels(std::vector<uint8_t>(4, 9).data(), 2, 1, pixels);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 6), std::vector<uint8_t>(6, 0xFF));
    // A profile of three components under N 4 does not read four bytes per pixel: CMYK does.
    auto mismatched = Space("[/ICCBased 6 0 R]");
    EXPECT_EQ(mismatched->ToRGB({0, 0, 0, 0}, 1),
              ColorSpaceDeviceCmyk::GetShared()->ToRGB({0, 0, 0, 0}, 1));
    // An alternate of another component count is not taken.
    auto alternate = SpaceAs<ColorSpaceIccBased>("[/ICCBased 8 0 R]");
    // DeviceGray has one component against N 3, so the choice by N stands.
    EXPECT_EQ(alternate->GetAlternate(), ColorSpaceDeviceRgb::GetShared());
}

TEST_F(ColorSpaces, IccBasedFailuresAreOrderly) {
    // A plain dictionary under the reference: the second element exists but is no stream.
    context_.file.Put(9, "<< /N 3 >>");
    EXPECT_THROW(Space("[/ICCBased 9 0 R]"), CObjects_Exception);
    // 99 is above kMaxComponents, and the single data byte is no profile that could give a count.
    context_.file.Put(10, "<< /N 99 >> stream(x)");
    EXPECT_THROW(Space("[/ICCBased 10 0 R]"), CObjects_Exception);
    EXPECT_THROW(Space("[/ICCBased]"), std::out_of_range);
    // Without N the profile tells the count.
    PutProfile(11, kFreeProfiles / "Gray.icc", "<< >>");
    EXPECT_EQ(Space("[/ICCBased 11 0 R]")->GetComponentCount(), 1);
}

TEST_F(ColorSpaces, IccBasedSavesItsStreamReferenceAndCanDropTheProfileMetadata) {
    PutProfile(12, kFreeProfiles / "sRGB.icc", "<< /N 3 /Metadata 40 0 R >>");
    auto icc = SpaceAs<ColorSpaceIccBased>("[/ICCBased 12 0 R]");
    // The context does not ask for metadata to be dropped yet, so this save must leave the stream
    // alone and report no change.
    auto saved = icc->Save(&context_);
    ASSERT_TRUE(saved && PDFObjectArray::ClassOf(*saved));
    const auto& array = static_cast<const PDFObjectArray&>(*saved);
    EXPECT_EQ(array.Get(0)->GetName(context_.file)->GetValue(), "ICCBased");
    EXPECT_TRUE(array.Get(1)->IsEqual(icc->GetStreamReference().get()));
    EXPECT_TRUE(context_.changed.empty());
    auto* stream = context_.file.Get(12)->Require<PDFObjectStream>(context_.file);
    EXPECT_NE(stream->GetObject("Metadata"), nullptr);

    context_.removeProfileMetadata = true;
    // Called for its effect on the stream; the saved object is not looked at. The changed set must
    // name object 12, the stream, for the file to write it again.
    icc->Save(&context_);
    EXPECT_EQ(stream->GetObject("Metadata"), nullptr);
    EXPECT_EQ(context_.changed, (std::set<uint32_t>{12}));

    // Unloading drops the profile; a space that came from a reference loads again from it.
    auto referenced = std::make_shared<ColorSpaceIccBased>();
    context_.file.Put(13, "[/ICCBased 12 0 R]");
    PDFObjectReference reference(13, 0);
    referenced->Load(&reference, &context_);
    // Kept to compare with the colour after the reload, which shows that the profile and transform
    // are built anew to the same effect.
    const uint32_t before = referenced->ToRGB({1, 0, 0}, 0);
    referenced->Unload();
    EXPECT_FALSE(referenced->IsLoaded());
    EXPECT_EQ(referenced->GetProfile(), nullptr);
    EXPECT_EQ(referenced->GetToRGBTransform(), nullptr);
    referenced->Load(&reference, &context_);
    EXPECT_EQ(referenced->ToRGB({1, 0, 0}, 0), before);
    // The space gives back the reference it was loaded from, object 13, and not a new array.
    auto savedReference = referenced->Save(&context_);
    EXPECT_TRUE(savedReference->IsEqual(&reference));
}

TEST_F(ColorSpaces, TheCachedTransformIsRebuiltOnlyWhenTheIntentChanges) {
    auto& cmyk = *ColorSpaceDeviceCmyk::GetShared();
    // Makes sure that a transform for intent 0 exists before it is remembered.
    cmyk.ToRGB({0, 0, 0, 0}, 0);
    const auto first = cmyk.GetToRGBTransform();
    // Another colour with the same intent must reuse the transform.
    cmyk.ToRGB({0.2f, 0, 0, 0}, 0);
    EXPECT_EQ(cmyk.GetToRGBTransform(), first);
    // Only the intent differs from the call before, so the new transform is due to that alone.
    cmyk.ToRGB({0.2f, 0, 0, 0}, 1);
    const auto second = cmyk.GetToRGBTransform();
    EXPECT_NE(second, first);
    EXPECT_EQ(cmyk.GetToRGBIntent(), 1);
    cmyk.ToRGB({0.2f, 0, 0, 0}, 1);
    EXPECT_EQ(cmyk.GetToRGBTransform(), second);
}

TEST_F(ColorSpaces, ThreadsShareASpaceAndItsTransformsWhileIntentsChange) {
    // A calibrated grey space builds its transforms quickly, so intents can change often.
    auto gray = Space("[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 1.8 >>]");
    // Rows of this length give the threads time to overlap inside a conversion.
    constexpr int32_t kPixels = 4096;
    std::vector<uint8_t> input(kPixels);
    // Spreads the bytes over the row, wrapping at 256: pixel 10 gets 310 + 2 = 312, stored as 56.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i * 31 + i / 5);
    std::vector<std::vector<uint8_t>> expected(4, std::vector<uint8_t>(kPixels * 3));
    // Worked out on one thread before the others start, so the expected rows do not depend on the
    // behaviour under test.
    for (int intent = 0; intent < 4; ++intent)
        gray->ToRGBPixels(input.data(), kPixels, intent, expected[intent].data());
    // Absolute colorimetric keeps the white point's tint: the intents really differ.
    ASSERT_NE(expected[1], expected[3]);
    // The threads only count their mismatches; the total is checked once, after the join.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is copied because the loop goes on changing it. The rest is captured
        // by reference, which holds because the threads are joined before the test returns.
        threads.emplace_back([&, t] {
            std::vector<uint8_t> output(kPixels * 3);
            for (int round = 0; round < 25; ++round) {
                // In the same round neighbouring threads ask for different intents: threads 0 to 3
                // start with 0 to 3. The cached transform is therefore replaced while others
                // convert.
                const int intent = (t + round) % 4;
                gray->ToRGBPixels(input.data(), kPixels, intent, output.data());
                if (output != expected[intent])
                    ++wrong;
                // The single colour of input pixel number round must match that pixel in the
                // expected row, whose three bytes begin at round * 3. This mixes the single-colour
                // path with the pixel path on the shared space.
                if (gray->ToRGB({input[round] / 255.0f}, intent) !=
                    PackRGB(expected[intent][round * 3], expected[intent][round * 3 + 1],
                            expected[intent][round * 3 + 2]))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(ColorSpaces, IndexedLooksItsColoursUpInTheTable) {
    // Two entries of three bytes: FF0000 is red at index 0 and 0000FF is blue at index 1, which is
    // also hival.
    auto indexed = SpaceAs<ColorSpaceIndexed>("[/Indexed /DeviceRGB 1 <FF00000000FF>]");
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed->GetComponentCount(), 1);
    EXPECT_EQ(indexed->GetMaximum(0), 1.0f);
    EXPECT_EQ(indexed->ToRGB({1}, 0), 0xFF0000FFu);
    EXPECT_EQ(indexed->ToRGB({0}, 0), 0xFFFF0000u);
    // Indexes outside 0 to hival are held inside.
    EXPECT_EQ(indexed->ToRGB({7}, 0), 0xFF0000FFu);
    EXPECT_EQ(indexed->ToRGB({-3}, 0), 0xFFFF0000u);
    // The 200 is above hival and must come out blue like index 1, as it does for a single colour.
    const uint8_t row[] = {0, 1, 200, 1};
    uint8_t rgb[12] = {};
    indexed->ToRGBPixels(row, 4, 0, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 12),
              (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    EXPECT_TRUE(indexed->FromRGB(0xFFFF0000, 0).empty());

    // A short table is filled up with zeros; a stream gives its data; an empty string fails.
    auto shortTable = Space("[/I /G 3 (\x80\x40)]");
    uint8_t gray[12] = {};
    const uint8_t indexes[] = {0, 1, 2, 3};
    shortTable->ToRGBPixels(indexes, 4, 0, gray);
    EXPECT_EQ(std::static_pointer_cast<ColorSpaceIndexed>(shortTable)->GetLookupTable(),
              (std::vector<uint8_t>{0x80, 0x40, 0, 0}));
    // Six bytes are exactly the two entries of three components that hival 1 asks for.
    context_.file.Put(20, "<< >> stream(\x01\x02\x03\x04\x05\x06)");
    auto streamed = SpaceAs<ColorSpaceIndexed>("[/Indexed /DeviceRGB 1 20 0 R]");
    EXPECT_EQ(streamed->GetLookupTable(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(Space("[/Indexed /DeviceRGB 1 ()]"), std::out_of_range);
    // A pattern space has no components that a table entry could hold.
    EXPECT_THROW(Space("[/Indexed /Pattern 1 <00>]"), CObjects_Exception);
    // The inner space is valid by itself; it is refused only as a base.
    EXPECT_THROW(Space("[/Indexed [/Indexed /DeviceGray 1 <0000>] 1 <0000>]"), CObjects_Exception);
    EXPECT_THROW(Space("[/Indexed /DeviceRGB -1 <00>]"), CObjects_Exception);
}

TEST_F(ColorSpaces, IndexedSavesItsBaseHivalAndExactlyItsTable) {
    // A grey base has one component, so hival 2 needs three bytes and the fourth, 0D, is dropped
    // on loading.
    auto indexed = Space("[/Indexed [/CalGray << /WhitePoint [1 1 1] >>] 2 <0A0B0C0D>]");
    auto saved = indexed->Save(&context_);
    const PDFObjectArray& array = SavedArray(context_, *saved);
    ASSERT_EQ(array.GetCount(), 4u);
    EXPECT_EQ(array.Get(0)->GetName(context_.file)->GetValue(), "Indexed");
    EXPECT_TRUE(PDFObjectReference::ClassOf(*array.Get(1)));  // The CalGray base, saved too.
    EXPECT_EQ(array.Get(2)->GetInt(context_.file)->GetInteger(), 2);
    ASSERT_TRUE(PDFObjectHexString::ClassOf(*array.Get(3)));
    // Only the three bytes in use are written, without the one that was dropped.
    EXPECT_EQ(array.Get(3)->GetString(context_.file)->GetValue(), std::string("\x0A\x0B\x0C", 3));
}

TEST_F(ColorSpaces, SeparationConvertsThroughItsTintTransform) {
    // Three elements: an alternate and no tint transform, so every tint is the alternate's
    // default colour (CMYK black).
    auto plain = SpaceAs<ColorSpaceSeparation>("[/Separation /Spot /DeviceCMYK]");
    const uint32_t black = ColorSpaceDeviceCmyk::GetShared()->ToRGB({0, 0, 0, 1}, 1);
    // The tints 0 and 0.7 give the same black, as no function exists to make use of the value.
    EXPECT_EQ(plain->ToRGB({0.0f}, 1), black);
    EXPECT_EQ(plain->ToRGB({0.7f}, 1), black);
    EXPECT_EQ(plain->GetDefaultColor(), std::vector<float>{1.0f});
    // Read from a direct array, it is written back as that array: the content naming it
    // keeps its colours.
    const std::unique_ptr<PDFObject> saved = plain->Save(&context_);
    ASSERT_NE(saved, nullptr);
    const PDFObjectArray& array = DirectArray(*saved);
    ASSERT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.Get(1)->GetName(context_.file)->GetValue(), "Spot");
    EXPECT_EQ(array.Get(2)->GetName(context_.file)->GetValue(), "DeviceCMYK");

    // With the exponent 1 the function runs straight from C0 to C1: tint 0.5 gives (1, 0.5, 0.5),
    // and 127.5 is cut to 7F in green and blue.
    auto red = SpaceAs<ColorSpaceSeparation>(
        "[/Separation /Red /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] "
        "/N 1 >>]");
    ASSERT_NE(red->GetTintFunction(), nullptr);
    EXPECT_EQ(red->ToRGB({0.0f}, 0), 0xFFFFFFFFu);
    EXPECT_EQ(red->ToRGB({1.0f}, 0), 0xFFFF0000u);
    EXPECT_EQ(red->ToRGB({0.5f}, 0), 0xFFFF7F7Fu);
    // 255 occurs twice, so the last pixel takes its colour from the entry already worked out for
    // the second.
    const uint8_t tints[] = {0, 255, 128, 255};
    uint8_t rgb[12] = {};
    red->ToRGBPixels(tints, 4, 0, rgb);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PackRGB(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]),
                  red->ToRGB(red->DecodeComponents(&tints[i]), 0))
            << i;
    EXPECT_TRUE(red->FromRGB(0xFF000000, 0).empty());

    // No alternate: transparent black. A tint transform that is no function: none.
    auto none = Space("[/Separation /Spot]");
    // Fully 0, unlike opaque black, whose top byte would be 0xFF.
    EXPECT_EQ(none->ToRGB({1.0f}, 0), 0u);
    auto identity = SpaceAs<ColorSpaceSeparation>("[/Separation /All /DeviceGray /Identity]");
    EXPECT_EQ(identity->GetTintFunction(), nullptr);
}

TEST_F(ColorSpaces, NChannelMapsProcessColorantsAndAddsSpots) {
    // Spot is a Separation whose tint t is CMYK (0, t, 0, 0).
    const char* spot =
        "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 "
        "0 0] /N 1 >>]";
    // Tint transform and alternate lead to DeviceRGB, while the attributes name DeviceCMYK as the
    // process space. The two routes give different colours, so the result shows which one was
    // taken.
    const std::string text =
        std::string(
            "[/DeviceN [/Cyan /Spot] /DeviceRGB << /FunctionType 2 /Domain "
            "[0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1 >> << /Subtype /NChannel /Colorants << "
            "/Spot ") +
        spot +
        " >> /Process << /ColorSpace /DeviceCMYK /Components [/Cyan /Magenta "
        "/Yellow /Black] >> >>]";
    auto n = SpaceAs<ColorSpaceDeviceN>(text);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetComponentCount(), 2);
    EXPECT_EQ(n->GetDefaultColor(), (std::vector<float>{1, 1}));
    // The process space is the target here, not the alternate.
    EXPECT_EQ(n->GetTargetSpace(), ColorSpaceDeviceCmyk::GetShared());
    // Cyan is the first process component. Spot is none of the four, hence -1.
    EXPECT_EQ(n->GetProcessIndex("Cyan"), 0);
    EXPECT_EQ(n->GetProcessIndex("Spot"), -1);
    // Cyan 0.5 goes straight to process position 0. Spot 0.25 passes through its own tint
    // transform to (0, 0.25, 0, 0) and is added, which puts 0.25 into magenta.
    EXPECT_EQ(n->MapComponents({0.5f, 0.25f}), (std::vector<float>{0.5f, 0.25f, 0, 0}));
    EXPECT_EQ(n->ToRGB({0.5f, 0.25f}, 1),
              ColorSpaceDeviceCmyk::GetShared()->ToRGB({0.5f, 0.25f, 0, 0}, 1));
    EXPECT_EQ(n->FromRGB(0xFF102030, 0), (std::vector<float>{0, 0, 0}));

    // Without the NChannel subtype the tint transform and alternate convert, Process or not.
    std::string plainText = text;
    // The text replaced is 18 characters long. Everything else stays, including the process
    // dictionary, so the subtype alone decides.
    plainText.replace(plainText.find("/Subtype /NChannel"), 18, "/Subtype /DeviceN");
    auto plain = SpaceAs<ColorSpaceDeviceN>(plainText);
    EXPECT_EQ(plain->GetTargetSpace(), ColorSpaceDeviceRgb::GetShared());
    // The function reads one input, so the first component 0.5 sets the grey and the 0.25 has no
    // part in it.
    EXPECT_EQ(plain->ToRGB({0.5f, 0.25f}, 1), 0xFF7F7F7Fu);  // C0 1 1 1 to C1 0 0 0 at x = 0.5.

    // Pixels convert as colours do.
    const uint8_t row[] = {128, 64, 128, 64, 0, 255};
    uint8_t rgb[9] = {};
    n->ToRGBPixels(row, 3, 1, rgb);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PackRGB(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]),
                  n->ToRGB(n->DecodeComponents(row + i * 2), 1))
            << i;
}

TEST_F(ColorSpaces, NChannelOverAnotherProcessSpaceMixesThroughCmyk) {
    // The spot has no entry for its own colour, since the attributes hold no colorants dictionary.
    auto n = SpaceAs<ColorSpaceDeviceN>(
        "[/DeviceN [/Red /Spot] /DeviceGray /Identity << /Subtype /NChannel /Process << "
        "/ColorSpace /DeviceRGB /Components [/Red /Green /Blue] >> >>]");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetTargetSpace(), ColorSpaceDeviceRgb::GetShared());
    // Full red and no green or blue: close to RGB red; the spot colorant is ignored.
    const uint32_t red = n->ToRGB({1, 1}, 1);
    EXPECT_GT(Red(red), 180);
    EXPECT_LT(Green(red), 90);
    // With red at 0, turning the spot from 0 to 1 must change nothing.
    EXPECT_EQ(n->ToRGB({0, 1}, 1), n->ToRGB({0, 0}, 1));
}

TEST_F(ColorSpaces, DeviceNFailuresAndUnloading) {
    // An empty list of names would make a space without components.
    EXPECT_THROW(Space("[/DeviceN [] /DeviceGray]"), CObjects_Exception);
    // The second entry of the name list is a number, which fails as a wrong type.
    EXPECT_THROW(Space("[/DeviceN [/A 1] /DeviceGray]"), std::runtime_error);
    // No alternate: transparent black.
    EXPECT_EQ(Space("[/DeviceN [/A /B]]")->ToRGB({1, 1}, 0), 0u);
    // Loaded from a reference, so that the space has something to save after its contents are
    // dropped.
    context_.file.Put(30, "[/DeviceN [/A] /DeviceGray /Identity]");
    ColorSpaceDeviceN space;
    PDFObjectReference reference(30, 0);
    space.Load(&reference, &context_);
    EXPECT_NE(space.GetAlternate(), nullptr);
    // The alternate goes with the unload, but the names stay, and with them the component list.
    space.Unload();
    EXPECT_EQ(space.GetAlternate(), nullptr);
    EXPECT_EQ(space.GetNames(), std::vector<std::string>{"A"});
    // Saving needs no loaded contents, only the reference that was kept.
    EXPECT_TRUE(space.Save(&context_)->IsEqual(&reference));
}

TEST_F(ColorSpaces, PatternSpacesHaveNoComponentsAndSaveWithTheirBase) {
    auto bare = Space("/Pattern");
    // The bare name gives the one shared object, not a copy.
    EXPECT_EQ(bare, ColorSpacePattern::GetShared());
    auto based = SpaceAs<ColorSpacePattern>("[/Pattern /DeviceRGB]");
    ASSERT_NE(based, nullptr);
    // The array form must get an object of its own: setting a base on the shared one would change
    // every plain Pattern space, which the null base checked below rules out.
    EXPECT_NE(based, ColorSpacePattern::GetShared());
    EXPECT_EQ(based->GetBase(), ColorSpaceDeviceRgb::GetShared());
    EXPECT_EQ(ColorSpacePattern::GetShared()->GetBase(), nullptr);
    EXPECT_EQ(based->GetComponentCount(), 0);
    // Without components no index is valid, and the bounds answer 0.
    EXPECT_EQ(based->GetMaximum(0), 0.0f);
    EXPECT_TRUE(based->GetDefaultColor().empty());
    EXPECT_EQ(based->ToRGB({}, 0), 0u);
    // An uncoloured pattern's components are in the base space: it is saved with it.
    auto saved = based->Save(&context_);
    ASSERT_NE(saved, nullptr);
    const PDFObjectArray& array = DirectArray(*saved);
    // The array is saved in place with two elements, the family name and the base.
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.Get(0)->GetName(context_.file)->GetValue(), "Pattern");
    EXPECT_EQ(array.Get(1)->GetName(context_.file)->GetValue(), "DeviceRGB");
    // The shared space has neither base nor reference, so its name is all there is to write.
    auto name = ColorSpacePattern::GetShared()->Save(&context_);
    ASSERT_TRUE(name && PDFObjectName::ClassOf(*name));
    EXPECT_EQ(static_cast<PDFObjectName&>(*name).GetValue(), "Pattern");
}

}  // namespace
}  // namespace Core
