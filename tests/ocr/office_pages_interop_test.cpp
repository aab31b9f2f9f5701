// Office pages as a scanner gives them: a report written by LibreOffice Writer (heading,
// paragraph, a ruled table) in three faces and a page of a LibreOffice Calc sheet, reports of
// figures in Liberation Serif and DejaVu Serif, a sheet of amounts and bold headings, exported
// to PDF by LibreOffice and rendered grey by pdftoppm at 200 and 300 dpi (office_pages.py),
// read by pdfcore ocr and held against what pdftotext -layout reads from the same PDF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/ocr/page_maker.h"
#include "tests/support/figure_reading.h"
#include "tests/support/shortened_words.h"

namespace Ocr {
namespace {

using Core::Testing::ScratchFolder;

const std::string kOfficePages = std::string(VORLA_TEST_SOURCE_DIR) + "/../ocr/office_pages.py";

struct Page {
    const char* name;
    int dpi;
};

const Page kPages[] = {
    {"report-LiberationSerif", 300},
    {"report-LiberationSerif", 200},
    {"report-DejaVuSans", 300},
    {"report-DejaVuSans", 200},
    {"report-LiberationSans", 300},
    {"report-LiberationSans", 200},
    {"sheet", 300},
    {"sheet", 200},
};

class OcrOfficePagesInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        made_ = CodecInterop::RunTool(
            *scratch_, {"/usr/bin/python3", kOfficePages, scratch_->Path().string(), "200,300",
                        "report-LiberationSerif,report-DejaVuSans,report-LiberationSans,sheet,"
                        "signs-DejaVuSans,signs-LiberationSans,signs-LiberationSerif,"
                        "figures-LiberationSerif,figures-DejaVuSerif,figures-sheet,headings,"
                        "marks-LiberationSerif,marks-DejaVuSans,marks-LiberationSans,"
                        "marks-DejaVuSerif"});
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    void SetUp() override { ASSERT_EQ(made_.exitCode, 0) << made_.err; }

    static std::string Known(const Page& page) {
        return ScratchFolder::Read(*scratch_ / (std::string(page.name) + ".txt"));
    }
    // What pdfcore ocr prints for the page, as the user runs it.
    static std::string Read(const Page& page) {
        const std::string image =
            (*scratch_ / (std::string(page.name) + "-" + std::to_string(page.dpi) + ".pgm"))
                .string();
        const CodecInterop::ToolResult read =
            CodecInterop::RunTool(*scratch_, {Testing::kPdfcore, "ocr", image});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    }

