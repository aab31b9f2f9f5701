/*
 * Exercises the PDF reader through real files: a case assembles PDF text with PdfBuilder, the
 * fixture writes it to a scratch folder, and a PDFFile loads it before objects are fetched by
 * number. Offsets tie the steps together, since the builder returns the position of what it writes
 * and the tables, Prev entries and startxref are made from those positions; objects therefore come
 * before the section that lists them. Damage is introduced by changing the table entries or by
 * writing raw text. Later cases turn to objects held in memory, pooled storage, the access gate
 * and reading from several threads.
 */
#include "engine/syntax/parser/pdf_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/access_gate.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/object_pool.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/without_file_rights.h"

namespace Core {
namespace {

using ::testing::HasSubstr;
using Testing::PdfBuilder;
using Testing::ScratchFolder;
namespace fs = std::filesystem;

// Names object 2 as its page tree, yet several cases never write an object 2. That works because
// these cases only look at the catalog's own entries and do not follow the reference.
constexpr const char* kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
constexpr const char* kPages = "<< /Type /Pages /Kids [] /Count 0 >>";

// GoogleTest builds a new fixture for each test, so the scratch folder and the file counter start
// afresh each time.
class PdfFileTest : public ::testing::Test {
protected:
    std::unique_ptr<PDFFile> Load(const std::string& bytes, AccessGate* gate = nullptr) {
        auto file = std::make_unique<PDFFile>(gate);
        // The counter gives each file a name of its own, so a case can load a second file while
        // the first is still open. A load that throws ends the test as a failure.
        file->Load(scratch_.Write("file-" + std::to_string(++files_) + ".pdf", bytes));
        return file;
    }

    // The load must fail with this class, code and message.
    template <class Exception>
    void ExpectLoadFailure(const std::string& bytes, int32_t code, const std::string& message) {
        PDFFile file;
        const auto path = scratch_.Write("bad-" + std::to_string(++files_) + ".pdf", bytes);
        try {
            file.Load(path);
            // Reaching this line means that nothing was thrown, which is the failure being tested
            // for.
            ADD_FAILURE() << "loaded; expected \"" << message << "\"";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetCode(), code);
            // The line break after the message makes the comparison reach its end: an expected
            // "Reference" would not match a report saying "Reference and object number mismatch".
            EXPECT_THAT(e.what(), HasSubstr("Message: " + message + "\n"));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "wrong exception: " << e.what();
        }
    }

    // The pointer is borrowed from the file. A missing or broken object comes back as the shared
    // null object, not as nullptr, so callers can ask for its type at once.
    static PDFObject* Get(PDFFile& file, uint32_t number, uint16_t generation = 0) {
        return file.LoadObjByRef(PDFObjectReference(number, generation));
    }

    static int64_t IntValue(PDFObject* object) {
        EXPECT_EQ(object->GetType(), EPOT_Int);
        // EXPECT does not stop the test, so the type is checked again before the cast; an object
        // of another kind gives -1 and the test goes on.
        return object->GetType() == EPOT_Int ? static_cast<PDFObjectInt*>(object)->GetInteger()
                                             : -1;
    }

    static std::string NameOf(PDFObject* dictionary, std::string_view key) {
        // A wrong kind of object, a missing key and a value that is no name all end in an empty
        // string, so a comparison with "Catalog" fails with a readable message and without a bad
        // cast.
        PDFObject* value = dictionary->GetType() == EPOT_Dictionary
                               ? static_cast<PDFObjectDictionary*>(dictionary)->GetObject(key)
                               : nullptr;
        return value != nullptr && value->GetType() == EPOT_Name
                   ? static_cast<PDFObjectName*>(value)->GetValue()
                   : "";
    }

    // A two-object file with one classic section, and whatever else the builder holds.
    static std::string SimpleFile(PdfBuilder& pdf, std::string_view trailerExtra = {}) {
        pdf.Object(1, kCatalog);
        pdf.Object(2, kPages);
        // The table lists whatever the builder holds, including objects the caller wrote earlier.
        // Size stays 3 even when those have higher numbers, so cases that read object 3 or above
        // also rely on the reader taking such entries.
        const int64_t xref =
            pdf.Xref(pdf.Objects(), "/Size 3 /Root 1 0 R" + std::string(trailerExtra));
        return pdf.Finish(xref);
    }

    ScratchFolder scratch_;
    int files_ = 0;
};

// ---- Structure ---------------------------------------------------------------------------------

TEST_F(PdfFileTest, ReadsHeaderTableAndTrailer) {
    PdfBuilder pdf({}, "1.6");
    auto file = Load(SimpleFile(pdf, " /Info 2 0 R"));
    EXPECT_EQ(file->GetMajorVersion(), 1);
    EXPECT_EQ(file->GetMinorVersion(), 6);
    EXPECT_EQ(file->GetHeaderOffset(), 0);
    CPDF_Xref_Table& table = *file->GetXrefTable();
    EXPECT_EQ(table.GetSize(), 3);
    ASSERT_NE(table.GetRoot(), nullptr);
    EXPECT_EQ(table.GetRoot()->AsReference()->GetObjectNumber(), 1u);
    EXPECT_EQ(table.GetInfo()->AsReference()->GetObjectNumber(), 2u);
    // Size is one more than the highest object number, while the count in use covers only objects
    // 1 and 2.
    EXPECT_EQ(table.CountInUse(), 2u);
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
    EXPECT_EQ(NameOf(Get(*file, 2), "Type"), "Pages");
    // The section that startxref names is the first in the list of sections read.
    EXPECT_EQ(file->GetStartxrefOffset(), file->GetXrefOffsets().at(0));
    EXPECT_FALSE(file->GetCryptSystem()->IsEncrypted());
    EXPECT_TRUE(file->GetCryptSystem()->CheckUserPassword(u""));
}

TEST_F(PdfFileTest, AFileOnlyReadIsClosedWithoutAFlush) {
    PdfBuilder pdf;
    // The flush counter is shared by all File objects, so only the difference counts. The inner
    // block destroys the PDFFile before the second look, which brings its closing into the
    // comparison.
    const uint64_t before = File::CountFlushes();
    {
        auto file = Load(SimpleFile(pdf));
        EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
    }
    EXPECT_EQ(File::CountFlushes(), before);
}

TEST_F(PdfFileTest, OffsetsCountFromAHeaderAfterOtherBytes) {
    // Every offset the file names, startxref and Prev included, is relative to the header.
    PdfBuilder pdf(std::string(100, 'x'));
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    // The older section lists only object 1 and the newer one only object 2, so reading both by
    // their entries needs the Prev offset to be taken relative to the header as well.
    const int64_t older = pdf.Xref({{1, pdf.Objects().at(1)}}, "/Size 3 /Root 1 0 R");
    const int64_t newer =
        pdf.Xref({{2, pdf.Objects().at(2)}}, "/Size 3 /Root 1 0 R /Prev " + std::to_string(older));
    auto file = Load(pdf.Finish(newer));
    EXPECT_EQ(file->GetHeaderOffset(), 100);
    // The builder counts from the header as the file's own offsets do, while the reader reports
    // positions from the start of the file; the 100 bytes in front are the difference.
    EXPECT_EQ(file->GetStartxrefOffset(), newer + 100);
    EXPECT_EQ(file->GetXrefOffsets(), (std::vector<int64_t>{newer + 100, older + 100}));
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
    EXPECT_EQ(NameOf(Get(*file, 2), "Type"), "Pages");
}

TEST_F(PdfFileTest, FindsStartxrefFarBeforeTheEnd) {
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R");
    // More than one 65535-byte block after "startxref", with a block boundary to cross.
    auto file = Load(pdf.Finish(xref, std::string(70000, '\n')));
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
}

TEST_F(PdfFileTest, UsesTheLastStartxrefOfTheFile) {
    // An incremental update: the newer section redefines object 2.
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, "(old)");
    const int64_t first = pdf.Xref(pdf.Objects(), "/Size 3 /Root 1 0 R");
    // Closes the first revision with a startxref of its own, which stays in the middle of the
    // finished file. A search that stopped at this one would read object 2 as "old".
    pdf.Raw("startxref\n" + std::to_string(first) + "\n%%EOF\n");
    const int64_t changed = pdf.Object(2, "(new)");
    const int64_t second =
        pdf.Xref({{2, {changed, 0, 'n'}}}, "/Size 3 /Root 1 0 R /Prev " + std::to_string(first));
    auto file = Load(pdf.Finish(second));
    PDFObject* value = Get(*file, 2);
    ASSERT_EQ(value->GetType(), EPOT_Literal);
    EXPECT_EQ(static_cast<PDFObjectString*>(value)->GetValue(), "new");
}

TEST_F(PdfFileTest, NewerSectionsWinAndFreeEntriesAddNothing) {
    PdfBuilder pdf;
    const int64_t catalog = pdf.Object(1, kCatalog);
    const int64_t old5 = pdf.Object(5, "5");
    const int64_t old6 = pdf.Object(6, "6");
    // Entries written as a bare offset take the builder's defaults for generation and kind; only
    // entries that differ, such as the free one below, spell them out.
    const int64_t older =
        pdf.Xref({{1, {catalog}}, {5, {old5}}, {6, {old6}}}, "/Size 7 /Root 1 0 R");
    const int64_t new5 = pdf.Object(5, "55");
    // The newer section frees 6: a free entry adds nothing, so the older definition is taken.
    const int64_t newer =
        pdf.Xref({{5, {new5}}, {6, {0, 1, 'f'}}}, "/Size 7 /Prev " + std::to_string(older));
    auto file = Load(pdf.Finish(newer));
    // Object 5 is listed in both sections, and the section read first, the newer, decides.
    EXPECT_EQ(IntValue(Get(*file, 5)), 55);
    EXPECT_EQ(IntValue(Get(*file, 6)), 6);
    // Root comes from the older trailer, the only one that has it.
    EXPECT_EQ(file->GetXrefTable()->GetRoot()->AsReference()->GetObjectNumber(), 1u);
}

TEST_F(PdfFileTest, ASubsectionCountFarBeyondTheFileReservesNoMemoryForIt) {
    // Two billion entries announced, three written: the count swallows the trailer, as a count
    // too large always has, and the load fails for that, not for the 48 GB that room for the
    // announced entries would take.
    PdfBuilder pdf;
    const int64_t catalog = pdf.Object(1, kCatalog);
    const int64_t pages = pdf.Object(2, kPages);
    const int64_t xref = pdf.Offset();
    // Makes one table row of exactly 20 bytes: ten digits, a space, five digits, a space, the
    // kind, a space and a line feed. The 21st byte of the buffer is for the terminating zero.
    auto entry = [](int64_t offset, char kind) {
        char line[21];
        std::snprintf(line, sizeof line, "%010lld 00000 %c \n", static_cast<long long>(offset),
                      kind);
        return std::string(line, 20);
    };
    pdf.Raw("xref\n0 2000000000\n" + entry(0, 'f') + entry(catalog, 'n') + entry(pages, 'n'));
    pdf.Raw("trailer\n<< /Size 3 /Root 1 0 R >>\n");
    ExpectLoadFailure<CTrailer_Exception>(pdf.Finish(xref), 12, "There is no trailer in file");
}

