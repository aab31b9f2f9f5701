/*
 * Checks FontCMap by giving it CMap text, names and stream objects and comparing the resulting
 * maps and lookups with expected values. ParseText and LoadName wrap the two common entry points;
 * tests that need predefined CMaps of their own hold a CMapFolder, which redirects a static folder
 * setting and so has to stay alive while names are loaded. The reverse lookups are checked with
 * literal cases and then against plain walks of the forward maps, over the keys that ProbesOf
 * collects. Tests of the real predefined CMaps run with the default folder beside the program and
 * need its files there.
 */
#include "engine/fonts/font_cmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"
#include "platform/shell_folders/shell_folders.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Testing::ScratchFolder;
using Testing::TestResolver;

// Builds a code byte by byte, so zero bytes stay in the string; a literal such as "\0A" passed as
// a C string would end at its first zero. Taking ints lets callers write 0x81 without a narrowing
// cast.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Puts the statements between begincmap and endcmap. The frame itself defines no name, system info
// or WMode, so whatever a test finds in those fields came from its own statements or from the
// loaded object.
std::string Body(const std::string& statements) {
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n" + statements +
           "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// The parse adds to what the CMap already holds, so tests may call this again on the same object.
// A false result still leaves the definitions read before the failure, which some tests rely on.
bool ParseText(FontCMap& cmap, const std::string& text, bool isUseCMap = false) {
    TestResolver file;
    MemoryInputBuffer input(text);
    return cmap.Parse(input, file, isUseCMap);
}

// The CMap folder of a test: predefined CMaps written into a scratch folder.
class CMapFolder {
public:
    // The folder is a static setting of FontCMap, not a property of one CMap, so two CMapFolder
    // objects alive at once would overwrite each other's folder. Member scratch_ is already
    // constructed when this body runs.
    CMapFolder() { FontCMap::SetCMapDirectory(scratch_ / "CMap"); }
    // The empty path brings back the default folder. This body runs before scratch_ is destroyed,
    // so the setting does not outlive the scratch folder, and the later tests of the program's own
    // CMaps see the default again.
    ~CMapFolder() { FontCMap::SetCMapDirectory({}); }
    // The "CMap/" prefix has to match the folder set in the constructor, otherwise LoadName would
    // not find the file.
    void Put(const std::string& name, const std::string& text) const {
        scratch_.Write("CMap/" + name, text);
    }
    // Gives access to the parent of the CMap folder, for files that have to lie outside the place
    // where names are looked up.
    const ScratchFolder& Scratch() const { return scratch_; }

private:
    ScratchFolder scratch_;
};

// Goes through the public Load with a name object. A name needs nothing from the document, so an
// empty resolver is enough.
bool LoadName(FontCMap& cmap, const std::string& name, bool isUseCMap = false) {
    TestResolver file;
    PDFObjectName object(name);
    return cmap.Load(object, file, isUseCMap);
}

// --- Decoding through codespace ranges -----------------------------------------------------

struct DecodeCase {
    const char* label;
    std::string bytes;
    std::vector<CMapCodeCid> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of DecodeCase. Without it a failing case would be printed as raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.label;
}

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, SplitsCodesByTheLongestAcceptingRange) {
    // Bytes 81 to 9F are valid here as the start of a two-byte code but not as a one-byte code.
    // The CID given to <81> makes it visible when decoding falls back to that single byte.
    FontCMap cmap;
    // The two begincidchar sections add up; the second does not replace the first.
    ASSERT_TRUE(ParseText(cmap, Body("2 begincodespacerange <00> <80> <8140> <9FFC> "
                                     "endcodespacerange\n"
                                     "2 begincidchar <41> 34 <8140> 633 endcidchar\n"
                                     "1 begincidchar <81> 7 endcidchar")));
    EXPECT_EQ(cmap.Decode(GetParam().bytes), GetParam().expected);
}

// Traced for 81 20: 81 fits the first byte of <8140> <9FFC>, but 20 lies below 40, so the code
// ends after one byte and takes the CID of <81>, 7. Decoding goes on at 20, which is in <00> <80>
// but has no CID and gives 0. A0 is above both 80 and 9F, so no range accepts it, and it uses up
// one byte without disturbing the 41 after it.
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

// The range starting at 81 is added first and twice, yet the set holds it once and after 00.
// Compared as signed chars, 81 would be negative and sort before 00; std::string compares its
// bytes as unsigned.
TEST(FontCMap, CodespaceRangesAreASetOrderedByUnsignedBytes) {
    FontCMap cmap;
    cmap.AddCodespaceRange(Bytes({0x81, 0x40}), Bytes({0x9F, 0xFC}));
    cmap.AddCodespaceRange(Bytes({0x00}), Bytes({0x80}));
    cmap.AddCodespaceRange(Bytes({0x81, 0x40}), Bytes({0x9F, 0xFC}));
    ASSERT_EQ(cmap.GetCodespaceRanges().size(), 2u);
    EXPECT_EQ(cmap.GetCodespaceRanges().begin()->first, Bytes({0x00}));
}

// --- Range walks ---------------------------------------------------------------------------

