/*
 * Tests how a FontCMap is filled and queried. Text reaches it through Parse, names and streams
 * through Load, and single mappings through the Add methods; the tests then look at the code maps,
 * the decoding and the reverse lookups. Most CMaps come from short texts wrapped by Body or from
 * files in a scratch folder, while the last tests read the real CMaps beside the program. The CMap
 * directory is static state shared by all tests, so a test that redirects it has to put it back.
 */
#include "fonts/font_cmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/input_buffer.h"
#include "base/test_scratch_folder.h"
#include "objects/pdf_objects.h"
#include "objects/test_resolver.h"
#include "platform/shell_folders/shell_folders.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Testing::ScratchFolder;
using Testing::TestResolver;

// Takes ints so that values such as 0x81 need no cast at the call. The bytes are appended one by
// one, so zero bytes stay in the string, where a plain C literal would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Wraps statements in the usual PostScript frame of a CMap file, so that a test shows only the
// operators it is about.
std::string Body(const std::string& statements) {
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n" + statements +
           "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// The resolver is a fresh one with no objects in it, so this suits text that refers to nothing in
// a PDF file.
bool ParseText(FontCMap& cmap, const std::string& text, bool isUseCMap = false) {
    TestResolver file;
    MemoryInputBuffer input(text);
    return cmap.Parse(input, file, isUseCMap);
}

// The CMap folder of a test: predefined CMaps written into a scratch folder.
class CMapFolder {
public:
    CMapFolder() { FontCMap::SetCMapDirectory(scratch_ / "CMap"); }
    // Ends the redirection before the scratch folder member is destroyed. The tests at the end of
    // the file depend on this, as they expect the folder beside the program.
    ~CMapFolder() { FontCMap::SetCMapDirectory({}); }
    void Put(const std::string& name, const std::string& text) const {
        scratch_.Write("CMap/" + name, text);
    }
    // Gives access to the level above the CMap directory, where a test can place files that
    // loading by name must not reach.
    const ScratchFolder& Scratch() const { return scratch_; }

private:
    ScratchFolder scratch_;
};

// With isUseCMap set, the CMap is loaded as the base of another one: its mappings are taken, but
// its name is not.
bool LoadName(FontCMap& cmap, const std::string& name, bool isUseCMap = false) {
    TestResolver file;
    PDFObjectName object(name);
    return cmap.Load(object, file, isUseCMap);
}

// --- Decoding through codespace ranges -----------------------------------------------------

struct DecodeCase {
    const char* label;
    std::string bytes;
    // The codes in reading order with their CIDs; a code without a mapping is expected with CID 0.
    std::vector<CMapCodeCid> expected;
};

// GoogleTest finds this overload by the argument's namespace and prints the label in place of the
// raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.label;
}

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, SplitsCodesByTheLongestAcceptingRange) {
    // One-byte codes run from 00 to 80, two-byte codes from 81 40 to 9F FC. The byte 81 alone lies
    // in neither range but still gets CID 7, so the cases can tell a byte that fell back to a
    // one-byte code from one that has no mapping.
    FontCMap cmap;
    ASSERT_TRUE(ParseText(cmap, Body("2 begincodespacerange <00> <80> <8140> <9FFC> "
                                     "endcodespacerange\n"
                                     "2 begincidchar <41> 34 <8140> 633 endcidchar\n"
                                     "1 begincidchar <81> 7 endcidchar")));
    EXPECT_EQ(cmap.Decode(GetParam().bytes), GetParam().expected);
}

// In 81 20 the second byte lies below 40, so the two-byte range refuses the pair: 81 comes out
// alone with CID 7, and 20 is a valid code without a mapping, hence 0. A0 lies above 9F and starts
// no code, so it is passed over as a single byte and 41 after it still decodes to 34.
INSTANTIATE_TEST_SUITE_P(FontCMap, DecodeCases,
                         ::testing::Values(DecodeCase{"one and two bytes",
                                                      Bytes({0x41, 0x81, 0x40}),
                                                      {{Bytes({0x41}), 34},
                                                       {Bytes({0x81, 0x40}), 633}}},
                                           DecodeCase{"second byte outside every range",
                                                      Bytes({0x81, 0x20}),
                                                      {{Bytes({0x81}), 7}, {Bytes({0x20}), 0}}},
                                           DecodeCase{"first byte outside every range",
                                                      Bytes({0xA0, 0x41}),
                                                      {{Bytes({0xA0}), 0}, {Bytes({0x41}), 34}}},
                                           DecodeCase{"code cut short by the end",
                                                      Bytes({0x41, 0x81}),
                                                      {{Bytes({0x41}), 34}, {Bytes({0x81}), 7}}},
                                           DecodeCase{"empty", "", {}}));

