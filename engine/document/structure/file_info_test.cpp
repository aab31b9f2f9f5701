// Document information: loading with its silent failures, defaults and saving.

#include "engine/document/structure/file_info.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/structure/test_document_file.h"
#include "engine/document/structure/test_objects.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {
namespace {

using Testing::DocumentFileTest;
using Testing::Saved;

// The saved form of an entry, with "(none)" for a missing key so that a test can compare it like
// any other text. The cast is there because the helper takes a non-const object.
std::string Text(const PDFObjectDictionary& info, std::string_view key) {
    const PDFObject* value = info.GetObject(key);
    return value == nullptr ? "(none)" : Saved(const_cast<PDFObject&>(*value));
}

// The bytes of a string entry.
std::string Bytes(const PDFObjectDictionary& info, std::string_view key) {
    // The cast gives null for a missing key and for a value that is not a string, so both read as
    // "(none)". The bytes are the undecoded ones, byte order mark included.
    const auto* value = dynamic_cast<const PDFObjectString*>(info.GetObject(key));
    return value == nullptr ? "(none)" : value->GetValue();
}

class FileInfoTest : public DocumentFileTest {
protected:
    // A file whose trailer /Info is object 3 with these entries, plus object 4.
    std::unique_ptr<PDFFile> WithInfo(const std::string& entries, const std::string& four = "1") {
        // Objects 1 and 2 form the smallest page tree, without pages. Object 4 is free for a test
        // to refer to from an entry and is an integer unless something else is given.
        return LoadObjects({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                            {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
                            {3, "<< " + entries + " >>"},
                            {4, four}},
                           "/Root 1 0 R /Info 3 0 R");
    }
};

TEST_F(FileInfoTest, LoadsTextsOfEveryForm) {
    auto file = WithInfo(
        "/Title 4 0 R /Author <FEFF00C4006C0069> /Subject (Caf\\351) /Keywords (a, b) "
        "/Creator (Writer) /Producer (Maker) /CreationDate (D:20090305140709+02'00') "
        "/ModDate (D:20100101000000Z) /Trapped /True",
        "(Referenced title)");
    FileInfo info(*file, GetDictionary(*file, 3), {});
    EXPECT_EQ(info.GetTitle(), u"Referenced title");
    // After the mark FEFF come the units 00C4, 006C and 0069, that is "Ä", "l" and "i".
    EXPECT_EQ(info.GetAuthor(), u"\u00C4li");
    // Octal 351 is 3*64 + 5*8 + 1 = 233, or E9 in hexadecimal, the code of "é".
    EXPECT_EQ(info.GetSubject(), u"Caf\u00E9");
    EXPECT_EQ(info.GetKeywords(), u"a, b");
    EXPECT_EQ(info.GetCreator(), u"Writer");
    EXPECT_EQ(info.GetProducer(), u"Maker");
    EXPECT_EQ(info.GetTrapped(), u"True");
    // The time is shown as it stands in the text, 14:07:09; the zone offset of two hours is not
    // applied.
    EXPECT_EQ(info.GetCreationDate(), "05.03.2009 14:07:09");
    EXPECT_EQ(info.GetModificationDate(), "01.01.2010 00:00:00");
    // Loading alone is no change; with empty defaults nothing sets the mark.
    EXPECT_FALSE(info.IsChanged());
    EXPECT_EQ(info.GetMajorVersion(), 1);
    EXPECT_EQ(info.GetMinorVersion(), 4);
    EXPECT_GT(info.GetFileSize(), 100);
}

TEST_F(FileInfoTest, ValuesOfTheWrongKindLeaveTheirMembersEmpty) {
    // One wrong kind for each entry: an integer, a reference to an integer, a name where a string
    // belongs, a string where a name belongs, and an array, which is refused even though it holds
    // a string.
    auto file = WithInfo("/Title 5 /Author 4 0 R /Subject /Name /Trapped (True) /Keywords [(k)]");
    FileInfo info(*file, GetDictionary(*file, 3), {});
    EXPECT_EQ(info.GetTitle(), u"");
    EXPECT_EQ(info.GetAuthor(), u"");  // a reference to an integer
    EXPECT_EQ(info.GetSubject(), u"");
    EXPECT_EQ(info.GetTrapped(), u"");
    EXPECT_EQ(info.GetKeywords(), u"");
    EXPECT_EQ(info.GetCreationDate(), "");

    std::u16string target = u"kept";
    PDFObjectInt five(5);
    // The target starts with a text, since an empty one could not show that a refused value leaves
    // it alone.
    EXPECT_FALSE(FileInfo::Create_PDF_String(target, EPOT_Int, &five));
    EXPECT_EQ(target, u"kept");
}

TEST_F(FileInfoTest, SavingRewritesTheInfoObjectWithTextStrings) {
    auto file = WithInfo("/Title (Caf\\351) /Trapped /False /Author 5");
    FileInfo info(*file, GetDictionary(*file, 3), {});
    info.SetSubject(u"\u65E5\u672C");
    EXPECT_TRUE(info.IsChanged());
    info.Save({});
    PDFObjectDictionary* saved = GetDictionary(*file, 3);
    ASSERT_NE(saved, nullptr);
    // Two bytes of mark and four characters of two bytes make 10. The length has to be given
    // because the text contains zero bytes, at the first of which a plain literal would end.
    EXPECT_EQ(Bytes(*saved, "Title"), std::string("\xFE\xFF\0C\0a\0f\0\xE9", 10));
    // The units 65E5 and 672C, high byte first. There is no zero byte among them, so a plain
    // literal is enough.
    EXPECT_EQ(Bytes(*saved, "Subject"), "\xFE\xFF\x65\xE5\x67\x2C");
    // The integer was skipped at loading, so its member was empty and the key was left out.
    EXPECT_EQ(Text(*saved, "Author"), "(none)");
    EXPECT_EQ(Text(*saved, "Trapped"), "/False");
    auto* title = static_cast<PDFObjectString*>(saved->GetObject("Title"));
    // Reading the rewritten string gives the text that the octal form had, so the change of
    // encoding loses nothing.
    EXPECT_EQ(title->GetText(), u"Caf\u00E9");
    // The source had neither date; saving supplies both.
    EXPECT_NE(saved->GetObject("CreationDate"), nullptr);
    EXPECT_NE(saved->GetObject("ModDate"), nullptr);
    EXPECT_EQ(file->GetMajorVersion(), 1);
    EXPECT_EQ(file->GetMinorVersion(), 7);
}

TEST_F(FileInfoTest, ADocumentWithoutInfoGetsOne) {
    // Without the trailer argument there is no /Info, which leads Save to its path of adding an
    // object.
    auto file = LoadObjects(
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [] /Count 0 >>"}});
    FileInfo info(*file, {});
    // The order is author, creator, title; the empty author gives no default.
    info.Save({u"", u"Vorla PDF", u"Report"});
    const auto* reference = static_cast<PDFObjectReference*>(file->GetXrefTable()->GetInfo());
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->GetType(), EPOT_Reference);
    // Numbers 1 and 2 are taken by the catalog and the page tree, so the new object has to come
    // after them.
    EXPECT_GE(reference->GetObjectNumber(), 3u);
    PDFObjectDictionary* saved = GetDictionary(*file, reference->GetObjectNumber());
    ASSERT_NE(saved, nullptr);
    // The default creator is both Creator and Producer; the default title is written.
    const std::string creator = Text(*saved, "Creator");
    // Checked first, because two missing entries would both read "(none)" and pass the comparison
    // below.
    EXPECT_NE(creator, "(none)");
    EXPECT_EQ(Text(*saved, "Producer"), creator);
    EXPECT_EQ(static_cast<PDFObjectString*>(saved->GetObject("Title"))->GetText(), u"Report");
    const auto* created = static_cast<PDFObjectString*>(saved->GetObject("CreationDate"));
    ASSERT_NE(created, nullptr);
    // Just the prefix is compared, since the rest depends on when the test runs.
    EXPECT_EQ(created->GetText().substr(0, 2), u"D:");
    EXPECT_NE(saved->GetObject("ModDate"), nullptr);
}

TEST_F(FileInfoTest, SavingTwiceKeepsTheCreationDate) {
    auto file = WithInfo("/CreationDate (D:20090305140709+02'00')");
    FileInfo info(*file, GetDictionary(*file, 3), {});
    info.Save({});
    // The second call would show it if the first had put the present time into the creation date.
    info.Save({});
    PDFObjectDictionary* saved = GetDictionary(*file, 3);
    EXPECT_EQ(static_cast<PDFObjectString*>(saved->GetObject("CreationDate"))->GetText(),
              u"D:20090305140709+02'00'");
    EXPECT_NE(info.GetModificationDateText(), u"");
    // The modification date is the time of the run and so differs from the fixed one of 2009.
    EXPECT_NE(info.GetModificationDateText(), info.GetCreationDateText());
}

TEST_F(FileInfoTest, DefaultsAtLoad) {
    auto file = WithInfo("/Author (Old) /Creator (Old) /Producer (Old)");
    FileInfo authorOnly(*file, GetDictionary(*file, 3), {u"Ann", u"", u"Ignored until save"});
    EXPECT_EQ(authorOnly.GetAuthor(), u"Ann");
    EXPECT_EQ(authorOnly.GetCreator(), u"Old");
    EXPECT_EQ(authorOnly.GetTitle(), u"");
    // The file has no creation date, and the author alone does not set one; that takes both
    // defaults.
    EXPECT_EQ(authorOnly.GetCreationDateText(), u"");
    EXPECT_TRUE(authorOnly.IsChanged());

    // Loads object 3 afresh. The first object changed its own members and not the file, so the old
    // values are still there to be replaced.
    FileInfo both(*file, GetDictionary(*file, 3), {u"Ann", u"Tool", u""});
    EXPECT_EQ(both.GetCreator(), u"Tool");
    EXPECT_EQ(both.GetProducer(), u"Tool");
    EXPECT_EQ(both.GetCreationDateText().substr(0, 2), u"D:");
    // Equal to the second, because one is a copy of the other.
    EXPECT_EQ(both.GetModificationDateText(), both.GetCreationDateText());

    FileInfo none(*file, GetDictionary(*file, 3), {});
    EXPECT_FALSE(none.IsChanged());
}

}  // namespace
}  // namespace Core
