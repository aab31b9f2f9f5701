// What the batch dialog takes and how it lists it, without a window: the accepted kinds, the
// size texts and the walk of a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/batch_dialog.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Only the last extension of the file name counts: "a.docx.bak" is refused for its .bak, and the
// dot in the folder "/in.d" does not give README an extension. The paths need not exist, since the
// check looks at the name alone.
TEST(BatchDialogFiles, TheTwelveExtensionsInAnyCaseAndNoPdf) {
    const struct {
        const char16_t* path;
        bool supported;
    } cases[] = {
        {u"/in/a.doc", true},       {u"/in/a.DOCX", true},      {u"/in/a.xls", true},
        {u"/in/a.Xlsx", true},      {u"/in/a.ppt", true},       {u"/in/a.pptx", true},
        {u"/in/notes.TXT", true},   {u"/in/p.jpg", true},       {u"/in/photo.JPEG", true},
        {u"/in/p.bmp", true},       {u"/in/p.gif", true},       {u"/in/p.PNG", true},
        {u"/in/report.PDF", false}, {u"/in/report.pdf", false}, {u"/in/README", false},
        {u"/in.d/README", false},   {u"/in/a.rtf", false},      {u"/in/a.docx.bak", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatchDialog::IsSupportedFile(c.path), c.supported) << fs::path(c.path).string();
    }
}

// Sizes are cut, not rounded: 1536 / 1024 is 1.5 and shows as 1 KB, and 1048575 stays at 1023 KB
// one byte short of 1 MB. The last case needs more than 32 bits: 5368709120 cut to its low 32 bits
// is 1073741824, which would show as 1 GB.
TEST(BatchDialogFiles, SizesAreRoundedDownInTheirUnitAndTakeTheWholeSize) {
    Core::Testing::ScratchFolder scratch;
    const struct {
        const char* size;
        const char16_t* text;
    } cases[] = {{"0", u"0 B"},           {"1023", u"1023 B"},    {"1536", u"1 KB"},
                 {"1048575", u"1023 KB"}, {"1048576", u"1 MB"},   {"5000000", u"4 MB"},
                 {"1073741824", u"1 GB"}, {"5368709120", u"5 GB"}};
    for (const auto& c : cases) {
        const fs::path file = scratch / (std::string("size-") + c.size);
        // Sparse files: the sizes cost no disk.
        ASSERT_EQ(
            CodecInterop::RunTool(scratch, {"truncate", "-s", c.size, file.string()}).exitCode, 0);
        EXPECT_EQ(BatchDialog::FormatFileSize(file.u16string()), c.text) << c.size;
    }
    // A file that can't be found gives an empty text, which keeps it apart from an empty file with
    // its "0 B".
    EXPECT_EQ(BatchDialog::FormatFileSize((scratch / "missing").u16string()), u"");
}

TEST(BatchDialogFiles, AFolderIsWalkedDepthFirstWhereItsSubFoldersStand) {
    Core::Testing::ScratchFolder scratch;
    const fs::path top = scratch / "in";
    // Creating the deepest folder creates its parents too, so the files below can be opened at
    // each level.
    fs::create_directories(top / "sub" / "deeper");
    for (const char* name : {"a.docx", "b.xlsx", "d.txt", "f.pdf", "sub/c.pptx", "sub/e.png",
                             "sub/deeper/g.gif", "sub/notes.rtf"})
        std::ofstream(top / name) << "x";
    std::vector<std::u16string> files;
    BatchDialog::CollectFolderFiles(top.u16string(), files);
    // The order the file system lists the entries in, each sub-folder's files where it stands.
    std::vector<std::u16string> expected;
    // The lambda has to call itself for sub-folders, so it is held in a named std::function that
    // it captures by reference.
    const std::function<void(const fs::path&)> walk = [&](const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_directory())
                walk(entry.path());
            else if (entry.path().extension() != ".pdf" && entry.path().extension() != ".rtf")
                expected.push_back(entry.path().u16string());
        }
    };
    walk(top);
    // Eight files were written; f.pdf and sub/notes.rtf are left out. The fixed count catches a
    // mistake that both walks might share.
    EXPECT_EQ(files.size(), 6u);
    EXPECT_EQ(files, expected);
    // A missing folder gives nothing.
    files.clear();
    // The list was emptied first, so the check below speaks for this call alone.
    BatchDialog::CollectFolderFiles((scratch / "gone").u16string(), files);
    EXPECT_TRUE(files.empty());
}

}  // namespace
