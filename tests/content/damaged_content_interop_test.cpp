// Pages whose content holds something no operation can be made of (a word that is no operator,
// a special of a TeX driver leaked into the stream, a name inside a TJ array): `pdfcore text`
// reads every word pdftotext reads of such a page, and the saves that write pages again
// (`save --optimize`, `rewrite`, `page-numbers`) keep pdftotext's text of every page word for
// word, the fonts used after the damage included. Where an operation is really lost, the page
// is named and the command ends with 1. Marked content that begins or ends inside a text
// object (an /ActualText span) keeps its place through each of those saves and through an edit
// that places new text, so that pdftotext reads the copy as the original.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pdf_from_objects.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Three pages, two fonts; the page `damaged` (from 1) has `content` in place of its own.
std::string ThreePages(int damaged, const std::string& content) {
    const std::string pages[] = {
        "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET BT /F2 24 Tf 72 650 Td (apples) Tj ET",
        "BT /F1 24 Tf 72 700 Td (Bravo page two) Tj ET BT /F2 24 Tf 72 650 Td (bananas) Tj ET",
        "BT /F1 24 Tf 72 700 Td (Charlie page three) Tj ET BT /F2 24 Tf 72 650 Td (cherries) Tj "
        "ET"};
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 6 0 R 7 0 R] /Count 3 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"};
    for (int i = 0; i < 3; ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
            "<< /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
            std::to_string(8 + i) + " 0 R >>");
    }
    for (int i = 0; i < 3; ++i) {
        const std::string& data = i + 1 == damaged ? content : pages[i];
        objects.push_back("<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                          "\nendstream");
    }
    return PdfFromObjects::Write(objects);
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> PdftotextWords(const ScratchFolder& scratch, const std::string& pdf,
                                        int page) {
    const ToolResult result = RunTool(scratch, {"pdftotext", "-q", "-f", std::to_string(page), "-l",
                                                std::to_string(page), pdf, "-"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Words(result.out);
}

// mutool's words of a page. It ends with 1 where it met errors in the content, and reads on.
std::vector<std::string> MutoolWords(const ScratchFolder& scratch, const std::string& pdf,
                                     int page) {
    const ToolResult result =
        RunTool(scratch, {"mutool", "draw", "-q", "-F", "txt", pdf, std::to_string(page)});
    EXPECT_NE(result.out, "") << result.err;
    return Words(result.out);
}

using Reader = std::vector<std::string> (*)(const ScratchFolder&, const std::string&, int);

// The damage of each case stands on page 1, after the text in the first font, and the text
// after it is in the second font. `reader` is the peer that reads past it: pdftotext gives up
// the rest of a page after an operator without its operands, mutool the rest of a TJ array
// after a name.
struct Damage {
    const char* what;
    const char* content;
    Reader reader = &PdftotextWords;
};

const Damage kStrayTokens[] = {
    {"a word that is no operator between two text objects",
     "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET junk<<##1>> BT /F2 24 Tf 72 650 Td "
     "(apples after the junk) Tj ET"},
    {"a TeX special leaked between ET and cm",
     "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET pageresources<<##1>> 1 0 0 1 0 -50 cm BT "
     "/F2 24 Tf 72 650 Td (apples after the special) Tj ET"},
    {"a stray word inside a text object",
     "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj junk 0 -50 Td /F2 24 Tf (apples after the "
     "word) Tj ET"},
    {"an operator without its operands",
     "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET Tj BT /F2 24 Tf 72 650 Td (apples after Tj) "
     "Tj ET",
     &MutoolWords},
    {"a stray ] and >> at the top level",
     "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET ] >> BT /F2 24 Tf 72 650 Td (apples after "
     "the brackets) Tj ET"},
    {"a name inside a TJ array",
     "BT /F1 24 Tf 72 700 Td [(Alpha) -250 /junk (page one)] TJ ET BT /F2 24 Tf 72 650 Td "
     "(apples after the array) Tj ET"},
    {"a stray word inside marked content",
     "/P <</MCID 0>> BDC BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET junk BT /F2 24 Tf 72 650 "
     "Td (apples inside the mark) Tj ET EMC"},
    {"an inline image whose data end at a space before EI",
     "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET q 40 0 0 40 72 600 cm BI /W 2 /H 2 /BPC 8 "
     "/CS /G ID \x10\x80\xc0\xff EI Q BT /F2 24 Tf 72 650 Td (apples after the picture) Tj ET"},
};

class DamagedContent : public ::testing::Test {
protected:
    std::string Fixture(const Damage& damage, int page = 1) {
        return scratch_
            .Write("damaged-" + std::to_string(++files_) + ".pdf", ThreePages(page, damage.content))
            .string();
    }

    ToolResult Pdfcore(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {kPdfcore};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunTool(scratch_, argv);
    }

    // The words `read` gives of every page of `copy` are those of `original`; with page numbers,
    // each page's number may stand anywhere among them, and `added` on page `addedOn`.
    void ExpectSameText(Reader read, const std::string& original, const std::string& copy,
                        bool withPageNumbers = false, const std::string& added = {},
                        int addedOn = 0) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            std::vector<std::string> expected = read(scratch_, original, page);
            std::vector<std::string> got = read(scratch_, copy, page);
            for (const std::string& extra : {withPageNumbers ? std::to_string(page) : std::string(),
                                             page == addedOn ? added : std::string()}) {
                if (extra.empty())
                    continue;
                const auto at = std::find(got.begin(), got.end(), extra);
                ASSERT_NE(at, got.end()) << extra;
                got.erase(at);
            }
            EXPECT_EQ(got, expected);
        }
    }

    ScratchFolder scratch_;
    int files_ = 0;
};

TEST_F(DamagedContent, TextReadsPastWhatMakesNoOperation) {
    for (const Damage& damage : kStrayTokens) {
        SCOPED_TRACE(damage.what);
        const std::string pdf = Fixture(damage);
        const std::vector<std::string> expected = damage.reader(scratch_, pdf, 1);
        ASSERT_GE(expected.size(), 6u) << "the peer reads the text after the damage";
        const ToolResult text = Pdfcore({"text", pdf, "1"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(Words(text.out), expected);
        const ToolResult find = Pdfcore({"find", pdf, expected.back()});
        EXPECT_EQ(find.exitCode, 0) << find.err;
        EXPECT_NE(find.out.find("page 1"), std::string::npos) << find.out;
    }
}

TEST_F(DamagedContent, SavesKeepTheTextAndTheFontsAfterTheDamage) {
    for (const Damage& damage : kStrayTokens) {
        SCOPED_TRACE(damage.what);
        const std::string pdf = Fixture(damage);
        const struct {
            std::vector<std::string> args;
            bool pageNumbers;
        } saves[] = {
            {{"save", "--optimize=fonts", pdf, pdf + ".fonts.pdf"}, false},
            {{"save", "--optimize=document,pages,forms,images,fonts,icc", pdf, pdf + ".all.pdf"},
             false},
            {{"rewrite", pdf, pdf + ".rewrite.pdf"}, false},
            {{"page-numbers", pdf, pdf + ".numbers.pdf", "--format", "0", "--position", "1",
              "--start", "1"},
             true},
        };
        for (const auto& save : saves) {
            SCOPED_TRACE(save.args[0] + " " + save.args[1]);
            const ToolResult saved = Pdfcore(save.args);
            ASSERT_EQ(saved.exitCode, 0) << saved.err;
            const std::string& copy = save.pageNumbers ? save.args[2] : save.args.back();
            // A page whose content is kept as it is keeps the warnings qpdf has for it.
            const ToolResult check = RunTool(scratch_, {"qpdf", "--check", copy});
            const ToolResult source = RunTool(scratch_, {"qpdf", "--check", pdf});
            EXPECT_TRUE(check.exitCode == 0 || check.exitCode == source.exitCode)
                << check.out << check.err;
            ExpectSameText(damage.reader, pdf, copy, save.pageNumbers);
        }
    }
}

// What the content really loses (the string of a Tj whose operands are wrong, a font without
// its size) is lost for every reader; the page is named and the command ends with 1, and the
// text around it is read all the same. A save keeps such a page's resources as the file has
// them: the parse did not see every name the content uses.
TEST_F(DamagedContent, ALostOperationNamesThePage) {
    const Damage lost[] = {
        {"a Tj with a number after its string",
         "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj (lost words) 5 Tj ET BT /F2 24 Tf 72 650 Td "
         "(apples after the loss) Tj ET"},
        {"a font without its size",
         "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET BT /F2 Tf 72 650 Td (apples after the "
         "loss) Tj ET"},
        {"a string running to the end of the content",
         "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET BT /F2 24 Tf 72 650 Td (apples) Tj ET BT "
         "72 600 Td (never closed"},
        {"an inline image the content ends in",
         "BT /F1 24 Tf 72 700 Td (Alpha page one) Tj ET BT /F2 24 Tf 72 650 Td (apples) Tj ET q 40 "
         "0 0 40 72 600 cm BI /W 2 /H 2 /BPC 8 /CS /G ID \x10\x80\xc0\xff Q"},
    };
    for (const Damage& damage : lost) {
        SCOPED_TRACE(damage.what);
        const std::string pdf = Fixture(damage);
        const ToolResult text = Pdfcore({"text", pdf});
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_NE(text.err.find("pdfcore: page 1: part of its content cannot be read"),
                  std::string::npos)
            << text.err;
        EXPECT_EQ(text.err.find("page 2"), std::string::npos) << text.err;
        // The listings of a page's parts name it the same way.
        for (const std::vector<std::string>& listing :
             {std::vector<std::string>{"elements", pdf, "1"},
              {"tables", pdf, "1"},
              {"tables", pdf, "all"},
              {"run-boxes", pdf, "1"}}) {
            SCOPED_TRACE(listing[0] + " " + listing[2]);
            const ToolResult listed = Pdfcore(listing);
            EXPECT_EQ(listed.exitCode, 1);
            EXPECT_NE(listed.err.find("pdfcore: page 1: part of its content cannot be read"),
                      std::string::npos)
                << listed.err;
            EXPECT_EQ(listed.err.find("page 2"), std::string::npos) << listed.err;
        }
        // The converters write what they read, and name the page as well (the pages hold no
        // table, so that there is no workbook to write).
        const std::string base = pdf + ".converted";
        const struct {
            std::vector<std::string> args;
            std::string written;
        } conversions[] = {
            {{"html", pdf, base + "-site"}, base + "-site/index.htm"},
            {{"word", pdf, base + ".doc", "--no-office"}, base + ".doc"},
            {{"excel", pdf, base + ".xml", "--no-office"}, ""},
        };
        for (const auto& conversion : conversions) {
            SCOPED_TRACE(conversion.args[0]);
            const ToolResult converted = Pdfcore(conversion.args);
            EXPECT_EQ(converted.exitCode, 1) << converted.err;
            EXPECT_NE(converted.err.find("pdfcore: page 1: part of its content cannot be read"),
                      std::string::npos)
                << converted.err;
            EXPECT_EQ(converted.err.find("page 2"), std::string::npos) << converted.err;
            if (!conversion.written.empty())
                EXPECT_TRUE(std::filesystem::exists(conversion.written)) << converted.out;
        }
        const std::vector<std::string> ours = Words(text.out);
        for (const std::string& word : damage.reader(scratch_, pdf, 1)) {
            EXPECT_NE(std::find(ours.begin(), ours.end(), word), ours.end()) << word;
        }

        const std::string copy = pdf + ".fonts.pdf";
        const ToolResult saved = Pdfcore({"save", "--optimize=fonts", pdf, copy});
        EXPECT_EQ(saved.exitCode, 0) << saved.err;
        ExpectSameText(damage.reader, pdf, copy);
        const ToolResult page = RunTool(scratch_, {"qpdf", "--show-object=5", copy});
        EXPECT_NE(page.out.find("/F2 4 0 R"), std::string::npos) << page.out;
    }
}

// Page 1 draws what `drawing` does over text; page 2 holds text only. `image` is object 8, the
// image /Im of page 1.
std::string TwoPages(const std::string& drawing, const std::string& image) {
    const std::string content = "BT /F1 12 Tf 20 20 Td (Alpha) Tj ET " + drawing;
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R /Resources "
        "<< /Font << /F1 7 0 R >> /XObject << /Im 8 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R /Resources "
        "<< /Font << /F1 7 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Length 35 >>\nstream\nBT /F1 12 Tf 20 20 Td (Bravo) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        image,
    });
}

// Page 1 draws the grey image of the size, depth, `dictionary` and `data` in the square (50, 50)
// to (150, 150).
std::string ImagePages(const std::string& dictionary, const std::string& data, int width = 2,
                       int height = 2, int bits = 8) {
    return TwoPages("q 100 0 0 100 50 50 cm /Im Do Q",
                    "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                        " /Height " + std::to_string(height) + " /BitsPerComponent " +
                        std::to_string(bits) + " /ColorSpace /DeviceGray " + dictionary +
                        " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                        "\nendstream");
}

// The same square drawn by an inline image of `dictionary` and `data`.
std::string InlineImagePages(const std::string& dictionary, const std::string& data) {
    return TwoPages("q 100 0 0 100 50 50 cm BI " + dictionary + " ID " + data + "\nEI Q", "<< >>");
}

// The mean grey of the top and bottom halves of the square (50, 50) to (150, 150) of a page 200
// points high drawn at 36 dpi into the PPM `ppm`.
std::pair<double, double> HalvesOfTheSquare(const std::filesystem::path& ppm) {
    const DocumentInterop::Raster page = DocumentInterop::ReadPpm(ppm);
    double sums[2] = {0, 0};
    int counts[2] = {0, 0};
    // Two pixels in from each edge, so that smoothing at the edges does not count.
    for (int y = 27; y < 73; ++y) {
        if (y >= 48 && y < 52)
            continue;
        for (int x = 27; x < 73; ++x) {
            const std::vector<int> pixel = page.At(x, y);
            sums[y < 50 ? 0 : 1] += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            ++counts[y < 50 ? 0 : 1];
        }
    }
    return {sums[0] / counts[0], sums[1] / counts[1]};
}

// An image whose samples cannot be decoded, or only in part, names its page as content that is
// lost does, in the picture `render` draws (which still is written): the peers name a fault in
// the same streams (mutool an `error:` or a truncated image, pdftoppm a syntax error). What is
// drawn is what pdftoppm draws: nothing of an image that gives no samples, the rows the data
// gave of one cut short (mutool paints the rest black), the bytes as they stand where the
// predictor cannot apply.
TEST_F(DamagedContent, AnImageThatCannotBeDecodedNamesItsPage) {
    const std::string garbage = "these bytes were never compressed";
    // Deflate data of the samples 00 40 80 ff, and of two PNG rows (tag 0) of them, as zlib
    // writes it.
    const std::string sound("\x78\x9c\x63\x70\x68\xf8\x0f\x00\x02\xc3\x01\xc0", 12);
    const std::string predicted("\x78\x9c\x63\x60\x70\x60\x68\xf8\x0f\x00\x03\x05\x01\xc0", 14);
    const struct {
        const char* what;
        std::string pdf;
        bool damaged;
    } images[] = {
        {"a Flate stream that is no deflate data", ImagePages("/Filter /FlateDecode", garbage),
         true},
        {"a DCT stream cut after its first markers",
         ImagePages("/Filter /DCTDecode",
                    std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01"
                                "\x00\x00",
                                20)),
         true},
        {"samples as they are", ImagePages("", std::string("\x00\x40\x80\xff", 4)), false},
        // A stored deflate block of 8 bytes (rows 00 00, 40 40, 80 80, c0 c0) cut after two rows.
        {"a Flate stream cut after half its rows",
         ImagePages("/Filter /FlateDecode",
                    std::string("\x78\x01\x01\x08\x00\xf7\xff\x00\x00\x40\x40", 11), 2, 4),
         true},
        {"an inline image whose Flate data is no deflate data",
         InlineImagePages("/W 2 /H 2 /BPC 8 /CS /G /F /Fl", garbage), true},
        {"an inline image of sound Flate data",
         InlineImagePages("/W 2 /H 2 /BPC 8 /CS /G /F /Fl", sound), false},
        {"a colour-keyed image whose Flate data is no deflate data",
         ImagePages("/Mask [0 10] /Filter /FlateDecode", garbage), true},
        {"a colour-keyed image of sound Flate data",
         ImagePages("/Mask [0 10] /Filter /FlateDecode", sound), false},
        {"a PNG predictor whose rows no memory holds",
         ImagePages("/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 2000000000 >>",
                    predicted),
         true},
        {"a PNG predictor of two columns",
         ImagePages("/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 2 >>", predicted),
         false},
        // pdftoppm reads a character that is no hex digit as a zero digit; mutool ends there.
        {"ASCIIHex data with letters that are no hex digits",
         ImagePages("/Filter /ASCIIHexDecode", "00 40 zz 80 ff>"), true},
        {"ASCIIHex data with a letter between the hex digits in code order",
         ImagePages("/Filter /ASCIIHexDecode", "0040G880ff>"), true},
        {"ASCIIHex data of digits and white space",
         ImagePages("/Filter /ASCIIHexDecode", "00 40\n80\tFF>"), false},
        {"CCITT data without a valid code",
         ImagePages("/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 16 /Rows 16 >>",
                    std::string(8, '\0'), 16, 16, 1),
         true},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.what);
        const std::string pdf =
            scratch_.Write("image-" + std::to_string(++files_) + ".pdf", image.pdf).string();
        const ToolResult mutool = RunTool(
            scratch_, {"mutool", "draw", "-q", "-r", "36", "-o", pdf + ".mu.png", pdf, "1"});
        const ToolResult pdftoppm = RunTool(scratch_, {"pdftoppm", "-r", "36", "-f", "1", "-l", "1",
                                                       "-singlefile", pdf, pdf + ".pp"});
        const bool named = mutool.err.find("error:") != std::string::npos ||
                           mutool.err.find("truncated image") != std::string::npos ||
                           pdftoppm.err.find("Syntax Error") != std::string::npos;
        EXPECT_EQ(named, image.damaged) << mutool.err << pdftoppm.err;

        const std::string png = pdf + ".png";
        const ToolResult rendered = Pdfcore({"render", pdf, "1", "36", png});
        EXPECT_EQ(rendered.exitCode, image.damaged ? 1 : 0) << rendered.err;
        EXPECT_EQ(rendered.err.find("pdfcore: page 1: part of its content cannot be read") !=
                      std::string::npos,
                  image.damaged)
            << rendered.err;
        ASSERT_TRUE(std::filesystem::exists(png));
        const ToolResult converted =
            RunTool(scratch_, {"/usr/bin/python3", "-c",
                               "import sys; from PIL import Image; "
                               "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])",
                               png, pdf + ".ppm"});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const auto [top, bottom] = HalvesOfTheSquare(pdf + ".ppm");
        const auto [peerTop, peerBottom] = HalvesOfTheSquare(pdf + ".pp.ppm");
        EXPECT_NEAR(top, peerTop, 8.0);
        EXPECT_NEAR(bottom, peerBottom, 8.0);

        // The other page draws whole, the damaged image drawn before it or not.
        const std::string dir = pdf + ".pages";
        std::filesystem::create_directory(dir);
        const ToolResult all = Pdfcore({"render", pdf, "all", "36", dir});
        EXPECT_EQ(all.exitCode, image.damaged ? 1 : 0) << all.err;
        EXPECT_EQ(all.err.find("page 2"), std::string::npos) << all.err;
    }
}

