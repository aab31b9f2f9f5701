#include "convert/run_box_adjuster.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "convert/font_mapper.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/fonts/system_font_list.h"
#include "engine/text/blocks/text_block.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter {
namespace {

const std::string kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// A Type 1 font that is not embedded, 500 units a character, with the descriptor's flags,
// ascent and descent.
std::string FontDictionary(const std::string& name, uint32_t descriptor) {
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
           " /FirstChar 32 /LastChar 126 /Widths [" +
           [] {
               std::string widths;
               for (int i = 32; i <= 126; ++i)
                   widths += " 500";
               return widths;
           }() +
           " ] /FontDescriptor " + std::to_string(descriptor) + " 0 R >>";
}
std::string Descriptor(const std::string& name, int flags, int ascent, int descent) {
    return "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) +
           " /FontBBox [0 " + std::to_string(descent) + " 1000 " + std::to_string(ascent) +
           "] /ItalicAngle 0 /Ascent " + std::to_string(ascent) + " /Descent " +
           std::to_string(descent) + " /CapHeight 700 /StemV 80 >>";
}

constexpr int kSerifFlags = 2 | 32;
constexpr int kSansFlags = 32;

// The fonts F1 to F7 (objects 11 to 17, their descriptors 21 to 27).
std::map<uint32_t, std::string> FontObjects() {
    const struct {
        const char* name;
        int flags;
        int ascent;
        int descent;
    } fonts[] = {
        {"WideSans", kSansFlags, 1200, -400},           // F1: shrinks at both ends
        {"LiberationSans", kSansFlags, 905, -211},      // F2: inside its substitute
        {"Arial", kSansFlags, 1500, -500},              // F3: maps to its own name
        {"ABCDEF+BrokenSans", kSansFlags, 1200, -400},  // F4: the substitute does not open
        {"FlatSans", kSansFlags, -400, -400},           // F5: a damaged descriptor
        {"ABCDEF+OldStyle", kSerifFlags, 1000, -300},   // F6: the serif fallback
        {"MissingSans", kSansFlags, 1200, -400},        // F7: the substitute's file is gone
    };
    std::map<uint32_t, std::string> objects;
    std::string resources = "<< /Font <<";
    for (uint32_t i = 0; i < std::size(fonts); ++i) {
        const auto& font = fonts[i];
        resources += " /F" + std::to_string(i + 1) + " " + std::to_string(11 + i) + " 0 R";
        objects[11 + i] = FontDictionary(font.name, 21 + i);
        objects[21 + i] = Descriptor(font.name, font.flags, font.ascent, font.descent);
    }
    objects[10] = resources + " >> >>";
    return objects;
}

class RunBoxAdjusterTest : public ::testing::Test {
protected:
    RunBoxAdjusterTest() : page_(FontObjects()) {
        std::vector<Core::SystemFontEntry> entries =
            Core::SystemFontList::DescribeFiles({kSans, kSerif}, {});
        EXPECT_EQ(entries.size(), 2u);
        // The default families on their metric-compatible faces, as the installed list has them.
        for (const size_t index : {0, 1}) {
            Core::SystemFontEntry alias = entries[index];
            alias.familyName = index == 0 ? "Arial" : "Times New Roman";
            entries.push_back(alias);
        }
        Core::SystemFontEntry broken = entries[0];
        broken.familyName = "Broken Sans";
        broken.path = scratch_.Write("broken.ttf", "not a font").string();
        entries.push_back(broken);
        Core::SystemFontEntry missing = entries[0];
        missing.familyName = "Missing Sans";
        missing.path = (scratch_ / "gone.ttf").string();
        entries.push_back(missing);
        fonts_ = std::make_unique<Core::SystemFontList>(entries);
        std::set<std::u16string> families;
        for (const Core::SystemFontEntry& entry : *fonts_)
            families.insert(std::u16string(entry.familyName.begin(), entry.familyName.end()));
        mapper_ = std::make_shared<FontMapper>(families, fonts_.get());
    }

    // One word per text: each text object shows the word and then a space, in font Fn at the
    // size, from (x, 200).
    Core::TextBlock Block(const std::vector<std::tuple<int, float, float>>& words) {
        std::string content;
        for (const auto& [font, size, x] : words)
            content += "BT /F" + std::to_string(font) + " " + std::to_string(size) + " Tf " +
                       std::to_string(x) + " 200 Td (Word) Tj ( ) Tj ET\n";
        const size_t first = texts_;
        page_.Load(content);
        Core::Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 2, 1, 0);
        for (size_t i = first; i < first + words.size(); ++i) {
            const auto& runs = page_.Text(i).GetRuns();
            EXPECT_EQ(runs.size(), 2u);
            Core::Word word(Core::WordSpace(0.0f, runs[1].get()));
            word.AppendPart(Core::WordPart(0.0f, runs[0].get()));
            paragraph.AppendWord(word);
        }
        texts_ += words.size();
        Core::TextBlock block(Math::Point(0, 300), 500, 0, false);
        block.AppendParagraph(paragraph);
        return block;
    }

    Core::Testing::ScratchFolder scratch_;
    Core::Testing::ContentPage page_;
    size_t texts_ = 0;
    std::unique_ptr<Core::SystemFontList> fonts_;
    std::shared_ptr<FontMapper> mapper_;
};

