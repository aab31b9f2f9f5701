// Choice and text widgets of a reportlab form and of a LibreOffice export, their appearances
// built anew by pdfcore appearances with selections and values set: qpdf accepts the files and
// reads the new values, each value stands inside its field's /Tx marked content, and poppler and
// MuPDF draw the values inside their fields and the list's bar on the selected row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"

namespace {

using namespace AnnotationTesting;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using DocumentInterop::Raster;

const std::string kScripts = VORLA_TEST_SOURCE_DIR;

constexpr const char* kHtml = R"(<html><body><form>
<p>Name: <input type="text" name="fullName" value="Ada"></p>
<p>Colour: <select name="colour"><option>Red</option><option selected>Green</option></select></p>
<p>Notes: <textarea name="notes" rows="3" cols="20">First line</textarea></p>
</form></body></html>
)";

class ChoiceTextWidgetInterop : public WidgetInteropSuite<ChoiceTextWidgetInterop> {
public:
    static void MakeFiles() {
        Make({"/usr/bin/python3", kScripts + "/reportlab_choices.py", File("choices.pdf")});
        Make({kPdfcore, "appearances", File("choices.pdf"), File("built.pdf")});
        // Widget 1 the combo, 2 the list, 3 the single-line field (the order of /Annots).
        Make({kPdfcore, "appearances", File("choices.pdf"), File("changed.pdf"), "--select",
              "1:2=7", "--text", "1:3=Grace", "--text", "1:1=Blue"});
        ExportForm("form", kHtml);
        Make({kPdfcore, "appearances", File("form.pdf"), File("form-built.pdf")});
        Make({kPdfcore, "appearances", File("choices.pdf"), File("typed.pdf"), "--type",
              "1:3={select-all}Grace{left}{left}{left}{backspace}X{undo}{undo}{redo}{finish}!"});
        Make({"/usr/bin/python3", kScripts + "/reportlab_fields.py", File("fields.pdf")});
        Make({"/usr/bin/python3", kScripts + "/reportlab_multiselect.py", File("days.pdf")});
        // Another field changed; the days' selection changed by a value and by a row.
        Make({kPdfcore, "fill", File("days.pdf"), File("days-name.pdf"), "name=Grace"});
        Make({kPdfcore, "fill", File("days.pdf"), File("days-wed.pdf"), "days=Wed"});
        Make(
            {kPdfcore, "appearances", File("days.pdf"), File("days-fri.pdf"), "--select", "1:1=4"});
        Make({kPdfcore, "fill", File("fields.pdf"), File("fields-filled.pdf"),
              "notes=The quick brown fox jumps over the lazy dog and keeps running far away",
              "code=12345", "secret=hunter2",
              "long=A very long single line value that cannot fit"});
    }

protected:
    static Raster Draw(const std::string& tool, const std::string& name) {
        return WidgetInteropSuite::Draw(tool, name, 72);
    }
};

int Darkness(const std::vector<int>& pixel) {
    return 255 * 3 - pixel[0] - pixel[1] - pixel[2];
}

// The dark pixels of a page drawn at 72 dpi inside a PDF box (x0, y0, x1, y1), a margin in.
struct Ink {
    int count = 0;
    double sumX = 0;
    int left = 1 << 30;
    int right = -1;
    std::vector<int> rows;  // the page rows that hold ink, top to bottom

    double CentreX() const { return count > 0 ? sumX / count : -1; }
};

Ink InkIn(const Raster& drawn, double x0, double y0, double x1, double y1, int margin) {
    Ink ink;
    for (int y = static_cast<int>(792 - y1) + margin; y < 792 - y0 - margin; ++y) {
        bool row = false;
        for (int x = static_cast<int>(x0) + margin; x < x1 - margin; ++x) {
            if (Darkness(drawn.At(x, y)) <= 300)
                continue;
            ++ink.count;
            ink.sumX += x;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            row = true;
        }
        if (row)
            ink.rows.push_back(y);
    }
    return ink;
}

// Runs of consecutive rows: the lines of text.
int Bands(const std::vector<int>& rows) {
    int bands = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        bands += i == 0 || rows[i] > rows[i - 1] + 1 ? 1 : 0;
    return bands;
}

