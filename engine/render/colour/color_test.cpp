// Colours: construction with clamping, conversion, PDF arrays, equality and the colour
// operators of content streams.
#include "engine/render/colour/color.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/pattern.h"
#include "engine/render/colour/resource_name_table.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"

namespace Core {
namespace {

using Testing::ObjectText;
using Testing::TestResourceContext;

// Deals out names as the page resources do: the kind's prefix and a number.
class Names final : public ResourceNameTable {
public:
    // The lookup goes by object address, so the same resource gets the same name each time: a
    // Separation space written twice in one test is Cs0 both times.
    std::string AddResource(const std::shared_ptr<Resource>& resource) override {
        auto found = names_.find(resource.get());
        if (found != names_.end())
            return found->second;
        const bool pattern = resource->GetKind() == Resource::kPattern;
        // Only the chosen branch of the conditional runs, so one counter moves and each prefix is
        // numbered from 0 on its own. After Cs0 and Cs1 the first pattern is still P0.
        std::string name =
            (pattern ? "P" : "Cs") + std::to_string(pattern ? patterns_++ : spaces_++);
        names_[resource.get()] = name;
        return name;
    }

private:
    // The keys are plain addresses that own nothing. A resource must stay alive while names are
    // dealt out, or a new object at a reused address would be given the old name.
    std::map<const Resource*, std::string> names_;
    int spaces_ = 0;
    int patterns_ = 0;
};

// Carries only the two answers that colours ask of a pattern here, its type and its paint type.
// Loading does nothing and saving yields null, so it suits tests that never write the pattern
// itself out.
class TestPattern final : public Pattern {
public:
    TestPattern(int32_t type, int32_t paint) : type_(type), paint_(paint) {}
    void DoLoad(PDFObject*, ResourceContext*) override {}
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override { return nullptr; }
    void DoUnload() override {}
    int32_t GetPatternType() const override { return type_; }
    int32_t GetPaintType() const override { return paint_; }

private:
    int32_t type_;
    int32_t paint_;
};

class Colors : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on an engine
    // that did not start.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    std::shared_ptr<ColorSpace> Space(std::string_view text) {
        // The parsed object is kept in the fixture because only its raw pointer is handed on.
        // Growth of the vector moves the owning pointers, not the objects, so earlier pointers
        // stay valid.
        objects_.push_back(ObjectText::Parse(text));
        return context_.GetColorSpace(objects_.back().get());
    }
    // The buffer is new for each call but the name table is the fixture's, so numbering carries on
    // from one call to the next within a test.
    std::string Operators(const Color& color, bool fill) {
        CMemory_Output_Buffer out;
        color.WriteOperators(out, fill, names_);
        return out.GetString();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    Testing::StartedEngine engine_;
    TestResourceContext context_;
    Names names_;
    std::vector<std::unique_ptr<PDFObject>> objects_;
};

TEST_F(Colors, ComponentsAreHeldInsideTheirRanges) {
    EXPECT_EQ(Color::MakeRgb(1.5f, -0.2f, 0.5f)->GetComponents(), (std::vector<float>{1, 0, 0.5f}));
    auto indexed = Space("[/Indexed /DeviceGray 3 <00408000>]");
    // The highest index is 3, so 7 is held to 3 rather than to the usual maximum of 1.
    EXPECT_EQ(Color(indexed, std::vector<float>{7}).GetComponents(), std::vector<float>{3});
    // Missing values are the minimum, extra ones are dropped.
    auto lab = Space("[/Lab << /WhitePoint [1 1 1] /Range [-20 20 5 50] >>]");
    // The first component runs from 0 to 100, so 120 becomes 100. The other two are not given and
    // take the lower ends of /Range, -20 and 5, not zero.
    EXPECT_EQ(Color(lab, std::vector<float>{120}).GetComponents(),
              (std::vector<float>{100, -20, 5}));
    EXPECT_EQ(Color::MakeGray(0.5f)->GetComponentCount(), 1);
    // With no values at all the space's initial colour is used. For CMYK that is black, which
    // differs from the minimum in the fourth component.
    EXPECT_EQ(Color(ColorSpaceDeviceCmyk::GetShared()).GetComponents(),
              (std::vector<float>{0, 0, 0, 1}));

    auto rgb = Color::MakeRgb(0.1f, 0.2f, 0.3f);
    // An index outside the components is answered with 0 and the range 0 to 1, and a write there
    // changes nothing, as the three values below show.
    EXPECT_EQ(rgb->GetComponent(5), 0.0f);
    EXPECT_EQ(rgb->GetMaximum(5), 1.0f);
    EXPECT_EQ(rgb->GetMinimum(-1), 0.0f);
    rgb->SetComponent(5, 0.7f);
    rgb->SetComponent(1, 2.0f);
    EXPECT_EQ(rgb->GetComponents(), (std::vector<float>{0.1f, 1.0f, 0.3f}));
    // Comparisons with NaN are false, so a clamp built on them can let it through. It has to end
    // as the minimum.
    rgb->SetComponent(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rgb->GetComponent(0), 0.0f);
}

TEST_F(Colors, ConvertToPackedRgbThroughTheirSpace) {
    // Scaling to bytes truncates: 0.5 * 255 is 127.5 and gives 7F, 0.25 * 255 is 63.75 and gives
    // 3F. Rounding would give 80 and 40.
    EXPECT_EQ(Color::MakeRgb(0.5f, 0.25f, 1)->ToRGB(0), 0xFF7F3FFFu);
    EXPECT_EQ(PackRGB(0x12, 0x34, 0x56), 0xFF123456u);
    EXPECT_EQ(GetRed(0xFF123456u), 0x12);
    EXPECT_EQ(GetGreen(0xFF123456u), 0x34);
    EXPECT_EQ(GetBlue(0xFF123456u), 0x56);
    // Unpacking and packing must agree. 0x33 is 51, and a value that came back slightly below 51
    // would be cut to 0x32.
    Color fromPacked(ColorSpaceDeviceRgb::GetShared(), 0xFF3366FFu);
    EXPECT_EQ(fromPacked.ToRGB(1), 0xFF3366FFu);
    // The top byte is zero here and has no effect on the components.
    fromPacked.SetRGB(0x00FF0000u, 0);
    EXPECT_EQ(fromPacked.GetComponents(), (std::vector<float>{1, 0, 0}));
    // Spaces that cannot be reached from RGB keep their minimum.
    Color indexed(Space("[/Indexed /DeviceRGB 1 <FF00000000FF>]"), 0xFF0000FFu);
    EXPECT_EQ(indexed.GetComponents(), std::vector<float>{0});
}

TEST_F(Colors, FromPdfArrays) {
    // Object 4 backs the "[4 0 R]" case, where three tokens make a single array element and so a
    // gray colour.
    context_.file.Put(4, "0.25");
    struct Case {
        const char* text;
        int32_t kind;  // -1: no colour
        std::vector<float> components;
    };
    // The number of elements picks the space: one is gray, three RGB, four CMYK, and other counts
    // give no colour. A non-number among them also gives none, while an out-of-range 2 is clamped
    // to 1.
    const Case cases[] = {
        {"[0 0.5]", -1, {}},
        {"[1 0 0]", ColorSpace::kDeviceRgb, {1, 0, 0}},
        {"[0 0 0 1]", ColorSpace::kDeviceCmyk, {0, 0, 0, 1}},
        {"[4 0 R]", ColorSpace::kDeviceGray, {0.25f}},
        {"[2]", ColorSpace::kDeviceGray, {1}},
        {"[]", -1, {}},
        {"[0 /Red 0]", -1, {}},
        {"[1 2 3 4 5]", -1, {}},
        {"/DeviceRGB", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto object = ObjectText::Parse(c.text);
        std::shared_ptr<Color> color = Color::FromPDFArray(object.get(), context_.file);
        if (c.kind < 0) {
            EXPECT_EQ(color, nullptr);
            continue;
        }
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->GetSpace()->GetSpaceKind(), c.kind);
        EXPECT_EQ(color->GetComponents(), c.components);
        auto array = color->ToPDFArray();
        // Must be fatal, since the loop below indexes the array by the expected size.
        ASSERT_EQ(array->GetCount(), c.components.size());
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_EQ(array->Get(i)->GetNumber(context_.file)->GetReal(), c.components[i]);
    }
    EXPECT_EQ(Color::FromPDFArray(nullptr, context_.file), nullptr);
}

TEST_F(Colors, EqualityComparesSpaceObjectsAndComponents) {
    auto first = Space("[/CalRGB << /WhitePoint [1 1 1] >>]");
    auto second = Space("[/CalRGB << /WhitePoint [1 1 1] >>]");
    // Both spaces are parsed from the same text but are separate objects, and that alone makes the
    // colours unequal.
    EXPECT_FALSE(Color(first, {0.5f, 0.5f, 0.5f}) == Color(second, {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(*Color::MakeRgb(0.5f, 0, 1) == *Color::MakeRgb(0.5f, 0, 1));
    // Components are compared without a tolerance, so 0.999 is not 1.
    EXPECT_TRUE(*Color::MakeRgb(0.5f, 0, 1) != *Color::MakeRgb(0.5f, 0, 0.999f));

    auto colored = std::make_shared<TestPattern>(Pattern::kTiling, Pattern::kColored);
    auto other = std::make_shared<TestPattern>(Pattern::kShading, Pattern::kColored);
    auto uncolored = std::make_shared<TestPattern>(Pattern::kTiling, Pattern::kUncolored);
    auto space = ColorSpacePattern::GetShared();
    EXPECT_TRUE(Color(space, colored, {}) == Color(space, colored, {}));
    EXPECT_FALSE(Color(space, colored, {}) == Color(space, other, {}));
    auto based = Space("[/Pattern /DeviceRGB]");
    // An uncoloured pattern takes its colour from components in the base space, so this one has
    // three and they count in equality along with the pattern.
    Color red(based, uncolored, {1, 0, 0});
    EXPECT_TRUE(red.IsUncoloredPattern());
    EXPECT_EQ(red.GetComponentCount(), 3);
    EXPECT_EQ(red.GetComponentSpace(), ColorSpaceDeviceRgb::GetShared());
    EXPECT_TRUE(red == Color(based, uncolored, {1, 0, 0}));
    EXPECT_FALSE(red == Color(based, uncolored, {0, 1, 0}));
    EXPECT_EQ(red.GetBaseColor()->ToRGB(0), 0xFFFF0000u);
    EXPECT_EQ(red.ToRGB(0), 0u);  // A pattern paints; its space gives no colour.
    // Without a base an uncoloured pattern colour has no components.
    Color bare(space, uncolored, {1, 0, 0});
    // The three values given are dropped, which is why the colour equals one built with none.
    EXPECT_EQ(bare.GetComponentCount(), 0);
    EXPECT_TRUE(bare == Color(space, uncolored, {}));
}

TEST_F(Colors, WriteTheirColourOperators) {
    auto separation = Space("[/Separation /Spot /DeviceCMYK]");
    auto cal = Space("[/CalRGB << /WhitePoint [1 1 1] >>]");
    auto indexed = Space("[/Indexed /DeviceRGB 1 <FF00000000FF>]");
    auto based = Space("[/Pattern /DeviceGray]");
    auto p0 = std::make_shared<TestPattern>(Pattern::kShading, Pattern::kColored);
    auto p1 = std::make_shared<TestPattern>(Pattern::kTiling, Pattern::kUncolored);
    struct Case {
        Color color;
        bool fill;
        const char* text;
    };
    // The order matters, because names are numbered at first use: moving a row can change the
    // expected Cs and P numbers. Device spaces and the plain Pattern space use up no number.
    // Lower-case operators fill and upper-case ones stroke, and components come before the pattern
    // name.
    const Case cases[] = {
        {Color(separation, {0.5f}), true, "/Cs0 cs\n0.5 scn\n"},
        {Color(separation, {1.0f}), false, "/Cs0 CS\n1.0 SCN\n"},
        {*Color::MakeCmyk(0, 0, 0, 1), false, "0.0 0.0 0.0 1.0 K\n"},
        {*Color::MakeRgb(1, 0.5f, 0), true, "1.0 0.5 0.0 rg\n"},
        {*Color::MakeGray(0.25f), false, "0.25 G\n"},
        {Color(cal, {0.1f, 0.2f, 0.3f}), true, "/Cs1 cs\n0.1 0.2 0.3 sc\n"},
        {Color(indexed, {1}), false, "/Cs2 CS\n1.0 SC\n"},
        {Color(ColorSpacePattern::GetShared(), p0, {}), true, "/Pattern cs/P0 scn\n"},
        {Color(ColorSpacePattern::GetShared(), p0, {}), false, "/Pattern CS/P0 SCN\n"},
        {Color(based, p1, {0.5f}), true, "/Cs3 cs\n0.5 /P1 scn\n"},
        // An uncoloured pattern without a base names the Pattern space itself.
        {Color(ColorSpacePattern::GetShared(), p1, {0.5f}), true, "/Pattern cs/P1 scn\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Operators(c.color, c.fill), c.text) << c.text;
}

}  // namespace
}  // namespace Core
