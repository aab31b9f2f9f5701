#include "launcher/layout/dialog_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/dialogs/message_markup/fake_text_measurer.h"
#include "app/dialogs/message_markup/markup.h"
#include "launcher/texts/localization.h"

namespace Message {
namespace {

// Expected values below are worked by hand for a font of 6 pixels per character, 13 per line.
constexpr SIZE kFrame{10, 30};
constexpr RECT kClient{0, 0, 300, 120};
constexpr SIZE kQuestionIcon{32, 32};

struct Laid {
    TextList elements;
    DialogLayout layout;
};

Laid Lay(std::u16string_view text, SIZE icon, const std::vector<std::u16string>& captions = {}) {
    FakeTextMeasurer font;
    Laid laid;
    ParseMarkup(text, laid.elements);
    std::vector<SIZE> buttons;
    for (const auto& caption : captions) {
        buttons.push_back(ButtonSize(font, caption));
    }
    laid.layout = LayoutDialog(laid.elements, icon, buttons, kFrame, kClient, font);
    return laid;
}

std::vector<RecordingPainter::Drawn> Paint(const TextList& elements) {
    RecordingPainter painter;
    for (const auto& element : elements) {
        element->Paint(painter);
    }
    return painter.drawn;
}

TEST(LauncherDialogLayoutTest, TwoLineBreaksGiveThreeLinesTheMiddleOneEmpty) {
    Laid laid = Lay(u"two\n\nwords", SIZE{0, 0});
    ASSERT_EQ(laid.elements.size(), 5u);
    int separators = 0;
    for (const auto& element : laid.elements) {
        separators += dynamic_cast<LineSeparator*>(element.get()) != nullptr;
        EXPECT_EQ(dynamic_cast<HyperLink*>(element.get()), nullptr);
    }
    EXPECT_EQ(separators, 2);
    const RECT& text = laid.layout.text;
    EXPECT_EQ(text.bottom - text.top, 39);
    auto drawn = Paint(laid.elements);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].text, u"words");
    EXPECT_EQ(drawn[1].y, 26);
}

TEST(LauncherDialogLayoutTest, AWebLinkShowsOnlyItsTextUnderlinedBetweenItsNeighbours) {
    Laid laid = Lay(u"see {hl}our site{hl=https://example.org/x} now", SIZE{0, 0});
    auto drawn = Paint(laid.elements);
    struct Expected {
        std::u16string text;
        int32_t x;
        bool underlined;
    };
    const Expected expected[] = {{u"see ", 0, false},
                                 {u"our ", 24, true},
                                 {u"site", 48, true},
                                 {u" ", 72, false},
                                 {u"now", 78, false}};
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].text, expected[i].text) << i;
        EXPECT_EQ(drawn[i].x, expected[i].x) << i;
        EXPECT_EQ(drawn[i].y, 0) << i;
        EXPECT_EQ(drawn[i].underlined, expected[i].underlined) << i;
    }
    // The link answers over its words and nowhere else.
    std::u16string found;
    for (const auto& element : laid.elements) {
        if (auto link = element->GetLink(POINT{50, 5}); !link.empty()) {
            found = link;
        }
        EXPECT_TRUE(element->GetLink(POINT{10, 5}).empty());
    }
    EXPECT_EQ(found, u"https://example.org/x");
}

TEST(LauncherDialogLayoutTest, AMailTargetIsNoLinkAndStaysLiteral) {
    const std::u16string text = u"write {hl}us{hl=mailto:a@b.example}";
    Laid laid = Lay(text, SIZE{0, 0});
    ASSERT_EQ(laid.elements.size(), 1u);
    auto* plain = dynamic_cast<PlainText*>(laid.elements[0].get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<HyperLink*>(plain), nullptr);
    EXPECT_EQ(plain->GetText(), text);
}

TEST(LauncherDialogLayoutTest, AWordWiderThanTheTextIsCutAndTheNextWordStartsANewLine) {
    // With the icon the text runs 526 - (32 + 12) = 482 pixels. The first word is 101
    // characters (606 pixels, its space included): 101 x 482 / 606 = 80.3 -> 80 characters on
    // the first line, the other 21 on the second.
    Laid laid = Lay(std::u16string(100, u'a') + u" next", kQuestionIcon);
    EXPECT_EQ(laid.layout.maxTextWidth, 482);
    auto drawn = Paint(laid.elements);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, std::u16string(80, u'a'));
    EXPECT_EQ(drawn[0].y, 0);
    EXPECT_EQ(drawn[1].text, std::u16string(20, u'a') + u" ");
    EXPECT_EQ(drawn[1].x, 0);
    EXPECT_EQ(drawn[1].y, 13);
    EXPECT_EQ(drawn[2].text, u"next");
    EXPECT_EQ(drawn[2].x, 0);
    EXPECT_EQ(drawn[2].y, 26);
    EXPECT_EQ(laid.layout.text.right - laid.layout.text.left, 480);
}

