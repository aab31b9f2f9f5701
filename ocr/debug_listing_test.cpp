/*
 * Checks the debug listings by what they print: a test sets up boxes on a small job, captures
 * stderr around one call and searches the text. CaptureStderr and GetCapturedStderr have to come
 * in pairs, because gtest allows one capture of stderr at a time. Picture sizes are checked by
 * counting the lines that PictureRows picks out.
 */
#include "ocr/debug_listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ocr/test_job.h"

namespace Ocr {
namespace {

// Tells picture lines from the rest by their first character alone, so a heading that starts with
// `first` is counted as a row too.
std::vector<std::string> PictureRows(const std::string& text, char first) {
    std::vector<std::string> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && (line[0] == first || line[0] == '.' || line[0] == 'S')) {
            rows.push_back(line);
        }
    }
    return rows;
}

TEST(DebugListing, ABoxPictureIsAtMostEightyByForty) {
    Testing::TestJob job;
    job.Blank(400, 300, 255);
    for (int32_t y = 10; y < 290; ++y) {
        for (int32_t x = 20; x < 380; ++x) {
            job.Set(x, y, 0);
        }
    }
    BoxHolder b(malloc_box(nullptr));
    b->x0 = 20;
    b->x1 = 379;
    b->y0 = 10;
    b->y1 = 289;
    b->p = &job->image;
    setac(b.get(), 'x', 90);
    testing::internal::CaptureStderr();
    dump_box(b.get());
    const std::string text = testing::internal::GetCapturedStderr();
    // The size counts both border pixels: 379 - 20 + 1 = 360 and 289 - 10 + 1 = 280.
    EXPECT_NE(text.find("# list box      x=   20   10 d= 360 280"), std::string::npos) << text;
    EXPECT_NE(text.find("x(90)"), std::string::npos);
    const std::vector<std::string> rows = PictureRows(text, '@');
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 40u);
    for (const std::string& row : rows) {
        EXPECT_LE(row.size(), 80u + 2);  // the cells and the two row marks
    }

    testing::internal::CaptureStderr();
    show_box_environment(b.get());
    const std::string environment = testing::internal::GetCapturedStderr();
    EXPECT_NE(environment.find("# show box + environment"), std::string::npos);
    // With '#' as the first character a heading line can pass the filter as well, hence one more
    // than the 40 rows.
    EXPECT_LE(PictureRows(environment, '#').size(), 41u);
}

TEST(DebugListing, ShapesOfTheCharacterList) {
    Testing::TestJob job;
    job.Blank(20, 10, 255);
    for (uint16_t code : {uint16_t('a'), uint16_t('b'), kUnknown}) {
        box* b = malloc_box(nullptr);
        b->x1 = 3;
        b->y1 = 3;
        b->p = &job->image;
        b->c = code;
        // The unknown box gets no reading, so '_' in the list is what has to find it.
        if (code != kUnknown) {
            setac(b, code, 99);
        }
        list_append(&job->boxes, b);
    }
    job->list_chars = "b_";
    testing::internal::CaptureStderr();
    list_shapes(job.get());
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("# list shape for charlist b_"), std::string::npos);
    EXPECT_EQ(text.find("# list shape   0"), std::string::npos);  // 'a' is not listed
    EXPECT_NE(text.find("# list shape   1"), std::string::npos);
    EXPECT_NE(text.find("# list shape   2"), std::string::npos);
    EXPECT_NE(text.find("box found in charlist"), std::string::npos);
}

}  // namespace
}  // namespace Ocr
