// `pdfcore render` against poppler (pdftoppm) and MuPDF (mutool draw) on the
// pages of files that Ghostscript, groff, cairo and LibreOffice write: text in
// embedded Type 1, CFF and TrueType fonts, a sampled image, a clip, dashed
// strokes and fills, a landscape page and turned text. At 72 and 150 dpi the
// share of pixels that differ by more than 32 in any channel stays small, and
// the page has as much ink as the references give it: pages that are mostly
// white would hide missing text from the share alone. Borders thinner than a pixel are as
// dark as pdftoppm draws them, on the pixels it draws them, and the image is as large as its.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/document/picture_measure.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using namespace PictureMeasure;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Share of the pixels that may differ by more than kChannelLimit in a channel.
// Edges of glyphs and of shapes are where renderers part: each places a
// boundary pixel on its own side, and they antialias differently.
constexpr double kTolerance = 0.02;
// Ours may have this much more or less ink (PictureMeasure::kInkLevel) than theirs.
constexpr double kInkTolerance = 0.2;

// Fonts that Ghostscript embeds (as CFF) because their names are not those of
// the standard 14; an 8 x 8 grey image, a triangle, a clipped fill and a dashed
// line; a landscape page with turned text.
constexpr const char* kPostScript = R"(%!PS
/NimbusSans-Regular findfont 20 scalefont setfont
72 700 moveto (alpha page with sans text) show
/NimbusRoman-Bold findfont 14 scalefont setfont
72 650 moveto (Kerned AVATAR text in a bold serif) show
gsave
newpath 100 100 moveto 300 100 lineto 300 300 lineto closepath clip
1 0 0 setrgbcolor 50 50 400 400 rectfill
grestore
0 0 1 setrgbcolor [6 3] 0 setdash 2 setlinewidth 72 500 moveto 400 520 lineto stroke
[] 0 setdash
gsave 350 150 translate 150 150 scale
8 8 8 [8 0 0 -8 0 8] {<00204060809fbfdf20406080a0c0e0ff406080a0c0e0ff206080a0c0e0ff2040
80a0c0e0ff204060a0c0e0ff20406080c0e0ff20406080a0e0ff20406080a0c0>} image
grestore
0.2 0.6 0.2 setrgbcolor 300 400 moveto 450 450 lineto 500 350 lineto closepath fill
showpage
<< /PageSize [842 595] >> setpagedevice
/NimbusMonoPS-Regular findfont 12 scalefont setfont
0 setgray 72 500 moveto (bravo landscape page in a mono font) show
gsave 200 300 translate 30 rotate 0 0 moveto (turned words) show grestore
showpage
)";

constexpr const char* kManual = R"(.TH SAMPLE 1 "2024" "Vorla" "Sample Manual"
.SH NAME
sample \- a page of a manual
.SH DESCRIPTION
.B sample
prints \fIitalic\fP and \fBbold\fP words, and a list:
.IP \(bu 2
first item
.IP \(bu 2
second item
)";

constexpr const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>
<text:h text:outline-level="1">Introduction</text:h><text:p>Some text with accents: déjà vu.</text:p>
<table:table><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>cell one</text:p></table:table-cell>
<table:table-cell><text:p>cell two</text:p></table:table-cell></table:table-row></table:table>
<text:p>The end.</text:p>
</office:text></office:body></office:document>
)";

struct Sample {
    std::string name;
    fs::path path;
    int pages = 0;
};

bool Succeeded(const ToolResult& result) {
    return result.exitCode == 0;
}

class RenderCompareInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        samples_ = std::make_unique<std::vector<Sample>>();
        const ScratchFolder& s = *scratch_;
        const auto make = [&s](const std::string& name, const fs::path& made, int pages,
                               const std::vector<std::string>& command) {
            const ToolResult result = RunTool(s, command);
            EXPECT_TRUE(Succeeded(result)) << name << ": " << result.err;
            if (Succeeded(result) && fs::exists(made)) {
                samples_->push_back({name, made, pages});
            }
        };
        const fs::path gs = s / "ghostscript.pdf";
        make("ghostscript", gs, 2,
             {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + gs.string(), s.Write("pages.ps", kPostScript).string()});
        // cairo writes the same pages again: its own fonts (CFF), image and clip
        // syntax.
        const fs::path cairo = s / "cairo.pdf";
        make("cairo", cairo, 2, {"pdftocairo", "-pdf", gs.string(), cairo.string()});
        // groff embeds its fonts as Type 1 with -P-e.
        const ToolResult groff =
            RunTool(s, {"groff", "-Tpdf", "-P-e", "-man", s.Write("sample.1", kManual).string()});
        EXPECT_TRUE(Succeeded(groff)) << groff.err;
        if (Succeeded(groff) && !groff.out.empty()) {
            samples_->push_back({"groff", s.Write("groff.pdf", groff.out), 1});
        }
        // LibreOffice embeds TrueType fonts.
        const fs::path document = s.Write("document.fodt", kDocument);
        make("libreoffice", s / "document.pdf", 1,
             {"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf", "--outdir", s.Path().string(), document.string()});
    }
    static void TearDownTestSuite() {
        samples_.reset();
        scratch_.reset();
    }

    inline static std::unique_ptr<ScratchFolder> scratch_;
    inline static std::unique_ptr<std::vector<Sample>> samples_;
};

