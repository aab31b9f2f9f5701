#include "convert/word/text_extractor.h"

#include <cmath>

namespace Converter::WordConverter {

namespace {

const double kTolerance = static_cast<double>(0.1f);

bool Near(float angle, double target) {
    return std::fabs(static_cast<double>(angle) - target) < kTolerance;
}

bool NearQuarter(float angle) {
    return Near(angle, 90.0) || Near(angle, -270.0);
}

bool NearThreeQuarters(float angle) {
    return Near(angle, 270.0) || Near(angle, -90.0);
}

}  // namespace

bool TextExtractor::IsTextObjectAngle(float angle) {
    return Near(angle, 0.0) || NearQuarter(angle) || NearThreeQuarters(angle);
}

float TextExtractor::LineLength(const Math::Rectangle& box, float angle) {
    return Near(angle, 0.0) ? box.right - box.left : box.bottom - box.top;
}

float TextExtractor::LineStart(const Math::Rectangle& box, float angle) {
    if (NearQuarter(angle))
        return box.top;
    if (NearThreeQuarters(angle))
        return box.bottom;
    return box.left;
}

float TextExtractor::LineLead(const Math::Rectangle& box, float angle) {
    if (NearQuarter(angle))
        return box.right;
    if (NearThreeQuarters(angle))
        return box.left;
    return box.top;
}

std::vector<std::pair<size_t, size_t>> TextExtractor::CutIntoBlocks(
    const std::vector<std::vector<Preprocessing::TextRun>>& lines) {
    std::vector<std::pair<size_t, size_t>> blocks;
    size_t first = 0;
    size_t count = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        for (const Preprocessing::TextRun& run : lines[line]) {
            const size_t length = run.GetText().size();
            if (count + length > 199) {
                // Cutting before the block's first line would leave a block without runs: the
                // long line then closes its own block.
                if (line == first) {
                    blocks.emplace_back(first, line + 1);
                    first = line + 1;
                    count = 0;
                } else {
                    blocks.emplace_back(first, line);
                    first = line;
                    count = length;
                }
                break;
            }
            count += length;
        }
    }
    if (first < lines.size())
        blocks.emplace_back(first, lines.size());
    return blocks;
}

std::vector<Preprocessing::TextRun> TextExtractor::BlockRuns(
    const std::vector<std::vector<Preprocessing::TextRun>>& lines, size_t first, size_t end) {
    std::vector<Preprocessing::TextRun> runs;
    for (size_t line = first; line < end && line < lines.size(); ++line) {
        if (lines[line].empty())
            continue;
        Preprocessing::TextRun run = lines[line].front();
        for (size_t i = 1; i < lines[line].size(); ++i)
            run.AppendText(lines[line][i].GetText());
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace Converter::WordConverter
