// A scanned page for the recognition's tests: text set by LibreOffice, printed to a 1-bit
// picture at 300 dpi and wrapped into a PDF by libtiff's tools.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace RecognizeTesting {

inline bool Run(const std::vector<std::string>& argv) {
    const Platform::ProgramResult result = Platform::RunProgram(argv);
    EXPECT_EQ(result.exitCode, 0) << argv[0] << ": " << result.output;
    return result.exitCode == 0;
}

// A Letter page of text set by LibreOffice, printed at 300 dpi to a 1-bit picture and wrapped
// into a PDF of its own by libtiff's tools: a scan. `fullLines` lines of 12-point text below the
// two big ones fill the page, for a reading that takes long enough to be stopped midway.
inline std::filesystem::path Scan(const Core::Testing::ScratchFolder& scratch, int fullLines = 0) {
    std::string more;
    for (int line = 0; line < fullLines; ++line)
        more +=
            "<text:p text:style-name=\"Small\">Pack my box with five dozen liquor jugs, "
            "line " +
            std::to_string(line + 1) + "</text:p>";
    const std::string stem = fullLines > 0 ? "full" : "letter";
    const std::filesystem::path odt = scratch.Write(
        stem + ".fodt",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:automatic-styles><style:page-layout style:name=\"Letter\">"
        "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\" "
        "fo:margin=\"1in\"/></style:page-layout>"
        "<style:style style:name=\"Big\" style:family=\"paragraph\"><style:text-properties "
        "style:font-name=\"Liberation Sans\" fo:font-family=\"'Liberation Sans'\" "
        "fo:font-size=\"16pt\"/></style:style>"
        "<style:style style:name=\"Small\" style:family=\"paragraph\"><style:text-properties "
        "style:font-name=\"Liberation Sans\" fo:font-family=\"'Liberation Sans'\" "
        "fo:font-size=\"12pt\"/></style:style>"
        "</office:automatic-styles><office:master-styles><style:master-page "
        "style:name=\"Standard\" style:page-layout-name=\"Letter\"/></office:master-styles>\n"
        "<office:body><office:text><text:p text:style-name=\"Big\">Hello world</text:p>"
        "<text:p text:style-name=\"Big\">the quick brown fox</text:p>" +
            more + "</office:text></office:body></office:document>\n");
    const std::string s = scratch.Path().string() + "/";
    if (!Run({"soffice", "-env:UserInstallation=file://" + s + "profile", "--headless",
              "--convert-to", "pdf", "--outdir", scratch.Path().string(), odt.string()}) ||
        !Run({"pdftoppm", "-r", "300", "-mono", "-tiff", "-f", "1", "-l", "1", s + stem + ".pdf",
              s + stem}) ||
        !Run({"tiffcp", "-c", "g4", s + stem + "-1.tif", s + stem + "4.tif"}) ||
        !Run({"tiff2pdf", "-o", s + stem + "-scan.pdf", s + stem + "4.tif"}))
        return {};
    return scratch / (stem + "-scan.pdf");
}

}  // namespace RecognizeTesting
