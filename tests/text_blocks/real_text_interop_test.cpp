// The text of real files through pdfcore text and pdfcore find, against pdftotext and mutool:
// pdfTeX pages (ligatures with and without a /ToUnicode map, the TeX logos, math brackets,
// inter-word kerns), a TeX page of bitmap Type 3 fonts through dvips and ps2pdf, a LibreOffice
// page whose map gives one code the letters "ffi", accents drawn over their letters, marks set
// apart from their items, letter-spaced and form-drawn text, and the
// documentation files that Debian installs (TeX, groff, Ghostscript, Word), whose words must
// follow pdftotext's at least as closely as mutool's do.
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/text_blocks/real_text_fixture.h"

namespace {

using namespace RealTextSupport;

TEST_F(RealText, LigaturesAndKernedSpacesReadAsPdftotextReadsThem) {
    struct Case {
        const char* name;
        const char* preamble;
    };
    // With pdfTeX's /ToUnicode maps, and without them, where the glyph names ("fi", "ffl")
    // give the letters.
    const Case cases[] = {{"mapped", ""}, {"named", "\\pdfgentounicode=0\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = Latex(c.name, Document(c.preamble, kProse));
        ASSERT_TRUE(fs::exists(pdf));
        const std::string ours = Ours(pdf, 1, 1);
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GT(reference.size(), 40u);
        EXPECT_EQ(Words(ours), reference);
        EXPECT_EQ(ours.find('\0'), std::string::npos);
        EXPECT_EQ(ours.find("\xEF\xBF\xBD"), std::string::npos) << "no U+FFFD";
        // pdfcore find counts each word where pdftotext | grep -o -i finds it.
        const std::string lower = Lower(Poppler(pdf));
        for (const std::string word : {"file", "find", "office", "ffl"}) {
            std::string plain = lower;
            for (const auto& [form, letters] :
                 {std::pair{"\xEF\xAC\x81", "fi"}, std::pair{"\xEF\xAC\x83", "ffi"},
                  std::pair{"\xEF\xAC\x84", "ffl"}, std::pair{"\xEF\xAC\x80", "ff"},
                  std::pair{"\xEF\xAC\x82", "fl"}}) {
                for (size_t at = plain.find(form); at != std::string::npos;
                     at = plain.find(form, at))
                    plain.replace(at, 3, letters);
            }
            const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), word}).out;
            EXPECT_EQ(Count(found, "\n"), Count(plain, word)) << word << "\n" << found;
        }
    }
}

TEST_F(RealText, TexLogosAndMathBracketsStayInTheirWords) {
    // Without /ToUnicode maps the math symbol font names its brackets "angbracketleft" and
    // "angbracketright": U+27E8 and U+27E9.
    const fs::path pdf =
        Latex("logos",
              Document("\\pdfgentounicode=0\n",
                       "Typeset with \\TeX{} and \\LaTeX{} by hand, a pair $\\langle x \\rangle$ "
                       "stands in the text, and a note\\footnote{Here.} follows."));
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    EXPECT_NE(std::find(ours.begin(), ours.end(), "TEX"), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), "LATEX"), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), "\xE2\x9F\xA8x\xE2\x9F\xA9"), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), "note1"), ours.end()) << "a raised mark";
    for (const std::string& word : ours) {
        EXPECT_NE(word, "E") << "a lowered letter alone";
        EXPECT_NE(word, "A") << "a raised letter alone";
    }
}

TEST_F(RealText, TexLogosOfLuaTexInTheirLines) {
    // LuaTeX sets Latin Modern, whose box is tall enough to hold the raised A and the lowered E
    // of the logos on the line, kerned back over the letters before them, in one text object
    // with the line (microtype's expansion scales the line's matrix, not the logo's).
    const fs::path pdf = Latex(
        "lualogos",
        Document("\\usepackage{microtype}\n",
                 "This text is free under the terms of the \\LaTeX{} Project Public Licence, as "
                 "set out on page 161 of the manual.\n\nTypeset with Lua\\LaTeX{} on a day of "
                 "September, and with \\TeX{} before that."),
        false, "lualatex");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string poppler = Poppler(pdf);
    ASSERT_EQ(Count(poppler, "LATEX Project"), 1u) << poppler;
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), Words(poppler));
    const std::string found =
        RunTool(scratch_, {kPdfcore, "find", pdf.string(), "LaTeX Project Public"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;
}

TEST_F(RealText, BitmapType3TexPageReadsInOrder) {
    const fs::path pdf = Latex("bitmaps", Document("", kProse), true);
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_NE(RunTool(scratch_, {"pdffonts", pdf.string()}).out.find("Type 3"), std::string::npos);
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_GT(reference.size(), 40u);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
}

// A page of Type 3 fonts as converters of bitmap fonts write them: glyphs a few dozen units
// wide under a size of a few hundredths, each word placed in pieces of two letters a kern
// apart. `box` is the font's /FontBBox, `matrix` its /FontMatrix and `flip` the text matrix's
// vertical scale (the flipped matrix of such a converter turns the flipped glyphs upright);
// The glyphs are named for their characters ("1" for the digit one), or, where `anyNames`, by
// names that say nothing ("Gly0", "Gly1" and on) over WinAnsiEncoding.
std::string ConvertedBitmapPage(const std::string& box, const std::string& matrix, int flip,
                                const std::vector<std::string>& lines, bool anyNames = false) {
    constexpr double kSize = 0.0332248;
    constexpr int kAdvance = 39;
    std::string letters;
    for (const std::string& line : lines) {
        for (const char c : line) {
            if (c != ' ' && letters.find(c) == std::string::npos)
                letters += c;
        }
    }
    std::sort(letters.begin(), letters.end());
    char start[96];
    std::snprintf(start, sizeof start, "q 10 0 0 10 0 0 cm BT /T3 %.7f Tf 1 0 0 %d 7.2 %d Tm ",
                  kSize, flip, flip < 0 ? 10 : 70);
    std::string content = start;
    const double advance = kAdvance * kSize;
    for (const std::string& line : lines) {
        double x = 0.0;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            for (size_t k = 0; k < word.size(); k += 2) {
                const std::string piece = word.substr(k, 2);
                const double step = static_cast<double>(piece.size()) * advance + 0.02;
                char move[48];
                std::snprintf(move, sizeof move, "(%s) Tj %.4f 0 Td ", piece.c_str(), step);
                content += move;
                x += step;
            }
            // A word gap of a third of an em, the em being twice the median letter.
            content += "0.9 0 Td ";
            x += 0.9;
        }
        char down[48];
        std::snprintf(down, sizeof down, "%.4f %.5f Td ", -x, 3.32266 * -flip);
        content += down;
    }
    content += "ET Q";
    std::string procs;
    std::string differences;
    std::string widths;
    for (const char c : letters) {
        const std::string name =
            anyNames ? "Gly" + std::to_string(letters.find(c)) : std::string(1, c);
        procs += "/" + name + " 6 0 R ";
        differences += std::to_string(static_cast<int>(c)) + " /" + name + " ";
    }
    for (char c = letters.front(); c <= letters.back(); ++c)
        widths += letters.find(c) == std::string::npos ? "0 " : std::to_string(kAdvance) + " ";
    const std::string glyph = "39 0 0 0 35 60 d1 2 0 31 60 re f";
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /T3 5 0 R "
        ">> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type3 /FontBBox [" + box + "] /FontMatrix [" + matrix +
            "] /CharProcs << " + procs +
            ">> /Encoding << /Type /Encoding /BaseEncoding "
            "/WinAnsiEncoding /Differences [" +
            differences + "] >> /FirstChar " + std::to_string(static_cast<int>(letters.front())) +
            " /LastChar " + std::to_string(static_cast<int>(letters.back())) + " /Widths [" +
            widths + "] >>",
        "<< /Length " + std::to_string(glyph.size()) + " >>\nstream\n" + glyph + "\nendstream",
    });
}

