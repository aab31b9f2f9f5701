#pragma once

#include <cstdint>
#include <memory>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class Page;
class PageElement;
class PageElementSequence;

// Puts an image element into a sequence of a page's content (forward: appended at the end the
// sequence had when the action was made) or takes it out of its place there; Revert does the
// opposite. The action owns the element while it is out. Both locations are the centre of the
// image on the page.
class ImageAction : public RollableAction {
public:
    // The element's position is found under the page's content lock: the end of the sequence
    // for an insertion (forward), the element's last place for a removal (-1 when it is not
    // there, and Remove then raises std::out_of_range).
    ImageAction(int32_t pageIndex, PageElementSequence& container,
                std::unique_ptr<PageElement> element, Page& page);
    ImageAction(int32_t pageIndex, PageElementSequence& container, PageElement& element,
                Page& page);
    ~ImageAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

    int32_t GetIndex() const noexcept { return index_; }
    bool OwnsElement() const noexcept { return owned_ != nullptr; }

protected:
    // std::out_of_range for an index outside the sequence; nothing without the page.
    virtual void Insert(Document& document);
    virtual void Remove(Document& document);

private:
    PageElementSequence& container_;
    PageElement* element_;
    int32_t index_ = -1;
    std::unique_ptr<PageElement> owned_;
};

}  // namespace Core
