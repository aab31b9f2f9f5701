#include "convert/excel/excel_text_extractor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "convert/excel/cell_number.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::ExcelConverter {

namespace {

constexpr double kFullCircle = 360.0;
constexpr double kCentring = 0.75;
constexpr double kRotatedCentring = 0.5;
constexpr float kIndentPerCentimetre = 4.16f;
constexpr int32_t kLargestIndent = 15;
constexpr float kBottomTolerance = 0.2f;
// A word's estimated width is taken this much wider before it counts as fitting a line's end.
constexpr float kWordMargin = 1.25f;

// A count of empty lines: the length over the line height, truncated; none for what is not a
// positive finite count.
int32_t LineCount(float length, float lineHeight) {
    const float count = length / lineHeight;
    if (!std::isfinite(count) || count < 1.0f)
        return 0;
    return count > 1e6f ? 1000000 : static_cast<int32_t>(count);
}

// A line's last word carries the space that parts it from the next line's first: a cell's text
// ends without it, as every line of it does.
void TrimLineEnd(TextLine& line) {
    while (!line.lineRuns.empty()) {
        line.lineRuns.back().TrimTrailingSpaces();
        if (!line.lineRuns.back().GetText().empty() || line.lineRuns.size() == 1)
            return;
        line.lineRuns.pop_back();
    }
}

}  // namespace

bool TextExtractor::IsSameRunFont(const Preprocessing::TextRun& a,
                                  const Preprocessing::TextRun& b) {
    return a.GetFontName() == b.GetFontName() && a.GetFontSize() == b.GetFontSize() &&
           a.GetFillColor() == b.GetFillColor();
}

std::shared_ptr<ExtractedObject> TextExtractor::Extract(const Preprocessing::TextRange& range,
                                                        const Math::Matrix& pageTransform,
                                                        int32_t rotation) {
    const Core::TextBlock& block = *range.block;
    const Math::Rectangle frame = range.start.Equals(range.end)
                                      ? block.GetBounds()
                                      : boxes_.GetLineBox(block, range.start, range.end);
    Math::Tetragon corners = block.GetCorners(frame);
    pageTransform.TransformTetragon(corners);
    Math::Rectangle bounds = corners.GetBoundingRectangle();
    std::swap(bounds.bottom, bounds.top);
    const float angle = static_cast<float>(std::fmod(
        static_cast<double>(block.GetAngle() - static_cast<float>(rotation)), kFullCircle));
    auto text = std::make_shared<TextObject>(bounds, angle);
    FillTextLines(*text, range, pageTransform);
    return text;
}

void TextExtractor::FillTextLines(TextObject& text, const Preprocessing::TextRange& range,
                                  const Math::Matrix& pageTransform) {
    std::vector<TextLine>& lines = text.GetTextLines();
    lines.emplace_back();
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next()) {
        const Core::CPhrase& phrase = *at.GetPhrase();
        Preprocessing::TextRun run(phrase);
        TextLine& line = lines.back();
        // Another weight or slant of the same font joins the run before it.
        if (!line.lineRuns.empty() && IsSameRunFont(line.lineRuns.back(), run))
            line.lineRuns.back().AppendText(Preprocessing::GetPhraseLineText(phrase));
        else
            line.lineRuns.push_back(std::move(run));
        if (at.IsAtLineEnd()) {
            TrimLineEnd(lines.back());
            Core::TextBlockIterator next = at;
            next.Next();
            lines.back().paragraphEnd =
                !next.Equals(range.end) && next.GetParagraphPosition() != at.GetParagraphPosition();
            Math::Rectangle box = boxes_.GetRunBox(at);
            pageTransform.TransformRectangle(box);
            lines.back().lineHeight = box.Height();
            lines.emplace_back();
        }
    }
    lines.pop_back();
}

void TextExtractor::ArrangeCellText(std::vector<std::shared_ptr<TextObject>>& texts,
                                    const Math::Rectangle& cell) const {
    if (texts.empty())
        return;
    if (texts.size() > 1)
        JoinCellTextObjects(texts, cell);
    TextObject& text = *texts.front();
    if (text.GetTextLines().empty())
        return;
    SetHorizontalAlignment(text, cell);
    if (!SetVerticalAlignment(text, cell))
        AddTopSpacing(text, cell);
    if (DetectNumber(text))
        text.SetNumber(*ReadCellNumber(text.textLines.front().lineRuns.front().GetText()));
}

