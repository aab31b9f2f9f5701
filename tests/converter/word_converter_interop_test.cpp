// pdfcore word on pages Ghostscript makes (two paragraphs and a JPEG on a letter page; three
// pages of text): the package of our own read by unzip and python-docx, and before and after
// qpdf turns the page; the results of the word processor (LibreOffice, in a runtime folder of
// the test's own) as .docx and .doc; LibreOffice's PDF of every result holds each word of the
// source as pdftotext reads it and the source's page size as pdfinfo gives it; a stopped job
// kept or dropped, and a refused destination replaced by another file; a cairo page of shapes,
// a picture, turned text and a ruled table with a merged cell, and a ruled table of 63
// columns, laid out by LibreOffice as pdftoppm draws the source and read by pdftotext.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/pdf_tool_reading.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::PdfinfoPageCount;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

constexpr const char* kParagraphs[] = {
    "The orchard report for the autumn season shows a fine harvest of apples.",
    "A second paragraph speaks of the cider press and its keepers."};

constexpr const char* kReadDocument = R"(
import sys, docx
doc = docx.Document(sys.argv[1])
for p in doc.paragraphs:
    if p.text.strip():
        print('paragraph', p.text.strip())
for s in doc.sections:
    print('section', round(s.page_width / 635), round(s.page_height / 635))
for rel in doc.part.rels.values():
    if rel.reltype.endswith('/image'):
        print('picture', rel.target_part.partname, len(rel.target_part.blob))
)";

class WordConverterInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    // A letter page: the two paragraphs in Helvetica and a 200 × 100 JPEG shown at 2 × 1 in.
    fs::path LetterPage() {
        const fs::path jpeg = scratch_ / "picture.jpg";
        EXPECT_EQ(
            RunTool(scratch_, {"convert", "-size", "200x100", "gradient:red-blue", jpeg.string()})
                .exitCode,
            0);
        const std::string ps =
            std::string("%!PS\n<< /PageSize [612 792] >> setpagedevice\n") +
            "/Helvetica findfont 12 scalefont setfont\n72 700 moveto (" + kParagraphs[0] +
            ") show\n72 640 moveto (" + kParagraphs[1] + ") show\n/F (" + jpeg.string() +
            ") (r) file def\ngsave 72 400 translate 144 72 scale /DeviceRGB setcolorspace\n"
            "<< /ImageType 1 /Width 200 /Height 100 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] "
            "/ImageMatrix [200 0 0 -100 0 100] /DataSource F /DCTDecode filter >> image\n"
            "grestore showpage\n";
        return Ghostscript("letter", ps);
    }

    fs::path Ghostscript(const std::string& name, const std::string& ps) {
        const fs::path source = scratch_.Write(name + ".ps", ps);
        const fs::path pdf = scratch_ / (name + ".pdf");
        const auto made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                               "--permit-file-read=" + scratch_.Path().string() + "/",
                               "-sOutputFile=" + pdf.string(), source.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    ToolResult Word(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {kPdfcore, "word"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunTool(scratch_, command);
    }

    std::string ReadDocument(const fs::path& docx) {
        const auto read = RunTool(
            scratch_,
            {"/usr/bin/python3", scratch_.Write("read.py", kReadDocument).string(), docx.string()});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    }

    // LibreOffice's PDF of the document.
    fs::path ToPdf(const fs::path& document) {
        const fs::path folder = scratch_ / ("pdf-" + document.filename().string());
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), document.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        return folder / (document.stem().string() + ".pdf");
    }

    std::set<std::string> Words(const fs::path& pdf) {
        const auto text = RunTool(scratch_, {"pdftotext", pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        std::set<std::string> words;
        std::istringstream in(text.out);
        for (std::string word; in >> word;)
            words.insert(word);
        return words;
    }

    int PageCount(const fs::path& pdf) { return PdfinfoPageCount(scratch_, pdf); }

    // The top of each word pdftotext finds on the first page, in its reading order.
    std::map<std::string, std::vector<double>> WordTops(const fs::path& pdf) {
        const auto boxes =
            RunTool(scratch_, {"pdftotext", "-f", "1", "-l", "1", "-bbox", pdf.string(), "-"});
        EXPECT_EQ(boxes.exitCode, 0) << boxes.err;
        std::map<std::string, std::vector<double>> tops;
        const std::regex word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
        for (std::sregex_iterator it(boxes.out.begin(), boxes.out.end(), word), end; it != end;
             ++it)
            tops[(*it)[2].str()].push_back(std::stod((*it)[1].str()));
        return tops;
    }

    std::string PageSize(const fs::path& pdf) {
        const auto info = RunTool(scratch_, {"pdfinfo", pdf.string()});
        std::smatch size;
        if (!std::regex_search(info.out, size, std::regex("Page size: +([0-9.]+ x [0-9.]+) pts")))
            return "none in: " + info.out;
        return size[1].str();
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(WordConverterInterop, ALetterPageBecomesAPackageWithItsParagraphsItsPictureAndItsSize) {
    const fs::path source = LetterPage();
    const fs::path out = scratch_ / "letter.docx";
    const auto run = Word({source.string(), out.string(), "--no-office"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, out.string() + "\n");
    const auto listed = RunTool(scratch_, {"unzip", "-Z1", out.string()});
    EXPECT_EQ(listed.out,
              "[Content_Types].xml\n_rels/.rels\ndocProps/app.xml\ndocProps/core.xml\n"
              "word/settings.xml\nword/_rels/document.xml.rels\nword/styles.xml\n"
              "word/document.xml\nword/media/image1.jpeg\n");
    const std::string read = ReadDocument(out);
    for (const char* paragraph : kParagraphs)
        EXPECT_NE(read.find(std::string("paragraph ") + paragraph), std::string::npos) << read;
    EXPECT_NE(read.find("section 12240 15840"), std::string::npos) << read;
    // The picture is the page's JPEG stream, byte for byte, as pdfimages copies it out.
    fs::create_directories(scratch_ / "images");
    ASSERT_EQ(
        RunTool(scratch_, {"pdfimages", "-j", source.string(), (scratch_ / "images/i").string()})
            .exitCode,
        0);
    const size_t jpegSize = fs::file_size(scratch_ / "images/i-000.jpg");
    EXPECT_NE(read.find("picture /word/media/image1.jpeg " + std::to_string(jpegSize)),
              std::string::npos)
        << read;

    // The page turned by a quarter: the section is as wide as the page was high.
    const fs::path turned = scratch_ / "turned.pdf";
    ASSERT_EQ(
        RunTool(scratch_, {"qpdf", "--rotate=+90", source.string(), turned.string()}).exitCode, 0);
    const fs::path turnedOut = scratch_ / "turned.docx";
    ASSERT_EQ(Word({turned.string(), turnedOut.string(), "--no-office"}).exitCode, 0);
    EXPECT_NE(ReadDocument(turnedOut).find("section 15840 12240"), std::string::npos);

    // LibreOffice lays the package out with every word of the source on a letter page.
    const std::set<std::string> words = Words(source);
    const fs::path pdf = ToPdf(out);
    const std::set<std::string> shown = Words(pdf);
    for (const std::string& word : words)
        EXPECT_TRUE(shown.count(word)) << word;
    EXPECT_EQ(PageSize(pdf), "612 x 792");
}

TEST_F(WordConverterInterop, TheWordProcessorSavesDocxAndDocThatHoldEveryWordOfTheSource) {
    const fs::path source = LetterPage();
    const std::set<std::string> words = Words(source);
    for (const char* name : {"letter.docx", "letter.doc"}) {
        SCOPED_TRACE(name);
        const fs::path out = scratch_ / name;
        const auto run = Word({source.string(), out.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.out, out.string() + "\n") << run.err;
        const auto type = RunTool(scratch_, {"file", "-b", out.string()});
        EXPECT_NE(type.out.find(fs::path(name).extension() == ".docx" ? "Microsoft Word 2007+"
                                                                      : "Composite Document File"),
                  std::string::npos)
            << type.out;
        const fs::path pdf = ToPdf(out);
        const std::set<std::string> shown = Words(pdf);
        for (const std::string& word : words)
            EXPECT_TRUE(shown.count(word)) << word;
        EXPECT_EQ(PageSize(pdf), "612 x 792");
    }
}

// Three pages of text, one word each page beside the sentence.
std::string ThreePages() {
    std::string ps = "%!PS\n<< /PageSize [612 792] >> setpagedevice\n";
    for (const char* word : {"Applewood", "Birchwood", "Cedarwood"}) {
        ps += "/Helvetica findfont 14 scalefont setfont\n72 700 moveto (Page of " +
              std::string(word) + " and its long sentence of text.) show showpage\n";
    }
    return ps;
}

TEST_F(WordConverterInterop, AJobStoppedAfterTwoPagesKeepsThemOnYesAndNothingOnNo) {
    const fs::path source = Ghostscript("three", ThreePages());
    const fs::path kept = scratch_ / "kept.docx";
    const auto yes =
        Word({source.string(), kept.string(), "--no-office", "--cancel-at", "3", "--keep", "yes"});
    ASSERT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_NE(yes.err.find("Vorla PDF: Do you want to save completed conversion?"),
              std::string::npos)
        << yes.err;
    const std::string read = ReadDocument(kept);
    EXPECT_NE(read.find("Applewood"), std::string::npos) << read;
    EXPECT_NE(read.find("Birchwood"), std::string::npos) << read;
    EXPECT_EQ(read.find("Cedarwood"), std::string::npos) << read;
    // The package is whole: LibreOffice reads it too.
    EXPECT_TRUE(Words(ToPdf(kept)).count("Birchwood"));

    const fs::path dropped = scratch_ / "dropped.docx";
    const auto no = Word(
        {source.string(), dropped.string(), "--no-office", "--cancel-at", "3", "--keep", "no"});
    EXPECT_NE(no.err.find("Do you want to save completed conversion?"), std::string::npos);
    EXPECT_EQ(no.out, "no output\n");
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_FALSE(fs::exists(dropped));

    // Stopped before the first page: nothing is asked.
    const auto first = Word(
        {source.string(), dropped.string(), "--no-office", "--cancel-at", "1", "--keep", "yes"});
    EXPECT_EQ(first.err.find("Do you want"), std::string::npos) << first.err;
    EXPECT_EQ(first.out, "no output\n");
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_FALSE(fs::exists(dropped));
}

TEST_F(WordConverterInterop, ADestinationThatCannotBeWrittenAsksForAnotherFile) {
    const fs::path source = Ghostscript("three", ThreePages());
    // A folder stands at the output path.
    fs::create_directories(scratch_ / "taken.docx");
    const auto declined =
        Word({source.string(), (scratch_ / "taken.docx").string(), "--no-office"});
    EXPECT_NE(
        declined.err.find("Destination file is locked. Do you want to specify another file name?"),
        std::string::npos)
        << declined.err;
    EXPECT_EQ(declined.out, "no output\n");
    EXPECT_EQ(declined.exitCode, 1);
    const auto other = Word({source.string(), (scratch_ / "taken.docx").string(), "--no-office",
                             "--other", (scratch_ / "notes.txt").string()});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(other.out, (scratch_ / "notes.txt.docx").string() + "\n");
    EXPECT_NE(ReadDocument(scratch_ / "notes.txt.docx").find("Cedarwood"), std::string::npos);
}

// Where the pixels of each colour of a page picture lie, in pixels: a line per colour found,
// its name, left, top, right and bottom; then the count and centre of the dark pixels within
// the box given in the arguments.
constexpr const char* kColourBoxes = R"(
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
width, height = map(int, parts[1].split())
pixels = parts[3]
area = [int(v) for v in sys.argv[2:6]]
kinds = {
    'blue': lambda r, g, b: r < 60 and g < 60 and b > 200,
    'red': lambda r, g, b: r > 200 and g < 60 and b < 60,
    'green': lambda r, g, b: r < 60 and 100 < g < 200 and b < 60,
    'magenta': lambda r, g, b: r > 200 and g < 60 and b > 200,
    'cyan': lambda r, g, b: r < 60 and g > 170 and b > 170,
}
boxes = {}
dark = [0, 0, 0]
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    for x in range(width):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if r == g == b == 255:
            continue
        if r < 80 and g < 80 and b < 80:
            if area[0] <= x < area[2] and area[1] <= y < area[3]:
                dark[0] += 1
                dark[1] += x
                dark[2] += y
            continue
        for name, test in kinds.items():
            if test(r, g, b):
                box = boxes.setdefault(name, [x, y, x + 1, y + 1])
                box[0] = min(box[0], x)
                box[1] = min(box[1], y)
                box[2] = max(box[2], x + 1)
                box[3] = max(box[3], y + 1)
for name, box in sorted(boxes.items()):
    print(name, *box)
print('dark', dark[0], dark[1] // max(dark[0], 1), dark[2] // max(dark[0], 1))
)";

// Draws a page of the size given with cairo's PDF surface.
template <typename Draw>
void CairoPage(cairo_surface_t* surface, double width, double height, Draw draw) {
    cairo_pdf_surface_set_size(surface, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_show_page(surface);
}

// Ruled rows x columns cells from (x, y), `texts(row, column)` in each; `merged` joins the
// first two cells of the first row.
void RuledTable(cairo_t* cr, double x, double y, double width, double height, int rows, int columns,
                bool merged, double size, const std::function<std::string(int, int)>& texts) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    for (int r = 0; r <= rows; ++r) {
        cairo_move_to(cr, x, y + r * height);
        cairo_line_to(cr, x + columns * width, y + r * height);
    }
    for (int c = 0; c <= columns; ++c) {
        cairo_move_to(cr, x + c * width, merged && c == 1 ? y + height : y);
        cairo_line_to(cr, x + c * width, y + rows * height);
    }
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string text = texts(r, c);
            if (text.empty())
                continue;
            cairo_move_to(cr, x + c * width + 3, y + r * height + height * 0.7);
            cairo_show_text(cr, text.c_str());
        }
    }
}

std::string WideCell(int row, int column) {
    return std::string(1, static_cast<char>('a' + row)) + std::to_string(column + 1);
}

// Page 1 (letter): a blue filled rectangle, a red stroked one, a green dashed line, a magenta
// curve, a cyan JPEG, "Slanted words" turned by 30 degrees and a ruled 3 x 3 table whose
// first two heading cells are one; page 2 (1600 x 300 pt): a ruled table of 2 x 63 cells.
fs::path DrawingsAndTables(const ScratchFolder& scratch) {
    const fs::path jpeg = scratch / "cyan.jpg";
    EXPECT_EQ(RunTool(scratch, {"convert", "-size", "120x80", "xc:rgb(0,200,200)", jpeg.string()})
                  .exitCode,
              0);
    std::ifstream in(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path pdf = scratch / "drawings.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 80);
    cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG,
                                reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                nullptr, nullptr);
    CairoPage(surface, 612, 792, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 72, 72, 144, 72);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_set_line_width(cr, 3);
        cairo_rectangle(cr, 288, 72, 144, 72);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0.6, 0);
        const double dash[] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, 72, 200);
        cairo_line_to(cr, 432, 200);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_move_to(cr, 72, 300);
        cairo_curve_to(cr, 150, 220, 250, 380, 330, 300);
        cairo_stroke(cr);
        cairo_set_source_surface(cr, image, 400, 250);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, 100, 420);
        cairo_rotate(cr, -M_PI / 6);
        cairo_show_text(cr, "Slanted words");
        cairo_identity_matrix(cr);
        const char* heading[] = {"Merged heading", "", "Third"};
        const char* body[2][3] = {{"Alder", "Beech", "Cherry"}, {"Damson", "Elder", "Fig"}};
        RuledTable(cr, 72, 500, 120, 24, 3, 3, true, 11,
                   [&](int r, int c) { return std::string(r == 0 ? heading[c] : body[r - 1][c]); });
    });
    CairoPage(surface, 1600, 300,
              [](cairo_t* cr) { RuledTable(cr, 20, 100, 24, 20, 2, 63, false, 8, WideCell); });
    cairo_surface_destroy(image);
    cairo_surface_destroy(surface);
    return pdf;
}

