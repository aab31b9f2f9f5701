#pragma once

// Test support: whether the words of a PDF page can be seen, as a reader sees them: pdftotext
// gives each word's box, pdftoppm draws the page, and inside a word's box both ink and paper
// must show (a word painted over by an opaque box, or white on white, shows only one).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ConverterInterop {

// For each word given, the share of its box's pixels that are darker than the ink level (the
// middle grey less a third, unless told) and the share lighter than the middle grey by a third,
// of its first place on the page.
constexpr const char* kWordContrast = R"py(
import sys, re, subprocess
from PIL import Image
pdf, page, dpi, png = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
ink = float(sys.argv[5])
words = sys.argv[6:]
boxes = subprocess.run(['pdftotext', '-f', page, '-l', page, '-bbox', pdf, '-'],
                       capture_output=True, text=True).stdout
image = Image.open(png).convert('L')
scale = dpi / 72.0
found = {}
for m in re.finditer(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" '
                     r'yMax="([0-9.]+)">([^<]*)</word>', boxes):
    found.setdefault(m.group(5), tuple(float(v) for v in m.groups()[:4]))
for word in words:
    if word not in found:
        print(word, 'missing')
        continue
    x0, y0, x1, y1 = found[word]
    crop = image.crop((int(x0 * scale), int(y0 * scale), int(x1 * scale) + 1,
                       int(y1 * scale) + 1))
    pixels = list(crop.getdata())
    dark = sum(1 for p in pixels if p < ink) / max(len(pixels), 1)
    light = sum(1 for p in pixels if p > 170) / max(len(pixels), 1)
    print(word, round(dark, 3), round(light, 3))
)py";

// Two text boxes of a slide, each a form XObject: a blue title bar with white words over a
// pale body of black ones, and a code listing on a yellow box.
// Made with reportlab.
constexpr const char* kBoxedSlide = R"(
import sys
from reportlab.pdfgen import canvas
from reportlab.lib.colors import Color
c = canvas.Canvas(sys.argv[1], pagesize=(362.835, 272.126))
c.beginForm('theorem')
c.setFillColor(Color(0.2, 0.2, 0.7))
c.roundRect(20, 150, 320, 22, 4, stroke=0, fill=1)
c.setFillColor(Color(0.9, 0.9, 0.97))
c.rect(20, 110, 320, 40, stroke=0, fill=1)
c.setFillColor(Color(1, 1, 1))
c.setFont('Helvetica-Bold', 11)
c.drawString(28, 157, 'Theorem of the day')
c.setFillColor(Color(0, 0, 0))
c.setFont('Helvetica', 10)
c.drawString(28, 134, 'Every bounded monotone sequence of real numbers')
c.drawString(28, 120, 'converges to a limit.')
c.endForm()
c.beginForm('code')
c.setFillColor(Color(1, 1, 0.8))
c.rect(20, 30, 320, 50, stroke=1, fill=1)
c.setFillColor(Color(0, 0, 0))
c.setFont('Courier', 10)
c.drawString(28, 62, 'int main(void) {')
c.drawString(28, 48, '    return 0;')
c.drawString(28, 36, '}')
c.endForm()
c.setFont('Helvetica-Bold', 14)
c.drawString(20, 240, 'Boxes on a slide')
c.doForm('theorem')
c.doForm('code')
c.showPage()
c.save()
)";

// Each word's dark and light shares on the page of the PDF ({-1, -1} for a word pdftotext does
// not find there). Grey words are measured with a lighter ink level.
inline std::map<std::string, std::pair<double, double>> WordContrast(
    const Core::Testing::ScratchFolder& scratch, const std::filesystem::path& pdf, int page,
    const std::vector<std::string>& words, int inkBelow = 85) {
    const std::filesystem::path stem = scratch / ("contrast-" + pdf.stem().string());
    EXPECT_EQ(CodecInterop::RunTool(scratch, {"pdftoppm", "-r", "150", "-f", std::to_string(page),
                                              "-l", std::to_string(page), "-png", "-singlefile",
                                              pdf.string(), stem.string()})
                  .exitCode,
              0);
    std::vector<std::string> command = {"/usr/bin/python3",
                                        scratch.Write("contrast.py", kWordContrast).string(),
                                        pdf.string(),
                                        std::to_string(page),
                                        "150",
                                        stem.string() + ".png",
                                        std::to_string(inkBelow)};
    command.insert(command.end(), words.begin(), words.end());
    const auto run = CodecInterop::RunTool(scratch, command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::pair<double, double>> shares;
    std::istringstream lines(run.out);
    for (std::string word, dark, light; lines >> word >> dark;) {
        if (dark == "missing") {
            shares[word] = {-1, -1};
            continue;
        }
        lines >> light;
        shares[word] = {std::stod(dark), std::stod(light)};
    }
    return shares;
}

// Every word shows both ink and paper in its box.
inline void ExpectShown(const std::map<std::string, std::pair<double, double>>& shares,
                        const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        ASSERT_EQ(shares.count(word), 1u) << word;
        const auto [dark, light] = shares.at(word);
        EXPECT_GE(dark, 0.03) << word << " shows no ink";
        EXPECT_GE(light, 0.03) << word << " shows no paper";
    }
}

}  // namespace ConverterInterop
