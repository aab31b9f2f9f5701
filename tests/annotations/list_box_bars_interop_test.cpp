// The bars of a list box's chosen rows in the appearance pdfcore builds, filled or rebuilt and
// saved, as pdftoppm draws the saved file: rows stand a font size apart; a bar is the run's box
// (its font's ascent to its descent), and where that is taller than the rows' pitch, the pitch's
// band around the letters the list shows. So no bar reaches the letters of a row beside it, and
// where the box is that tall every chosen row's letters stand white on their bar: Helvetica,
// whose box fits the pitch, and DejaVu Sans with its own ascent and descent or none (as
// LibreOffice writes it: its box is 1.7 times its size).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
// The faces the readers draw the fixture's fonts in (fc-match Helvetica, DejaVuSans).
const std::string kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// pdftoppm's resolution: 8 pixels a point.
constexpr int kDpi = 576;
constexpr double kScale = kDpi / 72.0;
constexpr double kPageHeight = 380.0;
// A widget without a border style has border width 1: the rows start 2 points inside.
constexpr double kInset = 2.0;

struct ListCase {
    std::string name;
    std::string font;
    double size;
    std::vector<std::string> options;
    std::vector<std::string> values;  // as the fixture holds them
    std::vector<int> indices;
    std::vector<double> rect;  // left, bottom, right, top
    std::string filled;        // the value pdfcore fill gives, or none
    int topIndex;              // the first row shown once chosen
    std::vector<int> chosen;   // the rows drawn chosen in the saved file
};

// Below and above the baseline in ems: the run's box by the font's ascent and descent (the
// standard metrics of Helvetica; DejaVu's hhea; without them, the font's box).
struct Extent {
    double low;
    double high;
};
const std::map<std::string, Extent> kRunBoxes = {
    {"Helv", {-0.207, 0.718}}, {"DejaVu", {-0.236, 0.928}}, {"DejaVuBox", {-0.462, 1.232}}};

// clang-format off
const std::vector<ListCase> kCases = {
    {"helvetica-two", "Helv", 12, {"Apples", "Bananas", "Cherries", "Dates", "Figs"},
     {"Bananas", "Dates"}, {1, 3}, {10, 280, 125, 370}, "", 0, {1, 3}},
    {"helvetica-filled", "Helv", 10, {"Apples", "Bananas", "Cherries", "Dates", "Figs"},
     {"Apples"}, {}, {135, 280, 250, 370}, "Cherries", 0, {2}},
    {"dejavu-adjacent", "DejaVu", 8, {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"},
     {"Alpha", "Beta"}, {0, 1}, {10, 180, 125, 270}, "", 0, {0, 1}},
    {"dejavu-box-filled", "DejaVuBox", 8,
     {"Apples", "Bananas", "Cherries", "Dates", "Elderberries", "Figs"}, {"Bananas", "Dates"},
     {1, 3}, {135, 180, 250, 270}, "Cherries", 0, {2}},
    // Ten rows of 12 points in a box 50 high, the seventh chosen in the rebuilt list (its fifth
    // widget): it becomes the last row wholly shown.
    {"helvetica-scrolled", "Helv", 12,
     {"Option 0", "Option 1", "Option 2", "Option 3", "Option 4", "Option 5", "Option 6",
      "Option 7", "Option 8", "Option 9"},
     {"Option 0"}, {}, {10, 100, 125, 154}, "", 4, {7}},
    {"dejavu-box-large", "DejaVuBox", 20, {"Figs", "Apples", "Dates"}, {"Figs"}, {},
     {135, 70, 250, 160}, "Apples", 0, {1}},
};
// clang-format on

std::string Json(const std::vector<ListCase>& cases) {
    auto strings = [](const std::vector<std::string>& list) {
        std::string out = "[";
        for (size_t i = 0; i < list.size(); ++i)
            out += (i ? ",\"" : "\"") + list[i] + "\"";
        return out + "]";
    };
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < cases.size(); ++i) {
        const ListCase& c = cases[i];
        out << (i ? "," : "") << "{\"name\":\"" << c.name << "\",\"font\":\"" << c.font
            << "\",\"size\":" << c.size << ",\"options\":" << strings(c.options)
            << ",\"values\":" << strings(c.values) << ",\"indices\":[";
        for (size_t k = 0; k < c.indices.size(); ++k)
            out << (k ? "," : "") << c.indices[k];
        out << "],\"rect\":[" << c.rect[0] << "," << c.rect[1] << "," << c.rect[2] << ","
            << c.rect[3] << "]}";
    }
    out << "]";
    return out.str();
}

