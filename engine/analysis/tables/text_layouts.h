#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/text/blocks/word.h"

namespace Core {

class CPhrase;

// One line of text under construction: the stores joined into it and its words, left to
// right. A layout without words means "no line".
struct TextLineLayout {
    // The union of the joined stores' bounds.
    Math::Rectangle bounds;
    // The left of `bounds` plus the widths of the words and of the spaces between them.
    float right = 0.0f;
    // The origin y of the seed store's first run, or of the left neighbour's once one joins.
    float baseline = 0.0f;
    std::vector<Word> words;
    // The runs as they were gathered, before the split at spaces.
    std::vector<CPhrase*> runs;

    bool HasWords() const noexcept { return !words.empty(); }
};

// One paragraph under construction: its lines, its alignment so far and its measures.
struct TextParagraphLayout {
    // Left and top; once the block is finished, the block's left and the paragraph's top.
    Math::Point origin;
    float spaceBefore = 0.0f;
    float leftIndent = 0.0f;
    float rightIndent = 0.0f;
    float firstLineIndent = 0.0f;
    // 0: the spacing is a ratio of line heights; 1: an absolute distance.
    int32_t spacingKind = 0;
    float spacing = 1.0f;
    // 0 left, 1 right.
    int32_t alignment = 0;
    float width = 0.0f;
    float height = 0.0f;
    TextLineLayout firstLine;
    std::vector<TextLineLayout> moreLines;
    float firstLeft = 0.0f;
    float minLeft = 0.0f;
    float maxRight = 0.0f;
    float centre = 0.0f;
    bool sameLeft = true;
    bool sameRight = true;
    bool sameCentre = true;

    const TextLineLayout& LastLine() const {
        return moreLines.empty() ? firstLine : moreLines.back();
    }
};

// One block under construction.
struct TextBlockLayout {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    std::vector<TextParagraphLayout> paragraphs;
};

}  // namespace Core
