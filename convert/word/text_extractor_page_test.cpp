// The Word text extraction over pages of text: each page is written byte by byte in Helvetica,
// collected and analysed as the conversion does it, and its text ranges extracted. Expected
// values are computed by hand from the font's published metrics: "x" is 500 per mille, the
// space 278, ascent 718, descent -207; one point is 0.0352777 cm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "convert/preprocessing/page_transform.h"
#include "convert/word/extracted_object.h"
#include "convert/word/test_word_page_objects.h"
#include "convert/word/word_test_support.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

constexpr float kCm = Preprocessing::kCentimetresPerPoint;

std::string Page(const std::string& content, int32_t rotate) {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " +
                      std::to_string(rotate) +
                      " /Contents 4 0 R /Resources <</Font <</F1 5 0 R>>>>>>");
    pdf.Object(4, Core::Testing::PdfBuilder::Stream("", content));
    pdf.Object(5, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R");
    return pdf.Finish(xref);
}

// "BT /F1 size Tf a b c d x y Tm (text) Tj ET" for each shown string.
struct Shown {
    std::string text;
    float x;
    float y;
    float angle = 0.0f;
    float size = 10.0f;
};

std::string Content(const std::vector<Shown>& strings) {
    std::string content;
    for (const Shown& s : strings) {
        const double r = s.angle * 3.14159265358979 / 180.0;
        content += "BT /F1 " + std::to_string(s.size) + " Tf " + std::to_string(std::cos(r)) + " " +
                   std::to_string(std::sin(r)) + " " + std::to_string(-std::sin(r)) + " " +
                   std::to_string(std::cos(r)) + " " + std::to_string(s.x) + " " +
                   std::to_string(s.y) + " Tm (" + s.text + ") Tj ET\n";
    }
    return content;
}

// The page's text objects in drawing order, as the Word conversion extracts them.
class ExtractedPage {
public:
    explicit ExtractedPage(const std::vector<Shown>& strings, int32_t rotate = 0)
        : page_(scratch_.Write("page.pdf", Page(Content(strings), rotate))),
          objects(page_.objects) {}

    const TextObject& Text(size_t index) const {
        const auto* text = dynamic_cast<const TextObject*>(objects.at(index).get());
        EXPECT_NE(text, nullptr) << index;
        return *text;
    }
    const RotatedTextObject* Turned(size_t index) const {
        return dynamic_cast<const RotatedTextObject*>(objects.at(index).get());
    }

private:
    Core::Testing::ScratchFolder scratch_;
    Testing::WordPageObjects page_;

public:
    const std::vector<std::shared_ptr<ExtractedObject>>& objects;
};

std::string Dump(const Preprocessing::TextObject& text) {
    std::string out;
    for (const auto& paragraph : text.GetParagraphs()) {
        out += "paragraph top " + std::to_string(paragraph.top) + " height " +
               std::to_string(paragraph.height) + "\n";
        for (const auto& line : paragraph.lines) {
            out += " line " + std::to_string(line.left) + " " + std::to_string(line.extent);
            for (float g : line.positions)
                out += " " + std::to_string(g);
            out += "\n";
        }
        for (const auto& run : paragraph.runs)
            out += " run '" + Testing::Utf8(run.GetText()) + "' " + std::to_string(run.GetGap()) +
                   (run.IsLineEnd() ? " end" : "") + "\n";
    }
    return out;
}

TEST(TextExtractorPage, AGapBetweenRunsBecomesATabToWhereTheNextRunStarts) {
    // "xxxx" and its space end at 72 + 20 + 2.78; "xxxxx" starts at 98 and ends with its space
    // at 125.78.
    ExtractedPage page({{"xxxx", 72, 700}, {"xxxxx", 98, 700}});
    ASSERT_EQ(page.objects.size(), 1u);
    const TextObject& text = page.Text(0);
    EXPECT_TRUE(text.IsFlowingText());
    const auto& paragraph = text.GetParagraphs().at(0);
    ASSERT_EQ(paragraph.runs.size(), 3u) << Dump(text);
    EXPECT_EQ(paragraph.runs[0].GetText(), u"xxxx ");
    EXPECT_NEAR(paragraph.runs[0].GetGap(), 26 * kCm, 1e-4);
    EXPECT_EQ(paragraph.runs[1].GetText(), u"xxxxx");
    // The last run of the line: no tab, the line's end.
    EXPECT_EQ(paragraph.runs[2].GetGap(), 0.0f);
    EXPECT_TRUE(paragraph.runs[2].IsLineEnd());
    const auto& line = paragraph.lines.at(0);
    EXPECT_NEAR(line.left, 72 * kCm, 1e-4);
    EXPECT_NEAR(line.extent, 53.78f * kCm, 1e-4);
    ASSERT_EQ(line.positions.size(), 2u);
    EXPECT_NEAR(line.positions[0], 22.78f * kCm, 1e-4);
    EXPECT_NEAR(line.positions[1], 27.78f * kCm, 1e-4);
    // The line box: the baseline 700 with the ascent above and the descent below.
    EXPECT_NEAR(paragraph.top, (792 - 707.18f) * kCm, 1e-4);
    EXPECT_NEAR(paragraph.height, 9.25f * kCm, 1e-4);
}