TEST(FontCMap, CodespaceRangesAreASetOrderedByUnsignedBytes) {
    FontCMap cmap;
    cmap.AddCodespaceRange(Bytes({0x81, 0x40}), Bytes({0x9F, 0xFC}));
    cmap.AddCodespaceRange(Bytes({0x00}), Bytes({0x80}));
    // Repeats the first range exactly; the set keeps it once, so two ranges remain.
    cmap.AddCodespaceRange(Bytes({0x81, 0x40}), Bytes({0x9F, 0xFC}));
    ASSERT_EQ(cmap.GetCodespaceRanges().size(), 2u);
    // Compared as signed chars, 81 would be -127 and sort before 00. The expected first range
    // shows that the bytes compare as unsigned.
    EXPECT_EQ(cmap.GetCodespaceRanges().begin()->first, Bytes({0x00}));
}

// --- Range walks ---------------------------------------------------------------------------

TEST(FontCMap, CidRangeWalksEachByteFromItsLowToItsHighBound) {
    FontCMap cmap;
    // The last byte runs from 40 to 41 under each first byte, so 81 42 is not produced although it
    // lies between the bounds as a number. The CIDs count on across the step from 81 41 to 82 40.
    cmap.AddCidRange(Bytes({0x81, 0x40}), Bytes({0x82, 0x41}), 100);
    const std::map<std::string, int32_t, std::less<>> expected{{Bytes({0x81, 0x40}), 100},
                                                               {Bytes({0x81, 0x41}), 101},
                                                               {Bytes({0x82, 0x40}), 102},
                                                               {Bytes({0x82, 0x41}), 103}};
    EXPECT_EQ(cmap.GetCidMap(), expected);
}

TEST(FontCMap, CidRangeEdges) {
    FontCMap cmap;
    // A last byte running up to FF stops there instead of wrapping to 00.
    cmap.AddCidRange(Bytes({0xFE}), Bytes({0xFF}), 1);
    // A low byte above its high byte still yields the low code itself.
    cmap.AddCidRange(Bytes({0x50, 0x30}), Bytes({0x40, 0x20}), 9);
    const std::map<std::string, int32_t, std::less<>> expected{
        {Bytes({0x50, 0x30}), 9}, {Bytes({0xFE}), 1}, {Bytes({0xFF}), 2}};
    EXPECT_EQ(cmap.GetCidMap(), expected);
}

struct BfRangeCase {
    const char* label;
    int low;
    int high;
    // The text of the low code; the following codes count up from it.
    std::u16string text;
    std::map<std::string, std::u16string, std::less<>> expected;
};

void PrintTo(const BfRangeCase& c, std::ostream* out) {
    *out << c.label;
}

class BfRangeCases : public ::testing::TestWithParam<BfRangeCase> {};

TEST_P(BfRangeCases, CountsTheTextUp) {
    FontCMap cmap;
    cmap.AddBfRange(Bytes({GetParam().low}), Bytes({GetParam().high}), GetParam().text);
    EXPECT_EQ(cmap.GetUnicodeMap(), GetParam().expected);
}

