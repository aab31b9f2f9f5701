// Every page of files written by Ghostscript, LibreOffice, cairo and groff loaded into elements
// and written back by `pdfcore rewrite`: qpdf finds the files sound, the pages hold only the
// operators the writer uses and names of its own, and poppler reads the same text from each
// page. A soft mask set under a scaled CTM is drawn by poppler in the same place after the
// rewrite.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/content/qpdf_page_contents.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using ::testing::HasSubstr;

// Builds sample PDFs with outside tools once for the suite, then runs the pdfcore binary on them
// and has other tools judge its output. The set-up fills a shared list of samples in a shared
// scratch folder; the tests take their inputs from that list or write a small PDF of their own
// into the folder. Results are compared as tool output: exit codes, page text, operator and
// resource name lists, and pixels. Tests run through the fixture, since the folder and the list
// exist only between its set-up and tear-down.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kResourceNames = std::string(VORLA_TEST_SOURCE_DIR) + "/resource_names.py";
const std::string kOperators =
    std::string(VORLA_TEST_SOURCE_DIR) + "/../content/content_operators.py";

// Text in several fonts and sizes, TJ kerning, a clip, colours, a dash and a rotated page.
constexpr const char* kPostScript = R"(%!PS
/Helvetica findfont 20 scalefont setfont
72 700 moveto (alpha page) show
/Times-Bold findfont 14 scalefont setfont
72 650 moveto (Kerned AVATAR text) show
newpath 100 100 moveto 300 100 lineto 300 300 lineto closepath clip
1 0 0 setrgbcolor 50 50 400 400 rectfill
0 0 1 setrgbcolor [6 3] 0 setdash 2 setlinewidth 72 500 moveto 400 520 lineto stroke
showpage
<< /PageSize [842 595] >> setpagedevice
/Courier findfont 12 scalefont setfont
72 500 moveto (bravo landscape page) show
gsave 200 300 translate 30 rotate 0 0 moveto (turned words) show grestore
showpage
)";

// A flat OpenDocument file, so one string is a whole document. The accented words make the later
// text comparison cover characters outside ASCII.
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

// Applied to the other tools as well as qpdf, wherever a sample is made or Run is used. Checks
// that must not pass with warnings compare exitCode with 0 themselves.
bool Succeeded(const ToolResult& result) {
    return result.exitCode == 0 || result.exitCode == 3;  // qpdf: 3 is success with warnings
}

// The name labels failures and also starts the names of files derived from the sample, so two
// samples must not share one.
struct Sample {
    std::string name;
    fs::path path;
};

class PageRewriteInterop : public ::testing::Test {
protected:
    // Order matters: the cairo sample is converted from the Ghostscript one, and the elements test
    // takes the first entry of the list. A failed ASSERT leaves this function at once, so the
    // samples after it are not made.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        samples_ = std::make_unique<std::vector<Sample>>();
        const ScratchFolder& s = *scratch_;
        // Runs one command and lists its file as a sample only if the command succeeded and the
        // file is there. A failure is recorded without stopping, so the remaining samples are
        // still made.
        const auto make = [&s](const std::string& name, const fs::path& made,
                               std::vector<std::string> command,
                               const fs::path& input = "/dev/null") {
            const ToolResult result = RunTool(s, command, input);
            EXPECT_TRUE(Succeeded(result)) << name << ": " << result.err;
            if (Succeeded(result) && fs::exists(made))
                samples_->push_back({name, made});
        };
        const fs::path gs = s / "ghostscript.pdf";
        make("ghostscript", gs,
             {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + gs.string(), s.Write("pages.ps", kPostScript).string()});

        const fs::path manual = s.Write("sample.1", kManual);
        const fs::path groff = s / "groff.pdf";
        const ToolResult groffPdf = RunTool(s, {"groff", "-Tpdf", "-man", manual.string()});
        // This sample is optional: where groff cannot write PDF itself, it is left out without a
        // failure. The PDF arrives on standard output, so it has to be written to a file here.
        if (groffPdf.exitCode == 0 && !groffPdf.out.empty()) {
            s.Write("groff.pdf", groffPdf.out);
            samples_->push_back({"groff", groff});
        }
        const ToolResult groffPs = RunTool(s, {"groff", "-Tps", "-man", manual.string()});
        ASSERT_EQ(groffPs.exitCode, 0) << groffPs.err;
        const fs::path ps2pdf = s / "groff-ps2pdf.pdf";
        make("groff-ps2pdf", ps2pdf,
             {"ps2pdf", s.Write("manual.ps", groffPs.out).string(), ps2pdf.string()});

