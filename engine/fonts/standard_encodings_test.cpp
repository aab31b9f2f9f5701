/*
 * Checks the four encoding maps through their accessors: the size and lowest entry of each, a
 * choice of single codes with and without a name, and that repeated calls return one object. The
 * case tables hold function pointers, so a row names its map without building it.
 */
#include "engine/fonts/standard_encodings.h"

#include <gtest/gtest.h>

#include <string>

namespace Core {
namespace {

// The accessor and the number of codes that must have a name; table only labels failures.
struct TableCase {
    const char* table;
    const EncodingMap& (*map)();
    size_t codes;
};

TEST(StandardEncodings, EachTableDefinesThePublishedCodesAndNoneBelowSpace) {
    const TableCase cases[] = {
        {"Standard", &StandardEncodings::Standard, 149},
        {"MacRoman", &StandardEncodings::MacRoman, 208},
        {"MacExpert", &StandardEncodings::MacExpert, 165},
        {"WinAnsi", &StandardEncodings::WinAnsi, 224},
    };
    for (const TableCase& c : cases) {
        const EncodingMap& map = c.map();
        EXPECT_EQ(map.size(), c.codes) << c.table;
        // Fatal, because begin() of an empty map must not be dereferenced below.
        ASSERT_FALSE(map.empty()) << c.table;
        // The map is ordered by code, so a first key of 32 proves that codes 0 to 31 have no name.
        EXPECT_EQ(map.begin()->first, 32) << c.table;
        EXPECT_EQ(map.begin()->second, "space") << c.table;
        for (const auto& [code, name] : map)
            EXPECT_FALSE(name.empty()) << c.table << " " << int(code);
    }
}

struct EntryCase {
    const EncodingMap& (*map)();
    // An int prints as a number in a failure message, where a uint8_t would print as a character.
    int code;
    const char* name;  // null: no entry
};

TEST(StandardEncodings, PublishedEntriesAndGaps) {
    // Several codes separate the encodings: 39 is quoteright in Standard but quotesingle in
    // MacRoman and WinAnsi, and 160 is space in WinAnsi but has no entry in Standard.
    const EntryCase cases[] = {
        {&StandardEncodings::Standard, 39, "quoteright"},
        {&StandardEncodings::Standard, 96, "quoteleft"},
        {&StandardEncodings::Standard, 169, "quotesingle"},
        {&StandardEncodings::Standard, 164, "fraction"},
        {&StandardEncodings::Standard, 251, "germandbls"},
        {&StandardEncodings::Standard, 160, nullptr},
        {&StandardEncodings::Standard, 128, nullptr},
        {&StandardEncodings::Standard, 127, nullptr},
        {&StandardEncodings::MacRoman, 202, "space"},
        {&StandardEncodings::MacRoman, 219, "currency"},
        {&StandardEncodings::MacRoman, 39, "quotesingle"},
        {&StandardEncodings::MacRoman, 96, "grave"},
        {&StandardEncodings::MacRoman, 240, nullptr},
        {&StandardEncodings::MacRoman, 173, nullptr},
        {&StandardEncodings::WinAnsi, 128, "Euro"},
        {&StandardEncodings::WinAnsi, 129, "bullet"},
        {&StandardEncodings::WinAnsi, 127, "bullet"},
        {&StandardEncodings::WinAnsi, 141, "bullet"},
        {&StandardEncodings::WinAnsi, 143, "bullet"},
        {&StandardEncodings::WinAnsi, 144, "bullet"},
        {&StandardEncodings::WinAnsi, 157, "bullet"},
        {&StandardEncodings::WinAnsi, 160, "space"},
        {&StandardEncodings::WinAnsi, 173, "hyphen"},
        {&StandardEncodings::WinAnsi, 45, "hyphen"},
        {&StandardEncodings::WinAnsi, 39, "quotesingle"},
        {&StandardEncodings::WinAnsi, 96, "grave"},
        {&StandardEncodings::WinAnsi, 255, "ydieresis"},
        {&StandardEncodings::MacExpert, 33, "exclamsmall"},
        {&StandardEncodings::MacExpert, 47, "fraction"},
        {&StandardEncodings::MacExpert, 208, "figuredash"},
        {&StandardEncodings::MacExpert, 251, "Ringsmall"},
        {&StandardEncodings::MacExpert, 60, nullptr},
    };
    for (const EntryCase& c : cases) {
        const EncodingMap& map = c.map();
        const auto found = map.find(static_cast<uint8_t>(c.code));
        if (c.name == nullptr) {
            // The message is evaluated only on failure, when found is a real entry and may be
            // read.
            EXPECT_EQ(found, map.end()) << c.code << " is " << found->second;
        } else {
            ASSERT_NE(found, map.end()) << c.code;
            EXPECT_EQ(found->second, c.name) << c.code;
        }
    }
}

TEST(StandardEncodings, NotDefAndStableAddresses) {
    EXPECT_EQ(StandardEncodings::NotDef, ".notdef");
    // Addresses are compared, not contents: an equal map built anew on each call would fail.
    EXPECT_EQ(&StandardEncodings::WinAnsi(), &StandardEncodings::WinAnsi());
}

}  // namespace
}  // namespace Core