// One page whose `content` draws the 2 by 2 image `data` from inside something that holds
// content of its own: glyph "a" of the Type 3 font /T3, the tiling pattern /P, or the
// luminosity soft mask of the graphics state /M.
std::string ImageInsidePage(const std::string& content, const std::string& data) {
    const auto stream = [](const std::string& dictionary, const std::string& bytes) {
        return "<< " + dictionary + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" +
               bytes + "\nendstream";
    };
    const std::string image = "/XObject << /Im 5 0 R >>";
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources "
        "<< /Font << /T3 6 0 R >> /Pattern << /P 7 0 R >> /ExtGState << /M 8 0 R >> >> >>",
        stream("", content),
        stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 "
               "/ColorSpace /DeviceGray /Filter /FlateDecode",
               data),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 "
        "0] /CharProcs << /a 9 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
        "/FirstChar 97 /LastChar 97 /Widths [1000] /Resources << " +
            image + " >> >>",
        stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
               "/Resources << " +
                   image + " >>",
               "q 20 0 0 20 0 0 cm /Im Do Q"),
        "<< /Type /ExtGState /SMask << /S /Luminosity /G 10 0 R >> >>",
        stream("", "1000 0 d0 q 1000 0 0 1000 0 0 cm /Im Do Q"),
        stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS "
               "/DeviceGray >> /Resources << " +
                   image + " >>",
               "q 100 0 0 100 50 50 cm /Im Do Q"),
    });
}

