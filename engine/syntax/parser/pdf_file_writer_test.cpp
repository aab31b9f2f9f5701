// The file writer: what is written (everything reachable from Root and Info, once), how streams
// are written, the header, table and trailer bytes, progress, the stop request and write
// failures. Saved files are read back by the reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/security/encryption/crypt_params.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Testing::PdfBuilder;
using Testing::ScratchFolder;

// The fixture shared by the tests below. Save writes a document into the scratch folder, remembers
// the path in lastSaved_ and checks the result through a second reader, so a test that calls it
// also tests that no named object was lost. Tests that call PDFFile::Save themselves, to see it
// fail or to pick the target, go without that check.
class PdfWriterTest : public ::testing::Test {
protected:
    std::unique_ptr<PDFFile> Load(const std::string& bytes) {
        auto file = std::make_unique<PDFFile>();
        // Input and output names draw on one counter, so no two files of a test share a name: a
        // Load and then a Save give in-1.pdf and out-2.pdf.
        file->Load(scratch_.Write("in-" + std::to_string(++files_) + ".pdf", bytes));
        return file;
    }

    // Saves into a new file of the scratch folder; answers its bytes. Every saved file holds
    // each object it names that the document had.
    std::string Save(PDFFile& file, SaveContext* context = nullptr) {
        // Taken before the save, because a successful save gives the file the new table, and an
        // object that was wrongly left out would then be missing from both sides of the
        // comparison.
        const std::set<uint32_t> had = NumbersHeld(file);
        lastSaved_ = scratch_ / ("out-" + std::to_string(++files_) + ".pdf");
        File target;
        EXPECT_TRUE(target.Create(lastSaved_));
        SaveContext own;
        EXPECT_TRUE(file.Save(target, context != nullptr ? *context : own));
        // Closed before the path is opened again, once by the reader in ExpectNothingLeftOut and
        // once for the bytes.
        target.Close();
        ExpectNothingLeftOut(had);
        return ScratchFolder::Read(lastSaved_);
    }

    // The numbers of the objects the file has: in its table or in memory.
    static std::set<uint32_t> NumbersHeld(PDFFile& file) {
        std::set<uint32_t> numbers;
        file.GetXrefTable()->ForEachEntry([&numbers](uint32_t number, const XrefEntry& entry) {
            // Type 0 marks a free number. Counting it as held would turn a reference to a deleted
            // object into a failure.
            if (entry.type != 0) {
                numbers.insert(number);
            }
        });
        // Objects set or added in memory may have no entry in the loaded table yet, so they are
        // gathered from the store. The set absorbs a number found in both places.
        for (const auto& changed : file.GetObjectStore()->GetChanged()) {
            numbers.insert(changed->GetObjectNumber());
        }
        return numbers;
    }

