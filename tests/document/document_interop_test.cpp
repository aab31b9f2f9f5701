// Page trees, page labels and document information of files made by Ghostscript, LibreOffice
// and qpdf, compared with what poppler and qpdf read from them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;
using ::testing::HasSubstr;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A non-zero exit is recorded as a test failure but does not stop the caller, which goes on with
// whatever output there was. args[0] names the program in the message, so the list must not be
// empty.
ToolResult MustRun(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    ToolResult result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    return result;
}

// Coordinates in the order both tools print them: left, bottom, right, top. A box that was never
// filled in compares as four zeros.
struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct PageFacts {
    // Keyed by the lower-case words pdfcore prints; PopplerPages lowers poppler's names to match.
    // Looking a name up with [] adds a zero box when it is absent.
    std::map<std::string, Box> boxes;  // media, crop, bleed, trim, art
    // Degrees as the tool printed them, so ours can exceed 360 while poppler's cannot.
    int rotate = 0;
};

// "N media l b r t crop ... rotate R unit U" lines of pdfcore pages.
std::vector<PageFacts> OurPages(const ScratchFolder& scratch, const fs::path& pdf) {
    std::vector<PageFacts> pages;
    std::istringstream lines(MustRun(scratch, {kPdfcore, "pages", pdf.string()}).out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int number = 0;
        words >> number;
        // Page numbers must run 1, 2, 3 without a gap, because the position in the vector stands
        // for the page from here on.
        EXPECT_EQ(number, static_cast<int>(pages.size()) + 1) << line;
        PageFacts facts;
        std::string word;
        while (words >> word) {
            if (word == "rotate") {
                words >> facts.rotate;
            } else if (word == "unit") {
                // The unit's value is read only to get past it. Left in the stream, the 2 of "unit
                // 2" would be taken for the name of a box and swallow the next four words.
                words >> word;
            } else {
                // Any word other than rotate and unit names a box and is followed by its four
                // numbers.
                Box& box = facts.boxes[word];
                words >> box.left >> box.bottom >> box.right >> box.top;
            }
        }
        pages.push_back(facts);
    }
    return pages;
}

// The same facts from pdfinfo -box.
std::vector<PageFacts> PopplerPages(const ScratchFolder& scratch, const fs::path& pdf,
                                    size_t count) {
    // Sized beforehand so that results can be stored by page number; a page poppler prints nothing
    // for keeps zero boxes and no rotation.
    std::vector<PageFacts> pages(count);
    const std::string out =
        MustRun(scratch, {"pdfinfo", "-box", "-f", "1", "-l", std::to_string(count), pdf.string()})
            .out;
    // Groups: page number, box name without "Box", then the four coordinates. The \s+ runs take up
    // the padding pdfinfo uses to align its columns.
    const std::regex boxLine(
        R"(Page\s+(\d+) (Media|Crop|Bleed|Trim|Art)Box:\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))");
    const std::regex rotLine(R"(Page\s+(\d+) rot:\s+(-?\d+))");
    std::istringstream lines(out);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, boxLine)) {
            // Poppler counts pages from 1, the vector from 0. at() throws for a page outside the
            // requested count instead of writing past the end.
            const size_t page = std::stoul(m[1]) - 1;
            std::string name = m[2];
            // "Media" becomes "media", the key OurPages uses.
            name[0] = static_cast<char>(std::tolower(name[0]));
            pages.at(page).boxes[name] = {std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
                                          std::stod(m[6])};
        } else if (std::regex_search(line, m, rotLine)) {
            pages.at(std::stoul(m[1]) - 1).rotate = std::stoi(m[2]);
        }
    }
    return pages;
}

