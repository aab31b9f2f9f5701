// pdfcore html on real documents: the microtype manual (37 pages) becomes a site whose every
// file is UTF-16 with a byte order mark and parses with html5lib, whose page list links pages
// that exist; the text boxes of a LibreOffice page stand where pdftotext finds their first words;
// Chromium shows a page of pictures and ruled tables as pdftoppm draws the PDF page; the words of
// a slide's boxes drawn in form XObjects (made with reportlab) are text of the page, shown on
// their boxes as Chromium prints it; a heading shaded through a fading of its letters (TikZ,
// pdflatex) is text in the grey the page shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/converter/faded_heading.h"
#include "tests/converter/html_site_reading.h"
#include "tests/converter/shown_words.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;
using namespace HtmlSiteReading;

// html5lib's parse errors of each file, one line "NAME COUNT FIRST-ERROR".
std::string ParseErrors(const ScratchFolder& scratch, const std::vector<fs::path>& files) {
    // The script follows -c, so the file names appended below reach it as sys.argv[1:]. Decoding
    // as utf-16 takes the byte order from the mark and drops it, and html5lib then gets text, with
    // no encoding left for it to guess. Errors of the kind unknown-doctype are left out of the
    // count.
    std::vector<std::string> command = {
        "/usr/bin/python3", "-c",
        "import sys, html5lib\n"
        "for name in sys.argv[1:]:\n"
        "    p = html5lib.HTMLParser()\n"
        "    p.parse(open(name, 'rb').read().decode('utf-16'))\n"
        "    errors = [e for e in p.errors if e[1] != 'unknown-doctype']\n"
        "    print(name, len(errors), errors[:1])\n"};
    for (const fs::path& file : files)
        command.push_back(file.string());
    // One Python process reads all the files. A file that does not decode ends the script there,
    // which shows as a non-zero exit code and as missing lines for the files after it.
    const ToolResult parsed = RunTool(scratch, command);
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
    return parsed.out;
}