// An image that cannot be decoded names its page wherever the page's content draws it from:
// mutool names an error in the same streams; the sound image beside each names nothing.
TEST_F(DamagedContent, AnImageThatCannotBeDecodedInsideAGlyphPatternOrMaskNamesItsPage) {
    const struct {
        const char* where;
        const char* content;
    } places[] = {
        {"a d0 glyph procedure", "BT /T3 100 Tf 50 50 Td (a) Tj ET"},
        {"a tiling pattern's cell", "/Pattern cs /P scn 50 50 100 100 re f"},
        {"a soft mask's group", "/M gs 1 0 0 rg 50 50 100 100 re f"},
    };
    // Deflate data of the four samples 00 40 80 ff, as zlib writes it.
    const std::string sound("\x78\x9c\x63\x70\x68\xf8\x0f\x00\x02\xc3\x01\xc0", 12);
    for (const auto& place : places) {
        for (const bool damaged : {true, false}) {
            SCOPED_TRACE(std::string(place.where) + (damaged ? ", damaged" : ", sound"));
            const std::string pdf =
                scratch_
                    .Write("inside-" + std::to_string(++files_) + ".pdf",
                           ImageInsidePage(place.content,
                                           damaged ? "these bytes were never compressed" : sound))
                    .string();
            const std::string peerPng = pdf + ".peer.png";
            const ToolResult peer =
                RunTool(scratch_, {"mutool", "draw", "-q", "-r", "36", "-o", peerPng, pdf, "1"});
            EXPECT_EQ(peer.err.find("error:") != std::string::npos, damaged) << peer.err;

            const std::string png = pdf + ".png";
            const ToolResult rendered = Pdfcore({"render", pdf, "1", "36", png});
            EXPECT_EQ(rendered.exitCode, damaged ? 1 : 0) << rendered.err;
            EXPECT_EQ(rendered.err.find("pdfcore: page 1: part of its content cannot be read") !=
                          std::string::npos,
                      damaged)
                << rendered.err;
            EXPECT_TRUE(std::filesystem::exists(png));
        }
    }
}

