/*
 * Checks how the page objects of the Word conversion place themselves and what markup they write.
 * The plain tests need no stream: they check which objects flow with the page's text and how
 * DisplayBox turns a box. The ObjectWriting tests share a fixture that opens a stream and points a
 * context at it. Each of them writes its objects through that context, then calls Body once and
 * searches the text it gives back.
 */
#include "convert/word/extracted_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/filelock/file_locker.h"
#include "convert/font_mapper.h"
#include "convert/word/main_stream.h"
#include "convert/word/table_writer.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using Testing::ReadUtf16File;

// Each search resumes one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A 2003 document whose body the objects write, read back as UTF-8.
class ObjectWriting : public ::testing::Test {
protected:
    void SetUp() override {
        stream_.BeginXML(locker_);
        context.stream = &stream_;
        context.useWord = true;
        context.packageOutput = false;
        context.locker = &locker_;
        context.fonts =
            std::make_shared<FontMapper>(std::set<std::u16string>{u"Liberation Sans"}, nullptr);
    }
    // Google Test runs this after a failed expectation too, so the stream's file is deleted either
    // way.
    void TearDown() override { stream_.DeleteXMLFile(locker_); }
    // The stream is closed before the file is read, so that everything written has reached it; a
    // test calls this after its last Write.
    std::string Body() {
        stream_.CloseXMLFile();
        return ReadUtf16File(fs::path(stream_.GetFilePath()));
    }

    // The context points at the stream and the locker, so it is declared last and destroyed first.
    Common::FileLocker locker_;
    MainStream stream_{true, 11, nullptr};
    WriteContext context;
};

// The angle is compared without tolerance: 89.95 still flows, while 90 and 270 of either sign do
// not. Upside-down text (180) and slanted text (45) flow as well.
TEST(ExtractedObject, TextFlowsUnlessItStandsExactlyOnEnd) {
    const struct {
        float angle;
        bool flowing;
    } cases[] = {{0, true},    {89.95f, true}, {90, false}, {-90, false},
                 {270, false}, {-270, false},  {180, true}, {45, true}};
    for (const auto& c : cases) {
        TextObject text(ObjectPlacement{Math::Rectangle(0, 0, 1, 1), c.angle, false});
        EXPECT_EQ(text.IsFlowingText(), c.flowing) << c.angle;
        text.ExcludeFromFlow();
        EXPECT_FALSE(text.IsFlowingText());
    }
    RasterImageObject picture(ObjectPlacement{Math::Rectangle(0, 0, 1, 1), 0, false}, "a.png");
    EXPECT_FALSE(picture.IsFlowingText());
}

TEST(ExtractedObject, DisplayBoxesTurnThePlacementBackUpright) {
    const ObjectPlacement upright{Math::Rectangle(1, 2, 5, 4), 0, false};
    // At angle 0 nothing has moved, so keepCorner makes no difference and both passes expect the
    // same box.
    for (bool keepCorner : {false, true}) {
        const Math::Rectangle box = DisplayBox(upright, keepCorner);
        EXPECT_FLOAT_EQ(box.left, 1);
        EXPECT_FLOAT_EQ(box.top, 2);
        EXPECT_FLOAT_EQ(box.right, 5);
        EXPECT_FLOAT_EQ(box.bottom, 4);
    }
    // A quarter turn about the centre (3, 3): 4 × 2 becomes 2 × 4 about the same centre.
    const Math::Rectangle turned =
        DisplayBox(ObjectPlacement{Math::Rectangle(1, 2, 5, 4), 90, false}, false);
    // Half of the swapped sizes on each side of the centre: 3 - 1 and 3 + 1 across, 3 - 2 and 3 +
    // 2 down.
    EXPECT_NEAR(turned.left, 2, 1e-4);
    EXPECT_NEAR(turned.top, 1, 1e-4);
    EXPECT_NEAR(turned.right, 4, 1e-4);
    EXPECT_NEAR(turned.bottom, 5, 1e-4);
    EXPECT_LE(turned.top, turned.bottom);
}

