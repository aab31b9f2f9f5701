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
                        "figures-LiberationSerif,figures-DejaVuSerif,figures-sheet,headings"});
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

}  // namespace
}  // namespace Ocr
