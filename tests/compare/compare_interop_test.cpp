// pdfcore compare over files that LibreOffice and Ghostscript write: the marks it prints and
// writes (read back by qpdf), the pages of the result (pdftotext, pdfinfo, qpdf --check), and
// agreement with comparepdf on whether two files differ in their text.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

// The tool and the script are found through paths that the build defines, so the tests do not
// depend on the directory they are started from.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kHighlights = std::string(VORLA_TEST_SOURCE_DIR) + "/highlights.py";

// A Writer document of the paragraphs; a paragraph starting with "|" starts a new page, and
// "[red]word[/red]" shows the word in red.
std::string WriterDocument(const std::vector<std::string>& paragraphs) {
    std::string body;
    // Taken by value, because the markers are replaced inside the copy.
    for (std::string paragraph : paragraphs) {
        std::string style;
        if (!paragraph.empty() && paragraph[0] == '|') {
            style = " text:style-name=\"P1\"";
            // Only the first character is the page marker and it is removed; a | further on stays
            // in the text.
            paragraph.erase(0, 1);
        }
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"[red]", "<text:span text:style-name=\"T1\">"}, {"[/red]", "</text:span>"}}) {
            // The search starts again from the beginning after each replacement. It ends because
            // neither replacement contains the marker it stands for.
            for (size_t at = paragraph.find(from); at != std::string::npos;
                 at = paragraph.find(from))
                paragraph.replace(at, from.size(), to);
        }
        // The paragraph goes in as XML without escaping, so its text must not hold a bare & or <.
        body += "<text:p" + style + ">" + paragraph + "</text:p>\n";
    }
    // A flat OpenDocument file, the whole document in one XML. The names P1 and T1 must match
    // those used above; the red of T1 is what the colour test expects as "255.0.0.".
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
<style:style style:name="T1" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>
</office:automatic-styles>
<office:body><office:text>
)" + body + "</office:text></office:body></office:document>\n";
}

// A page painting an 8 x 8 grey ramp at (x, 600), 100 units wide; `shift` changes its pixels.
std::string PicturePage(int x, int shift) {
    std::ostringstream ps;
    // The image fills the unit square, which is moved to (x, 600) and scaled by 100, so it covers
    // x to x + 100 and 600 to 700. The negative entry in the matrix puts the first row of samples
    // at the top.
    ps << "%!PS\n/Helvetica findfont 12 scalefont setfont 72 720 moveto (A picture) show\n"
       << "gsave " << x << " 600 translate 100 100 scale 8 8 8 [8 0 0 -8 0 8] <";
    for (int i = 0; i < 64; ++i) {
        char hex[3];
        // Samples rise in steps of 4 from 0 to 252. A shift of 1 makes them 1 to 253, so every
        // pixel differs by a single level and none wraps around. Two digits and the terminator
        // fill the three bytes.
        std::snprintf(hex, sizeof hex, "%02x", (i * 4 + shift) & 0xFF);
        ps << hex;
    }
    ps << "> image grestore showpage\n";
    return ps.str();
}

// One line of the script's output, its fields in this order. Pages count from 1, and colour is
// three numbers separated by spaces, such as "255 165 0".
struct Highlight {
    int page = 0;
    std::string title;
    std::string colour;
    std::string contents;
    std::string popup;
};

