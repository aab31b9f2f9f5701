/*
 * Checks the exact markup that ParagraphProperty produces in both dialects. Most cases write into
 * a string stream and compare its text; the failure case uses a stream of limited size in a child
 * process, whose log is then searched. The markup is compared sign by sign, so a change of order,
 * spacing or number format shows here.
 */
#include "convert/word/paragraph_property.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

// The stream is declared before the paragraph because members are built in that order and the
// paragraph keeps a pointer to the stream.
struct Writer {
    explicit Writer(bool openXml) : paragraph(&out, openXml) {}
    std::string Written() const { return Utf8(out.Text()); }
    WideStringStream out;
    ParagraphProperty paragraph;
};

// Reset marks spacing before and after, so even an otherwise empty paragraph states both as 0.
TEST(ParagraphProperty, AResetParagraphCarriesZeroSpacingOnly) {
    Writer w2003(false);
    w2003.paragraph.Reset(false);
    w2003.paragraph.InsertParagraphBreak();
    EXPECT_EQ(w2003.Written(),
              "<w:p>\n<w:pPr>\n<w:spacing w:before=\"0.00000\" w:after=\"0.00000\"/>\n</w:pPr>\n"
              "</w:p>\n");
    // The package dialect writes whole numbers where the 2003 one writes five decimals.
    Writer package(true);
    package.paragraph.Reset(false);
    package.paragraph.InsertParagraphBreak();
    EXPECT_EQ(package.Written(),
              "<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\"/>\n</w:pPr>\n</w:p>\n");
}

TEST(ParagraphProperty, PropertiesInTheirOrderAndTheDialectsNames) {
    for (bool openXml : {false, true}) {
        Writer w(openXml);
        ParagraphProperty& p = w.paragraph;
        // The setters run roughly in reverse of the expected output, which shows that the order
        // comes from GetParagraphProperties and not from the calls.
        p.Reset(false);
        p.SetBidi(false);
        p.SetTextDirection(ParagraphProperty::kTbRl);
        p.SetTextAlignment(ParagraphProperty::kAlignBaseline);
        p.SetJustification(ParagraphProperty::kJustifyBoth);
        p.SetFirstLineIndent(0.5f);
        p.SetRightIndent(1.0f);
        p.SetLeftIndent(2.0f);
        p.SetLineRule(u"exact");
        p.SetLineSpacing(14.175f);
        p.SetSpacingAfter(0.4f);
        p.SetSpacingBefore(-1.0f);
        // 0.4 cm is 226.77 twips, -1 cm floor(-566.43) = -567; 14.175 pt is 283.5 twips; 0.5 cm
        // 283.46.
        const std::string expected =
            openXml ? "<w:spacing w:before=\"-567\" w:after=\"227\" w:line=\"284\" "
                      "w:lineRule=\"exact\"/>\n<w:ind w:left=\"1134\" w:right=\"567\" "
                      "w:firstLine=\"283\"/>\n"
                    : "<w:spacing w:before=\"-567.00000\" w:after=\"227.00000\" "
                      "w:line=\"283.50000\" w:line-rule=\"exact\"/>\n<w:ind "
                      "w:left=\"1134.00000\" w:right=\"567.00000\" "
                      "w:first-line=\"283.00000\"/>\n";
        EXPECT_EQ(Utf8(p.GetParagraphProperties()),
                  expected +
                      "<w:jc w:val=\"both\"/>\n<w:textAlignment w:val=\"baseline\"/>\n"
                      "<w:textDirection w:val=\"tb-rl\"/>\n<w:bidi w:val=\"on\"/>\n")
            << openXml;
        // The indent has been through whole twips, hence the tolerance.
        EXPECT_NEAR(p.GetLeftIndent(), 2.0f, 0.001f);
    }
}

// An indent that was never set reads as 0, and a line value alone stays out of the text.
TEST(ParagraphProperty, LineSpacingWithoutItsRuleWritesNeither) {
    Writer w(false);
    w.paragraph.Reset(false);
    EXPECT_EQ(w.paragraph.GetLeftIndent(), 0.0f);
    w.paragraph.SetLineSpacing(12.0f);
    EXPECT_EQ(Utf8(w.paragraph.GetParagraphProperties()),
              "<w:spacing w:before=\"0.00000\" w:after=\"0.00000\"/>\n");
}