// A "startxref" that names an object that is no cross-reference stream (a wrong number, or no
// number at all, which names the first object), or no section at all, gives way to the file's
// last table.
TEST_F(PdfFileTest, AStartxrefThatMissesItsTableGivesWayToTheLastTable) {
    // Builds a good file, cuts it at its last startxref and writes another one whose number comes
    // from the callback. The callback receives the true offsets of the table and of object 2, so
    // each case can miss them by a chosen distance.
    const auto file = [](const std::function<std::string(int64_t xref, int64_t pages)>& number) {
        PdfBuilder pdf;
        pdf.Object(1, kCatalog);
        const int64_t pages = pdf.Object(2, kPages);
        // A first table that lists nothing but entry 0 and has no Root stands before the real one,
        // so it matters that the last table of the file is taken.
        pdf.Raw("xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 1 >>\n");
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 3 /Root 1 0 R");
        const std::string bytes = pdf.Finish(xref);
        return bytes.substr(0, bytes.rfind("startxref")) + "startxref\n" + number(xref, pages) +
               "\n%%EOF\n";
    };
    const std::vector<std::pair<const char*, std::function<std::string(int64_t, int64_t)>>> cases =
        {
            {"two bytes before an object",
             [](int64_t, int64_t pages) { return std::to_string(pages - 1); }},
            {"no number", [](int64_t, int64_t) { return std::string("oops"); }},
            // As a TeX document of 2015 has it: the "ref" of "xref" and the lines after it.
            {"one byte past the table",
             [](int64_t xref, int64_t) { return std::to_string(xref + 1); }},
            {"inside the table's first subsection",
             [](int64_t xref, int64_t) { return std::to_string(xref + 7); }},
        };
    for (const auto& [name, number] : cases) {
        SCOPED_TRACE(name);
        auto loaded = Load(file(number));
        EXPECT_EQ(NameOf(Get(*loaded, 1), "Type"), "Catalog");
        EXPECT_EQ(NameOf(Get(*loaded, 2), "Type"), "Pages");
        // The real table has no Prev, so one section is all there is to read, and the offset that
        // missed is not kept beside it.
        EXPECT_EQ(loaded->GetXrefOffsets().size(), 1u);
    }
}

TEST_F(PdfFileTest, PrevChainsThatLoopEnd) {
    // A -> B -> A: each section is read once and the file loads.
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    const int64_t a = pdf.Offset();
    // Prev values are known only once both sections are placed: write B's offset into A's
    // trailer as a fixed-width number.
    std::string bytes;
    {
        PdfBuilder probe;
        probe.Object(1, kCatalog);
        probe.Object(2, kPages);
        probe.Xref({{1, probe.Objects().at(1)}}, "/Size 3 /Root 1 0 R /Prev 0000000000");
        const int64_t b = probe.Offset();
        char prevOfA[16];
        std::snprintf(prevOfA, sizeof prevOfA, "%010lld", static_cast<long long>(b));
        pdf.Xref({{1, pdf.Objects().at(1)}}, std::string("/Size 3 /Root 1 0 R /Prev ") + prevOfA);
        EXPECT_EQ(pdf.Offset(), b);
        pdf.Xref({{2, pdf.Objects().at(2)}}, "/Size 3 /Prev " + std::to_string(a));
        // The file starts its chain at A, which names B, which names A again; the chain ends when
        // it meets a section it has already read.
        bytes = pdf.Finish(a);
    }
    auto file = Load(bytes);
    EXPECT_EQ(file->GetXrefOffsets().size(), 2u);
    EXPECT_EQ(NameOf(Get(*file, 2), "Type"), "Pages");

    // A Prev naming its own section ends the chain too.
    PdfBuilder self;
    self.Object(1, kCatalog);
    const int64_t at = self.Offset();
    self.Xref(self.Objects(), "/Size 2 /Root 1 0 R /Prev " + std::to_string(at));
    auto single = Load(self.Finish(at));
    // The section is counted once although its Prev leads back to it.
    EXPECT_EQ(single->GetXrefOffsets().size(), 1u);
}

// One broken file and the failure it must cause. The bytes come from a function so that they are
// built only when the case runs, and kind stands for the exception class, which has to be known at
// compile time to be a template argument.
struct LoadFailure {
    const char* name;
    std::function<std::string()> make;
    int32_t code;
    const char* message;
    enum Kind { File, Trailer, Token } kind;
};

TEST_F(PdfFileTest, BrokenFilesFailWithTheirCodeAndMessage) {
    // Places the given text where the cross-reference section belongs, with a startxref that names
    // it correctly. The 300 spaces make the file longer than the 256 bytes searched for a header,
    // so its size plays no part in these failures.
    const auto withXref = [](std::string_view xrefPart) {
        PdfBuilder pdf;
        pdf.Object(1, kCatalog);
        pdf.Raw(std::string(300, ' '));
        const int64_t xref = pdf.Offset();
        pdf.Raw(xrefPart);
        return pdf.Finish(xref);
    };
    // A section that runs to the end of the file, with "startxref" before it.
    const auto sectionAtEnd = [](std::string_view section) {
        PdfBuilder pdf;
        pdf.Object(1, kCatalog);
        pdf.Raw(std::string(300, ' '));
        const int64_t start = pdf.Offset();
        // The startxref text stands before the section and contains the section's offset, so the
        // offset depends on its own number of digits. From a start of 990 the passes give 1010,
        // then 1011, then 1011 again: the text grows from 20 to 21 bytes when the number gets its
        // fourth digit, and then it is stable.
        int64_t at = start;
        for (int i = 0; i < 3; ++i) {  // the offset's own digits move the section
            at = start +
                 static_cast<int64_t>(("startxref\n" + std::to_string(at) + "\n%%EOF\n").size());
        }
        return pdf.Finish(at) + std::string(section);
    };
    const std::vector<LoadFailure> cases = {
        {"five bytes of text", [] { return std::string("oops\n"); }, 8, "PDF header id missing",
         LoadFailure::File},
        {"a header and nothing more", [] { return std::string("%PDF-1.4\n%%EOF\n"); }, 26,
         "no \"startxref\" in the file: it is cut short, or its cross-reference part is missing",
         LoadFailure::Token},
        {"no header", [] { return std::string(400, 'a'); }, 8, "PDF header id missing",
         LoadFailure::File},
        {"header after 256 bytes",
         [] { return std::string(252, ' ') + "%PDF-1.4\n" + std::string(300, ' '); }, 8,
         "PDF header id missing", LoadFailure::File},
        {"no trailer", [&] { return withXref("xref\n0 1\n0000000000 65535 f\r\nstartxref\n"); }, 12,
         "There is no trailer in file", LoadFailure::Trailer},
        {"trailer not a dictionary",
         [&] { return withXref("xref\n0 1\n0000000000 65535 f\r\ntrailer\n[1 2]\n"); }, 13,
         "Dictionary", LoadFailure::Trailer},
        {"subsections end in neither header nor trailer",
         [&] { return withXref("xref\n0 1\n0000000000 65535 f\r\n/Junk\n"); }, 12,
         "There is no trailer in file", LoadFailure::Trailer},
        {"file ends inside the subsections",
         [&] { return sectionAtEnd("xref\n0 2\n0000000000 65535 f\r\n"); }, 12,
         "There is no trailer in file", LoadFailure::Trailer},
        {"section is neither table nor stream", [&] { return withXref("garbage here\n"); }, 30,
         "Failed to load xref", LoadFailure::Token},
        {"startxref beyond the file", [&] { return withXref("xref\n") + "startxref\n99999999\n"; },
         30, "Failed to load xref", LoadFailure::Token},
        {"no startxref",
         [] { return "%PDF-1.4\n" + std::string(300, ' ') + "1 0 obj\n<<>>\nendobj\n"; }, 26,
         "no \"startxref\" in the file: it is cut short, or its cross-reference part is missing",
         LoadFailure::Token},
        {"trailer value missing at the end",
         [&] {
             // The bytes stop after the key /Root and a space, so it is the token of the value
             // that is missing. The two cases that follow stop after the complete value 2, with
             // and without white space, and each has a message of its own.
             return sectionAtEnd("xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 2 /Root ");
         },
         26, "Cannot load token", LoadFailure::Token},
        {"trailer ends after a value and white space",
         [&] { return sectionAtEnd("xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 2 "); }, 26,
         "Dictionary end not found", LoadFailure::Token},
        {"trailer ends right after a value",
         [&] { return sectionAtEnd("xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 2"); }, 26,
         "Unexpected end of token dictionary", LoadFailure::Token},
        {"trailer key is no name",
         [&] { return withXref("xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< 5 6 >>\n"); }, 26,
         "Dictionary Name no found", LoadFailure::Token},
    };
    for (const LoadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the kind stored in the case into the matching template instance; an exception of
        // another class is reported by ExpectLoadFailure as the wrong one.
        switch (c.kind) {
            case LoadFailure::File:
                ExpectLoadFailure<CFile_Exception>(c.make(), c.code, c.message);
                break;
            case LoadFailure::Trailer:
                ExpectLoadFailure<CTrailer_Exception>(c.make(), c.code, c.message);
                break;
            case LoadFailure::Token:
                ExpectLoadFailure<CToken_Exception>(c.make(), c.code, c.message);
                break;
        }
    }
}

