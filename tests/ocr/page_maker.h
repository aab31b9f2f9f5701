#pragma once

// Test support: pages of known text set in a TrueType font and rendered by pdftoppm or
// Ghostscript (page_maker.py), and the tools the OCR tests compare with.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ocr/pixmap.h"
#include "ocr/pnm.h"
#include "tests/support/edit_distance.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Ocr::Testing {

inline const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
inline const std::string kPageMaker = std::string(VORLA_TEST_SOURCE_DIR) + "/../ocr/page_maker.py";

struct PageSpec {
    std::vector<std::string> lines;
    std::string font = "DejaVuSans";
    double size = 12;
    int dpi = 300;
    std::string renderer = "pdftoppm";
    std::vector<std::string> options;  // further page_maker.py options
};

// Sets and renders a page; answers the path of its PGM (beside it the PDF), empty on failure.
inline std::filesystem::path MakePage(const Core::Testing::ScratchFolder& scratch,
                                      const std::string& name, const PageSpec& spec) {
    std::string text;
    for (const std::string& line : spec.lines) {
        text += line + "\n";
    }
    const std::filesystem::path lines = scratch.Write(name + ".txt", text);
    const std::filesystem::path base = scratch / name;
    std::vector<std::string> args = {"/usr/bin/python3",
                                     kPageMaker,
                                     lines.string(),
                                     base.string(),
                                     spec.font,
                                     std::to_string(spec.size),
                                     std::to_string(spec.dpi),
                                     spec.renderer};
    args.insert(args.end(), spec.options.begin(), spec.options.end());
    const CodecInterop::ToolResult made = CodecInterop::RunTool(scratch, args);
    if (made.exitCode != 0) {
        return {};
    }
    return base.string() + ".pgm";
}

// A grey image read through the engine's reader.
struct GreyImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    uint8_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline bool ReadImage(const std::filesystem::path& file, GreyImage& image, int* result = nullptr) {
    PnmReader reader;
    reader.SetQuiet(true);
    pixmap map;
    const int read = reader.Read(file.c_str(), &map);
    if (result != nullptr) {
        *result = read;
    }
    if (read < 0) {
        return false;
    }
    image.width = map.x;
    image.height = map.y;
    image.pixels.assign(map.p, map.p + static_cast<size_t>(map.x) * map.y);
    std::free(map.p);
    return true;
}

// A text as character accuracy compares it: every run of spaces and tabs one space, none at a
// line's start or end, the line ends kept.
inline std::string FoldSpaces(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            space = true;
            continue;
        }
        if (space && c != '\n' && !out.empty() && out.back() != '\n') {
            out += ' ';
        }
        space = false;
        out += c;
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

// Character accuracy of a reading against the known lines: 1 - edit distance / length of the
// known text, both with their spaces folded (bytes of UTF-8 compared one by one). Below 0 when
// the reading holds more errors than the text has characters.
inline double CharacterAccuracy(const std::string& read, const std::vector<std::string>& known) {
    std::string expected;
    for (const std::string& line : known) {
        expected += line + "\n";
    }
    const std::string a = FoldSpaces(read);
    const std::string b = FoldSpaces(expected);
    if (b.empty()) {
        return a.empty() ? 1.0 : 0.0;
    }
    return 1.0 -
           static_cast<double>(Core::Testing::EditDistance(a, b)) / static_cast<double>(b.size());
}

}  // namespace Ocr::Testing