TEST(FontCMap, CidRangeWalksEachByteFromItsLowToItsHighBound) {
    // Two bytes with two values apiece give 2 x 2 = 4 codes. Counting from 0x8140 to 0x8241 as
    // plain numbers would give 258 codes and put 82 40 at CID 356 instead of 102.
    FontCMap cmap;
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
    // The map is ordered by code, so 50 30 stands before FE although it was added later. Both of
    // its bytes start above their high bound, hence one code and no walk.
    const std::map<std::string, int32_t, std::less<>> expected{
        {Bytes({0x50, 0x30}), 9}, {Bytes({0xFE}), 1}, {Bytes({0xFF}), 2}};
    EXPECT_EQ(cmap.GetCidMap(), expected);
}

// One range and the whole map it should leave. The bounds are single bytes; the cases vary how the
// text counts up.
struct BfRangeCase {
    const char* label;
    int low;
    int high;
    std::u16string text;
    std::map<std::string, std::u16string, std::less<>> expected;
};

void PrintTo(const BfRangeCase& c, std::ostream* out) {
    *out << c.label;
}

class BfRangeCases : public ::testing::TestWithParam<BfRangeCase> {};

// Compares the whole map rather than single lookups, so a code stored beyond the end of the range
// fails the test too.
TEST_P(BfRangeCases, CountsTheTextUp) {
    FontCMap cmap;
    cmap.AddBfRange(Bytes({GetParam().low}), Bytes({GetParam().high}), GetParam().text);
    EXPECT_EQ(cmap.GetUnicodeMap(), GetParam().expected);
}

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
    // The section announces one range but holds two, and both are expected. The text (\000E) is an
    // octal zero byte followed by E, which reads as U+0045. The range <0004> <0004> has one code,
    // so the extra element <45> goes unused.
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
    // The range has three codes. The first array has two elements, the second has three but the
    // middle one is a number.
    for (const char* array : {"[<0041> <0042>]", "[<0041> 5 <0043>]"}) {
        FontCMap cmap;
        EXPECT_FALSE(ParseText(cmap, Body(std::string("1 beginbfchar <09> <0058> endbfchar\n"
                                                      "1 beginbfrange <01> <03> ") +
                                          array + " endbfrange")))
            << array;
        // The one entry is the bfchar for 09. Codes 01 and 02 are absent even though the first
        // array has good texts for them, which shows that the array is checked before it is
        // stored.
        EXPECT_EQ(cmap.GetUnicodeMap().size(), 1u) << array;
        EXPECT_EQ(cmap.GetUnicode(Bytes({0x09})), u"X");
    }
}

// Ranges are never expanded beyond limits: a damaged or hostile CMap must not exhaust memory.
TEST(FontCMap, AbsurdRangesAreRefused) {
    FontCMap cmap;
    // A refused range does not fail the parse. The first two ranges would give 2^32 and 2^24
    // codes, far above kMaxRangeCodes; the third gives 256 x 256 = 65536, exactly the limit, and
    // is accepted.
    ASSERT_TRUE(ParseText(cmap, Body("1 begincidrange <00000000> <ffffffff> 0 endcidrange\n"
                                     "1 beginbfrange <000000> <ffffff> <0000> endbfrange\n"
                                     "1 begincidrange <0000> <ffff> 0 endcidrange")));
    EXPECT_EQ(cmap.GetCidMap().size(), 65536u);
    EXPECT_TRUE(cmap.GetUnicodeMap().empty());

    // Full planes one after another stop at the total.
    FontCMap many;
    // A full plane is 65536 codes, so the total of 262144 is reached after planes 0 to 3, and the
    // remaining sixteen calls add nothing.
    for (int plane = 0; plane < 20; ++plane) {
        // The count-and-character constructor keeps the zero byte of plane 0; each plane then has
        // three-byte codes that differ in the first byte.
        const std::string byte(1, static_cast<char>(plane));
        many.AddCidRange(byte + Bytes({0, 0}), byte + Bytes({0xFF, 0xFF}), 0);
    }
    EXPECT_EQ(many.GetCidMap().size(), FontCMap::kMaxRangeCodesTotal);

    // Malformed bounds are refused too.
    FontCMap malformed;
    // An empty low bound, then high bounds shorter than the low one, once for CIDs and once for
    // texts.
    malformed.AddCidRange("", Bytes({0x10}), 1);
    malformed.AddCidRange(Bytes({0x10, 0x20}), Bytes({0x10}), 1);
    malformed.AddBfRange(Bytes({0x10, 0x20}), Bytes({0x11}), u"a");
    EXPECT_TRUE(malformed.GetCidMap().empty());
    EXPECT_TRUE(malformed.GetUnicodeMap().empty());
}

// --- Lookups -------------------------------------------------------------------------------

TEST(FontCMap, CodeToNumber) {
    EXPECT_EQ(CodeToNumber(""), 0u);
    // The first byte weighs most: 00 00 01 00 is 1 x 256, while the reverse order would give
    // 65536.
    EXPECT_EQ(CodeToNumber(Bytes({0x00, 0x00, 0x01, 0x00})), 256u);
    // Four bytes of FF fill the 32-bit result exactly, which makes four bytes the longest code
    // that has a number.
    EXPECT_EQ(CodeToNumber(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), 0xFFFFFFFFu);
    // A try block is used instead of EXPECT_THROW because the message is checked as well;
    // IndexedUnitForNumber below relies on the same text.
    try {
        CodeToNumber(Bytes({1, 2, 3, 4, 5}));
        FAIL() << "no error for five bytes";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cid value too big");
    }
}

