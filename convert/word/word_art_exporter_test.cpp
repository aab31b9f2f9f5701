/*
 * Checks the WordArt text as it reaches a stream, converted to UTF-8 for comparison. The shape
 * type is checked at its start, its handles and its end, and a block is compared whole or by the
 * parts that mirroring and italics change. The failure test runs in a child process and judges it
 * by exit code and log.
 */
#include "convert/word/word_art_exporter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "convert/font_mapper.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

using Preprocessing::TextRun;
using Testing::Utf8;

FontMapper Fonts() {
    return FontMapper({u"Liberation Sans", u"Liberation Serif"}, nullptr);
}

TEST(WordArtExporter, TheShapeTypeIsTheTwentySixLinesOfThePlainTextType) {
    WideStringStream stream;
    WordArtExporter::GenerateWordArtShapeType(stream);
    const std::string text = Utf8(stream.Text());
    // Counting line feeds gives the line count because the text ends with one, which the last
    // check confirms.
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 26u);
    // A search by rfind from position 0 can match at the very start and nowhere else, so this is a
    // prefix test.
    EXPECT_EQ(
        text.rfind("<v:shapetype id=\"_x0000_word_art_shapetype\" \ncoordsize=\"21600,21600\" "
                   "o:spt=\"136\" adj=\"10800\" path=\"m@7,l@8,m@5,21600l@6,21600e\">\n",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("\n<v:handles><v:h position=\"#0,bottomRight\" "
                        "xrange=\"6629,14971\"/>\n</v:handles>\n"),
              std::string::npos);
    EXPECT_TRUE(
        text.ends_with("<o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/>\n"
                       "</v:shapetype>\n"));
}

TEST(WordArtExporter, ABlocksLinesJoinByReferencesAndItsFirstRunFormatsIt) {
    WideStringStream stream;
    FontMapper fonts = Fonts();
    RotatedTextBlock block;
    block.box = Math::Rectangle(2.0f, 3.0f, 7.5f, 4.0f);
    block.runs.emplace_back(u"a&b", u"Liberation Sans", 14.0f, 0xFF102030u, true, false);
    // The later runs differ from the first in font, size, colour, weight and slant, so formatting
    // taken from them would show in the text below.
    block.runs.emplace_back(u"c", u"Other", 9.0f, 0xFF000000u, false, true);
    block.runs.emplace_back(u"d", u"Other", 9.0f, 0xFF000000u, false, true);
    WriteWordArtBlock(stream, fonts, block, 30.0f, false, 7);
    // The whole text is compared, so the order of the names is fixed too, and so is the absence of
    // an id and of a flip.
    EXPECT_EQ(Utf8(stream.Text()),
              "<v:shape type=\"_x0000_word_art_shapetype\"\n"
              "fillcolor=\"#102030\" strokecolor=\"#000000\" filled=\"true\" stroked=\"false\" "
              "style='mso-position-horizontal-relative:page; mso-position-vertical-relative:page; "
              "rotation:30; position:absolute; left:2.00000cm; top:3.00000cm; width:5.50000cm; "
              "height:1.00000cm; margin-left:0.00000pt; margin-top:0.00000pt; "
              "margin-right:0.00000pt; margin-bottom:0.00000pt; z-index:7; ' >\n"
              "<v:textpath fitpath=\"true\" trim=\"false\" string=\"a&amp;b&#xA;c&#xA;d\" "
              "style='text-align:left; font-family:\"Liberation Sans\", serif; "
              "font-size:14.00000pt; font-weight:bold; color:#102030; ' />\n"
              "</v:shape>\n");
}

TEST(WordArtExporter, AMirroredBlockEndsItsStyleWithBothFlips) {
    WideStringStream stream;
    FontMapper fonts = Fonts();
    RotatedTextBlock block;
    block.box = Math::Rectangle(0, 0, 1, 1);
    // Italic without bold: the style must name the slant and leave the weight out altogether.
    block.runs.emplace_back(u"x", u"Serif", 10.0f, 0xFF000000u, false, true);
    WriteWordArtBlock(stream, fonts, block, -45.0f, true, 1);
    const std::string text = Utf8(stream.Text());
    EXPECT_NE(text.find("z-index:1; flip:xy;' >\n"), std::string::npos) << text;
    // The flips belong to the style set: the text path's style carries them too.
    EXPECT_NE(text.find("font-style:italic; color:#000000; flip:xy;' />"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("font-weight"), std::string::npos) << text;
}

TEST(WordArtExporter, AFailedShapeIsLoggedAndCutOff) {
    Core::Testing::ScratchFolder scratch;
    const auto child = Testing::RunInChild(scratch.Path(), [] {
        // The shape's style line is by itself longer than 300 code units, so the shape cannot be
        // completed within the limit.
        Testing::LimitedStream stream(300);
        FontMapper fonts = Fonts();
        RotatedTextBlock block;
        block.box = Math::Rectangle(0, 0, 1, 1);
        block.runs.emplace_back(u"x", u"Serif", 10.0f, 0xFF000000u, false, false);
        WriteWordArtBlock(stream, fonts, block, 10.0f, false, 1);
        // Taken before the second call, so that the empty stream is put down to the first one's
        // rollback.
        const bool cut = stream.Text().empty();
        // The stream is still failed, so the first write of the shape type throws and adds the
        // second log line; Tell gave -1 and nothing is cut.
        WordArtExporter::GenerateWordArtShapeType(stream);
        return cut && stream.Text().empty() ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.log.find("In WordArtExporter::GenerateWordArt(): function fail."),
              std::string::npos)
        << child.log;
    EXPECT_NE(child.log.find("In WordArtExporter::GenerateWordArtShapeType(): function fail."),
              std::string::npos)
        << child.log;
}

}  // namespace
}  // namespace Converter::WordConverter