// Our boxes and rotations agree with poppler's page by page (poppler reduces rotations modulo
// 360, we keep what the file says above 360).
std::vector<PageFacts> ExpectPagesAgree(const ScratchFolder& scratch, const fs::path& pdf,
                                        size_t expectedCount) {
    std::vector<PageFacts> ours = OurPages(scratch, pdf);
    EXPECT_EQ(ours.size(), expectedCount) << pdf;
    // Poppler is asked for as many pages as we found, not as many as expected, so theirs[i] exists
    // for each i even when the count check above has failed.
    std::vector<PageFacts> theirs = PopplerPages(scratch, pdf, ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        // 450 % 360 gives 90, which is what poppler prints. The remainder keeps its sign in C++,
        // so a rotation of -90 would stay -90 and not match 270: pdfcore has to report negative
        // turns as positive ones.
        EXPECT_EQ(ours[i].rotate % 360, theirs[i].rotate) << pdf << " page " << i + 1;
        for (const char* name : {"media", "crop", "bleed", "trim", "art"}) {
            const Box& a = ours[i].boxes[name];
            const Box& b = theirs[i].boxes[name];
            // The tolerance of 0.01 allows for the two tools rounding their printed decimals
            // differently.
            EXPECT_TRUE(std::fabs(a.left - b.left) < 0.01 &&
                        std::fabs(a.bottom - b.bottom) < 0.01 &&
                        std::fabs(a.right - b.right) < 0.01 && std::fabs(a.top - b.top) < 0.01)
                << pdf.filename() << " page " << i + 1 << " " << name << ": ours " << a.left << " "
                << a.bottom << " " << a.right << " " << a.top << ", poppler's " << b.left << " "
                << b.bottom << " " << b.right << " " << b.top;
        }
    }
    // Handed back so that a test can also check exact values, such as a 450 that the comparison
    // modulo 360 cannot tell from 90.
    return ours;
}

