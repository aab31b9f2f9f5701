/*
 * Drives the registry functions against real files in a scratch folder and checks both what the
 * calls return and what lies on disk afterwards. The fixture points XDG_CONFIG_HOME at that
 * folder, so the stores are the files below Vorla/ there. Most checks go through Registry alone;
 * the tests with competing or killed writers also load the tree through Platform::SettingsStore,
 * as they need the number or the order of the values.
 */
#include "common/registry/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "platform/shell_folders/test_child_process.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

const std::u16string kKey = u"Software\\Vorla PDF\\Settings";

// scratch_ is declared first, so it exists when environment_ is given its path and outlives it on
// destruction. The variable has to be set before a test's first Registry call.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string()); }

    fs::path UserFile() const { return scratch_ / "Vorla/user.reg"; }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

using Platform::Testing::InChild;

TEST_F(RegistryTest, ReadsAndWritesByTheStoredSizes) {
    const std::u16string sub = kKey + u"\\Sizes";
    // These two look alike but differ in size: the empty text takes 2 bytes for its zero and reads
    // as a string, while a size of 0 has no string to give, though it still reads as the number 0.
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, sub, u"empty", u""));
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, sub, u"zero size", nullptr, 0));
    const uint8_t five[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, sub, u"five bytes", five, 5));
    const uint8_t two[] = {0x34, 0x12};
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, sub, u"two bytes", two, 2));
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, sub, u"", u"default"));

    struct Case {
        const char* name;
        std::u16string value;
        bool stringRead;
        std::u16string text;
        bool dwordRead;
        uint32_t number;
    };
    // The five bytes 01 02 03 04 05 get a buffer of (5 + 1) / 2 + 1 = 4 characters: 0x0201,
    // 0x0403, 0x0005 with a zero as its missing high byte, and the end. "default" takes (7 + 1) *
    // 2 = 16 bytes, too many for a number.
    const Case cases[] = {
        {"empty string, size 2", u"empty", true, u"", true, 0},
        {"size 0", u"zero size", false, u"", true, 0},
        {"missing", u"missing", false, u"", false, 0},
        {"over 4 bytes", u"five bytes", true, u"\u0201\u0403\u0005", false, 0},
        {"2 bytes fill the low end", u"two bytes", true, u"\u1234", true, 0x1234},
        {"default value", u"", true, u"default", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text = u"untouched";
        EXPECT_EQ(Registry::ReadString(HKEY_CURRENT_USER, sub, c.value, text), c.stringRead);
        EXPECT_EQ(text, c.stringRead ? c.text : u"untouched");
        std::unique_ptr<char16_t[]> buffer(new char16_t[1]);
        EXPECT_EQ(Registry::ReadString(HKEY_CURRENT_USER, sub, c.value, buffer), c.stringRead);
        EXPECT_EQ(buffer != nullptr, c.stringRead);
        uint32_t number = 99;
        EXPECT_EQ(Registry::ReadDWORD(HKEY_CURRENT_USER, sub, c.value, number), c.dwordRead);
        EXPECT_EQ(number, c.number);
    }

    std::string bytes;
    ASSERT_TRUE(Registry::ReadBinaryString(HKEY_CURRENT_USER, sub, u"empty", bytes));
    EXPECT_EQ(bytes, std::string(2, '\0'));  // An empty text is stored as its zero.
    // The length of 4 is given because the constructor would otherwise stop at the inner zero.
    // Stored are a, b and the closing zero, 3 * 2 = 6 bytes; the c is lost.
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, sub, u"cut", std::u16string(u"ab\0c", 4)));
    ASSERT_TRUE(Registry::ReadBinaryString(HKEY_CURRENT_USER, sub, u"cut", bytes));
    EXPECT_EQ(bytes, std::string("a\0b\0\0\0", 6));

    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 7;
    EXPECT_FALSE(Registry::ReadBinary(HKEY_CURRENT_USER, sub, u"zero size", data, size));
    EXPECT_EQ(data, nullptr);
    ASSERT_TRUE(Registry::ReadBinary(HKEY_CURRENT_USER, sub, u"five bytes", data, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(data[4], 5);

    char16_t small[2] = {u'x', u'x'};
    EXPECT_FALSE(Registry::ReadStringInto(HKEY_CURRENT_USER, sub, u"", small, 14));
    char16_t large[16] = {};
    // The limit is in bytes, not characters: 16 is just enough for 7 characters and the zero,
    // though the array could hold twice that.
    EXPECT_TRUE(Registry::ReadStringInto(HKEY_CURRENT_USER, sub, u"", large, 16));
    EXPECT_EQ(std::u16string(large), u"default");

    uint32_t number = 0;
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, sub, u"n", 0xA1B2C3D4));
    ASSERT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, sub, u"n", number));
    EXPECT_EQ(number, 0xA1B2C3D4u);
    ASSERT_TRUE(Registry::ReadBinaryString(HKEY_CURRENT_USER, sub, u"n", bytes));
    EXPECT_EQ(bytes, "\xD4\xC3\xB2\xA1");
}

