// Shadings and patterns of Ghostscript-made files, drawn through our classes and compared with
// what pdftoppm and mutool draw make of the same files. The page renderer does not exist here:
// a small interpreter of the few operators these pages use (q, Q, cm, cs, scn, rg, re, f, sh)
// draws the page's fills and shadings on a page-sized surface placed by the page matrix, and
// reads the pattern cells into elements for the tiling patterns.
//
// Tolerance: each of our pixels is compared with the closest of the reference's pixels at most
// one pixel away (renderers place edges of bands, circles, cells and tiles up to a pixel
// apart); the channels then differ by at most 4 of 255 on average, and at most 2 % of the
// pixels differ by more than 48 in some channel.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/shadings/pattern_content_loader.h"
#include "engine/render/shadings/shading_helper.h"
#include "engine/render/shadings/test_shadings.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {
namespace {

using Testing::Canvas;

constexpr int kPage = 100;

// A word of a content stream. `number` counts only for kNumber; `text` holds the word as written,
// except that a name loses its slash.
struct Token {
    enum Kind { kNumber, kName, kOperator } kind;
    double number = 0;
    std::string text;
};

// Splits content into numbers, names and operators. Brackets are dropped like white space, so the
// elements of an array come out as plain operands.
std::vector<Token> Tokenize(const std::string& content) {
    std::vector<Token> tokens;
    size_t at = 0;
    auto delimiter = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']';
    };
    while (at < content.size()) {
        const char c = content[at];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']') {
            ++at;
            continue;
        }
        // The search starts one past the first character, so the slash that opens a name does not
        // end it at once and each word has at least one character. A later slash does end a word:
        // "/P1/P2" gives two names.
        size_t end = at + 1;
        while (end < content.size() && !delimiter(content[end]))
            ++end;
        const std::string word = content.substr(at, end - at);
        at = end;
        if (word[0] == '/') {
            tokens.push_back({Token::kName, 0, word.substr(1)});
            continue;
        }
        double value = 0;
        // A word is a number only when from_chars consumes all of it; one that merely starts with
        // digits becomes an operator.
        const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
        if (parsed.ec == std::errc() && parsed.ptr == word.data() + word.size())
            tokens.push_back({Token::kNumber, value, word});
        else
            tokens.push_back({Token::kOperator, 0, word});
    }
    return tokens;
}

// Builds the matrix from the last six operands, a to f in the order of "cm". The caller must
// supply at least six, since the index is unsigned and would wrap below zero.
Math::Matrix MatrixOf(const std::vector<double>& n) {
    return Math::Matrix::MatrixFromCoefficients(
        static_cast<float>(n[n.size() - 6]), static_cast<float>(n[n.size() - 5]),
        static_cast<float>(n[n.size() - 4]), static_cast<float>(n[n.size() - 3]),
        static_cast<float>(n[n.size() - 2]), static_cast<float>(n[n.size() - 1]));
}

// Fills its rectangles with its fill colour, through the graphics parameters' brush.
class RectanglesElement final : public GraphicsObject {
public:
    explicit RectanglesElement(const GraphicsParameters& parameters) : GraphicsObject(parameters) {}

    void DrawInternal(DrawContext* context, const CancelFlag&) override {
        Graphics::Surface& surface = *context->surface;
        surface.SetBrush(params.MakeBrush(context));
        // One path collects all rectangles, so that they are painted by a single fill, as one "f"
        // does. The surface is used unchecked and must be present in the context.
        Graphics::CairoPath path(true);
        for (const Math::Rectangle& r : rectangles)
            path.AddRectangle(r);
        surface.FillPath(path);
    }
    Math::Rectangle GetBoundingBox() const override { return Math::Rectangle(); }
    int32_t GetType() const override { return kVectorImage; }
    bool HitTest(const Math::Point&, PageElement*&) override { return false; }
    void Accept(EditablePageElementVisitor&) override {}
    void Accept(PageElementVisitor&) override {}

    std::vector<Math::Rectangle> rectangles;
};

