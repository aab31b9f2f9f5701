// The optimised save's downsampling, judged as pdfimages judges it: a photograph of ImageMagick's
// placed on a page at 300 ppi (its pixels against the size the page shows it at, whatever its
// own header says) comes out at the target resolution of the settings, recompressed as asked,
// and passes qpdf.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/structure/optimize_settings.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/document/open_document.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

constexpr int kPixels = 900;

// The rows of `pdfimages -list` after its two header lines, as words.
std::vector<std::vector<std::string>> ImageRows(const std::string& listing) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(listing);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2)
            continue;
        std::istringstream words(line);
        rows.emplace_back(std::istream_iterator<std::string>(words),
                          std::istream_iterator<std::string>());
    }
    return rows;
}

// Column numbers of a `pdfimages -list` row.
constexpr size_t kWidthColumn = 3;
constexpr size_t kEncodingColumn = 8;
constexpr size_t kXPpiColumn = 12;

class OptimisedSaveInterop : public ::testing::Test {
protected:
    void TearDown() override {
        Core::OptimizeSettings::GetImageSettings().colour = {};
        Core::OptimizeSettings::SetEnabled(false);
    }

    // A 900-pixel JPEG whose header claims 72 dpi, shown once for each size (points) on a
    // page of its own, side by side.
    fs::path PhotoPdf(const std::vector<int>& sizes) {
        const fs::path jpeg = scratch_ / "photo.jpg";
        const ToolResult made = RunTool(
            scratch_, {"convert", "-seed", "7", "-size", "900x900", "plasma:fractal", "-quality",
                       "92", "-units", "PixelsPerInch", "-density", "72", jpeg.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        std::ifstream in(jpeg, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::string content;
        int x = 0;
        for (const int size : sizes) {
            content += "q " + std::to_string(size) + " 0 0 " + std::to_string(size) + " " +
                       std::to_string(x) + " 0 cm /Im0 Do Q\n";
            x += size;
        }
        Core::Testing::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(x) +
                          " 432] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
        pdf.Object(4, Core::Testing::PdfBuilder::Stream("", content));
        pdf.Object(5, Core::Testing::PdfBuilder::Stream(
                          "/Type /XObject /Subtype /Image /Width 900 /Height 900 /ColorSpace "
                          "/DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                          data));
        return scratch_.Write("photo.pdf",
                              pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R")));
    }

    ScratchFolder scratch_;
};

TEST_F(OptimisedSaveInterop, ImagesShownFinerThanTheThresholdComeDownToTheTarget) {
    struct Case {
        const char* what;
        std::vector<int> sizes;  // points the photograph is shown at
        Core::ImageOptimizeSettings::Group colour;
        int width;             // pixels written
        std::vector<int> ppi;  // pdfimages' x-ppi of each placement
        const char* encoding;
    };
    const Case cases[] = {
        {"bicubic to 72 above 100, JPEG low", {216}, {3, 72, 100, 2, 1, 256}, 216, {72}, "jpeg"},
        {"average to 150 above 225, Flate", {216}, {1, 150, 225, 3, 2, 256}, 450, {150}, "image"},
        {"subsampling to 100 above 225", {216}, {2, 100, 225, 0, 2, 256}, 300, {100}, "jpeg"},
        {"300 ppi is not above 400", {216}, {3, 72, 400, 0, 2, 256}, kPixels, {300}, "jpeg"},
        {"downsampling off", {216}, {0, 72, 100, 2, 1, 256}, kPixels, {300}, "jpeg"},
        {"target not below the threshold", {216}, {3, 150, 100, 0, 2, 256}, kPixels, {300}, "jpeg"},
        // The largest showing decides: there it gets the target, the smaller one more.
        {"shown at 300 and 150 ppi", {216, 432}, {3, 72, 100, 2, 1, 256}, 432, {144, 72}, "jpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = PhotoPdf(c.sizes);
        const fs::path target = scratch_ / "small.pdf";
        {
            DocumentInterop::OpenedDocument document(source);
            Core::OptimizeSettings::GetImageSettings().colour = c.colour;
            const Core::OptimizedSaveScope optimised;
            SaveContext context;
            ASSERT_EQ(document.SaveAs(target, false, false, context, {}), Core::kSaved);
        }
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", target.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const ToolResult list = RunTool(scratch_, {"pdfimages", "-list", target.string()});
        const auto rows = ImageRows(list.out);
        ASSERT_EQ(rows.size(), c.ppi.size()) << list.out;
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_GT(rows[i].size(), kXPpiColumn) << list.out;
            EXPECT_EQ(rows[i][kWidthColumn], std::to_string(c.width)) << list.out;
            EXPECT_EQ(rows[i][kEncodingColumn], c.encoding) << list.out;
            EXPECT_EQ(rows[i][kXPpiColumn], std::to_string(c.ppi[i])) << list.out;
        }
    }
}

}  // namespace
