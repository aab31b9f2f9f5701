// The recent-document picture: its file name from the path's FNV-1 hash, its fitted size, and
// the PNG of the first page.
#include "engine/document/model/recent_thumbnail.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/document/model/test_document.h"

namespace Core {
namespace {

TEST(RecentThumbnailTest, TheFileNameIsTheFnv1HashOfThePathsUtf16Units) {
    // Values from an independent FNV-1 (multiply, then XOR) over the UTF-16 units.
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/ann/Report.pdf", "62997506"},
        {"/home/ann/report.pdf", "1518500770"},
        {"/home/ann/Docs/plan.pdf", "3577850017"},
        {"/tmp/a\xC3\xB1o.pdf", "467111971"},
        // A character outside the BMP counts as its two surrogates.
        {"/tmp/\xF0\x9F\x98\x80.pdf", "2964657353"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RecentThumbnail::FileName(c.path), c.name);
        EXPECT_EQ(RecentThumbnail::FileName(c.path), RecentThumbnail::FileName(c.path));
    }
    EXPECT_EQ(RecentThumbnail::PathHash(u""), 2166136261u);
}

TEST(RecentThumbnailTest, APageIsFittedInto200By150KeepingItsProportions) {
    struct Case {
        Math::Size page;
        Math::Size picture;
    } cases[] = {
        {{816.0f, 1056.0f}, {116.0f, 150.0f}},  // Letter at 96 per inch
        {{793.7f, 1122.5f}, {106.0f, 150.0f}},  // A4
        {{1056.0f, 816.0f}, {194.0f, 150.0f}},  // Letter landscape: the height still limits
        {{400.0f, 100.0f}, {200.0f, 50.0f}},    // a strip: the width limits
        {{0.0f, 100.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.width);
        const Math::Size size = RecentThumbnail::FittedSize(c.page);
        EXPECT_EQ(size.width, c.picture.width);
        EXPECT_EQ(size.height, c.picture.height);
    }
}

class RecentThumbnailWriteTest : public Testing::DocumentTest {};

TEST_F(RecentThumbnailWriteTest, TheFirstPageIsWrittenAsAPngOfTheFittedSize) {
    auto document = Open(Testing::TwoPageObjects());
    const std::filesystem::path file = scratch_.Path() / "1518500770";
    std::string error;
    ASSERT_TRUE(RecentThumbnail::Write(*document, file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_EQ(header[1], 'P');
    const auto word = [&header](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
               (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
    };
    // 612 x 792 points are 816 x 1056 pixels.
    EXPECT_EQ(word(16), 116u);
    EXPECT_EQ(word(20), 150u);
    EXPECT_FALSE(RecentThumbnail::Write(*document, scratch_.Path() / "no" / "such", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace Core