    static std::unique_ptr<ScratchFolder> scratch_;
    static CodecInterop::ToolResult made_;
};

std::unique_ptr<ScratchFolder> OcrOfficePagesInterop::scratch_;
CodecInterop::ToolResult OcrOfficePagesInterop::made_;

using Core::Testing::TextLines;
using Core::Testing::TextWords;

// The faces of the pages of marks and signs.
const char* const kMarksFaces[] = {"LiberationSerif", "DejaVuSans", "LiberationSans",
                                   "DejaVuSerif"};

// The lines of a text that hold more than white space.
std::vector<std::string> FilledLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : TextLines(text)) {
        if (!TextWords(line).empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A line's characters without its white space.
std::string Marks(const std::string& line) {
    std::string marks;
    for (const std::string& word : TextWords(line)) {
        marks += word;
    }
    return marks;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Every word pdftotext finds keeps all its letters, or the place of those not read is marked
// ("_"): a serif l, a word in a table's cell, a descender standing on a table's rule.
TEST_F(OcrOfficePagesInterop, NoWordLosesALetterUnmarked) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(std::string(page.name) + " " + std::to_string(page.dpi));
        const std::vector<Core::Testing::ShortenedWord> shortened =
            Core::Testing::ShortenedWithoutMark(Read(page), Known(page));
        EXPECT_TRUE(shortened.empty()) << Core::Testing::Listed(shortened);
    }
}

// The words with an l of the serif report, every one read as pdftotext reads it.
TEST_F(OcrOfficePagesInterop, EveryWordWithAnLOfTheSerifReport) {
    for (const int dpi : {300, 200}) {
        SCOPED_TRACE(dpi);
        const Page page{"report-LiberationSerif", dpi};
        const std::vector<std::string> read = TextWords(Read(page));
        int32_t words = 0;
        for (const std::string& word : TextWords(Known(page))) {
            if (word.find('l') == std::string::npos) {
                continue;
            }
            ++words;
            EXPECT_NE(std::find(read.begin(), read.end(), word), read.end()) << word;
        }
        EXPECT_GE(words, 18);
    }
}

// The ruled table is text: no picture stands for its frame, its header row is read as one line
// of its three words, and the rows below keep their cells together on their own lines.
TEST_F(OcrOfficePagesInterop, ARuledTableIsReadRowByRow) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(std::string(page.name) + " " + std::to_string(page.dpi));
        const bool sheet = std::string(page.name) == "sheet";
        const std::vector<std::string> header =
            sheet ? std::vector<std::string>{"Item", "Planned", "Spent", "Left"}
                  : std::vector<std::string>{"Region", "Sales", "Growth"};
        const std::vector<std::string> rows =
            sheet ? std::vector<std::string>{"rent", "food", "travel"}
                  : std::vector<std::string>{"north", "south"};
        const std::vector<std::string> lines = TextLines(Read(page));
        bool header_read = false;
        for (const std::string& line : lines) {
            EXPECT_NE(TextWords(line), std::vector<std::string>{"_"}) << "a picture line";
            header_read = header_read || TextWords(line) == header;
        }
        EXPECT_TRUE(header_read);
        for (const std::string& first : rows) {
            bool found = false;
            for (const std::string& line : lines) {
                const std::vector<std::string> tokens = TextWords(line);
                if (!tokens.empty() && Core::Testing::EditDistance(Lower(tokens[0]), first) <= 2) {
                    found = true;
                    EXPECT_EQ(tokens.size(), header.size()) << line;
                }
            }
            EXPECT_TRUE(found) << first;
        }
    }
}

// A line of signs, "12:30 50% (2024) €5 {x} $3.50", in each face: the colon, the round brackets
// and the digits are read, and no sign goes missing unmarked (those read as other marks are
// listed in the docs).
TEST_F(OcrOfficePagesInterop, TheSignsOfAnOfficeLine) {
    for (const char* face : {"DejaVuSans", "LiberationSans", "LiberationSerif"}) {
        for (const int dpi : {300, 200}) {
            const std::string name = std::string("signs-") + face;
            SCOPED_TRACE(name + " " + std::to_string(dpi));
            const Page page{name.c_str(), dpi};
            const std::string read = Read(page);
            const std::vector<Core::Testing::ShortenedWord> shortened =
                Core::Testing::ShortenedWithoutMark(read, Known(page));
            EXPECT_TRUE(shortened.empty()) << Core::Testing::Listed(shortened);
            if (dpi == 300) {
                const std::vector<std::string> tokens = TextWords(read);
                for (const char* sign : {"12:30", "(2024)"}) {
                    EXPECT_NE(std::find(tokens.begin(), tokens.end(), sign), tokens.end())
                        << sign << " in " << read;
                }
            }
        }
    }
}

// Every figure of the tables, the sheets and the prose is read as pdftotext reads it: zeros
// among digits are zeros (not O), a lone 0 in a cell too, the thousands separators and
// decimals stay, and no space splits a figure whose 1 stands on its wide advance.
TEST_F(OcrOfficePagesInterop, FiguresAreReadDigitForDigit) {
    for (const char* name :
         {"figures-LiberationSerif", "figures-DejaVuSerif", "figures-sheet", "sheet"}) {
        SCOPED_TRACE(name);
        const Page page{name, 300};
        const Core::Testing::FigureCount count =
            Core::Testing::FiguresMissed(Read(page), Known(page));
        EXPECT_GE(count.figures, 10u);
        EXPECT_TRUE(count.missed.empty()) << Core::Testing::JoinedWords(count.missed);
    }
}

