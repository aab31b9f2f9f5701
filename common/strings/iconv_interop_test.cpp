// Checks the code-page tables and the UTF-8 codec against the system's iconv, and reads the
// text files iconv writes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "common/strings/text_file_reader.h"

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and a way to run the system's iconv over bytes in memory,
// passing them through files so that zero bytes and large inputs need no pipe handling.
class IconvInterop : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time apart.
        folder_ = fs::temp_directory_path() /
                  ("vorla-iconv-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under the same process id.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // iconv -f FROM -t TO over `input`; false when iconv is missing or fails. With
    // `omitInvalid` iconv leaves out what it cannot convert.
    bool Iconv(const std::string& from, const std::string& to, const std::string& input,
               std::string& output, bool omitInvalid = false) {
        const fs::path in = folder_ / "in";
        const fs::path out = folder_ / "out";
        Write(in, input);
        std::vector<std::string> args = {"iconv", "-f", from, "-t", to, "-o", out, in};
        if (omitInvalid) {
            // Goes in directly after the program name, and before any pointers into the vector are
            // taken.
            args.insert(args.begin() + 1, "-c");
        }
        std::vector<char*> argv;
        for (auto& a : args) {
            // These pointers refer to the strings in args, so args must stay unchanged until the
            // spawn.
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid;
        // Looks iconv up on the PATH and returns an error number instead of setting errno, hence
        // the comparison with 0.
        if (posix_spawnp(&pid, "iconv", nullptr, nullptr, argv.data(), environ) != 0) {
            return false;
        }
        int status = 0;
        // An iconv that ended by a signal counts as a failure too; the output file is read only
        // after a clean exit.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return false;
        }
        output = ReadAll(out);
        return true;
    }

    // Writes the low byte first whatever the machine's own order: U+20AC becomes AC 20.
    static std::string Utf16Le(const std::u16string& text) {
        std::string bytes;
        for (char16_t u : text) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        return bytes;
    }

    fs::path folder_;
};

// Every byte the code page assigns (iconv rejects the five unassigned ones).
std::string AssignedWindows1252Bytes() {
    std::string bytes;
    // Starts at 1 because ToWide ends the text at a zero byte.
    for (int b = 1; b < 256; ++b) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes;
}

TEST_F(IconvInterop, Windows1252TableMatchesBothWays) {
    const std::string bytes = AssignedWindows1252Bytes();
    std::string utf16;
    ASSERT_TRUE(Iconv("WINDOWS-1252", "UTF-16LE", bytes, utf16));
    const std::u16string wide = StringHelpers::ToWide(bytes);
    // Compared as bytes, so a difference in any single table entry fails the test.
    EXPECT_EQ(Utf16Le(wide), utf16);

    std::string back;
    ASSERT_TRUE(Iconv("UTF-16LE", "WINDOWS-1252", Utf16Le(wide), back));
    EXPECT_EQ(StringHelpers::ToNarrow(wide), back);
}

TEST_F(IconvInterop, Windows1252HoldsNothingElseOfTheBasicPlane) {
    // Each character that ToNarrow replaces must be one that iconv cannot convert either.
    std::u16string rejected;
    // Stops below the surrogates, which are not characters on their own.
    for (char32_t cp = 0x80; cp < 0xD800; ++cp) {
        const std::u16string one(1, static_cast<char16_t>(cp));
        // Zero serves as the replacement because no character in this range encodes to a zero
        // byte, so a zero result can only mean that it was replaced.
        if (StringHelpers::ToNarrow(one, '\0') == std::string(1, '\0')) {
            rejected += one;
        }
    }
    // Guards against an empty check: 55168 characters are tried, and the 128 bytes above ASCII can
    // stand for only a few of them.
    ASSERT_GT(rejected.size(), 50000u);
    std::string converted;
    // A convertible last character, since iconv fails when it converts nothing at all.
    ASSERT_TRUE(Iconv("UTF-16LE", "WINDOWS-1252", Utf16Le(rejected + u"Z"), converted, true));
    // If iconv could convert one of the rejected characters, its byte would stand before the Z.
    EXPECT_EQ(converted, "Z");
}

TEST_F(IconvInterop, Utf8MatchesIconvOnEveryCodePoint) {
    std::u16string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        // Surrogates are skipped because iconv rejects them as lone units.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    std::string utf8;
    ASSERT_TRUE(Iconv("UTF-16LE", "UTF-8", Utf16Le(all), utf8));
    const std::vector<uint8_t> ours = StringHelpers::ToUtf8(all);
    EXPECT_EQ(std::string(ours.begin(), ours.end()), utf8);
    // Both overloads decode the same bytes and must restore the input, so an error shared by
    // encoder and decoder would still have been caught by the comparison with iconv above.
    EXPECT_EQ(StringHelpers::FromUtf8(utf8), all);
    EXPECT_EQ(StringHelpers::FromUtf8(std::span<const uint8_t>(ours)), all);
}

TEST_F(IconvInterop, ReadsTextFilesIconvWrote) {
    // Mixes Latin-1 letters, characters that Windows-1252 keeps between 0x80 and 0x9F, one
    // character past the basic plane and a CRLF line end.
    const std::u16string text = u"Grüße, 1 € — naïve 😀\r\nzweite Zeile";
    const std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(text);
    const std::string source(utf8.begin(), utf8.end());
    struct Case {
        const char* encoding;
        std::string mark;  // iconv writes a mark only for "UTF-16"
        std::u16string expected;
    };
    // The encodings that name a byte order come out of iconv without a mark, so the test adds it.
    // The last case has no mark and loses the emoji, for which the code page has no byte.
    const Case cases[] = {
        {"UTF-16", "", text},
        {"UTF-16LE", "\xFF\xFE", text},
        {"UTF-16BE", "\xFE\xFF", text},
        {"UTF-8", "\xEF\xBB\xBF", text},
        {"WINDOWS-1252//TRANSLIT", "", u"Grüße, 1 € — naïve ?\r\nzweite Zeile"},
    };
    for (const auto& c : cases) {
        std::string encoded;
        ASSERT_TRUE(Iconv("UTF-8", c.encoding, source, encoded)) << c.encoding;
        const fs::path file = folder_ / "text.txt";
        // The same file is overwritten for each case, and the reader is made anew after it.
        Write(file, c.mark + encoded);
        TextFileReader reader(StringHelpers::FromUtf8(file.string()));
        std::u16string read;
        ASSERT_TRUE(reader.ReadText(read)) << c.encoding;
        EXPECT_EQ(read, c.expected) << c.encoding;
    }
}

}  // namespace