TEST_F(ChoiceTextWidgetInterop, QpdfAcceptsTheFilesAndReadsTheNewValues) {
    for (const char* name : {"built.pdf", "changed.pdf", "form-built.pdf"}) {
        SCOPED_TRACE(name);
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(name)});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
    const ToolResult json =
        RunTool(Scratch(), {"qpdf", "--json=2", "--json-key=acroform", File("changed.pdf")});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    for (const char* value : {"Grace", "Option 7", "Blue"})
        EXPECT_NE(json.out.find(std::string("\"u:") + value + "\""), std::string::npos) << value;
    // Our own listing reads them back, with the selection.
    const std::map<std::string, ListedAnnotation> widgets = Widgets("changed.pdf");
    EXPECT_EQ(widgets.at("list").Field("selected"), "7");
    EXPECT_EQ(widgets.at("single").Field("value"), "\"Grace\"");
    EXPECT_EQ(widgets.at("combo").Field("flags"), "Combo,Edit");
    EXPECT_EQ(widgets.at("comb").Field("flags"), "Comb");
    // The LibreOffice fields are read as text and choice widgets.
    const std::map<std::string, ListedAnnotation> exported = Widgets("form-built.pdf");
    EXPECT_EQ(exported.at("fullName").Field("value"), "\"Ada\"");
    EXPECT_EQ(exported.at("colour").Field("options"), "\"Red|Green\"");
}

// A multiple-selection list keeps the indices of its selection (I) through a save that changed
// another field; when its own selection changes, I names the new one.
TEST_F(ChoiceTextWidgetInterop, AListsSelectedIndicesFollowItsSelectionThroughASave) {
    // V and I of the field named "days" as qpdf reads them from the file, "V=... I=...".
    const auto daysAsQpdfReadsThem = [](const std::string& pdf) {
        const ToolResult read =
            RunTool(Scratch(),
                    {"/usr/bin/python3", "-c",
                     "import json, subprocess, sys\n"
                     "out = subprocess.run(['qpdf', '--json=2', '--json-key=qpdf', sys.argv[1]],\n"
                     "                     capture_output=True, check=True).stdout\n"
                     "for o in json.loads(out)['qpdf'][1].values():\n"
                     "    v = o.get('value')\n"
                     "    if isinstance(v, dict) and v.get('/T') == 'u:days':\n"
                     "        print('V=%s I=%s' % (v.get('/V'), v.get('/I')))\n",
                     pdf});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    };
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"days.pdf", "V=['u:Tue', 'u:Thu'] I=[1, 3]\n"},
        {"days-name.pdf", "V=['u:Tue', 'u:Thu'] I=[1, 3]\n"},
        {"days-wed.pdf", "V=u:Wed I=[2]\n"},
        {"days-fri.pdf", "V=u:Fri I=[4]\n"},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(daysAsQpdfReadsThem(File(file)), expected);
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(file)});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

TEST_F(ChoiceTextWidgetInterop, EachValueStandsInsideItsTxMarkedContent) {
    const std::map<std::string, ListedAnnotation> widgets = Widgets("changed.pdf");
    const std::map<std::string, std::string> shown = {{"combo", "(Blue)Tj"},
                                                      {"single", "(Grace)Tj"},
                                                      {"secret", "(******)Tj"},
                                                      {"list", "(Option 7)Tj"},
                                                      {"auto", "(Automatic)Tj"}};
    for (const auto& [field, text] : shown) {
        SCOPED_TRACE(field);
        const std::string content =
            Make({"mutool", "show", "-b", File("changed.pdf"), widgets.at(field).object + "/AP/N"})
                .out;
        const size_t begin = content.find("/Tx BMC");
        const size_t at = content.find(text);
        const size_t end = content.find("EMC", begin);
        ASSERT_NE(begin, std::string::npos) << content;
        ASSERT_NE(at, std::string::npos) << content;
        EXPECT_LT(begin, at);
        EXPECT_LT(at, end);
    }
}