// Such pages read in their words and lines as pdftotext reads them: a box of 1000 units over
// glyphs 39 wide does not make every glyph ten lines tall (which joined the lines in one), the
// kerns between a word's pieces are no word gaps, a glyph named for its code's digit reads as
// the digit, and one whose name says nothing as its code in the base encoding.
TEST_F(RealText, ConvertedBitmapType3FontsReadInTheirWords) {
    const std::vector<std::string> lines = {"Alpha beta 13", "gamma delta 31", "epsilon zeta 1"};
    const struct {
        const char* what;
        const char* box;
        const char* matrix;
        int flip;
        bool anyNames;
    } cases[] = {
        {"a unit box, flipped glyph space", "0 0 1000 1000", "1 0 0 -1 0 0", -1, false},
        {"the glyphs' own box, flipped glyph space", "0 0 35 60", "1 0 0 -1 0 0", -1, false},
        {"the glyphs' own box, upright", "0 0 35 60", "1 0 0 1 0 0", 1, false},
        {"names that say nothing", "0 0 1000 1000", "1 0 0 -1 0 0", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pdf = scratch_.Write(
            std::string("bitmap-") + std::to_string(c.flip) + "-" +
                std::string(c.box).substr(5, 2) + (c.anyNames ? "-any" : "") + ".pdf",
            ConvertedBitmapPage(c.box, c.matrix, c.flip, lines, c.anyNames));
        const std::string poppler = Poppler(pdf);
        // The reference itself: each line's words, in order.
        ASSERT_NE(poppler.find("Alpha beta 13\ngamma delta 31\nepsilon zeta 1"), std::string::npos)
            << poppler;
        const std::string ours = Ours(pdf, 1, 1);
        EXPECT_EQ(Words(ours), Words(poppler)) << ours;
        const std::string found =
            RunTool(scratch_, {kPdfcore, "find", pdf.string(), "gamma delta 31"}).out;
        EXPECT_EQ(Count(found, "\n"), 1u) << found;
    }
}

TEST_F(RealText, LibreOfficeLigatureMappedToThreeLetters) {
    const std::string document =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="C" svg:font-family="C059"/>
</office:font-face-decls><office:automatic-styles>
<style:style style:name="P1" style:family="paragraph">
<style:text-properties style:font-name="C" fo:font-size="12pt"/></style:style>
</office:automatic-styles><office:body><office:text><text:p text:style-name="P1">)" +
        std::string(kProse) + "</text:p></office:text></office:body></office:document>\n";
    const fs::path source = scratch_.Write("ligatures.fodt", document);
    RunTool(scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "lo").string(), "--headless",
             "--convert-to", "pdf", "--outdir", scratch_.Path().string(), source.string()});
    const fs::path pdf = scratch_ / "ligatures.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // The map gives the ligature glyph the three letters.
    const std::string map =
        RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable", pdf.string(), "-"}).out;
    ASSERT_NE(map.find("<006600660069>"), std::string::npos);
    const std::vector<std::string> reference = Words(Poppler(pdf));
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "affine"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;
}

TEST_F(RealText, CidFontWithoutAMapReadsItsProgramsCharacterMap) {
    // A whole TrueType program under Identity-H without /ToUnicode: the codes are glyph
    // indices, no characters; the program's own character map tells what they are.
    const fs::path ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(ttf))
        GTEST_SKIP() << "no " << ttf;
    std::ifstream in(ttf, std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    const std::string content =
        "BT /F1 24 Tf 72 700 Td <002B0048004F004F0052> Tj 0 -40 Td <0026004C0047> Tj ET";
    const std::string length = std::to_string(program.size());
    const fs::path pdf = scratch_.Write(
        "cid.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
               "/DescendantFonts [6 0 R] >>",
               "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo "
               "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R "
               "/CIDToGIDMap /Identity /DW 600 >>",
               "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 "
               "1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 "
               "/FontFile2 8 0 R >>",
               "<< /Length " + length + " /Length1 " + length + " >>\nstream\n" + program +
                   "\nendstream"}));
    // The codes are glyph indices of the program's Macintosh order, not characters: read as
    // characters they give "+HOOR" (as pdftotext gives them).
    ASSERT_EQ(Words(Poppler(pdf)), (std::vector<std::string>{"+HOOR", "&LG"}));
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), (std::vector<std::string>{"Hello", "Cid"}));
    const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "hello"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;

    // A cairo subset has no character map: with its /ToUnicode maps taken out, the first
    // glyphs of the subset are CIDs 1, 2, 3, which are no characters; they read as U+FFFD, as
    // mutool reads them.
    const fs::path drawn = scratch_ / "subset.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(drawn.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    cairo_move_to(cr, 72, 100);
    cairo_show_text(cr, "Hello \xCE\xB1\xCE\xB2\xCE\xB3 world");
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    const std::string qdf =
        RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable", drawn.string(), "-"}).out;
    const fs::path stripped = scratch_.Write(
        "stripped.qdf", std::regex_replace(qdf, std::regex("/ToUnicode [0-9]+ 0 R"), ""));
    const fs::path unmapped = scratch_ / "unmapped.pdf";
    std::ofstream(unmapped, std::ios::binary)
        << RunTool(scratch_, {"fix-qdf", stripped.string()}).out;
    const std::vector<std::string> mupdf = Words(Mupdf(unmapped, 1, 1));
    ASSERT_EQ(mupdf.size(), 3u);
    ASSERT_EQ(mupdf[1], "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    const std::string ours = Ours(unmapped, 1, 1);
    EXPECT_EQ(Words(ours), mupdf);
    EXPECT_EQ(std::count_if(ours.begin(), ours.end(),
                            [](char c) { return c != '\n' && c != '\f' && c > 0 && c < 32; }),
              0);
}

TEST_F(RealText, AMapNamedByAFilePathReadsThroughItsMap) {
    // As xdvipdfmx 0.7.8 writes its maps: the map's name is the path of the font's file
    // ("//home/..."), and the codes of a font without a program of its own are no characters
    // but what the map says (each four below its character).
    const std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName //home/user/.fonts/TeX_Gyre/texgyrecursor-regular.otf,000-UTF16 def\n"
        "/CMapType 2 def\n/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
        "def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n2 beginbfrange\n"
        "<001C> <0055> <0020>\n<0057> <007A> <005B>\nendbfrange\nendcmap\n"
        "CMapName currentdict /CMap defineresource pop\nend\nend\n";
    const auto codes = [](const std::string& text) {
        std::string hex;
        char unit[8];
        for (char c : text) {
            std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned char>(c) - 4);
            hex += unit;
        }
        return "<" + hex + ">";
    };
    const std::string content = "BT /F1 24 Tf 72 700 Td " + codes("Hello world") + " Tj 0 -40 Td " +
                                codes("Mapped text") + " Tj ET";
    const fs::path pdf = scratch_.Write(
        "path-map.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Cursor-Identity-H /Encoding "
               "/Identity-H /DescendantFonts [6 0 R] /ToUnicode 7 0 R >>",
               "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+Cursor /CIDSystemInfo "
               "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R "
               "/DW 600 >>",
               "<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "\nendstream",
               "<< /Type /FontDescriptor /FontName /ABCDEF+Cursor /Flags 4 /FontBBox [0 -200 600 "
               "800] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 600 /StemV 80 >>"}));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference, (std::vector<std::string>{"Hello", "world", "Mapped", "text"}));
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "world"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;
}

TEST_F(RealText, TextDrawnThroughAFormIsRead) {
    // The form is drawn twice, moved and scaled: its text is read at both places, in reading
    // order with the page's own text.
    const fs::path pdf = scratch_.Write(
        "form.pdf", PageWithForm("BT /F1 12 Tf 72 720 Td (Page text above) Tj ET "
                                 "q 1 0 0 1 72 600 cm /Fm1 Do Q "
                                 "BT /F1 12 Tf 72 500 Td (Page text between) Tj ET "
                                 "q 2 0 0 2 72 300 cm /Fm1 Do Q",
                                 "BT /F1 10 Tf 0 20 Td (Drawn through a form) Tj ET"));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference.size(), 14u) << "pdftotext reads the form twice";
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "form"}).out;
    EXPECT_EQ(Count(found, "\n"), 2u) << found;
}

TEST_F(RealText, AFormWithoutResourcesReadsAndDrawsWithThoseOfItsPage) {
    // As Ghostscript 9 writes a figure: a form without a Resources dictionary paints a font and
    // a nested form (itself without one) that the page's Resources name.
    const std::string circle =
        "0.45 0.62 0.81 rg 1124 1312 m 1226 1312 1304 1235 1304 1132 c 1304 1030 1226 952 1124 "
        "952 c 1022 952 944 1030 944 1132 c 944 1235 1022 1312 1124 1312 c h f";
    const std::string outer = "/R12 Do BT /F1 200 Tf 2000 300 Td (Inherited words) Tj ET";
    const std::string content = "q 0.1 0 0 0.1 0 0 cm /R26 Do Q";
    const auto stream = [](const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
               data + "\nendstream";
    };
    const fs::path pdf = scratch_.Write(
        "inherited.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 454 203] /Contents 4 0 R /Resources "
               "<< /XObject << /R26 5 0 R /R12 6 0 R >> /Font << /F1 7 0 R >> >> >>",
               stream("", content),
               stream("/Type /XObject /Subtype /Form /BBox [-330 -3160 5620 5260]", outer),
               stream("/Type /XObject /Subtype /Form /BBox [944 952 1305 1314]", circle),
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference, (std::vector<std::string>{"Inherited", "words"}));
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);

    const fs::path drawn = scratch_ / "inherited.png";
    ASSERT_EQ(
        RunTool(scratch_, {kPdfcore, "render", pdf.string(), "1", "72", drawn.string()}).exitCode,
        0);
    const PageScreenshot::Picture ours = PageScreenshot::ReadPng(drawn);
    const PageScreenshot::Picture theirs =
        PageScreenshot::RenderPageAtResolution(scratch_, pdf, 1, 72);
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height);
    // The middle of the circle, and of the first letter's stem.
    for (const auto& [x, y] : {std::pair{112, 203 - 113}, std::pair{202, 166}}) {
        const uint32_t a = ours.At(x, y);
        const uint32_t b = theirs.At(x, y);
        EXPECT_NE(b, 0xFFFFFFu) << x << "," << y;
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF),
                        static_cast<int>((b >> shift) & 0xFF), 8)
                << std::hex << a << " " << b << " at " << std::dec << x << "," << y;
    }
}