// The first code lookups of a CMap walk its map and later ones use the sorted index: both
// answer with the lowest code whose text is exactly the unit.
TEST(FontCMap, TheFirstAndLaterCodeLookupsAgree) {
    // In code order the map is 00 10, 00 20, 00 30, 12, 13. For 'a' the lowest code, 00 10, has to
    // be passed over because its text is "ab", and 00 20 wins over 00 30 although it was added
    // later. The empty code stands for "not found".
    const struct {
        char16_t unit;
        std::string code;
    } cases[] = {{u'b', Bytes({0x12})}, {u'a', Bytes({0x00, 0x20})}, {u'z', ""}};
    // A new CMap for each unit, because the count of walking lookups belongs to the object.
    // Reusing one would let the second and third unit start with the index.
    for (const auto& [unit, code] : cases) {
        FontCMap cmap;
        cmap.AddBfChar(Bytes({0x12}), u"b");
        cmap.AddBfChar(Bytes({0x13}), u"b");
        cmap.AddBfChar(Bytes({0x00, 0x30}), u"a");
        cmap.AddBfChar(Bytes({0x00, 0x20}), u"a");
        cmap.AddBfChar(Bytes({0x00, 0x10}), u"ab");
        // The first four lookups walk the map and the last two use the sorted table, so the loop
        // has to run more than four times to reach both. Raising kWalks in the index means raising
        // this count.
        for (int lookup = 0; lookup < 6; ++lookup)
            EXPECT_EQ(cmap.GetCodeForUnicode(unit), code) << lookup << ", " << char(unit);
        // A copy starts with no tables and a walk count of zero, so this lookup walks the copy's
        // map while the original already has its index.
        const FontCMap copy = cmap;
        EXPECT_EQ(copy.GetCodeForUnicode(unit), code) << "copy, " << char(unit);
    }
}

TEST(FontCMap, ReverseLookupsTakeTheLowestCode) {
    // Codes 00 12 and 12 share the number 0x12. Strings are compared byte by byte, so 00 12 comes
    // first and its text 'a' is the answer for that number, while 'b' is still found by its own
    // code 12.
    FontCMap cmap;
    cmap.AddBfChar(Bytes({0x12}), u"b");
    cmap.AddBfChar(Bytes({0x00, 0x12}), u"a");
    cmap.AddBfChar(Bytes({0x30}), u"ab");
    cmap.AddBfChar(Bytes({0x31}), u"");
    cmap.AddCidChar(Bytes({0x05}), 7);
    cmap.AddCidChar(Bytes({0x04}), 7);
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x12), u'a');
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x30), u'a');
    // Code 31 exists with an empty text and 0x99 has no code; both give 0, so a caller cannot tell
    // them apart by this lookup.
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x31), 0);
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x99), 0);
    EXPECT_EQ(cmap.GetCodeForUnicode(u'b'), Bytes({0x12}));
    EXPECT_EQ(cmap.GetCodeForUnicode(u'z'), "");
    EXPECT_EQ(cmap.GetNumberForUnicode(u'a'), 0x12u);
    // Zero means "no code has this text" here, but it is also the number of a code made of zero
    // bytes.
    EXPECT_EQ(cmap.GetNumberForUnicode(u'z'), 0u);
    EXPECT_EQ(cmap.GetCodeForCid(7), Bytes({0x04}));
    EXPECT_EQ(cmap.GetCodeForCid(8), "");
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x30})), u"ab");
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x40})), u"");
    // A code of five bytes met before the match passes CodeToNumber's error on.
    cmap.AddBfChar(Bytes({0x00, 0x00, 0x00, 0x00, 0x01}), u"x");
    // The new code begins with four zero bytes and so sorts before 00 12, the first match for
    // 0x12. The same number was answered above, so this also shows that adding the code dropped
    // the index built for the earlier lookups.
    EXPECT_THROW(cmap.GetUnicodeUnitForNumber(0x12), std::runtime_error);
}

// --- Loading -------------------------------------------------------------------------------

TEST(FontCMap, IdentityNamesComputeTheirAnswers) {
    // An identity CMap computes its answers, so no CMapFolder is set up and the maps are not
    // consulted.
    for (const char* name : {"Identity-H", "Identity-V"}) {
        FontCMap cmap;
        ASSERT_TRUE(LoadName(cmap, name));
        EXPECT_TRUE(cmap.IsIdentity());
        EXPECT_EQ(cmap.GetName(), name);
        EXPECT_EQ(cmap.GetWMode(), 0) << "the name does not set the writing mode";
        // Codes are two bytes long, and the odd byte 42 at the end yields no pair at all.
        EXPECT_EQ(cmap.Decode(Bytes({0x00, 0x41, 0x42})),
                  (std::vector<CMapCodeCid>{{Bytes({0x00, 0x41}), 0x41}}));
        EXPECT_EQ(cmap.GetCodeForCid(0x1234), Bytes({0x12, 0x34}));
        EXPECT_EQ(cmap.GetUnicode(Bytes({0x30, 0x42})), u"\u3042");
        // A single byte is taken as the high byte of the unit: 30 gives U+3000, not U+0030.
        EXPECT_EQ(cmap.GetUnicode(Bytes({0x30})), u"\u3000");
        EXPECT_EQ(cmap.GetCodeForUnicode(u'\u3042'), Bytes({0x30, 0x42}));
    }
}

