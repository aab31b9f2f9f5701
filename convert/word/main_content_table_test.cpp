#include "convert/word/main_content_table.h"

#include <gtest/gtest.h>

#include <string>

#include "common/filelock/file_locker.h"
#include "convert/word/main_stream.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

using Core::Testing::ScratchFolder;
using Testing::ReadUtf16File;

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::shared_ptr<ExtractedObject> Text(const Math::Rectangle& box, const char16_t* words) {
    auto text = std::make_shared<TextObject>(ObjectPlacement{box, 0.0f, false});
    text->AddParagraph(0, 0, 0, 0, 0, 0, 0);
    text->AddRun(
        Preprocessing::TextRun(words, u"Liberation Sans", 10.0f, 0xFF000000u, false, false), true,
        0.0f);
    text->AddLine(box.left, box.right - box.left, {});
    text->SetParagraphTop(box.top);
    text->SetParagraphHeight(box.bottom - box.top);
    return text;
}

// A package's main part that the table writes into; Body() is the part's text after the
// header.
class ContentTable : public ::testing::Test {
protected:
    void SetUp() override {
        stream_.BeginXML(locker_);
        context.stream = &stream_;
        context.package = &package_;
        context.packageOutput = true;
    }
    std::string Body() {
        stream_.CloseXMLFile();
        const std::string text = ReadUtf16File(package_.GetDocumentPath());
        return text.substr(text.find("<w:body>\n") + 9);
    }

    ScratchFolder scratch_;
    OpenXMLDocument package_{scratch_ / "package"};
    Common::FileLocker locker_;
    MainStream stream_{false, 0, &package_};
    WriteContext context;
    float progress = 0.0f;
    int reports = 0;
    int cancelAfter = -1;
    MainContentTable table{&progress, 0.25f, [this](float) { ++reports; },
                           [this] { return cancelAfter >= 0 && reports >= cancelAfter; }};
};

TEST(MainContentTable, PageSectionFlagsFollowThePositionUnlessEachPageIsADocument) {
    WriteContext context;
    const struct {
        bool useWord;
        int32_t version;
        int32_t position;
        bool starts;
        bool ends;
    } cases[] = {{false, 12, 2, false, false}, {false, 12, 3, true, false},
                 {false, 12, 4, false, true},  {false, 12, 5, true, true},
                 {true, 11, 3, true, false},   {true, 12, 3, false, true},
                 {true, 14, 2, false, true}};
    for (const auto& c : cases) {
        context.useWord = c.useWord;
        context.wordVersion = c.version;
        EXPECT_EQ(MainContentTable::PageSectionFlags(context, c.position),
                  std::make_pair(c.starts, c.ends))
            << c.useWord << c.version << c.position;
    }
}

TEST_F(ContentTable, APageWithoutRowsIsOneSectionClosedAsItsPositionAsks) {
    table.Write(context, 21.0f, 29.7f, 3);
    table.Write(context, 21.0f, 29.7f, 2);
    table.Write(context, 21.0f, 29.7f, 4);
    EXPECT_EQ(Body(),
              "<w:p>\n<w:pPr>\n<w:sectPr>\n<w:type w:val=\"continuous\"/>\n"
              "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n<w:pgMar w:bottom=\"0\" />\n"
              "</w:sectPr>\n</w:pPr>\n</w:p>\n"
              "<w:p>\n<w:pPr>\n<w:sectPr>\n<w:type w:val=\"nextPage\"/>\n"
              "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n<w:pgMar w:bottom=\"0\" />\n"
              "</w:sectPr>\n</w:pPr>\n</w:p>\n"
              "<w:sectPr>\n<w:type w:val=\"nextPage\"/>\n"
              "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n<w:pgMar w:bottom=\"0\" />\n"
              "</w:sectPr>\n</w:body>\n</w:document>\n");
}