// The site is checked in layers: page files by name, the printed list against the folder, the
// links, the markup, then the words. A second run with a page range shows that names and links
// follow the document's own page numbers.
TEST(HtmlSiteInterop, TheManualBecomesASiteOfSoundFilesAndLinkedPages) {
    ASSERT_TRUE(fs::exists(kManual));
    ScratchFolder scratch;
    const fs::path site = scratch / "manual";
    const ToolResult made = Html(scratch, {kManual.string(), site.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::vector<fs::path> pages;
    // Names count from 1 in four digits, so pages[0] is pg_0001.htm and pages[36] is pg_0037.htm.
    // A missing page ends the test here, before its text is read further down.
    for (int page = 1; page <= 37; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "pg_%04d.htm", page);
        pages.push_back(site / name);
        ASSERT_TRUE(fs::is_regular_file(pages.back())) << name;
    }
    // Every file written is listed, each once, and every one listed is there.
    std::istringstream listed(made.out);
    size_t count = 0;
    for (std::string line; std::getline(listed, line); ++count)
        EXPECT_TRUE(fs::is_regular_file(line)) << line;
    // The folder's entries are counted without going into subfolders. A file written but not
    // listed leaves count below inFolder, and a file listed twice pushes it above.
    size_t inFolder = 0;
    for (const auto& entry : fs::directory_iterator(site)) {
        ++inFolder;
        // Text is called for its own check of the byte order mark, and the string it returns is
        // dropped. Other kinds of file, such as pictures, are just counted.
        if (entry.path().extension() == ".htm" || entry.path().extension() == ".css")
            Text(entry.path());
    }
    EXPECT_EQ(count, inFolder);
    EXPECT_TRUE(fs::is_regular_file(site / "style.css"));

    // The links are relative to the site's folder, so each must name a file once it is joined to
    // site.
    const std::vector<std::string> links = Links(Text(site / "pg_index.htm"));
    ASSERT_EQ(links.size(), 37u);
    for (const std::string& link : links)
        EXPECT_TRUE(fs::is_regular_file(site / link)) << link;
    EXPECT_NE(Text(site / "index.htm").find("name=\"contents\" src=\"pg_0001.htm\""),
              std::string::npos);

    std::vector<fs::path> files = {site / "index.htm", site / "pg_index.htm"};
    files.insert(files.end(), pages.begin(), pages.end());
    const std::string errors = ParseErrors(scratch, files);
    std::istringstream lines(errors);
    // A file without errors prints the count 0 and an empty list, hence the text " 0 []". Counting
    // the lines as well shows that the script got through all 39 files: the two index files and
    // the 37 pages.
    size_t parsed = 0;
    for (std::string line; std::getline(lines, line); ++parsed)
        EXPECT_NE(line.find(" 0 []"), std::string::npos) << line;
    EXPECT_EQ(parsed, files.size());

    // The manual's words are in its page files: pdftotext's first words of page 5 among them.
    const ToolResult text =
        RunTool(scratch, {"pdftotext", "-f", "5", "-l", "5", kManual.string(), "-"});
    std::istringstream words(text.out);
    // The search runs over the raw markup, where a tag may stand inside a word, so a few misses
    // are allowed below. The vector counts from 0, which makes pages[4] page 5.
    std::string page5 = Text(pages[4]);
    int found = 0;
    int tried = 0;
    // Words under four characters or with anything but letters are passed over without using up
    // one of the forty tries: short ones could match by chance in tags and attributes, and
    // punctuation may be written differently in HTML.
    for (std::string word; words >> word && tried < 40;) {
        if (word.size() < 4 || !std::all_of(word.begin(), word.end(), ::isalpha))
            continue;
        ++tried;
        found += page5.find(word) != std::string::npos;
    }
    // The division is in whole numbers: of 40 words tried, 40 * 9 / 10 = 36 must be found, so four
    // may be missing.
    EXPECT_GE(found, tried * 9 / 10) << found << " of " << tried;

    // A list that starts at page 3 shows page 3 first.
    const fs::path later = scratch / "later";
    // The third argument is the range of pages. Pages 3 and 4 keep their numbers in the file names
    // instead of starting again at 1, and no file is made for a page outside the range.
    ASSERT_EQ(Html(scratch, {kManual.string(), later.string(), "3-4"}).exitCode, 0);
    EXPECT_NE(Text(later / "index.htm").find("name=\"contents\" src=\"pg_0003.htm\""),
              std::string::npos);
    EXPECT_EQ(Links(Text(later / "pg_index.htm")),
              (std::vector<std::string>{"pg_0003.htm", "pg_0004.htm"}));
    EXPECT_FALSE(fs::exists(later / "pg_0001.htm"));
}

// A LibreOffice page: a heading, two paragraphs, a ruled table and a picture, under a header.
std::string OfficePage(const std::string& pictureBase64) {
    // The document is flat OpenDocument, one XML file with the picture inside as base64, so
    // nothing else has to lie beside it. The names "Cell" and "Tab" handed to TextTable must match
    // the styles declared above it: "Cell" carries the border that makes the table a ruled one.
    // The as-char anchor sets the picture in the line of its paragraph, after the words "Below the
    // table".
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "office:version=\"1.2\" "
               "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
               "<office:automatic-styles>\n"
               "<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
               "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-top=\"0.5in\" "
               "fo:margin-bottom=\"0.5in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>"
               "<style:header-style><style:header-footer-properties fo:min-height=\"0.3in\"/>"
               "</style:header-style></style:page-layout>\n"
               "<style:style style:name=\"Cell\" style:family=\"table-cell\">"
               "<style:table-cell-properties fo:border=\"0.5pt solid #000000\" "
               "fo:padding=\"0.1cm\"/></style:style>\n"
               "<style:style style:name=\"Tab\" style:family=\"table\"><style:table-properties "
               "style:width=\"4in\" table:align=\"left\"/></style:style>\n"
               "</office:automatic-styles>\n"
               "<office:master-styles><style:master-page style:name=\"Standard\" "
               "style:page-layout-name=\"pm1\"><style:header><text:p>Running head of the "
               "report</text:p></style:header></style:master-page></office:master-styles>\n"
               "<office:body><office:text>\n"
               "<text:p>Quarterly figures for the northern region</text:p>\n"
               "<text:p>Leaves fall on the way to the old mill by the river where the path "
               "turns down to the water, and the figures below follow the season.</text:p>\n") +
           TablesInterop::TextTable(
               3, 3, [](int, int) { return std::string("Cell"); }, TablesInterop::CellText, "Tab") +
           "<text:p>Below the table<draw:frame draw:name=\"Picture\" text:anchor-type=\"as-char\" "
           "svg:width=\"1.5in\" svg:height=\"1in\"><draw:image><office:binary-data>" +
           pictureBase64 +
           "</office:binary-data></draw:image></draw:frame></text:p>\n"
           "<text:p>Closing words of the page</text:p>\n" +
           TablesInterop::kTextTail;
}