TEST_F(RenderCompareInterop, PagesLookAsPopplerAndMuPdfDrawThem) {
    ASSERT_EQ(samples_->size(), 4u);
    const ScratchFolder& s = *scratch_;
    for (const Sample& sample : *samples_) {
        for (const std::string dpi : {"72", "150"}) {
            const fs::path ours = s / (sample.name + "-ours-" + dpi);
            const ToolResult rendered =
                RunTool(s, {kPdfcore, "render", sample.path.string(), "all", dpi, ours.string()});
            ASSERT_EQ(rendered.exitCode, 0) << sample.name << ": " << rendered.err;
            const fs::path mupdf = s / (sample.name + "-mupdf-" + dpi + "-%d.png");
            const ToolResult mu = RunTool(
                s, {"mutool", "draw", "-q", "-r", dpi, "-o", mupdf.string(), sample.path.string()});
            ASSERT_EQ(mu.exitCode, 0) << mu.err;
            for (int page = 1; page <= sample.pages; ++page) {
                SCOPED_TRACE(sample.name + " page " + std::to_string(page) + " at " + dpi + " dpi");
                const std::string number = std::to_string(page);
                const fs::path poppler = s / (sample.name + "-poppler-" + dpi + "-" + number);
                const ToolResult pop =
                    RunTool(s, {"pdftoppm", "-r", dpi, "-png", "-singlefile", "-f", number, "-l",
                                number, sample.path.string(), poppler.string()});
                ASSERT_EQ(pop.exitCode, 0) << pop.err;
                const Picture mine = ReadPng(ours / ("page-" + number + ".png"));
                const Picture popplers = ReadPng(poppler.string() + ".png");
                const Picture mupdfs =
                    ReadPng(s / (sample.name + "-mupdf-" + dpi + "-" + number + ".png"));
                ASSERT_GT(mine.width, 0);
                ASSERT_GT(popplers.width, 0);
                ASSERT_GT(mupdfs.width, 0);
                EXPECT_NEAR(mine.width, popplers.width, 1);
                EXPECT_NEAR(mine.height, popplers.height, 1);
                for (const auto& [name, theirs] :
                     {std::pair<const char*, const Picture*>{"pdftoppm", &popplers},
                      std::pair<const char*, const Picture*>{"mutool draw", &mupdfs}}) {
                    SCOPED_TRACE(name);
                    EXPECT_LT(DifferingShare(mine, *theirs), kTolerance);
                    const double ink = InkShare(*theirs);
                    ASSERT_GT(ink, 0.0);
                    EXPECT_NEAR(InkShare(mine) / ink, 1.0, kInkTolerance);
                }
            }
        }
    }
}

// Borders as form files draw them: black outlines of 0, 0.1 and 0.5 points (all thinner than a
// pixel at 96 dpi) and a 1-point one, at places that fall between pixels. Each thin border is
// as dark as pdftoppm draws it (one black pixel).
constexpr const char* kThinBorders = R"(%!PS
<< /PageSize [300 200] >> setpagedevice
0 0 0 setrgbcolor
/x 10.3 def
[0 0.1 0.5 1] {
  setlinewidth
  x 40.3 51.1 120.2 rectstroke
  /x x 70 add def
} forall
showpage
)";

// The darkest channel in the row across x - 3 ... x + 3.
int DarkestNear(const Picture& picture, int x, int y) {
    int darkest = 255;
    for (int at = std::max(0, x - 3); at <= std::min(picture.width - 1, x + 3); ++at) {
        const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + at];
        for (int shift : {0, 8, 16}) {
            darkest = std::min(darkest, static_cast<int>((p >> shift) & 0xFF));
        }
    }
    return darkest;
}

TEST(RenderThinLines, BordersThinnerThanAPixelAreAsDarkAsPopplerDrawsThem) {
    const ScratchFolder s;
    const fs::path pdf = s / "borders.pdf";
    const ToolResult made =
        RunTool(s, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + pdf.string(), s.Write("borders.ps", kThinBorders).string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path ours = s / "ours.png";
    const ToolResult rendered =
        RunTool(s, {kPdfcore, "render", pdf.string(), "1", "96", ours.string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const ToolResult pop = RunTool(
        s, {"pdftoppm", "-r", "96", "-png", "-singlefile", pdf.string(), (s / "poppler").string()});
    ASSERT_EQ(pop.exitCode, 0) << pop.err;
    const Picture mine = ReadPng(ours);
    const Picture popplers = ReadPng(s / "poppler.png");
    ASSERT_GT(mine.width, 0);
    ASSERT_GT(popplers.width, 0);
    const double scale = 96.0 / 72.0;
    // The middle of the boxes' height, in pixels from the top.
    const int y = static_cast<int>((200.0 - (40.3 + 60.1)) * scale);
    for (int box = 0; box < 4; ++box) {
        const double left = 10.3 + 70.0 * box;
        for (const double edge : {left, left + 51.1}) {
            const int x = static_cast<int>(edge * scale);
            SCOPED_TRACE("box " + std::to_string(box) + " at x " + std::to_string(x));
            const int reference = DarkestNear(popplers, x, y);
            EXPECT_LT(reference, 128);  // pdftoppm draws a dark line there
            if (box < 3) {
                EXPECT_LE(DarkestNear(mine, x, y), reference + kChannelLimit);
            } else {
                // A point is wider than a pixel: smoothed over two, it is still dark.
                EXPECT_LT(DarkestNear(mine, x, y), 128);
            }
        }
    }
}

std::string Stream(const std::string& content, const std::string& entries = "") {
    return "<< /Length " + std::to_string(content.size()) + " " + entries + " >>\nstream\n" +
           content + "\nendstream";
}

// Our drawing and pdftoppm's of one page at DPI, in the scratch folder.
std::pair<Picture, Picture> DrawnBoth(const ScratchFolder& s, const fs::path& file,
                                      const std::string& dpi) {
    const fs::path ours = s / (file.stem().string() + "-ours.png");
    const ToolResult rendered =
        RunTool(s, {kPdfcore, "render", file.string(), "1", dpi, ours.string()});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    const fs::path theirs = s / (file.stem().string() + "-poppler");
    const ToolResult pop =
        RunTool(s, {"pdftoppm", "-r", dpi, "-png", "-singlefile", file.string(), theirs.string()});
    EXPECT_EQ(pop.exitCode, 0) << pop.err;
    return {ReadPng(ours), ReadPng(theirs.string() + ".png")};
}

// The places along a cut through the picture (a column when `down`, else a row) where some
// channel is darker than 128: which pixel rows or columns a line took.
std::vector<int> DarkAlong(const Picture& picture, bool down, int at, int from, int to) {
    std::vector<int> dark;
    for (int i = from; i < to; ++i) {
        const int x = down ? at : i;
        const int y = down ? i : at;
        if (x >= picture.width || y >= picture.height)
            break;
        const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
        if (((p >> 16) & 0xFF) < 128 || ((p >> 8) & 0xFF) < 128 || (p & 0xFF) < 128)
            dark.push_back(i);
    }
    return dark;
}

// A horizontal and a vertical line thinner than a pixel whose centres lie on a pixel edge, a
// quarter, a half and three quarters past it, at 72 dpi one pixel a point: each takes the
// pixel row or column pdftoppm gives it (a hairline the pixel its centre lies in, a thin line
// the one its edges round to), never the one before the edge.
TEST(RenderThinLines, LinesThinnerThanAPixelTakeThePixelPopplerGivesThem) {
    const ScratchFolder s;
    for (const char* width : {"0", "0.3", "0.5", "0.8"}) {
        for (const char* past : {"0", "0.25", "0.5", "0.75"}) {
            const std::string at = std::string("10") + (past[1] == '.' ? past + 1 : "");
            const std::string content = std::string(width) + " w 0 0 0 RG 5 " +
                                        std::to_string(40.0 - std::stod(at)) + " m 35 " +
                                        std::to_string(40.0 - std::stod(at)) + " l S " + at +
                                        " 20 m " + at + " 35 l S";
            const fs::path file =
                s.Write(std::string("line-") + width + "-" + past + ".pdf",
                        PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] "
                                               "/Contents 4 0 R >>",
                                               Stream(content)}));
            SCOPED_TRACE(std::string("width ") + width + ", centre at " + at);
            const auto [mine, popplers] = DrawnBoth(s, file, "72");
            ASSERT_GT(mine.width, 0);
            ASSERT_GT(popplers.width, 0);
            const std::vector<int> rows = DarkAlong(popplers, true, 25, 0, 18);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(DarkAlong(mine, true, 25, 0, 18), rows);
            const std::vector<int> columns = DarkAlong(popplers, false, 15, 0, 18);
            ASSERT_EQ(columns.size(), 1u);
            EXPECT_EQ(DarkAlong(mine, false, 15, 0, 18), columns);
        }
    }
}