// The source files are made once for the suite, as starting LibreOffice for each test would be
// slow. The tests share the folder, so one may find a result that another has left and each runs
// its own comparison before reading.
class CompareInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        // Each variant of "a" differs from it in one place only, so a test can ask for exactly one
        // mark. The Greek files are a pair of their own.
        const std::map<std::string, std::vector<std::string>> writer = {
            {"a",
             {"The quick brown fox jumps over the lazy dog.",
              "|A second page holds more words here."}},
            {"replaced",
             {"The quick green fox jumps over the lazy dog.",
              "|A second page holds more words here."}},
            {"added",
             {"The quick brown fox jumps over the lazy dog.",
              "|A second page holds more words here. Again"}},
            {"removed",
             {"The quick brown fox jumps over the lazy dog.", "|A second page holds more words"}},
            {"recoloured",
             {"The quick [red]brown[/red] fox jumps over the lazy dog.",
              "|A second page holds more words here."}},
            {"greek", {"Η γρήγορη καφέ αλεπού πηδά."}},
            {"greek2", {"Η γρήγορη μαύρη αλεπού πηδά."}},
        };
        // A user profile inside the scratch folder keeps the run apart from the settings, and from
        // any running instance, of the user's own LibreOffice.
        std::vector<std::string> command = {
            "soffice",
            "-env:UserInstallation=file://" + (*scratch_ / "profile").string(),
            "--headless",
            "--convert-to",
            "pdf",
            "--outdir",
            scratch_->Path().string()};
        // All documents go into one run of LibreOffice. It names each result after its source, so
        // "a.fodt" becomes the "a.pdf" that File("a") finds.
        for (const auto& [name, paragraphs] : writer)
            command.push_back(scratch_->Write(name + ".fodt", WriterDocument(paragraphs)).string());
        const ToolResult made = RunTool(*scratch_, command);
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::vector<std::pair<std::string, std::string>> pictures = {
            {"picture", PicturePage(100, 0)},
            {"moved", PicturePage(300, 0)},
            {"changed", PicturePage(100, 1)}};
        for (const auto& [name, ps] : pictures) {
            const ToolResult gs =
                RunTool(*scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                    "-sDEVICE=pdfwrite", "-sOutputFile=" + File(name).string(),
                                    scratch_->Write(name + ".ps", ps).string()});
            ASSERT_EQ(gs.exitCode, 0) << gs.err;
        }
    }
    // Also serves the derived suite, which shares scratch_; the folder object is destroyed here
    // and not at program exit.
    static void TearDownTestSuite() { scratch_.reset(); }

    // Serves for sources and results alike: File("a-removed") is what Compare("a", "removed")
    // writes.
    static fs::path File(const std::string& name) { return *scratch_ / (name + ".pdf"); }

    // Compares the files into "A-B.pdf"; the tool's output.
    static ToolResult Compare(const std::string& a, const std::string& b,
                              const std::vector<std::string>& extra = {}) {
        // The older file comes first, then the newer one, then the result; options such as --pages
        // follow after these.
        std::vector<std::string> command = {kPdfcore, "compare", File(a).string(), File(b).string(),
                                            File(a + "-" + b).string()};
        command.insert(command.end(), extra.begin(), extra.end());
        return RunTool(*scratch_, command);
    }

    static std::vector<Highlight> Highlights(const fs::path& file) {
        // The script prints one line for each highlight, its fields separated by |.
        const ToolResult listed = RunTool(*scratch_, {"python3", kHighlights, file.string()});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        std::vector<Highlight> highlights;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            // An empty field between two separators is kept, so a mark without contents still has
            // five fields: "2|title|colour||closed".
            for (std::string field; std::getline(parts, field, '|');)
                fields.push_back(field);
            // A line with any other number of fields is passed over, so the callers check how many
            // highlights they got.
            if (fields.size() == 5)
                highlights.push_back(
                    {std::stoi(fields[0]), fields[1], fields[2], fields[3], fields[4]});
        }
        return highlights;
    }

    static std::string PageText(const fs::path& file, int page) {
        const std::string number = std::to_string(page);
        return RunTool(*scratch_, {"pdftotext", "-f", number, "-l", number, file.string(), "-"})
            .out;
    }

    // Null outside a running suite, so the static helpers above work only between SetUpTestSuite
    // and TearDownTestSuite.
    inline static std::unique_ptr<ScratchFolder> scratch_;
};

