#include "app/shell/file_dialog_manager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/test_scratch_folder.h"

namespace {

using Kind = FileDialogManager::FileKind;

TEST(FileDialogManager, ClassifiesByTheExtension) {
    struct Case {
        const char* path;
        Kind kind;
    };
    const Case cases[] = {
        {"/a/b.pdf", Kind::Pdf},
        {"B.PDF", Kind::Pdf},
        {"x.Zad", Kind::Zad},
        {"new.template", Kind::Template},
        {"/a.b/noext", Kind::NoExtension},
        {"dot.", Kind::NoExtension},
        {".hidden", Kind::NoExtension},
        {"r.docx", Kind::Other},
        {"s.lnk", Kind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogManager::ClassifyFile(c.path), c.kind) << c.path;
}

TEST(FileDialogManager, RefusesAFileWithoutExtensionAndRecordsTheRest) {
    Core::Testing::ScratchFolder scratch;
    // The process log is a child's own, in the scratch.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
        std::u16string title, text;
        FileDialogManager::Instance().SetMessageSink(
            [&](const std::u16string& t, const std::u16string& m) {
                title = t;
                text = m;
            });
        FileDialogManager::Instance().OpenFile("/docs/readme");
        if (title != u"Vorla PDF" || text != u"Unsupported format.")
            ::_exit(1);
        title.clear();
        FileDialogManager::Instance().OpenFile("/docs/a b.pdf");
        ::_exit(title.empty() ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "VOZ Uvozurir"))
        log += Core::Testing::ScratchFolder::Read(entry.path());
    EXPECT_NE(log.find(" open request: /docs/a b.pdf\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("readme"), std::string::npos) << log;
}

}  // namespace
