// Word documents of the converter's writers read by their peers: the DOCX package of a letter
// portrait and a landscape section (a bold 10.5 pt run, a tab stop at 1.125 cm, a JPEG part)
// read by python-docx and exported to PDF by LibreOffice (pdftotext for the words, pdfinfo for
// the page sizes); the same document in the 2003 dialect through LibreOffice's import of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "convert/font_mapper.h"
#include "convert/word/main_content_table.h"
#include "convert/word/main_stream.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/pictures_and_shapes.h"
#include "convert/word/section_property.h"
#include "convert/word/table_writer.h"
#include "convert/word/text_block_paragraphs.h"
#include "convert/word/vml_path_builder.h"
#include "convert/word/vml_shape_properties.h"
#include "convert/word/word_art_exporter.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

constexpr const char* kReadPackage = R"(
import sys, docx
doc = docx.Document(sys.argv[1])
for p in doc.paragraphs:
    print('paragraph', repr(p.text), p.alignment)
    for r in p.runs:
        print('run', repr(r.text), r.font.size.pt if r.font.size else None, r.bold, r.italic,
              r.font.color.rgb if r.font.color and r.font.color.type else None)
    for t in p.paragraph_format.tab_stops:
        print('tab', t.position.twips if hasattr(t.position, 'twips') else int(t.position / 635))
for s in doc.sections:
    print('section', int(s.page_width / 635), int(s.page_height / 635), s.start_type)
for rel in doc.part.rels.values():
    if rel.reltype.endswith('/image'):
        print('image', rel.target_part.partname, rel.target_part.content_type,
              len(rel.target_part.blob))
)";

class WordDocumentInterop : public ::testing::Test {
protected:
    std::string Profile() const {
        return "-env:UserInstallation=file://" + (scratch / "profile").string();
    }
    ScratchFolder scratch;
};

