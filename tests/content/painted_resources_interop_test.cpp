// What a page paints with resources written inside its Resources dictionary (a shading, a
// shading pattern, a Separation, DeviceN, Indexed or CalRGB space, a graphics state) or with an
// uncoloured pattern's base space is kept by every save that writes the page again: each
// `save --optimize` kind, `rewrite` and `page-numbers`. pdftoppm draws every page of the copy as
// it draws the input's, and meets nothing it cannot find (nor does a page clipped to the
// outlines of text end up clipping what follows, nor does a form hidden by optional content show
// in the copy, nor a form lose what it takes from its caller); a beamer deck (shaded title bars
// and the balls of its outline, drawn by forms of direct shadings) keeps its colours too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pdf_from_objects.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using DocumentInterop::Raster;
using DocumentInterop::ReadPpm;
using Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

std::string Stream(const std::string& data, const std::string& entries = {}) {
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

const char* const kYellowToBlue =
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0 1] /N 1 >>";

// One page each: the resources it names, as the page's Resources dictionary holds them, and
// its content.
struct Painting {
    const char* what;
    std::string resources;
    std::string content;
};

const std::vector<Painting>& Paintings() {
    static const std::vector<Painting> paintings = {
        {"an axial shading inside a form's resources, painted twice", "/XObject << /X0 5 0 R >>",
         "q 0.5 0 0 1 20 20 cm /X0 Do Q q 0.5 0 0 1 220 20 cm /X0 Do Q"},
        {"a radial shading painted by sh",
         std::string("/Shading << /S0 << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [200 200 0 "
                     "200 200 150] /Function ") +
             kYellowToBlue + " /Extend [false true] >> >>",
         "q 20 20 360 360 re W n /S0 sh Q"},
        {"a shading pattern filling a rectangle",
         std::string("/Pattern << /P0 << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace "
                     "/DeviceRGB /Coords [20 0 380 0] /Function ") +
             kYellowToBlue + " >> >> >>",
         "/Pattern cs /P0 scn 20 20 360 360 re f"},
        {"an uncoloured tiling pattern in red",
         "/ColorSpace << /C0 [/Pattern /DeviceRGB] >> "
         "/Pattern << /P0 6 0 R >>",
         "/C0 cs 1 0 0 /P0 scn 20 20 360 360 re f"},
        {"a Separation space",
         std::string("/ColorSpace << /C0 [/Separation /Spot /DeviceRGB ") + kYellowToBlue + "] >>",
         "/C0 cs 1 scn 20 20 360 360 re f"},
        {"a DeviceN space", "/ColorSpace << /C0 [/DeviceN [/A /B] /DeviceRGB 4 0 R] >>",
         "/C0 cs 1 0 scn 20 20 360 360 re f"},
        {"an Indexed space", "/ColorSpace << /C0 [/Indexed /DeviceRGB 1 <ff000000c000>] >>",
         "/C0 cs 1 scn 20 20 360 360 re f"},
        {"a CalRGB space", "/ColorSpace << /C0 [/CalRGB << /WhitePoint [0.9505 1 1.089] >>] >>",
         "/C0 cs 0 0.6 0 scn 20 20 360 360 re f"},
        {"a form without resources, painting with its page's",
         std::string("/XObject << /X0 3 0 R >> /ExtGState << /R9 << /ca 0.6 >> >> /Shading << "
                     "/R10 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 360 0] "
                     "/Function ") +
             kYellowToBlue + " >> >>",
         "q 1 0 0 1 20 20 cm /X0 Do Q"},
        {"a chart drawn in EMUs under a scale of a 12,700th", "",
         "q 0.00007874016 0 0 -0.00007874016 20 380 cm 0 0 1 RG 127000 w 0 0 m 4572000 "
         "4572000 l 4572000 0 l S Q"},
        // The clip of text shown in mode 7 ends with the q ... Q around it: the bar painted
        // after it is whole.
        {"a text clip and a bar painted after it",
         "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>",
         "q 7 Tr BT /F1 250 Tf 40 60 Td (O) Tj ET 0 0 1 rg 0 0 400 400 re f 0 Tr Q "
         "1 0 0 rg 20 330 360 50 re f"},
        {"a graphics state with a luminosity soft mask",
         "/ExtGState << /G0 << /SMask << /S /Luminosity /G 7 0 R >> >> >>",
         "/G0 gs 1 0 0 rg 20 20 360 360 re f"},
        // The copy of a form keeps the optional content that hides it, and whatever else of
        // its dictionary the writer does not make itself.
        {"a form hidden by optional content that is off", "/XObject << /X0 9 0 R >>",
         "0 0 1 rg 20 20 160 160 re f /X0 Do"},
    };
    return paintings;
}

