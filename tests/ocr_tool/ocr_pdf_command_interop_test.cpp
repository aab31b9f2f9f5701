// pdfcore ocr FILE.pdf PAGE on scans made here as scanners write them: the page maker's known
// text rendered by pdftoppm, packed by libtiff's tools and wrapped by tiff2pdf; beside it the
// same image taken out by pdfimages, read by pdfcore and by tesseract.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using Testing::CharacterAccuracy;
using Testing::kPdfcore;

const std::vector<std::string> kText = {
    "Scanned pages are read again",
    "as text: every letter and digit",
    "of page 12 in the year 2048.",
};

struct Scans {
    std::filesystem::path mono;  // 1-bit CCITT G4
    std::filesystem::path grey;  // 8-bit grey JPEG
    std::filesystem::path rgb;   // dark red and dark blue text, Flate
};

bool RunStep(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    const ToolResult result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << args[0] << " " << args[1] << ": " << result.err;
    return result.exitCode == 0;
}

Scans MakeScans(const ScratchFolder& scratch) {
    Testing::PageSpec spec;
    spec.lines = kText;
    spec.options = {"--page", "300", "130"};
    const std::filesystem::path pgm = Testing::MakePage(scratch, "page", spec);
    if (pgm.empty()) {
        ADD_FAILURE() << "the page maker failed";
        return {};
    }
    const std::string pdf = (scratch / "page.pdf").string();
    const std::string s = scratch.Path().string() + "/";
    Scans scans{scratch / "mono.pdf", scratch / "grey.pdf", scratch / "rgb.pdf"};
    const bool made =
        RunStep(scratch, {"pdftoppm", "-r", "300", "-mono", "-tiff", pdf, s + "m"}) &&
        RunStep(scratch, {"tiffcp", "-c", "g4", s + "m-1.tif", s + "m4.tif"}) &&
        RunStep(scratch, {"tiff2pdf", "-o", scans.mono.string(), s + "m4.tif"}) &&
        RunStep(scratch, {"pdftoppm", "-r", "300", "-gray", "-tiff", pdf, s + "g"}) &&
        // tiff2pdf compresses the grey page as JPEG itself: from a JPEG TIFF it writes stream
        // lengths that only a repairing reader accepts.
        RunStep(scratch,
                {"tiff2pdf", "-j", "-q", "85", "-o", scans.grey.string(), s + "g-1.tif"}) &&
        RunStep(scratch, {"sh", "-c",
                          "h=$(pamfile \"$0\" | sed 's/.* by \\([0-9]*\\).*/\\1/'); "
                          "pamcut -top 0 -height $((h / 2)) \"$0\" | pgmtoppm '#800000-#ffffff' > "
                          "\"$1\"/top.ppm && pamcut -top $((h / 2)) \"$0\" | pgmtoppm "
                          "'#000080-#ffffff' > \"$1\"/bottom.ppm && pnmcat -tb \"$1\"/top.ppm "
                          "\"$1\"/bottom.ppm | pamtotiff -truecolor -flate > \"$1\"/rgb.tif",
                          pgm.string(), scratch.Path().string()}) &&
        RunStep(scratch, {"tiff2pdf", "-z", "-o", scans.rgb.string(), s + "rgb.tif"});
    return made ? scans : Scans{};
}

