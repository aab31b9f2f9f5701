// The page text of real files (pdfcore text) against poppler's (pdftotext): the words, split
// at white space, with ligatures read as their letters and words hyphenated at a line end
// joined, must come in the same order. A longest common subsequence of the two word lists
// leaves at most 1 % of either side unmatched on single-column pages of LibreOffice, cairo and
// turned pages. Ghostscript writes the space of a justified line as character spacing on the
// glyph before it; words are cut at space glyphs only, so such words join, and its pages are
// held to a looser bound that still catches lines out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tables/sample_files.h"

namespace TablesInterop {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

// The XML declaration must be the very first bytes of the file, so the text starts right after the
// opening parenthesis. The long paragraphs wrap when laid out, which gives the test line ends and
// paragraph breaks to put in order.
constexpr const char* kTextDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>
<text:h text:outline-level="1">A page of running text</text:h>
<text:p>The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly. Pack my box with five dozen liquor jugs, and then see how vexingly quick daft zebras jump over the fence.</text:p>
<text:p>Some paragraphs follow one another, each of several lines, so that the reading order of lines and paragraphs can be compared with what other programs find on the same page. The words are ordinary words, with punctuation, numbers like 42 and 3.14, accented letters as in déjà vu and naïve façades, and a few longer words such as extraordinary, incomprehensible and characteristically.</text:p>
<text:p>A short paragraph.</text:p>
<text:p>Another paragraph closes the page. It has short sentences. They are set ragged, as a word processor sets them by default, line after line until the paragraph ends.</text:p>
</office:text></office:body></office:document>
)";

// Source for groff's man macros. A line that starts with a dot is a request, so running text must
// not start with one. The PostScript made from it feeds two samples, one through ps2pdf and one
// through cairo.
constexpr const char* kManual = R"(.TH PLAIN 1 "2024" "Sample" "User Commands"
.SH NAME
plain \- a page of running text
.SH DESCRIPTION
The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly.
Pack my box with five dozen liquor jugs, and then how vexingly quick daft zebras jump.
A wizard's job is to vex chumps quickly in fog; sphinx of black quartz, judge my vow.
.PP
Some paragraphs follow one another, each of several lines, so that the reading order of
lines and paragraphs can be compared with what other programs find on the same page.
The words are ordinary English words, with punctuation, numbers like 42 and 3.14, and
a few longer words such as extraordinary, incomprehensible and characteristically.
.PP
Another paragraph closes the section.
It has short sentences.
They are set justified by groff, which spreads the spaces of each line.
.SH SEE ALSO
Other pages, and the end of this one.
)";

constexpr const char* kTurnedPostScript = R"(%!PS
/Helvetica findfont 12 scalefont setfont
gsave 300 100 translate 90 rotate
0 0 moveto (The first line of text turned a quarter up the page) show
0 -14 moveto (and the second line of the same paragraph below it) show
0 -28 moveto (with a third line that closes the paragraph.) show
grestore
showpage
)";

// Words as the comparison takes them.
std::vector<std::string> Words(const std::string& text) {
    // Ligatures are replaced before the text is split, so a word compares equal whether a tool
    // writes the ligature or its letters.
    std::string folded;
    for (size_t i = 0; i < text.size(); ++i) {
        // The ligatures U+FB00 to U+FB04 (EF AC 80 to EF AC 84 in UTF-8) as their letters.
        static const char* letters[] = {"ff", "fi", "fl", "ffi", "ffl"};
        // The first test keeps the read of the third byte inside the string; a cut sequence at the
        // end is copied byte by byte.
        if (i + 2 < text.size() && text.compare(i, 2, "\xEF\xAC") == 0 &&
            static_cast<unsigned char>(text[i + 2]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 2]) <= 0x84) {
            // The last byte selects the letters: EF AC 81 gives index 1, "fi", so the ligature
            // followed by "nd" becomes "find".
            folded += letters[static_cast<unsigned char>(text[i + 2]) - 0x80];
            // Together with the loop's own step this passes all three bytes.
            i += 2;
        } else {
            folded += text[i];
        }
    }
    std::vector<std::string> words;
    // Lines are read one at a time because a hyphen joins words only across a line end; inside a
    // line it stays part of its word.
    std::istringstream lines(folded);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> lineWords;
        for (std::string word; in >> word;)
            lineWords.push_back(word);
        // Index of the first word of this line still to be added; it becomes 1 when the first word
        // has been joined to the one before.
        size_t start = 0;
        // A word hyphenated at the end of the line before continues here.
        if (!words.empty() && !lineWords.empty() && words.back().size() > 1 &&
            words.back().back() == '-' &&
            std::isalpha(static_cast<unsigned char>(words.back()[words.back().size() - 2]))) {
            // "incompre-" and "hensible" become "incomprehensible". A lone dash or a hyphen after
            // a digit is left alone, since a letter must precede it. Blank lines between the
            // halves do not matter, because a line without words leaves the last word waiting. A
            // compound broken at its own hyphen loses it too.
            words.back().pop_back();
            words.back() += lineWords[0];
            start = 1;
        }
        words.insert(words.end(), lineWords.begin() + static_cast<std::ptrdiff_t>(start),
                     lineWords.end());
    }
    return words;
}

struct TextSample {
    std::string name;
    fs::path path;
    double allowed;  // the share of either side that may stay unmatched
};

