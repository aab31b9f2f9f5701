// Page images: the file of each page from its label or index, names that never collide, and
// pages whose image cannot be made or written reported as such.
#include "engine/document/model/page_image_export.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/document/model/test_document.h"

namespace Core {
namespace {

TEST(PageImageExportTest, AFileIsNamedByItsLabelOrIndexAndNeverTwice) {
    PageImageExport files("out/report/r_", ".png");
    struct Case {
        std::u16string label;
        int32_t index;
        const char* file;
    } cases[] = {
        {u"", 0, "out/report/r_0.png"},
        {u"1", 1, "out/report/r_1.png"},
        {u"2", 2, "out/report/r_2.png"},
        {u"1", 3, "out/report/r_1_2.png"},
        {u"2", 4, "out/report/r_2_2.png"},
        {u"1", 5, "out/report/r_1_3.png"},
        // A label that is a name given before, and the nine characters no name may hold.
        {u"1_2", 6, "out/report/r_1_2_2.png"},
        {u"A/1", 7, "out/report/r_A1.png"},
        {u"\\/:*?\"<>|x", 8, "out/report/r_x.png"},
        {u"a\u00F1o", 9, "out/report/r_a\xC3\xB1o.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(files.NextFile(c.label, c.index).string(), c.file);
    }
    EXPECT_EQ(PageImageExport::PageName(u"", 12), u"12");
    EXPECT_EQ(PageImageExport::PageName(u"iv", 3), u"iv");
}

class PageImageWriteTest : public Testing::DocumentTest {};

TEST_F(PageImageWriteTest, APageIsWrittenAtItsSizeAndAFailedWriteIsReported) {
    auto document = Open(Testing::TwoPageObjects());
    EXPECT_TRUE(PageImageExport::LabelOf(*document, 0).empty());
    std::string error;
    const std::filesystem::path png = scratch_.Path() / "p_0.png";
    ASSERT_TRUE(PageImageExport::WritePage(*document, 0, png, error)) << error;
    EXPECT_GT(std::filesystem::file_size(png), 100u);

    const std::filesystem::path locked = scratch_.Path() / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    const bool written = PageImageExport::WritePage(*document, 1, locked / "p_1.png", error);
    ::chmod(locked.c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    }
    EXPECT_FALSE(PageImageExport::WritePage(*document, 2, scratch_.Path() / "p_2.png", error));
}

TEST_F(PageImageWriteTest, APageTooLargeForAnImageIsRefusedWithoutDrawing) {
    // 200 inches a side: 19200 pixels is drawn, 400 inches (38400) is not.
    auto document = Open({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 28800 100] >>"},
        {3, "<< /Type /Page /Parent 2 0 R >>"},
    });
    std::string error;
    EXPECT_FALSE(PageImageExport::WritePage(*document, 0, scratch_.Path() / "big.png", error));
    EXPECT_NE(error.find("38400"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "big.png"));
}

}  // namespace
}  // namespace Core
