/*
 * Checks how clippings share and count their clip objects, stop on a cancel flag and write the
 * change from one to the next. The test clips have a name and a box; the name turns up in the
 * surface log and in the written operators, so each expected string shows which clips were used
 * and in what order.
 */
#include "engine/page/elements/clipping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"

namespace Core {
namespace {

using Strings = std::vector<std::string>;
using Testing::TestClip;

// Takes the sides as left, bottom, right, top, while Rectangle takes left, top, right, bottom.
std::shared_ptr<TestClip> Clip(const char* name, float left, float bottom, float right, float top) {
    return std::make_shared<TestClip>(name, Math::Rectangle(left, top, right, bottom));
}

TEST(ClippingTest, CopiesShareTheClipObjectsAndCountThem) {
    auto first = Clip("A", 0, 0, 10, 10);
    auto second = Clip("B", 5, 5, 20, 20);
    CClipping one;
    one.AddClipObject(first);
    EXPECT_EQ(first->GetUseCount(), 1);
    {
        // The inner scope ends the copies, so their destructors take back the counts: the first
        // clip goes from 3 to 1, the second from 2 to 0.
        std::shared_ptr<CClipping> two = one.Clone();
        two->AddClipObject(second);
        EXPECT_EQ(first->GetUseCount(), 2);
        EXPECT_EQ(second->GetUseCount(), 1);
        EXPECT_EQ(two->GetObjects()[0], first);
        // The boxes 0 to 10 and 5 to 20 overlap from 5 to 10 on both axes.
        EXPECT_EQ(two->GetBoundingBox(), Math::Rectangle(5, 10, 10, 5));
        EXPECT_FALSE(two->IsSameAs(&one));
        CClipping three(*two);
        EXPECT_TRUE(three.IsSameAs(two.get()));
    }
    EXPECT_EQ(first->GetUseCount(), 1);
    EXPECT_EQ(second->GetUseCount(), 0);
    EXPECT_FALSE(one.IsSameAs(nullptr));
    EXPECT_TRUE(CClipping().GetBoundingBox().nullFlagA);
    // Clips that do not overlap leave nothing.
    CClipping apart;
    apart.AddClipObject(Clip("A", 0, 0, 1, 1));
    apart.AddClipObject(Clip("B", 5, 5, 6, 6));
    EXPECT_TRUE(apart.GetBoundingBox().IsEmpty());
}

TEST(ClippingTest, ApplyingStopsAtTheCancelFlag) {
    Testing::RecordingSurface surface;
    DrawContext context(&surface, Math::Rectangle(), false);
    auto stopper = Clip("B", 0, 0, 1, 1);
    CClipping clipping;
    clipping.AddClipObject(Clip("A", 0, 0, 1, 1));
    clipping.AddClipObject(stopper);
    clipping.AddClipObject(Clip("C", 0, 0, 1, 1));
    CancelFlag cancel{false};
    clipping.Apply(&context, cancel);
    EXPECT_EQ(surface.log, (Strings{"apply A", "apply B", "apply C"}));
    surface.log.clear();
    // Set before the call, so that not even the first clip is applied. DrawAreas below takes no
    // flag and paints all three.
    cancel = true;
    clipping.Apply(&context, cancel);
    EXPECT_TRUE(surface.log.empty());
    clipping.DrawAreas(&context);
    EXPECT_EQ(surface.log, (Strings{"area A", "area B", "area C"}));
}

TEST(ClippingTest, WriteChangeWritesWhatTurnsOneClippingIntoTheNext) {
    Testing::ObjectFile objects({});
    Repository repository(objects.File());
    PageResources resources(&repository);
    auto a = Clip("A", 0, 0, 1, 1);
    auto b = Clip("B", 0, 0, 1, 1);
    auto c = Clip("C", 0, 0, 1, 1);
    CClipping one;
    one.AddClipObject(a);
    std::shared_ptr<CClipping> three = one.Clone();
    three->AddClipObject(b);
    three->AddClipObject(c);
    CClipping other;
    other.AddClipObject(b);
    other.AddClipObject(c);
    other.AddClipObject(a);
    // Shorter than the other list and found within it, but not at its start: C against B, C, A.
    CClipping notPrefix;
    notPrefix.AddClipObject(c);
    const auto change = [&](const CClipping& to, const CClipping* from) {
        CMemory_Output_Buffer out;
        to.WriteChange(from, out, resources, objects.File());
        return out.GetString();
    };
    EXPECT_EQ(change(*three, three.get()), "");
    EXPECT_EQ(change(*three, nullptr), "q\nA W n\nB W n\nC W n\n");
    EXPECT_EQ(change(*three, &one), "q\nB W n\nC W n\n");
    // Going back to fewer clips needs Q, since B and C must stop clipping.
    EXPECT_EQ(change(one, three.get()), "Q\nq\nA W n\n");
    // More objects, but not on top of the previous ones: everything again.
    EXPECT_EQ(change(other, &notPrefix), "Q\nq\nB W n\nC W n\nA W n\n");
    CClipping prefix;
    prefix.AddClipObject(b);
    // B begins the list, so only C and A are written, inside a further q.
    EXPECT_EQ(change(other, &prefix), "q\nC W n\nA W n\n");
    EXPECT_EQ(change(other, &one), "Q\nq\nB W n\nC W n\nA W n\n");
}

}  // namespace
}  // namespace Core
