// The page name of a converted web page, from the titles a browser shows.

#include "integrations/browser/web_bar/web_page_name.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPageName, DropsTheNineCharactersAFileNameCannotHoldAndNothingElse) {
    struct Case {
        std::u16string title;
        std::u16string name;
    };
    for (const Case& c : {
             Case{u"a/b:c*?", u"abc"},
             Case{u"\\/:*?\"<>|", u""},
             Case{u"||||", u""},
             Case{u"Q1: sales/2024?", u"Q1 sales2024"},
             // Blanks, dots and other letters stay where they were, untrimmed.
             Case{u"  Ünïcode — 名前 .. ", u"  Ünïcode — 名前 .. "},
             Case{u"<b>\"quoted\"</b>", u"bquotedb"},
             Case{u"", u""},
         }) {
        std::u16string name = c.title;
        WebBarIE::RemoveInvalidFileNameChars(name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(WebBarIE::GetPageName(c.title), c.name);
    }
}

TEST(WebPageName, APageWithoutTitleHasAnEmptyName) {
    EXPECT_EQ(WebBarIE::GetPageName(std::nullopt), u"");
}

}  // namespace
