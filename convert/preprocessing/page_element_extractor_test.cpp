/*
 * Tests how page content is numbered, grouped and resolved, and how text blocks are cut into
 * ranges. Most tests write a page as a string of small drawing fragments, one element each, so an
 * element's index in the string is also its expected key. RecordingExtractor supplies the
 * ResolveGroups hook: it notes the groups' keys first and then resolves them, so a test can check
 * both stages after one Extract. The range tests need no page; their fixture builds runs at chosen
 * positions and fills the run numbers by hand.
 */
#include "convert/preprocessing/page_element_extractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/preprocessing/test_page_files.h"
#include "convert/working_sequence.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/text/blocks/text_block.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::Preprocessing {
namespace {

using Core::Testing::ScratchFolder;
using Testing::Image;
using Testing::OnePagePdf;

// Keeps the groups as the hook sees them, then resolves them as the HTML page does.
class RecordingExtractor final : public PageElementExtractor {
public:
    // One inner list of keys for each group, as the last extraction left them.
    std::vector<std::vector<int32_t>> mixed;
    std::vector<std::vector<int32_t>> vector;

protected:
    void ResolveGroups() override {
        // Cleared first, because several tests use one extractor for more than one extraction.
        mixed.clear();
        vector.clear();
        for (const ElementGroup& group : GetMixedGroups())
            mixed.push_back(Keys(group));
        for (const ElementGroup& group : GetVectorGroups())
            vector.push_back(Keys(group));
        // The keys are noted before this point because the handlers receive the groups by mutable
        // reference.
        ResolveGroupList(MixedGroups(), kMixedGroupLimit,
                         [this](ElementGroup& group) { ResolveMixedGroup(group); });
        ResolveGroupList(VectorGroups(), kVectorGroupLimit,
                         [this](ElementGroup& group) { CollectVectorGroup(group); });
    }

public:
    // Ascending, as the map is ordered by key; the expected lists rely on that.
    static std::vector<int32_t> Keys(const ElementGroup& group) {
        std::vector<int32_t> keys;
        for (const auto& entry : group)
            keys.push_back(entry.first);
        return keys;
    }
};

// Suits the result maps keyed by order number. The map of runs is keyed by address and has its
// numbers as values, so it is read differently.
template <class Map>
std::vector<int32_t> KeysOf(const Map& map) {
    std::vector<int32_t> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

using Page = Testing::TestPage;

const std::string kPath = "0 0 m 50 50 l S\n";
// The rectangle only sets the clip and paints nothing, so the fragment still counts as one
// element. The q and Q keep the clip from reaching the fragments after it.
const std::string kClippedPath = "q 0 0 100 100 re W n 0 0 m 50 50 l S Q\n";
const std::string kMultiplyPath = "q /Multiply gs 0 0 m 50 50 l S Q\n";
// The run takes the number; the text object around it takes none.
const std::string kText = "BT /F1 12 Tf 100 100 Td (Hi) Tj ET\n";

TEST(PageElementExtractorTest, ElementsFallIntoGroupsInDrawingOrder) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::vector<int32_t>> mixed;
        std::vector<std::vector<int32_t>> vector;
        std::vector<int32_t> shadings;
        std::vector<int32_t> phrases;
    };
    // The numbers follow the content from 0. A shading takes a number but doesn't part the images
    // around it, hence {0, 2}, while it does part plain paths, hence {0, 1} and {3}. A clipped or
    // Multiply path counts among the images and leaves their group whole. Text parts the images
    // into {0} and {2}. An empty list means that no group was left, since the empty open group is
    // dropped before the hook runs.
    const Case cases[] = {
        {"raster, raster, path, raster",
         Image(0, 0) + Image(20, 0) + kPath + Image(40, 0),
         {{0, 1}, {3}},
         {{2}},
         {},
         {}},
        {"a clipped path between images",
         Image(0, 0) + kClippedPath + Image(40, 0),
         {{0, 1, 2}},
         {},
         {},
         {}},
        {"a Multiply path between images",
         Image(0, 0) + kMultiplyPath + Image(40, 0),
         {{0, 1, 2}},
         {},
         {},
         {}},
        {"a shading between images",
         Image(0, 0) + "/Sh1 sh\n" + Image(40, 0),
         {{0, 2}},
         {},
         {1},
         {}},
        {"a text object between images",
         Image(0, 0) + kText + Image(40, 0),
         {{0}, {2}},
         {},
         {},
         {1}},
        {"text only", kText + kText + kText, {}, {}, {}, {0, 1, 2}},
        {"paths around a shading", kPath + kPath + "/Sh1 sh\n" + kPath, {}, {{0, 1}, {3}}, {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(c.content);
        RecordingExtractor extractor;
        extractor.Extract(page.data);
        EXPECT_EQ(extractor.mixed, c.mixed);
        EXPECT_EQ(extractor.vector, c.vector);
        EXPECT_EQ(KeysOf(extractor.GetResult().shadings), c.shadings);
        std::vector<int32_t> phrases;
        for (const auto& entry : extractor.GetResult().phraseOrder)
            phrases.push_back(entry.second);
        // The map is ordered by the runs' addresses, which need not follow the drawing order, so
        // the numbers are sorted before the comparison.
        std::sort(phrases.begin(), phrases.end());
        EXPECT_EQ(phrases, c.phrases);
    }
}

TEST(PageElementExtractorTest, GroupsResolveIntoSinglesAndAreas) {
    // Three elements are within the mixed limit of 10, so the group reaches ResolveMixedGroup
    // whole and is not clustered.
    Page plain(Image(0, 0) + kClippedPath + Image(40, 0));
    RecordingExtractor extractor;
    extractor.Extract(plain.data);
    // A reference into the extractor, not a copy: it has to be checked before the second Extract
    // replaces what it shows.
    const ExtractionResult& singles = extractor.GetResult();
    EXPECT_EQ(KeysOf(singles.rasterImages), (std::vector<int32_t>{0, 2}));
    // The clipped path is an area of its own, at its own box.
    ASSERT_EQ(KeysOf(singles.complexImages), std::vector<int32_t>{1});
    EXPECT_EQ(RecordingExtractor::Keys(singles.complexImages.at(1).elements),
              std::vector<int32_t>{1});

    // A Screen image amid three: the whole group is one area, exactly the union of the boxes.
    Page blended(Image(0, 0) + Image(20, 5, 10, 10, "Im1", "Screen") + Image(40, 10));
    extractor.Extract(blended.data);
    const ExtractionResult& area = extractor.GetResult();
    EXPECT_TRUE(area.rasterImages.empty());
    ASSERT_EQ(KeysOf(area.complexImages), std::vector<int32_t>{0});
    const ComplexImageGroup& group = area.complexImages.at(0);
    EXPECT_EQ(RecordingExtractor::Keys(group.elements), (std::vector<int32_t>{0, 1, 2}));
    // The boxes run from 0 to 10, 20 to 30 and 40 to 50 across, and their tops are at 10, 15 and
    // 20. The union is 50 x 20 without the margin, because only clustered areas are grown.
    EXPECT_FLOAT_EQ(group.rectangle.left, 0);
    EXPECT_FLOAT_EQ(group.rectangle.bottom, 0);
    EXPECT_FLOAT_EQ(group.rectangle.right, 50);
    EXPECT_FLOAT_EQ(group.rectangle.top, 20);
}

TEST(PageElementExtractorTest, GroupsBeyondTheLimitAreCutIntoAreasFirst) {
    // A row of images 30 units apart, and a blended one at its start.
    const auto row = [](int count) {
        // Images 10 wide and 30 apart leave gaps of 20, far more than the 4 units two margins
        // bridge, so no two of them cluster.
        std::string content = Image(0, 0, 10, 10, "Im1", "Multiply");
        for (int i = 1; i < count; ++i)
            content += Image(30.0f * static_cast<float>(i), 0);
        return content;
    };
    {
        // Ten: the handler takes the group whole, and the blend makes all of it one area.
        Page page(row(10));
        RecordingExtractor extractor;
        extractor.Extract(page.data);
        EXPECT_EQ(KeysOf(extractor.GetResult().complexImages), std::vector<int32_t>{0});
        EXPECT_TRUE(extractor.GetResult().rasterImages.empty());
    }
    {
        // Eleven: cut into areas of one image each; only the blended one is an area.
        Page page(row(11));
        RecordingExtractor extractor;
        extractor.Extract(page.data);
        EXPECT_EQ(KeysOf(extractor.GetResult().complexImages), std::vector<int32_t>{0});
        // One element under key 0, where the row of ten had its whole group there. Cut apart
        // first, the blended image no longer draws the other ten in with it.
        EXPECT_EQ(extractor.GetResult().complexImages.at(0).elements.size(), 1u);
        EXPECT_EQ(extractor.GetResult().rasterImages.size(), 10u);
    }
    {
        // Twenty in two clusters of 12 and 8: one area of the twelve, the eight singly.
        std::string content;
        // A step of 11 leaves gaps of 1, so the twelve form one chain. The eight lie far off at
        // 400 and form a second.
        for (int i = 0; i < 12; ++i)
            content += Image(11.0f * static_cast<float>(i), 0);
        for (int i = 0; i < 8; ++i)
            content += Image(400.0f + 11.0f * static_cast<float>(i), 400);
        Page page(content);
        RecordingExtractor extractor;
        extractor.Extract(page.data);
        const ExtractionResult& result = extractor.GetResult();
        ASSERT_EQ(KeysOf(result.complexImages), std::vector<int32_t>{0});
        const ComplexImageGroup& area = result.complexImages.at(0);
        EXPECT_EQ(area.elements.size(), 12u);
        EXPECT_FLOAT_EQ(area.rectangle.left, -2);
        EXPECT_FLOAT_EQ(area.rectangle.bottom, -2);
        // The last of the twelve ends at 11 * 11 + 10 = 131, and the margin makes it 133. Areas
        // above the limit keep their grown box, hence also -2 at the left and bottom.
        EXPECT_FLOAT_EQ(area.rectangle.right, 133);
        EXPECT_FLOAT_EQ(area.rectangle.top, 12);
        // Eight is within the limit, so the second cluster goes to the handler, which files each
        // image by itself.
        EXPECT_EQ(KeysOf(result.rasterImages),
                  (std::vector<int32_t>{12, 13, 14, 15, 16, 17, 18, 19}));
    }
}

TEST(PageElementExtractorTest, BoxesWithinTwiceTheMarginJoin) {
    // Each box grows by 2, so together they bridge 4 units: a gap of 3 joins the images and one of
    // 5 leaves two areas.
    for (const auto& [gap, areas] : {std::pair{3.0f, 1u}, std::pair{5.0f, 2u}}) {
        Page page(Image(0, 0) + Image(10 + gap, 0));
        // The keys are set by hand, as ClusterGroup is static and needs no extraction before it.
        ElementGroup group{{0, static_cast<Core::GraphicsObject*>(page.At(0))},
                           {1, static_cast<Core::GraphicsObject*>(page.At(1))}};
        EXPECT_EQ(PageElementExtractor::ClusterGroup(group).size(), areas) << gap;
    }
}

TEST(PageElementExtractorTest, ATableIsFiledOnceAtItsAnchorAndItsPathsCloseTheGroups) {
    // Paths 5, 6 and 7 draw the table; 6 is its anchor.
    Page page(Image(0, 0) + Image(20, 0) + kPath + Image(40, 0) + kPath + kPath + kPath + kPath +
              Image(60, 0) + kPath);
    auto table = std::make_shared<Core::Table>(Math::Point(0, 0));
    // Each fragment draws one element, so the index on the page equals the key the extraction
    // gives.
    for (size_t i : {5u, 6u, 7u})
        table->cellElements.insert(page.At(i));
    table->source = page.At(6);
    page.data.tables.push_back({table, 0});
    RecordingExtractor extractor;
    extractor.Extract(page.data);
    const ExtractionResult& result = extractor.GetResult();
    // Path 5 comes first but files nothing; the table waits for its anchor at 6.
    ASSERT_EQ(KeysOf(result.tables), std::vector<int32_t>{6});
    EXPECT_EQ(result.tables.at(6), table);
    EXPECT_EQ(extractor.mixed, (std::vector<std::vector<int32_t>>{{0, 1}, {3}, {8}}));
    // Path 5 closes the group of path 4, and image 8 stands before path 9, so each plain path is
    // alone. Keys 5 to 7 appear in neither list.
    EXPECT_EQ(extractor.vector, (std::vector<std::vector<int32_t>>{{2}, {4}, {9}}));
    EXPECT_EQ(KeysOf(result.vectorImages), (std::vector<int32_t>{2, 4, 9}));
}

TEST(PageElementExtractorTest, HeaderListElementsComeBeforeTheHeaderPage) {
    Page header(kText);
    // Only lends its two images to the list. The extractor borrows them, so this page has to live
    // as long as the results are read.
    Page images(Image(0, 0) + Image(20, 0));
    const std::vector<Core::GraphicsObject*> list{static_cast<Core::GraphicsObject*>(images.At(0)),
                                                  static_cast<Core::GraphicsObject*>(images.At(1))};
    RecordingExtractor extractor;
    extractor.ExtractHeaderFooter({{header.data.page, list}});
    EXPECT_EQ(extractor.mixed, (std::vector<std::vector<int32_t>>{{0, 1}}));
    ASSERT_EQ(extractor.GetResult().phraseOrder.size(), 1u);
    // The listed images took 0 and 1, so the run on the header page gets 2.
    EXPECT_EQ(extractor.GetResult().phraseOrder.begin()->second, 2);
    EXPECT_EQ(KeysOf(extractor.GetResult().rasterImages), (std::vector<int32_t>{0, 1}));
    // An empty list of pairs still resolves, with nothing.
    extractor.ExtractHeaderFooter({});
    // Reset has emptied the earlier result, and the hook still ran, or the recorded groups of the
    // first call would remain.
    EXPECT_TRUE(extractor.mixed.empty());
    EXPECT_TRUE(extractor.GetResult().rasterImages.empty());
}

// Runs of the test font (each glyph 5 units wide at size 10) placed on one line.
class TextRangesTest : public ::testing::Test {
protected:
    TextRangesTest() {
        state_.font = Core::CCore_Font(font_, "F1");
        state_.font.size = 10.0f;
    }
    // The position goes into the page matrix and the text matrix stays as constructed. The text is
    // wrapped in brackets to be parsed as a PDF string, so brackets or backslashes in it would
    // need escaping. The fixture owns the run, and the pointer is good for the length of the test.
    Core::CPhrase* Run(const std::string& text, float x) {
        Core::GraphicsParameters params;
        params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, x, 100);
        Math::Matrix textMatrix;
        runs_.push_back(std::make_unique<Core::CPhrase>(
            &object_, Core::Testing::ObjectText::Parse("(" + text + ")").get(), textMatrix, state_,
            params));
        return runs_.back().get();
    }
    // A word of the two parts with a space after them.
    Core::TextBlock Block(Core::CPhrase* first, Core::CPhrase* second, Core::CPhrase* space) {
        Core::TextBlock block(Math::Point(0, 110), 200, 0, false);
        Core::Paragraph paragraph(Math::Point(0, 110), 0, 0, 0, 0, 2, 1, 0);
        // Sets the order in which the block is walked: first part, second part, then the space.
        paragraph.AppendWord(Core::Word({Core::WordPart(0, first), Core::WordPart(0, second)},
                                        Core::WordSpace(0, space)));
        block.AppendParagraph(paragraph);
        return block;
    }

    std::shared_ptr<Core::Testing::TestTextFont> font_ =
        std::make_shared<Core::Testing::TestTextFont>();
    Core::TextState state_;
    Core::TextObject object_{nullptr};
    // Held by pointer so that a run keeps its address as the vector grows; words and the map of
    // keys refer to runs by address.
    std::vector<std::unique_ptr<Core::CPhrase>> runs_;
};

TEST_F(TextRangesTest, ARangeTakesItsEarliestRunsKeyAndIsCutPastHalfAGlyph) {
    // Half of the last glyph is 2.5, and the gap must be larger than that: 3 cuts the range,
    // exactly 2.5 does not.
    for (const auto& [gap, cut] : {std::pair{3.0f, true}, std::pair{2.5f, false}}) {
        SCOPED_TRACE(gap);
        // "AB" ends at 10; the last glyph is 5 wide: 0.6 and 0.5 of it.
        Core::CPhrase* first = Run("AB", 0);
        Core::CPhrase* second = Run("C", 10 + gap);
        // The second run ends at 15 + gap, just where the space begins, so no other cut can arise
        // there.
        Core::CPhrase* space = Run(" ", 15 + gap);
        const Core::TextBlock block = Block(first, second, space);
        ExtractionResult result;
        // The space has the lowest number on purpose: had it counted, the range would get 1
        // instead of 4.
        result.phraseOrder = {{first, 7}, {second, 4}, {space, 1}};
        std::vector<TextRange> ranges = SplitTextRanges(block, result);
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].orderKey, 4) << "the space does not count";
        SplitAtGaps(ranges, result);
        ASSERT_EQ(ranges.size(), cut ? 2u : 1u);
        if (cut) {
            // The tail begins at the second run and takes its key of 4. The head keeps the 4 it
            // had before the cut, although its own run has 7.
            EXPECT_EQ(ranges[1].orderKey, 4);
            EXPECT_EQ(ranges[1].start.GetPhrase(), second);
            // The end of a range is exclusive, so the two meet at the cut without sharing or
            // losing a run.
            EXPECT_TRUE(ranges[0].end.Equals(ranges[1].start));
        }
        // A run without a key is an error.
        result.phraseOrder.erase(second);
        // The error comes from the checked map lookup in KeyOf, which is made for this run because
        // it is not a space.
        EXPECT_THROW(SplitTextRanges(block, result), std::out_of_range);
    }
}

}  // namespace
}  // namespace Converter::Preprocessing
