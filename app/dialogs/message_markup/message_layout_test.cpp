// Wrapping of message texts and the placing of icon, text and buttons, measured with a font of
// fixed advances (6 pixels a character, 13 a line).
#include "app/dialogs/message_markup/message_layout.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "app/dialogs/message_markup/fake_text_measurer.h"
#include "app/dialogs/message_markup/markup.h"

// Found by argument lookup for the window system's rectangle, which is global.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed EXPECT_EQ print the four edges of a rectangle.
std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace Message {
namespace {

// A laid-out piece of a word; the tests compare text and rectangle one by one, as the struct has
// no comparison of its own.
struct Placed {
    std::u16string text;
    RECT rect;
};

// The parts of all words of a plain element, in order.
std::vector<Placed> PartsOf(const PlainText& text) {
    // Copies texts and rectangles, so the result outlives the element it was read from.
    std::vector<Placed> out;
    for (const auto& word : text.GetWords()) {
        for (const auto& part : word->GetParts()) {
            out.push_back({part->GetText(), part->GetRect()});
        }
    }
    return out;
}

// What one layout run leaves behind: the pieces, the grown text size and the pen where the next
// element would start.
struct WrapResult {
    std::vector<Placed> parts;
    SIZE size;
    POINT pen;
};

// The pen comes in by value and is moved by the layout, so the caller's pen stays as it was and
// the moved one is in the result.
WrapResult Wrap(std::u16string text, int32_t maxWidth, POINT pen = {}) {
    FakeTextMeasurer font;
    PlainText element(std::move(text));
    SIZE size;
    element.Layout(font, size, pen, maxWidth);
    return {PartsOf(element), size, pen};
}

// Each case lays out a single plain element and checks its pieces as well as the size and pen it
// hands on.
TEST(WordLayout, Table) {
    struct Case {
        const char* name;
        std::u16string text;
        int32_t maxWidth;
        POINT pen;
        std::vector<Placed> parts;
        SIZE size;
        POINT penAfter;
    };
    // Widths follow from 6 pixels a character, trailing spaces included: "abcde " is 36 and fills
    // a 36-pixel line exactly. After a cut, the pen moves to a fresh line even when nothing
    // follows, so the four lines that end in "rstu" give a height of 5 * 13 = 65 and a pen at {0,
    // 52}.
    const Case cases[] = {
        {"one short line", u"Hello", 526, {}, {{u"Hello", {0, 0, 30, 13}}}, {30, 13}, {30, 0}},
        {"a word ending at the width starts a new line",
         u"abcde fghij",
         36,
         {},
         {{u"abcde ", {0, 0, 36, 13}}, {u"fghij", {0, 13, 30, 26}}},
         {36, 26},
         {30, 13}},
        {"a word that does not fit goes to the next line",
         u"abc defgh",
         36,
         {},
         {{u"abc ", {0, 0, 24, 13}}, {u"defgh", {0, 13, 30, 26}}},
         {30, 26},
         {30, 13}},
        {"a word wider than the line is cut, the next word starts a line",
         u"abcdefghijklmnop qr",
         36,
         {},
         {{u"abcdef", {0, 0, 36, 13}},
          {u"ghijkl", {0, 13, 36, 26}},
          {u"mnop ", {0, 26, 30, 39}},
          {u"qr", {0, 39, 12, 52}}},
         {36, 52},
         {12, 39}},
        {"the first piece of a cut fills the rest of the line",
         u"ab cdefghijklmnopqrstu",
         36,
         {},
         {{u"ab ", {0, 0, 18, 13}},
          {u"cde", {18, 0, 36, 13}},
          {u"fghijk", {0, 13, 36, 26}},
          {u"lmnopq", {0, 26, 36, 39}},
          {u"rstu", {0, 39, 24, 52}}},
         {36, 65},
         {0, 52}},
        // A line narrower than half a character still ends: a fresh line takes one character.
        {"a line narrower than a character",
         u"abc",
         2,
         {},
         {{u"a", {0, 0, 6, 13}}, {u"b", {0, 13, 6, 26}}, {u"c", {0, 26, 6, 39}}},
         {6, 52},
         {0, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapResult result = Wrap(c.text, c.maxWidth, c.pen);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected count.
        ASSERT_EQ(result.parts.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(result.parts[i].text, c.parts[i].text) << i;
            EXPECT_EQ(result.parts[i].rect, c.parts[i].rect) << i;
        }
        EXPECT_EQ(result.size.cx, c.size.cx);
        EXPECT_EQ(result.size.cy, c.size.cy);
        EXPECT_EQ(result.pen.x, c.penAfter.x);
        EXPECT_EQ(result.pen.y, c.penAfter.y);
    }
}

TEST(WordLayout, CutKeepsSurrogatePairsWhole) {
    // Nine pairs (18 units, 108 pixels) into 30 pixels: 5 units estimated, one more for the pair.
    std::u16string word;
    for (int i = 0; i < 9; ++i) {
        word += u"\U0001D400";
    }
    WrapResult result = Wrap(word, 30);
    // The word holds nothing but pairs, so a piece of odd length would mean that one was split.
    for (const Placed& part : result.parts) {
        EXPECT_EQ(part.text.size() % 2, 0u);
    }
    // Joining the pieces shows that the cut neither loses nor repeats a character.
    std::u16string joined;
    for (const Placed& part : result.parts) {
        joined += part.text;
    }
    EXPECT_EQ(joined, word);
}

// Runs markup text through the parser and the whole layout with the fake font. The elements end
// with the call; a test that needs them afterwards has to build its own list.
MessageLayout Lay(std::u16string_view text, SIZE icon, std::vector<std::u16string> buttons,
                  std::optional<int32_t> caption = std::nullopt) {
    FakeTextMeasurer font;
    TextList elements;
    ParseMarkup(text, elements);
    return LayoutMessage(elements, icon, buttons, font, caption);
}

TEST(MessageLayout, OneShortLineWithoutIconIsTheTextWidthPlus30) {
    MessageLayout layout = Lay(u"Hello", {}, {});
    // Five characters of 6 pixels make 30; the other 30 is the fixed addition to the content
    // width.
    EXPECT_EQ(layout.window.cx, 30 + 30);
    EXPECT_EQ(layout.window.cy, 13 + 60);
    EXPECT_EQ(layout.text, (RECT{12, 12, 42, 25}));
    EXPECT_EQ(layout.maxTextWidth, 526);
}

TEST(MessageLayout, ButtonsAreAtLeast80WideAnd12Apart) {
    // "&OK" 18 + 14 < 80; "A longer button" 90 + 14 = 104; rows centred under the text.
    MessageLayout layout = Lay(u"Hello", {}, {u"&OK", u"A longer button"});
    ASSERT_EQ(layout.buttons.size(), 2u);
    int32_t row = 80 + 12 + 104;
    EXPECT_EQ(layout.window.cx, row + 30);
    // The window is 226 wide and the row 196, so the row starts at (226 - 196) / 2 = 15. Its top
    // is the text bottom 25 plus 6, and a button is 13 + 10 = 23 high. The second button starts at
    // 15 + 80 + 12 = 107.
    EXPECT_EQ(layout.buttons[0], (RECT{15, 31, 95, 54}));
    EXPECT_EQ(layout.buttons[1], (RECT{107, 31, 211, 54}));
    EXPECT_EQ(layout.window.cy, 13 + 60 + 23);
}

TEST(MessageLayout, TwoBreaksGiveAnEmptyLine) {
    MessageLayout layout = Lay(u"a\n\nb", {}, {});
    // The element between the breaks has no words and adds nothing itself: "a" gives the first 13
    // pixels and each of the two breaks another 13.
    EXPECT_EQ(layout.textSize.cy, 39);
    EXPECT_EQ(layout.textSize.cx, 6);
}

TEST(MessageLayout, IconCentresOneLineAndButtonsSit12BelowIt) {
    MessageLayout layout = Lay(u"Hello", {32, 32}, {u"&OK"});
    // The icon takes its width of 32 plus a gap of 12 from the text.
    EXPECT_EQ(layout.maxTextWidth, 526 - 44);
    EXPECT_EQ(layout.icon.x, 12);
    EXPECT_EQ(layout.icon.y, 12);
    // The spare height is 32 - 13 = 19, halved in whole numbers to 9.
    EXPECT_EQ(layout.text.top, 12 + 9);
    EXPECT_EQ(layout.text.left, 12 + 44);
    ASSERT_EQ(layout.buttons.size(), 1u);
    EXPECT_EQ(layout.buttons[0].top, 12 + 32 + 12);
    EXPECT_EQ(layout.window.cx, 80 + 30);
    EXPECT_EQ(layout.window.cy, 32 + 72 + 23);
}

TEST(MessageLayout, TallTextMovesTheIconDown) {
    // Five lines (65 pixels) beside a 32-pixel icon.
    MessageLayout layout = Lay(u"1\n2\n3\n4\n5", {32, 32}, {u"&OK"});
    EXPECT_EQ(layout.icon.y, 12 + (65 - 32) / 2);
    EXPECT_EQ(layout.text.top, 12);
    // The window is 65 + 72 + 23 = 160 high; less the 48 below the row and the row's own 23, that
    // leaves 89, which is 12 under the text's bottom at 77.
    EXPECT_EQ(layout.buttons[0].top, 65 + 72 + 23 - 48 - 23);
}

TEST(MessageLayout, CaptionWiderThanTheContentWidensTheWindow) {
    // The caption counts with 1.1 times its width against the whole window width, here 220 against
    // 80 + 30 = 110.
    EXPECT_EQ(Lay(u"Hi", {}, {u"&OK"}, 200).window.cx, 220);
    // Rounding is half away from zero: 1.1 * 105 = 115.5.
    EXPECT_EQ(Lay(u"Hi", {}, {}, 105).window.cx, 116);
    // A narrow caption changes nothing.
    EXPECT_EQ(Lay(u"Hi", {}, {u"&OK"}, 10).window.cx, 110);
}

TEST(MessageLayout, LinksAnswerOnlyOverTheirWords) {
    FakeTextMeasurer font;
    TextList elements;
    ParseMarkup(u"See {hl}here{hl=https://x.org}.", elements);
    // Words and their rectangles exist only after a layout, so without this call no point would
    // hit a link and nothing would be painted.
    LayoutMessage(elements, {}, {}, font, std::nullopt);
    // "See " covers 0..24, "here" 24..48, "." 48..54.
    auto linkAt = [&](POINT p) {
        // The first element with a target wins; plain text and line breaks answer with an empty
        // string.
        for (const auto& e : elements) {
            if (auto target = e->GetLink(p); !target.empty()) {
                return target;
            }
        }
        return std::u16string();
    };
    // Points are relative to the text's own corner, not to the window. The left and top edges
    // belong to the link, while the right edge at 48 and the bottom edge at 13 do not.
    EXPECT_EQ(linkAt({30, 5}), u"https://x.org");
    EXPECT_EQ(linkAt({24, 0}), u"https://x.org");
    EXPECT_EQ(linkAt({48, 5}), u"");
    EXPECT_EQ(linkAt({10, 5}), u"");
    EXPECT_EQ(linkAt({30, 13}), u"");

    RecordingPainter painter;
    for (const auto& e : elements) {
        e->Paint(painter);
    }
    // Each of the three elements is one word in one piece, so there is one draw call for each.
    ASSERT_EQ(painter.drawn.size(), 3u);
    EXPECT_FALSE(painter.drawn[0].underlined);
    EXPECT_TRUE(painter.drawn[1].underlined);
    EXPECT_EQ(painter.drawn[1].text, u"here");
    EXPECT_EQ(painter.drawn[1].x, 24);
    // Shows that the link switched underlining off again after drawing itself.
    EXPECT_FALSE(painter.drawn[2].underlined);
}

}  // namespace
}  // namespace Message