// A file that does not open is refused in the system's words for the cause, as cat or ls say it.
TEST_F(PdfFileTest, AFileThatDoesNotOpenSaysWhy) {
    fs::create_directory(scratch_ / "folder");
    const fs::path locked = scratch_.Write("locked.pdf", std::string(300, ' '));
    // The file has readable content and only its permission bits stand in the way, so the error
    // can come from nothing but the open.
    fs::permissions(locked, fs::perms::none);
    struct Case {
        const char* name;
        fs::path path;
        const char* message;
    };
    // Each message is the system's text for its cause. The folder "none" is never created, so the
    // path below it fails as a plainly missing file does.
    const Case cases[] = {
        {"missing", scratch_ / "missing.pdf", "No such file or directory"},
        {"in a missing folder", scratch_ / "none" / "a.pdf", "No such file or directory"},
        {"a folder", scratch_ / "folder", "Is a directory"},
        {"no read permission", locked, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Permission bits do not stop a privileged user such as root, hence the wrapper around the
        // load. The lambda reduces each outcome to a string, and the checks are made on that
        // string outside it.
        const std::string report = Testing::WithoutFileRights([&] {
            PDFFile file;
            try {
                file.Load(c.path);
                return std::string("loaded");
            } catch (const CFile_Exception& e) {
                return std::to_string(e.GetCode()) + " " + e.what();
            } catch (const std::exception& e) {
                return std::string("wrong exception: ") + e.what();
            }
        });
        // The space after the digit keeps a code such as 70 from passing for 7.
        EXPECT_THAT(report, ::testing::StartsWith("7 "));
        EXPECT_THAT(report, HasSubstr(std::string("Message: ") + c.message + "\n"));
        EXPECT_THAT(report, HasSubstr("In function: Core::PDFFile::Load\n"));
    }
}

TEST_F(PdfFileTest, ReadsTheVersionDigitsWhereverTheHeaderStands) {
    // 200 zero bytes and the eight bytes of "%PDF-2.0" end at 208, within the 256 bytes searched.
    // The failing case with 252 spaces would need 260.
    PdfBuilder pdf(std::string(200, '\0'), "2.0");
    auto file = Load(SimpleFile(pdf));
    EXPECT_EQ(file->GetHeaderOffset(), 200);
    EXPECT_EQ(file->GetMajorVersion(), 2);
    EXPECT_EQ(file->GetMinorVersion(), 0);
}

// ---- File identifier ---------------------------------------------------------------------------

TEST_F(PdfFileTest, AFileWithoutIdGetsTwoNewIdentifiers) {
    PdfBuilder pdf;
    auto file = Load(SimpleFile(pdf));
    PDFObject* id = file->GetXrefTable()->GetID();
    ASSERT_NE(id, nullptr);
    // The type and the count are asserted before the casts and the element access, because a
    // static_cast to the wrong class would be undefined behaviour; ASSERT leaves the test at that
    // point.
    ASSERT_EQ(id->GetType(), EPOT_Array);
    auto* array = static_cast<PDFObjectArray*>(id);
    ASSERT_EQ(array->GetCount(), 2u);
    ASSERT_EQ(array->Get(0)->GetType(), EPOT_HexString);
    const std::string& first = static_cast<PDFObjectString*>(array->Get(0))->GetValue();
    const std::string& second = static_cast<PDFObjectString*>(array->Get(1))->GetValue();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(second.size(), 16u);
    EXPECT_NE(first, second);
    // The made ID is for the saved file; keys of the file as read use an empty one.
    EXPECT_TRUE(file->GetCryptSystem()->GetDocumentId().empty());
}

TEST_F(PdfFileTest, AnIdGivenByReferenceIsKept) {
    PdfBuilder pdf;
    pdf.Object(3, "[<00112233445566778899aabbccddeeff> <ffeeddccbbaa99887766554433221100>]");
    auto file = Load(SimpleFile(pdf, " /ID 3 0 R"));
    PDFObject* id = file->GetXrefTable()->GetID();
    // The trailer's entry stays the reference it was, while the crypt system has followed it to
    // the array and holds the first string.
    ASSERT_EQ(id->GetType(), EPOT_Reference);
    // The length 2 is needed because the expected text starts with a zero byte; built from the
    // literal alone, the string would end before its first character.
    EXPECT_EQ(file->GetCryptSystem()->GetDocumentId().substr(0, 2), std::string("\x00\x11", 2));
}

// ---- Objects -----------------------------------------------------------------------------------

TEST_F(PdfFileTest, BrokenAndMissingObjectsReadAsTheSharedNull) {
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    const int64_t two = pdf.Object(2, "<< /A 1 ");  // no end, no endobj
    // The array is still open when the dictionary's end mark comes, so neither of them can be
    // completed.
    pdf.Object(3, "<< /A [1 2 >>");
    pdf.Object(4, "(unterminated");
    // As the whole body of an object, the 4 is taken as an integer and reading stops there. The
    // same tokens inside an array or a dictionary would make a reference.
    pdf.Object(5, "4 0 R 7");
    pdf.Object(6, "<< /Key 1 2 >>");  // two integers without R
    pdf.Raw(std::string(10, ' '));
    // Starts from the correct table and then adds entries that no object backs; 7 to 10 each fail
    // for a different reason.
    std::map<uint32_t, PdfBuilder::Entry> entries = pdf.Objects();
    entries[7] = {two, 0, 'n'};                // the offset holds object 2
    entries[8] = {0, 0, 'f'};                  // free
    entries[9] = {9999999, 0, 'n'};            // beyond the file
    entries[10] = {pdf.Offset() - 5, 0, 'n'};  // white space, then the table
    const int64_t xref = pdf.Xref(entries, "/Size 12 /Root 1 0 R");
    auto file = Load(pdf.Finish(xref));
    // 11 is below the Size of 12 but is not listed, and 500 lies beyond it.
    for (uint32_t number : {2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 500u}) {
        SCOPED_TRACE(number);
        // Compares the pointer and not only the type: these failures all answer with the one
        // shared null object.
        EXPECT_EQ(Get(*file, number), PDFFile::NullObject());
    }
    // The first value after obj is the object; what follows it is not read.
    EXPECT_EQ(Get(*file, 5)->GetType(), EPOT_Int);
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
}

TEST_F(PdfFileTest, ParsesEveryKindOfValue) {
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(3,
               "<< /Array [1 0 R 2 3 4 0 R /N (s) <4142> true null -5 2.5] "
               "/Ref 2 0 R /Null null /Esc (a\\)b) /Name /A#20B /Nested << /D [[[]]] >> >>");
    auto file = Load(SimpleFile(pdf));
    PDFObject* object = Get(*file, 3);
    ASSERT_EQ(object->GetType(), EPOT_Dictionary);
    auto& dictionary = static_cast<PDFObjectDictionary&>(*object);
    EXPECT_EQ(dictionary.GetObject("Null"), nullptr);  // a null value is no entry
    EXPECT_EQ(dictionary.GetObject("Ref")->GetType(), EPOT_Reference);
    EXPECT_EQ(static_cast<PDFObjectString*>(dictionary.GetObject("Esc"))->GetValue(), "a)b");
    // In a name, # and two hexadecimal digits stand for one byte; #20 is the space.
    EXPECT_EQ(NameOf(object, "Name"), "A B");
    auto* array = static_cast<PDFObjectArray*>(dictionary.GetObject("Array"));
    // "2 3 4 0 R" gives three elements, the integers 2 and 3 and the reference to 4, because two
    // numbers make a reference only when R follows them. The null counts as an element here,
    // unlike in the dictionary around the array.
    ASSERT_EQ(array->GetCount(), 11u);
    const std::vector<PDFObjectType> kinds = {
        EPOT_Reference, EPOT_Int,  EPOT_Int,  EPOT_Reference, EPOT_Name, EPOT_Literal,
        EPOT_HexString, EPOT_Bool, EPOT_Null, EPOT_Int,       EPOT_Real};
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(array->Get(i)->GetType(), kinds[i]) << i;
    }
    EXPECT_EQ(static_cast<PDFObjectReference*>(array->Get(3))->GetObjectNumber(), 4u);
    // The hex string <4142> holds the two bytes 41 and 42, which are the letters A and B.
    EXPECT_EQ(static_cast<PDFObjectString*>(array->Get(6))->GetValue(), "AB");
    // The same pointer every time: objects are read once and cached.
    EXPECT_EQ(Get(*file, 3), object);
}

// Entries as a file lists them: sorted by key, a later entry of a key replacing an earlier
// one, a null value no entry (so an earlier value of its key stays); more entries than the
// reader keeps near at hand alike.
TEST_F(PdfFileTest, DictionaryEntriesInAnyOrderAndRepeated) {
    std::string many = "<<";
    std::string manyKeys;
    // Writes thirty keys from K39 down to K10, the reverse of the sorted order. All have two
    // digits, so sorting them as text gives the numeric order too.
    for (int k = 29; k >= 0; --k) {
        many += " /K" + std::to_string(k + 10) + " " + std::to_string(k);
    }
    // K15 was written as 5 and is now replaced by 99. K16 was written as 6 and keeps it, because
    // the null adds no entry.
    many += " /K15 99 /K16 null >>";
    for (int k = 10; k < 40; ++k) {
        manyKeys += "K" + std::to_string(k) + "=" + (k == 15 ? "99" : std::to_string(k - 10)) + " ";
    }
    const struct {
        std::string body;
        std::string entries;
    } cases[] = {
        {"<< >>", ""},
        {"<< /A 1 /B 2 /C 3 >>", "A=1 B=2 C=3 "},
        {"<< /B 1 /A 2 /C 3 >>", "A=2 B=1 C=3 "},
        {"<< /A 1 /A 2 >>", "A=2 "},
        {"<< /A 1 /B 5 /A null >>", "A=1 B=5 "},
        {"<< /C 1 /B 2 /C 3 /A 4 /B 5 >>", "A=4 B=5 C=3 "},
        {many, manyKeys},
    };
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    for (size_t k = 0; k < std::size(cases); ++k) {
        // Numbering starts at 3 because SimpleFile writes objects 1 and 2 itself.
        pdf.Object(static_cast<uint32_t>(k) + 3, cases[k].body);
    }
    auto file = Load(SimpleFile(pdf));
    for (size_t k = 0; k < std::size(cases); ++k) {
        PDFObject* object = Get(*file, static_cast<uint32_t>(k) + 3);
        ASSERT_EQ(object->GetType(), EPOT_Dictionary) << cases[k].body;
        std::string entries;
        // Joining the entries in the order they are stored checks the sorting, the replaced values
        // and the absence of duplicates in one comparison. The cast holds because the bodies above
        // contain only integers besides the nulls.
        for (const auto& [key, value] : static_cast<PDFObjectDictionary*>(object)->GetEntries()) {
            entries += key + "=" +
                       std::to_string(static_cast<const PDFObjectInt&>(*value).GetInteger()) + " ";
        }
        EXPECT_EQ(entries, cases[k].entries) << cases[k].body;
    }
}

// A byte that begins no token, amid an array or a dictionary, is nothing: the object around it
// reads as qpdf and the viewers read it, where it was unreadable before.
TEST_F(PdfFileTest, BytesThatBeginNoTokenInsideArraysAndDictionariesAreNothing) {
    // A stray byte is dropped but still ends the token before it: 0{612 reads as 0 and 612, not as
    // 0612. The stray closing brackets likewise do not close the array or dictionary they stand
    // in.
    const struct {
        const char* body;
        const char* read;
    } cases[] = {
        {"<< /MediaBox [0 0{612 792] /Type /Page >>", "<</MediaBox[0 0 612 792]/Type/Page>>"},
        {"<< /Type /Page } /Contents 9 0 R >>", "<</Contents 9 0 R/Type/Page>>"},
        {"<< /Rotate )90 /A [1 \\ 2 ,3] >>", "<</A[1 2 3]/Rotate 90>>"},
        {"<< /Kids [4 0 R {5 0 R}] /Count 2 >>", "<</Count 2/Kids[4 0 R 5 0 R]>>"},
        {"[/A {/B} <</C 1 }>>]", "[/A /B <</C 1>>]"},
    };
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    for (size_t k = 0; k < std::size(cases); ++k) {
        pdf.Object(static_cast<uint32_t>(k) + 3, cases[k].body);
    }
    auto file = Load(SimpleFile(pdf));
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].body);
        PDFObject* object = Get(*file, static_cast<uint32_t>(k) + 3);
        CMemory_Output_Buffer out(256);
        // Saving gives a text to compare whatever the nesting. The entries come out in sorted
        // order, which is why /Contents stands before /Type in the second case though it was
        // written after it.
        object->Save(out);
        EXPECT_EQ(out.GetString(), cases[k].read);
    }
}