// The cells LibreOffice reads from a document: the cells of its tables, in the flow or in text
// boxes, after it saves the document in its own format.
constexpr const char* kCountCells = R"(
import sys, zipfile, re
content = zipfile.ZipFile(sys.argv[1]).read('content.xml').decode()
print(len(re.findall(r'<(?:table|loext):table-cell[ />]', content)),
      len(re.findall(r'<draw:image[ />]', content)))
)";

TEST_F(WordConverterInterop, TheWordProcessorKeepsEveryTableCellAndPictureOfThePage) {
    const fs::path source = DrawingsAndTables(scratch_);
    const fs::path out = scratch_ / "drawings.docx";
    const auto run = Word({source.string(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path folder = scratch_ / "odt";
    const auto converted = RunTool(
        scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                   "--headless", "--convert-to", "odt", "--outdir", folder.string(), out.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const auto counted =
        RunTool(scratch_, {"/usr/bin/python3", scratch_.Write("cells.py", kCountCells).string(),
                           (folder / "drawings.odt").string()});
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    // Eight cells of the first page's table (two of its heading are one) and 2 x 63 of the
    // second's; the cyan picture.
    EXPECT_EQ(counted.out, "134 1\n");
    const std::set<std::string> shown = Words(ToPdf(out));
    for (const char* word : {"Merged", "heading", "Third", "Alder", "Fig", "a1", "b63"})
        EXPECT_TRUE(shown.count(word)) << word;
}

TEST_F(WordConverterInterop, ShapesAPictureTurnedTextAndTablesStandWhereTheSourceDrewThem) {
    const fs::path source = DrawingsAndTables(scratch_);
    const fs::path out = scratch_ / "drawings.docx";
    const auto run = Word({source.string(), out.string(), "--no-office"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path pdf = ToPdf(out);
    ASSERT_TRUE(fs::exists(pdf));

    // 127 dpi: 50 pixels to the centimetre. The turned text's box on the source page.
    const auto boxes = [&](const fs::path& file, const std::string& name) {
        const fs::path stem = scratch_ / name;
        EXPECT_EQ(RunTool(scratch_, {"pdftoppm", "-r", "127", "-f", "1", "-l", "1", file.string(),
                                     stem.string()})
                      .exitCode,
                  0);
        fs::path picture;
        for (const auto& entry : fs::directory_iterator(scratch_.Path())) {
            if (entry.path().extension() == ".ppm" &&
                entry.path().filename().string().rfind(name, 0) == 0)
                picture = entry.path();
        }
        const auto found = RunTool(
            scratch_, {"/usr/bin/python3", scratch_.Write("boxes.py", kColourBoxes).string(),
                       picture.string(), "150", "480", "400", "780"});
        EXPECT_EQ(found.exitCode, 0) << found.err;
        std::map<std::string, std::vector<int>> result;
        std::istringstream lines(found.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            for (int value; fields >> value;)
                result[kind].push_back(value);
        }
        return result;
    };
    const auto drawn = boxes(source, "source");
    const auto laidOut = boxes(pdf, "result");
    // The source as drawn: the blue rectangle from 1 in to 3 in across, 1 in to 2 in down.
    ASSERT_EQ(drawn.count("blue"), 1u);
    EXPECT_EQ(drawn.at("blue"), (std::vector<int>{127, 127, 381, 254}));
    // Each shape within 0.05 cm of where pdftoppm draws it on the source page; the dashed
    // line's last dash depends on the reader's dash pattern, so its right end is not compared.
    for (const char* kind : {"blue", "red", "green", "magenta", "cyan"}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(drawn.count(kind), 1u);
        ASSERT_EQ(laidOut.count(kind), 1u);
        const std::vector<int>& want = drawn.at(kind);
        const std::vector<int>& got = laidOut.at(kind);
        for (size_t i = 0; i < 4; ++i) {
            if (std::string(kind) == "green" && i == 2)
                continue;
            EXPECT_NEAR(got[i], want[i], 2.5) << i;
        }
    }
    // The turned words are drawn (as a turned text shape: no text for pdftotext) about where
    // they stood, within 0.3 cm.
    ASSERT_EQ(drawn.at("dark").size(), 3u);
    ASSERT_EQ(laidOut.at("dark").size(), 3u);
    EXPECT_GT(laidOut.at("dark")[0], drawn.at("dark")[0] / 3);
    EXPECT_NEAR(laidOut.at("dark")[1], drawn.at("dark")[1], 15);
    EXPECT_NEAR(laidOut.at("dark")[2], drawn.at("dark")[2], 15);

    // Every cell's text of both tables, the 63 columns' too.
    const std::set<std::string> words = Words(pdf);
    for (const char* word :
         {"Merged", "heading", "Third", "Alder", "Beech", "Cherry", "Damson", "Elder", "Fig"})
        EXPECT_TRUE(words.count(word)) << word;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 63; ++c)
            EXPECT_TRUE(words.count(WideCell(r, c))) << WideCell(r, c);
    }
}

// An A4 page of ten bands: a line across the page, then three columns of a label over a value,
// each column's first line lower than the line above it by the same space, or in every second
// band the first column's by 8 points more.
std::string ColumnBands() {
    std::string ps =
        "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
        "/Helvetica findfont 10 scalefont setfont\n";
    int y = 780;
    for (int band = 1; band <= 10; ++band) {
        const std::string n = std::to_string(band);
        ps += "72 " + std::to_string(y) + " moveto (Band " + n +
              " begins with a line of text that runs across the whole width of the page.) show\n";
        y -= 40;
        // In the even bands the first column starts 8 points lower than the others.
        const int lower = band % 2 == 0 ? 8 : 0;
        for (const auto& [x, name] : {std::pair{72, "Left"}, {300, "Middle"}, {470, "Right"}}) {
            const int top = x == 72 ? y - lower : y;
            ps += std::to_string(x) + " " + std::to_string(top) + " moveto (" + name + " label " +
                  n + ") show\n" + std::to_string(x) + " " + std::to_string(top - 12) +
                  " moveto (value " + n + ") show\n";
        }
        y -= 32;
    }
    return ps + "showpage\n";
}

TEST_F(WordConverterInterop, TheColumnsOfABandStandOnTheirLinesAndThePagesKeepTheirCount) {
    const fs::path source = Ghostscript("bands", ColumnBands());
    const fs::path out = scratch_ / "bands.docx";
    const auto run = Word({source.string(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path pdf = ToPdf(out);
    ASSERT_EQ(PageCount(source), 1);
    EXPECT_EQ(PageCount(pdf), PageCount(source));
    // Every line where pdftotext finds it on the source page, within 3 points: the later
    // columns of a band no longer stand lower than the first.
    const auto want = WordTops(source);
    const auto got = WordTops(pdf);
    for (const char* word : {"Band", "Left", "Middle", "Right", "value"}) {
        SCOPED_TRACE(word);
        ASSERT_EQ(want.count(word), 1u);
        ASSERT_EQ(got.count(word), 1u);
        ASSERT_EQ(got.at(word).size(), want.at(word).size());
        for (size_t i = 0; i < want.at(word).size(); ++i)
            EXPECT_NEAR(got.at(word)[i], want.at(word)[i], 3.0) << i;
    }
}

// A list as a word processor draws it between two paragraphs: the marks in a column of their
// own, narrower than a mark and its space together, and the items beside them.
fs::path BulletedList(const ScratchFolder& scratch) {
    const fs::path pdf = scratch / "list.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 595, 842);
    CairoPage(surface, 595, 842, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, 57, 120);
        cairo_show_text(cr, "Highlights");
        cairo_set_font_size(cr, 11);
        const char* lines[] = {
            "This report reviews the office affair of the last quarter. The fluffy file flow from",
            "the regional teams was steady, and every team delivered its figures on time."};
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, 57, 80 + 12.8 * i);
            cairo_show_text(cr, lines[i]);
            cairo_move_to(cr, 57, 210 + 12.8 * i);
            cairo_show_text(cr, lines[i]);
        }
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        const char* items[] = {"Sales grew in every region.", "Two new offices opened in spring.",
                               "Costs stayed within the plan."};
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 74, 145 + 12.8 * i);
            cairo_show_text(cr, "\u2022");
            cairo_move_to(cr, 91, 145 + 12.8 * i);
            cairo_show_text(cr, items[i]);
        }
    });
    cairo_surface_destroy(surface);
    return pdf;
}

TEST_F(WordConverterInterop, TheWordProcessorShowsEveryMarkOfAListBesideItsItem) {
    const fs::path source = BulletedList(scratch_);
    const fs::path out = scratch_ / "list.docx";
    const auto run = Word({source.string(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Where pdftotext finds the marks and the items' first words on the source page.
    const auto want = WordTops(source);
    ASSERT_EQ(want.count("\u2022"), 1u);
    ASSERT_EQ(want.at("\u2022").size(), 3u);
    const auto got = WordTops(ToPdf(out));
    ASSERT_EQ(got.count("\u2022"), 1u);
    ASSERT_EQ(got.at("\u2022").size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got.at("\u2022")[i], want.at("\u2022")[i], 3.0) << i;
    for (const char* word : {"Sales", "Two", "Costs"}) {
        ASSERT_EQ(got.count(word), 1u) << word;
        EXPECT_NEAR(got.at(word)[0], want.at(word)[0], 3.0) << word;
    }
}

// A bulleted list as LibreOffice exports a report whose list marks are the bullet of the symbol
// font: the PDF's marks are that font's private code U+F0B7.
constexpr const char* kSymbolBullets = R"(
import sys, docx
document = docx.Document()
document.add_paragraph('The quarter in three points, one to a line of the list below.')
for item in ['Sales grew in every region', 'Two new offices opened', 'Costs stayed low']:
    document.add_paragraph(item, style='List Bullet')
document.save(sys.argv[1])
)";

// The fonts the runs of a document's text name, one line each: the text, then the family.
constexpr const char* kRunFonts = R"(
import sys, docx
from docx.oxml.ns import qn
for run in docx.Document(sys.argv[1]).element.body.iter(qn('w:r')):
    text = ''.join(t.text or '' for t in run.iter(qn('w:t')))
    fonts = run.find(qn('w:rPr') + '/' + qn('w:rFonts'))
    if text.strip() and fonts is not None:
        print(text.strip(), '|', fonts.get(qn('w:ascii')))
)";

TEST_F(WordConverterInterop, TheWordProcessorDrawsTheBulletsOfASymbolFont) {
    const fs::path report = scratch_ / "report.docx";
    ASSERT_EQ(
        RunTool(scratch_, {"/usr/bin/python3",
                           scratch_.Write("bullets.py", kSymbolBullets).string(), report.string()})
            .exitCode,
        0);
    const fs::path source = ToPdf(report);
    const auto want = WordTops(source);
    ASSERT_EQ(want.count("\uF0B7"), 1u) << "the marks of the source are the private code";
    ASSERT_EQ(want.at("\uF0B7").size(), 3u);
    const fs::path out = scratch_ / "list.docx";
    ASSERT_EQ(Word({source.string(), out.string()}).exitCode, 0);
    // The word processor draws a bullet where each mark was.
    const auto got = WordTops(ToPdf(out));
    ASSERT_EQ(got.count("\u2022"), 1u);
    ASSERT_EQ(got.at("\u2022").size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got.at("\u2022")[i], want.at("\uF0B7")[i], 3.0) << i;
    EXPECT_EQ(got.count("\uF0B7"), 0u);
    // Each bullet's run names one family, as the document saves it.
    const auto fonts =
        RunTool(scratch_,
                {"/usr/bin/python3", scratch_.Write("fonts.py", kRunFonts).string(), out.string()});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    std::istringstream lines(fonts.out);
    int bullets = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("\u2022 |", 0) != 0)
            continue;
        ++bullets;
        EXPECT_EQ(line.find(';'), std::string::npos) << line;
    }
    EXPECT_GE(bullets, 3) << fonts.out;
}

