// The engine's character tables against independent ones: Python's Unicode database and HTML
// entity names, and iconv's reading of the UTF-8 output.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ocr/code_to_text.h"
#include "ocr/compose.h"
#include "ocr/ocr_job.h"
#include "ocr/pixmap.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace Ocr {
namespace {

// Runs a script and returns what it prints, so that each test can compare the engine's tables with
// Python's answer. A failure is recorded but does not end the test, as gtest's ASSERT macros
// cannot be used in a function that returns a value. The output may then be empty, which is why
// the callers also count the lines they read.
std::string Python(const std::string& script) {
    const Platform::ProgramResult result = Platform::RunProgram({"/usr/bin/python3", "-c", script});
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    return result.output;
}

// The base letters of each accent as the composition rules list them, with the combining mark
// Python composes them with.
struct Accent {
    // The accent as compose takes it: the code of the mark standing alone, not of the combining
    // mark.
    uint16_t modifier;
    const char* combining;  // Python escape of the combining mark
    const char* bases;
};
constexpr Accent kAccents[] = {
    {168, "\\u0308", "AEIOUYaeiouy"},
    {180, "\\u0301", "ACEGILNORSUYZacegilnorsuyz\\u00c6\\u00e6"},
    {'^', "\\u0302", "ACEGHIJOSUWYaceghijosuwy"},
    {'`', "\\u0300", "AEINOUaeinou"},
    {'~', "\\u0303", "AINOUainou"},
    {175, "\\u0304", "AEIOUYaeiouy\\u00c6\\u00e6"},
    {184, "\\u0327", "Cc"},
    {711, "\\u030c", "ACEIOSUZaceiosuz"},
    {728, "\\u0306", "AEGIOUaegiou"},
    {729, "\\u0307", "ACEGIOZacegoz"},
    {730, "\\u030a", "AUau"},
};

TEST(OcrCodeTables, ComposedLettersAreUnicodesOwn) {
    // No job is current here, so the tables have to work without one.
    CurrentJob lock(nullptr);
    for (const Accent& accent : kAccents) {
        std::ostringstream script;
        script << "import unicodedata\n"
               << "for c in '" << accent.bases << "':\n"
               << "    print(ord(c), ord(unicodedata.normalize('NFC', c + '" << accent.combining
               << "')))\n";
        std::istringstream lines(Python(script.str()));
        int base = 0;
        int composed = 0;
        int count = 0;
        while (lines >> base >> composed) {
            // For accent 168 and the base A, Python prints 65 and 196, so compose(168, 65) must
            // return 196, the code of Ä.
            EXPECT_EQ(compose(accent.modifier, static_cast<uint16_t>(base)), composed)
                << accent.modifier << " " << base;
            ++count;
        }
        // Without this, a script that printed nothing would pass, since the loop would make no
        // comparison.
        EXPECT_GT(count, 0) << accent.modifier;
    }
}

TEST(OcrCodeTables, HtmlNamesOfLatin1AreHtml4s) {
    CurrentJob lock(nullptr);
    std::istringstream lines(
        Python("import html.entities\n"
               "for c in range(0xA1, 0x100): print(c, html.entities.codepoint2name[c])\n"));
    int code = 0;
    std::string name;
    int count = 0;
    while (lines >> code >> name) {
        // Code 169 has the name copy in Python's table, so the engine must write &copy; for it.
        EXPECT_EQ(code_to_text(static_cast<uint16_t>(code), kFormatHtml), "&" + name + ";") << code;
        ++count;
    }
    // 0xA1 to 0xFF is 255 - 161 + 1 = 95 codes.
    EXPECT_EQ(count, 95);
}

TEST(OcrCodeTables, EveryCodeInUtf8IsValidUtf8) {
    CurrentJob lock(nullptr);
    Core::Testing::ScratchFolder scratch;
    std::string text;
    // The counter is wider than 16 bits because a uint16_t would wrap to 0 after 0xFFFF and the
    // loop would not end. Code 0 is left out.
    for (uint32_t code = 1; code <= 0xFFFF; ++code) {
        text += code_to_text(static_cast<uint16_t>(code), kFormatUtf8);
    }
    const std::filesystem::path file = scratch.Write("codes.txt", text);
    const Platform::ProgramResult result =
        Platform::RunProgram({"iconv", "-f", "UTF-8", "-t", "UTF-32LE", file.string()});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0);
    // UTF-32LE takes four bytes a character and iconv writes no byte order mark for it. This size
    // therefore means one character for each code, which the offsets below depend on.
    ASSERT_EQ(result.output.size(), 4u * 0xFFFF);
    for (uint32_t code = 1; code <= 0xFFFF; ++code) {
        // Codes start at 1, so code 65 is found at byte 256. The bytes are read as unsigned to
        // keep those of 0x80 and above from turning negative.
        const auto* bytes =
            reinterpret_cast<const unsigned char*>(result.output.data() + 4 * (code - 1));
        const uint32_t read = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24);
        uint32_t expected = code;
        // Surrogates have no valid UTF-8 form of their own, so the replacement character is
        // expected in their place.
        if (code >= 0xD800 && code <= 0xDFFF) {
            expected = 0xFFFD;
        } else if (code == kUnknown || code == kPicture) {
            expected = '_';
        }
        ASSERT_EQ(read, expected) << code;
    }
}

}  // namespace
}  // namespace Ocr