// The content of pattern cells: "re f" with "rg" colours and "cm", each fill one element.
class CellContent final : public PatternContentLoader {
public:
    // Keeps a reference to the caller's pointer, not the pointer's present value, so the loader
    // can be built before there is a file. The pointer must be set by the time LoadContent runs
    // and must outlive the loader.
    explicit CellContent(PDFFile*& file) : file_(file) {}

    void LoadContent(PDFObjectStream& stream, PageResources&,
                     PageElementSequence& content) override {
        // State is local to the call: each cell starts with default parameters, an empty stack and
        // no rectangles, whatever the cell before it did.
        GraphicsParameters params;
        std::vector<GraphicsParameters> saved;
        std::vector<double> numbers;
        std::vector<Math::Rectangle> rectangles;
        for (const Token& token : Tokenize(stream.GetDecodedData(*file_))) {
            if (token.kind == Token::kNumber) {
                numbers.push_back(token.number);
                continue;
            }
            const std::string& op = token.text;
            if (op == "q") {
                saved.push_back(params);
            } else if (op == "Q" && !saved.empty()) {
                params = saved.back();
                saved.pop_back();
            } else if (op == "cm" && numbers.size() >= 6) {
                // The new matrix goes on the left, so it acts on a point before the older ones.
                // After "1 0 0 1 10 0 cm" and "2 0 0 2 0 0 cm", the point (1, 0) is scaled to (2,
                // 0) and then moved to (12, 0).
                params.ctm = MatrixOf(numbers) * params.ctm;
            } else if (op == "rg" && numbers.size() >= 3) {
                params.fillColor = Color::MakeRgb(static_cast<float>(numbers[numbers.size() - 3]),
                                                  static_cast<float>(numbers[numbers.size() - 2]),
                                                  static_cast<float>(numbers[numbers.size() - 1]));
            } else if (op == "re" && numbers.size() >= 4) {
                const size_t n = numbers.size();
                rectangles.push_back(
                    Testing::Rect(numbers[n - 4], numbers[n - 3], numbers[n - 2], numbers[n - 1]));
            } else if (op == "f" || op == "f*") {
                auto element = std::make_unique<RectanglesElement>(params);
                // The element gets its own copy of the list, so clearing it below starts the next
                // path without emptying this fill.
                element->rectangles = rectangles;
                content.Append(std::move(element));
                rectangles.clear();
            } else if (op == "n") {
                // "n" ends a path without painting it. Rectangles left in the list would be
                // painted by the next "f".
                rectangles.clear();
            }
            // Operands last until an operator has used them; a name among them does not discard
            // the numbers before it.
            if (token.kind == Token::kOperator)
                numbers.clear();
        }
    }

private:
    PDFFile*& file_;
};

// One picture to compare. The name becomes part of the test's name and of its scratch folder, so
// it must be unique and made of characters that gtest allows in names.
struct RenderCase {
    const char* name;
    std::string postscript;  // drawn on a page of 100 by 100 points
};

class ShadingRenderTest : public ::testing::TestWithParam<RenderCase> {
protected:
    // The engine is a fixture member and so is constructed before SetUp runs. A fatal failure here
    // keeps gtest from running the test body.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    Testing::StartedEngine engine_;
};

// Looks up a key and passes null through, so calls can be nested: when the resources have no
// "Pattern" dictionary, the inner call gives null and the outer one does too.
PDFObject* Entry(PDFObject* dictionary, PDFFile& file, const char* key) {
    PDFObjectDictionary* resolved =
        dictionary != nullptr ? dictionary->AsDictionary(file) : nullptr;
    return resolved != nullptr ? resolved->GetObject(key) : nullptr;
}

