// pdfcore page-numbers and fit-margins on files that Ghostscript, qpdf and reportlab write: the
// numbers are real page text where pdftotext finds them, the moved contents land where mutool
// and pdftotext see them, every file written passes `qpdf --check`, and the undone run reads as
// the file did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace {

using AnnotationTesting::kPdfcore;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;

const std::string kScripts = VORLA_TEST_SOURCE_DIR;

// A4 pages with a line of body text each.
std::string BodyPages(int count) {
    return "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
           "/Times-Roman findfont 12 scalefont setfont\n1 1 " +
           std::to_string(count) +
           " { 72 400 moveto (Body text of page ) show 3 string cvs show showpage } for\n";
}

// A word of pdftotext -bbox: its box, y from the top of the page as shown.
struct Word {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

class PageEditsInterop : public AnnotationTesting::WidgetInteropSuite<PageEditsInterop> {
public:
    static void MakeFiles() {
        Make({"ps2pdf", Scratch().Write("body.ps", BodyPages(37)).string(), File("body.pdf")});
        Make({"ps2pdf", Scratch().Write("four.ps", BodyPages(4)).string(), File("four.pdf")});
        // The four pages turned by 0, 90, 180 and 270 degrees in the QDF form, mended by fix-qdf.
        Make({"qpdf", "--qdf", "--object-streams=disable", File("four.pdf"), File("four.qdf")});
        std::string qdf = Core::Testing::ScratchFolder::Read(File("four.qdf"));
        int turn = 0;
        for (size_t at = qdf.find("/Type /Page\n"); at != std::string::npos;
             at = qdf.find("/Type /Page\n", at + 1)) {
            const std::string rotate = "/Rotate " + std::to_string(90 * turn++) + "\n  ";
            qdf.insert(at, rotate);
            at += rotate.size();
        }
        EXPECT_EQ(turn, 4);
        Scratch().Write("turned-raw.qdf", qdf);
        Scratch().Write("turned.pdf", Make({"fix-qdf", File("turned-raw.qdf")}).out);
        Make({"/usr/bin/python3", kScripts + "/margin_page.py", File("margins.pdf"),
              File("picture.jpg")});
        const std::string sentence = "Sales rose in every region and the margins held, so that ";
        std::string paragraph;
        for (int i = 0; i < 6; ++i)
            paragraph += sentence;
        Make({"soffice", "-env:UserInstallation=file://" + File("profile"), "--headless",
              "--convert-to", "pdf", "--outdir", Scratch().Path().string(),
              Scratch()
                  .Write("report.fodt", TablesInterop::TextHead() +
                                            "<text:h text:outline-level=\"1\">Quarterly report"
                                            "</text:h>\n<text:p>" +
                                            paragraph + "</text:p>\n" +
                                            TablesInterop::Ruled3x4("Half") +
                                            TablesInterop::kTextTail)
                  .string()});
        // An inventory on A4 with margins of 1 cm: a heading, a paragraph of two lines and a
        // ruled table of 40 rows as wide as the text area, running on to the second page.
        std::string narrow = TablesInterop::TextHead();
        narrow.replace(narrow.find("</office:automatic-styles>"),
                       std::string("</office:automatic-styles>").size(),
                       "<style:page-layout style:name=\"Narrow\"><style:page-layout-properties "
                       "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"1cm\" "
                       "fo:margin-bottom=\"1cm\" fo:margin-left=\"1cm\" fo:margin-right=\"1cm\"/>"
                       "</style:page-layout></office:automatic-styles>\n<office:master-styles>"
                       "<style:master-page style:name=\"Standard\" "
                       "style:page-layout-name=\"Narrow\"/></office:master-styles>");
        Make({"soffice", "-env:UserInstallation=file://" + File("profile"), "--headless",
              "--convert-to", "pdf", "--outdir", Scratch().Path().string(),
              Scratch()
                  .Write("inventory.fodt",
                         narrow + "<text:h text:outline-level=\"1\">Inventory</text:h>\n<text:p>" +
                             sentence + sentence + "</text:p>\n" +
                             TablesInterop::TextTable(
                                 40, 5, [](int, int) { return std::string("S1111"); },
                                 TablesInterop::CellText) +
                             TablesInterop::kTextTail)
                  .string()});
        // A report as python-docx writes it, set by Writer on Letter pages with margins of half
        // an inch: a heading, a paragraph of three lines (the first two wider than 468 points,
        // the last not), a line, a ruled table 3.6 inches wide.
        Make({"/usr/bin/python3", kScripts + "/report_docx.py", File("letter-report.docx")});
        Make({"soffice", "-env:UserInstallation=file://" + File("profile"), "--headless",
              "--convert-to", "pdf", "--outdir", Scratch().Path().string(),
              File("letter-report.docx")});
    }

protected:
    static ToolResult Pdfcore(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {kPdfcore};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunTool(Scratch(), command);
    }
    // The run, which must succeed and write a file that qpdf finds sound.
    static ToolResult Written(const std::vector<std::string>& arguments) {
        const ToolResult run = Pdfcore(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(arguments[2])});
        EXPECT_EQ(check.exitCode, 0) << arguments[2] << "\n" << check.out << check.err;
        return run;
    }
    static std::string Text(const std::string& name, int page) {
        const std::string number = std::to_string(page);
        return RunTool(Scratch(), {"pdftotext", "-f", number, "-l", number, File(name), "-"}).out;
    }
    static std::vector<Word> Words(const std::string& name, int page) {
        const std::string number = std::to_string(page);
        const ToolResult boxes =
            RunTool(Scratch(), {"pdftotext", "-bbox", "-f", number, "-l", number, File(name), "-"});
        EXPECT_EQ(boxes.exitCode, 0) << boxes.err;
        static const std::regex word(
            R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
        std::vector<Word> words;
        for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), word);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            words.push_back(
                {std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4]), m[5]});
        }
        return words;
    }
    // The word of that text on the page; a failure when there is none.
    static Word WordOf(const std::string& name, int page, const std::string& text) {
        for (const Word& word : Words(name, page))
            if (word.text == text)
                return word;
        ADD_FAILURE() << "no word " << text << " on page " << page << " of " << name;
        return {};
    }
    // How far each word from `first` up to `end` (not included; the page's last when empty), in
    // pdftotext's order, lies to the right in `after` of where it was in `before`; the two files
    // hold the same words.
    static std::vector<float> Across(const std::string& before, const std::string& after,
                                     const std::string& first, const std::string& end) {
        const std::vector<Word> was = Words(before, 1);
        const std::vector<Word> is = Words(after, 1);
        EXPECT_EQ(was.size(), is.size());
        std::vector<float> shifts;
        bool in = false;
        for (size_t i = 0; i < was.size() && i < is.size(); ++i) {
            if (in && was[i].text == end)
                break;
            in = in || was[i].text == first;
            if (in)
                shifts.push_back(is[i].xMin - was[i].xMin);
        }
        EXPECT_FALSE(shifts.empty()) << first << " " << end;
        return shifts;
    }
    // The pairs of words of the page whose boxes lie over each other.
    static std::vector<std::string> Overlapping(const std::string& name, int page) {
        const std::vector<Word> words = Words(name, page);
        std::vector<std::string> pairs;
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const Word& a = words[i];
                const Word& b = words[j];
                if (std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > 0.1f &&
                    std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) > 0.1f)
                    pairs.push_back(a.text + " / " + b.text);
            }
        return pairs;
    }
    // The x of the points of the paths mutool traces on the page: the rules of its tables.
    // The x of every point of the stroked paths (the rules) mutool draws, through each path's
    // transform; the filled page background is no rule.
    static std::vector<float> PathXs(const std::string& file, int page) {
        const ToolResult trace =
            RunTool(Scratch(), {"mutool", "trace", file, std::to_string(page)});
        EXPECT_EQ(trace.exitCode, 0) << trace.err;
        static const std::regex path(
            R"re(<stroke_path [^>]*transform="([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) )re"
            R"re(([-0-9.]+) ([-0-9.]+)">([^]*?)</stroke_path>)re");
        static const std::regex point(R"re(<(?:moveto|lineto) x="([-0-9.]+)" y="([-0-9.]+)")re");
        std::vector<float> xs;
        for (auto it = std::sregex_iterator(trace.out.begin(), trace.out.end(), path);
             it != std::sregex_iterator(); ++it) {
            const float a = std::stof((*it)[1]);
            const float c = std::stof((*it)[3]);
            const float e = std::stof((*it)[5]);
            const std::string points = (*it)[7];
            for (auto p = std::sregex_iterator(points.begin(), points.end(), point);
                 p != std::sregex_iterator(); ++p)
                xs.push_back(a * std::stof((*p)[1]) + c * std::stof((*p)[2]) + e);
        }
        return xs;
    }
    // The smallest x and y (down from the top) of the points of the stroked paths mutool draws
    // on the page, through each path's transform.
    static std::pair<float, float> StrokesTopLeft(const std::string& file, int page) {
        const ToolResult trace =
            RunTool(Scratch(), {"mutool", "trace", file, std::to_string(page)});
        EXPECT_EQ(trace.exitCode, 0) << trace.err;
        static const std::regex path(
            R"re(<stroke_path [^>]*transform="([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) )re"
            R"re(([-0-9.]+) ([-0-9.]+)">([^]*?)</stroke_path>)re");
        static const std::regex point(R"re(<(?:moveto|lineto) x="([-0-9.]+)" y="([-0-9.]+)")re");
        float left = 1e9f;
        float top = 1e9f;
        for (auto it = std::sregex_iterator(trace.out.begin(), trace.out.end(), path);
             it != std::sregex_iterator(); ++it) {
            float m[6];
            for (int i = 0; i < 6; ++i)
                m[i] = std::stof((*it)[i + 1]);
            const std::string points = (*it)[7];
            for (auto p = std::sregex_iterator(points.begin(), points.end(), point);
                 p != std::sregex_iterator(); ++p) {
                const float x = std::stof((*p)[1]);
                const float y = std::stof((*p)[2]);
                left = std::min(left, m[0] * x + m[2] * y + m[4]);
                top = std::min(top, m[1] * x + m[3] * y + m[5]);
            }
        }
        return {left, top};
    }
    // The pixels of the page drawn by pdftoppm at 72 dpi that are blue (a plot's curve).
    static int BluePixels(const std::string& file) {
        const ToolResult ppm =
            RunTool(Scratch(), {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", file, File("blue")});
        EXPECT_EQ(ppm.exitCode, 0) << ppm.err;
        std::string image;
        for (const auto& entry : std::filesystem::directory_iterator(Scratch().Path()))
            if (entry.path().filename().string().rfind("blue", 0) == 0 &&
                entry.path().extension() == ".ppm")
                image = Core::Testing::ScratchFolder::Read(entry.path().string());
        // P6, width, height, 255, then the samples.
        std::istringstream header(image);
        std::string magic;
        int width = 0;
        int height = 0;
        int depth = 0;
        header >> magic >> width >> height >> depth;
        EXPECT_EQ(magic, "P6");
        const size_t start = static_cast<size_t>(header.tellg()) + 1;
        int blue = 0;
        for (size_t i = start; i + 2 < image.size(); i += 3) {
            const auto r = static_cast<unsigned char>(image[i]);
            const auto b = static_cast<unsigned char>(image[i + 2]);
            blue += b > 150 && r < 100 ? 1 : 0;
        }
        return blue;
    }
    // The transforms of the images mutool draws on the page, in device space (y down).
    static std::vector<std::string> ImageTransforms(const std::string& name, int page) {
        const ToolResult trace =
            RunTool(Scratch(), {"mutool", "trace", File(name), std::to_string(page)});
        EXPECT_EQ(trace.exitCode, 0) << trace.err;
        static const std::regex image(R"re(<fill_image[^>]* transform="([^"]*)")re");
        std::vector<std::string> transforms;
        for (auto it = std::sregex_iterator(trace.out.begin(), trace.out.end(), image);
             it != std::sregex_iterator(); ++it)
            transforms.push_back((*it)[1]);
        return transforms;
    }
};

TEST_F(PageEditsInterop, EveryPageReadsItsNumberOfAllPages) {
    Written({"page-numbers", File("body.pdf"), File("numbered.pdf"), "--format", "5", "--position",
             "5", "--start", "1"});
    EXPECT_NE(Text("numbered.pdf", 2).find("Page 2 of 37"), std::string::npos)
        << Text("numbered.pdf", 2);
    EXPECT_NE(Text("numbered.pdf", 37).find("Page 37 of 37"), std::string::npos);
    // The body text stays.
    EXPECT_NE(Text("numbered.pdf", 37).find("Body text of page 37"), std::string::npos);
}

TEST_F(PageEditsInterop, UndoneNoPageHasANumberAndRedoneAllHave) {
    const ToolResult undone =
        Written({"page-numbers", File("body.pdf"), File("undone.pdf"), "--format", "5",
                 "--position", "1", "--start", "1", "--steps", "ar"});
    EXPECT_NE(undone.out.find("index 36: \"Page 37 of 37\""), std::string::npos) << undone.out;
    const std::string all = RunTool(Scratch(), {"pdftotext", File("undone.pdf"), "-"}).out;
    EXPECT_EQ(all.find("Page "), std::string::npos) << all;
    EXPECT_NE(all.find("Body text of page 37"), std::string::npos);
    Written({"page-numbers", File("body.pdf"), File("redone.pdf"), "--format", "5", "--position",
             "1", "--start", "1", "--steps", "ara"});
    for (int page = 1; page <= 37; ++page) {
        const std::string expected = "Page " + std::to_string(page) + " of 37";
        EXPECT_NE(Text("redone.pdf", page).find(expected), std::string::npos) << page;
    }
}

// On the upright A4 page the number's box touches the corner or the edge centre its position
// names, as pdftotext measures it (y down from the top).
TEST_F(PageEditsInterop, EachPositionTouchesItsCornerOrEdgeCentre) {
    constexpr float W = 595;
    constexpr float H = 842;
    struct Case {
        int position;
        bool top;
        const char* across;  // "left", "right" or "centre"
    };
    const Case cases[] = {{0, true, "left"},   {1, false, "left"},  {2, true, "right"},
                          {3, false, "right"}, {4, true, "centre"}, {5, false, "centre"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const std::string out = "placed-" + std::to_string(c.position) + ".pdf";
        Written({"page-numbers", File("four.pdf"), File(out), "--format", "0", "--position",
                 std::to_string(c.position), "--start", "7", "--pages", "0"});
        const Word word = WordOf(out, 1, "7");
        if (c.top)
            EXPECT_NEAR(word.yMin, 0.0f, 1.0f);
        else
            EXPECT_NEAR(word.yMax, H, 1.0f);
        if (std::string(c.across) == "left")
            EXPECT_NEAR(word.xMin, 0.0f, 1.0f);
        else if (std::string(c.across) == "right")
            EXPECT_NEAR(word.xMax, W, 1.0f);
        else
            EXPECT_NEAR((word.xMin + word.xMax) / 2, W / 2, 1.0f);
        // Only the first page got a number.
        EXPECT_EQ(Text(out, 2).find('7'), std::string::npos);
    }
}

// On turned pages the number reads upright at the top left of the page as shown: pdftotext
// measures in the shown page.
TEST_F(PageEditsInterop, TurnedPagesGetTheirNumbersUprightWhereTheyAreShown) {
    const ToolResult run = Written({"page-numbers", File("turned.pdf"), File("turned-out.pdf"),
                                    "--format", "4", "--position", "0", "--start", "1"});
    // On the page turned by 90 the block's corner is the page origin.
    EXPECT_NE(run.out.find("index 1: \"Page 2\" at 0,0,"), std::string::npos) << run.out;
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_NE(Text("turned-out.pdf", page).find("Page " + std::to_string(page)),
                  std::string::npos)
            << Text("turned-out.pdf", page);
        const Word word = WordOf("turned-out.pdf", page, "Page");
        EXPECT_NEAR(word.xMin, 0.0f, 1.0f);
        EXPECT_NEAR(word.yMin, 0.0f, 1.0f);
        // Upright: wider than high.
        EXPECT_GT(word.xMax - word.xMin, word.yMax - word.yMin);
    }
}

TEST_F(PageEditsInterop, SticksOutOfTheMarginsAreMovedBackInside) {
    const ToolResult run =
        Pdfcore({"fit-margins", File("margins.pdf"), File("fitted.pdf"), "72,72,72,72"});
    // Saved, with the two blocks that cannot come inside named.
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File("fitted.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The line 32 points out on the left lands on the margin, and the page's other blocks that
    // fit move with it: the picture below the bottom margin 32 to the right and, as everything
    // else, 42 up onto the bottom margin; its device transform's f from 841.8898 - 30 - 50 to
    // 841.8898 - 72 - 50.
    EXPECT_NEAR(WordOf("fitted.pdf", 1, "Left").xMin, 72.0f, 1.0f);
    EXPECT_EQ(ImageTransforms("margins.pdf", 1),
              (std::vector<std::string>{"100 0 -0 50 300 761.8898"}));
    EXPECT_EQ(ImageTransforms("fitted.pdf", 1),
              (std::vector<std::string>{"100 0 -0 50 332 719.8898"}));
    EXPECT_NEAR(WordOf("margins.pdf", 1, "Left").yMin - WordOf("fitted.pdf", 1, "Left").yMin, 42.0f,
                0.5f);
    // The line wider than the area stays where it was across, and comes up with the others.
    EXPECT_NEAR(WordOf("fitted.pdf", 1, "Wide").xMin, WordOf("margins.pdf", 1, "Wide").xMin, 0.5f);
    EXPECT_NEAR(WordOf("margins.pdf", 1, "Wide").yMin - WordOf("fitted.pdf", 1, "Wide").yMin, 42.0f,
                0.5f);
    // 471 points of the line from 100 against the page's 595.28 less two inches.
    EXPECT_NE(run.err.find("pdfcore: page 1: text block 1 left where it was across, at "
                           "100,431.8,571,477.37: 471 is wider than the area inside the margins, "
                           "451.28\n"),
              std::string::npos)
        << run.err;
    // The picture taller than the area stays where it was, named for its height: across it
    // lies inside.
    EXPECT_EQ(ImageTransforms("fitted.pdf", 2), ImageTransforms("margins.pdf", 2));
    EXPECT_NE(run.err.find("pdfcore: page 2: image 0 left where it was up and down, at "
                           "200,30,400,740: 710 is higher than the area inside the margins, "
                           "697.89\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("index 0 image 0: 300,30,400,80 -> 332,72,432,122"), std::string::npos)
        << run.out;
    // The third page had nothing outside.
    EXPECT_EQ(run.out.find("index 2 "), std::string::npos) << run.out;
    // Undone, the file reads and draws as it was.
    const ToolResult undone = Pdfcore({"fit-margins", File("margins.pdf"), File("fit-undone.pdf"),
                                       "72,72,72,72", "--steps", "ar"});
    EXPECT_EQ(undone.exitCode, 1) << undone.err;
    EXPECT_EQ(Words("fit-undone.pdf", 1).size(), Words("margins.pdf", 1).size());
    EXPECT_NEAR(WordOf("fit-undone.pdf", 1, "Left").xMin, 40.0f, 0.1f);
    EXPECT_EQ(ImageTransforms("fit-undone.pdf", 1), ImageTransforms("margins.pdf", 1));
    EXPECT_EQ(ImageTransforms("fit-undone.pdf", 2), ImageTransforms("margins.pdf", 2));
}

// A report as LibreOffice Writer sets it on A4 with its 2 cm margins: a heading, a paragraph as
// wide as the text area and a ruled table of 7 cm. Fitted into margins of an inch, the heading
// and the table come onto the left margin together, so that no text lies over another and the
// table's texts stay between its rules; the paragraph's lines, wider than the area (the page's
// 595.3 points less two inches), stay across and are named. The heading's letters begin 72
// points under the top of the page as pdftoppm draws it (pdftotext's box is the font's, a few
// points higher): inside the top margin, so nothing comes down.
TEST_F(PageEditsInterop, ALibreOfficeReportKeepsItsOrderTheTableItsRules) {
    const ToolResult run =
        Pdfcore({"fit-margins", File("report.pdf"), File("report-fit.pdf"), "72,72,72,72"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(RunTool(Scratch(), {"qpdf", "--check", File("report-fit.pdf")}).exitCode, 0);
    // Named for their width only: up and down they lie inside.
    EXPECT_NE(run.err.find("left where they were across, at "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" is wider than the area inside the margins, 451.3\n"),
              std::string::npos)
        << run.err;
    const Word headingBefore = WordOf("report.pdf", 1, "Quarterly");
    const Word headingAfter = WordOf("report-fit.pdf", 1, "Quarterly");
    const Word paragraphBefore = WordOf("report.pdf", 1, "Sales");
    const Word paragraphAfter = WordOf("report-fit.pdf", 1, "Sales");
    const Word cellBefore = WordOf("report.pdf", 1, "r1c1");
    const Word cellAfter = WordOf("report-fit.pdf", 1, "r1c1");
    // Onto the left margin: the heading's left comes about 15 points to the right (72 less
    // LibreOffice's 2 cm); it stays where it was up and down.
    const float down = headingAfter.yMin - headingBefore.yMin;
    EXPECT_NEAR(down, 0.0f, 0.5f);
    EXPECT_NEAR(headingAfter.xMin, 72.0f, 1.0f);
    EXPECT_NEAR(headingBefore.xMin, 56.69f, 0.5f);
    const float across = headingAfter.xMin - headingBefore.xMin;
    // Everything comes down as far; the table to the right as far as the heading.
    EXPECT_NEAR(paragraphAfter.yMin - paragraphBefore.yMin, down, 0.5f);
    EXPECT_NEAR(cellAfter.yMin - cellBefore.yMin, down, 0.5f);
    EXPECT_NEAR(cellAfter.xMin - cellBefore.xMin, across, 0.5f);
    // The heading stays above the paragraph, as far from it as before.
    EXPECT_NEAR(paragraphAfter.yMin - headingAfter.yMax, paragraphBefore.yMin - headingBefore.yMax,
                0.5f);
    // The paragraph stays where it was across.
    EXPECT_NEAR(paragraphAfter.xMin, paragraphBefore.xMin, 0.5f);
    // The table's rules move with its texts: the first cell's text as far from the table's left
    // rule as before.
    const std::vector<float> rulesBefore = PathXs(File("report.pdf"), 1);
    const std::vector<float> rulesAfter = PathXs(File("report-fit.pdf"), 1);
    ASSERT_FALSE(rulesBefore.empty());
    ASSERT_EQ(rulesAfter.size(), rulesBefore.size());
    const float leftBefore = *std::min_element(rulesBefore.begin(), rulesBefore.end());
    const float leftAfter = *std::min_element(rulesAfter.begin(), rulesAfter.end());
    EXPECT_NEAR(leftAfter - leftBefore, across, 0.5f);
    EXPECT_NEAR(cellAfter.xMin - leftAfter, cellBefore.xMin - leftBefore, 0.5f);
    // Read in order as before.
    EXPECT_EQ(Text("report-fit.pdf", 1), Text("report.pdf", 1));
    // The paragraph's last line, which would fit, stays with the lines above it.
    for (const float shift : Across("report.pdf", "report-fit.pdf", "Sales", "r1c1"))
        EXPECT_NEAR(shift, 0.0f, 0.5f);
}

// The report of python-docx as Writer sets it with margins of half an inch, fitted into margins
// of an inch (468 x 648 points of the Letter page): the paragraph, its first two lines wider
// than that, stays as a whole and is named, its last line too; the heading, the line below the
// paragraph and the table with its rules move onto the left margin by one shift. No word comes
// to lie over another and the page reads as before.
TEST_F(PageEditsInterop, AParagraphStaysWholeWhereItsWidestLineCannotFit) {
    const ToolResult run =
        Pdfcore({"fit-margins", File("letter-report.pdf"), File("letter-fit.pdf"), "72,72,72,72"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(RunTool(Scratch(), {"qpdf", "--check", File("letter-fit.pdf")}).exitCode, 0);
    EXPECT_NE(run.err.find("left where they were across, at "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" is wider than the area inside the margins, 468\n"), std::string::npos)
        << run.err;
    // Every word of the paragraph where it was across, its last line's as well.
    const std::vector<float> paragraph =
        Across("letter-report.pdf", "letter-fit.pdf", "Sales", "Figures");
    EXPECT_GE(paragraph.size(), 40u);
    for (const float shift : paragraph)
        EXPECT_NEAR(shift, 0.0f, 0.5f);
    // The table's left rule onto the left margin, its texts, the heading and the line below the
    // paragraph as far to the right.
    const std::vector<float> rulesBefore = PathXs(File("letter-report.pdf"), 1);
    const std::vector<float> rulesAfter = PathXs(File("letter-fit.pdf"), 1);
    ASSERT_FALSE(rulesBefore.empty());
    ASSERT_EQ(rulesAfter.size(), rulesBefore.size());
    const float leftBefore = *std::min_element(rulesBefore.begin(), rulesBefore.end());
    const float leftAfter = *std::min_element(rulesAfter.begin(), rulesAfter.end());
    EXPECT_NEAR(leftAfter, 72.0f, 1.0f);
    const float across = leftAfter - leftBefore;
    EXPECT_GT(across, 30.0f);
    for (const auto& [first, end] :
         {std::pair{"Quarterly", "Sales"}, std::pair{"Figures", "r1c1"}, std::pair{"r1c1", ""}})
        for (const float shift : Across("letter-report.pdf", "letter-fit.pdf", first, end))
            EXPECT_NEAR(shift, across, 0.5f) << first;
    // pdftotext's boxes of the table's rows lie over each other by a point already.
    EXPECT_EQ(Overlapping("letter-fit.pdf", 1), Overlapping("letter-report.pdf", 1));
    EXPECT_EQ(Text("letter-fit.pdf", 1), Text("letter-report.pdf", 1));
}

// The inventory fitted into margins of an inch: its table, wider and higher than the area,
// stays; the paragraph above it, wider than the area too, would come down with the heading over
// the table's first row (pdftotext finds the heading from 28.5 to 109.45 across). So nothing of the
// page moves and no word comes over another; each block is named with why it stays in each
// direction it sticks out.
TEST_F(PageEditsInterop, AParagraphDoesNotComeDownOverATableThatStays) {
    const ToolResult run =
        Pdfcore({"fit-margins", File("inventory.pdf"), File("inventory-fit.pdf"), "72,72,72,72"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(RunTool(Scratch(), {"qpdf", "--check", File("inventory-fit.pdf")}).exitCode, 0);
    const std::vector<Word> before = Words("inventory.pdf", 1);
    const std::vector<Word> after = Words("inventory-fit.pdf", 1);
    ASSERT_GE(before.size(), 200u);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].text);
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_NEAR(after[i].xMin, before[i].xMin, 0.05f);
        EXPECT_NEAR(after[i].yMin, before[i].yMin, 0.05f);
    }
    EXPECT_EQ(Overlapping("inventory-fit.pdf", 1), Overlapping("inventory.pdf", 1));
    // The heading, coming down, would lie over the table's box; the paragraph's first line is
    // too wide and would cover the table as well; the table, 40 rows as wide as the page's text
    // area, is too large both ways.
    EXPECT_NE(run.err.find("pdfcore: page 1: text block 0 left where it was, at "
                           "28.5,780.85,109.45,796.97: moved inside it would lie over another "
                           "block\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" is wider than the area inside the margins, 451.3; up and down, "
                           "moved inside it would lie over another block\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" is larger than the area inside the margins, 451.3 x 697.89\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Text("inventory-fit.pdf", 1), Text("inventory.pdf", 1));
}

// A plot as pdfTeX sets it, 45 points into the top margin and 44 into the left one: a tinted
// background, a blue curve clipped to the axes' frame, tick labels of a ten with a raised
// exponent and the axis label under the ticks, a paragraph below. It moves as one: every word
// as far as the drawing's strokes (mutool), no word onto another (pdftotext), and the curve
// shows as much of itself as before (pdftoppm), its clip having come along.
TEST_F(PageEditsInterop, APlotMovesWithItsLabelsAndItsClip) {
    const std::filesystem::path source = Scratch().Write(
        "plot.tex",
        "\\documentclass{article}\n"
        "\\usepackage[a4paper,left=1cm,top=1cm,right=3cm,bottom=3cm]{geometry}\n"
        "\\pagestyle{empty}\\setlength{\\unitlength}{1pt}\n"
        "\\begin{document}\n\\noindent\\begin{picture}(260,200)\n"
        "\\put(0,0){\\pdfliteral{q 0.95 0.95 0.8 rg 0 0 260 200 re f Q q 40 40 200 150 re W n "
        "0 0 1 RG 2 w 20 200 m 100 100 l 260 30 l S Q 0.5 w 40 40 200 150 re S}}\n"
        "\\put(8,180){$10^{-1}$}\\put(8,110){$10^{-2}$}\\put(8,40){$10^{-3}$}\n"
        "\\put(60,28){$10^{1}$}\\put(140,28){$10^{2}$}\\put(210,28){$10^{3}$}\n"
        "\\put(110,14){Degrees of freedom}\n\\end{picture}\n\n"
        "Here we assigned a list of labels to the plot above, one for each of its curves.\n"
        "\\end{document}\n");
    RunTool(Scratch(), {"pdflatex", "-interaction=batchmode",
                        "-output-directory=" + Scratch().Path().string(), source.string()});
    ASSERT_TRUE(std::filesystem::exists(File("plot.pdf"))) << "pdflatex made no PDF";
    Written({"fit-margins", File("plot.pdf"), File("plot-fit.pdf"), "72,72,72,72"});
    const auto [leftBefore, topBefore] = StrokesTopLeft(File("plot.pdf"), 1);
    const auto [leftAfter, topAfter] = StrokesTopLeft(File("plot-fit.pdf"), 1);
    const float across = leftAfter - leftBefore;
    const float down = topAfter - topBefore;
    EXPECT_GT(across, 40.0f);
    EXPECT_GT(down, 40.0f);
    const std::vector<Word> before = Words("plot.pdf", 1);
    const std::vector<Word> after = Words("plot-fit.pdf", 1);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_GE(before.size(), 20u);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].text);
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_NEAR(after[i].xMin - before[i].xMin, across, 0.05f);
        EXPECT_NEAR(after[i].yMin - before[i].yMin, down, 0.05f);
        EXPECT_NEAR(after[i].yMax - before[i].yMax, down, 0.05f);
    }
    EXPECT_EQ(Overlapping("plot-fit.pdf", 1), Overlapping("plot.pdf", 1));
    const int curve = BluePixels(File("plot.pdf"));
    EXPECT_GT(curve, 200);
    EXPECT_NEAR(BluePixels(File("plot-fit.pdf")), curve, curve / 20);
    EXPECT_EQ(Text("plot-fit.pdf", 1), Text("plot.pdf", 1));
}

TEST_F(PageEditsInterop, ARunThatMovesNothingLeavesTheFileAsItReads) {
    const ToolResult run = Written({"fit-margins", File("margins.pdf"), File("untouched.pdf"),
                                    "72,72,72,72", "--pages", "2,5", "--steps", "ara"});
    EXPECT_NE(run.out.find("nothing moved"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("undo: nothing recorded"), std::string::npos) << run.out;
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(Text("untouched.pdf", page), Text("margins.pdf", page)) << page;
        EXPECT_EQ(ImageTransforms("untouched.pdf", page), ImageTransforms("margins.pdf", page));
    }
}

TEST_F(PageEditsInterop, BadArgumentsWriteNothing) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"page-numbers", File("missing.pdf"), File("bad.pdf"), "--format", "0", "--position", "0",
          "--start", "1"},
         1,
         "missing.pdf"},
        {{"page-numbers", File("body.pdf"), File("bad.pdf"), "--format", "x", "--position", "0",
          "--start", "1"},
         2,
         "--format takes 0 to 5"},
        {{"page-numbers", File("body.pdf"), File("bad.pdf"), "--format", "0", "--position", "1.5",
          "--start", "1"},
         2,
         "--position takes 0 to 5"},
        {{"page-numbers", File("body.pdf"), File("bad.pdf"), "--format", "0", "--position", "0"},
         2,
         "--start"},
        {{"page-numbers", File("body.pdf"), File("bad.pdf"), "--format", "0", "--position", "0",
          "--start", "1", "--steps", "ra"},
         2,
         "STEPS"},
        {{"fit-margins", File("margins.pdf"), File("bad.pdf"), "72,72,x,72"}, 2, "four numbers"},
        {{"fit-margins", File("margins.pdf"), File("bad.pdf"), "72,72,72"}, 2, "four numbers"},
        {{"fit-margins", File("margins.pdf"), File("bad.pdf"), "72,72,72,72", "--pages", "a"},
         2,
         "--pages"},
        {{"fit-margins", Scratch().Write("junk.pdf", "not a pdf").string(), File("bad.pdf"),
          "72,72,72,72"},
         1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        const ToolResult run = Pdfcore(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(File("bad.pdf")));
    }
}

}  // namespace
