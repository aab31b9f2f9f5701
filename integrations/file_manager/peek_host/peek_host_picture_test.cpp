// The picture call of the program as a thumbnail service makes it, compared with what pdftoppm
// draws of the same page at the same size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_association/desktop_entry.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/pdf_from_objects.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;
using PageScreenshot::Picture;

const std::string kProgram = PEEKHOST_PROGRAM;

class PeekPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchFolder();
        // A text document as LibreOffice exports it: its fonts embedded and subset.
        const fs::path text =
            scratch_->Write("letter.txt",
                            "Dear reader,\n\nthis page was written by LibreOffice.\n\n"
                            "The quick brown fox jumps over the lazy dog.\n");
        const CodecInterop::ToolResult made = RunTool(
            *scratch_, {"soffice", "-env:UserInstallation=file://" + (*scratch_ / "lo").string(),
                        "--headless", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
                        scratch_->Path().string(), text.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        ASSERT_TRUE(fs::exists(Office()));
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path Office() { return *scratch_ / "letter.pdf"; }

    // The program in folders of the test's own.
    static std::vector<std::string> Program() {
        return {"env", "XDG_DATA_HOME=" + (*scratch_ / "data").string(),
                "XDG_CONFIG_HOME=" + (*scratch_ / "config").string(),
                "XDG_CACHE_HOME=" + (*scratch_ / "cache").string(), kProgram};
    }
    // Runs the program; its exit code.
    static int Run(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = Program();
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunTool(*scratch_, argv).exitCode;
    }
    static void ExpectLikePdftoppm(const fs::path& picture, const fs::path& pdf, int size) {
        const Picture ours = PageScreenshot::ReadPng(picture);
        const std::string stem = (*scratch_ / ("reference-" + pdf.stem().string())).string();
        ASSERT_EQ(RunTool(*scratch_, {"pdftoppm", "-png", "-singlefile", "-scale-to",
                                      std::to_string(size), pdf.string(), stem})
                      .exitCode,
                  0);
        const Picture reference = PageScreenshot::ReadPng(stem + ".png");
        // The tolerance: the longer side exactly the size, the shorter within a pixel of
        // pdftoppm's (which rounds it up), and under 2 % of the pixels they share differing.
        EXPECT_EQ(std::max(ours.width, ours.height), size);
        EXPECT_EQ(std::max(reference.width, reference.height), size);
        EXPECT_LE(std::abs(ours.width - reference.width), 1);
        EXPECT_LE(std::abs(ours.height - reference.height), 1);
        PageScreenshot::PageArea area;
        area.width = std::min(ours.width, reference.width);
        area.visibleHeight = std::min(ours.height, reference.height);
        const double share = PageScreenshot::DifferingShareAt(ours, area, reference, 0);
        std::printf("%s at %d: %dx%d beside %dx%d, %.4f of the pixels differ\n",
                    pdf.filename().c_str(), size, ours.width, ours.height, reference.width,
                    reference.height, share);
        EXPECT_LT(share, PageScreenshot::kTolerance);
    }

    static ScratchFolder* scratch_;
};

ScratchFolder* PeekPictureTest::scratch_ = nullptr;

// A Letter page with a grey band in its content and a square comment whose appearance fills a
// red box over the page's middle: the comment is part of the picture.
std::string CommentedPage() {
    const std::string content = "0.6 g 72 600 468 40 re f\n";
    const std::string appearance = "1 0 0 rg 0 0 200 150 re f\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R] "
        ">>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Annot /Subtype /Square /Rect [200 300 400 450] /C [1 0 0] /F 4 "
        "/AP << /N 6 0 R >> >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 200 150] /Length " +
            std::to_string(appearance.size()) + " >>\nstream\n" + appearance + "endstream",
    };
    return PdfFromObjects::Write(objects, "%PDF-1.7");
}

TEST_F(PeekPictureTest, TheFirstPageAsPdftoppmDrawsIt) {
    // A ".zad" copy opens without a password and cannot be printed: the same PDF, encrypted
    // with an owner password only.
    const fs::path zad = *scratch_ / "letter copy.zad";
    ASSERT_EQ(RunTool(*scratch_, {"qpdf", "--encrypt", "", "{5D0E2A34-3C4B-4E8F-9A11-7B2C3D4E5F60}",
                                  "256", "--print=none", "--", Office().string(), zad.string()})
                  .exitCode,
              0);
    // Page 1 turned a quarter: the picture is wider than high.
    const fs::path rotated = *scratch_ / "rotated.pdf";
    ASSERT_EQ(RunTool(*scratch_, {"qpdf", "--rotate=+90:1", Office().string(), rotated.string()})
                  .exitCode,
              0);
    const fs::path numbered = *scratch_ / "numbered.pdf";
    ASSERT_EQ(RunTool(*scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                  "-sDEVICE=pdfwrite", "-sOutputFile=" + numbered.string(),
                                  scratch_
                                      ->Write("numbered.ps",
                                              "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
                                              "0.9 0.3 0.2 setrgbcolor 72 250 250 120 "
                                              "rectfill\n0 0 0.6 setrgbcolor 300 600 200 90 "
                                              "rectfill showpage\n")
                                      .string()})
                  .exitCode,
              0);
    const fs::path commented = scratch_->Write("commented.pdf", CommentedPage());
    struct Case {
        fs::path file;
        int size;
    };
    const Case cases[] = {{Office(), 256}, {zad, 256},      {rotated, 256},  {numbered, 256},
                          {numbered, 128}, {Office(), 512}, {commented, 256}};
    int counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " at " + std::to_string(c.size));
        const fs::path out = *scratch_ / ("picture-" + std::to_string(++counter) + ".png");
        ASSERT_EQ(Run({"-s", std::to_string(c.size), c.file.string(), out.string()}), 0);
        ExpectLikePdftoppm(out, c.file, c.size);
        // Nothing else is left beside the picture.
        for (const auto& entry : fs::directory_iterator(scratch_->Path()))
            EXPECT_EQ(entry.path().string().find(".vorla-"), std::string::npos) << entry.path();
    }
    const Picture turned = PageScreenshot::ReadPng(*scratch_ / "picture-3.png");
    EXPECT_GT(turned.width, turned.height);
    // The comment's red box stands in the middle of the page's picture.
    const Picture comment = PageScreenshot::ReadPng(*scratch_ / "picture-7.png");
    ASSERT_GT(comment.width, 0);
    EXPECT_EQ(comment.At(comment.width / 2, comment.height / 2), 0xFF0000u);
}