TEST_F(ChoiceTextWidgetInterop, PopplerAndMuPDFDrawTheValuesAndTheSelectedRow) {
    const std::map<std::string, ListedAnnotation> widgets = Widgets("changed.pdf");
    for (const char* tool : {"pdftoppm", "mutool"}) {
        SCOPED_TRACE(tool);
        const Raster drawn = Draw(tool, "changed.pdf");
        ASSERT_EQ(drawn.height, 792);
        // Ink inside each field's border.
        for (const char* field : {"combo", "single", "multi", "secret", "comb", "auto", "list"}) {
            SCOPED_TRACE(field);
            const std::vector<double> rect = Numbers(widgets.at(field).Field("rect"));
            int ink = 0;
            for (int y = static_cast<int>(792 - rect[3]) + 3; y < 792 - rect[1] - 3; ++y) {
                for (int x = static_cast<int>(rect[0]) + 3; x < rect[2] - 3; ++x)
                    ink += Darkness(drawn.At(x, y)) > 300 ? 1 : 0;
            }
            EXPECT_GT(ink, 10);
        }
        // The black bar lies on row 7 (rows of 12 from the top of the inner box, 2 in), seen
        // right of the text.
        const std::vector<double> list = Numbers(widgets.at("list").Field("rect"));
        const int x = static_cast<int>(list[2]) - 10;
        const auto rowCentre = [&](int row) {
            return static_cast<int>(std::lround(792 - (list[3] - 2 - 12 * row - 6)));
        };
        EXPECT_GT(Darkness(drawn.At(x, rowCentre(7))), 600);
        EXPECT_LT(Darkness(drawn.At(x, rowCentre(6))), 100);
        EXPECT_LT(Darkness(drawn.At(x, rowCentre(8))), 100);
    }
}

TEST_F(ChoiceTextWidgetInterop, FilledTextFieldsWrapCombMaskAndShrinkInsideTheirRectangles) {
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File("fields-filled.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const std::string text = Make({"pdftotext", File("fields-filled.pdf"), "-"}).out;
    for (const char* shown : {"*******", "The quick brown fox", "running far away", "A very long"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos);

    const std::map<std::string, ListedAnnotation> widgets = Widgets("fields-filled.pdf");
    const Raster drawn = Draw("pdftoppm", "fields-filled.pdf");
    ASSERT_EQ(drawn.height, 792);
    // The comb: one character centred in each fifth.
    const std::vector<double> comb = Numbers(widgets.at("code").Field("rect"));
    const double cell = (comb[2] - comb[0]) / 5;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double left = comb[0] + cell * i;
        const Ink ink = InkIn(drawn, left, comb[1], left + cell, comb[3], 3);
        ASSERT_GT(ink.count, 5);
        EXPECT_NEAR(ink.CentreX(), left + cell / 2, 2.5);
    }
    // The long value shrunk into its rectangle: it spans most of it and leaves none out.
    const std::vector<double> fit = Numbers(widgets.at("long").Field("rect"));
    const Ink shrunk = InkIn(drawn, fit[0], fit[1], fit[2], fit[3], 2);
    ASSERT_GT(shrunk.count, 10);
    EXPECT_GT(shrunk.right - shrunk.left, (fit[2] - fit[0]) * 0.7);
    EXPECT_EQ(InkIn(drawn, fit[2] + 1, fit[1], fit[2] + 60, fit[3], 0).count, 0);
    // The multiline value wrapped into two lines inside its rectangle.
    const std::vector<double> notes = Numbers(widgets.at("notes").Field("rect"));
    const Ink wrapped = InkIn(drawn, notes[0], notes[1], notes[2], notes[3], 2);
    EXPECT_EQ(Bands(wrapped.rows), 2);
    EXPECT_EQ(InkIn(drawn, notes[2] + 1, notes[1], notes[2] + 40, notes[3], 0).count, 0);
}

TEST_F(ChoiceTextWidgetInterop, TypedKeysEditTheFieldWithItsOwnUndo) {
    // "Ada Lovelace" selected and typed over, an inner character deleted, an X typed, undone
    // twice and redone once, then "!" at the end.
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File("typed.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(Widgets("typed.pdf").at("single").Field("value"), "\"Gace!\"");
    const ToolResult json =
        RunTool(Scratch(), {"qpdf", "--json=2", "--json-key=acroform", File("typed.pdf")});
    EXPECT_NE(json.out.find("\"u:Gace!\""), std::string::npos);
    EXPECT_NE(Make({"pdftotext", File("typed.pdf"), "-"}).out.find("Gace!"), std::string::npos);
    const ToolResult unknown = RunTool(Scratch(), {kPdfcore, "appearances", File("choices.pdf"),
                                                   File("refused.pdf"), "--type", "1:3={jump}"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("{jump}"), std::string::npos);
    const ToolResult list = RunTool(Scratch(), {kPdfcore, "appearances", File("choices.pdf"),
                                                File("refused.pdf"), "--type", "1:2=x"});
    EXPECT_EQ(list.exitCode, 2);
}

}  // namespace
