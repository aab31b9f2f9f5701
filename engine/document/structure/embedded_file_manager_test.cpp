/*
 * Exercises the attachment manager on a small PDF that the fixture builds, writes to a scratch
 * home and loads again, so that opening, watching and saving work on real files. The name tree in
 * object 4 feeds the manager, whose modified callback counts changes under a mutex and wakes the
 * waiting test. That callback comes from the watcher's thread, so a test that rewrites an opened
 * file waits for the count before it looks at the embedded content. Each test has a fixture of its
 * own and may remove or replace entries freely.
 */
#include "engine/document/structure/embedded_file_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/document/structure/name_tree_map.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The params are entries only, such as "/Size 5"; the enclosing << >> of /Params is added here.
std::string StreamOf(std::string_view data, std::string_view params) {
    return Testing::PdfBuilder::Stream(
        "/Type /EmbeddedFile /Params <<" + std::string(params) + ">>", data);
}

// Attachments: a.txt (F and UF to one stream), dir/b.bin, "../../x", a second a.txt under
// another name, one that refers to an outside file, and one whose key is UTF-16.
class EmbeddedFileManagerTest : public ::testing::Test {
protected:
    // The PDF and outside.txt go into the same folder, because the "outside" attachment names its
    // file by a relative path. The manager is filled last, from a tree read out of the loaded
    // file.
    void SetUp() override {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<</Type /Catalog /Names <</EmbeddedFiles 4 0 R>>>>");
        // The keys stand in byte order, as a name tree requires; the UTF-16 key comes last because
        // its first byte, FE, is above every ASCII letter.
        pdf.Object(4,
                   "<</Names [(a.txt) 5 0 R (b) 7 0 R (evil) 9 0 R (outside) 13 0 R "
                   "(twin) 11 0 R <FEFF00E9> 14 0 R]>>");
        // Both keys of /EF lead to object 6, so a replacement that renewed only one of them would
        // leave the old content reachable through the other.
        pdf.Object(5, "<</Type /Filespec /F (a.txt) /UF (a.txt) /EF <</F 6 0 R /UF 6 0 R>>>>");
        pdf.Object(6, StreamOf("hello",
                               "/Size 5 /CreationDate (D:20200102030405Z) "
                               "/ModDate (D:20200102030405Z)"));
        // The key "b" differs from the file name, which shows whether a method works with the one
        // or the other.
        pdf.Object(7, "<</F (dir/b.bin) /EF <</F 8 0 R>> /Desc (binary)>>");
        pdf.Object(8, StreamOf("B data", "/Size 6"));
        // The key is harmless, but the file name climbs two folders up.
        pdf.Object(9, "<</F (../../x) /EF <</F 10 0 R>>>>");
        pdf.Object(10, StreamOf("escape", "/Size 6"));
        // Same file name as object 5 with other content, which forces a clash in the temporary
        // folder.
        pdf.Object(11, "<</F (a.txt) /EF <</F 12 0 R>>>>");
        pdf.Object(12, StreamOf("twin", "/Size 4"));
        // Without /EF nothing is embedded; the specification only refers to a file.
        pdf.Object(13, "<</F (outside.txt)>>");
        pdf.Object(14, "<</F (e.txt) /EF <</F 15 0 R>>>>");
        pdf.Object(15, StreamOf("e", "/Size 1"));
        // /Size is the highest object number plus one: 15 + 1.
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 16 /Root 1 0 R");
        pdfPath_ = home_.Scratch().Write("attachments.pdf", pdf.Finish(xref));
        home_.Scratch().Write("outside.txt", "outside content");
        file_.Load(pdfPath_);
        NameTreeMap map;
        map.Load(file_.LoadObjByRef(PDFObjectReference(4, 0)), file_);
        manager_ = std::make_unique<EmbeddedFileManager>(file_, [this] {
            std::lock_guard<std::mutex> guard(lock_);
            ++modified_;
            signal_.notify_all();
        });
        manager_->Load(map);
    }

    // The count is the total since SetUp, not the number of further changes, so a change that came
    // before the call is counted too. Gives false after 20 seconds.
    bool WaitForModified(int count) {
        std::unique_lock<std::mutex> guard(lock_);
        return signal_.wait_for(guard, 20s, [&] { return modified_ >= count; });
    }
    int Modified() {
        std::lock_guard<std::mutex> guard(lock_);
        return modified_;
    }