// Lines thinner than a pixel along the rows and columns, as TeX draws crop marks and frames at a
// low resolution: hairlines and lines of 0.3 and 0.55 pixels, with butt, round and square
// caps, from a pixel edge and fractions past it to ends at fractions past another, and lines
// shorter than a pixel with butt and square caps, at 72 and 50 dpi. pdftoppm ends a hairline in the
// pixels its ends lie in and a thin line on the pixel edges its ends (past their caps) round to;
// each line takes, along itself, the dark pixels pdftoppm gives it there.
TEST(RenderThinLines, LinesThinnerThanAPixelEndOnThePixelsPopplerGivesThem) {
    struct Line {
        bool across;
        double from;  // along the line, in points from the page's left or top
        double to;
        double centre;  // across it
        std::string what;
    };
    constexpr double kHeight = 300.0;
    const ScratchFolder s;
    for (const char* dpi : {"72", "50"}) {
        const double scale = std::stod(dpi) / 72.0;
        for (const char* cap : {"0", "1", "2"}) {
            std::vector<Line> lines;
            std::string content = std::string("0 0 0 RG ") + cap + " J ";
            // Lines across the page stand 5 points apart below one another on the left, upright
            // ones side by side on the right: none crosses another.
            int count[2] = {0, 0};
            const auto add = [&](bool across, const char* width, double from, double to) {
                const double centre = (across ? 10.5 : 100.5) + 5.0 * count[across ? 0 : 1]++;
                const std::string a = std::to_string(from);
                const std::string b = std::to_string(to);
                const std::string c = std::to_string(across ? kHeight - centre : centre);
                content += std::string(width) + " w " +
                           (across ? a + " " + c + " m " + b + " " + c
                                   : c + " " + std::to_string(kHeight - from) + " m " + c + " " +
                                         std::to_string(kHeight - to)) +
                           " l S ";
                lines.push_back({across, from, to, centre,
                                 std::string(width) + " pt from " + a + " to " + b +
                                     (across ? " across" : " upright")});
            };
            for (const bool across : {true, false}) {
                for (const char* width : {"0", "0.3", "0.55"}) {
                    for (const double start : {0.0, 0.2, 0.5, 0.71}) {
                        for (const double end : {0.0, 0.37, 0.5, 0.9})
                            add(across, width, 20.0 + start, 40.0 + end);
                    }
                    // pdftoppm smooths a short line with round caps into a grey dot.
                    for (const double start : {0.0, 0.5, 0.95}) {
                        if (std::string(cap) != "1")
                            add(across, width, 50.0 + start, 50.3 + start);
                    }
                }
            }
            const fs::path file =
                s.Write(std::string("ends-") + dpi + "-" + cap + ".pdf",
                        PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 "
                                               "300] /Contents 4 0 R >>",
                                               Stream(content)}));
            const auto [mine, popplers] = DrawnBoth(s, file, dpi);
            ASSERT_GT(mine.width, 0);
            ASSERT_GT(popplers.width, 0);
            // The dark pixels along the line, in a band of three pixels about its centre.
            const auto along = [scale](const Picture& picture, const Line& line) {
                const int middle = static_cast<int>(line.centre * scale);
                std::vector<int> dark;
                for (int band = middle - 1; band <= middle + 1; ++band) {
                    for (int i : DarkAlong(picture, !line.across, band,
                                           static_cast<int>((line.from - 3.0) * scale),
                                           static_cast<int>((line.to + 3.0) * scale)))
                        dark.push_back(i);
                }
                std::sort(dark.begin(), dark.end());
                dark.erase(std::unique(dark.begin(), dark.end()), dark.end());
                return dark;
            };
            for (const Line& line : lines) {
                SCOPED_TRACE(std::string(dpi) + " dpi, cap " + cap + ", " + line.what);
                const std::vector<int> theirs = along(popplers, line);
                ASSERT_FALSE(theirs.empty());
                EXPECT_EQ(along(mine, line), theirs);
            }
        }
    }
}

// The places along a cut where the picture has any ink at all, and whether each is dark: a
// line smoothed over two pixel rows shows as two pale rows, which DarkAlong would not see.
std::vector<std::pair<int, bool>> InkAlong(const Picture& picture, bool down, int at, int from,
                                           int to) {
    std::vector<std::pair<int, bool>> ink;
    for (int i = from; i < to; ++i) {
        const int x = down ? at : i;
        const int y = down ? i : at;
        if (x >= picture.width || y >= picture.height)
            break;
        const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
        const int darkest = std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
        if (darkest < 240)
            ink.emplace_back(i, darkest < 64);
    }
    return ink;
}

