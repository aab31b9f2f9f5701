/*
 * Runs TextFileReader against real files in a temporary folder that each test gets for itself.
 * Write puts exact bytes on disk and returns the path as UTF-16, the form the reader's constructor
 * takes. The tests then compare the decoded text, the raw byte count and the returned bool, for
 * marked and unmarked content, unusable paths, a non-Latin file name and a file rewritten between
 * two reads.
 */
#include "common/strings/text_file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/strings/string_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class TextFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("vorla-textfile-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended before TearDown may have left a folder of the same name, as
        // process ids are reused.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::u16string WidePath(const fs::path& path) const {
        return StringHelpers::FromUtf8(path.string());
    }
    // Replaces a file of the same name. The stream is flushed and closed when the function
    // returns, so the caller can read the file at once.
    std::u16string Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return WidePath(path);
    }

    fs::path folder_;
};

TEST_F(TextFileReaderTest, DecodesByByteOrderMark) {
    struct Case {
        const char* name;
        // A std::string and not a pointer, because some contents hold zero bytes: "ab\0cd"s is
        // five bytes, while a plain literal would end after two.
        std::string bytes;
        std::u16string text;
    };
    // In the utf-16le case the bytes 3D D8 00 DE become the units 0xD83D and 0xDE00, the surrogate
    // pair of the emoji. FF FE 00 00 starts with the UTF-16 mark, so its two zero bytes read as
    // one zero character.
    const Case cases[] = {
        {"empty file", "", u""},
        {"ansi", "caf\xE9 \x80", u"café €"},
        {"ansi stops at a zero byte", "ab\0cd"s, u"ab"},
        {"ansi starting with zero", "\0ab"s, u""},
        {"one byte is ansi even when it starts a mark", "\xFF", u"ÿ"},
        {"two bytes of the utf-8 mark are ansi", "\xEF\xBB", u"ï»"},
        {"utf-8 mark only", "\xEF\xBB\xBF", u""},
        // The system's code page is UTF-8: a text without a mark that is UTF-8 reads as such.
        {"utf-8 without a mark", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"café € 😀"},
        {"utf-8 without a mark stops at a zero byte", "\xC3\xA9\0\xC3\xA9"s, u"é"},
        {"ascii", "plain text\r\n", u"plain text\r\n"},
        {"one ill-formed byte makes the whole text windows-1252", "caf\xC3\xA9 \xE9",
         u"cafÃ© é"},
        {"utf-8",
         "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         u"Grüße 😀"},
        {"utf-8 keeps zero characters",
         "\xEF\xBB\xBF"
         "a\0b"s,
         u"a\0b"s},
        {"utf-8 with a broken sequence",
         "\xEF\xBB\xBF"
         "a\xC3",
         u"a\uFFFD"},
        {"utf-16le mark only", "\xFF\xFE", u""},
        {"utf-16le mark and one byte",
         "\xFF\xFE"
         "A",
         u""},
        {"utf-16le odd last byte dropped",
         "\xFF\xFE"
         "A\0B"s,
         u"A"},
        {"utf-16le",
         "\xFF\xFE"
         "A\0\xAC\x20\x3D\xD8\x00\xDE"s,
         u"A€😀"},
        {"utf-32le mark reads as utf-16le", "\xFF\xFE\0\0A\0\0\0"s, u"\0A\0"s},
        {"utf-16be mark only", "\xFE\xFF", u""},
        {"utf-16be", "\xFE\xFF\0A\x20\xAC\0"s, u"A€"},
    };
    for (const auto& c : cases) {
        TextFileReader reader(Write("case.txt", c.bytes));
        // Old content in the output shows that ReadText clears it, which matters where the
        // expected text is empty.
        std::u16string text = u"previous";
        ASSERT_TRUE(reader.ReadText(text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        // The raw bytes keep what decoding leaves out: "ab\0cd" gives two characters but five
        // bytes, and a lone UTF-8 mark gives none but three.
        EXPECT_EQ(reader.GetBytes().size(), c.bytes.size()) << c.name;
    }
}

TEST_F(TextFileReaderTest, MissingEmptyAndUnreadablePaths) {
    std::u16string text = u"previous";
    // ReadText clears the text before it calls Read, so the text is empty even when the result is
    // false.
    EXPECT_FALSE(TextFileReader(u"").ReadText(text));
    EXPECT_TRUE(text.empty());

    text = u"previous";
    EXPECT_TRUE(TextFileReader(WidePath(folder_ / "missing.txt")).ReadText(text));
    EXPECT_TRUE(text.empty());

    // A folder has no file size: it reads as an empty file.
    TextFileReader folder(WidePath(folder_));
    EXPECT_TRUE(folder.Read());
    EXPECT_TRUE(folder.GetBytes().empty());
}

TEST_F(TextFileReaderTest, OpensPathsBeyondTheNarrowCodePage) {
    // File names are UTF-8 here, so a name the narrow code page cannot hold still opens.
    const std::u16string path = Write("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE4\xB8\xAD.txt", "text");
    // The name makes a round trip: Write turns its UTF-8 bytes into UTF-16, and Read turns that
    // back into a native path.
    TextFileReader reader(path);
    std::u16string text;
    ASSERT_TRUE(reader.ReadText(text));
    EXPECT_EQ(text, u"text");
}

TEST_F(TextFileReaderTest, ReadingAgainSeesTheNewContent) {
    const std::u16string path = Write("again.txt", "first content");
    TextFileReader reader(path);
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.GetBytes().size(), 13u);
    // Opening for output truncates the file to no bytes. Read then returns before it opens
    // anything, so the 13 old bytes go away only because it clears bytes_ first.
    Write("again.txt", "");
    std::u16string text = u"x";
    ASSERT_TRUE(reader.ReadText(text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(reader.GetBytes().empty());
}

}  // namespace