bool TextExtractor::BreaksBefore(const TextObject& next, float lineRight, float rightLimit) {
    if (next.textLines.empty() || next.textLines.front().lineRuns.empty())
        return false;
    std::u16string text;
    for (const Preprocessing::TextRun& run : next.textLines.front().lineRuns)
        text += run.GetText();
    const size_t space = text.find(u' ');
    const size_t word = space == std::u16string::npos ? text.size() : space;
    if (word == 0)
        return false;
    // The first word's width as its share of the line's letters; the line is no wider than
    // the text's bounds. A wrap left no room for the word: with a quarter to spare it was
    // room enough, and the line was broken on purpose.
    const float letter = next.bounds.Width() / static_cast<float>(text.size());
    const float needed = letter * (1.0f + kWordMargin * static_cast<float>(word));
    return std::isfinite(needed) && lineRight + needed <= rightLimit;
}

void TextExtractor::JoinCellTextObjects(std::vector<std::shared_ptr<TextObject>>& texts,
                                        const Math::Rectangle& cell) {
    // Reading order: from the top of the cell down, so that the gap before each object is the
    // room between the text above it and its own top.
    std::stable_sort(
        texts.begin(), texts.end(),
        [](const std::shared_ptr<TextObject>& a, const std::shared_ptr<TextObject>& b) {
            return a->GetBounds().top < b->GetBounds().top;
        });
    TextObject& first = *texts.front();
    // The room of a line: the cell less the text's gap on the left, on either side.
    const float rightLimit = cell.right - std::max(first.bounds.left - cell.left, 0.0f);
    float lineRight = first.bounds.right;
    for (size_t i = 1; i < texts.size(); ++i) {
        const TextObject& next = *texts[i];
        if (!first.textLines.empty()) {
            const float gap = next.bounds.top - first.bounds.bottom;
            const int32_t empty = LineCount(gap, first.textLines.back().lineHeight);
            // Lines that follow each other are a paragraph the page wrapped, unless the line
            // above ended where the next line's first word had room.
            if (empty == 0 && BreaksBefore(next, lineRight, rightLimit))
                first.textLines.back().paragraphEnd = true;
            first.textLines.insert(first.textLines.end(), static_cast<size_t>(empty), TextLine{});
        }
        first.textLines.insert(first.textLines.end(), next.textLines.begin(), next.textLines.end());
        first.bounds.Unite(next.bounds);
        lineRight = next.bounds.right;
    }
    texts.resize(1);
}

void TextExtractor::SetHorizontalAlignment(TextObject& text, const Math::Rectangle& cell) {
    if (text.GetTextLines().size() != 1)
        return;
    const float left = text.bounds.left - cell.left;
    const float right = cell.right - text.bounds.right;
    if (kCentring * std::max(left, right) <= std::min(left, right)) {
        text.horizontalAlignment = TextObject::kCentre;
        return;
    }
    if (text.angle == 0.0f && ComputeIndent(text, cell)) {
        text.horizontalAlignment = TextObject::kLeft;
        return;
    }
    text.horizontalAlignment = left < right ? TextObject::kLeft : TextObject::kRight;
}

bool TextExtractor::ComputeIndent(TextObject& text, const Math::Rectangle& cell) {
    const double levels = static_cast<double>(text.bounds.left - cell.left) *
                          static_cast<double>(kIndentPerCentimetre);
    const int32_t indent =
        std::isfinite(levels) ? static_cast<int32_t>(std::clamp(levels, -1e9, 1e9)) : 0;
    text.indent = indent;
    if (indent > kLargestIndent) {
        text.indent = 0;
        return false;
    }
    return true;
}

bool TextExtractor::SetVerticalAlignment(TextObject& text, const Math::Rectangle& cell) {
    const float above = text.bounds.top - cell.top;
    const float below = cell.bottom - text.bounds.bottom;
    if (text.angle != 0.0f) {
        if (kRotatedCentring * std::max(above, below) <= std::min(above, below))
            text.verticalAlignment = TextObject::kMiddle;
        else
            text.verticalAlignment = above < below ? TextObject::kTop : TextObject::kBottom;
        return true;
    }
    if (kCentring * std::max(above, below) <= std::min(above, below)) {
        text.verticalAlignment = TextObject::kMiddle;
        return true;
    }
    if (above < text.textLines.at(0).lineHeight) {
        text.verticalAlignment = TextObject::kTop;
        return true;
    }
    if (below <= kBottomTolerance * text.textLines.back().lineHeight) {
        text.verticalAlignment = TextObject::kBottom;
        return true;
    }
    return false;
}

void TextExtractor::AddTopSpacing(TextObject& text, const Math::Rectangle& cell) {
    const int32_t empty = LineCount(text.bounds.top - cell.top, text.textLines.at(0).lineHeight);
    text.textLines.insert(text.textLines.begin(), static_cast<size_t>(empty), TextLine{});
}

bool TextExtractor::DetectNumber(const TextObject& text) {
    if (text.textLines.size() != 1 || text.textLines.front().lineRuns.size() != 1)
        return false;
    return ReadCellNumber(text.textLines.front().lineRuns.front().GetText()).has_value();
}

}  // namespace Converter::ExcelConverter
