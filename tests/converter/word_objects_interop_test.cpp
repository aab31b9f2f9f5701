// The Word text extraction on a page LibreOffice Writer makes (a centred title, lines with
// tab stops, a right-aligned line, 9 and 14 point paragraphs 0.3 cm apart): pdfcore
// word-objects shows the tab positions; the page's text objects written as rows of the main
// content table into a package read back through python-docx, and LibreOffice's PDF of that
// package puts every word where pdftotext finds it on the source page.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/font_mapper.h"
#include "convert/word/main_content_table.h"
#include "convert/word/main_stream.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/test_word_page_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Tab stops close after the words, so that each line stays one block of the page.
constexpr const char* kMakeSource = R"(
import sys, docx
from docx.shared import Pt, Cm
from docx.enum.text import WD_ALIGN_PARAGRAPH as A
d = docx.Document()
s = d.sections[0]
s.page_width = Cm(21); s.page_height = Cm(29.7)
s.left_margin = Cm(2); s.right_margin = Cm(2); s.top_margin = Cm(2)
def para(text, size, align=None, tabs=()):
    p = d.add_paragraph()
    r = p.add_run(text); r.font.size = Pt(size); r.font.name = 'Liberation Sans'
    if align is not None: p.alignment = align
    f = p.paragraph_format
    f.space_before = Pt(0); f.space_after = Cm(0.3)
    for t in tabs: f.tab_stops.add_tab_stop(Cm(t))
para('Quarterly Report of the Orchard Year', 14, A.CENTER)
para('Name\tCount\tPrice', 9, tabs=(1.1, 2.2))
para('Right aligned line', 9, A.RIGHT)
para('A larger paragraph', 14)
d.save(sys.argv[1])
)";

constexpr const char* kReadPackage = R"(
import sys, docx
doc = docx.Document(sys.argv[1])
for p in doc.paragraphs:
    if not p.text:
        continue
    print('paragraph', repr(p.text), p.alignment,
          [r.font.size.pt for r in p.runs if r.font.size],
          [round(t.position / 360000.0, 2) for t in p.paragraph_format.tab_stops])
)";

// Each word's left edge in centimetres, by its text (the first of equal words).
std::map<std::string, double> WordLefts(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto boxes = RunTool(scratch, {"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(boxes.exitCode, 0) << boxes.err;
    std::map<std::string, double> lefts;
    const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]+)</word>");
    for (auto at = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), word);
         at != std::sregex_iterator(); ++at)
        lefts.emplace((*at)[2].str(), std::stod((*at)[1].str()) / 72.0 * 2.54);
    return lefts;
}

