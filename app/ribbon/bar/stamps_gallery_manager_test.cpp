// The user's stamp files and the stamps gallery's model: the records made for the files of the
// stamp folders and filled by the loading thread, the ids and sections of the gallery, saving
// (checked with pdfinfo) and deleting stamps, and stopping while files still load.
#include "app/ribbon/bar/stamps_gallery_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/gallery_item_stamps.h"
#include "common/system/system_helpers.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

namespace {

// Made at the first use and kept until the program ends, so the tests share the PDFs written into
// it.
const ScratchFolder& Fixtures() {
    static const ScratchFolder folder;
    return folder;
}

// A one-page PDF by Ghostscript whose document information has the title (none when empty).
fs::path StampPdf(const std::string& name, const std::string& title) {
    // An existing file is returned whatever title is asked for, so each name must go with one
    // title throughout the tests.
    const fs::path pdf = Fixtures() / (name + ".pdf");
    if (fs::exists(pdf))
        return pdf;
    std::string ps = "%!PS\n";
    // The title enters a PostScript string as it is: an unbalanced parenthesis or a backslash in
    // it would change the program.
    if (!title.empty())
        ps += "[ /Title (" + title + ") /DOCINFO pdfmark\n";
    ps +=
        "<< /PageSize [200 100] >> setpagedevice 0 0 1 setrgbcolor 10 10 180 80 rectfill "
        "showpage\n";
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        Fixtures(), {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                     "-sOutputFile=" + pdf.string(), Fixtures().Write(name + ".ps", ps).string()});
    // A fatal assertion needs a function returning void, so a failed run is only recorded here and
    // the caller goes on with the path.
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// Every test has a data folder of its own, so its stamp folders start empty.
class StampFiles : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so TearDown has to put it back for the tests that
    // follow.
    void SetUp() override {
        const char* before = std::getenv("XDG_DATA_HOME");
        // Copied at once, because setenv may invalidate the pointer that getenv returned.
        previous_ = before != nullptr ? before : "";
        // Tells a variable set to an empty string from one that was not set, which previous_ alone
        // cannot do.
        hadPrevious_ = before != nullptr;
        ::setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
        // Asked for only after the variable is set, so that the folders lie inside this test's own
        // data folder.
        custom_ = Core::PDFCore::GetCustomStampsDirectory();
        dynamic_ = Core::PDFCore::GetDynamicStampsDirectory();
        ASSERT_FALSE(custom_.empty());
        ASSERT_FALSE(dynamic_.empty());
    }
    void TearDown() override {
        if (hadPrevious_)
            ::setenv("XDG_DATA_HOME", previous_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    static void Copy(const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
    static void WriteText(const fs::path& to, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before a loader looks for it.
        std::ofstream(to) << text;
    }

    // Writes each record as its name and a mark, "+" with a loaded document and "-" without:
    // "First Stamp+" is a filled record, "+" a loaded one without a title, "-" one that got no
    // file.
    static std::vector<std::string> Names(const AppearanceStreamLoader::Records& records) {
        std::vector<std::string> names;
        for (const auto& record : records) {
            // The loading thread may still be writing the name and the document of this record.
            std::lock_guard lock(record->lock);
            names.push_back(Utf8(record->name) + (record->document ? "+" : "-"));
        }
        return names;
    }
    // Labels are listed along with the entries, so a comparison checks the sections and their
    // order too.
    static std::vector<std::string> Captions(const GalleryItems& items) {
        std::vector<std::string> captions;
        for (const auto& item : items.Items())
            captions.push_back(item->caption.utf8_string());
        return captions;
    }

    // A member, so it outlives TearDown and is made anew for each test.
    ScratchFolder data_;
    fs::path custom_;
    fs::path dynamic_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace

TEST(StampFileNames, OnlyThePdfExtensionInAnyCaseCounts) {
    struct Case {
        const char* name;
        bool stamp;
    };
    // ".pdf" has to count although std::filesystem sees no extension in that name, and "a.pdf.bak"
    // must not, so the end of the name decides.
    for (const Case& c : {Case{"A.pdf", true}, Case{"b.PDF", true}, Case{"c.Pdf", true},
                          Case{"two.dots.pdf", true}, Case{".pdf", true}, Case{"x.pdfa", false},
                          Case{"notes.txt", false}, Case{"pdf", false}, Case{"a.pdf.bak", false}})
        EXPECT_EQ(AppearanceStreamLoader::IsStampFile(c.name), c.stamp) << c.name;
}

TEST_F(StampFiles, EmptyFoldersGiveTheTwoButtonsTheEmptySectionsAndTheBusinessStamps) {
    StampsGalleryManager manager;
    EXPECT_FALSE(manager.IsUnavailable());
    // Even with empty folders the loaded state is checked only after waiting, so the result does
    // not hang on the thread's timing.
    manager.GetLoader().WaitUntilLoaded();
    EXPECT_TRUE(manager.GetLoader().IsLoaded());
    const GalleryItems& items = manager.Items();
    EXPECT_EQ(items.ItemWidth(), 192);
    EXPECT_EQ(items.ItemHeight(), 56);
    // "Custom Stamps" and "Dynamic Stamps" stand next to each other because neither section has an
    // entry.
    const std::vector<std::string> expected = {"Customization",
                                               "Create Custom Stamp",
                                               "Create Dynamic Stamp",
                                               "Custom Stamps",
                                               "Dynamic Stamps",
                                               "Business",
                                               "Approved",
                                               "Experimental",
                                               "Not Approved",
                                               "As Is",
                                               "Expired",
                                               "Not For Public Release",
                                               "Confidential",
                                               "Final",
                                               "Sold",
                                               "Departmental",
                                               "For Comment",
                                               "Top Secret",
                                               "Draft",
                                               "For Public Release",
                                               "Completed",
                                               "Information Only",
                                               "Preliminary Results",
                                               "Void"};
    EXPECT_EQ(Captions(items), expected);
    for (size_t i : {0u, 3u, 4u, 5u})
        EXPECT_TRUE(items.At(i)->IsLabel()) << i;
    EXPECT_EQ(items.At(1)->id, 2000000u);
    EXPECT_EQ(items.At(2)->id, 2000001u);
    // Six items come before the business stamps: four labels and two buttons. Approved, type 0, is
    // therefore at index 6 and Void, type 17, at index 23.
    for (uint32_t type = 0; type < 18; ++type) {
        EXPECT_EQ(items.At(6 + type)->id, type);
        EXPECT_NE(dynamic_cast<const GalleryItemBusinessStamp*>(items.At(6 + type)), nullptr);
    }
}

TEST_F(StampFiles, TheCurrentIdPicksARecordOrACreateButton) {
    StampsGalleryManager manager;
    EXPECT_EQ(manager.GetCurrentId(), -1);
    EXPECT_FALSE(manager.HasCurrentStamp());
    EXPECT_EQ(manager.GetCurrentStamp(), nullptr);
    // The highest business id; one more would be the first user's stamp.
    manager.SetCurrentId(17);
    ASSERT_TRUE(manager.HasCurrentStamp());
    EXPECT_EQ(Utf8(manager.GetCurrentStamp()->name), "Void");
    EXPECT_EQ(manager.GetCurrentStamp()->kind, StampInfo::kBusiness);
    // Having a record is not enough to be a user's stamp: the business map is left out of this
    // check.
    EXPECT_FALSE(manager.IsUserStamp(17));

    // The dynamic button gives a new empty dynamic record every time; the custom one nothing.
    manager.SetCurrentId(StampsGalleryManager::CreateDynamicStampId);
    EXPECT_TRUE(manager.IsCreateDynamicSelected());
    // The button is selected, yet its id is in none of the maps.
    EXPECT_FALSE(manager.HasCurrentStamp());
    const std::shared_ptr<StampInfo> first = manager.GetCurrentStamp();
    const std::shared_ptr<StampInfo> second = manager.GetCurrentStamp();
    ASSERT_NE(first, nullptr);
    // Both pointers are still held here, so different addresses prove two separate records.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->kind, StampInfo::kDynamic);
    EXPECT_TRUE(first->name.empty());
    manager.SetCurrentId(StampsGalleryManager::CreateCustomStampId);
    EXPECT_TRUE(manager.IsCreateCustomSelected());
    EXPECT_EQ(manager.GetCurrentStamp(), nullptr);
}

TEST_F(StampFiles, LoadedFilesFillTheirRecordsAndTakeTheirIdsInOrder) {
    // Two custom files, one with its extension in capitals, and one dynamic file count; the text
    // file and the .pdfa copy below must get no record.
    Copy(StampPdf("first", "First Stamp"), custom_ / "A.pdf");
    Copy(StampPdf("second", "Second Stamp"), custom_ / "b.PDF");
    Copy(StampPdf("third", "Third Stamp"), dynamic_ / "Dynamic Stamp 1.pdf");
    WriteText(custom_ / "notes.txt", "not a stamp");
    Copy(StampPdf("first", "First Stamp"), custom_ / "x.pdfa");
    StampsGalleryManager manager;
    // The items are there at once, in sections, before the files load.
    ASSERT_EQ(manager.GetCustomMap().size(), 2u);
    // The sizes can be checked without waiting, because the records are made when loading starts
    // and only their contents come later.
    ASSERT_EQ(manager.GetDynamicMap().size(), 1u);
    EXPECT_EQ(manager.GetCustomMap().begin()->first, 18);
    EXPECT_EQ(std::next(manager.GetCustomMap().begin())->first, 19);
    EXPECT_EQ(manager.GetDynamicMap().begin()->first, 20);
    // Three user's stamps took 18, 19 and 20.
    EXPECT_EQ(manager.GetNextId(), 21);
    // Four labels, two buttons, three user's stamps and eighteen business stamps make 27.
    ASSERT_EQ(manager.Items().Count(), 27u);
    EXPECT_EQ(manager.Items().At(4)->id, 18u);
    EXPECT_EQ(manager.Items().At(5)->id, 19u);
    // Index 6 is the label of the dynamic section, so its first stamp is at 7.
    EXPECT_EQ(manager.Items().At(7)->id, 20u);
    EXPECT_TRUE(manager.IsUserStamp(20));
    manager.GetLoader().WaitUntilLoaded();
    EXPECT_TRUE(manager.GetLoader().IsLoaded());

    // Which file fills which record follows the folder's listing; the titles are both there.
    std::vector<std::string> custom = Names(manager.GetLoader().GetCustomStamps());
    // Sorted, because a folder's listing comes in no fixed order.
    std::sort(custom.begin(), custom.end());
    EXPECT_EQ(custom, (std::vector<std::string>{"First Stamp+", "Second Stamp+"}));
    EXPECT_EQ(Names(manager.GetLoader().GetDynamicStamps()),
              (std::vector<std::string>{"Third Stamp+"}));
    // Items made once the files are loaded take the names as their captions.
    manager.RebuildItems();
    // The pointer comes from the list as just rebuilt; another rebuild would clear the items it
    // points into.
    const auto* item = dynamic_cast<const GalleryItemUserStamp*>(manager.Items().At(7));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caption, "Third Stamp");
    {
        // Loading is over, but the record's rule still holds: its path and document are read under
        // the lock.
        std::lock_guard lock(item->GetRecord()->lock);
        EXPECT_TRUE(item->GetRecord()->document);
        EXPECT_EQ(item->GetRecord()->path, (dynamic_ / "Dynamic Stamp 1.pdf").u16string());
    }
}

TEST_F(StampFiles, ADamagedFileLeavesTheLastRecordEmpty) {
    Copy(StampPdf("first", "First Stamp"), custom_ / "1.pdf");
    // Has the right extension and a PDF header, so it gets a record, but nothing in it can be
    // loaded.
    WriteText(custom_ / "2.pdf", "%PDF-1.4\nthis is no PDF at all\n%%EOF\n");
    Copy(StampPdf("second", "Second Stamp"), custom_ / "3.pdf");
    // The loader runs here without a manager, so the records are seen in its own order and without
    // gallery ids.
    AppearanceStreamLoader loader;
    ASSERT_TRUE(loader.StartLoading());
    loader.WaitUntilLoaded();
    const std::vector<std::string> names = Names(loader.GetCustomStamps());
    ASSERT_EQ(names.size(), 3u);
    // Three files made three records. The two good ones fill the first two, wherever the damaged
    // file comes in the listing, and the third keeps neither name nor document.
    EXPECT_EQ(names[2], "-");
    std::vector<std::string> filled(names.begin(), names.begin() + 2);
    std::sort(filled.begin(), filled.end());
    EXPECT_EQ(filled, (std::vector<std::string>{"First Stamp+", "Second Stamp+"}));
}

TEST_F(StampFiles, AnUntitledStampKeepsItsRecordAndTheNextFileTakesTheNextOne) {
    // One untitled, one titled custom stamp: each fills a record of its own, both with a
    // preview, whatever order the folder lists them in.
    Copy(StampPdf("untitled", ""), custom_ / "Custom Stamp 1.pdf");
    // If a record counted as free while its name was empty, this file could overwrite the untitled
    // one; the filled flag prevents that.
    Copy(StampPdf("second", "Second Stamp"), custom_ / "Custom Stamp 2.pdf");
    AppearanceStreamLoader loader;
    ASSERT_TRUE(loader.StartLoading());
    loader.WaitUntilLoaded();
    std::vector<std::string> names = Names(loader.GetCustomStamps());
    std::sort(names.begin(), names.end());
    // The untitled record is a bare "+", which sorts before the letters.
    EXPECT_EQ(names, (std::vector<std::string>{"+", "Second Stamp+"}));
}

TEST_F(StampFiles, APlainFileInPlaceOfTheStampsFolderLeavesOnlyTheBusinessStamps) {
    // With a plain file where the parent folder was, neither stamp folder can be made, so the
    // loader cannot start.
    fs::remove_all(custom_.parent_path());
    WriteText(custom_.parent_path(), "in the way");
    StampsGalleryManager manager;
    EXPECT_TRUE(manager.IsUnavailable());
    EXPECT_FALSE(manager.GetLoader().IsLoading());
    const GalleryItems& items = manager.Items();
    // One label and eighteen stamps; the buttons and both user sections are left out.
    ASSERT_EQ(items.Count(), 19u);
    EXPECT_EQ(items.At(0)->caption, "Business");
    EXPECT_EQ(items.At(1)->caption, "Approved");
    EXPECT_EQ(items.At(18)->caption, "Void");
    // The business stamps still work; the dynamic button still gives its empty record.
    manager.SetCurrentId(3);
    EXPECT_TRUE(manager.HasCurrentStamp());
    manager.SetCurrentId(StampsGalleryManager::CreateDynamicStampId);
    EXPECT_NE(manager.GetCurrentStamp(), nullptr);
}

TEST_F(StampFiles, SavingTakesTheSmallestFreeNumberAndTheNextId) {
    // Numbers 1 and 3 are taken, so the saved stamp must fill the gap at 2 rather than go on at 4.
    Copy(StampPdf("first", "First Stamp"), custom_ / "Custom Stamp 1.pdf");
    Copy(StampPdf("second", "Second Stamp"), custom_ / "Custom Stamp 3.pdf");
    Copy(StampPdf("third", "Third Stamp"), dynamic_ / "Dynamic Stamp 1.pdf");
    StampsGalleryManager manager;
    manager.GetLoader().WaitUntilLoaded();
    // Two custom stamps and one dynamic stamp used 18 to 20.
    ASSERT_EQ(manager.GetNextId(), 21);

    auto document = std::make_shared<PDFDocument>();
    // The document brings a title of its own, which the record's name has to replace in the saved
    // file.
    ASSERT_TRUE(document->Load(StampPdf("saved", "Old Title"), Core::FileInfoDefaults{}));
    auto record = std::make_shared<StampInfoCustom>();
    record->name = u"My Stamp";
    record->document = document;
    manager.AddCustomStamp(record);
    ASSERT_EQ(manager.GetCustomMap().size(), 3u);
    // The map is sorted by id, so its last entry is the newest stamp.
    EXPECT_EQ(manager.GetCustomMap().rbegin()->first, 21);
    EXPECT_EQ(manager.GetCustomMap().rbegin()->second, record);
    const fs::path saved = custom_ / "Custom Stamp 2.pdf";
    EXPECT_EQ(record->path, saved.u16string());
    ASSERT_TRUE(fs::exists(saved));
    // Listed after 19, before the dynamic section.
    EXPECT_EQ(manager.Items().At(6)->id, 21u);
    EXPECT_EQ(manager.Items().At(7)->caption, "Dynamic Stamps");

    // Read back with a separate program, so the check does not rest on the code that wrote the
    // file.
    const std::string info = CodecInterop::RunTool(Fixtures(), {"pdfinfo", saved.string()}).out;
    EXPECT_NE(info.find("Title:           My Stamp\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          " + Utf8(SystemHelpers::GetCurrentUserName()) + "\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("Creator:         Vorla PDF\n"), std::string::npos) << info;
    // qpdf exits with 0 only when it finds neither errors nor warnings in the file.
    EXPECT_EQ(CodecInterop::RunTool(Fixtures(), {"qpdf", "--check", saved.string()}).exitCode, 0);

    // A record without a document cannot be saved: nothing changes.
    manager.AddCustomStamp(std::make_shared<StampInfoCustom>());
    EXPECT_EQ(manager.GetCustomMap().size(), 3u);
    // The one successful save moved the counter from 21 to 22; the failed one did not touch it.
    EXPECT_EQ(manager.GetNextId(), 22);
}

TEST_F(StampFiles, DeletingRemovesFileAndItemAndLeavesBusinessStampsAlone) {
    Copy(StampPdf("first", "First Stamp"), custom_ / "Custom Stamp 1.pdf");
    Copy(StampPdf("second", "Second Stamp"), custom_ / "Custom Stamp 2.pdf");
    Copy(StampPdf("third", "Third Stamp"), dynamic_ / "Dynamic Stamp 1.pdf");
    // Counts the redraws asked for, both for loaded files and for deletions.
    int redraws = 0;
    StampsGalleryManager manager([&redraws] { ++redraws; });
    manager.GetLoader().WaitUntilLoaded();
    EXPECT_EQ(redraws, 3);  // One per loaded file.
    const size_t count = manager.Items().Count();

    // 5 is a business stamp, -1 means no stamp and 99 was not given out; none of them is in a user
    // map, so no redraw follows.
    manager.DeleteStamp(5);
    manager.DeleteStamp(-1);
    manager.DeleteStamp(99);
    EXPECT_EQ(manager.Items().Count(), count);
    EXPECT_EQ(redraws, 3);

    // Copied before the deletion, since the record leaves the map with it.
    const std::u16string path = manager.GetCustomMap().at(18)->path;
    manager.DeleteStamp(18);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(manager.IsUserStamp(18));
    // The section label stays, so exactly one item goes, and one redraw is added to the three from
    // loading.
    EXPECT_EQ(manager.Items().Count(), count - 1);
    EXPECT_EQ(redraws, 4);

    // A file already deleted by hand: the stamp still goes.
    const std::u16string dynamicPath = manager.GetDynamicMap().at(20)->path;
    // The manager is not told, so its map still lists the stamp when it is deleted next.
    fs::remove(dynamicPath);
    manager.DeleteStamp(20);
    EXPECT_FALSE(manager.IsUserStamp(20));
    // The loader keeps a list of its own, and the record must leave that as well as the map.
    EXPECT_EQ(manager.GetLoader().GetDynamicStamps().size(), 0u);
    EXPECT_EQ(manager.Items().Count(), count - 2);
    EXPECT_EQ(redraws, 5);
    // Which of the two files had id 18 depends on the folder's listing, so either may be the one
    // left.
    EXPECT_TRUE(fs::exists(custom_ / "Custom Stamp 1.pdf") ||
                fs::exists(custom_ / "Custom Stamp 2.pdf"));
}

TEST_F(StampFiles, ClosingAndSavingWhileManyFilesLoadAreSafe) {
    // Made once and copied, so Ghostscript need not run for each of the 200 files.
    const fs::path stamp = StampPdf("first", "First Stamp");
    for (int i = 0; i < 200; ++i)
        Copy(stamp, custom_ / ("Stamp " + std::to_string(i) + ".pdf"));
    {
        // Gone at once: the thread stops at its next record.
        StampsGalleryManager manager;
        // All the records are there although nothing waited for the files; the manager is then
        // destroyed at the end of the block.
        EXPECT_EQ(manager.GetCustomMap().size(), 200u);
    }
    {
        StampsGalleryManager manager;
        auto document = std::make_shared<PDFDocument>();
        ASSERT_TRUE(document->Load(StampPdf("saved", "Old Title"), Core::FileInfoDefaults{}));
        auto record = std::make_shared<StampInfoCustom>();
        record->name = u"During Loading";
        record->document = document;
        // Saves while the loading thread may still be at work, since there is no wait before it.
        manager.AddCustomStamp(record);
        EXPECT_EQ(manager.GetCustomMap().size(), 201u);
        // The copies are named "Stamp 0.pdf" and so on, which leaves number 1 of the "Custom
        // Stamp" names free.
        EXPECT_TRUE(fs::exists(custom_ / "Custom Stamp 1.pdf"));
        // The first listed record goes whether or not its file has been loaded by now, which
        // brings 201 back to 200.
        manager.DeleteStamp(18);
        EXPECT_EQ(manager.GetCustomMap().size(), 200u);
    }
}
