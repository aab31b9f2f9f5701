/*
 * Saves small PDF files built in a scratch folder and checks what happens to the target, to the
 * source and to the document still open. A typical test opens a document, saves it with SaveAs or
 * SaveCopy, compares the result code, the folder listing and the path the document reports, then
 * opens the written file in a second document. Two objects serve as probes: stream 5, the first
 * page's content, and object 12, which nothing refers to, so that reading it tells which file the
 * live document reads from. Permissions, a file-size limit in a child process and handlers that
 * run during the save bring about the failures.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/edit/undo/rollable_action.h"
#include "engine/forms/acro_form.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Testing::ScratchFolder;
using Testing::TestDocument;
using Testing::TwoPageObjects;

// What stream 5 of TwoPageObjects must hold, byte for byte; change the two together.
constexpr const char* kContent = "BT /F1 12 Tf (one) Tj ET";
// Not a PDF, so a target that was written to, even in part, can't be mistaken for one left alone.
constexpr const char* kOldTarget = "the target's earlier bytes";

// Object 12 is in the file but nothing refers to it: no save loads it.
std::string UnreferencedText(Document& document) {
    // Loading may leave the object in memory, so call this after the save under test: called
    // before it, a later answer would no longer prove that the file can still be read. Where the
    // object is missing, an object of another type comes back, which the second return value
    // stands for.
    PDFObject* object = document.GetFile().LoadObjByRef(PDFObjectReference(12, 0));
    return object->GetType() == EPOT_Literal ? static_cast<PDFObjectString*>(object)->GetValue()
                                             : "(not a string)";
}

// Gives a marker text when there is no stream or no data, so that a comparison fails with a
// readable message instead of a crash.
std::string StreamText(PDFFile& file, uint32_t number) {
    PDFObjectStream* stream = file.Load_Source_Stream(PDFObjectReference(number, 0));
    if (stream == nullptr || stream->GetData() == nullptr) {
        return "(no data)";
    }
    // The size is passed on, so zero bytes inside a stream don't cut the text short.
    return std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize());
}

// A file written by a save, read back on its own.
struct SavedFile {
    // A separate document shares no loaded objects with the one that saved, so what it shows comes
    // from the bytes on disk. Used as a temporary, it lives to the end of the full expression;
    // don't keep pointers taken from it beyond that.
    explicit SavedFile(const fs::path& path) { document.Load(path, {}); }
    TestDocument document;
};

class DocumentSaveTest : public Testing::DocumentTest {
protected:
    // Leaves the path in source_, which the tests compare with later. The load is checked with
    // EXPECT because ASSERT returns without a value and can't be used in a function that returns
    // one.
    std::unique_ptr<TestDocument> OpenTwoPages(const std::string& name = "source.pdf") {
        source_ = WriteFile(name, TwoPageObjects());
        auto document = std::make_unique<TestDocument>();
        EXPECT_TRUE(document->Load(source_, {}));
        return document;
    }

    // Takes a new context for each call, since a context that was cancelled stays cancelled. The
    // first flag asks for a plain copy of the file, the second for every page to be written; both
    // are off here.
    static SaveResult SaveAs(Document& document, const fs::path& target) {
        SaveContext context;
        return document.SaveAs(target, false, false, context, {});
    }
    // Same flags as SaveAs above, but after this call the document is expected to keep its path
    // and its undo history.
    static SaveResult SaveCopy(Document& document, const fs::path& target) {
        SaveContext context;
        return document.SaveCopy(target, false, false, context, {});
    }

    // The input file of the current test or round, set by OpenTwoPages or by the test itself.
    fs::path source_;
};

TEST_F(DocumentSaveTest, SaveAsMovesTheDocumentToTheSavedFile) {
    auto document = OpenTwoPages();
    // One entry in the history, so that the count of 0 after the save shows it was cleared and not
    // empty all along.
    document->GetUndoHistory().Add(std::make_unique<DummyAction>(true, 0));
    const fs::path target = scratch_ / "saved.pdf";
    ASSERT_EQ(SaveAs(*document, target), kSaved);
    EXPECT_EQ(document->GetFilePath(), target);
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 0u);
    // Objects come from the saved file now: the content stream, never loaded before, is read
    // from there, and the object nothing refers to was not written.
    EXPECT_EQ(StreamText(document->GetFile(), 5), kContent);
    // The source does have object 12, so the marker proves that the document no longer reads from
    // there.
    EXPECT_EQ(UnreferencedText(*document), "(not a string)");
    // The source is untouched; no other file was left behind.
    EXPECT_EQ(ScratchFolder::Read(source_).substr(0, 8), "%PDF-1.4");
    EXPECT_THAT(Listing(), ElementsAre("saved.pdf", "source.pdf"));

    SavedFile saved(target);
    ASSERT_EQ(saved.document.GetPageCount(), 2);
    EXPECT_EQ(saved.document.GetPage(1)->GetRotate(), 90);
    // An outline without items is not written; the document has an empty one again.
    EXPECT_EQ(saved.document.GetRoot()->GetOutlines()->GetReference()->GetObjectNumber(),
              saved.document.GetFile().GetXrefTable()->GetMaxNumber() + 1)
        << "the saved catalog had an /Outlines entry";
    ASSERT_NE(document->GetOutlineHierarchy(), nullptr);
    EXPECT_EQ(document->GetOutlineHierarchy()->GetFirstChild(nullptr), nullptr);

    // And saves again from there.
    ASSERT_EQ(SaveAs(*document, scratch_ / "again.pdf"), kSaved);
    EXPECT_EQ(SavedFile(scratch_ / "again.pdf").document.GetPageCount(), 2);
}

TEST_F(DocumentSaveTest, SaveAsOverItsOwnFileReadsTheNewFile) {
    auto document = OpenTwoPages();
    // The second page has no content of its own, so the first page's stream stays as it was.
    document->GetPage(1)->SetRotate(180);
    // A plain save writes changed pages, so the mark is needed for the rotation to reach the file.
    // The file has 90 for this page, which makes 180 recognisable as the new value.
    document->GetPage(1)->SetModified(true);
    ASSERT_EQ(SaveAs(*document, source_), kSaved);
    EXPECT_EQ(document->GetFilePath(), source_);
    // The save takes the mark away, so the page doesn't count as changed against the file it was
    // just written to.
    EXPECT_FALSE(document->GetPage(1)->IsModified());
    // The bytes under the same path are new ones, with objects at new places. This read succeeds
    // if the document took over the table that belongs to them.
    EXPECT_EQ(StreamText(document->GetFile(), 5), kContent);
    EXPECT_THAT(Listing(), ElementsAre("source.pdf"));
    SavedFile saved(source_);
    EXPECT_EQ(saved.document.GetPage(0)->GetRotate(), 0);
    EXPECT_EQ(saved.document.GetPage(1)->GetRotate(), 180);
}

TEST_F(DocumentSaveTest, AWriteThatFailsHalfWayLeavesTheTargetAndTheDocumentAsTheyWere) {
    // A content stream far larger than the file-size limit below.
    auto objects = TwoPageObjects();
    // 400000 bytes are about six times the 65536 allowed below, so the limit is reached in the
    // middle of the file and not at its end.
    objects[5] = Testing::PdfBuilder::Stream("", Testing::PatternBytes(400000));
    source_ = WriteFile("large.pdf", objects);
    TestDocument document;
    ASSERT_TRUE(document.Load(source_, {}));
    const fs::path target = scratch_.Write("target.pdf", kOldTarget);
    // Taken after the target was written and before the fork, so the child can compare its own
    // listing with it.
    const std::vector<std::string> before = Listing();

    // The limit and the ignored signal hold for a whole process, and a lowered hard limit can't be
    // raised again without privileges. In a child they end with it and don't disturb the tests
    // that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write fails with EFBIG instead of a signal once the file reaches the limit.
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit, in bytes. It holds for writing, so the source, though larger, can
        // still be read.
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SaveContext context;
        const SaveResult result = document.SaveAs(target, false, false, context, {});
        // Failed expectations in the child would not reach the parent's test result, so the first
        // check that fails is handed over as the exit status. The child leaves with _exit, so it
        // neither goes on with the remaining tests nor runs the exit handlers it inherited.
        int status = 0;
        if (result != kWriteFailed) {
            status = 1;
        } else if (ScratchFolder::Read(target) != kOldTarget) {
            status = 2;
        } else if (Listing() != before) {
            status = 3;  // the new file was left behind
        } else if (document.GetFilePath() != source_) {
            status = 4;
        } else if (UnreferencedText(document) != "unreferenced") {
            status = 5;  // the document no longer reads its own file
        }
        ::_exit(status);
    }
    int status = -1;
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal must be
    // caught before the status is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1 wrong answer, 2 target changed, 3 file left, 4 switched, 5 own file lost";
}

TEST_F(DocumentSaveTest, AStopInTheObjectStageLeavesTheTargetUntouched) {
    auto document = OpenTwoPages();
    document->GetUndoHistory().Add(std::make_unique<DummyAction>(true, 0));
    const fs::path target = scratch_.Write("target.pdf", kOldTarget);
    const std::vector<std::string> before = Listing();
    SaveContext context;
    int objectsStages = 0;
    // The handler runs inside SaveAs and asks the context for its stage, so the stop comes while
    // objects are being written, after the save has begun. It holds references to the context and
    // the counter, which must outlive the save.
    context.SetChangeHandler([&context, &objectsStages] {
        if (context.GetStage() == SaveContext::kObjects) {
            ++objectsStages;
            context.Cancel();
        }
    });
    EXPECT_EQ(document->SaveAs(target, false, false, context, {}), kSaveCancelled);
    // A save without a page tree is answered with kSaveCancelled too. The count shows that here
    // the stop came from the handler.
    EXPECT_GT(objectsStages, 0);
    EXPECT_EQ(ScratchFolder::Read(target), kOldTarget);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(document->GetFilePath(), source_);
    // The history is cleared before the commit, so also by a save that is stopped.
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 0u);
    EXPECT_EQ(UnreferencedText(*document), "unreferenced");
    // The outline comes back after every save.
    EXPECT_NE(document->GetOutlineHierarchy(), nullptr);
}

TEST_F(DocumentSaveTest, ANewFileThatCannotTakeTheTargetsPlaceIsAFailedSave) {
    auto document = OpenTwoPages();
    const fs::path target = scratch_.Write("target.pdf", kOldTarget);
    SaveContext context;
    // While the objects are written, another program puts a folder where the target was.
    context.SetChangeHandler([this, &context, &target] {
        // The handler can run more than once in this stage. After the first time the target is a
        // folder and no longer a regular file, so the swap isn't repeated.
        if (context.GetStage() == SaveContext::kObjects && fs::is_regular_file(target)) {
            fs::remove(target);
            fs::create_directory(target);
            // A file can't be renamed over a folder, and the file inside also keeps the folder
            // from being removed as an empty one.
            scratch_.Write("target.pdf/inside.txt", "keeps the folder");
        }
    });
    // The target was a writable file when the save began. A folder there from the start would be
    // refused with kTargetNotWritable, as the read-only test shows, so this code stands for a
    // failure at the last step.
    EXPECT_EQ(document->SaveAs(target, false, false, context, {}), kReplaceFailed);
    EXPECT_TRUE(fs::is_directory(target));
    // Nothing was left beside it, and the document goes on with its own file.
    EXPECT_THAT(Listing(), ElementsAre("source.pdf", "target.pdf", "target.pdf/inside.txt"));
    EXPECT_EQ(document->GetFilePath(), source_);
    EXPECT_EQ(UnreferencedText(*document), "unreferenced");
    // Without this the stream could come from memory, and the next check would say nothing about
    // the file.
    document->GetFile().ClearObjectCache();
    EXPECT_EQ(StreamText(document->GetFile(), 5), kContent);
}

TEST_F(DocumentSaveTest, AStopBeforeTheSaveWritesNothing) {
    auto document = OpenTwoPages();
    SaveContext context;
    // The stop is set before the save and outlasts it: the SaveCopy below gets the same context
    // and is answered in the same way.
    context.Cancel();
    const fs::path target = scratch_ / "never.pdf";
    EXPECT_EQ(document->SaveAs(target, false, false, context, {}), kSaveCancelled);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(document->SaveCopy(target, false, false, context, {}), kSaveCancelled);
    EXPECT_THAT(Listing(), ElementsAre("source.pdf"));
}

TEST_F(DocumentSaveTest, AReadOnlyFolderOrTargetIsNotWritten) {
    auto document = OpenTwoPages();
    const fs::path locked = scratch_ / "locked";
    fs::create_directory(locked);
    // Must be written before the folder loses its write permission. The file keeps its own, so its
    // refusal below is owed to the folder.
    const fs::path inside = scratch_.Write("locked/existing.pdf", kOldTarget);
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    const fs::path readOnly = scratch_.Write("read-only.pdf", kOldTarget);
    fs::permissions(readOnly,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::vector<std::string> before = Listing();
    // Four kinds of target: a file in a locked folder, a new name in that folder, a read-only file
    // in a writable folder, and a folder itself. Both ways of saving must refuse each of them
    // without touching the document.
    for (const fs::path& target : {inside, locked / "new.pdf", readOnly, locked}) {
        SCOPED_TRACE(target.string());
        EXPECT_EQ(SaveAs(*document, target), kTargetNotWritable);
        EXPECT_EQ(SaveCopy(*document, target), kTargetNotWritable);
        EXPECT_EQ(document->GetFilePath(), source_);
    }
    EXPECT_EQ(ScratchFolder::Read(inside), kOldTarget);
    EXPECT_EQ(ScratchFolder::Read(readOnly), kOldTarget);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(UnreferencedText(*document), "unreferenced");

    // The plain copy makes a read-only target writable, as it does on the original system.
    EXPECT_TRUE(document->CopyFileTo(readOnly));
    EXPECT_EQ(ScratchFolder::Read(readOnly), ScratchFolder::Read(source_));
    // The copy gets past the read-only mode of a file, not past that of the folder around it.
    EXPECT_FALSE(document->CopyFileTo(inside));
    EXPECT_EQ(ScratchFolder::Read(inside), kOldTarget);
}

TEST_F(DocumentSaveTest, AReadOnlyDocumentIsNotSavedOverItself) {
    auto document = OpenTwoPages();
    const std::string original = ScratchFolder::Read(source_);
    fs::permissions(source_, fs::perms::owner_write, fs::perm_options::remove);
    // The folder is still writable, and replacing a file by renaming needs no more than that on
    // POSIX. The refusal therefore depends on a look at the mode of the target itself.
    EXPECT_EQ(SaveAs(*document, source_), kTargetNotWritable);
    EXPECT_EQ(SaveCopy(*document, source_), kTargetNotWritable);
    EXPECT_EQ(ScratchFolder::Read(source_), original);
    EXPECT_EQ(UnreferencedText(*document), "unreferenced");
    // Elsewhere it saves.
    EXPECT_EQ(SaveAs(*document, scratch_ / "elsewhere.pdf"), kSaved);
}

TEST_F(DocumentSaveTest, NamesThatDifferInCaseAreTwoFiles) {
    auto document = OpenTwoPages("Report.pdf");
    const std::string original = ScratchFolder::Read(source_);
    const fs::path lower = scratch_ / "report.pdf";
    // Were names compared without regard to case, this would count as a save over the document's
    // own file, and Report.pdf would be at risk. The test needs a file system that tells the names
    // apart.
    ASSERT_EQ(SaveCopy(*document, lower), kSaved);
    EXPECT_EQ(ScratchFolder::Read(source_), original);
    EXPECT_EQ(document->GetFilePath(), source_);
    ASSERT_EQ(SaveAs(*document, scratch_ / "REPORT.pdf"), kSaved);
    EXPECT_EQ(ScratchFolder::Read(source_), original);
    EXPECT_EQ(document->GetFilePath(), scratch_ / "REPORT.pdf");
    // In byte order: the capital E of REPORT (69) comes before the small e of Report (101), and
    // both names come before the small r.
    EXPECT_THAT(Listing(), ElementsAre("REPORT.pdf", "Report.pdf", "report.pdf"));
    EXPECT_EQ(SavedFile(lower).document.GetPageCount(), 2);
    EXPECT_EQ(SavedFile(scratch_ / "REPORT.pdf").document.GetPageCount(), 2);
}

// The copy has its objects at other places than the source. If the document kept the copy's table
// while reading its own file, an object not yet in memory would be looked for at the wrong offset.
TEST_F(DocumentSaveTest, AfterSaveCopyTheDocumentReadsItsOwnFileWithItsOwnTable) {
    auto document = OpenTwoPages();
    const std::string original = ScratchFolder::Read(source_);
    const fs::path copy = scratch_ / "copy.pdf";
    document->GetUndoHistory().Add(std::make_unique<DummyAction>(true, 0));
    ASSERT_EQ(SaveCopy(*document, copy), kSaved);
    // The document itself was not saved: its edits can still be undone.
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 1u);
    EXPECT_EQ(document->GetFilePath(), source_);
    EXPECT_EQ(ScratchFolder::Read(source_), original);
    // An object that was never loaded is found where the document's own table says.
    EXPECT_EQ(UnreferencedText(*document), "unreferenced");
    // So is everything once the objects in memory are forgotten.
    document->GetFile().ClearObjectCache();
    EXPECT_EQ(StreamText(document->GetFile(), 5), kContent);
    // The copy is complete, and the document saves again afterwards.
    SavedFile saved(copy);
    EXPECT_EQ(saved.document.GetPageCount(), 2);
    EXPECT_EQ(StreamText(saved.document.GetFile(), 5), kContent);
    ASSERT_EQ(SaveAs(*document, scratch_ / "later.pdf"), kSaved);
    EXPECT_EQ(StreamText(SavedFile(scratch_ / "later.pdf").document.GetFile(), 5), kContent);
}

TEST_F(DocumentSaveTest, SaveCopyOverItsOwnFileReadsOnFromTheCopy) {
    auto document = OpenTwoPages();
    ASSERT_EQ(SaveCopy(*document, source_), kSaved);
    // The reverse of the test before: the document's own file has been replaced by the copy, so
    // the old offsets no longer hold and the copy's table is the right one. The cache is emptied
    // so that the stream must be read through it.
    document->GetFile().ClearObjectCache();
    EXPECT_EQ(StreamText(document->GetFile(), 5), kContent);
    EXPECT_EQ(SavedFile(source_).document.GetPageCount(), 2);
}

TEST_F(DocumentSaveTest, ALinkedTargetKeepsItsLinkAndTheFileItNamesKeepsItsMode) {
    auto document = OpenTwoPages();
    const fs::path real = scratch_.Write("real.pdf", kOldTarget);
    // Mode 640, set explicitly so that the check below doesn't depend on the mode a new file gets
    // by default.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = scratch_ / "link.pdf";
    // A relative link is resolved from the folder it lies in, so it names the real.pdf beside it.
    fs::create_symlink("real.pdf", link);
    // Putting the new file in place under the link's own name would turn the link into a regular
    // file and leave real.pdf with its old bytes.
    ASSERT_EQ(SaveAs(*document, link), kSaved);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(SavedFile(real).document.GetPageCount(), 2);
    // The document keeps the path it was given, not the one the link leads to.
    EXPECT_EQ(document->GetFilePath(), link);
}

TEST_F(DocumentSaveTest, ACopyOnlySaveCopiesTheFileAndGoesOnWithTheCopy) {
    auto document = OpenTwoPages();
    const fs::path target = scratch_.Write("copied.pdf", kOldTarget);
    SaveContext context;
    // The answer of a plain copy.
    EXPECT_EQ(document->SaveAs(target, true, false, context, {}), kTargetNotWritable);
    EXPECT_EQ(ScratchFolder::Read(target), ScratchFolder::Read(source_));
    EXPECT_EQ(document->GetFilePath(), target);
    // A byte copy carries object 12 along, unlike a save that writes the objects anew.
    EXPECT_EQ(UnreferencedText(*document), "unreferenced");
    // Onto a folder nothing is copied and the document stays.
    EXPECT_EQ(document->SaveAs(scratch_.Path(), true, false, context, {}), kTargetNotWritable);
    EXPECT_EQ(document->GetFilePath(), target);
    // The document already reads from this path, and copying a file onto itself counts as done.
    EXPECT_TRUE(document->CopyFileTo(target));
}

// A plain save writes the pages that were asked for and changed; the others stay as the file has
// them, and their pages are not made for it. Writing every page makes and writes them all.
TEST_F(DocumentSaveTest, PagesNeverAskedForAreSavedAsTheFileHasThem) {
    auto document = OpenTwoPages();
    // Find makes the page if need be, so page 0 must not be asked for in this way before the check
    // below.
    document->GetPageRepository().Find(1)->SetRotate(180);
    document->GetPageRepository().Find(1)->SetModified(true);
    SaveContext context;
    ASSERT_EQ(document->SaveCopy(scratch_ / "copy.pdf", false, false, context, {}), kSaved);
    // FindMade looks without making the page. This has to come before the second save, which makes
    // every page.
    EXPECT_EQ(document->GetPageRepository().FindMade(0), nullptr);
    {
        SavedFile saved(scratch_ / "copy.pdf");
        ASSERT_EQ(saved.document.GetPageCount(), 2);
        EXPECT_EQ(saved.document.GetPage(1)->GetRotate(), 180);
        // Stream 5 belongs to page 0, which was never made, so its content went into the copy from
        // the file's own objects.
        EXPECT_EQ(StreamText(saved.document.GetFile(), 5), kContent);
    }
    SaveContext every;
    ASSERT_EQ(document->SaveCopy(scratch_ / "every.pdf", false, true, every, {}), kSaved);
    EXPECT_NE(document->GetPageRepository().FindMade(0), nullptr);
    SavedFile saved(scratch_ / "every.pdf");
    ASSERT_EQ(saved.document.GetPageCount(), 2);
    EXPECT_EQ(saved.document.GetPage(0)->GetRotate(), 0);
    EXPECT_EQ(saved.document.GetPage(1)->GetRotate(), 180);
}

TEST_F(DocumentSaveTest, RewritingEveryPageLeavesThemUnloadedAndUnmarked) {
    auto document = OpenTwoPages();
    for (int32_t i = 0; i < document->GetPageCount(); ++i) {
        // Both pages are loaded first, so that finding them unloaded afterwards is the work of the
        // save.
        document->GetPageRepository().GetLoadedPage(i);
    }
    SaveContext context;
    ASSERT_EQ(document->SaveAs(scratch_ / "all.pdf", false, true, context, {}), kSaved);
    for (int32_t i = 0; i < document->GetPageCount(); ++i) {
        const Page* page = document->GetPageRepository().Find(i);
        EXPECT_FALSE(page->IsLoaded());
        EXPECT_FALSE(page->IsModified());
    }
    EXPECT_EQ(SavedFile(scratch_ / "all.pdf").document.GetPageCount(), 2);
}

TEST_F(DocumentSaveTest, OutlinesScriptsAttachmentsAndInformationSurvive) {
    // The text adds entries to the catalog, naming object 8 for the outline, 10 for the script and
    // 20 for the attachment.
    auto objects = Testing::RichObjects(
        "/Outlines 8 0 R /Names << /JavaScript << /Names [(init) 10 0 R] >> /EmbeddedFiles << "
        "/Names [(notes.txt) 20 0 R] >> >>");
    // The information is reached from the trailer and not from the catalog, so the trailer is
    // spelled out in the next line.
    objects[30] = "<< /Title (Kept) >>";
    source_ = WriteFile("rich.pdf", objects, "/Root 1 0 R /Info 30 0 R");
    TestDocument document;
    ASSERT_TRUE(document.Load(source_, {}));
    const fs::path target = scratch_ / "rich-saved.pdf";
    ASSERT_EQ(SaveAs(document, target), kSaved);

    SavedFile saved(target);
    PDFOutlineHierarchy* outline = saved.document.GetOutlineHierarchy();
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(outline->GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(outline->GetTitle(outline->GetFirstChild(nullptr)), u"Chapter");
    EXPECT_EQ(saved.document.GetEmbeddedFileManager()->GetNames(),
              std::vector<std::u16string>{u"notes.txt"});
    std::vector<std::string> scripts;
    saved.document.ForEachJavaScript(
        [&scripts](const std::string& name, const std::shared_ptr<PDFActionTree>&) {
            scripts.push_back(name);
        });
    EXPECT_THAT(scripts, ElementsAre("init"));
    EXPECT_EQ(saved.document.GetFileInfo()->GetTitle(), u"Kept");
}

TEST_F(DocumentSaveTest, InformationNamingAnotherObjectDoesNotOverwriteIt) {
    // Damaged trailers whose /Info names the page tree, the catalog, a page or a stream.
    for (const char* info : {"2 0 R", "1 0 R", "3 0 R", "5 0 R", "2 7 R"}) {
        SCOPED_TRACE(info);
        source_ =
            WriteFile("damaged.pdf", TwoPageObjects(), std::string("/Root 1 0 R /Info ") + info);
        TestDocument document;
        ASSERT_TRUE(document.Load(source_, {}));
        const fs::path target = scratch_ / "repaired.pdf";
        ASSERT_EQ(SaveAs(document, target), kSaved);
        SavedFile saved(target);
        EXPECT_EQ(saved.document.GetPageCount(), 2);
        EXPECT_EQ(StreamText(saved.document.GetFile(), 5), kContent);
        // The information was written all the same, under a number that leaves the named object
        // alone.
        EXPECT_NE(saved.document.GetFileInfo()->GetModificationDateText(), u"");
    }
}

// Optimised saving as the save-as command switches it on for one save; the settings are
// process-wide, so every case leaves them off again.
class OptimisedSaving {
public:
    // `removeMetadata` asks for the metadata of the catalog and of colour profiles to go.
    OptimisedSaving(bool enabled, bool metadataSection, bool removeMetadata) {
        // The switches work together: with removal asked for, metadata still stays unless both
        // saving and the section are enabled.
        OptimizeSettings::SetEnabled(enabled);
        MetadataOptimizeSettings& metadata = OptimizeSettings::GetMetadataSettings();
        metadata.SetSectionEnabled(metadataSection);
        metadata.SetRemoveDocument(removeMetadata);
        metadata.SetRemoveIccColorSpaces(removeMetadata);
    }
    // Switches everything off instead of bringing back earlier values, so two of these must not be
    // nested. As a destructor it also runs when a failing ASSERT leaves the test early.
    ~OptimisedSaving() {
        OptimizeSettings::SetEnabled(false);
        MetadataOptimizeSettings& metadata = OptimizeSettings::GetMetadataSettings();
        metadata.SetSectionEnabled(false);
        metadata.SetRemoveDocument(false);
        metadata.SetRemoveIccColorSpaces(false);
    }
};

TEST_F(DocumentSaveTest, AnOptimisedSaveWritesEveryPageAndMayLeaveTheCatalogMetadataOut) {
    struct Case {
        bool enabled;
        bool metadataSection;
        bool removeDocument;
        bool metadataKept;
    };
    // The metadata goes when all three flags are set, as in the last row; each other row lacks at
    // least one and keeps it.
    const Case cases[] = {
        {false, false, false, true},
        {false, true, true, true},  // the flags mean nothing while
                                    // optimised saving is off
        {true, false, true, true},
        {true, true, false, true},
        {true, true, true, false},
    };
    auto objects = TwoPageObjects();
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Metadata 13 0 R >>";
    objects[13] = Testing::PdfBuilder::Stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta/>");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.enabled << c.metadataSection << c.removeDocument);
        source_ = WriteFile("metadata.pdf", objects);
        TestDocument document;
        ASSERT_TRUE(document.Load(source_, {}));
        // Page 0 is loaded and page 1 is not, so the checks after the save can tell how each state
        // is treated.
        document.GetPageRepository().GetLoadedPage(0);
        const fs::path target = scratch_ / "optimised.pdf";
        // Colour profiles written during the save lose their metadata too, and only then.
        SaveContext context;
        bool profileMetadataRemoved = false;
        // The repository's flag is set for the length of the save and is off again afterwards, so
        // it has to be looked at from inside, while pages are written.
        context.SetChangeHandler([&document, &context, &profileMetadataRemoved] {
            if (context.GetStage() == SaveContext::kPages) {
                profileMetadataRemoved = document.GetRepository()->ShouldRemoveProfileMetadata();
            }
        });
        {
            // The scope ends right after the save, so the checks and the reopening below run with
            // optimised saving off.
            const OptimisedSaving optimised(c.enabled, c.metadataSection, c.removeDocument);
            ASSERT_EQ(document.SaveAs(target, false, false, context, {}), kSaved);
        }
        EXPECT_EQ(profileMetadataRemoved, !c.metadataKept);
        EXPECT_FALSE(document.GetRepository()->ShouldRemoveProfileMetadata());
        // Unchanged pages are written only by an optimised save, which loads the page that was
        // not loaded for it and unloads it again; the loaded one stays loaded.
        EXPECT_TRUE(document.GetPageRepository().Find(0)->IsLoaded());
        EXPECT_FALSE(document.GetPageRepository().Find(1)->IsLoaded());
        // IsLoaded is false for page 1 in all rows. This tells a page that was loaded and unloaded
        // again from one that was never loaded.
        EXPECT_EQ(document.GetPageRepository().Find(1)->WasLoadedOnce(), c.enabled);
        EXPECT_FALSE(document.GetPageRepository().Find(0)->IsModified());

        SavedFile saved(target);
        PDFFile& file = saved.document.GetFile();
        // Object 3 is the first page. In the source its box is inherited from the page tree, so an
        // entry of its own shows that the page was written anew.
        const PDFObject* firstPage = file.LoadObjByRef(PDFObjectReference(3, 0));
        ASSERT_EQ(firstPage->GetType(), EPOT_Dictionary);
        // The page written anew carries the box it inherited.
        EXPECT_EQ(
            static_cast<const PDFObjectDictionary*>(firstPage)->GetObject("MediaBox") != nullptr,
            c.enabled);
        EXPECT_EQ(StreamText(file, 5), kContent);
        const PDFObject* catalog = file.GetXrefTable()->GetRoot()->Resolve(file);
        ASSERT_EQ(catalog->GetType(), EPOT_Dictionary);
        EXPECT_EQ(
            static_cast<const PDFObjectDictionary*>(catalog)->GetObject("Metadata") != nullptr,
            c.metadataKept);
    }
}

// The optimised save is switched on for one save by a scope: a save that throws leaves it off,
// so the next plain save keeps the catalog's metadata.
TEST_F(DocumentSaveTest, AThrowingOptimisedSaveLeavesTheNextPlainSaveWhole) {
    auto objects = TwoPageObjects();
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Metadata 13 0 R >>";
    objects[13] = Testing::PdfBuilder::Stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta/>");
    source_ = WriteFile("metadata.pdf", objects);
    TestDocument document;
    ASSERT_TRUE(document.Load(source_, {}));
    // Has no effect yet, since saving and the section are off. It stays on through both saves, so
    // the plain save keeps the metadata because the scope has switched the rest off, not because
    // the request is gone.
    OptimizeSettings::GetMetadataSettings().SetRemoveDocument(true);
    {
        SaveContext throwing;
        throwing.SetChangeHandler([&throwing] {
            if (throwing.GetStage() == SaveContext::kPages) {
                // Thrown from the handler, so it passes through SaveAs in the middle of the pages
                // stage.
                throw std::runtime_error("the save fails");
            }
        });
        try {
            // Stands inside the try block, so unwinding destroys it before the catch is entered
            // and the switches are off when they are checked below.
            const OptimizedSaveScope optimised;
            EXPECT_TRUE(OptimizeSettings::GetMetadataSettings().ShouldRemoveDocumentMetadata());
            document.SaveAs(scratch_ / "failed.pdf", false, false, throwing, {});
            ADD_FAILURE() << "the save did not throw";
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_FALSE(OptimizeSettings::IsEnabled());
    EXPECT_FALSE(OptimizeSettings::GetImageSettings().IsSectionEnabled());
    EXPECT_FALSE(OptimizeSettings::GetMetadataSettings().IsSectionEnabled());
    const fs::path target = scratch_ / "plain.pdf";
    SaveContext context;
    ASSERT_EQ(document.SaveAs(target, false, false, context, {}), kSaved);
    // The setting is process-wide, so it is put back before the asserts below, which may leave the
    // test early.
    OptimizeSettings::GetMetadataSettings().SetRemoveDocument(false);
    SavedFile saved(target);
    PDFFile& file = saved.document.GetFile();
    const PDFObject* catalog = file.GetXrefTable()->GetRoot()->Resolve(file);
    ASSERT_EQ(catalog->GetType(), EPOT_Dictionary);
    EXPECT_NE(static_cast<const PDFObjectDictionary*>(catalog)->GetObject("Metadata"), nullptr);
}

// Signature fields marked before a save are signed in the written file once it is in place,
// in stage 8, and wait no longer afterwards, whether signing worked or not; a copy signs
// nothing and leaves them waiting.
TEST_F(DocumentSaveTest, PendingSignaturesAreSignedInTheSavedFileAndThenCleared) {
    struct Case {
        const char* name;
        bool copy;
        bool signerSucceeds;
        bool expectSigned;
        bool expectStillPending;
    };
    // The second row expects a cleared list although signing fails, and the save itself still
    // counts as kSaved. The third has a signer that would succeed, so an empty field list shows it
    // was not called.
    const Case cases[] = {
        {"save as", false, true, true, false},
        {"save as, failing signer", false, false, true, false},
        {"save copy", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = OpenTwoPages(std::string(c.name) + ".pdf");
        const std::shared_ptr<AcroForm> form = document->GetAcroForm();
        ASSERT_NE(form, nullptr);
        std::vector<std::string> signedFields;
        std::string savedStart;
        int32_t stageWhileSigning = 0;
        SaveContext context;
        // Records what the signer is given and the stage it runs in. It refers to locals of this
        // round, so the save has to happen within the same round.
        form->SetSigner([&](const fs::path& saved, const std::vector<std::string>& fields) {
            signedFields = fields;
            // Reading the start of the file at this moment shows that the saved file is already
            // there when the signer is called.
            savedStart = ScratchFolder::Read(saved).substr(0, 5);
            stageWhileSigning = context.GetStage();
            return c.signerSucceeds;
        });
        form->MarkPendingSignature("Signature1");
        // Marked twice on purpose: the signer must be given the name once.
        form->MarkPendingSignature("Signature1");
        const fs::path target = scratch_ / (std::string(c.name) + " signed.pdf");
        const SaveResult result = c.copy ? document->SaveCopy(target, false, false, context, {})
                                         : document->SaveAs(target, false, false, context, {});
        ASSERT_EQ(result, kSaved);
        if (c.expectSigned) {
            EXPECT_THAT(signedFields, ElementsAre("Signature1"));
            EXPECT_EQ(savedStart, "%PDF-");
            EXPECT_EQ(stageWhileSigning, SaveContext::kSignature);
        } else {
            EXPECT_TRUE(signedFields.empty());
        }
        EXPECT_EQ(form->HasPendingSignatures(), c.expectStillPending);
    }
}

TEST_F(DocumentSaveTest, AMissingPageTreeIsAFailedSave) {
    TestDocument document;
    SaveContext context;
    // Nothing loaded: the commit finds no page tree.
    EXPECT_EQ(document.SaveAs(scratch_ / "nothing.pdf", false, false, context, {}), kSaveCancelled);
    // Not even an empty or temporary file is left in the folder.
    EXPECT_THAT(Listing(), ElementsAre());
}

}  // namespace
}  // namespace Core