// Draws the first page's content on the canvas as the page elements would.
void DrawPage(PDFFile& file, Repository& repository, Canvas& canvas) {
    // Walks from the catalogue to the first kid of the page tree, which is taken as the page
    // itself. Resources are read from that page alone, not inherited from the tree, and Contents
    // must be one stream.
    PDFObject* pages = Entry(file.GetXrefTable()->GetRoot(), file, "Pages");
    PDFObjectArray* kids = Entry(pages, file, "Kids")->AsArray(file);
    PDFObject* page = kids->Get(0);
    PDFObject* resources = Entry(page, file, "Resources");
    PDFObjectStream* contents = Entry(page, file, "Contents")->AsStream(file);
    // ASSERT_NE needs a function that returns void. When it fails it leaves only DrawPage, and the
    // calling test continues.
    ASSERT_NE(contents, nullptr);

    Graphics::Surface& surface = canvas.Surface();
    // Taken once, before any drawing. Each paint below sets the transform afresh from ctm and this
    // matrix, so that nothing accumulates from one operator to the next.
    const Math::Matrix pageMatrix = surface.GetTransform();
    Math::Matrix ctm;
    std::vector<Math::Matrix> saved;
    std::vector<double> numbers;
    std::vector<Math::Rectangle> rectangles;
    std::shared_ptr<Pattern> pattern;
    uint32_t fill = 0xFF000000u;
    uint32_t patternColor = 0xFF000000u;
    for (const Token& token : Tokenize(contents->GetDecodedData(file))) {
        if (token.kind == Token::kNumber) {
            numbers.push_back(token.number);
            continue;
        }
        if (token.kind == Token::kName) {
            numbers.push_back(0);  // keeps the operand count; names are read below
            if (PDFObject* entry =
                    Entry(Entry(resources, file, "Pattern"), file, token.text.c_str()))
                pattern = repository.GetPattern(entry);
            // A shading is painted as soon as its name is met, not at the "sh" that follows. By
            // then every "cm" that applies has been read, and "sh" itself only clears the
            // operands. A name found in neither dictionary, such as that of a colour space,
            // changes nothing but the operand count.
            if (PDFObject* entry =
                    Entry(Entry(resources, file, "Shading"), file, token.text.c_str())) {
                std::shared_ptr<Shading> shading = repository.GetShading(entry);
                ASSERT_NE(shading, nullptr);
                // Saved because the transform is replaced here and the shading prepares the
                // surface for itself; neither may reach the next operator.
                surface.SaveState();
                surface.Transform() = ctm * pageMatrix;
                DrawContext context = canvas.Context();
                // Never set, so the drawing is not cancelled and runs to its end.
                const std::atomic<bool> stop(false);
                shading->Draw(&context, 0.01f, stop);
                surface.RestoreState();
            }
            continue;
        }
        const std::string& op = token.text;
        if (op == "q") {
            saved.push_back(ctm);
        } else if (op == "Q" && !saved.empty()) {
            ctm = saved.back();
            saved.pop_back();
        } else if (op == "cm") {
            ctm = MatrixOf(numbers) * ctm;
        } else if (op == "rg") {
            // A plain colour also drops the pattern; otherwise the next "f" would still paint with
            // it, since the pattern takes precedence there.
            fill = Color::MakeRgb(numbers[0], numbers[1], numbers[2])->ToRGB(0);
            pattern.reset();
        } else if (op == "scn" && numbers.size() == 4) {
            // Three components and the placeholder of the name make four operands: "0 0.5 0 /P1
            // scn" sets the colour of an uncoloured pattern. A coloured one, "/P1 scn", has a
            // single operand and leaves this colour alone.
            patternColor = Color::MakeRgb(numbers[0], numbers[1], numbers[2])->ToRGB(0);
        } else if (op == "re") {
            const size_t n = numbers.size();
            const float x = static_cast<float>(numbers[n - 4]);
            const float y = static_cast<float>(numbers[n - 3]);
            // "re" gives a width and a height, while FillBox is handed two corners: "20 20 60 60
            // re" becomes (20, 20) and (80, 80).
            rectangles.push_back(ShadingDraw::FillBox(x, y, x + static_cast<float>(numbers[n - 2]),
                                                      y + static_cast<float>(numbers[n - 1])));
        } else if (op == "f") {
            surface.SaveState();
            surface.Transform() = ctm * pageMatrix;
            DrawContext context = canvas.Context();
            // The brush is made after the transform is set, because the pattern receives a context
            // whose surface already carries it.
            std::shared_ptr<Graphics::Brush> brush =
                pattern != nullptr ? pattern->CreateBrush(&context, patternColor)
                                   : surface.CreateBrush(fill);
            ASSERT_NE(brush, nullptr);
            // A PDF pattern is anchored to the page, not to the current user space. The surface
            // transform contains ctm, so its inverse is put on the brush to cancel it. Without
            // this, a "cm" that scales by 0.1 would shrink the pattern tenfold along with the
            // rectangle.
            if (pattern != nullptr)
                brush->Transform().Multiply(ctm.GetInverted());
            for (const Math::Rectangle& r : rectangles)
                surface.FillRectangle(r, brush, Math::Matrix());
            surface.RestoreState();
            rectangles.clear();
        }
        numbers.clear();
    }
}