// The smallest complete files take less than the 256 bytes the header is looked for in.
TEST_F(PdfFileTest, AFileShorterThanTheHeaderWindowLoads) {
    std::string bytes = "%PDF-1.0\n";
    // The size before each append is the offset of what is appended next, and the table rows and
    // startxref are filled from these values.
    const size_t catalog = bytes.size();
    bytes += "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n";
    const size_t pages = bytes.size();
    bytes += "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n";
    const size_t xref = bytes.size();
    // Two rows of 20 bytes and the terminating zero take 41 bytes of this buffer.
    char entries[64];
    std::snprintf(entries, sizeof entries, "%010zu 00000 n \n%010zu 00000 n \n", catalog, pages);
    bytes += "xref\n0 3\n0000000000 65535 f \n" + std::string(entries) +
             "trailer<</Size 3/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Guards the premise of the test: if the text above grew to 256 bytes or more, the load would
    // no longer cover a short file.
    ASSERT_LT(bytes.size(), 256u);
    auto file = Load(bytes);
    EXPECT_EQ(file->GetMinorVersion(), 0);
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
    EXPECT_EQ(NameOf(Get(*file, 2), "Type"), "Pages");
}

TEST_F(PdfFileTest, DeepNestingReadsAsNullWithoutExhaustingTheStack) {
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    // 100000 open arrays are more than the reader accepts, while the 200 of the next object are
    // accepted. The refusal affects object 3 alone.
    pdf.Object(3, std::string(100000, '[') + std::string(100000, ']'));
    pdf.Object(4, std::string(200, '[') + std::string(200, ']'));
    auto file = Load(SimpleFile(pdf));
    EXPECT_EQ(Get(*file, 3), PDFFile::NullObject());
    EXPECT_EQ(Get(*file, 4)->GetType(), EPOT_Array);
}

// ---- Streams -----------------------------------------------------------------------------------

std::string DataOf(PDFObjectStream& stream) {
    // Builds the string from pointer and size, so zero bytes inside the data are kept, and the
    // copy stays valid when the stream is loaded again or freed.
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
}

// The decoded data of the file's stream `number`, or what it is instead.
std::string DecodedData(PDFFile& file, uint32_t number) {
    PDFObject* object = file.LoadObjByRef(PDFObjectReference(number, 0));
    if (object->GetType() != EPOT_Stream) {
        return "(no stream)";
    }
    auto& stream = static_cast<PDFObjectStream&>(*object);
    // The data stays in the stream after this call. The texts in parentheses equal none of the
    // expected data, so a failure shows in the comparison as what went wrong.
    return file.LoadStreamData(stream) ? DataOf(stream) : "(not decoded)";
}

TEST_F(PdfFileTest, StreamLengthsRightWrongAndIndirect) {
    // The data is 51 bytes long and contains "endstreamX" at the start of a line. When the end has
    // to be searched for, that must not stop the search: the X can continue a keyword, so the word
    // is not "endstream".
    const std::string data = "0123456789 some stream bytes\nendstreamX not the end";
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(3, PdfBuilder::Stream("", data));
    // A declared length counts only when "endstream" follows the bytes it covers. With 61 here and
    // 46 in the next object the keyword is not there, so Load_Stream_Description goes back to the
    // mark and measures 51.
    pdf.Object(4, PdfBuilder::StreamWithLength("", data, std::to_string(data.size() + 10)));
    pdf.Object(5, PdfBuilder::StreamWithLength("", data, std::to_string(data.size() - 5)));
    pdf.Object(6, PdfBuilder::StreamWithLength("", std::string(120, 'z'), "7 0 R"));
    pdf.Object(7, "120");
    // Neither this reference nor the one in object 9 leads to an integer, so the length counts as
    // unknown and the data is measured.
    pdf.Object(8, PdfBuilder::StreamWithLength("", data, "8 0 R"));   // its own length
    pdf.Object(9, PdfBuilder::StreamWithLength("", data, "99 0 R"));  // a missing length
    // After three bytes comes " and", not the keyword, so the search runs and meets "endobj"
    // first. The declared 3 ends before that point and is therefore kept.
    pdf.Object(10, "<< /Length 3 >>\nstream\nabc and no end");
    auto file = Load(SimpleFile(pdf));

    for (uint32_t number : {3u, 4u, 5u, 8u, 9u}) {
        SCOPED_TRACE(number);
        PDFObject* object = Get(*file, number);
        ASSERT_EQ(object->GetType(), EPOT_Stream);
        auto& stream = static_cast<PDFObjectStream&>(*object);
        // The corrected length is in the stream as soon as the object is read, before its data is
        // loaded.
        EXPECT_EQ(stream.GetLength(), static_cast<int32_t>(data.size()));
        EXPECT_EQ(stream.GetObjectNumber(), number);
        ASSERT_TRUE(file->LoadStreamData(stream));
        EXPECT_EQ(DataOf(stream), data);
        EXPECT_EQ(stream.GetDataState(), StreamDataState::Decoded);
    }
    // Reading object 6 loads object 7 on the way, although it stands later in the file; the 120
    // found there is confirmed by the "endstream" after the data.
    auto& indirect = static_cast<PDFObjectStream&>(*Get(*file, 6));
    ASSERT_TRUE(file->LoadStreamData(indirect));
    EXPECT_EQ(DataOf(indirect), std::string(120, 'z'));
    // No "endstream" before "endobj": the three bytes the Length declares.
    auto& unended = static_cast<PDFObjectStream&>(*Get(*file, 10));
    ASSERT_TRUE(file->LoadStreamData(unended));
    EXPECT_EQ(DataOf(unended), "abc");
}

TEST_F(PdfFileTest, StreamsWithAnUnusableLengthOrNoEndstreamKeepTheirData) {
    const std::string data = "BT /F1 24 Tf 72 720 Td (Potato) Tj ET";
    const std::string size = std::to_string(data.size());
    // The body ends in a misspelt keyword, so the search goes on to "endobj". With the 37 bytes of
    // data declared as 37, the length holds; declared as 400 it would reach past "endobj", and the
    // result is the 47 bytes up to the white space before it, misspelt word included.
    const auto unended = [](std::string_view entries, std::string_view bytes) {
        return "<<" + std::string(entries) + ">>\nstream\n" + std::string(bytes) + "\nenxstream";
    };
    struct Case {
        uint32_t number;
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {3, PdfBuilder::StreamWithLength("", data, "()"), data},
        {4, PdfBuilder::StreamWithLength("", data, "/Long"), data},
        {5, PdfBuilder::StreamWithLength("", data, "[1 2]"), data},
        {6, "<< >>\nstream\n" + data + "\nendstream", data},
        {7, PdfBuilder::StreamWithLength("", data, "-5"), data},
        {8, PdfBuilder::StreamWithLength("", data, "20 0 R"), data},
        // "endstream" misspelt: the declared length, when it ends before "endobj" ...
        {9, unended(" /Length " + size, data), data},
        // ... else everything up to the white space before "endobj".
        {10, unended(" /Length 400", data), data + "\nenxstream"},
        {11, unended(" /Length ()", data), data + "\nenxstream"},
        // The next object's "endstream" is not this one's.
        {12, unended("", data), data + "\nenxstream"},
        {13, PdfBuilder::Stream("", "the next stream"), "the next stream"},
    };
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    for (const Case& c : cases) {
        pdf.Object(c.number, c.body);
    }
    // Target of the Length in case 8; a string is no integer, so that stream is measured like the
    // ones without a usable length.
    pdf.Object(20, "(not a number)");
    // Neither "endstream" nor "endobj": the data ends before the line of the next object's
    // header, of the cross-reference table, or at the end of the file; the declared length
    // holds when it ends before that.
    std::map<uint32_t, PdfBuilder::Entry> entries = pdf.Objects();
    const auto unterminated = [&](uint32_t number, std::string_view length,
                                  std::string_view bytes) {
        // Raw text is not recorded by the builder as an object, so the entry is made by hand, and
        // the offset must be taken before the text is added.
        entries[number] = {pdf.Offset(), 0, 'n'};
        pdf.Raw(std::to_string(number) + " 0 obj\n<< /Length " + std::string(length) +
                " >>\nstream\n" + std::string(bytes) + "\n");
    };
    unterminated(21, size, data);
    unterminated(22, "400", data);
    unterminated(23, "()", data);
    // Digits, "obj" and "xref" inside the data end nothing.
    unterminated(24, "()", data + " 12 0 obj\n1 0 objs\nxrefs");
    // This is the last object before the table, so here it is the line "xref" that ends the data;
    // the two line feeds before it are white space and do not count.
    entries[25] = {pdf.Offset(), 0, 'n'};
    pdf.Raw("25 0 obj\n<< /Length () >>\nstream\n" + data + "\n\n");
    // The last object, after the table, runs to the end of the file; the table's rows have
    // one width whatever their offsets, so the file's size is known before the offset is.
    PdfBuilder ending = pdf;
    entries[26] = {0, 0, 'n'};
    entries[26].offset =
        static_cast<int64_t>(ending.Finish(ending.Xref(entries, "/Size 27 /Root 1 0 R")).size());
    const std::string head = pdf.Finish(pdf.Xref(entries, "/Size 27 /Root 1 0 R"));
    // The appended object must start exactly where its entry says. If filling in the offset had
    // changed the length of the file, the entry would miss it.
    ASSERT_EQ(static_cast<int64_t>(head.size()), entries[26].offset);
    // The 400 bytes declared are more than the file has left, so no attempt is made to skip them.
    // The search reaches the end of the file and keeps the data up to its last byte that is not
    // white space.
    auto file = Load(head + "26 0 obj\n<< /Length 400 >>\nstream\n" + data + " \r\n");
    struct Unterminated {
        uint32_t number;
        std::string expected;
    };
    // Case 24 keeps its odd tail: " 12 0 obj" does not begin a line, and the s in "objs" and
    // "xrefs" continues the keyword, so neither ends the data.
    const std::vector<Unterminated> unterminatedCases = {
        {21, data}, {22, data}, {23, data}, {24, data + " 12 0 obj\n1 0 objs\nxrefs"},
        {25, data}, {26, data},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DecodedData(*file, c.number), c.expected);
        PDFObject* object = Get(*file, c.number);
        ASSERT_EQ(object->GetType(), EPOT_Stream);
        // The stream reports the length that was found, not the one declared.
        EXPECT_EQ(static_cast<PDFObjectStream*>(object)->GetLength(),
                  static_cast<int32_t>(c.expected.size()));
    }
    for (const Unterminated& c : unterminatedCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DecodedData(*file, c.number), c.expected);
        // A stream whose end had to be searched for is not recorded as broken.
        EXPECT_EQ(file->GetObjectStore()->GetBrokenReason(c.number), std::nullopt);
    }
    EXPECT_EQ(file->GetObjectStore()->GetBrokenReason(3), std::nullopt);
}