TEST_F(RealText, HitLinesShowTheWordsAroundAsPdftotextReadsThem) {
    // Braces and a backslash, which the search pane's labels escape, and a letter of two UTF-8
    // bytes: the context runs from the word before the match to the end of the word after.
    const fs::path pdf = scratch_.Write(
        "context.pdf", PageWithForm("BT /F1 12 Tf 72 700 Td (caf\\351 {b} \\\\c d) Tj ET", ""));
    ASSERT_EQ(Words(Poppler(pdf)), (std::vector<std::string>{"caf\xc3\xa9", "{b}", "\\c", "d"}));
    const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "{B"}).out;
    EXPECT_TRUE(std::regex_match(
        found,
        std::regex("page 1 box 9[0-9.]+ 69[0-9.]+ 1[0-9.]+ 7[0-9.]+ caf\xc3\xa9 \\[\\{b\\]\\} "
                   "\\\\c \n")))
        << found;
}

TEST_F(RealText, CharacterSpacingOpensWordGapsInsideARun) {
    // As groff and Ghostscript justify lines: a run whose character spacing leaves a word gap
    // after a glyph ("PDF,u" + "sing" is "PDF, using").
    const fs::path pdf = scratch_.Write(
        "spaced.pdf",
        PageWithForm("BT /F1 10 Tf 72 700 Td (known as PDF) Tj 65.02 0 Td 4.134 Tc (,u) Tj "
                     "0 Tc 12.474 0 Td (sing GNU) Tj 43.34 0 Td 6.6 Tc (.I) Tj 0 Tc 12.16 0 Td "
                     "(ndeed) Tj 27.8 0 Td -0.5 Tc ( tight words) Tj ET",
                     ""));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_NE(std::find(reference.begin(), reference.end(), "using"), reference.end());
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
}

TEST_F(RealText, CharacterSpacingTakenBackByKernsInsideWordsLeavesTheWordGaps) {
    // As Distiller justifies a line: a character spacing of the line's word gap (0.26 em, a
    // little less than Helvetica's space of 0.278 em) that the array's kerns take back
    // between the letters of a word, so that the strings break only where a kern is needed
    // and the gaps left inside them are the word gaps ("(si)" is "is" and "is" apart).
    struct Case {
        const char* name;
        const char* array;
    };
    const Case cases[] = {
        {"a sentence",
         "[(T)259.5(h)261(i)260(si)260(sv)262(e)258(r)255(y)20(u)260(s)259(e)260(f)261(u)260(l)"
         "258(.)]"},
        {"a word after a logo's last letter", "[(Xc)259(a)260(n)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = scratch_.Write(
            "justified.pdf",
            PageWithForm(std::string("BT /F1 10 Tf 72 700 Td 2.6 Tc ") + c.array + " TJ ET", ""));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GE(reference.size(), 2u);
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    }
}

// Letter-spaced fonts set glyph by glyph, a kern between every two letters and a wider one
// where a space stands: LuaTeX with fontspec's LetterSpace, writing each font as a CID font
// whose /ToUnicode has no space (the space was never shown), and pdfTeX with microtype's
// letter spacing of a Type 1 font. Every line reads in words as pdftotext reads it, and find
// finds a phrase wherever pdftotext's text has it.
TEST_F(RealText, TextLetterSpacedGlyphByGlyphReadsInWords) {
    struct Case {
        const char* name;
        const char* engine;
        const char* preamble;
        const char* body;
        const char* phrase;
    };
    const Case cases[] = {
        {"mono", "lualatex",
         "\\usepackage{fontspec}\\setmonofont[LetterSpace=9]{DejaVu Sans Mono}\n",
         "\\begin{verbatim}\nFirst verbatim line.\nAnd the First verbatim line again.\n"
         "\\end{verbatim}\n\\texttt{The First verbatim line in running text.}",
         "First verbatim line"},
        // Too few letters to tell a letter spacing: the monospaced font's own space tells the
        // word gap from the kerns.
        {"short", "lualatex",
         "\\usepackage{fontspec}\\setmonofont[LetterSpace=9]{DejaVu Sans Mono}\n",
         "\\texttt{ab cd}\n\n\\texttt{x yz}", "ab cd"},
        {"sans", "lualatex", "\\usepackage{fontspec}\\setmainfont[LetterSpace=9]{DejaVu Sans}\n",
         "Spaced words of a proportional face.", "proportional face"},
        {"cff", "lualatex",
         "\\usepackage{fontspec}\\setmainfont[LetterSpace=15]{Latin Modern Roman}\n",
         "Spaced words of a roman face.", "roman face"},
        {"type1", "pdflatex", "\\usepackage[letterspace=150]{microtype}\n",
         "\\textls{Spaced words of a Roman font.}\n\n\\textls[300]{Wider spaced words.}",
         "Wider spaced words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = Latex(c.name, Document(c.preamble, c.body), false, c.engine);
        ASSERT_TRUE(fs::exists(pdf)) << c.engine << " made no PDF";
        const std::string poppler = Poppler(pdf);
        const size_t places = Count(poppler, c.phrase);
        ASSERT_GT(places, 0u) << poppler;
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), Words(poppler));
        const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), c.phrase}).out;
        EXPECT_EQ(Count(found, "\n"), places) << found;
    }
}

TEST_F(RealText, LogoLettersKernedOverTheirNeighboursReadInOneWord) {
    // The raised A of the LaTeX logo is kerned back over the L and the T beside it, and the E
    // is lowered under the T and the X: at some sizes and in some faces (sans, typewriter,
    // bold, in brackets at a line's end) the A or the E stands higher or lower than the line's
    // own text lets it join, and it read on a line of its own. pdftotext reads every logo in
    // its word.
    struct Case {
        const char* name;
        const char* preamble;
        std::string body;
    };
    std::string sizes;
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 17, 20, 25, 30}) {
        const std::string s = std::to_string(size);
        sizes += "\\noindent{\\fontsize{" + s + "}{" + std::to_string(size * 13 / 10) +
                 "}\\selectfont Use \\LaTeX{} and [\\TeX] \\textbf{[PD][\\LaTeX]} "
                 "\\textit{\\LaTeX} \\textsf{\\LaTeX} \\texttt{\\LaTeX} \\LaTeXe{} end.\\par}\n";
    }
    const Case cases[] = {
        {"sizes", "\\usepackage{lmodern}\n\\usepackage[T1]{fontenc}\n\\pagestyle{empty}\n", sizes},
        {"huge", "\\pagestyle{empty}\n",
         "{\\Huge Do not use a \\LaTeX{} standard file extension, as this would collide with the "
         "normal \\LaTeX{} run.\\par}\n\\begin{picture}(200,60)\\put(0,20){\\Huge\\LaTeX\\ "
         "\\LaTeX}\\end{picture}\n"},
        {"margin", "\\usepackage{lmodern}\n\\pagestyle{empty}\n",
         "\\noindent\\texttt{\\textbackslash longroman\\{ctr\\}} \\hfill "
         "\\textbf{[PD][\\LaTeX]}\\par\n\\noindent\\texttt{\\textbackslash longromannumeral} "
         "\\hfill \\textbf{[\\TeX]}\\par\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = Latex(std::string("logo-") + c.name, Document(c.preamble, c.body));
        ASSERT_TRUE(fs::exists(pdf));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GE(std::count_if(reference.begin(), reference.end(),
                                [](const std::string& word) {
                                    return word.find("TEX") != std::string::npos;
                                }),
                  2);
        // The words, in any order: pdftotext reads the items set apart at the right of the
        // margin case as a column of their own.
        std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
        std::sort(ours.begin(), ours.end());
        std::vector<std::string> sorted = reference;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(ours, sorted);
    }
}

TEST_F(RealText, SubAndSuperscriptsStandApartFromTheTextAfterThemAsPdftotextReadsThem) {
    // TeX sets the sign or letter after a sub- or superscript a few tenths of a point after it:
    // too little for a word gap on one baseline, but pdftotext reads a space there ("a2 =",
    // "∂ 2 G", "ex y"), while a script that follows its letter closely stays in its word ("x2",
    // "Vi", "Rn").
    const fs::path pdf = Latex(
        "scripts", Document("\\pagestyle{empty}\n",
                            "Inline $x^2$ and $a_2=b_2+c_2-d_2$, the $V_i$ and $C_P$ and "
                            "$\\partial^2 G$ over $\\partial T\\partial P$, $e^{x}y$ and $H_i$, "
                            "$x_{11}+b_{11}$ in $\\mathbf{R}^n$."));
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_NE(std::find(reference.begin(), reference.end(), "a2"), reference.end());
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
}

