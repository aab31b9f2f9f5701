// The page size job's progress and status text, computed by hand from its rule: the label (or
// the number) of the page after those handled, then "(Page n  of  total) ".
#include "app/view/page_size_setup.h"

#include <gtest/gtest.h>

TEST(PageSizeSetup, TheStatusTextNamesTheNextPageByItsLabelOrItsNumber) {
    EXPECT_EQ(PageSizeSetup::StatusText(u"iii", 2, 10), u"\"iii\" (Page 3  of  10) ");
    EXPECT_EQ(PageSizeSetup::StatusText(u"", 0, 1), u"\"1\" (Page 1  of  1) ");
    EXPECT_EQ(PageSizeSetup::StatusText(u"A-7", 599, 600), u"\"A-7\" (Page 600  of  600) ");
}
