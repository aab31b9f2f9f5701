#pragma once

#include <cstdint>
#include <memory>

#include "engine/edit/undo/rollable_action.h"

namespace Core {
class Page;
}  // namespace Core

class PageActionsView;

// Deletes a page of the document and puts it back. Forward false: Apply deletes the page at the
// index and Revert puts it back; forward true describes the insertion of a deleted page, the
// other way round. While the page is out of the document the action holds it; an action dropped
// in that state (history cleared, or the redo tail dropped) destroys the page and its page
// object with it.
class CDelete_Page_Action final : public Core::RollableAction {
public:
    CDelete_Page_Action(bool forward, int32_t pageIndex, PageActionsView* view);
    ~CDelete_Page_Action() override;

    void Apply(Core::Document& document) override;
    void Revert(Core::Document& document) override;

    // The page while it is out of the document, else null.
    const Core::Page* GetHeldPage() const noexcept { return page_.get(); }

private:
    void Remove(Core::Document& document);
    void Insert(Core::Document& document);

    std::unique_ptr<Core::Page> page_;
    PageActionsView* view_;
};