// A number is neither of the two kinds Load accepts, so it reports failure instead of leaving an
// empty CMap that looks loaded.
TEST(FontCMap, NeitherNameNorStreamDoesNotLoad) {
    FontCMap cmap;
    TestResolver file;
    PDFObjectInt number(3);
    EXPECT_FALSE(cmap.Load(number, file, false));
}

TEST(FontCMap, StreamTakesNameModeAndSystemInfoFromItsDictionary) {
    TestResolver file;
    auto info = std::make_unique<PDFObjectDictionary>();
    info->SetObject("Registry", PDFObjectLiteral("Adobe"));
    info->SetObject("Ordering", PDFObjectLiteral("Identity"));
    info->SetObject("Supplement", PDFObjectInt(0));
    // The system info is reached through a reference to object 5, so the test also covers
    // resolving the entry and not just reading a direct dictionary.
    file.Put(5, std::move(info));
    PDFObjectStream stream;
    stream.SetObject("CMapName", PDFObjectName("Adobe-Identity-UCS"));
    stream.SetObject("CIDSystemInfo", PDFObjectReference(5, 0));
    stream.SetObject("WMode", PDFObjectInt(1));
    // The text sets no name, system info or WMode of its own, so the values checked below can come
    // from the stream's dictionary alone.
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

    // The same stream loaded as the base of another CMap: the definitions are wanted, but name,
    // system info and writing mode belong to the CMap that uses it and stay at their defaults.
    FontCMap base;
    ASSERT_TRUE(base.Load(stream, file, true));
    EXPECT_EQ(base.GetName(), "");
    EXPECT_EQ(base.GetWMode(), 0);
    EXPECT_EQ(base.GetRegistry(), "");

    // With the stream's data unavailable, the dictionary entries alone do not count as a
    // successful load.
    file.SetStreamLoad(false);
    FontCMap unreadable;
    EXPECT_FALSE(unreadable.Load(stream, file, false));
}

TEST(FontCMap, IllTypedSystemInfoEntriesChangeNothing) {
    TestResolver file;
    FontCMap cmap;
    // Valid values are set first, so that an entry wrongly accepted or reset to its default would
    // show.
    ASSERT_TRUE(ParseText(cmap, Body("/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
                                     "/Supplement 2 >> def")));
    PDFObjectDictionary bad;
    // Each entry has a type that could be mistaken for the right one: a number and a name where
    // strings belong, and the string "3" where an integer belongs. The call with a plain number
    // covers an object that is no dictionary.
    bad.SetObject("Registry", PDFObjectInt(1));
    bad.SetObject("Ordering", PDFObjectName("Korea1"));
    bad.SetObject("Supplement", PDFObjectLiteral("3"));
    cmap.ReadCIDSystemInfo(bad, file);
    cmap.ReadCIDSystemInfo(PDFObjectInt(4), file);
    EXPECT_EQ(cmap.GetRegistry(), "Adobe");
    EXPECT_EQ(cmap.GetOrdering(), "Japan1");
    EXPECT_EQ(cmap.GetSupplement(), 2);
}

TEST(FontCMap, UseCMapTextLoadsAtItsPlaceSoLaterDefinitionsWin) {
    CMapFolder folder;
    // The base sets a name and a writing mode of its own, so the checks below can show that
    // neither reaches the CMap using it.
    folder.Put("Base-H", Body("/CMapName /Base-H def /WMode 1 def\n"
                              "1 begincodespacerange <00> <FF> endcodespacerange\n"
                              "2 beginbfchar <01> <0041> <02> <0042> endbfchar"));
    FontCMap cmap;
    // Traced in order: 01 becomes X, the used CMap overwrites it with A and sets 02 to B, then the
    // last section sets 02 to Y. Loading the base before or after the whole text would change one
    // of the two results.
    ASSERT_TRUE(ParseText(cmap, Body("/CMapName /Top def\n"
                                     "1 beginbfchar <01> <0058> endbfchar\n"
                                     "/Base-H usecmap\n"
                                     "1 beginbfchar <02> <0059> endbfchar")));
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x01})), u"A") << "overwritten by the used CMap";
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x02})), u"Y") << "later definitions win";
    EXPECT_EQ(cmap.GetName(), "Top");
    EXPECT_EQ(cmap.GetWMode(), 0) << "the used CMap's writing mode is not taken over";
    // The top text has no codespace range, so the one found here was taken over from the base.
    EXPECT_EQ(cmap.GetCodespaceRanges().size(), 1u);
}

TEST(FontCMap, UseCMapEntryLoadsTheBaseFirst) {
    CMapFolder folder;
    folder.Put("Base-H", Body("2 beginbfchar <01> <0041> <02> <0042> endbfchar"));
    TestResolver file;
    file.SetStreamLoad(true, Body("1 beginbfchar <02> <0059> endbfchar"));
    PDFObjectStream stream;
    stream.SetObject("UseCMap", PDFObjectName("Base-H"));
    FontCMap cmap;
    // The base named by the dictionary is loaded before the stream's own text, so 02 ends as Y. In
    // the opposite order the base's B would have replaced it.
    ASSERT_TRUE(cmap.Load(stream, file, false));
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x01})), u"A");
    EXPECT_EQ(cmap.GetUnicode(Bytes({0x02})), u"Y");

    // A base that does not load leaves the stream's own definitions.
    PDFObjectStream orphan;
    // The failed base does not make the load fail; the one entry left is code 02 from the stream's
    // text.
    orphan.SetObject("UseCMap", PDFObjectName("Missing-H"));
    FontCMap alone;
    EXPECT_TRUE(alone.Load(orphan, file, false));
    EXPECT_EQ(alone.GetUnicodeMap().size(), 1u);
}