TEST(ParagraphProperty, TabStopsRoundToHundredthsAndStopAtSixtyFourRequests) {
    Writer w(false);
    ParagraphProperty& p = w.paragraph;
    p.Reset(false);
    // 1.125 rounds half away to 1.13 cm, 640.63 twips, whole 641.
    p.AddTabStop(1.125f);
    // This rounds to 0, so it is neither stored nor counted as a request.
    p.AddTabStop(0.004f);
    EXPECT_EQ(Utf8(p.GetParagraphProperties()),
              "<w:spacing w:before=\"0.00000\" w:after=\"0.00000\"/>\n<w:tabs>\n<w:tab  "
              "w:val=\"left\" w:pos=\"641.00000\"/>\n</w:tabs>\n");
    // One request taken, 63 more: repeats count although the set holds fewer.
    for (int i = 0; i < 62; ++i)
        p.AddTabStop(1.125f);
    // After 1 + 62 requests this is the 64th and the last one taken; the stop at 3 cm is refused,
    // which leaves 1.13 and 2 in the set.
    p.AddTabStop(2.0f);
    p.AddTabStop(3.0f);
    EXPECT_EQ(p.GetTabStops().size(), 2u);
    // Reset empties the set but not the count of requests.
    p.Reset(false);
    // The count still stands at 64, so this stop is refused until ClearTabCount has run.
    p.AddTabStop(4.0f);
    EXPECT_TRUE(p.GetTabStops().empty());
    p.ClearTabCount();
    p.AddTabStop(4.0f);
    EXPECT_EQ(p.GetTabStops().size(), 1u);
}

// With stops at 1, 2 and 3 and the position at 0.5, a target between stops takes the stops before
// it, one on a stop includes that stop, and one at or before the position takes none and leaves it
// unchanged.
TEST(ParagraphProperty, TabsRunOverTheStopsBetweenTheCurrentPositionAndTheTarget) {
    const struct {
        float target;
        float result;
        int tabs;
    } cases[] = {
        {2.5f, 2.5f, 2}, {2.0f, 2.0f, 2}, {0.4f, 0.5f, 0}, {3.5f, 3.5f, 3}, {0.5f, 0.5f, 0}};
    for (const auto& c : cases) {
        Writer w(false);
        ParagraphProperty& p = w.paragraph;
        p.Reset(false);
        for (float stop : {1.0f, 2.0f, 3.0f})
            p.AddTabStop(stop);
        EXPECT_FLOAT_EQ(p.InsertTabs(c.target, 0.5f), c.result) << c.target;
        std::string run;
        if (c.tabs > 0) {
            run = "<w:r>\n";
            for (int i = 0; i < c.tabs; ++i)
                run += "<w:tab/>\n";
            run += "<w:t></w:t>\n</w:r>\n";
        }
        // GetTabsText must give the run that InsertTabs has buffered, without adding to the
        // buffer: the search below expects the run just once between the properties and the end.
        EXPECT_EQ(Utf8(p.GetTabsText(c.target, 0.5f)), run) << c.target;
        p.InsertParagraphBreak();
        EXPECT_NE(w.Written().find("</w:pPr>\n" + run + "</w:p>\n"), std::string::npos)
            << w.Written();
    }
}

TEST(ParagraphProperty, AColumnBreakComesBeforeTheRunsAndLineBreaksStayInThem) {
    Writer w(true);
    ParagraphProperty& p = w.paragraph;
    // The break is asked for before any text exists, and it comes out ahead of the first run.
    p.Reset(true);
    p.InsertText(u"one");
    p.InsertLineBreak();
    p.InsertText(u"two");
    p.InsertParagraphBreak();
    EXPECT_EQ(
        w.Written(),
        "<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\"/>\n</w:pPr>\n<w:r>\n<w:br "
        "w:type=\"column\"/>\n</w:r>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t>one</w:t>\n</w:r>\n"
        "<w:r>\n<w:br />\n</w:r>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t>two</w:t>\n</w:r>\n</w:p>\n");
    // The next paragraph starts without the runs and the break.
    const size_t end = w.Written().size();
    // Without this Reset the buffered runs and the column break would be written a second time.
    p.Reset(false);
    p.InsertParagraphBreak();
    EXPECT_EQ(w.Written().substr(end),
              "<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\"/>\n</w:pPr>\n</w:p>\n");
}

TEST(ParagraphProperty, AFailedParagraphIsLoggedAndCutOff) {
    Core::Testing::ScratchFolder scratch;
    // The failure is reported to a log, so the case runs in a child process whose log can be read
    // afterwards.
    const auto child = Testing::RunInChild(scratch.Path(), [] {
        // The limit leaves room for the first paragraph but not for the second, which fails
        // partway.
        Testing::LimitedStream out(200);
        ParagraphProperty p(&out, false);
        p.Reset(false);
        p.InsertText(u"fits");
        p.InsertParagraphBreak();
        // Kept to compare with the end state: the rollback must restore exactly the text that
        // stood before the second paragraph.
        const std::u16string first = out.Text();
        p.Reset(true);
        p.InsertText(u"a paragraph that does not fit any more");
        p.InsertParagraphBreak();
        return out.Text() == first ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.log.find("In ParagraphProperty::InsertParagraphBreak: function fail."),
              std::string::npos)
        << child.log;
}

}  // namespace
}  // namespace Converter::WordConverter
