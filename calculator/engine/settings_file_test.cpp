// The file's layout at its offsets, its load and save rules, and the totals' posting.
#include "calculator/engine/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/test_scratch_folder.h"

namespace TillCalc {
namespace {

using Core::Testing::ScratchFolder;

// A little-endian word written by hand into a byte image.
void Put(std::string& bytes, std::size_t offset, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((u >> (8 * i)) & 0xff);
}

// The step through uint8_t keeps a char of 0x80 or more from being sign-extended over the higher
// bytes.
int32_t Get(const std::string& bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// Each value checked here differs from the record's default, so a field that Decode skipped would
// show. The offsets are written as numbers, independent of the constants in the engine.
TEST(SettingsRecord, FieldsAtTheirOffsets) {
    std::string bytes(3000, '\0');
    Put(bytes, 0, 3);
    Put(bytes, 4, 1);
    Put(bytes, 8, 1);
    Put(bytes, 12, 525);
    Put(bytes, 16, 2);
    // The rates start at 20, so the third is at 20 + 4 * 2 = 28.
    Put(bytes, 28, 725);          // Tax 3.
    Put(bytes, 36 + 4 * 7, 14);   // Department 8's tax type.
    Put(bytes, 68 + 4 * 1, 999);  // Department 2's preset price.
    // The last slot: 100 + 12 * 99 = 1288. Its price at 1296 ends exactly where the decimal places
    // begin, so a wrong slot size or count would collide with them.
    Put(bytes, 100 + 12 * 99, 6);
    Put(bytes, 104 + 12 * 99, 1);
    Put(bytes, 108 + 12 * 99, 12345);
    Put(bytes, 1300, 3);
    Put(bytes, 1312, 4321);  // Clerk 3.
    Put(bytes, 1320, 9876);
    Put(bytes, 2000, 77);  // Reserved.
    SettingsRecord settings;
    settings.Decode(bytes);
    EXPECT_EQ(settings.operateMode, 3);
    EXPECT_EQ(settings.dateMode, 1);
    EXPECT_EQ(settings.zeroPrice, 1);
    EXPECT_EQ(settings.discountRate, 525);
    EXPECT_EQ(settings.taxSystem, 2);
    EXPECT_EQ(settings.taxRates[2], 725);
    EXPECT_EQ(settings.departmentTaxTypes[7], 14);
    EXPECT_EQ(settings.presetPrices[1], 999);
    EXPECT_EQ(settings.plus[99].department, 6);
    EXPECT_EQ(settings.plus[99].status, 1);
    EXPECT_EQ(settings.plus[99].price, 12345);
    EXPECT_EQ(settings.decimalPlaces, 3);
    EXPECT_EQ(settings.clerkPasswords[2], 4321);
    EXPECT_EQ(settings.managerPassword, 9876);

    // Written back, the reserved bytes are zero and every field is where it was.
    auto encoded = settings.Encode();
    std::string again(encoded.begin(), encoded.end());
    // The 77 has to leave the expected image first, since no field carries it. Comparing all 3000
    // bytes then also covers the words that were never set.
    Put(bytes, 2000, 0);
    EXPECT_EQ(again, bytes);
}

// Eight bytes hold just the first two words. The stored 0 for operateMode must win over the
// default 1, which shows that a zero that was read is not taken for a missing value.
TEST(SettingsRecord, AShortReadKeepsTheOpeningValues) {
    std::string bytes(8, '\0');
    Put(bytes, 0, 0);
    Put(bytes, 4, 1);
    SettingsRecord settings;
    settings.Decode(bytes);
    EXPECT_EQ(settings.operateMode, 0);
    EXPECT_EQ(settings.dateMode, 1);
    EXPECT_EQ(settings.taxSystem, 1);
    EXPECT_EQ(settings.decimalPlaces, 2);
    EXPECT_EQ(settings.departmentTaxTypes[0], -1);
    EXPECT_EQ(settings.plus[5].price, -1);
}

// Posts once to every kind and then checks the encoded bytes, so the choice of word and the layout
// are tested together.
TEST(TotalsRecord, PostingByKindLandsAtTheOffsets) {
    TotalsRecord totals;
    totals.PostTotals(3, 500, "CA", +1);
    // Department 3 ends at 500 - 200 = 300 with a count of 1 - 1 = 0.
    totals.PostTotals(3, -200, "CA", -1);  // A refund lowers the department's count.
    totals.PostTotals(8, 100, "CA", +1);
    // The department is ignored for kinds other than "CA"; the amount goes to the "VD" pair at 84
    // and 88.
    totals.PostTotals(5, -70, "VD", +1);
    totals.PostTotals(0, -10, "REF", +1);
    totals.PostTotals(0, -20, "REFDEPART", +1);
    totals.PostTotals(0, 30, "CHECK", +1);
    totals.PostTotals(0, 40, "CHARGE", +1);
    totals.PostTotals(0, 50, "RA", +1);
    totals.PostTotals(0, -60, "PO", +1);
    totals.PostTotals(0, -52, "%", +1);
    totals.PostTotals(0, 525, "CASH", +1);
    totals.PostTotals(1, 1000, "ca", +1);  // Kinds compare case-sensitively.
    totals.PostTotals(9, 1000, "CA", +1);  // No department 9.
    totals.AddTaxTotal(2, 25);
    totals.AddPluCount(1, 1);
    // PLU 98 takes the last word, 138, at offset 552; PLU 99 goes to offset 148 instead of past
    // the end.
    totals.AddPluCount(98, 2);
    totals.AddPluCount(99, 3);
    auto encoded = totals.Encode();
    std::string b(encoded.begin(), encoded.end());
    // Department offsets are written as the start of the block plus 4 * (department - 1): 4 + 8 is
    // department 3's amount, 36 + 8 its count. The zero at offset 4 shows that "ca" posted nothing
    // to department 1.
    struct Word {
        std::size_t offset;
        int32_t value;
    } words[] = {{4 + 8, 300}, {36 + 8, 0}, {4 + 28, 100}, {36 + 28, 1}, {72, 25},
                 {84, -70},    {88, 1},     {92, -10},     {96, 1},      {100, -20},
                 {104, 1},     {108, 30},   {116, 40},     {124, 50},    {132, -60},
                 {140, -52},   {144, 1},    {148, 3},      {152, 525},   {156, 1},
                 {164, 1},     {552, 2},    {4, 0},        {0, 0},       {160, 0}};
    for (const Word& w : words)
        EXPECT_EQ(Get(b, w.offset), w.value) << "offset " << w.offset;
    EXPECT_EQ(totals.ReadKindTotal("CASH").amount, 525);
    EXPECT_EQ(totals.ReadKindTotal("PO").count, 1);
    // "CA" has no single pair to read, so the answer is zero although departments 3 and 8 hold
    // amounts.
    EXPECT_EQ(totals.ReadKindTotal("CA").amount, 0);
    EXPECT_EQ(totals.PluCount(99), 3);

    totals.ResetTotals();
    // The defaulted comparison covers all 139 words, including any the table above doesn't list.
    EXPECT_EQ(totals, TotalsRecord{});
}

// Words 0 and 40 carry 11 and 12 in the input and must come out as 0, while their neighbour at
// offset 4 keeps its 13.
TEST(TotalsRecord, ReservedWordsAreNotTakenOnReading) {
    std::string b(556, '\0');
    Put(b, 0, 11);
    Put(b, 160, 12);
    Put(b, 4, 13);
    TotalsRecord totals;
    totals.Decode(b);
    auto encoded = totals.Encode();
    std::string again(encoded.begin(), encoded.end());
    EXPECT_EQ(Get(again, 0), 0);
    EXPECT_EQ(Get(again, 160), 0);
    EXPECT_EQ(totals.DepartmentAmount(1), 13);
}

// 2147483000 + 1000 is 2147484000, above the limit of 2147483647. The count alone would have
// fitted, so its staying at 1 shows that nothing is stored until both sums have passed.
TEST(TotalsRecord, ASumOutsideTheRangeChangesNothing) {
    TotalsRecord totals;
    totals.PostTotals(1, 2147483000, "CA", +1);
    EXPECT_THROW(totals.PostTotals(1, 1000, "CA", +1), AmountRangeError);
    EXPECT_EQ(totals.DepartmentAmount(1), 2147483000);
    EXPECT_EQ(totals.DepartmentCount(1), 1);
}

// The first read leaves a file of 0 bytes. Saving totals to it is a success that writes nothing,
// because the file is shorter than the 3556 bytes of both records.
TEST(SettingsFileOnDisk, MissingFileIsCreatedEmptyAndNothingIsSaved) {
    ScratchFolder folder;
    auto file = SettingsFilePath(folder.Path());
    SettingsRecord settings;
    TotalsRecord totals;
    ASSERT_TRUE(ReadSettingsFile(file, settings, totals).ok);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    totals.PostTotals(1, 5, "CA", 1);
    EXPECT_TRUE(WriteTotalsInPlace(file, totals).ok);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // Deleted while running: nothing written, still a success.
    std::filesystem::remove(file);
    EXPECT_TRUE(WriteTotalsInPlace(file, totals).ok);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SettingsFileOnDisk, TotalsGoToTheirOffsetOnlyInAFileThatHoldsThem) {
    ScratchFolder folder;
    auto file = SettingsFilePath(folder.Path());
    TotalsRecord totals;
    totals.PostTotals(1, 700, "CA", 1);
    // Letters only, never a zero byte, repeating every 26: a byte that was moved or cleared
    // outside the totals shows up in the comparisons.
    std::string pattern;
    for (int i = 0; i < 4000; ++i)
        pattern += static_cast<char>('a' + i % 26);

    // 2000 bytes (a truncated or foreign file): left alone.
    folder.Write(kSettingsFileName, pattern.substr(0, 2000));
    ASSERT_TRUE(WriteTotalsInPlace(file, totals).ok);
    EXPECT_EQ(ScratchFolder::Read(file), pattern.substr(0, 2000));

    // 3556 and 4000 bytes: only 3000 to 3555 change.
    for (std::size_t size : {3556u, 4000u}) {
        folder.Write(kSettingsFileName, pattern.substr(0, size));
        ASSERT_TRUE(WriteTotalsInPlace(file, totals).ok);
        std::string after = ScratchFolder::Read(file);
        ASSERT_EQ(after.size(), size);
        EXPECT_EQ(after.substr(0, 3000), pattern.substr(0, 3000));
        // 3000 + 4 is department 1's amount, and 3000 + 36 its count.
        EXPECT_EQ(Get(after, 3004), 700);
        EXPECT_EQ(Get(after, 3036), 1);
        // At size 3556 both sides are empty strings, since substr accepts a position equal to the
        // length.
        EXPECT_EQ(after.substr(3556), pattern.substr(3556, size - 3556));
    }
}

// Settings and totals make one round trip through the disk, with some words also checked in the
// raw bytes between the two steps.
TEST(SettingsFileOnDisk, WrittenWholeAndReadBack) {
    ScratchFolder folder;
    auto file = SettingsFilePath(folder.Path());
    SettingsRecord settings;
    settings.operateMode = 0;
    settings.taxRates[0] = 500;
    settings.departmentTaxTypes[0] = 1;
    settings.plus[7].price = 1000;
    TotalsRecord totals;
    totals.PostTotals(0, 525, "CASH", 1);
    ASSERT_TRUE(WriteSettingsFile(file, settings, totals).ok);
    std::string bytes = ScratchFolder::Read(file);
    ASSERT_EQ(bytes.size(), 3556u);
    EXPECT_EQ(Get(bytes, 0), 0);
    EXPECT_EQ(Get(bytes, 20), 500);
    EXPECT_EQ(Get(bytes, 36), 1);
    // PLU 7's price: 100 + 12 * 7 + 8 = 192. The "CASH" amount below is word 38 of the totals:
    // 3000 + 152.
    EXPECT_EQ(Get(bytes, 192), 1000);
    EXPECT_EQ(Get(bytes, 3152), 525);

    SettingsRecord read;
    TotalsRecord readTotals;
    ASSERT_TRUE(ReadSettingsFile(file, read, readTotals).ok);
    // SettingsRecord declares no comparison, so its encoded bytes stand in for it.
    EXPECT_EQ(read.Encode(), settings.Encode());
    EXPECT_EQ(readTotals, totals);
}

// The same errno arises at different steps. A folder can be opened for reading, so there the read
// itself fails; both writers already fail when opening it for writing.
TEST(SettingsFileOnDisk, FailuresCarryTheirErrno) {
    ScratchFolder folder;
    // A folder in the file's place cannot be read as the records.
    std::filesystem::create_directory(folder / kSettingsFileName);
    SettingsRecord settings;
    TotalsRecord totals;
    FileResult read = ReadSettingsFile(SettingsFilePath(folder.Path()), settings, totals);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, EISDIR);
    FileResult write = WriteSettingsFile(SettingsFilePath(folder.Path()), settings, totals);
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.error, EISDIR);
    FileResult save = WriteTotalsInPlace(SettingsFilePath(folder.Path()), totals);
    EXPECT_FALSE(save.ok);
    EXPECT_EQ(save.error, EISDIR);
}

}  // namespace
}  // namespace TillCalc
