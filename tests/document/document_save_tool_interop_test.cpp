// `pdfcore save` (an engine document loaded and saved with SaveAs) on files written by
// Ghostscript, LibreOffice, qpdf (object streams, linearized) and cairo: qpdf finds the saved
// files sound, poppler reads the same pages and text from them, and their outlines and
// attachments are those of the originals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

// The build passes both folders in as macros; the tool must have been built before these tests
// run.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kQpdfOutlines = std::string(VORLA_TEST_SOURCE_DIR) + "/qpdf_outlines.py";

// Three pages with text and a two-level outline.
constexpr const char* kPostScript = R"(%!PS
[ /Title (Saved) /Author (Vorla) /DOCINFO pdfmark
[ /Title (First chapter) /Count 1 /Page 1 /OUT pdfmark
[ /Title (A section) /Page 2 /OUT pdfmark
[ /Title (Second chapter) /Page 3 /OUT pdfmark
/Helvetica findfont 20 scalefont setfont
72 700 moveto (alpha page) show showpage
72 700 moveto (bravo page) show showpage
72 700 moveto (charlie page) show showpage
)";

// A flat OpenDocument text, one XML file instead of a zip package. The headings have levels 1, 2,
// 1, which gives a nested outline, and the parentheses in the second are delimiters of PDF
// strings, so they test the escaping of titles.
constexpr const char* kBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>
<text:h text:outline-level="1">Introduction</text:h><text:p>Some text.</text:p>
<text:h text:outline-level="2">Details (and more)</text:h><text:p>More text.</text:p>
<text:h text:outline-level="1">Conclusion</text:h><text:p>The end.</text:p>
</office:text></office:body></office:document>
)";

// Applies to every command run through make or Run, so a warning from qpdf while it builds or
// lists a file is tolerated. The checks of saved files compare with 0 themselves.
bool Succeeded(const ToolResult& result) {
    return result.exitCode == 0 || result.exitCode == 3;  // qpdf: 3 is success with warnings
}

// The flags say what the source file must contain. Without them a comparison of original and saved
// file could pass because both lists are empty.
struct Sample {
    std::string name;
    fs::path path;
    bool outlines = false;
    bool attachment = false;
};

class DocumentSaveToolInterop : public ::testing::Test {
protected:
    // Runs once for the suite, and the order counts: the Ghostscript file is the input of both
    // qpdf samples, and the ps2pdf file that of the cairo one. Tests also pick samples by index,
    // so a new one belongs at the end.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        samples_ = std::make_unique<std::vector<Sample>>();
        const ScratchFolder& s = *scratch_;
        // A failing command is reported without ending the setup. Its sample is listed all the
        // same, and the existence check in the first test then catches the absent file.
        const auto make = [&s](const std::string& name, std::vector<std::string> command) {
            const ToolResult result = RunTool(s, command);
            EXPECT_TRUE(Succeeded(result)) << name << ": " << result.err;
        };
        const fs::path gs = s / "ghostscript.pdf";
        make("ghostscript",
             {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + gs.string(), s.Write("pages.ps", kPostScript).string()});
        samples_->push_back({"ghostscript", gs, true, false});

        // A longer file of the kind the reader meets most: a manual page through ps2pdf.
        const ToolResult manual = RunTool(s, {"man", "-Tps", "ls"});
        // Fatal, unlike the failures in make: this output is the input of the ps2pdf file and,
        // through it, of the cairo file.
        ASSERT_EQ(manual.exitCode, 0) << manual.err;
        const fs::path manualPdf = s / "ps2pdf.pdf";
        make("ps2pdf", {"ps2pdf", s.Write("manual.ps", manual.out).string(), manualPdf.string()});
        samples_->push_back({"ps2pdf", manualPdf, false, false});

        // Control bytes and 0xFF, which is not valid UTF-8, show up any treatment of the
        // attachment as text.
        const fs::path notes = s.Write("notes.txt", "attached notes\n\x01\x02\xff binary tail");
        const fs::path streams = s / "qpdf-object-streams.pdf";
        // The closing "--" ends the arguments of --add-attachment, not those of the whole command.
        make("qpdf-object-streams",
             {"qpdf", gs.string(), streams.string(), "--object-streams=generate",
              "--add-attachment", notes.string(), "--"});
        samples_->push_back({"qpdf-object-streams", streams, true, true});
        const fs::path linearized = s / "qpdf-linearized.pdf";
        make("qpdf-linearized", {"qpdf", gs.string(), linearized.string(), "--linearize",
                                 "--add-attachment", notes.string(), "--"});
        samples_->push_back({"qpdf-linearized", linearized, true, true});

        const fs::path cairo = s / "cairo.pdf";
        make("cairo", {"pdftocairo", "-pdf", manualPdf.string(), cairo.string()});
        samples_->push_back({"cairo", cairo, false, false});

        const fs::path book = s.Write("book.fodt", kBook);
        // A profile inside the scratch folder keeps this run apart from a LibreOffice the user has
        // open. The output takes its name from the input, so book.fodt becomes book.pdf.
        make("libreoffice",
             {"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf", "--outdir", s.Path().string(), book.string()});
        samples_->push_back({"libreoffice", s / "book.pdf", true, false});
    }
    static void TearDownTestSuite() {
        samples_.reset();
        scratch_.reset();
        samples_ = nullptr;
        scratch_ = nullptr;
    }

    // The target is named after the sample, "cairo-saved.pdf" for cairo, so each test that saves
    // the same sample overwrites the earlier result.
    static fs::path Save(const Sample& sample) {
        const fs::path saved = *scratch_ / (sample.name + "-saved.pdf");
        const ToolResult result =
            RunTool(*scratch_, {kPdfcore, "save", sample.path.string(), saved.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return saved;
    }

    static std::string Run(const std::vector<std::string>& command) {
        const ToolResult result = RunTool(*scratch_, command);
        EXPECT_TRUE(Succeeded(result)) << command[0] << ": " << result.err;
        return result.out;
    }

    static int PdfinfoPages(const fs::path& pdf) {
        std::istringstream lines(Run({"pdfinfo", pdf.string()}));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("Pages:")) {
                // For "Pages:           3" the text after the six characters of the label is
                // blanks and "3"; stoi skips the blanks and gives 3.
                return std::stoi(line.substr(6));
            }
        }
        // No page line found. Callers that compare two files need one count known to be positive,
        // or two failures would match as -1 and -1.
        return -1;
    }

    // The attachment list with the file's name taken out.
    static std::string Attachments(const fs::path& pdf) {
        std::string listed = Run({"qpdf", "--list-attachments", pdf.string()});
        // The two files compared have different paths, which would make equal lists differ. The
        // search restarts from the beginning after each replacement and ends because "FILE" cannot
        // contain the path.
        for (size_t at; (at = listed.find(pdf.string())) != std::string::npos;) {
            listed.replace(at, pdf.string().size(), "FILE");
        }
        return listed;
    }

    // Goes through one fixed file that each call overwrites, so calls must follow one another; the
    // script's output is returned as a string, which stays valid after the next call.
    static std::string Outline(const fs::path& pdf) {
        const fs::path json = *scratch_ / "outline.json";
        scratch_->Write("outline.json",
                        Run({"qpdf", "--json", "--json-key=outlines", pdf.string()}));
        return Run({"python3", kQpdfOutlines, json.string(), "--details"});
    }

    // Static because GoogleTest makes a new fixture object for each test, while the samples are
    // shared. Pointers let the folder be created in the suite's setup instead of at program start.
    inline static std::unique_ptr<ScratchFolder> scratch_;
    inline static std::unique_ptr<std::vector<Sample>> samples_;
};

TEST_F(DocumentSaveToolInterop, SavedFilesPassQpdfCheckWithTheirPagesAndText) {
    for (const Sample& sample : *samples_) {
        SCOPED_TRACE(sample.name);
        ASSERT_TRUE(fs::exists(sample.path));
        const fs::path saved = Save(sample);
        const ToolResult check = RunTool(*scratch_, {"qpdf", "--check", saved.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        // Warnings go to the error stream, so it must be empty as well.
        EXPECT_EQ(check.err, "");

        const int pages = PdfinfoPages(sample.path);
        // Rules out -1 on both sides of the next comparison.
        EXPECT_GT(pages, 0);
        EXPECT_EQ(PdfinfoPages(saved), pages);
        // pdftotext ends every page with a form feed.
        const std::string text = Run({"pdftotext", "-layout", sample.path.string(), "-"});
        const std::string savedText = Run({"pdftotext", "-layout", saved.string(), "-"});
        EXPECT_EQ(std::count(savedText.begin(), savedText.end(), '\f'), pages);
        // With -layout the text keeps its arrangement on the page, so displaced text shows up as
        // well as lost text.
        EXPECT_EQ(savedText, text);
    }
}

TEST_F(DocumentSaveToolInterop, OutlinesAndAttachmentsSurvive) {
    for (const Sample& sample : *samples_) {
        SCOPED_TRACE(sample.name);
        const fs::path saved = Save(sample);
        const std::string outline = Outline(sample.path);
        EXPECT_EQ(!outline.empty(), sample.outlines) << outline;
        // Titles, open states and destination pages: the pages keep their object numbers.
        EXPECT_EQ(Outline(saved), outline);

        const std::string listed = Attachments(sample.path);
        EXPECT_EQ(listed.find("notes.txt") != std::string::npos, sample.attachment) << listed;
        EXPECT_EQ(Attachments(saved), listed);
        if (sample.attachment) {
            // Being listed is not enough: the extracted bytes must equal those of the file that
            // was attached.
            EXPECT_EQ(Run({"qpdf", "--show-attachment=notes.txt", saved.string()}),
                      ScratchFolder::Read(*scratch_ / "notes.txt"));
        }
    }
}

TEST_F(DocumentSaveToolInterop, ASavedFileSavesAgainOverItself) {
    // Index 2 is the qpdf file with object streams, by the order of the setup. The first save goes
    // to a path of its own, so the sample stays untouched for the comparisons below.
    const Sample& sample = samples_->at(2);
    const fs::path saved = Save(sample);
    // Input and output are the same path, so the tool must not lose data it still has to read when
    // it replaces the file.
    const ToolResult again = RunTool(*scratch_, {kPdfcore, "save", saved.string(), saved.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(RunTool(*scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
    EXPECT_EQ(PdfinfoPages(saved), PdfinfoPages(sample.path));
    EXPECT_EQ(Outline(saved), Outline(sample.path));
}

TEST_F(DocumentSaveToolInterop, UnreadableInputAndUnwritableOutputFail) {
    const fs::path missing = *scratch_ / "missing.pdf";
    ToolResult result =
        RunTool(*scratch_, {kPdfcore, "save", missing.string(), (*scratch_ / "x.pdf").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "pdfcore: cannot load " + missing.string() + ": No such file or directory\n");
    // The input is good this time; the save fails because the folder of the output does not exist.
    result = RunTool(*scratch_, {kPdfcore, "save", samples_->at(0).path.string(),
                                 (*scratch_ / "no-folder" / "x.pdf").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("status 1"), std::string::npos) << result.err;
    // This was the output path of the first run: a failed load must not leave a file behind.
    EXPECT_FALSE(fs::exists(*scratch_ / "x.pdf"));
}

}  // namespace
