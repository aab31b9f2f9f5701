/*
 * Undoable edits of header and footer sets: creating or removing a set, building its text blocks,
 * and adding, deleting or moving its images. Sets and images change hands through unique pointers,
 * while a plain pointer or reference kept beside them still identifies the object wherever it
 * currently lives. Apply and Revert are meant to alternate, since each direction looks for the
 * object where the other left it. Most steps do nothing when it isn't there.
 */
#include "engine/document/model/colontitle_actions.h"

#include <algorithm>

#include "engine/document/model/action_locations.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page_content_lock.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"

namespace Core {

// `colontitle_` is declared before `owned_` in the class, so it takes the raw pointer before the
// set is moved; swapping the declarations would leave it null for a new set.
CreateColontitleAction::CreateColontitleAction(bool forward, int32_t position,
                                               std::unique_ptr<Colontitle> owned,
                                               Colontitle* colontitle, CoreColontitleMng& manager)
    : RollableAction(forward, NoPage),
      position_(position),
      colontitle_(owned != nullptr ? owned.get() : colontitle),
      owned_(std::move(owned)),
      manager_(manager) {}

CreateColontitleAction::~CreateColontitleAction() = default;

void CreateColontitleAction::Apply(Document&) {
    forward_ ? Insert() : Remove();
}

void CreateColontitleAction::Revert(Document&) {
    forward_ ? Remove() : Insert();
}

void CreateColontitleAction::Insert() {
    // After an insertion `owned_` is empty, so a repeated insertion stops here instead of handing
    // the manager a null set.
    if (owned_ == nullptr || position_ < 0)
        return;
    manager_.InsertColontitle(std::move(owned_), position_);
}

void CreateColontitleAction::Remove() {
    // Ownership changes only when the manager really gave the set up; a failed removal leaves a
    // set already held here untouched.
    if (std::unique_ptr<Colontitle> removed = manager_.RemoveColontitle(colontitle_))
        owned_ = std::move(removed);
}

CreateColontitleTextBlocksAction::CreateColontitleTextBlocksAction(Colontitle& colontitle)
    : RollableAction(false, NoPage), colontitle_(colontitle) {}

void CreateColontitleTextBlocksAction::Apply(Document&) {
    colontitle_.BuildTextBlocks();
}

ColontitleAddImageAction::ColontitleAddImageAction(int32_t pageIndex,
                                                   PageElementSequence& container,
                                                   PageElement& element, Colontitle& colontitle)
    : RollableAction(true, pageIndex),
      container_(container),
      element_(element),
      colontitle_(colontitle),
      index_(static_cast<int32_t>(container.size())) {
    // If the element isn't found, `index_` stays at the container's length as it was at
    // construction.
    for (size_t i = container.size(); i-- > 0;) {
        if (container.GetChild(i) == &element) {
            index_ = static_cast<int32_t>(i);
            break;
        }
    }
}

void ColontitleAddImageAction::Apply(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    // The index dates from construction, so it is checked again under the lock: unless the same
    // element still stands there, nothing moves and the page isn't marked edited.
    if (index_ < 0 || static_cast<size_t>(index_) >= container_.size() ||
        container_.GetChild(static_cast<size_t>(index_)) != &element_)
        return;
    colontitle_.InsertElement(container_.Release(static_cast<size_t>(index_)), -1);
    lock.MarkEdited();
}

void ColontitleAddImageAction::Revert(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    std::unique_ptr<PageElement> image = colontitle_.RemoveElement(&element_);
    if (image == nullptr)
        return;
    container_.Insert(std::move(image), static_cast<size_t>(std::max(index_, 0)));
    lock.MarkEdited();
}

ColontitleDelImageAction::ColontitleDelImageAction(Colontitle& colontitle, PageElement& element,
                                                   int32_t position)
    : RollableAction(true, -2), colontitle_(colontitle), element_(element), position_(position) {}

ColontitleDelImageAction::~ColontitleDelImageAction() = default;

void ColontitleDelImageAction::Apply(Document&) {
    if (std::unique_ptr<PageElement> image = colontitle_.RemoveElement(&element_))
        owned_ = std::move(image);
}

void ColontitleDelImageAction::Revert(Document&) {
    if (owned_ == nullptr)
        return;
    // The count is taken while the image is out. With three images and the last one deleted from
    // position 2, two remain, so 2 >= 2 turns into -1 and the image goes to the end; position 1
    // would be used as it is.
    const int32_t count = static_cast<int32_t>(colontitle_.GetElementCount());
    colontitle_.InsertElement(std::move(owned_),
                              position_ < 0 || position_ >= count ? -1 : position_);
}

ActionLocation ColontitleDelImageAction::GetStartLocation() const {
    return {pageIndex_, ElementCentre(element_)};
}

ColontitleMoveImageAction::ColontitleMoveImageAction(Colontitle& colontitle, PageElement& element,
                                                     bool later)
    : RollableAction(true, -10),
      colontitle_(colontitle),
      element_(element),
      newPosition_(0),
      oldPosition_(static_cast<int32_t>(colontitle.IndexOf(&element))) {
    newPosition_ = later ? oldPosition_ + 1 : oldPosition_ - 1;
}

// The position counts in the list without the image. For A, B, C, moving A later gives new
// position 1: removal leaves B, C and insertion at 1 gives B, A, C. Reverting removes A again and
// inserts it at 0.
void ColontitleMoveImageAction::Reposition(int32_t position) {
    std::unique_ptr<PageElement> image = colontitle_.RemoveElement(&element_);
    if (image == nullptr)
        return;
    // A step before the first place keeps the image first rather than dropping it.
    colontitle_.InsertElement(std::move(image), std::max(position, 0));
}

ActionLocation ColontitleMoveImageAction::GetStartLocation() const {
    return {pageIndex_, ElementCentre(element_)};
}

}  // namespace Core