TEST_F(ObjectWriting, TheWordArtTypeIsWrittenOnceBeforeTheFirstBlock) {
    // Two separate objects go through one context, whose wordArtShapeTypePending carries over to
    // the second that the type is already written.
    for (int i = 0; i < 2; ++i) {
        RotatedTextObject text(ObjectPlacement{Math::Rectangle(1, 1, 5, 2), 30, false});
        RotatedTextBlock block;
        block.box = Math::Rectangle(1, 1, 5, 2);
        block.runs.emplace_back(u"turned", u"Liberation Sans", 12.0f, 0xFF000000u, false, false);
        text.AddBlock(block);
        text.Write(context, 1);
    }
    const std::string body = Body();
    EXPECT_EQ(Count(body, "<v:shapetype "), 1u) << body;
    EXPECT_EQ(Count(body, "<v:shape type=\"_x0000_word_art_shapetype\""), 2u) << body;
    EXPECT_LT(body.find("<v:shapetype "), body.find("<v:shape type="));
    EXPECT_FALSE(context.wordArtShapeTypePending);
}

TEST_F(ObjectWriting, APictureWithoutDataLengthIsWrittenFromItsFile) {
    ScratchFolder scratch;
    const fs::path file = scratch.Write("picture.png", "file bytes");
    const uint8_t bytes[] = {9, 9, 9};
    RasterImageObject fromFile(ObjectPlacement{Math::Rectangle(1, 1, 2, 2), 0, false}, bytes, 0);
    // The data picture without bytes falls back to its (empty) path: nothing is written.
    fromFile.Write(context, 1);
    RasterImageObject picture(ObjectPlacement{Math::Rectangle(1, 1, 2, 2), 0, false}, file);
    picture.Write(context, 1);
    const std::string body = Body();
    // "file bytes" in Base64, padded.
    EXPECT_NE(body.find("<w:binData w:name=\"wordml://picture.png\">ZmlsZSBieXRlcw==</w:binData>"),
              std::string::npos)
        << body;
    // One element for two pictures: the one with length 0 left nothing behind, although its data
    // pointer was set.
    EXPECT_EQ(Count(body, "<w:binData"), 1u) << body;
    // The picture's file is gone from the disk once its bytes stand in the document.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ObjectWriting, TablesOfUpTo64ColumnBoundariesAreWritten) {
    // 64 boundaries make 63 columns and are written; 65 make 64 columns and are left out, so the
    // counts below come from the first table alone.
    for (size_t boundaries : {64u, 65u}) {
        TableObject table(Math::Rectangle(1, 1, 1 + 0.2f * (boundaries - 1), 2));
        table.rowCount = 1;
        table.columnCount = static_cast<int32_t>(boundaries - 1);
        for (size_t i = 0; i < boundaries; ++i)
            table.columnEdges.push_back(1 + 0.2f * i);
        table.rowEdges = {1, 2};
        table.cells.emplace_back();
        for (size_t i = 0; i + 1 < boundaries; ++i) {
            auto cell = std::make_shared<TableCell>();
            // The text is 0.15 wide in a column of 0.2 and reaches from 1.2 to 1.6 in a row from 1
            // to 2, so it lies wholly inside its cell.
            auto text = std::make_shared<TextObject>(ObjectPlacement{
                Math::Rectangle(table.columnEdges[i], 1.2f, table.columnEdges[i] + 0.15f, 1.6f), 0,
                false});
            text->AddParagraph(0, 0, 0, 0, 0, 0, 0);
            text->AddRun(
                Preprocessing::TextRun(u"c" + std::u16string(1, u'A' + i % 26), u"Liberation Sans",
                                       8.0f, 0xFF000000u, false, false),
                true, 0);
            text->AddLine(table.columnEdges[i], 0.15f, {});
            cell->textObjects.push_back(text);
            table.cells[0].push_back(cell);
        }
        table.Write(context, 1);
    }
    const std::string body = Body();
    EXPECT_EQ(Count(body, "<w:tbl>"), 1u);
    EXPECT_EQ(Count(body, "<w:gridCol "), 63u);
    EXPECT_EQ(Count(body, "<w:tc>"), 63u);
    // The letters repeat every 26 columns, so K stands at indexes 10, 36 and 62 of the 63 columns.
    EXPECT_EQ(Count(body, "<w:t>cK</w:t>"), 3u) << body;
    EXPECT_NE(body.find("<w:txbxContent>\n<w:tbl>"), std::string::npos);
}

}  // namespace
}  // namespace Converter::WordConverter
