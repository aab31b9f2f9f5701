// Dictionary and array wrappers: what the checking constructors accept, resolution through the
// file on every call, saving, handing the direct object to the file and deep copies.

#include "engine/page/wrappers/pdf_object_wrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using ::testing::HasSubstr;
using Testing::PdfBuilder;
using Testing::ScratchFolder;

// Each test gets its own small file, loaded from disk in SetUp, so a change one test makes to an
// object never reaches another. The tests rely on the numbers: 2 is a dictionary, 3 an array, 4
// the null object, and 40 is not defined at all.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        pdf.Object(3, "[1 2 3]");
        pdf.Object(4, "null");
        // The size is one more than the highest object number, counting object 0. The first object
        // a test adds is therefore number 5, which the MakeIndirect test expects.
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 5 /Root 1 0 R");
        file_.Load(scratch_.Write("wrapped.pdf", pdf.Finish(xref)));
    }

    PDFObject* Get(uint32_t number) { return file_.LoadObjByRef(PDFObjectReference(number, 0)); }

    // Declared before the file, because members are destroyed in reverse order: the file goes
    // first, and the folder it was loaded from only after it.
    ScratchFolder scratch_;
    PDFFile file_;
};

// Runs the action and checks the exception's code, message and, if a name is given, the throwing
// function. Only the named exception type is caught here; a different one leaves the helper and
// fails the test in the framework.
template <class Exception>
void ExpectThrow(const std::function<void()>& action, int32_t code, const std::string& message,
                 const std::string& function = {}) {
    try {
        action();
        ADD_FAILURE() << "no exception; expected \"" << message << "\"";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetCode(), code);
        // The line feed closes the message, so a longer text that merely begins with the expected
        // words does not pass.
        EXPECT_THAT(e.what(), HasSubstr("Message: " + message + "\n"));
        if (!function.empty()) {
            EXPECT_THAT(e.what(), HasSubstr("In function: " + function + "\n"));
        }
    }
}

// Renders an object in its PDF syntax, so that the tests can compare content without walking the
// object tree.
std::string Text(PDFObject& object) {
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString();
}

// ---- Checking constructors -----------------------------------------------------------------

struct RejectCase {
    const char* what;
    // A factory rather than an object: test parameters have to be copyable, which a unique_ptr is
    // not, and each run gets a fresh object.
    std::function<std::unique_ptr<PDFObject>()> make;
};

class WrapperRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(WrapperRejects, WithTheCallersCodeAndMessage) {
    std::unique_ptr<PDFObject> object = GetParam().make();
    ExpectThrow<CDocument_Exception>([&] { CPDF_Dictionary(object.get(), 77, "Bad catalog"); }, 77,
                                     "Bad catalog", "Core::CPDF_Dictionary::CPDF_Dictionary");
    // The array row is valid input for an array wrapper, so this half is skipped for it. Null is
    // tested first because ClassOf needs an object to look at. The two wrappers report different
    // functions, since the array constructor leaves the check to Init.
    if (object == nullptr || !PDFObjectArray::ClassOf(*object)) {
        ExpectThrow<CDocument_Exception>([&] { CPDF_Array(object.get(), 78, "Bad kids"); }, 78,
                                         "Bad kids", "Core::CPDF_Array::Init");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WrapperRejects,
    ::testing::Values(RejectCase{"nothing", [] { return std::unique_ptr<PDFObject>(); }},
                      RejectCase{"null", [] { return std::make_unique<PDFObjectNull>(); }},
                      RejectCase{"integer", [] { return std::make_unique<PDFObjectInt>(5); }},
                      RejectCase{"name", [] { return std::make_unique<PDFObjectName>("Kids"); }},
                      RejectCase{"stream", [] { return std::make_unique<PDFObjectStream>(); }},
                      RejectCase{"array for a dictionary",
                                 [] { return std::make_unique<PDFObjectArray>(); }}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "array for a dictionary"
        // becomes "array_for_a_dictionary".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Kept out of the table above, because every row there must also be rejected by the dictionary
// wrapper.
TEST_F(WrapperTest, ArrayWrappersRejectDictionaries) {
    PDFObjectDictionary dictionary;
    ExpectThrow<CDocument_Exception>([&] { CPDF_Array(&dictionary, 5, "Not an array"); }, 5,
                                     "Not an array");
}

// ---- Resolution ---------------------------------------------------------------------------------

TEST_F(WrapperTest, AReferenceIsResolvedThroughTheFileEveryTime) {
    CPDF_Dictionary pages(PDFObjectReference(2, 0));
    EXPECT_EQ(pages.Get_Dictionary(file_), Get(2));
    // A changed object is what the next call answers: the wrapper keeps nothing.
    auto replaced = std::make_shared<PDFObjectDictionary>();
    replaced->SetObject("Count", PDFObjectInt(9));
    // The file shares this very object instead of a clone, which is why the next check can compare
    // addresses.
    file_.SetObject(replaced, 2, 0);
    EXPECT_EQ(pages.Get_Dictionary(file_), replaced.get());

    // The temporary reference dies at the end of this statement. That is fine because the wrapper
    // clones it; a wrapper that kept the pointer would read freed memory in the calls below.
    CPDF_Array numbers(std::make_unique<PDFObjectReference>(3, 0).get(), 1, "unused");
    ASSERT_NE(numbers.Get_Array(file_), nullptr);
    EXPECT_EQ(numbers.Get_Array(file_)->GetCount(), 3u);
}

TEST_F(WrapperTest, ReferencesToNullOrMissingObjectsAnswerNull) {
    // Accepted at construction: what the reference names is only known on resolution.
    for (uint32_t number : {4u, 40u}) {
        // Number 4 exists and is null, while 40 lies beyond the file's size; both have to give the
        // same answer.
        PDFObjectReference reference(number, 0);
        CPDF_Dictionary dictionary(&reference, 1, "unused");
        EXPECT_EQ(dictionary.Get_Dictionary(file_), nullptr) << number;
        CPDF_Array array(&reference, 1, "unused");
        EXPECT_EQ(array.Get_Array(file_), nullptr) << number;
    }
}

TEST_F(WrapperTest, AReferenceToTheWrongKindThrowsCode21) {
    // Construction succeeds although object 3 is an array, because only the reference is seen
    // there. The kind is checked when the object is loaded.
    CPDF_Dictionary toArray(PDFObjectReference(3, 0));
    ExpectThrow<CObjects_Exception>([&] { toArray.Get_Dictionary(file_); }, 21,
                                    "Reference is not Dictionary");
    PDFObjectReference pages(2, 0);
    CPDF_Array toDictionary(&pages, 1, "unused");
    ExpectThrow<CObjects_Exception>([&] { toDictionary.Get_Array(file_); }, 21,
                                    "Reference is not Array");
}

// ---- Saving and indirect objects ---------------------------------------------------------------

TEST_F(WrapperTest, SaveAnswersACloneOfWhatIsHeld) {
    CPDF_Dictionary direct;
    // Get_Dictionary answers the held object itself, so an entry set through it belongs to the
    // wrapper without any further call.
    direct.Get_Dictionary(file_)->SetObject("Key", PDFObjectInt(1));
    std::shared_ptr<PDFObject> saved = direct.Save();
    // Different addresses show that the saved object is a clone, which a parent can own while the
    // wrapper keeps its own dictionary.
    EXPECT_NE(saved.get(), direct.Get_Dictionary(file_));
    EXPECT_EQ(Text(*saved), "<</Key 1>>");

    CPDF_Dictionary indirect(PDFObjectReference(2, 0));
    EXPECT_EQ(Text(*indirect.Save()), "2 0 R");

    PDFObjectArray elements;
    elements.Add(PDFObjectInt(7));
    CPDF_Array array(&elements, 1, "unused");
    EXPECT_EQ(Text(*array.Save()), "[7]");
}

TEST_F(WrapperTest, EmptyWrappersCannotBeSaved) {
    // The cast selects the constructor that takes a wrapper pointer; null there gives a wrapper
    // with neither a dictionary nor a reference.
    CPDF_Dictionary empty(static_cast<const CPDF_Dictionary*>(nullptr));
    EXPECT_EQ(empty.Get_Dictionary(file_), nullptr);
    ExpectThrow<CObjects_Exception>([&] { empty.Save(); }, 22,
                                    "Can't save dictionary. Wrong format");
    ExpectThrow<CObjects_Exception>([&] { empty.MakeIndirect(file_); }, 22,
                                    "Can't save dictionary. Wrong format");
}

TEST_F(WrapperTest, MakeIndirectHandsTheDictionaryToTheFile) {
    CPDF_Dictionary wrapper;
    // The address is kept from before the hand-over, so the checks below can tell a transfer of
    // ownership from a copy.
    PDFObjectDictionary* held = wrapper.Get_Dictionary(file_);
    held->SetObject("Type", PDFObjectName("Outlines"));
    std::shared_ptr<PDFObjectReference> reference = wrapper.MakeIndirect(file_);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetObjectNumber(), 5u);
    ASSERT_NE(wrapper.GetReference(), nullptr);
    EXPECT_TRUE(wrapper.GetReference()->IsEqual(reference.get()));
    EXPECT_EQ(Text(*wrapper.Save()), "5 0 R");
    // The same dictionary, now owned by the file.
    EXPECT_EQ(wrapper.Get_Dictionary(file_), held);
    EXPECT_EQ(Get(5), held);
    // Once indirect, the wrapper answers its reference again.
    EXPECT_EQ(wrapper.MakeIndirect(file_)->GetObjectNumber(), 5u);
}

TEST_F(WrapperTest, ArraysBecomeIndirectAndAnswerTheirReference) {
    PDFObjectArray kids;
    // The element is itself a reference, and the later text "[2 0 R]" shows that it is stored as
    // one and not replaced by the pages dictionary.
    kids.Add(PDFObjectReference(2, 0));
    CPDF_Array array(&kids, 1, "unused");
    const PDFObjectReference* reference = nullptr;
    EXPECT_FALSE(array.GetReference(reference));
    EXPECT_EQ(reference, nullptr);
    auto made = array.MakeIndirect(file_);
    EXPECT_TRUE(array.GetReference(reference));
    ASSERT_NE(reference, nullptr);
    // The pointer belongs to the wrapper while the returned reference is a separate object, so
    // numbers are compared and not addresses.
    EXPECT_EQ(reference->GetObjectNumber(), made->GetObjectNumber());
    EXPECT_EQ(Text(*array.Get_Array(file_)), "[2 0 R]");

    // The target starts out with a different reference, 40, so equal texts at the end prove that
    // assignment replaced it.
    PDFObjectReference other(40, 0);
    CPDF_Array assigned(&other, 1, "unused");
    assigned = array;
    EXPECT_EQ(Text(*assigned.Save()), Text(*made));
}

TEST_F(WrapperTest, SetArrayReplacesTheDirectArray) {
    PDFObjectArray first;
    first.Add(PDFObjectInt(1));
    CPDF_Array array(&first, 1, "unused");
    PDFObjectArray second;
    second.Add(PDFObjectInt(2));
    array.SetArray(second);
    // Changing the source after the call must not show in the wrapper: the saved text stays "[2]",
    // not "[2 3]".
    second.Add(PDFObjectInt(3));
    EXPECT_EQ(Text(*array.Save()), "[2]");
}

TEST_F(WrapperTest, CopiesAreDeep) {
    CPDF_Dictionary original;
    original.Get_Dictionary(file_)->SetObject("A", PDFObjectInt(1));
    CPDF_Dictionary copy(original);
    // Each copy gets one more key than its source. If any two shared a dictionary, the later key
    // would turn up in the earlier wrapper's text.
    copy.Get_Dictionary(file_)->SetObject("B", PDFObjectInt(2));
    CPDF_Dictionary fromPointer(&copy);
    fromPointer.Get_Dictionary(file_)->SetObject("C", PDFObjectInt(3));
    EXPECT_EQ(Text(*original.Save()), "<</A 1>>");
    EXPECT_EQ(Text(*copy.Save()), "<</A 1/B 2>>");
    EXPECT_EQ(Text(*fromPointer.Save()), "<</A 1/B 2/C 3>>");

    // Starts as a reference and is assigned a direct dictionary. The old reference has to go, or
    // the wrapper would hold both forms at once.
    CPDF_Dictionary assigned(PDFObjectReference(2, 0));
    assigned = original;
    EXPECT_EQ(assigned.GetReference(), nullptr);
    EXPECT_EQ(Text(*assigned.Save()), "<</A 1>>");

    PDFObjectArray elements;
    elements.Add(PDFObjectInt(1));
    CPDF_Array array(&elements, 1, "unused");
    CPDF_Array arrayCopy(array);
    arrayCopy.Get_Array(file_)->Add(PDFObjectInt(2));
    EXPECT_EQ(Text(*array.Save()), "[1]");
    EXPECT_EQ(Text(*arrayCopy.Save()), "[1 2]");
}

}  // namespace
}  // namespace Core
