// Run boxes on a page that LibreOffice Writer makes in Liberation Serif, regular and bold: the
// regular text lies inside its installed family's ascent and descent and keeps its boxes; the
// bold text's descender reaches below its substitute's, and only the bottoms move.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert/font_mapper.h"
#include "convert/run_box_adjuster.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/text_block.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/></office:font-face-decls>
<office:automatic-styles>
<style:style style:name="P1" style:family="paragraph"><style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"/></style:style>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p text:style-name="P1">Orchards of the north <text:span text:style-name="B">gave more</text:span> than the south.</text:p>
</office:text></office:body></office:document>
)";

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class OpenDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

TEST(RunBoxesInterop, LibreOfficeLiberationSerifKeepsItsBoxes) {
    Core::Testing::ScratchFolder scratch;
    const std::string profile = "-env:UserInstallation=file://" + (scratch / "profile").string();
    const auto made = CodecInterop::RunTool(
        scratch, {"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                  scratch.Path().string(), scratch.Write("serif.fodt", kDocument).string()});
    const fs::path pdf = scratch / "serif.pdf";
    ASSERT_TRUE(made.exitCode == 0 && fs::exists(pdf)) << made.err;

    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    Core::Page& page = *document.GetPageRepository().Find(0);
    page.Load();
    std::lock_guard content(page.GetContentLock());
    // Every run a word of its own, as its space.
    Core::TextBlock block(Math::Point(), 600, 0, false);
    Core::Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 2, 1, 0);
    std::set<std::string> fontNames;
    for (const auto& child : page.GetContent().GetChildren()) {
        if (auto* text = dynamic_cast<Core::TextObject*>(child.get())) {
            for (const auto& run : text->GetRuns()) {
                paragraph.AppendWord(Core::Word(Core::WordSpace(0.0f, run.get())));
                fontNames.insert(run->GetTextState().font.font->GetName().name);
            }
        }
    }
    block.AppendParagraph(paragraph);
    ASSERT_EQ(fontNames, (std::set<std::string>{"LiberationSerif", "LiberationSerif-Bold"}));

    RunBoxAdjuster adjuster(MakeFontMapper());
    std::map<std::string, int> runs;
    for (Core::TextBlockIterator at = block.Begin(); !at.Equals(block.End()); at.Next()) {
        const Core::CPhrase& run = *at.GetPhrase();
        const std::string name = run.GetTextState().font.font->GetName().name;
        SCOPED_TRACE(name);
        const Math::Rectangle plain = run.GetBounds();
        const Math::Rectangle box = adjuster.GetRunBox(at);
        EXPECT_EQ(box.left, plain.left);
        EXPECT_EQ(box.right, plain.right);
        EXPECT_EQ(box.top, plain.top) << "the substitutes reach higher than the text";
        const FontMetricsRecord& record = adjuster.GetMetrics().at(Platform::Utf8::Decode(name));
        // A subset reaching below its substitute: the box loses that much of the run's size.
        const float unreached = std::max(record.pdfDescent - record.substituteDescent, 0.0f);
        EXPECT_NEAR(box.bottom, plain.bottom + run.GetFontSize() * unreached / 1000.0f, 1e-3f);
        ++runs[name];
    }
    EXPECT_GT(runs["LiberationSerif"], 1);
    EXPECT_GT(runs["LiberationSerif-Bold"], 1);

    // The writer gives the faces' flags as symbolic, not serif: both faces map to their own
    // family, the bold one by its face's PostScript name, and take the measures of the
    // family's regular face. A TrueType font reaches as far as its subset's box.
    const auto& metrics = adjuster.GetMetrics();
    ASSERT_EQ(metrics.size(), 2u);
    const FontMetricsRecord& regular = metrics.at(u"LiberationSerif");
    EXPECT_NEAR(regular.substituteAscent, 891.1133f, 1e-3f);
    EXPECT_NEAR(regular.substituteDescent, 216.3086f, 1e-3f);
    EXPECT_LT(regular.pdfAscent, regular.substituteAscent);
    EXPECT_LT(regular.pdfDescent, regular.substituteDescent) << "no descender in the text";
    const FontMetricsRecord& bold = metrics.at(u"LiberationSerif-Bold");
    EXPECT_NEAR(bold.substituteAscent, 891.1133f, 1e-3f);
    EXPECT_NEAR(bold.substituteDescent, 216.3086f, 1e-3f);

    // pdfcore run-boxes lists the same: a line per run, then the metrics kept.
    const auto listed = CodecInterop::RunTool(scratch, {kPdfcore, "run-boxes", pdf.string(), "1"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    int lines = 0;
    for (size_t at = listed.out.find("run font "); at != std::string::npos;
         at = listed.out.find("run font ", at + 1))
        ++lines;
    EXPECT_EQ(lines, runs["LiberationSerif"] + runs["LiberationSerif-Bold"]);
    EXPECT_NE(listed.out.find("font LiberationSerif sans family Liberation Serif box"),
              std::string::npos);
    EXPECT_NE(listed.out.find("font LiberationSerif-Bold sans family Liberation Serif box"),
              std::string::npos);
    EXPECT_NE(listed.out.find("metrics LiberationSerif substitute 891.1133 216.3086 pdf "),
              std::string::npos)
        << listed.out;
    EXPECT_EQ(CodecInterop::RunTool(scratch, {kPdfcore, "run-boxes", pdf.string(), "2"}).exitCode,
              2);
}

}  // namespace
}  // namespace Converter
