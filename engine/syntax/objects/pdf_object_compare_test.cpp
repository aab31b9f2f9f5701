// Clone and IsEqual of every kind, and their failures.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// Each value becomes a temporary PDFObjectInt that Add clones, so the array owns its elements. An
// empty list gives an empty array, which the array signature row uses.
std::unique_ptr<PDFObjectArray> ArrayOf(std::initializer_list<int64_t> values) {
    auto array = std::make_unique<PDFObjectArray>();
    for (int64_t v : values) {
        array->Add(PDFObjectInt(v));
    }
    return array;
}

// Entries go in through SetObject in the order listed, so rows can build the same dictionary in
// different orders. A key listed twice would keep its later value.
std::unique_ptr<PDFObjectDictionary> DictionaryOf(
    std::initializer_list<std::pair<const char*, int64_t>> entries) {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    for (auto [key, value] : entries) {
        dictionary->SetObject(key, PDFObjectInt(value));
    }
    return dictionary;
}

// One row: two operands and the answer expected from IsEqual. The operands are factories, not
// objects, because ValuesIn copies the rows and a unique_ptr can't be copied; each call also gives
// the test fresh objects.
struct EqualCase {
    const char* what;
    std::function<std::unique_ptr<PDFObject>()> a;
    std::function<std::unique_ptr<PDFObject>()> b;
    bool equal;
};

class Equality : public ::testing::TestWithParam<EqualCase> {};

TEST_P(Equality, ComparesValues) {
    const EqualCase& c = GetParam();
    auto a = c.a();
    auto b = c.b();
    // Both directions are checked, since each operand runs its own class's IsEqual and a row
    // expects the same answer from either side.
    EXPECT_EQ(a->IsEqual(b.get()), c.equal) << c.what;
    EXPECT_EQ(b->IsEqual(a.get()), c.equal) << c.what << " (reversed)";
    // A clone equals its original, whatever the kind.
    EXPECT_TRUE(a->IsEqual(a->Clone().get())) << c.what;
    // Null and self are answered before any value is compared, so these two checks hold for each
    // row whatever its expected result.
    EXPECT_FALSE(a->IsEqual(nullptr));
    EXPECT_TRUE(a->IsEqual(a.get()));
}

// Returns a factory that holds copies of the arguments and builds a new T at each call. Since the
// arguments are deduced, rows spell out types such as int64_t{1} or std::string("x") where the
// constructor needs them.
template <class T, class... Args>
std::function<std::unique_ptr<PDFObject>()> Make(Args... args) {
    return [=] { return std::make_unique<T>(args...); };
}

