#include "convert/word/run_property.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

std::string RunOf(bool openXml, const std::function<void(RunProperty&)>& set,
                  const std::u16string& text = u"x") {
    WideStringStream out;
    RunProperty run(&out, openXml);
    set(run);
    run.InsertText(text);
    return Utf8(out.Text());
}

std::string Props(const std::string& children, const std::string& text = "x") {
    return "<w:r>\n<w:rPr>\n" + children + "</w:rPr>\n<w:t>" + text + "</w:t>\n</w:r>\n";
}

TEST(RunProperty, EachPropertyIsWrittenOnlyWhenItSaysSomething) {
    const struct {
        const char* name;
        std::function<void(RunProperty&)> set;
        std::string children2003;
        std::string childrenOpenXml;
    } cases[] = {
        {"nothing", [](RunProperty&) {}, "", ""},
        {"false flags",
         [](RunProperty& r) {
             r.SetBold(false);
             r.SetItalic(false);
             r.SetStrike(false);
             r.SetDoubleStrike(false);
         },
         "", ""},
        {"fit 0 and scale 100",
         [](RunProperty& r) {
             r.SetFitText(0);
             r.SetScale(100);
         },
         "", ""},
        // 600 is refused: the stored 100 stays, so nothing is written although marked.
        {"scale 600", [](RunProperty& r) { r.SetScale(600); }, "", ""},
        {"scale 150", [](RunProperty& r) { r.SetScale(150); }, "<w:w w:val=\"150.00000\"/>\n",
         "<w:w w:val=\"150\"/>\n"},
        {"colour of a high byte", [](RunProperty& r) { r.SetColor(0x7FFF8000); },
         "<w:color w:val=\"ff8000\"/>\n", "<w:color w:val=\"ff8000\"/>\n"},
        {"colour of few digits", [](RunProperty& r) { r.SetColor(0x0000A); },
         "<w:color w:val=\"00000a\"/>\n", "<w:color w:val=\"00000a\"/>\n"},
        {"size 10.5", [](RunProperty& r) { r.SetSize(10.5f); },
         "<w:sz w:val=\"21.00000\"/>\n<w:sz-cs w:val=\"21.00000\"/>\n",
         "<w:sz w:val=\"21\"/>\n<w:szCs w:val=\"21\"/>\n"},
        {"flags on",
         [](RunProperty& r) {
             r.SetItalic(true);
             r.SetBold(true);
             r.SetDoubleStrike(true);
             r.SetStrike(true);
         },
         "<w:b w:val=\"on\"/>\n<w:b-cs w:val=\"on\"/>\n<w:i w:val=\"on\"/>\n<w:i-cs "
         "w:val=\"on\"/>\n<w:strike w:val=\"on\"/>\n<w:dstrike w:val=\"on\"/>\n",
         "<w:b w:val=\"on\"/>\n<w:bCs w:val=\"on\"/>\n<w:i w:val=\"on\"/>\n<w:iCs "
         "w:val=\"on\"/>\n<w:strike w:val=\"on\"/>\n<w:dstrike w:val=\"on\"/>\n"},
        // 1.5 pt up is 3 half-points; 0.25 pt is 5 twips; 2 cm is 1133.86 twips, whole 1134.
        {"position, spacing and fit",
         [](RunProperty& r) {
             r.SetFitText(2.0f);
             r.SetSpacing(0.25f);
             r.SetPosition(-1.5f);
         },
         "<w:position w:val=\"-3.00000\"/>\n<w:spacing w:val=\"5.00000\"/>\n<w:fitText "
         "w:val=\"1134.00000\"/>\n",
         "<w:position w:val=\"-3\"/>\n<w:spacing w:val=\"5\"/>\n<w:fitText w:val=\"1134\"/>\n"},
        {"font with its hint and a quote in its name",
         [](RunProperty& r) {
             r.SetFontHint(u"eastAsia");
             r.SetFont(u"A&B \"Sans\"");
         },
         "<w:rFonts w:ascii=\"A&amp;B &quot;Sans&quot;\" w:h-ansi=\"A&amp;B &quot;Sans&quot;\" "
         "w:fareast=\"A&amp;B &quot;Sans&quot;\" w:cs=\"A&amp;B &quot;Sans&quot;\" "
         "w:hint=\"eastAsia\"/>\n",
         "<w:rFonts w:ascii=\"A&amp;B &quot;Sans&quot;\" w:hAnsi=\"A&amp;B &quot;Sans&quot;\" "
         "w:eastAsia=\"A&amp;B &quot;Sans&quot;\" w:cs=\"A&amp;B &quot;Sans&quot;\" "
         "w:hint=\"eastAsia\"/>\n"},
        {"a hint without its font", [](RunProperty& r) { r.SetFontHint(u"cs"); }, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunOf(false, c.set), Props(c.children2003)) << c.name;
        EXPECT_EQ(RunOf(true, c.set), Props(c.childrenOpenXml)) << c.name;
    }
}

TEST(RunProperty, TextIsEscapedAndAnEmptyTextStillMakesARun) {
    EXPECT_EQ(RunOf(
                  false, [](RunProperty&) {}, u"a<b\t&c"),
              Props("", "a&lt;b &amp;c"));
    EXPECT_EQ(RunOf(
                  true, [](RunProperty&) {}, u""),
              Props("", ""));
}

TEST(RunProperty, PropertiesDoNotCarryOverToTheNextRun) {
    WideStringStream out;
    RunProperty run(&out, false);
    run.SetBold(true);
    run.SetColor(0x112233);
    EXPECT_EQ(Utf8(run.GetRunText(u"a")), Props("<w:b w:val=\"on\"/>\n<w:b-cs w:val=\"on\"/>\n"
                                                "<w:color w:val=\"112233\"/>\n",
                                                "a"));
    run.InsertText(u"b");
    EXPECT_EQ(Utf8(out.Text()), Props("", "b"));
    // A scale refused after an accepted one keeps the accepted value.
    run.SetScale(200);
    run.GetRunProperties();
    run.SetScale(0.5f);
    EXPECT_EQ(Utf8(run.GetRunProperties()), "<w:w w:val=\"200.00000\"/>\n");
}

TEST(RunProperty, AFailedWriteIsLoggedCutsOffThePartialRunAndClearsTheMarks) {
    Core::Testing::ScratchFolder scratch;
    const auto child = Testing::RunInChild(scratch.Path(), [] {
        Testing::LimitedStream out(30);
        out.Write(u"<w:p>\n");
        RunProperty run(&out, false);
        run.SetFont(u"Liberation Sans");
        run.InsertText(u"lost");
        return (out.Text() == u"<w:p>\n" ? 0 : 1) + (out.Failed() ? 0 : 2) +
               (run.GetRunProperties().empty() ? 0 : 4);
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.log.find("In RunProperty::InsertText: function fail.Exception "
                             "\"ostream::failure:\" no space left"),
              std::string::npos)
        << child.log;
}

}  // namespace
}  // namespace Converter::WordConverter