// Both distances are in PDF points, while the page's boxes are placed in inches of 66 points, so a
// comparison has to divide by 66 first.
struct Word {
    std::string text;
    double left;
    double top;
};

// pdftotext -bbox's words of the first page, in points from the upper left corner.
std::vector<Word> BoxWords(const ScratchFolder& scratch, const fs::path& pdf) {
    const ToolResult boxes =
        RunTool(scratch, {"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf.string(), "-"});
    EXPECT_EQ(boxes.exitCode, 0);
    // The groups are xMin, yMin and the word, so the third comes first when a Word is filled. The
    // right and lower edges are matched but not kept.
    static const std::regex kWord(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)"
        "</word>");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), kWord);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[3], std::stod((*it)[1]), std::stod((*it)[2])});
    return words;
}

// The same PDF is read twice, by pdfcore into HTML and by pdftotext into boxes of words, and the
// two sets of positions are compared. LibreOffice may lay the page out as its fonts demand, since
// no position is fixed in the test.
TEST(HtmlSiteInterop, TextBoxesOfALibreOfficePageStandAtTheirFirstWords) {
    ScratchFolder scratch;
    // 120 by 80 pixels has the proportions of the 1.5 by 1 inch frame in the document, so the
    // picture is not stretched.
    ASSERT_EQ(RunTool(scratch, {"convert", "-size", "120x80", "gradient:red-blue",
                                (scratch / "picture.png").string()})
                  .exitCode,
              0);
    // The option -w 0 turns off line wrapping, so the base64 text goes into the XML as one
    // unbroken run.
    const ToolResult encoded =
        RunTool(scratch, {"base64", "-w", "0", (scratch / "picture.png").string()});
    const fs::path document = scratch.Write("report.fodt", OfficePage(encoded.out));
    TablesInterop::Convert(scratch, {document});
    const fs::path pdf = scratch / "report.pdf";
    ASSERT_EQ(Html(scratch, {pdf.string(), (scratch / "site").string(), "1"}).exitCode, 0);
    const std::string page = Text(scratch / "site/pg_0001.htm");
    const std::vector<Word> words = BoxWords(scratch, pdf);
    ASSERT_FALSE(words.empty());

    // Each text box: its place and the first word of its first span.
    static const std::regex kBox(
        "<div style=\"position:absolute;top:([-0-9.e]+)in;left:([-0-9.e]+)in;[^\"]*\"><span "
        "[^>]*>([^<]*)</span>");
    int boxes = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), kBox);
         it != std::sregex_iterator(); ++it) {
        // Spaces stand in the page as &nbsp;, so the text before the first one is the first word.
        // Without one, find gives npos and the whole span is taken. A span that opens with a space
        // leaves nothing to look up and is not counted as a box.
        std::string first = (*it)[3];
        first = first.substr(0, first.find("&nbsp;"));
        if (first.empty())
            continue;
        const double top = std::stod((*it)[1]);
        const double left = std::stod((*it)[2]);
        ++boxes;
        // The span may end inside a word, so it is enough that a word of the PDF begins with it.
        // Points become output inches by dividing by 66: text at the 1 inch margin is at 72
        // points, which is 72 / 66 = 1.09 in the page. The tolerance of 0.05 is 3.3 points.
        const auto near = std::find_if(words.begin(), words.end(), [&](const Word& word) {
            return word.text.rfind(first, 0) == 0 && std::fabs(word.left / 66 - left) < 0.05 &&
                   std::fabs(word.top / 66 - top) < 0.05;
        });
        EXPECT_NE(near, words.end()) << first << " at " << left << ", " << top;
    }
    // The minimum keeps the test from passing when the pattern matches few boxes or none and the
    // loop has nothing to compare.
    EXPECT_GE(boxes, 6) << page;
    EXPECT_NE(page.find("<table style=\"position:absolute;"), std::string::npos);
    EXPECT_NE(page.find("<img style="), std::string::npos);
    EXPECT_NE(page.find("Running"), std::string::npos);
}

