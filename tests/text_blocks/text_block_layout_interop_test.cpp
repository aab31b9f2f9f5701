// A page of reportlab on which every word and every space is a run of its own, in an embedded
// TrueType face and in standard Helvetica: a text block made of its runs is laid out at three
// widths and the page saved. pdftotext finds each word on the line the layout chose and where
// it put it, qpdf finds the file sound, and pdftoppm draws the text inside the new width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/text/blocks/text_block.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Testing::ScratchFolder;

// VORLA_TEST_SOURCE_DIR has to be a string literal macro, since the path is joined to it by
// literal concatenation.
constexpr const char* kScript = VORLA_TEST_SOURCE_DIR "/word_runs.py";
constexpr const char* kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

class OpenDocument final : public Document {
public:
    bool RequestPassword() override { return true; }
};

// A word as pdftotext -bbox reports it.
struct FoundWord {
    std::string text;
    float xMin = 0.0f;
    float yMin = 0.0f;
};

// The "-" argument sends the listing to standard output, which the regex then scans in pdftotext's
// own order. A failing tool is only recorded by EXPECT, so the result may be empty; the callers'
// asserts on the count stop the test.
std::vector<FoundWord> WordsOf(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto listed = RunTool(scratch, {"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The custom raw string delimiter is needed because the pattern itself contains )" and would
    // end a plain literal early. The number class has no minus sign, so a word placed at a
    // negative coordinate is not matched and shows up as a wrong count.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<FoundWord> words;
    for (auto it = std::sregex_iterator(listed.out.begin(), listed.out.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[3].str(), std::stof((*it)[1].str()), std::stof((*it)[2].str())});
    return words;
}

// The text objects' runs of the page in content order.
std::vector<CPhrase*> RunsOf(Page& page) {
    // These are borrowed pointers: the text objects keep the ownership, so the list must not
    // outlive the page's content.
    std::vector<CPhrase*> runs;
    for (const auto& child : page.GetContent().GetChildren()) {
        if (auto* text = dynamic_cast<TextObject*>(child.get())) {
            for (const auto& run : text->GetRuns())
                runs.push_back(run.get());
        }
    }
    return runs;
}

// One paragraph per line of the page: each word's run is its part, the run after it its space.
TextBlock BlockOf(const std::vector<CPhrase*>& runs, float width) {
    // The left edge of 20 is repeated as a number in the test's right-edge and pixel checks;
    // change them together.
    TextBlock block(Math::Point(20, 370), width, 0, false);
    Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 2, 1, 0);
    // front() needs at least one run, which the caller's assert on 34 runs ensures.
    float line = runs.front()->GetOrigin().y;
    // Steps by pairs, word at the even index and space at the odd one, so 34 runs give 17 words. A
    // last run without a partner would be dropped.
    for (size_t i = 0; i + 1 < runs.size(); i += 2) {
        // An exact float comparison: runs of one line must share the very same y, or the line
        // would be split into several paragraphs.
        if (runs[i]->GetOrigin().y != line) {
            block.AppendParagraph(paragraph);
            paragraph = Paragraph(Math::Point(), 0, 0, 0, 0, 2, 1, 0);
            line = runs[i]->GetOrigin().y;
        }
        Word word(WordSpace(0.0f, runs[i + 1]));
        word.AppendPart(WordPart(0.0f, runs[i]));
        paragraph.AppendWord(word);
    }
    // The loop appends a paragraph only when the next line begins, so the last one is still
    // pending here.
    block.AppendParagraph(paragraph);
    return block;
}

TEST(TextBlockLayoutInterop, ReportlabWordsWrapWhereTheLayoutPutsThem) {
    ScratchFolder scratch;
    const fs::path source = scratch.Path() / "words.pdf";
    const auto made = RunTool(scratch, {"/usr/bin/python3", kScript, source.string(), kSerif});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(WordsOf(scratch, source).size(), 17u);

    for (const float width : {300.0f, 150.0f, 60.0f}) {
        SCOPED_TRACE(width);
        // Loaded anew for each width, so that no pass starts from runs an earlier layout has
        // moved.
        OpenDocument document;
        ASSERT_TRUE(document.Load(source, {}));
        Page& page = *document.GetPageRepository().Find(0);
        page.Load();
        const std::vector<CPhrase*> runs = RunsOf(page);
        ASSERT_EQ(runs.size(), 34u) << "a run for every word and every space";

        // What the layout chose: each word's start and the line it is on.
        struct Placed {
            std::u16string text;
            float x;
            int line;
        };
        std::vector<Placed> placed;
        std::vector<float> baselines;
        {
            // The inner scope holds the content lock through insertion, layout and reading, and
            // drops it before the save. What later checks need is copied into placed and
            // baselines.
            std::lock_guard content(page.GetContentLock());
            page.InsertTextBlock(0, BlockOf(runs, width));
            TextBlock& block = page.GetTextBlock(0);
            block.Layout();
            EXPECT_FLOAT_EQ(block.GetSize().width, width) << "every word fits the width";
            for (const Paragraph& paragraph : block.GetParagraphs()) {
                // Lines are numbered through the whole block, so a paragraph's first line
                // continues after those already collected.
                const int first = static_cast<int>(baselines.size());
                for (const int32_t start : paragraph.GetLineStarts())
                    baselines.push_back(paragraph.GetWord(static_cast<size_t>(start))
                                            .GetPart(0)
                                            .GetPhrase()
                                            ->GetOrigin()
                                            .y);
                for (size_t i = 0; i < paragraph.GetWordCount(); ++i) {
                    const Word& word = paragraph.GetWord(i);
                    std::u16string text = word.GetText();
                    // The word's text ends in its space, which pdftotext does not report.
                    text.pop_back();
                    const int line =
                        first +
                        static_cast<int>(std::upper_bound(paragraph.GetLineStarts().begin(),
                                                          paragraph.GetLineStarts().end(),
                                                          static_cast<int32_t>(i)) -
                                         paragraph.GetLineStarts().begin()) -
                        1;
                    placed.push_back({text, word.GetPart(0).GetPhrase()->GetOrigin().x, line});
                    EXPECT_LE(word.GetBounds().right, 20.0f + width + 0.01f);
                }
            }
            page.MarkContentEdited();
        }
        if (width == 300.0f)
            EXPECT_EQ(baselines.size(), 2u) << "each line fits";
        else
            EXPECT_GT(baselines.size(), 2u) << "the lines wrap";

        const fs::path saved = scratch.Path() / ("wrapped-" + std::to_string(int(width)) + ".pdf");
        SaveContext context;
        ASSERT_EQ(document.SaveCopy(saved, false, false, context, {}), kSaved);
        const auto check = RunTool(scratch, {"qpdf", "--check", saved.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        const std::vector<FoundWord> found = WordsOf(scratch, saved);
        // Fatal, because the loop below uses one index for both lists; it also relies on both
        // having the same word order.
        ASSERT_EQ(found.size(), placed.size());
        for (size_t i = 0; i < found.size(); ++i) {
            // Widens byte by byte, which is right for ASCII words only.
            EXPECT_EQ(std::u16string(found[i].text.begin(), found[i].text.end()), placed[i].text)
                << i;
            EXPECT_NEAR(found[i].xMin, placed[i].x, 0.5f) << found[i].text;
            // yMin is a box top measured from the page's top, not a baseline, so only whether two
            // words share a line is compared, in both directions.
            for (size_t j = 0; j < i; ++j)
                EXPECT_EQ(std::abs(found[i].yMin - found[j].yMin) < 0.5f,
                          placed[i].line == placed[j].line)
                    << found[i].text << " and " << found[j].text;
        }

        // pdftoppm draws every line where the layout put its baseline, and nothing beyond the
        // block's right edge.
        const auto drawn = RunTool(scratch, {"pdftoppm", "-r", "72", "-singlefile", saved.string(),
                                             (scratch.Path() / "page").string()});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const DocumentInterop::Raster raster =
            DocumentInterop::ReadPpm(scratch.Path() / "page.ppm");
        // At 72 dpi one pixel is one point, so layout coordinates serve directly as pixel columns.
        ASSERT_EQ(raster.width, 400);
        const auto ink = [&](int x, int y) { return raster.At(x, y)[0] < 128; };
        for (const float baseline : baselines) {
            bool inked = false;
            // PDF's y grows upwards and the raster's downwards: a baseline at 350 becomes row 50,
            // and rows 43 to 49 just above it are searched for ink.
            const int row = 400 - static_cast<int>(baseline);
            for (int y = row - 7; y < row && !inked; ++y)
                for (int x = 20; x < 20 + static_cast<int>(width) && !inked; ++x)
                    inked = ink(x, y);
            EXPECT_TRUE(inked) << "line at " << baseline;
        }
        // Counting starts two pixels past the right edge, at column 172 for width 150, which
        // leaves room for smoothed glyph edges.
        int beyond = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 22 + static_cast<int>(width); x < 400; ++x)
                beyond += ink(x, y) ? 1 : 0;
        EXPECT_EQ(beyond, 0);
    }
}

}  // namespace
}  // namespace Core