// The name becomes both the .ps and the .pdf file in the scratch folder, so each call within one
// test needs a name of its own.
fs::path Ghostscript(const ScratchFolder& scratch, const std::string& name,
                     const std::string& postscript) {
    const fs::path ps = scratch.Write(name + ".ps", postscript);
    const fs::path pdf = scratch / (name + ".pdf");
    // Without /AutoRotatePages /None, Ghostscript may turn a page to suit the direction of its
    // text, and the rotations would no longer be just those the PostScript sets. The batch and
    // no-pause switches keep it from waiting for input.
    MustRun(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dAutoRotatePages=/None",
                      "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf.string(), ps.string()});
    return pdf;
}

// A hand-made tree: boxes and rotations inherited over two levels, an indirect media box on a
// page, rotations -90 and 450, and labels in three styles. (A /Rotate of -1, which counts as
// none given here, is left out: poppler turns it into 359.)
fs::path InheritingTree(const ScratchFolder& scratch) {
    // In reading order the pages are objects 3, 5, 6, 7, 9 and 10, because node 4 puts its three
    // kids between 3 and 9. The tests index pages by this order: pages[1] is object 5, pages[4] is
    // object 9.
    PdfBuilder pdf;
    // The keys of /Nums are page indexes from 0: lower-case roman from page 0, decimal with prefix
    // "A-" counting from 8 from page 3, letters from page 5.
    pdf.Object(1,
               "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 << /S /r >> 3 << /S /D "
               "/P (A-) /St 8 >> 5 << /S /A >>] >> >>");
    // The media box and the turn of 90 reach every page that sets none of its own; object 3 sets
    // neither and takes both.
    pdf.Object(2,
               "<< /Type /Pages /Kids [3 0 R 4 0 R 9 0 R 10 0 R] /Count 6 /MediaBox [0 0 612 792] "
               "/Rotate 90 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
    // Passes its crop box to objects 5, 6 and 7 only, while the media box still comes from the
    // root above it.
    pdf.Object(4,
               "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R 7 0 R] /Count 3 "
               "/CropBox [10 20 600 780] >>");
    pdf.Object(5, "<< /Type /Page /Parent 4 0 R /Rotate -90 >>");
    pdf.Object(6, "<< /Type /Page /Parent 4 0 R /Rotate 450 /MediaBox 8 0 R >>");
    // An explicit /Rotate 0 has to win over the inherited 90, so zero must not be treated as
    // absent.
    pdf.Object(7,
               "<< /Type /Page /Parent 4 0 R /Rotate 0 /BleedBox [15 25 590 770] "
               "/TrimBox [20 30 500 700] >>");
    pdf.Object(8, "[0 0 620 800]");
    // Overrides the inherited media box but keeps the inherited rotation.
    pdf.Object(9, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /UserUnit 2 >>");
    pdf.Object(10, "<< /Type /Page /Parent 2 0 R /Rotate 180 /ArtBox [100 100 200 200] >>");
    // /Size is one more than the highest object number, here 10 + 1.
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 11 /Root 1 0 R");
    return scratch.Write("tree.pdf", pdf.Finish(xref));
}

TEST(PagesAgreeWithPoppler, InheritedBoxesAndRotations) {
    ScratchFolder scratch;
    const fs::path tree = InheritingTree(scratch);
    const fs::path rewritten = scratch / "tree-qpdf.pdf";
    // qpdf's copy packs objects into object streams, which brings a cross-reference stream with
    // it, so the same tree is also read by that route.
    MustRun(scratch, {"qpdf", "--object-streams=generate", tree.string(), rewritten.string()});
    for (const fs::path& pdf : {tree, rewritten}) {
        std::vector<PageFacts> pages = ExpectPagesAgree(scratch, pdf, 6);
        // Stops the test here, since the lines below index up to pages[5].
        ASSERT_EQ(pages.size(), 6u);
        EXPECT_EQ(pages[0].rotate, 90);   // inherited from the root
        EXPECT_EQ(pages[1].rotate, 270);  // -90
        EXPECT_EQ(pages[2].rotate, 450);  // kept as it is
        EXPECT_EQ(pages[3].rotate, 0);
        EXPECT_EQ(pages[5].rotate, 180);
        // The crop box of object 5 comes from its parent, node 4.
        EXPECT_EQ(pages[1].boxes["crop"].left, 10);
        // 620 is reached through the reference to object 8; the inherited box would give 612.
        EXPECT_EQ(pages[2].boxes["media"].right, 620);
    }
}

TEST(PagesAgreeWithPoppler, GhostscriptPages) {
    ScratchFolder scratch;
    // The second page gets its /Rotate from a pdfmark that puts the key into the current page's
    // dictionary, so it must come before that page's showpage. The third gets a crop box 10 points
    // inside its page size.
    const fs::path pdf = Ghostscript(scratch, "sizes", R"(%!PS
/Helvetica findfont 20 scalefont setfont
<< /PageSize [612 792] >> setpagedevice 72 700 moveto (letter) show showpage
<< /PageSize [842 595] >> setpagedevice 72 500 moveto (landscape) show
[ {ThisPage} << /Rotate 90 >> /PUT pdfmark showpage
<< /PageSize [200 300] >> setpagedevice [ /CropBox [10 10 190 290] /PAGE pdfmark
20 20 moveto (small) show showpage
)");
    std::vector<PageFacts> pages = ExpectPagesAgree(scratch, pdf, 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].rotate, 90);
    EXPECT_EQ(pages[2].boxes["crop"].left, 10);
    // qpdf's rotation of page 3 and its copy with object streams.
    const fs::path rotated = scratch / "rotated.pdf";
    // A signed angle is added to the one the page has: page 3 goes from 0 to -90, which is 270.
    MustRun(scratch, {"qpdf", "--rotate=-90:3", "--object-streams=generate", pdf.string(),
                      rotated.string()});
    pages = ExpectPagesAgree(scratch, rotated, 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].rotate, 270);
}

TEST(PagesAgreeWithPoppler, LibreOfficePages) {
    ScratchFolder scratch;
    std::string text;
    // 200 lines are more than two pages hold, so the text runs onto a third.
    for (int line = 0; line < 200; ++line) {
        text += "Line " + std::to_string(line) + " of a document that runs over several pages.\n";
    }
    const fs::path source = scratch.Write("letter.txt", text);
    // A profile inside the scratch folder keeps the run apart from the user's settings and from an
    // office instance that is already open.
    MustRun(scratch, {"soffice", "-env:UserInstallation=file://" + (scratch / "profile").string(),
                      "--headless", "--convert-to", "pdf", "--outdir", scratch.Path().string(),
                      source.string()});
    // The converter names its output after the source, so letter.txt becomes letter.pdf in the
    // output folder.
    const fs::path pdf = scratch / "letter.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // The exact number of pages depends on fonts and layout, so only a lower bound is fixed; our
    // own count then serves as the expected one and poppler is compared page by page.
    std::vector<PageFacts> pages = OurPages(scratch, pdf);
    EXPECT_GE(pages.size(), 3u);
    ExpectPagesAgree(scratch, pdf, pages.size());
}

// ---- Page labels ---------------------------------------------------------------------------

std::vector<std::string> OurLabels(const ScratchFolder& scratch, const fs::path& pdf) {
    std::vector<std::string> labels;
    std::istringstream lines(MustRun(scratch, {kPdfcore, "labels", pdf.string()}).out);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first space separates the page number from the label, so a label may contain
        // spaces itself. A line without a space counts as an empty label.
        const size_t space = line.find(' ');
        labels.push_back(space == std::string::npos ? "" : line.substr(space + 1));
    }
    return labels;
}

// The labels that qpdf's description of the ranges gives, read as this engine reads a range:
// the prefix, then the number in its style; an empty label is the page number. Ghostscript
// writes prefixes and start values only.
std::vector<std::string> LabelsFromQpdf(const ScratchFolder& scratch, const fs::path& pdf,
                                        size_t pages) {
    const std::string json =
        MustRun(scratch, {"qpdf", "--json", "--json-key=pagelabels", pdf.string()}).out;
    // Takes each range's page index and the body of its label dictionary. The body ends at the
    // first closing brace, so this works only while no label holds a brace.
    const std::regex range(R"re(\{\s*"index":\s*(\d+),\s*"label":\s*\{([^}]*)\})re");
    // qpdf puts "u:" before a text string. The pattern steps over escaped characters to find the
    // closing quote, but leaves the escapes in the prefix as they are.
    const std::regex prefix(R"re("/P":\s*"u:((?:[^"\\]|\\.)*)")re");
    const std::regex start(R"re("/St":\s*(\d+))re");
    const std::regex style(R"re("/S":\s*"/(\w+)")re");
    // first is a page index from 0. start is 1 when /St is absent, and is used only if decimal is
    // set; otherwise the label is the prefix alone.
    struct Range {
        size_t first;
        std::string prefix;
        bool decimal;
        long start;
    };
    std::vector<Range> ranges;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), range);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[2];
        std::smatch m;
        Range r{std::stoul((*it)[1]), "", false, 1};
        if (std::regex_search(body, m, prefix)) {
            r.prefix = m[1];
        }
        if (std::regex_search(body, m, start)) {
            r.start = std::stol(m[1]);
        }
        if (std::regex_search(body, m, style)) {
            EXPECT_EQ(m[1], "D") << "only decimal styles are expected here";
            r.decimal = true;
        }
        ranges.push_back(r);
    }
    EXPECT_FALSE(ranges.empty()) << json;
    std::vector<std::string> labels;
    for (size_t page = 0; page < pages; ++page) {
        const Range* current = nullptr;
        for (const Range& r : ranges) {
            // The last range starting at or before the page wins, which relies on qpdf listing
            // them in ascending order. With ranges at 0 and 3, page 4 ends up with the one at 3; a
            // page before the first range has none.
            current = r.first <= page ? &r : current;
        }
        std::string label;
        if (current != nullptr) {
            label = current->prefix;
            if (current->decimal) {
                // With a start of 8 in a range beginning at page 3, page 4 gets 8 + (4 - 3) = 9.
                label += std::to_string(current->start + static_cast<long>(page - current->first));
            }
        }
        // Page index 2 with an empty label becomes "3".
        labels.push_back(label.empty() ? std::to_string(page + 1) : label);
    }
    return labels;
}

TEST(PageLabelsInterop, GhostscriptLabelsAsQpdfDescribesThem) {
    ScratchFolder scratch;
    const fs::path pdf = Ghostscript(scratch, "labels", R"(%!PS
/Helvetica findfont 20 scalefont setfont
[ /Label (Cover) /PAGELABEL pdfmark 72 700 moveto (1) show showpage
[ /Label (ii) /PAGELABEL pdfmark 72 700 moveto (2) show showpage
72 700 moveto (3) show showpage
[ /Label (App-\351) /PAGELABEL pdfmark 72 700 moveto (4) show showpage
72 700 moveto (5) show showpage
)");
    const std::vector<std::string> ours = OurLabels(scratch, pdf);
    EXPECT_EQ(ours, LabelsFromQpdf(scratch, pdf, 5));
    // Fixes the labels themselves, so that a mistake shared by our reading and the helper's would
    // still show. The byte \351 is é, two bytes in UTF-8; pages 3 and 5 have no label of their own
    // and show their numbers.
    EXPECT_EQ(ours, (std::vector<std::string>{"Cover", "ii", "3", "App-\xC3\xA9", "5"}));
}

TEST(PageLabelsInterop, StylesSurviveQpdf) {
    ScratchFolder scratch;
    const fs::path tree = InheritingTree(scratch);
    const fs::path rewritten = scratch / "labels-qpdf.pdf";
    MustRun(scratch, {"qpdf", "--object-streams=generate", tree.string(), rewritten.string()});
    // The second range starts at 8 on the fourth page, and the letters start afresh at A on the
    // sixth.
    const std::vector<std::string> expected{"i", "ii", "iii", "A-8", "A-9", "A"};
    EXPECT_EQ(OurLabels(scratch, tree), expected);
    EXPECT_EQ(OurLabels(scratch, rewritten), expected);
}

// ---- Document information ------------------------------------------------------------------

// pdfcore info's first lines say what pdfinfo says first: the number of pages and the size of
// the first page, on Ghostscript's files of one size and of two, and on a hand-made tree whose
// first page inherits its box and its rotation.
TEST(InfoInterop, PagesAndPageSizeAsPopplerReadsThem) {
    ScratchFolder scratch;
    const std::vector<fs::path> files = {
        Ghostscript(scratch, "a4", "<< /PageSize [595 842] >> setpagedevice showpage showpage"),
        Ghostscript(scratch, "mixed",
                    "<< /PageSize [612 792] >> setpagedevice showpage "
                    "<< /PageSize [200 300] >> setpagedevice showpage showpage"),
        InheritingTree(scratch),
    };
    // Gives the rest of the line after the name, without leading spaces, or an empty string if the
    // name is absent. Our names are passed with a newline in front so that they match only at the
    // start of a line.
    const auto field = [](const std::string& text, const std::string& name) {
        const size_t at = text.find(name);
        if (at == std::string::npos)
            return std::string();
        const size_t start = text.find_first_not_of(' ', at + name.size());
        return text.substr(start, text.find('\n', start) - start);
    };
    for (const fs::path& pdf : files) {
        SCOPED_TRACE(pdf.filename().string());
        const std::string ours = MustRun(scratch, {kPdfcore, "info", pdf.string()}).out;
        const std::string poppler = MustRun(scratch, {"pdfinfo", pdf.string()}).out;
        EXPECT_EQ(field(ours, "\npages:"), field(poppler, "Pages:")) << ours << poppler;
        // pdfinfo names a known paper after the size ("(A4)"), and gives whole points.
        std::string size = field(poppler, "Page size:");
        // Cuts after " pts", so "595 x 842 pts (A4)" becomes "595 x 842 pts".
        size = size.substr(0, size.find(" pts") + 4);
        std::string ourSize = field(ours, "\npage size:");
        EXPECT_EQ(ourSize.substr(0, ourSize.find(" pts") + 4), size) << ours << poppler;
        EXPECT_EQ(field(ours, "\npage rotation:"), field(poppler, "Page rot:")) << ours << poppler;
    }
}

TEST(InfoInterop, NonAsciiTextsAsPopplerReadsThem) {
    ScratchFolder scratch;
    // Covers both string encodings: \351 and \374 are single bytes for é and ü, while the
    // subject's leading FEFF marks UTF-16 with two characters after it. The escaped parentheses
    // belong to the title.
    const fs::path pdf = Ghostscript(scratch, "info", R"(%!PS
[ /Title (Caf\351 \(draft\)) /Author (Jos\351 M\374ller) /Subject <FEFF65E5672C> /DOCINFO pdfmark
/Helvetica findfont 20 scalefont setfont 72 700 moveto (text) show showpage
)");
    const std::string info = MustRun(scratch, {kPdfcore, "info", pdf.string()}).out;
    const std::string poppler = MustRun(scratch, {"pdfinfo", pdf.string()}).out;
    // The indent and the newline are part of the match, so nothing may follow the title on its
    // line.
    EXPECT_THAT(info, HasSubstr("  Title: Caf\xC3\xA9 (draft)\n"));
    EXPECT_THAT(info, HasSubstr("  Author: Jos\xC3\xA9 M\xC3\xBCller\n"));
    EXPECT_THAT(info, HasSubstr("  Subject: \xE6\x97\xA5\xE6\x9C\xAC\n"));
    EXPECT_THAT(poppler, HasSubstr("Caf\xC3\xA9 (draft)"));
    // Ghostscript adds the creation date itself and it changes with every run, so only the start
    // of the value is checked.
    EXPECT_THAT(info, HasSubstr("  CreationDate: D:"));
}

}  // namespace
