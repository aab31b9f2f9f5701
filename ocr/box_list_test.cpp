/*
 * Exercises the linked list and its cursors: deleting boxes while walks stand on them, deleting
 * through an index, inserting, refusing null arguments, and sorting. All tests but the sort share
 * a fixture of five numbered boxes and compare the numbers met on the way with the count left in
 * the list, so a skipped or repeated element shows as a wrong sequence. A box that a test removes
 * is unlinked first and freed by the test, while those still linked are released by the fixture's
 * destructor.
 */
#include "ocr/box_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ocr/box.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

// A list of five boxes numbered 0..4, freed with the fixture.
class BoxList : public ::testing::Test {
protected:
    BoxList() {
        list_init(&boxes);
        for (int32_t i = 0; i < 5; ++i) {
            box* b = malloc_box(nullptr);
            b->num = i;
            list_append(&boxes, b);
        }
    }
    ~BoxList() override { free_boxes(&boxes); }

    // The index is a position at the moment of the call, not a box number, and must be below
    // boxes.n because nothing stops the steps at the end sentinel.
    box* At(int32_t index) {
        list_element* e = boxes.start.next;
        for (int32_t i = 0; i < index; ++i) {
            e = e->next;
        }
        return static_cast<box*>(e->data);
    }

    list boxes;
};

