// Button widgets of a reportlab form (edited by mutool for what reportlab cannot write) and of a
// LibreOffice export, their appearances built anew by pdfcore appearances: the files pass qpdf,
// poppler and MuPDF draw the built appearances where they belong, clicks change AS as mutool
// reads it, and the check glyph is shown in ZapfDingbats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"

namespace {

namespace fs = std::filesystem;
using namespace AnnotationTesting;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using DocumentInterop::Raster;

const std::string kScripts = VORLA_TEST_SOURCE_DIR;
// Pixels per point of the drawings.
constexpr int kScale = 2;

constexpr const char* kHtml = R"(<html><body><form>
<p>Agree: <input type="checkbox" name="agree" checked></p>
<p><input type="radio" name="r" value="a" checked> A <input type="radio" name="r" value="b"> B</p>
<p><input type="submit" value="Send"></p>
</form></body></html>
)";

class ButtonWidgetInterop : public WidgetInteropSuite<ButtonWidgetInterop> {
public:
    static void MakeFiles() {
        Make({"/usr/bin/python3", kScripts + "/reportlab_buttons.py", File("reportlab.pdf")});
        Make({"mutool", "run", kScripts + "/button_fixture.js", File("reportlab.pdf"),
              File("buttons.pdf")});
        Make({kPdfcore, "appearances", File("buttons.pdf"), File("built.pdf")});
        Make({"mutool", "run", kScripts + "/lone_state_fixture.js", File("reportlab.pdf"),
              File("lone.pdf")});
        ExportForm("form", kHtml);
        Make({kPdfcore, "appearances", File("form.pdf"), File("form-built.pdf")});
    }

protected:
    // The number of the widget in the page's /Annots order, from 1.
    static int IndexOf(const std::string& name, const std::string& field) {
        int index = 0;
        for (const ListedAnnotation& entry :
             ParseListing(Make({kPdfcore, "annots", File(name)}).out)) {
            ++index;
            if (entry.Field("field") == "\"" + field + "\"")
                return index;
        }
        return 0;
    }
    static std::string Show(const std::string& name, const std::string& path) {
        return Make({"mutool", "show", "-b", File(name), path}).out;
    }
    static Raster Draw(const std::string& tool, const std::string& name) {
        return WidgetInteropSuite::Draw(tool, name, 72 * kScale);
    }
};

// Pixels of a page rectangle (page 792 high) shrunk by `inset` points on every side.
struct PixelBox {
    int left, top, right, bottom;
};
PixelBox PixelsOf(const std::vector<double>& rect, double inset) {
    return {static_cast<int>(std::ceil((rect[0] + inset) * kScale)),
            static_cast<int>(std::ceil((792 - rect[3] + inset) * kScale)),
            static_cast<int>(std::floor((rect[2] - inset) * kScale)) - 1,
            static_cast<int>(std::floor((792 - rect[1] - inset) * kScale)) - 1};
}

// Pixels of the box whose colour lies within 40 of `colour` in every channel, and all of them.
std::pair<int, int> CountNear(const Raster& raster, const PixelBox& box,
                              const std::vector<int>& colour) {
    int near = 0;
    int all = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const std::vector<int> pixel = raster.At(x, y);
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(pixel[c] - colour[c]) <= 40;
            near += close ? 1 : 0;
            ++all;
        }
    }
    return {near, all};
}

TEST_F(ButtonWidgetInterop, BuiltFilesPassQpdf) {
    for (const char* name : {"built.pdf", "form-built.pdf"}) {
        SCOPED_TRACE(name);
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(name)});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
    // Every button of the LibreOffice form has its states.
    const std::map<std::string, ListedAnnotation> widgets = Widgets("form-built.pdf");
    ASSERT_EQ(widgets.count("agree"), 1u);
    EXPECT_EQ(widgets.at("agree").Field("states"), "Off,on");
    EXPECT_EQ(widgets.at("r 2").Field("kind"), "radio");
}

TEST_F(ButtonWidgetInterop, PopplerAndMuPDFDrawTheBuiltAppearances) {
    const std::map<std::string, ListedAnnotation> widgets = Widgets("built.pdf");
    const auto rect = [&](const std::string& field) {
        EXPECT_EQ(widgets.count(field), 1u) << field;
        return Numbers(widgets.at(field).Field("rect"));
    };
    const std::vector<int> yellow = {255, 255, 0};
    const std::vector<int> black = {0, 0, 0};
    const std::vector<int> blue = {0, 0, 255};
    for (const char* tool : {"pdftoppm", "mutool"}) {
        SCOPED_TRACE(tool);
        const Raster drawn = Draw(tool, "built.pdf");
        ASSERT_EQ(drawn.width, 612 * kScale);
        // Off: inside the 2-point border only the yellow background.
        const auto [offYellow, offAll] = CountNear(drawn, PixelsOf(rect("box_solid"), 2.5), yellow);
        EXPECT_GT(offAll, 100);
        EXPECT_EQ(offYellow, offAll);
        // Checked: the check glyph's ink inside the content box, in every border style.
        for (const char* checked : {"box_dashed", "box_bevelled", "box_inset", "box_underlined"}) {
            SCOPED_TRACE(checked);
            const auto [ink, all] = CountNear(drawn, PixelsOf(rect(checked), 4), black);
            EXPECT_GT(ink, all / 10);
        }
        // The check box without caption shows the check mark; the turned one its star.
        for (const char* checked : {"plain", "turned", "size 2"}) {
            SCOPED_TRACE(checked);
            EXPECT_GT(CountNear(drawn, PixelsOf(rect(checked), 4), black).first, 20);
        }
        EXPECT_EQ(CountNear(drawn, PixelsOf(rect("size"), 4), black).first, 0);
        // The push button's blue caption lies inside its content box (border 2, bevel 1, 1).
        const std::vector<double> push = rect("push");
        const auto [inside, all] = CountNear(drawn, PixelsOf(push, 4), blue);
        EXPECT_GT(inside, 50);
        const std::vector<double> around = {push[0] - 20, push[1] - 20, push[2] + 20, push[3] + 20};
        EXPECT_EQ(CountNear(drawn, PixelsOf(around, 0), blue).first, inside);
    }
}