// The position of the rows matters: the last three must be the indirect objects, because the code
// below picks them by counting back from the end. Put new rows above them. Operands must also be
// of kinds whose IsEqual returns an answer; pairs that throw belong in kMismatchCases.
const EqualCase kEqualCases[] = {
    {"bools", Make<PDFObjectBool>(true), Make<PDFObjectBool>(true), true},
    {"bools differ", Make<PDFObjectBool>(true), Make<PDFObjectBool>(false), false},
    {"ints", Make<PDFObjectInt>(int64_t{1} << 40), Make<PDFObjectInt>(int64_t{1} << 40), true},
    {"ints differ above 32 bits", Make<PDFObjectInt>(int64_t{1} << 40),
     Make<PDFObjectInt>(int64_t{0}), false},
    {"reals", Make<PDFObjectReal>(0.5f), Make<PDFObjectReal>(0.5f), true},
    {"reals differ", Make<PDFObjectReal>(0.5f), Make<PDFObjectReal>(0.25f), false},
    {"names", Make<PDFObjectName>("A"), Make<PDFObjectName>("A"), true},
    {"names differ", Make<PDFObjectName>("A"), Make<PDFObjectName>("a"), false},
    {"keywords", Make<PDFObjectKeyword>(3), Make<PDFObjectKeyword>(3), true},
    {"keywords differ", Make<PDFObjectKeyword>(3), Make<PDFObjectKeyword>(1), false},
    {"literals", Make<PDFObjectLiteral>("x"), Make<PDFObjectLiteral>("x"), true},
    {"literals differ", Make<PDFObjectLiteral>("x"), Make<PDFObjectLiteral>("y"), false},
    {"hex strings", Make<PDFObjectHexString>(std::string("x")),
     Make<PDFObjectHexString>(std::string("x")), true},
    {"hex and hex signature share a kind", Make<PDFObjectHexString>(std::string("x")),
     Make<PDFObjectHexSignature>(std::string("x")), true},
    {"references", Make<PDFObjectReference>(uint32_t{4}, uint16_t{0}),
     Make<PDFObjectReference>(uint32_t{4}, uint16_t{0}), true},
    {"references differ by generation", Make<PDFObjectReference>(uint32_t{4}, uint16_t{0}),
     Make<PDFObjectReference>(uint32_t{4}, uint16_t{1}), false},
    {"reference and another kind", Make<PDFObjectReference>(uint32_t{4}, uint16_t{0}),
     Make<PDFObjectNull>(), false},
    {"nulls", Make<PDFObjectNull>(), Make<PDFObjectNull>(), true},
    {"arrays",
     [] {
         return ArrayOf({1, 2});
     },
     [] {
         return ArrayOf({1, 2});
     },
     true},
    {"arrays differ in count",
     [] {
         // The shared first element is equal, so only the count, 2 against 1, can make these
         // differ.
         return ArrayOf({1, 2});
     },
     [] { return ArrayOf({1}); }, false},
    {"arrays differ in order",
     [] {
         // Same count and same values, so the result is false only if elements are compared
         // position by position: 1 against 2 at index 0.
         return ArrayOf({1, 2});
     },
     [] {
         return ArrayOf({2, 1});
     },
     false},
    {"array and array signature", [] { return ArrayOf({}); }, Make<PDFObjectArraySignature>(),
     true},
    {"dictionaries",
     [] {
         // The same entries inserted in opposite orders must be equal, so insertion order must not
         // show in the comparison.
         return DictionaryOf({{"A", 1}, {"B", 2}});
     },
     [] {
         return DictionaryOf({{"B", 2}, {"A", 1}});
     },
     true},
    {"dictionaries differ in a key",
     [] {
         // Count and value agree here, which leaves the key, A against C, as the only reason for
         // false.
         return DictionaryOf({{"A", 1}});
     },
     [] {
         return DictionaryOf({{"C", 1}});
     },
     false},
    {"dictionaries differ in a value",
     [] {
         return DictionaryOf({{"A", 1}});
     },
     [] {
         return DictionaryOf({{"A", 2}});
     },
     false},
    {"dictionaries differ in count",
     [] {
         // The A entries match, so false has to come from the count, 1 against 2.
         return DictionaryOf({{"A", 1}});
     },
     [] {
         return DictionaryOf({{"A", 1}, {"B", 1}});
     },
     false},
    {"streams never read nor saved", Make<PDFObjectStream>(), Make<PDFObjectStream>(), true},
    {"indirect objects",
     [] { return std::make_unique<PDFObjectIndirect>(3, 0, std::make_shared<PDFObjectInt>(9)); },
     [] { return std::make_unique<PDFObjectIndirect>(3, 0, std::make_shared<PDFObjectInt>(9)); },
     true},
    {"indirect objects differ in number",
     [] { return std::make_unique<PDFObjectIndirect>(3, 0, std::make_shared<PDFObjectInt>(9)); },
     [] { return std::make_unique<PDFObjectIndirect>(4, 0, std::make_shared<PDFObjectInt>(9)); },
     false},
    {"indirect objects differ in content",
     [] { return std::make_unique<PDFObjectIndirect>(3, 0, std::make_shared<PDFObjectInt>(9)); },
     [] { return std::make_unique<PDFObjectIndirect>(3, 0, std::make_shared<PDFObjectInt>(8)); },
     false},
};

// Indirect objects cannot be cloned: the last three rows skip the table's clone check.
INSTANTIATE_TEST_SUITE_P(Kinds, Equality,
                         ::testing::ValuesIn(std::begin(kEqualCases), std::end(kEqualCases) - 3));

// Repeats the two-way comparison for the last three rows, without Clone, which would throw. Each
// factory call allocates its own held integer, so the equal row passes only when contents are
// compared and not the shared pointers.
TEST(Equality, IndirectObjects) {
    for (const EqualCase* c = std::end(kEqualCases) - 3; c != std::end(kEqualCases); ++c) {
        auto a = c->a();
        auto b = c->b();
        EXPECT_EQ(a->IsEqual(b.get()), c->equal) << c->what;
        EXPECT_EQ(b->IsEqual(a.get()), c->equal) << c->what;
    }
}

// One row for a pair whose comparison must throw: the expected exception code, and the message and
// function name that its report must contain.
struct MismatchCase {
    const char* what;
    std::function<std::unique_ptr<PDFObject>()> a;
    std::function<std::unique_ptr<PDFObject>()> b;
    int code;
    const char* message;
    const char* function;
};