// Makes the sample PDFs once for both tests. Setup collects failures of the tools in errors_, and
// the first test reports them.
class PageTextInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        samples_ = std::make_unique<std::vector<TextSample>>();
        const ScratchFolder& s = *scratch_;
        // Runs one tool and adds the sample only if the exit code is 0 and the file is there.
        // Otherwise the message names the sample, and the list stays shorter than the count the
        // test asks for.
        const auto make = [&](const std::string& name, const fs::path& made, double allowed,
                              const std::vector<std::string>& command) {
            const ToolResult result = RunTool(s, command);
            if (result.exitCode == 0 && fs::exists(made))
                samples_->push_back({name, made, allowed});
            else
                errors_.push_back(name + ": " + result.err);
        };
        // A profile inside the scratch folder keeps this run apart from the user's own settings
        // and from a LibreOffice that is already open.
        const std::string profile = "-env:UserInstallation=file://" + (s / "profile").string();
        // soffice names its output after the source, so text.fodt must be written under that name
        // to give text.pdf.
        make("writer", s / "text.pdf", 0.01,
             {"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
              s.Path().string(), s.Write("text.fodt", kTextDocument).string()});
        // Needs text.pdf from the step before. qpdf changes the page's /Rotate entry and leaves
        // the drawn text as it was, unlike the last sample, where the text itself is turned.
        make("writer turned by /Rotate", s / "rotated.pdf", 0.01,
             {"qpdf", "--rotate=+90:1", (s / "text.pdf").string(), (s / "rotated.pdf").string()});
        // groff writes the PostScript to standard output, and the ps2pdf step below saves it as
        // manual.ps.
        const ToolResult ps = RunTool(s, {"groff", "-Tps", "-man", s.Write("plain.1", kManual)});
        if (ps.exitCode != 0)
            errors_.push_back("groff: " + ps.err);
        const fs::path manual = s / "manual.pdf";
        make("groff through ghostscript", manual, 0.25,
             {"ps2pdf", s.Write("manual.ps", ps.out).string(), manual.string()});
        // Draws manual.pdf anew through cairo, so it has to come after the ps2pdf step.
        make("cairo", s / "cairo.pdf", 0.01,
             {"pdftocairo", "-pdf", manual.string(), (s / "cairo.pdf").string()});
        // Without /None for AutoRotatePages, pdfwrite may turn the page to suit its text, and the
        // sample would no longer hold turned text on an upright page.
        make("text turned a quarter", s / "turned.pdf", 0.01,
             {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-dAutoRotatePages=/None", "-sOutputFile=" + (s / "turned.pdf").string(),
              s.Write("turned.ps", kTurnedPostScript).string()});
    }
    static void TearDownTestSuite() {
        samples_.reset();
        scratch_.reset();
    }

    // Static, because gtest makes a new fixture object for each test while the folder and samples
    // must outlive them all.
    inline static std::unique_ptr<ScratchFolder> scratch_;
    inline static std::unique_ptr<std::vector<TextSample>> samples_;
    static std::vector<std::string> errors_;
};

std::vector<std::string> PageTextInterop::errors_;

TEST_F(PageTextInterop, WordsComeInTheOrderPopplerReadsThem) {
    for (const std::string& error : errors_)
        ADD_FAILURE() << error;
    // One for each call of make in the setup, so a new sample needs a new count here.
    ASSERT_EQ(samples_->size(), 5u);
    for (const TextSample& sample : *samples_) {
        SCOPED_TRACE(sample.name);
        const ToolResult ours = RunTool(*scratch_, {kPdfcore, "text", sample.path.string()});
        ASSERT_EQ(ours.exitCode, 0) << ours.err;
        const ToolResult theirs = RunTool(*scratch_, {"pdftotext", sample.path.string(), "-"});
        ASSERT_EQ(theirs.exitCode, 0) << theirs.err;
        const std::vector<std::string> a = Words(ours.out);
        const std::vector<std::string> b = Words(theirs.out);
        // Keeps two nearly empty texts from passing as equal, and the division by b.size() from
        // being by zero.
        ASSERT_GT(b.size(), 20u);
        // Length of the longest run of words found in both lists in the same order, gaps allowed.
        // A word out of place counts as unmatched even though both sides have it.
        const double common = static_cast<double>(CommonSubsequence(a, b));
        // Share of pdfcore's words without a partner: 199 common words of 200 leave 0.005 and pass
        // a bound of 0.01, 197 leave 0.015 and fail. If pdfcore prints no words, 0/0 is not a
        // number and the check fails as well.
        EXPECT_LE(1.0 - common / static_cast<double>(a.size()), sample.allowed)
            << a.size() << " words against " << b.size() << "\n"
            << ours.out;
        // The same share of poppler's words, which catches text that pdfcore leaves out.
        EXPECT_LE(1.0 - common / static_cast<double>(b.size()), sample.allowed);
        // Each page ends with a form feed, as pdftotext writes it.
        EXPECT_EQ(std::count(ours.out.begin(), ours.out.end(), '\f'), 1);
    }
}

TEST_F(PageTextInterop, OnePageOfAFileAndBadPageNumbers) {
    ASSERT_FALSE(samples_->empty());
    const std::string file = samples_->front().path.string();
    const ToolResult whole = RunTool(*scratch_, {kPdfcore, "text", file});
    const ToolResult first = RunTool(*scratch_, {kPdfcore, "text", file, "1"});
    EXPECT_EQ(first.exitCode, 0);
    // The sample has a single page, so asking for page 1 must give the same bytes as asking for
    // the whole file.
    EXPECT_EQ(first.out, whole.out);
    // Below the first page, past the last of this one-page file, and not a number. Each must end
    // with exit code 2 and print nothing to standard output.
    for (const char* bad : {"0", "2", "x"}) {
        const ToolResult refused = RunTool(*scratch_, {kPdfcore, "text", file, bad});
        EXPECT_EQ(refused.exitCode, 2) << bad;
        EXPECT_TRUE(refused.out.empty());
    }
}

}  // namespace
}  // namespace TablesInterop
