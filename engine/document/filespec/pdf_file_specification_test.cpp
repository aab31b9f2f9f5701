// File specifications: the path forms, loading every form of specification, paths on disk,
// sizes and dates from embedded records or disk files, and saving through the file writer.

#include "engine/document/filespec/pdf_file_specification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/time.h>

#include <functional>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using ::testing::HasSubstr;
using Testing::PdfBuilder;
using Testing::ScratchFolder;

// ---- Path forms ------------------------------------------------------------------------------

struct PathCase {
    std::u16string windows;
    std::u16string pdf;
    // Can differ from `windows`: C:/Docs\\sub//a.pdf comes back as C:\Docs\sub\a.pdf, since the
    // empty pieces and the kind of separator are lost in the PDF form.
    std::u16string back;
};

class PathForms : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathForms, WindowsToPdfAndBack) {
    const PathCase& c = GetParam();
    EXPECT_EQ(PDFFileSpecification::ToPdfPath(c.windows), c.pdf);
    // Starts from the expected PDF form and not from the result above, so an error in one
    // direction does not show up as a failure of the other.
    EXPECT_EQ(PDFFileSpecification::ToOsPath(c.pdf), c.back);
}

// The drive without a folder checks that the colon is put back when no component follows. The two
// UNC rows and the empty text have to pass through both functions unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathForms,
    ::testing::Values(
        PathCase{u"C:\\Docs\\a.pdf", u"/C/Docs/a.pdf", u"C:\\Docs\\a.pdf"},
        PathCase{u"Docs\\a.pdf", u"Docs/a.pdf", u"Docs\\a.pdf"},
        PathCase{u"a.pdf", u"a.pdf", u"a.pdf"},
        // Empty components go; either separator separates.
        PathCase{u"C:/Docs\\\\sub//a.pdf", u"/C/Docs/sub/a.pdf", u"C:\\Docs\\sub\\a.pdf"},
        PathCase{u"C:", u"/C", u"C:"},
        PathCase{u"\\\\server\\share\\a.pdf", u"\\\\server\\share\\a.pdf",
                 u"\\\\server\\share\\a.pdf"},
        PathCase{u"//server/share/a.pdf", u"//server/share/a.pdf", u"//server/share/a.pdf"},
        PathCase{u"", u"", u""}));

TEST(FileSpecificationPaths, SetPathStoresThePdfFormInUfAndF) {
    PDFFileSpecification windows(0, u"C:\\Docs\\a.pdf");
    EXPECT_EQ(windows.GetUF(), u"/C/Docs/a.pdf");
    EXPECT_EQ(windows.GetF(), "/C/Docs/a.pdf");

    // Paths of this system already have the PDF form.
    PDFFileSpecification posix(0, u"/home/user/Docs/a.pdf");
    EXPECT_EQ(posix.GetUF(), u"/home/user/Docs/a.pdf");
    EXPECT_EQ(posix.GetOsPath(), u"/home/user/Docs/a.pdf");
    EXPECT_EQ(posix.GetFileName(), u"a.pdf");
    EXPECT_TRUE(posix.IsUrlOrAbsolute());

    PDFFileSpecification unc(0, u"\\\\server\\share\\a.pdf");
    // The backslashes send this text through ToPdfPath, which hands UNC paths back as they are.
    EXPECT_EQ(unc.GetUF(), u"\\\\server\\share\\a.pdf");
    EXPECT_TRUE(unc.IsUncPath());
    EXPECT_EQ(unc.GetOsPath(), u"\\\\server\\share\\a.pdf");

    PDFFileSpecification url(1, u"https://example.org/a b.pdf");
    EXPECT_EQ(url.GetUF(), u"https://example.org/a b.pdf");
    // The double slash and the space survive because a URL is not split into components.
    EXPECT_EQ(url.GetOsPath(), u"https://example.org/a b.pdf");
    EXPECT_TRUE(url.IsUrlOrAbsolute());

    // F holds the ANSI form of UF.
    PDFFileSpecification accents(0, u"Docs/caf\u00E9 \u20AC \u4E2D.pdf");
    // The accented letter and the euro sign have one-byte codes, E9 and 80. The Chinese character
    // has none and becomes a question mark, while UF still holds all three.
    EXPECT_EQ(accents.GetF(), "Docs/caf\xE9 \x80 ?.pdf");
    EXPECT_EQ(accents.GetPathText(), u"Docs/caf\u00E9 \u20AC \u4E2D.pdf");
}

// ---- Loading, paths on disk, sizes and dates ---------------------------------------------------