// A file that does not open has no picture: the file manager keeps its icon.
TEST_F(PeekPictureTest, NoPictureOfAFileThatDoesNotOpen) {
    const fs::path locked = *scratch_ / "locked.pdf";
    ASSERT_EQ(RunTool(*scratch_, {"qpdf", "--encrypt", "secret", "owner", "256", "--",
                                  Office().string(), locked.string()})
                  .exitCode,
              0);
    const std::string whole = ScratchFolder::Read(Office());
    const fs::path truncated = scratch_->Write("truncated.pdf", whole.substr(0, whole.size() / 3));
    const fs::path text = scratch_->Write("text.pdf", "no PDF at all\n");
    const fs::path empty = scratch_->Write("empty.pdf", "");
    const fs::path missing = *scratch_ / "missing.pdf";
    // One line for the file manager's log, in the user's words: no source file, function or
    // system call of the engine.
    const std::string damaged = ": it is damaged or is no PDF document\n";
    struct Case {
        fs::path file;
        std::string said;
    };
    const Case cases[] = {
        {locked, locked.string() + " needs a password\n"},
        {truncated, "cannot load " + truncated.string() + damaged},
        {text, "cannot load " + text.string() + damaged},
        {empty, "cannot load " + empty.string() + damaged},
        {missing, "cannot load " + missing.string() + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const fs::path out = *scratch_ / ("none-" + c.file.stem().string() + ".png");
        std::vector<std::string> argv = Program();
        argv.insert(argv.end(), {"-s", "256", c.file.string(), out.string()});
        const CodecInterop::ToolResult run = RunTool(*scratch_, argv);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vorla-peekhost: " + c.said);
        EXPECT_FALSE(fs::exists(out));
    }
    // A picture there already stays as it was.
    const fs::path kept = scratch_->Write("kept.png", "old picture");
    EXPECT_EQ(Run({"-s", "256", truncated.string(), kept.string()}), 1);
    EXPECT_EQ(ScratchFolder::Read(kept), "old picture");
    // A size out of range is no call of ours.
    EXPECT_EQ(Run({"-s", "0", Office().string(), (*scratch_ / "zero.png").string()}), 2);
    EXPECT_FALSE(fs::exists(*scratch_ / "zero.png"));
}

// The thumbnailer entry's Exec line expanded as the thumbnail specification says (%s the size,
// %i the input file, %u its URI, %o the output) gives the same picture.
TEST_F(PeekPictureTest, TheEntryExecLineGivesThePicture) {
    const fs::path data = *scratch_ / "data";
    ASSERT_EQ(Run({"-RegServer"}), 0);
    std::istringstream lines(ScratchFolder::Read(data / "thumbnailers" / "vorla-pdf.thumbnailer"));
    std::string exec;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
    }
    const auto words = Platform::DesktopEntry::SplitExec(exec);
    ASSERT_TRUE(words) << exec;
    const fs::path in = *scratch_ / "a b é.pdf";
    fs::copy_file(Office(), in, fs::copy_options::overwrite_existing);
    const fs::path out = *scratch_ / "from-entry.png";
    std::vector<std::string> argv;
    for (const std::string& word : *words) {
        if (word == "%s")
            argv.push_back("256");
        else if (word == "%i")
            argv.push_back(in.string());
        else if (word == "%o")
            argv.push_back(out.string());
        else
            argv.push_back(word);
    }
    ASSERT_EQ(argv.front(), kProgram);
    std::vector<std::string> inFolders = Program();
    inFolders.insert(inFolders.end(), argv.begin() + 1, argv.end());
    ASSERT_EQ(RunTool(*scratch_, inFolders).exitCode, 0);
    ExpectLikePdftoppm(out, in, 256);
    EXPECT_EQ(Run({"-UnregServer"}), 0);
    EXPECT_FALSE(fs::exists(data / "thumbnailers" / "vorla-pdf.thumbnailer"));
}

}  // namespace