TEST_F(RegistryTest, KeysAndValuesExistAndGo) {
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(fs::exists(scratch_ / "Vorla"));  // Reading makes nothing.
    ASSERT_TRUE(Registry::CreateKey(HKEY_CURRENT_USER, kKey + u"\\Empty"));
    EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, kKey + u"\\Empty"));
    EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, kKey + u"\\Empty\\"));
    EXPECT_FALSE(Registry::ValueExists(HKEY_CURRENT_USER, kKey, u"v"));
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"v", 1));
    EXPECT_TRUE(Registry::ValueExists(HKEY_CURRENT_USER, kKey, u"V"));
    EXPECT_TRUE(Registry::DeleteValue(HKEY_CURRENT_USER, kKey, u"v"));
    EXPECT_FALSE(Registry::DeleteValue(HKEY_CURRENT_USER, kKey, u"v"));
    EXPECT_FALSE(Registry::ValueExists(HKEY_CURRENT_USER, kKey, u"v"));

    // Each root is a file of its own.
    EXPECT_FALSE(Registry::KeyExists(HKEY_LOCAL_MACHINE, kKey));
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CLASSES_ROOT, u".pdf", u"", 1));
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_LOCAL_MACHINE, u"m", u"", 1));
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_USERS, u"u", u"", 1));
    for (const char* file : {"user.reg", "classes.reg", "machine.reg", "users.reg"}) {
        struct stat info {};
        ASSERT_EQ(::stat((scratch_ / "Vorla" / file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
    struct stat folder {};
    ASSERT_EQ(::stat((scratch_ / "Vorla").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, u"Software\\x", u"Ärger", 1));
    uint32_t number = 0;
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, u"SOFTWARE\\x", u"ärger", number));
    EXPECT_EQ(number, 1u);
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, u"SOFTWARE\\X", u"ÄRGER", 2));
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, u"software\\x", u"Ärger", number));
    EXPECT_EQ(number, 2u);
    const std::string text = ScratchFolder::Read(UserFile());
    EXPECT_NE(text.find("[Software\\x]"), std::string::npos) << text;
    // The data ends in hexadecimal bytes, low byte first: the 2 of the second write as 02000000,
    // under the spelling of the first.
    EXPECT_NE(text.find("\"Ärger\"=4:02000000"), std::string::npos) << text;
    EXPECT_EQ(text.find("SOFTWARE"), std::string::npos) << text;
}