// Each row of a ruled table of figures is one line of the reading, its cells in the row's order,
// the rows in the table's order, and the line after the table (a paragraph) after its last row.
TEST_F(OcrOfficePagesInterop, EveryRowOfATableIsOneLineInOrder) {
    for (const char* name : {"figures-LiberationSerif", "figures-DejaVuSerif", "figures-sheet"}) {
        for (const int dpi : {300, 200}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(dpi));
            const Page page{name, dpi};
            const Core::Testing::RowCount count =
                Core::Testing::TableRowsInOrder(Read(page), Known(page));
            EXPECT_GE(count.rows, 5u);
            for (const std::string& line : count.misplaced) {
                ADD_FAILURE() << "not a line of its own, or out of order: " << line;
            }
        }
    }
}

// The letters of the faces of most office documents: every word of pdftotext's text with k, r,
// a capital N or an f ligature (fi, fl, ff, ffi) is read as it stands, in Liberation Serif at 12
// pt (its bold heading too) and DejaVu Serif at 10 pt, at 300 and 200 dpi.
TEST_F(OcrOfficePagesInterop, TheLettersOfOfficeFacesAreReadAsThemselves) {
    for (const char* name : {"figures-LiberationSerif", "figures-DejaVuSerif"}) {
        for (const int dpi : {300, 200}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(dpi));
            const Page page{name, dpi};
            const auto [words, misread] =
                Core::Testing::WordsMisread(Read(page), Known(page), [](const std::string& w) {
                    return w.find_first_of("krN") != std::string::npos ||
                           w.find("fi") != std::string::npos || w.find("fl") != std::string::npos ||
                           w.find("ff") != std::string::npos;
                });
            EXPECT_GE(words, 40u);
            EXPECT_TRUE(misread.empty()) << Core::Testing::JoinedWords(misread);
        }
    }
}

// A bold r is no F: the headings in bold Liberation Serif, Liberation Sans, DejaVu Serif and
// DejaVu Sans at 12, 14 and 16 pt hold as many F as pdftotext finds there (none), and the r of
// their words stay.
TEST_F(OcrOfficePagesInterop, ABoldRIsNoF) {
    for (const int dpi : {300, 200}) {
        SCOPED_TRACE(dpi);
        const Page page{"headings", dpi};
        const std::string read = Read(page);
        const std::string known = Known(page);
        EXPECT_EQ(std::count(read.begin(), read.end(), 'F'),
                  std::count(known.begin(), known.end(), 'F'))
            << read;
        EXPECT_GE(std::count(read.begin(), read.end(), 'r'),
                  std::count(known.begin(), known.end(), 'r') * 9 / 10)
            << read;
    }
}

// A per cent sign after a figure leaves the figure as it stands and reads as one: every word of
// pdftotext's with a per cent sign (12%, 50%) is read so, in the reports' tables and in prose at
// 300 and 200 dpi, and in the line of signs at 300 dpi.
TEST_F(OcrOfficePagesInterop, APerCentSignAfterAFigureIsReadAsOne) {
    std::vector<std::pair<std::string, int>> pages;
    for (const char* face : {"LiberationSerif", "DejaVuSans", "LiberationSans"}) {
        pages.push_back({std::string("report-") + face, 300});
        pages.push_back({std::string("report-") + face, 200});
        pages.push_back({std::string("signs-") + face, 300});
    }
    for (const char* face : kMarksFaces) {
        pages.push_back({std::string("marks-") + face, 300});
        pages.push_back({std::string("marks-") + face, 200});
    }
    for (const auto& [name, dpi] : pages) {
        SCOPED_TRACE(name + " " + std::to_string(dpi));
        const Page page{name.c_str(), dpi};
        const auto [words, misread] = Core::Testing::WordsMisread(
            Read(page), Known(page),
            [](const std::string& w) { return w.find('%') != std::string::npos; });
        EXPECT_GE(words, 1u);
        EXPECT_TRUE(misread.empty()) << Core::Testing::JoinedWords(misread);
    }
}