// A page of a filled shape, a ruled 2 × 3 grid with a grey row and a short word in each cell,
// and a picture of samples.
std::string PicturePage() {
    // Each sample is three bytes: red grows to the right up to 89 * 2 = 178, green grows downwards
    // up to 59 * 4 = 236, blue stays the same. A picture shown mirrored or upside down would
    // therefore differ from the reference. The casts are needed because braces do not allow
    // narrowing an int to a char.
    std::string samples;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            samples += std::string{static_cast<char>(x * 2), static_cast<char>(y * 4), '\x40'};
    // The grey row, y 660 to 690 and three columns of 90 points wide, is filled first so that the
    // lines are drawn over it. The colour then goes back to black for the words in the cells.
    std::string grid = "0.8 g 72 660 270 30 re f 0 g 1 w ";
    // The horizontal lines are at y 690, 660 and 630, and the vertical ones below at x 72, 162,
    // 252 and 342, so each line ends on the outer frame.
    for (int r = 0; r <= 2; ++r)
        grid += "72 " + std::to_string(690 - 30 * r) + " m 342 " + std::to_string(690 - 30 * r) +
                " l S ";
    for (int c = 0; c <= 3; ++c)
        grid += std::to_string(72 + 90 * c) + " 690 m " + std::to_string(72 + 90 * c) + " 630 l S ";
    // A short word in each cell makes the grid a table.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid += "BT /F1 10 Tf " + std::to_string(80 + 90 * c) + " " +
                    std::to_string(670 - 30 * r) + " Td (c" + std::to_string(3 * r + c) +
                    ") Tj ET ";
    PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.Object(3,
               "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources <</XObject <</Im1 5 0 R>> /Font <</F1 6 0 R>>>>>>");
    // The matrix stretches the picture's unit square to 180 by 120 points at 350, 200, which is
    // two points to a sample. It stands between q and Q so that it applies to the picture alone.
    pdf.Object(4, PdfBuilder::Stream("", grid + "0 0 1 rg 100 300 m 300 320 l 200 500 l f "
                                                "q 180 0 0 120 350 200 cm /Im1 Do Q"));
    pdf.Object(5, PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 90 /Height 60 "
                                     "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                                     samples));
    pdf.Object(6, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    // Size is one more than the highest object number, 6. The table of offsets is written after
    // all the objects, and Finish needs the position it starts at.
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R");
    return pdf.Finish(xref);
}

TEST(HtmlSiteInterop, ChromiumShowsAPageOfPicturesAndTablesAsPdftoppmDrawsIt) {
    ScratchFolder scratch;
    const fs::path pdf = scratch.Write("pictures.pdf", PicturePage());
    ASSERT_EQ(Html(scratch, {pdf.string(), (scratch / "site").string()}).exitCode, 0);
    const std::string page = Text(scratch / "site/pg_0001.htm");
    // Both elements are asked for first, because a page turned into one large picture could match
    // the reference as well.
    EXPECT_NE(page.find("<table "), std::string::npos) << page;
    EXPECT_NE(page.find("<img "), std::string::npos) << page;
    // 612 × 792 points at 66 to the inch and 96 pixels to the inch.
    const ToolResult shot = RunTool(
        scratch,
        {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
         "--force-device-scale-factor=1", "--user-data-dir=" + (scratch / "chromium").string(),
         "--window-size=890,1152", "--screenshot=" + (scratch / "shot.png").string(),
         "file://" + (scratch / "site/pg_0001.htm").string()});
    ASSERT_TRUE(fs::exists(scratch / "shot.png")) << shot.err;
    // The resolution gives the reference the scale of the screenshot: 96 pixels for 66 points is
    // 96 * 72 / 66 = 104.727 pixels for the 72 points of a PDF inch. With -singlefile the name
    // gets no page number, so the file is reference.png.
    ASSERT_EQ(RunTool(scratch, {"pdftoppm", "-r", "104.727", "-png", "-singlefile", pdf.string(),
                                (scratch / "reference").string()})
                  .exitCode,
              0);
    // Edges are smoothed differently by the two, and the grid's lines are drawn by the browser
    // from the style sheet: a pixel counts as different beyond a quarter of the range.
    const ToolResult compared = RunTool(
        scratch, {"compare", "-metric", "AE", "-fuzz", "25%", (scratch / "shot.png").string(),
                  (scratch / "reference.png").string(), (scratch / "difference.png").string()});
    // ImageMagick's compare prints the metric on the error stream and exits with 1 when the images
    // differ, so the count is read from err and the exit code is not tested.
    const long differing = std::stol(compared.err);
    // The limit is one pixel in a hundred, 10252 of the 1025280 in the window.
    EXPECT_LT(differing, 890 * 1152 / 100) << differing << " pixels differ";
}

TEST(HtmlSiteInterop, TheWordsOfBoxesDrawnInFormsAreTextShownOnTheirBoxes) {
    ScratchFolder scratch;
    const fs::path source = scratch / "boxed.pdf";
    ASSERT_EQ(RunTool(scratch, {"/usr/bin/python3",
                                scratch.Write("boxed.py", ConverterInterop::kBoxedSlide).string(),
                                source.string()})
                  .exitCode,
              0);
    const fs::path site = scratch / "site";
    ASSERT_EQ(Html(scratch, {source.string(), site.string()}).exitCode, 0);
    // The page's text as html5lib reads it: every word pdftotext reads on the source.
    const ToolResult read =
        RunTool(scratch, {"/usr/bin/python3", "-c",
                          "import sys, html5lib\n"
                          "tree = html5lib.parse(open(sys.argv[1], 'rb').read().decode('utf-16'))\n"
                          "print(''.join(tree.itertext()).replace('\\xa0', ' '))\n",
                          (site / "pg_0001.htm").string()});
    // The script joins the text nodes with nothing between them, so a word split over several
    // spans is whole again, and it turns no-break spaces into plain ones so that the stream below
    // splits at them.
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::istringstream shown(read.out);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::vector<std::string> words((std::istream_iterator<std::string>(shown)),
                                   std::istream_iterator<std::string>());
    std::istringstream source_words(RunTool(scratch, {"pdftotext", source.string(), "-"}).out);
    for (std::string word; source_words >> word;)
        EXPECT_TRUE(std::find(words.begin(), words.end(), word) != words.end()) << word;
    // The boxes are pictures under the words: white words on the blue bar, black on the pale.
    EXPECT_NE(Text(site / "pg_0001.htm").find("<img "), std::string::npos);
    // The page is printed to PDF so that WordContrast can examine the browser's result as a PDF
    // page, with Chromium's own header and footer left out.
    const fs::path printed = scratch / "printed.pdf";
    const ToolResult print =
        RunTool(scratch, {"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                          "--user-data-dir=" + (scratch / "chromium").string(),
                          "--no-pdf-header-footer", "--print-to-pdf=" + printed.string(),
                          "file://" + (site / "pg_0001.htm").string()});
    ASSERT_TRUE(fs::exists(printed)) << print.err;
    const std::vector<std::string> boxed = {"Theorem", "bounded", "main(void)"};
    ConverterInterop::ExpectShown(ConverterInterop::WordContrast(scratch, printed, 1, boxed),
                                  boxed);
}

TEST(HtmlSiteInterop, AHeadingShadedThroughItsLettersIsTextInTheGreyThePageShows) {
    ScratchFolder scratch;
    const fs::path tex = scratch.Write("faded.tex", ConverterFixtures::kFadedHeading);
    // The exit code of pdflatex is not tested; whether it made faded.pdf decides if the test goes
    // on.
    RunTool(scratch, {"pdflatex", "-interaction=batchmode",
                      "-output-directory=" + scratch.Path().string(), tex.string()});
    const fs::path source = scratch / "faded.pdf";
    ASSERT_TRUE(fs::exists(source)) << "pdflatex made no page";
    const fs::path site = scratch / "site";
    ASSERT_EQ(Html(scratch, {source.string(), site.string()}).exitCode, 0);
    const ToolResult read =
        RunTool(scratch, {"/usr/bin/python3", "-c",
                          "import sys, html5lib\n"
                          "tree = html5lib.parse(open(sys.argv[1], 'rb').read().decode('utf-16'))\n"
                          "print(''.join(tree.itertext()).replace('\\xa0', ' '))\n",
                          (site / "pg_0001.htm").string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::istringstream shown(read.out);
    const std::vector<std::string> words((std::istream_iterator<std::string>(shown)),
                                         std::istream_iterator<std::string>());
    std::istringstream sourceWords(RunTool(scratch, {"pdftotext", source.string(), "-"}).out);
    int count = 0;
    for (std::string word; sourceWords >> word; ++count)
        EXPECT_TRUE(std::find(words.begin(), words.end(), word) != words.end()) << word;
    // The loop above proves nothing when pdftotext yields no words, so a minimum is required.
    ASSERT_GT(count, 10) << "pdftotext reads no heading and body";
    // The shading from black to half grey shows through 80 % of the letters on white paper:
    // a grey from 0.8 x 0 + 0.2 x 255 = 51 to 0.8 x 128 + 51 = 153.
    const std::string page = Text(site / "pg_0001.htm");
    std::smatch colour;
    // The colour must end the tag right before "Diplomas", which ties it to the heading and not to
    // other text of the page. The groups are read below, hence the ASSERT.
    ASSERT_TRUE(std::regex_search(page, colour,
                                  std::regex("color:#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})\">"
                                             "Diplomas")));
    // Each channel may lie between 45 and 159, the computed range widened by 6 at both ends. The
    // hex pair "66", for example, is 102 and passes.
    for (int channel = 1; channel <= 3; ++channel) {
        const int value = std::stoi(colour[channel].str(), nullptr, 16);
        EXPECT_GE(value, 51 - 6);
        EXPECT_LE(value, 153 + 6);
    }
    const fs::path printed = scratch / "printed.pdf";
    const ToolResult print =
        RunTool(scratch, {"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                          "--user-data-dir=" + (scratch / "chromium").string(),
                          "--no-pdf-header-footer", "--print-to-pdf=" + printed.string(),
                          "file://" + (site / "pg_0001.htm").string()});
    ASSERT_TRUE(fs::exists(printed)) << print.err;
    const std::vector<std::string> heading = {"Diplomas", "awards"};
    // Darker than the paper by a fifth: the heading's grey.
    constexpr int kGreyInk = 204;
    // 204 is 0.8 x 255, and the lightest grey of the heading, 153, is still darker. The source is
    // measured first and must show some ink itself, or half of its share would be no real demand
    // on the printed page.
    const auto sourceInk = ConverterInterop::WordContrast(scratch, source, 1, heading, kGreyInk);
    for (const std::string& word : heading)
        ASSERT_GE(sourceInk.at(word).first, 0.05) << word;
    // Grey letters on paper, as many as the source shows.
    const auto got = ConverterInterop::WordContrast(scratch, printed, 1, heading, kGreyInk);
    // The word's presence is asserted before at() is used, since at() throws on a missing key. The
    // ink is judged against the source: a share of 0.2 there asks for at least 0.1 in print.
    for (const std::string& word : heading) {
        ASSERT_EQ(got.count(word), 1u) << word;
        EXPECT_GE(got.at(word).first, 0.5 * sourceInk.at(word).first) << word << " shows no ink";
        EXPECT_GE(got.at(word).second, 0.3) << word << " shows no paper";
    }
}

}  // namespace
