// The small l, the capital I and the one of a serif face as a scanner gives them: Liberation
// Serif 12 pt set by LibreOffice Writer, rendered grey at 300 dpi by pdftoppm and cut at the
// page's threshold. Each glyph stands on the base line of a drawn page and goes through the
// whole recogniser chain.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/drawn_page.h"
#include "ocr/shape_recognisers.h"

namespace Ocr {
namespace {

using Testing::DrawnPage;

// Rows from the top: the ends as given, `stem` repeated in between.
std::vector<std::string> Glyph(const std::vector<std::string>& top, const std::string& stem,
                               int32_t repeat, const std::vector<std::string>& bottom) {
    std::vector<std::string> rows = top;
    rows.insert(rows.end(), static_cast<size_t>(repeat), stem);
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

// A flag reaching left at the top, a foot on both sides.
const std::vector<std::string> kSmallL =
    Glyph({".#######....", ".#######...."}, "....####....", 31, {"...#######..", "############"});
// Serifs on both sides at the top and at the foot.
const std::vector<std::string> kCapitalI =
    Glyph({"############.", "############.", "....#####...."}, "....####.....", 28,
          {".##########..", "#############"});
// A flag running down to the left, a foot on both sides.
const std::vector<std::string> kOne =
    Glyph({".........##.......", ".......####.......", "......#####.......", "....#######.......",
           "..#########.......", ".###...####......."},
          ".......####.......", 25, {"..##############..", "##################"});

uint16_t BestAfterChain(const std::vector<std::string>& rows) {
    DrawnPage page;
    // The foot on the base line (row 40).
    page.Shape(40, 41 - static_cast<int32_t>(rows.size()), rows);
    page.Recognise();
    EXPECT_GT(page.b->num_ac, 0);
    return page.b->num_ac > 0 && page.b->ac_weight[0] >= 95 ? page.b->ac_code[0] : kUnknown;
}

TEST(SerifStems, EachReadAsItself) {
    EXPECT_EQ(BestAfterChain(kSmallL), 'l');
    EXPECT_EQ(BestAfterChain(kCapitalI), 'I');
    EXPECT_EQ(BestAfterChain(kOne), '1');
}

// The l's flag widens its top to the left only; serifs reaching out on both sides at the top
// and at the foot still keep 'l' away (that is an I).
TEST(SerifStems, TheSmallLNeedsItsTopToWidenOnOneSide) {
    DrawnPage flag;
    flag.Shape(40, 6, kSmallL);
    flag.Recognise({{"", recognize_L_l}});
    EXPECT_GE(testac(flag.b, 'l'), 95);

    DrawnPage serifs;
    serifs.Shape(40, 8, kCapitalI);
    serifs.Recognise({{"", recognize_L_l}});
    EXPECT_EQ(testac(serifs.b, 'l'), 0);
}

}  // namespace
}  // namespace Ocr