// A report as a word processor lays it out: a heading, a paragraph over three lines, a list of
// three points, two ruled tables with text between them, a picture and a closing paragraph.
constexpr const char* kReport = R"(
import sys, docx
from docx.shared import Cm
from PIL import Image
document = docx.Document()
document.add_heading('Quarterly report', 1)
document.add_paragraph('This report sums up the work of the quarter. It has a list, two tables '
                       'and a picture, and its paragraphs run over several lines so that a word '
                       'processor has to lay them out again as they were.')
for item in ['First point of the list', 'Second point, a little longer than the first',
             'Third point']:
    document.add_paragraph(item, style='List Bullet')
document.add_heading('Figures', 2)
table = document.add_table(rows=3, cols=3)
table.style = 'Table Grid'
for r, row in enumerate([('Item', 'Amount', 'Note'), ('Widgets', '1,250', 'Long description'),
                         ('Gadgets', '480', 'Short note')]):
    for c, text in enumerate(row):
        table.cell(r, c).text = text
document.add_paragraph('Text between the tables.')
table = document.add_table(rows=2, cols=2)
table.style = 'Table Grid'
for r in range(2):
    for c in range(2):
        table.cell(r, c).text = 'r%dc%d' % (r + 1, c + 1)
Image.new('RGB', (200, 100), (200, 40, 40)).save(sys.argv[2])
document.add_picture(sys.argv[2], width=Cm(5))
document.add_heading('Closing', 2)
document.add_paragraph('The end of the report, after the picture.')
document.save(sys.argv[1])
)";

