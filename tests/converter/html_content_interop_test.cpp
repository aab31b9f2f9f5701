// The HTML page content of real pages, in process: an upright JPEG copied byte for byte as
// pdfimages extracts it, the same page turned drawn as a JPEG, a Flate image decoded pixel for
// pixel as pdfimages gives it, a PostScript XObject left out, a shading without a box over the
// whole media box.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/html/html_images.h"
#include "convert/html/html_page_element_extractor.h"
#include "convert/html/html_style_manager.h"
#include "convert/html/html_table_extractor.h"
#include "convert/html/html_text_extractor.h"
#include "convert/html_cell_text_param_analyser.h"
#include "convert/page_tables.h"
#include "convert/preprocessing/image_data_source.h"
#include "convert/preprocessing/page_element_extractor.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/shading_image.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/converter/html_page_analysis.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter::HtmlConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;
using namespace HtmlPageAnalysis;

CodecInterop::ToolResult Tool(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    return CodecInterop::RunTool(scratch, args);
}

// Ghostscript runs twice: first it draws a 200 by 100 picture, red on the left and blue on the
// right, at 72 dpi into a JPEG of as many pixels, then it places that JPEG on a page through
// pdfwrite. Exit codes are not looked at here, so a failed run shows up in the callers, whose
// pdfimages or qpdf call on the returned path is asserted.
fs::path UprightJpegPage(const ScratchFolder& scratch) {
    const fs::path ps =
        scratch.Write("picture.ps",
                      "%!PS\n<< /PageSize [200 100] >> setpagedevice 1 0 0 setrgbcolor 0 0 100 "
                      "100 rectfill 0 0 1 setrgbcolor 100 0 100 100 rectfill showpage\n");
    const fs::path jpeg = scratch / "picture.jpg";
    Tool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpeg", "-r72",
                   "-sOutputFile=" + jpeg.string(), ps.string()});
    // The image lies 144 by 72 points large with its lower left corner at (72, 400). The negative
    // height in the ImageMatrix puts the first row of samples at the top, which keeps the picture
    // upright.
    const fs::path dct = scratch.Write(
        "dct.ps", "%!PS\n/F (" + jpeg.string() +
                      ") (r) file def\ngsave 72 400 translate 144 72 scale /DeviceRGB "
                      "setcolorspace\n<< /ImageType 1 /Width 200 /Height 100 /BitsPerComponent 8 "
                      "/Decode [0 1 0 1 0 1] /ImageMatrix [200 0 0 -100 0 100] /DataSource F "
                      "/DCTDecode filter >> image\ngrestore showpage\n");
    const fs::path pdf = scratch / "dct.pdf";
    // Ghostscript may refuse to open files named inside a PostScript program, so the scratch
    // folder is permitted explicitly for the JPEG that dct.ps reads.
    Tool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                   "--permit-file-read=" + scratch.Path().string() + "/",
                   "-sOutputFile=" + pdf.string(), dct.string()});
    return pdf;
}