void ExpectBox(const Math::Rectangle& box, float left, float bottom, float right, float top) {
    EXPECT_NEAR(box.left, left, 1e-3f);
    EXPECT_NEAR(box.bottom, bottom, 1e-3f);
    EXPECT_NEAR(box.right, right, 1e-3f);
    EXPECT_NEAR(box.top, top, 1e-3f);
}

TEST_F(RunBoxAdjusterTest, BoxesShrinkByTheShareTheSubstituteDoesNotReach) {
    // Liberation Sans: ascender 1854, descender -434 in 2048 units (905.273, 211.914 per
    // thousand); Liberation Serif: 1825, -443 (891.113, 216.309). A run of size 10 loses
    // size / 1000 of each unreached thousandth.
    const struct {
        int font;
        float plainBottom;
        float plainTop;
        float bottom;
        float top;
    } cases[] = {
        {1, 196.0f, 212.0f, 197.88086f, 209.05273f},  // 1200/-400 on Liberation Sans
        {2, 197.89f, 209.05f, 197.89f, 209.05f},      // 905/-211: inside the substitute
        {3, 195.0f, 215.0f, 195.0f, 215.0f},          // Arial is Arial
        {4, 196.0f, 212.0f, 196.0f, 212.0f},          // the substitute is no font
        {5, 188.0f, 196.0f, 188.0f, 196.0f},          // no height to share
        {6, 197.0f, 210.0f, 197.83691f, 208.91113f},  // 1000/-300, serif: Liberation Serif
        {7, 196.0f, 212.0f, 196.0f, 212.0f},          // the substitute's file is gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        RunBoxAdjuster adjuster(mapper_);
        const Core::TextBlock block = Block({{c.font, 10.0f, 100.0f}});
        const Math::Rectangle plain = block.Begin().GetPhrase()->GetBounds();
        ExpectBox(plain, 100.0f, c.plainBottom, 120.0f, c.plainTop);
        ExpectBox(adjuster.GetRunBox(block.Begin()), 100.0f, c.bottom, 120.0f, c.top);
        // Asked again, from the metrics kept.
        ExpectBox(adjuster.GetRunBox(block.Begin()), 100.0f, c.bottom, 120.0f, c.top);
    }
}

TEST_F(RunBoxAdjusterTest, MetricsAreKeptByBaseNameOnlyWhenTheSubstituteWasRead) {
    RunBoxAdjuster adjuster(mapper_);
    const Core::TextBlock block = Block({{1, 10.0f, 100.0f},
                                         {3, 10.0f, 150.0f},
                                         {4, 10.0f, 200.0f},
                                         {6, 12.0f, 250.0f},
                                         {7, 10.0f, 300.0f}});
    for (Core::TextBlockIterator at = block.Begin(); !at.Equals(block.End()); at.Next())
        adjuster.GetRunBox(at);
    const auto& metrics = adjuster.GetMetrics();
    ASSERT_EQ(metrics.size(), 2u) << "Arial maps to itself; two substitutes do not open";
    const FontMetricsRecord& wide = metrics.at(u"WideSans");
    EXPECT_EQ(wide.name, u"WideSans");
    EXPECT_NEAR(wide.substituteAscent, 905.2734f, 1e-3f);
    EXPECT_NEAR(wide.substituteDescent, 211.9141f, 1e-3f);
    EXPECT_NEAR(wide.pdfAscent, 1200.0f, 1e-3f);
    EXPECT_NEAR(wide.pdfDescent, 400.0f, 1e-3f);
    // The subset tag is not part of the name.
    const FontMetricsRecord& old = metrics.at(u"OldStyle");
    EXPECT_NEAR(old.substituteAscent, 891.1133f, 1e-3f);
    EXPECT_NEAR(old.substituteDescent, 216.3086f, 1e-3f);
}

TEST_F(RunBoxAdjusterTest, WithoutAMapperBoxesStayAsTheRunsGiveThem) {
    RunBoxAdjuster adjuster(nullptr);
    const Core::TextBlock block = Block({{1, 10.0f, 100.0f}});
    ExpectBox(adjuster.GetRunBox(block.Begin()), 100.0f, 196.0f, 120.0f, 212.0f);
    EXPECT_TRUE(adjuster.GetMetrics().empty());
}

TEST_F(RunBoxAdjusterTest, LineBoxTakesTopFromTheFirstRunAndBottomFromTheLast) {
    RunBoxAdjuster adjuster(mapper_);
    // The middle run, twice as large, reaches furthest up and down: neither end is its.
    const Core::TextBlock block =
        Block({{1, 10.0f, 100.0f}, {3, 20.0f, 130.0f}, {6, 10.0f, 180.0f}});
    Core::TextBlockIterator end = block.Begin();
    for (int i = 0; i < 5; ++i)
        end.Next();  // At the third word's space.
    ASSERT_FALSE(end.IsAtEnd());
    ExpectBox(adjuster.GetLineBox(block, block.Begin(), end), 100.0f, 197.83691f, 200.0f,
              209.05273f);
    // Up to the block's end the last run walked is the third word's space.
    ExpectBox(adjuster.GetLineBox(block, block.Begin(), block.End()), 100.0f, 197.83691f, 205.0f,
              209.05273f);
    // A range of one run is that run's box.
    Core::TextBlockIterator second = block.Begin();
    second.Next();
    ExpectBox(adjuster.GetLineBox(block, block.Begin(), second), 100.0f, 197.88086f, 120.0f,
              209.05273f);
}

}  // namespace
}  // namespace Converter
