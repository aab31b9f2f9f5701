// Brackets, slashes and signs drawn on a line with guide lines (capitals from row 10, x-height
// from 20, base line 40, descenders to 50), each read by its recogniser alone or by the chain.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ocr/drawn_page.h"
#include "ocr/object_fill.h"
#include "ocr/shape_recognisers.h"

namespace Ocr {
namespace {

using Testing::DrawnPage;

std::vector<chain_row> Only(shape_recogniser recogniser) {
    return {{"", recogniser}};
}

void AngleArms(DrawnPage& page, bool opens_left) {
    // Tip at row 30, the arms' ends at rows 16 and 44, 16 pixels apart.
    const int32_t near = opens_left ? 36 : 20, far = opens_left ? 20 : 36;
    page.Stroke(near, 16, far, 30, 3);
    page.Stroke(far, 30, near, 44, 3);
}

TEST(Brackets, AngleBracketsFromTheirArms) {
    DrawnPage right;
    AngleArms(right, false);
    right.Recognise(Only(recognize_brackets));
    // Straight arms lower 100 by at most 6 each, never below 76.
    EXPECT_GE(testac(right.b, '>'), 76);
    EXPECT_EQ(testac(right.b, '<'), 0);

    DrawnPage left;
    AngleArms(left, true);
    left.Recognise(Only(recognize_brackets));
    EXPECT_GT(testac(left.b, '<'), 90);
    EXPECT_EQ(testac(left.b, '>'), 0);
}

TEST(Brackets, BentArmsAreNoAngleBracket) {
    DrawnPage bent;
    // Each arm runs flat most of the way and then bends down to the tip.
    bent.Fill(20, 20, 34, 23);
    bent.Stroke(34, 20, 36, 30, 4);
    bent.Stroke(36, 30, 34, 40, 4);
    bent.Fill(20, 37, 34, 40);
    bent.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(bent.b, '>'), 0);
}

// A '>' with a hole in its tip is tried only from 6 by 6 pixels: a flat '>' 10 wide and 6 high
// is recorded with its hole as without it; 5 high it is recorded only with its tip filled.
TEST(Brackets, AnAngleBracketWithAHoleOnlyFromSixBySix) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t frames;  // 2: the tip holds a hole
        bool recorded;
    };
    const Case cases[] = {
        {"6 high, hole",
         {"###.......", "..#######.", "......#..#", "......#..#", "..#######.", "###......."},
         2,
         true},
        {"6 high, filled",
         {"###.......", "..#######.", "......####", "......####", "..#######.", "###......."},
         1,
         true},
        {"5 high, hole",
         {"###.......", "..#######.", "......#..#", "..#######.", "###......."},
         2,
         false},
        {"5 high, filled",
         {"###.......", "..#######.", "......####", "..#######.", "###......."},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnPage page;
        page.Shape(30, 20, c.rows);
        page.Recognise(Only(recognize_brackets));
        ASSERT_EQ(page.b->num_frames, c.frames);
        if (c.recorded) {
            EXPECT_GT(testac(page.b, '>'), 0);
        } else {
            EXPECT_EQ(testac(page.b, '>'), 0);
        }
    }
}

TEST(Brackets, SlashesByTheirSlant) {
    struct Case {
        int32_t top_x, bottom_x, width;
        uint16_t code, other;
        bool read;
    };
    const Case cases[] = {
        {36, 21, 3, '/', '\\', true},
        {21, 36, 3, '\\', '/', true},
        // Rows more than five eighths full: neither slash.
        {33, 27, 13, '/', '\\', false},
    };
    for (const Case& c : cases) {
        DrawnPage page;
        page.Stroke(c.top_x, 10, c.bottom_x, 40, c.width);
        page.Recognise(Only(recognize_brackets));
        if (c.read) {
            EXPECT_GE(testac(page.b, c.code), 99) << c.top_x;
        } else {
            EXPECT_EQ(testac(page.b, c.code), 0) << c.top_x;
        }
        EXPECT_EQ(testac(page.b, c.other), 0) << c.top_x;
    }
}

TEST(Brackets, RoundBrackets) {
    DrawnPage open;
    open.Ring(44, 27, 12, 17, 3);
    open.Clear(39, 0, 60, 60);
    open.Recognise(Only(recognize_brackets));
    EXPECT_GT(testac(open.b, '('), 90);
    EXPECT_EQ(testac(open.b, ')'), 0);

    DrawnPage close;
    close.Ring(20, 27, 12, 17, 3);
    close.Clear(0, 0, 25, 60);
    close.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(close.b, ')'), 98);
    EXPECT_EQ(testac(close.b, '('), 0);
}