// An entry whose offset does not hold its object (bytes added or taken out before it, a table
// written wrong) is read where the object's header stands, the last one when there are several.
TEST_F(PdfFileTest, AnObjectItsEntryMissesIsReadWhereItsHeaderStands) {
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    const int64_t two = pdf.Object(2, "(two)");
    // Written first and again further down: the index of headers keeps the last position it sees
    // for a number, so the later text is the one expected.
    pdf.Object(3, "(three, old)");
    pdf.Object(4, PdfBuilder::Stream("", "four's data"));
    pdf.Object(3, "(three)");
    // The % before the number means the header does not begin its line, so the index passes over
    // it and object 6 stays without a header.
    pdf.Raw("% 6 0 obj in a comment\n");
    pdf.Object(5, "(five)");
    // The index reads the digits back as far as they go, so this header counts for 16 and not also
    // for 6, even though "6 0 obj" is part of it.
    pdf.Object(16, "(sixteen)");
    std::map<uint32_t, PdfBuilder::Entry> entries = pdf.Objects();
    entries[2].offset += 3;       // inside the header
    // The offset leads to a well-formed header, but its number is 2. That mismatch sends the
    // reader to the index of headers instead of returning object 2 as object 3.
    entries[3].offset = two;      // another object's header
    entries[4].offset -= 7;       // before it, inside the object ahead
    entries[5].offset = 9999999;  // beyond the file
    entries[6] = {two, 0, 'n'};   // a number the file has no header of
    entries[16].offset += 1;      // "6 0 obj": not object 6's header
    auto file = Load(pdf.Finish(pdf.Xref(entries, "/Size 17 /Root 1 0 R")));
    const auto text = [&](uint32_t number) {
        PDFObject* object = Get(*file, number);
        return object->GetType() == EPOT_Literal ? static_cast<PDFObjectString*>(object)->GetValue()
                                                 : std::string("not a string");
    };
    EXPECT_EQ(text(2), "two");
    EXPECT_EQ(text(3), "three");
    EXPECT_EQ(DecodedData(*file, 4), "four's data");
    EXPECT_EQ(text(5), "five");
    EXPECT_EQ(text(16), "sixteen");
    EXPECT_EQ(Get(*file, 6), PDFFile::NullObject());
    EXPECT_EQ(file->GetObjectStore()->GetBrokenReason(6), "Reference and object number mismatch");

    // Numbers the sections read do not list at all (the section that did is not reached: its
    // Prev is no number) are read from their headers; one without a header is null. New
    // objects take numbers after every header's.
    PdfBuilder cut;
    cut.Object(1, kCatalog);
    cut.Object(2, kPages);
    cut.Object(3, "(three)");
    cut.Object(40, "(forty)");
    const int64_t old = cut.Xref(cut.Objects(), "/Size 41 /Root 1 0 R");
    // The newest section lists object 3 alone, so with the older one out of reach 1, 2 and 40 can
    // only be found by their headers.
    std::map<uint32_t, PdfBuilder::Entry> newest = {{3, cut.Objects().at(3)}};
    const int64_t xref =
        cut.Xref(newest, "/Size 41 /Root 1 0 R /Prev [" + std::to_string(old) + "]");
    auto damaged = Load(cut.Finish(xref));
    EXPECT_EQ(NameOf(Get(*damaged, 1), "Type"), "Catalog");
    EXPECT_EQ(NameOf(Get(*damaged, 2), "Type"), "Pages");
    ASSERT_EQ(Get(*damaged, 3)->GetType(), EPOT_Literal);
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*damaged, 40))->GetValue(), "forty");
    EXPECT_EQ(Get(*damaged, 7), PDFFile::NullObject());
    // The highest header is 40, so the next new object gets at least 41 and cannot take the number
    // of an object that is still in the file.
    EXPECT_GT(damaged->AddIndirectObject(std::make_shared<PDFObjectNull>())->GetObjectNumber(),
              40u);
}

TEST_F(PdfFileTest, StreamDataStatesAndFilters) {
    const std::string text = "BT /F1 12 Tf (Hello) Tj ET";
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(3, PdfBuilder::Stream("/Filter /FlateDecode", PdfBuilder::Deflate(text)));
    pdf.Object(4, PdfBuilder::Stream("/Filter [/FlateDecode]", PdfBuilder::Deflate(text)));
    pdf.Object(5, PdfBuilder::Stream("/Filter /DCTDecode", "not really a JPEG"));
    pdf.Object(6, PdfBuilder::Stream("/Filter 11 0 R", PdfBuilder::Deflate(text)));
    // The short form of FlateDecode, reached through a reference: object 6 decodes only if both
    // the reference and the abbreviation are understood.
    pdf.Object(11, "/Fl");
    auto file = Load(SimpleFile(pdf));

    for (uint32_t number : {3u, 4u, 6u}) {
        SCOPED_TRACE(number);
        auto& stream = static_cast<PDFObjectStream&>(*Get(*file, number));
        // Reading the object parses the dictionary and notes where the data lies; no data has been
        // read yet.
        EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);
        ASSERT_TRUE(file->LoadRawStreamData(stream));
        EXPECT_EQ(stream.GetDataState(), StreamDataState::Decrypted);
        EXPECT_EQ(DataOf(stream), PdfBuilder::Deflate(text));
        // Continues from the decrypted bytes already in memory, so only the decoding is left to
        // do.
        ASSERT_TRUE(file->LoadStreamData(stream));
        EXPECT_EQ(DataOf(stream), text);
        // Raw data again after decoding: read from the file once more.
        ASSERT_TRUE(file->LoadRawStreamData(stream));
        EXPECT_EQ(DataOf(stream), PdfBuilder::Deflate(text));
        // Freeing the data returns the stream to its first state, from which a later load starts
        // at the file again.
        stream.FreeData();
        EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);
    }
    auto& other = static_cast<PDFObjectStream&>(*Get(*file, 5));
    // The reader does not decode this filter, so the full load fails, but the raw bytes must
    // remain available to a caller that can use them.
    EXPECT_FALSE(file->LoadStreamData(other));
    ASSERT_TRUE(file->LoadRawStreamData(other));
    EXPECT_EQ(DataOf(other), "not really a JPEG");

    // The two loads by reference differ in where they stop: this one at the decoded text, the next
    // at the decrypted bytes with the filter still applied.
    PDFObjectStream& source = *file->Load_Source_Stream(PDFObjectReference(3, 0));
    EXPECT_EQ(DataOf(source), text);
    PDFObjectStream& raw = *file->Load_Decrypt_Stream(PDFObjectReference(4, 0));
    EXPECT_EQ(raw.GetDataState(), StreamDataState::Decrypted);
    try {
        file->Load_Source_Stream(PDFObjectReference(1, 0));
        ADD_FAILURE() << "a dictionary loaded as a stream";
    } catch (const CObjects_Exception& e) {
        EXPECT_EQ(e.GetCode(), 19);
        EXPECT_THAT(e.what(), HasSubstr("Message: Reference\n"));
    }
    // A stream made in memory has no data in the file.
    PDFObjectStream made;
    // Its data offset is 0, which ReadStreamData takes as a sign that there is nothing in the file
    // to read.
    EXPECT_FALSE(file->ReadStreamData(made));
}

TEST_F(PdfFileTest, DecodeParametersByReferenceOrNull) {
    // Two rows of six bytes, a leading 2 and five values. The leading byte selects the PNG filter
    // that adds the row above: the first row stays 1 to 5, and the ones of the second row are
    // added to it, giving 2 to 6.
    const std::string rows("\x02\x01\x02\x03\x04\x05\x02\x01\x01\x01\x01\x01", 12);
    const std::string decoded("\x01\x02\x03\x04\x05\x02\x03\x04\x05\x06", 10);
    const std::string text = "BT /F1 12 Tf (Hello) Tj ET";
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(3, PdfBuilder::Stream("/Filter /FlateDecode /DecodeParms 9 0 R",
                                     PdfBuilder::Deflate(rows)));
    // The referenced array is copied into the stream's dictionary in place of the reference, and
    // its single element belongs to the single filter of the filter array.
    pdf.Object(4, PdfBuilder::Stream("/Filter [/FlateDecode] /DecodeParms 10 0 R",
                                     PdfBuilder::Deflate(rows)));
    pdf.Object(
        5, PdfBuilder::Stream("/Filter /FlateDecode /DecodeParms null", PdfBuilder::Deflate(text)));
    // Object 99 does not exist and reads as null, so the entry is removed when the stream is
    // parsed and the data decodes without parameters, as it does with the plain null above.
    pdf.Object(6, PdfBuilder::Stream("/Filter /FlateDecode /DecodeParms 99 0 R",
                                     PdfBuilder::Deflate(text)));
    pdf.Object(9, "<< /Predictor 12 /Columns 5 >>");
    pdf.Object(10, "[ << /Predictor 12 /Columns 5 >> ]");
    auto file = Load(SimpleFile(pdf));

    struct Case {
        uint32_t number;
        const std::string& expected;
    };
    for (const Case& c : {Case{3, decoded}, Case{4, decoded}, Case{5, text}, Case{6, text}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DecodedData(*file, c.number), c.expected);
    }
}

TEST_F(PdfFileTest, SavesStreamContentToFiles) {
    // 5000 bytes are more than the 1024-byte output buffer but less than one 65535-byte piece, so
    // object 3 is read at once and written through several fillings of the buffer.
    const std::string text(5000, 'q');
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(3, PdfBuilder::Stream("", text));
    pdf.Object(4, PdfBuilder::Stream("/Filter /FlateDecode", PdfBuilder::Deflate(text)));
    pdf.Object(5, PdfBuilder::Stream("/Filter /ASCIIHexDecode", "7171>"));
    // With a length of 0 the save takes the path that only creates the target, so the file must
    // exist and be empty.
    pdf.Object(6, PdfBuilder::Stream("", ""));
    auto file = Load(SimpleFile(pdf));
    const auto saved = [&](uint32_t number) {
        return file->SaveStreamToFile(static_cast<PDFObjectStream&>(*Get(*file, number)),
                                      scratch_ / ("out-" + std::to_string(number)));
    };
    ASSERT_TRUE(saved(3));
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "out-3"), text);
    ASSERT_TRUE(saved(4));
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "out-4"), text);
    // Saving a filtered stream goes through the inflating path, which does not take this filter;
    // the save reports that with false.
    EXPECT_FALSE(saved(5));
    ASSERT_TRUE(saved(6));
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "out-6"), "");

    PDFObjectStream made(std::string_view("in memory"));
    // The stream has no data offset, so the save loads it first. With the state set to Decoded
    // that load succeeds at once; from NotLoaded it would try to read the file and fail.
    made.SetDataState(StreamDataState::Decoded);
    ASSERT_TRUE(file->SaveStreamToFile(made, scratch_ / "made"));
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "made"), "in memory");
}

