// The converters' job and text runs on files real tools make, through pdfcore runs: a page that
// LibreOffice Writer makes with a bold and a red word, a page that ps2pdf makes with text in
// render modes 0, 1, 5 and 7 and at 10.24, 10.25 and 10.26 points, a Writer table under the
// HTML analyser, and the job's progress, stop and keep question as the command shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace Converter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Each span changes one property of the paragraph's style, B the weight and R the colour, so the
// run it gives can differ from its neighbours for that reason alone.
constexpr const char* kWriterPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'"/></office:font-face-decls>
<office:automatic-styles>
<style:style style:name="P1" style:family="paragraph"><style:text-properties style:font-name="Liberation Sans" fo:font-size="12pt"/></style:style>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="R" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p text:style-name="P1">Quiet harbours <text:span text:style-name="B">glowing</text:span> under <text:span text:style-name="R">crimson</text:span> lanterns tonight.</text:p>
</office:text></office:body></office:document>
)";

// PDF's text modes are 0 fill, 1 stroke, 5 stroke and clip, 7 clip only. The mode goes back to 0
// before the three small sizes, which are therefore filled again. Each word occurs once on the
// page, as RunOf needs.
constexpr const char* kModesPage = R"(%!PS
/Helvetica findfont 20 scalefont setfont
72 700 moveto 0 .settextrenderingmode (Filled) show
72 660 moveto 1 .settextrenderingmode (Outlined) show
72 620 moveto 5 .settextrenderingmode (Clipping) show
72 580 moveto 7 .settextrenderingmode (Hidden) show
0 .settextrenderingmode
/Helvetica findfont 10.24 scalefont setfont 72 540 moveto (Small) show
/Helvetica findfont 10.25 scalefont setfont 72 520 moveto (Middle) show
/Helvetica findfont 10.26 scalefont setfont 72 500 moveto (Large) show
showpage
)";

// A run line of pdfcore runs: its text and each named field.
struct RunRecord {
    std::string text;
    // Values stay as printed, quotes included: a font is stored as "Helvetica" with its quotation
    // marks, and the tests compare it that way.
    std::map<std::string, std::string> fields;
};

// Takes each line that has a quoted run and skips the others, in the order of the listing. A line
// such as run "Filled" font "Helvetica" size 20 gives the text Filled and the fields font and
// size.
std::vector<RunRecord> Runs(const std::string& listing) {
    std::vector<RunRecord> runs;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("run \"");
        if (at == std::string::npos)
            continue;
        RunRecord run;
        // Steps over the five characters up to and including the opening quote.
        size_t i = at + 5;
        for (; i < line.size() && line[i] != '"'; ++i) {
            // A backslash is dropped and the character after it taken as it is, so an escaped
            // quote belongs to the text and doesn't end it.
            if (line[i] == '\\')
                ++i;
            run.text.push_back(line[i]);
        }
        // What follows the closing quote is read as pairs of key and value split at whitespace. A
        // value with a space in it would shift all later pairs; the font names expected here have
        // none.
        std::istringstream rest(line.substr(i + 1));
        std::string key;
        std::string value;
        while (rest >> key >> value)
            run.fields[key] = value;
        runs.push_back(run);
    }
    return runs;
}

// Splits at whitespace only, so punctuation stays with its word, as in "tonight.", and the form
// feed that pdftotext puts after a page is dropped.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The arguments come by value because the program's path is put in front of them.
CodecInterop::ToolResult Pdfcore(const ScratchFolder& scratch, std::vector<std::string> args) {
    args.insert(args.begin(), kPdfcore);
    return CodecInterop::RunTool(scratch, args);
}

