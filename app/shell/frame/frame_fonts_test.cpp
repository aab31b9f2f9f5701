/*
 * Checks the font commands by swapping the registry's actions for recorders and reading back what
 * a push left in them. The fixture owns the record, each recorder writes to it under its command
 * id, and the checks of Bold and Italic are read from the actions themselves. A separate test pins
 * the size list.
 */
#include "app/shell/frame/frame_fonts.h"

#include <gtest/gtest.h>

#include <map>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"

namespace {

// What each font command was last refreshed with.
struct Seen {
    std::map<uint32_t, std::string> text;
    std::map<uint32_t, uint32_t> colour;
    std::map<uint32_t, int> refreshes;
};

// Stands in for a command. The parameter's dynamic type decides which map is written, so a test
// that expects text finds nothing if the code pushes a colour.
class RecordingAction : public Action {
public:
    RecordingAction(uint32_t id, Seen* seen) : id_(id), seen_(seen) {}
    void Execute(const ActionParams&) override {}
    void Update(const ActionParams& parameters) override {
        // Counted before the type is looked at, so a refresh without a value, as Bold and Italic
        // get, counts as well.
        ++seen_->refreshes[id_];
        if (auto* family = dynamic_cast<const Params<Core::FontFamilyHandle>*>(&parameters))
            seen_->text[id_] = family->value.name;
        if (auto* text = dynamic_cast<const Params<wxString>*>(&parameters))
            seen_->text[id_] = text->value.utf8_string();
        if (auto* colour = dynamic_cast<const Params<ColorRef>*>(&parameters))
            seen_->colour[id_] = colour->value.value;
    }

private:
    uint32_t id_;
    Seen* seen_;
};

class FontAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry asks for a factory per row. The id is copied out first, because the factory
        // runs later, when the row reference may no longer hold.
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            const uint32_t id = row.commandId;
            return [this, id] { return std::make_shared<RecordingAction>(id, &seen_); };
        });
    }
    // The recorders point into this fixture's record, so the registry must let go of them before
    // the fixture is destroyed.
    void TearDown() override { ActionRegistry::ResetForTesting(nullptr); }
    bool Checked(uint32_t id) { return ActionRegistry::Instance().GetAction(id)->IsChecked(); }
    Seen seen_;
};

TEST_F(FontAttributesTest, ColourSizeAndFaceReachTheirCommands) {
    Core::FontAttributes attributes;
    attributes.family.name = "DejaVu Sans";
    attributes.size = 12.0f;
    attributes.SetRgb(0x123456);  // Red 0x12, green 0x34, blue 0x56.
    FrameFonts::ShowFontAttributes(attributes);
    EXPECT_EQ(seen_.text[2331], "DejaVu Sans");
    EXPECT_EQ(seen_.text[2332], "12");
    // As a colour reference: red in the lowest byte.
    for (uint32_t id : {2333u, 2334u, 2335u})
        EXPECT_EQ(seen_.colour[id], 0x563412u) << id;

    Core::FontAttributes mixed;  // No family, no size, no colour.
    FrameFonts::ShowFontAttributes(mixed);
    // The map also gives "" for a command that was never refreshed. The check means something
    // because the first push left "DejaVu Sans" here, which the second has to overwrite.
    EXPECT_EQ(seen_.text[2331], "");
    EXPECT_EQ(seen_.text[2332], "");
    for (uint32_t id : {2333u, 2334u, 2335u})
        EXPECT_EQ(seen_.colour[id], 0xFF000000u) << id;
    mixed.size = 0;
    FrameFonts::ShowFontAttributes(mixed);
    EXPECT_EQ(seen_.text[2332], "");
    // Not a size of the gallery: it shows that the text is rounded to a whole number rather than
    // cut off.
    mixed.size = 10.6f;
    FrameFonts::ShowFontAttributes(mixed);
    EXPECT_EQ(seen_.text[2332], "11");
}

TEST_F(FontAttributesTest, StyleCodesCheckBoldAndItalic) {
    struct Case {
        int32_t style;
        bool bold;
        bool italic;
    };
    // The order matters: style 3 comes last and leaves both commands checked, which the mixed case
    // below relies on.
    for (const Case& c :
         {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        Core::FontAttributes attributes;
        attributes.style = c.style;
        FrameFonts::ShowFontAttributes(attributes);
        EXPECT_EQ(Checked(2339), c.bold) << c.style;
        EXPECT_EQ(Checked(2340), c.italic) << c.style;
    }
    // Mixed: both stay as they are, and neither is refreshed.
    const int refreshes = seen_.refreshes[2339];
    Core::FontAttributes mixed;
    mixed.style = -1;
    FrameFonts::ShowFontAttributes(mixed);
    EXPECT_TRUE(Checked(2339));
    EXPECT_TRUE(Checked(2340));
    EXPECT_EQ(seen_.refreshes[2339], refreshes);
}

TEST(FontSizes, ExactlySixteenInOrder) {
    const auto& sizes = FrameFonts::FontSizes();
    ASSERT_EQ(sizes.size(), 16u);
    EXPECT_EQ(sizes.front(), "8");
    // Indexes 5 and 13 lie where the steps grow, from 12 to 14 and from 28 to 36, so a size
    // missing or added before them shows up.
    EXPECT_EQ(sizes[5], "14");
    EXPECT_EQ(sizes[13], "36");
    EXPECT_EQ(sizes.back(), "72");
}

}  // namespace