TEST_F(PdfFileTest, ExternalStreamDataIsCompressedIntoTheStream) {
    const auto source = scratch_.Write("attachment.txt", "attached bytes, attached bytes");
    PDFObjectStream stream(source.u16string());
    // No file is loaded into this object: the method works from the path stored in the stream
    // alone.
    PDFFile file;
    ASSERT_TRUE(file.LoadExternalStreamData(stream));
    // The stream must name the filter its new bytes are in; inflating them below shows that name
    // and content agree.
    ASSERT_EQ(stream.GetFilterKind(), SFK_FlateDecode);
    CFlate_Filter flate;
    MallocBuffer inflated;
    ASSERT_TRUE(flate.DecodeMemory(std::span<const uint8_t>(stream.GetData(), stream.GetDataSize()),
                                   inflated));
    EXPECT_EQ(inflated.ToString(), "attached bytes, attached bytes");

    // A path that cannot be opened and a stream without a path both give false, the second before
    // an open is tried.
    PDFObjectStream missing((scratch_ / "gone.txt").u16string());
    EXPECT_FALSE(file.LoadExternalStreamData(missing));
    PDFObjectStream none;
    EXPECT_FALSE(file.LoadExternalStreamData(none));
}

// ---- Cross-reference streams and object streams ----------------------------------------------

// A file whose objects 3 to 5 live in object stream 10, indexed by a cross-reference stream.
std::string ObjectStreamFile(bool compressed, const std::string& objectStreamBody = {}) {
    // Objects 1, 2, 10 and 11 stand in the file itself. A body passed in replaces stream 10 only,
    // while the rows still claim that it holds 3, 4 and 5, so callers can make the two disagree.
    PdfBuilder pdf;
    const int64_t catalog = pdf.Object(1, kCatalog);
    const int64_t pages = pdf.Object(2, kPages);
    // Filled in by ObjectStreamData with the length of the header of numbers and offsets; the
    // bodies begin there, which is what /First has to say.
    size_t first = 0;
    const std::string objects = PdfBuilder::ObjectStreamData(
        {{3, "<< /Three 3 >>"}, {4, "[4 (four)]"}, {5, "(five)"}}, first);
    const int64_t container = pdf.Object(
        10, objectStreamBody.empty()
                ? PdfBuilder::Stream("/Type /ObjStm /N 3 /First " + std::to_string(first), objects)
                : objectStreamBody);
    std::string rows;
    // A row is written as values with their widths, here 1, 2 and 1 bytes to agree with /W. This
    // first row is the free entry 0; type 1 below gives an offset in the file, and type 2 a
    // containing stream and an index in it.
    rows += PdfBuilder::Row({{0, 1}, {0, 2}, {255, 1}});
    rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(catalog), 2}, {0, 1}});
    rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(pages), 2}, {0, 1}});
    for (uint64_t index = 0; index < 3; ++index) {
        rows += PdfBuilder::Row({{2, 1}, {10, 2}, {index, 1}});
    }
    std::string rows2 = PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(container), 2}, {0, 1}});
    // The cross-reference stream lists itself, so its offset is taken before it is written: object
    // 11 begins at this very position.
    const int64_t xref = pdf.Offset();
    rows2 += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(xref), 2}, {0, 1}});
    const std::string all = rows + rows2;
    // /Index names two runs, six numbers from 0 and two from 10, and the eight rows must stand in
    // that order: 0 to 5, then 10 and 11.
    const std::string entries = "/Type /XRef /Size 12 /W [1 2 1] /Index [0 6 10 2] /Root 1 0 R";
    if (compressed) {
        pdf.Object(11,
                   PdfBuilder::Stream(entries + " /Filter /FlateDecode", PdfBuilder::Deflate(all)));
    } else {
        pdf.Object(11, PdfBuilder::Stream(entries, all));
    }
    return pdf.Finish(xref);
}

TEST_F(PdfFileTest, AnObjectItsObjectStreamCannotGiveReadsAsNullWithTheReason) {
    // Data that does not inflate; then a stream whose header names other numbers only.
    auto file = Load(ObjectStreamFile(
        false, PdfBuilder::Stream("/Type /ObjStm /N 3 /First 12 /Filter /FlateDecode", "no zlib")));
    EXPECT_EQ(Get(*file, 4), PDFFile::NullObject());
    // The reason names the container, because that is where the failure lies and not in object 4.
    EXPECT_EQ(file->GetObjectStore()->GetBrokenReason(4), "its object stream 10 cannot be read");
    size_t first = 0;
    const std::string others = PdfBuilder::ObjectStreamData({{7, "(seven)"}}, first);
    file = Load(ObjectStreamFile(
        false, PdfBuilder::Stream("/Type /ObjStm /N 1 /First " + std::to_string(first), others)));
    EXPECT_EQ(Get(*file, 4), PDFFile::NullObject());
    EXPECT_EQ(file->GetObjectStore()->GetBrokenReason(4), "not in its object stream 10");
}

TEST_F(PdfFileTest, ReadsCrossReferenceAndObjectStreams) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        auto file = Load(ObjectStreamFile(compressed));
        CPDF_Xref_Table& table = *file->GetXrefTable();
        EXPECT_EQ(table.GetSize(), 12);
        EXPECT_EQ(table.GetW(), (std::vector<int64_t>{1, 2, 1}));
        XrefEntry entry;
        ASSERT_TRUE(table.GetEntry(4, entry));
        // Object 4 is the second in the stream, so its row holds type 2, container 10 and index 1.
        // The entry keeps the same values with the type last.
        EXPECT_EQ(entry, (XrefEntry{10, 1, 2}));
        // Row 0 is a free entry, and free entries are not taken into the table.
        EXPECT_FALSE(table.Contains(0));
        EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
        EXPECT_EQ(IntValue(static_cast<PDFObjectDictionary*>(Get(*file, 3))->GetObject("Three")),
                  3);
        ASSERT_EQ(Get(*file, 4)->GetType(), EPOT_Array);
        EXPECT_EQ(static_cast<PDFObjectString*>(Get(*file, 5))->GetValue(), "five");
        // The container keeps no data of its own once its objects are read.
        auto& container = static_cast<PDFObjectStream&>(*Get(*file, 10));
        EXPECT_EQ(container.GetDataState(), StreamDataState::NotLoaded);
        EXPECT_EQ(Get(*file, 11)->GetType(), EPOT_Stream);
    }
    // Data a caller brought into memory is left to the caller.
    auto file = Load(ObjectStreamFile(true));
    // Fetched and decoded before any object inside it is read, so the container already has data
    // when object 5 is asked for.
    auto& container = static_cast<PDFObjectStream&>(*Get(*file, 10));
    ASSERT_TRUE(file->LoadStreamData(container));
    const uint8_t* data = container.GetData();
    EXPECT_EQ(static_cast<PDFObjectString*>(Get(*file, 5))->GetValue(), "five");
    EXPECT_EQ(container.GetDataState(), StreamDataState::Decoded);
    // The same pointer shows that reading object 5 neither freed nor replaced the bytes the caller
    // had loaded.
    EXPECT_EQ(container.GetData(), data);
}

// A reader that takes what it needs of an object once reads it as its own copy: the store does
// not keep it, and what the store holds or knows broken is answered by the store as before.
TEST_F(PdfFileTest, AnObjectReadUnstoredIsTheReadersOwnCopy) {
    auto file = Load(ObjectStreamFile(false));
    IndirectObjectStore& store = *file->GetObjectStore();
    // From the file's bytes (the catalog) and from an object stream (3 and 5).
    std::unique_ptr<PDFObject> catalog = file->ReadUnstored(PDFObjectReference(1, 0));
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(NameOf(catalog.get(), "Type"), "Catalog");
    std::unique_ptr<PDFObject> three = file->ReadUnstored(PDFObjectReference(3, 0));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(IntValue(static_cast<PDFObjectDictionary&>(*three).GetObject("Three")), 3);
    std::unique_ptr<PDFObject> five = file->ReadUnstored(PDFObjectReference(5, 0));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(static_cast<PDFObjectString&>(*five).GetValue(), "five");
    // Find only looks at what the store already holds, so unlike Get it does not cause the read
    // that this check is meant to rule out.
    for (uint32_t number : {1u, 3u, 5u}) {
        EXPECT_EQ(store.Find(number), nullptr) << number;
    }
    // Read into the store, an object is the store's to answer, and what it answered stays.
    PDFObject* held = Get(*file, 3);
    // nullptr here does not mean that the object is missing: it tells the caller to ask the store,
    // whose version may have been changed.
    EXPECT_EQ(file->ReadUnstored(PDFObjectReference(3, 0)), nullptr);
    EXPECT_EQ(Get(*file, 3), held);
    // So is a changed one.
    file->SetObject(std::make_shared<PDFObjectLiteral>(std::string("changed")), 5, 0);
    EXPECT_EQ(file->ReadUnstored(PDFObjectReference(5, 0)), nullptr);
    // Numbers the file lacks, free ones and the container itself read as nothing of the kind.
    EXPECT_EQ(file->ReadUnstored(PDFObjectReference(8, 0)), nullptr);
    EXPECT_EQ(file->ReadUnstored(PDFObjectReference(0, 0)), nullptr);

    // A broken object gives nothing; the store still learns why when it reads it.
    PdfBuilder pdf;
    // The dictionary is never closed; SimpleFile adds the catalog and pages after it, so the rest
    // of the file is sound.
    pdf.Object(3, "<< /A 1 ");  // no end, no endobj
    auto broken = Load(SimpleFile(pdf));
    EXPECT_EQ(broken->ReadUnstored(PDFObjectReference(3, 0)), nullptr);
    EXPECT_EQ(Get(*broken, 3), PDFFile::NullObject());
    EXPECT_TRUE(broken->GetObjectStore()->GetBrokenReason(3).has_value());
    // Asked again after the store has recorded the object as broken, the answer is the same.
    EXPECT_EQ(broken->ReadUnstored(PDFObjectReference(3, 0)), nullptr);
}