TEST_F(RealText, ScriptsOfAFormulaAloneOnItsLineStandApartAsPdftotextReadsThem) {
    // A numerator or a label set in display has no word gap: pdftotext measures its gaps
    // against the narrowest one. A script that touches its letter stands apart from the letter
    // after it ("d2 y", "gm vπ"); one that stands off both letters alike stays in its word
    // ("∂2G", "∂2f").
    const fs::path pdf =
        Latex("display", Document("\\pagestyle{empty}\n",
                                  "\\[ \\frac{d^2y}{dx^2} \\]\n\\[ \\frac{\\partial^2 G}{\\partial "
                                  "T\\partial P} \\]\n\\[ g_m v_\\pi \\]\n\\[ \\frac{\\partial^2 "
                                  "f}{\\partial x^2} \\]\n\\[ \\frac{a_i}{b} \\]"));
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    for (const char* word : {"d2", "gm", "∂2G"})
        ASSERT_NE(std::find(reference.begin(), reference.end(), word), reference.end()) << word;
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
}

TEST_F(RealText, ExponentsSetOffASlantedLetterByItsItalicCorrectionStayOnItsLine) {
    // TeX sets an exponent after a slanted letter's italic correction: a tenth of an em after
    // an f, a fifth after a V, more than a quarter of the exponent's space. The exponent still
    // belongs to its line (in a sentence pdftotext reads it apart from its letter, "f 2"); on a
    // line of single letters, whose gaps pdftotext measures against the narrowest one, it stays
    // in its letter's word ("a ← a2" in a box, "f2" in display).
    struct Case {
        const char* name;
        const char* body;
        const char* word;  // a word of pdftotext's that the case is about
    };
    const Case cases[] = {
        {"sentence", "Inline $f^2$ and $V^2$ and $T^n$ and $W^2$ and $P^2$ go on.", "V"},
        {"italic-box", "\\fbox{$\\mathit{a} \\gets \\mathit{a}^2$}", "a2"},
        {"math-box", "\\fbox{$f \\gets f^2$}", "f2"},
        {"display", "\\[ f^2 \\]", "f2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = Latex(c.name, Document("\\pagestyle{empty}\n", c.body));
        ASSERT_TRUE(fs::exists(pdf));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_NE(std::find(reference.begin(), reference.end(), c.word), reference.end());
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    }
}

TEST_F(RealText, ACaptionSetInAWatermarksLettersReadsApartFromThem) {
    // A poster's watermark, the LaTeX logo set thirteen times its size by TikZ, with a box's
    // title at a tenth of that size over the logo's T and lowered E: the title is no letter
    // of the logo's line. pdftotext reads the title on a line of its own; the logo reads whole.
    const fs::path pdf =
        Latex("watermark",
              "\\documentclass{article}\n\\usepackage{tikz}\n"
              "\\usepackage[a3paper,landscape]{geometry}\n\\begin{document}\n"
              "\\begin{tikzpicture}\n\\node[scale=13.5, text=yellow] at (0,0) {\\LaTeX\\ Poster};\n"
              "\\node[fill=red,text=white,font=\\large] at (-4.5,-0.3) {Poster Tutorial \\#2};\n"
              "\\node at (-3.2,-1.4) {Now, we put in some fancy settings to the poster.};\n"
              "\\end{tikzpicture}\n\\end{document}\n");
    const std::string poppler = Poppler(pdf);
    ASSERT_NE(poppler.find("\nPoster Tutorial #2\n"), std::string::npos) << poppler;
    const std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    const std::vector<std::string> expected = {"LATEX",    "Poster", "Poster",
                                               "Tutorial", "#2",     "Now,"};
    ASSERT_GE(ours.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(ours.begin(), ours.begin() + 6), expected);
}

TEST_F(RealText, ASubscriptBeforeABinaryOperatorStaysInItsWord) {
    // pdflatex's formulas in a sentence: the relation and the operator stand tallest on their
    // lines, so each line is found from the middle of its formula; the subscript of the letter
    // before the operator, lowered between the two, still reads in its word ("S1", "n1"), not
    // on a line of its own.
    const fs::path pdf =
        Latex("scripts", Document("",
                                  "The operation $R := S_1 \\cup S_2$ is realized in the command "
                                  "\\verb|\\unionsets{S1}{S2}\\to{R}|. The operation $R := S_1 - "
                                  "S_2$ (also written as $R := S_1 \\setminus S_2$) is realized by "
                                  "the command, and $m \\cdot (n_1 + n_2)^2$ is the complexity of "
                                  "the union."));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_GT(reference.size(), 40u);
    EXPECT_EQ(Count(Poppler(pdf), "S1"), 4u);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
}

TEST_F(RealText, AScriptAfterANormBarDrawnInPiecesStaysOnItsLine) {
    // A norm bar around a formula with an accent is drawn in three pieces, the lowest a little
    // under the text's baseline: the line found from that piece is as tall as its text only once
    // that text joins, and the superscript of "Rn" belongs to it still, at the line's end and
    // with the sentence going on after it.
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"norm",
         "A first line for $\\left\\|\\vphantom{\\widetilde{Du}}Du\\right\\|$-a.e. "
         "in $\\mathbb{R}^n$\n\n\\[ \\left\\|\\vphantom{\\widetilde{Du}}Du\\right\\| "
         "\\text{-a.e. in } \\mathbb{R}^n \\]\n\nand a last line.",
         {"Rn", "−a.e.inRn"}},
        {"norm-sentence",
         "Since the measure is finite, we find that $\\left\\|\\widetilde{Du}\\right\\|$-a.e. "
         "in $\\mathbb{R}^n$. Since $\\nu$ is arbitrary, by Remarks 7.2 and 7.3 the restriction "
         "of $f$ to the affine space is differentiable for "
         "$\\left\\|\\widetilde{Du}\\right\\|$-almost every $x\\in\\mathbb{R}^n$ and the "
         "formula holds.\n\nA last line.",
         {"Rn", "Rn"}},
    };
    const auto scripted = [](const std::vector<std::string>& words) {
        std::vector<std::string> found;
        std::copy_if(words.begin(), words.end(), std::back_inserter(found),
                     [](const std::string& word) { return word.find("Rn") != std::string::npos; });
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf =
            Latex(c.name, Document("\\usepackage{amssymb}\n\\pagestyle{empty}\n", c.body));
        ASSERT_TRUE(fs::exists(pdf));
        const std::vector<std::string> reference = scripted(Words(Poppler(pdf)));
        ASSERT_EQ(reference, c.expected);
        EXPECT_EQ(scripted(Words(Ours(pdf, 1, 1))), reference);
    }
}

TEST_F(RealText, MatrixRowsOfAFontWithTallBoxesKeepTheirEntriesApart) {
    // A math font whose ascent and descent are twice its size (as some OpenType math faces
    // have) puts the rows of a matrix around the baseline of its opening delimiter on one line
    // by their boxes, with graph labels far left on that baseline too. Each entry stands under
    // the one above it: joined after it, "3" and the "1" below read "31". pdftotext reads every
    // entry as a word of its own.
    const int rows[5][7] = {{3, 1, 1, 0, 2, 1, 1},
                            {1, 3, 0, 1, 2, 1, 1},
                            {1, 0, 3, 1, 1, 2, 1},
                            {0, 1, 1, 2, 1, 1, 1},
                            {2, 2, 1, 1, 4, 0, 0}};
    std::string content =
        "BT /F1 10 Tf 72 439.7 Td (F) Tj ET BT /F1 10 Tf 170 439.7 Td (C) Tj ET "
        "BT /F1 10 Tf 290 439.7 Td (\\() Tj ET\n";
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < 7; ++k) {
            char entry[80];
            std::snprintf(entry, sizeof entry, "BT /F1 10 Tf %d %.1f Td (%d) Tj ET\n", 300 + 15 * k,
                          446.0 - 12.6 * r, rows[r][k]);
            content += entry;
        }
    }
    content += "BT /F1 10 Tf 72 300 Td (The end of the page.) Tj ET";
    std::string widths;
    for (int i = 32; i <= 126; ++i)
        widths += " 556";
    const fs::path pdf = scratch_.Write(
        "matrix.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 "
               "/Widths [" +
                   widths + "] /FontDescriptor 6 0 R >>",
               "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [-1000 -2000 "
               "2000 2000] /ItalicAngle 0 /Ascent 2000 /Descent -2000 /CapHeight 700 /StemV 80 "
               ">>"}));
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "1"), 19);
    std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    // pdftotext reads the matrix column by column.
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

