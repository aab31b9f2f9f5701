#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/geometry/rectangle.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

class CClip_Object;
class CClipping;
class GraphicsObject;
class MultipleAction;

// Adds a clip object to an element's clipping (forward) or takes it out (not forward). An
// element without a clipping gets a new one for an added clip; removing a clip the clipping
// no longer holds changes nothing. The action keeps the clip object alive.
//
// The clipping actions hold the page's content lock while they change the element.
class ClippingAction final : public RollableAction {
public:
    ClippingAction(bool forward, GraphicsObject& object, std::shared_ptr<CClip_Object> clip,
                   int32_t pageIndex, const Math::Rectangle& bounds);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The centre of the clip path's bounds.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

private:
    void Add(Document& document);
    void Remove(Document& document);

    GraphicsObject& object_;
    std::shared_ptr<CClip_Object> clip_;
    Math::Rectangle bounds_;
};

// Exchanges the element's clipping with the one held: two exchanges restore the first state.
class ClippingReplaceAction final : public RollableAction {
public:
    ClippingReplaceAction(GraphicsObject& object, std::shared_ptr<CClipping> clipping,
                          int32_t pageIndex);

    void Apply(Document& document) override { Exchange(document); }
    void Revert(Document& document) override { Exchange(document); }

private:
    void Exchange(Document& document);

    GraphicsObject& object_;
    std::shared_ptr<CClipping> clipping_;
};

// Puts `incoming` in the place of `outgoing` in the element's clipping (both use counters
// follow), then exchanges the two, so that the next call takes the change back.
class ClippingObjectReplaceAction final : public RollableAction {
public:
    ClippingObjectReplaceAction(GraphicsObject& object, std::shared_ptr<CClip_Object> outgoing,
                                std::shared_ptr<CClip_Object> incoming, int32_t pageIndex);

    void Apply(Document& document) override { Replace(document); }
    void Revert(Document& document) override { Replace(document); }

private:
    void Replace(Document& document);

    GraphicsObject& object_;
    std::shared_ptr<CClip_Object> incoming_;
    std::shared_ptr<CClip_Object> outgoing_;
};

// Before a clip path of the element is edited: gives the element a clipping of its own when
// it shares one, and the clip a copy of its own when another clipping lists it, each through
// an applied action added to `edits`. Answers the clip object to edit (the copy, or `clip`).
// Only clipping paths are copied; a text clip is answered as it is.
std::shared_ptr<CClip_Object> PrepareClipEdit(Document& document, GraphicsObject& object,
                                              const std::shared_ptr<CClip_Object>& clip,
                                              int32_t pageIndex, MultipleAction& edits);

}  // namespace Core