TEST_F(RegistryTest, OverLongNamesFail) {
    const std::u16string name255(255, u'k');
    const std::u16string name256(256, u'k');
    // The limit of 255 characters holds for one name between backslashes, not for the path: this
    // path has 257.
    EXPECT_TRUE(Registry::CreateKey(HKEY_CURRENT_USER, u"a\\" + name255));
    EXPECT_FALSE(Registry::CreateKey(HKEY_CURRENT_USER, u"a\\" + name256));
    EXPECT_FALSE(Registry::WriteDWORD(HKEY_CURRENT_USER, std::u16string(260, u's'), u"v", 1));
    EXPECT_FALSE(Registry::CreateKey(HKEY_CURRENT_USER, u"a\\\\b"));
    EXPECT_FALSE(Registry::CreateKey(HKEY_CURRENT_USER, u"\\a"));

    // A path of 520 characters does not fit the tree deleter's buffer; 519 does.
    std::u16string path519;
    // Five names of 100 characters with backslashes between them reach 504; a sixth would make
    // 605, so the loop stops and 14 letters q behind one more backslash fill up to 519.
    while (path519.size() + 101 <= 519)
        path519 += (path519.empty() ? u"" : u"\\") + std::u16string(100, u'p');
    path519 += u"\\" + std::u16string(519 - path519.size() - 1, u'q');
    ASSERT_EQ(path519.size(), 519u);
    ASSERT_TRUE(Registry::CreateKey(HKEY_CURRENT_USER, path519));
    // This key does not exist, and deleting a missing key normally succeeds; the false therefore
    // comes from the length alone.
    EXPECT_FALSE(Registry::DeleteKeyTree(HKEY_CURRENT_USER, path519 + u"r"));
    EXPECT_TRUE(Registry::DeleteKeyTree(HKEY_CURRENT_USER, path519));
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, path519));

    // A descendant whose path would not fit the caller's buffer stops the deletion.
    ASSERT_TRUE(Registry::CreateKey(HKEY_CURRENT_USER, u"deep\\" + name255));
    std::u16string path = u"deep";
    // The sub-key's path needs 4 + 1 + 255 = 260 characters and the capacity of 100 allows 99. The
    // failure must still hand back `path` as it was given, without a half-appended name.
    EXPECT_FALSE(Registry::DeleteKeyRecursive(HKEY_CURRENT_USER, path, 100));
    EXPECT_EQ(path, u"deep");
    EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, u"deep\\" + name255));
}

TEST_F(RegistryTest, DeletesWholeTrees) {
    std::u16string missing = u"Software\\Nobody";
    EXPECT_TRUE(Registry::DeleteKeyRecursive(HKEY_CURRENT_USER, missing));
    EXPECT_EQ(missing, u"Software\\Nobody");

    for (const char16_t* key : {u"T\\a\\1\\x", u"T\\a\\2", u"T\\b", u"T\\b\\c\\d\\e", u"Keep"})
        ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, key, u"v", 1));
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, u"T", u"own", 1));
    std::u16string path = u"T\\";
    EXPECT_TRUE(Registry::DeleteKeyRecursive(HKEY_CURRENT_USER, path));
    EXPECT_EQ(path, u"T");  // A trailing backslash goes.
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, u"T"));
    EXPECT_TRUE(Registry::ValueExists(HKEY_CURRENT_USER, u"Keep", u"v"));

    ASSERT_TRUE(Registry::CreateKey(HKEY_CURRENT_USER, u"Leaf"));
    EXPECT_TRUE(Registry::DeleteKeyTree(HKEY_CURRENT_USER, u"LEAF"));
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, u"Leaf"));
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kValues = 1000;
    // Returns a function that writes the values `prefix`0 to `prefix`999; its result becomes the
    // exit code of the child, 1 at the first write that fails.
    auto writer = [](char16_t prefix) {
        return [prefix] {
            for (int i = 0; i < kValues; ++i) {
                const std::string digits = std::to_string(i);
                std::u16string name(1, prefix);
                name.append(digits.begin(), digits.end());
                if (!Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, name, static_cast<uint32_t>(i)))
                    return 1;
            }
            return 0;
        };
    };
    // The first writer is forked by hand so that it runs while InChild runs the second. It leaves
    // by _exit, which skips destructors and exit handlers, so the child does not tear down what
    // the parent still uses.
    const pid_t first = ::fork();
    if (first == 0)
        ::_exit(writer(u'a')());
    EXPECT_EQ(InChild(writer(u'b')), 0);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Platform::RegistryTree tree;
    ASSERT_TRUE(Platform::SettingsStore(HKEY_CURRENT_USER).Read(tree));
    const Platform::RegistryKey* key = tree.Find(kKey);
    ASSERT_NE(key, nullptr);
    // Had one process written back a tree read before the other's change, that value would be gone
    // and the count below 2000.
    EXPECT_EQ(key->Values().size(), 2u * kValues);
    uint32_t number = 0;
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, u"a999", number));
    EXPECT_EQ(number, 999u);
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, u"b999", number));
}