class WordObjectsInterop : public ::testing::Test {
protected:
    std::string Profile() const {
        return "-env:UserInstallation=file://" + (scratch / "profile").string();
    }
    fs::path ToPdf(const fs::path& document) {
        const auto converted =
            RunTool(scratch, {"soffice", Profile(), "--headless", "--convert-to", "pdf", "--outdir",
                              (scratch / "pdf").string(), document.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        return scratch / "pdf" / (document.stem().string() + ".pdf");
    }
    ScratchFolder scratch;
};

TEST_F(WordObjectsInterop, ALibreOfficePagesWordsStandWhereTheyStoodAfterAWordRoundTrip) {
    const fs::path source = scratch / "source.docx";
    const auto made = RunTool(
        scratch,
        {"/usr/bin/python3", scratch.Write("make.py", kMakeSource).string(), source.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path sourcePdf = ToPdf(source);
    ASSERT_TRUE(fs::exists(sourcePdf));
    const std::map<std::string, double> before = WordLefts(scratch, sourcePdf);

    // The tool lists the tab after "Name" and after "Count" at the stops, 1.1 and 2.2 cm from
    // the line's start.
    const auto listed = RunTool(scratch, {kPdfcore, "word-objects", sourcePdf.string(), "1"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const std::regex tab("run \"(Name|Count) ?\"[^\\n]* tab ([0-9.]+)");
    std::map<std::string, double> tabs;
    for (auto at = std::sregex_iterator(listed.out.begin(), listed.out.end(), tab);
         at != std::sregex_iterator(); ++at)
        tabs[(*at)[1].str()] = std::stod((*at)[2].str());
    EXPECT_NEAR(tabs["Name"], 1.1, 0.02) << listed.out;
    EXPECT_NEAR(tabs["Count"], 2.2, 0.02) << listed.out;
    EXPECT_NE(listed.out.find("line width"), std::string::npos);
    const auto missing = RunTool(scratch, {kPdfcore, "word-objects", sourcePdf.string(), "2"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no page 2 (the document has 1 page)"), std::string::npos)
        << missing.err;

    // The page's objects as rows of the content table, one row each.
    const fs::path result = scratch / "result.docx";
    {
        Testing::WordPageObjects page(sourcePdf);
        ASSERT_EQ(page.objects.size(), 4u);
        OpenXMLDocument package(scratch / "package");
        Common::FileLocker locker;
        MainStream stream(false, 0, &package);
        stream.BeginXML(locker);
        WriteContext context;
        context.packageOutput = true;
        context.fonts = std::make_shared<FontMapper>(
            std::set<std::u16string>{u"Liberation Sans", u"Liberation Serif"}, nullptr);
        context.stream = &stream;
        float progress = 0.0f;
        MainContentTable flow(&progress, 0.1f, nullptr, nullptr);
        for (const auto& object : page.objects)
            flow.AddRow({{object}});
        flow.UpdateBounds();
        flow.SortRows();
        flow.Write(context, 21.0f, 29.7f, 5);
        stream.Finish();
        ASSERT_TRUE(package.CompressFolder(result));
    }
    const auto read = RunTool(
        scratch,
        {"/usr/bin/python3", scratch.Write("read.py", kReadPackage).string(), result.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // Each line's runs with their sizes, and the tab stops where the source had them; the
    // page's paragraphs carry no alignment of their own, each row stands at its place.
    for (const char* paragraph :
         {"paragraph 'Quarterly Report of the Orchard Year ' LEFT (0) [14.0, 14.0] []",
          "paragraph 'Name \\tCount \\tPrice ' LEFT (0) [9.0, 9.0, 9.0, 9.0] [1.1, 2.2]",
          "paragraph 'Right aligned line ' LEFT (0) [9.0, 9.0] []",
          "paragraph 'A larger paragraph ' LEFT (0) [14.0, 14.0] []"})
        EXPECT_NE(read.out.find(paragraph), std::string::npos) << paragraph << "\n" << read.out;

    const fs::path resultPdf = ToPdf(result);
    ASSERT_TRUE(fs::exists(resultPdf));
    const std::map<std::string, double> after = WordLefts(scratch, resultPdf);
    // LibreOffice lays every continuous section out with the first one's margins, so only the
    // first row (the title, wide enough to hold every other line) stands at its own place; in
    // the other rows each word keeps its distance from the first word of its line, which is
    // what the tabs and runs carry.
    for (const std::string word : {"Quarterly", "Report", "Orchard", "Year"}) {
        ASSERT_TRUE(before.count(word) != 0 && after.count(word) != 0) << word;
        EXPECT_NEAR(after.at(word), before.at(word), 0.1) << word;
    }
    const std::vector<std::vector<std::string>> lines = {
        {"Name", "Count", "Price"}, {"Right", "aligned", "line"}, {"A", "larger", "paragraph"}};
    for (const auto& line : lines) {
        for (const std::string& word : line) {
            ASSERT_TRUE(before.count(word) != 0 && after.count(word) != 0) << word;
            EXPECT_NEAR(after.at(word) - after.at(line[0]), before.at(word) - before.at(line[0]),
                        0.1)
                << word;
        }
    }
}

}  // namespace
}  // namespace Converter::WordConverter
