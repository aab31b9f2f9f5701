// A page printed to a file through the print job's page drawing, read back by pdftoppm beside
// pdftoppm's drawing of the page itself: paints under blend modes whose result over white is
// not their own colour (Screen, Difference, Exclusion, Lighten, Hue) come out on the sheet as
// they look on the screen, over other paint and over the bare page, for fills and images, for
// an image painted half transparent and for paints of one mode on either side of a clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/print/print_manager.h"
#include "platform/printing/device_mode.h"
#include "platform/printing/printer_device.h"
#include "tests/document/open_document.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

std::string Stream(const std::string& content, const std::string& entries = "") {
    return "<< /Length " + std::to_string(content.size()) + " " + entries + " >>\nstream\n" +
           content + "\nendstream";
}

// A 200-point square page: a red band across its lower half; per mode a filled square over the
// band and the bare page above it, and an image of two pixels (yellow, cyan) over the band.
std::string BlendedPage() {
    std::string content = "1 0 0 rg 0 0 200 100 re f\n";
    const char* modes[] = {"/Screen", "/Difference", "/Exclusion", "/Lighten", "/Hue"};
    for (int i = 0; i < 5; ++i) {
        const std::string x = std::to_string(10 + 38 * i);
        content += "q /G" + std::to_string(i) + " gs 0.2 0.4 0.9 rg " + x + " 60 30 80 re f Q\n";
        content += "q /G" + std::to_string(i) + " gs 30 0 0 30 " + x + " 15 cm /Im Do Q\n";
    }
    std::string states;
    for (int i = 0; i < 5; ++i)
        states += "/G" + std::to_string(i) + " << /Type /ExtGState /BM " + modes[i] + " >> ";
    const std::string pixels("\xFF\xFF\x00\x00\xFF\xFF", 6);
    return PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
         "/ExtGState << " +
             states + ">> /XObject << /Im 5 0 R >> >> >>",
         Stream(content),
         Stream(pixels,
                "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                "/DeviceRGB /BitsPerComponent 8")});
}

// The page printed into a PDF file as the print job prints it: paper of the page's size.
bool PrintToFile(const fs::path& input, const fs::path& output) {
    DocumentInterop::OpenedDocument document(input);
    Platform::PrinterDevice device{Platform::DeviceMode{}};
    if (!device.StartDoc("blended", output))
        return false;
    if (!PrintManager::PrintPage(0, document, device, 0, true, true, false))
        return false;
    return device.EndDoc();
}

DocumentInterop::Raster Drawn(const ScratchFolder& s, const fs::path& pdf) {
    const fs::path stem = s / (pdf.stem().string() + "-drawn");
    const auto drawn =
        RunTool(s, {"pdftoppm", "-r", "72", "-singlefile", pdf.string(), stem.string()});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    return DocumentInterop::ReadPpm(stem.string() + ".ppm");
}

// Under Difference: three filled squares over the red band and the page above it, one before
// a clip, one inside it, one after it has ended; then an image of two pixels (yellow, cyan) at
// half opacity over the band.
std::string ClippedAndFadedPage() {
    const std::string content =
        "1 0 0 rg 0 0 200 100 re f\n"
        "q /D gs 0.2 0.4 0.9 rg 80 60 30 80 re f\n"
        "q 120 0 40 200 re W n 120 60 30 80 re f Q\n"
        "160 60 30 80 re f Q\n"
        "q /F gs 60 0 0 30 10 15 cm /Im Do Q\n";
    const std::string pixels("\xFF\xFF\x00\x00\xFF\xFF", 6);
    return PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
         "/ExtGState << /F << /Type /ExtGState /BM /Difference /ca 0.5 /CA 0.5 >> /D << /Type "
         "/ExtGState /BM /Difference >> >> /XObject << /Im 5 0 R >> >> >>",
         Stream(content),
         Stream(pixels,
                "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                "/DeviceRGB /BitsPerComponent 8")});
}

TEST(PrintedBlendModes, AFadedImageAndPaintsOnEitherSideOfAClipPrintAsPopplerDrawsThePage) {
    const ScratchFolder s;
    const fs::path input = s.Write("clipped.pdf", ClippedAndFadedPage());
    const fs::path printed = s / "clipped-printed.pdf";
    ASSERT_TRUE(PrintToFile(input, printed));
    const DocumentInterop::Raster page = Drawn(s, input);
    const DocumentInterop::Raster sheet = Drawn(s, printed);
    ASSERT_EQ(page.width, 200);
    ASSERT_NEAR(sheet.width, 200, 1);
    ASSERT_NEAR(sheet.height, 200, 1);
    for (const auto& [px, py, what] :
         {std::tuple{25, 200 - 30, "faded image's left pixel"},
          std::tuple{55, 200 - 30, "faded image's right pixel"},
          std::tuple{95, 200 - 80, "fill before the clip, over red"},
          std::tuple{95, 200 - 125, "fill before the clip, on paper"},
          std::tuple{135, 200 - 80, "fill inside the clip, over red"},
          std::tuple{135, 200 - 125, "fill inside the clip, on paper"},
          std::tuple{175, 200 - 80, "fill after the clip, over red"},
          std::tuple{175, 200 - 125, "fill after the clip, on paper"}}) {
        const std::vector<int> want = page.At(px, py);
        const std::vector<int> got = sheet.At(px, py);
        for (size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(got[channel], want[channel], 12)
                << what << ", channel " << channel << ": printed " << got[0] << " " << got[1] << " "
                << got[2] << ", pdftoppm " << want[0] << " " << want[1] << " " << want[2];
        }
    }
}

TEST(PrintedBlendModes, ScreenDifferenceAndTheOtherModesPrintAsPopplerDrawsThePage) {
    const ScratchFolder s;
    const fs::path input = s.Write("blended.pdf", BlendedPage());
    const fs::path printed = s / "printed.pdf";
    ASSERT_TRUE(PrintToFile(input, printed));
    const DocumentInterop::Raster page = Drawn(s, input);
    const DocumentInterop::Raster sheet = Drawn(s, printed);
    ASSERT_EQ(page.width, 200);
    // The sheet is the page's size to a tenth of a millimetre.
    ASSERT_NEAR(sheet.width, 200, 1);
    ASSERT_NEAR(sheet.height, 200, 1);
    const char* modes[] = {"Screen", "Difference", "Exclusion", "Lighten", "Hue"};
    for (int i = 0; i < 5; ++i) {
        const int x = 10 + 38 * i + 15;
        // Over the red band, over the bare page, and the image's two pixels.
        for (const auto& [px, py, what] :
             {std::tuple{x, 200 - 80, "fill over red"}, std::tuple{x, 200 - 125, "fill on paper"},
              std::tuple{x - 8, 200 - 30, "image's left pixel over red"},
              std::tuple{x + 8, 200 - 30, "image's right pixel over red"}}) {
            const std::vector<int> want = page.At(px, py);
            const std::vector<int> got = sheet.At(px, py);
            for (size_t channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(got[channel], want[channel], 12)
                    << modes[i] << ", " << what << ", channel " << channel << ": printed " << got[0]
                    << " " << got[1] << " " << got[2] << ", pdftoppm " << want[0] << " " << want[1]
                    << " " << want[2];
            }
        }
    }
}

}  // namespace