// A page whose fonts /F1 and /F2 set every glyph 0.556 em wide, with the font boxes given
// (FontBBox, ascent and descent, in thousandths of an em): TeX's faces have boxes taller than
// their letters, a big delimiter's piece one far below its baseline.
std::string PageOfBoxedFaces(const std::string& content, const std::string& box1,
                             const std::string& box2) {
    std::string widths;
    for (int i = 32; i <= 126; ++i)
        widths += " 556";
    const auto font = [&](int descriptor) {
        return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 "
               "/Widths [" +
               widths + "] /FontDescriptor " + std::to_string(descriptor) + " 0 R >>";
    };
    const auto descriptor = [](const std::string& box) {
        std::istringstream in(box);
        std::string left, bottom, right, top;
        in >> left >> bottom >> right >> top;
        return "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [" + box +
               "] /ItalicAngle 0 /Ascent " + top + " /Descent " + bottom +
               " /CapHeight 700 /StemV 80 >>";
    };
    return PdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R /F2 7 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         font(6), descriptor(box1), font(8), descriptor(box2)});
}

TEST_F(RealText, TextSetLargeOnALineLeavesTheLineBelowItAlone) {
    // A slide's "Hello, World!" at 17 points among 10-point text, in a face whose box is taller
    // than its letters: the 10-point line below ends just under its start, within the height of
    // its box. That line is no script of the large words: pdftotext reads both lines whole.
    const fs::path pdf = scratch_.Write(
        "large.pdf",
        PageOfBoxedFaces(
            "BT /F1 10 Tf 72 700 Td (A first line of plain text above the others.) Tj ET "
            "BT /F1 10 Tf 72 661 Td (in the preamble every page shows) Tj ET "
            "BT /F1 17.2 Tf 253 661 Td (Hello, World!) Tj ET "
            "BT /F1 10 Tf 381 661 Td (before the title,) Tj ET "
            "BT /F1 10 Tf 72 649 Td (and a circle with radius 1em at it) Tj ET "
            "BT /F1 10 Tf 72 620 Td (The last line of the page.) Tj ET",
            "-200 -380 1200 900", "-200 -380 1200 900"));
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference.size(), 34u);
    std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    // pdftotext reads the large words and what follows them as a column of their own.
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

TEST_F(RealText, RowsOfAMatrixBesideATallDelimiterPieceKeepTheirEntriesApart) {
    // A matrix's parenthesis drawn from a piece whose box reaches three rows down, on a
    // baseline between two rows (as a row-operations matrix beside its arrows sets it): the
    // row under the piece's baseline is no lowered text of the row above, "5" and the "9"
    // under it are two entries. pdftotext reads every entry as a word of its own.
    std::string content =
        "BT /F1 10.91 Tf 72 720 Td (A matrix:) Tj ET "
        "BT /F2 10.91 Tf 316.43 659.68 Td (\\() Tj ET\n";
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            char entry[80];
            std::snprintf(entry, sizeof entry, "BT /F1 10.91 Tf %d %.2f Td (%d) Tj ET\n",
                          330 + 21 * k, 677.28 - 13.55 * r, 4 * r + k + 1);
            content += entry;
        }
    }
    content += "BT /F1 10.91 Tf 72 560 Td (The end of the page.) Tj ET";
    const fs::path pdf = scratch_.Write(
        "delimiter.pdf", PageOfBoxedFaces(content, "-200 -380 1200 900", "-100 -3200 900 500"));
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "13"), 1);
    std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    // pdftotext reads the matrix column by column.
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

TEST_F(RealText, AListSymbolWithATallGlyphBoxStaysOffTheHeadingBelowIt) {
    // A list of symbols as a thesis sets it: each symbol of a math font whose glyph box is many
    // lines tall (an ascent and descent of three and two and a half sizes) beside its name and
    // page, and the next list's heading 37 points under the last symbol, which its box reaches.
    // pdftotext reads the symbol and the heading as words of their own.
    const char* const rows[][3] = {{"h", "Height", "20"},     {"p", "Pressure", "20"},
                                   {"v", "Velocity", "20"},   {nullptr, nullptr, nullptr},
                                   {"f", "Roll angle", "21"}, {"y", "Yaw angle", "21"}};
    std::string content =
        "BT /F1 12 Tf 85 700 Td (Roman symbols) Tj ET\n"
        "BT /F1 12 Tf 85 592 Td (Greek symbols) Tj ET\n";
    for (int r = 0; r < 6; ++r) {
        if (rows[r][0] == nullptr)
            continue;
        const int y = r < 3 ? 665 - 18 * r : 611 - 18 * r;
        content += "BT /F2 12 Tf 85 " + std::to_string(y) + " Td (" + rows[r][0] +
                   ") Tj ET BT /F3 12 Tf 147 " + std::to_string(y) + " Td (" + rows[r][1] +
                   ") Tj 380 0 Td (" + rows[r][2] + ") Tj ET\n";
    }
    std::string widths;
    for (int i = 32; i <= 126; ++i)
        widths += " 500";
    const fs::path pdf = scratch_.Write(
        "symbols.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
               "<< /Font << /F1 5 0 R /F2 6 0 R /F3 8 0 R >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding "
               "/WinAnsiEncoding >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /MathItalic /FirstChar 32 /LastChar 126 "
               "/Widths [" +
                   widths + "] /FontDescriptor 7 0 R >>",
               "<< /Type /FontDescriptor /FontName /MathItalic /Flags 6 /FontBBox [0 -2500 600 "
               "3200] /ItalicAngle -15 /Ascent 3200 /Descent -2500 /CapHeight 700 /StemV 80 >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding "
               "/WinAnsiEncoding >>"}));
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference.size(), 21u);
    std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    // pdftotext reads the symbols of a list, then their names, then their pages.
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

TEST_F(RealText, ADelimiterHangingFromItsBaselineStaysOnTheLineItsInkReaches) {
    // A binomial's parentheses in TeX's extension font, whose glyphs hang from their baseline,
    // in the font as newtx's extension font describes it: no ascent or descent, a box reaching
    // 1.44 em above the baseline. The box of the parenthesis before "64000" reaches up past the
    // line above, whose TeX logo stands over it; its ink lies within its own line. pdftotext
    // reads "TEX" and "64000" as words of their own.
    const fs::path made = Latex(
        "hanging",
        "\\pdfobjcompresslevel=0\n" +
            Document("\\usepackage{txfonts}\n\\pagestyle{empty}\n",
                     "\\ttfamily\\font\\ex=cmex10 at 9.96pt\\font\\sm=txtt at 7.57pt\n"
                     "\\setlength{\\unitlength}{1pt}\n"
                     "\\begin{picture}(400,60)\n"
                     "\\put(0,48){cases, the computation will end up in a low-level \\TeX\\ "
                     "error after a long time.}\n"
                     "\\put(0,36.04){It turns out that}\n"
                     "\\put(88,43.64){\\ex\\char0}\\put(91.1,40.47){\\sm 65000}"
                     "\\put(91.1,32.61){\\sm 32500}\\put(115,43.64){\\ex\\char1}\n"
                     "\\put(120,36.04){has 19565 digits and the next}\n"
                     "\\put(246.4,43.64){\\ex\\char0}\\put(249.5,40.47){\\sm 64000}"
                     "\\put(249.5,32.61){\\sm 32000}\\put(273.4,43.64){\\ex\\char1}\n"
                     "\\put(278.4,36.04){has 19264 digits.}\n"
                     "\\put(0,24.08){The latter can be evaluated, this takes a long long time.}\n"
                     "\\end{picture}"));
    std::ifstream in(made, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same number of bytes, so that the cross-reference table stays right.
    const std::string was =
        "/FontBBox [-24 -2960 1454 772]\n/Ascent 40\n/CapHeight 0\n/Descent -600\n";
    const std::string now =
        "/FontBBox [-24 -2960 990 1444]\n/Ascent 0 \n/CapHeight 0\n/Descent 0   \n";
    const size_t at = bytes.find(was);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, was.size(), now);
    const fs::path pdf = scratch_.Write("hanging-box.pdf", bytes);
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "TEX"), 1);
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "64000"), 1);
    // pdftotext reads the parentheses as nothing, we read them as "(" and ")" before and after
    // the rows: those are left out here. A parenthesis inside a word is a fault.
    std::vector<std::string> ours;
    for (std::string word : Words(Ours(pdf, 1, 1))) {
        while (!word.empty() && word.front() == '(')
            word.erase(word.begin());
        while (!word.empty() && word.back() == ')')
            word.pop_back();
        if (!word.empty())
            ours.push_back(word);
    }
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