// Spans on page 2 whose /ActualText pdftotext reads in place of the text they mark, and the
// words it reads of the page.
const struct Span {
    const char* what;
    const char* content;
    const char* read;
} kSpansInText[] = {
    {"a span within one text object",
     "BT /F1 24 Tf 72 700 Td (Bravo page ) Tj /Span <</ActualText (two)>> BDC (2) Tj EMC "
     "( bananas) Tj ET",
     "Bravo page two bananas"},
    {"a span begun inside a text object and ended after it",
     "BT /F1 24 Tf 72 700 Td (Bravo page two) Tj /Span <</ActualText (bananas)>> BDC 0 -50 Td "
     "(b-a-n-a-n-a-s) Tj ET EMC",
     "Bravo page two bananas"},
    {"a span begun before a text object and ended inside it",
     "/Span <</ActualText (Bravo)>> BDC BT /F1 24 Tf 72 700 Td (B-r-a-v-o) Tj EMC ( page two "
     "bananas) Tj ET",
     "Bravo page two bananas"},
    {"the TeX logo as TeX writes it",
     "BT /F1 24 Tf 72 700 Td (Bravo page two ) Tj /Span <</ActualText (TeX)>> BDC [(T) 167 (E) "
     "125 (X)] TJ EMC ( bananas) Tj ET",
     "Bravo page two TeX bananas"},
};