TEST_F(PdfFileTest, ObjectStreamsThatDoNotHoldTheNumberOrHoldThemselves) {
    // Stream 10 lists 3 and 4 only; entry 5 claims it is in stream 10 too.
    size_t first = 0;
    const std::string objects = PdfBuilder::ObjectStreamData({{3, "33"}, {4, "[4 (four)]"}}, first);
    auto file = Load(ObjectStreamFile(
        false, PdfBuilder::Stream("/Type /ObjStm /N 2 /First " + std::to_string(first), objects)));
    // An object the stream does hold is read normally, even though the table's claim about object
    // 5 is wrong.
    EXPECT_EQ(IntValue(Get(*file, 3)), 33);
    EXPECT_EQ(Get(*file, 5), PDFFile::NullObject());

    // Object 6 is in stream 7, which claims to be in itself; 8 and 9 hold each other.
    PdfBuilder pdf;
    const int64_t catalog = pdf.Object(1, kCatalog);
    std::string rows = PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(catalog), 2}, {0, 1}});
    rows += PdfBuilder::Row({{2, 1}, {7, 2}, {0, 1}});  // 6 in 7
    rows += PdfBuilder::Row({{2, 1}, {7, 2}, {0, 1}});  // 7 in 7
    rows += PdfBuilder::Row({{2, 1}, {9, 2}, {0, 1}});  // 8 in 9
    rows += PdfBuilder::Row({{2, 1}, {8, 2}, {0, 1}});  // 9 in 8
    const int64_t xref = pdf.Offset();
    rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(xref), 2}, {0, 1}});
    // The runs are 1 alone and 6 to 10, six rows in the order in which they were added above.
    pdf.Object(10, PdfBuilder::Stream(
                       "/Type /XRef /Size 11 /W [1 2 1] /Index [1 1 6 5] /Root 1 0 R", rows));
    // Following these entries would go round without end, so what is tested is first of all that
    // each read comes back, and then that it gives null.
    auto looping = Load(pdf.Finish(xref));
    for (uint32_t number : {6u, 7u, 8u, 9u}) {
        EXPECT_EQ(Get(*looping, number), PDFFile::NullObject()) << number;
    }
    EXPECT_EQ(NameOf(Get(*looping, 1), "Type"), "Catalog");
}

// Arrays as their elements read: references as R(number,generation), dictionaries as <<>>.
std::string Elements(const PDFObject& object) {
    switch (object.GetType()) {
        case EPOT_Reference: {
            const auto& reference = static_cast<const PDFObjectReference&>(object);
            return "R(" + std::to_string(reference.GetObjectNumber()) + "," +
                   std::to_string(reference.GetGeneration()) + ")";
        }
        case EPOT_Int:
            return std::to_string(static_cast<const PDFObjectInt&>(object).GetInteger());
        case EPOT_Name:
            return "/" + static_cast<const PDFObjectName&>(object).GetValue();
        case EPOT_Dictionary:
            return "<<>>";
        case EPOT_Array: {
            const auto& array = static_cast<const PDFObjectArray&>(object);
            std::string text = "[";
            for (size_t i = 0; i < array.GetCount(); ++i) {
                // Calls itself for each element, so nested arrays are written out in full, while a
                // dictionary is shown only as <<>>.
                text += (i > 0 ? " " : "") + Elements(*array.Get(i));
            }
            return text + "]";
        }
        default:
            return "?";
    }
}

TEST_F(PdfFileTest, ReferencesInArraysAreReadWhereverTheyStand) {
    // Whether a number begins a reference is known only two tokens later. In "[1 0 2 0 R]" the
    // third token is 2 and not R, so 1 stands alone, 0 likewise, and then 2 0 R is a reference.
    // Line ends, tabs and comments between the tokens change nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"[1 0 R 2 0 R]", "[R(1,0) R(2,0)]"},
        {"[ 12 3 R\n13 0 R\r\n]", "[R(12,3) R(13,0)]"},
        {"[1 0\nR 2\r\n0\rR]", "[R(1,0) R(2,0)]"},
        {"[1\t0 R 2 0\tR]", "[R(1,0) R(2,0)]"},
        {"[1 0 R%comment\n2 0 R]", "[R(1,0) R(2,0)]"},
        {"[1 %comment\n0 R]", "[R(1,0)]"},
        {"[1 0 R/Name 3]", "[R(1,0) /Name 3]"},
        {"[1 0 R<</A 1>>]", "[R(1,0) <<>>]"},
        {"[1 0 2 0 R]", "[1 0 R(2,0)]"},
        {"[1 2]", "[1 2]"},
        {"[1 2 3]", "[1 2 3]"},
        {"[007 00 R]", "[R(7,0)]"},
        {"[[1 0 R] 2 0 R]", "[[R(1,0)] R(2,0)]"},
        {"[1 0 R]", "[R(1,0)]"},
    };
    for (const auto& [body, expected] : cases) {
        PdfBuilder pdf;
        pdf.Object(1, kCatalog);
        pdf.Object(3, body);
        auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 4 /Root 1 0 R")));
        EXPECT_EQ(Elements(*Get(*file, 3)), expected) << body;
    }
    // Thousands of them, over the blocks in which the file is read.
    std::string body = "[";
    std::string expected = "[";
    for (uint32_t i = 0; i < 3000; ++i) {
        // The remainder keeps each number at seven digits, and both separators are five bytes
        // long, so a reference takes 12 bytes and the array about 36000. Block boundaries thus
        // fall inside references, not only between objects.
        const uint32_t number = 1000000 + i * 7919 % 1000000;
        body += std::to_string(number) + (i % 3 == 0 ? " 0\nR " : " 1 R ");
        expected += (i > 0 ? " R(" : "R(") + std::to_string(number) + (i % 3 == 0 ? ",0)" : ",1)");
    }
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(3, body + "]");
    auto file = Load(pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 4 /Root 1 0 R")));
    EXPECT_EQ(Elements(*Get(*file, 3)), expected + "]");
}

TEST_F(PdfFileTest, AnObjectStreamHeaderIsReadAsItsTokensSay) {
    // Objects 20 ("100") and 21 ("101") at offsets 0 and 4 of the bodies; -1: not found.
    struct Case {
        const char* header;
        int64_t twenty;
        int64_t twentyOne;
    };
    // An offset that is a real number or negative, or that is missing, loses only the object it
    // belongs to; 20 is still found. Signs, leading zeros and comments are read as in other PDF
    // text, and in "4/x" the slash ends the number.
    const Case cases[] = {
        {"20 0 21 4 ", 100, 101},
        {"20 0\n21 4\n", 100, 101},
        {"\r\n20\t0\f21 4\r\n", 100, 101},
        {"020 00 21 0004 ", 100, 101},
        {"20 0 % the second\n21 4 ", 100, 101},
        {"+20 0 21 +4 ", 100, 101},
        {"20 0 21 4.0 ", 100, -1},
        {"20 0 21 -4 ", 100, -1},
        {"20 0 21", 100, -1},
        {"20 0 21 4/x ", 100, 101},
        {"20 0 21x 4 ", 100, -1},
        {"20 0 99999999999999999999 4 ", 100, -1},
    };
    for (const Case& c : cases) {
        const std::string header = c.header;
        PdfBuilder pdf;
        const int64_t catalog = pdf.Object(1, kCatalog);
        // /First is the length of the header under test, so the bodies "100 101 " always begin
        // right after it, whatever the header's length: offset 0 gives 100 and offset 4 gives 101.
        const int64_t at = pdf.Object(
            10, PdfBuilder::Stream("/Type /ObjStm /N 2 /First " + std::to_string(header.size()),
                                   header + "100 101 "));
        std::string rows = PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(catalog), 2}, {0, 1}});
        rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(at), 2}, {0, 1}});
        rows += PdfBuilder::Row({{2, 1}, {10, 2}, {0, 1}});
        rows += PdfBuilder::Row({{2, 1}, {10, 2}, {1, 1}});
        const int64_t xref = pdf.Offset();
        rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(xref), 2}, {0, 1}});
        pdf.Object(
            30,
            PdfBuilder::Stream(
                "/Type /XRef /Size 31 /W [1 2 1] /Index [1 1 10 1 20 2 30 1] /Root 1 0 R", rows));
        auto file = Load(pdf.Finish(xref));
        // Both objects are checked for each header, to see that one bad pair does not disturb its
        // neighbour.
        for (const auto& [number, expected] : {std::pair{20u, c.twenty}, {21u, c.twentyOne}}) {
            PDFObject* object = Get(*file, number);
            if (expected < 0) {
                EXPECT_EQ(object, PDFFile::NullObject()) << c.header << " " << number;
            } else {
                EXPECT_EQ(IntValue(object), expected) << c.header << " " << number;
            }
        }
    }
}

TEST_F(PdfFileTest, EachObjectStreamIsDecodedOnceWhateverTheOrderOfReading) {
    // Stream 10 + s holds objects 20 + 2s and 21 + 2s; they are read one of each stream in
    // turn, as a depth-first walk of a document's objects does.
    constexpr uint64_t kStreams = 8;
    PdfBuilder pdf;
    const int64_t catalog = pdf.Object(1, kCatalog);
    std::string rows = PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(catalog), 2}, {0, 1}});
    for (uint64_t s = 0; s < kStreams; ++s) {
        size_t first = 0;
        // The value of an object is its number plus 80, so an object taken from the wrong stream
        // would show: object 27 is the second in stream 13 and holds 107.
        const std::string objects = PdfBuilder::ObjectStreamData(
            {{static_cast<uint32_t>(20 + 2 * s), std::to_string(100 + 2 * s)},
             {static_cast<uint32_t>(21 + 2 * s), std::to_string(101 + 2 * s)}},
            first);
        const int64_t at = pdf.Object(
            static_cast<uint32_t>(10 + s),
            PdfBuilder::Stream("/Type /ObjStm /N 2 /First " + std::to_string(first), objects));
        rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(at), 2}, {0, 1}});
    }
    // A separate loop, because the rows must follow /Index: 1, then the streams 10 to 17, then the
    // objects 20 to 35, then 40.
    for (uint64_t s = 0; s < kStreams; ++s) {
        for (uint64_t index = 0; index < 2; ++index) {
            rows += PdfBuilder::Row({{2, 1}, {10 + s, 2}, {index, 1}});
        }
    }
    const int64_t xref = pdf.Offset();
    rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(xref), 2}, {0, 1}});
    pdf.Object(
        40, PdfBuilder::Stream(
                "/Type /XRef /Size 41 /W [1 2 1] /Index [1 1 10 8 20 16 40 1] /Root 1 0 R", rows));
    auto file = Load(pdf.Finish(xref));
    // The outer loop runs over the place in the stream, so the order is 20, 22 up to 34 and then
    // 21, 23 up to 35, and no two reads in a row use the same stream.
    for (uint32_t index = 0; index < 2; ++index) {
        for (uint32_t s = 0; s < kStreams; ++s) {
            EXPECT_EQ(IntValue(Get(*file, 20 + 2 * s + index)), int64_t{100} + 2 * s + index);
        }
    }
    // Sixteen objects are read but the count is 8: the second object of each stream must come from
    // what the first decoding left behind.
    EXPECT_EQ(file->GetObjectStreamDecodeCount(), kStreams);
}