TEST(FontCMap, UsingAnIdentityCMapMakesTheWholeCMapIdentity) {
    FontCMap cmap;
    // The text gives <0041> the CID 7 before it turns to Identity-H, yet decoding answers 0x41:
    // once the CMap is an identity, the computed CID takes precedence over the earlier definition.
    ASSERT_TRUE(ParseText(cmap, Body("1 begincidchar <0041> 7 endcidchar /Identity-H usecmap")));
    EXPECT_TRUE(cmap.IsIdentity());
    EXPECT_EQ(cmap.Decode(Bytes({0x00, 0x41})),
              (std::vector<CMapCodeCid>{{Bytes({0, 0x41}), 0x41}}));
}

// Chains that loop end with the definitions read so far.
TEST(FontCMap, UseCMapLoopsEnd) {
    CMapFolder folder;
    // Loading A defines 01 and enters B, which defines 02. B then asks for A and for itself, both
    // still being loaded; those requests are passed over and reading goes on to 03. That makes
    // three codes, and the load still succeeds.
    folder.Put("Loop-A", Body("1 beginbfchar <01> <0041> endbfchar /Loop-B usecmap"));
    folder.Put("Loop-B", Body("1 beginbfchar <02> <0042> endbfchar /Loop-A usecmap "
                              "/Loop-B usecmap 1 beginbfchar <03> <0043> endbfchar"));
    FontCMap cmap;
    EXPECT_TRUE(LoadName(cmap, "Loop-A"));
    EXPECT_EQ(cmap.GetUnicodeMap().size(), 3u);

    // A stream whose /UseCMap is a reference to itself.
    TestResolver file;
    auto self = std::make_unique<PDFObjectStream>();
    self->SetObject("UseCMap", PDFObjectReference(9, 0));
    // The pointer is taken before ownership moves to the resolver and stays usable while the
    // resolver holds the object. Reference 9 leads back to this same object, which is how the loop
    // is recognized by identity without a name.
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
        // Writes i as two hex digits, 26 becoming <1A>, so that each file of the chain defines a
        // code of its own.
        const std::string code = "<" + std::string(1, "0123456789ABCDEF"[i / 16]) +
                                 std::string(1, "0123456789ABCDEF"[i % 16]) + ">";
        // The usecmap stands before the file's own definition, so a file still adds its code after
        // the nested load has returned or been refused.
        folder.Put("Chain-" + std::to_string(i),
                   Body("/Chain-" + std::to_string(i + 1) + " usecmap 1 begincidchar " + code +
                        " 1 endcidchar"));
    }
    FontCMap cmap;
    EXPECT_TRUE(LoadName(cmap, "Chain-0"));
    // One code per file makes the map size the number of files read, the top one included: Chain-0
    // to Chain-15. The total of 64 loads is not reached, so the depth limit alone stops the chain.
    EXPECT_EQ(cmap.GetCidMap().size(), static_cast<size_t>(FontCMap::kMaxUseCMapDepth));
}

TEST(FontCMap, MissingPredefinedCMapFailsButKeepsTheName) {
    CMapFolder folder;
    FontCMap cmap;
    EXPECT_FALSE(LoadName(cmap, "No-Such-CMap"));
    // The name is set even though no file was found, so a caller can still see what the font asked
    // for. As a base the CMap keeps its empty name.
    EXPECT_EQ(cmap.GetName(), "No-Such-CMap");
    FontCMap base;
    EXPECT_FALSE(LoadName(base, "No-Such-CMap", true));
    EXPECT_EQ(base.GetName(), "");
}

// A name from a document is only a name: it never reaches a file outside the CMap folder.
TEST(FontCMap, UnsafePredefinedNamesOpenNothing) {
    CMapFolder folder;
    // The text is valid and defines one code, so a name that did get one of these files opened
    // would show up as a successful load and a filled map.
    const std::string text = Body("1 beginbfchar <01> <0041> endbfchar");
    // Lies beside the CMap folder, exactly where "../secret" would lead.
    folder.Scratch().Write("secret", text);
    folder.Scratch().Write("CMap/sub/Inner-H", text);
    folder.Put("Good-H", text);
    const std::string absolute = (folder.Scratch() / "secret").string();
    // The length 8 keeps the zero byte inside "Good-H\0x"; a file call that stops at the zero
    // would open the existing Good-H. The 300 letters are allowed characters but exceed the
    // 255-byte limit.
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
        // Here the refusal shows as an empty map and not as a failed parse, because a usecmap that
        // loads nothing does not fail the text around it. A forward slash would begin a new name
        // in CMap text, so the cases use dots and a backslash.
        FontCMap used;
        EXPECT_TRUE(ParseText(used, Body("/" + name + " usecmap"))) << name;
        EXPECT_TRUE(used.GetUnicodeMap().empty()) << name;
    }
    // The control case: a proper name loads from the same folder, so the failures above come from
    // the names and not from the setup.
    FontCMap good;
    EXPECT_TRUE(LoadName(good, "Good-H"));
    EXPECT_EQ(good.GetUnicodeMap().size(), 1u);
}