    // Every reference of the last saved file, trailer included, names an object written into
    // it, or one the document did not have either.
    void ExpectNothingLeftOut(const std::set<uint32_t>& had) {
        // Works on a fresh reader, so what the saving file still holds in memory can't hide an
        // object missing from the saved bytes.
        auto copy = Reload();
        const CPDF_Xref_Table& table = *copy->GetXrefTable();
        std::vector<const PDFObject*> pending;
        // The trailer's values belong to no numbered object, so the walk over the table would not
        // meet them. Those the trailer lacks are null and are skipped.
        for (const PDFObject* value : {table.GetRoot(), table.GetInfo(), table.GetEncrypt()}) {
            if (value != nullptr) {
                pending.push_back(value);
            }
        }
        // Each entry of the table is a starting point, so the walk below needs to go through
        // direct values only.
        table.ForEachEntry(
            [&](uint32_t number, const XrefEntry&) { pending.push_back(Get(*copy, number)); });
        while (!pending.empty()) {
            const PDFObject* object = pending.back();
            pending.pop_back();
            switch (object->GetType()) {
                // A reference is checked but not followed. Its target is already on the list
                // through the table, and following it would never end on cycles such as a page and
                // its /Parent.
                case EPOT_Reference: {
                    const uint32_t number =
                        static_cast<const PDFObjectReference*>(object)->GetObjectNumber();
                    // Number 20 in "/Gone 20 0 R" passes when the document had no object 20
                    // either. A number that is in the old set but not in the new table is a lost
                    // object.
                    EXPECT_TRUE(table.Contains(number) || !had.contains(number))
                        << "object " << number << " is named but was left out";
                    break;
                }
                case EPOT_Array:
                    for (size_t i = 0; i < static_cast<const PDFObjectArray*>(object)->GetCount();
                         ++i) {
                        pending.push_back(static_cast<const PDFObjectArray*>(object)->Get(i));
                    }
                    break;
                case EPOT_Dictionary:
                    for (const auto& [key, value] :
                         static_cast<const PDFObjectDictionary*>(object)->GetEntries()) {
                        pending.push_back(value.get());
                    }
                    break;
                case EPOT_Stream: {
                    const auto* stream = static_cast<const PDFObjectStream*>(object);
                    for (const auto& [key, value] : stream->GetEntries()) {
                        pending.push_back(value.get());
                    }
                    // A stream also hands out its length, filters and decode parameters through
                    // accessors of their own. They are visited besides the entries so that a
                    // reference kept there is checked too; a value met twice does no harm. Those
                    // the stream lacks are null.
                    for (const PDFObject* kept :
                         {static_cast<const PDFObject*>(stream->GetLengthReference()),
                          static_cast<const PDFObject*>(stream->GetFilterReference()),
                          static_cast<const PDFObject*>(stream->GetFilterArray()),
                          static_cast<const PDFObject*>(stream->GetFileSpecification()),
                          static_cast<const PDFObject*>(stream->GetDecodeParmsDictionary()),
                          static_cast<const PDFObject*>(stream->GetDecodeParmsArray()),
                          static_cast<const PDFObject*>(stream->GetFDecodeParmsDictionary()),
                          static_cast<const PDFObject*>(stream->GetFDecodeParmsArray())}) {
                        if (kept != nullptr) {
                            pending.push_back(kept);
                        }
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    // Needs lastSaved_ to be set, so Save or Update comes first. The new PDFFile shares no objects
    // with the one that wrote the file.
    std::unique_ptr<PDFFile> Reload() {
        auto file = std::make_unique<PDFFile>();
        file->Load(lastSaved_);
        return file;
    }

    // The "N G" lines of the saved table's subsection headers.
    static std::vector<std::string> Subsections(const std::string& bytes) {
        std::vector<std::string> headers;
        // The search runs from the end to find the newest table, which matters after an update
        // that leaves the old one in place. The "startxref" line can't match, since the writer
        // ends it with a bare line feed.
        const size_t xref = bytes.rfind("xref\r\n");
        const size_t trailer = bytes.find("trailer\n", xref);
        // Six is the length of "xref\r\n", so the text starts at the first subsection header and
        // ends right before "trailer".
        std::string table = bytes.substr(xref + 6, trailer - xref - 6);
        // An entry such as "0000000006 65535 f" has a third field and fails the full match, which
        // leaves the headers. The carriage return is part of the pattern because the lines are cut
        // at the line feed.
        static const std::regex header("^(\\d+ \\d+)\\r$");
        size_t start = 0;
        while (start < table.size()) {
            // The table's last line ends in a line feed too, so the search finds one for each line
            // and the loop stops exactly at the end of the text.
            size_t end = table.find('\n', start);
            std::string line = table.substr(start, end - start);
            std::smatch match;
            if (std::regex_match(line, match, header)) {
                headers.push_back(match[1]);
            }
            start = end + 1;
        }
        return headers;
    }

    // Plain text matching that moves on by one byte, so overlapping matches count. "1 0 obj" would
    // also be found inside "11 0 obj", which callers must keep in mind when they choose object
    // numbers.
    static size_t Count(const std::string& bytes, const std::string& what) {
        size_t count = 0;
        for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) {
            ++count;
        }
        return count;
    }

    // The file keeps the object and callers do not free it. They cast the result without a check,
    // so the type has to be what the test put there. A free number gives the shared null object.
    static PDFObject* Get(PDFFile& file, uint32_t number, uint16_t generation = 0) {
        return file.LoadObjByRef(PDFObjectReference(number, generation));
    }

    // Holds all inputs and outputs of one test. GoogleTest builds a new fixture for each test, so
    // names and counter start afresh.
    ScratchFolder scratch_;
    std::filesystem::path lastSaved_;
    int files_ = 0;
};

// Root 1 reaches 2 to 5, Info is 9; 7 and 8 are reached from nothing.
std::string ReachabilityFile() {
    // Object 4 is named three times, by 1, 2 and 3, to show that it is written once. Info is named
    // by the trailer alone. Number 6 is not defined, which gives the saved table a gap besides the
    // two dropped objects.
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Extra [3 0 R 4 0 R] >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 /Shared 4 0 R >>");
    pdf.Object(3, "<< /Next 5 0 R /Again 4 0 R >>");
    pdf.Object(4, "(four)");
    pdf.Object(5, "[1 2 3]");
    pdf.Object(7, "<< /Loose 8 0 R >>");
    pdf.Object(8, "(unreachable)");
    pdf.Object(9, "<< /Title (Info) >>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 10 /Root 1 0 R /Info 9 0 R");
    return pdf.Finish(xref);
}

TEST_F(PdfWriterTest, WritesWhatRootAndInfoReachOnce) {
    auto file = Load(ReachabilityFile());
    const std::string saved = Save(*file);

    // One subsection from 0: 6, 7 and 8 are free.
    EXPECT_EQ(Subsections(saved), (std::vector<std::string>{"0 10"}));
    // The free entries form a chain, each holding the next free number: 0 leads to 6, 6 to 7, 7 to
    // 8, and 8 back to 0, which ends it. The head has generation 65535, the others 1.
    EXPECT_THAT(saved, HasSubstr("\r\n0000000006 65535 f\r\n"));
    EXPECT_THAT(saved, HasSubstr("\r\n0000000007 00001 f\r\n0000000008 00001 f\r\n"
                                 "0000000000 00001 f\r\n"));
    for (const char* written : {"1 0 obj", "2 0 obj", "3 0 obj", "4 0 obj", "5 0 obj", "9 0 obj"}) {
        EXPECT_EQ(Count(saved, written), 1u) << written;
    }
    EXPECT_THAT(saved, Not(HasSubstr("7 0 obj")));
    EXPECT_THAT(saved, Not(HasSubstr("unreachable")));

    auto copy = Reload();
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*copy, 4))->GetValue(), "four");
    // Compared by pointer: a freed number resolves to the one shared null object, not to an error
    // or a null pointer.
    EXPECT_EQ(Get(*copy, 7), PDFFile::NullObject());
    // The size is the highest number plus one, here 9 + 1, although six objects were written.
    EXPECT_EQ(copy->GetXrefTable()->GetSize(), 10);
}

TEST_F(PdfWriterTest, TheFileReadsOnFromItsSavedCopyOnceTheCacheIsCleared) {
    // What the document does after a save: the saved copy replaces the file's content, the
    // cache is dropped, and every object is read again through the new table.
    PdfBuilder pdf(std::string(100, 'x'));
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Content 3 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.Object(3, PdfBuilder::Stream("/Filter /FlateDecode", PdfBuilder::Deflate("0 0 m S")));
    const auto original =
        scratch_.Write("document.pdf", pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 4 /Root 1 0 R")));
    // Loaded by hand instead of through Load, because the test needs the path in order to replace
    // the content under the open file.
    PDFFile file;
    file.Load(original);
    // The table has numbers 0 to 3, so 4 is new. It has to be named by the catalog below, or the
    // writer would not reach it and would leave it out.
    file.SetObject(std::make_shared<PDFObjectLiteral>(std::string("added")), 4, 0);
    auto* catalog = static_cast<PDFObjectDictionary*>(Get(file, 1));
    catalog->SetObject("Added", PDFObjectReference(4, 0));
    file.MarkObjectChanged(1);
    const std::string saved = Save(file);

    scratch_.Write("document.pdf", saved);
    // Without this, the objects already in memory would answer the checks below and the new
    // table's offsets would go untested. The content has to be replaced first, since those offsets
    // belong to the saved bytes.
    file.ClearObjectCache();
    // The loaded document had 100 bytes before its header; the saved one has none.
    EXPECT_EQ(file.GetHeaderOffset(), 0);
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(file, 4))->GetValue(), "added");
    EXPECT_EQ(static_cast<PDFObjectDictionary*>(Get(file, 2))->GetCount(), 3u);
    auto* content = static_cast<PDFObjectStream*>(Get(file, 3));
    EXPECT_EQ(content->GetDecodedData(file), "0 0 m S");
}