// Lines one pixel wide and wider, along the pixel rows and columns, centred on a pixel edge and
// a quarter, a half and three quarters past it, at 72 dpi: pdftoppm puts their edges on whole
// pixels and draws them dark (a 1-point line on y = 20.0 is one black row, not two grey ones);
// each takes the rows and columns it takes there, as dark, whatever its caps and corners
// (square caps and bevelled corners of a frame, butt caps of a rule).
TEST(RenderThinLines, LinesOfAPixelAndWiderLieOnThePixelsPopplerGivesThem) {
    const ScratchFolder s;
    for (const char* width : {"1", "1.5", "2", "3"}) {
        for (const char* past : {"0", "0.25", "0.5", "0.75"}) {
            const double at = 20.0 + std::stod(past);
            const std::string a = std::to_string(at);
            const std::string content = std::string(width) + " w 0 0 0 RG 5 " + a + " m 35 " + a +
                                        " l S " + a + " 5 m " + a + " 35 l S 2 J 2 j 3 36 m 3 " +
                                        a + " l 37 " + a + " l 37 36 l h S";
            const fs::path file =
                s.Write(std::string("rule-") + width + "-" + past + ".pdf",
                        PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] "
                                               "/Contents 4 0 R >>",
                                               Stream(content)}));
            SCOPED_TRACE(std::string("width ") + width + ", centre at " + a);
            const auto [mine, popplers] = DrawnBoth(s, file, "72");
            ASSERT_GT(mine.width, 0);
            ASSERT_GT(popplers.width, 0);
            // The rule across the page and the frame's lower side, cut at x = 25 and x = 38.5;
            // the upright line and the frame's sides, cut at y = 10.
            for (const auto& [down, cut] : {std::pair{true, 25}, std::pair{false, 10}}) {
                const auto theirs = InkAlong(popplers, down, cut, 12, 28);
                ASSERT_FALSE(theirs.empty());
                for (const auto& [place, dark] : theirs)
                    ASSERT_TRUE(dark) << "pdftoppm's line is pale at " << place;
                EXPECT_EQ(InkAlong(mine, down, cut, 12, 28), theirs) << (down ? "rows" : "columns");
            }
            const auto frameSide = InkAlong(popplers, false, 10, 0, 8);
            ASSERT_FALSE(frameSide.empty());
            EXPECT_EQ(InkAlong(mine, false, 10, 0, 8), frameSide) << "the frame's left side";
        }
    }
}

// Filled rectangles along the pixel axes, as TeX sets its rules, fraction bars and table
// lines (`x y w h re f`), 0.4, 1 and 2.3 points thick, at a pixel edge and at fractions past
// it, at 50, 72, 96 and 150 dpi: pdftoppm puts each edge on the pixel edge it rounds to (a rule
// whose edges round to one edge takes the pixel after it) and fills those pixels solid. Each
// rule takes the rows and columns it takes there, as dark: across the page, upright, and drawn
// as four lines from its top under a scaling matrix.
TEST(RenderThinRules, FilledRulesOnPixelEdgesTakeThePixelsPopplerGivesThem) {
    const ScratchFolder s;
    for (const char* dpi : {"50", "72", "96", "150"}) {
        const double scale = std::stod(dpi) / 72.0;
        for (const char* thickness : {"0.4", "1", "2.3"}) {
            for (const char* past : {"0", "0.2", "0.37", "0.5", "0.71"}) {
                const double at = 20.0 + std::stod(past);
                const double t = std::stod(thickness);
                const std::string a = std::to_string(at);
                const std::string top = std::to_string((at + t) / 2.0);
                const std::string content =
                    "0 0 0 rg 3 " + a + " 15 " + thickness + " re f " + a + " 3 " + thickness +
                    " 12 re f q 1 0 0 2 0 0 cm 22 " + top + " m 37 " + top + " l 37 " +
                    std::to_string(at / 2.0) + " l 22 " + std::to_string(at / 2.0) + " l h f Q";
                const std::string name = std::string("rule-") + dpi + "-" + thickness + "-" + past;
                const fs::path file =
                    s.Write(name + ".pdf",
                            PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 "
                                                   "40 40] /Contents 4 0 R >>",
                                                   Stream(content)}));
                SCOPED_TRACE(std::string(dpi) + " dpi, " + thickness + " pt from y = " + a);
                const auto [mine, popplers] = DrawnBoth(s, file, dpi);
                ASSERT_GT(mine.width, 0);
                ASSERT_GT(popplers.width, 0);
                const auto pixel = [scale](double points) {
                    return static_cast<int>(points * scale);
                };
                // Rows from the top about the rules across, columns about the upright one.
                const int fromRow = pixel(40.0 - at - 4.0);
                const int toRow = pixel(40.0 - at + 4.0) + 1;
                const int fromColumn = pixel(at - 4.0);
                const int toColumn = pixel(at + 4.0) + 1;
                // The rule across cut at x = 10, the four-line one at x = 30, the upright one
                // at y = 8 (32 points from the top).
                for (const auto& [down, cut, what] :
                     {std::tuple{true, pixel(10), "across"}, std::tuple{true, pixel(30), "drawn"},
                      std::tuple{false, pixel(32), "upright"}}) {
                    const int from = down ? fromRow : fromColumn;
                    const int to = down ? toRow : toColumn;
                    const auto theirs = InkAlong(popplers, down, cut, from, to);
                    ASSERT_FALSE(theirs.empty()) << what;
                    for (const auto& [place, dark] : theirs)
                        ASSERT_TRUE(dark) << "pdftoppm's rule is pale at " << place << ", " << what;
                    EXPECT_EQ(InkAlong(mine, down, cut, from, to), theirs) << what;
                }
            }
        }
    }
}

// The column spans of ink in a band of rows: where each glyph of a line stands.
std::vector<std::pair<int, int>> InkSpans(const Picture& picture, int top, int bottom) {
    std::vector<std::pair<int, int>> spans;
    bool inside = false;
    for (int x = 0; x < picture.width; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && y < picture.height && !ink; ++y) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            ink = ((p >> 16) & 0xFF) < 128 || ((p >> 8) & 0xFF) < 128 || (p & 0xFF) < 128;
        }
        if (ink && !inside)
            spans.emplace_back(x, x);
        if (ink)
            spans.back().second = x;
        inside = ink;
    }
    return spans;
}

