// The converters' page preprocessing on files of real tools, in process and through pdfcore
// page-objects: a Ghostscript page with a JPEG image passed through byte for byte (as pdfimages
// extracts it), the same image with a soft mask and a JPEG 2000 image of opj_compress (drawn,
// typed png and jpeg), a 640 x 480 image shown turned against pdfimages, a page's paths drawn
// against pdftoppm at 144 dpi, and the grids of LibreOffice tables in centimetres.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "convert/preprocessing/image_renderer.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/render/graphics/image.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace Converter::Preprocessing {
namespace {

namespace fs = std::filesystem;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Gives Core::Document the password answer it asks its derived class for. The PDFs these tests
// load are built below without encryption, so no password stands behind the answer.
class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

CodecInterop::ToolResult Tool(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    return CodecInterop::RunTool(scratch, args);
}

// A 200 x 100 JPEG of Ghostscript: red and blue halves with a green bar.
fs::path Jpeg(const ScratchFolder& scratch) {
    // The page is 200 x 100 points and its halves and bar have whole-number edges, so at 72 dpi
    // each edge falls between two pixels.
    const fs::path ps = scratch.Write(
        "picture.ps",
        "%!PS\n<< /PageSize [200 100] >> setpagedevice 1 0 0 setrgbcolor 0 0 100 100 rectfill "
        "0 0 1 setrgbcolor 100 0 100 100 rectfill 0 1 0 setrgbcolor 50 25 100 50 rectfill "
        "showpage\n");
    const fs::path jpeg = scratch / "picture.jpg";
    // At 72 dpi one point is one pixel, which makes the JPEG 200 x 100. The tests write /Width 200
    // /Height 100 by hand, so the page size, the resolution and those entries must change
    // together. The check is an EXPECT because an ASSERT returns without a value and can't stand
    // in a function that returns a path.
    EXPECT_EQ(Tool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpeg", "-r72",
                             "-sOutputFile=" + jpeg.string(), ps.string()})
                  .exitCode,
              0);
    return jpeg;
}

// One page holding the image stream (its dictionary entries and data) at the placement.
std::string ImagePage(const std::string& entries, const std::string& data,
                      const std::string& placement, const std::string& extra = {}) {
    // The object numbers are fixed: 4 is the page's content, 5 the image and 6 the optional extra
    // object. An entry such as /SMask 6 0 R in the image's dictionary therefore needs the extra
    // argument to be filled.
    PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.Object(3,
               "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources <</XObject <</Im1 5 0 R>>>>>>");
    // The placement is the six numbers of a matrix that maps the unit square, where an image is
    // always drawn, onto the page: "144 0 0 72 72 400" gives a box 144 points wide and 72 high
    // with its lower left corner at 72, 400.
    pdf.Object(4, PdfBuilder::Stream("", "q " + placement + " cm /Im1 Do Q"));
    pdf.Object(5, PdfBuilder::Stream("/Type /XObject /Subtype /Image " + entries, data));
    if (!extra.empty())
        pdf.Object(6, extra);
    // /Size is the highest object number plus one: 6 for objects 1 to 5, and 7 when the extra
    // object is there.
    const int64_t xref =
        pdf.Xref(pdf.Objects(), extra.empty() ? "/Size 6 /Root 1 0 R" : "/Size 7 /Root 1 0 R");
    return pdf.Finish(xref);
}

