// The pass driver from a grey page to output lines: checkpoints, cancel, formats.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ocr/job_holder.h"
#include "ocr/page_driver.h"
#include "ocr/pnm.h"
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

// Format 5 is UTF-8 that iconv reads; format 4 holds character references and spaces only.
TEST(OcrDriverInterop, UnicodeAndReferenceFormats) {
    Core::Testing::ScratchFolder scratch;
    const auto file = Page(scratch, "page", {"hh, \u00df\u00e6 h\u00f8", "hhh \u20ac hh"});
    DriverJob utf8(file);
    utf8->out_format = 5;
    EXPECT_EQ(image_to_text(utf8.get(), nullptr, nullptr), 0);
    std::string text;
    for (const std::string& line : utf8.Lines()) {
        text += line + "\n";
    }
    EXPECT_EQ(utf8.Lines().size(), 2u) << text;
    const auto path = scratch.Write("page.txt", text);
    const CodecInterop::ToolResult iconv = CodecInterop::RunTool(
        scratch, {"iconv", "-f", "UTF-8", "-t", "UTF-32LE", "-o", "/dev/null", path.string()});
    EXPECT_EQ(iconv.exitCode, 0) << iconv.err << text;

    DriverJob references(file);
    references->out_format = 4;
    EXPECT_EQ(image_to_text(references.get(), nullptr, nullptr), 0);
    ASSERT_FALSE(references.Lines().empty());
    for (const std::string& line : references.Lines()) {
        for (size_t k = 0; k < line.size();) {
            if (line[k] == ' ') {
                ++k;
                continue;
            }
            const size_t end = line.find(';', k);
            ASSERT_EQ(line.compare(k, 2, "&#"), 0) << line;
            ASSERT_NE(end, std::string::npos) << line;
            for (size_t d = k + 2; d < end; ++d) {
                EXPECT_TRUE(line[d] >= '0' && line[d] <= '9') << line;
            }
            k = end + 1;
        }
    }
}

// Ten lines of prose with capitals, digits and punctuation.
const std::vector<std::string> kProse = {
    "The quick brown fox jumps over the lazy dog while",
    "a small group of people walked along the river.",
    "Reading printed pages again as text is a task that",
    "every office meets sooner or later: letters, bills",
    "and reports arrive on paper, and the words in them",
    "are wanted in a document that can be searched,",
    "edited and copied. In 2019 the team measured 4,250",
    "pages in 37 minutes, about 115 pages a minute.",
    "Most of them were set in common fonts at ten or",
    "twelve points, printed by laser and scanned again.",
};

// Character accuracy on prose in five fonts at 10 and 12 points, rendered at 300 and 150 dpi by
// pdftoppm and at 300 dpi by Ghostscript, beside tesseract's reading of the same files: the sans
// fonts at 12 points and 300 dpi hold 90 %, every figure is printed.
TEST(OcrDriverInterop, ProseAccuracyBesideTesseract) {
    Core::Testing::ScratchFolder scratch;
    struct Page {
        std::string name;
        Testing::PageSpec spec;
        bool floor = false;
        std::filesystem::path file;
        std::string tesseract;
    };
    std::vector<Page> pages;
    for (const char* font :
         {"DejaVuSans", "LiberationSans", "DejaVuSerif", "LiberationSerif", "LiberationMono"}) {
        for (const double size : {12.0, 10.0}) {
            for (const auto& [dpi, renderer] :
                 {std::pair{300, "pdftoppm"}, std::pair{150, "pdftoppm"}, std::pair{300, "gs"}}) {
                Page page;
                page.spec.lines = kProse;
                page.spec.font = font;
                page.spec.size = size;
                page.spec.dpi = dpi;
                page.spec.renderer = renderer;
                page.spec.options = {"--page", "595", "280"};
                page.name = std::string(font) + " " + std::to_string(static_cast<int>(size)) +
                            " pt " + std::to_string(dpi) + " dpi " + renderer;
                page.floor = size == 12.0 && dpi == 300 && std::string(renderer) == "pdftoppm" &&
                             std::string(font).find("Sans") != std::string::npos;
                pages.push_back(page);
            }
        }
    }
    // The pages made and read by tesseract four at a time, each on one thread (its parallel
    // loops crawl on a loaded machine).
    for (size_t first = 0; first < pages.size(); first += 4) {
        std::vector<std::future<void>> running;
        for (size_t i = first; i < std::min(first + 4, pages.size()); ++i) {
            running.push_back(std::async(std::launch::async, [&scratch, &page = pages[i], i]() {
                page.file = Testing::MakePage(scratch, "prose" + std::to_string(i), page.spec);
                if (!page.file.empty()) {
                    page.tesseract =
                        CodecInterop::RunTool(scratch, {"env", "OMP_THREAD_LIMIT=1", "tesseract",
                                                        page.file.string(), "-", "--psm", "4"})
                            .out;
                }
            }));
        }
        for (auto& r : running) {
            r.get();
        }
    }
    std::printf("%-40s %8s %10s\n", "page", "ours", "tesseract");
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_FALSE(page.file.empty()) << "the page maker failed";
        DriverJob job(page.file);
        ASSERT_TRUE(job.ok());
        ASSERT_EQ(image_to_text(job.get(), nullptr, nullptr), 0);
        std::string read;
        for (const std::string& line : job.Lines()) {
            read += line + "\n";
        }
        const double ours = Testing::CharacterAccuracy(read, kProse);
        std::printf("%-40s %7.1f%% %9.1f%%\n", page.name.c_str(), 100 * ours,
                    100 * Testing::CharacterAccuracy(page.tesseract, kProse));
        if (page.floor) {
            EXPECT_GE(ours, 0.9) << read;
            // Evenly spaced lines: as many as the text, no blank line between them.
            EXPECT_EQ(job.Lines().size(), kProse.size()) << read;
        }
    }
}