// A standard font that is not embedded and gives widths of its own (every glyph 1000 units,
// Helvetica's are 278 to 667) is laid out with them, as pdftoppm and pdftotext lay it out: each
// glyph stands one em after the one before it on the picture, and the words found stand where
// pdftotext's boxes put them. Without /Widths the face's own widths stay.
TEST(RenderStandardFonts, AStandardFontsOwnWidthsPlaceItsGlyphsAsPopplerPlacesThem) {
    const ScratchFolder s;
    std::string widths;
    for (int code = 32; code <= 126; ++code)
        widths += " 1000";
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "widths of its own" : "no widths");
        const std::string font =
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica " +
            (own ? "/FirstChar 32 /LastChar 126 /Widths [" + widths + "] " : std::string()) + ">>";
        const fs::path file = s.Write(
            own ? "own-widths.pdf" : "face-widths.pdf",
            PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] "
                                   "/Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
                                   Stream("BT /F1 20 Tf 10 50 Td (Hill wall) Tj ET"), font}));
        const auto [mine, popplers] = DrawnBoth(s, file, "72");
        ASSERT_GT(mine.width, 0);
        ASSERT_GT(popplers.width, 0);
        // The rows of the glyphs, from the baseline at y = 50 up to the cap height.
        const auto theirs = InkSpans(popplers, 34, 50);
        const auto ours = InkSpans(mine, 34, 50);
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < theirs.size(); ++i) {
            EXPECT_NEAR(ours[i].first, theirs[i].first, 2) << "glyph " << i;
            EXPECT_NEAR(ours[i].second, theirs[i].second, 2) << "glyph " << i;
        }
        // pdftotext's box of "wall" beside the one `find` gives (y up, from the page's foot).
        const auto boxes = RunTool(s, {"pdftotext", "-bbox", file.string(), "-"});
        ASSERT_EQ(boxes.exitCode, 0) << boxes.err;
        const size_t word = boxes.out.find(">wall<");
        ASSERT_NE(word, std::string::npos) << boxes.out;
        const size_t tag = boxes.out.rfind("<word", word);
        const auto attribute = [&](const std::string& name) {
            const size_t at = boxes.out.find(name + "=\"", tag);
            return std::stod(boxes.out.substr(at + name.size() + 2));
        };
        const auto found = RunTool(s, {kPdfcore, "find", file.string(), "wall"});
        ASSERT_EQ(found.exitCode, 0) << found.err;
        double left = 0;
        double bottom = 0;
        double right = 0;
        double top = 0;
        ASSERT_EQ(std::sscanf(found.out.c_str(), "page 1 box %lf %lf %lf %lf", &left, &bottom,
                              &right, &top),
                  4)
            << found.out;
        EXPECT_NEAR(left, attribute("xMin"), 0.5) << found.out;
        EXPECT_NEAR(right, attribute("xMax"), 0.5) << found.out;
    }
}

// A page whose size is not a whole number of pixels: the part of a pixel at its right and
// bottom edge is a pixel of the image, as pdftoppm sizes it, so a frame drawn along the page's
// edge stays on the picture (ffslides' slides are 119.55 points square: 83.02 pixels at 50 dpi).
TEST(RenderPageSize, APartOfAPixelAtTheEdgeIsAPixelOfTheImage) {
    const ScratchFolder s;
    struct Case {
        const char* box;
        const char* dpi;
    };
    for (const Case& c : {Case{"0 0 119.55 119.55", "50"}, Case{"0 0 612 792", "50"},
                          Case{"0 0 595.28 841.89", "50"}, Case{"0 0 100.4 60.6", "72"},
                          Case{"0 0 595.28 841.89", "150"}}) {
        SCOPED_TRACE(std::string(c.box) + " at " + c.dpi + " dpi");
        const fs::path file =
            s.Write(std::string("size-") + c.dpi + "-" +
                        std::to_string(std::hash<std::string>()(c.box)) + ".pdf",
                    PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           std::string("<< /Type /Page /Parent 2 0 R /MediaBox [") +
                                               c.box + "] /Contents 4 0 R >>",
                                           Stream("0.4 w 0.2 0.2 m 0.2 1000 l S")}));
        const auto [mine, popplers] = DrawnBoth(s, file, c.dpi);
        ASSERT_GT(popplers.width, 0);
        EXPECT_EQ(mine.width, popplers.width);
        EXPECT_EQ(mine.height, popplers.height);
    }
}

// Letters filled in colour and outlined with a black pen of 0.05 point (text render mode 2),
// as TikZ tables of elements set their symbols: the outline is a tenth of a pixel at 150 dpi,
// so pdftoppm draws coloured letters with a faint edge, never black ones. Share of black
// pixels, ours beside pdftoppm's.
double BlackShare(const Picture& picture) {
    size_t black = 0;
    for (const uint32_t p : picture.pixels) {
        if (((p >> 16) & 0xFF) < 40 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40) {
            ++black;
        }
    }
    return picture.pixels.empty() ? 0.0 : static_cast<double>(black) / picture.pixels.size();
}

