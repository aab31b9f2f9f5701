// The text of words set off one another's baselines through pdfcore text, against pdftotext: a
// watermark's word tiled across the page, turned and scaled unevenly, words stretched tall set
// off one another by part of their height, and a logo whose first letter is lowered under the
// kern of the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/text_blocks/real_text_fixture.h"

namespace {

using namespace RealTextSupport;

// A page of Helvetica with the given content.
std::string HelveticaPage(const std::string& content) {
    return PdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
         "/WinAnsiEncoding >>"});
}

std::string Scaled(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f 0 0 %.5f 0 0 cm", x, y);
    return text;
}

TEST_F(RealText, TiledWatermarkWordsTurnedAndStretchedReadApart) {
    // A watermark package tiles its word over the page: each copy a text object of its own,
    // turned 45 degrees and scaled five times or more as tall as wide, the copies 153 points
    // apart across and up the page. In the word's own direction the next copy starts before
    // the word ends, set off it by nearly half the glyphs' height. pdftotext reads every copy
    // as a word of its own (mutool joins the "fant" copies).
    struct Case {
        const char* word;
        double x;
        double y;
    };
    for (const Case& c : {Case{"Comet", 5.31856, 22.49135}, Case{"fant", 7.31847, 25.13739}}) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.y / c.x));
        std::string content = "q 1 0 0 1 200 150 cm ";
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                content += "q 1 0 0 1 " + std::to_string(153 * i) + " " + std::to_string(153 * j) +
                           " cm .70709 .70709 -.70709 .70709 0 0 cm " + Scaled(c.x, c.y) +
                           " BT /F1 10 Tf 0 0 Td (" + c.word + ") Tj ET Q ";
        }
        content += "Q";
        const fs::path pdf = scratch_.Write("tiles.pdf", HelveticaPage(content));
        std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_EQ(reference, std::vector<std::string>(9, c.word));
        std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
        std::sort(ours.begin(), ours.end());
        EXPECT_EQ(ours, reference);
    }
}

TEST_F(RealText, WordsStretchedTallSetOffByPartOfTheirHeight) {
    // Two copies of a word, the second set 1.88 points back over the end of the first and raised,
    // in glyphs scaled 3.43 or 5 times as tall as wide: pdftotext joins them into one word while
    // the second stands off the first's baseline by less than 12 points (1.2 of the glyphs' em
    // along the line), and reads them apart further up, however tall the glyphs are. Glyphs
    // scaled alike join up to half their size.
    struct Case {
        double tall;
        double raised;  // in the text's own units, before the scale
        bool joined;
    };
    for (const Case& c : {Case{3.43, 3.0, true}, Case{3.43, 4.3, false}, Case{5.0, 2.2, true},
                          Case{5.0, 3.0, false}, Case{1.0, 4.3, true}}) {
        SCOPED_TRACE(std::to_string(c.tall) + " " + std::to_string(c.raised));
        char second[64];
        std::snprintf(second, sizeof second, "14.8 %.2f Td", c.raised);
        const std::string content =
            "q 1 0 0 1 300 300 cm " + Scaled(1.0, c.tall) +
            " BT /F1 10 Tf 0 0 Td (fant) Tj ET BT /F1 10 Tf " + second +
            " (fant) Tj ET Q BT /F1 10 Tf 72 100 Td (other words here) Tj ET";
        const fs::path pdf = scratch_.Write("raised.pdf", HelveticaPage(content));
        // pdftotext sets the letters of copies read apart in the order of their places ("f a nt
        // fant"): what counts is whether the copies are one word.
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_EQ(std::count(reference.begin(), reference.end(), "fantfant"), c.joined ? 1 : 0);
        const std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
        EXPECT_EQ(std::count(ours.begin(), ours.end(), "fantfant"), c.joined ? 1 : 0);
        EXPECT_EQ(std::count(ours.begin(), ours.end(), "fant"), c.joined ? 0 : 2);
    }
}

TEST_F(RealText, ALetterLoweredUnderTheNextOnesKernStartsItsWord) {
    // The sTeX logo: an S lowered by half an ex after the word gap, the T of TeX kerned back over
    // it, then the lowered E. pdftotext reads "STEX" in its sentence, in every size and face
    // tried; the S no longer reads as a line of its own before the sentence.
    const fs::path pdf =
        Latex("stex", Document("\\usepackage{lmodern}\n"
                               "\\newcommand\\sTeX{\\lower.5ex\\hbox{S}\\kern-.2em\\TeX}\n"
                               "\\pagestyle{empty}\n",
                               "Setting up the \\sTeX{} Package for the first time.\n\n"
                               "\\textbf{1.1 Minimal Setup for the \\sTeX{} Package}\n\n"
                               "{\\Large The \\sTeX{} Development Version}\n\n"
                               "{\\small Using \\sTeX{} with other packages.}"));
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "STEX"), 4);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
}

}  // namespace