TEST(OcrPdfCommand, ScansReadAsTheirImages) {
    ScratchFolder scratch;
    const Scans scans = MakeScans(scratch);
    ASSERT_FALSE(scans.mono.empty());
    for (const auto& [name, pdf] :
         {std::pair{"1-bit CCITT", scans.mono}, std::pair{"grey JPEG", scans.grey},
          std::pair{"RGB red and blue", scans.rgb}}) {
        SCOPED_TRACE(name);
        const ToolResult ours = RunTool(scratch, {kPdfcore, "ocr", pdf.string(), "1"});
        ASSERT_EQ(ours.exitCode, 0) << ours.err;
        // The image as pdfimages takes it out, read by us and by tesseract.
        const std::string stem = (scratch.Path() / pdf.stem()).string();
        ASSERT_EQ(RunTool(scratch, {"pdfimages", pdf.string(), stem}).exitCode, 0);
        std::filesystem::path extracted;
        for (const char* ending : {"-000.pbm", "-000.pgm", "-000.ppm"}) {
            if (std::filesystem::exists(stem + ending)) {
                extracted = stem + ending;
            }
        }
        ASSERT_FALSE(extracted.empty());
        const ToolResult image = RunTool(scratch, {kPdfcore, "ocr", extracted.string()});
        ASSERT_EQ(image.exitCode, 0) << image.err;
        if (pdf == scans.mono) {
            EXPECT_EQ(ours.out, image.out);
        }
        // One thread: tesseract's parallel loops crawl on a loaded machine.
        const ToolResult tesseract = RunTool(scratch, {"env", "OMP_THREAD_LIMIT=1", "tesseract",
                                                       extracted.string(), "-", "--psm", "6"});
        const std::string beside =
            std::to_string(static_cast<int>(100 * CharacterAccuracy(tesseract.out, kText))) + " %";
        std::printf("%s: pdfcore %.0f %% (%zu lines), tesseract %s\n", name,
                    100 * CharacterAccuracy(ours.out, kText),
                    static_cast<size_t>(std::count(ours.out.begin(), ours.out.end(), '\n')),
                    beside.c_str());
        EXPECT_GE(CharacterAccuracy(ours.out, kText), 0.9) << ours.out;
    }
    // The progress as the dialog's bar follows it, to the end.
    const ToolResult progress =
        RunTool(scratch, {kPdfcore, "ocr", scans.mono.string(), "1", "--progress"});
    EXPECT_EQ(progress.exitCode, 0);
    EXPECT_NE(progress.err.find("\n100%\n"), std::string::npos) << progress.err;
}

// A page of a real TeX document (a Times face, captions and a table) rendered grey at 300 dpi,
// read from its PGM file and from a PDF that img2pdf made of the same pixels: the PDF states
// 96 ppi and keeps the samples as they are (pdfimages gives them back byte for byte), and
// both routes give the same text.
TEST(OcrPdfCommand, TheSameGreyPixelsGiveTheSameTextFromAPgmAndAPdf) {
    ScratchFolder scratch;
    const std::string s = scratch.Path().string() + "/";
    ASSERT_TRUE(
        RunStep(scratch, {"pdftoppm", "-gray", "-r", "300", "-f", "5", "-l", "5", "-singlefile",
                          "/usr/share/doc/texlive-doc/latex/caption/caption.pdf", s + "page"}));
    ASSERT_TRUE(
        RunStep(scratch, {"sh", "-c", "pnmtopng \"$0\" > \"$1\"", s + "page.pgm", s + "page.png"}));
    ASSERT_TRUE(RunStep(scratch, {"img2pdf", s + "page.png", "-o", s + "scan.pdf"}));
    ASSERT_TRUE(RunStep(scratch, {"pdfimages", "-png", s + "scan.pdf", s + "back"}));
    ASSERT_TRUE(RunStep(
        scratch, {"sh", "-c", "pngtopnm \"$0\" > \"$1\"", s + "back-000.png", s + "back.pgm"}));
    EXPECT_TRUE(ScratchFolder::Read(s + "back.pgm") == ScratchFolder::Read(s + "page.pgm"));
    const ToolResult list = RunTool(scratch, {"pdfimages", "-list", s + "scan.pdf"});
    EXPECT_NE(list.out.find("gray    1   8  image  no"), std::string::npos) << list.out;

    const ToolResult from_pgm = RunTool(scratch, {kPdfcore, "ocr", s + "page.pgm"});
    const ToolResult from_pdf = RunTool(scratch, {kPdfcore, "ocr", s + "scan.pdf", "1"});
    ASSERT_EQ(from_pgm.exitCode, 0) << from_pgm.err;
    ASSERT_EQ(from_pdf.exitCode, 0) << from_pdf.err;
    EXPECT_GT(from_pgm.out.size(), 1000u);
    EXPECT_EQ(from_pdf.out, from_pgm.out);
}