// The file of every painting, a page each, pages from object 10 on.
std::string PaintingsFile() {
    const std::vector<Painting>& paintings = Paintings();
    std::string kids;
    for (size_t i = 0; i < paintings.size(); ++i)
        kids += std::to_string(10 + 2 * i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [8 0 R] /D << /OFF [8 0 R] >> "
        ">> >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(paintings.size()) + " >>",
        // A form without resources of its own: it paints with the names of its page's.
        Stream("/R9 gs /R10 sh", "/Type /XObject /Subtype /Form /BBox [0 0 360 360]"),
        // A DeviceN tint transform: the first tint as red and green, the second left out.
        Stream("{ pop dup 0 }", "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]"),
        // A form whose content is a shading of its own resources, as pgf writes them.
        Stream("/Sh sh", std::string("/Type /XObject /Subtype /Form /BBox [0 0 360 360] "
                                     "/Resources << /Shading << /Sh << /ShadingType 2 "
                                     "/ColorSpace /DeviceRGB /Coords [0 0 360 0] /Function ") +
                             kYellowToBlue + " >> >> >>"),
        Stream("0 0 10 10 re f",
               "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] "
               "/XStep 20 /YStep 20 /Resources << >>"),
        Stream("/Sh sh",
               "/Type /XObject /Subtype /Form /BBox [0 0 400 400] /Group << /S "
               "/Transparency /CS /DeviceGray >> /Resources << /Shading << /Sh << "
               "/ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 400 0] /Function "
               "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >> >>"),
        "<< /Type /OCG /Name (Hidden) >>",
        // A red square drawn only where optional content 8 is on (it is off); without
        // resources of its own, so that every rewrite writes the form anew.
        Stream("1 0 0 rg 220 220 160 160 re f",
               "/Type /XObject /Subtype /Form /BBox [0 0 400 400] /OC 8 0 R /StructParent 0"),
    };
    for (size_t i = 0; i < paintings.size(); ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << " +
                          paintings[i].resources + " >> /Contents " + std::to_string(11 + 2 * i) +
                          " 0 R >>");
        objects.push_back(Stream(paintings[i].content));
    }
    return PdfFromObjects::Write(objects, "%PDF-1.5");
}

// The rewrites that write every page again, as a user runs them.
struct Rewrite {
    const char* name;
    std::vector<std::string> before;  // the arguments before IN OUT
    std::vector<std::string> after;   // after them
};

const Rewrite kRewrites[] = {
    {"optimize document", {"save", "--optimize=document"}, {}},
    {"optimize pages", {"save", "--optimize=pages"}, {}},
    {"optimize forms", {"save", "--optimize=forms"}, {}},
    {"optimize images", {"save", "--optimize=images"}, {}},
    {"optimize fonts", {"save", "--optimize=fonts"}, {}},
    {"optimize icc", {"save", "--optimize=icc"}, {}},
    {"optimize every kind", {"save", "--optimize=document,pages,forms,images,fonts,icc"}, {}},
    {"rewrite", {"rewrite"}, {}},
    {"page-numbers", {"page-numbers"}, {"--format", "0", "--position", "1", "--start", "1"}},
};

class PaintedResources : public ::testing::Test {
protected:
    ToolResult Pdfcore(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {kPdfcore};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunTool(scratch_, argv);
    }

    // pdftoppm's pages of `pdf` at `dpi`, and what it complained of.
    std::vector<Raster> Draw(const fs::path& pdf, int dpi, std::string& complaints) {
        const fs::path folder = scratch_ / (pdf.stem().string() + "-drawn");
        fs::create_directories(folder);
        const ToolResult drawn = RunTool(scratch_, {"pdftoppm", "-r", std::to_string(dpi),
                                                    pdf.string(), (folder / "p").string()});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        complaints = drawn.err;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<Raster> pages;
        for (const fs::path& file : files)
            pages.push_back(ReadPpm(file));
        return pages;
    }