TEST(FontCMap, ClearReturnsToTheNewState) {
    FontCMap cmap;
    // Together with the parse below this moves the fields checked afterwards away from their
    // defaults; the name comes from this load, the remaining values from the text.
    ASSERT_TRUE(LoadName(cmap, "Identity-H"));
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
    // Holds while no CMapFolder is alive, since one would replace the folder for the whole
    // process.
    EXPECT_EQ(FontCMap::GetCMapDirectory(), Platform::ProgramFile().parent_path() / "CMap");
}

TEST(FontCMap, EveryPredefinedCMapLoads) {
    const fs::path folder = FontCMap::GetCMapDirectory();
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Skips hidden files that a system or tool may leave in the folder and that are no CMaps.
        if (name.starts_with("."))
            continue;
        ++count;
        // A file whose name fails this check could not be loaded by name, so the rule for names
        // has to admit each file that is shipped.
        EXPECT_TRUE(FontCMap::IsPredefinedCMapName(name)) << name;
        FontCMap cmap;
        EXPECT_TRUE(LoadName(cmap, name)) << name;
        // Three kinds of file count as loaded: identities, which need no maps, code-to-CID maps
        // and code-to-Unicode maps. A file that parses but defines nothing fails here.
        EXPECT_TRUE(cmap.IsIdentity() || !cmap.GetCidMap().empty() || !cmap.GetUnicodeMap().empty())
            << name;
    }
    // An empty folder would pass the loop without checking anything; this count rules that out.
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
    EXPECT_EQ(decoded,
              (std::vector<CMapCodeCid>{{Bytes({0x41}), 264}, {Bytes({0x82, 0xA0}), 843}}));

    FontCMap vertical;
    ASSERT_TRUE(LoadName(vertical, "90ms-RKSJ-V"));
    // Here the writing mode comes from the file's text. That differs from Identity-V, whose name
    // leaves the mode at 0.
    EXPECT_EQ(vertical.GetWMode(), 1);
    EXPECT_EQ(vertical.GetName(), "90ms-RKSJ-V");
    EXPECT_EQ(vertical.Decode(Bytes({0x82, 0xA0})),
              (std::vector<CMapCodeCid>{{Bytes({0x82, 0xA0}), 843}}));

    FontCMap ucs2;
    ASSERT_TRUE(LoadName(ucs2, "Adobe-Japan1-UCS2"));
    // In this map the codes are CIDs and the texts are Unicode, so the number passed in is a CID:
    // 843 is code 03 4B, and it leads back to the character decoded above.
    EXPECT_EQ(ucs2.GetUnicodeUnitForNumber(843), u'\u3042');
    EXPECT_EQ(ucs2.GetUnicodeUnitForNumber(34), u'A');
    // Several CIDs show U+3042; the lowest is found.
    EXPECT_EQ(ucs2.GetNumberForUnicode(u'\u3042'), 526u);
}

// --- Reverse lookups: the index against a walk of the maps ----------------------------------

// The reference answers: walks of the maps from the lowest code, the first entry that fits.
std::string ScanCodeForCid(const FontCMap& cmap, int32_t cid) {
    // std::map iterates in key order, so the first hit is the lowest code. The forward map is read
    // directly, which keeps the index out of the expected answer.
    for (const auto& [code, value] : cmap.GetCidMap()) {
        if (value == cid)
            return code;
    }
    return {};
}

std::string ScanCodeForUnicode(const FontCMap& cmap, char16_t unit) {
    for (const auto& [code, text] : cmap.GetUnicodeMap()) {
        if (text.size() == 1 && text[0] == unit)
            return code;
    }
    return {};
}

// The unit, or nothing when the walk meets a code without a number first.
std::optional<char16_t> ScanUnitForNumber(const FontCMap& cmap, uint32_t number) {
    for (const auto& [code, text] : cmap.GetUnicodeMap()) {
        // Tested before CodeToNumber, which would throw on such a code. The order matters: a match
        // below the long code still answers, and one above it does not.
        if (code.size() > 4)
            return std::nullopt;
        if (CodeToNumber(code) == number)
            return text.empty() ? char16_t{0} : text[0];
    }
    return char16_t{0};
}

// Turns the exception into an empty optional so that it can be compared with ScanUnitForNumber. A
// found zero stays distinct from the error, and a different message fails the test.
std::optional<char16_t> IndexedUnitForNumber(const FontCMap& cmap, uint32_t number) {
    try {
        return cmap.GetUnicodeUnitForNumber(number);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cid value too big");
        return std::nullopt;
    }
}

// Every CID, unit and number that the maps hold, their neighbours, and a stretch of small
// values: the keys where the index and the walk could part.
struct Probes {
    std::set<int32_t> cids;
    std::set<char16_t> units;
    std::set<uint32_t> numbers;
};

// Collects keys from the maps under test, so that a new WalkCase brings its own probes. The sets
// drop repeats from overlapping neighbourhoods.
Probes ProbesOf(const FontCMap& cmap) {
    Probes probes;
    // The negative start also reaches the top of the unsigned types: -2 becomes unit 0xFFFE and
    // number 0xFFFFFFFE.
    for (int32_t v = -2; v < 300; ++v) {
        probes.cids.insert(v);
        probes.units.insert(static_cast<char16_t>(v));
        probes.numbers.insert(static_cast<uint32_t>(v));
    }
    for (const auto& [code, cid] : cmap.GetCidMap()) {
        for (int32_t d : {-1, 0, 1})
            probes.cids.insert(cid + d);
    }
    for (const auto& [code, text] : cmap.GetUnicodeMap()) {
        // Takes the units of longer texts as well. These must not be found unless some other code
        // has exactly that one unit as its text.
        for (char16_t unit : text) {
            for (int d : {-1, 0, 1})
                probes.units.insert(static_cast<char16_t>(unit + d));
        }
        // Longer codes have no number, and asking for it would throw here instead of in the lookup
        // under test.
        if (code.size() <= 4) {
            // Unsigned addition wraps, so the neighbour of FFFFFFFF is 0, a valid probe.
            for (uint32_t d : {0u, 1u})
                probes.numbers.insert(CodeToNumber(code) + d);
        }
    }
    probes.units.insert(0xFFFF);
    probes.numbers.insert(0xFFFFFFFF);
    return probes;
}