TEST_F(RealText, LabelsOfAPictureSetOverOneAnotherReadAsWordsOfTheirOwn) {
    // The anchors of a key drawn as a picture: a label set larger and a little higher starts
    // nearly a size back over the end of the label left of it, and its own end reaches over the
    // label right of it. pdftotext reads each label as a word of its own.
    const std::string content =
        "BT /F1 9.96 Tf 295.7 282.99 Td (keyREPLAY.center) Tj ET\n"
        "BT /F1 9.96 Tf 249.14 267.49 Td (keyREPLAYleft) Tj ET\n"
        "BT /F1 9.96 Tf 355.37 267.49 Td (keyREPLAYright) Tj ET\n"
        "BT /F1 16.06 Tf 1.18 0 0 1 307.65 272.7 Tm (REPLAY) Tj ET\n"
        "BT /F1 9.96 Tf 303.56 226.67 Td (keyREPLAYdown) Tj ET\n"
        "BT /F1 9.96 Tf 100 150 Td (Figure 3: the anchors of the key.) Tj ET";
    std::string widths;
    for (int i = 32; i <= 126; ++i)
        widths += " 525";
    const fs::path pdf = scratch_.Write(
        "labels.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
               "<< /Font << /F1 5 0 R >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type1 /BaseFont /MonoLabels /FirstChar 32 /LastChar 126 "
               "/Widths [" +
                   widths + "] /FontDescriptor 6 0 R >>",
               "<< /Type /FontDescriptor /FontName /MonoLabels /Flags 1 /FontBBox [-451 -316 731 "
               "1016] /ItalicAngle 0 /Ascent 1016 /Descent -316 /CapHeight 611 /StemV 69 >>"}));
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference.size(), 12u);
    std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

TEST_F(RealText, LogoOnALineARaisedMarkStartsReadsAsOneWord) {
    // A title page's author line as LaTeX sets it: the footnote mark after the author stands
    // higher than anything else on its line, so the line is found from it; the raised A and the
    // lowered E of the logo still belong to that line.
    const fs::path pdf = scratch_.Write(
        "title.pdf",
        PageWithForm("BT /F1 12 Tf 72 600 Td (The L) Tj ET BT /F1 8 Tf 98.5 602.745 Td (A) Tj ET "
                     "BT /F1 12 Tf 102.4 600 Td (T) Tj ET BT /F1 12 Tf 108.9 597.427 Td (E) Tj "
                     "ET BT /F1 12 Tf 115.4 600 Td (X Project Team) Tj ET "
                     "BT /F1 8 Tf 198.1 603.5 Td (*) Tj ET "
                     "BT /F1 12 Tf 72 570 Td (2022/02/03 engine tests) Tj ET",
                     ""));
    const std::vector<std::string> expected = {"The",        "LATEX",  "Project", "Team*",
                                               "2022/02/03", "engine", "tests"};
    ASSERT_EQ(Words(Poppler(pdf)), expected);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), expected);
}

TEST_F(RealText, ClosedUpSpacesAndRaisedMarksStayInTheirWords) {
    // As Ghostscript sets a kern: a space inside a run taken back by word spacing to a tenth of
    // a point ("Nev e" + "rtheless" is "Nevertheless"). And a raised mark whose top stands over
    // the line's, so that it starts the line, raised further than its own height allows
    // ("Adobe" with a registered sign after it).
    const fs::path pdf = scratch_.Write(
        "closed.pdf",
        PageWithForm("BT /F1 10 Tf 72 700 Td -0.25 Tc -2.43 Tw (Nev e) Tj 22.44 0 Td 0 Tc 0 Tw "
                     "(rtheless, the words) Tj ET "
                     "BT /F1 12 Tf 72 650 Td (Adobe) Tj ET BT /F1 7 Tf 106.69 655 Td (\\256) Tj "
                     "ET BT /F1 12 Tf 115.2 650 Td (PostScript language) Tj ET "
                     "BT /F1 12 Tf 72 630 Td (The line below) Tj ET",
                     ""));
    const std::vector<std::string> expected = {"Nevertheless,", "the",        "words",
                                               "Adobe\xC2\xAE", "PostScript", "language",
                                               "The",           "line",       "below"};
    ASSERT_EQ(Words(Poppler(pdf)), expected);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), expected);
    const std::string found =
        RunTool(scratch_, {kPdfcore, "find", pdf.string(), "Nevertheless"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;
}

// The blocks `pdfcore blocks` lists for the page.
size_t BlockCount(const std::string& blocks) {
    size_t count = 0;
    for (size_t at = blocks.find("block "); at != std::string::npos;
         at = blocks.find("block ", at + 1))
        count += at == 0 || blocks[at - 1] == '\n';
    return count;
}

TEST_F(RealText, MarksRaisedBesideWordsAtTheTextsSizeKeepTheirLinesWhole) {
    // As XeTeX sets an index sample's visual marks: a dot at the size of the text, raised by a
    // third of it, after a word in another face or before one. The raised dot tops out over its
    // line and stands nearest the line above, so the line is found from it; the words on both
    // sides of it are that line's, not lines of their own.
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"after a word",
         "BT /F1 10 Tf 90 700 Td (1. This is a sample block of text designed to test indexing) "
         "Tj ET BT /F1 10 Tf 72 688 Td (the) Tj ET BT /F2 10 Tf 92 688 Td (glossaries-extra) Tj "
         "/F1 10 Tf 96 3.36 Td (.) Tj ET BT /F1 10 Tf 195 688 Td (package. To test only) Tj ET "
         "BT /F2 10 Tf 300 688 Td (\\\\index) Tj /F1 10 Tf 36 3.36 Td (.) Tj ET "
         "BT /F1 10 Tf 345 688 Td (and the rest) Tj ET "
         "BT /F1 10 Tf 72 676 Td (environment, just use the sample) Tj ET"},
        {"before a word",
         "BT /F1 10 Tf 72 700 Td (The post-indexing is designed to use a mixture of the two) "
         "Tj ET BT /F1 10 Tf 72 688 Td (ates a whatsit. This) Tj ET "
         "BT /F1 10 Tf 163 691.36 Td (.) Tj ET "
         "BT /F1 10 Tf 165.78 688 Td (dummy text is designed to use a mixture of) Tj ET "
         "BT /F1 10 Tf 72 676 Td (pre- and post-indexing to investigate the results) Tj ET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
            "<< /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
            "<< /Length " + std::to_string(std::string(c.content).size()) + " >>\nstream\n" +
                c.content + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
        };
        const fs::path pdf = scratch_.Write("marks.pdf", PdfOf(objects));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GT(reference.size(), 20u);
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    }
}

TEST_F(RealText, WideKernsOfOneArrayAndLoweredLogoLettersKeepLinesTogether) {
    // As pdfTeX sets them: a justified line whose space after a sentence is stretched over
    // three spaces, kerned inside one TJ array; contents lines whose section numbers stand just
    // over three spaces from their titles, and whose titles end in a TeX logo with its E
    // lowered (within the tall box of the font, so on the line), page numbers far right. The lines
    // are set close enough to be found under one another.
    const fs::path pdf = scratch_.Write(
        "kerns.pdf",
        PageWithForm("BT /F1 10 Tf 72 700 Td [(Occasionally groups are not nested with)] TJ "
                     "0 -11 Td [(respect to input files.) -1026 (Although this might be)] TJ "
                     "0 -11 Td [(legitimate, such anomalies cause errors.)] TJ ET "
                     "BT /F1 10 Tf 72 600 Td [(2.1) -870 (Loading in plain T)] TJ 99.86 -1.8 "
                     "Td (E) Tj 5.42 1.8 Td (X) Tj ET BT /F1 10 Tf 400 600 Td (2) Tj ET "
                     "BT /F1 10 Tf 72 589 Td [(2.2) -870 (Loading in iniT)] TJ 85.96 -1.8 Td "
                     "(E) Tj 5.42 1.8 Td (X) Tj ET BT /F1 10 Tf 400 589 Td (3) Tj ET "
                     "BT /F1 10 Tf 72 578 Td [(2.3) -870 (Loading elsewhere)] TJ ET "
                     "BT /F1 10 Tf 400 578 Td (4) Tj ET",
                     ""));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_GT(reference.size(), 30u);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    // Strings shown each by itself as far apart are two lines still, as they always were.
    const fs::path apart = scratch_.Write(
        "apart.pdf", PageWithForm("BT /F1 10 Tf 72 700 Td (respect to input files.) Tj ET "
                                  "BT /F1 10 Tf 174.03 700 Td (Although this might be) Tj ET",
                                  ""));
    EXPECT_EQ(BlockCount(RunTool(scratch_, {kPdfcore, "blocks", apart.string(), "1"}).out), 2u);
}