    // Our drawing of the first page of `pdf` at `dpi`, read back as a PPM by Pillow.
    Raster Ours(const fs::path& pdf, int dpi) {
        const fs::path png = scratch_ / (pdf.stem().string() + "-ours.png");
        const fs::path ppm = scratch_ / (pdf.stem().string() + "-ours.ppm");
        const ToolResult rendered =
            Pdfcore({"render", pdf.string(), "1", std::to_string(dpi), png.string()});
        EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
        const ToolResult converted =
            RunTool(scratch_, {"/usr/bin/python3", "-c",
                               "import sys; from PIL import Image; "
                               "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])",
                               png.string(), ppm.string()});
        if (converted.exitCode != 0) {
            ADD_FAILURE() << converted.err;
            return Raster{};
        }
        return ReadPpm(ppm);
    }

    // The share of a page's pixels whose colour differs by more than anti-aliasing makes;
    // drawings a pixel apart in size (rounded otherwise) are compared where they overlap.
    static double Differing(const Raster& a, const Raster& b) {
        if (std::abs(a.width - b.width) > 1 || std::abs(a.height - b.height) > 1)
            return 1.0;
        const int width = std::min(a.width, b.width);
        const int height = std::min(a.height, b.height);
        size_t count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::vector<int> p = a.At(x, y);
                const std::vector<int> q = b.At(x, y);
                int most = 0;
                for (size_t c = 0; c < 3; ++c)
                    most = std::max(most, std::abs(p[c] - q[c]));
                count += most > 48 ? 1 : 0;
            }
        return static_cast<double>(count) / (static_cast<double>(width) * height);
    }

    static bool Coloured(const Raster& page) {
        for (size_t i = 0; i + 2 < page.rgb.size(); i += 3)
            if (page.rgb[i] != page.rgb[i + 1] || page.rgb[i + 1] != page.rgb[i + 2])
                return true;
        return false;
    }

    // Every rewrite of `pdf` draws each page as the input does: no more than `tolerance` of
    // its pixels differ (the stamped number of page-numbers is within it), and pdftoppm finds
    // every resource the copy names.
    void ExpectEveryRewriteDrawnAlike(const fs::path& pdf, int dpi, double tolerance,
                                      const std::vector<std::string>& labels = {}) {
        std::string complaints;
        const std::vector<Raster> expected = Draw(pdf, dpi, complaints);
        ASSERT_FALSE(expected.empty());
        const std::string inputComplaints = complaints;
        for (const Rewrite& rewrite : kRewrites) {
            SCOPED_TRACE(rewrite.name);
            const fs::path copy =
                scratch_ / (pdf.stem().string() + "-" + std::to_string(++copies_) + ".pdf");
            std::vector<std::string> args = rewrite.before;
            args.push_back(pdf.string());
            args.push_back(copy.string());
            args.insert(args.end(), rewrite.after.begin(), rewrite.after.end());
            const ToolResult made = Pdfcore(args);
            ASSERT_EQ(made.exitCode, 0) << made.err;
            const ToolResult checked = RunTool(scratch_, {"qpdf", "--check", copy.string()});
            EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
            const std::vector<Raster> got = Draw(copy, dpi, complaints);
            EXPECT_EQ(complaints, inputComplaints);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t page = 0; page < got.size(); ++page) {
                SCOPED_TRACE(page < labels.size() ? labels[page]
                                                  : "page " + std::to_string(page + 1));
                EXPECT_LE(Differing(expected[page], got[page]), tolerance);
            }
        }
    }

    ScratchFolder scratch_;
    int copies_ = 0;
};

TEST_F(PaintedResources, DirectResourcesAndPatternBaseSpacesSurviveEveryRewrite) {
    const fs::path pdf = scratch_.Write("paintings.pdf", PaintingsFile());
    std::vector<std::string> labels;
    for (const Painting& painting : Paintings())
        labels.push_back(painting.what);
    std::string complaints;
    const std::vector<Raster> pages = Draw(pdf, 20, complaints);
    ASSERT_EQ(pages.size(), labels.size());
    EXPECT_EQ(complaints, "");
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(Coloured(pages[i])) << labels[i] << ": the fixture paints in colour";
    ExpectEveryRewriteDrawnAlike(pdf, 20, 0.002, labels);
}

