#include "engine/syntax/parser/object_number_map.h"

#include <gtest/gtest.h>

#include <string>

namespace Core {
namespace {

TEST(ObjectNumberMapTest, DenseAndFarNumbersInOneOrder) {
    ObjectNumberMap<std::string> map;
    map.Set(5, "five");
    map.Set(4000000000u, "far");
    map.Set(0, "zero");
    map.Set(5, "FIVE");  // replaces
    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(*map.Find(5), "FIVE");
    EXPECT_EQ(*map.Find(4000000000u), "far");
    EXPECT_EQ(map.Find(6), nullptr);
    EXPECT_EQ(map.MaxNumber(), 4000000000u);

    // Filling the numbers in between moves far numbers into the vector as it grows.
    for (uint32_t i = 1; i < 300000; ++i) {
        map.Set(i * 3, std::to_string(i));
    }
    map.Set(299999u * 3 + 1, "near");
    std::vector<uint32_t> order;
    map.ForEach([&order](uint32_t number, const std::string&) { order.push_back(number); });
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.size(), map.Size());
    EXPECT_EQ(*map.Find(299999u * 3 + 1), "near");
    EXPECT_EQ(*map.Find(5), "FIVE");

    EXPECT_TRUE(map.Erase(5));
    EXPECT_FALSE(map.Erase(5));
    EXPECT_TRUE(map.Erase(4000000000u));
    EXPECT_FALSE(map.Contains(4000000000u));
    map.Clear();
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.MaxNumber(), std::nullopt);
}

TEST(ObjectNumberMapTest, RoomMadeAheadKeepsEveryNumberAndItsOrder) {
    ObjectNumberMap<std::string> map;
    map.Set(1, "one");
    map.Set(200000, "far");  // beyond what the vector takes for one entry: kept aside
    map.Set(4000000000u, "very far");
    map.Reserve(2, 249999);
    map.Reserve(0, 10);  // below what is there: nothing changes
    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(*map.Find(1), "one");
    EXPECT_EQ(*map.Find(200000), "far");
    EXPECT_EQ(*map.Find(4000000000u), "very far");
    EXPECT_EQ(map.Find(249999), nullptr);
    EXPECT_EQ(map.Find(250000), nullptr);
    map.Set(250000, "last");
    map.Set(199999, "before");
    std::vector<uint32_t> order;
    map.ForEach([&order](uint32_t number, const std::string&) { order.push_back(number); });
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 199999, 200000, 250000, 4000000000u}));
    EXPECT_EQ(map.MaxNumber(), 4000000000u);
}

// A damaged subsection header ("4200000000 65535") names numbers no vector should be grown to:
// room ahead is made only where the entries would be held in the vector, so what the map costs
// stays a small multiple of what it holds.
TEST(ObjectNumberMapTest, RoomAheadForFarNumbersCostsNoMoreThanTheirEntries) {
    struct Case {
        uint32_t first;
        uint32_t count;
        size_t room;  // the vector's room after the reserve
    };
    const Case cases[] = {
        {4200000000u, 65535, 0},  // the fuzzer's input: 4.2e9 slots for 65,535 entries
        {1000000, 3, 0},          // far beyond four slots an entry
        {4294967295u, 1, 0},      // the largest number
        {4294967295u, 2, 0},      // past the largest number: nothing
        {0, 186531, 186531},      // a large real file's one subsection
        {100000, 50000, 150000},  // a late subsection that its entries fill densely enough
    };
    for (const Case& c : cases) {
        ObjectNumberMap<int> map;
        map.Reserve(c.first, c.count);
        EXPECT_EQ(map.DenseCapacity(), c.room) << c.first << " " << c.count;
        // Whatever the room, the numbers stored are found.
        map.Set(c.first, 7);
        EXPECT_EQ(*map.Find(c.first), 7);
    }
}

}  // namespace
}  // namespace Core