// The last UTF-16 unit goes up by one per code, and a wrap past FFFF carries into the unit before:
// 0041 FFFF is followed by 0042 0000. If every unit wraps there is nothing left to carry into and
// the range ends, so from FFFF at code 20 the codes 21 and 22 get no text. Units count as plain
// numbers, so the low surrogate DFFF is followed by E000.
INSTANTIATE_TEST_SUITE_P(
    FontCMap, BfRangeCases,
    ::testing::Values(BfRangeCase{"one unit",
                                  0x20,
                                  0x22,
                                  u"\u00FF",
                                  {{Bytes({0x20}), u"\u00FF"},
                                   {Bytes({0x21}), u"\u0100"},
                                   {Bytes({0x22}), u"\u0101"}}},
                      BfRangeCase{"carry into the unit before",
                                  0x20,
                                  0x21,
                                  std::u16string{0x0041, 0xFFFF},
                                  {{Bytes({0x20}), std::u16string{0x0041, 0xFFFF}},
                                   {Bytes({0x21}), std::u16string{0x0042, 0x0000}}}},
                      BfRangeCase{"every unit wraps",
                                  0x20,
                                  0x22,
                                  std::u16string{0xFFFF},
                                  {{Bytes({0x20}), std::u16string{0xFFFF}}}},
                      BfRangeCase{"a low surrogate counts on without carrying",
                                  0x20,
                                  0x21,
                                  std::u16string{0xD83D, 0xDFFF},
                                  {{Bytes({0x20}), std::u16string{0xD83D, 0xDFFF}},
                                   {Bytes({0x21}), std::u16string{0xD83D, 0xE000}}}},
                      BfRangeCase{"last byte up to FF",
                                  0xFE,
                                  0xFF,
                                  u"a",
                                  {{Bytes({0xFE}), u"a"}, {Bytes({0xFF}), u"b"}}}));

TEST(FontCMap, BfRangeArrayGivesEachCodeItsElement) {
    FontCMap cmap;
    // Two ranges follow a count of 1, and both are read. The element <00430044> holds two UTF-16
    // units and gives "CD". In the second array, \000 is an octal escape for a zero byte, so the
    // literal string reads as U+0045; the range has one code, and the surplus element <45> is
    // ignored.
    EXPECT_TRUE(ParseText(cmap, Body("1 beginbfrange <0001> <0003> [<0041> <0042> <00430044>] "
                                     "<0004> <0004> [(\\000E) <45>] endbfrange")));
    const std::map<std::string, std::u16string, std::less<>> expected{{Bytes({0, 1}), u"A"},
                                                                      {Bytes({0, 2}), u"B"},
                                                                      {Bytes({0, 3}), u"CD"},
                                                                      {Bytes({0, 4}), u"E"}};
    EXPECT_EQ(cmap.GetUnicodeMap(), expected);
}

// A bfrange array shorter than its range, or with an element that is no string, fails the CMap
// before anything of that range is stored; what came before stays.
TEST(FontCMap, ShortOrBadBfRangeArrayFailsTheParse) {
    // The range has three codes. The first array has only two elements; the second has three, but
    // the middle one is a number.
    for (const char* array : {"[<0041> <0042>]", "[<0041> 5 <0043>]"}) {
        FontCMap cmap;
        EXPECT_FALSE(ParseText(cmap, Body(std::string("1 beginbfchar <09> <0058> endbfchar\n"
                                                      "1 beginbfrange <01> <03> ") +
                                          array + " endbfrange")))
            << array;
        // The one entry left is code 09 from the bfchar section. Code 01 must be absent although
        // its element <0041> is good in both arrays.
        EXPECT_EQ(cmap.GetUnicodeMap().size(), 1u) << array;
        EXPECT_EQ(cmap.GetUnicode(Bytes({0x09})), u"X");
    }
}

// Ranges are never expanded beyond limits: a damaged or hostile CMap must not exhaust memory.
TEST(FontCMap, AbsurdRangesAreRefused) {
    FontCMap cmap;
    // The first range spans 2^32 codes and the second 2^24; both are skipped without failing the
    // parse. The third has exactly 65536 codes and is still taken, which also shows that reading
    // goes on after a refused range.
    ASSERT_TRUE(ParseText(cmap, Body("1 begincidrange <00000000> <ffffffff> 0 endcidrange\n"
                                     "1 beginbfrange <000000> <ffffff> <0000> endbfrange\n"
                                     "1 begincidrange <0000> <ffff> 0 endcidrange")));
    EXPECT_EQ(cmap.GetCidMap().size(), 65536u);
    EXPECT_TRUE(cmap.GetUnicodeMap().empty());

    // Full planes one after another stop at the total.
    FontCMap many;
    for (int plane = 0; plane < 20; ++plane) {
        const std::string byte(1, static_cast<char>(plane));
        // Each plane has its own first byte, so no code overwrites another and the map's size
        // counts every code taken. Twenty planes would give 1,310,720 codes, more than the total
        // allows.
        many.AddCidRange(byte + Bytes({0, 0}), byte + Bytes({0xFF, 0xFF}), 0);
    }
    EXPECT_EQ(many.GetCidMap().size(), FontCMap::kMaxRangeCodesTotal);

    // Malformed bounds are refused too.
    FontCMap malformed;
    // The bounds are refused when the low one is empty or when the two differ in length, whichever
    // is longer.
    malformed.AddCidRange("", Bytes({0x10}), 1);
    malformed.AddCidRange(Bytes({0x10, 0x20}), Bytes({0x10}), 1);
    malformed.AddBfRange(Bytes({0x10, 0x20}), Bytes({0x11}), u"a");
    EXPECT_TRUE(malformed.GetCidMap().empty());
    EXPECT_TRUE(malformed.GetUnicodeMap().empty());
}

