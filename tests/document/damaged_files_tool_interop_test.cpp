// pdfcore on damaged files that open: every command that reads a page refuses one that cannot be
// loaded with one line naming the page and the engine's reason, and none aborts; a file with an
// object without a value (null to other readers) is saved, and qpdf and pdftotext read the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/model/test_unreadable_page_pdf.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/document/converted_text_readers.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using ConvertedText::kDocxText;
using ConvertedText::kHtmlText;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

constexpr const char* kHelloPage =
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
    "/Resources << /Font << /F1 7 0 R >> >> >>";

// Pages reading "Hello" (objects 3, 4 and 8 in this order), object 6 as `six`, and the
// catalog's /X naming it.
std::string HelloPages(const std::string& thirdPage, const std::string& six) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /X 6 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 8 0 R 4 0 R] /Count 3 >>");
    pdf.Object(3, kHelloPage);
    pdf.Object(4, thirdPage);
    pdf.Object(5, PdfBuilder::Stream("", "BT /F1 12 Tf 20 100 Td (Hello) Tj ET"));
    pdf.Object(6, six);
    pdf.Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.Object(8, kHelloPage);
    return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 9 /Root 1 0 R"));
}

TEST(DamagedFileTool, EveryPageCommandRefusesAPageThatCannotLoadWithItsReasonAndNoneAborts) {
    const ScratchFolder scratch;
    // The third page's resources are object 6, the number 42.
    const std::string file =
        scratch
            .Write("damaged.pdf", HelloPages("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                             "/Contents 5 0 R /Resources 6 0 R >>",
                                             "42"))
            .string();
    // poppler reads the first two pages.
    EXPECT_NE(RunTool(scratch, {"pdftotext", "-f", "2", "-l", "2", file, "-"}).out.find("Hello"),
              std::string::npos);
    const std::string refusal =
        "page 3 cannot be loaded: error code 21: Reference is not Dictionary";
    const std::vector<std::vector<std::string>> commands = {
        {"text", file, "3"},           {"text", file},
        {"elements", file, "3"},       {"tables", file, "3"},
        {"tables", file, "all"},       {"rtf", file, "3", (scratch / "page.rtf").string()},
        {"run-boxes", file, "3"},      {"page-objects", file, "3"},
        {"page-objects", file, "all"}, {"word-objects", file, "3"},
    };
    for (std::vector<std::string> command : commands) {
        const std::string shown = command[0] + (command.size() > 2 ? " " + command[2] : "");
        command.insert(command.begin(), kPdfcore);
        const ToolResult result = RunTool(scratch, command);
        EXPECT_EQ(result.exitCode, 1) << shown << "\n" << result.err;
        EXPECT_NE(result.err.find(refusal), std::string::npos) << shown << "\n" << result.err;
    }
    // The whole text: the first pages', then the refusal of the third.
    const std::string text = RunTool(scratch, {kPdfcore, "text", file}).out;
    EXPECT_EQ(text.substr(0, text.find('\f')), "Hello\n") << text;
    // The search finds the first pages' hits and names the third.
    const ToolResult found = RunTool(scratch, {kPdfcore, "find", file, "hello"});
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_NE(found.out.find("page 1 box"), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("page 2 box"), std::string::npos) << found.out;
    EXPECT_NE(found.err.find("pdfcore: " + refusal), std::string::npos) << found.err;
}

// The cell data of an XML Spreadsheet 2003 workbook, as Python's own parser reads it.
constexpr const char* kWorkbookText = R"(
import sys, xml.etree.ElementTree as tree
for element in tree.parse(sys.argv[1]).iter('{urn:schemas-microsoft-com:office:spreadsheet}Data'):
    print(''.join(element.itertext()))
)";

