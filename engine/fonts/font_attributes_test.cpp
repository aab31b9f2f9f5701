/*
 * Checks FontAttributes as a plain value: its initial state, the packed colour forms and the
 * merging of several sets into what they have in common. The merge cases start from one fully set
 * sample, change single attributes in copies of it, and compare each field of the result with an
 * expected set. A last test merges several sets in a row, as for a selection made of many runs.
 */
#include "engine/fonts/font_attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Core {
namespace {

FontAttributes Attributes(const char* family, int32_t kind, int32_t style, float size,
                          uint32_t rgb) {
    // The colour goes through SetRgb, which makes it opaque, so even rgb 0 counts as a set colour
    // (black) and not as mixed.
    FontAttributes attributes;
    attributes.family = {family, kind};
    attributes.style = style;
    attributes.size = size;
    attributes.SetRgb(rgb);
    return attributes;
}

TEST(FontAttributes, NewSetIsFullyMixed) {
    const FontAttributes attributes;
    EXPECT_TRUE(attributes.family.name.empty());
    EXPECT_EQ(attributes.style, -1);
    EXPECT_EQ(attributes.size, -1.0f);
    EXPECT_EQ(attributes.color.a, 0);
    EXPECT_EQ(attributes.GetRgb(), 0u) << "a fixed initial colour";
    EXPECT_TRUE(attributes.IsFullyMixed());
    // Style 0 and black are real values, not markers. One attribute that is set would already be
    // enough to make the answer false.
    EXPECT_FALSE(Attributes("Arial", 1, 0, 12.0f, 0).IsFullyMixed());
}

TEST(FontAttributes, FamilyHandlesCompareKindAndNameExactly) {
    EXPECT_EQ((FontFamilyHandle{"Arial", 1}), (FontFamilyHandle{"Arial", 1}));
    EXPECT_NE((FontFamilyHandle{"Arial", 1}), (FontFamilyHandle{"Arial", 0}));
    // Names are compared case by case, with no folding, so "arial" is another family.
    EXPECT_NE((FontFamilyHandle{"Arial", 1}), (FontFamilyHandle{"arial", 1}));
}

TEST(FontAttributes, ColourForms) {
    FontAttributes attributes;
    attributes.SetRgb(0xAAFF8000);  // the top byte is ignored
    EXPECT_EQ(attributes.color.r, 0xFF);
    EXPECT_EQ(attributes.color.g, 0x80);
    EXPECT_EQ(attributes.color.b, 0x00);
    EXPECT_EQ(attributes.color.a, 0xFF);
    EXPECT_EQ(attributes.GetRgb(), 0x00FF8000u);
    // The bytes are r = FF, g = 80, b = 00 and a = FF; with r lowest this reads FF 00 80 FF from
    // the top.
    EXPECT_EQ(attributes.GetColor(), 0xFF0080FFu) << "r lowest, a highest";

    attributes.SetColor(0xFF000000);
    EXPECT_EQ(attributes.GetRgb(), 0u);
    EXPECT_EQ(attributes.color.a, 0xFF) << "opaque black";
    // Unpacks to r = 78, g = 56, b = 34 and a = 12, which is why the rgb form below is 0x785634:
    // the order of the three is reversed and the alpha dropped.
    attributes.SetColor(0x12345678);
    EXPECT_EQ(attributes.GetColor(), 0x12345678u);
    EXPECT_EQ(attributes.GetRgb(), 0x00785634u);

    // Takes the alpha as given, unlike SetRgb, so the colour stays marked as mixed while its three
    // channels remain readable.
    attributes.SetRgba({1, 2, 3, 0});
    EXPECT_EQ(attributes.GetRgba().b, 3);
    EXPECT_EQ(attributes.GetRgb(), 0x00010203u) << "answers for a mixed colour too";
}

// The expected set is complete, so a case also proves that the attributes it does not mention were
// left alone.
struct MergeCase {
    const char* label;
    FontAttributes self;
    FontAttributes other;
    FontAttributes expected;
};

// GoogleTest finds this through argument-dependent lookup and prints the label for a parameter
// instead of its raw bytes, so it must stay in the namespace of MergeCase.
void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.label;
}

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, NarrowsToWhatBothHave) {
    const MergeCase& c = GetParam();
    // The parameter is const and shared, so the merge works on a copy.
    FontAttributes merged = c.self;
    merged.Merge(c.other);
    EXPECT_EQ(merged.family.name, c.expected.family.name);
    EXPECT_EQ(merged.family.kind, c.expected.family.kind);
    EXPECT_EQ(merged.style, c.expected.style);
    EXPECT_EQ(merged.size, c.expected.size);
    // The packed form compares all four channels at once, including the rgb that a mixed colour
    // keeps.
    EXPECT_EQ(merged.GetColor(), c.expected.GetColor());
}