TEST(HtmlContentInterop, AnUprightJpegIsCopiedAndATurnedOneDrawn) {
    ScratchFolder scratch;
    const fs::path pdf = UprightJpegPage(scratch);
    fs::create_directories(scratch / "ref");
    ASSERT_EQ(
        Tool(scratch, {"pdfimages", "-j", pdf.string(), (scratch / "ref/i").string()}).exitCode, 0);
    const fs::path turned = scratch / "turned.pdf";
    // The rotation is only an entry of the page, and the image data stays the same. What differs
    // between the two files is the value that GetRotate gives to Extract below.
    ASSERT_EQ(Tool(scratch, {"qpdf", "--rotate=+90", pdf.string(), turned.string()}).exitCode, 0);
    // Both pairs must have the same type for the braced list to be iterable, hence the explicit
    // std::string around the names.
    for (const auto& [file, name] :
         {std::pair{pdf, std::string("ri_1.jpg")}, std::pair{turned, std::string("ri_1.jpeg")}}) {
        SCOPED_TRACE(name);
        // Each file gets a folder named after its stem, dct or turned, and its own extractor and
        // list, so the picture is number 1 in both rounds.
        const fs::path folder = scratch.Path() / file.stem();
        fs::create_directories(folder);
        WrittenFiles written;
        // The extractor's data source points into page.document, so the page is declared before
        // the extractor and outlives it.
        Page page(file);
        RasterImageExtractor copying(folder, Preprocessing::ImageDataSource(&page.document),
                                     written);
        const auto& rasters = page.extractor.GetResult().rasterImages;
        ASSERT_EQ(rasters.size(), 1u);
        const auto object =
            copying.Extract(*rasters.begin()->second, page.transform, page.data.page->GetRotate());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetFileName(), std::u16string(name.begin(), name.end()));
        ASSERT_EQ(written.size(), 1u);
        // Only the copied file can match pdfimages byte for byte. The turned one is a new JPEG, so
        // its name and its place are checked but not its bytes.
        if (name == "ri_1.jpg") {
            EXPECT_EQ(ScratchFolder::Read(written[0]),
                      ScratchFolder::Read(scratch / "ref/i-000.jpg"));
        }
        // Two inches wide, one high, an inch (66 points) from the left.
        EXPECT_NEAR(object->GetRectangle().Width(), name == "ri_1.jpg" ? 144.0 / 66 : 72.0 / 66,
                    1e-3);
    }
}

// The samples of a binary portable pixmap (P6, maxval 255), with its size.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::string samples;
};

Pixmap ReadPixmap(const std::string& text) {
    Pixmap map;
    int maxval = 0;
    int consumed = 0;
    // The %n stores how many characters were read and does not count as a conversion, so a full
    // header gives 3. For "P6\n200 100\n255\n" consumed is 14, and the samples begin at 15, after
    // the single whitespace character that ends the header.
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &map.width, &map.height, &maxval, &consumed) !=
            3 ||
        maxval != 255)
        return {};
    map.samples = text.substr(static_cast<size_t>(consumed) + 1);
    return map;
}

// The largest gap between two samples at the same place, 0 to 255. Pictures of different sizes
// give 256, which is above any real gap and so fails every tolerance. Two unreadable pixmaps would
// compare as equal with 0, so a caller has to check the size of one of them first.
int LargestDifference(const Pixmap& a, const Pixmap& b) {
    if (a.width != b.width || a.height != b.height || a.samples.size() != b.samples.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        // Plain char may be signed, in which case 0xFF and 0x00 would seem 1 apart instead of 255.
        // The casts prevent that.
        largest = std::max(largest, std::abs(static_cast<unsigned char>(a.samples[i]) -
                                             static_cast<unsigned char>(b.samples[i])));
    }
    return largest;
}