// There are at least 300 units to probe, so the first four unit lookups of a new CMap walk and the
// rest use the table. Each ASSERT leaves this helper at the first mismatch, which keeps a broken
// index from printing hundreds of failures.
void ExpectSameAsTheWalk(const FontCMap& cmap) {
    const Probes probes = ProbesOf(cmap);
    for (int32_t cid : probes.cids)
        ASSERT_EQ(cmap.GetCodeForCid(cid), ScanCodeForCid(cmap, cid)) << "CID " << cid;
    for (char16_t unit : probes.units) {
        ASSERT_EQ(cmap.GetCodeForUnicode(unit), ScanCodeForUnicode(cmap, unit))
            << "unit " << static_cast<int>(unit);
    }
    for (uint32_t number : probes.numbers)
        ASSERT_EQ(IndexedUnitForNumber(cmap, number), ScanUnitForNumber(cmap, number))
            << "number " << number;
}

// The statements are given without the begincmap frame, which the test adds through Body.
struct WalkCase {
    const char* label;
    std::string statements;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.label;
}

class SameAsTheWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SameAsTheWalk, EveryReverseLookup) {
    FontCMap cmap;
    ASSERT_TRUE(ParseText(cmap, Body(GetParam().statements)));
    ExpectSameAsTheWalk(cmap);
}

// Traced for the five-byte case: the order is 00000000, 0000000001, 0001, 01, ff. Number 0 is
// answered with '0' before the long code is met; any other number gives the error, even 1, which
// two codes have. For equal numbers, 0x12 takes its text from <00000012>, the code with the most
// leading zeros, and so gives 'd'.
INSTANTIATE_TEST_SUITE_P(
    FontCMap, SameAsTheWalk,
    ::testing::Values(
        WalkCase{"empty", ""},
        // CID 100 is reached from 20, 8140 and 8150, CID 120 from two ranges: the lowest code
        // wins, whichever range came last.
        WalkCase{"overlapping cid ranges and single codes",
                 "2 begincidrange <8140> <817e> 100 <8150> <8160> 100 endcidrange\n"
                 "1 begincidrange <8170> <8172> 120 endcidrange\n"
                 "2 begincidchar <20> 100 <8141> 300 endcidchar"},
        // The same number from codes of one to four bytes: the leading zero bytes come first.
        WalkCase{"multi-byte codes of equal number",
                 "5 begincidchar <41> 5 <0041> 6 <000041> 7 <00000041> 8 <ff> 5 endcidchar\n"
                 "5 beginbfchar <12> <0062> <0012> <0061> <000012> <0063> <00000012> <0064> "
                 "<ffffffff> <0065> endbfchar"},
        // Overlapping bf ranges, a later single code over a range, texts of several units
        // (the number lookup takes the first unit, the unit lookup skips them) and an empty
        // text.
        WalkCase{"overlapping bf ranges, long and empty texts",
                 "3 beginbfrange <20> <2f> <0041> <28> <30> <0041> <0100> <01ff> <00410042> "
                 "endbfrange\n"
                 "3 beginbfchar <25> <0041> <0130> <> <0131> <d83dde00> endbfchar"},
        // A five-byte code: numbers of every code above it are never reached by the walk.
        WalkCase{"a code of five bytes among the others",
                 "5 beginbfchar <00000000> <0030> <0000000001> <0031> <0001> <0032> <01> "
                 "<0033> <ff> <0031> endbfchar"},
        WalkCase{"every kind of definition at once",
                 "2 begincodespacerange <00> <80> <8140> <9ffc> endcodespacerange\n"
                 "1 begincidrange <8140> <8241> 100 endcidrange\n"
                 "1 begincidchar <8141> 100 endcidchar\n"
                 "1 beginbfrange <8140> <8142> [<3042> <3042> <30423044>] endbfrange\n"
                 "1 beginbfchar <41> <3042> endbfchar"}));

