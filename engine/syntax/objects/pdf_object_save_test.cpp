// The exact bytes every object kind writes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/base/geometry/rectangle.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// Renders one object into a fresh buffer, so position 0 is its first byte and the result holds
// nothing from an earlier save.
std::string Saved(PDFObject& object) {
    CMemory_Output_Buffer out(1024);
    object.Save(out);
    return out.GetString();
}

std::string Saved(std::unique_ptr<PDFObject> object) {
    return Saved(*object);
}

// Shared by the page and indirect object rows. Entries go in as Type, Count, Kids, Resources,
// while the expected bytes have Count, Kids, Resources, Type, so those rows also check the sorting
// by key.
std::unique_ptr<PDFObjectDictionary> PageDictionary() {
    auto page = std::make_unique<PDFObjectDictionary>();
    page->SetObject("Type", PDFObjectName("Page"));
    page->SetObject("Count", PDFObjectInt(3));
    PDFObjectArray kids;
    kids.Add(PDFObjectReference(4, 0));
    page->SetObject("Kids", kids);
    page->SetObject("Resources", PDFObjectDictionary());
    return page;
}

// One table row. The object is built by a function when the test runs, because a unique_ptr cannot
// be copied into a test parameter. The expected bytes are a std::string so that they may contain
// NUL.
struct SaveCase {
    const char* what;
    std::function<std::unique_ptr<PDFObject>()> make;
    std::string bytes;
};

class SaveBytes : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveBytes, WritesExactly) {
    const SaveCase& c = GetParam();
    // The label is printed on failure because gtest names the tests of a table by index, such as
    // Scalars/SaveBytes.WritesExactly/0.
    EXPECT_EQ(Saved(c.make()), c.bytes) << c.what;
}

// Binds the constructor arguments by value now and constructs later. A string literal decays to
// const char* and so ends at its first NUL; rows with embedded NULs pass a std::string with its
// length.
template <class T, class... Args>
std::function<std::unique_ptr<PDFObject>()> Make(Args... args) {
    return [=] { return std::make_unique<T>(args...); };
}

// The float parameter selects the float constructor of PDFObjectReal; a double passed straight to
// it would be ambiguous with the int64_t one.
std::unique_ptr<PDFObject> Real(float value) {
    return std::make_unique<PDFObjectReal>(value);
}