class Mismatch : public ::testing::TestWithParam<MismatchCase> {};

// Only a->IsEqual(b) is run, because the class of the left operand decides which message and
// function are reported. The reverse direction needs its own row, as with int and real, and may
// not throw at all: a null object answers false.
TEST_P(Mismatch, Throws) {
    const MismatchCase& c = GetParam();
    auto a = c.a();
    auto b = c.b();
    try {
        a->IsEqual(b.get());
        // Reached only when IsEqual returned normally; without it a comparison that stopped
        // throwing would pass unnoticed.
        FAIL() << c.what << ": no exception";
    } catch (const CObjects_Exception& e) {
        EXPECT_EQ(e.GetCode(), c.code) << c.what;
        std::string report = e.what();
        // The label before the text and the newline after it make the whole line match, so a
        // longer message that merely starts with the expected text fails.
        EXPECT_NE(report.find(std::string("Message: ") + c.message + "\n"), std::string::npos)
            << report;
        // The function line tells which class's check fired. Literal and hex strings both report
        // PDFObjectString, where their comparison is implemented.
        EXPECT_NE(report.find(std::string("In function: ") + c.function + "\n"), std::string::npos)
            << report;
    }
}

// Code 15 stands for operands of different kinds. Code 16 is expected in the one row whose
// operands are of the same kind, both streams, but have different data offsets.
const MismatchCase kMismatchCases[] = {
    {"bool", Make<PDFObjectBool>(true), Make<PDFObjectInt>(int64_t{1}), 15,
     "Object type isn't Bool", "Core::PDFObjectBool::IsEqual"},
    {"int and real", Make<PDFObjectInt>(int64_t{1}), Make<PDFObjectReal>(1.0f), 15,
     "Object type isn't Int", "Core::PDFObjectInt::IsEqual"},
    {"real and int", Make<PDFObjectReal>(1.0f), Make<PDFObjectInt>(int64_t{1}), 15,
     "Object type isn't Real", "Core::PDFObjectReal::IsEqual"},
    {"name and literal", Make<PDFObjectName>("a"), Make<PDFObjectLiteral>("a"), 15,
     "Object type isn't Name", "Core::PDFObjectName::IsEqual"},
    {"keyword", Make<PDFObjectKeyword>(1), Make<PDFObjectNull>(), 15, "Object type isn't Keyword",
     "Core::PDFObjectKeyword::IsEqual"},
    {"literal and hex with equal bytes", Make<PDFObjectLiteral>("a"),
     Make<PDFObjectHexString>(std::string("a")), 15, "Object type isn't Literal",
     "Core::PDFObjectString::IsEqual"},
    {"hex and literal", Make<PDFObjectHexString>(std::string("a")), Make<PDFObjectLiteral>("a"), 15,
     "Object type isn't Literal", "Core::PDFObjectString::IsEqual"},
    {"array and dictionary", Make<PDFObjectArray>(), Make<PDFObjectDictionary>(), 15,
     "Object type isn't Array", "Core::PDFObjectArray::IsEqual"},
    {"elements of different kinds", [] { return ArrayOf({1}); },
     [] {
         // Both operands are arrays with one element, so the array's own check passes and the
         // exception comes from comparing 1 with the name N. That is why the row expects Int's
         // message, not Array's.
         auto a = std::make_unique<PDFObjectArray>();
         a->Add(PDFObjectName("N"));
         return a;
     },
     15, "Object type isn't Int", "Core::PDFObjectInt::IsEqual"},
    {"dictionary and array", Make<PDFObjectDictionary>(), Make<PDFObjectArray>(), 15,
     "Object type isn't Dictionary", "Core::PDFObjectDictionary::IsEqual"},
    {"stream and dictionary", Make<PDFObjectStream>(), Make<PDFObjectDictionary>(), 15,
     "Object type isn't Stream", "Core::PDFObjectStream::IsEqual"},
    {"streams at different offsets", Make<PDFObjectStream>(),
     [] {
         // Both operands are streams, so the kind check passes; the offset set here, against a
         // default stream on the other side, is what must raise code 16.
         auto s = std::make_unique<PDFObjectStream>();
         s->SetDataOffset(100);
         return s;
     },
     16, "PDFObjectStream", "Core::PDFObjectStream::IsEqual"},
    {"indirect and reference",
     [] { return std::make_unique<PDFObjectIndirect>(1, 0, std::make_shared<PDFObjectNull>()); },
     Make<PDFObjectReference>(uint32_t{1}, uint16_t{0}), 15, "Object type isn't Indirect",
     "Core::PDFObjectIndirect::IsEqual"},
};
INSTANTIATE_TEST_SUITE_P(Kinds, Mismatch, ::testing::ValuesIn(kMismatchCases));