// --- Lookups -------------------------------------------------------------------------------

TEST(FontCMap, CodeToNumber) {
    EXPECT_EQ(CodeToNumber(""), 0u);
    // Codes are read as big-endian numbers, so leading zero bytes add nothing. Four bytes fill the
    // 32-bit result, and a fifth is an error whatever the values.
    EXPECT_EQ(CodeToNumber(Bytes({0x00, 0x00, 0x01, 0x00})), 256u);
    EXPECT_EQ(CodeToNumber(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), 0xFFFFFFFFu);
    try {
        CodeToNumber(Bytes({1, 2, 3, 4, 5}));
        FAIL() << "no error for five bytes";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cid value too big");
    }
}

TEST(FontCMap, ReverseLookupsTakeTheLowestCode) {
    FontCMap cmap;
    cmap.AddBfChar(Bytes({0x12}), u"b");
    // 00 12 and 12 are different codes with the same number 0x12. The map orders 00 12 first, so
    // the lookup by number finds "a" and not "b".
    cmap.AddBfChar(Bytes({0x00, 0x12}), u"a");
    cmap.AddBfChar(Bytes({0x30}), u"ab");
    cmap.AddBfChar(Bytes({0x31}), u"");
    cmap.AddCidChar(Bytes({0x05}), 7);
    cmap.AddCidChar(Bytes({0x04}), 7);
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x12), u'a');
    // Code 30 maps to "ab", and a lookup by unit gives just the first one. Code 31 has an empty
    // text and answers 0, the same as a number without a code.
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x30), u'a');
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x31), 0);
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x99), 0);
    EXPECT_EQ(cmap.GetCodeForUnicode(u'b'), Bytes({0x12}));
    EXPECT_EQ(cmap.GetCodeForUnicode(u'z'), "");
    EXPECT_EQ(cmap.GetNumberForUnicode(u'a'), 0x12u);
    EXPECT_EQ(cmap.GetNumberForUnicode(u'z'), 0u);
    // CID 7 was added for 05 first, then for 04; the order of the codes decides, not the order of
    // adding.
    EXPECT_EQ(cmap.GetCodeForCid(7), Bytes({0x04}));
    EXPECT_EQ(cmap.GetCodeForCid(8), "");
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x30})), u"ab");
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x40})), u"");
    // A code of five bytes met before the match passes CodeToNumber's error on.
    cmap.AddBfChar(Bytes({0x00, 0x00, 0x00, 0x00, 0x01}), u"x");
    // 00 00 00 00 01 sorts before 00 12, so the search reaches the code that is too long before it
    // reaches the match.
    EXPECT_THROW(cmap.GetUnicodeUnitForNumber(0x12), std::runtime_error);
}

// --- Loading -------------------------------------------------------------------------------

TEST(FontCMap, IdentityNamesComputeTheirAnswers) {
    for (const char* name : {"Identity-H", "Identity-V"}) {
        FontCMap cmap;
        ASSERT_TRUE(LoadName(cmap, name));
        EXPECT_TRUE(cmap.IsIdentity());
        EXPECT_EQ(cmap.GetName(), name);
        EXPECT_EQ(cmap.GetWMode(), 0) << "the name does not set the writing mode";
        // Identity codes have two bytes, so 00 41 is CID 0x41, and the single byte 42 left at the
        // end gives no code.
        EXPECT_EQ(cmap.Decode(Bytes({0x00, 0x41, 0x42})),
                  (std::vector<CMapCodeCid>{{Bytes({0x00, 0x41}), 0x41}}));
        // No table is behind this: the CID is split into its high and low byte.
        EXPECT_EQ(cmap.GetCodeForCid(0x1234), Bytes({0x12, 0x34}));
        EXPECT_EQ(cmap.GetUnicode(Bytes({0x30, 0x42})), u"\u3042");
        // A code of one byte counts as the high byte, so 30 gives U+3000.
        EXPECT_EQ(cmap.GetUnicode(Bytes({0x30})), u"\u3000");
        EXPECT_EQ(cmap.GetCodeForUnicode(u'\u3042'), Bytes({0x30, 0x42}));
    }
}

