/*
 * Checks which of the tested notice codes have a text, and that no second box opens until the
 * callback handed to the presenter has run.
 */
#include "app/scripting/engine_notice_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(EngineNotices, CodeSixHasATextAndOthersNone) {
    EXPECT_NE(JSApi::NoticeText(6).find(u"cannot be opened"), std::u16string::npos);
    EXPECT_TRUE(JSApi::NoticeText(0).empty());
    EXPECT_TRUE(JSApi::NoticeText(7).empty());
}

TEST(EngineNotices, OneBoxWhileItIsOpen) {
    std::vector<std::u16string> shown;
    std::function<void()> close;
    JSApi::SetNoticePresenter([&](const std::u16string& text, std::function<void()> done) {
        shown.push_back(text);
        close = std::move(done);
    });
    JSApi::EngineNoticeHandler(6);
    JSApi::EngineNoticeHandler(6);
    JSApi::EngineNoticeHandler(3);
    EXPECT_EQ(shown.size(), 1u);
    // Ends the first box, so the next code 6 is shown and the count goes from 1 to 2.
    close();
    JSApi::EngineNoticeHandler(6);
    EXPECT_EQ(shown.size(), 2u);
    close();
    // The presenter captures locals by reference, so it is replaced before they go out of scope.
    JSApi::SetNoticePresenter({});
}

}  // namespace