TEST(Brackets, SquareBracketsAndTheOutlinedForm) {
    DrawnPage open;
    open.Fill(20, 10, 22, 45);
    open.Fill(20, 10, 28, 12);
    open.Fill(20, 43, 28, 45);
    open.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(open.b, '['), 98);  // from the capital line
    EXPECT_EQ(testac(open.b, ']'), 0);

    DrawnPage close;
    close.Fill(26, 20, 28, 45);
    close.Fill(20, 20, 28, 22);
    close.Fill(20, 43, 28, 45);
    close.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(close.b, ']'), 95);  // from the mean line
    EXPECT_EQ(testac(close.b, '['), 0);

    // Drawn as an outline: one hole, every inner row crossing two strokes.
    DrawnPage outlined;
    outlined.Shape(20, 10,
                   {
                       "##############",
                       "#............#",
                       "#.############",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.#",
                       "#.############",
                       "#............#",
                       "##############",
                   });
    outlined.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(outlined.b, '['), 98);
}

const std::vector<std::string> kBrace = {
    ".....#####", "....####..", "....##....", "....##....", "....##....", "....##....",
    "....##....", "....##....", "....##....", "....##....", "....##....", "....##....",
    "....##....", "...###....", "######....", "#####.....", "######....", "...###....",
    "....##....", "....##....", "....##....", "....##....", "....##....", "....##....",
    "....##....", "....##....", "....##....", "....##....", "....##....", "....####..",
    ".....#####",
};

TEST(Brackets, CurlyBracketsAndTheirMirrors) {
    DrawnPage open;
    open.Shape(20, 10, kBrace);
    open.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(open.b, '{'), 99);
    EXPECT_EQ(testac(open.b, '}'), 0);

    std::vector<std::string> mirrored;
    for (const std::string& row : kBrace) {
        mirrored.emplace_back(row.rbegin(), row.rend());
    }
    DrawnPage close;
    close.Shape(20, 10, mirrored);
    close.Recognise(Only(recognize_brackets));
    EXPECT_EQ(testac(close.b, '}'), 99);
    EXPECT_EQ(testac(close.b, '{'), 0);
}

// A brace has no hole of its own (each of its rows crosses one stroke), but its holes are
// counted on the page, where a mark that reaches into its rectangle from outside counts and yet
// is cleared from the box's own copy: '{' is tried with at most one such hole, '}' with any
// number. The mark: small rings on the brace's open side, each with a hole of two pixels, each
// with a tail out of the rectangle.
TEST(Brackets, BracesWithHolesInTheirRectangle) {
    struct Case {
        bool close;  // '}' (the point on the right) or '{'
        int32_t rings;
        bool recorded;
    };
    const Case cases[] = {
        {false, 0, true}, {false, 1, true}, {false, 2, false}, {true, 0, true}, {true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.close ? "}" : "{") + " with rings: " + std::to_string(c.rings));
        std::vector<std::string> rows = kBrace;
        if (c.close) {
            for (std::string& row : rows) {
                row.assign(std::string(row.rbegin(), row.rend()));
            }
        }
        DrawnPage page;
        page.glue = false;
        page.Shape(20, 10, rows);
        // Columns 7 to 9 of '{' (tails to the right), 0 to 2 of '}' (tails to the left).
        for (int32_t k = 0; k < c.rings; ++k) {
            const int32_t top = 13 + 5 * k;
            if (c.close) {
                page.Shape(20, top, {"###", "#.#", "#.#", "###"});
                page.Fill(15, top + 1, 19, top + 1);
            } else {
                page.Shape(27, top, {"###", "#.#", "#.#", "###"});
                page.Fill(30, top + 1, 34, top + 1);
            }
        }
        const uint16_t code = c.close ? '}' : '{';
        page.RecogniseAsThePass();
        ASSERT_EQ(page.b->x1 - page.b->x0 + 1, 10);
        ASSERT_EQ(num_hole(page.b->x0, page.b->x1, page.b->y0, page.b->y1, &page.job->image, 160,
                           nullptr),
                  c.rings);
        if (c.recorded) {
            EXPECT_GT(testac(page.b, code), 0);
        } else {
            EXPECT_EQ(testac(page.b, code), 0);
        }
    }
}