        const fs::path cairo = s / "cairo.pdf";
        make("cairo", cairo, {"pdftocairo", "-pdf", gs.string(), cairo.string()});

        const fs::path document = s.Write("document.fodt", kDocument);
        // soffice names its result after the input, document.fodt giving document.pdf. The profile
        // inside the scratch folder keeps the run apart from the user's own LibreOffice profile.
        make("libreoffice", s / "document.pdf",
             {"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf", "--outdir", s.Path().string(), document.string()});
    }
    static void TearDownTestSuite() {
        samples_.reset();
        scratch_.reset();
    }

    // Returns standard output even when the command failed; the failure is recorded and the caller
    // carries on with whatever was printed.
    static std::string Run(const std::vector<std::string>& command) {
        const ToolResult result = RunTool(*scratch_, command);
        EXPECT_TRUE(Succeeded(result)) << command[0] << ": " << result.out << result.err;
        return result.out;
    }

    // Takes the number after "Pages:"; stoi skips the padding blanks, so "Pages:          2" gives
    // 2. Without such a line the result is -1, which the caller's check for more than 0 pages
    // catches.
    static int Pages(const fs::path& pdf) {
        std::istringstream lines(Run({"pdfinfo", pdf.string()}));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("Pages:"))
                return std::stoi(line.substr(6));
        return -1;
    }

    static std::string PageText(const fs::path& pdf, int page) {
        return Run({"pdftotext", "-enc", "UTF-8", "-f", std::to_string(page), "-l",
                    std::to_string(page), pdf.string(), "-"});
    }

    // Static because googletest makes a new fixture object for each test, while the samples are
    // made once.
    static std::unique_ptr<ScratchFolder> scratch_;
    static std::unique_ptr<std::vector<Sample>> samples_;
};

std::unique_ptr<ScratchFolder> PageRewriteInterop::scratch_;
std::unique_ptr<std::vector<Sample>> PageRewriteInterop::samples_;

TEST_F(PageRewriteInterop, RewrittenFilesAreSoundAndKeepEveryPagesText) {
    // Up to five samples are made, and four are enough because the one groff writes directly may
    // be absent.
    ASSERT_GE(samples_->size(), 4u);
    // A known prefix and then digits only: /F12 matches, /Helvetica and /F1a do not.
    const std::regex resourceName("^/(Gs|Cs|P|Sh|X|F)[0-9]+$");
    for (const Sample& sample : *samples_) {
        SCOPED_TRACE(sample.name);
        const fs::path rewritten = *scratch_ / (sample.name + "-rewritten.pdf");
        const ToolResult rewrite =
            RunTool(*scratch_, {kPdfcore, "rewrite", sample.path.string(), rewritten.string()});
        ASSERT_EQ(rewrite.exitCode, 0) << rewrite.err;

        const ToolResult check = RunTool(*scratch_, {"qpdf", "--check", rewritten.string()});
        // Stricter than Succeeded: a qpdf warning, exit code 3, fails here.
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        const int pages = Pages(sample.path);
        ASSERT_GT(pages, 0);
        EXPECT_EQ(Pages(rewritten), pages);
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(PageText(rewritten, page), PageText(sample.path, page)) << "page " << page;

        // The writer's own operators and names only.
        const std::vector<std::string> contents =
            ContentInterop::PageContents(*scratch_, rewritten.string());
        // One entry for each page, so that index + 1 below is the page number.
        ASSERT_EQ(contents.size(), static_cast<size_t>(pages));
        for (size_t page = 0; page < contents.size(); ++page) {
            const fs::path decoded = scratch_->Write(sample.name + "-page.txt", contents[page]);
            const std::string operators = Run({"python3", kOperators, decoded.string()});
            std::istringstream lines(operators);
            for (std::string op; std::getline(lines, op);) {
                // Kerned arrays (TJ) and relative line moves (Td, TD, T*) must be gone from the
                // rewritten page, whatever the sample used.
                EXPECT_TRUE(op != "TJ" && op != "Td" && op != "TD" && op != "T*")
                    << op << " on page " << page + 1;
            }
        }
        const fs::path json = scratch_->Write(
            sample.name + ".json",
            Run({"qpdf", "--json", "--json-key=pages", "--json-key=qpdf", rewritten.string()}));
        std::istringstream names(Run({"python3", kResourceNames, json.string()}));
        int named = 0;
        for (std::string line; std::getline(names, line); ++named) {
            // The name is what follows the last space. With no space, rfind gives npos, and adding
            // 1 wraps to 0, so the whole line is taken.
            const std::string name = line.substr(line.rfind(' ') + 1);
            EXPECT_TRUE(std::regex_match(name, resourceName)) << line;
        }
        // Without this, an empty list of names would pass the loop unchecked.
        EXPECT_GT(named, 0);
    }
}

