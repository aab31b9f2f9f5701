/*
 * Checks that values survive writing and reading under their full names, and that the reader copes
 * with foreign, damaged and looping data. Most cases pass text through Parse in memory; the last
 * one goes through real files in a scratch folder.
 */
#include "engine/document/structure/fdf_document.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

TEST(FdfDocumentTest, WritesNestedFieldsThatReadBackByFullName) {
    FdfDocument document;
    document.SetValue("name", u"John Smith");
    document.SetValue("address.city", u"Z\u00fcrich");
    document.SetValue("address.zip", u"");
    document.SetValue("name", u"Jane");  // replaces, keeps the place

    const std::string data = document.Serialize();
    EXPECT_EQ(data.rfind("%FDF-1.2\n", 0), 0u);
    // One field "address" with two kids, not a flat "address.city".
    EXPECT_NE(data.find("/T(address)"), std::string::npos);
    // The full name may not appear anywhere, because /T holds one segment per level.
    EXPECT_EQ(data.find("address.city"), std::string::npos);

    auto read = FdfDocument::Parse(data);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> names;
    for (auto name = read->NextFieldName(std::nullopt); name; name = read->NextFieldName(*name)) {
        names.push_back(*name);
    }
    // The order survives here because the two address fields are neighbours; kids are written
    // together under their parent.
    EXPECT_EQ(names, (std::vector<std::string>{"name", "address.city", "address.zip"}));
    EXPECT_EQ(read->GetValue("name"), u"Jane");
    EXPECT_EQ(read->GetValue("address.city"), u"Z\u00fcrich");
    EXPECT_EQ(read->GetValue("address.zip"), u"");
    // The parent exists in the data but has no /V, so it is not among the fields, whereas the
    // empty zip above is a value.
    EXPECT_EQ(read->GetValue("address"), std::nullopt);
    EXPECT_EQ(read->NextFieldName("unknown"), std::nullopt);
}

// With 201 segments the name exceeds the 64 levels of the writer, so its tail travels as one
// partial name containing dots.
TEST(FdfDocumentTest, NamesOfManySegmentsReadBack) {
    std::string name = "root";
    for (int i = 0; i < 200; ++i) {
        name += ".k" + std::to_string(i);
    }
    FdfDocument document;
    document.SetValue(name, u"deep");
    auto read = FdfDocument::Parse(document.Serialize());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetValue(name), u"deep");
}

TEST(FdfDocumentTest, ReadsFilesOfOtherWriters) {
    // Indirect fields, a name value as check boxes write it, a PDFDocEncoded string, a
    // stream to skip and a trailer at the end.
    const std::string data =
        "junk\n%FDF-1.2\n%\xE2\xE3\xCF\xD3\n"
        "1 0 obj\n<< /FDF << /Fields [ 2 0 R << /T (ok) /V /Yes >> ] /F (form.pdf) >> >>\nendobj\n"
        "2 0 obj\n<< /T (person) /Kids [ << /T (first) /V (Ann) >> << /T (age) /V 7 >> ] >>\n"
        "endobj\n"
        "3 0 obj\n<< /Length 12 >>\nstream\n<< ) ] endobj\nendstream\nendobj\n"
        "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    auto document = FdfDocument::Parse(data);
    ASSERT_NE(document, nullptr);
    // Three fields have a /V, but "person.age" holds the number 7 and is not stored.
    EXPECT_EQ(document->GetFieldCount(), 2u);
    EXPECT_EQ(document->GetValue("person.first"), u"Ann");
    EXPECT_EQ(document->GetValue("ok"), u"Yes");
    // A number is no text value.
    EXPECT_EQ(document->GetValue("person.age"), std::nullopt);
}

// Null stands both for data that fails to parse and for a readable body without an /FDF
// dictionary, so the table tells only whether a document comes back.
TEST(FdfDocumentTest, RefusesWhatIsNoFdf) {
    const struct {
        const char* label;
        std::string data;
        bool opens;
    } cases[] = {
        {"pdf header", "%PDF-1.4\n1 0 obj\n<</FDF <</Fields []>>>>\nendobj\n", false},
        {"no /FDF", "%FDF-1.2\n1 0 obj\n<</Root 2 0 R>>\nendobj\ntrailer <</Root 1 0 R>>", false},
        {"broken dictionary", "%FDF-1.2\n1 0 obj\n<</FDF <</Fields [<</T (a) /V", false},
        {"deep nesting", "%FDF-1.2\n1 0 obj\n" + std::string(500, '[') + "\nendobj\n", false},
        {"no fields", "%FDF-1.2\n1 0 obj\n<</FDF <<>> >>\nendobj\n", true},
        // A field that is its own kid is read once.
        {"kid loop",
         "%FDF-1.2\n1 0 obj\n<</FDF <</Fields [2 0 R]>>>>\nendobj\n"
         "2 0 obj\n<</T (a) /V (x) /Kids [2 0 R]>>\nendobj\n",
         true},
    };
    // The label names the failing row, and EXPECT lets the remaining rows run.
    for (const auto& c : cases) {
        auto document = FdfDocument::Parse(c.data);
        EXPECT_EQ(document != nullptr, c.opens) << c.label;
    }
}

TEST(FdfDocumentTest, SavesAndOpensFiles) {
    Testing::ScratchFolder scratch;
    FdfDocument document;
    document.SetValue("a", u"1");
    ASSERT_TRUE(document.Save(scratch / "data.fdf"));
    auto read = FdfDocument::Open(scratch / "data.fdf");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetValue("a"), u"1");
    EXPECT_EQ(FdfDocument::Open(scratch / "missing.fdf"), nullptr);
    // Opening a file for writing does not create its folder, so this save has to report failure.
    EXPECT_FALSE(document.Save(scratch / "no-folder" / "data.fdf"));
}

}  // namespace
}  // namespace Core
