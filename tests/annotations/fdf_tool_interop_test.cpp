// Form data through FDF files with pdftk on a reportlab form: pdftk's FDF set through pdfcore
// fdf-import (the text and the check box's state, appearances rebuilt), ours filled in by pdftk,
// an empty required field that stops the export, and a broken FDF that writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

using AnnotationTesting::kPdfcore;
const std::string kScripts = VORLA_TEST_SOURCE_DIR;

// Files in the scratch folder are shared by the tests: MakeFiles builds form.pdf and required.pdf,
// the tests just read these two, and each test writes its output under names no other test uses. A
// new test needs fresh names too, since the checks for absent files depend on it.
class FdfToolInterop : public AnnotationTesting::WidgetInteropSuite<FdfToolInterop> {
public:
    static void MakeFiles() {
        Make({"/usr/bin/python3", kScripts + "/reportlab_form.py", File("form.pdf")});
        Make({"/usr/bin/python3", kScripts + "/reportlab_required.py", File("required.pdf")});
    }

protected:
    static ToolResult Run(const std::vector<std::string>& command) {
        return RunTool(Scratch(), command);
    }
    // pdftk's "FieldValue" of the field.
    static std::string PdftkValue(const std::string& pdf, const std::string& field) {
        const std::string dump = Run({"pdftk", pdf, "dump_data_fields_utf8"}).out;
        // The line break ends the match, so asking for "name" does not stop at a longer field name
        // that begins the same way.
        const size_t at = dump.find("FieldName: " + field + "\n");
        if (at == std::string::npos)
            return "(no field)";
        // Blocks of the dump are separated by "---". For the last block end is npos, which no
        // found value exceeds. Without the comparison below, a field that has no value would
        // report that of the next field.
        const size_t end = dump.find("---", at);
        const size_t value = dump.find("FieldValue: ", at);
        if (value == std::string::npos || value > end)
            return "(no value)";
        // 12 is the length of "FieldValue: ". With the value line at 100 and "Grace" in it, the
        // line break is at 117 and 117 - 100 - 12 gives 5 characters.
        return dump.substr(value + 12, dump.find('\n', value) - value - 12);
    }
};

TEST_F(FdfToolInterop, PdftksFdfSetsTheFieldsHere) {
    Make({"pdftk", File("form.pdf"), "generate_fdf", "output", File("generated.fdf")});
    std::string fdf = ScratchFolder::Read(Scratch() / "generated.fdf");
    // Each edit replaces the first match in pdftk's own output, so the rest of the FDF stays as
    // pdftk wrote it. The assertion stops the test if the text to edit is absent.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"(Ada)", "(Grace)"}, {"/V /Yes", "/V /Off"}}) {
        const size_t at = fdf.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        fdf.replace(at, from.size(), to);
    }
    Scratch().Write("values.fdf", fdf);
    const ToolResult imported =
        Run({kPdfcore, "fdf-import", File("form.pdf"), File("values.fdf"), File("filled.pdf")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(PdftkValue(File("filled.pdf"), "name"), "Grace");
    EXPECT_EQ(PdftkValue(File("filled.pdf"), "agree"), "Off");
    // The FDF still carries this field unedited, so its value has to survive the import.
    EXPECT_EQ(PdftkValue(File("filled.pdf"), "colour"), "Green");
    // The check box shows the state, and the text field the new text.
    const ToolResult json = Run({"qpdf", "--json=2", "--json-key=acroform", File("filled.pdf")});
    EXPECT_NE(json.out.find("\"appearancestate\": \"/Off\""), std::string::npos);
    // pdftotext reads what the page draws, so this fails if the import sets the value and leaves
    // the old appearance.
    EXPECT_NE(Run({"pdftotext", File("filled.pdf"), "-"}).out.find("Grace"), std::string::npos);
    EXPECT_EQ(Run({"qpdf", "--check", File("filled.pdf")}).exitCode, 0);
}

TEST_F(FdfToolInterop, OurFdfFillsAFormInPdftk) {
    const ToolResult exported = Run({kPdfcore, "fdf-export", File("form.pdf"), File("ours.fdf")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    Make({"pdftk", File("form.pdf"), "fill_form", File("ours.fdf"), "output", File("pdftk.pdf")});
    EXPECT_EQ(PdftkValue(File("pdftk.pdf"), "name"), "Ada");
    EXPECT_EQ(PdftkValue(File("pdftk.pdf"), "agree"), "Yes");
    EXPECT_EQ(PdftkValue(File("pdftk.pdf"), "size"), "large");
    EXPECT_EQ(PdftkValue(File("pdftk.pdf"), "fruit"), "Pear");
}

TEST_F(FdfToolInterop, RefusalsWriteNothing) {
    const ToolResult refused =
        Run({kPdfcore, "fdf-export", File("required.pdf"), File("refused.fdf")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Export Form: You must fill in the field 'must', please, enter "
                               "the value."),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(Scratch() / "refused.fdf"));

    // The data ends inside the string of the field's name, with the array, the dictionaries and
    // the object still open.
    Scratch().Write("broken.fdf", "%FDF-1.2\n1 0 obj << /FDF << /Fields [ << /T (name\n");
    const ToolResult broken =
        Run({kPdfcore, "fdf-import", File("form.pdf"), File("broken.fdf"), File("never.pdf")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_FALSE(broken.err.empty());
    EXPECT_FALSE(fs::exists(Scratch() / "never.pdf"));
}

}  // namespace