// A line of punctuation alone (";:," near the top of the page, "..." further down) keeps its
// place among the lines, every mark read or marked: the reading holds pdftotext's lines in their
// order, the lines of marks with as many marks; in the faces whose comma reads as a comma,
// the marks as they stand.
TEST_F(OcrOfficePagesInterop, ALineOfMarksKeepsItsPlace) {
    for (const char* face : kMarksFaces) {
        for (const int dpi : {300, 200}) {
            const std::string name = std::string("marks-") + face;
            SCOPED_TRACE(name + " " + std::to_string(dpi));
            const Page page{name.c_str(), dpi};
            const std::vector<std::string> read = FilledLines(Read(page));
            const std::vector<std::string> known = FilledLines(Known(page));
            ASSERT_EQ(read.size(), known.size()) << JoinedLines(read);
            int32_t lines_of_marks = 0;
            for (size_t i = 0; i < known.size(); ++i) {
                const std::string marks = Marks(known[i]);
                if (marks.find_first_not_of(";:,.") != std::string::npos) {
                    continue;
                }
                ++lines_of_marks;
                EXPECT_EQ(Marks(read[i]).size(), marks.size()) << read[i];
                if (std::string(face) != "DejaVuSerif") {
                    EXPECT_EQ(Marks(read[i]), marks);
                }
            }
            EXPECT_EQ(lines_of_marks, 2);
        }
    }
}

// A line that begins with "yes!" keeps its y, alone on its line or before more words, in every
// face at both resolutions; no word of the page loses a letter unmarked.
TEST_F(OcrOfficePagesInterop, YesAtTheStartOfALineKeepsItsY) {
    for (const char* face : kMarksFaces) {
        for (const int dpi : {300, 200}) {
            const std::string name = std::string("marks-") + face;
            SCOPED_TRACE(name + " " + std::to_string(dpi));
            const Page page{name.c_str(), dpi};
            const std::string reading = Read(page);
            const std::vector<std::string> read = FilledLines(reading);
            const std::vector<std::string> known = FilledLines(Known(page));
            ASSERT_EQ(read.size(), known.size()) << JoinedLines(read);
            int32_t starts = 0;
            for (size_t i = 0; i < known.size(); ++i) {
                if (Marks(known[i]).rfind("yes!", 0) == 0) {
                    ++starts;
                    EXPECT_EQ(Marks(read[i]).rfind("yes!", 0), 0u) << read[i];
                }
            }
            EXPECT_EQ(starts, 2);
            const std::vector<Core::Testing::ShortenedWord> shortened =
                Core::Testing::ShortenedWithoutMark(reading, Known(page));
            EXPECT_TRUE(shortened.empty()) << Core::Testing::Listed(shortened);
        }
    }
}

// Bold headings are read word for word: at 300 dpi every word of the four faces as pdftotext
// gives it (bold DejaVu Sans joins an r to the t and to the y after it: "Quarterly", "Report",
// "every"), at 200 dpi the lines in DejaVu Sans, the page's last three.
TEST_F(OcrOfficePagesInterop, BoldHeadingsAreReadWordForWord) {
    const Page sharp{"headings", 300};
    const auto [words, misread] = Core::Testing::WordsMisread(
        Read(sharp), Known(sharp), [](const std::string&) { return true; });
    EXPECT_GE(words, 80u);
    EXPECT_TRUE(misread.empty()) << Core::Testing::JoinedWords(misread);
    const Page low{"headings", 200};
    const std::vector<std::string> read = FilledLines(Read(low));
    const std::vector<std::string> known = FilledLines(Known(low));
    ASSERT_EQ(read.size(), known.size()) << JoinedLines(read);
    for (size_t i = known.size() - 3; i < known.size(); ++i) {
        EXPECT_EQ(TextWords(read[i]), TextWords(known[i])) << read[i];
    }
}

}  // namespace
}  // namespace Ocr