// A page without text lines (a drawn frame, one picture box) never has its lines adjusted (the
// driver's listing says when it does), a page of three lines does; the percentages another
// thread sees while a prose page is read are checkpoints or the passes' own, never falling, and
// end at 100.
TEST(OcrDriverInterop, LinesAdjustedOnlyWithLinesAndProgressRises) {
    Core::Testing::ScratchFolder scratch;
    std::string frame = "P5 400 300 255\n";
    for (int32_t y = 0; y < 300; ++y) {
        for (int32_t x = 0; x < 400; ++x) {
            const bool inside = x >= 50 && x < 350 && y >= 50 && y < 250;
            const bool hollow = x >= 60 && x <= 340 && y >= 60 && y <= 240;
            frame += inside && !hollow ? '\0' : '\xff';
        }
    }
    for (const auto& [file, adjusted] : {std::pair{scratch.Write("frame.pgm", frame), false},
                                         std::pair{Page(scratch, "three", kText), true}}) {
        DriverJob job(file);
        ASSERT_TRUE(job.ok());
        job->verbose = 1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(image_to_text(job.get(), nullptr, nullptr), 0);
        const std::string listing = testing::internal::GetCapturedStderr();
        EXPECT_EQ(listing.find("# adjust text lines") != std::string::npos, adjusted) << file;
        EXPECT_EQ(job->lines.num_lines > 1, adjusted) << file;
    }

    // A prose page turned by 2 degrees, whose lines are adjusted and read again.
    Testing::PageSpec spec;
    spec.lines = kProse;
    spec.font = "LiberationSerif";
    spec.size = 10;
    spec.dpi = 150;
    const auto prose = Testing::MakePage(scratch, "prose", spec);
    const auto turned = scratch / "turned.pgm";
    ASSERT_EQ(
        CodecInterop::RunTool(scratch, {"sh", "-c", R"(pnmrotate -background=white -2 "$0" > "$1")",
                                        prose.string(), turned.string()})
            .exitCode,
        0);
    DriverJob job(turned);
    ASSERT_TRUE(job.ok());
    job->mode = kModeZoning;  // as the program runs the engine
    std::atomic<int32_t> progress{-1};
    std::atomic<bool> running{true};
    std::vector<int32_t> seen;
    std::thread watcher([&]() {
        while (running.load()) {
            const int32_t now = progress.load();
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            }
        }
    });
    const int32_t result = image_to_text(job.get(), nullptr, &progress);
    running.store(false);
    watcher.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(progress.load(), 100);
    std::string sequence;
    for (const int32_t v : seen) {
        sequence += std::to_string(v) + " ";
    }
    for (size_t k = 0; k < seen.size(); ++k) {
        const int32_t v = seen[k];
        const bool checkpoint = v == -1 || v == 0 || v == 5 || v == 8 || v == 10 || v == 12 ||
                                v == 20 || v == 70 || v == 80 || v == 90 || v == 100;
        EXPECT_TRUE(checkpoint || (v >= 30 && v <= 77)) << sequence;
        if (k > 0) {
            EXPECT_GE(v, seen[k - 1]) << sequence;
        }
    }
}