// `mean` is the average difference per channel, from 0 to 255; `farShare` is the share of pixels
// that are far off, from 0 to 1.
struct Difference {
    double mean = 0;
    double farShare = 0;
};

// Each of our pixels against the closest of the reference's pixels at most one pixel away, so
// that edges the renderers place a pixel apart do not count.
Difference Compare(Canvas& canvas, const GraphicsTest::Pnm& reference) {
    Difference result;
    // Pictures of different sizes cannot be paired pixel by pixel. The largest possible values
    // make both of the test's limits fail.
    if (reference.width != canvas.Width() || reference.height != canvas.Height()) {
        result.mean = 255;
        result.farShare = 1;
        return result;
    }
    double total = 0;
    int far = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const uint32_t ours = canvas.Pixel(x, y);
            // Against the white page.
            const int alpha = static_cast<int>(ours >> 24);
            int channels[3];
            for (int k = 0; k < 3; ++k) {
                const int value = static_cast<int>((ours >> (16 - 8 * k)) & 0xFF);
                // Blends the pixel over white, taking its channels as not multiplied by alpha: a
                // black pixel with alpha 128 gives (0 + 255 * 127) / 255 = 127.
                channels[k] = (value * alpha + 255 * (255 - alpha)) / 255;
            }
            // Above any possible sum (3 * 255 = 765), so the first neighbour examined replaces it.
            // There is always one, because the sizes match and the pixel's own position lies
            // inside the reference.
            int best = 1 << 30;
            int bestWorst = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int rx = x + dx;
                    const int ry = y + dy;
                    // Neighbours beyond the border are left out: a corner pixel has four
                    // candidates, one on an edge six, the others nine.
                    if (rx < 0 || ry < 0 || rx >= reference.width || ry >= reference.height)
                        continue;
                    const uint32_t theirs = reference.Rgb(rx, ry);
                    int sum = 0;
                    int worst = 0;
                    for (int k = 0; k < 3; ++k) {
                        const int d = std::abs(channels[k] -
                                               static_cast<int>((theirs >> (16 - 8 * k)) & 0xFF));
                        sum += d;
                        worst = std::max(worst, d);
                    }
                    // The closest pixel is the one with the smallest sum, and `bestWorst` belongs
                    // to that same pixel rather than being the smallest on its own. Differences of
                    // 50, 0, 0 (sum 50) win over 20, 20, 20 (sum 60), and the pixel then counts as
                    // far off because 50 exceeds 48.
                    if (sum < best) {
                        best = sum;
                        bestWorst = worst;
                    }
                }
            }
            total += best;
            if (bestWorst > 48)
                ++far;
        }
    }
    const double pixels = static_cast<double>(reference.width) * reference.height;
    // The sums cover three channels per pixel. For 100 by 100 pixels that is 30000 values, so a
    // total of 120000 gives a mean of exactly 4, which still passes; so do 200 far pixels, a share
    // of 0.02.
    result.mean = total / (3 * pixels);
    result.farShare = far / pixels;
    return result;
}

