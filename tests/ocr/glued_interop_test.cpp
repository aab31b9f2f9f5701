// Touching letters made from two renders of the page maker: the second glyph is moved left
// until it reaches one pixel into the first, and the glued box is read with the splitting pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/glued_boxes.h"
#include "ocr/job_holder.h"
#include "ocr/page_driver.h"
#include "ocr/pnm.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

// The left and right edge of the last character the page maker placed, in pixels.
bool LastGlyph(const std::filesystem::path& file, double& left, double& right) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    std::istringstream fields(last);
    std::string number, character;
    std::getline(fields, number, '\t');
    std::getline(fields, character, '\t');
    return static_cast<bool>(fields >> left >> right);
}

struct Render {
    Testing::GreyImage image;
    // Each row's first and last dark column of the last glyph, -1 on rows without.
    std::vector<int32_t> first, last;
};

// "hox " and then `c`, so that the line has its guide lines.
Render RenderLine(const Core::Testing::ScratchFolder& scratch, const std::string& name, char c) {
    Render r;
    Testing::PageSpec spec;
    spec.lines = {std::string("hox ") + c};
    spec.options = {"--page",
                    "200",
                    "50",
                    "--margin",
                    "10",
                    "--glyphs",
                    (scratch / (name + ".glyphs")).string()};
    const std::filesystem::path pgm = Testing::MakePage(scratch, name, spec);
    double left = 0, right = 0;
    if (pgm.empty() || !Testing::ReadImage(pgm, r.image) ||
        !LastGlyph(scratch / (name + ".glyphs"), left, right)) {
        return r;
    }
    r.first.assign(r.image.height, -1);
    r.last.assign(r.image.height, -1);
    for (int32_t y = 0; y < r.image.height; ++y) {
        for (int32_t x = std::max(0, static_cast<int32_t>(left) - 3);
             x < r.image.width && x < static_cast<int32_t>(right) + 6; ++x) {
            if (r.image.At(x, y) < 128) {
                r.first[y] = r.first[y] < 0 ? x : r.first[y];
                r.last[y] = x;
            }
        }
    }
    return r;
}

// The page "hox " plus `a` and `b` glued, written as a PGM; `join` is the column they share.
std::filesystem::path GluedPage(const Core::Testing::ScratchFolder& scratch, char a, char b,
                                int32_t* join) {
    const Render first = RenderLine(scratch, std::string("first-") + a, a);
    const Render second = RenderLine(scratch, std::string("second-") + b, b);
    if (first.first.empty() || second.first.empty() || first.image.width != second.image.width ||
        first.image.height != second.image.height) {
        return {};
    }
    // The second glyph moves left until, on the row where the two come nearest, it covers the
    // first one's last column.
    int32_t shift = 0, start = second.image.width, nearest = -1;
    for (int32_t y = 0; y < first.image.height; ++y) {
        if (second.first[y] >= 0) {
            start = std::min(start, second.first[y]);
        }
        if (first.last[y] >= 0 && second.first[y] >= 0 &&
            (nearest < 0 || second.first[y] - first.last[y] < -shift)) {
            shift = first.last[y] - second.first[y];
            nearest = y;
        }
    }
    if (nearest < 0) {
        return {};
    }
    Testing::GreyImage out = first.image;
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = start; x + shift < out.width; ++x) {
            uint8_t& target = out.pixels[static_cast<size_t>(y) * out.width + x + shift];
            target = std::min(target, second.image.At(x, y));
        }
    }
    *join = first.last[nearest];
    const std::filesystem::path path = scratch / (std::string("glued-") + a + b + ".pgm");
    std::ofstream file(path, std::ios::binary);
    file << "P5\n" << out.width << " " << out.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(out.pixels.data()),
               static_cast<std::streamsize>(out.pixels.size()));
    return path;
}

// The readings of the box that holds column `x` on the page: the driver's passes run up to the
// corrected readings without splitting, then the box's readings are dropped and the splitting
// pass runs with `mode`. The recognisers may be sure of a glued pair (an "rn" makes a fine m),
// and splitting is for what they are not sure of.
std::vector<std::pair<std::string, int32_t>> ReadingsAt(const std::filesystem::path& page,
                                                        int32_t x, int32_t mode) {
    std::vector<std::pair<std::string, int32_t>> readings;
    JobHolder job;
    CurrentJob current(job.get());
    job->mode = kModeNoDivide;
    PnmReader reader;
    reader.SetQuiet(true);
    if (reader.Read(page.c_str(), &job->image) < 0 ||
        run_driver(job.get(), nullptr, nullptr, DriverStop::kChars) != 0) {
        return readings;
    }
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        if (b->num == -1 || b->x0 > x || b->x1 < x) {
            continue;
        }
        free_box_strings(b);
        b->num_ac = 0;
        b->c = kUnknown;
        divide_unknown(&job->image, mode);
        for (int32_t i = 0; i < b->num_ac; ++i) {
            readings.emplace_back(b->ac_string[i] != nullptr
                                      ? std::string(b->ac_string[i])
                                      : std::string(1, static_cast<char>(b->ac_code[i] & 0x7F)),
                                  b->ac_weight[i]);
        }
        break;
    }
    return readings;
}

int32_t WeightOf(const std::vector<std::pair<std::string, int32_t>>& readings,
                 const std::string& text) {
    for (const auto& [reading, weight] : readings) {
        if (reading == text) {
            return weight;
        }
    }
    return 0;
}

// An r reaching one pixel into an n (DejaVu Sans, 12 pt, 300 dpi) reads "rn": three strokes
// give the base 99, both parts are read with 100, the r before the n takes one point off and
// the reading keeps 99 % of the rest: 97. Mode 16 leaves the box as it is.
TEST(OcrGluedInterop, AnRTouchingAnNReadsRn) {
    Core::Testing::ScratchFolder scratch;
    int32_t join = 0;
    const std::filesystem::path page = GluedPage(scratch, 'r', 'n', &join);
    ASSERT_FALSE(page.empty());
    const auto readings = ReadingsAt(page, join, 0);
    std::string listed;
    for (const auto& [reading, weight] : readings) {
        listed += reading + ":" + std::to_string(weight) + " ";
    }
    EXPECT_EQ(WeightOf(readings, "rn"), 97) << listed;
    EXPECT_TRUE(ReadingsAt(page, join, kModeNoDivide).empty());
}

}  // namespace
}  // namespace Ocr