// Takes the set by value, so the sample passed in is not changed. The lambdas given to it must
// capture nothing, or they would not convert to a plain function pointer.
FontAttributes With(FontAttributes attributes, void (*change)(FontAttributes&)) {
    change(attributes);
    return attributes;
}

const FontAttributes kArial12 = Attributes("Arial", 1, 1, 12.0f, 0x102030);

// Merge only replaces a size above 0, so a size of 0 stays 0 and does not become -1. A colour that
// turns mixed loses its alpha alone: the sample's packed value goes from 0xFF302010 to 0x00302010.
INSTANTIATE_TEST_SUITE_P(
    FontAttributes, Merge,
    ::testing::Values(
        MergeCase{"equal sets stay", kArial12, kArial12, kArial12},
        MergeCase{"kind differs: name emptied, kind kept", kArial12,
                  With(kArial12, [](FontAttributes& a) { a.family.kind = 0; }),
                  With(kArial12, [](FontAttributes& a) { a.family.name.clear(); })},
        MergeCase{"empty name stays empty",
                  With(kArial12, [](FontAttributes& a) { a.family.name.clear(); }), kArial12,
                  With(kArial12, [](FontAttributes& a) { a.family.name.clear(); })},
        MergeCase{"style against mixed style", kArial12,
                  With(kArial12, [](FontAttributes& a) { a.style = -1; }),
                  With(kArial12, [](FontAttributes& a) { a.style = -1; })},
        MergeCase{"mixed style stays mixed",
                  With(kArial12, [](FontAttributes& a) { a.style = -1; }),
                  With(kArial12, [](FontAttributes& a) { a.style = 2; }),
                  With(kArial12, [](FontAttributes& a) { a.style = -1; })},
        MergeCase{"size 12.5 differs", kArial12,
                  With(kArial12, [](FontAttributes& a) { a.size = 12.5f; }),
                  With(kArial12, [](FontAttributes& a) { a.size = -1.0f; })},
        MergeCase{"size NaN differs", kArial12,
                  With(kArial12,
                       [](FontAttributes& a) { a.size = std::numeric_limits<float>::quiet_NaN(); }),
                  With(kArial12, [](FontAttributes& a) { a.size = -1.0f; })},
        MergeCase{"size 0 is kept", With(kArial12, [](FontAttributes& a) { a.size = 0.0f; }),
                  With(kArial12, [](FontAttributes& a) { a.size = 30.0f; }),
                  With(kArial12, [](FontAttributes& a) { a.size = 0.0f; })},
        MergeCase{"colours differ in blue: mixed, own rgb kept", kArial12,
                  With(kArial12, [](FontAttributes& a) { a.color.b = 0x31; }),
                  With(kArial12, [](FontAttributes& a) { a.color.a = 0; })},
        MergeCase{"opaque against mixed colour", kArial12,
                  With(kArial12, [](FontAttributes& a) { a.color.a = 0; }),
                  With(kArial12, [](FontAttributes& a) { a.color.a = 0; })},
        MergeCase{"mixed colour stays mixed",
                  With(kArial12, [](FontAttributes& a) { a.color.a = 0; }),
                  Attributes("Arial", 1, 1, 12.0f, 0xFFFFFF),
                  With(kArial12, [](FontAttributes& a) { a.color.a = 0; })},
        MergeCase{"fully mixed set takes nothing", FontAttributes(), kArial12, FontAttributes()}));

TEST(FontAttributes, FoldingASelectionRunByRun) {
    FontAttributes selection = kArial12;
    selection.Merge(Attributes("Arial", 1, 1, 14.0f, 0x102030));
    // The size of 12 matches the sample's again, but the merge with 14 has already made it mixed,
    // and that is not undone. Style 0 against 1 now makes the style mixed too.
    selection.Merge(Attributes("Arial", 1, 0, 12.0f, 0x102030));
    EXPECT_EQ(selection.family.name, "Arial");
    EXPECT_EQ(selection.style, -1);
    EXPECT_EQ(selection.size, -1.0f);
    EXPECT_EQ(selection.color.a, 0xFF);
    // Another family and another colour remove the last two common attributes.
    selection.Merge(Attributes("Times", 0, 0, 12.0f, 0));
    EXPECT_TRUE(selection.IsFullyMixed());
}

}  // namespace
}  // namespace Core