    // Saves a file the way editors do: a new file renamed over the old one, its time stamp
    // moved on by whole seconds.
    static void Rewrite(const fs::path& path, std::string_view bytes, std::chrono::seconds shift) {
        // The new time is derived from the old file's, not from the clock, so it differs even when
        // both files are written within one tick. It has to be read before the rename replaces the
        // old file.
        const auto before = fs::last_write_time(path);
        Testing::ScratchFolder staging;
        fs::path fresh = staging.Write("fresh", bytes);
        fs::last_write_time(fresh, before + shift);
        // A rename works only within one file system, so the staging folder and the target must
        // share one.
        fs::rename(fresh, path);
    }

    Testing::ScratchHome home_;
    fs::path pdfPath_;
    PDFFile file_;
    // Keeps a reference to file_, which is declared before it and so outlives it.
    std::unique_ptr<EmbeddedFileManager> manager_;
    std::mutex lock_;
    std::condition_variable signal_;
    // Guarded by lock_, as the callback and the test run on different threads.
    int modified_ = 0;
};

// The order is that of UTF-16 code units: U+00E9 is above "t" (U+0074) and comes last.
TEST_F(EmbeddedFileManagerTest, LoadsNamesInOrderWithTheirFiles) {
    EXPECT_EQ(manager_->GetNames(), (std::vector<std::u16string>{u"a.txt", u"b", u"evil",
                                                                 u"outside", u"twin", u"\u00e9"}));
    EXPECT_EQ(manager_->GetFileName(u"b"), u"b.bin");
    EXPECT_EQ(manager_->GetFileName(u"evil"), u"x");
    EXPECT_EQ(manager_->GetFileName(u"missing"), u"");
    ASSERT_NE(manager_->Find(u"b"), nullptr);
    EXPECT_EQ(manager_->Find(u"b")->GetDescription(), u"binary");
    EXPECT_EQ(manager_->Find(u"a.txt")->GetFileSize(file_), 5);
    EXPECT_EQ(manager_->Find(u"missing"), nullptr);
}

