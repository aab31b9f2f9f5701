// The word gaps of real files' text through pdfcore text and pdfcore find, against pdftotext:
// fonts whose widths leave the space out, as converters of PostScript write their subsets.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/text_blocks/real_text_fixture.h"

namespace {

using namespace RealTextSupport;

// A page of one simple font /F1 whose widths for the codes `first` to 126 are `widths`, whose
// descriptor gives `missing` as its missing width, and the content.
std::string PageOfFontWithoutASpace(const std::string& base, int first, const std::string& widths,
                                    const std::string& missing, const std::string& content) {
    return PdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /" + base + " /FirstChar " +
             std::to_string(first) + " /LastChar 126 /Widths [" + widths +
             "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>",
         "<< /Type /FontDescriptor /FontName /" + base +
             " /Flags 4 /FontBBox [-9 -218 1000 688] /Ascent 688 /Descent -218 "
             "/CapHeight 688 /ItalicAngle 0 /StemV 80 /MissingWidth " +
             missing + " >>"});
}

// A line set glyph by glyph with the word gaps as kerns, in a font that has no width for the
// space: Ghostscript's subset of Times writes 0 for every code the text does not show, the
// space's too, and a missing width of an em. Kerns of a whole space (0.25 em, to the
// producer's rounding: 249.8) are word gaps, as pdftotext reads them, not a quarter of that
// em; so also where its widths begin after the space, at the first code it shows. A
// monospaced font's missing width, as wide as its letters, still measures its gaps: the kerns
// of 0.09 em that spread its letters stay inside the words.
TEST_F(RealText, WordGapsOfAFontWhoseWidthsLeaveTheSpaceOut) {
    // The widths of the subset of Times the file holds, codes 32 to 126.
    const std::string times =
        "0 0 0 0 0 0 0 0 333 333 0 0 250 333 250 278 500 500 500 500 500 500 500 500 500 500 "
        "278 0 0 0 0 0 0 722 667 667 722 611 556 722 0 333 0 0 611 889 0 0 556 722 667 556 611 "
        "0 722 0 722 0 0 0 0 0 0 0 0 444 500 444 500 444 333 500 500 278 0 500 278 778 500 500 "
        "500 500 333 389 278 500 500 722 500 500 0 0 0 0 0";
    // The same from the full stop on, as the subset of Palatino beside it begins.
    std::istringstream all(times);
    std::string fromStop;
    int code = 32;
    for (std::string width; all >> width; ++code)
        if (code >= 46)
            fromStop += width + " ";
    std::string courier = "0";
    for (int letter = 33; letter <= 126; ++letter)
        courier += " 600";
    struct Case {
        const char* name;
        std::string base;
        int first;
        std::string widths;
        const char* missing;
        const char* array;
        const char* phrase;
    };
    const Case cases[] = {
        {"proportional, missing width of an em", "Times-Roman", 32, times, "1000",
         "[(D)0.30387(e)0.343079(p)0.13233(e)0.343079(n)0.13233(d)0.133556(s)-251.393(o)0.13233"
         "(n)0.133556(ly)-249.8(o)0.13233(n)-250.82(th)0.13233(e)-249.607(b)0.13233(a)0.343079"
         "(s)-0.455804(e)-250.594(a)0.343079(r)0.13(t)]",
         "only on the base"},
        {"proportional, widths from the full stop on", "Times-Roman", 46, fromStop, "1000",
         "[(T)0.3(h)0.3(i)0.2(s)-249.7(i)0.2(s)-250.1(i)0.3(n)-249.9(b)0.3(o)0.3(ld)]",
         "This is in bold"},
        {"monospaced, missing width of its letters", "Courier", 32, courier, "600",
         "[(l)-90(i)-90(n)-90(e)-700(o)-90(f)-700(c)-90(o)-90(d)-90(e)]", "line of code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = scratch_.Write(
            "gaps.pdf", PageOfFontWithoutASpace(
                            c.base, c.first, c.widths, c.missing,
                            std::string("BT /F1 9.96264 Tf 72 700 Td ") + c.array + " TJ ET"));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GE(reference.size(), 3u);
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
        const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), c.phrase}).out;
        EXPECT_EQ(Count(found, "\n"), Count(Poppler(pdf), c.phrase)) << found;
    }
}

}  // namespace