class FileSpecificationTest : public ::testing::Test {
protected:
    // Objects 2 to 6 are what the specifications in the tests refer to, and /Size 7 is the highest
    // object number plus one. The file lies in a subfolder, so a relative path resolved against
    // the scratch folder itself would be noticed.
    void SetUp() override {
        PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog >>");
        pdf.Object(2, "<< /Type /Filespec /F (Docs/a.pdf) /UF (Docs/u.pdf) /Desc (Notes) >>");
        pdf.Object(3, "[1 2]");
        // The stream holds 7 bytes but /Params says 1234, so a test that reads 1234 knows the size
        // came from /Params.
        pdf.Object(4,
                   PdfBuilder::Stream("/Type /EmbeddedFile /Params << /Size 1234 /CreationDate "
                                      "(D:20090305140709+02'00') /ModDate (D:20100101000000Z) >>",
                                      "content"));
        pdf.Object(5, PdfBuilder::Stream("/Params 6 0 R", "x"));
        pdf.Object(6, "<< /Size 99 >>");
        pdfPath_ = scratch_.Write("folder/doc.pdf",
                                  pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R")));
        file_.Load(pdfPath_);
    }

    PDFFileSpecification Loaded(const std::string& syntax) {
        // The value parsed as the reader parses it: through a small file of its own.
        PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Spec " + syntax + " >>");
        // The counter gives each specification a file of its own, so a test can call this several
        // times without writing over a file that an earlier holder was loaded from.
        auto path = scratch_.Write("spec-" + std::to_string(++files_) + ".pdf",
                                   pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R")));
        auto holder = std::make_unique<PDFFile>();
        holder->Load(path);
        // The cast is unchecked and relies on object 1 being the catalog dictionary written above.
        auto* catalog =
            static_cast<PDFObjectDictionary*>(holder->LoadObjByRef(PDFObjectReference(1, 0)));
        PDFFileSpecification specification;
        // The value comes from the small file, but references are resolved in file_: 4 0 R in a
        // test means object 4 of SetUp.
        specification.Load(catalog->GetObject("Spec"), file_);
        // Kept in the fixture, so the file the specification was read from lives until the end of
        // the test.
        holders_.push_back(std::move(holder));
        return specification;
    }

    // Declared first and therefore destroyed last: the PDFFile members go before the folder that
    // holds their files.
    ScratchFolder scratch_;
    std::filesystem::path pdfPath_;
    PDFFile file_;
    std::vector<std::unique_ptr<PDFFile>> holders_;
    int files_ = 0;
};

TEST_F(FileSpecificationTest, StringSpecificationsAndTheirFileSystem) {
    PDFFileSpecification mail = Loaded("(someone@example.org)");
    // The @ alone makes this a URL, as the string names no scheme.
    EXPECT_EQ(mail.GetFileSystem(), 1);
    EXPECT_EQ(mail.GetF(), "someone@example.org");
    PDFFileSpecification plain = Loaded("(Docs/a.pdf)");
    EXPECT_EQ(plain.GetFileSystem(), 0);
    EXPECT_EQ(plain.GetPathText(), u"Docs/a.pdf");
    // A hexadecimal string is not read.
    PDFFileSpecification hex = Loaded("<446F63732F612E706466>");
    // Load takes F from a bare specification only when it is a literal string; this one matches
    // none of the accepted types and leaves F empty.
    EXPECT_EQ(hex.GetF(), "");
}

TEST_F(FileSpecificationTest, DictionariesAndReferencesToThem) {
    PDFFileSpecification direct = Loaded(
        "<< /FS /URL /F (http://example.org/f) /UF <FEFF00750066> /Desc (About it) "
        "/EF << /F 4 0 R /Unix 5 0 R /Other 4 0 R >> >>");
    EXPECT_EQ(direct.GetFileSystem(), 1);
    EXPECT_EQ(direct.GetF(), "http://example.org/f");
    // Inside a dictionary a hexadecimal string is accepted for UF: after the mark FEFF, 0075 and
    // 0066 are the letters u and f.
    EXPECT_EQ(direct.GetUF(), u"uf");
    EXPECT_EQ(direct.GetDescription(), u"About it");
    ASSERT_NE(direct.GetEmbeddedFile(PDFFileSpecification::kSlotF), nullptr);
    EXPECT_EQ(direct.GetEmbeddedFile(PDFFileSpecification::kSlotF)->GetSize(), 1234);
    ASSERT_NE(direct.GetEmbeddedFile(PDFFileSpecification::kSlotUnix), nullptr);
    // Params given by reference.
    EXPECT_EQ(direct.GetEmbeddedFile(PDFFileSpecification::kSlotUnix)->GetSize(), 99);
    // The /EF dictionary has no /UF key, so this slot stays null; its /Other key belongs to no
    // slot and is passed over.
    EXPECT_EQ(direct.GetEmbeddedFile(PDFFileSpecification::kSlotUF), nullptr);

    PDFFileSpecification indirect = Loaded("2 0 R");
    EXPECT_EQ(indirect.GetF(), "Docs/a.pdf");
    // Object 2 has both F and UF with different names, which shows that UF wins.
    EXPECT_EQ(indirect.GetPathText(), u"Docs/u.pdf");
    EXPECT_EQ(indirect.GetDescription(), u"Notes");

    // A reference to something else, and an unknown file system, change nothing.
    PDFFileSpecification toArray = Loaded("3 0 R");
    EXPECT_EQ(toArray.GetPathText(), u"");
    PDFFileSpecification other = Loaded("<< /FS /Other /F (x) >>");
    EXPECT_EQ(other.GetFileSystem(), 0);
}

TEST_F(FileSpecificationTest, EmbeddedDatesAndThePreferredRecord) {
    // DOS is the last of the three preferred slots, so this also shows that the search goes on
    // past empty F and UF slots.
    PDFFileSpecification specification = Loaded("<< /F (a.txt) /EF << /DOS 4 0 R >> >>");
    EXPECT_EQ(specification.GetFileSize(file_), 1234);
    EXPECT_EQ(specification.GetCreationDate(file_).ToPDFString(), "D:20090305140709+02'00'");
    // The date in object 4 ends in Z and is written back with the offset +00'00'.
    EXPECT_EQ(specification.GetModDate(file_).ToPDFString(), "D:20100101000000+00'00'");
    ASSERT_NE(specification.GetPreferredEmbeddedFile(), nullptr);
    EXPECT_TRUE(specification.GetPreferredEmbeddedFile()->GetStreamReference()->IsEqual(
        std::make_unique<PDFObjectReference>(4, 0).get()));
}

TEST_F(FileSpecificationTest, RelativePathsAreInTheFolderOfThePdfFile) {
    EXPECT_EQ(Loaded("(Docs/a.pdf)").GetPath(file_), pdfPath_.parent_path() / "Docs/a.pdf");
    // Separators of Windows made files.
    EXPECT_EQ(Loaded("(Docs\\\\a.pdf)").GetPath(file_), pdfPath_.parent_path() / "Docs/a.pdf");
    // Neither of these two is joined to the folder of the PDF file, and the UNC path keeps both of
    // its leading slashes.
    EXPECT_EQ(Loaded("(/srv/a.pdf)").GetPath(file_), "/srv/a.pdf");
    EXPECT_EQ(Loaded("(//server/a.pdf)").GetPath(file_), "//server/a.pdf");
    // The @ is needed here: without it the text would count as a relative path, be joined to the
    // folder and lose one slash of its "//".
    EXPECT_EQ(Loaded("(ftp://someone@example.org/a.pdf)").GetPath(file_),
              "ftp://someone@example.org/a.pdf");
}

void SetTimes(const std::filesystem::path& path, time_t seconds) {
    // Access and last-write time get the same whole second. The assertion leaves this helper only,
    // so after a failure the calling test still runs on.
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST_F(FileSpecificationTest, WithoutAPreferredRecordTheDiskFileAnswers) {
    const auto disk = scratch_.Write("folder/Docs/data.bin", std::string(4321, 'd'));
    // 2009-03-05 14:07:09 UTC.
    SetTimes(disk, 1236262029);
    // A Unix record is never preferred.
    PDFFileSpecification specification = Loaded("<< /F (Docs/data.bin) /EF << /Unix 4 0 R >> >>");
    EXPECT_EQ(specification.GetPreferredEmbeddedFile(), nullptr);
    // 4321 is the length on disk; the 1234 of object 4 would mean that the Unix record had been
    // used.
    EXPECT_EQ(specification.GetFileSize(file_), 4321);
    EXPECT_EQ(specification.GetModDate(file_).ToPDFString(), "D:20090305140709+00'00'");

    PDFFileSpecification missing = Loaded("(Docs/none.bin)");
    EXPECT_EQ(missing.GetFileSize(file_), 0);
    // A missing file is no error: the size is 0 and the empty date prints as zeros.
    EXPECT_EQ(missing.GetCreationDate(file_).ToPDFString(), "D:000000000000+00'00'");
}

// ---- Saving -----------------------------------------------------------------------------------

std::string Text(PDFObject& object) {
    // Gives the written form of a single object, so that a test can compare a whole dictionary.
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString();
}

TEST_F(FileSpecificationTest, EmptySpecificationsSaveEmptyDictionaries) {
    PDFFileSpecification empty;
    auto reference = empty.Save(file_);
    EXPECT_EQ(Text(*file_.LoadObjByRef(*reference)), "<<>>");

    PDFFileSpecification url(1, u"");
    // An empty path leaves F and UF out, and /FS is the one entry that remains.
    EXPECT_EQ(Text(*file_.LoadObjByRef(*url.Save(file_))), "<</FS/URL>>");
}

TEST_F(FileSpecificationTest, SavedThroughTheWriterAndLoadedBack) {
    const auto disk = scratch_.Write("attachment.txt", "attached bytes, attached bytes\n");
    SetTimes(disk, 1236262029);
    auto embedded = std::make_shared<EmbeddedFile>();
    // A failed call must leave the record usable, as the next line tries again with the same one.
    EXPECT_FALSE(embedded->SetFromFile(u"/no/such/file", file_));
    ASSERT_TRUE(embedded->SetFromFile(disk.u16string(), file_));
    // 31 counts the line break at the end of the content.
    EXPECT_EQ(embedded->GetSize(), 31);

    PDFFileSpecification specification(0, u"attachment.txt");
    specification.SetEmbeddedFile(embedded);
    specification.SetDescription(u"An attachment \u20AC");
    auto reference = specification.Save(file_);
    // Saving again makes no second stream.
    auto streamReference = embedded->Save(file_);
    EXPECT_EQ(embedded->Save(file_)->GetObjectNumber(), streamReference->GetObjectNumber());
    // The record no longer names the disk file, but its bytes are read when the document is
    // written, so attachment.txt has to stay in place until then.
    EXPECT_TRUE(embedded->GetSourcePath().empty());

    auto catalog = std::make_shared<PDFObjectDictionary>();
    catalog->SetObject("Type", PDFObjectName("Catalog"));
    catalog->SetObject("Spec", *reference);
    // Replaces object 1, which the trailer names as /Root, with a catalog that points to the new
    // specification.
    file_.SetObject(catalog, 1, 0);
    const auto savedPath = scratch_ / "saved.pdf";
    {
        File target;
        ASSERT_TRUE(target.Create(savedPath));
        SaveContext context;
        ASSERT_TRUE(file_.Save(target, context));
        // Closed inside the block, before the same path is opened for reading.
        target.Close();
    }
    const std::string saved = ScratchFolder::Read(savedPath);
    // The writer puts the keys in an order of its own, not the one Save sets them in. The expected
    // text stops at the FE FF mark that opens the UTF-16 text of UF.
    EXPECT_THAT(saved, HasSubstr("/EF<</F " + std::to_string(streamReference->GetObjectNumber()) +
                                 " 0 R>>/F(attachment.txt)/Type/Filespec/UF(\xFE\xFF"));
    // The creation time is the file system's own; the last write was set above.
    EXPECT_THAT(saved, HasSubstr("/ModDate(D:20090305140709+00'00')/Size 31>>"));

    // A second PDFFile sees just what was written, so the checks below do not depend on the state
    // of file_.
    PDFFile copy;
    copy.Load(savedPath);
    PDFFileSpecification loaded;
    // The reference made before saving is looked up in the copy, so this also needs object numbers
    // to survive the save.
    loaded.Load(reference.get(), copy);
    EXPECT_EQ(loaded.GetPathText(), u"attachment.txt");
    EXPECT_EQ(loaded.GetDescription(), u"An attachment \u20AC");
    EXPECT_EQ(loaded.GetFileSize(copy), 31);
    EXPECT_EQ(loaded.GetModDate(copy).ToPDFString(), "D:20090305140709+00'00'");
    ASSERT_NE(loaded.GetPreferredEmbeddedFile(), nullptr);
    const auto extracted = scratch_ / "extracted.txt";
    // The loaded record has a stream and no source path, so the content comes from the decoded
    // stream; the next test takes the other way, the copy of a disk file.
    ASSERT_TRUE(loaded.GetPreferredEmbeddedFile()->SaveToFile(extracted, copy));
    EXPECT_EQ(ScratchFolder::Read(extracted), "attached bytes, attached bytes\n");
}

TEST_F(FileSpecificationTest, SaveToFileCopiesAFileNotYetEmbedded) {
    const auto disk = scratch_.Write("source.bin", "source content");
    EmbeddedFile embedded;
    ASSERT_TRUE(embedded.SetFromFile(disk.u16string(), file_));
    // The target exists and is longer, 27 characters against 14, so leftovers of the old content
    // would show up in the comparison.
    const auto target = scratch_.Write("target.bin", "an older and longer content");
    ASSERT_TRUE(embedded.SaveToFile(target, file_));
    EXPECT_EQ(ScratchFolder::Read(target), "source content");

    EmbeddedFile nothing;
    // Without a source file and without a stream there is nothing to write.
    EXPECT_FALSE(nothing.SaveToFile(scratch_ / "none.bin", file_));
}

}  // namespace
}  // namespace Core
