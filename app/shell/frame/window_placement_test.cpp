/*
 * Checks the placement record as bytes in memory, as a value in the settings store, and the
 * function that brings a stray rectangle back onto a display. The byte tests work on plain
 * buffers; the storage test first points the configuration folder at a scratch directory, so it
 * must set the environment before it reads or writes. The rectangle test is a table of inputs and
 * results, so it needs no real display.
 */
#include "app/shell/frame/window_placement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/shell/frame/association_dialog.h"
#include "common/registry/registry.h"

namespace {

TEST(WindowPlacementRecord, IsFortyFourLittleEndianBytesInTheRecordsOrder) {
    WindowPlacement placement;
    placement.flags = 2;
    placement.showCmd = 3;
    placement.minPosition = POINT{-1, -2};
    placement.maxPosition = POINT{3, 4};
    // The top edge has four different bytes, so a wrong byte order would show. The right edge lies
    // left of the left one: the record carries the fields as they are and does not sort them.
    placement.normalPosition = RECT{100, 0x01020304, -300, 400};
    const auto bytes = placement.ToBytes();
    ASSERT_EQ(bytes.size(), 44u);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(head, (std::vector<uint8_t>{44, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(bytes[12], 0xFF);  // -1, two's complement
    EXPECT_EQ(bytes[15], 0xFF);
    // The rectangle starts after 12 bytes of header and two points of 8, at 28; its top is the
    // second field, at 32.
    const std::vector<uint8_t> top(bytes.begin() + 32, bytes.begin() + 36);
    EXPECT_EQ(top, (std::vector<uint8_t>{4, 3, 2, 1}));

    const auto back = WindowPlacement::FromBytes(bytes.data(), 44);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ToBytes(), bytes);
    EXPECT_EQ(back->normalPosition.right, -300);
    EXPECT_EQ(back->minPosition.y, -2);
}

TEST(WindowPlacementRecord, OnlyExactlyFortyFourBytesCount) {
    // One byte more than a record, so that the longest size tried, 45, still lies inside the
    // buffer.
    const std::vector<uint8_t> bytes(45, 0);
    for (uint32_t size : {0u, 1u, 43u, 45u})
        EXPECT_FALSE(WindowPlacement::FromBytes(bytes.data(), size).has_value()) << size;
    EXPECT_FALSE(WindowPlacement::FromBytes(nullptr, 44).has_value());
    // A record of zeros counts too: the size passed in decides, not the length field inside.
    EXPECT_TRUE(WindowPlacement::FromBytes(bytes.data(), 44).has_value());
}

TEST(WindowPlacementRecord, IsStoredAsWindowPositionOfTheShellSettings) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("placement-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    EXPECT_FALSE(WindowPlacement::Read().has_value());

    WindowPlacement placement;
    placement.showCmd = WindowPlacement::kShowMaximized;
    placement.normalPosition = RECT{10, 20, 710, 520};
    ASSERT_TRUE(placement.Write());
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    // Read past the class, so that the key and the value's name are checked and not just that Read
    // and Write agree.
    ASSERT_TRUE(
        Registry::ReadBinary(HKEY_CURRENT_USER, kShellSettingsKey, u"Window Position", data, size));
    EXPECT_EQ(size, 44u);
    const auto read = WindowPlacement::Read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ToBytes(), placement.ToBytes());

    // Another length is as good as none.
    const std::vector<uint8_t> shorter(43, 1);
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, kShellSettingsKey, u"Window Position",
                                      shorter.data(), 43));
    EXPECT_FALSE(WindowPlacement::Read().has_value());
    std::filesystem::remove_all(scratch);
}

TEST(PlaceOnDisplays, MovesOnlyARectangleOnNoDisplay) {
    const std::vector<RECT> one = {RECT{0, 0, 1280, 1000}};
    const std::vector<RECT> two = {RECT{0, 0, 1280, 1000}, RECT{1280, 0, 2560, 1000}};
    struct Case {
        const char* name;
        RECT rect;
        std::vector<RECT> areas;
        RECT expected;
    };
    // Worked through for "far off": the rectangle is 700 by 450, so against the far corner of the
    // area it starts at 1280 - 700 = 580 and 1000 - 450 = 550. One that is too large, 2000 by
    // 1500, shrinks to the area's 1280 by 1000.
    const std::vector<Case> cases = {
        {"inside stays", {100, 100, 800, 600}, one, {100, 100, 800, 600}},
        {"partly off stays", {1000, 900, 1700, 1400}, one, {1000, 900, 1700, 1400}},
        {"far off moves in", {5000, 5000, 5700, 5450}, one, {580, 550, 1280, 1000}},
        {"left above moves in", {-900, -800, -200, -300}, one, {0, 0, 700, 500}},
        {"the nearest display", {3000, 100, 3500, 400}, two, {2060, 100, 2560, 400}},
        {"larger than the area", {4000, 0, 6000, 1500}, one, {0, 0, 1280, 1000}},
        {"no displays", {5000, 5000, 5700, 5450}, {}, {5000, 5000, 5700, 5450}},
    };
    for (const Case& c : cases) {
        const RECT placed = PlaceOnDisplays(c.rect, c.areas);
        EXPECT_EQ(placed.left, c.expected.left) << c.name;
        EXPECT_EQ(placed.top, c.expected.top) << c.name;
        EXPECT_EQ(placed.right, c.expected.right) << c.name;
        EXPECT_EQ(placed.bottom, c.expected.bottom) << c.name;
    }
}

}  // namespace