TEST_F(PdfWriterTest, EveryFileEndingNearTheHeaderWindowGetsItsTableAfterIt) {
    // Objects of every length that ends the last object a few bytes before, at or after the
    // 256 bytes the reader needs.
    for (size_t length = 180; length < 260; ++length) {
        SCOPED_TRACE(length);
        PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /X (" + std::string(length, 'a') + ") >>");
        auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R")));
        const std::string saved = Save(*file);
        // The table may start at byte 256 or later, never before it, whether or not padding was
        // needed.
        EXPECT_GE(saved.rfind("xref\r\n"), 256u);
        PDFFile again;
        ASSERT_NO_THROW(again.Load(scratch_.Write("again.pdf", saved)));
        EXPECT_EQ(static_cast<PDFObjectDictionary*>(Get(again, 1))->GetCount(), 2u);
    }
}

TEST_F(PdfWriterTest, HeaderTableTrailerAndEnd) {
    PdfBuilder pdf(std::string(100, 'x'), "1.6");
    pdf.Object(1, "<< /Type /Catalog >>");
    // The /Prev given here must be gone from the saved trailer, because the single new table
    // covers all objects and there is no older section to point to.
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R /ID [<0011> <2233>] /Prev 0");
    auto file = Load(pdf.Finish(xref));
    const std::string saved = Save(*file);

    // The header stands at the start of the new file, whatever stood before it in the old one.
    EXPECT_EQ(saved.substr(0, 15), "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
    const size_t table = saved.rfind("xref\r\n");
    // A file this small is padded to the size the reader needs before its table.
    EXPECT_EQ(table, 256u);
    // The padding is made of blanks closed by a line feed, so "xref" still begins a line.
    EXPECT_EQ(saved.substr(table - 2, 2), " \n");
    // The whole tail is compared, which also fixes the order of the trailer keys and the lack of a
    // line end after %%EOF.
    EXPECT_EQ(saved.substr(table),
              "xref\r\n0 2\r\n0000000000 65535 f\r\n0000000015 00000 n\r\n"
              "trailer\n<</ID[<0011> <2233>]/Root 1 0 R/Size 2>>\nstartxref\n" +
                  std::to_string(table) + "\n%%EOF");
    EXPECT_EQ(saved.substr(15, 9), "1 0 obj\r\n");

    // The reader now works with the new file's table.
    EXPECT_EQ(file->GetStartxrefOffset(), static_cast<int64_t>(table));
    XrefEntry entry;
    ASSERT_TRUE(file->GetXrefTable()->GetEntry(1, entry));
    EXPECT_EQ(entry, (XrefEntry{15, 0, 1}));
}

TEST_F(PdfWriterTest, VersionIsTheFilesOrSetByTheOwner) {
    PdfBuilder pdf({}, "1.3");
    pdf.Object(1, "<< /Type /Catalog >>");
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R")));
    EXPECT_EQ(Save(*file).substr(0, 9), "%PDF-1.3\n");
    file->SetVersion(1, 7);
    EXPECT_EQ(Save(*file).substr(0, 9), "%PDF-1.7\n");
    // Header bytes that were no digits.
    file->SetVersion(static_cast<int8_t>('x' - '0'), -3);
    EXPECT_EQ(Save(*file).substr(0, 9), "%PDF-1.7\n");
}

TEST_F(PdfWriterTest, MissingAndInvalidReferencesAreNotWritten) {
    PdfBuilder pdf;
    // Four kinds of reference: a plain number with no object, number 0, which heads the free list
    // and names no object, a number far beyond the table, and an object whose generation is 3.
    pdf.Object(1, "<< /Type /Catalog /Gone 20 0 R /Zero 0 0 R /Huge 9999999 0 R /Own 2 3 R >>");
    pdf.Object(2, "(generation three)", 3);
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 3 /Root 1 0 R")));
    const std::string saved = Save(*file);

    // The reference to a missing object stays as it was; the object gets no entry.
    EXPECT_THAT(saved, HasSubstr("/Gone 20 0 R"));
    // Unlike the missing object 20, these two can't stand as references in the new file, so null
    // takes their place and the key stays.
    EXPECT_THAT(saved, HasSubstr("/Huge null"));
    EXPECT_THAT(saved, HasSubstr("/Zero null"));
    EXPECT_THAT(saved, HasSubstr("2 3 obj\r\n(generation three)"));
    EXPECT_FALSE(file->GetXrefTable()->Contains(20));
    XrefEntry entry;
    ASSERT_TRUE(file->GetXrefTable()->GetEntry(2, entry));
    EXPECT_EQ(entry.generation, 3);
    // An entry for 20 would have pushed the size to 21. It stays at 3, for the numbers 0 to 2.
    EXPECT_EQ(file->GetXrefTable()->GetSize(), 3);
    // Table entries pad the generation to five digits, so generation 3 reads 00003.
    EXPECT_THAT(saved, HasSubstr("00003 n\r\n"));
}

TEST_F(PdfWriterTest, StoredStreamsAreCopiedAsStored) {
    const std::string jpeg = Testing::PatternBytes(600, 3);
    const std::string flate = PdfBuilder::Deflate("BT /F1 12 Tf (Hello) Tj ET");
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Image 2 0 R /Content 3 0 R /Long 4 0 R >>");
    pdf.Object(2, PdfBuilder::Stream("/Filter /DCTDecode /Width 10 /Height 20", jpeg));
    pdf.Object(3, PdfBuilder::Stream("/Filter [/FlateDecode] /DecodeParms [null]", flate));
    // An indirect /Length: the stream is written with its length given directly.
    pdf.Object(4, PdfBuilder::StreamWithLength("", "twelve bytes", "5 0 R"));
    pdf.Object(5, "12");
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R")));
    const std::string saved = Save(*file);

    // /Length comes first and the stream's own entries follow by name: /Height now stands before
    // /Width, the other way round than in the source. The image bytes must come through untouched.
    EXPECT_THAT(saved, HasSubstr("<</Length 600/Filter /DCTDecode/Height 20/Width 10>>stream\r\n" +
                                 jpeg + "\r\nendstream"));
    // The array form and its null parameter are kept as they were, not reduced to a single name,
    // so that they still fit the copied bytes.
    EXPECT_THAT(saved, HasSubstr("/Filter [/FlateDecode]/DecodeParms [null]"));
    EXPECT_THAT(saved, HasSubstr(flate + "\r\nendstream"));
    EXPECT_THAT(saved, HasSubstr("<</Length 12>>stream\r\ntwelve bytes\r\nendstream"));

    auto copy = Reload();
    auto* content = static_cast<PDFObjectStream*>(Get(*copy, 3));
    EXPECT_EQ(content->GetDecodedData(*copy), "BT /F1 12 Tf (Hello) Tj ET");
}

TEST_F(PdfWriterTest, StreamsWithDecodedDataOnlyAreCompressed) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog >>");
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R")));

    auto makeDecoded = [](std::string_view text) {
        auto stream = std::make_shared<PDFObjectStream>();
        // One byte more than the text, since malloc(0) may answer a null pointer and the empty
        // stream needs a real buffer too. The extra byte is not part of the data; the size passed
        // on is that of the text.
        auto* data = static_cast<uint8_t*>(std::malloc(text.size() + 1));
        std::memcpy(data, text.data(), text.size());
        stream->SetData(data, static_cast<uint32_t>(text.size()));
        stream->SetDataState(StreamDataState::Decoded);
        // Entries of the encoding it no longer has are dropped with it.
        PDFObjectArray filters;
        filters.Add(PDFObjectName("ASCIIHexDecode"));
        stream->SetFilterArray(&filters);
        return stream;
    };
    const std::string text = "q 1 0 0 1 0 0 cm 0 0 100 100 re f Q\n";
    auto content = file->AddIndirectObject(makeDecoded(text));
    auto empty = file->AddIndirectObject(makeDecoded(""));
    auto catalog = std::make_shared<PDFObjectDictionary>();
    catalog->SetObject("Type", PDFObjectName("Catalog"));
    catalog->SetObject("Content", *content);
    catalog->SetObject("Empty", *empty);
    // Replaces the catalog with one that names both streams. Without a path from Root they would
    // not be written at all.
    file->SetObject(catalog, 1, 0);
    const std::string saved = Save(*file);

    EXPECT_THAT(saved, Not(HasSubstr(text)));
    EXPECT_THAT(saved, Not(HasSubstr("ASCIIHexDecode")));
    // Two, because the empty stream is compressed as well and gets a filter that fits its bytes.
    // Below it must decode to nothing without an error.
    EXPECT_EQ(Count(saved, "/Filter /FlateDecode"), 2u);
    auto copy = Reload();
    auto* written = static_cast<PDFObjectStream*>(Get(*copy, content->GetObjectNumber()));
    EXPECT_EQ(written->GetDecodedData(*copy), text);
    auto* nothing = static_cast<PDFObjectStream*>(Get(*copy, empty->GetObjectNumber()));
    EXPECT_EQ(nothing->GetDecodedData(*copy), "");
    // The objects in memory keep their data for the document.
    auto* held = static_cast<PDFObjectStream*>(Get(*file, content->GetObjectNumber()));
    EXPECT_EQ(held->GetDataState(), StreamDataState::Decoded);
}

