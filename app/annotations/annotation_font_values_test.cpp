/*
 * Checks the font rows against a repository whose installed fonts are a made-up list. The fixture
 * holds one family with four styles, one with two, and a current font at a style its family lacks.
 * The list tests compare the returned rows; the apply tests pass a recorder as setFont and compare
 * the calls it collected.
 */
#include "app/annotations/annotation_font_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/font_resource.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"

namespace {

// The owner's current font: only its family and style matter here.
class CurrentFont final : public Core::FontResource {
public:
    CurrentFont(std::string name, int32_t kind, int32_t style)
        : name_(std::move(name)), kind_(kind), style_(style) {}

    // Apart from GetName and GetStyle the overrides are stubs that make the class concrete; the
    // functions under test read just those two from the font.
    std::vector<Core::GlyphRecord> SplitIntoGlyphs(std::string_view, const Core::GlyphSpacing&,
                                                   Math::Matrix&) override {
        return {};
    }
    std::string JoinCodes(const std::vector<Core::GlyphRecord>&) const override { return {}; }
    float GetWidth(std::string_view) const override { return 0.5f; }
    int32_t GetGlyphIndex(std::string_view) override { return 0; }
    float GetAscent() const override { return 0.8f; }
    float GetDescent() const override { return -0.2f; }
    bool IsSerif() const override { return false; }
    void DrawPhrase(Graphics::Surface&, const Core::GlyphRun&) override {}
    Core::FontFamilyHandle GetName() override { return {name_, kind_}; }
    int32_t GetStyle() override { return style_; }
    bool GetSerifFlag() const override { return false; }
    void LoadFont(Core::PDFObjectDictionary&, Core::ResourceContext*) override {}
    bool AcceptsSubtype(std::string_view) const override { return true; }
    std::string CodeForUnicode(char16_t) const override { return {}; }
    char16_t UnicodeForCode(std::string_view) const override { return 0; }
    void DoUnload() override {}

private:
    std::string name_;
    int32_t kind_;
    int32_t style_;
};

// The path differs for each family and style: Face("Pair", 1) gives "/fonts/Pair1.ttf".
Core::SystemFontEntry Face(std::string family, int32_t style) {
    Core::SystemFontEntry entry;
    entry.familyName = std::move(family);
    entry.kind = Core::kFamilyKindTrueType;
    entry.style = style;
    entry.path = "/fonts/" + entry.familyName + std::to_string(style) + ".ttf";
    return entry;
}

struct Call {
    std::string family;
    int32_t kind;
    int32_t style;
    // Lets EXPECT_EQ compare whole lists of calls, so their count and order are checked along with
    // the fields.
    bool operator==(const Call&) const = default;
};

class AnnotationFontValuesTest : public ::testing::Test {
protected:
    // objects_ must be declared before repository_, since members are initialised in declaration
    // order and the repository takes its file.
    AnnotationFontValuesTest() : objects_({}), repository_(objects_.File()) {
        // The repository gets only the address; installed_ is declared before it and so is
        // destroyed after it.
        repository_.SetInstalledFonts(&installed_);
    }

    AnnotationFontValues::SetFont Recorder() {
        // Captures the fixture, so the callback must not outlive the test.
        return [this](const Core::FontFamilyHandle& family, int32_t style) {
            calls_.push_back({family.name, family.kind, style});
        };
    }

    // "Pair" has only a bold and an italic face; "Full" has all four.
    Core::SystemFontList installed_{
        std::vector<Core::SystemFontEntry>{Face("Pair", 1), Face("Pair", 2), Face("Full", 0),
                                           Face("Full", 1), Face("Full", 2), Face("Full", 3)}};
    Core::Testing::ObjectFile objects_;
    Core::Repository repository_;
    // Pair lacks style 0, so the current style can be told from the listed ones.
    CurrentFont current_{"Pair", Core::kFamilyKindTrueType, 0};
    std::vector<Call> calls_;
};

TEST_F(AnnotationFontValuesTest, ListsTheRepositoryFamiliesWithTagsAndTheCurrentFamily) {
    const FontList list = AnnotationFontValues::ListFonts(repository_, current_);
    // Full comes before Pair though Pair stands first in the installed list, and the faces of a
    // family make one entry.
    EXPECT_EQ(list.families,
              (std::vector<std::pair<std::u16string, int32_t>>{{u"Full", 1}, {u"Pair", 1}}));
    EXPECT_EQ(list.selected, u"Pair");
    EXPECT_EQ(list.selectedTag, 1);
}

TEST_F(AnnotationFontValuesTest, ListsOnlyTheStylesTheFamilyHasAndKeepsTheCurrentStyle) {
    const EnumList styles = AnnotationFontValues::ListStyles(repository_, current_);
    EXPECT_EQ(styles.choices, (std::map<int32_t, std::u16string>{{1, u"Bold"}, {2, u"Italic"}}));
    EXPECT_EQ(styles.value, 0);

    // A family the repository does not know empties the choices, but its style 2 is still
    // reported.
    CurrentFont unknown("Nowhere", Core::kFamilyKindTrueType, 2);
    const EnumList none = AnnotationFontValues::ListStyles(repository_, unknown);
    EXPECT_TRUE(none.choices.empty());
    EXPECT_EQ(none.value, 2);
}

TEST_F(AnnotationFontValuesTest, AChosenFamilyTakesTheStyleOrItsFirstStyle) {
    FontList pair;
    pair.selected = u"Pair";
    pair.selectedTag = 1;
    // Pair lacks style 0, so its first style 1 is sent. Full and Pair both have style 2, so the
    // next two calls pass it unchanged.
    EXPECT_TRUE(AnnotationFontValues::ApplyFontChoice(repository_, pair, 0, false, Recorder()));
    FontList full = pair;
    full.selected = u"Full";
    EXPECT_TRUE(AnnotationFontValues::ApplyFontChoice(repository_, full, 2, false, Recorder()));
    EXPECT_TRUE(AnnotationFontValues::ApplyFontChoice(repository_, pair, 2, false, Recorder()));
    EXPECT_EQ(calls_, (std::vector<Call>{{"Pair", 1, 1}, {"Full", 1, 2}, {"Pair", 1, 2}}));
}

TEST_F(AnnotationFontValuesTest, AFamilyTheRepositoryLacksChangesNothingUnlessTheOwnerAsks) {
    FontList missing;
    missing.selected = u"Missing";
    missing.selectedTag = 1;
    EXPECT_FALSE(AnnotationFontValues::ApplyFontChoice(repository_, missing, 0, false, Recorder()));
    EXPECT_TRUE(calls_.empty());
    // With the flag set, the name and style 3 are passed on as chosen, though the lookup finds
    // nothing.
    EXPECT_TRUE(AnnotationFontValues::ApplyFontChoice(repository_, missing, 3, true, Recorder()));
    EXPECT_EQ(calls_, (std::vector<Call>{{"Missing", 1, 3}}));
}

TEST_F(AnnotationFontValuesTest, AStyleChoiceKeepsTheCurrentFamily) {
    EnumList choice;
    choice.value = 2;
    // The value 2 is sent as it is; the family comes from current_, whose own style 0 plays no
    // part.
    AnnotationFontValues::ApplyStyleChoice(current_, choice, Recorder());
    EXPECT_EQ(calls_, (std::vector<Call>{{"Pair", 1, 2}}));
}

}  // namespace