TEST(PageObjectsInterop, AnUprightJpegIsCopiedAsItStandsAndMaskedOrOtherCodecsAreDrawn) {
    ScratchFolder scratch;
    const fs::path jpeg = Jpeg(scratch);
    // Placed upright at 100 dpi by Ghostscript, which keeps the JPEG data.
    const fs::path ps = scratch.Write(
        "dct.ps", "%!PS\n/F (" + jpeg.string() +
                      ") (r) file def\ngsave 72 400 translate 144 72 scale /DeviceRGB "
                      "setcolorspace\n<< /ImageType 1 /Width 200 /Height 100 /BitsPerComponent 8 "
                      "/Decode [0 1 0 1 0 1] /ImageMatrix [200 0 0 -100 0 100] /DataSource F "
                      "/DCTDecode filter >> image\ngrestore showpage\n");
    const fs::path dct = scratch / "dct.pdf";
    // Ghostscript's safer mode refuses to open files named inside a PostScript program, and dct.ps
    // opens the JPEG by its path. The permission covers the scratch folder; its trailing slash
    // makes it a folder and not a single file.
    ASSERT_EQ(Tool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                             "--permit-file-read=" + scratch.Path().string() + "/",
                             "-sOutputFile=" + dct.string(), ps.string()})
                  .exitCode,
              0);
    // pdfimages takes a file name prefix and doesn't create folders, so the folder has to be there
    // first. With -j it writes DCT data out as it is stored, and the first image becomes
    // i-000.jpg.
    fs::create_directories(scratch / "pdfimages");
    ASSERT_EQ(Tool(scratch, {"pdfimages", "-j", dct.string(), (scratch / "pdfimages/i").string()})
                  .exitCode,
              0);
    const auto copied = Tool(scratch, {kPdfcore, "page-objects", dct.string(), "1", "--pictures",
                                       (scratch / "ours").string()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_NE(copied.out.find("raster 0\n"), std::string::npos) << copied.out;
    ASSERT_TRUE(fs::exists(scratch / "ours/0.jpg")) << copied.out;
    // Comparing with pdfimages and not with picture.jpg asks for the data as the PDF holds it,
    // whatever Ghostscript did to it on the way in.
    EXPECT_EQ(ScratchFolder::Read(scratch / "ours/0.jpg"),
              ScratchFolder::Read(scratch / "pdfimages/i-000.jpg"));

    // The same JPEG with a soft mask, and a JPEG 2000 image: no data to copy.
    const std::string jpegBytes = ScratchFolder::Read(jpeg);
    const std::string rgb = "/Width 200 /Height 100 /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    // The soft mask is object 6, two grey samples stretched over the whole image: 0xFF leaves the
    // left part opaque and 0x80 lets the page through on the right. A JPEG has no alpha, so
    // copying the data would lose the mask.
    const fs::path masked = scratch.Write(
        "masked.pdf",
        ImagePage(rgb + "/Filter /DCTDecode /SMask 6 0 R", jpegBytes, "144 0 0 72 72 400",
                  PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 "
                                     "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                     std::string("\xFF\x80", 2))));
    // Red rises by 4 a column up to 252 and green by 8 a row up to 248, so all samples fit in a
    // byte; blue stays at 0x40.
    std::string ppm = "P6\n64 32\n255\n";
    for (int i = 0; i < 64 * 32; ++i)
        ppm += std::string{static_cast<char>(i % 64 * 4), static_cast<char>(i / 64 * 8), '\x40'};
    const fs::path source = scratch.Write("source.ppm", ppm);
    const fs::path j2k = scratch / "picture.j2k";
    ASSERT_EQ(Tool(scratch, {"opj_compress", "-i", source.string(), "-o", j2k.string()}).exitCode,
              0);
    // 64 pixels over 46 points and 32 over 23 are both about 100 dpi, so the picture isn't
    // stretched.
    const fs::path jpx = scratch.Write(
        "jpx.pdf", ImagePage("/Width 64 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                             "/Filter /JPXDecode",
                             ScratchFolder::Read(j2k), "46 0 0 23 72 400"));
    struct Case {
        fs::path file;
        const char* type;
    };
    // The type in the listing and the file written are separate things: the JPEG 2000 image is
    // typed jpeg, yet both cases must leave 0.png in the folder.
    for (const Case& c : {Case{masked, "png"}, Case{jpx, "jpeg"}}) {
        SCOPED_TRACE(c.file.filename().string());
        // The PDFs are put together by hand, so qpdf confirms their structure first; a failure
        // here points at the test's own file and not at pdfcore.
        EXPECT_EQ(Tool(scratch, {"qpdf", "--check", c.file.string()}).exitCode, 0);
        // Each case gets a folder named after its file, masked or jpx, so that one case's 0.png
        // can't satisfy the other.
        const fs::path folder = scratch.Path() / c.file.stem();
        const auto listed = Tool(scratch, {kPdfcore, "page-objects", c.file.string(), "1",
                                           "--pictures", folder.string()});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_NE(listed.out.find(std::string("  type ") + c.type + "\n"), std::string::npos)
            << listed.out;
        // A 0.jpg would mean that the stored data was copied instead of drawn.
        EXPECT_FALSE(fs::exists(folder / "0.jpg"));
        EXPECT_TRUE(fs::exists(folder / "0.png")) << listed.out;
    }
}

// The pixels of a binary PPM (P6).
struct Pixmap {
    int width = 0;
    int height = 0;
    // Three bytes a pixel in the order red, green, blue, rows from the top with no padding between
    // them.
    std::string bytes;
    // Doesn't check its arguments, so the tests compare the map's size with the picture's before
    // or while they choose x and y. In a map 640 wide, pixel 2, 1 starts at byte (640 + 2) * 3 =
    // 1926.
    uint32_t At(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        // The casts to uint8_t come before the shifts because char may be signed: 0xFF would widen
        // to -1 and set all the higher bits.
        return static_cast<uint8_t>(bytes[at]) << 16 | static_cast<uint8_t>(bytes[at + 1]) << 8 |
               static_cast<uint8_t>(bytes[at + 2]);
    }
};

// Reads a header of magic, width, height and maximum without comment lines, then everything after
// it as samples. The maximum is read only to step over it; the values are taken as they are, on a
// scale to 255.
Pixmap ReadPpm(const fs::path& file) {
    std::istringstream in(ScratchFolder::Read(file));
    std::string magic;
    int maximum = 0;
    Pixmap map;
    in >> magic >> map.width >> map.height >> maximum;
    // Extraction stops at the one whitespace byte that ends the header. Exactly that byte is
    // dropped, since a first sample of 0x20 or 0x0A would also look like whitespace; the stream
    // buffer iterator then keeps such bytes.
    in.get();
    map.bytes.assign(std::istreambuf_iterator<char>(in), {});
    return map;
}

// 0xRRGGBB of a picture pixel over white.
uint32_t OverWhite(Graphics::Image& image, int x, int y) {
    // The first member of the pair serves as the bytes from one row to the next and the second as
    // the start of the first row. The pixel is copied out before the unlock, so nothing points
    // into the image afterwards.
    const Graphics::LockedBits bits = image.LockBits(false);
    uint32_t argb = 0;
    std::memcpy(&argb, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
    image.UnlockBits();
    // Half-covered red, 0x80800000, has alpha 128: red becomes 128 + 127 = 255, green and blue 0 +
    // 127, giving 0xFF7F7F. The cap at 255 keeps a channel above its alpha from carrying into the
    // next one.
    const uint32_t alpha = argb >> 24;
    uint32_t rgb = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Premultiplied: the colour plus white where the picture lets it through.
        const uint32_t channel = ((argb >> shift) & 0xFF) + (255 - alpha);
        rgb |= std::min<uint32_t>(channel, 255) << shift;
    }
    return rgb;
}

// The greatest difference of any one channel, not a sum: 0x102030 against 0x122F30 gives 2, 15 and
// 0, so 15. The channels become int before the subtraction because an unsigned difference would
// wrap.
int Difference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                       static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

TEST(PageObjectsInterop, ATurnedImageComesOutUprightAsPdfimagesGivesIt) {
    ScratchFolder scratch;
    // Red grows to the right, green grows downwards and blue makes squares of 80 pixels, so a
    // mirrored or turned result shows in the colours. Mirrored sideways, the first column would
    // have red 255 where 0 is expected.
    std::string samples;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            samples +=
                std::string{static_cast<char>(x * 255 / 639), static_cast<char>(y * 255 / 479),
                            static_cast<char>((x / 80 + y / 80) % 2 ? 255 : 0)};
    // The matrix sends the image's x axis up the page and its y axis to the left, a quarter turn.
    // The box runs from 160 to 400 across and 200 to 520 up; 640 pixels over 320 points and 480
    // over 240 are both 144 dpi.
    const fs::path pdf = scratch.Write(
        "turned.pdf", ImagePage("/Width 640 /Height 480 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                samples, "0 320 -240 0 400 200"));
    // pdfimages ignores the placement and gives the image as stored, which makes it the upright
    // reference.
    ASSERT_EQ(Tool(scratch, {"pdfimages", pdf.string(), (scratch / "i").string()}).exitCode, 0);
    const Pixmap expected = ReadPpm(scratch / "i-000.ppm");
    ASSERT_EQ(expected.width, 640);
    Document document;
    ASSERT_TRUE(document.Load(pdf, {}));
    Core::Page& page = *document.GetPageRepository().GetLoadedPage(0);
    WorkingSequence elements;
    CollectPageElements(page, elements);
    const std::shared_ptr<Graphics::Image> image = ExtractImage(*elements.GetChildren().at(0));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 640u);
    ASSERT_EQ(image->GetHeight(), 480u);
    int worst = 0;
    // Every seventh pixel each way is compared, 92 x 69 of them. The limit below is on the worst
    // single channel, so one wrong sample is enough to fail.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7)
            worst = std::max(worst, Difference(OverWhite(*image, x, y), expected.At(x, y)));
    EXPECT_LE(worst, 12);
    elements.ReleaseElements();
}

TEST(PageObjectsInterop, APathsPictureMatchesPdftoppmAt144Dpi) {
    ScratchFolder scratch;
    PdfBuilder builder;
    builder.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    builder.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    builder.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R>>");
    builder.Object(4, PdfBuilder::Stream("",
                                         "1 0 0 rg 100 500 m 300 520 l 200 650 l h f "
                                         "0 0 1 RG 6 w 120 510 m 280 640 l S"));
    const fs::path pdf = scratch.Write(
        "paths.pdf", builder.Finish(builder.Xref(builder.Objects(), "/Size 5 /Root 1 0 R")));
    Document document;
    ASSERT_TRUE(document.Load(pdf, {}));
    Core::Page& page = *document.GetPageRepository().GetLoadedPage(0);
    WorkingSequence elements;
    CollectPageElements(page, elements);
    std::vector<Core::GraphicsObject*> paths;
    // The cast is unchecked and holds because this page's content has nothing but paths.
    for (const auto& child : elements.GetChildren())
        paths.push_back(static_cast<Core::GraphicsObject*>(child.get()));
    // Starts from the first path's own box, so that the union covers the paths alone and not
    // whatever an unset rectangle stands for.
    Math::Rectangle bounds;
    ASSERT_TRUE(GetElementBounds(*paths.front(), bounds));
    for (Core::GraphicsObject* path : paths) {
        Math::Rectangle box;
        GetElementBounds(*path, box);
        bounds.Unite(box);
    }
    const RenderedImage drawn = RenderElements(paths, Math::Matrix(), 0);
    ASSERT_NE(drawn.image, nullptr);
    // The same area of the page at two pixels a point.
    const int x = static_cast<int>(std::floor(bounds.left * 2));
    const int y = static_cast<int>(std::floor((792 - bounds.top) * 2));
    // The crop takes its size from the drawn picture, so that both can be compared pixel by pixel
    // without scaling.
    const int w = static_cast<int>(drawn.image->GetWidth());
    const int h = static_cast<int>(drawn.image->GetHeight());
    // The crop options count pixels at the given resolution, not points. With -singlefile the
    // output is page.ppm, without a page number in its name.
    ASSERT_EQ(Tool(scratch, {"pdftoppm", "-r", "144", "-x", std::to_string(x), "-y",
                             std::to_string(y), "-W", std::to_string(w), "-H", std::to_string(h),
                             "-singlefile", pdf.string(), (scratch / "page").string()})
                  .exitCode,
              0);
    const Pixmap page144 = ReadPpm(scratch / "page.ppm");
    ASSERT_EQ(page144.width, w);
    ASSERT_EQ(page144.height, h);
    // Counts pixels with a channel more than 64 off. The limit is a fiftieth of the area: a 400 x
    // 300 picture would have to stay below 2400.
    long differing = 0;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (Difference(OverWhite(*drawn.image, px, py), page144.At(px, py)) > 64)
                ++differing;
    // Edges may differ by their antialiasing; the shapes must agree.
    EXPECT_LT(differing, static_cast<long>(w) * h / 50) << differing << " of " << w * h;
    elements.ReleaseElements();
}

TEST(PageObjectsInterop, LibreOfficeTablesGiveTheirGridsInCentimetres) {
    ScratchFolder scratch;
    using namespace TablesInterop;
    const std::string plain = TextHead() +
                              TextTable(
                                  2, 3, [](int, int) { return std::string("S1111"); }, CellText) +
                              kTextTail;
    // The first cell spans two rows, so the second row must hold a covered cell in its place;
    // without it the cell "d" would move to column 0.
    const std::string merged =
        TextHead() +
        "<table:table table:name=\"Tall\"><table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-row><table:table-cell table:style-name=\"S1111\" "
        "table:number-rows-spanned=\"2\"><text:p>tall</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"S1111\"><text:p>b</text:p></table:table-cell>"
        "</table:table-row><table:table-row><table:covered-table-cell/><table:table-cell "
        "table:style-name=\"S1111\"><text:p>d</text:p></table:table-cell></table:table-row>"
        "</table:table>\n" +
        kTextTail;
    Convert(scratch, {scratch.Write("plain.fodt", plain), scratch.Write("merged.fodt", merged)});
    const auto grid = Tool(
        scratch, {kPdfcore, "page-objects", (scratch / "plain.pdf").string(), "1", "--unit", "cm"});
    ASSERT_EQ(grid.exitCode, 0) << grid.err;
    const size_t table = grid.out.find("\ntable ");
    // Has to stop the test here, since taking a substring from npos throws.
    ASSERT_NE(table, std::string::npos) << grid.out;
    EXPECT_NE(grid.out.find(" 2 x 3 [", table), std::string::npos) << grid.out;
    std::istringstream lines(grid.out.substr(table));
    std::string line;
    // The text starts at the newline before "table", so the first line read is empty, the second
    // is the table's heading and the third holds the rows.
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    std::istringstream rows(line);
    std::string word;
    // A grid has one edge more than it has rows or columns: 3 for the 2 rows and 4 for the 3
    // columns. Reading ends at the first word that isn't a number.
    std::vector<float> edges;
    rows >> word;
    EXPECT_EQ(word, "rows");
    for (float edge; rows >> edge;)
        edges.push_back(edge);
    EXPECT_EQ(edges.size(), 3u) << line;
    std::getline(lines, line);
    std::istringstream columns(line);
    columns >> word;
    EXPECT_EQ(word, "columns");
    edges.clear();
    for (float edge; columns >> edge;)
        edges.push_back(edge);
    ASSERT_EQ(edges.size(), 4u) << line;
    // LibreOffice's page: 2 cm margins on A4 or US letter, the table across the text width.
    EXPECT_NEAR(edges.front(), 2.0f, 0.1f);
    // A 0.5 pt rule is 0.0176388 cm.
    EXPECT_NE(grid.out.find("left 000000/0.017638"), std::string::npos) << grid.out;

    const auto tall = Tool(scratch, {kPdfcore, "page-objects", (scratch / "merged.pdf").string(),
                                     "1", "--unit", "cm"});
    ASSERT_EQ(tall.exitCode, 0) << tall.err;
    // The span is rows by columns. The place below the tall cell is still listed, as none, so the
    // grid keeps a full set of positions.
    EXPECT_NE(tall.out.find("  cell 0,0 span 2x1"), std::string::npos) << tall.out;
    EXPECT_NE(tall.out.find("  cell 1,0 none"), std::string::npos) << tall.out;
}

}  // namespace
}  // namespace Converter::Preprocessing