TEST_F(PdfWriterTest, AChangedStreamKeepsItsNewDataInMemory) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Content 2 0 R >>");
    pdf.Object(2, PdfBuilder::Stream("/Filter /FlateDecode", PdfBuilder::Deflate("old text")));
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 3 /Root 1 0 R")));
    // The document edits the decoded data of a stream read from the file.
    auto* stream = static_cast<PDFObjectStream*>(Get(*file, 2));
    // Loading comes before the edit: the test sets no data state itself, so the stream keeps the
    // state it got from loading when SetData swaps the bytes.
    ASSERT_TRUE(file->LoadStreamData(*stream));
    stream->SetReleasable(false);
    // As long as "old text", 8 bytes, so a matching length proves nothing and the comparison at
    // the end has to rest on the content.
    const std::string text = "new text";
    auto* data = static_cast<uint8_t*>(std::malloc(text.size()));
    std::memcpy(data, text.data(), text.size());
    stream->SetData(data, static_cast<uint32_t>(text.size()));
    file->MarkObjectChanged(2);
    Save(*file);

    auto copy = Reload();
    EXPECT_EQ(static_cast<PDFObjectStream*>(Get(*copy, 2))->GetDecodedData(*copy), text);
}

TEST_F(PdfWriterTest, ChangedAndNewObjectsAreWrittenInsteadOfTheFilesOwn) {
    auto file = Load(ReachabilityFile());
    // Takes over number 4, so the three references to it stay valid and now lead to the new
    // string.
    file->SetObject(std::make_shared<PDFObjectLiteral>(std::string("changed")), 4, 0);
    auto added = file->AddIndirectObject(std::make_shared<PDFObjectLiteral>(std::string("new")));
    auto info = std::make_shared<PDFObjectDictionary>();
    info->SetObject("Title", PDFObjectLiteral(std::string("Info")));
    info->SetObject("Added", *added);
    // The trailer still names 9, so the replaced Info is picked up, and the added object is
    // reached through it alone. This shows that the walk from Info goes as deep as the one from
    // Root.
    file->SetObject(info, 9, 0);
    const std::string saved = Save(*file);

    EXPECT_THAT(saved, HasSubstr("4 0 obj\r\n(changed)"));
    EXPECT_THAT(saved, Not(HasSubstr("(four)")));
    auto copy = Reload();
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*copy, added->GetObjectNumber()))->GetValue(),
              "new");
    EXPECT_EQ(copy->GetXrefTable()->GetSize(), static_cast<int32_t>(added->GetObjectNumber()) + 1);
}

