// Resolving references, typed access and the array and dictionary helpers.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

using Testing::TestResolver;

// Runs the call and answers the message of a std::runtime_error, so a test can compare the exact
// text. Other exception types pass through: std::out_of_range is a logic_error, which is why the
// index tests use EXPECT_THROW instead.
template <class F>
std::string RuntimeErrorOf(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(Resolve, FollowsReferencesThroughTheFile) {
    TestResolver file;
    file.Put(4, std::make_unique<PDFObjectName>("Page"));
    PDFObjectReference reference(4, 0);
    PDFObjectInt direct(5);

    EXPECT_EQ(direct.Resolve(file), &direct);
    // Resolve turns to the file only for the reference kind, so the load count must still be zero
    // here.
    EXPECT_EQ(file.loads(), 0) << "direct objects never ask the file";
    PDFObject* resolved = reference.Resolve(file);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->GetType(), EPOT_Name);

    // A missing object reads as the file's null object.
    EXPECT_EQ(PDFObjectReference(99, 0).Resolve(file)->GetType(), EPOT_Null);

    // Never an indirect object: its content is answered.
    auto held = std::make_shared<PDFObjectInt>(7);
    // The same held object sits in this indirect object and in the file's entry 9, so both answers
    // can be compared by address.
    PDFObjectIndirect indirect(8, 0, held);
    EXPECT_EQ(indirect.Resolve(file), held.get());
    // Here the loaded object is itself indirect, so both steps of Resolve run: reference to
    // indirect object, then to the held integer.
    file.Put(9, std::make_unique<PDFObjectIndirect>(9, 0, held));
    EXPECT_EQ(PDFObjectReference(9, 0).Resolve(file), held.get());
}

TEST(Resolve, CastsByClass) {
    TestResolver file;
    file.Put(1, std::make_unique<PDFObjectReal>(2.5f));
    file.Put(2, std::make_unique<PDFObjectHexSignature>(std::string("s")));
    file.Put(3, std::make_unique<PDFObjectArraySignature>());
    // Going through references makes each cast load the object first and check the class of the
    // target, not of the reference.
    PDFObjectReference real(1, 0), hexSignature(2, 0), arraySignature(3, 0);
    PDFObjectInt integer(4);
    PDFObjectLiteral literal("x");

    // Numbers: integers and reals.
    EXPECT_NE(integer.AsNumber(file), nullptr);
    ASSERT_NE(real.AsNumber(file), nullptr);
    // 2.5 has an exact float form, so comparing without a tolerance works.
    EXPECT_EQ(real.AsNumber(file)->GetReal(), 2.5);
    EXPECT_EQ(real.AsInt(file), nullptr);
    EXPECT_NE(real.AsReal(file), nullptr);
    // Strings: all three string kinds.
    EXPECT_NE(literal.AsString(file), nullptr);
    EXPECT_NE(hexSignature.AsString(file), nullptr);
    EXPECT_NE(hexSignature.AsHexString(file), nullptr);
    EXPECT_NE(hexSignature.AsHexSignature(file), nullptr);
    // The relation holds one way only: a hex signature is also a hex string, but a plain hex
    // string is no signature.
    EXPECT_EQ(PDFObjectHexString(std::string("h")).AsHexSignature(file), nullptr);
    EXPECT_EQ(literal.AsHexString(file), nullptr);
    EXPECT_NE(literal.AsLiteral(file), nullptr);
    // Arrays: both array kinds.
    EXPECT_NE(arraySignature.AsArray(file), nullptr);
    EXPECT_NE(arraySignature.AsArraySignature(file), nullptr);
    EXPECT_EQ(PDFObjectArray().AsArraySignature(file), nullptr);
    EXPECT_EQ(literal.AsDictionary(file), nullptr);
    EXPECT_NE(PDFObjectStream().AsStream(file), nullptr);
    EXPECT_NE(PDFObjectNull().AsNull(file), nullptr);
    EXPECT_NE(PDFObjectBool(false).AsBool(file), nullptr);
    EXPECT_NE(PDFObjectKeyword(2).AsKeyword(file), nullptr);
    EXPECT_NE(PDFObjectName("n").AsName(file), nullptr);

    // A const reference picks the const overloads, which are separate functions.
    const PDFObject& constReal = real;
    EXPECT_NE(constReal.GetNumber(file), nullptr);
}

