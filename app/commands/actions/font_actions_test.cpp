// The font commands' shared attribute builder, over families whose faces the test names.
#include "app/commands/actions/font_actions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"

namespace {

// Faces by family: regular, bold, italic, bold italic.
std::map<std::string, FontAttributesAction::Faces>& Families() {
    static std::map<std::string, FontAttributesAction::Faces> families;
    return families;
}

FontAttributesAction::Faces FacesOf(const std::string& family) {
    const auto found = Families().find(family);
    return found != Families().end() ? found->second : FontAttributesAction::Faces{};
}

class FontAttributesBuild : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        Families() = {
            {"Two Faces", {true, {true, true, false, false}}},
            {"Only Bold Italic", {true, {false, false, false, true}}},
            {"All Four", {true, {true, true, true, true}}},
        };
        FontAttributesAction::SetFacesSource(FacesOf);
    }
    void TearDown() override {
        FontAttributesAction::SetFacesSource(nullptr);
        ActionRegistry::ResetForTesting(nullptr);
    }
    Action& Of(uint32_t id) { return *ActionRegistry::Instance().GetAction(id); }
    void ChooseFamily(const std::string& name) {
        Core::FontFamilyHandle family;
        family.name = name;
        ActionRegistry::Instance().UpdateActionWithParams(2331,
                                                          Params<Core::FontFamilyHandle>(family));
    }
    void SetChecked(bool bold, bool italic) {
        Of(2339).SetChecked(bold);
        Of(2340).SetChecked(italic);
    }
};

TEST_F(FontAttributesBuild, BoldAndItalicFollowTheFacesOfTheFamily) {
    struct Case {
        const char* family;
        bool bold;  // Checked before the build.
        bool italic;
        bool boldToggled;
        bool italicToggled;
        int32_t style;  // What the build gives.
        bool boldEnabled;
        bool italicEnabled;
    };
    const Case cases[] = {
        // Regular and bold only: bold switched on over an italic selection drops italic.
        {"Two Faces", true, true, true, false, 1, true, false},
        // Italic alone is missing: bold is inverted first, then italic, which ends at bold.
        {"Two Faces", false, true, false, false, 1, true, false},
        {"Two Faces", true, false, false, false, 1, true, false},
        // Bold italic only: from regular, bold goes first, then italic.
        {"Only Bold Italic", false, false, false, false, 3, false, false},
        // Bold just switched off cannot be put back: italic is tried, and nothing fits.
        {"Only Bold Italic", false, false, true, false, 2, false, false},
        // All four faces: what is checked stays.
        {"All Four", true, false, true, false, 1, true, true},
        {"All Four", false, true, false, true, 2, true, true},
        {"All Four", true, true, false, false, 3, true, true},
        {"All Four", false, false, false, false, 0, true, true},
    };
    for (const Case& c : cases) {
        ChooseFamily(c.family);
        SetChecked(c.bold, c.italic);
        const Core::FontAttributes built =
            FontAttributesAction::BuildAttributes(c.boldToggled, c.italicToggled);
        const std::string label = std::string(c.family) + " " + std::to_string(c.bold) +
                                  std::to_string(c.italic) + std::to_string(c.boldToggled);
        EXPECT_EQ(built.style, c.style) << label;
        EXPECT_EQ(built.family.name, c.family) << label;
        EXPECT_EQ(Of(2339).IsChecked(), c.style == 1 || c.style == 3) << label;
        EXPECT_EQ(Of(2340).IsChecked(), c.style == 2 || c.style == 3) << label;
        EXPECT_EQ(Of(2339).IsEnabled(), c.boldEnabled) << label;
        EXPECT_EQ(Of(2340).IsEnabled(), c.italicEnabled) << label;
    }
}

TEST_F(FontAttributesBuild, AnUnknownOrEmptyFamilyKeepsFamilyAndStyle) {
    for (const char* name : {"", "Nobody's Font"}) {
        ChooseFamily(name);
        SetChecked(true, true);
        const Core::FontAttributes built = FontAttributesAction::BuildAttributes(false, false);
        EXPECT_TRUE(built.family.name.empty()) << name;
        EXPECT_EQ(built.style, Core::kStyleMixed) << name;
        EXPECT_TRUE(Of(2339).IsChecked()) << name;
        EXPECT_TRUE(Of(2340).IsChecked()) << name;
    }
}

TEST_F(FontAttributesBuild, ColourAndSizeComeFromTheGridAndTheSizeBox) {
    // A fresh start: black (set) and 14 points.
    Core::FontAttributes built = FontAttributesAction::BuildAttributes(false, false);
    EXPECT_FLOAT_EQ(built.size, 14.0f);
    EXPECT_EQ(built.color.a, 0xFF);
    EXPECT_EQ(built.GetRgb(), 0u);

    // The grid's red, a colour reference with the top byte set; the box's 10.5.
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActionWithParams(2335, Params<ColorRef>(ColorRef{0xFF0000FFu}));
    registry.UpdateActionWithParams(2332, Params<wxString>(wxS("10.5")));
    built = FontAttributesAction::BuildAttributes(false, false);
    EXPECT_FLOAT_EQ(built.size, 10.5f);
    EXPECT_EQ(built.GetRgb(), 0xFF0000u);  // Red, nothing in the top byte.
    // The colour of the other registrations does not count.
    registry.UpdateActionWithParams(2333, Params<ColorRef>(ColorRef{0xFF00FF00u}));
    EXPECT_EQ(FontAttributesAction::BuildAttributes(false, false).GetRgb(), 0xFF0000u);

    // The colour is given to controls with 0xFF on top and kept without it.
    Params<ColorRef> shown;
    Of(2335).GetValue(shown);
    EXPECT_EQ(shown.value.value, 0xFF0000FFu);
    EXPECT_EQ(static_cast<TextColorAction&>(Of(2335)).GetColor(), 0x0000FFu);
    // Text that is not a number leaves the size.
    registry.UpdateActionWithParams(2332, Params<wxString>(wxS("abc")));
    EXPECT_FLOAT_EQ(FontAttributesAction::BuildAttributes(false, false).size, 10.5f);
}

TEST(FontSizeText, FourSignificantDigits) {
    const std::pair<float, const char*> cases[] = {
        {14.0f, "14"}, {10.5f, "10.5"}, {100.125f, "100.1"}, {0.5f, "0.5"}, {1638.0f, "1638"}};
    for (const auto& [size, text] : cases)
        EXPECT_EQ(TextSizeAction::FormatSize(size), wxString::FromUTF8(text)) << size;
}

TEST(FontActionsRegistry, EachColourRegistrationHasItsOwnAction) {
    ActionRegistry::ResetForTesting(nullptr);
    ActionRegistry& registry = ActionRegistry::Instance();
    auto a = registry.GetAction(2333);
    auto b = registry.GetAction(2334);
    auto c = registry.GetAction(2335);
    ASSERT_NE(dynamic_cast<TextColorAction*>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<TextColorAction*>(c.get()), nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // The message bar's command starts hidden.
    EXPECT_FALSE(registry.GetAction(2681)->IsVisible());
    ActionRegistry::ResetForTesting(nullptr);
}

}  // namespace