TEST(HtmlContentInterop, AJpegThatCannotBeCopiedIsDecodedOrLeftOut) {
    ScratchFolder scratch;
    const fs::path pdf = UprightJpegPage(scratch);
    // Without -j pdfimages decodes the picture to i-000.ppm, the reference for the samples. With
    // -j it writes j-000.jpg, whose length is needed for the size limit further down.
    ASSERT_EQ(Tool(scratch, {"pdfimages", pdf.string(), (scratch / "i").string()}).exitCode, 0);
    ASSERT_EQ(Tool(scratch, {"pdfimages", "-j", pdf.string(), (scratch / "j").string()}).exitCode,
              0);
    const Pixmap reference = ReadPixmap(ScratchFolder::Read(scratch / "i-000.ppm"));
    ASSERT_EQ(reference.width, 200);

    // A folder already holds the JPEG's name: the image is decoded into ri_1.png instead.
    const fs::path blocked = scratch.Path() / "blocked";
    // A directory of that name cannot be opened as a file for writing, not even by root, which
    // makes the failure independent of the user running the test.
    fs::create_directories(blocked / "ri_1.jpg");
    uintmax_t pngSize = 0;
    {
        Page page(pdf);
        WrittenFiles written;
        RasterImageExtractor images(blocked, Preprocessing::ImageDataSource(&page.document),
                                    written);
        const auto object = images.Extract(*page.extractor.GetResult().rasterImages.begin()->second,
                                           page.transform, 0);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetFileName(), u"ri_1.png");
        // The list must name the PNG alone: the attempt at ri_1.jpg may leave no entry.
        EXPECT_EQ(written.ToPaths(), (std::vector<fs::path>{blocked / "ri_1.png"}));
        EXPECT_TRUE(fs::is_directory(blocked / "ri_1.jpg"));
        const Pixmap ours =
            ReadPixmap(Tool(scratch, {"pngtopnm", (blocked / "ri_1.png").string()}).out);
        // Two JPEG decoders may round a sample differently.
        EXPECT_LE(LargestDifference(ours, reference), 8);
        pngSize = fs::file_size(blocked / "ri_1.png");
    }

    // No file can be as long as either picture: nothing is shown and nothing is left.
    const fs::path limited = scratch.Path() / "limited";
    fs::create_directories(limited);
    const uintmax_t jpegSize = fs::file_size(scratch / "j-000.jpg");
    // Half of the smaller file is too short for both the copied JPEG and the decoded PNG. With
    // 3000 and 800 bytes, for example, the limit would be 400.
    const rlim_t limit = static_cast<rlim_t>(std::min(jpegSize, pngSize) / 2);
    {
        // The page is loaded and analysed before the fork, so the child inherits it ready for use
        // and runs only the extraction under the limit.
        Page page(pdf);
        // A file size limit holds for the whole process, and an unprivileged process cannot raise
        // a hard limit again once lowered. Setting it in a child leaves the test process free to
        // write.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default the signal sent for exceeding the limit ends the process. When it is
            // ignored, the write fails with an error instead, which is the path under test.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                _exit(2);
            WrittenFiles written;
            RasterImageExtractor images(limited, Preprocessing::ImageDataSource(&page.document),
                                        written);
            const auto object = images.Extract(
                *page.extractor.GetResult().rasterImages.begin()->second, page.transform, 0);
            // The child reports through its exit code: 0 for no object and no listed file, 1 for
            // anything else, 2 if the limit could not be set. _exit skips destructors, exit
            // handlers and the flushing of buffers copied from the parent, so the child cannot
            // clean up or print on the parent's behalf.
            _exit(object == nullptr && written.empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code to read, so that case is told apart first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Checked once the child has ended: a file cut off at the limit must have been removed too,
    // not just kept off the list.
    EXPECT_TRUE(fs::is_empty(limited));
}

TEST(HtmlContentInterop, AFlateImageIsDecodedAsPdfimagesGivesIt) {
    ScratchFolder scratch;
    std::string samples;
    // Red grows with the column up to 236 and green with the row up to 234, so each value fits a
    // byte and no two pixels are alike. Swapped rows, columns or channels would therefore show in
    // the comparison.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            samples += std::string{static_cast<char>(x * 4), static_cast<char>(y * 6), '\x7f'};
    // OnePage numbers the listed objects from 5, so Im1 is object 5 and Ps object 6. Im1 is shown
    // twice with Ps in between, which is why two files are expected for one image.
    const fs::path pdf = scratch.Write(
        "flate.pdf",
        // Shown at 45 by 30 units, fewer pixels than the 96 dpi screen would give, so
        // the samples are written as they are rather than drawn larger.
        OnePage("q 45 0 0 30 100 100 cm /Im1 Do Q q 60 0 0 40 300 100 cm /Ps Do Q "
                "q 30 0 0 20 100 300 cm /Im1 Do Q",
                "/XObject <</Im1 5 0 R /Ps 6 0 R>>",
                {PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 60 /Height 40 "
                                    "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                                    samples),
                 PdfBuilder::Stream("/Type /XObject /Subtype /PS", "0 0 moveto")}));
    EXPECT_EQ(Tool(scratch, {"qpdf", "--check", pdf.string()}).exitCode, 0);
    ASSERT_EQ(Tool(scratch, {"pdfimages", pdf.string(), (scratch / "i").string()}).exitCode, 0);
    Page page(pdf);
    WrittenFiles written;
    RasterImageExtractor images(scratch.Path(), Preprocessing::ImageDataSource(&page.document),
                                written);
    std::vector<std::u16string> names;
    for (const auto& [key, element] : page.extractor.GetResult().rasterImages) {
        if (auto object = images.Extract(*element, page.transform, 0))
            names.push_back(object->GetFileName());
    }
    // The PostScript XObject gives nothing and takes no number.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"ri_1.png", u"ri_2.png"}));
    const auto ours = Tool(scratch, {"pngtopnm", (scratch / "ri_1.png").string()});
    // Both sides are whole P6 files, so the header with the size is compared as well. Nothing
    // lossy is involved, so no tolerance is given.
    EXPECT_EQ(ours.out, ScratchFolder::Read(scratch / "i-000.ppm"));
}

TEST(HtmlContentInterop, AVectorDrawingLooksAsPdftoppmDrawsItsArea) {
    ScratchFolder scratch;
    const fs::path pdf =
        scratch.Write("vector.pdf", OnePage("0 0 1 rg 100 500 m 300 520 l 180 650 l f "
                                            "1 0 0 RG 4 w 350 480 m 500 600 l S",
                                            "", {}));
    Page page(pdf);
    WrittenFiles written;
    VectorImageExtractor vectors(scratch.Path(), written);
    std::vector<std::u16string> names;
    std::vector<Math::Rectangle> places;
    for (const auto& [key, path] : page.extractor.GetResult().vectorImages) {
        if (auto object = vectors.Extract(*path, page.transform, 0)) {
            names.push_back(object->GetFileName());
            places.push_back(object->GetRectangle());
        }
    }
    // Asserted rather than expected, because places[0] is read below.
    ASSERT_EQ(names, (std::vector<std::u16string>{u"vi_1.png", u"vi_2.png"}));
    // The triangle's box in points from the upper left corner: 100 to 300 across, 142 to 292
    // down; its picture at two pixels a point is pdftoppm's at 144 dpi over that box.
    EXPECT_NEAR(places[0].left * 66, 100, 1);
    EXPECT_NEAR(places[0].top * 66, 142, 1);
    EXPECT_NEAR(places[0].Width() * 66, 200, 1);
    EXPECT_NEAR(places[0].Height() * 66, 150, 1);
    // pdftoppm draws on white paper, so the transparent parts of the picture are blended with
    // white before the two are compared.
    const Pixmap ours = ReadPixmap(
        Tool(scratch, {"pngtopnm", "-mix", "-background", "white", (scratch / "vi_1.png").string()})
            .out);
    // An unreadable picture has width 0, which would make the crop passed to pdftoppm meaningless.
    ASSERT_GT(ours.width, 0);
    // pdftoppm takes its crop in pixels at the chosen resolution: at two a point, 100 across and
    // 142 down become about 200 and 284. Using the measured place instead of these numbers lets
    // the crop follow a box that is up to a point off.
    const auto x = static_cast<int>(std::lround(places[0].left * 66 * 2));
    const auto y = static_cast<int>(std::lround(places[0].top * 66 * 2));
    ASSERT_EQ(
        Tool(scratch, {"pdftoppm", "-r", "144", "-x", std::to_string(x), "-y", std::to_string(y),
                       "-W", std::to_string(ours.width), "-H", std::to_string(ours.height),
                       "-singlefile", pdf.string(), (scratch / "ref").string()})
            .exitCode,
        0);
    const Pixmap reference = ReadPixmap(ScratchFolder::Read(scratch / "ref.ppm"));
    // Equal sizes keep the index into the reference within its samples in the loop below.
    ASSERT_EQ(reference.width, ours.width);
    ASSERT_EQ(reference.height, ours.height);
    // Only the edges may be smoothed differently.
    size_t differing = 0;
    for (size_t i = 0; i < ours.samples.size(); ++i) {
        // A sample counts when it is more than 96 of 255 steps off, and fewer than one in 200 may
        // be. For 400 by 300 pixels that is fewer than 1800 of 360000 samples.
        differing += std::abs(static_cast<unsigned char>(ours.samples[i]) -
                              static_cast<unsigned char>(reference.samples[i])) > 96;
    }
    EXPECT_LT(differing, ours.samples.size() / 200) << differing << " of " << ours.samples.size();
}

TEST(HtmlContentInterop, AShadingWithoutABoxCoversTheMediaBox) {
    ScratchFolder scratch;
    // The shading has no BBox and no clip is set before sh, so the gradient is bounded by the page
    // alone: 612 by 792 points, or 612/66 by 12 in the units of the rectangle.
    const fs::path pdf = scratch.Write(
        "shading.pdf",
        OnePage("/Sh1 sh", "/Shading <</Sh1 5 0 R>>",
                {"<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 612 0] /Function "
                 "<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>>>"}));
    Page page(pdf);
    WrittenFiles written;
    ShadingImageExtractor shadings(scratch.Path(), written);
    const auto& found = page.extractor.GetResult().shadings;
    ASSERT_EQ(found.size(), 1u);
    const auto object = shadings.Extract(*found.begin()->second, page.transform, *page.data.page);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetFileName(), u"shi_1.png");
    EXPECT_NEAR(object->GetRectangle().Width(), 612.0 / 66, 1e-3);
    EXPECT_NEAR(object->GetRectangle().Height(), 12.0, 1e-3);
    const auto size = Tool(scratch, {"pngtopnm", (scratch / "shi_1.png").string()});
    // The first 11 characters are the format and size lines, enough to show one pixel for each
    // point.
    EXPECT_EQ(size.out.substr(0, 11), "P6\n612 792\n");
}