TEST(Resolve, ThrowingFormsAndAsReference) {
    TestResolver file;
    PDFObjectName name("N");
    // Compares the whole message, without a full stop; the message of AsReference ends with one,
    // so the two failures stay apart.
    const auto expectBad = [&](auto&& call) { EXPECT_EQ(RuntimeErrorOf(call), "Bad object type"); };
    expectBad([&] { name.GetNumber(file); });
    expectBad([&] { name.GetDictionary(file); });
    expectBad([&] { name.GetArray(file); });
    expectBad([&] { name.GetInt(file); });
    expectBad([&] { name.GetString(file); });
    expectBad([&] { name.GetStream(file); });
    expectBad([&] { PDFObjectInt(1).GetName(file); });
    // Object 50 was never put in the file, so it resolves to a null object. That is a real object
    // of another class, and the call throws as for any mismatch.
    expectBad([&] { PDFObjectReference(50, 0).GetDictionary(file); });
    EXPECT_EQ(name.GetName(file), &name);

    PDFObjectReference reference(3, 1);
    EXPECT_EQ(reference.AsReference(), &reference);
    EXPECT_EQ(RuntimeErrorOf([&] { name.AsReference(); }), "Bad object type.");
}

TEST(Numbers, IntegerAndRealForms) {
    // 2 to the power of 40 does not fit in 32 bits, so a narrower integer anywhere on the way
    // would show.
    EXPECT_EQ(PDFObjectInt(int64_t{1} << 40).GetInteger(), int64_t{1} << 40);
    EXPECT_EQ(PDFObjectInt(-3).GetReal(), -3.0);
    EXPECT_EQ(PDFObjectReal(2.9f).GetInteger(), 2);
    // Conversion cuts toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(PDFObjectReal(-2.9f).GetInteger(), -2);
    // 16777217 is 2 to the power of 24 plus 1, the first whole number a float cannot hold; it
    // rounds to 16777216.
    EXPECT_EQ(PDFObjectReal(int64_t{16777217}).GetValue(), 16777216.0f) << "stored as a float";
    // Damaged files: no undefined conversion.
    EXPECT_EQ(PDFObjectReal(std::numeric_limits<float>::quiet_NaN()).GetInteger(), 0);
    // 1e30 lies far beyond the 64-bit range of about 9.2e18, and a plain cast of it would be
    // undefined, so the result stops at the nearest limit.
    EXPECT_EQ(PDFObjectReal(1e30f).GetInteger(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(PDFObjectReal(-1e30f).GetInteger(), std::numeric_limits<int64_t>::min());
}

// Builds an array of reals only. Add clones each temporary, so nothing in the array points back to
// the loop.
std::unique_ptr<PDFObjectArray> NumbersArray(std::initializer_list<float> values) {
    auto array = std::make_unique<PDFObjectArray>();
    for (float v : values) {
        array->Add(PDFObjectReal(v));
    }
    return array;
}

// The array is given as a function because the parameters are copied, which a struct holding a
// unique_ptr would not allow. Each run also gets a fresh array this way.
struct RectangleCase {
    const char* what;
    std::function<std::unique_ptr<PDFObjectArray>()> array;
    float left, bottom, right, top;
};

class ArrayRectangle : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(ArrayRectangle, SortsAndFills) {
    const RectangleCase& c = GetParam();
    TestResolver file;
    // Object 6 serves the case with a reference; it stands for the top edge there.
    file.Put(6, std::make_unique<PDFObjectInt>(792));
    Math::Rectangle box = c.array()->GetRectangle(file);
    EXPECT_EQ(box.left, c.left) << c.what;
    EXPECT_EQ(box.bottom, c.bottom) << c.what;
    EXPECT_EQ(box.right, c.right) << c.what;
    EXPECT_EQ(box.top, c.top) << c.what;
    // Both flags must stay clear in every case, even for the box of zeros made from an empty
    // array.
    EXPECT_FALSE(box.nullFlagA);
    EXPECT_FALSE(box.nullFlagB);
}

// The four numbers after each function are the expected left, bottom, right and top, the same
// order as in the array.
const RectangleCase kRectangleCases[] = {
    {"media box",
     [] {
         return NumbersArray({0, 0, 612, 792});
     },
     0, 0, 612, 792},
    {"corners swapped",
     [] {
         // The x values 612 and 0 are sorted to left 0 and right 612, the y values 792 and 0 to
         // bottom 0 and top 792.
         return NumbersArray({612, 792, 0, 0});
     },
     0, 0, 612, 792},
    {"three values",
     [] {
         // The missing fourth value stays 0, so the y values are 792 and 0, and sorting makes the
         // 792 the top.
         return NumbersArray({0, 792, 612});
     },
     0, 0, 612, 792},
    {"empty array", [] { return std::make_unique<PDFObjectArray>(); }, 0, 0, 0, 0},
    {"non-numbers skipped",
     [] {
         // The name uses up one of the four elements looked at but fills no slot. The slots become
         // 1, 2, 3, 0, which gives left 1, bottom 0, right 3, top 2.
         auto a = std::make_unique<PDFObjectArray>();
         a->Add(PDFObjectName("A"));
         for (int v : {1, 2, 3})
             a->Add(PDFObjectInt(v));
         return a;
     },
     1, 0, 3, 2},
    {"references resolved",
     [] {
         auto a = NumbersArray({0, 0, 612});
         a->Add(PDFObjectReference(6, 0));
         return a;
     },
     0, 0, 612, 792},
    {"only the first four elements",
     [] {
         // The two values of 100 come after the fourth element and must not widen the box.
         return NumbersArray({1, 1, 2, 2, 100, 100});
     },
     1, 1, 2, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, ArrayRectangle, ::testing::ValuesIn(kRectangleCases));

TEST(Array, MatrixAndNumbers) {
    TestResolver file;
    file.Put(2, std::make_unique<PDFObjectReal>(0.5f));
    auto array = NumbersArray({1, 0, 0, 1});
    array->Add(PDFObjectInt(10));
    // The six elements now mix reals, an integer and a reference, and the readers must resolve and
    // convert them all.
    array->Add(PDFObjectReference(2, 0));
    Math::Matrix m = array->GetMatrix(file);
    EXPECT_EQ(m.a(), 1.0f);
    EXPECT_EQ(m.e(), 10.0f);
    EXPECT_EQ(m.f(), 0.5f);
    EXPECT_EQ(array->GetNumbers(file), (std::vector<float>{1, 0, 0, 1, 10, 0.5f}));

    EXPECT_EQ(RuntimeErrorOf([&] {
                  NumbersArray({1, 0, 0, 1, 0})->GetMatrix(file);
              }),
              "Array not matrix");
    // A seventh element is refused like a missing sixth: the count has to be exactly six.
    array->Add(PDFObjectInt(1));
    EXPECT_EQ(RuntimeErrorOf([&] { array->GetMatrix(file); }), "Array not matrix");
    auto bad = NumbersArray({1, 0, 0, 1, 0});
    // Six elements pass the count check, so the error comes from reading the name. Unlike
    // GetRectangle, these readers do not skip elements that are not numbers.
    bad->Add(PDFObjectName("x"));
    EXPECT_EQ(RuntimeErrorOf([&] { bad->GetMatrix(file); }), "Bad object type");
    EXPECT_EQ(RuntimeErrorOf([&] { bad->GetNumbers(file); }), "Bad object type");
}

TEST(Array, IndexingAndRemoval) {
    PDFObjectArray array;
    EXPECT_THROW(array.Get(0), std::out_of_range);
    EXPECT_THROW(array.Remove(0), std::out_of_range);
    array.Add(PDFObjectInt(1));
    array.Add(PDFObjectName("two"));
    array.Add(std::unique_ptr<PDFObject>());
    ASSERT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.Get(2)->GetType(), EPOT_Null) << "a null pointer is stored as null";
    EXPECT_THROW(array.Get(3), std::out_of_range);
    // Remove hands the element to the caller and closes the gap, so the name moves from index 1 to
    // 0.
    std::unique_ptr<PDFObject> removed = array.Remove(0);
    EXPECT_EQ(removed->GetType(), EPOT_Int);
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.Get(0)->GetType(), EPOT_Name);
}

TEST(Dictionary, EntriesByKey) {
    PDFObjectDictionary dictionary;
    dictionary.SetObject("Type", PDFObjectName("Page"));
    dictionary.SetObject(std::string("Type"), PDFObjectName("Pages"));
    EXPECT_EQ(dictionary.GetCount(), 1u) << "one value per key";
    EXPECT_EQ(static_cast<PDFObjectName*>(dictionary.GetObject("Type"))->GetValue(), "Pages");
    EXPECT_EQ(dictionary.GetObject("Missing"), nullptr);
    dictionary.SetObject("Ref", PDFObjectReference(3, 0));
    // The dictionary answers the stored reference itself; following it is left to the caller, who
    // has the file.
    EXPECT_EQ(dictionary.GetObject("Ref")->GetType(), EPOT_Reference) << "not resolved";

    auto removed = dictionary.RemoveObject("Type");
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetType(), EPOT_Name);
    // Removing a key that is not there answers null and does not throw.
    EXPECT_EQ(dictionary.RemoveObject("Type"), nullptr);

    dictionary.SetObject("Metadata", PDFObjectReference(8, 0));
    EXPECT_TRUE(dictionary.RemoveMetadata());
    EXPECT_FALSE(dictionary.RemoveMetadata());
    // Type and Metadata are gone by now, so Ref is the one entry left.
    EXPECT_EQ(dictionary.GetCount(), 1u);
}