TEST(FontCMap, NeitherNameNorStreamDoesNotLoad) {
    FontCMap cmap;
    TestResolver file;
    // A number is neither a CMap name nor a stream.
    PDFObjectInt number(3);
    EXPECT_FALSE(cmap.Load(number, file, false));
}

TEST(FontCMap, StreamTakesNameModeAndSystemInfoFromItsDictionary) {
    TestResolver file;
    auto info = std::make_unique<PDFObjectDictionary>();
    info->SetObject("Registry", PDFObjectLiteral("Adobe"));
    info->SetObject("Ordering", PDFObjectLiteral("Identity"));
    info->SetObject("Supplement", PDFObjectInt(0));
    // The system info is stored as object 5 and the stream holds a reference to it, so loading has
    // to go through the resolver.
    file.Put(5, std::move(info));
    PDFObjectStream stream;
    stream.SetObject("CMapName", PDFObjectName("Adobe-Identity-UCS"));
    stream.SetObject("CIDSystemInfo", PDFObjectReference(5, 0));
    stream.SetObject("WMode", PDFObjectInt(1));
    // The stream object itself holds no data; the resolver supplies this text when the stream is
    // loaded.
    file.SetStreamLoad(true, Body("1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                  "1 beginbfchar <0003> <0020> endbfchar"));
    FontCMap cmap;
    ASSERT_TRUE(cmap.Load(stream, file, false));
    EXPECT_EQ(cmap.GetName(), "Adobe-Identity-UCS");
    EXPECT_EQ(cmap.GetRegistry(), "Adobe");
    EXPECT_EQ(cmap.GetOrdering(), "Identity");
    EXPECT_EQ(cmap.GetWMode(), 1);
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x00, 0x03})), u" ");
    EXPECT_EQ(stream.GetDataSize(), 0u) << "the stream's data is released again";

    // The same stream loaded as a base: the load succeeds, but name, writing mode and registry
    // stay as in a new CMap, because those belong to the CMap that uses it.
    FontCMap base;
    ASSERT_TRUE(base.Load(stream, file, true));
    EXPECT_EQ(base.GetName(), "");
    EXPECT_EQ(base.GetWMode(), 0);
    EXPECT_EQ(base.GetRegistry(), "");

    // From here on the resolver reports that stream data cannot be loaded, and Load must pass the
    // failure on.
    file.SetStreamLoad(false);
    FontCMap unreadable;
    EXPECT_FALSE(unreadable.Load(stream, file, false));
}

TEST(FontCMap, IllTypedSystemInfoEntriesChangeNothing) {
    TestResolver file;
    FontCMap cmap;
    // Sets good values first; in an empty CMap, an ignored entry could not be told from one that
    // was reset.
    ASSERT_TRUE(ParseText(cmap, Body("/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
                                     "/Supplement 2 >> def")));
    // Each entry has the wrong type: a number and a name where strings belong, and a string where
    // a number belongs. A bad entry is to be skipped, not converted.
    PDFObjectDictionary bad;
    bad.SetObject("Registry", PDFObjectInt(1));
    bad.SetObject("Ordering", PDFObjectName("Korea1"));
    bad.SetObject("Supplement", PDFObjectLiteral("3"));
    cmap.ReadCIDSystemInfo(bad, file);
    // The whole value can be of the wrong type too, here a number in place of a dictionary.
    cmap.ReadCIDSystemInfo(PDFObjectInt(4), file);
    EXPECT_EQ(cmap.GetRegistry(), "Adobe");
    EXPECT_EQ(cmap.GetOrdering(), "Japan1");
    EXPECT_EQ(cmap.GetSupplement(), 2);
}