// Ghostscript turns the case's PostScript into a PDF, DrawPage draws it with the classes under
// test, and the result is compared with each reference tool that runs. The file passes through the
// real loading code, so loading and drawing are tested together.
TEST_P(ShadingRenderTest, MatchesPdftoppmAndMutool) {
    GraphicsTest::ScratchFolder scratch(std::string("shading-") + GetParam().name);
    const std::filesystem::path ps = scratch.Path() / "page.ps";
    const std::filesystem::path pdf = scratch.Path() / "page.pdf";
    {
        // The block closes the stream at its end, so that the whole script is on disk before
        // Ghostscript reads it. The page is given the size of the canvas, kPage points each way.
        std::ofstream out(ps);
        out << "%!PS\n<< /PageSize [" << kPage << " " << kPage << "] >> setpagedevice\n"
            << GetParam().postscript << "\nshowpage\n";
    }
    const std::filesystem::path log = scratch.Path() / "log.txt";
    // Without a PDF there is nothing to draw or compare, so the test is skipped rather than
    // failed.
    if (GraphicsTest::RunToFile({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o",
                                 pdf.string(), ps.string()},
                                log) != 0)
        GTEST_SKIP() << "Ghostscript is not available";
    struct Reference {
        const char* tool;
        std::vector<std::string> argv;
    };
    const std::filesystem::path poppler = scratch.Path() / "poppler.ppm";
    const std::filesystem::path mupdf = scratch.Path() / "mupdf.ppm";
    // At 72 dots per inch one point is one pixel, so the page of 100 points comes out at 100 by
    // 100 pixels like the canvas; another resolution would fail the size check in Compare. Both
    // commands write the picture to standard output, which RunToFile stores.
    const Reference references[] = {
        {"pdftoppm", {"pdftoppm", "-r", "72", "-singlefile", pdf.string()}},
        {"mutool",
         {"mutool", "draw", "-q", "-r", "72", "-F", "ppm", "-o", "-", pdf.string(), "1"}}};

    // The order matters: the loader refers to `current`, which is still null here and is set once
    // the file is loaded, before anything is drawn. The repository is declared after the file it
    // uses, so it is destroyed first.
    PDFFile* current = nullptr;
    auto cells = std::make_shared<CellContent>(current);
    PDFFile file;
    file.Load(pdf);
    current = &file;
    Repository repository(file, std::make_shared<ShadingResourceFactory>(cells));
    Canvas canvas(kPage, kPage);
    DrawPage(file, repository, canvas);

    // VORLA_SHADING_DUMP names a folder for the renderings, to look at them.
    if (const char* dump = std::getenv("VORLA_SHADING_DUMP")) {
        // The case's name keeps the pictures of different cases apart. The folder must already
        // exist, since nothing here creates it.
        const std::string stem = std::string(dump) + "/" + GetParam().name;
        cairo_surface_write_to_png(canvas.Image()->GetBitmap()->DrawingTarget(),
                                   (stem + "-ours.png").c_str());
        GraphicsTest::RunToFile({"cp", pdf.string(), stem + ".pdf"}, scratch.Path() / "cp.txt");
    }
    // Something was painted: the comparison would pass for two empty pages too.
    int painted = 0;
    // Transparent and opaque white pixels both look like an empty page and are not counted. More
    // than 1000 of the 10000 pixels must show something else.
    for (int y = 0; y < kPage; ++y)
        for (int x = 0; x < kPage; ++x)
            painted += (canvas.Pixel(x, y) >> 24) != 0 && canvas.Pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(painted, kPage * kPage / 10);
    int compared = 0;
    for (const Reference& reference : references) {
        const std::filesystem::path image = scratch.Path() / (std::string(reference.tool) + ".ppm");
        // A tool that cannot run is passed over, and one working tool is enough. Output that
        // cannot be read as a picture fails the test instead.
        if (GraphicsTest::RunToFile(reference.argv, image) != 0)
            continue;
        GraphicsTest::Pnm pnm;
        ASSERT_TRUE(GraphicsTest::ReadPnm(image, pnm)) << reference.tool;
        const Difference difference = Compare(canvas, pnm);
        EXPECT_LE(difference.mean, 4.0) << reference.tool;
        EXPECT_LE(difference.farShare, 0.02) << reference.tool;
        ++compared;
    }
    // Reached with zero only when neither tool ran. Skipping makes that visible, where a pass
    // would suggest that a comparison took place.
    if (compared == 0)
        GTEST_SKIP() << "neither pdftoppm nor mutool is available";
}