// One graphics state with a soft mask, set by two gs operators under two CTMs (as pgf fades
// the arrows of two pictures): each mask lies where its own gs placed it.
TEST_F(PaintedResources, OneSoftMaskStateSetUnderTwoMatricesMasksBothPlaces) {
    const std::string masked = "/G0 gs 1 0 0 rg 0 0 160 160 re f";
    const fs::path pdf = scratch_.Write(
        "masks.pdf",
        PdfFromObjects::Write(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /ExtGState "
             "<< /G0 << /SMask << /S /Luminosity /G 5 0 R >> >> >> >> /Contents 4 0 R >>",
             Stream("q 1 0 0 1 20 220 cm " + masked + " Q q 1 0 0 1 220 20 cm " + masked + " Q"),
             // White in its left half: the mask lets the left half of each square through.
             Stream("1 g 0 0 80 160 re f",
                    "/Type /XObject /Subtype /Form /BBox [0 0 160 160] "
                    "/Group << /S /Transparency /CS /DeviceGray >>")}));
    std::string complaints;
    const std::vector<Raster> theirs = Draw(pdf, 20, complaints);
    ASSERT_EQ(theirs.size(), 1u);
    // Red at a point of the page (in points from its bottom left) of a drawing at 20 dpi.
    const auto red = [](const Raster& page, double x, double y) {
        const std::vector<int> pixel =
            page.At(static_cast<int>(x * 20 / 72), static_cast<int>((400 - y) * 20 / 72));
        return pixel[0] > 200 && pixel[1] < 80;
    };
    // pdftoppm shows the left half of both squares: at the top left and at the bottom right.
    ASSERT_TRUE(red(theirs[0], 60, 300) && red(theirs[0], 260, 100));
    ASSERT_TRUE(!red(theirs[0], 140, 300) && !red(theirs[0], 340, 100));

    // Our drawing beside pdftoppm's.
    const Raster mine = Ours(pdf, 20);
    ASSERT_GT(mine.width, 0);
    EXPECT_TRUE(red(mine, 60, 300) && red(mine, 260, 100));
    EXPECT_TRUE(!red(mine, 140, 300) && !red(mine, 340, 100));
    ExpectEveryRewriteDrawnAlike(pdf, 20, 0.002);
}

TEST_F(PaintedResources, BeamerDeckKeepsItsShadedBarsAndOutlineBalls) {
    const fs::path source = scratch_.Write(
        "deck.tex",
        "\\documentclass{beamer}\n\\usetheme{Warsaw}\n"
        "\\title{Shaded Bars}\\author{A. Speaker}\n"
        "\\begin{document}\n\\begin{frame}\\titlepage\\end{frame}\n"
        "\\section{First}\\subsection{One}\n"
        "\\begin{frame}{Outline}\\tableofcontents\\end{frame}\n"
        "\\section{Second}\\subsection{Two}\n"
        "\\begin{frame}{Points}\\begin{itemize}\\item apples\\item bananas\\end{itemize}"
        "\\begin{block}{A block}cherries\\end{block}\\end{frame}\n"
        "\\end{document}\n");
    // Twice: the outline is written from the first run's list of sections.
    for (int run = 0; run < 2; ++run)
        RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                           "-output-directory=" + scratch_.Path().string(), source.string()});
    const fs::path pdf = scratch_ / "deck.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "pdflatex made no deck";
    ExpectEveryRewriteDrawnAlike(pdf, 30, 0.003);
}

// A clip operator written ahead of its path (`W 0 0 m … h n`, as a converter of slides writes
// the round frame of its title page): the path after it clips, as pdftoppm and mutool take it,
// in our drawing and in every copy; a `W` that no path follows before the painting operator
// clips nothing.
TEST_F(PaintedResources, AClipWrittenBeforeItsPathClipsByThatPath) {
    struct Case {
        const char* what;
        const char* content;
    };
    const Case cases[] = {
        {"a square",
         "q W 100 100 m 300 100 l 300 300 l 100 300 l h n 1 0 0 rg 0 0 400 400 re f Q "
         "0 0 1 rg 20 20 40 40 re f"},
        {"a ring by the even-odd rule",
         "q W* 60 60 280 280 re 150 150 100 100 re n 1 0 0 rg 0 0 400 400 re f Q"},
        {"no path before the painting operator", "q W n 1 0 0 rg 0 0 400 400 re f Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pdf = scratch_.Write(
            "clip-" + std::to_string(++copies_) + ".pdf",
            PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] "
                                   "/Resources << >> /Contents 4 0 R >>",
                                   Stream(c.content)}));
        std::string complaints;
        const std::vector<Raster> theirs = Draw(pdf, 20, complaints);
        ASSERT_EQ(theirs.size(), 1u);
        const Raster mine = Ours(pdf, 20);
        ASSERT_GT(mine.width, 0);
        // The clip's edges are smoothed otherwise (a ring of pixels, under 2 % of the page);
        // the fill outside the clip would be most of it.
        EXPECT_LE(Differing(mine, theirs[0]), 0.02);
        ExpectEveryRewriteDrawnAlike(pdf, 20, 0.002);
    }
}