// The pairs of words on one page whose boxes, as pdftotext finds them, cover each other by more
// than a quarter of the smaller one: one line "PAGE WORD / WORD" each.
constexpr const char* kOverlappingWords = R"py(
import sys, re, subprocess
out = subprocess.run(['pdftotext', '-bbox', sys.argv[1], '-'], capture_output=True,
                     text=True).stdout
page = 0
boxes = []
for line in out.splitlines():
    if '<page ' in line:
        page += 1
    m = re.search(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', line)
    if m:
        boxes.append((page, *map(float, m.groups()[:4]), m.group(5)))
for i, a in enumerate(boxes):
    for b in boxes[i + 1:]:
        w = min(a[3], b[3]) - max(a[1], b[1])
        h = min(a[4], b[4]) - max(a[2], b[2])
        small = min((a[3] - a[1]) * (a[4] - a[2]), (b[3] - b[1]) * (b[4] - b[2]))
        if a[0] == b[0] and w > 0 and h > 0 and w * h > 0.25 * small:
            print(a[0], a[5], '/', b[5])
)py";

TEST_F(WordConverterInterop, APackageOpensInTheWordProcessorWithTheLinesAndPagesOfItsSource) {
    const fs::path report = scratch_ / "report.docx";
    ASSERT_EQ(RunTool(scratch_, {"/usr/bin/python3", scratch_.Write("report.py", kReport).string(),
                                 report.string(), (scratch_ / "red.png").string()})
                  .exitCode,
              0);
    const fs::path source = ToPdf(report);
    const fs::path out = scratch_ / "package.docx";
    ASSERT_EQ(Word({source.string(), out.string(), "--no-office"}).exitCode, 0);
    const fs::path pdf = ToPdf(out);
    EXPECT_EQ(PageCount(pdf), PageCount(source));
    // Each word that stands once on the page stands where pdftotext finds it on the source.
    const auto want = WordTops(source);
    const auto got = WordTops(pdf);
    int compared = 0;
    for (const auto& [word, tops] : want) {
        if (tops.size() != 1 || !got.count(word) || got.at(word).size() != 1)
            continue;
        ++compared;
        EXPECT_NEAR(got.at(word)[0], tops[0], 3.0) << word;
    }
    EXPECT_GE(compared, 40);
    // Every word is there, the list's marks as bullets.
    const std::set<std::string> shown = Words(pdf);
    for (const std::string& word : Words(source))
        EXPECT_TRUE(shown.count(word == "\uF0B7" ? "\u2022" : word)) << word;
    // Nothing lies over anything else, as nothing does on the source.
    const fs::path overlaps = scratch_.Write("overlaps.py", kOverlappingWords);
    EXPECT_EQ(RunTool(scratch_, {"/usr/bin/python3", overlaps.string(), source.string()}).out, "");
    EXPECT_EQ(RunTool(scratch_, {"/usr/bin/python3", overlaps.string(), pdf.string()}).out, "");
}

