// What the dialogs work out without a window: the combine list's size texts and the files it
// takes, the properties' file size texts, the range panel's sizes at a resolution, and the custom
// stamp's temporary file names.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "app/dialogs/command_dialogs/combine_files_dialog.h"
#include "app/dialogs/command_dialogs/custom_stamp_dialog.h"
#include "app/dialogs/command_dialogs/document_properties_dialog.h"
#include "app/dialogs/command_dialogs/file_list_record.h"
#include "app/dialogs/command_dialogs/pages_range_dialog.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/colour/test_started_engine.h"

namespace {

namespace fs = std::filesystem;

TEST(CombineFileList, SizeTextsAndSupportedKinds) {
    // Each unit starts at exactly 1024 of the smaller one: 1023 is still shown in bytes, 1024 is
    // already "1.00 Kb". The last size, 3 * 1073741824, is more than a signed 32-bit number holds.
    const std::pair<uint64_t, const char16_t*> sizes[] = {
        {0, u"0.00 B"},           {512, u"512.00 B"},      {1023, u"1023.00 B"},
        {1024, u"1.00 Kb"},       {1536, u"1.50 Kb"},      {1048576, u"1.00 Mb"},
        {1073741824, u"1.00 Gb"}, {3221225472, u"3.00 Gb"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(FileListRecord::FormatSize(bytes), text) << bytes;

    // These stand in for the installed office programs: each is asked for an application and a
    // file generation and says whether it can open them. With this one no office format is left.
    const auto none = [](int, int) { return false; };
    // An office suite that opens 2003 and newer files, as LibreOffice does.
    const auto suite = [](int application, int) { return application != 4; };
    // Only the old formats of an early Word.
    const auto oldWord = [](int application, int generation) {
        return application == 1 && generation == 0;
    };
    struct Case {
        const char16_t* path;
        bool withNone, withSuite, withOldWord;
    };
    // The first six rows need no office program, and their mixed case shows that "PDF" and "Png"
    // count like the small letters. The office rows follow the predicate: oldWord takes "doc" but
    // neither "docx" nor "xls". The last row has its ".pdf" in the folder's name, which must not
    // count.
    const Case cases[] = {
        {u"/a/b.PDF", true, true, true},    {u"/a/b.txt", true, true, true},
        {u"/a/b.jpeg", true, true, true},   {u"/a/b.Png", true, true, true},
        {u"/a/b.gif", true, true, true},    {u"/a/b.bmp", true, true, true},
        {u"/a/b.doc", false, true, true},   {u"/a/b.docx", false, true, false},
        {u"/a/b.xls", false, true, false},  {u"/a/b.xlsx", false, true, false},
        {u"/a/b.pptx", false, true, false}, {u"/a/b.zip", false, false, false},
        {u"/a/b.zad", false, false, false}, {u"/a.pdf/b", false, false, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CombineFilesDialog::IsSupportedFile(test.path, none), test.withNone);
        EXPECT_EQ(CombineFilesDialog::IsSupportedFile(test.path, suite), test.withSuite);
        EXPECT_EQ(CombineFilesDialog::IsSupportedFile(test.path, oldWord), test.withOldWord);
    }
}
TEST(DocumentPropertiesSize, TheFileSizeTexts) {
    // Unlike the combine list, this text has one decimal and repeats the exact count from a
    // kilobyte up: 1536 / 1024 gives 1.5. The last size needs more than 32 bits.
    const std::pair<int64_t, std::u16string> cases[] = {
        {1023, u"1023 bytes"},
        {1536, u"1.5 Kb (1536 bytes)"},
        {3145728, u"3.0 Mb (3145728 bytes)"},
        {1073741824, u"1.0 Gb (1073741824 bytes)"},
        {5368709120, u"5.0 Gb (5368709120 bytes)"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(DocumentPropertiesDialog::FileSizeText(bytes), text) << bytes;
}
TEST(PagesRangePanel, TheSizesFollowTheScreenResolution) {
    struct Case {
        int x, y;
        RangePanelSize expected;
    };
    // The first case is the base at 96 dots per inch. Width follows x alone and both heights
    // follow y, as 120 by 96 shows. Fractions are dropped: 326 * 120 / 96 is 407.5 and gives 407,
    // 160 * 97 / 96 is 161.67 and gives 161.
    for (const Case& c : {Case{96, 96, {326, 160, 130}}, Case{144, 144, {489, 240, 195}},
                          Case{120, 96, {407, 160, 130}}, Case{97, 97, {329, 161, 131}}}) {
        const RangePanelSize size = RangePanelSize::ForResolution(c.x, c.y);
        EXPECT_EQ(size.width, c.expected.width) << c.x;
        EXPECT_EQ(size.fullHeight, c.expected.fullHeight) << c.y;
        EXPECT_EQ(size.compactHeight, c.expected.compactHeight) << c.y;
    }
}
TEST(CustomStampDialog, UniqueTemporaryNamesAreGuidsInTheEnginesFolder) {
    // Started before the first name is made and kept to the end of the test, because the names lie
    // in the engine's temporary folder.
    const Core::Testing::StartedEngine engine;
    const fs::path first = CustomStampDialog::MakeUniqueTempPath(u".pdf");
    const fs::path second = CustomStampDialog::MakeUniqueTempPath(u".pdf");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), Core::PDFCore::GetTempDirectory());
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.pdf"
    const std::string name = first.filename().string();
    // 32 digits, 4 hyphens and 2 braces make 38 characters, the extension with its dot 4 more.
    // ASSERT stops the test here on a wrong length, so the fixed positions below stay inside the
    // string.
    ASSERT_EQ(name.size(), 38u + 4u) << name;
    EXPECT_EQ(name.front(), '{');
    EXPECT_EQ(name.substr(37), "}.pdf");
    // The opening brace is at 0 and the first group of eight digits at 1 to 8.
    EXPECT_EQ(name[9], '-');
    EXPECT_FALSE(fs::exists(first));
}

}  // namespace
