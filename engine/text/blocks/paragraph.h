#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/text/blocks/text_block_iterators.h"
#include "engine/text/blocks/word.h"

namespace Core {

class PageElement;

// The space above a paragraph and its indents, which travel together.
struct ParagraphIndents {
    float spaceBefore = 0.0f;
    float leftIndent = 0.0f;
    float rightIndent = 0.0f;
    // Above 0 the first line starts this much further right; 0 or less, every other line
    // starts its absolute value further right (a hanging indent).
    float firstLineIndent = 0.0f;

    bool operator==(const ParagraphIndents&) const = default;
};

// How the height of a visual line is found.
struct LineSpacing {
    enum Kind : int32_t { kMultiple = 0, kExact = 1 };
    // kMultiple: `value` times the natural height; kExact: `value` itself; any other kind the
    // natural height (the highest ascent less the lowest descent of the line's words).
    int32_t kind = kMultiple;
    float value = 1.0f;

    bool operator==(const LineSpacing&) const = default;
};

// One visual line as FitLine measures it.
struct ParagraphLine {
    // The first word that is not on the line.
    size_t end = 0;
    float ascent = 0.0f;
    float descent = 0.0f;
    // The words' widths, the last word's space included.
    float width = 0.0f;
};

// A paragraph of a text block: words in reading order and how they are laid out. Visual lines
// are not kept as objects: the layout leaves the index of each line's first word in
// `lineStarts`. Positions are in block space, y growing upwards.
class Paragraph {
public:
    enum Alignment : int32_t { kLeft = 0, kRight = 1, kCentre = 2 };

    Paragraph(const Math::Point& position, float spaceBefore, float leftIndent, float rightIndent,
              float firstLineIndent, int32_t lineSpacingKind, float lineSpacing, int32_t alignment);

    // The top-left point, set by the layout.
    const Math::Point& GetPosition() const noexcept { return position_; }
    void SetPosition(const Math::Point& position) noexcept { position_ = position; }
    // linesHeight + spaceBefore.
    float GetHeight() const noexcept { return linesHeight_ + indents_.spaceBefore; }
    // linesHeight becomes the height less the space before.
    void SetHeight(float height) noexcept { linesHeight_ = height - indents_.spaceBefore; }
    float GetLinesHeight() const noexcept { return linesHeight_; }
    const ParagraphIndents& GetIndents() const noexcept { return indents_; }
    void SetIndents(const ParagraphIndents& indents) noexcept { indents_ = indents; }
    float GetSpaceBefore() const noexcept { return indents_.spaceBefore; }
    float GetLeftIndent() const noexcept { return indents_.leftIndent; }
    float GetRightIndent() const noexcept { return indents_.rightIndent; }
    void SetRightIndent(float rightIndent) noexcept { indents_.rightIndent = rightIndent; }
    float GetFirstLineIndent() const noexcept { return indents_.firstLineIndent; }
    const LineSpacing& GetLineSpacing() const noexcept { return lineSpacing_; }
    void SetLineSpacing(const LineSpacing& lineSpacing) noexcept { lineSpacing_ = lineSpacing; }
    // Left, right and centre; any other value puts every line at x = 0 of block space.
    int32_t GetAlignment() const noexcept { return alignment_; }
    void SetAlignment(int32_t alignment) noexcept { alignment_ = alignment; }

    size_t GetWordCount() const noexcept { return words_.size(); }
    // std::out_of_range outside the words (for insertion: beyond the count).
    Word& GetWord(size_t index);
    const Word& GetWord(size_t index) const;
    const std::vector<Word>& GetWords() const noexcept { return words_; }
    void InsertWord(size_t index, const Word& word);
    void AppendWord(Word word);
    Word RemoveWord(size_t index);
    bool ContainsPhrase(const PageElement* element) const;
    bool IsReadOnly() const;

    // Layout (text_block_layout.cpp). Breaks the words into lines within the available width
    // of the block, places them by the alignment and moves their runs; rebuilds lineStarts and
    // linesHeight.
    void Layout(float availableWidth);
    // From the first word, the words that fit the room (their parts less than 0.01 beyond it;
    // the first word always).
    void FitLine(size_t first, float room, ParagraphLine& line) const;
    // The ascent the layout gives a line of the words from `first` to `end`: a stand-in face
    // rises no higher than the line's own faces at its size.
    float GetLineAscent(size_t first, size_t end) const;
    // Places the line's words from the line start (x, top), aligned within the room.
    void PlaceLine(size_t first, const ParagraphLine& line, const Math::Point& start, float room);
    const std::vector<int32_t>& GetLineStarts() const noexcept { return lineStarts_; }
    // The lines as they already stand, for a paragraph built from lines of a page: the index
    // of each line's first word, ascending, the first 0.
    void SetLineStarts(std::vector<int32_t> starts) noexcept { lineStarts_ = std::move(starts); }
    // The first and the last word of the visual line that holds the word. Without line starts
    // FirstWordOfLine raises std::out_of_range and LastWordOfLine answers the last word.
    int32_t FirstWordOfLine(int32_t word) const;
    int32_t LastWordOfLine(int32_t word) const;
    std::vector<Word>::const_iterator FirstWordOfLine(std::vector<Word>::const_iterator word) const;
    std::vector<Word>::const_iterator LastWordOfLine(std::vector<Word>::const_iterator word) const;

    // The first word's first position; std::out_of_range without words.
    ParagraphIterator Begin() const;
    ParagraphIterator End() const;

private:
    Math::Point position_;
    ParagraphIndents indents_;
    LineSpacing lineSpacing_;
    int32_t alignment_ = kLeft;
    float linesHeight_ = 0.0f;
    std::vector<Word> words_;
    std::vector<int32_t> lineStarts_;
};

}  // namespace Core
