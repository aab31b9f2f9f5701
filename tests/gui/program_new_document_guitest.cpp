// New documents in the program as a new user makes them: New (Ctrl+N) twice opens two blank
// Letter pages, numbered in the frame's title.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/gui/program_session.h"

namespace {

using namespace ProgramSession;

TEST(ProgramNewDocumentTest, NewTwiceOpensTwoNumberedBlankDocuments) {
    ASSERT_TRUE(SkipAssociationOffer());
    Program program({});
    ASSERT_TRUE(program.Started());
    const std::string frame = GuiTest::WaitForWindow("^Vorla PDF", std::chrono::seconds(30));
    ASSERT_FALSE(frame.empty());
    for (const char* title : {"New Portable Document 1$", "New Portable Document 2$"}) {
        EXPECT_TRUE(RepeatUntil(
            [&] {
                GuiTest::Activate(frame);
                GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+n"});
            },
            [&] { return !VisibleWindow(std::string("^Vorla PDF +- ") + title).empty(); }))
            << title;
    }
}

}  // namespace