TEST(RenderThinLines, LettersOutlinedThinnerThanAPixelKeepTheirFillColour) {
    const ScratchFolder s;
    // Text render mode 2 written by hand: Ghostscript would turn charpath into paths.
    std::string content;
    for (const int y : {10, 40, 70, 100}) {
        content += "BT /F1 9 Tf 0 G 0 0.4 0.6 rg .05 w 2 Tr 20 " + std::to_string(y) +
                   " Td (Ne Kr Xe Rn Og Ar He Cl Br) Tj 0 0 0 rg 1 w 0 Tr ET\n";
    }
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 120] /Resources << /Font << /F1 5 0 R "
        ">> >> /Contents 4 0 R >>",
        Stream(content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"};
    const std::string pdf = PdfFromObjects::Write(objects);
    const fs::path file = s.Write("outlined.pdf", pdf);
    const fs::path ours = s / "ours.png";
    const ToolResult rendered =
        RunTool(s, {kPdfcore, "render", file.string(), "1", "150", ours.string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const ToolResult pop = RunTool(s, {"pdftoppm", "-r", "150", "-png", "-singlefile",
                                       file.string(), (s / "poppler").string()});
    ASSERT_EQ(pop.exitCode, 0) << pop.err;
    const Picture mine = ReadPng(ours);
    const Picture popplers = ReadPng(s / "poppler.png");
    ASSERT_GT(mine.width, 0);
    ASSERT_GT(popplers.width, 0);
    const double ink = InkShare(popplers);
    ASSERT_GT(ink, 0.0);
    // The letters are there, as much of them as pdftoppm draws.
    EXPECT_NEAR(InkShare(mine) / ink, 1.0, kInkTolerance);
    // Under a tenth of the letters' ink is black in pdftoppm's picture; ours may not blacken
    // more of them than that.
    const double reference = BlackShare(popplers);
    EXPECT_LT(reference, 0.1 * ink);
    EXPECT_LT(BlackShare(mine), 0.1 * ink) << "pdftoppm's black share " << reference;
}

// Outlined letters (text render mode 1) whose size comes from the text matrix, as R's plots set
// their ZapfDingbats points (1 Tf, 7.48 0 0 7.48 x y Tm): the pen width is in user space, so
// the outline stays three quarters of a point wide and the letters stay hollow. pdftoppm draws
// thin rings; a pen scaled by the text matrix had filled and swollen them.
TEST(RenderThinLines, OutlinedLettersSizedByTheTextMatrixKeepAUserSpacePen) {
    struct Case {
        const char* name;
        const char* font;
        const char* matrix;
        const char* text;
    };
    const Case cases[] = {
        {"dingbat rings, size in the matrix", "ZapfDingbats", "30 0 0 30", "lll"},
        {"letters, size in the matrix", "Helvetica", "30 0 0 30", "OOO"},
        {"letters, stretched matrix", "Helvetica", "40 0 0 20", "OOO"},
        {"letters, turned matrix", "Helvetica", "0 30 -30 0", "OOO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder s;
        const std::string content = std::string("0 G 0.75 w BT /F1 1 Tf 1 Tr ") + c.matrix +
                                    " 60 40 Tm (" + c.text + ") Tj 0 Tr ET";
        const std::string pdf = PdfFromObjects::Write(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 120] /Resources << /Font << /F1 "
             "5 0 R >> >> /Contents 4 0 R >>",
             Stream(content),
             std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + c.font + " >>"});
        const fs::path file = s.Write("outlined.pdf", pdf);
        const fs::path ours = s / "ours.png";
        const ToolResult rendered =
            RunTool(s, {kPdfcore, "render", file.string(), "1", "72", ours.string()});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        const ToolResult pop = RunTool(s, {"pdftoppm", "-r", "72", "-png", "-singlefile",
                                           file.string(), (s / "poppler").string()});
        ASSERT_EQ(pop.exitCode, 0) << pop.err;
        const Picture mine = ReadPng(ours);
        const Picture popplers = ReadPng(s / "poppler.png");
        ASSERT_GT(mine.width, 0);
        ASSERT_GT(popplers.width, 0);
        const double ink = InkShare(popplers);
        ASSERT_GT(ink, 0.0);
        EXPECT_NEAR(InkShare(mine) / ink, 1.0, 0.5) << "pdftoppm's ink share " << ink;
    }
}

// An axial shading from red to blue painted with a fill alpha of 0.5 over black, by the sh
// operator and by a form that holds it: pdftoppm (and mutool) draw it half faded into the black.
TEST(RenderFadedShadings, ShadingsPaintWithTheFillAlpha) {
    const ScratchFolder s;
    const std::string shading =
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
        "/FunctionType 2 /Domain [0 1] /N 1 /C0 [1 0 0] /C1 [0 0 1] >> >>";
    const std::string content =
        "0 0 0 rg 10 10 100 70 re f "
        "q /G gs 10 10 100 30 re W n 1 0 0 1 10 10 cm /Fm Do Q "
        "q /G gs 10 50 100 30 re W n 1 0 0 1 10 50 cm /Sh sh Q";
    const std::string pdf = PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 120 90] /Resources << /ExtGState << /G "
         "<< /ca 0.5 /CA 0.5 >> >> /XObject << /Fm 5 0 R >> /Shading << /Sh " +
             shading + " >> >> /Contents 4 0 R >>",
         Stream(content),
         Stream("/Sh sh",
                "/Type /XObject /Subtype /Form /BBox [0 0 100 30] /Resources << "
                "/Shading << /Sh " +
                    shading + " >> >>")});
    const fs::path file = s.Write("faded.pdf", pdf);
    const fs::path ours = s / "ours.png";
    const ToolResult rendered =
        RunTool(s, {kPdfcore, "render", file.string(), "1", "72", ours.string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const ToolResult pop = RunTool(s, {"pdftoppm", "-r", "72", "-png", "-singlefile", file.string(),
                                       (s / "poppler").string()});
    ASSERT_EQ(pop.exitCode, 0) << pop.err;
    const Picture mine = ReadPng(ours);
    const Picture popplers = ReadPng(s / "poppler.png");
    ASSERT_EQ(mine.width, popplers.width);
    ASSERT_EQ(mine.height, popplers.height);
    // Rows through the form's band and the sh band, columns across the gradient.
    for (const int y : {65, 25}) {
        for (const int x : {20, 40, 60, 80, 100}) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            const uint32_t a = mine.pixels[static_cast<size_t>(y) * mine.width + x];
            const uint32_t b = popplers.pixels[static_cast<size_t>(y) * popplers.width + x];
            for (const int shift : {0, 8, 16}) {
                EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF),
                            static_cast<int>((b >> shift) & 0xFF), 12);
            }
        }
    }
}

// The ball bullets of beamer's themes: a radial shading from a highlight up and left of the
// centre, through blues to white at the rim, painted by a form whose box is the ball's square.
// Eight balls a row at 1, 2 and 4 times the 5-point size, a fraction of a point apart. Their
// ink, row by row, beside a hand computation of the shading (each pixel the mean of 8 x 8
// points, each point the colour of the largest circle through it, nothing outside the end
// circle) and beside pdftoppm at 150 dpi. At 50 dpi pdftoppm and mutool themselves draw the
// smallest balls with a half and five sixths of that ink, so there the hand computation is
// the measure.
constexpr double kBallSize = 5.139;
constexpr double kBallScales[] = {1.0, 2.0, 4.0};

struct Ball {
    double scale, x, y;
};

std::vector<Ball> Balls(int row) {
    std::vector<Ball> balls;
    const double scale = kBallScales[row];
    for (int i = 0; i < 8; ++i)
        balls.push_back(
            {scale, 20.0 + i * (8.0 * scale + 6.0) + 0.37 * i, 20.0 + row * 30.0 + 0.23 * i});
    return balls;
}

std::string BallsPdf() {
    const std::string function =
        "<< /FunctionType 3 /Domain [0 2.5697] /Bounds [0.797 1.59401 2.1918] /Encode [0 1 0 1 "
        "0 1 0 1] /Functions ["
        "<< /FunctionType 2 /Domain [0 2.5697] /C0 [0.88 0.88 0.955] /C1 [0.4 0.4 0.775] /N 1 >>"
        "<< /FunctionType 2 /Domain [0 2.5697] /C0 [0.4 0.4 0.775] /C1 [0.14 0.14 0.49] /N 1 >>"
        "<< /FunctionType 2 /Domain [0 2.5697] /C0 [0.14 0.14 0.49] /C1 [0.09999 0.09999 "
        "0.34999] /N 1 >>"
        "<< /FunctionType 2 /Domain [0 2.5697] /C0 [0.09999 0.09999 0.34999] /C1 [1 1 1] /N 1 "
        ">>] >>";
    const std::string shading =
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [1.67305 3.6656 0 2.5697 2.5697 "
        "2.5697] /Domain [0 2.5697] /Extend [true false] /Function " +
        function + " >>";
    std::string content;
    for (int row = 0; row < 3; ++row)
        for (const Ball& ball : Balls(row))
            content += "q " + std::to_string(ball.scale) + " 0 0 " + std::to_string(ball.scale) +
                       " " + std::to_string(ball.x) + " " + std::to_string(ball.y) +
                       " cm /Fm Do Q\n";
    return PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 320 140] /Resources << /XObject << /Fm 5 "
         "0 R >> >> /Contents 4 0 R >>",
         Stream(content),
         Stream("/Sh sh",
                "/Type /XObject /Subtype /Form /BBox [0 0 5.139 5.139] /Resources << "
                "/Shading << /Sh " +
                    shading + " >> >>")});
}

