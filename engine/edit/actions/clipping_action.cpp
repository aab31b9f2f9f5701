/*
 * Changes an element's clipping in undoable steps: one clip object added or removed, the whole
 * clipping exchanged, or one clip object put in place of another. The changes are made under the
 * page's content lock, which also marks the page edited. PrepareClipEdit chains the last two kinds
 * to give an element clipping data of its own before an edit, and hands the applied steps to the
 * caller's MultipleAction.
 */
#include "engine/edit/actions/clipping_action.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/document/model/action_locations.h"
#include "engine/document/model/page_content_lock.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

ClippingAction::ClippingAction(bool forward, GraphicsObject& object,
                               std::shared_ptr<CClip_Object> clip, int32_t pageIndex,
                               const Math::Rectangle& bounds)
    : RollableAction(forward, pageIndex),
      object_(object),
      clip_(std::move(clip)),
      bounds_(bounds) {}

// With forward_ false the roles turn round: Apply takes the clip out and Revert puts it back.
void ClippingAction::Apply(Document& document) {
    forward_ ? Add(document) : Remove(document);
}

void ClippingAction::Revert(Document& document) {
    forward_ ? Remove(document) : Add(document);
}

void ClippingAction::Add(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    // Made on demand; Remove later takes out only the clip and leaves this clipping on the
    // element.
    if (object_.params.clipping == nullptr)
        object_.params.clipping = std::make_shared<CClipping>();
    object_.params.clipping->AddClipObject(clip_);
    lock.MarkEdited();
}

void ClippingAction::Remove(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    // The page is not marked edited when the clipping is missing or did not hold the clip.
    if (object_.params.clipping != nullptr &&
        object_.params.clipping->RemoveClipObject(clip_.get()))
        lock.MarkEdited();
}

ActionLocation ClippingAction::GetStartLocation() const {
    // The bounds are those given at construction, so later edits of the path do not move the
    // location.
    return {pageIndex_, RectangleCentre(bounds_)};
}

ActionLocation ClippingAction::GetEndLocation() const {
    return {pageIndex_, RectangleCentre(bounds_)};
}

ClippingReplaceAction::ClippingReplaceAction(GraphicsObject& object,
                                             std::shared_ptr<CClipping> clipping, int32_t pageIndex)
    : RollableAction(true, pageIndex), object_(object), clipping_(std::move(clipping)) {}

void ClippingReplaceAction::Exchange(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    object_.params.clipping.swap(clipping_);
    lock.MarkEdited();
}

ClippingObjectReplaceAction::ClippingObjectReplaceAction(GraphicsObject& object,
                                                         std::shared_ptr<CClip_Object> outgoing,
                                                         std::shared_ptr<CClip_Object> incoming,
                                                         int32_t pageIndex)
    : RollableAction(true, pageIndex),
      object_(object),
      incoming_(std::move(incoming)),
      outgoing_(std::move(outgoing)) {}

void ClippingObjectReplaceAction::Replace(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    if (object_.params.clipping != nullptr &&
        object_.params.clipping->ReplaceClipObject(outgoing_.get(), incoming_))
        lock.MarkEdited();
    // Done last and even when nothing was replaced, so calls keep alternating: A gives way to B,
    // then B to A.
    incoming_.swap(outgoing_);
}

std::shared_ptr<CClip_Object> PrepareClipEdit(Document& document, GraphicsObject& object,
                                              const std::shared_ptr<CClip_Object>& clip,
                                              int32_t pageIndex, MultipleAction& edits) {
    // A reference, since a copied pointer would itself raise use_count above 1 and make each
    // clipping look shared.
    const std::shared_ptr<CClipping>& clipping = object.params.clipping;
    // Other elements, or copies of their state, share it.
    if (clipping != nullptr && clipping.use_count() > 1) {
        // This step comes first: replacing a clip object in a clipping still shared would change
        // the other elements too.
        auto replace =
            std::make_unique<ClippingReplaceAction>(object, clipping->Clone(), pageIndex);
        replace->Apply(document);
        edits.Add(std::move(replace));
    }
    auto* path = dynamic_cast<CVector_Clip_Object*>(clip.get());
    // A null or text clip fails the cast and returns before clip is dereferenced.
    if (path == nullptr || clip->GetUseCount() <= 1 || path->GetPath() == nullptr)
        return clip;
    auto copy = std::make_shared<CVector_Clip_Object>(
        std::shared_ptr<VectorImage>(path->GetPath()->Clone()));
    auto replace = std::make_unique<ClippingObjectReplaceAction>(object, clip, copy, pageIndex);
    replace->Apply(document);
    edits.Add(std::move(replace));
    return copy;
}

}  // namespace Core
