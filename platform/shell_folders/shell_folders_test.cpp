/*
 * Checks the folder lookups by setting environment variables and comparing the paths they answer.
 * Two tests run tables of cases, with a fresh Environment for each row, so what one row sets is
 * put back before the next. The tests that need real files make a scratch folder with mkdtemp and
 * point the XDG variables at it, then remove it at the end. HOME is mostly the made-up "/h", so
 * those expected paths do not depend on the account running the tests.
 */
#include "platform/shell_folders/shell_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/shell_folders/test_environment.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

using Environment = Testing::ScopedEnvironment;

TEST(ShellFolders, BaseFoldersFromXdgVariablesOrHome) {
    struct Case {
        const char* variable;
        const char* value;
        // A plain function pointer, so that one loop covers the data, settings and cache lookups.
        fs::path (*folder)();
        fs::path expected;
    };
    // Unset, empty and relative values all fall back to the folder below HOME: with HOME=/h,
    // XDG_CACHE_HOME=k answers /h/.cache, neither "k" nor "/h/k".
    const Case cases[] = {
        {"XDG_DATA_HOME", nullptr, &DataHomeFolder, "/h/.local/share"},
        {"XDG_DATA_HOME", "/d", &DataHomeFolder, "/d"},
        {"XDG_DATA_HOME", "relative/d", &DataHomeFolder, "/h/.local/share"},
        {"XDG_DATA_HOME", "", &DataHomeFolder, "/h/.local/share"},
        {"XDG_CONFIG_HOME", nullptr, &ConfigHomeFolder, "/h/.config"},
        {"XDG_CONFIG_HOME", "/c", &ConfigHomeFolder, "/c"},
        {"XDG_CACHE_HOME", nullptr, &CacheHomeFolder, "/h/.cache"},
        {"XDG_CACHE_HOME", "/k", &CacheHomeFolder, "/k"},
        {"XDG_CACHE_HOME", "k", &CacheHomeFolder, "/h/.cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + (c.value ? c.value : "(unset)"));
        Environment environment;
        environment.Set("HOME", "/h");
        // A null value removes the variable instead of setting it to "", which keeps the unset and
        // the empty case apart.
        environment.Set(c.variable, c.value ? std::optional<std::string>(c.value) : std::nullopt);
        EXPECT_EQ(c.folder(), c.expected);
    }
}

TEST(ShellFolders, HomeFromTheAccountWhenHomeIsUnset) {
    Environment environment;
    environment.Set("HOME", std::nullopt);
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(HomeFolder(), fs::path(account->pw_dir));
    // A folder built on the home folder has to follow the account entry too, not only HomeFolder()
    // itself.
    EXPECT_EQ(CacheHomeFolder(), fs::path(account->pw_dir) / ".cache");
}

TEST(ShellFolders, DocumentsFolderFromUserDirs) {
    const char* tmp = ::getenv("TMPDIR");
    // mkdtemp writes the real name over the six X's in place, so this must be a writable string,
    // and it names the made folder afterwards.
    std::string scratch =
        std::string(tmp && *tmp ? tmp : VORLA_BINARY_DIR) + "/vorla-shell-folders-XXXXXX";
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    struct Case {
        const char* name;
        const char* file;  // Null: no file.
        fs::path expected;
    };
    // A value counts only when it is in closed double quotes and starts with "/" or with $HOME as
    // a whole word; backslash escapes are undone. Rejected lines leave the default, /h/Documents.
    const Case cases[] = {
        {"no file", nullptr, "/h/Documents"},
        {"below home", "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n", "/h/My Papers"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/h"},
        {"comments and other keys",
         "# XDG_DOCUMENTS_DIR=\"/no\"\nXDG_DOCUMENTS_DIRS=\"/no\"\nXDG_MUSIC_DIR=\"$HOME/M\"\n"
         "  XDG_DOCUMENTS_DIR=\"$HOME/D\"\n",
         "/h/D"},
        {"escapes", "XDG_DOCUMENTS_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", "/h/a \"b\" $c"},
        {"relative value ignored", "XDG_DOCUMENTS_DIR=\"docs\"\n", "/h/Documents"},
        {"unquoted value ignored", "XDG_DOCUMENTS_DIR=$HOME/x\n", "/h/Documents"},
        {"unclosed quote ignored", "XDG_DOCUMENTS_DIR=\"$HOME/x\n", "/h/Documents"},
        {"$HOMEX is not home", "XDG_DOCUMENTS_DIR=\"$HOMEX/x\"\n", "/h/Documents"},
        {"the last one wins", "XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"\n", "/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment;
        environment.Set("HOME", "/h");
        // DocumentsFolder reads "user-dirs.dirs" from the settings folder, so this makes it read
        // the scratch file and not the user's own.
        environment.Set("XDG_CONFIG_HOME", scratch);
        // Clears what the row before wrote, so a row without a file really has none wherever it
        // stands in the table.
        fs::remove(fs::path(scratch) / "user-dirs.dirs");
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // DocumentsFolder reads the file.
        if (c.file != nullptr)
            std::ofstream(fs::path(scratch) / "user-dirs.dirs") << c.file;
        EXPECT_EQ(DocumentsFolder(), c.expected);
    }
    fs::remove_all(scratch);
}

TEST(ShellFolders, ProgramFileIsThisTest) {
    const fs::path program = ProgramFile();
    EXPECT_TRUE(program.is_absolute());
    // This is the name of the test executable, so renaming that in the build means changing it
    // here.
    EXPECT_EQ(program.filename(), "platform_shell_folders_tests");
    EXPECT_TRUE(fs::is_regular_file(program));
}

TEST(ShellFolders, RuntimeFolderIsTheUsersOwnAndPrivate) {
    const char* tmp = ::getenv("TMPDIR");
    std::string scratch =
        std::string(tmp && *tmp ? tmp : VORLA_BINARY_DIR) + "/vorla-runtime-XXXXXX";
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    Environment environment;
    environment.Set("XDG_RUNTIME_DIR", scratch);
    const fs::path folder = RuntimeFolder();
    EXPECT_EQ(folder, fs::path(scratch) / "vorla-pdf");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(RuntimeFolder(), folder);  // Found again as it is.

    // Without XDG_RUNTIME_DIR: a folder named after the user in the temporary folder.
    environment.Set("XDG_RUNTIME_DIR", std::nullopt);
    // The fallback uses TMPDIR, so the folder lands in the scratch folder and not in the shared
    // temporary one.
    environment.Set("TMPDIR", scratch);
    const fs::path fallback = fs::path(scratch) / ("vorla-pdf-" + std::to_string(::geteuid()));
    EXPECT_EQ(RuntimeFolder(), fallback);

    // Open to others, or not a folder: refused.
    ::chmod(fallback.c_str(), 0777);
    EXPECT_EQ(RuntimeFolder(), fs::path());
    fs::remove(fallback);
    // The link leads to the private folder accepted above, so the link itself is the only ground
    // for refusing it.
    fs::create_symlink(folder, fallback);
    EXPECT_EQ(RuntimeFolder(), fs::path());
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace Platform
