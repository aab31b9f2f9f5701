#include "engine/syntax/parser/indirect_object_store.h"

#include <gtest/gtest.h>

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

std::shared_ptr<PDFObject> Int(int64_t value) {
    return std::make_shared<PDFObjectInt>(value);
}

int64_t ValueOf(const PDFObjectIndirect* indirect) {
    return static_cast<const PDFObjectInt&>(*indirect->GetObject()).GetInteger();
}

TEST(IndirectObjectStoreTest, ChangedEntriesShadowLoadedOnes) {
    IndirectObjectStore store(10);
    EXPECT_EQ(store.Find(nullptr), nullptr);
    store.AddLoaded(3, 2, Int(30));
    EXPECT_EQ(ValueOf(store.Find(3)), 30);
    EXPECT_EQ(store.Find(3)->GetGeneration(), 2);

    // Set on a loaded entry: the object moves to the changed map with its generation.
    store.Set(3, Int(31));
    EXPECT_EQ(ValueOf(store.Find(3)), 31);
    EXPECT_EQ(store.Find(3)->GetGeneration(), 2);
    EXPECT_EQ(store.FindLoaded(3), nullptr);
    EXPECT_TRUE(store.IsChanged(3));
    // Set on a changed entry replaces it; on an unknown number it makes one of generation 0.
    store.Set(3, Int(32));
    EXPECT_EQ(ValueOf(store.Find(3)), 32);
    store.Set(99, Int(99));
    EXPECT_EQ(store.Find(99)->GetGeneration(), 0);
    // Generations take no part in lookups.
    PDFObjectReference other(3, 7);
    EXPECT_EQ(ValueOf(store.Find(&other)), 32);
}

TEST(IndirectObjectStoreTest, NewObjectsMarkingAndClearing) {
    IndirectObjectStore store(5);
    auto added = store.AddNew(Int(1));
    auto second = store.AddNew(Int(2));
    EXPECT_EQ(added->GetObjectNumber(), 5u);
    EXPECT_EQ(second->GetObjectNumber(), 6u);
    EXPECT_EQ(store.GetNextNumber(), 7);

    store.AddLoaded(2, 0, Int(20));
    PDFObjectIndirect* loaded = store.Find(2);
    store.MarkChanged(2);
    EXPECT_TRUE(store.IsChanged(2));
    EXPECT_EQ(store.Find(2), loaded);  // the same entry, moved
    store.MarkChanged(50);             // nothing there: no effect
    EXPECT_FALSE(store.IsChanged(50));

    std::vector<uint32_t> changed;
    for (const auto& indirect : store.GetChanged()) {
        changed.push_back(indirect->GetObjectNumber());
    }
    EXPECT_EQ(changed, (std::vector<uint32_t>{2, 5, 6}));

    store.AddLoaded(4, 0, Int(40));
    store.Clear();
    EXPECT_EQ(store.Find(2), nullptr);
    EXPECT_EQ(store.Find(4), nullptr);
    EXPECT_EQ(store.CountLoaded(), 0u);
    EXPECT_EQ(store.GetNextNumber(), 7);
}

TEST(IndirectObjectStoreTest, ReplacedEntriesStayAliveUntilTheStoreIsCleared) {
    IndirectObjectStore store(10);
    store.AddLoaded(3, 0, Int(30));
    store.AddLoaded(4, 0, Int(40));
    // Pointers handed out before the replacements, as a page worker may still hold them.
    PDFObjectIndirect* loaded = store.Find(3);
    std::weak_ptr<PDFObject> loadedObject = store.Find(3)->GetObject();
    store.Set(3, Int(31));
    PDFObjectIndirect* changed = store.Find(3);
    store.Set(3, Int(32));
    PDFObjectIndirect* reloaded = store.Find(4);
    store.AddLoaded(4, 0, Int(41));
    EXPECT_EQ(ValueOf(loaded), 30);
    EXPECT_EQ(ValueOf(changed), 31);
    EXPECT_EQ(ValueOf(reloaded), 40);
    EXPECT_EQ(ValueOf(store.Find(3)), 32);
    EXPECT_EQ(store.CountRetired(), 3u);
    // Marking a loaded entry changed moves it; nothing is retired.
    store.MarkChanged(4);
    EXPECT_EQ(store.CountRetired(), 3u);
    store.Clear();
    EXPECT_EQ(store.CountRetired(), 0u);
    EXPECT_TRUE(loadedObject.expired());
}

TEST(IndirectObjectStoreTest, BrokenNumbersAreForgottenWhenSetOrCleared) {
    IndirectObjectStore store(10);
    store.MarkBroken(3, "three");
    store.MarkBroken(4, "four");
    EXPECT_TRUE(store.IsBroken(3));
    EXPECT_EQ(store.GetBrokenReason(4), "four");
    EXPECT_EQ(store.GetBrokenReason(5), std::nullopt);
    store.Set(3, Int(3));
    EXPECT_FALSE(store.IsBroken(3));
    EXPECT_EQ(store.GetBrokenReason(3), std::nullopt);
    EXPECT_TRUE(store.IsBroken(4));
    store.Clear();
    EXPECT_FALSE(store.IsBroken(4));
}

}  // namespace
}  // namespace Core
