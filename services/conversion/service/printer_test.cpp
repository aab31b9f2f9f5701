#include "services/conversion/service/printer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrinterOutputName, TheJobsTitleNamesThePdfAndNeverAFolder) {
    struct Case {
        std::string title;
        std::u16string name;
    };
    const Case cases[] = {
        {"Invoice 12.ps", u"Invoice 12.ps"},
        {"/home/anna/Letters/Invoice 12.ps", u"Invoice 12.ps"},
        {"file:///home/anna/Report%202.odt", u"Report%202.odt"},
        {"../../etc/passwd", u"passwd"},
        {"Letters/", u""},
        {"(stdin)", u""},
        {"", u""},
        {".profile", u"profile"},
        {"..", u""},
        {"Tab\there\nand bell\a", u"Tabhereand bell"},
        {"Übersicht 2 €", u"Übersicht 2 €"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printer::OutputNameOf(c.title), c.name) << c.title;
}

TEST(PrinterOutputName, ALongTitleIsCutBetweenCharacters) {
    // 150 two-byte characters: 300 bytes, cut to the 100 that fit in 200.
    std::string title;
    for (int i = 0; i < 150; ++i)
        title += "\xC3\xA9";
    EXPECT_EQ(Printer::OutputNameOf(title), std::u16string(100, u'\u00E9'));
    // One byte more before them: the cut would halve the hundredth character, which goes.
    EXPECT_EQ(Printer::OutputNameOf("x" + title), u"x" + std::u16string(99, u'\u00E9'));
}

}  // namespace
