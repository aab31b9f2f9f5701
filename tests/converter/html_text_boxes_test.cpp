// The HTML converter's text on pages written in the test: text along the page becomes a text
// box and turned or mirrored text a picture; three rows are three lines, and runs closer than a
// hundredth of an output unit have no gap. No other program runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "convert/html/html_images.h"
#include "convert/html/html_text_extractor.h"
#include "tests/converter/html_page_analysis.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::HtmlConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using namespace HtmlPageAnalysis;

// One extractor serves all four cases. Each case writes a page with the same words under another
// text matrix, splits its text into ranges and looks at the type of object that Extract returns.
TEST(HtmlTextBoxes, TextAlongThePageIsATextBoxAndOtherTextAPicture) {
    ScratchFolder scratch;
    const std::string font = "/Font <</F1 5 0 R>>";
    const std::vector<std::string> objects{"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>"};
    struct Case {
        const char* name;
        std::string matrix;
        std::string rotate;
        bool box;
    };
    // Sine and cosine of the angle fill each matrix. A tilt of 0.05 degree still counts as along
    // the page. In the last case the text runs up the unturned page, and the page's rotation by 90
    // degrees clockwise brings it level again, so it is a box.
    const Case cases[] = {
        {"0.05 degree", "0.99999962 0.00087266 -0.00087266 0.99999962 100 500", "0", true},
        {"30 degrees", "0.8660254 0.5 -0.5 0.8660254 100 500", "0", false},
        {"mirrored", "1 0 0 -1 100 500", "0", false},
        {"90 degrees on a turned page", "0 1 -1 0 300 300", "90", true},
    };
    int pictures = 0;
    // These live outside the loop because the numbers in the picture names run on from one case to
    // the next.
    WrittenFiles written;
    TextExtractor text(scratch.Path(), written);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf =
            scratch.Write(std::string(c.name) + ".pdf",
                          OnePage("BT /F1 24 Tf " + c.matrix + " Tm (Leaves fall) Tj ET", font,
                                  objects, c.rotate));
        Page page(pdf);
        ASSERT_FALSE(page.data.freeText.empty());
        // The lock is held while the text is split and extracted. It is declared after the page,
        // so it is released before the page is destroyed.
        std::lock_guard content(page.data.page->GetContentLock());
        const auto ranges =
            Preprocessing::SplitTextRanges(page.data.freeText.front(), page.extractor.GetResult());
        const auto object =
            text.Extract(ranges.front(), page.transform, page.data.page->GetRotate());
        ASSERT_NE(object, nullptr);
        const auto* box = dynamic_cast<TextObject*>(object.get());
        const auto* picture = dynamic_cast<RasterImageObject*>(object.get());
        EXPECT_EQ(box != nullptr, c.box);
        if (picture != nullptr) {
            // The number goes up with pictures alone: 30 degrees gives t0.png and the mirrored
            // text t1.png, while the boxes use up no number.
            const std::u16string expected = u"t" + std::u16string(1, u'0' + pictures++) + u".png";
            EXPECT_EQ(picture->GetFileName(), expected);
        }
        if (box != nullptr) {
            EXPECT_EQ(box->GetLineCount(), 1);
            ASSERT_EQ(box->GetParagraphs().size(), 1u);
            ASSERT_FALSE(box->GetParagraphs()[0].runs.empty());
            EXPECT_EQ(box->GetParagraphs()[0].runs.front().GetGap(), 0.0f);
        }
    }
    EXPECT_EQ(pictures, 2);
}

// TJ moves by thousandths of the font size, to the right for negative numbers: -25 at 12 points is
// 0.3 points and -500 is 6. The changes between F1 and F2 split the first row into separate runs.
TEST(HtmlTextBoxes, ThreeRowsAreThreeLinesAndRunsCloserThanAHundredthHaveNoGap) {
    ScratchFolder scratch;
    // A paragraph of three rows; "ves" starts 0.3 points after "Lea" (less than 0.01 of an
    // output unit of 66 points), "fall" 6 points after "ves", whose space run (3.336 points in
    // 12 point Helvetica) stands between them.
    const fs::path pdf = scratch.Write(
        "rows.pdf",
        OnePage("BT /F1 12 Tf 100 500 Td (Lea) Tj /F2 12 Tf [-25] TJ (ves) Tj /F1 12 Tf [-500] TJ "
                "(fall on the way to the old mill by) Tj 0 -13 Td (the river where the path "
                "turns down to) Tj 0 -13 Td (the water.) Tj ET",
                "/Font <</F1 5 0 R /F2 6 0 R>>",
                {"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>",
                 "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold>>"}));
    Page page(pdf);
    ASSERT_EQ(page.data.freeText.size(), 1u);
    std::lock_guard content(page.data.page->GetContentLock());
    WrittenFiles written;
    TextExtractor text(scratch.Path(), written);
    const auto ranges =
        Preprocessing::SplitTextRanges(page.data.freeText.front(), page.extractor.GetResult());
    ASSERT_EQ(ranges.size(), 1u);
    const auto object = text.Extract(ranges.front(), page.transform, 0);
    const auto* box = dynamic_cast<TextObject*>(object.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLineCount(), 3);
    // The lines are counted a second time over the paragraphs, so that the total of the box and
    // the lines its paragraphs hold must agree.
    size_t lines = 0;
    std::vector<std::pair<std::u16string, float>> runs;
    for (const auto& paragraph : box->GetParagraphs()) {
        lines += paragraph.lines.size();
        for (const auto& run : paragraph.runs)
            runs.emplace_back(run.GetText(), run.GetGap());
    }
    EXPECT_EQ(lines, 3u);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, u"Lea");
    // The content stream has no space after "ves"; the extractor adds it for the 6 point move that
    // follows. The distance before "ves" is 0.3 / 66 = 0.0045, below a hundredth, and so becomes
    // 0.
    EXPECT_EQ(runs[1].first, u"ves ");
    EXPECT_EQ(runs[1].second, 0.0f);
    EXPECT_EQ(runs[2].first.substr(0, 4), u"fall");
    // The added space covers 3.336 of the 6 points, and the rest remains as the gap: 2.664 / 66 =
    // 0.0404 output units.
    EXPECT_NEAR(runs[2].second, (6 - 3.336) / 66, 1e-4);
}

}  // namespace
}  // namespace Converter::HtmlConverter
