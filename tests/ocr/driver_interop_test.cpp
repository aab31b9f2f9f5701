// The pass driver from a grey page to output lines: checkpoints, cancel, formats.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "OCR/OCR/job_holder.h"
#include "OCR/OCR/page_driver.h"
#include "OCR/OCR/pnm.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

// A job over a page read from a file, current while it lives.
class DriverJob {
public:
    explicit DriverJob(const std::filesystem::path& file) : current_(holder_.get()) {
        PnmReader reader;
        reader.SetQuiet(true);
        ok_ = reader.Read(file.c_str(), &holder_->image) >= 0;
    }
    bool ok() const { return ok_; }
    ocr_job* operator->() const { return holder_.get(); }
    ocr_job* get() const { return holder_.get(); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < output_line_count(); ++i) {
            lines.push_back(output_line(i));
        }
        return lines;
    }

private:
    JobHolder holder_;
    CurrentJob current_;
    bool ok_ = false;
};

const std::vector<std::string> kText = {"hh, hh.", "hhh hh", "hh - hh"};

std::filesystem::path Page(const Core::Testing::ScratchFolder& scratch, const std::string& name,
                           const std::vector<std::string>& lines) {
    Testing::PageSpec spec;
    spec.lines = lines;
    spec.dpi = 300;
    spec.size = 14;
    spec.options = {"--page", "200", "120", "--margin", "10"};
    return Testing::MakePage(scratch, name, spec);
}

TEST(OcrDriverInterop, LinesProgressAndFormats) {
    Core::Testing::ScratchFolder scratch;
    const auto file = Page(scratch, "page", kText);
    DriverJob job(file);
    ASSERT_TRUE(job.ok());
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{-1};
    EXPECT_EQ(image_to_text(job.get(), &cancel, &progress), 0);
    EXPECT_EQ(progress.load(), 100);
    const std::vector<std::string> lines = job.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "hh, hh.");
    EXPECT_EQ(lines[1], "hhh hh");
    EXPECT_EQ(lines[2], "hh - hh");

    // Format 3: one document that xmllint reads.
    DriverJob xml(file);
    xml->out_format = 3;
    EXPECT_EQ(image_to_text(xml.get(), nullptr, nullptr), 0);
    std::string document;
    for (const std::string& line : xml.Lines()) {
        document += line + "\n";
    }
    EXPECT_EQ(document.rfind("<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n<block", 0), 0u);
    const auto path = scratch.Write("page.xml", document);
    EXPECT_EQ(CodecInterop::RunTool(scratch, {"xmllint", "--noout", path.string()}).exitCode, 0)
        << document;
}

TEST(OcrDriverInterop, WhitePageCancelAndPresetThreshold) {
    Core::Testing::ScratchFolder scratch;
    DriverJob white(Page(scratch, "white", {}));
    ASSERT_TRUE(white.ok());
    testing::internal::CaptureStderr();
    EXPECT_EQ(image_to_text(white.get(), nullptr, nullptr), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("# no boxes found - stopped"),
              std::string::npos);
    EXPECT_EQ(output_line_count(), 0);

    const auto file = Page(scratch, "page", kText);
    DriverJob cancelled(file);
    std::atomic<uint8_t> cancel{1};
    std::atomic<int32_t> progress{-1};
    EXPECT_EQ(image_to_text(cancelled.get(), &cancel, &progress), -1);
    EXPECT_EQ(progress.load(), -1);
    EXPECT_EQ(cancelled->image.p, nullptr);

    DriverJob preset(file);
    preset->threshold = 128;
    testing::internal::CaptureStderr();
    EXPECT_EQ(image_to_text(preset.get(), nullptr, nullptr), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(preset->threshold, 160);
    EXPECT_EQ(preset.Lines().size(), 3u);
}

}  // namespace
}  // namespace Ocr
