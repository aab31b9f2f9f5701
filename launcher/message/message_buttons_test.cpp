// The launcher's message box: the captions of its standard buttons.
#include <gtest/gtest.h>

#include <string>

#include "launcher/message/message_dialog.h"

namespace Message {
namespace {

TEST(LauncherMessageDialogTest, StandardButtonsTakeTheirCaptionsFromTheTable) {
    struct Case {
        int32_t id;
        std::u16string caption;
    };
    // Ids 3 and 99 have no entry of their own: the caption is empty, but one button with the given
    // id still comes back.
    const Case cases[] = {{1, u"&OK"},   {2, u"&Cancel"}, {6, u"Yes"}, {7, u"No"},
                          {8, u"Close"}, {3, u""},        {99, u""}};
    for (const Case& c : cases) {
        ButtonList buttons = Dialog::StandardButtons(c.id);
        // An ASSERT, since the lines below index the first element.
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0].id, c.id);
        EXPECT_EQ(buttons[0].caption, c.caption) << c.id;
    }
}

}  // namespace
}  // namespace Message
