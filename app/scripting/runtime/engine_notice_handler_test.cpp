/*
 * Checks the path of an engine notice from its numeric code to the box a user sees: which codes
 * have a text, how the presenter is called, and how a failing engine call reaches the handler. The
 * presenter and the notification callback outlive a test while their lambdas capture its locals,
 * so each test that sets them clears them again.
 */
#include "app/scripting/runtime/engine_notice_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/runtime/engine_notification.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tests/support/test_scratch_folder.h"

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
    // The presenter keeps `done` unrun, so the first box counts as open and the next two notices
    // add nothing until close() runs.
    JSApi::EngineNoticeHandler(6);
    JSApi::EngineNoticeHandler(6);
    JSApi::EngineNoticeHandler(3);
    EXPECT_EQ(shown.size(), 1u);
    close();
    JSApi::EngineNoticeHandler(6);
    EXPECT_EQ(shown.size(), 2u);
    close();
    JSApi::SetNoticePresenter({});
}

TEST(EngineNotices, MissingFileOfAStreamShowsTheText) {
    std::vector<std::u16string> shown;
    JSApi::SetNoticePresenter([&](const std::u16string& text, std::function<void()> done) {
        shown.push_back(text);
        done();
    });
    Core::SetNotificationCallback(JSApi::EngineNoticeHandler);
    Core::Testing::ScratchFolder scratch;
    // A stream whose data the engine takes from a file at the save, the file gone since.
    Core::PDFObjectStream stream((scratch / "gone.dat").u16string());
    Core::PDFFile file;
    EXPECT_FALSE(file.LoadExternalStreamData(stream));
    // Reset ahead of ASSERT_EQ, which leaves the test on failure and would otherwise keep a
    // presenter that refers to the dead `shown`.
    Core::SetNotificationCallback(nullptr);
    JSApi::SetNoticePresenter({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], JSApi::NoticeText(6));
}

}  // namespace
