#pragma once

#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/edit/text/text_run_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/text/blocks/paragraph.h"

namespace Core {

// The lengths of a text block multiplied by one factor (the scale handle), one level each: the
// block's width, a paragraph's indents and exact line spacing, a word part's or a space's run
// size, rise and spacing. Each saves what it changes on Apply and gives exactly that back on
// Revert; redo scales the restored values again. They change the model only: the compound
// that records them ends with a relayout.

class TextBlockScaleAction final : public TextRunAction {
public:
    TextBlockScaleAction(const TextLocation& location, float factor);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    float factor_;
    float savedWidth_ = 0.0f;
};

class ParagraphScaleAction final : public TextRunAction {
public:
    ParagraphScaleAction(const TextLocation& location, float factor);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    float factor_;
    ParagraphIndents savedIndents_;
    LineSpacing savedLineSpacing_;
};

// At the word's space when the location's part index is the word's part count.
class WordPartScaleAction final : public TextRunAction {
public:
    WordPartScaleAction(const TextLocation& location, float factor);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    float factor_;
    Math::Matrix savedMatrix_;
    float savedRise_ = 0.0f;
    float savedSpacing_ = 0.0f;
};

// Exchanges the paragraph's four indents with the ones it holds, on Apply and Revert alike.
class ParagraphIndentsAction final : public TextRunAction {
public:
    ParagraphIndentsAction(const TextLocation& location, const ParagraphIndents& indents);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    const ParagraphIndents& GetIndents() const noexcept { return indents_; }

private:
    void Exchange();

    ParagraphIndents indents_;
};

// Exchanges the paragraph's line spacing with the one it holds, on Apply and Revert alike.
class ParagraphLineSpacingAction final : public TextRunAction {
public:
    ParagraphLineSpacingAction(const TextLocation& location, const LineSpacing& spacing);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    void Exchange();

    LineSpacing spacing_;
};

// Gives every space of the block at the location that takes less room than a third of the
// plain word space of its font (a font that has no space glyph, as TeX's fonts, draws it with
// no width) the room of a word gap, so that typed words and words joined from several lines do
// not run together: the room of the nearest word gap of its paragraph in the same font and
// size, else of that plain word space. Revert gives each space its spacing back.
class WordSpacesAction final : public TextRunAction {
public:
    explicit WordSpacesAction(const TextLocation& location);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    // How many spaces the last Apply widened.
    size_t GetWidened() const noexcept { return saved_.size(); }

private:
    // Paragraph and word index of each widened space, and its spacing before.
    struct Saved {
        size_t paragraph;
        size_t word;
        float spacing;
    };
    std::vector<Saved> saved_;
};

// The scale handle's edit of the block at the location: its origin moved to the point, then
// every length of it multiplied by the factor, level by level, and the block laid out (after
// Apply, and again after Revert has given the lengths back).
std::unique_ptr<MultipleAction> MakeTextBlockScaleEdit(const TextLocation& block,
                                                       const Math::Point& origin, float factor);

}  // namespace Core