TEST_F(PdfWriterTest, AFileWithoutIdIsSavedWithItsNewIdentifiers) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog >>");
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R")));
    Save(*file);
    auto copy = Reload();
    auto* id = copy->GetXrefTable()->GetID();
    ASSERT_NE(id, nullptr);
    ASSERT_EQ(id->GetType(), EPOT_Array);
    auto* ids = static_cast<PDFObjectArray*>(id);
    ASSERT_EQ(ids->GetCount(), 2u);
    // The size is that of the decoded string, 16 raw bytes, not of its hexadecimal form in the
    // file.
    EXPECT_EQ(static_cast<PDFObjectString*>(ids->Get(0))->GetValue().size(), 16u);
}

TEST_F(PdfWriterTest, ReportsHeaderObjectsAndTableStages) {
    auto file = Load(ReachabilityFile());
    SaveContext context;
    std::vector<std::pair<int32_t, float>> seen;
    // The handler gets no arguments and reads the context at each call, so it sees the values as
    // they stood at that moment. It refers to the context, which therefore has to outlive the
    // save.
    context.SetChangeHandler([&] { seen.emplace_back(context.GetStage(), context.GetProgress()); });
    Save(*file, &context);

    // Header begun and finished, the objects begun, stepped for each of the six objects written
    // and finished, the table begun and finished.
    ASSERT_EQ(seen.size(), 2u + 1u + 6u + 1u + 2u);
    EXPECT_EQ(seen[0], (std::pair<int32_t, float>{5, 0.0f}));
    EXPECT_EQ(seen[1], (std::pair<int32_t, float>{5, 100.0f}));
    EXPECT_EQ(seen[2], (std::pair<int32_t, float>{6, 0.0f}));
    // Eight objects were expected from the loaded table; six are reachable.
    EXPECT_FLOAT_EQ(seen[3].second, 12.5f);
    EXPECT_EQ(seen[9], (std::pair<int32_t, float>{6, 100.0f}));
    EXPECT_EQ(seen[10], (std::pair<int32_t, float>{7, 0.0f}));
    EXPECT_EQ(seen[11], (std::pair<int32_t, float>{7, 100.0f}));
}