TEST(DamagedFileTool, EveryCommandOverThePagesDoesTheReadableOnesAndNamesTheOneThatIsNot) {
    const ScratchFolder scratch;
    const std::string file =
        scratch.Write("middle.pdf", Core::Testing::MiddlePageUnreadablePdf()).string();
    // poppler reads the first and the last page.
    for (const char* page : {"1", "3"}) {
        const std::string text =
            RunTool(scratch, {"pdftotext", "-f", page, "-l", page, file, "-"}).out;
        EXPECT_NE(text.find(page[0] == '1' ? "Alpha north" : "Charlie north"), std::string::npos)
            << text;
    }
    const fs::path docx = scratch / "out.docx";
    const fs::path excel = scratch / "excel.xml";
    const fs::path workbook = scratch / "workbook.xml";
    const fs::path site = scratch / "site";
    const auto python = [&](const char* script, std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/python3", scratch.Write("read.py", script).string()});
        const ToolResult read = RunTool(scratch, args);
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    };
    struct Case {
        std::vector<std::string> command;
        // What the result holds, read back.
        std::function<std::string(const ToolResult&)> result;
    };
    const auto printed = [](const ToolResult& run) { return run.out; };
    const std::vector<Case> cases = {
        {{"text", file}, printed},
        // Each hit's context without the brackets around the match.
        {{"find", file, "north"},
         [](const ToolResult& run) {
             std::string text = run.out;
             std::erase_if(text, [](char c) { return c == '[' || c == ']'; });
             return text;
         }},
        {{"runs", file}, printed},
        {{"page-objects", file, "all"}, printed},
        {{"html", file, site.string()},
         [&](const ToolResult&) {
             std::vector<std::string> pages;
             std::error_code missing;
             for (const auto& entry : fs::directory_iterator(site, missing)) {
                 if (entry.path().filename().string().starts_with("pg_0"))
                     pages.push_back(entry.path().string());
             }
             std::sort(pages.begin(), pages.end());
             return python(kHtmlText, pages);
         }},
        {{"word", file, docx.string(), "--no-office"},
         [&](const ToolResult&) { return python(kDocxText, {docx.string()}); }},
        {{"excel", file, excel.string(), "--no-office"},
         [&](const ToolResult&) { return python(kWorkbookText, {excel.string()}); }},
        {{"workbook", file, workbook.string()},
         [&](const ToolResult&) { return python(kWorkbookText, {workbook.string()}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0]);
        std::vector<std::string> command = c.command;
        command.insert(command.begin(), kPdfcore);
        const ToolResult run = RunTool(scratch, command);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("pdfcore: page 2 cannot be loaded: error code 21: Reference is not "
                               "Dictionary"),
                  std::string::npos)
            << run.err;
        const std::string result = c.result(run);
        for (const char* word : {"Alpha north", "Charlie north"}) {
            EXPECT_NE(result.find(word), std::string::npos) << word << " in\n" << result;
        }
        EXPECT_EQ(result.find("Bravo"), std::string::npos) << result;
    }
}

}  // namespace

// A one-page file reading "Potato" in Helvetica, its content stream (object 4) as given.
std::string PotatoPage(const std::string& content) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>");
    pdf.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::map<uint32_t, PdfBuilder::Entry> entries = pdf.Objects();
    entries[4] = {pdf.Offset(), 0, 'n'};
    pdf.Raw("4 0 obj\n" + content);
    return pdf.Finish(pdf.Xref(entries, "/Size 6 /Root 1 0 R"));
}