// The markup as UTF-16 with a byte order mark, in a minimal page.
fs::path WriteMinimalPage(const ScratchFolder& scratch, const std::u16string& markup) {
    const std::u16string page =
        u"\uFEFF<!DOCTYPE html>\n<html><head><title>Page</title></head><body>\n" + markup +
        u"</body></html>\n";
    // Each unit goes out low byte first, so "<" becomes 3C 00 and the leading U+FEFF becomes FF
    // FE, from which the parser's utf-16 decoding learns the byte order. Surrogate pairs pass
    // through as two units.
    std::string bytes;
    for (char16_t unit : page) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return scratch.Write("page.html", bytes);
}

TEST(HtmlContentInterop, TheMarkupOfAPageParsesAsHtmlWithoutErrors) {
    ScratchFolder scratch;
    const fs::path jpegPage = UprightJpegPage(scratch);
    std::string content;
    // A ruled table of two rows and two columns, its cells' text full of markup characters.
    for (int i = 0; i < 3; ++i) {
        content += "100 " + std::to_string(700 - 40 * i) + " m 400 " +
                   std::to_string(700 - 40 * i) + " l S " + std::to_string(100 + 150 * i) +
                   " 700 m " + std::to_string(100 + 150 * i) + " 620 l S ";
    }
    // The texts are pasted into PDF strings in parentheses, so they must hold no parenthesis or
    // backslash. The third already contains an entity, whose ampersand has to be escaped again to
    // appear as written.
    const char* cells[] = {"a<b>", "\"q\" & 'r'", "x &lt; y", "end"};
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row, so cell 3 starts at (260, 640), 10 points right
        // of its left line and 20 below its upper one.
        content += "BT /F1 12 Tf " + std::to_string(110 + 150 * (i % 2)) + " " +
                   std::to_string(680 - 40 * (i / 2)) + " Td (" + cells[i] + ") Tj ET ";
    }
    // Outside the table stand two lines of text, one with markup characters and one with a double
    // space, then a word turned by 30 degrees (cosine 0.866, sine 0.5) and a filled triangle for
    // the vector extractor.
    content +=
        "BT /F1 12 Tf 100 400 Td (Fish & chips <cheap>) Tj 0 -14 Td (two  spaces) Tj ET "
        "BT /F1 12 Tf 0.8660254 0.5 -0.5 0.8660254 300 300 Tm (turned) Tj ET "
        "0 0 1 rg 100 100 m 200 150 l 150 200 l f";
    const fs::path pdf = scratch.Write(
        "markup.pdf", OnePage(content, "/Font <</F1 5 0 R>>",
                              {"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>"}));
    // One list, one style manager and one markup string serve all the extractors and both pages,
    // so the parser sees every kind of object in a single document.
    WrittenFiles written;
    StyleManager styles;
    std::u16string markup;
    int kinds = 0;
    {
        Page page(pdf);
        // The page's content lock is held while its elements are read. Being declared after the
        // page, the guard lets go before the page is destroyed.
        std::lock_guard content(page.data.page->GetContentLock());
        const auto& result = page.extractor.GetResult();
        // The table extractor shares this text extractor, so cell text and free text go through
        // the same object.
        const auto text = std::make_shared<TextExtractor>(scratch.Path(), written);
        const auto tables = std::make_shared<TableExtractor>(text);
        for (const auto& [key, table] : result.tables)
            tables->CreateTableObject(*table, page.transform, 0)->Write(markup, styles);
        kinds += !result.tables.empty();
        for (const auto& run : page.data.freeText) {
            for (const auto& range : Preprocessing::SplitTextRanges(run, result)) {
                if (auto object = text->Extract(range, page.transform, 0))
                    object->Write(markup, styles);
            }
        }
        VectorImageExtractor vectors(scratch.Path(), written);
        for (const auto& [key, path] : result.vectorImages) {
            if (auto object = vectors.Extract(*path, page.transform, 0))
                object->Write(markup, styles);
        }
        kinds += !result.vectorImages.empty();
    }
    {
        Page page(jpegPage);
        RasterImageExtractor images(scratch.Path(), Preprocessing::ImageDataSource(&page.document),
                                    written);
        for (const auto& [key, element] : page.extractor.GetResult().rasterImages) {
            if (auto object = images.Extract(*element, page.transform, 0))
                object->Write(markup, styles);
        }
    }
    // One for tables and one for vector drawings. Without this check, a page on which neither was
    // found could still parse without errors.
    EXPECT_EQ(kinds, 2);
    // Each UTF-16 unit is cut to one byte, which keeps ASCII intact, and the pieces searched for
    // are ASCII only.
    const std::string narrow(markup.begin(), markup.end());
    for (const char* piece : {"<table", "<td", "<div", "<span", "<img", "t0.png", "&lt;cheap&gt;",
                              "a&lt;b&gt;", "&quot;q&quot;", "x&nbsp;&amp;lt;"}) {
        EXPECT_NE(narrow.find(piece), std::string::npos) << piece;
    }
    const fs::path html = WriteMinimalPage(scratch, markup);
    // In strict mode html5lib raises an exception at the first parse error, so Python exits with a
    // code other than 0 and its traceback lands in err. Markup without errors prints 0.
    const auto parsed = Tool(scratch, {"/usr/bin/python3", "-c",
                                       "import sys, html5lib\n"
                                       "p = html5lib.HTMLParser(strict=True)\n"
                                       "p.parse(open(sys.argv[1], 'rb').read().decode('utf-16'))\n"
                                       "print(len(p.errors))",
                                       html.string()});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err << narrow;
    EXPECT_EQ(parsed.out, "0\n");
}

}  // namespace
}  // namespace Converter::HtmlConverter
