// Pictures put on a page through the page's new image elements, saved and read by real tools:
// qpdf finds the file sound, pdfimages lists the image (and its soft mask) with its size and
// colour space, and pdftoppm draws its pixels in the square the element's matrix places.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/raster_image.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/document/open_document.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using DocumentInterop::Raster;
using DocumentInterop::ReadPpm;

using OpenDocument = DocumentInterop::OpenedDocument;

// A 200 x 100 page painted blue all over, so that what the picture leaves shows.
std::string BluePage() {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>");
    pdf.Object(4, Core::Testing::PdfBuilder::Stream("", "0 0 1 rg 0 0 200 100 re f"));
    return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 5 /Root 1 0 R"));
}

// 64 x 32 pixels: the top half red, the bottom half green.
std::shared_ptr<Core::Image1> RedOverGreen() {
    auto image = std::make_shared<Core::Image1>(64, 32, 8, Core::ColorSpaceDeviceRgb::GetShared());
    std::vector<uint8_t> samples;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            samples.insert(samples.end(), {static_cast<uint8_t>(y < 16 ? 255 : 0),
                                           static_cast<uint8_t>(y < 16 ? 0 : 255), 0});
        }
    }
    image->FillSamples(samples);
    return image;
}

// 20 x 10 pixels of mid grey.
std::shared_ptr<Core::Image1> Grey() {
    auto image = std::make_shared<Core::Image1>(20, 10, 8, Core::ColorSpaceDeviceGray::GetShared());
    image->FillSamples(std::vector<uint8_t>(200, 128));
    return image;
}

// Transparent in the left quarter, opaque elsewhere.
std::shared_ptr<Core::Image1> LeftQuarterClear() {
    auto mask = std::make_shared<Core::Image1>(64, 32, 8, Core::ColorSpaceDeviceGray::GetShared());
    std::vector<uint8_t> samples;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            samples.push_back(x < 16 ? 0 : 255);
        }
    }
    mask->FillSamples(samples);
    return mask;
}

// Each colour near the expected one (the image may be stored with a lossy filter).
::testing::AssertionResult Near(const std::vector<int>& actual, const std::vector<int>& expected) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > 8) {
            return ::testing::AssertionFailure()
                   << actual[0] << " " << actual[1] << " " << actual[2] << " instead of "
                   << expected[0] << " " << expected[1] << " " << expected[2];
        }
    }
    return ::testing::AssertionSuccess();
}

// The rows of `pdfimages -list` after its two header lines, as words.
std::vector<std::vector<std::string>> ImageRows(const std::string& listing) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(listing);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2) {
            continue;
        }
        std::istringstream words(line);
        rows.emplace_back(std::istream_iterator<std::string>(words),
                          std::istream_iterator<std::string>());
    }
    return rows;
}

class PageRasterImageInterop : public ::testing::Test {
protected:
    // The picture (and mask) on the page, placed by the matrix above the blue, and saved.
    fs::path PutOnPage(const std::string& name, const std::shared_ptr<Core::Image1>& image,
                       const std::shared_ptr<Core::Image1>& mask, const Math::Matrix& matrix) {
        OpenDocument document(scratch_.Write(name + "-blank.pdf", BluePage()));
        Core::Page& page = *document.GetPageRepository().Find(0);
        std::unique_ptr<Core::RasterImage> element = page.CreateRasterImage(image, mask);
        element->params.ctm = matrix;
        {
            std::lock_guard content(page.GetContentLock());
            page.GetContent().Append(std::move(element));
        }
        const fs::path out = scratch_ / (name + ".pdf");
        SaveContext context;
        EXPECT_EQ(document.SaveCopy(out, false, false, context, {}), Core::kSaved);
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", out.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
            << check.out;
        return out;
    }

    // The page drawn at 72 dpi: one pixel a unit, rows from the top of the page.
    Raster Draw(const fs::path& pdf) {
        const fs::path stem = scratch_ / (pdf.stem().string() + "-drawn");
        const ToolResult drawn =
            RunTool(scratch_, {"pdftoppm", "-r", "72", "-singlefile", pdf.string(), stem.string()});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        return ReadPpm(stem.string() + ".ppm");
    }

    ScratchFolder scratch_;
};

const std::vector<int> kRed{255, 0, 0};
const std::vector<int> kGreen{0, 255, 0};
const std::vector<int> kBlue{0, 0, 255};

TEST_F(PageRasterImageInterop, APictureWithASoftMaskIsListedAndDrawnWhereItIsPlaced) {
    // The unit square becomes the 100 x 50 box at (10, 20).
    const fs::path pdf = PutOnPage("masked", RedOverGreen(), LeftQuarterClear(),
                                   Math::Matrix::MatrixFromCoefficients(100, 0, 0, 50, 10, 20));

    const ToolResult list = RunTool(scratch_, {"pdfimages", "-list", pdf.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const auto rows = ImageRows(list.out);
    ASSERT_EQ(rows.size(), 2u) << list.out;
    // page num type width height color comp bpc ...
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 2, rows[0].begin() + 8),
              (std::vector<std::string>{"image", "64", "32", "rgb", "3", "8"}))
        << list.out;
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 2, rows[1].begin() + 8),
              (std::vector<std::string>{"smask", "64", "32", "gray", "1", "8"}))
        << list.out;

    const Raster raster = Draw(pdf);
    ASSERT_EQ(raster.width, 200);
    ASSERT_EQ(raster.height, 100);
    // Page y is 100 - row. The image's top row is at the top of the box.
    EXPECT_TRUE(Near(raster.At(60, 100 - 60), kRed));
    EXPECT_TRUE(Near(raster.At(100, 100 - 60), kRed));
    EXPECT_TRUE(Near(raster.At(60, 100 - 30), kGreen));
    // The clear quarter (x 10 to 35) and everything outside the box show the page.
    EXPECT_TRUE(Near(raster.At(20, 100 - 45), kBlue));
    EXPECT_TRUE(Near(raster.At(5, 100 - 45), kBlue));
    EXPECT_TRUE(Near(raster.At(150, 100 - 45), kBlue));
    EXPECT_TRUE(Near(raster.At(60, 100 - 80), kBlue));
    EXPECT_TRUE(Near(raster.At(60, 100 - 10), kBlue));
}

TEST_F(PageRasterImageInterop, AGreyPictureWithoutMaskCoversItsBox) {
    const fs::path pdf = PutOnPage("grey", Grey(), nullptr,
                                   Math::Matrix::MatrixFromCoefficients(40, 0, 0, 20, 150, 70));
    const ToolResult list = RunTool(scratch_, {"pdfimages", "-list", pdf.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const auto rows = ImageRows(list.out);
    ASSERT_EQ(rows.size(), 1u) << list.out;
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 2, rows[0].begin() + 8),
              (std::vector<std::string>{"image", "20", "10", "gray", "1", "8"}))
        << list.out;

    const Raster raster = Draw(pdf);
    EXPECT_TRUE(Near(raster.At(170, 100 - 80), {128, 128, 128}));
    EXPECT_TRUE(Near(raster.At(145, 100 - 80), kBlue));
    EXPECT_TRUE(Near(raster.At(170, 100 - 95), kBlue));
}

}  // namespace