// The mask's group paints white over its lower-left 50 units, which the CTM of scale 2 in force
// at the gs makes the lower-left quarter of the page: only there does the blue fill show, before
// and after the rewrite.
TEST_F(PageRewriteInterop, ASoftMaskSetUnderAScaledCtmMasksTheSameAreaAfterARewrite) {
    using Core::Testing::PdfBuilder;
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /ExtGState "
               "<< /GS1 5 0 R >> >> /Contents 4 0 R >>");
    // The cm comes before the gs because a soft mask takes the CTM in force when gs sets it. The
    // 100 unit square then covers all 200 points of the page, so any white left is the mask's
    // doing.
    pdf.Object(4, PdfBuilder::Stream("", "q 2 0 0 2 0 0 cm /GS1 gs 0 0 1 rg 0 0 100 100 re f Q"));
    pdf.Object(5, "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 6 0 R >> >>");
    // White has luminosity 1 and lets the fill through; the unpainted rest of the group counts as
    // black and hides it. The 50 unit square becomes 100 points under the scale of 2.
    pdf.Object(6, PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group "
                                     "<< /S /Transparency /CS /DeviceGray >>",
                                     "1 g 0 0 50 50 re f"));
    // Size 7 counts objects 1 to 6 and the free entry 0.
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R");
    const fs::path source = scratch_->Write("soft-mask.pdf", pdf.Finish(xref));
    const fs::path rewritten = *scratch_ / "soft-mask-rewritten.pdf";
    const ToolResult rewrite =
        RunTool(*scratch_, {kPdfcore, "rewrite", source.string(), rewritten.string()});
    ASSERT_EQ(rewrite.exitCode, 0) << rewrite.err;
    // The source is drawn as well, which shows that the expected pixels hold before the rewrite.
    for (const fs::path& file : {source, rewritten}) {
        SCOPED_TRACE(file.filename().string());
        const fs::path prefix = *scratch_ / (file.stem().string() + "-page");
        // At 72 dpi a point is one pixel, so the 200 point page is 200 pixels wide. pdftoppm adds
        // the page number to the prefix, hence "-1.ppm".
        const ToolResult drawn =
            RunTool(*scratch_, {"pdftoppm", "-r", "72", file.string(), prefix.string()});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const DocumentInterop::Raster page = DocumentInterop::ReadPpm(prefix.string() + "-1.ppm");
        ASSERT_EQ(page.width, 200);
        const std::vector<int> blue{0, 0, 255};
        const std::vector<int> white{255, 255, 255};
        // Raster rows count down from the top and page coordinates up from the bottom: row 175 is
        // y = 200 - 175 = 25.
        EXPECT_EQ(page.At(25, 175), blue);   // page (25, 25)
        EXPECT_EQ(page.At(75, 125), blue);   // page (75, 75): inside only through the CTM
        EXPECT_EQ(page.At(125, 75), white);  // page (125, 125)
        // Page (150, 25): level with the masked square but to the right of its edge at 100.
        EXPECT_EQ(page.At(150, 175), white);
    }
}

TEST_F(PageRewriteInterop, ElementsListsOnePageIndentedByDepth) {
    ASSERT_FALSE(samples_->empty());
    const ToolResult listed =
        RunTool(*scratch_, {kPdfcore, "elements", (*samples_)[0].path.string(), "1"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("text object ["));
    // The newline ties the two blanks to the start of a line, so the run must be listed one level
    // below its text object.
    EXPECT_THAT(listed.out, HasSubstr("\n  text run ["));
    EXPECT_THAT(listed.out, HasSubstr("path ["));

    // Page 99 is beyond the end of these short samples; the command must answer with exit code 2
    // and name the page on standard error.
    const ToolResult noPage =
        RunTool(*scratch_, {kPdfcore, "elements", (*samples_)[0].path.string(), "99"});
    EXPECT_EQ(noPage.exitCode, 2);
    EXPECT_THAT(noPage.err, HasSubstr("no page 99"));
}

}  // namespace