TEST_F(DamagedContent, MarkedContentInsideTextKeepsItsPlaceThroughEveryRewrite) {
    for (const Span& span : kSpansInText) {
        SCOPED_TRACE(span.what);
        const std::string pdf = Fixture({span.what, span.content}, 2);
        ASSERT_EQ(PdftotextWords(scratch_, pdf, 2), Words(span.read))
            << "pdftotext takes the span's text";
        const struct {
            std::vector<std::string> args;
            bool pageNumbers;
            const char* added;
        } rewrites[] = {
            {{"rewrite", pdf, pdf + ".rewrite.pdf"}, false, ""},
            {{"page-numbers", pdf, pdf + ".numbers.pdf", "--format", "0", "--position", "1",
              "--start", "1"},
             true,
             ""},
            {{"save", "--optimize=document,pages,forms,images,fonts,icc", pdf, pdf + ".all.pdf"},
             false,
             ""},
            {{"edit", pdf, pdf + ".edit.pdf", "a", "new-block", "2", "72,200", "Hello"},
             false,
             "Hello"},
        };
        for (const auto& rewrite : rewrites) {
            SCOPED_TRACE(rewrite.args[0]);
            const ToolResult saved = Pdfcore(rewrite.args);
            ASSERT_EQ(saved.exitCode, 0) << saved.err;
            const std::string& copy =
                rewrite.args[0] == "save" ? rewrite.args.back() : rewrite.args[2];
            ExpectSameText(&PdftotextWords, pdf, copy, rewrite.pageNumbers, rewrite.added, 2);
        }
    }
}

