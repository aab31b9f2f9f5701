/*
 * Feeds hand-written cross-reference data to CPDF_Xref_Table and compares the resulting entries,
 * trailer values or written bytes exactly. The reading tests pass classic text through a memory
 * buffer, or a stream dictionary whose decoded bytes come from a test resolver, and then query the
 * table. The writing tests fill a table through its setters and match the whole output, so a
 * change in digit padding, line ends or key order shows up. Where one table is read into twice,
 * the order of the calls is the point: the newer section has to come first, because entries and
 * most trailer values are kept once taken.
 */
#include "engine/syntax/parser/xref_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"
#include "engine/syntax/parser/test_pdf_builder.h"

namespace Core {
namespace {

using Testing::PdfBuilder;
using Testing::TestResolver;

// Fetches an entry that must exist. A missing number is recorded as a failure but does not stop
// the test: GetEntry then leaves the local untouched, so the caller compares against a default
// entry with offset, generation and type 0.
XrefEntry EntryOf(const CPDF_Xref_Table& table, uint32_t number) {
    XrefEntry entry;
    EXPECT_TRUE(table.GetEntry(number, entry)) << number;
    return entry;
}

// The letter at byte 17 of a line decides. The 'f' line for number 0 is skipped but still uses up
// a number, so the two lines after it become 1 and 2. The leading zeros of 0000012345 and 00002
// drop out in decimal reading.
TEST(XrefTableTest, ClassicSubsectionsTakeInUseEntriesOnly) {
    CPDF_Xref_Table table;
    MemoryInputBuffer buffer(
        "\n0000000000 65535 f\r\n0000012345 00002 n\r\n0000000099 00000 n\r\n");
    table.ReadSubsection(buffer, 0, 3);
    EXPECT_FALSE(table.Contains(0));
    EXPECT_EQ(EntryOf(table, 1), (XrefEntry{12345, 2, 1}));
    EXPECT_EQ(EntryOf(table, 2), (XrefEntry{99, 0, 1}));
    EXPECT_EQ(table.CountInUse(), 2u);
}

// The reader takes 18 bytes per entry and skips line-end characters before each one, not after.
// Entries of 19 bytes (lone LF) therefore stay aligned just as those of 20 do; stepping by a fixed
// 20 bytes would drift by one byte per entry.
TEST(XrefTableTest, EntryLineEndsOfEveryKind) {
    // CR LF, space LF, space CR and a lone LF all end an entry.
    for (const char* end : {"\r\n", " \n", " \r", "\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        CPDF_Xref_Table table;
        std::string lines = " \r\n";  // the end of the subsection header line
        for (int i = 0; i < 3; ++i) {
            // Nine fixed digits and the loop digit make the ten-digit offset: 0000000100,
            // 0000000101 and 0000000102 for the numbers 7, 8 and 9.
            lines += "000000010" + std::to_string(i) + " 00000 n" + end;
        }
        MemoryInputBuffer buffer(lines);
        table.ReadSubsection(buffer, 7, 3);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(EntryOf(table, 7 + i).offset, 100 + i);
        }
    }
}

// The second line has only 12 of the 18 bytes needed, so the read comes up short and the loop
// returns. The claimed count of 1000000000 thus costs two rounds, and the partial line adds no
// entry.
TEST(XrefTableTest, SubsectionsStopWhereTheDataEnds) {
    CPDF_Xref_Table table;
    MemoryInputBuffer buffer("\n0000000010 00000 n\r\n0000000020 0");
    table.ReadSubsection(buffer, 1, 1000000000);
    EXPECT_EQ(table.CountEntries(), 1u);
    // Nothing happens for an empty count or an empty buffer.
    MemoryInputBuffer more("\n0000000030 00000 n\r\n");
    table.ReadSubsection(more, 5, 0);
    EXPECT_FALSE(table.Contains(5));
}

// Two guards are at work at the upper end. The first line gets the largest int64_t, which AddIfNew
// drops because it exceeds 32 bits; for the second line first + 1 would overflow, so the loop
// returns before adding.
TEST(XrefTableTest, SubsectionNumbersNearTheLargestIntegerStopThere) {
    CPDF_Xref_Table table;
    MemoryInputBuffer buffer("\n0000000010 00000 n\r\n0000000020 00000 n\r\n");
    table.ReadSubsection(buffer, std::numeric_limits<int64_t>::max(), 2);
    EXPECT_EQ(table.CountEntries(), 0u);
    MemoryInputBuffer negative("\n0000000010 00000 n\r\n0000000020 00000 n\r\n");
    // Here -1 is skipped but its line is still consumed, so the second line, with offset 20, lands
    // on number 0.
    table.ReadSubsection(negative, -1, 2);
    EXPECT_EQ(EntryOf(table, 0).offset, 20);
}

// The older subsection covers 3 and 4. Its offset 200 for 4 is discarded because 400 is already
// stored, while 3 is still free and takes 100.
TEST(XrefTableTest, EarlierSectionsWin) {
    CPDF_Xref_Table table;
    MemoryInputBuffer newer("\n0000000400 00000 n\r\n");
    MemoryInputBuffer older("\n0000000100 00000 n\r\n0000000200 00000 n\r\n");
    table.ReadSubsection(newer, 4, 1);
    table.ReadSubsection(older, 3, 2);
    EXPECT_EQ(EntryOf(table, 4).offset, 400);
    EXPECT_EQ(EntryOf(table, 3).offset, 100);
}

// Size is taken only while it is 0, and Root and Info only while they are null, so the older
// trailer can fill in Info but cannot change Root 1 or Size 20. Prev and XRefStm follow another
// rule: a section that has them overwrites the stored value.
TEST(XrefTableTest, TrailerValuesOfTheNewestSectionStay) {
    CPDF_Xref_Table table;
    PDFObjectDictionary newer;
    newer.SetObject("Size", PDFObjectInt(20));
    newer.SetObject("Root", PDFObjectReference(1, 0));
    newer.SetObject("Prev", PDFObjectInt(500));
    newer.SetObject("XRefStm", PDFObjectInt(900));
    table.ReadTrailer(newer);
    PDFObjectDictionary older;
    older.SetObject("Size", PDFObjectInt(10));
    older.SetObject("Root", PDFObjectReference(7, 0));
    older.SetObject("Info", PDFObjectReference(8, 0));
    table.ReadTrailer(older);
    EXPECT_EQ(table.GetSize(), 20);
    EXPECT_EQ(table.GetRoot()->AsReference()->GetObjectNumber(), 1u);
    EXPECT_EQ(table.GetInfo()->AsReference()->GetObjectNumber(), 8u);
    EXPECT_EQ(table.GetXRefStm(), 900);
    // The older trailer has no Prev: the value stays, so the chain sees its own section again.
    EXPECT_EQ(table.GetPrev(), 500);
}

// One cross-reference stream and the table it must produce. The data holds the bytes as they are
// after decoding, and expected lists the complete set of entries, not a sample.
struct StreamCase {
    const char* name;
    std::vector<int64_t> w;
    std::vector<int64_t> index;  // empty: no Index entry
    int64_t size;
    std::string data;
    std::map<uint32_t, XrefEntry> expected;
};

// With W [1 2 1] a row is 4 bytes: 01 12 34 00 reads as type 1, offset 0x1234, generation 0, and
// Index [10 2] gives it number 10. A first width of 0 means type 1 without reading a byte. That is
// why rows of no bytes need their own early return: they would never run out of data, and each of
// the claimed 1000000000 would count as an entry in use.
TEST(XrefTableTest, CrossReferenceStreamRows) {
    const std::vector<StreamCase> cases = {
        {"W [1 2 1] Index [10 2]",
         {1, 2, 1},
         {10, 2},
         12,
         PdfBuilder::Row({{1, 1}, {0x1234, 2}, {0, 1}}) +
             PdfBuilder::Row({{1, 1}, {99, 2}, {3, 1}}),
         {{10, {0x1234, 0, 1}}, {11, {99, 3, 1}}}},
        {"W [0 2 0]: type 1 and generation 0",
         {0, 2, 0},
         {},
         2,
         PdfBuilder::Row({{15, 2}}) + PdfBuilder::Row({{300, 2}}),
         {{0, {15, 0, 1}}, {1, {300, 0, 1}}}},
        {"type 2 entry",
         {1, 1, 1},
         {5, 1},
         6,
         PdfBuilder::Row({{2, 1}, {7, 1}, {3, 1}}),
         {{5, {7, 3, 2}}}},
        {"free rows add nothing, other types are kept",
         {1, 1, 1},
         {0, 3},
         3,
         PdfBuilder::Row({{0, 1}, {0, 1}, {0, 1}}) + PdfBuilder::Row({{9, 1}, {1, 1}, {0, 1}}) +
             PdfBuilder::Row({{1, 1}, {4, 1}, {0, 1}}),
         {{1, {1, 0, 9}}, {2, {4, 0, 1}}}},
        {"two Index pairs, an unpaired last element ignored",
         {1, 1, 0},
         {3, 1, 8, 1, 20},
         30,
         PdfBuilder::Row({{1, 1}, {33, 1}}) + PdfBuilder::Row({{1, 1}, {88, 1}}),
         {{3, {33, 0, 1}}, {8, {88, 0, 1}}}},
        {"fewer W elements read as width 0",
         {1, 2},
         {4, 1},
         5,
         PdfBuilder::Row({{1, 1}, {77, 2}}),
         {{4, {77, 0, 1}}}},
        {"rows beyond the data are not read",
         {1, 2, 1},
         {0, 1000000},
         3,
         PdfBuilder::Row({{1, 1}, {50, 2}, {0, 1}}) + "\x01\x02",
         {{0, {50, 0, 1}}}},
        {"widths that hold no field add nothing",
         {1, 9, 1},
         {0, 1},
         1,
         std::string(11, '\x01'),
         {}},
        {"rows of no bytes add nothing", {0, 0, 0}, {0, 1000000000}, 1, "", {}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestResolver file;
        file.SetStreamLoad(true, c.data);
        PDFObjectStream stream;
        stream.SetObject("Type", PDFObjectName("XRef"));
        stream.SetObject("Size", PDFObjectInt(c.size));
        auto w = std::make_unique<PDFObjectArray>();
        for (int64_t value : c.w) {
            w->Add(std::make_unique<PDFObjectInt>(value));
        }
        stream.SetObject("W", *w);
        // Leaving the key out altogether makes the reader fall back to the pair 0 and Size, which
        // is how the [0 2 0] case gets the numbers 0 and 1.
        if (!c.index.empty()) {
            auto index = std::make_unique<PDFObjectArray>();
            for (int64_t value : c.index) {
                index->Add(std::make_unique<PDFObjectInt>(value));
            }
            stream.SetObject("Index", *index);
        }
        stream.SetObject("Root", PDFObjectReference(1, 0));
        CPDF_Xref_Table table;
        table.ReadXrefStream(&stream, file);
        EXPECT_EQ(table.GetSize(), c.size);
        // Comparing the count as well catches surplus entries, which the loop over the expected
        // ones would miss.
        EXPECT_EQ(table.CountEntries(), c.expected.size());
        for (const auto& [number, entry] : c.expected) {
            EXPECT_EQ(EntryOf(table, number), entry) << number;
        }
        // The array is kept as it was read, even when it has two elements or a width of 9; padding
        // to three widths happens in a local copy.
        EXPECT_EQ(table.GetW(), c.w);
        ASSERT_NE(table.GetRoot(), nullptr);
    }
}

// A failed load ends the reading after the trailer values are stored, so a caller can still follow
// Prev to the older section.
TEST(XrefTableTest, StreamsThatCannotBeDecodedOrAreNoStreams) {
    TestResolver file;
    file.SetStreamLoad(false);
    PDFObjectStream stream;
    stream.SetObject("Size", PDFObjectInt(4));
    stream.SetObject("Prev", PDFObjectInt(77));
    CPDF_Xref_Table table;
    table.ReadXrefStream(&stream, file);
    EXPECT_EQ(table.CountEntries(), 0u);
    // The values are taken before the data is decoded; Index defaults to 0 and the Size.
    EXPECT_EQ(table.GetSize(), 4);
    EXPECT_EQ(table.GetPrev(), 77);
    EXPECT_EQ(table.GetIndex(), (std::vector<int64_t>{0, 4}));

    PDFObjectDictionary dictionary;
    dictionary.SetObject("Size", PDFObjectInt(9));
    CPDF_Xref_Table other;
    other.ReadXrefStream(&dictionary, file);
    other.ReadXrefStream(nullptr, file);
    EXPECT_EQ(other.GetSize(), 0);
    // Only the real stream got as far as loading. The dictionary and the null pointer were turned
    // away by the type check before the resolver was asked.
    EXPECT_EQ(file.streamLoads(), 1);
}

// A run ends where the next number is not the previous one plus 1, so 1 to 3 and 7 to 8 get
// separate headers. Number 8 is set twice and the later entry, offset 65 with generation 3,
// replaces the first. Prev is 0 and so has no key in the trailer.
TEST(XrefTableTest, WritesSubsectionsOfConsecutiveEntriesAndTheTrailer) {
    CPDF_Xref_Table table;
    for (uint32_t number : {1u, 2u, 3u, 7u, 8u}) {
        table.SetEntry(number, {static_cast<int64_t>(number) * 987, 0, 1});
    }
    table.SetEntry(8, {65, 3, 1});
    table.SetSize(9);
    table.SetRoot(PDFObjectReference(1, 0));
    CMemory_Output_Buffer out;
    table.Write(out);
    EXPECT_EQ(out.GetString(),
              "xref\r\n0 1\r\n0000000000 65535 f\r\n"
              "1 3\r\n0000000987 00000 n\r\n0000001974 00000 n\r\n0000002961 00000 n\r\n"
              "7 2\r\n0000006909 00000 n\r\n0000000065 00003 n\r\n"
              "trailer\n<</Root 1 0 R/Size 9>>");
}

// The numbers in use are 2, 3 and 7, so 7 - 3 = 4 numbers are free: 1, 4, 5 and 6. Number 5 is
// written with generation 1 like the other free ones; the 4 it was given is not used.
TEST(XrefTableTest, AWholeFileIsOneSubsectionFromZeroWithTheNumbersNotWrittenLinkedFree) {
    CPDF_Xref_Table table;
    table.SetEntry(2, {120, 0, 1});
    table.SetEntry(3, {340, 0, 1});
    table.SetEntry(7, {560, 2, 1});
    table.SetEntry(5, {0, 4, 0});  // a free entry the writer was given counts as not written
    table.SetSize(8);
    table.SetRoot(PDFObjectReference(2, 0));
    CMemory_Output_Buffer out;
    table.WriteWholeFile(out);
    // The head names 1, 1 names 4, 4 names 5, 5 names 6 and 6 ends the list.
    EXPECT_EQ(out.GetString(),
              "xref\r\n0 8\r\n0000000001 65535 f\r\n0000000004 00001 f\r\n"
              "0000000120 00000 n\r\n0000000340 00000 n\r\n0000000005 00001 f\r\n"
              "0000000006 00001 f\r\n0000000000 00001 f\r\n0000000560 00002 n\r\n"
              "trailer\n<</Root 2 0 R/Size 8>>");

    // With no gaps the free list is empty, and the head entry names 0, itself.
    CPDF_Xref_Table dense;
    dense.SetEntry(1, {15, 0, 1});
    dense.SetEntry(2, {60, 0, 1});
    CMemory_Output_Buffer denseOut;
    dense.WriteWholeFile(denseOut);
    const std::string denseTable = denseOut.GetString();
    EXPECT_EQ(denseTable.substr(0, denseTable.find("trailer")),
              "xref\r\n0 3\r\n0000000000 65535 f\r\n0000000015 00000 n\r\n"
              "0000000060 00000 n\r\n");
}

// The fallback to Write needs both limits passed: 5000000 - 2 = 4999998 free numbers is more than
// 65536 and more than 4 for each of the 2 objects.
TEST(XrefTableTest, AWholeFileWithOneHugeNumberKeepsToRuns) {
    // A damaged file's one object numbered in the millions: listing every number below it
    // would add a hundred megabytes of free entries.
    CPDF_Xref_Table table;
    table.SetEntry(1, {15, 0, 1});
    table.SetEntry(5000000, {90, 0, 1});
    table.SetSize(5000001);
    CMemory_Output_Buffer out;
    table.WriteWholeFile(out);
    EXPECT_EQ(out.GetString(),
              "xref\r\n0 1\r\n0000000000 65535 f\r\n1 1\r\n0000000015 00000 n\r\n"
              "5000000 1\r\n0000000090 00000 n\r\ntrailer\n<</Size 5000001>>");
}

// WriteTrailer sets Size first and ID last, yet the saved dictionary comes out sorted by key
// bytes. ID precedes Info because 'D' is smaller than 'n'.
TEST(XrefTableTest, TrailerKeysInByteOrder) {
    CPDF_Xref_Table table;
    table.SetSize(20);
    table.SetRoot(PDFObjectReference(1, 0));
    // The temporary reference dies at the end of this statement; that is fine because SetInfo
    // clones it during the call.
    table.SetInfo(std::make_unique<PDFObjectReference>(5, 0).get());
    auto id = std::make_unique<PDFObjectArray>();
    id->Add(std::make_unique<PDFObjectHexString>(std::string("\x01\xab", 2)));
    id->Add(std::make_unique<PDFObjectHexString>(std::string("\x02\xcd", 2)));
    // Moving selects the overload that takes ownership of the array instead of cloning it.
    table.SetID(std::move(id));
    CMemory_Output_Buffer out;
    table.WriteTrailer(out);
    EXPECT_EQ(out.GetString(), "trailer\n<</ID[<01ab> <02cd>]/Info 5 0 R/Root 1 0 R/Size 20>>");

    table.SetPrev(1234);
    table.SetEncrypt(std::make_unique<PDFObjectReference>(9, 0).get());
    CMemory_Output_Buffer withPrev;
    table.WriteTrailer(withPrev);
    EXPECT_EQ(withPrev.GetString(),
              "trailer\n<</Encrypt 9 0 R/ID[<01ab> <02cd>]/Info 5 0 R/Prev 1234/Root 1 0 "
              "R/Size 20>>");
}

// The entries are added out of order, and 4000000000 is beyond the signed 32-bit range, so both
// the ascending walk and the maximum depend on unsigned comparison of the numbers.
TEST(XrefTableTest, NumbersFarApartAndReplacedRoot) {
    CPDF_Xref_Table table;
    table.SetEntry(4000000000u, {1, 0, 1});
    table.SetEntry(3, {2, 0, 1});
    table.SetEntry(70000, {3, 0, 1});
    EXPECT_EQ(table.GetMaxNumber(), 4000000000u);
    std::vector<uint32_t> order;
    table.ForEachEntry([&order](uint32_t number, const XrefEntry&) { order.push_back(number); });
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 70000, 4000000000u}));

    // The returned pointer is the table's own copy, not the temporary passed in. It stays owned by
    // the table and dies when the Root is replaced.
    PDFObject* copy = table.SetRoot(PDFObjectReference(12, 0));
    EXPECT_EQ(table.GetRoot(), copy);
    EXPECT_EQ(copy->AsReference()->GetObjectNumber(), 12u);
}

}  // namespace
}  // namespace Core