TEST(Symbols, PlusAndItsBar) {
    struct Case {
        int32_t x1, top, bottom;
        bool gap;
        int32_t weight;
    };
    const Case cases[] = {
        {36, 22, 38, false, 100},  // square: sure, and the chain ends with it
        {32, 18, 42, false, 99},   // taller than wide
        {36, 22, 38, true, 0},     // a light pixel inside the bar
    };
    for (const Case& c : cases) {
        DrawnPage page;
        page.Fill(20, 29, c.x1, 31);
        const int32_t mid = (20 + c.x1) / 2;
        page.Fill(mid - 1, c.top, mid + 1, c.bottom);
        if (c.gap) {
            page.Clear(c.x1 - 3, 29, c.x1 - 3, 31);
        }
        const uint16_t result = page.Recognise();
        EXPECT_EQ(testac(page.b, '+'), c.weight) << c.x1 << " " << c.gap;
        if (c.weight == 100) {
            EXPECT_EQ(result, '+');
        }
    }
}

const std::vector<std::string> kDollar = {
    "...........##...........", "..........###...........", "..........###...........",
    "..........###...........", "..........###...........", ".........#####..........",
    "......#############.....", "....################....", "...##################...",
    "..#######.####..#####...", ".######...###......##...", ".#####....###...........",
    "#####.....###...........", "#####.....###...........", "#####.....###...........",
    "#####.....###...........", "#####.....###...........", ".#####....###...........",
    ".#######..###...........", "..############..........", "...##############.......",
    "....###############.....", ".......##############...", ".........#############..",
    "..........###..########.", "..........###....######.", "..........###.....#####.",
    "..........###......#####", "..........###......#####", "..........###......#####",
    "..........###......####.", "..........###......####.", "##........###.....#####.",
    "#####....#####..######..", "#####################...", ".###################....",
    "..#################.....", "......##########........", ".........#####..........",
    "..........###...........", "..........###...........", "..........###...........",
    "..........###...........", "..........###...........", "...........##...........",
};

// A '$' as DejaVu Sans sets it at 12 pt, 300 dpi: the S's upper bowl is closed on the left and
// open on the right, the lower one the other way round. The stem's coverage is cut to 99 at
// most, so a '$' never ends the chain by itself.
TEST(Symbols, DollarOfARenderedFont) {
    DrawnPage page;
    page.Shape(20, 5, kDollar);
    page.Recognise(Only(recognize_symbols));
    EXPECT_GT(testac(page.b, '$'), 94);
    EXPECT_LE(testac(page.b, '$'), 99);

    // Without the stem's ends above and below it the S's bowls begin and end the box: no '$'.
    DrawnPage cut;
    cut.Shape(20, 5, kDollar);
    cut.Clear(20, 5, 44, 10);
    cut.Clear(20, 43, 44, 49);
    cut.Recognise(Only(recognize_symbols));
    EXPECT_EQ(testac(cut.b, '$'), 0);
}

const std::vector<std::string> kQuestionHook = {
    "...######...", "..########..", ".###....###.", ".##......##.", "..........##", "..........##",
    ".........###", "........###.", ".......###..", "......###...", ".....###....", ".....##.....",
    ".....##.....", ".....##.....", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
    ".....##.....", ".....##.....", ".....##.....",
};

TEST(Symbols, QuestionMarkWithItsDotInsideOrBelow) {
    // The dot inside the box, on the base line.
    DrawnPage inside;
    inside.Shape(24, 12, kQuestionHook);
    inside.Fill(29, 37, 30, 40);
    EXPECT_EQ(inside.Recognise(Only(recognize_symbols)), '?');
    EXPECT_EQ(testac(inside.b, '?'), 98);

    // The hook alone is the box; its dot lies below it in the descender zone.
    DrawnPage below;
    below.glue = false;
    below.Shape(24, 12, kQuestionHook);
    below.Fill(29, 43, 30, 46);
    EXPECT_EQ(below.Recognise(Only(recognize_symbols)), '?');
    EXPECT_EQ(below.b->y1, 32);
    EXPECT_EQ(testac(below.b, '?'), 98);
}

TEST(Symbols, WithoutGuideLinesNoBoxIsTall) {
    for (const bool guides : {true, false}) {
        DrawnPage page;
        page.guides = guides;
        page.Fill(30, 10, 32, 33);
        page.Fill(30, 37, 32, 40);
        page.Recognise(Only(recognize_symbols));
        // 99 for a gap inside the box, and the not tall factor 96 without guide lines.
        EXPECT_EQ(testac(page.b, '!'), guides ? 99 : 95) << guides;
    }
}