TEST_F(PdfWriterTest, AStopRequestEndsTheSaveAndKeepsTheOldTable) {
    auto file = Load(ReachabilityFile());
    CPDF_Xref_Table* before = file->GetXrefTable();
    const int64_t startxref = file->GetStartxrefOffset();
    SaveContext context;
    // Requested before the save starts, so the point at which it ends does not depend on timing:
    // the loop over the objects is where the request is noticed.
    context.Cancel();
    File target;
    ASSERT_TRUE(target.Create(scratch_ / "stopped.pdf"));
    try {
        file->Save(target, context);
        // Reached if no exception came. A plain try is used instead of EXPECT_THROW because the
        // code and text of the exception are checked as well.
        ADD_FAILURE() << "saved despite the stop request";
    } catch (const CCore_Exception& e) {
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_THAT(e.what(), HasSubstr("Message: Abort save thread\n"));
        EXPECT_THAT(e.what(), HasSubstr("Core::PDFFile::SaveIndirects"));
    }
    // The same pointer shows that the new table is put in place after a complete save and not
    // while it is being built.
    EXPECT_EQ(file->GetXrefTable(), before);
    EXPECT_EQ(file->GetStartxrefOffset(), startxref);
}

TEST_F(PdfWriterTest, AFailedWriteFailsTheSave) {
    auto file = Load(ReachabilityFile());
    CPDF_Xref_Table* before = file->GetXrefTable();
    // Every write to /dev/full fails: the save must not answer true.
    File full;
    ASSERT_TRUE(full.Open("/dev/full", false));
    SaveContext context;
    EXPECT_THROW(file->Save(full, context), CBuffer_Exception);
    EXPECT_EQ(file->GetXrefTable(), before);
    // The file reads on from the old table.
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*file, 8))->GetValue(), "unreachable");
}

TEST_F(PdfWriterTest, ATargetWithContentIsWrittenFromItsStart) {
    auto file = Load(ReachabilityFile());
    // 5000 bytes are more than this small document takes, so old content would remain behind the
    // new end if the target were not cut.
    const auto path = scratch_.Write("old.pdf", std::string(5000, 'o'));
    File target;
    ASSERT_TRUE(target.Open(path, false));
    SaveContext context;
    ASSERT_TRUE(file->Save(target, context));
    target.Close();
    const std::string saved = ScratchFolder::Read(path);
    EXPECT_EQ(saved.substr(0, 8), "%PDF-1.4");
    // The searched text is five letters o in a row, a single character joined to a string of four.
    // The document itself has no such run.
    EXPECT_EQ(saved.find('o' + std::string(4, 'o')), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 5), "%%EOF");
}

// ---- Incremental update ----------------------------------------------------------------------

class PdfUpdateTest : public PdfWriterTest {
protected:
    // Appends the update into a new file of the scratch folder; answers its bytes.
    std::string Update(PDFFile& file, PDFFile::WrittenLayout& written) {
        lastSaved_ = scratch_ / ("update-" + std::to_string(++files_) + ".pdf");
        File target;
        EXPECT_TRUE(target.Create(lastSaved_));
        SaveContext context;
        // Unlike after Save, the file goes on with its old layout here. The new one is answered in
        // `written`, and the caller adopts it once the file reads from the new bytes.
        EXPECT_TRUE(file.SaveIncrementalKeepingLayout(target, context, written));
        target.Close();
        return ScratchFolder::Read(lastSaved_);
    }
};