// The twelve boundary control points as x y pairs, shared by both patch cases: from (10, 10) up
// the left side to (10, 90), along the top to (90, 90), down to (90, 10) and back along the
// bottom. Points 0, 3, 6 and 9 are the corners, in the order of the four colours that end the
// data. The tensor case adds its four inner points between the two, and the 0 before the points is
// the edge flag of a new patch.
const char* const kPoints = "10 10 5 40 15 70 10 90 40 95 70 90 90 90 95 60 90 30 90 10 60 5 30 15";

// Covers shading types 1 to 7, a shading used as a pattern, and coloured and uncoloured tilings.
// The numbers choose the path through the code: in "Radial" the centre moves by about 15.8, the
// length of (15, 5), while the radius grows by 35, so ShadingRadial::Draw fills rings instead of
// stroking circles. A new case must paint more than a tenth of the page and use only operators
// that DrawPage, or CellContent for cells, understands. The lambda at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Ghostscript, ShadingRenderTest,
    ::testing::Values(
        RenderCase{"FunctionBased",
                   "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] "
                   "/Matrix [80 0 0 80 10 10] /Function << /FunctionType 0 /Domain [0 1 0 1] "
                   "/Range [0 1 0 1 0 1] /Size [2 2] /BitsPerSample 8 "
                   "/DataSource <FF000000FF000000FFFFFFFF> >> >> shfill"},
        RenderCase{"Axial",
                   "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 10 80 30] "
                   "/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] "
                   "/C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> shfill"},
        RenderCase{"AxialGrayNotExtended",
                   "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 20 0 80] "
                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [0.9] /N 2 >> >> "
                   "shfill"},
        RenderCase{"Radial",
                   "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [40 45 5 55 50 40] "
                   "/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] "
                   "/C0 [1 1 0] /C1 [0 0.5 0] /N 1 >> >> shfill"},
        RenderCase{"FreeFormTriangles",
                   "<< /ShadingType 4 /ColorSpace /DeviceRGB /DataSource [0 10 10 1 0 0 "
                   "0 90 20 0 1 0 0 30 90 0 0 1 1 95 95 1 1 0] >> shfill"},
        RenderCase{"LatticeTriangles",
                   "<< /ShadingType 5 /ColorSpace /DeviceRGB /VerticesPerRow 3 /DataSource "
                   "[10 10 1 0 0 50 5 0 1 0 90 10 0 0 1 10 50 1 1 0 50 50 1 1 1 90 50 0 1 1 "
                   "10 90 0 0 0 50 95 1 0 1 90 90 0.5 0.5 0.5] >> shfill"},
        RenderCase{"CoonsPatch",
                   std::string("<< /ShadingType 6 /ColorSpace /DeviceRGB /DataSource [0 ") +
                       kPoints + " 1 0 0 0 1 0 0 0 1 1 1 0] >> shfill"},
        RenderCase{"TensorPatch",
                   std::string("<< /ShadingType 7 /ColorSpace /DeviceRGB /DataSource [0 ") +
                       kPoints + " 30 30 30 70 70 70 70 30 1 0 0 0 1 0 0 0 1 1 1 0] >> shfill"},
        RenderCase{"ShadingPattern",
                   "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
                   "/Coords [0 0 100 100] /Function << /FunctionType 2 /Domain [0 1] "
                   "/C0 [0 1 1] /C1 [1 0 1] /N 1 >> >> >> matrix makepattern setpattern "
                   "10 10 80 60 rectfill"},
        RenderCase{"ColouredTiling",
                   "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                   "/YStep 10 /PaintProc { pop 1 0 0 setrgbcolor 0 0 5 5 rectfill 0 0 1 "
                   "setrgbcolor 5 5 5 5 rectfill } >> matrix makepattern setpattern "
                   "0 0 100 100 rectfill"},
        RenderCase{"UncolouredTiling",
                   "[/Pattern /DeviceRGB] setcolorspace << /PatternType 1 /PaintType 2 "
                   "/TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 /PaintProc { pop 0 0 4 8 "
                   "rectfill } >> 0 0.5 0 4 -1 roll matrix makepattern setcolor "
                   "20 20 60 60 rectfill"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Core