TEST_F(ButtonWidgetInterop, ClicksChangeTheStateMutoolReads) {
    const int solid = IndexOf("buttons.pdf", "box_solid");
    const int small = IndexOf("buttons.pdf", "size");
    ASSERT_GT(solid, 0);
    ASSERT_GT(small, 0);
    const std::map<std::string, ListedAnnotation> widgets = Widgets("buttons.pdf");
    const std::string box = widgets.at("box_solid").object;
    const std::string radio = widgets.at("size").object;
    const std::string target = "1:" + std::to_string(solid);
    const std::string radioTarget = "1:" + std::to_string(small);
    std::string previous = "buttons.pdf";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/Yes", "/small"}, {"/Off", "/small"}, {"/Yes", "/small"}};
    for (size_t click = 0; click < expected.size(); ++click) {
        SCOPED_TRACE(click);
        const std::string next = "clicked" + std::to_string(click) + ".pdf";
        Make({kPdfcore, "appearances", File(previous), File(next), "--toggle", target, "--toggle",
              radioTarget});
        EXPECT_EQ(Show(next, box + "/AS"), expected[click].first + "\n");
        EXPECT_EQ(Show(next, radio + "/AS"), expected[click].second + "\n");
        previous = next;
    }
    // A click on a widget that is no button, or past the page's widgets, is refused.
    const ToolResult past = RunTool(Scratch(), {kPdfcore, "appearances", File("buttons.pdf"),
                                                File("x.pdf"), "--toggle", "1:99"});
    EXPECT_EQ(past.exitCode, 2);
    const ToolResult malformed = RunTool(
        Scratch(), {kPdfcore, "appearances", File("buttons.pdf"), File("x.pdf"), "--toggle", "1"});
    EXPECT_EQ(malformed.exitCode, 2);
}

TEST_F(ButtonWidgetInterop, TheCheckGlyphIsShownInZapfDingbats) {
    const std::map<std::string, ListedAnnotation> widgets = Widgets("built.pdf");
    const std::string box = widgets.at("box_dashed").object;
    const std::string content = Show("built.pdf", box + "/AP/N/Yes");
    EXPECT_NE(content.find("(4)Tj"), std::string::npos) << content;
    const std::string fonts =
        Make({"mutool", "show", File("built.pdf"), box + "/AP/N/Yes/Resources/Font"}).out;
    // The one font of the appearance, followed to its dictionary.
    const size_t name = fonts.find('/');
    ASSERT_NE(name, std::string::npos) << fonts;
    const std::string key = fonts.substr(name + 1, fonts.find(' ', name) - name - 1);
    const std::string font =
        Make({"mutool", "show", File("built.pdf"), box + "/AP/N/Yes/Resources/Font/" + key}).out;
    EXPECT_NE(font.find("/BaseFont /ZapfDingbats"), std::string::npos) << font;
    // The push button whose icon has no width: only finite numbers.
    const std::string flat = Show("built.pdf", widgets.at("flat").object + "/AP/N");
    EXPECT_NE(flat.find("Do"), std::string::npos);
    for (const char* bad : {"nan", "inf", "NaN", "Inf"})
        EXPECT_EQ(flat.find(bad), std::string::npos) << flat;
}

TEST_F(ButtonWidgetInterop, ACheckBoxWithOnlyItsOnStateKeepsItsStateDictionary) {
    // The check box "plain" has N << /Yes … >> without /Off: rebuilt and saved, N stays a
    // dictionary of that state, so the box still shows checked.
    const int plain = IndexOf("lone.pdf", "plain");
    ASSERT_GT(plain, 0);
    const std::string box = Widgets("lone.pdf").at("plain").object;
    Make({kPdfcore, "appearances", File("lone.pdf"), File("lone-built.pdf")});
    Make({kPdfcore, "appearances", File("lone.pdf"), File("lone-off.pdf"), "--toggle",
          "1:" + std::to_string(plain)});
    for (const char* name : {"lone-built.pdf", "lone-off.pdf"}) {
        SCOPED_TRACE(name);
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(name)});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const std::string n = Show(name, box + "/AP/N");
        EXPECT_EQ(n.rfind("<<", 0), 0u) << n;
        EXPECT_NE(n.find("/Yes"), std::string::npos) << n;
    }
    EXPECT_EQ(Show("lone-built.pdf", box + "/AS"), "/Yes\n");
    EXPECT_EQ(Show("lone-off.pdf", box + "/AS"), "/Off\n");
    // Checked, the glyph shows inside the border; unchecked, the box is empty.
    const std::vector<double> rect = Numbers(Widgets("lone-built.pdf").at("plain").Field("rect"));
    const auto dark = [&](const std::string& name) {
        const Raster drawn = WidgetInteropSuite::Draw("pdftoppm", name, 72 * kScale);
        return CountNear(drawn, PixelsOf(rect, 6), {0, 0, 0}).first;
    };
    EXPECT_GT(dark("lone-built.pdf"), 10);
    EXPECT_EQ(dark("lone-off.pdf"), 0);
}

}  // namespace