TEST_F(BoxList, DeletingTheInnermostCursorsBoxGoesOnWithTheNext) {
    std::vector<int32_t> seen;
    {
        ListWalk walk(&boxes);
        while (walk.valid()) {
            box* b = walk.get<box>();
            seen.push_back(b->num);
            // Box 0 is the head and box 2 lies in the middle; box 1 stays between them, so both
            // deletions must resume at an element that is still linked.
            if (b->num == 0 || b->num == 2) {
                list_delete(&boxes, b);
                free_box(b);
            }
            walk.next();
        }
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(boxes.n, 3);
    // The inner scope has ended the walk by now, so its level and its cursor array are expected to
    // be given back.
    EXPECT_EQ(boxes.level, -1);
    EXPECT_EQ(boxes.current, nullptr);
}

TEST_F(BoxList, AnIndexDeletesElementsFoundElsewhereAndKeepsTheWalkGoing) {
    ListElementIndex index(&boxes);
    box* last = At(4);
    std::vector<int32_t> seen;
    {
        ListWalk walk(&boxes);
        while (walk.valid()) {
            box* b = walk.get<box>();
            seen.push_back(b->num);
            // The box under the cursor and one far ahead of it, as a gluing pass deletes them.
            if (b->num == 1) {
                // Box 4 goes while the cursor is still on box 1, so the walk has to stop after 3
                // and the sequence lacks a 4.
                EXPECT_TRUE(index.Delete(last));
                EXPECT_TRUE(index.Delete(b));
                free_box(last);
                free_box(b);
            }
            walk.next();
        }
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(boxes.n, 3);
    // Deleted once, and unknown data: nothing.
    EXPECT_FALSE(index.Delete(last));
    int32_t other = 0;
    EXPECT_FALSE(index.Delete(&other));
    EXPECT_EQ(boxes.n, 3);
    // With 1 and 4 gone the list reads 0, 2, 3, so position 2 holds box 3.
    EXPECT_EQ(At(2)->num, 3);
}

TEST_F(BoxList, NestedWalksSurviveADeletionAtBothLevels) {
    // The inner walk deletes the box under both cursors: the outer walk goes on with its next.
    std::vector<int32_t> outer_seen;
    ListWalk outer(&boxes);
    while (outer.valid()) {
        box* b = outer.get<box>();
        outer_seen.push_back(b->num);
        if (b->num == 1) {
            ListWalk inner(&boxes);
            std::vector<int32_t> inner_seen;
            while (inner.valid()) {
                box* other = inner.get<box>();
                inner_seen.push_back(other->num);
                if (other->num == 1) {
                    list_delete(&boxes, other);
                    free_box(other);
                }
                inner.next();
            }
            EXPECT_EQ(inner_seen, (std::vector<int32_t>{0, 1, 2, 3, 4}));
            // The outer walk holds level 0 and the inner one level 1 until its scope closes.
            EXPECT_EQ(boxes.level, 1);
        }
        // The box b may have been freed by the inner walk, so from here on only the cursor is
        // used.
        outer.next();
    }
    EXPECT_EQ(outer_seen, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(boxes.n, 4);
}

TEST_F(BoxList, InsertFindAndNeighbours) {
    box* extra = malloc_box(nullptr);
    extra->num = 9;
    // The order becomes 0, 1, 9, 2, 3, 4: position 2 now names the new box, and the old box 2 has
    // moved to position 3.
    ASSERT_EQ(list_ins(&boxes, At(2), extra), 0);
    EXPECT_EQ(At(2), extra);
    EXPECT_EQ(list_next(&boxes, extra), At(3));
    EXPECT_EQ(list_prev(&boxes, extra), At(1));
    EXPECT_EQ(list_prev(&boxes, At(0)), nullptr);
    EXPECT_EQ(list_next(&boxes, At(5)), nullptr);
    EXPECT_EQ(boxes.n, 6);

    // A successor that is not in the list refuses; none appends.
    BoxHolder stranger(malloc_box(nullptr));
    // The refused insertion leaves this box unlinked, so the same box can be offered again with no
    // successor.
    box* last = malloc_box(nullptr);
    EXPECT_EQ(list_ins(&boxes, stranger.get(), last), 1);
    EXPECT_EQ(list_ins(&boxes, nullptr, last), 0);
    EXPECT_EQ(At(6), last);
    EXPECT_EQ(list_delete(&boxes, stranger.get()), 1);
    EXPECT_EQ(list_find_element(&boxes, stranger.get()), nullptr);
}

// Elements taken before the insertions stay good: one box goes in before each, the first one
// included, as a pass that marks the words of a page does.
TEST_F(BoxList, InsertingBeforeElementsTakenEarlierInterleaves) {
    // Collecting the elements first keeps the insertion loop from meeting the boxes it adds.
    std::vector<list_element*> elements;
    for (list_element* e = boxes.start.next; e != &boxes.stop; e = e->next) {
        elements.push_back(e);
    }
    for (list_element* e : elements) {
        box* before = malloc_box(nullptr);
        before->num = 10 + static_cast<box*>(e->data)->num;
        ASSERT_EQ(list_ins_element(&boxes, e, before), 0);
    }
    std::vector<int32_t> order;
    for (list_element* e = boxes.start.next; e != &boxes.stop; e = e->next) {
        order.push_back(static_cast<box*>(e->data)->num);
        EXPECT_EQ(e->next->previous, e);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{10, 0, 11, 1, 12, 2, 13, 3, 14, 4}));
    EXPECT_EQ(boxes.n, 10);
    EXPECT_EQ(list_ins_element(&boxes, nullptr, At(0)), 1);
    EXPECT_EQ(list_ins_element(&boxes, elements[0], nullptr), 1);
    EXPECT_EQ(list_ins_element(nullptr, elements[0], At(0)), 1);
    EXPECT_EQ(boxes.n, 10);
}

TEST_F(BoxList, NullListOrDataChangesNothing) {
    EXPECT_EQ(list_append(nullptr, At(0)), 1);
    EXPECT_EQ(list_append(&boxes, nullptr), 1);
    EXPECT_EQ(list_ins(&boxes, At(0), nullptr), 1);
    EXPECT_EQ(list_ins(nullptr, nullptr, At(0)), 1);
    EXPECT_EQ(list_delete(&boxes, nullptr), 1);
    EXPECT_EQ(list_delete(nullptr, At(0)), 1);
    EXPECT_EQ(list_enter(nullptr), 1);
    EXPECT_EQ(list_sort(nullptr), 1);
    EXPECT_EQ(boxes.n, 5);
}

TEST(BoxListSort, OrdersByLineThenLeftEdgeStably) {
    list boxes;
    list_init(&boxes);
    std::mt19937 random(148);
    std::uniform_int_distribution<int32_t> line(0, 40);
    std::uniform_int_distribution<int32_t> left(0, 300);
    std::vector<box*> expected;
    // 41 lines times 301 left edges give 12341 possible keys for 10000 boxes, so ties are common
    // in practice, and comparing pointers reveals any pair of equal keys that changed places.
    for (int32_t i = 0; i < 10000; ++i) {
        box* b = malloc_box(nullptr);
        b->line = line(random);
        b->x0 = left(random);
        b->num = i;
        list_append(&boxes, b);
        expected.push_back(b);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const box* a, const box* b) {
        return a->line != b->line ? a->line < b->line : a->x0 < b->x0;
    });
    EXPECT_EQ(list_sort(&boxes), 0);
    std::vector<box*> sorted;
    for (list_element* e = boxes.start.next; e != &boxes.stop; e = e->next) {
        sorted.push_back(static_cast<box*>(e->data));
    }
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(boxes.n, 10000);
    free_boxes(&boxes);
    EXPECT_EQ(boxes.n, 0);
}

}  // namespace
}  // namespace Ocr