// Both separators count on every platform, and a name that ends in one has nothing left after it,
// so "dir/" becomes "attachment". DEL (0x7F) is replaced like the control characters below the
// space.
TEST_F(EmbeddedFileManagerTest, SafeFileNamesStayInTheirFolder) {
    const struct {
        std::u16string_view name;
        std::u16string_view safe;
    } cases[] = {
        {u"report.pdf", u"report.pdf"},
        {u"../../x", u"x"},
        {u"..\\..\\win.txt", u"win.txt"},
        {u"dir/", u"attachment"},
        {u"", u"attachment"},
        {u".", u"attachment"},
        {u"..", u"attachment"},
        {u"a\nb\tc\x7f.txt", u"a_b_c_.txt"},
        {u"C:\\Users\\me\\cv.doc", u"cv.doc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EmbeddedFileManager::SafeFileName(c.name), c.safe)
            << std::string(c.name.begin(), c.name.end());
    }
    // Over-long names are cut below the file-system limit; the extension stays.
    const std::u16string longName = std::u16string(300, u'\u00e4') + u".ods";
    // The name is 300 letters of two bytes each plus four bytes for ".ods", 604 in all. With the
    // extension kept, at most 98 letters fit: 98 * 2 + 4 = 200.
    const std::u16string cut = EmbeddedFileManager::SafeFileName(longName);
    EXPECT_LE(StringHelpers::ToUtf8(cut).size(), 200u);
    EXPECT_EQ(cut.substr(cut.size() - 4), u".ods");
}

TEST_F(EmbeddedFileManagerTest, SaveAsWritesInsideTheChosenFolderOnly) {
    Testing::ScratchFolder target;
    // Two levels deep on purpose: "../../x" taken literally from here would end as "x" directly in
    // target, which is checked below.
    const fs::path folder = target / "out" / "deep";
    fs::create_directories(folder);
    EXPECT_TRUE(manager_->SaveAs(u"evil", folder));
    EXPECT_EQ(Testing::ScratchFolder::Read(folder / "x"), "escape");
    EXPECT_FALSE(fs::exists(target / "x"));
    EXPECT_FALSE(fs::exists(target.Path().parent_path() / "x"));

    EXPECT_TRUE(manager_->SaveAs(u"b", folder));
    EXPECT_EQ(Testing::ScratchFolder::Read(folder / "b.bin"), "B data");
    // An attachment that refers to an outside file copies that file.
    EXPECT_TRUE(manager_->SaveAs(u"outside", folder));
    EXPECT_EQ(Testing::ScratchFolder::Read(folder / "outside.txt"), "outside content");
    // An unknown name is an exception, not a false result, which would be mistaken for a failed
    // write.
    EXPECT_THROW(manager_->SaveAs(u"missing", folder), std::out_of_range);
}

// The temporary path belongs to the specification, not to the file name: "a.txt" and "twin" share
// a name, so the one opened second gets a number before its extension.
TEST_F(EmbeddedFileManagerTest, OpenGivesEveryAttachmentAFileOfItsOwn) {
    const fs::path first = manager_->Open(u"a.txt");
    const fs::path second = manager_->Open(u"twin");
    EXPECT_EQ(first.parent_path(), PDFCore::GetTempDirectory());
    EXPECT_EQ(first.filename(), "a.txt");
    EXPECT_EQ(second.filename(), "a (2).txt");
    EXPECT_EQ(Testing::ScratchFolder::Read(first), "hello");
    EXPECT_EQ(Testing::ScratchFolder::Read(second), "twin");
    // Opening again rewrites the same file.
    fs::remove(first);
    // With the file deleted beforehand, the same path alone would not be enough; the content has
    // to be written anew.
    EXPECT_EQ(manager_->Open(u"a.txt"), first);
    EXPECT_EQ(Testing::ScratchFolder::Read(first), "hello");

    EXPECT_EQ(manager_->Open(u"evil").parent_path(), PDFCore::GetTempDirectory());
    // An outside file is opened where it is; nothing is written.
    EXPECT_EQ(manager_->Open(u"outside"), home_.Scratch() / "outside.txt");
    EXPECT_THROW(manager_->Open(u"missing"), std::out_of_range);

    const fs::path temporary = manager_->ExtractToTempFile(u"b");
    // The extension is ".pdf" although the attachment is called b.bin.
    EXPECT_EQ(temporary.extension(), ".pdf");
    EXPECT_EQ(Testing::ScratchFolder::Read(temporary), "B data");
    // Unlike Open and SaveAs, an unknown name does not throw here.
    EXPECT_TRUE(manager_->ExtractToTempFile(u"missing").empty());
}

TEST_F(EmbeddedFileManagerTest, AChangedOpenedFileIsEmbeddedAgain) {
    // Atomic because the slot is called from the watcher's thread.
    std::atomic<int> updates{0};
    manager_->ConnectFilesUpdated([&] { ++updates; });
    // Taken before the change, since the embedded file is replaced by it. The fixture gives both
    // dates the same value, so a modification date that differs from this one must have been
    // renewed.
    const PDFDate created = manager_->Find(u"a.txt")->GetPreferredEmbeddedFile()->GetCreationDate();
    const fs::path path = manager_->Open(u"a.txt");
    Rewrite(path, "changed by another program", 30s);
    ASSERT_TRUE(WaitForModified(1));

    std::shared_ptr<PDFFileSpecification> specification = manager_->Find(u"a.txt");
    std::shared_ptr<EmbeddedFile> embedded = specification->GetPreferredEmbeddedFile();
    EXPECT_EQ(embedded->GetSize(), 26);
    EXPECT_EQ(embedded->GetCreationDate().ToPDFString(), created.ToPDFString());
    EXPECT_NE(embedded->GetModDate().ToPDFString(), created.ToPDFString());
    // The older content is gone from every key of /EF.
    EXPECT_EQ(specification->GetEmbeddedFile(PDFFileSpecification::kSlotUF), nullptr);
    // This signal is raised apart from the modified callback, so it may still be on its way and is
    // polled for.
    EXPECT_TRUE(Polling::Holds([&] { return updates > 0; }, "files updated"));

    // Once removed, the file is no longer watched.
    manager_->Remove(u"a.txt");
    // Nothing arriving cannot be waited for. So the unwatched file is rewritten first and a
    // watched one after it: once the change of "b" is counted, a total of exactly before + 1 shows
    // that "a.txt" added none.
    const int before = Modified();
    Rewrite(path, "again", 60s);
    const fs::path other = manager_->Open(u"b");
    Rewrite(other, "b changed", 30s);
    ASSERT_TRUE(WaitForModified(before + 1));
    EXPECT_EQ(Modified(), before + 1);
    EXPECT_EQ(manager_->Find(u"b")->GetPreferredEmbeddedFile()->GetSize(), 9);
}

TEST_F(EmbeddedFileManagerTest, WithoutWatchingChangesAreNotEmbedded) {
    // Has to come before Open, which is where a watch would begin.
    manager_->SetWatching(false);
    const fs::path path = manager_->Open(u"b");
    Rewrite(path, "ignored", 30s);
    // A watcher, were there one, would have been woken by the change and be waiting again.
    ASSERT_TRUE(Polling::Quiet());
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(manager_->Find(u"b")->GetPreferredEmbeddedFile()->GetSize(), 6);
}

TEST_F(EmbeddedFileManagerTest, SaveWritesEveryEntryWithItsOriginalKey) {
    std::vector<float> progress;
    SaveContext context;
    context.SetChangeHandler([&] { progress.push_back(context.GetProgress()); });
    NameTreeMap map;
    manager_->Save(map, context);
    EXPECT_EQ(map.GetCount(), 6u);
    // The UTF-16 key is written back as it was read.
    EXPECT_NE(map.Find(std::string("\xFE\xFF\x00\xE9", 4)), nullptr);
    EXPECT_NE(map.Find("twin"), nullptr);
    EXPECT_EQ(progress.back(), 100.0f);
    EXPECT_EQ(context.GetStage(), SaveContext::kAttachments);

    // A new name that is not ASCII becomes a UTF-16 key.
    manager_->Set(u"\u4e2d.txt",
                  manager_->CreateFileSpecification(home_.Scratch() / "outside.txt"));
    // The same map can be used again, because Save clears it first.
    manager_->Save(map, context);
    EXPECT_NE(map.Find(EncodeTextString(u"\u4e2d.txt")), nullptr);
}

TEST_F(EmbeddedFileManagerTest, SaveAdvancesByThirdsAndStopsWhenAsked) {
    for (std::u16string_view name : {u"b", u"evil", u"outside", u"\u00e9"}) {
        manager_->Remove(std::u16string(name));
    }
    // Four of the six entries are gone; "c" shares the specification of "twin" and makes three, so
    // each entry is a third of the progress.
    manager_->Set(u"c", manager_->Find(u"twin"));
    ASSERT_EQ(manager_->GetNames().size(), 3u);
    std::vector<float> progress;
    SaveContext context;
    context.SetChangeHandler([&] { progress.push_back(context.GetProgress()); });
    NameTreeMap map;
    manager_->Save(map, context);
    ASSERT_EQ(progress.size(), 5u);  // begin, three steps, finish
    EXPECT_NEAR(progress[1], 100.0f / 3, 0.01);
    EXPECT_NEAR(progress[2], 200.0f / 3, 0.01);

    // A stop asked for after the first entry leaves only that one in the map.
    SaveContext stopping;
    int steps = 0;
    // The report at the start has progress 0 and is skipped. The first one above 0 comes after one
    // entry, and the step count makes sure that Cancel is called once.
    stopping.SetChangeHandler([&] {
        if (stopping.GetStage() == SaveContext::kAttachments && stopping.GetProgress() > 0 &&
            ++steps == 1) {
            stopping.Cancel();
        }
    });
    try {
        manager_->Save(map, stopping);
        FAIL() << "the save did not stop";
    } catch (const CCore_Exception& error) {
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_NE(std::string(error.what()).find("Abort save thread"), std::string::npos);
    }
    // The map held three entries from the save before, so a count of one also shows that it was
    // cleared.
    EXPECT_EQ(map.GetCount(), 1u);
}

// Only edits that find their entry raise the signal: the description of "b", its first removal and
// the removal of "twin" make 3; the unknown name and the second removal add nothing.
TEST_F(EmbeddedFileManagerTest, EditsRaiseChangedAndUniqueNamesAreNew) {
    int changes = 0;
    boost::signals2::connection connection = manager_->ConnectChanged([&] { ++changes; });
    manager_->SetDescription(u"b", u"new");
    manager_->SetDescription(u"missing", u"nothing");
    EXPECT_EQ(manager_->Find(u"b")->GetDescription(), u"new");
    std::shared_ptr<PDFFileSpecification> removed = manager_->Remove(u"b");
    EXPECT_NE(removed, nullptr);
    EXPECT_EQ(manager_->Remove(u"b"), nullptr);
    manager_->RemoveSpecification(manager_->Find(u"twin"));
    EXPECT_EQ(manager_->Find(u"twin"), nullptr);
    EXPECT_EQ(changes, 3);

    const std::u16string name = manager_->MakeUniqueName();
    EXPECT_EQ(name.size(), 15u);
    for (char16_t letter : name) {
        EXPECT_GE(letter, u'b');
        EXPECT_LE(letter, u'j');
    }
    // The removed specification lives on through the returned pointer and can be entered under
    // another name, which is the fourth change.
    manager_->Set(name, removed);
    EXPECT_NE(manager_->MakeUniqueName(), name);
    EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace Core