TEST(FontCMap, UseCMapTextLoadsAtItsPlaceSoLaterDefinitionsWin) {
    CMapFolder folder;
    folder.Put("Base-H", Body("/CMapName /Base-H def /WMode 1 def\n"
                              "1 begincodespacerange <00> <FF> endcodespacerange\n"
                              "2 beginbfchar <01> <0041> <02> <0042> endbfchar"));
    FontCMap cmap;
    // Code 01 is defined before usecmap and code 02 after it, while the base defines both. This
    // shows that the base is read at the operator's place, neither ahead of the text nor behind
    // it.
    ASSERT_TRUE(ParseText(cmap, Body("/CMapName /Top def\n"
                                     "1 beginbfchar <01> <0058> endbfchar\n"
                                     "/Base-H usecmap\n"
                                     "1 beginbfchar <02> <0059> endbfchar")));
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x01})), u"A") << "overwritten by the used CMap";
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x02})), u"Y") << "later definitions win";
    EXPECT_EQ(cmap.GetName(), "Top");
    EXPECT_EQ(cmap.GetWMode(), 0) << "the used CMap's writing mode is not taken over";
    // The text has no codespace range of its own, so this one came from the base: ranges and
    // mappings are taken over, unlike name and writing mode.
    EXPECT_EQ(cmap.GetCodespaceRanges().size(), 1u);
}

TEST(FontCMap, UseCMapEntryLoadsTheBaseFirst) {
    CMapFolder folder;
    folder.Put("Base-H", Body("2 beginbfchar <01> <0041> <02> <0042> endbfchar"));
    TestResolver file;
    // Both the base and the stream define code 02. The stream's Y wins because the /UseCMap entry
    // is loaded before the stream's own text, while code 01 keeps the base's A.
    file.SetStreamLoad(true, Body("1 beginbfchar <02> <0059> endbfchar"));
    PDFObjectStream stream;
    stream.SetObject("UseCMap", PDFObjectName("Base-H"));
    FontCMap cmap;
    ASSERT_TRUE(cmap.Load(stream, file, false));
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x01})), u"A");
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x02})), u"Y");

    // A base that does not load leaves the stream's own definitions.
    PDFObjectStream orphan;
    // The folder holds no CMap of this name; the load still succeeds with the one mapping from the
    // stream's text.
    orphan.SetObject("UseCMap", PDFObjectName("Missing-H"));
    FontCMap alone;
    EXPECT_TRUE(alone.Load(orphan, file, false));
    EXPECT_EQ(alone.GetUnicodeMap().size(), 1u);
}

TEST(FontCMap, UsingAnIdentityCMapMakesTheWholeCMapIdentity) {
    FontCMap cmap;
    // The mapping of 0041 to 7 is read before usecmap, but once the CMap is identity, decoding no
    // longer consults the map: the CID is 0x41.
    ASSERT_TRUE(ParseText(cmap, Body("1 begincidchar <0041> 7 endcidchar /Identity-H usecmap")));
    EXPECT_TRUE(cmap.IsIdentity());
    EXPECT_EQ(cmap.Decode(Bytes({0x00, 0x41})),
              (std::vector<CMapCodeCid>{{Bytes({0, 0x41}), 0x41}}));
}

// Chains that loop end with the definitions read so far.
TEST(FontCMap, UseCMapLoopsEnd) {
    CMapFolder folder;
    folder.Put("Loop-A", Body("1 beginbfchar <01> <0041> endbfchar /Loop-B usecmap"));
    folder.Put("Loop-B", Body("1 beginbfchar <02> <0042> endbfchar /Loop-A usecmap "
                              "/Loop-B usecmap 1 beginbfchar <03> <0043> endbfchar"));
    FontCMap cmap;
    // Loop-A defines 01 and calls Loop-B, which defines 02. Loop-B then asks for Loop-A and for
    // itself, both still being loaded, so both requests are passed over and reading goes on to 03.
    // That makes three codes, and the load counts as a success.
    EXPECT_TRUE(LoadName(cmap, "Loop-A"));
    EXPECT_EQ(cmap.GetUnicodeMap().size(), 3u);

    // A stream whose /UseCMap is a reference to itself.
    TestResolver file;
    auto self = std::make_unique<PDFObjectStream>();
    self->SetObject("UseCMap", PDFObjectReference(9, 0));
    // The resolver takes ownership in the next statement; this pointer stays usable as long as the
    // resolver holds object 9.
    PDFObjectStream* stream = self.get();
    file.Put(9, std::move(self));
    file.SetStreamLoad(true, Body("1 beginbfchar <04> <0044> endbfchar"));
    FontCMap selfUsing;
    EXPECT_TRUE(selfUsing.Load(*stream, file, false));
    EXPECT_EQ(selfUsing.GetUnicode(Bytes({0x04})), u"D");
}