// The cancel byte set by another thread once the segmentation has begun: the run ends at the
// next checkpoint with -1, the image freed, no text and the bar short of 100. A run that the
// other thread came too late for on a busy machine is tried again.
TEST(OcrDriverThreads, CancelFromAnotherThreadEndsAtTheNextCheckpoint) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = kProse;
    const auto file = Testing::MakePage(scratch, "prose", spec);
    ASSERT_FALSE(file.empty());
    int32_t result = 0;
    for (int attempt = 0; attempt < 4 && result != -1; ++attempt) {
        DriverJob job(file);
        ASSERT_TRUE(job.ok());
        std::atomic<uint8_t> cancel{0};
        std::atomic<int32_t> progress{-1};
        std::thread canceller([&]() {
            while (progress.load() < 10) {
                std::this_thread::yield();
            }
            cancel.store(1);
        });
        result = image_to_text(job.get(), &cancel, &progress);
        if (result != -1) {
            // Finished first: let the other thread go.
            progress.store(100);
        }
        canceller.join();
        if (result == -1) {
            EXPECT_EQ(job->image.p, nullptr);
            EXPECT_EQ(job->boxes.n, 0);
            EXPECT_EQ(output_line_count(), 0);
            EXPECT_GE(progress.load(), 10);
            EXPECT_LT(progress.load(), 100);
        }
    }
    EXPECT_EQ(result, -1);
}

// Pages no text is on end with text or nothing, never a fault: 1 x 1, all black, noise, a page
// of 1023 lines of one mark each, a strip 20,000 pixels long, a page of text turned a quarter by
// netpbm. (Uniform noise of 2,000 pixels square has a test of its own: it takes most of a
// minute.)
TEST(OcrDriverInterop, BadPagesEndWithTextOrNothing) {
    Core::Testing::ScratchFolder scratch;
    struct Made {
        const char* what;
        int32_t width, height;
        uint8_t (*pixel)(int32_t x, int32_t y);
    };
    const Made made[] = {
        {"1 x 1", 1, 1, [](int32_t, int32_t) -> uint8_t { return 0; }},
        {"all black", 300, 200, [](int32_t, int32_t) -> uint8_t { return 0; }},
        {"noise", 400, 400,
         [](int32_t x, int32_t y) -> uint8_t {
             uint32_t v =
                 static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
             v ^= v >> 13;
             v *= 0x5bd1e995u;
             return static_cast<uint8_t>(v >> 24);
         }},
        {"1023 lines", 40, 6 * 1023,
         [](int32_t x, int32_t y) -> uint8_t {
             const int32_t left = 5 + (y / 6) % 20;
             return y % 6 >= 1 && y % 6 <= 3 && x >= left && x < left + 4 ? 0 : 255;
         }},
        {"strip", 20000, 50,
         [](int32_t x, int32_t y) -> uint8_t {
             return (x % 23 < 3 && y > 10 && y < 40) || (y == 25 && x % 97 < 40) ? 0 : 255;
         }},
    };
    for (const Made& m : made) {
        JobHolder job;
        CurrentJob current(job.get());
        job->image.p = static_cast<uint8_t*>(
            std::malloc(static_cast<size_t>(m.width) * static_cast<size_t>(m.height)));
        ASSERT_NE(job->image.p, nullptr);
        job->image.x = m.width;
        job->image.y = m.height;
        job->image.bpp = 1;
        for (int32_t y = 0; y < m.height; ++y) {
            for (int32_t x = 0; x < m.width; ++x) {
                job->image.p[static_cast<size_t>(y) * m.width + x] = m.pixel(x, y);
            }
        }
        testing::internal::CaptureStderr();
        const int32_t result = image_to_text(job.get(), nullptr, nullptr);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(result == 0 || result == 1) << m.what << ": " << result;
        for (int32_t n = 0; n < output_line_count(); ++n) {
            EXPECT_NE(output_line(n), nullptr) << m.what;
        }
    }
    const auto file = Page(scratch, "page", kText);
    const auto turned = scratch / "turned.pgm";
    ASSERT_EQ(CodecInterop::RunTool(scratch, {"sh", "-c", R"(pamflip -r90 "$0" > "$1")",
                                              file.string(), turned.string()})
                  .exitCode,
              0);
    DriverJob job(turned);
    ASSERT_TRUE(job.ok());
    testing::internal::CaptureStderr();
    const int32_t result = image_to_text(job.get(), nullptr, nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result == 0 || result == 1) << result;
}

}  // namespace
}  // namespace Ocr
