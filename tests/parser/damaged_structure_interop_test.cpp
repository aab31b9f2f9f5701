// Files that pdfinfo, pdftotext, mutool and qpdf open, with a flaw in their structure: a stray
// byte inside a page dictionary, an information dictionary the trailer holds itself, a whole
// file shorter than 256 bytes. pdfcore reads them as those tools do; a page object that stays
// unreadable is saved as null with the objects it refers to kept, and a file cut short is
// refused with what is wrong with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Three pages of two lines; page 2's dictionary holds `secondPage` after its /MediaBox key.
// Objects: 1 catalog, 2 pages, 3 and 4 fonts, 5 to 7 pages, 8 to 10 their contents.
std::string ThreePages(const std::string& secondPage = "[0 0 612 792]",
                       const std::string& trailerExtra = "") {
    const std::string texts[][2] = {{"Alpha page one", "apples"},
                                    {"Bravo page two", "bananas"},
                                    {"Charlie page three", "cherries"}};
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 6 0 R 7 0 R] /Count 3 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"};
    for (int i = 0; i < 3; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " +
                          (i == 1 ? secondPage : std::string("[0 0 612 792]")) +
                          " /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
                          std::to_string(8 + i) + " 0 R >>");
    }
    for (const auto& text : texts) {
        const std::string data = "BT /F1 24 Tf 72 700 Td (" + text[0] +
                                 ") Tj ET BT /F2 24 Tf 72 650 Td (" + text[1] + ") Tj ET";
        objects.push_back("<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                          "\nendstream");
    }
    std::string pdf = PdfFromObjects::Write(objects);
    if (!trailerExtra.empty()) {
        const size_t root = pdf.rfind("/Root 1 0 R");
        pdf.insert(root, trailerExtra + " ");
    }
    return pdf;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

class DamagedStructure : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return scratch_.Write(name, bytes).string();
    }
    ToolResult Run(std::vector<std::string> args) { return RunTool(scratch_, args); }
    ToolResult Pdfcore(std::vector<std::string> args) {
        args.insert(args.begin(), kPdfcore);
        return Run(args);
    }
    std::vector<std::string> PdftotextWords(const std::string& pdf, int page) {
        const ToolResult result = Run(
            {"pdftotext", "-q", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Words(result.out);
    }
    std::string Pages(const std::string& pdf) { return Run({"qpdf", "--show-npages", pdf}).out; }

    ScratchFolder scratch_;
};

TEST_F(DamagedStructure, AStrayBraceInAPageDictionaryIsNothing) {
    const std::string pdf = Write("brace.pdf", ThreePages("[0 0{612 792]"));
    ASSERT_EQ(Words(Run({"mutool", "draw", "-q", "-F", "txt", pdf, "2"}).out),
              (std::vector<std::string>{"Bravo", "page", "two", "bananas"}));
    const ToolResult text = Pdfcore({"text", pdf, "2"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Words(text.out), PdftotextWords(pdf, 2));
    const ToolResult pages = Pdfcore({"pages", pdf});
    EXPECT_EQ(pages.exitCode, 0) << pages.err;

    for (const std::vector<std::string>& save :
         {std::vector<std::string>{"save", pdf, pdf + ".saved.pdf"},
          std::vector<std::string>{"rewrite", pdf, pdf + ".rewritten.pdf"}}) {
        SCOPED_TRACE(save[0]);
        const ToolResult saved = Pdfcore(save);
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        const std::string& copy = save.back();
        EXPECT_EQ(Run({"qpdf", "--check", copy}).exitCode, 0);
        EXPECT_EQ(Pages(copy), "3\n");
        for (int page = 1; page <= 3; ++page) {
            EXPECT_EQ(PdftotextWords(copy, page), PdftotextWords(pdf, page)) << page;
        }
        // The box the brace stood in is the box of four numbers.
        const std::string boxes = Run({"pdfinfo", "-f", "2", "-l", "2", "-box", copy}).out;
        const size_t media = boxes.find("MediaBox:");
        ASSERT_NE(media, std::string::npos) << boxes;
        EXPECT_EQ(Words(boxes.substr(media + 9, boxes.find('\n', media) - media - 9)),
                  (std::vector<std::string>{"0.00", "0.00", "612.00", "792.00"}));
    }
}

// A page object this reader cannot make anything of (a key that is no name) is written as null,
// named, but what it refers to stays in the copy: its content stream as qpdf reads it in the
// original.
TEST_F(DamagedStructure, AnUnreadablePageKeepsTheObjectsItRefersTo) {
    const std::string pdf = Write("key.pdf", ThreePages("[0 0 612 792] 5"));
    const ToolResult saved = Pdfcore({"save", pdf, pdf + ".saved.pdf"});
    EXPECT_EQ(saved.exitCode, 3) << saved.err;
    EXPECT_NE(saved.err.find("object 6 0 (page 2): cannot be read"), std::string::npos)
        << saved.err;
    const std::string copy = pdf + ".saved.pdf";
    // qpdf warns of the null page, and finds no error.
    const ToolResult check = Run({"qpdf", "--check", copy});
    EXPECT_TRUE(check.exitCode == 0 || check.exitCode == 3) << check.out << check.err;
    const ToolResult kept = Run({"qpdf", "--show-object=9", "--filtered-stream-data", copy});
    const ToolResult original = Run({"qpdf", "--show-object=9", "--filtered-stream-data", pdf});
    ASSERT_EQ(original.exitCode, 0) << original.err;
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, original.out);
    // The other pages are as they were; the null page is none for pdftotext.
    EXPECT_EQ(PdftotextWords(copy, 1), PdftotextWords(pdf, 1));
    EXPECT_EQ(PdftotextWords(copy, 2), PdftotextWords(pdf, 3));
}

TEST_F(DamagedStructure, SmallFlawsOtherReadersPassOver) {
    // A trailer that holds the information dictionary itself.
    const std::string info =
        Write("info.pdf", ThreePages("[0 0 612 792]", "/Info << /Title (X) >>"));
    ASSERT_NE(Run({"pdfinfo", info}).out.find("Title:           X"), std::string::npos);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"text", info}, std::vector<std::string>{"fields", info},
          std::vector<std::string>{"script", info, "--run", "this.title"},
          std::vector<std::string>{"info", info}}) {
        SCOPED_TRACE(command[0]);
        const ToolResult result = Pdfcore(command);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (command[0] == "text") {
            EXPECT_EQ(Words(result.out), Words(Run({"pdftotext", "-q", info, "-"}).out));
        }
        if (command[0] == "script") {
            EXPECT_EQ(result.out, "= X\n");
        }
    }
    const ToolResult saved = Pdfcore({"save", info, info + ".saved.pdf"});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_NE(Run({"pdfinfo", info + ".saved.pdf"}).out.find("Title:           X"),
              std::string::npos);

    // A whole one-page file in fewer bytes than the header window.
    std::string bytes = "%PDF-1.0\n";
    std::string entries = "0000000000 65535 f \n";
    for (const char* object :
         {"<</Pages 2 0 R>>", "<</Kids[3 0 R]/Count 1>>", "<</MediaBox[0 0 30 20]>>"}) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", bytes.size());
        entries += entry;
        bytes += std::to_string(entries.size() / 20 - 1) + " 0 obj" + object + "endobj\n";
    }
    const size_t xref = bytes.size();
    bytes += "xref\n0 4\n" + entries + "trailer<</Size 4/Root 1 0 R>>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    const std::string small = Write("small.pdf", bytes);
    ASSERT_LT(std::filesystem::file_size(small), 256u);
    ASSERT_NE(Run({"pdfinfo", small}).out.find("Page size:       30 x 20 pts"), std::string::npos);
    const ToolResult pages = Pdfcore({"pages", small});
    EXPECT_EQ(pages.exitCode, 0) << pages.err;
    EXPECT_NE(pages.out.find("30"), std::string::npos) << pages.out;
    const ToolResult rendered =
        Pdfcore({"render", small, "1", "72", (scratch_ / "small.png").string()});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;

    // A file cut inside its cross-reference table: no startxref at its end.
    const std::string whole = ThreePages();
    const std::string cut = Write("cut.pdf", whole.substr(0, whole.find("xref\n") + 60));
    const ToolResult refused = Pdfcore({"text", cut});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "pdfcore: cannot load " + cut +
                               ": error code 26: no \"startxref\" in the file: it is cut short, "
                               "or its cross-reference part is missing\n");
}

}  // namespace
}  // namespace Core
