#pragma once

#include <cstdint>

#include "engine/document/model/text_location.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

// Moves consecutive elements of the text model from one container to another of the same
// kind, in order, and then exchanges the two locations, so that the next call (either way)
// moves them back. Only the model moves: the runs stay in their text objects until the
// relayout that ends the edit. Holds the page's content lock; nothing without the page.
class MoveElementsAction : public RollableAction {
public:
    const TextLocation& GetSource() const noexcept { return source_; }
    const TextLocation& GetDestination() const noexcept { return destination_; }

    void Apply(Document& document) override;
    void Revert(Document& document) override;

protected:
    MoveElementsAction(const TextLocation& source, const TextLocation& destination, int32_t count);

    // Moves `count` elements from the source's index to the destination's.
    virtual void Move() = 0;

    TextLocation source_;
    TextLocation destination_;
    int32_t count_;

private:
    void MoveAndSwap(Document& document);
};

// Paragraphs between text blocks.
class MoveParagraphAction final : public MoveElementsAction {
public:
    MoveParagraphAction(const TextLocation& source, const TextLocation& destination, int32_t count)
        : MoveElementsAction(source, destination, count) {}

private:
    void Move() override;
};

// Words between paragraphs.
class MoveWordAction final : public MoveElementsAction {
public:
    MoveWordAction(const TextLocation& source, const TextLocation& destination, int32_t count)
        : MoveElementsAction(source, destination, count) {}

private:
    void Move() override;
};

// Word parts between words.
class MoveWordPartAction final : public MoveElementsAction {
public:
    MoveWordPartAction(const TextLocation& source, const TextLocation& destination, int32_t count)
        : MoveElementsAction(source, destination, count) {}

private:
    void Move() override;
};

// The symbols of the source word part from index `count` on go, with their glyphs, to the end
// of the destination part (Apply); every symbol of the destination goes back (Revert), which
// takes the destination to have been empty before.
class MoveSymbolsAction final : public RollableAction {
public:
    MoveSymbolsAction(const TextLocation& source, const TextLocation& destination, int32_t count);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    void Run(Document& document, bool apply);

    TextLocation source_;
    TextLocation destination_;
    int32_t count_;
};

}  // namespace Core
