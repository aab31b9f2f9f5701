/*
 * Checks compose by a table of modifier, base and expected character, then by the notices it
 * prints on stderr.
 */
#include "ocr/compose.h"

#include <gtest/gtest.h>

#include <string>

#include "ocr/pixmap.h"

namespace Ocr {
namespace {

// Besides plain accents, the rows pin down special cases: a digit 0 is composed like the letter O
// under an acute (0x00D3) but stays 0 under a macron, and a dot above turns a comma into a
// semicolon. Pairs without a composition, and the two reserved codes, must come back unchanged.
TEST(Compose, AccentsAndLetters) {
    struct Case {
        uint16_t modifier;
        uint16_t code;
        uint16_t expected;
    };
    const Case cases[] = {
        {180, 'e', 0x00E9}, {180, '0', 0x00D3},        {729, 'l', 'i'},
        {729, 0x0131, 'i'}, {730, 'o', 'o'},           {34, 'a', 0x00E4},
        {168, 'y', 0x00FF}, {168, 'Y', 0x0178},        {'^', 'w', 0x0175},
        {'`', 'n', 0x01F9}, {'~', '0', 0x00D5},        {175, ' ', 0x02C9},
        {175, '-', '='},    {175, '=', 0x2261},        {175, 0x00E6, 0x01E3},
        {175, '0', '0'},    {184, 'c', 0x00E7},        {711, 'z', 0x017E},
        {711, '0', 0x01D1}, {728, 'g', 0x011F},        {729, ',', ';'},
        {729, '.', ':'},    {729, 'z', 0x017C},        {730, 'A', 0x00C5},
        {'e', 'a', 0x00E6}, {'E', '0', 0x0152},        {'e', 'o', 0x0153},
        {'g', 'W', 0x03A9}, {'g', 'q', 0x03B8},        {'g', '&', 0x03C2},
        {'g', 'J', 'J'},    {180, 0x00C6, 0x01FC},     {0, 'e', 'e'},
        {' ', 'e', 'e'},    {180, kUnknown, kUnknown}, {180, kPicture, kPicture},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compose(c.modifier, c.code), c.expected) << c.modifier << " " << c.code;
    }
}

TEST(Compose, NoticesOnTheDebugStream) {
    // Capturing has to start before the calls. An undefined modifier leaves the letter as it is,
    // while an apostrophe still composes as an acute; both leave a notice.
    testing::internal::CaptureStderr();
    EXPECT_EQ(compose(0x1234, 'a'), 'a');
    EXPECT_EQ(compose('\'', 'a'), 0x00E1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("modifier 1234 not defined"), std::string::npos);
    EXPECT_NE(err.find("APOSTROPHE"), std::string::npos);
}

}  // namespace
}  // namespace Ocr