class ListBoxBars : public ::testing::Test {
protected:
    // How far each text's letters reach below and above the baseline, in ems, as Pillow's
    // FreeType measures the face.
    std::vector<Extent> Letters(const std::string& face, const std::vector<std::string>& texts) {
        std::vector<std::string> command = {
            "/usr/bin/python3", "-c",
            "import sys\nfrom PIL import ImageFont\nf = ImageFont.truetype(sys.argv[1], 1000)\n"
            "for t in sys.argv[2:]:\n    l, top, r, bottom = f.getbbox(t, anchor='ls')\n"
            "    print(-bottom / 1000, -top / 1000)\n",
            face};
        command.insert(command.end(), texts.begin(), texts.end());
        const ToolResult measured = RunTool(scratch_, command);
        EXPECT_EQ(measured.exitCode, 0) << measured.err;
        std::istringstream in(measured.out);
        std::vector<Extent> extents;
        for (Extent e{}; in >> e.low >> e.high;)
            extents.push_back(e);
        EXPECT_EQ(extents.size(), texts.size());
        return extents;
    }

    static int PixelX(double pageX) { return static_cast<int>(std::lround(pageX * kScale)); }
    static int PixelY(double pageY) { return PixelX(kPageHeight - pageY); }

    Core::Testing::ScratchFolder scratch_;
};