TEST_F(RegistryTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    // Each round the child writes values 0, 1, 2, ... in turn; whatever moment it dies, the
    // file holds values 0 to n-1 for some n, whole and readable.
    std::mt19937 random(12345);
    // Each round deletes K first, so that the child's numbering and the stored values both start
    // again at 0.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Registry::DeleteKeyTree(HKEY_CURRENT_USER, u"K");
        const pid_t child = ::fork();
        if (child == 0) {
            // Runs until the kill. The name is unique for each i: its last digit, then one plus
            // sign per ten, so 23 gives v3++.
            for (uint32_t i = 0;; ++i)
                Registry::WriteDWORD(
                    HKEY_CURRENT_USER, u"K",
                    u"v" + std::u16string(1, u'0' + i % 10) + std::u16string(i / 10, u'+'), i);
        }
        // Killed at a moment drawn at random: the time is the test's input.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
        ::kill(child, SIGKILL);
        // The wait makes sure the writer is gone before the file is looked at.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (fs::exists(UserFile()))
            ASSERT_TRUE(Platform::RegistryTree::Parse(ScratchFolder::Read(UserFile())));
        Platform::RegistryTree tree;
        ASSERT_TRUE(Platform::SettingsStore(HKEY_CURRENT_USER).Read(tree));
        const Platform::RegistryKey* key = tree.Find(u"K");
        const std::size_t count = key ? key->Values().size() : 0;
        // Values keep the order of writing, so the one at index i must hold i; a gap or an old
        // value would break the match. The two low bytes suffice for counts up to 65536.
        for (std::size_t i = 0; i < count; ++i) {
            const Platform::RegistryValue& value = key->Values()[i];
            EXPECT_EQ(value.data[0] | (value.data[1] << 8), static_cast<int>(i));
        }
        // Writes set a damaged file aside under this name, so its absence shows that no write came
        // upon one.
        EXPECT_FALSE(fs::exists(scratch_ / "Vorla/user.reg.bad"));
    }
}

TEST_F(RegistryTest, ADamagedFileSurvivesReadsAndIsKeptAsBad) {
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"v", 7));
    std::string damaged = ScratchFolder::Read(UserFile());
    damaged.resize(damaged.size() - 3);  // Cut short.
    scratch_.Write("Vorla/user.reg", damaged);

    uint32_t number = 1;
    // Reads take a damaged file for an empty store. That is also why deleting the value fails
    // while deleting the key succeeds: neither finds anything. None of these calls may alter the
    // file.
    EXPECT_FALSE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, u"v", number));
    EXPECT_EQ(number, 0u);
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(Registry::DeleteValue(HKEY_CURRENT_USER, kKey, u"v"));
    EXPECT_TRUE(Registry::DeleteKeyTree(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(ScratchFolder::Read(UserFile()), damaged);
    EXPECT_FALSE(fs::exists(scratch_ / "Vorla/user.reg.bad"));

    // The first write keeps the damaged bytes under the .bad name and starts a new file, which
    // holds w but not the old v.
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"w", 8));
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "Vorla/user.reg.bad"), damaged);
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, u"w", number));
    EXPECT_EQ(number, 8u);
    EXPECT_FALSE(Registry::ValueExists(HKEY_CURRENT_USER, kKey, u"v"));
}

TEST_F(RegistryTest, WithoutAWritableFolderWritesFailAndReadsGoOn) {
    ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"v", 7));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Reading and entering the folder stay allowed, making files in it does not. user.reg itself
    // stays writable, so the failure shows that a write needs a new file in the folder rather than
    // overwriting in place.
    fs::permissions(scratch_ / "Vorla", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"v", 8));
    uint32_t number = 0;
    EXPECT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, u"v", number));
    EXPECT_EQ(number, 7u);
}

TEST_F(RegistryTest, AFolderInThePathOfTheStoreFailsWrites) {
    // A plain file where the settings folder belongs: nothing can be stored, nothing throws.
    scratch_.Write("Vorla", "not a folder");
    EXPECT_FALSE(Registry::WriteDWORD(HKEY_CURRENT_USER, kKey, u"v", 8));
    EXPECT_FALSE(Registry::CreateKey(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, kKey));
}

}  // namespace