// A form leaves the colours, width, caps, joins and dash it does not set as its caller has them
// where Do draws it: every copy of the form still takes them from there (after its own q ... Q,
// from its start, inside a clip, in text, through a form it draws), and what it sets itself,
// the defaults too, stays its own. pdftoppm draws each copy as it draws the input.
TEST_F(PaintedResources, FormsKeepTakingWhatTheirCallerHasInForce) {
    struct Case {
        const char* what;
        const char* page;   // the page's content, drawing /Fm
        const char* form;   // the content of /Fm
        const char* inner;  // the content of /Fn, which /Fm may draw, or none
    };
    const Case cases[] = {
        {"the caller's fill after the form's own q ... Q", "0 0 1 rg 1 0 0 1 20 20 cm /Fm Do",
         "q 1 0 0 rg 0 0 100 100 re f Q 150 0 100 100 re f", nullptr},
        {"the caller's fill from the start, then the form's own",
         "0 0 1 rg 1 0 0 1 20 20 cm /Fm Do", "0 0 100 100 re f 1 0 0 rg 150 0 100 100 re f",
         nullptr},
        {"the form's own black and width 1 over the caller's",
         "0 0 1 rg 1 0 0 RG 15 w /Fm Do 250 250 100 100 re f",
         "0 g 0 G 1 w 20 20 100 100 re f 20 200 m 380 200 l S", nullptr},
        {"the caller's stroke width, dash and caps after the form's own",
         "0 0 1 RG 12 w [30 10] 0 d 1 J /Fm Do",
         "q 1 0 0 RG 2 w [] 0 d 0 J 20 300 m 380 300 l S Q 20 100 m 380 100 l S", nullptr},
        {"a nested form taking the caller's fill through the form",
         "0 0 1 rg 1 0 0 1 20 20 cm /Fm Do", "q 0 1 0 rg 0 0 100 100 re f Q /Fn Do",
         "150 0 100 100 re f"},
        {"text in the caller's fill after text in the form's own", "0 0 1 rg /Fm Do",
         "q 0 1 0 rg BT /F1 90 Tf 20 250 Td (Ab) Tj ET Q BT /F1 90 Tf 20 80 Td (Cd) Tj ET",
         nullptr},
        {"the caller's fill after a clipped fill of the form's own", "0 0 1 rg /Fm Do",
         "q 0 0 200 400 re W n 1 0 0 rg 0 0 400 100 re f Q 0 150 400 100 re f", nullptr},
    };
    const std::string font =
        "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
    // Objects 1 and 2, then four a case: its page, the page's content, /Fm and /Fn. The forms
    // have no resources of their own, so that every rewrite writes them anew.
    const std::string formEntries = "/Type /XObject /Subtype /Form /BBox [0 0 400 400]";
    std::string kids;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::vector<std::string> labels;
    for (const Case& c : cases) {
        const int first = static_cast<int>(objects.size()) + 1;
        const auto ref = [&](int offset) { return std::to_string(first + offset) + " 0 R"; };
        kids += ref(0) + " ";
        std::string names = "/Fm " + ref(2);
        if (c.inner != nullptr)
            names += " /Fn " + ref(3);
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << "
            "/XObject << " +
            names + " >> " + font + " >> /Contents " + ref(1) + " >>");
        objects.push_back(Stream(c.page));
        objects.push_back(Stream(c.form, formEntries));
        objects.push_back(Stream(c.inner != nullptr ? c.inner : "", formEntries));
        labels.push_back(c.what);
    }
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(std::size(cases)) + " >>";
    const fs::path pdf = scratch_.Write("caller-state.pdf", PdfFromObjects::Write(objects));
    std::string complaints;
    const std::vector<Raster> pages = Draw(pdf, 36, complaints);
    ASSERT_EQ(pages.size(), std::size(cases));
    EXPECT_EQ(complaints, "");
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(Coloured(pages[i])) << labels[i] << ": the fixture paints in colour";
    ExpectEveryRewriteDrawnAlike(pdf, 36, 0.002, labels);
}

}  // namespace
}  // namespace Core
