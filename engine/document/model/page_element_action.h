#pragma once

#include <cstdint>
#include <memory>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class PageElement;

// An undoable change of one page's top-level content: an element put in at an index, or the
// element at an index taken out. The page is addressed by its index in the document; the
// action owns the element whenever it is not in the content.
class PageElementAction final : public RollableAction {
public:
    static std::unique_ptr<PageElementAction> Insertion(int32_t pageIndex, int32_t index,
                                                        std::unique_ptr<PageElement> element);
    static std::unique_ptr<PageElementAction> Removal(int32_t pageIndex, int32_t index);
    ~PageElementAction() override;

    // Insertion puts the element in, removal takes it out; Revert undoes that. A page index
    // outside the document does nothing; an element index beyond the content raises
    // std::out_of_range and changes nothing.
    void Apply(Document& document) override;
    void Revert(Document& document) override;

    int32_t GetElementIndex() const noexcept { return index_; }
    // The element while the action holds it, else null.
    const PageElement* GetHeldElement() const noexcept { return held_.get(); }

    // Insertion and Removal say which.
    PageElementAction(bool insertion, int32_t pageIndex, int32_t index,
                      std::unique_ptr<PageElement> element);

private:
    void Put(Document& document);
    void Take(Document& document);

    bool insertion_;
    int32_t index_;
    std::unique_ptr<PageElement> held_;
};

}  // namespace Core