TEST(FontCMap, UseCMapChainsAreBounded) {
    CMapFolder folder;
    // A chain of distinct names deeper than the limit, each defining one code.
    for (int i = 0; i < 40; ++i) {
        // Writes i as a two-digit hex code, so 18 becomes <12> and each CMap of the chain defines
        // a code of its own.
        const std::string code = "<" + std::string(1, "0123456789ABCDEF"[i / 16]) +
                                 std::string(1, "0123456789ABCDEF"[i % 16]) + ">";
        // The usecmap stands before the CMap's own mapping, so the chain goes down as far as it
        // may before the first code is stored.
        folder.Put("Chain-" + std::to_string(i),
                   Body("/Chain-" + std::to_string(i + 1) + " usecmap 1 begincidchar " + code +
                        " 1 endcidchar"));
    }
    FontCMap cmap;
    EXPECT_TRUE(LoadName(cmap, "Chain-0"));
    // Each CMap read adds one code, so the map's size counts how many were loaded. Reaching the
    // limit ends the descent but does not fail the CMaps above it.
    EXPECT_EQ(cmap.GetCidMap().size(), static_cast<size_t>(FontCMap::kMaxUseCMapDepth));
}

TEST(FontCMap, MissingPredefinedCMapFailsButKeepsTheName) {
    CMapFolder folder;
    FontCMap cmap;
    EXPECT_FALSE(LoadName(cmap, "No-Such-CMap"));
    EXPECT_EQ(cmap.GetName(), "No-Such-CMap");
    FontCMap base;
    // Loaded as a base, the CMap does not take the name, whether the load succeeds or not.
    EXPECT_FALSE(LoadName(base, "No-Such-CMap", true));
    EXPECT_EQ(base.GetName(), "");
}

// A name from a document is only a name: it never reaches a file outside the CMap folder.
TEST(FontCMap, UnsafePredefinedNamesOpenNothing) {
    CMapFolder folder;
    const std::string text = Body("1 beginbfchar <01> <0041> endbfchar");
    // These files really exist and hold a good mapping. A name that got through to one of them
    // would fill the Unicode map, so the checks do not pass merely because there was nothing to
    // open.
    folder.Scratch().Write("secret", text);
    folder.Scratch().Write("CMap/sub/Inner-H", text);
    folder.Put("Good-H", text);
    const std::string absolute = (folder.Scratch() / "secret").string();
    // Covers dot names, both separators, an absolute path, characters outside the allowed set and
    // an overlong name. The explicit length 8 keeps the zero byte and the x after it; a check that
    // stopped at the zero byte would see the existing Good-H.
    for (const std::string& name :
         {std::string("../secret"), std::string(".."), std::string("."), absolute,
          std::string("sub/Inner-H"), std::string("sub\\Inner-H"), std::string("Good-H\0x", 8),
          std::string("Good H"), std::string("..Good-H"), std::string("Good-H\n"),
          std::string(300, 'a')}) {
        FontCMap cmap;
        EXPECT_FALSE(LoadName(cmap, name)) << name;
        EXPECT_TRUE(cmap.GetUnicodeMap().empty()) << name;
    }
    // Names in CMap text reach the same check.
    for (const std::string name : {"..", "..secret", "sub\\Inner-H", "a..b"}) {
        FontCMap used;
        // The parse succeeds although the used CMap is refused, as with any base that does not
        // load. None of these names has a forward slash, since in CMap text it would begin a new
        // name.
        EXPECT_TRUE(ParseText(used, Body("/" + name + " usecmap"))) << name;
        EXPECT_TRUE(used.GetUnicodeMap().empty()) << name;
    }
    // The counterpart: the same text loads under an accepted name, so the refusals above are due
    // to the names.
    FontCMap good;
    EXPECT_TRUE(LoadName(good, "Good-H"));
    EXPECT_EQ(good.GetUnicodeMap().size(), 1u);
}