TEST_F(RealText, ALetterKernedBackUnderAWideMarkStaysInItsWord) {
    // As TeX sets an accent the fonts do not name: the mark, a kern back and the letter in one
    // TJ array, the letter starting under the mark and ending short of it; the text
    // goes on from the mark's end. mutool reads the letter in its word; pdftotext puts it on a
    // line of its own below the mark.
    const fs::path pdf = scratch_.Write(
        "mark.pdf",
        PageWithForm("BT /F1 10 Tf 72 700 Td (One letter set under a wide mark: ) Tj ET "
                     "BT /F1 10 Tf 228.2 700 Td [(W) 722 (i)] TJ 9.44 0 Td [( \\(short) -250 "
                     "(letters\\).)] TJ ET BT /F1 10 Tf 72 689 Td (The next line) Tj ET",
                     ""));
    const std::vector<std::string> expected = {"One",  "letter", "set", "under",  "a",
                                               "wide", "mark:",  "Wi",  "(short", "letters).",
                                               "The",  "next",   "line"};
    ASSERT_EQ(Words(Mupdf(pdf, 1, 1)), expected);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), expected);
    // Text that starts where the mark ends, not a quarter space after it, goes on in the word:
    // the gap after the letter under the mark is no word gap.
    const fs::path abutting = scratch_.Write(
        "abutting.pdf", PageWithForm("BT /F1 10 Tf 72 700 Td [(a W) 722 (i)] TJ 17.78 0 Td "
                                     "[(de and more)] TJ ET",
                                     ""));
    EXPECT_EQ(Words(Ours(abutting, 1, 1)), (std::vector<std::string>{"a", "Wide", "and", "more"}));
}

TEST_F(RealText, AccentsDrawnOverTheirLettersReadAsOneCharacter) {
    // pdfTeX's fonts have no accented letters: "\"u" is a dieresis moved over a u, "\"{\i}" one
    // over a dotless i, "\c{c}" a cedilla drawn after the c.
    const fs::path pdf =
        Latex("accents", Document("",
                                  "G\\\"odel's proof \\\"uber alles, a na\\\"{\\i}ve caf\\'e "
                                  "fa\\c{c}ade, \\v{C}ech and \\^etre, se\\~nor \\`a la mode, "
                                  "\\AA{}ngstr\\\"om."));
    ASSERT_TRUE(fs::exists(pdf));
    // pdftotext keeps the dotless i under its dieresis; the word is "naïve".
    std::string reference = Poppler(pdf);
    const std::string dotless = "\xC4\xB1\xCC\x88";
    ASSERT_NE(reference.find(dotless), std::string::npos);
    reference.replace(reference.find(dotless), dotless.size(), "\xC3\xAF");
    const std::vector<std::string> expected = {
        "G\xC3\xB6"
        "del\xE2\x80\x99s",
        "proof",
        "\xC3\xBC"
        "ber",
        "alles,",
        "a",
        "na\xC3\xAF"
        "ve",
        "caf\xC3\xA9",
        "fa\xC3\xA7"
        "ade,",
        "\xC4\x8C"
        "ech",
        "and",
        "\xC3\xAA"
        "tre,",
        "se\xC3\xB1"
        "or",
        "\xC3\xA0",
        "la",
        "mode,",
        "\xC3\x85"
        "ngstr\xC3\xB6"
        "m.",
        "1"};
    ASSERT_EQ(Words(reference), expected);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), expected);
    for (const char* word : {"\xC3\xBC"
                             "ber",
                             "na\xC3\xAF"
                             "ve",
                             "\xC3\x85"
                             "ngstr\xC3\xB6"
                             "m",
                             "fa\xC3\xA7"
                             "ade"}) {
        const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), word}).out;
        EXPECT_EQ(Count(found, "\n"), 1u) << word << "\n" << found;
    }
}

TEST_F(RealText, AccentDrawnAfterItsLetterAndMarksSetApartFromTheirItems) {
    // An acute accent moved back over the e it follows, a dieresis over an o; and small bullets
    // set well left of their items, whose taller text is met first from the top of the page.
    const fs::path pdf = scratch_.Write(
        "marks.pdf",
        PageWithForm("BT /F1 12 Tf 72 740 Td [(caf) (e) 500 (\\264) (s and Mo) 444 (\\250) -111 "
                     "(tley)] TJ ET "
                     "BT /F1 6 Tf 72 700 Td (\\225) Tj ET BT /F1 14 Tf 100 700 Td (Item text one) "
                     "Tj ET BT /F1 6 Tf 72 680 Td (\\225) Tj ET BT /F1 14 Tf 100 680 Td "
                     "(Item text two) Tj ET",
                     ""));
    const std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    const std::vector<std::string> expected = {
        "caf\xC3\xA9s", "and",          "M\xC3\xB6tley", "\xE2\x80\xA2", "Item", "text",
        "one",          "\xE2\x80\xA2", "Item",          "text",         "two"};
    EXPECT_EQ(ours, expected);
    // pdftotext agrees on the accents; mutool on the order of marks and items.
    const std::vector<std::string> poppler = Words(Poppler(pdf));
    EXPECT_EQ(std::vector<std::string>(poppler.begin(), poppler.begin() + 3),
              std::vector<std::string>(expected.begin(), expected.begin() + 3));
    const std::vector<std::string> mupdf = Words(Mupdf(pdf, 1, 1));
    EXPECT_EQ(std::vector<std::string>(mupdf.end() - 8, mupdf.end()),
              std::vector<std::string>(expected.end() - 8, expected.end()));
}

// Fake bold: the same glyph set twice a hair apart (TeX's \rlap of a copy kerned a third of
// a point on, or a TJ array whose kern takes a digit's whole width back) reads once, as
// pdftotext reads it; letters really doubled ("ll", "33"), kerned tight or drawn under an
// accent keep every character.
TEST_F(RealText, AGlyphSetTwiceOverItselfReadsOnce) {
    const fs::path tex =
        Latex("fakebold", Document("\\newcommand\\fb[1]{\\rlap{#1}\\kern0.3pt#1}\n",
                                   "Compound \\fb{(4)} gives \\fb{33} and \\fb{llama} or caf\\'e, "
                                   "tight al\\kern-1ptl and 3\\kern-1.5pt3 end."));
    ASSERT_TRUE(fs::exists(tex));
    const fs::path page = scratch_.Write(
        "overprint.pdf",
        PageWithForm("BT /F1 12 Tf 72 740 Td [(Scheme ) (4) 556 (4) ( and ) (2) 556 (2)] TJ "
                     "0 -20 Td (bold) Tj 0.25 0.1 Td (bold) Tj ( word) Tj "
                     "0 -20 Td [(1) 556 (1) (1)] TJ ET",
                     ""));
    const struct {
        fs::path pdf;
        std::vector<std::string> words;
    } cases[] = {
        {tex,
         {"Compound", "(4)", "gives", "33", "and", "llama", "or", "caf\xC3\xA9,", "tight", "all",
          "and", "33", "end.", "1"}},
        {page, {"Scheme", "4", "and", "2", "bold", "word", "11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdf.filename().string());
        ASSERT_EQ(Words(Composed(Poppler(c.pdf))), c.words);
        EXPECT_EQ(Words(Composed(Ours(c.pdf, 1, 1))), c.words);
    }
    // The number is found where it stands, the word gap after it kept.
    const std::string found = RunTool(scratch_, {kPdfcore, "find", page.string(), "4 and 2"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;
}

// The runs of letters and digits of the text, in order: the words as such, whatever the
// spacing around the signs of a code listing.
std::vector<std::string> LetterWords(const std::string& text) {
    std::vector<std::string> words;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(Composed(text));
    icu::UnicodeString word;
    const auto flush = [&] {
        std::string out;
        if (!word.isEmpty())
            words.push_back(word.toUTF8String(out));
        word.remove();
    };
    for (int32_t i = 0; i < unicode.length(); ++i) {
        if (u_isalnum(unicode[i]))
            word.append(unicode[i]);
        else
            flush();
    }
    flush();
    return words;
}

// Link texts coloured through optional content are drawn in clip mode between two spaces set at
// a hundredth of a point, the word gap before the first space: the link number stays in its
// line, and a phrase across it is found, as pdftotext reads it.
TEST_F(RealText, LinkTextsDrawnAsClipsBetweenTinySpacesStayInTheirLines) {
    // Courier: every glyph 6 points wide at 10 points.
    const auto width = [](const std::string& text) {
        return 6.0 * static_cast<double>(text.size());
    };
    const auto link = [&](double x, int y, const std::string& text, const std::string& after) {
        char made[400];
        std::snprintf(
            made, sizeof made,
            "q 7 Tr BT /F1 10 Tf 1 0 0 1 %.3f %d Tm (%s) Tj /F2 0.01 Tf 1 0 0 1 %.3f %d Tm "
            "( ) Tj ET 0 0 1 rg -88888 -88888 99999 99999 re f 0 g 0 Tr Q BT /F1 10 Tf "
            "1 0 0 1 %.3f %d Tm (%s) Tj ",
            x + 0.003, y, text.c_str(), x + width(text) - 0.002, y, x + width(text) + 2.74, y,
            after.c_str());
        return std::string(made);
    };
    const std::string first = "of parts individually. Table";
    const std::string second = "a view section, and Section";
    const double end = 72.0 + width(first) + 2.74;
    const double next = 72.0 + width(second) + 2.74;
    char space[80];
    std::snprintf(space, sizeof space, "/F2 0.01 Tf 1 0 0 1 %.3f 688 Tm ( ) Tj ET ", next);
    const std::string content =
        "BT /F1 10 Tf 72 700 Td (" + first + ") Tj /F2 0.01 Tf 1 0 0 1 " + std::to_string(end) +
        " 700 Tm ( ) Tj ET " + link(end, 700, "1", "lists the entries in") + "1 0 0 1 72 688 Tm (" +
        second + ") Tj " + space + link(next, 688, "2", "says more.") + "ET";
    const fs::path pdf = scratch_.Write(
        "links.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    const std::string poppler = Poppler(pdf);
    ASSERT_NE(
        poppler.find("Table 1 lists the entries in\na view section, and Section 2 says more."),
        std::string::npos)
        << poppler;
    const std::string ours = Ours(pdf, 1, 1);
    EXPECT_NE(ours.find("of parts individually. Table 1 lists the entries in"), std::string::npos)
        << ours;
    EXPECT_NE(ours.find("a view section, and Section 2 says more."), std::string::npos) << ours;
    EXPECT_EQ(Words(ours), Words(poppler));
    for (const std::string phrase : {"Table 1 lists", "Section 2 says"}) {
        const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), phrase}).out;
        EXPECT_EQ(Count(found, "\n"), 1u) << phrase << "\n" << found;
    }
}

// A code listing whose keywords are coloured each in a TJ array of its own, their four letters
// kerned apart alike as the listing's columns set them: the keywords read whole, as pdftotext
// reads them.
TEST_F(RealText, KeywordsOfAMonospacedListingReadWhole) {
    const fs::path pdf =
        Latex("listing",
              Document("\\usepackage[T1]{fontenc}\n\\usepackage{lmodern}\n\\usepackage{xcolor}\n"
                       "\\usepackage{listings}\n"
                       "\\lstset{basicstyle=\\ttfamily,columns=fixed,basewidth=0.6em,"
                       "keywordstyle=\\color{red},morekeywords={tikz,node,wenn,bild}}\n",
                       "\\begin{lstlisting}\n\\tikz \\node [eingabe, boden] {wenn};\n"
                       "\\node (pin) {zeige bild};\n\\end{lstlisting}"));
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<std::string> reference = LetterWords(Poppler(pdf));
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "node"), 2) << Poppler(pdf);
    EXPECT_EQ(LetterWords(Ours(pdf, 1, 1)), reference);
    const std::string found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "node"}).out;
    EXPECT_EQ(Count(found, "\n"), 2u) << found;
}