// The null object is an exception to the rule that different kinds throw: it answers false. The
// temporaries live until the end of each statement, so the raw pointers from get() stay valid
// during the call.
TEST(Equality, NullAgainstAnyKindIsFalseWithoutThrowing) {
    PDFObjectNull null;
    EXPECT_FALSE(null.IsEqual(std::make_unique<PDFObjectInt>(0).get()));
    EXPECT_FALSE(null.IsEqual(std::make_unique<PDFObjectDictionary>().get()));
}

// Changes the clone and then looks at the original: adding 3 to the cloned Kids must leave the
// original with 2 elements, and renaming the clone to Q must leave P in place.
TEST(Clone, IsDeepAndOfTheSameClass) {
    PDFObjectDictionary page;
    page.SetObject("Kids", *ArrayOf({1, 2}));
    page.SetObject("Name", PDFObjectName("P"));
    auto clone = page.Clone();
    ASSERT_EQ(clone->GetType(), EPOT_Dictionary);
    auto& copy = static_cast<PDFObjectDictionary&>(*clone);
    static_cast<PDFObjectArray*>(copy.GetObject("Kids"))->Add(PDFObjectInt(3));
    copy.SetObject("Name", PDFObjectName("Q"));
    EXPECT_EQ(static_cast<PDFObjectArray*>(page.GetObject("Kids"))->GetCount(), 2u);
    EXPECT_EQ(static_cast<PDFObjectName*>(page.GetObject("Name"))->GetValue(), "P");

    // Includes the signature variants, which share their kind with the plain hex string and array.
    const std::unique_ptr<PDFObject> samples[] = {
        std::make_unique<PDFObjectLiteral>("l"),
        std::make_unique<PDFObjectHexString>(std::string("h")),
        std::make_unique<PDFObjectHexSignature>(std::string("s")),
        std::make_unique<PDFObjectArraySignature>(),
        std::make_unique<PDFObjectKeyword>(7),
        std::make_unique<PDFObjectReal>(2.5f),
        std::make_unique<PDFObjectReference>(1, 2)};
    for (const auto& sample : samples) {
        auto copyOfSample = sample->Clone();
        // typeid on the dereferenced pointers gives the dynamic class. GetType could not tell a
        // signature placeholder from its base, so a Clone inherited from the base by mistake would
        // show only here.
        EXPECT_EQ(typeid(*copyOfSample), typeid(*sample));
        EXPECT_NE(copyOfSample.get(), sample.get());
    }
}

// The source is changed after it was stored. The outer array must still see the empty inner one,
// and the dictionary must see the one element present at the time of SetObject, not the second
// added later.
TEST(Clone, ContainersStoreClonesOfWhatTheyAreGiven) {
    PDFObjectArray inner;
    PDFObjectArray outer;
    outer.Add(inner);
    inner.Add(PDFObjectInt(1));
    EXPECT_EQ(static_cast<PDFObjectArray*>(outer.Get(0))->GetCount(), 0u);

    PDFObjectDictionary dictionary;
    dictionary.SetObject("K", inner);
    inner.Add(PDFObjectInt(2));
    EXPECT_EQ(static_cast<PDFObjectArray*>(dictionary.GetObject("K"))->GetCount(), 1u);
}

TEST(Clone, IndirectObjectThrowsTheBareText) {
    // The exception is thrown directly and not through CORE_THROW, so what() must be exactly the
    // text, without the message and function lines that the mismatch tests search for.
    PDFObjectIndirect indirect(1, 0, std::make_shared<PDFObjectNull>());
    try {
        indirect.Clone();
        FAIL() << "no exception";
    } catch (const CCore_Exception& e) {
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_STREQ(e.what(), "Indirect objects can not be cloned");
    }
    // So does a container that holds one.
    PDFObjectArray array;
    // The overload taking a unique_ptr is needed to get an indirect object into the array: the one
    // taking a reference would clone it and throw here, before array.Clone() is reached. The held
    // object may be null, as Clone throws without looking at it.
    array.Add(std::make_unique<PDFObjectIndirect>(1, 0, nullptr));
    EXPECT_THROW(array.Clone(), CCore_Exception);
}

}  // namespace
}  // namespace Core