TEST(FontCMap, ClearReturnsToTheNewState) {
    FontCMap cmap;
    ASSERT_TRUE(LoadName(cmap, "Identity-H"));
    // The identity load and this parse together give each property checked below a value other
    // than its initial one, so that a property left out by Clear shows up.
    ASSERT_TRUE(ParseText(cmap, Body("/WMode 1 def /CIDSystemInfo << /Registry (A) /Supplement 3 "
                                     ">> def 1 begincodespacerange <00> <FF> endcodespacerange "
                                     "1 begincidchar <01> 1 endcidchar 1 beginbfchar <01> <0041> "
                                     "endbfchar")));
    cmap.Clear();
    EXPECT_FALSE(cmap.IsIdentity());
    EXPECT_EQ(cmap.GetName(), "");
    EXPECT_EQ(cmap.GetRegistry(), "");
    EXPECT_EQ(cmap.GetSupplement(), 0);
    EXPECT_EQ(cmap.GetWMode(), 0);
    EXPECT_TRUE(cmap.GetCodespaceRanges().empty());
    EXPECT_TRUE(cmap.GetCidMap().empty());
    EXPECT_TRUE(cmap.GetUnicodeMap().empty());
}

// --- The predefined CMaps beside the program -----------------------------------------------

TEST(FontCMap, CMapFolderIsBesideTheProgram) {
    // Holds only while no CMapFolder is alive, since that class redirects the directory.
    EXPECT_EQ(FontCMap::GetCMapDirectory(), Platform::ProgramFile().parent_path() / "CMap");
}

TEST(FontCMap, EveryPredefinedCMapLoads) {
    const fs::path folder = FontCMap::GetCMapDirectory();
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Hidden files such as .gitignore are not CMaps.
        if (name.starts_with("."))
            continue;
        ++count;
        // The name check must let through every file that is shipped, or that CMap could not be
        // loaded by its name.
        EXPECT_TRUE(FontCMap::IsPredefinedCMapName(name)) << name;
        FontCMap cmap;
        EXPECT_TRUE(LoadName(cmap, name)) << name;
        // Some CMaps map codes to CIDs and others map to Unicode, so either map may be empty, but
        // not both unless the CMap is identity.
        EXPECT_TRUE(cmap.IsIdentity() || !cmap.GetCidMap().empty() || !cmap.GetUnicodeMap().empty())
            << name;
    }
    // In an empty folder the loop would check nothing and pass, so the number of files is checked
    // as well.
    EXPECT_GT(count, 200u) << "the build gathers poppler-data's CMaps into " << folder;
}

TEST(FontCMap, PredefinedJapaneseCMaps) {
    FontCMap horizontal;
    ASSERT_TRUE(LoadName(horizontal, "90ms-RKSJ-H"));
    EXPECT_EQ(horizontal.GetName(), "90ms-RKSJ-H");
    EXPECT_EQ(horizontal.GetRegistry(), "Adobe");
    EXPECT_EQ(horizontal.GetOrdering(), "Japan1");
    EXPECT_EQ(horizontal.GetWMode(), 0);
    // "A", then HIRAGANA LETTER A in Shift-JIS.
    const std::vector<CMapCodeCid> decoded = horizontal.Decode(Bytes({0x41, 0x82, 0xA0}));
    // 41 is a one-byte code and 82 A0 a two-byte one, so three bytes give two codes.
    EXPECT_EQ(decoded,
              (std::vector<CMapCodeCid>{{Bytes({0x41}), 264}, {Bytes({0x82, 0xA0}), 843}}));

    FontCMap vertical;
    ASSERT_TRUE(LoadName(vertical, "90ms-RKSJ-V"));
    EXPECT_EQ(vertical.GetWMode(), 1);
    EXPECT_EQ(vertical.GetName(), "90ms-RKSJ-V");
    // The vertical CMap gives this letter the same CID as the horizontal one; the two differ here
    // in name and writing mode.
    EXPECT_EQ(vertical.Decode(Bytes({0x82, 0xA0})),
              (std::vector<CMapCodeCid>{{Bytes({0x82, 0xA0}), 843}}));

    FontCMap ucs2;
    ASSERT_TRUE(LoadName(ucs2, "Adobe-Japan1-UCS2"));
    // In this CMap the codes are themselves CIDs, so 843, the CID decoded above, leads on to the
    // letter's Unicode value.
    EXPECT_EQ(ucs2.GetUnicodeUnitForNumber(843), u'\u3042');
    EXPECT_EQ(ucs2.GetUnicodeUnitForNumber(34), u'A');
    // Several CIDs show U+3042; the lowest is found.
    EXPECT_EQ(ucs2.GetNumberForUnicode(u'\u3042'), 526u);
}

}  // namespace
}  // namespace Core