// pdfTeX without outline fonts sets its bitmap fonts as Type 3 fonts whose glyphs are named for
// their codes ("a233"): the accented letters of a T1 font read as the code's Latin-1 character,
// as pdftotext and mutool read them.
TEST_F(RealText, BitmapFontsOfPdfTexReadTheirAccentedLetters) {
    const fs::path pdf =
        Latex("accents", "\\pdfmapfile{}\n" +
                             Document("\\usepackage[T1]{fontenc}\n",
                                      "Enseignant en Math\\'ematiques, rue de la libert\\'e, "
                                      "Nationalit\\'e fran\\c{c}aise \\`a Gen\\`eve, na\\\"ive "
                                      "co\\^ut."));
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_NE(RunTool(scratch_, {"pdffonts", pdf.string()}).out.find("Type 3"), std::string::npos);
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_NE(std::find(reference.begin(), reference.end(), "Math\xC3\xA9matiques,"),
              reference.end());
    std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    // pdftotext reads the lines of this page in another order.
    std::sort(reference.begin(), reference.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, reference);
}

// A heading drawn as a fill seen through the shape of its letters (a luminosity soft mask whose
// group holds the text, as TikZ fades a heading): its words read in their place, as pdftotext
// and mutool read them, and are found.
TEST_F(RealText, TextOfASoftMaskShapingAFillReadsInItsPlace) {
    const std::string content =
        "BT /F1 12 Tf 72 740 Td (Plain text above the heading.) Tj ET q /GS1 gs 0 0 1 rg 60 680 "
        "300 40 re f Q BT /F1 12 Tf 72 640 Td (Plain text below it.) Tj ET";
    const std::string group = "BT /F1 24 Tf 1 g 72 690 Td (Faded heading) Tj ET";
    const fs::path pdf = scratch_.Write(
        "faded.pdf",
        PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
               "<< /Font << /F1 5 0 R >> /ExtGState << /GS1 << /Type /ExtGState /SMask << /Type "
               "/Mask /S /Luminosity /G 6 0 R >> >> >> >> >>",
               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
               "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency "
               "/CS /DeviceGray >> /Resources << /Font << /F1 5 0 R >> >> /Length " +
                   std::to_string(group.size()) + " >>\nstream\n" + group + "\nendstream"}));
    const std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference, Words(Mupdf(pdf, 1, 1)));
    ASSERT_EQ(std::count(reference.begin(), reference.end(), "Faded"), 1);
    EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    const std::string found =
        RunTool(scratch_, {kPdfcore, "find", pdf.string(), "Faded heading"}).out;
    EXPECT_EQ(Count(found, "\n"), 1u) << found;
}

// Real files Debian installs with the packages of the build; a file missing here is skipped.
// Each file's agreement with pdftotext is printed beside mutool's, and none may be below
// mutool's. Where the two differ most, the cause is reading order (headings and page numbers
// placed apart from their lines), not lost words. Neither reads a character it does not know
// more often than mutool does.
TEST_F(RealText, DocumentationFilesFollowPdftotextAtLeastAsCloselyAsMutool) {
    const char* const files[] = {
        "/usr/share/doc/libtasn1-doc/libtasn1.pdf",
        "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",
        "/usr/share/doc/texlive-doc/bibtex/base/btxdoc.pdf",
        "/usr/share/doc/texlive-doc/latex/ifplatform/ifplatform.pdf",
        "/usr/share/doc/texlive-doc/latex/mflogo/mflogo.pdf",
        "/usr/share/doc/texlive-doc/luatex/hyph-utf8/luatex-hyphen.pdf",
        "/usr/share/doc/texlive-doc/pdftex/samplepdftex/samplepdf.pdf",
        "/usr/share/doc/texlive-doc/generic/iftex/iftex.pdf",
        "/usr/share/doc/texlive-doc/generic/enctex/encdoc.pdf",
        "/usr/share/doc/texlive-doc/fonts/modes/modes.pdf",
        "/usr/share/doc/texlive-doc/fonts/amsfonts/amsfndoc.pdf",
        "/usr/share/doc/texlive-doc/dvips/dvips.pdf",
        "/usr/share/doc/texlive-doc/texlive/texlive-en/texlive-en.pdf",
        "/usr/share/doc/texlive-doc/kpathsea/kpathsea.pdf",
        "/usr/share/doc/texlive-doc/etex/base/etex_man.pdf",
        "/usr/share/doc/texlive-doc/web2c/web2c.pdf",
        "/usr/share/doc/texlive-doc/dvipdfm/dvipdfm.pdf",
        "/usr/share/doc/groff-base/pdf/automake.pdf.gz",
        "/usr/share/doc/groff-base/pdf/pdfmark.pdf.gz",
        "/usr/share/doc/groff-base/pdf/mom-pdf.pdf.gz",
        "/usr/share/doc/liblcms2-dev/LittleCMS2.14 tutorial.pdf.gz",
    };
    double oursTotal = 0.0;
    double mupdfTotal = 0.0;
    int measured = 0;
    for (const char* name : files) {
        fs::path pdf = name;
        if (!fs::exists(pdf))
            continue;
        if (pdf.extension() == ".gz") {
            const fs::path plain = scratch_ / pdf.stem().filename().string();
            std::ofstream(plain, std::ios::binary) << RunTool(scratch_, {"zcat", name}).out;
            pdf = plain;
        }
        const int last = std::min(5, PageCount(pdf));
        ASSERT_GT(last, 0) << name;
        const std::vector<std::string> reference = Words(Poppler(pdf, 1, last));
        const std::string ours = Ours(pdf, 1, last);
        const std::string mupdf = Mupdf(pdf, 1, last);
        const double mine = Agreement(Words(ours), reference);
        const double theirs = Agreement(Words(mupdf), reference);
        std::printf("%-64s pdfcore %.4f  mutool %.4f\n", name, mine, theirs);
        EXPECT_GE(mine, theirs) << name;
        EXPECT_EQ(ours.find('\0'), std::string::npos) << name;
        EXPECT_LE(Count(ours, "\xEF\xBF\xBD"), Count(mupdf, "\xEF\xBF\xBD")) << name;
        oursTotal += mine;
        mupdfTotal += theirs;
        ++measured;
    }
    ASSERT_GT(measured, 10);
    std::printf("mean over %d files: pdfcore %.4f  mutool %.4f\n", measured, oursTotal / measured,
                mupdfTotal / measured);
    EXPECT_GE(oursTotal / measured, mupdfTotal / measured);
}

}  // namespace