// The ball's colour at a point of its form, as the shading defines it; false outside the end
// circle and the box.
bool BallColour(double x, double y, double rgb[3]) {
    if (x < 0.0 || y < 0.0 || x > kBallSize || y > kBallSize)
        return false;
    // Circles from (1.67305, 3.6656) radius 0 to (2.5697, 2.5697) radius 2.5697: the largest
    // s in [0, 1] with |p - c(s)| = r(s).
    const double cx = 1.67305, cy = 3.6656, dx = 2.5697 - cx, dy = 2.5697 - cy, dr = 2.5697;
    const double px = x - cx, py = y - cy;
    const double a = dx * dx + dy * dy - dr * dr;
    const double b = -2.0 * (px * dx + py * dy);
    const double c = px * px + py * py;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return false;
    double s = -1.0;
    for (const double root :
         {(-b + std::sqrt(discriminant)) / (2.0 * a), (-b - std::sqrt(discriminant)) / (2.0 * a)})
        if (root >= 0.0 && root <= 1.0)
            s = std::max(s, root);
    if (s < 0.0)
        return false;
    const double t = s * 2.5697;
    const double bounds[] = {0.0, 0.797, 1.59401, 2.1918, 2.5697};
    const double colours[5][3] = {{0.88, 0.88, 0.955},
                                  {0.4, 0.4, 0.775},
                                  {0.14, 0.14, 0.49},
                                  {0.09999, 0.09999, 0.34999},
                                  {1.0, 1.0, 1.0}};
    int k = 0;
    while (k < 3 && t >= bounds[k + 1])
        ++k;
    const double u = (t - bounds[k]) / (bounds[k + 1] - bounds[k]);
    for (int i = 0; i < 3; ++i)
        rgb[i] = colours[k][i] + u * (colours[k + 1][i] - colours[k][i]);
    return true;
}

// The ink of a row of balls by the hand computation: each pixel's share of full black.
double ComputedRowInk(int row, int dpi) {
    constexpr int kPoints = 8;
    const double pixel = 72.0 / dpi;
    double ink = 0.0;
    for (const Ball& ball : Balls(row)) {
        const double size = kBallSize * ball.scale;
        for (int py = static_cast<int>((140.0 - ball.y - size) / pixel) - 1;
             py <= static_cast<int>((140.0 - ball.y) / pixel) + 1; ++py)
            for (int px = static_cast<int>(ball.x / pixel) - 1;
                 px <= static_cast<int>((ball.x + size) / pixel) + 1; ++px)
                for (int j = 0; j < kPoints; ++j)
                    for (int i = 0; i < kPoints; ++i) {
                        const double x = (px + (i + 0.5) / kPoints) * pixel;
                        const double y = 140.0 - (py + (j + 0.5) / kPoints) * pixel;
                        double rgb[3];
                        if (BallColour((x - ball.x) / ball.scale, (y - ball.y) / ball.scale, rgb))
                            ink += (1.0 - (rgb[0] + rgb[1] + rgb[2]) / 3.0) / (kPoints * kPoints);
                    }
    }
    return ink;
}

// The ink of a drawing in the band of a row of balls.
double DrawnRowInk(const Picture& picture, int row, int dpi) {
    const double pixel = 72.0 / dpi;
    const double bottom = 20.0 + row * 30.0 - 2.0;
    const double top = bottom + 2.0 + 1.61 + kBallSize * kBallScales[row] + 2.0;
    double ink = 0.0;
    for (int y = std::max(0, static_cast<int>((140.0 - top) / pixel));
         y <= std::min(picture.height - 1, static_cast<int>((140.0 - bottom) / pixel)); ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            ink += (765.0 - ((p >> 16) & 0xFF) - ((p >> 8) & 0xFF) - (p & 0xFF)) / 765.0;
        }
    return ink;
}

TEST(RenderSmallShadings, ShadedBallsHaveTheInkOfTheirShadingAtLowAndHighResolution) {
    const ScratchFolder s;
    const fs::path file = s.Write("balls.pdf", BallsPdf());
    for (const int dpi : {50, 150}) {
        const fs::path ours = s / ("ours-" + std::to_string(dpi) + ".png");
        const ToolResult rendered = RunTool(
            s, {kPdfcore, "render", file.string(), "1", std::to_string(dpi), ours.string()});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        const std::string stem = "poppler-" + std::to_string(dpi);
        const ToolResult pop = RunTool(s, {"pdftoppm", "-r", std::to_string(dpi), "-png",
                                           "-singlefile", file.string(), (s / stem).string()});
        ASSERT_EQ(pop.exitCode, 0) << pop.err;
        const Picture mine = ReadPng(ours);
        const Picture popplers = ReadPng(s / (stem + ".png"));
        ASSERT_GT(mine.width, 0);
        ASSERT_GT(popplers.width, 0);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, balls at " +
                         std::to_string(kBallScales[row]) + " times their size");
            const double computed = ComputedRowInk(row, dpi);
            const double drawn = DrawnRowInk(mine, row, dpi);
            const double reference = DrawnRowInk(popplers, row, dpi);
            ASSERT_GT(computed, 0.0);
            EXPECT_NEAR(drawn / computed, 1.0, 0.02) << "pdftoppm's ink " << reference / computed;
            if (dpi == 150) {
                // pdftoppm agrees with the computation here (within 2 %), as mutool does
                // (within 5 %); ours stays as close to pdftoppm as mutool does.
                EXPECT_NEAR(reference / computed, 1.0, 0.03);
                EXPECT_NEAR(drawn / reference, 1.0, 0.05);
            }
        }
    }
}

}  // namespace