// Each case's list, rebuilt (the lists of several values, the scrolled one with a row chosen)
// or filled with another value, then saved again: down a column of pixels right of the text, the
// dark runs are the bars, where the hand computation puts them; each chosen row's letters are
// drawn white on its bar (and lie inside it where the box is taller than the pitch), and no bar
// reaches the letters of a row that is not chosen. pdftotext reads every entry.
TEST_F(ListBoxBars, EachChosenRowsBarHoldsItsLettersAndLeavesTheRowsBesideIt) {
    const fs::path fixture = scratch_ / "lists.pdf";
    const ToolResult made =
        RunTool(scratch_,
                {"mutool", "run", std::string(VORLA_TEST_SOURCE_DIR) + "/list_box_table_fixture.js",
                 fixture.string(), Json(kCases)});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path built = scratch_ / "built.pdf";
    const ToolResult rebuilt = RunTool(
        scratch_, {kPdfcore, "appearances", fixture.string(), built.string(), "--select", "1:5=7"});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err;
    std::vector<std::string> fill = {kPdfcore, "fill", built.string(),
                                     (scratch_ / "filled.pdf").string()};
    for (const ListCase& c : kCases) {
        if (!c.filled.empty())
            fill.push_back(c.name + "=" + c.filled);
    }
    const ToolResult filled = RunTool(scratch_, fill);
    ASSERT_EQ(filled.exitCode, 0) << filled.err;
    const fs::path saved = scratch_ / "saved.pdf";
    const ToolResult save =
        RunTool(scratch_, {kPdfcore, "save", (scratch_ / "filled.pdf").string(), saved.string()});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);

    const std::string text = RunTool(scratch_, {"pdftotext", saved.string(), "-"}).out;
    const std::string stem = (scratch_ / "drawn").string();
    ASSERT_EQ(RunTool(scratch_,
                      {"pdftoppm", "-r", std::to_string(kDpi), "-singlefile", saved.string(), stem})
                  .exitCode,
              0);
    const DocumentInterop::Raster drawn = DocumentInterop::ReadPpm(stem + ".ppm");
    ASSERT_EQ(drawn.height, PixelY(0.0));
    auto dark = [&](int x, int y) {
        const std::vector<int> p = drawn.At(x, y);
        return p[0] + p[1] + p[2] < 384;
    };

    for (const ListCase& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const std::string& option : c.options) {
            if (c.topIndex == 0)
                EXPECT_NE(text.find(option), std::string::npos) << option;
        }
        const double fs = c.size;
        const double height = c.rect[3] - c.rect[1];
        const int n = static_cast<int>(c.options.size());
        const int visible = std::min(n, static_cast<int>((height - 2 * kInset) / fs));
        const int end = std::min(n, c.topIndex + visible + 1);
        std::vector<std::string> shown(c.options.begin() + c.topIndex, c.options.begin() + end);
        const std::vector<Extent> letters =
            Letters(c.font == "Helv" ? kNimbusSans : kDejaVuSans, shown);
        ASSERT_EQ(letters.size(), shown.size());
        // The letters of all rows shown, and the bar's reach by the rule.
        Extent all = letters[0];
        for (const Extent& e : letters) {
            all.low = std::min(all.low, e.low);
            all.high = std::max(all.high, e.high);
        }
        const Extent box = kRunBoxes.at(c.font);
        Extent bar = box;
        const bool tall = box.high - box.low > 1.0;
        if (tall) {
            const double middle = (all.low + all.high) / 2;
            bar = {middle - 0.5, middle + 0.5};
        }
        auto baseline = [&](int row) {
            return c.rect[1] + height - kInset - fs * (row - c.topIndex + 1);
        };
        // The expected bars, top to bottom in pixels, touching ones joined.
        std::vector<std::pair<int, int>> expected;
        for (const int row : c.chosen) {
            // Clipped to the inside of the list.
            const int top =
                std::max(PixelY(baseline(row) + bar.high * fs), PixelY(c.rect[3] - kInset));
            const int bottom =
                std::min(PixelY(baseline(row) + bar.low * fs), PixelY(c.rect[1] + kInset)) - 1;
            if (!expected.empty() && top - expected.back().second <= 1)
                expected.back().second = bottom;
            else
                expected.emplace_back(top, bottom);
        }
        const int x = PixelX(c.rect[0] + 90.0);
        std::vector<std::pair<int, int>> bars;
        bool inBar = false;
        for (int y = PixelY(c.rect[3] - kInset); y < PixelY(c.rect[1] + kInset); ++y) {
            const bool d = dark(x, y);
            if (d && !inBar)
                bars.emplace_back(y, y);
            if (d)
                bars.back().second = y;
            inBar = d;
        }
        ASSERT_EQ(bars.size(), expected.size());
        for (size_t k = 0; k < bars.size(); ++k) {
            EXPECT_NEAR(bars[k].first, expected[k].first, 1.5) << "top of bar " << k;
            EXPECT_NEAR(bars[k].second, expected[k].second, 1.5) << "bottom of bar " << k;
        }
        for (int row = c.topIndex; row < end; ++row) {
            const Extent& own = letters[static_cast<size_t>(row - c.topIndex)];
            // Rows partly outside the list are clipped there.
            const int top =
                std::max(PixelY(baseline(row) + own.high * fs), PixelY(c.rect[3] - kInset));
            const int bottom =
                std::min(PixelY(baseline(row) + own.low * fs), PixelY(c.rect[1] + kInset));
            const bool chosen = std::count(c.chosen.begin(), c.chosen.end(), row) > 0;
            if (!chosen) {
                for (const auto& [barTop, barBottom] : bars)
                    EXPECT_TRUE(barBottom < top + 1 || barTop > bottom - 1)
                        << "a bar over the letters of " << c.options[row];
                continue;
            }
            const auto on = std::find_if(bars.begin(), bars.end(), [&](const auto& b) {
                return b.first <= bottom && top <= b.second;
            });
            ASSERT_NE(on, bars.end()) << c.options[row] << " has no bar";
            // A box that fits the pitch is the bar, its letters' overshoot beside it.
            if (tall) {
                EXPECT_LE(on->first, top + 1) << c.options[row] << "'s letters above its bar";
                EXPECT_GE(on->second, bottom - 1) << c.options[row] << "'s letters below it";
            }
            // The letters are white on the bar: light pixels where the text stands.
            int light = 0;
            for (int y = std::max(top, on->first); y <= std::min(bottom, on->second); ++y) {
                for (int px = PixelX(c.rect[0] + kInset); px < PixelX(c.rect[0] + 3 * fs); ++px)
                    light += dark(px, y) ? 0 : 1;
            }
            EXPECT_GT(light, 0) << c.options[row] << " drawn on its bar";
        }
    }
}

}  // namespace