// A PDF of one page painted by one inline image: the 1-bit page of a PBM file (a set bit is
// black, so the decode range is turned round).
std::string InlineImagePdf(const std::string& pbm) {
    std::istringstream in(pbm);
    std::string magic;
    int w = 0;
    int h = 0;
    in >> magic >> w >> h;
    in.get();
    const std::string bits = pbm.substr(static_cast<size_t>(in.tellg()));
    const int pw = w * 72 / 300;
    const int ph = h * 72 / 300;
    const std::string content = "q " + std::to_string(pw) + " 0 0 " + std::to_string(ph) +
                                " 0 0 cm\nBI /W " + std::to_string(w) + " /H " + std::to_string(h) +
                                " /BPC 1 /CS /G /D [1 0] ID\n" + bits + "\nEI\nQ\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(pw) + " " +
            std::to_string(ph) + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

TEST(OcrPdfCommand, AnInlineImageIsReadLikeAnXObject) {
    ScratchFolder scratch;
    const Scans scans = MakeScans(scratch);
    ASSERT_FALSE(scans.mono.empty());
    const std::string s = scratch.Path().string() + "/";
    ASSERT_TRUE(RunStep(scratch, {"pdftoppm", "-r", "300", "-mono", s + "page.pdf", s + "bits"}));
    const std::filesystem::path pdf =
        scratch.Write("inline.pdf", InlineImagePdf(ScratchFolder::Read(s + "bits-1.pbm")));
    const ToolResult check = RunTool(scratch, {"qpdf", "--check", pdf.string()});
    ASSERT_EQ(check.exitCode, 0) << check.out << check.err;
    const ToolResult elements = RunTool(scratch, {kPdfcore, "elements", pdf.string(), "1"});
    EXPECT_EQ(elements.out.rfind("inline image", 0), 0u) << elements.out;
    const ToolResult inline_read = RunTool(scratch, {kPdfcore, "ocr", pdf.string(), "1"});
    const ToolResult xobject_read = RunTool(scratch, {kPdfcore, "ocr", scans.mono.string(), "1"});
    EXPECT_EQ(inline_read.exitCode, 0) << inline_read.err;
    EXPECT_EQ(inline_read.out, xobject_read.out);
    const ToolResult second = RunTool(scratch, {kPdfcore, "ocr", pdf.string(), "1", "2"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err,
              "pdfcore ocr: page 1 of " + pdf.string() + " has no image 2 (1 images)\n");
}

TEST(OcrPdfCommand, BadPagesImagesAndPasswords) {
    ScratchFolder scratch;
    const Scans scans = MakeScans(scratch);
    ASSERT_FALSE(scans.grey.empty());
    const std::string mono = scans.mono.string();
    const ToolResult plain = RunTool(scratch, {kPdfcore, "ocr", mono, "1"});
    ASSERT_EQ(plain.exitCode, 0);

    // A broken JPEG: the start of its data overwritten, the file's layout unchanged.
    std::string bytes = ScratchFolder::Read(scans.grey);
    const size_t jpeg = bytes.find("\xFF\xD8\xFF");
    ASSERT_NE(jpeg, std::string::npos);
    bytes.replace(jpeg, 64, std::string(64, '\0'));
    const std::filesystem::path broken = scratch.Write("broken.pdf", bytes);
    ASSERT_EQ(RunTool(scratch, {"qpdf", "--encrypt", "user", "owner", "256", "--", mono,
                                (scratch / "locked.pdf").string()})
                  .exitCode,
              0);
    const std::string locked = (scratch / "locked.pdf").string();
    // A page or image the file does not have, or an option a PDF page does not take, is a
    // wrong call (2, why and the usage); a page that cannot be read or a file that does not
    // open is a failure (1, why).
    const std::vector<std::pair<std::vector<std::string>, int>> refused = {
        {{mono, "2"}, 2},
        {{mono, "0"}, 2},
        {{mono, "x"}, 2},
        {{mono, "1", "2"}, 1},
        {{mono, "1", "0"}, 2},
        {{broken.string(), "1"}, 1},
        {{locked, "1"}, 1},
        {{locked, "1", "--password", "wrong"}, 1},
        {{mono, "1", "--format", "3"}, 2},
    };
    for (const auto& [args, status] : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::vector<std::string> command = {kPdfcore, "ocr"};
        command.insert(command.end(), args.begin(), args.end());
        const ToolResult result = RunTool(scratch, command);
        EXPECT_EQ(result.exitCode, status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), status) << result.err;
        if (status == 2) {
            EXPECT_NE(result.err.find("\nusage: pdfcore ocr "), std::string::npos) << result.err;
        }
    }
    const ToolResult opened =
        RunTool(scratch, {kPdfcore, "ocr", locked, "1", "--password", "user"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.out, plain.out);
}

}  // namespace
}  // namespace Ocr