TEST_F(CompareInterop, AFileAgainstItselfGivesItsPagesInAlternationAndNoMark) {
    const ToolResult run = Compare("a", "a");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both files have two pages, and each page is paired with its counterpart.
    EXPECT_NE(run.out.find("pairs: 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("marks: 0 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("progress 100%\n"), std::string::npos) << run.out;
    const fs::path result = File("a-a");
    EXPECT_TRUE(Highlights(result).empty());
    // Each source page appears twice in a row: (page + 1) / 2 takes result pages 1 and 2 to source
    // page 1, and 3 and 4 to source page 2.
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(PageText(result, page), PageText(File("a"), (page + 1) / 2)) << page;
    const ToolResult check = RunTool(*scratch_, {"qpdf", "--check", result.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const ToolResult info = RunTool(*scratch_, {"pdfinfo", result.string()});
    // The title is built from the file names without folder or extension.
    EXPECT_NE(info.out.find("Title:           Compare-[a] and [a]"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Pages:           4"), std::string::npos) << info.out;
}

TEST_F(CompareInterop, WordChangesAreMarkedOnTheNewerPages) {
    struct Case {
        const char* newer;
        int page;
        const char* title;
        const char* colour;
        const char* contents;  // as qpdf reads it, line breaks as \n
    };
    // Newer pages are the even ones of the result, so a change on the first page is marked on page
    // 2 and one on the second page on page 4. In the raw strings \n is a backslash and an n, not a
    // line break.
    const Case cases[] = {
        {"replaced", 2, "Compare : replace", "255 165 0",
         R"(Old text:\n"brown "\nNew text:\n"green ")"},
        {"added", 4, "Compare : insert", "72 118 255", "Again "},
        {"removed", 4, "Compare : delete", "255 114 86", "here. "},
        {"recoloured", 2, "Compare : change", "192 255 62",
         R"(Text attributes were changed:\n\nOld color: 0.0.0.\nNew color: 255.0.0.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newer);
        const ToolResult run = Compare("a", c.newer);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const fs::path result = File(std::string("a-") + c.newer);
        const std::vector<Highlight> highlights = Highlights(result);
        // Fatal, because the checks below index the first highlight. It also ends the loop, so
        // later cases are not tried after a wrong count.
        ASSERT_EQ(highlights.size(), 1u) << run.out;
        EXPECT_EQ(highlights[0].page, c.page);
        EXPECT_EQ(highlights[0].title, c.title);
        EXPECT_EQ(highlights[0].colour, c.colour);
        EXPECT_EQ(highlights[0].contents, c.contents);
        EXPECT_EQ(highlights[0].popup, "closed");
        const ToolResult check = RunTool(*scratch_, {"qpdf", "--check", result.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        // The marked pages keep their text.
        for (int page = 1; page <= 4; ++page) {
            // Odd pages come from "a" and even ones from the newer file: page 3 is the second page
            // of "a", page 4 the second page of the newer one.
            EXPECT_EQ(PageText(result, page),
                      PageText(File(page % 2 ? "a" : c.newer), (page + 1) / 2))
                << page;
        }
    }
}

TEST_F(CompareInterop, TheMarkerOfRemovedWordsStandsRightOfTheLastKeptWord) {
    const ToolResult run = Compare("a", "removed");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // "page 4 Compare : delete [l b r t] ..." lies right of the text's last word on page 4.
    const size_t at = run.out.find("page 4 Compare : delete [");
    ASSERT_NE(at, std::string::npos) << run.out;
    // 25 is the length of the text searched for, up to and including the bracket, so the stream
    // starts at the first number of the box.
    std::istringstream numbers(run.out.substr(at + 25));
    float left = 0;
    float bottom = 0;
    float right = 0;
    numbers >> left >> bottom >> right;
    // Page 2 of "removed" is page 4 of the result, so the horizontal positions of the two can be
    // compared directly.
    const ToolResult boxes = RunTool(
        *scratch_, {"pdftotext", "-f", "2", "-l", "2", "-bbox", File("removed").string(), "-"});
    // Searching from the end finds the last word of the page.
    const size_t word = boxes.out.rfind("<word xMin=\"");
    ASSERT_NE(word, std::string::npos);
    // Skips the 6 characters of xMax=" and reads the number; stof stops at the closing quote.
    const float lastRight = std::stof(boxes.out.substr(boxes.out.find("xMax=\"", word) + 6));
    // The marker must begin between 1.5 and 8 units after the word: with a word that ends at 200,
    // between 201.5 and 208. That is clear of the word but still next to it.
    EXPECT_GT(left, lastRight + 1.5f);
    EXPECT_LT(left, lastRight + 8.0f);
    EXPECT_GT(right, left);
}

TEST_F(CompareInterop, AReplacedGreekWordKeepsItsLettersInTheContents) {
    const ToolResult run = Compare("greek", "greek2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Highlight> highlights = Highlights(File("greek-greek2"));
    ASSERT_EQ(highlights.size(), 1u) << run.out;
    // The letters must come back as they were written, which shows that the contents keep text
    // beyond Latin. The space after each word belongs to the marked text.
    EXPECT_EQ(highlights[0].contents, R"(Old text:\n"καφέ "\nNew text:\n"μαύρη ")");
}

// Ghostscript pages of one picture, without LibreOffice.
class ComparePicturesInterop : public CompareInterop {
protected:
    // Hides the function of the base class, so gtest runs this one for the suite and LibreOffice
    // is not started. The inherited TearDownTestSuite still clears the folder.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        // "moved" has the same pixels 200 units further right; "changed" stands in the same place
        // with every pixel one level higher.
        const std::vector<std::pair<std::string, std::string>> pictures = {
            {"picture", PicturePage(100, 0)},
            {"moved", PicturePage(300, 0)},
            {"changed", PicturePage(100, 1)}};
        for (const auto& [name, ps] : pictures) {
            const ToolResult gs =
                RunTool(*scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                    "-sDEVICE=pdfwrite", "-sOutputFile=" + File(name).string(),
                                    scratch_->Write(name + ".ps", ps).string()});
            ASSERT_EQ(gs.exitCode, 0) << gs.err;
        }
    }
};

TEST_F(ComparePicturesInterop, PicturesArePairedByTheirPixels) {
    struct Case {
        const char* newer;
        std::vector<std::string> titles;
    };
    // The same pixels in another place count as one replacement. Other pixels in the same place
    // are not paired, so the old picture is deleted and the new one inserted.
    const Case cases[] = {
        {"picture", {}},
        {"moved", {"Compare : replace"}},
        {"changed", {"Compare : delete", "Compare : insert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newer);
        const ToolResult run = Compare("picture", c.newer);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<Highlight> highlights =
            Highlights(File(std::string("picture-") + c.newer));
        // Must be fatal, since the loop indexes the titles by the number of highlights. The order
        // of the marks is checked along with their titles.
        ASSERT_EQ(highlights.size(), c.titles.size()) << run.out;
        for (size_t i = 0; i < highlights.size(); ++i) {
            EXPECT_EQ(highlights[i].title, c.titles[i]);
            // Deletions too are marked on the newer file's page, which is the second one of the
            // result.
            EXPECT_EQ(highlights[i].page, 2);
            EXPECT_EQ(highlights[i].contents, "");
        }
    }
    // The replace mark lies over the moved picture, 300 to 400.
    const ToolResult moved = Compare("picture", "moved");
    // The box follows from PicturePage(300, 0): 300 to 400 across and 600 to 700 up.
    EXPECT_NE(moved.out.find("page 2 Compare : replace [300 600 400 700]"), std::string::npos)
        << moved.out;
}

TEST_F(CompareInterop, ComparepdfFindsTextDifferencesExactlyWhereWeMarkText) {
    for (const char* newer : {"a", "replaced", "added", "removed", "recoloured"}) {
        SCOPED_TRACE(newer);
        const ToolResult ours = Compare("a", newer);
        ASSERT_EQ(ours.exitCode, 0) << ours.err;
        // True only if there are marks and none of them is a change of attributes. "recoloured"
        // therefore counts as false, as its words are the same and only the colour differs.
        const bool wordMarks = ours.out.find("marks: 0 ") == std::string::npos &&
                               ours.out.find("Compare : change") == std::string::npos;
        const ToolResult theirs = RunTool(*scratch_, {"comparepdf", "--compare=text", "--verbose=0",
                                                      File("a").string(), File(newer).string()});
        // Exit code 13 is taken as a difference in the text. Comparing the two truths checks both
        // directions: no difference without a word mark, and no word mark without a difference.
        EXPECT_EQ(theirs.exitCode == 13, wordMarks) << theirs.exitCode << " " << ours.out;
    }
}

TEST_F(CompareInterop, BadArgumentsAndRangesWriteNothing) {
    // The newer file and the result are left out, which must end in the exit code for wrong usage.
    const ToolResult usage = RunTool(*scratch_, {kPdfcore, "compare", File("a").string()});
    EXPECT_EQ(usage.exitCode, 2);
    const ToolResult badRange = Compare("a", "replaced", {"--pages", "1-x", "1-2"});
    EXPECT_EQ(badRange.exitCode, 2);
    // Another test may have left this result in the shared folder, and the check below that no
    // file exists would then fail for the wrong reason. Removing a file that is not there is no
    // error.
    fs::remove(File("a-replaced"));
    // Pages the older file does not have: a wrong call that names them.
    const ToolResult outside = Compare("a", "replaced", {"--pages", "3-9", "1-2"});
    EXPECT_EQ(outside.exitCode, 2);
    EXPECT_NE(outside.err.find(": no pages 3-9 (the document has 2 pages)"), std::string::npos)
        << outside.err;
    EXPECT_FALSE(fs::exists(File("a-replaced"))) << "no result for a failed comparison";
    const ToolResult ranged = Compare("a", "replaced", {"--pages", "2-2", "2-1"});
    ASSERT_EQ(ranged.exitCode, 0) << ranged.err;
    EXPECT_NE(ranged.out.find("pairs: 1\n"), std::string::npos) << ranged.out;
    // A2 against B1: the first page of the newer file differs in every word but "The".
    const ToolResult info = RunTool(*scratch_, {"pdfinfo", File("a-replaced").string()});
    // One pair makes two pages, one from each file; without ranges the result would have four.
    EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
}

}  // namespace
