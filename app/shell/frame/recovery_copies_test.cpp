/*
 * Checks how a recovered copy is named: what a title turns into, where a long one is cut, how a
 * taken name is numbered, and where the folder lies. The names are built from the one fixed moment
 * When() gives, so the expected ones can be written out to the second. The numbering test works on
 * a real folder, which it makes under the temporary directory with the process id in its name and
 * removes at the end.
 */
#include "app/shell/frame/recovery_copies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// 2026-03-04 05:06:07 in the test's time zone.
std::time_t When() {
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // -1 lets mktime work out whether summer time applies, so the hour stays 5 in the zone the
    // test runs in.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(RecoveryCopies, FileNamesFromTitles) {
    struct Case {
        std::u16string title;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {u"Report.pdf", "Report 2026-03-04 05-06-07.pdf"},
        {u"Report.PDF", "Report 2026-03-04 05-06-07.pdf"},
        {u"Invoice 1", "Invoice 1 2026-03-04 05-06-07.pdf"},
        {u"", "Untitled 2026-03-04 05-06-07.pdf"},
        {u".pdf", "Untitled 2026-03-04 05-06-07.pdf"},
        {u"..", "Untitled 2026-03-04 05-06-07.pdf"},
        {u"a/b\n.pdf", "a_b_ 2026-03-04 05-06-07.pdf"},
        {u"Überblick",
         "\xC3\x9C"
         "berblick 2026-03-04 05-06-07.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecoveryCopies::FileName(c.title, When()), c.expected);
}

TEST(RecoveryCopies, ALongTitleIsCutOnACharacterBoundary) {
    std::u16string title = u"a";
    title += std::u16string(150, u'é');  // two bytes each: byte 200 is inside a character
    const std::string name = RecoveryCopies::FileName(title, When());
    EXPECT_LE(name.size(), 255u);
    // The title is 301 bytes long; byte 200 is the first half of an é, so 1 + 99 * 2 = 199 bytes
    // stay.
    EXPECT_EQ(name.size(), 199u + std::string(" 2026-03-04 05-06-07.pdf").size());
    EXPECT_EQ(name.substr(197, 3), "\xC3\xA9 ");
}

TEST(RecoveryCopies, ANameInUseGetsANumber) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("recovery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto first = RecoveryCopies::NewPath(folder, u"Report.pdf", When());
    EXPECT_EQ(first.filename(), "Report 2026-03-04 05-06-07.pdf");
    std::ofstream(first) << "x";
    const auto second = RecoveryCopies::NewPath(folder, u"Report.pdf", When());
    EXPECT_EQ(second.filename(), "Report 2026-03-04 05-06-07 (2).pdf");
    std::filesystem::remove_all(folder);
}

TEST(RecoveryCopies, LiveBesideTheLogs) {
    ::setenv("XDG_DATA_HOME", "/tmp/data-home", 1);
    EXPECT_EQ(RecoveryCopies::Folder(), "/tmp/data-home/VOZ Uvozurir/Recovery");
}

}  // namespace