TEST_F(WordDocumentInterop, APackageReadsBackThroughPythonDocxAndLibreOffice) {
    const fs::path jpeg = scratch / "red.jpeg";
    ASSERT_EQ(RunTool(scratch, {"convert", "-size", "16x16", "xc:red", jpeg.string()}).exitCode, 0);
    const fs::path result = scratch / "sample.docx";
    {
        OpenXMLDocument package(scratch / "package");
        Common::FileLocker locker;
        MainStream stream(false, 0, &package);
        stream.BeginXML(locker);
        Testing::WriteSampleBody(stream.GetStream(), true);
        const ImagePart image = package.AddImage(u".jpeg");
        fs::copy_file(jpeg, image.fullPath);
        package.RegisterImage(image);
        stream.Finish();
        ASSERT_TRUE(package.CompressFolder(result));
    }
    const auto read = RunTool(
        scratch,
        {"/usr/bin/python3", scratch.Write("read.py", kReadPackage).string(), result.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string& out = read.out;
    EXPECT_NE(out.find("paragraph 'Alpha & <Beta>Gamma' CENTER (1)"), std::string::npos) << out;
    EXPECT_NE(out.find("run 'Alpha & <Beta>' 10.5 True None None"), std::string::npos) << out;
    EXPECT_NE(out.find("run 'Gamma' None None None FF8000"), std::string::npos) << out;
    EXPECT_NE(out.find("run 'Delta' None None True None"), std::string::npos) << out;
    // 1.13 cm in whole twips.
    EXPECT_NE(out.find("tab 641"), std::string::npos) << out;
    // Letter portrait, then landscape, in twips.
    EXPECT_NE(out.find("section 12240 15840 NEW_PAGE (2)\nsection 15840 12240 NEW_PAGE (2)"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("image /word/media/image1.jpeg image/jpeg " + std::to_string(fs::file_size(jpeg))),
        std::string::npos)
        << out;

    const auto converted =
        RunTool(scratch, {"soffice", Profile(), "--headless", "--convert-to", "pdf", "--outdir",
                          (scratch / "pdf").string(), result.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const fs::path pdf = scratch / "pdf" / "sample.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << converted.out << converted.err;
    const auto text = RunTool(scratch, {"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_NE(text.out.find("Alpha & <Beta>Gamma"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Delta"), std::string::npos) << text.out;
    const auto info = RunTool(scratch, {"pdfinfo", "-f", "1", "-l", "2", pdf.string()});
    EXPECT_NE(info.out.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page    2 size:  792 x 612 pts"), std::string::npos) << info.out;
}

TEST_F(WordDocumentInterop, A2003DocumentOpensWithLibreOfficesImportOfTheDialect) {
    const fs::path document = scratch / "sample.xml";
    {
        Common::FileLocker locker;
        MainStream stream(true, 11, nullptr);
        stream.BeginXML(locker);
        Testing::WriteSampleBody(stream.GetStream(), false);
        stream.Finish();
        fs::copy_file(fs::path(stream.GetFilePath()), document);
        stream.DeleteXMLFile(locker);
    }
    const auto converted =
        RunTool(scratch, {"soffice", Profile(), "--headless", "--infilter=MS Word 2003 XML",
                          "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                          (scratch / "txt").string(), document.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // The import keeps the line ends between the elements as blanks (the root preserves white
    // space), so the words are checked paragraph by paragraph.
    const std::string text = ScratchFolder::Read(scratch / "txt" / "sample.txt");
    const size_t first = text.find("Alpha & <Beta>");
    const size_t gamma = text.find("Gamma");
    const size_t tab = text.find('\t');
    const size_t delta = text.find("Delta");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(delta, std::string::npos) << text;
    EXPECT_LT(first, gamma) << text;
    EXPECT_EQ(text.find('\n', first), text.find('\n', gamma)) << text;
    EXPECT_LT(text.find('\n', gamma), tab) << text;
    EXPECT_LT(tab, delta) << text;
}

// Where the red pixels of a page picture lie (left, top, right, bottom in pixels), then the
// count of blue pixels and their centre.
constexpr const char* kRedBox = R"(
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
width, height = map(int, parts[1].split())
pixels = parts[3]
xs, ys, bx, by = [], [], [], []
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    for x in range(width):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if r > 200 and g < 80 and b < 80:
            xs.append(x)
            ys.append(y)
        if b > 150 and r < 100 and g < 100:
            bx.append(x)
            by.append(y)
print(min(xs), min(ys), max(xs) + 1, max(ys) + 1, len(bx), sum(bx) // max(len(bx), 1),
      sum(by) // max(len(by), 1))
)";

// A page's floating objects in a package: a filled rectangle path and a WordArt line, drawn by
// LibreOffice where the shapes put them.
TEST_F(WordDocumentInterop, VectorShapesAndWordArtStandWhereTheyWerePut) {
    const fs::path result = scratch / "shapes.docx";
    {
        OpenXMLDocument package(scratch / "package");
        Common::FileLocker locker;
        MainStream stream(false, 0, &package);
        stream.BeginXML(locker);
        WideStream& out = stream.GetStream();
        out.Write(u"<w:p>\n<w:r>\n");
        stream.BeginVML();
        VmlShapeProperties rectangle(out);
        rectangle.Attributes().SetFill(true);
        rectangle.Attributes().SetStroke(false);
        rectangle.Attributes().SetFillColor(0xFF0000);
        rectangle.SetPositioning(2);
        rectangle.SetZIndex(1);
        VmlPathBuilder path;
        path.AddRectangle(Math::Tetragon(Math::Rectangle(2.0f, 3.0f, 6.0f, 5.0f)));
        path.MarkNotEmpty();
        path.PathToShape(rectangle);
        // LibreOffice reads one shape from a picture element: each shape gets its own.
        stream.EndVML();
        stream.BeginVML();
        WordArtExporter::GenerateWordArtShapeType(out);
        FontMapper fonts({u"Liberation Sans"}, nullptr);
        RotatedTextBlock block;
        block.box = Math::Rectangle(3.0f, 10.0f, 13.0f, 11.0f);
        block.runs.emplace_back(u"Turned words", u"Liberation Sans", 20.0f, 0xFF0000FFu, false,
                                false);
        WriteWordArtBlock(out, fonts, block, 30.0f, false, 2);
        stream.EndVML();
        out.Write(u"</w:r>\n</w:p>\n");
        SectionProperty section(&out, true);
        section.SetPageSize(21.59f, 27.94f);
        section.InsertLastSectionBreakInDocument(true);
        stream.Finish();
        ASSERT_TRUE(package.CompressFolder(result));
    }
    const auto converted =
        RunTool(scratch, {"soffice", Profile(), "--headless", "--convert-to", "pdf", "--outdir",
                          (scratch / "pdf").string(), result.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const fs::path pdf = scratch / "pdf" / "shapes.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << converted.out << converted.err;
    ASSERT_EQ(RunTool(scratch, {"pdftoppm", "-r", "254", "-f", "1", "-l", "1", pdf.string(),
                                (scratch / "page").string()})
                  .exitCode,
              0);
    fs::path picture;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) {
        if (entry.path().extension() == ".ppm")
            picture = entry.path();
    }
    ASSERT_FALSE(picture.empty());
    const auto box = RunTool(
        scratch, {"/usr/bin/python3", scratch.Write("red.py", kRedBox).string(), picture.string()});
    ASSERT_EQ(box.exitCode, 0) << box.err;
    // 100 pixels to the centimetre: the rectangle from (2, 3) to (6, 5) cm within 0.05 cm.
    int left = 0, top = 0, right = 0, bottom = 0, blue = 0, blueX = 0, blueY = 0;
    ASSERT_EQ(std::sscanf(box.out.c_str(), "%d %d %d %d %d %d %d", &left, &top, &right, &bottom,
                          &blue, &blueX, &blueY),
              7)
        << box.out;
    EXPECT_NEAR(left, 200, 5);
    EXPECT_NEAR(top, 300, 5);
    EXPECT_NEAR(right, 600, 5);
    EXPECT_NEAR(bottom, 500, 5);
    // The WordArt's blue letters are drawn about the middle of its box, (8, 10.5) cm (the
    // reader sets the line on its own baseline, so within 0.8 cm).
    EXPECT_GT(blue, 1000);
    EXPECT_NEAR(blueX, 800, 80);
    EXPECT_NEAR(blueY, 1050, 80);
}

std::shared_ptr<TextObject> Line(const Math::Rectangle& box, int32_t alignment,
                                 std::vector<Preprocessing::TextRun> runs, std::vector<float> gaps,
                                 std::vector<float> groups) {
    auto text = std::make_shared<TextObject>(Preprocessing::TextObjectParams{box, 0.0f, false});
    text->AddParagraph(0, 0, 0, 0, 0, 0, alignment);
    for (size_t i = 0; i < runs.size(); ++i)
        text->AddRun(runs[i], i + 1 == runs.size(), gaps[i]);
    text->AddLine(box.left, box.right - box.left, groups);
    text->SetParagraphTop(box.top);
    text->SetParagraphHeight(box.bottom - box.top);
    return text;
}

Preprocessing::TextRun Words(const char16_t* text, float size) {
    return Preprocessing::TextRun(text, u"Liberation Sans", size, 0xFF000000u, false, false);
}

constexpr const char* kReadFlow = R"(
import sys, docx
doc = docx.Document(sys.argv[1])
for p in doc.paragraphs:
    if not p.text:
        continue
    print('paragraph', repr(p.text), p.alignment,
          [r.font.size.pt for r in p.runs if r.font.size],
          [int(t.position / 635) for t in p.paragraph_format.tab_stops])
for t in doc.tables:
    print('grid', [int(c.width / 635) for c in t.columns])
    for r, row in enumerate(t.rows):
        print('row', r, [c.text for c in row.cells])
    print('merged', t.cell(0, 0)._tc is t.cell(1, 0)._tc)
print('margins', [int(s.left_margin / 635) for s in doc.sections])
)";

// Text objects written as paragraphs through the content table, and a table, in a package:
// python-docx reads the texts, sizes, alignment, tab stops, the grid and the merged cells; in
// LibreOffice's PDF of it each word starts where its line or tab put it (pdftotext -bbox).
TEST_F(WordDocumentInterop, ParagraphsAndATableReadBackWhereTheyStood) {
    const fs::path result = scratch / "flow.docx";
    {
        OpenXMLDocument package(scratch / "package");
        Common::FileLocker locker;
        MainStream stream(false, 0, &package);
        stream.BeginXML(locker);
        WideStream& out = stream.GetStream();
        WriteContext context;
        context.packageOutput = true;
        context.fonts = std::make_shared<FontMapper>(
            std::set<std::u16string>{u"Liberation Sans", u"Liberation Serif"}, nullptr);
        context.stream = &stream;
        ParagraphProperty paragraph(&out, true);
        const std::vector<std::shared_ptr<TextObject>> objects = {
            Line(Math::Rectangle(7.0f, 3.0f, 14.0f, 3.7f), 2, {Words(u"Centred title", 14)}, {0},
                 {}),
            // "Name" at 2 cm, its tab 3 cm on at 5 cm, "Value" there.
            Line(Math::Rectangle(2.0f, 2.0f, 9.0f, 2.4f), 0,
                 {Words(u"Name", 9), Words(u"Value", 9)}, {3.0f, 0}, {1.2f, 1.5f}),
            Line(Math::Rectangle(4.5f, 4.0f, 12.0f, 4.5f), 0, {Words(u"Indented", 9)}, {0}, {}),
        };
        TableObject table(Math::Rectangle(3.0f, 8.0f, 11.0f, 10.0f));
        table.rowCount = 2;
        table.columnCount = 2;
        table.columnEdges = {3.0f, 7.0f, 11.0f};
        table.rowEdges = {8.0f, 9.0f, 10.0f};
        std::vector<std::vector<std::shared_ptr<TableCell>>> cells(2);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                auto cell = std::make_shared<TableCell>();
                for (auto& border : cell->borders) {
                    border.present = true;
                    border.width = 1.5f / 28.35f;
                }
                if (c == 0)
                    cell->verticalMerge = r == 0 ? 1 : 2;
                const std::u16string text = c == 0 ? u"merged" : (r == 0 ? u"top" : u"bottom");
                if (r == 0 || c == 1) {
                    const float left = table.columnEdges[c] + 0.2f;
                    cell->textObjects.push_back(
                        Line(Math::Rectangle(left, table.rowEdges[r] + 0.2f, left + 2.0f,
                                             table.rowEdges[r] + 0.7f),
                             0, {Words(text.c_str(), 10)}, {0}, {}));
                }
                cells[r].push_back(cell);
            }
        }
        table.cells = cells;
        out.Write(WriteTable(context, table));
        // The table floats; the flowing text follows it, one row of the content table for
        // each line, each row a section.
        paragraph.Reset(false);
        paragraph.InsertParagraphBreak();
        float progress = 0.0f;
        MainContentTable flow(&progress, 0.1f, nullptr, nullptr);
        for (const auto& object : objects)
            flow.AddRow({{object}});
        flow.UpdateBounds();
        flow.SortRows();
        flow.Write(context, 21.59f, 27.94f, 5);
        stream.Finish();
        ASSERT_TRUE(package.CompressFolder(result));
    }
    const auto read = RunTool(
        scratch,
        {"/usr/bin/python3", scratch.Write("flow.py", kReadFlow).string(), result.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string& out = read.out;
    EXPECT_NE(out.find("paragraph 'Centred title' CENTER (1) [14.0] []"), std::string::npos) << out;
    // The line starts at its row's margin; the tab after "Name" stops 3 cm on (1701 twips).
    EXPECT_NE(out.find("paragraph 'Name\\tValue' LEFT (0) [9.0, 9.0] [1701]"), std::string::npos)
        << out;
    EXPECT_NE(out.find("grid [2268, 2268]"), std::string::npos) << out;
    EXPECT_NE(out.find("row 0 ['merged', 'top']\nrow 1 ['merged', 'bottom']"), std::string::npos)
        << out;
    EXPECT_NE(out.find("merged True"), std::string::npos) << out;

    const auto converted =
        RunTool(scratch, {"soffice", Profile(), "--headless", "--convert-to", "pdf", "--outdir",
                          (scratch / "pdf").string(), result.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const fs::path pdf = scratch / "pdf" / "flow.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << converted.out << converted.err;
    const auto boxes = RunTool(scratch, {"pdftotext", "-bbox", pdf.string(), "-"});
    const auto left = [&](const std::string& word) {
        const size_t at = boxes.out.find(">" + word + "</word>");
        if (at == std::string::npos)
            return -1.0;
        const size_t x = boxes.out.rfind("xMin=\"", at);
        return std::stod(boxes.out.substr(x + 6)) / 72.0 * 2.54;
    };
    // Within 0.1 cm of where the lines and the tab stood.
    EXPECT_NEAR(left("Name"), 2.0, 0.1) << boxes.out;
    EXPECT_NEAR(left("Value"), 5.0, 0.1) << boxes.out;
    // Every row is a section with the page's one text frame, from 2 cm on: LibreOffice lays
    // every continuous section out with the first one's margins. The paragraphs' indents put
    // each line where it stood.
    EXPECT_NE(out.find("margins [1134, 1134, 1134]"), std::string::npos) << out;
    EXPECT_NEAR(left("Indented"), 4.5, 0.1) << boxes.out;
    // The title centred in its own line, 7 to 14 cm.
    const size_t title = boxes.out.find(">title</word>");
    ASSERT_NE(title, std::string::npos) << boxes.out;
    const size_t end = boxes.out.rfind("xMax=\"", title);
    const double right = std::stod(boxes.out.substr(end + 6)) / 72.0 * 2.54;
    EXPECT_NEAR((left("Centred") + right) / 2, 10.5, 0.15) << boxes.out;
    // LibreOffice sets a floating table's first cell text at its position, so a cell's text
    // stands its left cell margin (0.2 cm here) left of where it stood.
    EXPECT_NEAR(left("top"), 7.2, 0.25) << boxes.out;
}

// A JPEG picture of a 2003 document travels in the document itself, Base64 with its padding:
// LibreOffice's import of the dialect keeps it, and its PDF export holds the image.
TEST_F(WordDocumentInterop, A2003DocumentsPictureSurvivesLibreOfficesImport) {
    const fs::path jpeg = scratch / "blue.jpeg";
    // 17 × 13 pixels: the file's length is rarely a multiple of three, so padding shows.
    ASSERT_EQ(RunTool(scratch, {"convert", "-size", "17x13", "xc:blue", jpeg.string()}).exitCode,
              0);
    const std::string bytes = ScratchFolder::Read(jpeg);
    const fs::path document = scratch / "picture.xml";
    {
        Common::FileLocker locker;
        MainStream stream(true, 11, nullptr);
        stream.BeginXML(locker);
        WideStream& out = stream.GetStream();
        out.Write(u"<w:p>\n<w:r>\n");
        stream.BeginVML();
        WriteContext context;
        context.useWord = true;
        context.packageOutput = false;
        Export(context, out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
               ObjectPlacement{Math::Rectangle(2.0f, 2.0f, 6.0f, 5.0f), 0.0f, false}, 1);
        stream.EndVML();
        out.Write(u"</w:r>\n</w:p>\n");
        stream.Finish();
        fs::copy_file(fs::path(stream.GetFilePath()), document);
        stream.DeleteXMLFile(locker);
    }
    EXPECT_NE(ScratchFolder::Read(document).find(std::string("=\0<\0/\0w\0:\0b\0i\0n", 16)),
              std::string::npos)
        << "the data ends in padding for a length of " << bytes.size();
    const auto converted = RunTool(
        scratch, {"soffice", Profile(), "--headless", "--infilter=MS Word 2003 XML", "--convert-to",
                  "pdf", "--outdir", (scratch / "pdf").string(), document.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const fs::path pdf = scratch / "pdf" / "picture.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << converted.out << converted.err;
    const auto images = RunTool(scratch, {"pdfimages", "-list", pdf.string()});
    EXPECT_NE(images.out.find("   17    13 "), std::string::npos) << images.out;
}

}  // namespace
}  // namespace Converter::WordConverter
