/*
 * Grows a paragraph downwards, line by line, from a pool of text stores. BuildParagraph takes each
 * candidate with NextLine, stops when other text stands beside it, and otherwise offers it to
 * ParagraphAcceptsLine, which checks order, alignment and spacing before it changes the layout.
 * The alignment statistics are updated during that check, so a refused line can already be counted
 * in them; BuildParagraph therefore ends at the first refusal. Positions, ratios and distances are
 * compared exactly, without a tolerance.
 */
#include "engine/analysis/tables/paragraph_assembly.h"

#include <algorithm>
#include <utility>

#include "engine/analysis/tables/line_assembly.h"

namespace Core {

namespace {

// Takes the edges in pairs, whereas the Rectangle constructor wants left, top, right, bottom.
Math::Rectangle Window(float left, float right, float bottom, float top) {
    return Math::Rectangle(left, top, right, bottom);
}

float Height(const TextLineLayout& line) {
    return line.bounds.Height();
}

}  // namespace

TextParagraphLayout ParagraphFromLine(TextLineLayout line) {
    TextParagraphLayout paragraph;
    paragraph.origin = Math::Point(line.bounds.left, line.bounds.top);
    paragraph.width = line.right - line.bounds.left;
    paragraph.height = Height(line);
    paragraph.firstLeft = line.bounds.left;
    paragraph.maxRight = line.right;
    paragraph.firstLine = std::move(line);
    return paragraph;
}

TextParagraphLayout BuildParagraph(TextLineLayout firstLine, TextStorePool& pool,
                                   TextLineLayout& next) {
    // Cleared first, so that the return for an empty pool does not hand back whatever the caller
    // had in it.
    next = TextLineLayout();
    TextParagraphLayout paragraph = ParagraphFromLine(std::move(firstLine));
    // The line as the paragraph holds it, moved in, not copied.
    const TextLineLayout& first = paragraph.firstLine;
    if (pool.empty())
        return paragraph;
    next = NextLine(first, pool);
    if (!next.HasWords())
        return paragraph;
    const Math::Rectangle& l = first.bounds;
    const Math::Rectangle& n = next.bounds;
    // The windows below cover the strip that one line leaves free where the other sticks out. Each
    // reaches from a line's top down 0.8 of its height: with top 700 and height 10, from 692 to
    // 700, leaving out the lowest fifth.
    const float hl = Height(first);
    const float hn = Height(next);
    // Text of the group beside the two lines, at the height of either, keeps them apart.
    if ((n.left < l.left &&
         AnyStoreInWindow(pool, Window(n.left, l.left, l.top - 0.8f * hl, l.top))) ||
        (n.right > l.right &&
         AnyStoreInWindow(pool, Window(l.right, n.right, l.top - 0.8f * hl, l.top))) ||
        (n.left > l.left &&
         AnyStoreInWindow(pool, Window(l.left, n.left, n.top - 0.8f * hn, n.top))) ||
        (n.right < l.right &&
         AnyStoreInWindow(pool, Window(n.right, l.right, n.top - 0.8f * hn, n.top))))
        return paragraph;
    // From here the flags can only fall, because UpdateAlignmentStats combines each new comparison
    // with the old value. They must be set before the first line is offered.
    paragraph.sameLeft = paragraph.sameRight = paragraph.sameCentre = true;
    if (!ParagraphAcceptsLine(std::move(next), paragraph))
        return paragraph;
    for (;;) {
        if (pool.empty()) {
            // The accepted line was moved out of `next`, so it gets a fresh empty layout, not a
            // moved-from one.
            next = TextLineLayout();
            return paragraph;
        }
        next = NextLine(paragraph.LastLine(), pool);
        if (!next.HasWords()) {
            next = TextLineLayout();
            return paragraph;
        }
        const Math::Rectangle& box = next.bounds;
        const float h = Height(next);
        // From the third line on, only the gaps at the new line's own height are probed. minLeft
        // leaves the first line out: a first line at 72 over lines at 90 opens no window here.
        if (box.left > paragraph.minLeft &&
            AnyStoreInWindow(pool,
                             Window(paragraph.minLeft, box.left, box.top - 0.8f * h, box.top)))
            return paragraph;
        if (box.right < paragraph.maxRight &&
            AnyStoreInWindow(pool,
                             Window(box.right, paragraph.maxRight, box.top - 0.8f * h, box.top)))
            return paragraph;
        if (!ParagraphAcceptsLine(std::move(next), paragraph))
            return paragraph;
    }
}

namespace {

// ParagraphAcceptsLine up to the adding of the line.
bool AcceptsLine(const TextLineLayout& line, TextParagraphLayout& paragraph) {
    // Page y grows upwards, so a smaller top is lower. Equal tops mean a line beside the first
    // one, which is refused.
    if (line.bounds.top >= paragraph.origin.y)
        return false;
    const TextLineLayout& last = paragraph.LastLine();
    if (!last.HasWords())
        return false;
    // A line that holds only a space ends its paragraph.
    if (last.words.size() == 1 && last.words[0].GetText() == u" ")
        return false;
    int32_t kind = 0;
    float indent = 0.0f;
    if (!DetectAlignment(paragraph, line, kind, indent))
        return false;
    // CheckLineSpacing writes into these copies even when it answers false, so a refused line
    // leaves the paragraph's spacing and height alone.
    int32_t spacingKind = paragraph.spacingKind;
    float spacing = paragraph.spacing;
    float height = paragraph.height;
    if (!CheckLineSpacing(paragraph, line, spacingKind, spacing, height))
        return false;
    // Kept because the old right end is origin.x plus width, and both are overwritten below. An
    // origin of 90 with width 100 and a line from 72 to 172 give left 72, right 190 and width 118.
    const float oldLeft = paragraph.origin.x;
    const float left = std::min(line.bounds.left, oldLeft);
    const float right = std::max(line.right, oldLeft + paragraph.width);
    paragraph.origin.x = left;
    paragraph.alignment = kind;
    paragraph.spacingKind = spacingKind;
    paragraph.spacing = spacing;
    paragraph.height = height;
    paragraph.width = right - left;
    paragraph.firstLineIndent = indent;
    return true;
}

}  // namespace

bool ParagraphAcceptsLine(const TextLineLayout& line, TextParagraphLayout& paragraph) {
    if (!AcceptsLine(line, paragraph))
        return false;
    paragraph.moreLines.push_back(line);
    return true;
}

bool ParagraphAcceptsLine(TextLineLayout&& line, TextParagraphLayout& paragraph) {
    // The check only reads the line; the move comes after it, so a refused line is still whole for
    // the caller.
    if (!AcceptsLine(line, paragraph))
        return false;
    paragraph.moreLines.push_back(std::move(line));
    return true;
}

void UpdateAlignmentStats(TextParagraphLayout& paragraph, const TextLineLayout& line) {
    const float left = line.bounds.left;
    // The first line's left never counts.
    if (paragraph.moreLines.empty())
        paragraph.minLeft = left;
    // All comparisons use the extremes from before this line. If the maximum were updated first, a
    // line ending at 410 under a maximum of 400 would equal the new maximum and wrongly keep
    // sameRight.
    const float mid = paragraph.minLeft + (paragraph.maxRight - paragraph.minLeft) * 0.5f;
    const float centre = (line.right - left) * 0.5f + left;
    paragraph.sameLeft = paragraph.sameLeft && left == paragraph.minLeft;
    paragraph.sameRight = paragraph.sameRight && line.right == paragraph.maxRight;
    paragraph.sameCentre = paragraph.sameCentre && centre == mid;
    paragraph.minLeft = std::min(paragraph.minLeft, left);
    paragraph.maxRight = std::max(paragraph.maxRight, line.right);
    paragraph.centre = paragraph.minLeft + (paragraph.maxRight - paragraph.minLeft) * 0.5f;
}

// Left is tried before right, so a block flush on both sides comes out as kind 0. The indent is
// written even when the answer is false, the kind only on success.
bool DetectAlignment(TextParagraphLayout& paragraph, const TextLineLayout& line, int32_t& kind,
                     float& indent) {
    UpdateAlignmentStats(paragraph, line);
    // Positive for an indented first line (90 over 72 gives 18), negative for a hanging one (72
    // over 90 gives -18).
    indent = paragraph.firstLeft - paragraph.minLeft;
    // Centred lines are followed but never taken as a paragraph of their own.
    if (paragraph.sameLeft && LinesKeepAlignment(paragraph, line, 0, indent)) {
        kind = 0;
        return true;
    }
    if (paragraph.sameRight && LinesKeepAlignment(paragraph, line, 1, indent)) {
        kind = 1;
        return true;
    }
    return false;
}

// Goes through every break again for each new line, because a line that pushes out minLeft or
// maxRight can make room for a word that did not fit at an earlier break.
bool LinesKeepAlignment(const TextParagraphLayout& paragraph, const TextLineLayout& line,
                        int32_t kind, float indent) {
    const float firstLeft = indent + paragraph.minLeft;
    const float left = paragraph.minLeft;
    const float right = paragraph.maxRight;
    // A lower line without words cannot disprove the wrap and passes. `at` is the left limit of
    // the upper line, which for the first line includes the indent.
    const auto wraps = [&](const TextLineLayout& upper, const TextLineLayout& lower, float at) {
        return lower.words.empty() || !WordWouldFit(upper, lower.words.front(), at, right, kind);
    };
    if (paragraph.moreLines.empty())
        return wraps(paragraph.firstLine, line, firstLeft);
    if (!wraps(paragraph.firstLine, paragraph.moreLines.front(), firstLeft))
        return false;
    for (size_t i = 1; i < paragraph.moreLines.size(); ++i) {
        if (!wraps(paragraph.moreLines[i - 1], paragraph.moreLines[i], left))
            return false;
    }
    return wraps(paragraph.moreLines.back(), line, left);
}

bool WordWouldFit(const TextLineLayout& before, const Word& word, float left, float right,
                  int32_t kind) {
    // A word without parts counts as width 0. The space before the word is not added: a line
    // ending at 120 and a word of 15 need a right end of at least 135.
    const float width = word.GetPartCount() == 0 ? 0.0f : word.GetBounds().Width();
    switch (kind) {
        case 0:
            return before.right + width <= right;
        case 1:
            return before.bounds.left - width >= left;
        case 2:
            return width + (before.right - before.bounds.left) <= right - left;
        default:
            return false;
    }
}

// Kinds other than 0 and 1 give 0. For tops 100 and 90 and an upper height of 8, kind 1 gives 10
// and kind 0 gives 1.25.
float LineDistance(const TextLineLayout& upper, const TextLineLayout& lower, int32_t kind) {
    const float distance = upper.bounds.top - lower.bounds.top;
    if (kind == 1)
        return distance;
    if (kind == 0)
        return static_cast<float>(distance / Height(upper));
    return 0.0f;
}

bool LineDistanceMatches(const TextLineLayout& upper, const TextLineLayout& lower, int32_t kind,
                         float value) {
    return LineDistance(upper, lower, kind) == value;
}

bool CheckLineSpacing(const TextParagraphLayout& paragraph, const TextLineLayout& line,
                      int32_t& kind, float& value, float& height) {
    const float h = Height(line);
    const size_t more = paragraph.moreLines.size();
    // With only two lines there is nothing to compare with, so any distance is taken and becomes
    // the ratio that later lines must meet.
    if (more == 0) {
        kind = 0;
        value = LineDistance(paragraph.firstLine, line, 0);
        height = Height(paragraph.firstLine) * value + h * value;
        return true;
    }
    if (more == 1) {
        const TextLineLayout& second = paragraph.moreLines.front();
        // The third line decides the kind. Heights 8, 10, 10 at tops 100, 90, 80 give ratios 1.25
        // and 1, which differ, but the distance is 10 both times, so the paragraph changes to kind
        // 1 with height 30.
        if (LineDistance(second, line, kind) == value) {
            height += h * value;
            return true;
        }
        // Two distances that differ as ratios may still be one distance.
        kind = 1;
        value = LineDistance(paragraph.firstLine, second, 1);
        height = value * 3.0f;
        return LineDistanceMatches(second, line, 1, value);
    }
    // From the fourth line on the kind is settled and is not changed again.
    height += kind == 0 ? h * value : value;
    return LineDistanceMatches(paragraph.moreLines.back(), line, kind, value);
}

}  // namespace Core