// A one-page file of `content` (with the stream dictionary entries `filter`) in the font `font`.
std::string OnePage(const std::string& font, const std::string& filter,
                    const std::string& content) {
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
        ">> >> /Contents 4 0 R >>",
        "<< " + filter + " /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
        font,
    });
}

// A content stream whose ASCIIHex data holds a character that is no hex digit names its page:
// mutool names an error in the same stream.
TEST_F(DamagedContent, ContentWhoseHexDataHoldsBadCharactersNamesItsPage) {
    const std::string text = "BT /F1 24 Tf 72 700 Td (Charlie) Tj ET";
    std::string hex;
    for (const unsigned char c : text) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const struct {
        const char* what;
        std::string data;
        bool damaged;
    } cases[] = {
        {"a # and an @ after the digits", hex + " #@ 20>", true},
        {"digits and white space", hex + "\n20 >", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = scratch_
                                    .Write("hex-" + std::to_string(++files_) + ".pdf",
                                           OnePage(font, "/Filter /ASCIIHexDecode", c.data))
                                    .string();
        const ToolResult mutool =
            RunTool(scratch_, {"mutool", "draw", "-q", "-F", "txt", pdf, "1"});
        EXPECT_EQ(mutool.err.find("error:") != std::string::npos, c.damaged) << mutool.err;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"text", pdf}, {"render", pdf, "1", "36", pdf + ".png"}}) {
            SCOPED_TRACE(args[0]);
            const ToolResult ours = Pdfcore(args);
            EXPECT_EQ(ours.exitCode, c.damaged ? 1 : 0) << ours.err;
            EXPECT_EQ(ours.err.find("pdfcore: page 1: part of its content cannot be read") !=
                          std::string::npos,
                      c.damaged)
                << ours.err;
        }
    }
}