// The index is built on the first lookup; later definitions must show in the next one.
TEST(FontCMap, DefinitionsAfterALookupAreSeen) {
    FontCMap cmap;
    cmap.AddCidChar(Bytes({0x50}), 7);
    cmap.AddBfChar(Bytes({0x50}), u"x");
    // These three lookups leave both the CID table and the text tables built, so the changes below
    // would meet stale tables if they did not drop them.
    ASSERT_EQ(cmap.GetCodeForCid(7), Bytes({0x50}));
    ASSERT_EQ(cmap.GetCodeForUnicode(u'x'), Bytes({0x50}));
    ASSERT_EQ(cmap.GetUnicodeUnitForNumber(0x40), 0);

    // Starting at 6 gives code 41 the CID 7, below the earlier code 50; likewise the text range
    // starting at 'w' gives 41 the text 'x'. The right answers therefore change, and do not merely
    // gain entries.
    cmap.AddCidRange(Bytes({0x40}), Bytes({0x41}), 6);
    cmap.AddBfRange(Bytes({0x40}), Bytes({0x41}), u"w");
    EXPECT_EQ(cmap.GetCodeForCid(7), Bytes({0x41}));
    EXPECT_EQ(cmap.GetCodeForUnicode(u'x'), Bytes({0x41}));
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x40), u'w');

    // Repeats the check through the parser and through the array form of bfrange, with code 30 now
    // the lowest for both.
    ASSERT_TRUE(ParseText(
        cmap,
        Body("1 begincidchar <30> 7 endcidchar 1 beginbfrange <30> <30> [<0078>] endbfrange")));
    EXPECT_EQ(cmap.GetCodeForCid(7), Bytes({0x30}));
    EXPECT_EQ(cmap.GetCodeForUnicode(u'x'), Bytes({0x30}));

    // The tables point into the map entries, so clearing the maps has to drop them as well; an old
    // table would refer to codes that no longer exist.
    cmap.Clear();
    EXPECT_EQ(cmap.GetCodeForCid(7), "");
    EXPECT_EQ(cmap.GetCodeForUnicode(u'x'), "");
    EXPECT_EQ(cmap.GetUnicodeUnitForNumber(0x30), 0);
}

// A copy has its own maps: its lookups must not answer from the original's index.
TEST(FontCMap, CopiesAnswerFromTheirOwnMaps) {
    // Held by pointer so that it can be destroyed before the copies are asked.
    auto original = std::make_unique<FontCMap>();
    original->AddCidChar(Bytes({0x10}), 1);
    original->AddBfChar(Bytes({0x10}), u"a");
    ASSERT_EQ(original->GetCodeForCid(1), Bytes({0x10}));
    ASSERT_EQ(original->GetUnicodeUnitForNumber(0x10), u'a');

    FontCMap copy = *original;
    FontCMap assigned;
    // The target has an index of its own that points to code 20. Assignment has to drop it, or the
    // next lookup would answer from the maps it had before.
    assigned.AddCidChar(Bytes({0x20}), 1);
    ASSERT_EQ(assigned.GetCodeForCid(1), Bytes({0x20}));
    assigned = *original;
    // From here on a copy that had taken over the original's index would be reading freed tables.
    original.reset();
    for (FontCMap* cmap : {&copy, &assigned}) {
        EXPECT_EQ(cmap->GetCodeForCid(1), Bytes({0x10}));
        EXPECT_EQ(cmap->GetCodeForUnicode(u'a'), Bytes({0x10}));
        EXPECT_EQ(cmap->GetUnicodeUnitForNumber(0x10), u'a');
        // Copies share their maps until one of them changes. The first pass adds 05 to copy, and
        // the second pass still expects 10 from assigned, so a change that leaked into the shared
        // maps would fail there.
        cmap->AddCidChar(Bytes({0x05}), 1);
        EXPECT_EQ(cmap->GetCodeForCid(1), Bytes({0x05}));
    }
}

// The collection's UCS2 map: many CIDs share a Unicode value and the index must pick the same
// code as the walk. Threads race to build the index on first use.
TEST(FontCMap, PredefinedUnicodeMapFromSeveralThreads) {
    FontCMap cmap;
    ASSERT_TRUE(LoadName(cmap, "Adobe-Japan1-UCS2"));
    ASSERT_GT(cmap.GetUnicodeMap().size(), 10000u);

    std::vector<uint32_t> numbers;
    std::vector<char16_t> units;
    // The step of 97 spreads 248 numbers over the range without walking the large map for each
    // one.
    for (uint32_t n = 0; n < 24000; n += 97)
        numbers.push_back(n);
    for (const char16_t unit : {u'A', u'\u3042', u'\u4E00', u'\u5B57', u'\uFF21', u'\u2460'})
        units.push_back(unit);
    // The expected answers come from the walks, which leave the index unbuilt; computing them with
    // the lookups under test would end the race before the threads start.
    std::vector<char16_t> expectedUnits;
    for (uint32_t n : numbers)
        expectedUnits.push_back(ScanUnitForNumber(cmap, n).value_or(0xFFFF));
    std::vector<std::string> expectedCodes;
    for (char16_t unit : units)
        expectedCodes.push_back(ScanCodeForUnicode(cmap, unit));

    // One int per thread, so the threads write to separate elements and need no lock. The threads
    // count mismatches and leave the assertion to the main thread.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mismatches.size(); ++t) {
        // The index t is captured by value because the loop changes it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // The number lookup needs the tables from its first call, unlike the unit lookup with
            // its early walks, so it comes first to make the threads meet at the build. One builds
            // under the lock; a thread that was waiting finds the finished tables.
            for (size_t i = 0; i < numbers.size(); ++i)
                mismatches[t] += cmap.GetUnicodeUnitForNumber(numbers[i]) != expectedUnits[i];
            for (size_t i = 0; i < units.size(); ++i)
                mismatches[t] += cmap.GetCodeForUnicode(units[i]) != expectedCodes[i];
        });
    }
    // The counts may be read only after the joins, which also order the threads' writes before
    // that read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    EXPECT_EQ(cmap.GetNumberForUnicode(u'\u3042'), 526u);
}

}  // namespace
}  // namespace Core