// The run that holds the word; fails unless exactly one does.
const RunRecord* RunOf(const std::vector<RunRecord>& runs, const std::string& word) {
    // Matches any part of a run's text and counts runs, not occurrences: a word twice in one run
    // still counts once. The result points into the caller's vector, so it is valid only while
    // that vector lives unchanged. Since the count is checked with EXPECT, the test goes on after
    // a failure and a caller that uses the result must check for null.
    const RunRecord* found = nullptr;
    int count = 0;
    for (const RunRecord& run : runs) {
        if (run.text.find(word) != std::string::npos) {
            found = &run;
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << word;
    return count == 1 ? found : nullptr;
}

TEST(RunsInterop, StyledRunsOfWriterAndGhostscriptPages) {
    ScratchFolder scratch;
    TablesInterop::Convert(scratch, {scratch.Write("writer.fodt", kWriterPage)});
    const fs::path writer = scratch / "writer.pdf";
    const fs::path modes = scratch / "modes.pdf";
    ASSERT_EQ(
        CodecInterop::RunTool(
            scratch, {"ps2pdf", scratch.Write("modes.ps", kModesPage).string(), modes.string()})
            .exitCode,
        0);
    struct Case {
        const char* word;
        std::string font;
        std::string size;
        std::string fill;
        std::string bold;
        std::string filled;
        std::string stroked;
    };
    // The expected values are the listing's own spellings. Mode 5 counts as stroked and mode 7 as
    // neither filled nor stroked, since clipping paints nothing. The sizes round to half points:
    // 10.24 gives 10, while 10.25, midway between 10 and 10.5, goes up like 10.26.
    const Case cases[] = {
        {"harbours", "LiberationSans", "12", "FF000000", "0", "1", "0"},
        {"glowing", "LiberationSans-Bold", "12", "FF000000", "1", "1", "0"},
        {"crimson", "LiberationSans", "12", "FFFF0000", "0", "1", "0"},
        {"Filled", "Helvetica", "20", "FF000000", "0", "1", "0"},
        {"Outlined", "Helvetica", "20", "FF000000", "0", "0", "1"},
        {"Clipping", "Helvetica", "20", "FF000000", "0", "0", "1"},
        {"Hidden", "Helvetica", "20", "FF000000", "0", "0", "0"},
        {"Small", "Helvetica", "10", "FF000000", "0", "1", "0"},
        {"Middle", "Helvetica", "10.5", "FF000000", "0", "1", "0"},
        {"Large", "Helvetica", "10.5", "FF000000", "0", "1", "0"},
    };
    std::map<fs::path, std::vector<RunRecord>> runs;
    for (const fs::path& file : {writer, modes}) {
        const auto listed = Pdfcore(scratch, {"runs", file.string()});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        runs[file] = Runs(listed.out);
        // Every word pdftotext finds stands in one run, whole.
        const auto text = CodecInterop::RunTool(scratch, {"pdftotext", file.string(), "-"});
        ASSERT_EQ(text.exitCode, 0);
        const std::vector<std::string> words = Words(text.out);
        // Both pages have seven words. The lower limit keeps the loop below from passing on an
        // empty text.
        EXPECT_GE(words.size(), 6u);
        for (const std::string& word : words)
            RunOf(runs[file], word);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The cases don't name their file: the three words of the Writer page are picked out here
        // and all others are looked up in the Ghostscript page. A new Writer word has to be added
        // to this condition too.
        const std::vector<RunRecord>& list = std::string(c.word) == "harbours" ||
                                                     std::string(c.word) == "glowing" ||
                                                     std::string(c.word) == "crimson"
                                                 ? runs[writer]
                                                 : runs[modes];
        const RunRecord* run = RunOf(list, c.word);
        ASSERT_NE(run, nullptr);
        // A field missing from the line makes at() throw, which fails the test instead of
        // comparing with an empty string.
        EXPECT_EQ(run->fields.at("font"), "\"" + c.font + "\"");
        EXPECT_EQ(run->fields.at("size"), c.size);
        EXPECT_EQ(run->fields.at("fill"), c.fill);
        EXPECT_EQ(run->fields.at("bold"), c.bold);
        EXPECT_EQ(run->fields.at("italic"), "0");
        EXPECT_EQ(run->fields.at("filled"), c.filled);
        EXPECT_EQ(run->fields.at("stroked"), c.stroked);
    }
    // The bold and the red word stand apart from the words around them.
    EXPECT_EQ(RunOf(runs[writer], "glowing")->text.find("under"), std::string::npos);
    // RunOf can be dereferenced without a check here, because the loop above has already stopped
    // the test if either word had no single run.
    EXPECT_EQ(RunOf(runs[writer], "crimson")->text.find("lanterns"), std::string::npos);
}

TEST(RunsInterop, TheHtmlAnalyserLeavesEveryCellEmptyAndAllTextFree) {
    ScratchFolder scratch;
    const std::string document =
        TablesInterop::TextHead() + TablesInterop::Ruled3x4() + TablesInterop::kTextTail;
    TablesInterop::Convert(scratch, {scratch.Write("table.fodt", document)});
    const fs::path pdf = scratch / "table.pdf";
    // The same PDF goes through both analysers, so any difference between the listings comes from
    // the analyser and not from the file.
    const auto html = Pdfcore(scratch, {"runs", pdf.string(), "--analyser", "html"});
    const auto word = Pdfcore(scratch, {"runs", pdf.string(), "--analyser", "word"});
    ASSERT_EQ(html.exitCode, 0) << html.err;
    ASSERT_EQ(word.exitCode, 0) << word.err;
    const std::vector<RunRecord> htmlRuns = Runs(html.out);
    // The loops and the count of 12 cells below follow the three rows and four columns of the
    // ruled table.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const std::string cell = TablesInterop::CellText(r, c);
            SCOPED_TRACE(cell);
            RunOf(htmlRuns, cell);
            // The Word analyser keeps it in its cell instead.
            EXPECT_EQ(word.out.find("run \"" + cell), std::string::npos);
            // Under the Word analyser the text ends a line and isn't in quotes, which is why it is
            // searched with a space before and a line end after it.
            EXPECT_NE(word.out.find(" " + cell + "\n"), std::string::npos);
        }
    }
    EXPECT_NE(html.out.find("table 1 cells 12\n"), std::string::npos) << html.out;
    std::istringstream lines(html.out);
    for (std::string line; std::getline(lines, line);) {
        // A cell's line ends with its text after a space, so a line whose last character is that
        // space has no text.
        if (line.find("    cell ") == 0)
            EXPECT_EQ(line.back(), ' ') << "a cell with text: " << line;
    }
}

