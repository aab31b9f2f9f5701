// The file rows of the properties pane: the path a digital ID is saved to and the toolkit's filter.
#include <gtest/gtest.h>

#include <string>

#include "app/panes/properties_pane/item_list_views.h"

namespace {

TEST(PropertyFileRow, ADigitalIdPathEndsInP12OrPfx) {
    const struct {
        std::u16string chosen;
        std::u16string taken;
    } cases[] = {{u"id.cer", u"id.cer.pfx"},
                 {u"/home/a/ID.P12", u"/home/a/ID.P12"},
                 {u"b.pfx", u"b.pfx"},
                 {u"c.PfX", u"c.PfX"},
                 {u"p12", u"p12.pfx"}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemFileDialogView::CompletePath(c.chosen), c.taken);
    EXPECT_EQ(ItemFileDialogView::ToolkitFilter(u"IDs (*.pfx)|*.pfx;*.p12||"),
              "IDs (*.pfx)|*.pfx;*.p12");
}

}  // namespace