TEST_F(PdfUpdateTest, AppendsOnlyWhatDiffersFromTheFileWithANewSectionAfterTheOldOne) {
    // Junk before the header: offsets of the update count from "%PDF-" as the file's do.
    PdfBuilder pdf(std::string(20, 'j'));
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Extra [3 0 R 4 0 R] >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 /Shared 4 0 R >>");
    pdf.Object(3, "<< /Next 5 0 R /Again 4 0 R >>");
    pdf.Object(4, "(four)");
    pdf.Object(5, "[1 2 3]");
    pdf.Object(9, "<< /Title (Info) >>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 10 /Root 1 0 R /Info 9 0 R");
    const std::string original = pdf.Finish(xref);
    auto file = Load(original);

    // One object replaced, one changed in place without telling the file, one new.
    file->SetObject(std::make_shared<PDFObjectLiteral>(std::string("changed")), 4, 0);
    auto* five = static_cast<PDFObjectArray*>(Get(*file, 5));
    five->Add(std::make_unique<PDFObjectInt>(4));
    auto added = file->AddIndirectObject(std::make_shared<PDFObjectLiteral>(std::string("new")));
    // Changes object 3 in place, again without marking it. That the update includes 3 and 5 shows
    // that the writer finds changes by itself. The new object gets number 10, the first one beyond
    // /Size 10.
    static_cast<PDFObjectDictionary*>(Get(*file, 3))->SetObject("Added", *added);
    PDFFile::WrittenLayout written;
    const std::string saved = Update(*file, written);

    ASSERT_GT(saved.size(), original.size());
    EXPECT_EQ(saved.substr(0, original.size()), original);
    const std::string appended = saved.substr(original.size());
    for (const char* changed : {"3 0 obj", "4 0 obj", "5 0 obj", "10 0 obj"}) {
        EXPECT_EQ(Count(appended, changed), 1u) << changed;
    }
    for (const char* same : {"1 0 obj", "2 0 obj", "9 0 obj"}) {
        EXPECT_THAT(appended, Not(HasSubstr(same)));
    }
    // The head of the free list, then 3, 4 and 5 as one run, then 10. Numbers that did not change
    // have no entry here and are found through /Prev.
    EXPECT_EQ(Subsections(saved), (std::vector<std::string>{"0 1", "3 3", "10 1"}));
    // Prev names the file's own section, as its startxref gave it (from the header).
    EXPECT_THAT(appended, HasSubstr("/Prev " + std::to_string(xref)));
    EXPECT_TRUE(written.appended);

    // A reader of the new file finds the new objects and the old ones, and every section.
    auto copy = Reload();
    EXPECT_EQ(copy->GetXrefOffsets().size(), 2u);
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*copy, 4))->GetValue(), "changed");
    EXPECT_EQ(static_cast<PDFObjectArray*>(Get(*copy, 5))->GetCount(), 4u);
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*copy, 10))->GetValue(), "new");
    EXPECT_EQ(Get(*copy, 2)->GetType(), EPOT_Dictionary);
    EXPECT_EQ(copy->GetXrefTable()->GetSize(), 11);

    // The file that wrote it reads on from it with the layout the writer answered.
    File reopened;
    ASSERT_TRUE(reopened.Open(lastSaved_, true));
    // The order matters: first the file gets the new bytes, then the layout that describes them,
    // and last the cache is dropped so that the reads below go through both. After the swap,
    // `reopened` holds the old file and closes it at the end of the test.
    file->GetFile().Swap(reopened);
    file->AdoptWrittenLayout(written);
    file->ClearObjectCache();
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*file, 10))->GetValue(), "new");
    // Object 2 was not appended, so this read has to go through the older section.
    EXPECT_EQ(Get(*file, 2)->GetType(), EPOT_Dictionary);
    EXPECT_EQ(file->GetXrefOffsets().size(), 2u);
}

TEST_F(PdfUpdateTest, AnUnchangedDocumentAppendsAnEmptySection) {
    const std::string original = ReachabilityFile();
    auto file = Load(original);
    PDFFile::WrittenLayout written;
    const std::string saved = Update(*file, written);
    EXPECT_EQ(saved.substr(0, original.size()), original);
    EXPECT_THAT(saved.substr(original.size()), Not(HasSubstr(" obj")));
    // Even with nothing to list, the section has entry 0, because a table needs the head of its
    // free list.
    EXPECT_EQ(Subsections(saved), (std::vector<std::string>{"0 1"}));
    auto copy = Reload();
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*copy, 4))->GetValue(), "four");
}

TEST_F(PdfUpdateTest, ADocumentGettingNewSecurityIsNotUpdated) {
    // The earlier revision would stay readable without the new password.
    auto file = Load(ReachabilityFile());
    // Shows that this document can be updated as it stands, so the refusal below comes from the
    // new security settings.
    EXPECT_TRUE(file->CanSaveIncrementally());
    CryptParams params;
    params.SetAlgorithmType(kCryptAesBitCount256);
    params.SetUserPassword(u"u");
    params.SetOwnerPassword(u"o");
    file->GetCryptSystem()->SetParams(params);
    EXPECT_FALSE(file->CanSaveIncrementally());
    File target;
    ASSERT_TRUE(target.Create(scratch_ / "refused.pdf"));
    SaveContext context;
    PDFFile::WrittenLayout written;
    // The save itself refuses too, so a caller who skips the question above gets an exception and
    // no update.
    EXPECT_THROW(file->SaveIncrementalKeepingLayout(target, context, written), CCore_Exception);
}