TEST(RunsInterop, ProgressStopAndTheKeepQuestionThroughTheCommand) {
    ScratchFolder scratch;
    // The pdfmarks give the PDF a page label tree with one range, from page index 0 in upper-case
    // Roman numerals. Page 5 is thus labelled V, page 2 II and page 9 IX, which tells a label
    // apart from a page number in the output.
    std::string ps =
        "%!PS\n/Helvetica findfont 20 scalefont setfont\n"
        "[/_objdef {l} /type /dict /OBJ pdfmark\n"
        "[{l} <</Nums [0 <</S /R>>]>> /PUT pdfmark\n"
        "[{Catalog} <</PageLabels {l}>> /PUT pdfmark\n";
    // Ten pages cover the list 5,2,9 and leave page 12, used at the end, outside the document.
    for (int i = 1; i <= 10; ++i)
        ps += "72 700 moveto (Sheet " + std::to_string(i) + ") show showpage\n";
    const fs::path pdf = scratch / "roman.pdf";
    ASSERT_EQ(CodecInterop::RunTool(
                  scratch, {"ps2pdf", scratch.Write("roman.ps", ps).string(), pdf.string()})
                  .exitCode,
              0);
    // The list is out of order on purpose of the checks below: the pages must come out as 5, 2, 9
    // and not sorted.
    const auto whole = Pdfcore(scratch, {"runs", pdf.string(), "5,2,9", "--progress"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    // Each page's own label in quotes, its place in the list after it.
    EXPECT_NE(whole.out.find("% \"V\" (Page 1  of  3) \n"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("% \"II\" (Page 2  of  3) \n"), std::string::npos);
    // Only the last page's percentage is pinned, as the job must end at 100; for the first two
    // just the percent sign is checked.
    EXPECT_NE(whole.out.find("100% \"IX\" (Page 3  of  3) \n"), std::string::npos);
    EXPECT_LT(whole.out.find("page 5\n"), whole.out.find("page 2\n"));
    EXPECT_LT(whole.out.find("page 2\n"), whole.out.find("page 9\n"));
    EXPECT_NE(whole.out.find("finish kept\n"), std::string::npos);
    // A run that isn't stopped asks nothing, so the error stream stays empty.
    EXPECT_EQ(whole.err, "");

    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> pages;
        std::string finish;
    };
    // The number is the place in the list at which the job stops, counted from 1, and that page
    // isn't listed: 2 leaves page 5, 3 leaves pages 5 and 2, and 1 leaves none. Without --keep the
    // answer is No. The question is expected in every case, even when no page was completed.
    const Case cases[] = {
        {{"--cancel-at", "2", "--keep", "yes"}, {"page 5"}, "finish kept"},
        {{"--cancel-at", "2"}, {"page 5"}, "finish dropped"},
        {{"--cancel-at", "1", "--keep", "no"}, {}, "finish dropped"},
        {{"--cancel-at", "3", "--keep", "yes"}, {"page 5", "page 2"}, "finish kept"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"runs", pdf.string(), "5,2,9"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(args.back());
        const auto stopped = Pdfcore(scratch, args);
        ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
        std::vector<std::string> pages;
        std::istringstream lines(stopped.out);
        for (std::string line; std::getline(lines, line);) {
            // Only lines that begin with "page " count. Comparing the whole list checks the order
            // as well, and that nothing follows the stop.
            if (line.rfind("page ", 0) == 0)
                pages.push_back(line);
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_NE(stopped.out.find(c.finish + "\n"), std::string::npos) << stopped.out;
        // Nobody is asked: the question comes with the answer --keep gave it.
        EXPECT_EQ(stopped.err, "Vorla PDF: Do you want to save completed conversion? [answered: " +
                                   std::string(c.finish == "finish kept" ? "Yes" : "No") + "]\n");
    }
    // Five calls that must end with exit code 2: no file, a stop at 0 where places start at 1, an
    // unknown answer, an unknown analyser, and page 12 of ten. The first element spells out its
    // type so that the compiler can deduce the list's type for the rest.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"runs"},
                                                  {"runs", pdf.string(), "--cancel-at", "0"},
                                                  {"runs", pdf.string(), "--keep", "maybe"},
                                                  {"runs", pdf.string(), "--analyser", "rtf"},
                                                  {"runs", pdf.string(), "12"}}) {
        EXPECT_EQ(Pdfcore(scratch, wrong).exitCode, 2) << wrong.back();
    }
}

}  // namespace
}  // namespace Converter