TEST_F(ContentTable, ASingleNarrowCellTakesItsMarginsFromThePage) {
    table.AddRow({{Text(Math::Rectangle(3.0f, 2.0f, 4.0f, 2.5f), u"narrow")}});
    table.UpdateBounds();
    table.SortRows();
    table.Write(context, 21.0f, 29.7f, 5);
    const std::string body = Body();
    // Left 3 cm (1701 twips), top 2 cm (1134); right: the page width as written (11906
    // twips, 21.0009 cm) less 4 cm less 0.01, 9633.
    EXPECT_NE(body.find("<w:pgMar w:left=\"1701\" w:top=\"1134\" w:right=\"9633\" "
                        "w:bottom=\"0\" />"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("<w:cols"), std::string::npos) << body;
    EXPECT_EQ(Count(body, "<w:sectPr>"), 1u) << body;
    EXPECT_NE(body.find("<w:t>narrow</w:t>"), std::string::npos);
    EXPECT_FLOAT_EQ(progress, 0.25f);
}

// The page's flow already holds the one-point paragraph of its floating objects: that
// paragraph stands in the top margin, so that the text keeps its place on the page.
TEST_F(ContentTable, WhatTheFlowHoldsAboveTheFirstRowStandsInTheTopMargin) {
    table.AddRow({{Text(Math::Rectangle(3.0f, 2.0f, 4.0f, 2.5f), u"anchored")}});
    table.UpdateBounds();
    table.SortRows();
    table.Write(context, 21.0f, 29.7f, 5, 2.54f / 72.0f);
    const std::string body = Body();
    // Top 2 cm (1133.9 twips) less the point (20 twips) above the text: 1114; the text opens
    // at it, no space before.
    EXPECT_NE(body.find("w:top=\"1114\""), std::string::npos) << body;
    const size_t text = body.find("anchored");
    ASSERT_NE(text, std::string::npos);
    EXPECT_EQ(body.substr(body.rfind("<w:spacing w:before", text), 23), "<w:spacing w:before=\"0\"")
        << body;
}

TEST_F(ContentTable, ThreeCellsMakeThreeColumnsAndTheLaterOnesStartWithAColumnBreak) {
    // Given out of order: the sort puts the cells left to right.
    table.AddRow({{Text(Math::Rectangle(12.0f, 3.0f, 13.0f, 3.5f), u"third")},
                  {Text(Math::Rectangle(2.0f, 3.0f, 6.0f, 3.5f), u"first")},
                  {Text(Math::Rectangle(7.0f, 3.2f, 11.0f, 3.7f), u"second")}});
    table.UpdateBounds();
    table.SortRows();
    table.Write(context, 21.0f, 29.7f, 5);
    const std::string body = Body();
    // Widths 4, 4 and 1 cm floored to 1.27, each 0.01 wider: 2273, 2273, 726; gaps 1 cm.
    EXPECT_NE(body.find("<w:cols w:num=\"3\" w:equalWidth=\"off\">\n"
                        "<w:col w:w=\"2273\" w:space=\"567\"/>\n"
                        "<w:col w:w=\"2273\" w:space=\"567\"/>\n<w:col w:w=\"726\"/>\n</w:cols>"),
              std::string::npos)
        << body;
    EXPECT_EQ(Count(body, "<w:br w:type=\"column\"/>"), 2u);
    EXPECT_LT(body.find("first"), body.find("<w:br w:type=\"column\"/>"));
    EXPECT_LT(body.find("<w:br w:type=\"column\"/>"), body.find("second"));
    EXPECT_FLOAT_EQ(progress, 0.75f);
}

TEST_F(ContentTable, AnObjectAboveTheCursorGetsNoSpaceBeforeAndTheLastRowEndsTheDocument) {
    table.AddRow({{Text(Math::Rectangle(2.0f, 2.0f, 8.0f, 3.0f), u"upper"),
                   Text(Math::Rectangle(2.0f, 2.5f, 8.0f, 3.5f), u"overlapping")}});
    table.AddRow({{Text(Math::Rectangle(2.0f, 5.0f, 8.0f, 6.0f), u"lower")}});
    table.UpdateBounds();
    table.SortRows();
    table.Write(context, 21.0f, 29.7f, 4);
    const std::string body = Body();
    // The page does not start the document: its first section starts on a new page; its last
    // row ends the document.
    EXPECT_EQ(Count(body, "<w:type w:val=\"nextPage\"/>"), 1u) << body;
    EXPECT_EQ(body.find("<w:type w:val=\"nextPage\"/>"), body.find("<w:type "));
    EXPECT_NE(body.find("</w:p>\n<w:sectPr>\n<w:type w:val=\"continuous\"/>"), std::string::npos)
        << body;
    // The second object starts 0.5 cm above the first one's end: no space before it.
    const size_t second = body.find("overlapping");
    const size_t spacing = body.rfind("<w:spacing w:before", second);
    ASSERT_NE(spacing, std::string::npos) << body;
    EXPECT_EQ(body.substr(spacing, 31), "<w:spacing w:before=\"0\" w:after") << body;
}

// A slide's foot line: a row of two columns far below the row above. The space down to it
// stands as a paragraph of that height at the end of the row above, before its section break,
// and the columns open at their text, the later one as much lower as it stood.
TEST_F(ContentTable, ARowOfColumnsFarBelowTheRowAboveHasItsSpaceAboveInThatRow) {
    table.AddRow({{Text(Math::Rectangle(2.0f, 2.0f, 8.0f, 3.0f), u"body")}});
    table.AddRow({{Text(Math::Rectangle(2.0f, 20.0f, 6.0f, 20.5f), u"author")},
                  {Text(Math::Rectangle(10.0f, 20.2f, 14.0f, 20.7f), u"title")}});
    table.UpdateBounds();
    table.SortRows();
    table.Write(context, 21.0f, 29.7f, 5);
    const std::string body = Body();
    // From the body's end at 3 cm down to 20 cm: 17 cm, 9638 twips give or take the rounding.
    // The body's own line is 1 cm high.
    const std::string spacer = "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"";
    size_t lifted = std::string::npos;
    int spacers = 0;
    for (size_t at = body.find(spacer); at != std::string::npos; at = body.find(spacer, at + 1)) {
        const int twips = std::stoi(body.substr(at + spacer.size()));
        const std::string exact = "\" w:lineRule=\"exact\"/>";
        if (twips > 1000 &&
            body.compare(body.find('"', at + spacer.size()), exact.size(), exact) == 0) {
            EXPECT_NEAR(twips, 9638, 1) << body;
            lifted = at;
            ++spacers;
        }
    }
    ASSERT_NE(lifted, std::string::npos) << body;
    EXPECT_EQ(spacers, 1) << body;
    EXPECT_LT(body.find("body"), lifted);
    EXPECT_LT(lifted, body.find("<w:sectPr>")) << body;
    // The columns' section: the first opens at its text, the second 0.2 cm (113 twips) lower.
    const size_t author = body.find("author");
    const size_t title = body.find("title");
    ASSERT_NE(author, std::string::npos);
    ASSERT_NE(title, std::string::npos);
    EXPECT_EQ(body.substr(body.rfind("<w:spacing w:before", author), 23),
              "<w:spacing w:before=\"0\"")
        << body;
    EXPECT_EQ(body.substr(body.rfind("<w:spacing w:before", title), 25),
              "<w:spacing w:before=\"113\"")
        << body;
    EXPECT_LT(body.find("<w:sectPr>"), author);
    EXPECT_NE(body.find("<w:cols w:num=\"2\"", author), std::string::npos) << body;
}

TEST_F(ContentTable, ACancelBetweenObjectsKeepsWhatWasWrittenAndClosesTheSection) {
    table.AddRow({{Text(Math::Rectangle(2.0f, 2.0f, 8.0f, 3.0f), u"kept"),
                   Text(Math::Rectangle(2.0f, 4.0f, 8.0f, 5.0f), u"dropped")}});
    table.AddRow({{Text(Math::Rectangle(2.0f, 8.0f, 8.0f, 9.0f), u"never")}});
    table.UpdateBounds();
    table.SortRows();
    cancelAfter = 1;
    table.Write(context, 21.0f, 29.7f, 3);
    const std::string body = Body();
    EXPECT_NE(body.find("kept"), std::string::npos);
    EXPECT_EQ(body.find("dropped"), std::string::npos);
    EXPECT_EQ(body.find("never"), std::string::npos);
    EXPECT_EQ(Count(body, "<w:sectPr>"), 1u) << body;
}

}  // namespace
}  // namespace Converter::WordConverter