// The reference rows sit on both sides of the limits: 0 and 8388608 are written as null, while
// 8388607 with generation 65535, the largest a uint16_t holds, is written in full.
const SaveCase kScalarCases[] = {
    {"null", Make<PDFObjectNull>(), "null"},
    {"true", Make<PDFObjectBool>(true), "true"},
    {"false", Make<PDFObjectBool>(false), "false"},
    {"zero", Make<PDFObjectInt>(int64_t{0}), "0"},
    {"negative", Make<PDFObjectInt>(int64_t{-17}), "-17"},
    {"beyond 32 bits", Make<PDFObjectInt>(int64_t{1} << 40), "1099511627776"},
    {"int64 max", Make<PDFObjectInt>(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
    {"int64 min", Make<PDFObjectInt>(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
    {"reference", Make<PDFObjectReference>(uint32_t{12}, uint16_t{3}), "12 3 R"},
    {"largest object number", Make<PDFObjectReference>(uint32_t{8388607}, uint16_t{65535}),
     "8388607 65535 R"},
    {"object number 0 stays well formed", Make<PDFObjectReference>(uint32_t{0}, uint16_t{0}),
     "null"},
    {"object number too large stays well formed",
     Make<PDFObjectReference>(uint32_t{8388608}, uint16_t{0}), "null"},
};
INSTANTIATE_TEST_SUITE_P(Scalars, SaveBytes, ::testing::ValuesIn(kScalarCases));

// Finite reals are expected with a decimal point, at least one digit after it and no exponent.
// Values that round to zero lose their sign, so -1e-8 gives 0.0. NaN and the infinities are
// written as words.
const SaveCase kRealCases[] = {
    {"0", [] { return Real(0.0f); }, "0.0"},
    {"1", [] { return Real(1.0f); }, "1.0"},
    {"2", [] { return Real(2.0f); }, "2.0"},
    {"612", [] { return Real(612.0f); }, "612.0"},
    {"0.5", [] { return Real(0.5f); }, "0.5"},
    {"-0.5", [] { return Real(-0.5f); }, "-0.5"},
    {"-0.05", [] { return Real(-0.05f); }, "-0.05"},
    {"0.1", [] { return Real(0.1f); }, "0.1"},
    {"1/3", [] { return Real(1.0f / 3.0f); }, "0.3333334"},
    {"pi", [] { return Real(3.14159265f); }, "3.1415927"},
    {"shortest float text", [] { return Real(123456.789f); }, "123456.79"},
    {"two decimals", [] { return Real(207.95f); }, "207.95"},
    {"1e-8", [] { return Real(1e-8f); }, "0.0"},
    {"-1e-8 has no sign", [] { return Real(-1e-8f); }, "0.0"},
    {"4e-8", [] { return Real(0.00000004f); }, "0.0"},
    {"-4e-8", [] { return Real(-0.00000004f); }, "0.0"},
    {"fraction rounds up into the integer", [] { return Real(0.99999994f); }, "1.0"},
    {"last float below 3", [] { return Real(2.99999976f); }, "2.9999998"},
    {"from an integer", Make<PDFObjectReal>(int64_t{-7}), "-7.0"},
    {"nan", [] { return Real(std::numeric_limits<float>::quiet_NaN()); }, "nan"},
    {"inf", [] { return Real(std::numeric_limits<float>::infinity()); }, "inf"},
    {"-inf", [] { return Real(-std::numeric_limits<float>::infinity()); }, "-inf"},
    {"large, no exponent", [] { return Real(1e10f); }, "10000000000.0"},
};
INSTANTIATE_TEST_SUITE_P(Reals, SaveBytes, ::testing::ValuesIn(kRealCases));

// The space, the delimiters, the number sign and bytes outside printable ASCII become # and two
// lower-case hex digits, so 0x20 is #20 and 0xE9 is #e9. Other punctuation stays as it is.
const SaveCase kNameCases[] = {
    {"plain", Make<PDFObjectName>("Type"), "/Type"},
    {"space", Make<PDFObjectName>("A B"), "/A#20B"},
    {"slash", Make<PDFObjectName>("a/b"), "/a#2fb"},
    {"number sign", Make<PDFObjectName>("x#y"), "/x#23y"},
    {"high byte, lower-case hex", Make<PDFObjectName>(std::string("caf\xE9")), "/caf#e9"},
    {"empty", Make<PDFObjectName>(""), "/"},
    {"every delimiter", Make<PDFObjectName>("%()<>[]{}"), "/#25#28#29#3c#3e#5b#5d#7b#7d"},
    {"controls and DEL", Make<PDFObjectName>(std::string("\x01\x7f\x0a", 3)), "/#01#7f#0a"},
    {"NUL byte", Make<PDFObjectName>(std::string("a\0b", 3)), "/a#00b"},
    {"printable punctuation stays", Make<PDFObjectName>("a-b.c_d!~'\"*+,:;=?@^`|"),
     "/a-b.c_d!~'\"*+,:;=?@^`|"},
};
INSTANTIATE_TEST_SUITE_P(Names, SaveBytes, ::testing::ValuesIn(kNameCases));

// Literals escape parentheses, backslash, carriage return and line feed, while tab, NUL and high
// bytes go out raw. Hex strings write two lower-case digits per byte, and a null pointer counts as
// empty even with a size of 5.
const SaveCase kStringCases[] = {
    {"escapes", Make<PDFObjectLiteral>(std::string("a(b)c\\\n")), "(a\\(b\\)c\\\\\\n)"},
    {"carriage return", Make<PDFObjectLiteral>(std::string("x\ry")), "(x\\ry)"},
    {"unbalanced parenthesis", Make<PDFObjectLiteral>(std::string(")(")), "(\\)\\()"},
    {"tab and high bytes raw", Make<PDFObjectLiteral>(std::string("\t\x80\xff\x01", 4)),
     std::string("(\t\x80\xff\x01)", 6)},
    {"NUL raw", Make<PDFObjectLiteral>(std::string("a\0b", 3)), std::string("(a\0b)", 5)},
    {"empty literal", Make<PDFObjectLiteral>(std::string()), "()"},
    {"hex lower-case", Make<PDFObjectHexString>(std::string("\x0a\xff\x4e", 3)), "<0aff4e>"},
    {"empty hex", Make<PDFObjectHexString>(std::string()), "<>"},
    {"hex from null pointer", [] { return std::make_unique<PDFObjectHexString>(nullptr, 5); },
     "<>"},
    {"hex signature", Make<PDFObjectHexSignature>(std::string("\x01\x02", 2)), "<0102>"},
};
INSTANTIATE_TEST_SUITE_P(Strings, SaveBytes, ::testing::ValuesIn(kStringCases));

// Wraps one value in a one-entry dictionary, which brings out the separator rule: a space after
// the key in /B true, but none before a value that opens with its own delimiter, as in /T(abc).
std::unique_ptr<PDFObject> DictionaryWith(const char* key, const PDFObject& value) {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject(key, value);
    return dictionary;
}

const SaveCase kContainerCases[] = {
    {"page dictionary", [] { return std::unique_ptr<PDFObject>(PageDictionary()); },
     "<</Count 3/Kids[4 0 R]/Resources<<>>/Type/Page>>"},
    {"literal value", [] { return DictionaryWith("T", PDFObjectLiteral("abc")); }, "<</T(abc)>>"},
    {"hex value", [] { return DictionaryWith("H", PDFObjectHexString(std::string("\x01"))); },
     "<</H<01>>>"},
    {"bool value", [] { return DictionaryWith("B", PDFObjectBool(true)); }, "<</B true>>"},
    {"null value", [] { return DictionaryWith("N", PDFObjectNull()); }, "<</N null>>"},
    {"real value", [] { return DictionaryWith("R", PDFObjectReal(0.5f)); }, "<</R 0.5>>"},
    {"reference value", [] { return DictionaryWith("P", PDFObjectReference(2, 0)); },
     "<</P 2 0 R>>"},
    {"escaped key", [] { return DictionaryWith("A B", PDFObjectInt(1)); }, "<</A#20B 1>>"},
    {"keys by bytes: Zeta before alpha",
     [] {
         // The order is by byte, not alphabetical: Z is 0x5A, a is 0x61, and 0xE9 counts as
         // unsigned, so it comes last and not first as a negative char would.
         auto d = std::make_unique<PDFObjectDictionary>();
         d->SetObject("alpha", PDFObjectInt(1));
         d->SetObject("Zeta", PDFObjectInt(2));
         d->SetObject(std::string("\xE9"), PDFObjectInt(3));
         return std::unique_ptr<PDFObject>(std::move(d));
     },
     "<</Zeta 2/alpha 1/#e9 3>>"},
    {"Count before Type",
     [] {
         auto d = std::make_unique<PDFObjectDictionary>();
         d->SetObject("Type", PDFObjectName("Pages"));
         d->SetObject("Count", PDFObjectInt(1));
         return std::unique_ptr<PDFObject>(std::move(d));
     },
     "<</Count 1/Type/Pages>>"},
    {"empty dictionary", Make<PDFObjectDictionary>(), "<<>>"},
    {"empty array", Make<PDFObjectArray>(), "[]"},
    {"array separators",
     [] {
         // Array elements are parted by one space even where their delimiters would do, unlike
         // dictionary entries.
         auto a = std::make_unique<PDFObjectArray>();
         a->Add(PDFObjectInt(1));
         a->Add(PDFObjectName("N"));
         a->Add(PDFObjectLiteral("s"));
         a->Add(PDFObjectArray());
         a->Add(PDFObjectReference(7, 1));
         return std::unique_ptr<PDFObject>(std::move(a));
     },
     "[1 /N (s) [] 7 1 R]"},
    {"array of a rectangle, left bottom right top",
     [] { return std::make_unique<PDFObjectArray>(Math::Rectangle(1, 4, 3, 2)); },
     "[1.0 2.0 3.0 4.0]"},
    {"indirect object",
     [] {
         return std::make_unique<PDFObjectIndirect>(5, 0,
                                                    std::shared_ptr<PDFObject>(PageDictionary()));
     },
     "5 0 obj\r\n<</Count 3/Kids[4 0 R]/Resources<<>>/Type/Page>>\r\nendobj\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Containers, SaveBytes, ::testing::ValuesIn(kContainerCases));

TEST(Save, KeywordCannotBeWritten) {
    PDFObjectKeyword keyword(5);
    CMemory_Output_Buffer out(1024);
    try {
        keyword.Save(out);
        // FAIL returns from the test, so the position check after the try block runs only when the
        // exception was thrown.
        FAIL() << "no exception";
    } catch (const CCore_Exception& e) {
        EXPECT_EQ(e.GetCode(), 1);
        std::string report = e.what();
        EXPECT_NE(report.find("Message: Object keyword save is not implemented yet"),
                  std::string::npos);
        EXPECT_NE(report.find("Core::PDFObjectKeyword::Save"), std::string::npos) << report;
    }
    // The throw has to come before any output, so a refused save leaves the buffer at position 0.
    EXPECT_EQ(out.GetPosition(), 0);
}

TEST(Save, SignaturesRecordWhereTheyWereWritten) {
    CMemory_Output_Buffer out(1024);
    out.WriteString("0123456789");
    // Four zero bytes save as <00000000>, which is ten bytes. The first save therefore covers
    // offsets 10 to 19, abc takes 20 to 22 and the second save starts at 23.
    PDFObjectHexSignature contents(std::string(4, '\0'));
    EXPECT_EQ(contents.GetSavedPosition(), 0);
    contents.Save(out);
    EXPECT_EQ(contents.GetSavedPosition(), 10);
    out.WriteString("abc");
    contents.Save(out);
    EXPECT_EQ(contents.GetSavedPosition(), 23) << "the second save records the second offset";

    // A clone shares the cell: saving it moves the original's offset too.
    auto clone = contents.Clone();
    clone->Save(out);
    EXPECT_EQ(contents.GetSavedPosition(), 33);
    EXPECT_EQ(static_cast<PDFObjectHexSignature&>(*clone).GetSavedPositionCell(),
              contents.GetSavedPositionCell());

    PDFObjectArraySignature range;
    range.Add(PDFObjectInt(0));
    range.Add(PDFObjectInt(99));
    auto rangeClone = range.Clone();
    out.WriteString("/ByteRange");
    rangeClone->Save(out);
    // The clone of the hex signature ends at 43 and /ByteRange takes ten more bytes, so the array
    // starts at 53. The original reports that offset although only its clone was saved.
    EXPECT_EQ(range.GetSavedPosition(), 53);
    EXPECT_EQ(out.GetString().substr(43), "/ByteRange[0 99]");
    // A new signature object has a cell of its own.
    EXPECT_EQ(PDFObjectArraySignature().GetSavedPosition(), 0);
}

TEST(Save, LargeContainersAcrossBlocks) {
    // Output crosses many 1024-byte blocks; the bytes must stay in order.
    PDFObjectArray array;
    std::string expected = "[";
    for (int i = 0; i < 2000; ++i) {
        array.Add(PDFObjectInt(i));
        // No space before the first number. The 2000 numbers take 6890 digits, 1999 spaces and two
        // brackets, 8891 bytes in all.
        expected += (i ? " " : "") + std::to_string(i);
    }
    expected += "]";
    EXPECT_EQ(Saved(array), expected);
    PDFObjectHexString hex(std::string(3000, '\xAB'));
    std::string hexBytes = Saved(hex);
    // 3000 bytes give 6000 digits and two angle brackets. The test stops here on a wrong size, as
    // the next check is meant for this length.
    ASSERT_EQ(hexBytes.size(), 6002u);
    // The search starts after the opening bracket, so the first character other than a or b has to
    // be the closing bracket at 6001; a foreign byte at a block edge would be found earlier.
    EXPECT_EQ(hexBytes.find_first_not_of("ab", 1), 6001u);
}

}  // namespace
}  // namespace Core