TEST_F(PdfFileTest, HybridFilesFillGapsFromTheirStreamAndFollowTheClassicPrev) {
    PdfBuilder pdf;
    const int64_t catalog = pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    const int64_t eight = pdf.Object(8, "88");
    const int64_t older = pdf.Xref({{8, {eight}}}, "/Size 9");
    size_t first = 0;
    const std::string objects = PdfBuilder::ObjectStreamData({{7, "77"}}, first);
    const int64_t container = pdf.Object(
        5, PdfBuilder::Stream("/Type /ObjStm /N 1 /First " + std::to_string(first), objects));
    // The stream has its own Prev, which the chain must not follow.
    const int64_t stream =
        pdf.Object(6, PdfBuilder::Stream(
                          "/Type /XRef /Size 9 /W [1 2 1] /Index [5 1 7 1] /Prev 1",
                          PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(container), 2}, {0, 1}}) +
                              PdfBuilder::Row({{2, 1}, {5, 2}, {0, 1}})));
    // Neither 5 nor 7 is in the classic table; only the stream named by XRefStm lists them, and
    // object 7 needs both, since it lies inside object 5.
    std::map<uint32_t, PdfBuilder::Entry> classic = {
        {1, {catalog}}, {2, pdf.Objects().at(2)}, {6, {stream}}};
    const int64_t xref =
        pdf.Xref(classic, "/Size 9 /Root 1 0 R /XRefStm " + std::to_string(stream) + " /Prev " +
                              std::to_string(older));
    auto file = Load(pdf.Finish(xref));
    EXPECT_EQ(IntValue(Get(*file, 7)), 77);
    EXPECT_EQ(IntValue(Get(*file, 8)), 88);
    // The stream comes between its own classic section and the older one, and that is also the
    // order of precedence.
    EXPECT_EQ(file->GetXrefOffsets(), (std::vector<int64_t>{xref, stream, older}));
    // Once the stream has been read the entry is cleared from the table.
    EXPECT_EQ(file->GetXrefTable()->GetXRefStm(), 0);
}

// ---- Objects in memory -------------------------------------------------------------------------

TEST_F(PdfFileTest, NewAndChangedObjectsAndTheCache) {
    PdfBuilder pdf;
    auto file = Load(SimpleFile(pdf));
    IndirectObjectStore& store = *file->GetObjectStore();
    EXPECT_EQ(store.GetNextNumber(), 3);

    std::shared_ptr<PDFObjectReference> added =
        file->AddIndirectObject(std::make_shared<PDFObjectInt>(42));
    EXPECT_EQ(added->GetObjectNumber(), 3u);
    EXPECT_EQ(added->GetGeneration(), 0);
    // The new object exists only in memory, yet it is found through the same call as the objects
    // of the file.
    EXPECT_EQ(IntValue(Get(*file, 3)), 42);
    EXPECT_TRUE(file->HasObject(PDFObjectReference(3, 0)));
    EXPECT_TRUE(file->HasObject(PDFObjectReference(2, 0)));
    // Number 4 is the next to be given out, but nothing has it yet.
    EXPECT_FALSE(file->HasObject(PDFObjectReference(4, 0)));
    EXPECT_EQ(store.GetNextNumber(), 4);

    PDFObject* pages = Get(*file, 2);
    file->MarkObjectChanged(2);
    EXPECT_TRUE(store.IsChanged(2));
    // Marking an object as changed neither copies it nor reads it again, so pointers held by
    // callers remain good.
    EXPECT_EQ(Get(*file, 2), pages);

    file->SetObject(std::make_shared<PDFObjectName>("Replaced"), 1, 7);
    EXPECT_EQ(Get(*file, 1)->GetType(), EPOT_Name);
    // The object exists with generation 0 and keeps it; the 7 passed to SetObject does not replace
    // it.
    EXPECT_EQ(store.FindShared(1)->GetGeneration(), 0);

    // After the cache is dropped every object comes from the file again.
    file->ClearObjectCache();
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
    EXPECT_EQ(Get(*file, 3), PDFFile::NullObject());
    // The object with number 3 is gone, but its number is not given out again.
    EXPECT_EQ(store.GetNextNumber(), 4);
}

TEST_F(PdfFileTest, ObjectsReadLiveInTheStoresMemoryAndMayOutliveTheFile) {
    // The count covers the pools of the whole process, so the start value is taken before any file
    // is opened and the later checks are made against it.
    const size_t before = ObjectPool::CountLiveChunks();
    // Declared outside the block so that both outlive the file and its store.
    std::unique_ptr<PDFObject> three;
    std::shared_ptr<PDFObjectIndirect> four;
    {
        auto file = Load(ObjectStreamFile(true));
        auto* dictionary = static_cast<PDFObjectDictionary*>(Get(*file, 3));
        auto* array = static_cast<PDFObjectArray*>(Get(*file, 4));
        auto* catalog = static_cast<PDFObjectDictionary*>(Get(*file, 1));
        EXPECT_TRUE(dictionary->GetEntries().IsPooled());
        EXPECT_TRUE(catalog->GetEntries().IsPooled());
        EXPECT_TRUE(array->IsPooled());
        EXPECT_GT(ObjectPool::CountLiveChunks(), before);

        // Edits of what was read work as on any object; grown entries move to the heap.
        catalog->SetObject("Added", PDFObjectInt(7));
        // This replaces an entry that exists, while the line before adds one; the addition is what
        // makes the entries outgrow the place they were read into.
        catalog->SetObject("Pages", PDFObjectReference(9, 0));
        EXPECT_FALSE(catalog->GetEntries().IsPooled());
        EXPECT_EQ(IntValue(catalog->GetObject("Added")), 7);
        EXPECT_EQ(NameOf(catalog, "Type"), "Catalog");
        array->Add(PDFObjectName("Five"));
        // Takes out the 4, so "four" and the added name remain, at positions 0 and 1.
        array->Remove(0);
        EXPECT_EQ(array->GetCount(), 2u);

        // Values taken out and indirect objects held stay whole after the file has gone.
        three = dictionary->RemoveObject("Three");
        four = file->GetObjectStore()->FindShared(4);
    }
    EXPECT_EQ(IntValue(three.get()), 3);
    ASSERT_EQ(four->GetObject()->GetType(), EPOT_Array);
    auto& array = static_cast<PDFObjectArray&>(*four->GetObject());
    EXPECT_EQ(static_cast<const PDFObjectString*>(array.Get(0))->GetValue(), "four");
    EXPECT_EQ(static_cast<const PDFObjectName*>(array.Get(1))->GetValue(), "Five");
    // Each of the two holds on to pooled memory, so the count can return to its start value only
    // after both are released.
    three.reset();
    four.reset();
    // With the last of them the memory is back.
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);

    // A store emptied after a save keeps no more than the chunk it fills.
    auto file = Load(ObjectStreamFile(false));
    for (uint32_t number : {1, 2, 3, 4, 5}) {
        Get(*file, number);
    }
    file->ClearObjectCache();
    // One chunk may remain because the store keeps it for the next objects; a count that grew with
    // the objects read would fail here.
    EXPECT_LE(ObjectPool::CountLiveChunks(), before + 1);
    EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
}

TEST_F(PdfFileTest, NewObjectsNeverTakeNumbersInUse) {
    // A trailer whose Size is missing or too small would number new objects over old ones.
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    pdf.Object(9, "9");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Root 1 0 R");
    auto file = Load(pdf.Finish(xref));
    // Without a Size in the trailer the next number has to come from the highest entry, 9, and not
    // from the number of objects, 3.
    EXPECT_EQ(file->AddIndirectObject(std::make_shared<PDFObjectNull>())->GetObjectNumber(), 10u);
}

// ---- Counted access ----------------------------------------------------------------------------

TEST_F(PdfFileTest, CountedAccessHoldsTheOwnersGateForAllUsers) {
    // Declared before the file, so it is destroyed after it; the file is given only its address.
    AccessGate gate;
    PdfBuilder pdf;
    auto file = Load(SimpleFile(pdf), &gate);

    // Held without a guard, because this access is to be released by another thread further down.
    file->AcquireAccess();
    {
        PDFFile::AccessGuard second(*file);
        EXPECT_EQ(file->GetAccessCount(), 2);
        // The gate counts each user of the file, so the owner can enter only when the last of them
        // has left.
        EXPECT_EQ(gate.GetSharedCount(), 2);
    }
    // The owner waits while a user is inside; the last release may come from another thread.
    std::atomic<bool> entered = false;
    Polling::TracedThread owner([&] {
        gate.Enter();
        entered = true;
        // The owner may read while it holds the gate.
        EXPECT_EQ(NameOf(Get(*file, 1), "Type"), "Catalog");
        gate.Leave();
    });
    // Waits until the owner thread is seen to block, so that the check after it does not pass
    // merely because the thread had not started.
    ASSERT_TRUE(owner.Blocks());
    EXPECT_FALSE(entered);
    std::thread releaser([&] { file->ReleaseAccess(); });
    releaser.join();
    owner.Join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(file->GetAccessCount(), 0);
    EXPECT_EQ(gate.GetSharedCount(), 0);
    // An unpaired release changes nothing.
    file->ReleaseAccess();
    // The count stays at 0; a negative count would let the next user in without being counted.
    EXPECT_EQ(file->GetAccessCount(), 0);

    // A reader waits while the owner holds the gate.
    gate.Enter();
    std::atomic<bool> read = false;
    Polling::TracedThread reader([&] {
        // The call itself waits at the gate, since fetching an object takes access to the file;
        // the flag is set only after it has returned.
        Get(*file, 2);
        read = true;
    });
    ASSERT_TRUE(reader.Blocks());
    EXPECT_FALSE(read);
    gate.Leave();
    reader.Join();
    EXPECT_TRUE(read);
}

TEST_F(PdfFileTest, ThreadsReadingTogetherSeeTheSameObjects) {
    std::string bytes = ObjectStreamFile(true);
    auto file = Load(bytes);
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread appends to a vector of its own and the outer
    // one never moves; no lock is needed for the results.
    std::vector<std::vector<PDFObject*>> seen(4);
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (uint32_t number = 1; number <= 11; ++number) {
                    PDFObject* object = Get(*file, number);
                    // Only the first round is recorded, eleven pointers for each thread. It is the
                    // round in which the threads compete to read the objects for the first time.
                    if (round == 0) {
                        seen[t].push_back(object);
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t t = 1; t < seen.size(); ++t) {
        // Compares pointers, so equal content is not enough: an object read twice by two threads
        // would fail. Numbers 6 to 9 are not in the file and must give the shared null object
        // everywhere.
        EXPECT_EQ(seen[t], seen[0]);
    }
    // Numbers start at 1 and positions at 0, so position 4 holds object 5.
    EXPECT_EQ(static_cast<PDFObjectString*>(seen[0][4])->GetValue(), "five");
}

}  // namespace
}  // namespace Core