// Paints under separable blend modes: a fill, a stroke and a fill inside a form over plain
// fills, at 72 dpi one pixel a point. Where they overlap pdftoppm composites them with the
// mode; a Screen fill where it lies on the bare page keeps its own colour.
TEST(RenderBlendModes, FillsAndStrokesCompositeWithTheBlendMode) {
    const ScratchFolder s;
    const std::string content =
        "1 0.5 0.2 rg 10 10 40 30 re f q /M gs 0.4 0.6 1 rg 30 20 40 30 re f Q "
        "0.5 g 70 10 30 30 re f q /S gs 0.2 0.4 0.6 rg 85 20 30 30 re f Q "
        "0 0.5 1 rg 10 60 40 30 re f q /M gs 1 0.5 0.5 RG 8 w 0 75 m 60 75 l S Q "
        "0.8 0.8 0.2 rg 110 60 40 30 re f q 1 0 0 1 130 60 cm /Fm Do Q";
    const std::string pdf = PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 160 100] /Resources << /ExtGState << "
         "/M << /BM /Multiply >> /S << /BM [/Screen] >> >> /XObject << /Fm 5 0 R >> >> "
         "/Contents 4 0 R >>",
         Stream(content),
         Stream("/M gs 0.5 0.5 1 rg 0 5 40 20 re f",
                "/Type /XObject /Subtype /Form /BBox [0 0 40 30] /Resources << /ExtGState << "
                "/M << /BM [/Multiply] >> >> >>")});
    const fs::path file = s.Write("blended.pdf", pdf);
    const fs::path ours = s / "ours.png";
    const ToolResult rendered =
        RunTool(s, {kPdfcore, "render", file.string(), "1", "72", ours.string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const ToolResult pop = RunTool(s, {"pdftoppm", "-r", "72", "-png", "-singlefile", file.string(),
                                       (s / "poppler").string()});
    ASSERT_EQ(pop.exitCode, 0) << pop.err;
    const Picture mine = ReadPng(ours);
    const Picture popplers = ReadPng(s / "poppler.png");
    ASSERT_EQ(mine.width, popplers.width);
    ASSERT_EQ(mine.height, popplers.height);
    struct Probe {
        const char* what;
        int x, y;
    };
    for (const Probe& probe :
         {Probe{"multiplied fills", 40, 70}, Probe{"screened fill on the bare page", 110, 55},
          Probe{"multiplied stroke", 30, 25}, Probe{"multiplied fill in a form", 140, 25}}) {
        SCOPED_TRACE(probe.what);
        const uint32_t a = mine.pixels[static_cast<size_t>(probe.y) * mine.width + probe.x];
        const uint32_t b = popplers.pixels[static_cast<size_t>(probe.y) * popplers.width + probe.x];
        for (const int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF),
                        static_cast<int>((b >> shift) & 0xFF), 6);
        }
    }
}

namespace {

// Every blend mode, one a column of 20 points: a fill, a 4-point stroke and a 1 x 1 image
// scaled to a bar, each painted with the mode half over a blue fill and half over the bare
// page, at 72 dpi one pixel a point. The peers blend them over a transparent backdrop and
// flatten the page onto white: on the bare page each keeps its own colour, over the blue it
// takes the mode's blend. pdftoppm is the reference but for Hue and Saturation over the blue,
// where it departs from the formulas of the PDF specification: there mutool, which agrees with
// a hand computation (Hue of the fill over the blue: 203, 114, 25), is.
TEST(RenderBlendModes, EveryModeBlendsOverTheBarePageAndOverAFill) {
    static constexpr const char* kModes[] = {"Normal",    "Multiply",   "Screen",     "Overlay",
                                             "Darken",    "Lighten",    "ColorDodge", "ColorBurn",
                                             "HardLight", "SoftLight",  "Difference", "Exclusion",
                                             "Hue",       "Saturation", "Color",      "Luminosity"};
    std::string states;
    std::string content;
    for (size_t i = 0; i < std::size(kModes); ++i) {
        const std::string x = std::to_string(20 * i);
        const std::string gs = "/B" + std::to_string(i) + " gs ";
        states += "/B" + std::to_string(i) + " << /BM /" + kModes[i] + " >> ";
        content += "0.2 0.6 0.9 rg " + x + " 0 20 50 re f ";
        content += "q " + gs + "0.9 0.5 0.1 rg " + std::to_string(20 * i + 2) + " 10 6 80 re f Q ";
        content += "q " + gs + "0.8 0.2 0.6 RG 4 w " + std::to_string(20 * i + 11) + " 10 m " +
                   std::to_string(20 * i + 11) + " 90 l S Q ";
        content += "q " + gs + "4 0 0 80 " + std::to_string(20 * i + 15) + " 10 cm /Im Do Q ";
        // Above them a letter whose stem, 8 points wide, stands half over a blue fill.
        content += "0.2 0.6 0.9 rg " + x + " 100 20 25 re f ";
        content += "q " + gs + "0.3 0.7 0.2 rg BT /F 50 Tf " + std::to_string(20 * i + 2) +
                   " 105 Td (I) Tj ET Q ";
    }
    const ScratchFolder s;
    const fs::path file = s.Write(
        "modes.pdf",
        PdfFromObjects::Write(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 320 200] /Resources << "
             "/ExtGState << " +
                 states +
                 ">> /XObject << /Im 5 0 R >> /Font << /F << /Type /Font /Subtype "
                 "/Type1 /BaseFont /Helvetica-Bold >> >> >> /Contents 4 0 R >>",
             Stream(content),
             Stream("@\xC0\x80",
                    "/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                    "/ColorSpace /DeviceRGB /BitsPerComponent 8")}));
    const auto [mine, popplers] = DrawnBoth(s, file, "72");
    ASSERT_EQ(mine.width, popplers.width);
    ASSERT_EQ(mine.height, popplers.height);
    const ToolResult mu = RunTool(
        s, {"mutool", "draw", "-q", "-r", "72", "-o", (s / "mupdf.png").string(), file.string()});
    ASSERT_EQ(mu.exitCode, 0) << mu.err;
    const Picture mupdfs = ReadPng(s / "mupdf.png");
    ASSERT_EQ(mupdfs.width, mine.width);
    // Where each paint is probed: across from the left of its column, and the rows of the
    // bare page and of the blue fill beneath it.
    struct Probe {
        const char* what;
        int dx, bare, blue;
    };
    for (size_t i = 0; i < std::size(kModes); ++i) {
        for (const Probe& probe : {Probe{"fill", 5, 130, 170}, Probe{"stroke", 11, 130, 170},
                                   Probe{"image", 17, 130, 170}, Probe{"text", 8, 65, 85}}) {
            for (const auto& [where, y] :
                 {std::pair{"bare page", probe.bare}, std::pair{"blue fill", probe.blue}}) {
                SCOPED_TRACE(std::string(kModes[i]) + " " + probe.what + " over the " + where);
                const int x = static_cast<int>(20 * i) + probe.dx;
                const uint32_t a = mine.pixels[static_cast<size_t>(y) * mine.width + x];
                const bool hueOrSaturation = i == 12 || i == 13;
                const Picture& reference = hueOrSaturation && y == probe.blue ? mupdfs : popplers;
                const uint32_t b = reference.pixels[static_cast<size_t>(y) * reference.width + x];
                for (const int shift : {0, 8, 16}) {
                    EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF),
                                static_cast<int>((b >> shift) & 0xFF), 8)
                        << "channel at bit " << shift;
                }
            }
        }
    }
}

}  // namespace
