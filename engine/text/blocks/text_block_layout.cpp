// The layout of text blocks: paragraphs broken into visual lines by the block's width, lines
// placed by the paragraph's alignment and stacked from the block's origin downwards, and every
// run moved to its place.

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/checked_index.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

namespace {

// A word whose parts end less than this beyond the room still fits its line.
constexpr float kFitTolerance = 0.01f;

// The font of a run, when it has one that rises above its baseline.
FontResource* RisingFont(const CPhrase* run) {
    FontResource* font = run != nullptr ? run->GetTextState().font.font.get() : nullptr;
    return font != nullptr && font->GetAscent() > 0.0f ? font : nullptr;
}

// The ascent the words from `first` to `end` claim on their line. A letter a document's font
// lacks is set in an installed stand-in face, whose ascent may differ at the same size: the
// stand-in rises no higher than the line's own faces would at its size, so that the letter
// leaves the line where it stood; the document's faces claim what they always did. A bigger
// size or a raised run still takes its room, and a line of stand-in letters alone rises as
// they do.
float LineAscent(const std::vector<Word>& words, size_t first, size_t end) {
    // The tallest of the line's own faces, per unit of size.
    float own = 0.0f;
    const auto note = [&own](const CPhrase* run) {
        const FontResource* font = RisingFont(run);
        if (font != nullptr && !font->IsStandIn())
            own = std::max(own, font->GetAscent());
    };
    for (size_t i = first; i < end; ++i) {
        note(words[i].GetSpace().GetPhrase());
        for (const WordPart& part : words[i].GetParts())
            note(part.GetPhrase());
    }
    // An element's ascent less what a stand-in face rises above the line's own faces.
    const auto claimed = [own](const CPhrase* run, float ascent) {
        const FontResource* font = RisingFont(run);
        if (own <= 0.0f || font == nullptr || !font->IsStandIn() || font->GetAscent() <= own)
            return ascent;
        return ascent - run->GetAscent() * (1.0f - own / font->GetAscent());
    };
    float ascent = 0.0f;
    for (size_t i = first; i < end; ++i) {
        const Word& word = words[i];
        float height = claimed(word.GetSpace().GetPhrase(), word.GetSpace().GetAscent());
        for (const WordPart& part : word.GetParts())
            height = std::max(height, claimed(part.GetPhrase(), part.GetAscent()));
        ascent = i == first ? height : std::max(ascent, height);
    }
    return ascent;
}

}  // namespace

void TextBlock::UpdateWidth() {
    for (const Paragraph& paragraph : paragraphs_) {
        const ParagraphIndents& indents = paragraph.GetIndents();
        bool first = true;
        for (const Word& word : paragraph.GetWords()) {
            float width = word.GetWidth() + indents.leftIndent + indents.rightIndent;
            if (first && indents.firstLineIndent > 0.0f)
                width += indents.firstLineIndent;
            first = false;
            width_ = std::max(width_, width);
        }
    }
}

void TextBlock::Layout() {
    UpdateWidth();
    height_ = 0.0f;
    Math::Point position = origin_;
    for (Paragraph& paragraph : paragraphs_) {
        paragraph.SetPosition(position);
        paragraph.Layout(width_);
        height_ += paragraph.GetHeight();
        position.y = origin_.y - height_;
    }
}

void Paragraph::Layout(float availableWidth) {
    lineStarts_.clear();
    linesHeight_ = 0.0f;
    const float base = position_.x + indents_.leftIndent;
    const float hanging = indents_.firstLineIndent > 0.0f ? 0.0f : -indents_.firstLineIndent;
    const float firstStart = base + std::max(indents_.firstLineIndent, 0.0f);
    const float otherStart = base + hanging;
    const float right = position_.x + availableWidth - indents_.rightIndent;
    float top = position_.y - indents_.spaceBefore;
    // Exactly spaced lines stand on one grid of baselines, `lineSpacing` apart, each as far
    // below its top as the paragraph's shallowest line: a letter set in a face that rises
    // higher (an installed face standing in for a subset's missing glyph) leaves its line on
    // the grid instead of dropping it by the difference of the ascents.
    std::optional<float> gridAscent;
    if (lineSpacing_.kind == LineSpacing::kExact) {
        for (size_t word = 0; word < words_.size();) {
            const float start = word == 0 ? firstStart : otherStart;
            ParagraphLine line;
            FitLine(word, right - start, line);
            gridAscent = gridAscent ? std::min(*gridAscent, line.ascent) : line.ascent;
            word = line.end;
        }
    }
    size_t word = 0;
    while (word < words_.size()) {
        const float start = lineStarts_.empty() ? firstStart : otherStart;
        const float room = right - start;
        ParagraphLine line;
        FitLine(word, room, line);
        ParagraphLine placed = line;
        if (gridAscent)
            placed.ascent = *gridAscent;
        PlaceLine(word, placed, Math::Point(start, top), room);
        lineStarts_.push_back(static_cast<int32_t>(word));
        float height = line.ascent - line.descent;
        if (lineSpacing_.kind == LineSpacing::kMultiple)
            height *= lineSpacing_.value;
        else if (lineSpacing_.kind == LineSpacing::kExact)
            height = lineSpacing_.value;
        linesHeight_ += height;
        top -= height;
        word = line.end;
    }
}