TEST(Dictionary, TypeAndSubtype) {
    TestResolver file;
    file.Put(5, std::make_unique<PDFObjectName>("Link"));
    PDFObjectDictionary annotation;
    annotation.SetObject("Type", PDFObjectName("Annot"));
    // The subtype is stored as a reference, so the checks below pass only if the value is resolved
    // before comparing.
    annotation.SetObject("Subtype", PDFObjectReference(5, 0));

    EXPECT_EQ(annotation.GetSubtype(file), "Link");
    EXPECT_TRUE(annotation.CheckType(file, "Annot", true));
    EXPECT_FALSE(annotation.CheckType(file, "Page", false));
    EXPECT_TRUE(annotation.CheckSubtype(file, "Link", true));
    EXPECT_FALSE(annotation.CheckSubtype(file, "Text", true));

    PDFObjectDictionary bare;
    EXPECT_EQ(RuntimeErrorOf([&] { bare.GetSubtype(file); }), "Dictionary have not entry: Subtype");
    // With no entry, the last argument decides alone: false accepts the dictionary, true refuses
    // it.
    EXPECT_TRUE(bare.CheckType(file, "Page", false));
    EXPECT_FALSE(bare.CheckType(file, "Page", true));
    EXPECT_TRUE(bare.CheckSubtype(file, "Image", false));
    EXPECT_FALSE(bare.CheckSubtype(file, "Image", true));

    PDFObjectDictionary wrong;
    // An entry of the wrong kind is not treated as a missing one: the checks throw even when a
    // missing entry would be accepted.
    wrong.SetObject("Type", PDFObjectInt(1));
    // The text matches, but a string is not a name, so this has to throw too.
    wrong.SetObject("Subtype", PDFObjectLiteral("Link"));
    EXPECT_EQ(RuntimeErrorOf([&] { wrong.CheckType(file, "Page", false); }), "Bad object type");
    EXPECT_EQ(RuntimeErrorOf([&] { wrong.CheckSubtype(file, "Link", false); }), "Bad object type");
    EXPECT_EQ(RuntimeErrorOf([&] { wrong.GetSubtype(file); }), "Bad object type");
}

}  // namespace
}  // namespace Core