TEST(LauncherDialogLayoutTest, TheUpdatePromptPlacesIconTextAndTwoButtons) {
    Laid laid =
        Lay(Localization::LoadText(27), kQuestionIcon, {u"Download", Localization::LoadText(305)});
    const DialogLayout& layout = laid.layout;
    // Four lines, the widest "previous version before you install this one." (45 x 6).
    EXPECT_EQ(layout.text.left, 44 + 12);
    EXPECT_EQ(layout.text.top, 12);
    EXPECT_EQ(layout.text.right, 56 + 270);
    EXPECT_EQ(layout.text.bottom, 12 + 52);
    EXPECT_EQ(layout.icon.x, 12);
    EXPECT_EQ(layout.icon.y, (52 - 32) / 2 + 12);
    EXPECT_EQ(layout.window.cx, 10 + 270 + 44 + 24);
    EXPECT_EQ(layout.window.cy, 30 + 24 + 52 + 23 + 12);
    // Both buttons are widened to 85, 12 apart, centred in the 338-pixel client area.
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_EQ(layout.buttons[0].left, 78);
    EXPECT_EQ(layout.buttons[0].right, 163);
    EXPECT_EQ(layout.buttons[1].left, 175);
    EXPECT_EQ(layout.buttons[1].right, 260);
    for (const RECT& button : layout.buttons) {
        EXPECT_EQ(button.top, 64 + 12);
        EXPECT_EQ(button.bottom - button.top, 23);
    }
}

TEST(LauncherDialogLayoutTest, WithoutIconTheTextStartsAtTheMargin) {
    Laid laid = Lay(u"Error connection to server.", SIZE{0, 0}, {u"Close"});
    EXPECT_EQ(laid.layout.text.left, 12);
    EXPECT_EQ(laid.layout.text.top, 12);
    EXPECT_EQ(laid.layout.maxTextWidth, 526);
    EXPECT_EQ(laid.layout.window.cx, 10 + 162 + 24);
}

TEST(LauncherDialogLayoutTest, AnIconTallerThanTheTextCentresTheText) {
    Laid laid = Lay(u"Hi", kQuestionIcon);
    EXPECT_EQ(laid.layout.icon.y, 12);
    EXPECT_EQ(laid.layout.text.top, 12 + (32 - 13) / 2);
    EXPECT_EQ(laid.layout.window.cy, 30 + 24 + 32);
}

TEST(LauncherDialogLayoutTest, ButtonsKeepTheirWidthWhenTheWidenedRowDoesNotFit) {
    struct Case {
        std::vector<SIZE> sizes;
        int32_t clientWidth;
        std::vector<std::pair<int32_t, int32_t>> spans;
    };
    const Case cases[] = {
        // 85 + 12 + 85 = 182 fits into 200: widened, centred at (200 - 182) / 2.
        {{{62, 23}, {26, 23}}, 200, {{9, 94}, {106, 191}}},
        // Exactly fits.
        {{{62, 23}, {26, 23}}, 182, {{0, 85}, {97, 182}}},
        // 181 is too narrow: natural widths 62 + 12 + 26 = 100, centred.
        {{{62, 23}, {26, 23}}, 181, {{40, 102}, {114, 140}}},
        // A caption wider than 85 keeps its width among widened neighbours.
        {{{100, 23}, {26, 23}}, 300, {{51, 151}, {163, 248}}},
    };
    for (const Case& c : cases) {
        auto placed = PlaceButtons(c.sizes, 0, c.clientWidth, 50);
        ASSERT_EQ(placed.size(), c.spans.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].left, c.spans[i].first) << c.clientWidth << " " << i;
            EXPECT_EQ(placed[i].right, c.spans[i].second) << c.clientWidth << " " << i;
            EXPECT_EQ(placed[i].top, 50);
        }
    }
}

}  // namespace
}  // namespace Message