TEST(TextExtractorPage, AGapUnderAFewHundredthsOfACentimetreIsNoTab) {
    // Two points (0.07 cm) after the space.
    ExtractedPage page({{"xxxx", 72, 700}, {"xxxxx", 96.78f, 700}});
    ASSERT_EQ(page.objects.size(), 1u);
    const auto& paragraph = page.Text(0).GetParagraphs().at(0);
    ASSERT_EQ(paragraph.runs.size(), 2u) << Dump(page.Text(0));
    EXPECT_EQ(paragraph.runs[0].GetText(), u"xxxx xxxxx");
    EXPECT_EQ(paragraph.runs[0].GetGap(), 0.0f);
    EXPECT_TRUE(paragraph.lines.at(0).positions.empty());
}

TEST(TextExtractorPage, ALineTakesTabsForItsFirst64GapsOnly) {
    // 66 letters at 5 points, 6.5 points apart: after each letter and its space 2.61 points.
    std::vector<Shown> letters;
    for (int i = 0; i < 66; ++i)
        letters.push_back({"x", 20.0f + 6.5f * i, 700, 0, 5});
    ExtractedPage page(letters);
    ASSERT_EQ(page.objects.size(), 1u);
    const auto& paragraph = page.Text(0).GetParagraphs().at(0);
    int tabs = 0;
    for (const auto& run : paragraph.runs) {
        if (run.GetGap() > 0.0f) {
            ++tabs;
            EXPECT_NEAR(run.GetGap(), 6.5f * tabs * kCm, 1e-3) << tabs;
        }
    }
    EXPECT_EQ(tabs, 64);
    // The letters past the limit follow in one run without tabs.
    ASSERT_EQ(paragraph.runs.size(), 66u);
    EXPECT_EQ(paragraph.runs[64].GetText(), u"x x");
    EXPECT_EQ(paragraph.lines.at(0).positions.size(), 65u);
}

TEST(TextExtractorPage, QuarterTurnsAreTextOnEndAndOtherTurnsWordArt) {
    {
        // Turned a quarter to the left: read upwards from the baseline's start.
        ExtractedPage page({{"xxxx", 72, 500, 90}});
        ASSERT_EQ(page.objects.size(), 1u);
        const TextObject& text = page.Text(0);
        EXPECT_FLOAT_EQ(text.GetAngle(), -90.0f);
        EXPECT_FALSE(text.IsFlowingText());
        const auto& paragraph = text.GetParagraphs().at(0);
        EXPECT_NEAR(paragraph.lines.at(0).left, (792 - 500) * kCm, 1e-4);
        EXPECT_NEAR(paragraph.lines.at(0).extent, 22.78f * kCm, 1e-4);
        // The leading edge is the left one, where the ascent reaches.
        EXPECT_NEAR(paragraph.top, (72 - 7.18f) * kCm, 1e-4);
        EXPECT_NEAR(paragraph.height, 9.25f * kCm, 1e-4);
    }
    {
        ExtractedPage page({{"xxxx", 300, 500, 180}});
        ASSERT_EQ(page.objects.size(), 1u);
        ASSERT_NE(page.Turned(0), nullptr);
        EXPECT_FLOAT_EQ(std::fabs(page.Turned(0)->GetAngle()), 180.0f);
        ASSERT_EQ(page.Turned(0)->GetBlocks().size(), 1u);
        EXPECT_EQ(page.Turned(0)->GetBlocks()[0].runs.at(0).GetText(), u"xxxx ");
    }
    {
        // Upright on a page shown a quarter turned: the line runs down the shown page.
        ExtractedPage page({{"xxxx", 72, 500}}, 90);
        ASSERT_EQ(page.objects.size(), 1u);
        const TextObject& text = page.Text(0);
        EXPECT_FLOAT_EQ(text.GetAngle(), 90.0f);
        EXPECT_FALSE(text.IsFlowingText());
        const auto& paragraph = text.GetParagraphs().at(0);
        EXPECT_NEAR(paragraph.lines.at(0).left, 72 * kCm, 1e-4);
        EXPECT_NEAR(paragraph.top, (500 + 7.18f) * kCm, 1e-4);
    }
}

}  // namespace
}  // namespace Converter::WordConverter
