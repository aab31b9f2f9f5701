// The text of pages set in columns through pdfcore text, against pdftotext: columns under a
// heading, boxes of columns beside another box, a short last line of a column, a watermark
// behind two columns, gutters of a few spaces, narrow columns standing line under line, and
// columns set turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/text_blocks/real_text_fixture.h"

namespace {

using namespace RealTextSupport;

TEST_F(RealText, ColumnsReadOneAfterTheOther) {
    // Two columns on common baselines, their lines 13 points apart (too far apart to be found
    // under one another, so each line is a block), each with a word broken over two lines, and
    // a heading across the page above: pdftotext reads the heading, the left column, then the
    // right one, and so joins the broken words. So also where the heading crosses the gutter
    // and a note stands beside it on its line (a poster's title beside the name of a box):
    // pdftotext reads the note after the columns, as a column of its own, `text` after the
    // heading, as its line.
    struct Case {
        const char* name;
        const char* above;
        std::vector<std::string> note;
    };
    const Case cases[] = {
        {"a heading above",
         "BT /F1 10 Tf 72 720 Td (A heading set across the page, over both columns.) Tj ET",
         {}},
        {"a heading across the gutter beside a note",
         "BT /F1 14 Tf 72 720 Td (A heading set across the page, over both columns.) Tj ET "
         "BT /F1 10 Tf 480 720 Td (Page 1) Tj ET",
         {"Page", "1"}},
    };
    const char* const left[] = {"The left column begins", "here and its words are hy-",
                                "phenated at the end of", "a line like this one."};
    const char* const right[] = {"The right column stands", "beside it with one more",
                                 "word broken over two lin-", "es of its own."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        for (int i = 0; i < 4; ++i) {
            const std::string y = std::to_string(700 - 13 * i);
            content += "BT /F1 10 Tf 72 " + y + " Td (" + left[i] + ") Tj ET BT /F1 10 Tf 320 " +
                       y + " Td (" + right[i] + ") Tj ET ";
        }
        content += c.above;
        const fs::path pdf = scratch_.Write("columns.pdf", PageWithForm(content, ""));
        std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_EQ(reference.size(), 45u + c.note.size());
        std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
        if (!c.note.empty()) {
            ASSERT_TRUE(std::equal(c.note.begin(), c.note.end(), reference.end() - 2));
            reference.erase(reference.end() - 2, reference.end());
            ASSERT_GE(ours.size(), 11u);
            EXPECT_EQ(std::vector<std::string>(ours.begin() + 9, ours.begin() + 11), c.note);
            ours.erase(ours.begin() + 9, ours.begin() + 11);
        }
        EXPECT_EQ(ours, reference);
    }
}

TEST_F(RealText, ColumnsOfABoxBesideAnotherBoxReadOneAfterTheOther) {
    // A poster: a box of two columns under a heading across both, its lines 13 points apart (a
    // block each), and beside it a box of one column whose title stands on the heading's line.
    // The page reads as two columns, the first of them two columns of its own: pdftotext reads
    // each column's lines in turn and so joins the words broken over them (it reads the box
    // beside between them); `text` reads the first box's columns one after the other, then the
    // box beside it.
    const char* const left[] = {"The left column begins", "here and its words are hy-",
                                "phenated at the end of", "a line like this one."};
    const char* const right[] = {"The right column stands", "beside it with one more",
                                 "word broken over two lin-", "es of its own."};
    const char* const beside[] = {"A box of its own stands", "at the right of the page",
                                  "under a title that is", "level with the heading."};
    std::string content =
        "BT /F1 14 Tf 40 720 Td (A heading over the two columns here) Tj ET "
        "BT /F1 10 Tf 400 720 Td (Box title) Tj ET ";
    for (int i = 0; i < 4; ++i) {
        const std::string y = std::to_string(700 - 13 * i);
        content += "BT /F1 10 Tf 40 " + y + " Td (" + left[i] + ") Tj ET BT /F1 10 Tf 200 " + y +
                   " Td (" + right[i] + ") Tj ET BT /F1 10 Tf 400 " + y + " Td (" + beside[i] +
                   ") Tj ET ";
    }
    const fs::path pdf = scratch_.Write("boxes.pdf", PageWithForm(content, ""));
    std::vector<std::string> reference = Words(Poppler(pdf));
    ASSERT_EQ(reference.size(), 66u);
    const std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
    ASSERT_EQ(ours.size(), 66u);
    // The heading first; pdftotext's words, those of the broken words included.
    EXPECT_EQ(std::vector<std::string>(ours.begin(), ours.begin() + 7),
              std::vector<std::string>(reference.begin(), reference.begin() + 7));
    std::vector<std::string> sortedOurs = ours;
    std::sort(sortedOurs.begin(), sortedOurs.end());
    std::sort(reference.begin(), reference.end());
    EXPECT_EQ(sortedOurs, reference);
    // The first box's left column, then its right one, then the box beside with its title.
    const std::vector<std::string> order(ours.begin() + 7, ours.end());
    const auto at = [&](const std::string& word) {
        return std::find(order.begin(), order.end(), word) - order.begin();
    };
    EXPECT_LT(at("hyphenated"), at("right"));
    EXPECT_LT(at("lines"), at("Box"));
    EXPECT_LT(at("Box"), at("heading."));
}

TEST_F(RealText, AShortLastLineOfTheRightColumnStaysOutOfTheLeftColumnsLine) {
    // Two columns of 9-point text a few points apart (a newspaper's narrow gutter), every line
    // of each ending at one place; the right column's paragraph ends on a short line beside the
    // left column's last one. pdftotext reads the left column, then the right one, the short
    // line last; it is not joined into the left column's line across the gutter.
    const char* const left[] = {"The left column has lines of", "thirty letters each, set in a",
                                "face of one width so that all", "of them end at the same place",
                                "and its last line is as long."};
    const char* const right[] = {"The right column beside it", "is set the same way, its lines",
                                 "ending at one place, until its", "paragraph ends on a short",
                                 "one."};
    for (const int gap : {6, 10}) {
        SCOPED_TRACE(gap);
        // Courier's letters are 0.6 em wide: the left lines end at 40 + 30 × 5.4 points.
        const std::string x = std::to_string(40 + 162 + gap);
        std::string content;
        for (int i = 0; i < 5; ++i) {
            const std::string y = std::to_string(700 - 11 * i);
            content += "BT /F1 9 Tf 40 " + y + " Td (" + left[i] + ") Tj ET BT /F1 9 Tf " + x +
                       " " + y + " Td (" + right[i] + ") Tj ET ";
        }
        const fs::path pdf = scratch_.Write(
            "gutter" + std::to_string(gap) + ".pdf",
            PdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                   "/Resources << /Font << /F1 5 0 R >> >> >>",
                   "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                       "\nendstream",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_EQ(reference.size(), 57u);
        ASSERT_EQ(reference.back(), "one.");
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    }
}

TEST_F(RealText, AWatermarkOverTwoColumnsLeavesEachColumnWhole) {
    // A poster's logo in letters many lines tall over both columns of a box, their lines 13
    // points apart (a block each) going on beside and over it: pdftotext reads the left column
    // to its end, then the right one, and joins the word broken over two lines of the left
    // column under the mark; the mark's word stands apart from both columns' words. A title as
    // tall above the columns is no watermark: pdftotext reads it first.
    const char* const left[] = {"The left column begins",   "here and its words are",
                                "set line under line down", "to the foot of the page",
                                "where a mark is printed",  "in letters ten times as",
                                "tall as those of its li-", "nes and the column goes",
                                "on below the mark's top",  "to end with this line."};
    const char* const right[] = {"The right column stands",   "beside it with words of",
                                 "its own that go on and on", "down the page beside the",
                                 "first one and under the",   "same mark whose letters",
                                 "cross the two columns",     "and their gutter at once",
                                 "so that both are cut by",   "it but read in order."};
    struct Case {
        const char* name;
        const char* mark;
    };
    for (const Case& c : {Case{"behind", "BT /F1 150 Tf 60 500 Td (MARK) Tj ET "},
                          Case{"above", "BT /F1 80 Tf 60 680 Td (MARK) Tj ET "}}) {
        SCOPED_TRACE(c.name);
        std::string content =
            "BT /F1 14 Tf 40 640 Td (A heading over the two columns) Tj ET "
            "BT /F1 10 Tf 400 640 Td (Box title) Tj ET ";
        content += c.mark;
        for (int i = 0; i < 10; ++i) {
            const std::string y = std::to_string(600 - 13 * i);
            content += "BT /F1 10 Tf 40 " + y + " Td (" + left[i] + ") Tj ET BT /F1 10 Tf 200 " +
                       y + " Td (" + right[i] + ") Tj ET ";
        }
        const fs::path pdf =
            scratch_.Write(std::string(c.name) + ".pdf", PageWithForm(content, ""));
        std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_EQ(reference.size(), 109u);
        const std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
        std::vector<std::string> sortedOurs = ours;
        std::sort(sortedOurs.begin(), sortedOurs.end());
        std::vector<std::string> sortedReference = reference;
        std::sort(sortedReference.begin(), sortedReference.end());
        EXPECT_EQ(sortedOurs, sortedReference);
        // Each column's words in pdftotext's order, the left one first ("lines" joined).
        const auto from = [](const std::vector<std::string>& words, const char* first) {
            const auto at = std::find(words.begin(), words.end(), first);
            return std::vector<std::string>(at, std::find(at, words.end(), "order.") + 1);
        };
        ASSERT_NE(std::find(reference.begin(), reference.end(), "lines"), reference.end());
        EXPECT_EQ(from(ours, "The"), from(reference, "The"));
        const auto mark = std::find(ours.begin(), ours.end(), "MARK") - ours.begin();
        const auto heading = std::find(ours.begin(), ours.end(), "heading") - ours.begin();
        const auto first = std::find(ours.begin(), ours.end(), "The") - ours.begin();
        const auto last = std::find(ours.begin(), ours.end(), "order.") - ours.begin();
        if (std::string(c.name) == "behind")
            EXPECT_TRUE(mark < first || mark > last) << mark;
        else
            EXPECT_LT(mark, heading);
    }
}

TEST_F(RealText, ColumnsSetTurnedReadOneAfterTheOther) {
    // Two columns set turned by the content's matrix (a page of a landscape table set sideways,
    // a page turned upside down): far apart under a heading across both, each line a block of its
    // own, and a few points apart in Courier, every line of each ending at one place. pdftotext
    // reads the left column in the text's own direction, then the right one, and joins the
    // words broken over two lines. So also on a page shown turned (/Rotate) whose text is set
    // turned back.
    const char* const left[] = {"The left column begins", "here and its words are hy-",
                                "phenated at the end of", "a line like this one."};
    const char* const right[] = {"The right column stands", "beside it with one more",
                                 "word broken over two lin-", "es of its own."};
    const char* const narrowLeft[] = {
        "The left column has lines of", "thirty letters each, set in a",
        "face of one width so that all", "of them end at the same place",
        "and its last line is as long."};
    const char* const narrowRight[] = {
        "The right column beside it", "is set the same way, its lines",
        "ending at one place, until its", "paragraph ends on a short", "one."};
    // The columns' text upright, with the top of its first line at `top`.
    const auto wide = [&](int top) {
        std::string content = "BT /F1 10 Tf 72 " + std::to_string(top + 20) +
                              " Td (A heading set across the page, over both columns.) Tj ET ";
        for (int i = 0; i < 4; ++i) {
            const std::string y = std::to_string(top - 13 * i);
            content += "BT /F1 10 Tf 72 " + y + " Td (" + left[i] + ") Tj ET BT /F1 10 Tf 320 " +
                       y + " Td (" + right[i] + ") Tj ET ";
        }
        return content;
    };
    const auto narrow = [&](int top) {
        // Courier's letters are 0.6 em wide: the left lines end 162 points right of 40, and the
        // right column starts 6 points further.
        std::string content;
        for (int i = 0; i < 5; ++i) {
            const std::string y = std::to_string(top - 11 * i);
            content += "BT /F2 9 Tf 40 " + y + " Td (" + narrowLeft[i] +
                       ") Tj ET BT /F2 9 Tf 208 " + y + " Td (" + narrowRight[i] + ") Tj ET ";
        }
        return content;
    };
    const auto page = [&](const std::string& content, const char* rotate) {
        return PdfOf(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + std::string(rotate) +
                 " /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
             "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
             "/WinAnsiEncoding >>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    };
    struct Turn {
        const char* name;
        const char* matrix;  // the content's turn, which keeps the text on the page
        int top;
        const char* rotate;
    };
    const Turn turns[] = {
        {"a quarter turn", "0 1 -1 0 612 0 cm", 500, ""},
        {"a half turn", "-1 0 0 -1 612 792 cm", 700, ""},
        {"three quarters", "0 -1 1 0 0 792 cm", 500, ""},
        {"a page shown turned", "0 1 -1 0 612 0 cm", 500, "/Rotate 270"},
    };
    for (const Turn& turn : turns) {
        for (const bool gutter : {false, true}) {
            SCOPED_TRACE(std::string(turn.name) + (gutter ? ", a narrow gutter" : ", far apart"));
            const std::string text = gutter ? narrow(turn.top) : wide(turn.top);
            // What pdftotext reads of the same columns upright is what it reads of them turned,
            // but for where a quarter turn puts the heading (between the columns).
            const fs::path upright = scratch_.Write("upright.pdf", page(text, ""));
            const std::vector<std::string> reference = Words(Poppler(upright));
            ASSERT_EQ(reference.size(), gutter ? 57u : 45u);
            const fs::path pdf = scratch_.Write(
                "turned.pdf",
                page("q " + std::string(turn.matrix) + " " + text + " Q", turn.rotate));
            std::vector<std::string> turned = Words(Poppler(pdf));
            std::vector<std::string> sorted = reference;
            std::sort(turned.begin(), turned.end());
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(turned, sorted);
            EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
        }
    }
}

// Filler text of long words and short sentences: justified in narrow columns, its lines stretch
// their spaces, and a line of the right-hand column may start with a short word before a
// sentence's space wider than two spaces.
const char* const kFiller =
    "Lorem ipsum dolor sit amet, consectetuer adipiscing elit. Ut purus elit, vestibulum ut, "
    "placerat ac, adipiscing vitae, felis. Curabitur dictum gravida mauris. Nam arcu libero, "
    "nonummy eget, consectetuer id, vulputate a, magna. Donec vehicula augue eu neque. "
    "Pellentesque habitant morbi tristique senectus et netus et malesuada fames ac turpis "
    "egestas. Mauris ut leo. Cras viverra metus rhoncus sem. Nulla et lectus vestibulum urna "
    "fringilla ultrices. Phasellus eu tellus sit amet tortor gravida placerat. Integer sapien "
    "est, iaculis in, pretium quis, viverra ac, nunc. Praesent eget sem vel leo ultrices "
    "bibendum. Aenean faucibus. Morbi dolor nulla, malesuada eu, pulvinar at, mollis ac, nulla.";

TEST_F(RealText, ColumnsAGutterOfThreeSpacesApartReadOneAfterTheOther) {
    // LaTeX sets two columns 10 points apart whatever the size of their text: three spaces of
    // 10-point text, two and three quarters of 11-point text, two and a half of 12-point text.
    // The lines of the two columns stand on common baselines; pdftotext reads the left column,
    // then the right one, and joins the words broken at the ends of the lines of each.
    struct Case {
        const char* size;
        const char* prose;
        int paragraphs;
    };
    for (const Case& c :
         {Case{"10pt", kProse, 16}, Case{"11pt", kProse, 16}, Case{"12pt", kFiller, 6}}) {
        SCOPED_TRACE(c.size);
        std::string body = "\\pagestyle{empty}\n";
        for (int i = 0; i < c.paragraphs; ++i)
            body += std::string(c.prose) + "\n\n";
        const fs::path pdf =
            Latex(std::string("columns-") + c.size,
                  "\\documentclass[twocolumn," + std::string(c.size) +
                      "]{article}\n\\begin{document}\n" + body + "\\end{document}\n");
        ASSERT_TRUE(fs::exists(pdf));
        const std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GT(reference.size(), 400u);
        EXPECT_EQ(Words(Ours(pdf, 1, 1)), reference);
    }
}

// The filler text, over and over, broken into `count` lines of at most `width` characters, a
// word that does not fit hyphenated where at least three letters of it fit and two are left.
std::vector<std::string> FillerLines(size_t width, size_t count) {
    std::vector<std::string> lines(1);
    std::istringstream words{std::string(kFiller)};
    std::string word;
    while (lines.size() <= count) {
        if (!(words >> word)) {
            words = std::istringstream{std::string(kFiller)};
            continue;
        }
        std::string& line = lines.back();
        const size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
        if (word.size() <= room) {
            line += (line.empty() ? "" : " ") + word;
            continue;
        }
        if (room >= 4 && word.size() >= room + 2) {
            line += " " + word.substr(0, room - 1) + "-";
            word = word.substr(room - 1);
        }
        lines.push_back(word);
    }
    lines.resize(std::min(lines.size(), count));
    return lines;
}

TEST_F(RealText, NarrowColumnsStandingLineUnderLineReadOneAfterTheOther) {
    // A newspaper's columns, each narrower than ten line heights, their lines on common
    // baselines 13 points apart (so that each line is a block of its own), words hyphenated at
    // the ends of the lines: pdftotext reads one column after the other, and so joins the
    // broken words. So also under a running head set over three of four columns, beside the
    // page number over the fourth: pdftotext reads the head first and the page number as a
    // column of its own, `text` reads the number after the head, as its line.
    struct Case {
        const char* name;
        int columns;
        int pitch;
        size_t width;
        const char* head;
    };
    for (const Case& c :
         {Case{"four columns of 14 lines", 4, 110, 18, ""},
          Case{"three columns of 14 lines", 3, 130, 22, ""},
          Case{"four columns under a running head", 4, 110, 18,
               "BT /F1 10 Tf 40 730 Td (The running head over three of the four columns) Tj ET "
               "BT /F1 10 Tf 420 730 Td (Page 3) Tj ET "}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines =
            FillerLines(c.width, 14 * static_cast<size_t>(c.columns));
        ASSERT_EQ(lines.size(), 14u * static_cast<size_t>(c.columns));
        std::string content;
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t column = i / 14;
            const size_t row = i % 14;
            content += "BT /F1 10 Tf " + std::to_string(40 + c.pitch * static_cast<int>(column)) +
                       " " + std::to_string(700 - 13 * static_cast<int>(row)) + " Td (" + lines[i] +
                       ") Tj ET ";
        }
        content += c.head;
        const fs::path pdf = scratch_.Write("narrow-columns.pdf", PageWithForm(content, ""));
        std::vector<std::string> reference = Words(Poppler(pdf));
        ASSERT_GT(reference.size(), 100u);
        std::vector<std::string> ours = Words(Ours(pdf, 1, 1));
        if (*c.head != '\0') {
            const std::vector<std::string> number = {"Page", "3"};
            for (std::vector<std::string>* words : {&reference, &ours}) {
                const auto at =
                    std::search(words->begin(), words->end(), number.begin(), number.end());
                ASSERT_NE(at, words->end());
                words->erase(at, at + 2);
            }
        }
        EXPECT_EQ(ours, reference);
    }
}

}  // namespace