TEST_F(PdfWriterTest, AnObjectThatCannotBeWrittenIsNamedWithTheReason) {
    auto file = Load(ReachabilityFile());
    auto broken = std::make_shared<PDFObjectArray>();
    // A keyword can be held in memory but not written. It sits inside object 5, which Root reaches
    // through 3, and the failure must name that numbered object and not the value within it.
    broken->Add(std::make_unique<PDFObjectKeyword>(1));
    file->SetObject(broken, 5, 0);
    lastSaved_ = scratch_ / "broken.pdf";
    File target;
    ASSERT_TRUE(target.Create(lastSaved_));
    SaveContext context;
    EXPECT_THROW(file->Save(target, context), CCore_Exception);
    EXPECT_EQ(file->GetSaveFailure(), "object 5 0: Object keyword save is not implemented yet");
    // The next save that writes everything clears it.
    file->SetObject(std::make_shared<PDFObjectLiteral>(std::string("mended")), 5, 0);
    Save(*file);
    EXPECT_EQ(file->GetSaveFailure(), "");
}

// A page whose content stream is object 4, written by `content` at the end of the objects.
std::string PageWithContent(const std::function<void(PdfBuilder&)>& content,
                            std::map<uint32_t, PdfBuilder::Entry>* entries = nullptr) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    std::map<uint32_t, PdfBuilder::Entry> own;
    // The table goes into the caller's map if one is given, otherwise into a local one.
    std::map<uint32_t, PdfBuilder::Entry>& table = entries != nullptr ? *entries : own;
    table = pdf.Objects();
    // The offset is taken before `content` runs, so entry 4 points at whatever is written next,
    // even raw bytes or an object with another number. That is how the damaged files below are
    // made.
    table[4] = {pdf.Offset(), 0, 'n'};
    content(pdf);
    for (const auto& [number, entry] : pdf.Objects()) {
        // Adds what `content` registered but leaves existing entries alone, so entry 4 keeps the
        // offset set above.
        table.try_emplace(number, entry);
    }
    return pdf.Finish(pdf.Xref(table, "/Size 5 /Root 1 0 R"));
}

TEST_F(PdfWriterTest, DamagedStreamsAreWrittenWithTheirData) {
    const std::string data = "BT /F1 24 Tf 72 720 Td (Potato) Tj ET";
    struct Case {
        const char* name;
        std::string object;
        std::string written;
    };
    // The data has 37 bytes. The first length is an empty string, the second runs far past the
    // data, and the third is right but its closing keyword is not. In all three the writer must
    // give 37 and a proper end.
    const std::vector<Case> cases = {
        {"length not a number", PdfBuilder::StreamWithLength("", data, "()"), data},
        {"length too long", PdfBuilder::StreamWithLength("", data, "300"), data},
        {"endstream misspelt",
         "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nenxstream",
         data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = Load(PageWithContent([&](PdfBuilder& pdf) { pdf.Object(4, c.object); }));
        const std::string saved = Save(*file);
        EXPECT_THAT(saved, HasSubstr("4 0 obj\r\n<</Length " + std::to_string(c.written.size()) +
                                     ">>stream\r\n" + c.written + "\r\nendstream"));
    }
}

TEST_F(PdfWriterTest, AnObjectTheFileHasButCannotReadIsWrittenAsNullAndNamed) {
    struct Case {
        const char* name;
        std::function<void(PdfBuilder&)> content;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // A string that runs to the end of the file.
        {"string without end", [](PdfBuilder& pdf) { pdf.Raw("4 0 obj\n(BT ET\n"); },
         "Buffer is empty"},
        // The table's offset holds another object.
        {"offset of another object", [](PdfBuilder& pdf) { pdf.Raw("5 0 obj\n(five)\nendobj\n"); },
         "Reference and object number mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = Load(PageWithContent(c.content));
        const std::string saved = Save(*file);
        // The unreadable object keeps its number and an entry, so the page's reference still leads
        // somewhere and the check in Save passes.
        EXPECT_THAT(saved, HasSubstr("4 0 obj\r\nnull\r\nendobj"));
        // The page that names it is written all the same.
        EXPECT_THAT(saved, HasSubstr("/Contents 4 0 R"));
        // A loss is not a failure: the save succeeds with an empty failure text and lists the
        // object apart. An object that can be read but not written, as the keyword above, ends the
        // save instead.
        EXPECT_EQ(file->GetSaveFailure(), "");
        ASSERT_EQ(file->GetSaveLosses().size(), 1u);
        EXPECT_EQ(file->GetSaveLosses()[0].number, 4u);
        EXPECT_EQ(file->GetSaveLosses()[0].generation, 0u);
        EXPECT_EQ(file->GetSaveLosses()[0].reason, c.reason);
    }
}

}  // namespace
}  // namespace Core
