#pragma once

#include <cstdint>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"

namespace Core {
class Document;
class GraphicsObject;
class MultipleAction;
class PageRepository;
class TextBlock;
}  // namespace Core

// The two helpers of one committed drag of a group: each turns the frame's change into the
// undoable edit of one item, applied at once and added to the group's compound. Both answer
// whether the item had to be brought back onto the page.

// An image: its placement matrix follows the frame's change.
class ElementMover {
public:
    ElementMover(Core::Document& document, int32_t pageIndex)
        : document_(&document), pageIndex_(pageIndex) {}

    // `change` takes the frame of the press to the frame of the release.
    bool Apply(Core::GraphicsObject& element, const Math::Matrix& change,
               Core::MultipleAction& compound, const Math::Rectangle& pageBox);

private:
    Core::Document* document_;
    int32_t pageIndex_;
};

// A text block: moved with the frame, scaled by the frame's change of width (keeping its place
// in the frame), or turned about the centre of the frame of the press.
class TextBlockMover {
public:
    struct Measure {
        Math::Point origin;  // where the block's top-left corner goes
        float scale = 1.0f;
        float rotation = 0.0f;  // degrees
        Math::Point centre;
    };

    // Both frames outlive the mover.
    TextBlockMover(const Math::Matrix& currentFrame, const Math::Matrix& startFrame,
                   Core::Document& document, Core::PageRepository* pages, int32_t pageIndex,
                   bool rotating)
        : currentFrame_(&currentFrame),
          startFrame_(&startFrame),
          document_(&document),
          pages_(pages),
          pageIndex_(pageIndex),
          rotating_(rotating) {}

    bool Apply(int32_t blockIndex, Core::MultipleAction& compound, const Math::Rectangle& pageBox);

    Measure MeasureBlock(const Core::TextBlock& block) const;
    // Moves the measured origin so that the block, placed there, touches the page; whether it
    // had to.
    static bool KeepOnPage(const Math::Rectangle& pageBox, const Math::Tetragon& corners,
                           Measure& measure);

private:
    void Rotate(int32_t blockIndex, const Measure& measure, Core::MultipleAction& compound);
    void Move(int32_t blockIndex, const Math::Point& origin, Core::MultipleAction& compound);
    void Scale(int32_t blockIndex, float factor, Core::MultipleAction& compound);
    Core::TextBlock& Block(int32_t blockIndex) const;

    const Math::Matrix* currentFrame_;
    const Math::Matrix* startFrame_;
    Core::Document* document_;
    Core::PageRepository* pages_;
    int32_t pageIndex_;
    bool rotating_;
};
