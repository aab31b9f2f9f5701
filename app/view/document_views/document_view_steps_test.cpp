// The arithmetic of the document view's scrolling and caret keys: line steps by zoom, the
// scroll that brings the caret into view, the caret keys' table and which characters are typed.
#include <gtest/gtest.h>

#include "app/view/document_views/document_view.h"
#include "engine/document/model/caret.h"

namespace {

// Tables of cases check the static helpers of the document view, so no window, document or view
// object has to be created. Each test runs through its own table and shares no state with the
// others. The value streamed into a check names the failing row, as the loop goes on after a
// failed expectation.
TEST(DocumentViewSteps, LineStepsFollowTheZoom) {
    struct Case {
        float zoom;
        int32_t horizontal;
        float vertical;
    };
    // The expected horizontal step is a tenth of the zoom with the fraction cut off: 25 gives 2
    // and 5 gives 0. The vertical one is 1000 divided by the square root of the zoom, so 400 gives
    // 1000 / 20 = 50, but not less than 1: at 1.0e7 the quotient would be about 0.32.
    const Case cases[] = {
        {100.0f, 10, 100.0f},  {25.0f, 2, 200.0f},    {400.0f, 40, 50.0f},
        {5.0f, 0, 447.21359f}, {6400.0f, 640, 12.5f}, {1.0e7f, 1000000, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentView::HorizontalLineStep(c.zoom), c.horizontal) << c.zoom;
        EXPECT_FLOAT_EQ(DocumentView::VerticalLineStep(c.zoom), c.vertical) << c.zoom;
    }
}

TEST(DocumentViewSteps, TheCaretIsBroughtInsideTheClientWithMargins) {
    const SIZE client{800, 600};
    struct Case {
        Math::Point top;
        Math::Point bottom;
        POINT offset;
    };
    // The fourth row moves on both axes. 795.5 is past 800 - 15, so x is 795 - 800 + 15 = 10; the
    // top at -4 is above the margin of 10, so y is -4 - 10 = -14.
    const Case cases[] = {
        // 5 px from the left edge: 15 px after the scroll.
        {{5.0f, 100.0f}, {5.0f, 120.0f}, {-10, 0}},
        // The bottom 12 px above the bottom edge: 10 px after the scroll.
        {{400.0f, 560.0f}, {400.0f, 588.0f}, {0, -2}},
        // The top 12 px below the top edge: inside already.
        {{400.0f, 12.0f}, {400.0f, 30.0f}, {0, 0}},
        {{795.5f, -4.0f}, {795.5f, 10.0f}, {10, -14}},
        {{400.0f, 300.0f}, {400.0f, 320.0f}, {0, 0}},
    };
    for (const Case& c : cases) {
        const POINT offset = DocumentView::CaretScrollOffset(c.top, c.bottom, client);
        EXPECT_EQ(offset.x, c.offset.x) << c.top.x << "," << c.top.y;
        EXPECT_EQ(offset.y, c.offset.y) << c.top.x << "," << c.top.y;
    }
}

TEST(DocumentViewSteps, TheCaretKeysMoveByTheirTable) {
    using C = Core::CCaret;
    struct Case {
        int32_t key;
        DocumentView::CaretMove plain;
        DocumentView::CaretMove withCtrl;
    };
    // Up and Down expect the same move with and without Ctrl; the other keys change theirs.
    const Case cases[] = {
        {DocumentView::kKeyLeft, &C::MoveLeft, &C::MoveWordLeft},
        {DocumentView::kKeyRight, &C::MoveRight, &C::MoveWordRight},
        {DocumentView::kKeyUp, &C::MoveUp, &C::MoveUp},
        {DocumentView::kKeyDown, &C::MoveDown, &C::MoveDown},
        {DocumentView::kKeyHome, &C::MoveLineStart, &C::MoveBlockStart},
        {DocumentView::kKeyEnd, &C::MoveLineEnd, &C::MoveBlockEnd},
        // Without Ctrl the page keys move nothing.
        {DocumentView::kKeyPageUp, nullptr, &C::MovePageStart},
        {DocumentView::kKeyPageDown, nullptr, &C::MovePageEnd},
    };
    for (const Case& c : cases) {
        const DocumentView::CaretKey* entry = DocumentView::FindCaretKey(c.key);
        // An assertion rather than an expectation: the lines below dereference the entry, so a
        // missing key has to end the test here.
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_TRUE(entry->plain == c.plain) << c.key;
        EXPECT_TRUE(entry->withCtrl == c.withCtrl) << c.key;
    }
    // A key added to the view's table without a case here makes the sizes differ and fails.
    EXPECT_EQ(DocumentView::CaretKeys().size(), std::size(cases));
    for (const int32_t other : {DocumentView::kKeyBack, DocumentView::kKeyDelete,
                                DocumentView::kKeyA, DocumentView::kKeyShift}) {
        EXPECT_EQ(DocumentView::FindCaretKey(other), nullptr) << other;
    }
}

TEST(DocumentViewSteps, CharactersWithCtrlOrAltBackspaceAndEscapeAreNotTyped) {
    struct Case {
        char16_t character;
        bool ctrl;
        bool alt;
        bool typed;
    };
    // Either modifier alone is enough to refuse a letter. The accented letter shows that typing is
    // not limited to ASCII, and the space that it counts as text, unlike the control codes 8 and
    // 27.
    const Case cases[] = {
        {u'a', false, false, true}, {u'a', true, false, false}, {u'a', false, true, false},
        {8, false, false, false},   {27, false, false, false},  {u'\u00e9', false, false, true},
        {u' ', false, false, true},
    };
    for (const Case& c : cases) {
        // The cast prints the character's code, which also names the control characters readably.
        EXPECT_EQ(DocumentView::IsInsertableCharacter(c.character, c.ctrl, c.alt), c.typed)
            << static_cast<int>(c.character);
    }
}

}  // namespace
