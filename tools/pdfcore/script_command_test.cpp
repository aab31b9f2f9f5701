// pdfcore script reports, on its output, why a script stopped and what it alerted, so that a
// document's script faults can be read without a window: the time limit, the error's name,
// message and line, a thrown value, and the text of every app.alert (answered with its first
// button). The document, with a document-level script, is put together by hand and rewritten
// by qpdf.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// One page and a document-level script "opening"; qpdf writes the cross-reference table.
std::string ScriptedDocument(const ScratchFolder& scratch, const std::string& script) {
    const std::string raw = (scratch / "raw.pdf").string();
    scratch.Write("raw.pdf",
                  "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Names << /JavaScript << "
                  "/Names [(opening) 4 0 R] >> >> >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids "
                  "[3 0 R] /Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox "
                  "[0 0 200 200] >>\nendobj\n4 0 obj\n<< /S /JavaScript /JS (" +
                      script + ") >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
    const std::string pdf = (scratch / "scripted.pdf").string();
    const ToolResult fixed = RunTool(scratch, {"qpdf", raw, pdf});
    EXPECT_TRUE(fixed.exitCode == 0 || fixed.exitCode == 3) << fixed.err;
    return pdf;
}

TEST(PdfcoreScript, TellsWhyAScriptStoppedAndWhatItAlerted) {
    ScratchFolder scratch;
    const std::string pdf = ScriptedDocument(
        scratch, "app.alert\\('Opened with ' + this.numPages + ' page'\\); notAFunction\\(\\);");
    const ToolResult run =
        RunTool(scratch, {kPdfcore,  "script",
                          pdf,       "--no-library",
                          "--limit", "300",
                          "--run",   "for (;;) {}",
                          "--run",   "throw new TypeError('bad value')",
                          "--run",   "var a = 1;\nvar b = 2;\nthrow new RangeError('third line')",
                          "--run",   "throw 42",
                          "--run",   "1 +\n\n(",
                          "--run",   "app.alert('Yes or no?', 1, 2) + app.alert('Done')",
                          "--run",   "6 * 7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 11u) << run.out;
    // The document's own script, as it opened.
    EXPECT_EQ(lines[0], "alert: Opened with 1 page");
    EXPECT_EQ(lines[1], "script stopped: ReferenceError: notAFunction is not defined, line 1");
    EXPECT_EQ(lines[2], "(stopped: the time limit of 300 ms ran out)");
    EXPECT_EQ(lines[3], "(stopped: TypeError: bad value, line 1)");
    EXPECT_EQ(lines[4], "(stopped: RangeError: third line, line 3)");
    EXPECT_EQ(lines[5], "(stopped: 42)");
    EXPECT_EQ(lines[6].rfind("(stopped: SyntaxError: ", 0), 0u) << lines[6];
    EXPECT_EQ(lines[6].substr(lines[6].size() - 9), ", line 3)") << lines[6];
    // Yes (4) is the first button of a yes-no box; OK (1) of a plain one.
    EXPECT_EQ(lines[7], "alert: Yes or no?");
    EXPECT_EQ(lines[8], "alert: Done");
    EXPECT_EQ(lines[9], "= 5");
    EXPECT_EQ(lines[10], "= 42");
}

}  // namespace