// A manual of sixteen pages typeset by TeX keeps its count through the package.
TEST_F(WordConverterInterop, APackageOfATexManualKeepsItsPages) {
    const fs::path manual = "/usr/share/doc/texlive-doc/bibtex/base/btxdoc.pdf";
    ASSERT_EQ(PageCount(manual), 16);
    const fs::path out = scratch_ / "manual.docx";
    ASSERT_EQ(Word({manual.string(), out.string(), "--no-office"}).exitCode, 0);
    EXPECT_EQ(PageCount(ToPdf(out)), 16);
}

// Of a document the word processor saved: its text boxes kept as drawings and as VML text
// boxes alone, and the farthest any drawing or text box stands from the page's corner, in
// centimetres.
constexpr const char* kDrawings = R"py(
import sys, re, zipfile
text = zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode('utf-8')
offsets = [abs(int(v)) / 360000 for v in re.findall(r'<wp:posOffset>(-?\d+)</wp:posOffset>', text)]
offsets += [abs(float(v)) / 72 * 2.54 for v in re.findall(r'margin-(?:left|top):(-?[\d.]+)pt', text)]
print(text.count('<wps:txbx>'), text.count('<v:textbox'), round(max(offsets, default=0), 1))
)py";

// Slides that keep content far off their edges for later slides, and a manual whose code
// listings float their line numbers in text boxes: the word processor's documents place no
// drawing beyond the reach of the page, and keep each text box as the VML text box alone,
// which the word processor reads again as one text frame; it lays the slides out again within
// a deadline (it never settled before).
TEST_F(WordConverterInterop, TheWordProcessorsDocumentsOfSlidesAndManualsLayOutAgainInTime) {
    const fs::path talk =
        "/usr/share/doc/texlive-doc/latex/beamer/beamerexample-conference-talk.pdf";
    const fs::path manual =
        "/usr/share/doc/texlive-doc/latex/pdfmanagement-testphase/hyperref-generic.pdf";
    const fs::path slides = scratch_ / "slides.docx";
    ASSERT_EQ(Word({talk.string(), slides.string(), "25-29"}).exitCode, 0);
    const fs::path listing = scratch_ / "listing.docx";
    ASSERT_EQ(Word({manual.string(), listing.string(), "25"}).exitCode, 0);
    const fs::path script = scratch_.Write("drawings.py", kDrawings);
    const auto drawings = [&](const fs::path& document) {
        const auto read =
            RunTool(scratch_, {"/usr/bin/python3", script.string(), document.string()});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        int drawn = -1;
        int vml = -1;
        double farthest = 0;
        std::istringstream(read.out) >> drawn >> vml >> farthest;
        return std::tuple{drawn, vml, farthest};
    };
    // The slides are 12.8 by 9.6 cm.
    const auto [drawn, vml, farthest] = drawings(slides);
    EXPECT_EQ(drawn, 0);
    EXPECT_GT(vml, 0);
    EXPECT_LT(farthest, 13.0);
    // 25 line numbers of the page float beside its code.
    const auto [listedDrawn, listedVml, listedFarthest] = drawings(listing);
    EXPECT_EQ(listedDrawn, 0);
    EXPECT_EQ(listedVml, 25);
    EXPECT_LT(listedFarthest, 30.0);
    // Laid out again within two minutes, a few seconds on an idle machine.
    const fs::path folder = scratch_ / "laid-out";
    const auto converted = RunTool(
        scratch_, {"timeout", "120", "soffice",
                   "-env:UserInstallation=file://" + (scratch_ / "profile").string(), "--headless",
                   "--convert-to", "pdf", "--outdir", folder.string(), slides.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_GE(PageCount(folder / "slides.pdf"), 5);
}

}  // namespace