// A subset tag before one of the standard names is that standard font: without a descriptor or
// widths its text reads and draws as pdftotext and pdftoppm read and draw it.
TEST_F(DamagedContent, AStandardNameWithASubsetTagIsTheStandardFont) {
    const char* names[] = {"TKWLXA+Times-Roman", "ABCDEF+Helvetica-Bold", "QRSTUV+Courier"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string pdf =
            scratch_
                .Write("tagged-" + std::to_string(++files_) + ".pdf",
                       OnePage(
                           std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " >>",
                           "", "BT /F1 24 Tf 72 700 Td (Alpha page one apples) Tj ET"))
                .string();
        const ToolResult text = Pdfcore({"text", pdf});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(Words(text.out), PdftotextWords(scratch_, pdf, 1));
        const ToolResult found = Pdfcore({"find", pdf, "page one apples"});
        EXPECT_EQ(found.exitCode, 0) << found.err;
        EXPECT_NE(found.out, "") << found.err;

        // The ink of the line, as the fraction of dark pixels, is pdftoppm's.
        const ToolResult rendered = Pdfcore({"render", pdf, "1", "36", pdf + ".png"});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        const ToolResult peer =
            RunTool(scratch_, {"pdftoppm", "-r", "36", "-gray", "-singlefile", pdf, pdf + ".pp"});
        ASSERT_EQ(peer.exitCode, 0) << peer.err;
        const ToolResult ink =
            RunTool(scratch_, {"/usr/bin/python3", "-c",
                               "import sys; from PIL import Image\n"
                               "for f in sys.argv[1:]:\n"
                               " p = list(Image.open(f).convert('L').getdata())\n"
                               " print(sum(1 for v in p if v < 128))",
                               pdf + ".png", pdf + ".pp.pgm"});
        ASSERT_EQ(ink.exitCode, 0) << ink.err;
        std::istringstream counts(ink.out);
        double ours = 0, theirs = 0;
        counts >> ours >> theirs;
        EXPECT_GT(theirs, 0.0);
        EXPECT_NEAR(ours, theirs, theirs * 0.2) << ink.out;
    }
}

}  // namespace
}  // namespace Core