TEST(DamagedFileTool, ASaveKeepsTheTextOfAStreamOfWrongLengthOrEndOrNamesItsLoss) {
    const ScratchFolder scratch;
    const std::string data = "BT /F1 24 Tf 72 720 Td (Potato) Tj ET";
    const std::string length = std::to_string(data.size());
    const fs::path fixtures = fs::path(VORLA_FIXTURES_DIR) / "damaged";
    const std::vector<std::pair<std::string, fs::path>> sources = {
        {"fixture with /Length ()", fixtures / "save-loss-bad-length.pdf"},
        {"fixture with endstream misspelt", fixtures / "save-loss-bad-endstream.pdf"},
        {"/Length ()",
         scratch.Write("empty-length.pdf",
                       PotatoPage("<< /Length () >>\nstream\n" + data + "\nendstream\nendobj\n"))},
        {"/Length too long",
         scratch.Write("long-length.pdf",
                       PotatoPage("<< /Length 500 >>\nstream\n" + data + "\nendstream\nendobj\n"))},
        {"endstream misspelt",
         scratch.Write("misspelt.pdf", PotatoPage("<< /Length " + length + " >>\nstream\n" + data +
                                                  "\nendstraem\nendobj\n"))},
        // Neither "endstream" nor "endobj": the data ends before the next object's header or
        // the cross-reference table.
        {"no end before the table",
         scratch.Write("unended.pdf", PotatoPage("<< /Length () >>\nstream\n" + data + "\n"))},
        {"no end before the next object",
         scratch.Write("unended-object.pdf",
                       PotatoPage("<< /Length 400 >>\nstream\n" + data + "\n6 0 obj\n(six)\n"))},
    };
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        const fs::path copy = scratch / "copy.pdf";
        const ToolResult save =
            RunTool(scratch, {kPdfcore, "save", source.string(), copy.string()});
        ASSERT_EQ(save.exitCode, 0) << save.err;
        // poppler reads the page's text from the source, and the same from the copy; qpdf finds
        // the copy sound.
        const std::string before = RunTool(scratch, {"pdftotext", source.string(), "-"}).out;
        EXPECT_NE(before.find("Potato"), std::string::npos) << before;
        EXPECT_EQ(RunTool(scratch, {"pdftotext", copy.string(), "-"}).out, before);
        const ToolResult check = RunTool(scratch, {"qpdf", "--check", copy.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }

    // A string that runs to the end of the file: the content cannot be read. The document's
    // save and the file's own write the copy all the same, with null in its place, name it and
    // say so in their status; qpdf reads the copy's page.
    const fs::path unended = scratch.Write("unended-string.pdf", PotatoPage("(" + data + "\n"));
    const std::pair<const char*, const char*> saves[] = {
        {"save", "object 4 0 (the content of page 1): cannot be read: Buffer is empty"},
        {"copy", "object 4 0: cannot be read: Buffer is empty"}};
    for (const auto& [command, loss] : saves) {
        SCOPED_TRACE(command);
        const fs::path lossy = scratch / "lossy.pdf";
        const ToolResult save =
            RunTool(scratch, {kPdfcore, command, unended.string(), lossy.string()});
        EXPECT_EQ(save.exitCode, 3) << save.err;
        EXPECT_NE(save.err.find("pdfcore: " + lossy.string() + " saved with losses: " + loss),
                  std::string::npos)
            << save.err;
        EXPECT_EQ(RunTool(scratch, {"qpdf", "--show-npages", lossy.string()}).out, "1\n");
        fs::remove(lossy);
    }
    // The commands over the pages name the page whose content cannot be read, whatever it is
    // but empty, and write the others.
    const std::vector<std::vector<std::string>> commands = {
        {kPdfcore, "text", unended.string()},
        {kPdfcore, "rewrite", unended.string(), (scratch / "rewritten.pdf").string()}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[1]);
        const ToolResult read = RunTool(scratch, command);
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_NE(read.err.find("pdfcore: page 1 cannot be loaded: error code 17: Content stream 4 "
                                "0 cannot be read: Buffer is empty"),
                  std::string::npos)
            << read.err;
    }
}

TEST(DamagedFileTool, AnObjectWithoutAValueIsReadAndSavedAsNull) {
    const ScratchFolder scratch;
    // "6 0 obj endobj", as in qpdf's test files.
    for (const std::string& six : {std::string(), std::string(" ")}) {
        const fs::path file = scratch.Write("empty.pdf", HelloPages(kHelloPage, six));
        const fs::path saved = scratch / "saved.pdf";
        const ToolResult save = RunTool(scratch, {kPdfcore, "save", file.string(), saved.string()});
        ASSERT_EQ(save.exitCode, 0) << save.err;
        // qpdf warns of the source's empty object (exit 3) and finds the copy sound.
        EXPECT_EQ(RunTool(scratch, {"qpdf", "--check", file.string()}).exitCode, 3);
        EXPECT_EQ(RunTool(scratch, {"qpdf", "--check", saved.string()}).exitCode, 0);
        const std::string text = RunTool(scratch, {"pdftotext", saved.string(), "-"}).out;
        EXPECT_EQ(text, RunTool(scratch, {"pdftotext", file.string(), "-"}).out);
        EXPECT_NE(text.find("Hello"), std::string::npos);
    }
}