TEST(LatinSymbols, BulletByItsPlace) {
    struct Case {
        int32_t y0, y1, weight;
    };
    const Case cases[] = {
        {26, 34, 96},  // in the x-height
        {42, 49, 76},  // descending, not tall
    };
    for (const Case& c : cases) {
        DrawnPage page;
        page.Fill(30, c.y0, 39, c.y1);
        page.Recognise(Only(recognize_latin_symbols));
        EXPECT_EQ(testac(page.b, 0x2022), c.weight) << c.y0;
    }
}

TEST(LatinSymbols, VerticalBarEndsAboveTheMiddleOfTheXHeight) {
    struct Case {
        int32_t x1, y1, weight;
    };
    // (Shorter bars are apostrophes, returned before the chain.)
    const Case cases[] = {
        // 99 x 98 (thinner than a third) x 99 (than a quarter) x 95 (in the lower third of
        // the upper half) = 91.
        {32, 28, 91}, {35, 30, 92},  // 99 x 98 x 95: thicker than a quarter of its height
        {32, 30, 91},                // ending on the middle itself
        {32, 31, 0},                 // below the middle
        {32, 40, 0},                 // on the base line
    };
    for (const Case& c : cases) {
        DrawnPage page;
        page.Fill(30, 10, c.x1, c.y1);
        page.Recognise(Only(recognize_latin_symbols));
        EXPECT_EQ(testac(page.b, '|'), c.weight) << c.y1;
    }
}

const std::vector<std::string> kOmega = {
    ".....######.....", "...##########...", "..####....####..", ".###........###.",
    ".##..........##.", "##............##", "##............##", "##............##",
    "##............##", "##............##", ".##..........##.", ".##..........##.",
    "..##........##..", "...##......##...", "...##......##...", "...##......##...",
    "#######..#######", "#######..#######",
};

TEST(LatinSymbols, OmegaReturnsAtOnce) {
    struct Case {
        int32_t y0, weight;
    };
    for (const Case c : {Case{10, 99}, Case{23, 59}}) {
        DrawnPage page;
        page.Shape(20, c.y0, kOmega);
        EXPECT_EQ(page.Recognise(Only(recognize_latin_symbols)), 0x03A9) << c.y0;
        EXPECT_EQ(testac(page.b, 0x03A9), c.weight) << c.y0;
    }
}

TEST(LatinSymbols, PercentWithFiveCrossingsEndsTheChain) {
    DrawnPage page;
    page.Ring(26, 18, 5.5, 5.5, 2);
    page.Ring(38, 34, 5.5, 5.5, 2);
    page.Stroke(42, 12, 22, 40, 3);
    EXPECT_EQ(page.Recognise(), '%');
    EXPECT_EQ(testac(page.b, '%'), 100);
}

// A box that no recogniser is sure of passes through the whole chain, in the order of the
// table: every row is called once.
std::vector<size_t> calls;

template <size_t I>
uint16_t Counted(recognition_context* context) {
    calls.push_back(I);
    return recogniser_chain()[I].recognise(context);
}

template <size_t... I>
std::vector<chain_row> CountedChain(std::index_sequence<I...>) {
    return {chain_row{recogniser_chain()[I].characters, &Counted<I>}...};
}

TEST(DispatchChain, EveryRowIsCalledInOrder) {
    const std::vector<std::string> rows = {
        "e E",
        "f",
        "B b",
        "D d",
        "F",
        "U u",
        "µ",
        "V v",
        "r R",
        "m",
        "T t",
        "s S",
        "g G",
        "x X",
        "y Y",
        "z Z",
        "w W",
        "A a",
        "C c",
        "L l",
        "O o 0",
        "p P",
        "Q q",
        "i I j J",
        "m n",
        "M",
        "N",
        "h",
        "H",
        "k",
        "K",
        "0 1 2 3 4 5 6 7 8 9",
        "> / \\ < ( ) [ ] { }",
        "ß + $ & ? ! * @ §",
        "ﬀ æ Æ ø Ø ¢ € ç Ç # • | % Ω",
    };
    ASSERT_EQ(recogniser_chain().size(), 35u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(recogniser_chain()[i].characters, rows[i]) << i;
    }
    // A zigzag of three unequal steps.
    DrawnPage page;
    page.Shape(20, 20,
               {
                   "####........",
                   "####........",
                   "..#####.....",
                   "..#####.....",
                   "......######",
                   "......######",
                   "...#####....",
                   "...#####....",
               });
    calls.clear();
    page.Recognise(CountedChain(std::make_index_sequence<35>()));
    std::vector<size_t> all(35);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    EXPECT_EQ(calls, all);
    EXPECT_TRUE(page.b->num_ac == 0 || page.b->ac_weight[0] < 100);
}

}  // namespace
}  // namespace Ocr
