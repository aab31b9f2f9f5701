/*
 * Checks the wildcard rules against a table of names and masks, then runs searches, existence
 * tests and deletions on real files in a scratch folder. Search results are mostly compared as
 * sorted paths relative to that folder, so those expectations depend neither on its location nor
 * on the order of results. Links, permission bits and missing entries are set up on purpose, since
 * the answers hinge on how the file system reports them.
 */
#include "engine/base/runtime/file_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::ScratchFolder;
namespace fs = std::filesystem;

TEST(MatchFileMask, WildcardRules) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"a.certificate", "*.certificate", true},
        {"A.CERTIFICATE", "*.certificate", true},
        {"x.y.certificate", "*.certificate", true},
        {".certificate", "*.certificate", true},
        {"a.certificate.bak", "*.certificate", false},
        {"certificate", "*.certificate", false},
        {"b.txt", "*.certificate", false},
        {"anything", "*", true},
        {"no-extension", "*.*", true},
        {"a.b.c", "*.*", true},
        {"readme", "*.", true},
        {"readme.txt", "*.", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a.c", "a?c", false},
        {"ab", "ab?", true},
        {"abcd", "ab?", false},
        {"a.txt", "a??.txt", true},
        {"abc.txt", "a??.txt", true},
        {"abcd.txt", "a??.txt", false},
        {"report-2024.pdf", "report*.pdf", true},
        {"Report-2024.PDF", "report*.pdf", true},
        {"stamp.pdf", "st*mp.pdf", true},
        {"\xc3\xa9t\xc3\xa9.txt", "\xc3\x89T\xc3\x89.TXT", true},  // accented letters
        {"\xc3\xa9.txt", "?.txt", true},                           // one character, two bytes
        {"\xff\xfe.txt", "??.txt", true},                          // bytes that are not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchFileMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
    }
}

class FindFilesTest : public ::testing::Test {
protected:
    std::vector<std::string> Relative(const std::vector<fs::path>& found) const {
        std::vector<std::string> names;
        for (const fs::path& p : found)
            names.push_back(p.lexically_relative(dir_.Path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    ScratchFolder dir_;
};

TEST_F(FindFilesTest, CertificateMaskListsOnlyMatchingFiles) {
    dir_.Write("a.certificate", "1");
    dir_.Write("b.txt", "2");
    dir_.Write("x/c.certificate", "3");  // in a sub-folder that does not match: not searched
    std::vector<fs::path> found;
    EXPECT_TRUE(FindFiles(found, dir_.Path(), "*.certificate"));
    EXPECT_EQ(Relative(found), std::vector<std::string>{"a.certificate"});
    // Results carry the folder path as it was passed in, not just the name.
    EXPECT_EQ(found.front(), dir_.Path() / "a.certificate");
}

TEST_F(FindFilesTest, MatchingSubFoldersAreSearchedAndFolderLinksAreNot) {
    dir_.Write("a.certificate", "1");
    dir_.Write("store.certificate/b.certificate", "2");
    dir_.Write("store.certificate/deep.certificate/c.certificate", "3");
    dir_.Write("store.certificate/d.txt", "4");
    dir_.Write("target/e.certificate", "5");
    // The folder "target" does not match the mask itself, so e.certificate could be listed only by
    // following this link.
    fs::create_directory_symlink(dir_ / "target", dir_ / "link.certificate");
    // Points back at the folder being searched; following it would reach the same files again
    // under ever longer paths.
    fs::create_directory_symlink(dir_.Path(), dir_ / "store.certificate" / "loop.certificate");
    fs::create_symlink(dir_ / "a.certificate", dir_ / "file-link.certificate");

    std::vector<fs::path> found;
    EXPECT_TRUE(FindFiles(found, dir_.Path(), "*.certificate"));
    EXPECT_EQ(Relative(found), (std::vector<std::string>{
                                   "a.certificate",
                                   "file-link.certificate",
                                   "store.certificate/b.certificate",
                                   "store.certificate/deep.certificate/c.certificate",
                               }));
}

TEST_F(FindFilesTest, ResultsAreAppended) {
    dir_.Write("a.certificate", "1");
    // An entry already present shows that the search neither clears the vector nor puts its own
    // results in front.
    std::vector<fs::path> found{"/earlier/entry"};
    EXPECT_TRUE(FindFiles(found, dir_.Path(), "*.certificate"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "/earlier/entry");
}

TEST_F(FindFilesTest, FailureCases) {
    dir_.Write("b.txt", "2");
    fs::create_directory(dir_ / "empty");
    struct Case {
        const char* name;
        fs::path folder;
        const char* mask;
    };
    // The two "*" rows rule out the mask as the cause: it matches every name, so false must come
    // from the folder itself.
    const Case cases[] = {
        {"empty folder path", fs::path(), "*.certificate"},
        {"missing folder", dir_ / "missing", "*.certificate"},
        {"a file, not a folder", dir_ / "b.txt", "*"},
        {"nothing matches", dir_.Path(), "*.certificate"},
        {"empty folder, any name", dir_ / "empty", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh vector for each row lets the emptiness check show that a failed search appends
        // nothing.
        std::vector<fs::path> found;
        EXPECT_FALSE(FindFiles(found, c.folder, c.mask));
        EXPECT_TRUE(found.empty());
    }
}

TEST_F(FindFilesTest, NoMaskListsEveryFile) {
    dir_.Write("a.bin", "1");
    dir_.Write("sub/b", "2");
    std::vector<fs::path> found;
    // With no mask the sub-folder counts as matching, so it is searched: its file is listed, the
    // folder itself is not.
    EXPECT_TRUE(FindFiles(found, dir_.Path()));
    EXPECT_EQ(Relative(found), (std::vector<std::string>{"a.bin", "sub/b"}));
}

TEST(FileExists, FilesOnly) {
    ScratchFolder dir;
    const fs::path file = dir.Write("a.bin", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir / "folder"));
    EXPECT_FALSE(FileExists(dir / "missing"));
    // stat follows the link and finds no target, so a dangling link does not count as a file.
    EXPECT_FALSE(FileExists(dir / "dangling"));
    EXPECT_FALSE(FileExists(fs::path()));
}

TEST(DeleteFile, RemovesWritableFilesOnly) {
    ScratchFolder dir;
    const fs::path file = dir.Write("a.bin", "x");
    const fs::path readOnly = dir.Write("b.bin", "x");
    // Unlinking depends on write permission for the folder, not for the file, so the refusal below
    // comes from the owner-bit check in DeleteFile.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(dir / "folder");

    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(fs::exists(file));
    // The file is gone by now, so unlink fails and the repeated call answers false.
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_FALSE(DeleteFile(readOnly));
    EXPECT_TRUE(fs::exists(readOnly));
    EXPECT_TRUE(IsFileReadOnly(readOnly));
    EXPECT_FALSE(DeleteFile(dir / "folder"));
    EXPECT_TRUE(fs::exists(dir / "folder"));
}

}  // namespace
}  // namespace Core