void Paragraph::FitLine(size_t first, float room, ParagraphLine& line) const {
    const Word& opening = GetWord(first);
    float width = opening.GetSize().width + opening.GetSpace().GetAdvance();
    float descent = opening.GetDescent();
    size_t end = first + 1;
    for (; end < words_.size(); ++end) {
        const Word& word = words_[end];
        const float parts = word.GetSize().width;
        // The word's trailing space may stand beyond the room; only its parts must fit.
        const float reach = width + parts;
        if (reach > room && reach - room >= kFitTolerance)
            break;
        descent = std::min(descent, word.GetDescent());
        width += parts + word.GetSpace().GetAdvance();
    }
    line.end = end;
    line.ascent = GetLineAscent(first, end);
    line.descent = descent;
    line.width = std::fabs(width);
}

float Paragraph::GetLineAscent(size_t first, size_t end) const {
    return LineAscent(words_, first, std::min(end, words_.size()));
}

void Paragraph::PlaceLine(size_t first, const ParagraphLine& line, const Math::Point& start,
                          float room) {
    float x = 0.0f;
    switch (alignment_) {
        case kLeft:
            x = start.x;
            break;
        case kRight:
            x = start.x + room - line.width;
            break;
        case kCentre:
            x = start.x + (room - line.width) * 0.5f;
            break;
        default:
            break;
    }
    const float baseline = start.y - line.ascent;
    const size_t end = std::min(line.end, words_.size());
    for (size_t i = first; i < end; ++i) {
        words_[i].SetPosition(Math::Point(x, baseline));
        x += words_[i].GetWidth();
    }
}

int32_t Paragraph::FirstWordOfLine(int32_t word) const {
    CheckIndex(0, lineStarts_.size());
    for (size_t i = 0; i < lineStarts_.size(); ++i) {
        if (lineStarts_[i] > word)
            return lineStarts_[i == 0 ? 0 : i - 1];
    }
    return lineStarts_.back();
}

int32_t Paragraph::LastWordOfLine(int32_t word) const {
    for (const int32_t start : lineStarts_) {
        if (start > word)
            return start - 1;
    }
    return static_cast<int32_t>(words_.size()) - 1;
}

std::vector<Word>::const_iterator Paragraph::FirstWordOfLine(
    std::vector<Word>::const_iterator word) const {
    return words_.begin() + FirstWordOfLine(static_cast<int32_t>(word - words_.begin()));
}

std::vector<Word>::const_iterator Paragraph::LastWordOfLine(
    std::vector<Word>::const_iterator word) const {
    return words_.begin() + LastWordOfLine(static_cast<int32_t>(word - words_.begin()));
}

std::vector<float> TextBlock::GetRightIndentsForWidth(float width) const {
    std::vector<float> indents;
    indents.reserve(paragraphs_.size());
    for (const Paragraph& paragraph : paragraphs_) {
        const ParagraphIndents& own = paragraph.GetIndents();
        float longest = 0.0f;
        if (paragraph.GetWordCount() != 0) {
            float running = own.firstLineIndent + own.leftIndent + paragraph.GetWord(0).GetWidth();
            size_t word = 0;
            for (ParagraphIterator at = paragraph.Begin(); !at.IsAtEnd(); at.Next()) {
                if (at.GetWordIndex() != word) {
                    word = at.GetWordIndex();
                    running += paragraph.GetWord(word).GetWidth();
                }
                if (at.IsAtLineEnd()) {
                    longest = std::max(longest, running);
                    running = own.leftIndent;
                }
            }
        }
        const float need = longest + own.rightIndent;
        indents.push_back(need <= width ? own.rightIndent
                                        : std::max(0.0f, own.rightIndent - (need - width)));
    }
    return indents;
}

}  // namespace Core
